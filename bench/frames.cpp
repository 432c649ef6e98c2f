// Frames, thumbnails and the sepia filter, for bench/frames.sh and scripts/demo --frames:
//   frames make DIR                 writes DIR/photo.jpg (12 megapixels), DIR/cadre.png
//                                   (3000 x 2000, opening 750,500-2250,1500) and DIR/cadre.ini
//   frames frame DIR OUT            frames DIR/photo.jpg with DIR/cadre.png through a new
//                                   (cold) TGestMasques at 3000 x 2000 and writes OUT
//   frames sepia                    FiltreSepia on 24 megapixels against memcpy of the same
//                                   buffer, best of 7 runs each; prints both and the ratio
//   frames demo DIR                 a small photo, frame and mask: writes DIR/framed.png,
//                                   DIR/thumbnail.png, DIR/sepia.png and DIR/page.png
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/geometry/Lpoint.h"
#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"

namespace im = quarvel::imaging;

namespace {

using Pixel = std::uint32_t;

constexpr Pixel Bgra(int r, int g, int b, int a = 255) {
  return static_cast<Pixel>(b) | (static_cast<Pixel>(g) << 8) | (static_cast<Pixel>(r) << 16) |
         (static_cast<Pixel>(a) << 24);
}

im::Dib Picture(int width, int height, Pixel (*pixel)(int, int, int, int)) {
  im::Dib dib;
  dib.Allocate(width, height, 32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Pixel*>(dib.Row(y));
    for (int x = 0; x < width; ++x)
      row[x] = pixel(x, y, width, height);
  }
  return dib;
}

bool Write(const im::Dib& dib, im::Format format, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!im::Encode(dib, format, nullptr, bytes)) return false;
  std::ofstream out(path, std::ios::binary);
  return static_cast<bool>(out.write(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<std::streamsize>(bytes.size())));
}

// A landscape: sky, sun, hills and a lake.
Pixel Landscape(int x, int y, int width, int height) {
  const double u = static_cast<double>(x) / width;
  const double v = static_cast<double>(y) / height;
  const double sun = std::hypot((u - 0.7) * width / height, v - 0.28);
  const double hill = 0.55 + 0.08 * std::sin(u * 9.0) + 0.05 * std::sin(u * 23.0 + 1.0);
  if (v > 0.8) {
    const double ripple = 0.5 + 0.5 * std::sin(v * 180.0 + std::sin(u * 40.0));
    return Bgra(40 + static_cast<int>(30 * ripple), 90 + static_cast<int>(40 * ripple), 160, 255);
  }
  if (v > hill) {
    const int shade = static_cast<int>(60 * (v - hill) / (0.8 - hill + 1e-9));
    return Bgra(50 + shade / 2, 130 - shade, 40, 255);
  }
  if (sun < 0.07) return Bgra(255, 230, 120);
  const int glow = static_cast<int>(std::max(0.0, 60 - sun * 200));
  return Bgra(std::min(255, 110 + glow + static_cast<int>(v * 80)),
              std::min(255, 160 + glow / 2 + static_cast<int>(v * 60)), 235);
}

// A frame: a carved wooden border, darker towards the opening, with a gold fillet; the
// opening (half the width and half the height, centred) is transparent.
Pixel Wood(int x, int y, int width, int height) {
  const int left = width / 4, right = 3 * width / 4, top = height / 4, bottom = 3 * height / 4;
  if (x >= left && x < right && y >= top && y < bottom) return 0;
  const int distance = std::min({std::abs(x - left), std::abs(x - right), std::abs(y - top),
                                 std::abs(y - bottom), x, y, width - 1 - x, height - 1 - y});
  const int scale = std::max(1, width / 300);
  if (distance < 2 * scale && (x >= left - 2 * scale && x < right + 2 * scale) &&
      (y >= top - 2 * scale && y < bottom + 2 * scale)) {
    return Bgra(212, 175, 55);  // the fillet
  }
  const double grain = 0.5 + 0.5 * std::sin(y * 0.35 / scale + std::sin(x * 0.05 / scale) * 3.0);
  const int depth = std::min(40, distance / scale);
  return Bgra(90 + static_cast<int>(50 * grain) + depth,
              50 + static_cast<int>(25 * grain) + depth / 2, 25 + depth / 3);
}

// The frame's mask: a soft vignette along the opening's inside.
Pixel Vignette(int x, int y, int width, int height) {
  const int left = width / 4, right = 3 * width / 4, top = height / 4, bottom = 3 * height / 4;
  if (x < left || x >= right || y < top || y >= bottom) return 0;
  const int distance = std::min({x - left, right - 1 - x, y - top, bottom - 1 - y});
  const int fade = std::max(0, 24 - distance * 24 / std::max(1, width / 40));
  return Bgra(0, 0, 0, fade * 6);
}

