// TIM2_Image: the library's reference-counted image over the imaging engine, with its
// loading fallbacks, pages, writers and scrambled files; the pixel value TColorChanel; the
// imaging exceptions; and the unit-wide state of Cimgman2.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Types.h"
#include "platform/gui/Bitmaps.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Dib.h"

class TStream;
struct HWND__;
using HWND = HWND__*;  // a window handle; the writers accept one and do not use it

// One pixel as four bytes red, green, blue, alpha.
struct TColorChanel {
  std::uint8_t r;  // red, 0 to 255
  std::uint8_t g;  // green, 0 to 255
  std::uint8_t b;  // blue, 0 to 255
  std::uint8_t a;  // alpha, 0 to 255
  // Black and fully transparent (every byte 0), or the four given bytes.
  TColorChanel() : r(0), g(0), b(0), a(0) {}
  TColorChanel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
};

// Raised for an empty or inverted copy rectangle; carries the rectangle.
class TBadClippingCopyException : public Exception {
 public:
  // The exception for `rect`, with the imaging error's message.
  explicit TBadClippingCopyException(const TRect& rect);
  // The rectangle that was refused.
  TRect GetClippingRect() const { return rect_; }

 private:
  TRect rect_;
};

class TRECT;
struct TPointf;

// An image of the imaging engine with its current page's header and palettes. Objects are
// reference counted (AddRef / Release) or owned directly; an invalid object holds no image.
class TIM2_Image {
 public:
  // An empty, invalid object.
  TIM2_Image();
  // Loads a file (Windows or host path): a missing file leaves the object invalid; a file
  // the engine cannot open is tried as a scrambled file with the settings' key; failures
  // raise Exception with the French texts of the image loader.
  TIM2_Image(const char* file, int flags, RECT* part);
  // Opens an image from a memory block (copied).
  TIM2_Image(const char* data, unsigned long size, int flags);
  // Adopts an engine image handle (as GetHandle gives): the object closes it.
  TIM2_Image(void* handle, int flags);
  // An image of the bitmap's pixels (32 bits), keeping `name`.
  TIM2_Image(TBitmap* bitmap, const UnicodeString& name, int flags);
  // Loads a file like the narrow form; only the info is read afterwards (no palette, and a
  // page count of 0).
  explicit TIM2_Image(const UnicodeString& file);
  // A block writer to a file, or to memory when `toMemory` (the name's extension names the
  // format): rows of 8 bits for ".GIF", 24 bits for ".JP2", ".TIF" and ".PCX", 32 otherwise.
  TIM2_Image(const AnsiString& file, TPoint size, int quality, bool toMemory);
  ~TIM2_Image();
  TIM2_Image(const TIM2_Image&) = delete;
  TIM2_Image& operator=(const TIM2_Image&) = delete;

  // Reference count, starting at 0: Release destroys the object when the count falls below
  // 1. (A null pointer cannot be released through a member call; callers test it.)
  void AddRef();
  void Release();
  int RefCount() const { return refCount_; }

  // True when the object holds an image.
  bool IsValid() const { return image_ != nullptr; }
  // True when the current page's header (GetInfo) could be read.
  bool LpbiValid() const { return info_ != nullptr; }
  // The current page's size in pixels, from its header; 0 without one.
  int Width() const;
  int Height() const;
  TPoint Size() const;
  // Bits per pixel of the current page; 0 without a header.
  int BitColors() const;
  int GetBitCount() const { return BitColors(); }
  // 2 to the power of BitColors (1 without a header).
  int NumColors() const;
  // True for a vector picture; the engine reads raster images only, so false here.
  bool IsVector() const { return (infoFlags_ & 8) != 0; }
  // Resolution in dots per inch from the header's pixels per metre, rounded up; 0 without a
  // header.
  int XRes() const;
  int YRes() const;
  // The palette to draw with: the display copy's when the screen has 256 colours or fewer,
  // else the image's own (images of 8 bits or fewer); null when there is none. Owned by the
  // object.
  HPALETTE hPalette() const;
  // The engine image to draw: the reduced display copy when there is one, else the image.
  // Owned by the object; null without an image.
  void* GetHandle() const;
  // The number of pages, read when the image was opened.
  int PageCount() const { return pageCount_; }
  // +1 for an "ALPHA" tag, +10 when a tag name contains "TRANS", +100 for "BACKGROUND".
  int InfoImage() const;
  bool IsAlphaImage() const;
  const BITMAPINFOHEADER* GetInfo() const { return info_; }
  // The packed DIB of GetHandle (header, palette, rows bottom-up), valid until the pixels
  // or page change; null without an image.
  void* GetDIBPtr();
  // The pixel rows of GetHandle, top-down (32-bit images: Width x Height values B, G, R, A).
  void* GetDataPtr() const;
  // A metafile of GetHandle drawn into (0, 0, Width, Height); the caller frees it with
  // DeleteEnhMetaFile. Null without an image.
  HENHMETAFILE GetWMF() const;
  // A device bitmap of GetHandle, owned by the object and remade at each call (the previous
  // one is deleted, as is the last one with the image); null without an image.
  HBITMAP GetHBITMAP();
  const UnicodeString& FileName() const { return fileName_; }

