// Images from files with orientation correction, from bitmaps, the huge-picture test and
// texture tiling.
#include <algorithm>
#include <cstring>

#include "library/disk/Bo_disk.h"
#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "library/imaging/internal/FileNames.h"
#include "library/imaging/internal/FileReader.h"
#include "platform/core/StringTable.h"
#include "platform/files/Paths.h"
#include "platform/gui/Dialogs.h"

namespace im = quarvel::imaging;

namespace {

constexpr int kCannotOpenEntry = 505;
constexpr char16_t kCannotOpenText[] =
    u"Une erreur s'est produite, l'image ne peux pas s'ouvrir. Veuillez redemarrer Velumo.";
constexpr std::int64_t kHugePictureLimit = 900000000;

std::string HostPath(const UnicodeString& file) {
  const quarvel::platform::ResolvedPath resolved = quarvel::platform::ResolveHostPath(file);
  return resolved.exists ? resolved.host : std::string();
}

// Shown at most once in the program's run.
void ReportLoadFailureOnce() {
  // The flag is static, so a second failure in the same run shows nothing.
  static bool shown = false;
  if (shown) return;
  shown = true;
  UnicodeString text = LOAD_STRING(kCannotOpenEntry, u"", u"", u"");
  // An empty string-table entry falls back to the built-in French text.
  if (text.empty()) text = kCannotOpenText;
  MessageDlg(text, mtError, TMsgDlgButtons() << mbOK, 0);
}

}  // namespace

TIM2_Image* OpenExifPngFile(const UnicodeString& file) {
  if (IsFileNameCrypted(file)) return nullptr;
  const std::string extension = im::UpperExtension(quarvel::UnicodeToAnsi(file));
  const bool png = extension == ".PNG";
  // The check is a substring search of the upper-cased extension within the joined list.
  const bool jpegOrTiff =
      !extension.empty() && std::string(".JPEG.JPG.TIF.TIFF").find(extension) != std::string::npos;
  if (!png && !jpegOrTiff) return nullptr;
  const std::string host = HostPath(file);
  im::FileParameters parameters;
  if (host.empty() || !im::ReadFileParameters(host, parameters)) return nullptr;
  // A file is handled here only when it is turned (orientation above 1), or is a PNG carrying EXIF
  // data. Everything else goes back to the ordinary loaders.
  if (!(parameters.orientation > 1 || (png && !parameters.pngParameters.empty()))) return nullptr;
  im::Dib upright;
  if (!im::LoadUpright(host, parameters.orientation, upright)) return nullptr;
  // The loaded picture goes through memory as a file, as any other image source does.
  std::vector<std::uint8_t> stream;
  if (!im::codec::WriteBmp(upright, stream)) return nullptr;
  auto* image = new TIM2_Image(reinterpret_cast<const char*>(stream.data()),
                               static_cast<unsigned long>(stream.size()), 0);
  if (!image->IsValid()) {
    delete image;
    return nullptr;
  }
  return image;
}

bool GetImageOfFile(UnicodeString file, TIM2_Image*& image, TBitmap*& bitmap,
                    bool skipExistenceTest) {
  delete image;
  image = nullptr;
  delete bitmap;
  bitmap = nullptr;
  const AnsiString narrow = quarvel::UnicodeToAnsi(file);
  // Without the existence test a missing file reaches the constructors below. Only the Unicode
  // constructor is then tried after the EXIF path.
  if (!skipExistenceTest && !FichierExiste(narrow)) return false;
  try {
    image = OpenExifPngFile(file);
    if (image != nullptr) return true;
    if (!skipExistenceTest) {
      // The narrow-name constructor is tried only when the file was checked to exist. An invalid
      // result is discarded so the Unicode constructor gets a turn.
      image = new TIM2_Image(narrow.c_str(), 0, nullptr);
      if (image->IsValid()) return true;
      delete image;
      image = nullptr;
    }
    image = new TIM2_Image(file);
    return true;
  } catch (...) {
    // Any exception ends the first attempt, shows the one-time message and falls through to one
    // more Unicode load.
    image = nullptr;
    ReportLoadFailureOnce();
  }
  try {
    image = new TIM2_Image(file);
    return true;
  } catch (...) {
    // Both loads failed: no image, and the caller is told so.
    image = nullptr;
    return false;
  }
}

TIM2_Image* GetImageFromBitmap(TBitmap* bitmap, TColor* transparent, bool makeTransparent) {
  if (bitmap == nullptr) return nullptr;
  auto* image = new TIM2_Image(bitmap, UnicodeString(), 0);
  if (!image->IsValid()) {
    delete image;
    return nullptr;
  }
  if (makeTransparent && transparent != nullptr) {
    const COLORREF rgb = ColorToRGB(*transparent);
    // The colour is packed as 0x00RRGGBB to match the pixel layout. For example, pure red gives
    // 0x00FF0000, and a pixel matches whatever its top byte holds.
    const std::uint32_t key = (std::uint32_t{GetRValue(rgb)} << 16) |
                              (std::uint32_t{GetGValue(rgb)} << 8) | GetBValue(rgb);
    auto* pixels = static_cast<std::uint32_t*>(image->GetDataPtr());
    const std::size_t count =
        static_cast<std::size_t>(image->Width()) * static_cast<std::size_t>(image->Height());
    for (std::size_t i = 0; i < count; ++i) {
      // A match becomes 0, which is black with zero alpha.
      if ((pixels[i] & 0x00FFFFFFu) == key) pixels[i] = 0;
    }
  }
  return image;
}

bool HugePicture(const UnicodeString& file) {
  const std::string host = HostPath(file);
  im::FileParameters parameters;
  if (host.empty() || !im::ReadFileParameters(host, parameters)) return false;
  // A zero or negative sample count would make the division meaningless, so such files count as
  // not huge.
  if (parameters.samplesPerPixel <= 0) return false;
  // The product is taken in 64 bits. A 30000x20000 picture has 600000000 pixels. With 3 samples
  // the limit is 300000000, so it is huge; with 1 sample the limit is 900000000, so it is not.
  return std::int64_t{parameters.width} * parameters.height >
         kHugePictureLimit / parameters.samplesPerPixel;
}

void PlaceTexture(HDC dc, RECT r, char* file) {
  std::unique_ptr<TIM2_Image> image;
  try {
    image = std::make_unique<TIM2_Image>(file, 0, nullptr);
  } catch (...) {
    return;
  }
  const int w = image->Width();
  const int h = image->Height();
  if (!image->IsValid() || w <= 0 || h <= 0) return;
  // Tiles are laid on multiples of the image size from (0, 0), not from r's corner. With r.left
  // 250 and w 100, the first tile starts at 200. The extra row and column cover a partial last
  // tile.
  for (int i = r.left / w; i <= r.right / w + 1; ++i) {
    for (int j = r.top / h; j <= r.bottom / h + 1; ++j) {
      RECT tile{i * w, j * h, (i + 1) * w, (j + 1) * h};
      image->Draw(dc, &tile, nullptr);
    }
  }
}