std::string Opening(int width, int height) {
  return "[Transparence]\nLeft=" + std::to_string(width / 4) +
         "\nTop=" + std::to_string(height / 4) + "\nRight=" + std::to_string(3 * width / 4) +
         "\nBottom=" + std::to_string(3 * height / 4) + "\n";
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  return static_cast<bool>(out << text);
}

int Make(const std::string& dir) {
  im::Dib photo = Picture(4240, 2832, Landscape);
  im::Dib bgr;
  if (!im::ToBgr(photo, bgr) || !Write(bgr, im::Format::Jpeg, dir + "/photo.jpg")) return 1;
  if (!Write(Picture(3000, 2000, Wood), im::Format::Png, dir + "/cadre.png")) return 1;
  return WriteText(dir + "/cadre.ini", Opening(3000, 2000)) ? 0 : 1;
}

int Frame(const std::string& dir, const std::string& out) {
  TGestMasques cache;
  SIZE size{3000, 2000};
  TIM2_Image* framed =
      cache.GetImageWithMasque(dir + "/photo.jpg", dir + "/cadre.png", false, &size);
  if (framed == nullptr || !framed->IsValid()) return 1;
  return framed->SaveToFile(out) ? 0 : 1;
}

int Sepia() {
  const std::size_t count = std::size_t{6000} * 4000;
  std::vector<Pixel> source(count);
  for (std::size_t i = 0; i < count; ++i)
    source[i] = static_cast<Pixel>(i * 2654435761u);
  im::Dib dib;
  dib.Allocate(6000, 4000, 32);
  std::memcpy(dib.bits.data(), source.data(), count * 4);
  const std::unique_ptr<TIM2_Image> image(new TIM2_Image(im::FromDib(std::move(dib)), 0));
  std::vector<Pixel> target(count);
  auto best = [](auto&& work) {
    double fastest = 1e9;
    for (int run = 0; run < 7; ++run) {
      const auto start = std::chrono::steady_clock::now();
      work();
      fastest = std::min(
          fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
  };
  const double copy = best([&] { std::memcpy(target.data(), source.data(), count * 4); });
  const double sepia = best([&] { image->FiltreSepia(); });
  std::printf("%-55s ours %8.3fs  reference %8.3fs  ratio %5.2f  (target <= 2)\n",
              "FiltreSepia on 24 MP, vs memcpy of the same buffer", sepia, copy, sepia / copy);
  return target[count / 2] == source[count / 2] ? 0 : 1;
}

int Demo(const std::string& dir) {
  if (!Write(Picture(480, 320, Landscape), im::Format::Png, dir + "/photo.png") ||
      !Write(Picture(600, 400, Wood), im::Format::Png, dir + "/cadre.png") ||
      !Write(Picture(600, 400, Vignette), im::Format::Png, dir + "/cadre_M.png") ||
      !WriteText(dir + "/cadre.ini", Opening(600, 400))) {
    return 1;
  }
  // The framed photo, through the manager as an application asks for it.
  TGestMasques cache;
  SIZE size{600, 400};
  TIM2_Image* framed =
      cache.GetImageWithMasque(dir + "/photo.png", dir + "/cadre.png", false, &size);
  if (framed == nullptr || !framed->SaveToFile(dir + "/framed.png")) return 1;
  // A page: the photo drawn on it, then the frame and its mask placed over the zone.
  const std::unique_ptr<TIM2_Image> page(framed->Copy(600, 400, 16, nullptr, 20));
  const std::unique_ptr<TIM2_Image> photo(new TIM2_Image((dir + "/photo.png").c_str(), 0, nullptr));
  const std::unique_ptr<TIM2_Image> shown(photo->Copy(600, 400, 16, nullptr, 20));
  page->AjouteImage(shown.get(), 0, 0);
  TRECT area(0, 0, 600, 400);
  TRECT zone(0, 0, 599, 399);
  page->PositionnerCadre(&area, &zone, dir + "/cadre.png", 1.0f, TPointf{0, 0});
  if (!page->SaveToFile(dir + "/page.png")) return 1;
  // The thumbnail, on the background the picture calls for.
  const std::unique_ptr<TIM2_Image> small(framed->Copy(150, 100, 16, nullptr, 20));
  const std::unique_ptr<TIM2_Image> thumbnail(small->PrepareVignette24bits(false, false));
  if (thumbnail == nullptr || !thumbnail->SaveToFile(dir + "/thumbnail.png")) return 1;
  // The sepia copy.
  const std::unique_ptr<TIM2_Image> sepia(
      framed->Copy(framed->Width(), framed->Height(), 16, nullptr, 20));
  sepia->FiltreSepia();
  return sepia->SaveToFile(dir + "/sepia.png") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "make") return Make(args[1]);
  if (args.size() == 3 && args[0] == "frame") return Frame(args[1], args[2]);
  if (args.size() == 1 && args[0] == "sepia") return Sepia();
  if (args.size() == 2 && args[0] == "demo") return Demo(args[1]);
  std::fprintf(stderr, "usage: frames make DIR | frame DIR OUT | sepia | demo DIR\n");
  return 2;
}