  // Go to the first, next, previous or last page, or to page `page` (0-based), decoding it
  // and reading its header again. A page that does not exist or does not decode leaves the
  // current page as it is.
  void PageFirst();
  void PageNext();
  void PagePrevious();
  void PageLast();
  void PageDirect(int page);
  // The current page, 0-based; 0 without an image.
  int PageCurrent() const;

  // Decodes the current page (the whole page: `part` is accepted and not used) and reads its
  // header again; 1 on success, 0 on failure.
  int Load(RECT* part);
  // Frees the decoded pixels of an image read from a file or memory; they are decoded again
  // when next needed. The three values are not used. 1 on success; 0 for an image made from
  // pixels (they are all it has) or without an image.
  int Unload(int a, int b, int c);
  // A device bitmap of the image for `dc` at width x height (the image's size when either is
  // 0 or less); the caller deletes it with DeleteObject. Null without an image.
  HBITMAP MakeDDB(HDC dc, int width, int height);

  // Draws on a device context: a 32-bit image without `src` is composed over white; other
  // images are stretched from `src` (the whole image when null) to `dest`. 1 on success.
  int Draw(HDC dc, RECT* dest, RECT* src);

  // The engine's draw on the device context with the same arguments (a printer's device
  // context prints); 1 on success.
  int Print(HDC dc, RECT* dest, RECT* src);
  // Put the image on the clipboard; 1 on success.
  int ToClipboard();
  int SaveToPressePapier() { return ToClipboard(); }

  // WriteDefault to `file` with quality 75; true on success.
  bool SaveToFile(const AnsiString& file);
  // Writes the whole image ("OVERWRITE", "COMPRESS", "LOSSY_QUALITY" and the unit's append
  // flag); 1 on success.
  int WriteDefault(HWND owner, char* file, int quality);
  // A block writer's step; see the writer constructor. True when the write succeeded or
  // nothing was written. Closing a memory writer keeps the encoded block (WrittenMemory)
  // and makes it the object's image.
  bool WriteBlock(char* rows, int count, bool last);
  // Encodes the current page in the format `format` names (".PNG", "PNG" or "x.png"), with the
  // memory writer's defaults, and appends the bytes at the end of `out`. False, with `out`
  // unchanged, without an image, for an unknown format or a failed encoding.
  bool WriteToStream(TStream* out, HWND owner, const AnsiString& format);
  const std::vector<char>& WrittenMemory() const { return written_; }
  // Only for an image whose InfoImage is 10: replaces it by a 24-bit image on black where
  // the transparent colour or index was.
  void Transparence(int flags);

  // ---- Operations (Operations.cpp, Filters.cpp, Frames.cpp) ----
  // Every operation that makes an image returns a new object (reference count 0) owned by
  // the caller, except IncreaseColorsTo32 on a 32-bit image, which returns the object itself.

  // The clip part (the whole image when null) scaled to width x height (0 counts as 1). The
  // clip is first brought inside the image in the caller's rectangle; an empty or inverted
  // one raises TBadClippingCopyException. An invalid object when the engine fails.
  TIM2_Image* Copy(int width, int height, long a, RECT* clip, int b);
  // Rotation by `angle` hundredths of a degree counter-clockwise, corners in `colour`
  // (0x00BBGGRR); null on failure.
  TIM2_Image* Rotate(int angle, unsigned long colour);
  // Straightened by `value` hundredths of a degree (clockwise) and cropped upright; null on
  // failure.
  TIM2_Image* RedresseImage(unsigned long value);
  // The screen's picture; null without a screen to grab.
  TIM2_Image* CaptureScreen();
  // Reduced to `colours` with `flags` and the unit's reduction flags; invalid on failure.
  TIM2_Image* Reduce(int colours, long flags);
  // Raised to `bits` (24 or 32) per pixel; invalid on failure.
  TIM2_Image* Increase(unsigned short bits);
  // A 32-bit opaque copy, or this object when it already has 32 bits per pixel.
  TIM2_Image* IncreaseColorsTo32();
  // Sixteen greys.
  TIM2_Image* GetImageGrayScale();
  // The image drawn at r's size into a 32-bit bitmap (a 32-bit image over white).
  TIM2_Image* GetImageFromWMF(TRect r);

  // In place. Invert and SetBrightness change the display copy too and return the engine's
  // result for the image; Flip(n) flips the image only: horizontally for odd n, vertically
  // for n > 1.
  int Invert();
  void FlipVertical();
  void FlipHorizontal();
  void Flip(int n);
  int SetBrightness(int level);
  // 0, changing nothing, without info or below 5 bits per pixel.
  int SetContrast(int p1, int p2, int p3);
  // Paints src at (x, y), negative coordinates taken as 0: a plain copy, or one that keeps
  // the transparency of both pictures.
  void AjouteImage(TIM2_Image* src, int x, int y);
  void AjouteImageTransparente(TIM2_Image* src, int x, int y);

