// Frames, masks, the cache of framed photos, thumbnails and colour layers.
#include "library/imaging/Frames.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "library/disk/Bo_disk.h"
#include "library/geometry/Lpoint.h"
#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "library/imaging/internal/FileReader.h"
#include "platform/files/Paths.h"
#include "platform/settings/IniFiles.h"

namespace im = quarvel::imaging;

// Process-wide manager of framed photos. It starts null and nothing in this file assigns it.
TGestMasques* GestMasques = nullptr;

namespace {

// The INI section of a frame's settings, with the keys Left, Top, Right, Bottom and Contours.
constexpr char16_t kSection[] = u"Transparence";
constexpr long kAlphaAtPosition = 69639;  // source alpha over all channels, at a position
constexpr long kAlphaAtCorner = 4103;     // source alpha over all channels, at (0, 0)
// Number of cached framed photos above which GetImageWithMasque evicts one before adding.
constexpr int kMaxRecords = 20;

im::ImageHandle Engine(void* handle) {
  return static_cast<im::ImageHandle>(handle);
}

// The name with its extension (from the last dot of the last component) replaced.
AnsiString WithExtension(const AnsiString& name, const AnsiString& extension) {
  const auto separator = name.find_last_of("\\/");
  const auto dot = name.rfind('.');
  // A dot counts only after the last separator: "dir.v\\frame" with ".ini" gives
  // "dir.v\\frame.ini", and "frame.png" gives "frame.ini".
  const bool hasDot = dot != AnsiString::npos && (separator == AnsiString::npos || dot > separator);
  return (hasDot ? name.substr(0, dot) : name) + extension;
}

AnsiString FolderOf(const AnsiString& name) {
  const auto separator = name.find_last_of("\\/");
  // Keeps the trailing separator, so a relative name can be appended straight on; a bare name
  // gives an empty folder.
  return separator == AnsiString::npos ? AnsiString() : name.substr(0, separator + 1);
}

AnsiString NameOf(const TIM2_Image* image) {
  return quarvel::UnicodeToAnsi(image->FileName());
}

struct Opening {
  int left = 0, top = 0, right = 0, bottom = 0;
  AnsiString contours;
};

// Missing keys read as 0 and an empty contours name.
Opening ReadOpening(const AnsiString& settingsFile) {
  const TIniFile ini(settingsFile);
  Opening opening;
  opening.left = ini.ReadInteger(kSection, u"Left", 0);
  opening.top = ini.ReadInteger(kSection, u"Top", 0);
  opening.right = ini.ReadInteger(kSection, u"Right", 0);
  opening.bottom = ini.ReadInteger(kSection, u"Bottom", 0);
  opening.contours = quarvel::UnicodeToAnsi(ini.ReadString(kSection, u"Contours", u""));
  return opening;
}

// A 32-bit opaque image of one colour (0x00BBGGRR): the white bitmap the frames are composed
// on, made straight in the engine's pixels.
std::unique_ptr<TIM2_Image> PlainImage(int width, int height, COLORREF colour) {
  im::Dib dib;
  // At least 1x1, so a zero or negative size still allocates.
  if (!dib.Allocate(std::max(width, 1), std::max(height, 1), 32)) return nullptr;
  const std::uint32_t pixel = 0xFF000000u | (std::uint32_t{GetRValue(colour)} << 16) |
                              (std::uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
  auto* pixels = reinterpret_cast<std::uint32_t*>(dib.bits.data());
  // The buffer holds bits.size() / 4 pixels of 32 bits each.
  std::fill(pixels, pixels + dib.bits.size() / 4, pixel);
  auto image = std::make_unique<TIM2_Image>(im::FromDib(std::move(dib)), 0);
  return image->IsValid() ? std::move(image) : nullptr;
}

std::unique_ptr<TIM2_Image> LoadImage(const AnsiString& file) {
  // Any exception from construction, like an invalid image, gives null.
  try {
    auto image = std::make_unique<TIM2_Image>(file.c_str(), 0, nullptr);
    return image->IsValid() ? std::move(image) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

namespace {

// The opening of a frame of frameWidth x frameHeight with the settings file `settings`, at the
// size the frame is shown (GetTaillePortraitCadre).
SIZE OpeningOf(int frameWidth, int frameHeight, const AnsiString& settings, SIZE* shown) {
  // Without a settings file the shown size is returned unchanged, or 0x0 when there is none.
  if (!FichierExiste(settings)) return shown != nullptr ? *shown : SIZE{};
  const Opening opening = ReadOpening(settings);
  const int width = opening.right - opening.left;
  const int height = opening.bottom - opening.top;
  // Without a shown size, or with an empty frame, the opening is given in frame pixels. Otherwise
  // it is scaled: a 400x300 opening in an 800x600 frame shown at 200x150 gives 100x75.
  if (shown == nullptr || frameWidth <= 0 || frameHeight <= 0) return SIZE{width, height};
  return SIZE{static_cast<std::int32_t>(static_cast<double>(width) * shown->cx / frameWidth),
              static_cast<std::int32_t>(static_cast<double>(height) * shown->cy / frameHeight)};
}

// The size of the photo scaled to fit an opening.
SIZE FittedSize(const SIZE& opening, const TIM2_Image& photo) {
  // The smaller ratio keeps the aspect. An opening of 100x75 and a photo of 400x200 give min(0.25,
  // 0.375) = 0.25, so the photo becomes 100x50, with the result truncated.
  const double scale = std::min(static_cast<double>(opening.cx) / photo.Width(),
                                static_cast<double>(opening.cy) / photo.Height());
  return SIZE{static_cast<std::int32_t>(photo.Width() * scale),
              static_cast<std::int32_t>(photo.Height() * scale)};
}

}  // namespace

SIZE GetTaillePortraitCadre(TIM2_Image* frame, SIZE* shown) {
  if (frame == nullptr) return shown != nullptr ? *shown : SIZE{};
  return OpeningOf(frame->Width(), frame->Height(), WithExtension(NameOf(frame), ".ini"), shown);
}

// Returns a new framed image owned by the caller, or null. Without a settings file the frame is
// blended onto this image itself, and null is still returned.
TIM2_Image* TIM2_Image::AjouteCadre(TIM2_Image* frame, const AnsiString& settingsFile,
                                    bool fitFrameToPhoto, SIZE* size, bool withContours) {
  const int frameWidth = frame != nullptr ? frame->Width() : 0;
  const int frameHeight = frame != nullptr ? frame->Height() : 0;
  const int photoWidth = Width();
  const int photoHeight = Height();
  double sx = 1;
  double sy = 1;
  int left = 0;
  int top = 0;
  int right = frameWidth;
  int bottom = frameHeight;
  std::unique_ptr<TIM2_Image> canvasOwner;
  TIM2_Image* canvas = this;
  int canvasWidth = photoWidth;
  int canvasHeight = photoHeight;
  AnsiString contours;
  // The opening as the settings give it: a photo of exactly that size needs no resized frame.
  int openingWidth = frameWidth;
  int openingHeight = frameHeight;
  const bool withSettings = FichierExiste(settingsFile);
  if (withSettings) {
    const Opening opening = ReadOpening(settingsFile);
    left = opening.left, top = opening.top, right = opening.right, bottom = opening.bottom;
    openingWidth = right - left;
    openingHeight = bottom - top;
    if (!opening.contours.empty()) contours = FolderOf(settingsFile) + opening.contours;
    // The canvas grows so the opening holds the photo at full size. Take a 1000x800 frame with
    // opening (100,100)-(900,700) and a 400x300 photo: sx = 1.25, sy = 4/3, fx = fy = 0.5, so the
    // opening becomes (50,50)-(450,350) on a 500x400 canvas.
    if (fitFrameToPhoto) {
      // An empty opening cannot be fitted to anything.
      if (right <= left || bottom <= top || frameWidth <= 0 || frameHeight <= 0) return nullptr;
      sx = static_cast<double>(frameWidth) / (right - left);
      sy = static_cast<double>(frameHeight) / (bottom - top);
      const double fx = photoWidth * sx / frameWidth;
      const double fy = photoHeight * sy / frameHeight;
      left = static_cast<int>(std::floor(left * fx));
      top = static_cast<int>(std::floor(top * fy));
      right = static_cast<int>(std::ceil(right * fx));
      bottom = static_cast<int>(std::ceil(bottom * fy));
      canvasWidth = static_cast<int>(photoWidth * sx);
      canvasHeight = static_cast<int>(photoHeight * sy);
    } else {
      // The canvas takes the given size, and the photo is centred on the opening's scaled centre.
      // An opening of 100..900 in a 1000-wide frame shown 500 wide has its centre at 250, so a
      // 200-wide photo starts at 150.
      if (size == nullptr || frameWidth <= 0 || frameHeight <= 0) return nullptr;
      sx = static_cast<double>(size->cx) / frameWidth;
      sy = static_cast<double>(size->cy) / frameHeight;
      left = static_cast<int>(((left + right) * sx - photoWidth) * 0.5);
      top = static_cast<int>(((top + bottom) * sy - photoHeight) * 0.5);
      canvasWidth = size->cx;
      canvasHeight = size->cy;
    }
    // The photo is drawn on a white canvas at the opening's corner.
    canvasOwner = PlainImage(canvasWidth, canvasHeight, RGB(255, 255, 255));
    if (canvasOwner == nullptr) return nullptr;
    canvas = canvasOwner.get();
    canvas->AjouteImage(this, left, top);
  }
  // A missing or invalid frame gives null, and canvasOwner frees the canvas.
  if (frame == nullptr || !frame->IsValid()) return nullptr;

  // The frame at the canvas's size. A copy is made only where the size changes: a copy to
  // the same size would give the same pixels.
  const bool resize = withSettings ? (!fitFrameToPhoto || photoWidth != openingWidth ||
                                      photoHeight != openingHeight)
                                   : (frameWidth != canvasWidth || frameHeight != canvasHeight);
  // When fitting, the frame is scaled by sx and sy from the photo's size; otherwise it takes the
  // canvas's size.
  const int targetWidth =
      fitFrameToPhoto && withSettings ? static_cast<int>(photoWidth * sx) : canvasWidth;
  const int targetHeight =
      fitFrameToPhoto && withSettings ? static_cast<int>(photoHeight * sy) : canvasHeight;
  // Gives null when no copy is needed, so callers fall back to the image they passed.
  auto resized = [&](TIM2_Image* image) {
    return resize && (image->Width() != targetWidth || image->Height() != targetHeight)
               ? std::unique_ptr<TIM2_Image>(
                     image->Copy(targetWidth, targetHeight, 16, nullptr, 20))
               : nullptr;
  };
  const std::unique_ptr<TIM2_Image> frameCopy = resized(frame);
  TIM2_Image* shownFrame = frameCopy != nullptr ? frameCopy.get() : frame;
  // ReadInfo follows each engine change to the canvas's pixels.
  im::Blend(Engine(canvas->image_), Engine(shownFrame->image_), kAlphaAtPosition, 255, 0, 0, 0);
  canvas->ReadInfo();

  // The contour image is sized like the frame and used only when it is 32-bit. An owned canvas
  // below 32 bits is widened first.
  if (withContours && !contours.empty() && FichierExiste(contours)) {
    if (std::unique_ptr<TIM2_Image> contour = LoadImage(contours)) {
      if (std::unique_ptr<TIM2_Image> copy = resized(contour.get())) contour = std::move(copy);
      if (contour->IsValid() && contour->BitColors() == 32) {
        if (canvas->BitColors() < 32 && canvasOwner != nullptr) {
          canvasOwner.reset(canvas->Increase(32));
          canvas = canvasOwner.get();
        }
        canvas->AjouteImageTransparente(contour.get(), 0, 0);
      }
    }
  }
  // Ownership passes to the caller.
  return canvasOwner.release();
}

void AjouterCadre(TIM2_Image** photo, TIM2_Image* frame, bool fitFrameToPhoto, SIZE* size,
                  bool withContours) {
  // On any failure *photo is left as it was. Otherwise the old photo is deleted and replaced by
  // the framed one.
  if (photo == nullptr || *photo == nullptr || frame == nullptr) return;
  const AnsiString settings = WithExtension(NameOf(frame), ".ini");
  TIM2_Image* framed = (*photo)->AjouteCadre(frame, settings, fitFrameToPhoto, size, withContours);
  if (framed == nullptr) return;
  if (!framed->IsValid()) {
    delete framed;
    return;
  }
  delete *photo;
  *photo = framed;
}

// ---- Frames and masks on a page ------------------------------------------------------

namespace {

// The nearest multiple of 100, halves to even.
double Hundreds(float value) {
  // Rounds under the default rounding mode, so ties go to even: 250 gives 200 and 350 gives 400.
  return std::nearbyint(static_cast<double>(value) / 100.0) * 100.0;
}

// Frames are placed only on a zone that starts at or after the area, to the hundred.
bool ZoneInArea(const TRECT* area, const TRECT* zone) {
  // With area left 120 (100 to the hundred), a zone at 149 (100) is accepted and one at 40 (0) is
  // refused.
  return area != nullptr && zone != nullptr && Hundreds(zone->left) >= Hundreds(area->left) &&
         Hundreds(zone->top) >= Hundreds(area->top);
}

bool IsMaskName(const AnsiString& name) {
  // Any name containing "_M.png", case as written, is a mask.
  return name.find("_M.png") != AnsiString::npos;
}

}  // namespace

void TIM2_Image::PlaceLayer(TIM2_Image* layer, TRECT* area, TRECT* zone, float zoom, TPointf offset,
                            bool mask) {
  if (layer == nullptr || !layer->IsValid() || !ZoneInArea(area, zone)) return;
  const float shownWidth = zone->Width() * zoom;
  const float shownHeight = zone->Height() * zoom;
  // The offset in shown pixels is mapped to layer pixels. A 1000-wide layer on a 400-wide zone at
  // zoom 1.5 (600 shown) with offset 120 gives round(120000 / 601) = 200 as the left edge, and the
  // copy is round(600 - 120 + 1) = 481 wide.
  RECT visible{
      static_cast<std::int32_t>(std::nearbyint(layer->Width() * offset.x / (shownWidth + 1))),
      static_cast<std::int32_t>(std::nearbyint(layer->Height() * offset.y / (shownHeight + 1))),
      layer->Width(), layer->Height()};
  std::unique_ptr<TIM2_Image> part;
  try {
    part.reset(layer->Copy(static_cast<int>(std::nearbyint(shownWidth - offset.x + 1)),
                           static_cast<int>(std::nearbyint(shownHeight - offset.y + 1)), 16,
                           &visible, 20));
  } catch (const TBadClippingCopyException&) {
    return;  // nothing of the frame is visible
  }
  // Masks keep the canvas's transparency; frames use the position alpha mode.
  im::Blend(Engine(image_), Engine(part->image_),
            mask ? im::kBlendKeepTransparency : kAlphaAtPosition, 255, 0, 0, 0);
  ReadInfo();
}

// Places the frame, then its companion "<name>_M.png" if that exists. The companion is a mask
// name, so the recursion stops after one level. A frame that fails to load still has its companion
// tried.
void TIM2_Image::PositionnerCadre(TRECT* area, TRECT* zone, const AnsiString& frameFile, float zoom,
                                  TPointf offset) {
  if (!ZoneInArea(area, zone)) return;
  const bool mask = IsMaskName(frameFile);
  if (const std::unique_ptr<TIM2_Image> frame = LoadImage(frameFile)) {
    PlaceLayer(frame.get(), area, zone, zoom, offset, mask);
  }
  if (mask) return;
  const AnsiString companion = WithExtension(frameFile, "_M.png");
  if (FichierExiste(companion)) PositionnerCadre(area, zone, companion, zoom, offset);
}

void TIM2_Image::PositionnerMasque(TRECT* area, TRECT* zone, TIM2_Image* mask, float zoom,
                                   TPointf offset) {
  PlaceLayer(mask, area, zone, zoom, offset, true);
}

TIM2_Image* TIM2_Image::PrepareVignette24bits(bool whiteBackground, bool blackBackground) {
  // The black flag wins over the white one; with neither, FindCouleurFondVignette picks the
  // background.
  const TColor background = blackBackground   ? 0
                            : whiteBackground ? 16777215
                                              : FindCouleurFondVignette();
  const std::unique_ptr<TIM2_Image> canvas = PlainImage(Width(), Height(), ColorToRGB(background));
  if (canvas == nullptr) return nullptr;
  // Blending onto an opaque canvas removes the transparency before Reduce. The result is owned by
  // the caller, or null.
  im::Blend(Engine(canvas->image_), Engine(image_), kAlphaAtCorner, 255, 0, 0, 0);
  return canvas->Reduce(16777216, 16);
}

void TIM2_Image::AjouterCalqueColor(TColor colour, int opacity) {
  const std::unique_ptr<TIM2_Image> layer = PlainImage(Width(), Height(), ColorToRGB(colour));
  if (layer == nullptr || image_ == nullptr) return;
  // The plain colour layer is blended at `opacity` and freed on return.
  im::Blend(Engine(image_), Engine(layer->image_), 65543, opacity, 0, 0, 0);
  ReadInfo();
}

// ---- The manager of framed photos -----------------------------------------------------

TGestMasques::Record* TGestMasques::FindDataImg(const AnsiString& photoFile,
                                                const AnsiString& frameFile, int width, int height,
                                                bool fitFrameToPhoto) {
  // Records with no image are skipped. A record for the same files at another size or fit mode is
  // erased and counts as a miss; the return follows at once, so the erased iterator is never used
  // again.
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    Record& record = **it;
    if (record.photoFile != photoFile || record.frameFile != frameFile || record.image == nullptr) {
      continue;
    }
    if (record.width == width && record.height == height &&
        record.fitFrameToPhoto == fitFrameToPhoto) {
      return &record;
    }
    records_.erase(it);
    return nullptr;
  }
  return nullptr;
}

void TGestMasques::NettoyerVecteur() {
  if (records_.empty()) return;
  // Evicts one least-used record; min_element picks the first of any tie.
  const auto least =
      std::min_element(records_.begin(), records_.end(),
                       [](const std::unique_ptr<Record>& a, const std::unique_ptr<Record>& b) {
                         return a->useCount < b->useCount;
                       });
  records_.erase(least);
}

// frameIndex_ is cleared with frames_, so no index is left pointing past frames_.
void TGestMasques::Free() {
  frames_.clear();
  records_.clear();
  frameIndex_.clear();
}

// The returned image is owned by the manager and lives until its record is erased or Free is
// called.
TIM2_Image* TGestMasques::GetImageWithMasque(const AnsiString& photoFile,
                                             const AnsiString& frameFile, bool fitFrameToPhoto,
                                             SIZE* size) {
  if (!FichierExiste(photoFile)) return nullptr;
  const int width = size != nullptr ? size->cx : 0;
  const int height = size != nullptr ? size->cy : 0;
  if (Record* hit = FindDataImg(photoFile, frameFile, width, height, fitFrameToPhoto)) {
    ++hit->useCount;
    return hit->image.get();
  }
  auto record = std::make_unique<Record>();
  // A 1-based index into frames_, where 0 means not loaded. operator[] inserts 0 for a new name,
  // and a frame that failed to load stays 0 and is tried again on the next call.
  int& index = frameIndex_[frameFile];
  // A frame not loaded yet is decoded on another thread while this one loads the photo: the
  // two decodes are most of a first call. The loading only reads the process-wide state.
  const bool loadFrame = index == 0 && FichierExiste(frameFile);
  std::future<std::unique_ptr<TIM2_Image>> frameLoad;
  if (loadFrame) {
    try {
      // frameFile is captured by reference. The future is consumed by get() below, within this
      // call.
      frameLoad = std::async(std::launch::async, [&frameFile] { return LoadImage(frameFile); });
    } catch (...) {
      // No thread to be had: the frame is loaded here after the photo.
    }
  }
  record->photoFile = photoFile;
  record->frameFile = frameFile;
  record->fitFrameToPhoto = fitFrameToPhoto;
  record->width = width;
  record->height = height;

  TIM2_Image* photo = nullptr;
  TBitmap* unused = nullptr;
  const bool photoLoaded =
      GetImageOfFile(quarvel::AnsiToUnicode(photoFile), photo, unused, false) && photo != nullptr &&
      photo->IsValid();
  // While the frame decodes, the photo is scaled for the opening the frame's header gives;
  // the copy is kept only if the decoded frame gives the same size.
  std::unique_ptr<TIM2_Image> early;
  SIZE earlySize{};
  // Early scaling happens only while the frame decodes on another thread.
  if (photoLoaded && frameLoad.valid()) {
    im::FileParameters header;
    const std::string host =
        quarvel::platform::ResolveHostPath(quarvel::AnsiToUnicode(frameFile)).host;
    // The frame's size comes from its file header alone, without decoding the pixels.
    if (!host.empty() && im::ReadFileParameters(host, header)) {
      earlySize = FittedSize(
          OpeningOf(header.width, header.height, WithExtension(frameFile, ".ini"), size), *photo);
      early.reset(photo->Copy(earlySize.cx, earlySize.cy, 16, nullptr, 20));
    }
  }
  if (loadFrame) {
    // Waits for the thread's result, or loads the frame here. A loaded frame is appended, and its
    // 1-based position is stored.
    if (std::unique_ptr<TIM2_Image> frame =
            frameLoad.valid() ? frameLoad.get() : LoadImage(frameFile)) {
      frames_.push_back(std::move(frame));
      index = static_cast<int>(frames_.size());
    }
  }
  // The photo is checked only after the frame is stored, so a bad photo still leaves the frame
  // cached.
  if (!photoLoaded) {
    delete photo;
    return nullptr;
  }
  TIM2_Image* frame = index > 0 ? frames_[static_cast<std::size_t>(index - 1)].get() : nullptr;
  if (frame != nullptr) {
    const SIZE fitted = FittedSize(GetTaillePortraitCadre(frame, size), *photo);
    // The early copy is used only at the exact fitted size; otherwise `early` frees it on return.
    TIM2_Image* scaled = early != nullptr && earlySize.cx == fitted.cx && earlySize.cy == fitted.cy
                             ? early.release()
                             : photo->Copy(fitted.cx, fitted.cy, 16, nullptr, 20);
    delete photo;
    photo = scaled;
    // If framing fails, the scaled photo is kept without a frame.
    AjouterCadre(&photo, frame, fitFrameToPhoto, size, true);
  }
  record->image.reset(photo);
  // At most one record is evicted per call, and only when the count is above kMaxRecords.
  if (records_.size() > kMaxRecords) NettoyerVecteur();
  records_.push_back(std::move(record));
  Record& added = *records_.back();
  // A new record counts its first use, as a cache hit does.
  ++added.useCount;
  return added.image.get();
}