  // Pixel filters on 32-bit images (other depths are left unchanged). Images of at least
  // quarvel::kFilterThreadPixels pixels are split across threads by rows.
  void FiltreSepia();
  void FiltreNoirEtBlanc();
  void SetAlpha(int percent);
  void DeleteAlpha();
  void InitCanalAlpha();
  void CopyCanalAlpha(TIM2_Image* src);
  void RemplaceAlphaParColor(TColor colour);
  // A pixel outside the image is ignored.
  void SetMyPX(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

  // ---- Frames and thumbnails (Frames.cpp) ----
  // The photo (this object) composed with a frame; null when nothing new was made (a frame
  // without settings file is painted onto the photo itself).
  TIM2_Image* AjouteCadre(TIM2_Image* frame, const AnsiString& settingsFile, bool fitFrameToPhoto,
                          SIZE* size, bool withContours);
  // Places a frame file, then its mask companion ("X_M.png" beside "X.png") when there is
  // one, over this page image drawn at `zoom`: the frame's part from `offset` is scaled to the
  // zone's shown size and laid at (0, 0), a mask keeping the page's transparency. Nothing
  // unless the zone starts at or after the area (both rounded to multiples of 100).
  void PositionnerCadre(TRECT* area, TRECT* zone, const AnsiString& frameFile, float zoom,
                        TPointf offset);
  // The same placement for a mask already loaded.
  void PositionnerMasque(TRECT* area, TRECT* zone, TIM2_Image* mask, float zoom, TPointf offset);
  // A 24-bit copy on black, white, or the background FindCouleurFondVignette chooses.
  TIM2_Image* PrepareVignette24bits(bool whiteBackground, bool blackBackground);
  // Black (0) when light opaque pixels are the majority, white (16777215) otherwise.
  TColor FindCouleurFondVignette();
  // A layer of one colour laid over the whole image with `opacity` (0 to 255).
  void AjouterCalqueColor(TColor colour, int opacity);
  // Every pixel takes the colour and keeps its alpha (32-bit images).
  void SetShadowColor(TColor& colour);

  // ---- Scrambled files (Scrambled.cpp) ----
  // Repeating-key exclusive-or, in place; its own inverse. Nothing for a length of 0 or less,
  // a null buffer, or a key length of 0 or less.
  static void Encrypt(char* data, int length, const char* key, int keyLength);
  static void Decrypt(char* data, int length, const char* key, int keyLength);
  // Loads a scrambled file; true when an image resulted. A missing file gives false.
  bool LoadWithDecrypt(const UnicodeString& file, char* key, int keyLength);
  bool LoadWithDecrypt(const char* file, char* key, int keyLength);
  // Unscrambles a copy of the block (the caller's bytes are left as they are) and opens it.
  bool LoadWithDecrypt(const char* data, unsigned long size, char* key, int keyLength);

 private:
  void Init(int flags, RECT* part);
  void InitPal(int flags);
  void ReadInfo();
  void LoadFile(const UnicodeString& name, bool wide);
  void CloseImage();
  // Both palettes made again after a change of pixels (Operations.cpp).
  void RemakePalettes();
  // One placement of PositionnerCadre (Frames.cpp).
  void PlaceLayer(TIM2_Image* layer, TRECT* area, TRECT* zone, float zoom, TPointf offset,
                  bool mask);

  bool writerToMemory_ = false;
  UnicodeString fileName_;
  std::unique_ptr<HPALETTE__> palette_;
  std::unique_ptr<HPALETTE__> displayPalette_;
  void* image_ = nullptr;
  std::vector<char> decrypted_;
  void* displayCopy_ = nullptr;
  const BITMAPINFOHEADER* info_ = nullptr;
  std::uint32_t infoFlags_ = 0;
  int pageCount_ = 0;
  std::vector<char> rawFile_;
  void* writer_ = nullptr;
  unsigned char writerState_[36] = {};
  void* writerOptions_ = nullptr;
  int refCount_ = 0;
  std::vector<char> written_;
  std::vector<std::uint8_t> packedDib_;
  struct DeleteBitmap {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
  };
  std::unique_ptr<HBITMAP__, DeleteBitmap> bitmap_;
};

namespace quarvel {

// Colours of the screen: 2 raised to the screen's bits per pixel, the exponent capped at 31
// (this host's screens are 32-bit surfaces: 2^31).
std::int64_t ScreenColourCount();
// Bits added to every colour reduction of Reduce.
long ImagingReductionFlags();
void SetImagingReductionFlags(long flags);
// When not 0, every writer adds "APPEND" = "ON".
int ImagingAppendFlag();
void SetImagingAppendFlag(int flag);
// The key of scrambled image files: HKEY_CURRENT_USER\Software\Quarvel\Imaging, value
// "ScrambleKey", or the built-in key when the value is missing or empty.
AnsiString ImagingScrambleKey();

}  // namespace quarvel
