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
using HWND = HWND__*;

// One pixel as four bytes red, green, blue, alpha.
struct TColorChanel {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
  std::uint8_t a;
  TColorChanel() : r(0), g(0), b(0), a(0) {}
  TColorChanel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
};

// Raised for an empty or inverted copy rectangle; carries the rectangle.
class TBadClippingCopyException : public Exception {
 public:
  explicit TBadClippingCopyException(const TRect& rect);
  TRect GetClippingRect() const { return rect_; }

 private:
  TRect rect_;
};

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

  bool IsValid() const { return image_ != nullptr; }
  bool LpbiValid() const { return info_ != nullptr; }
  int Width() const;
  int Height() const;
  TPoint Size() const;
  int BitColors() const;
  int GetBitCount() const { return BitColors(); }
  int NumColors() const;
  bool IsVector() const { return (infoFlags_ & 8) != 0; }
  int XRes() const;
  int YRes() const;
  HPALETTE hPalette() const;
  void* GetHandle() const;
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

  void PageFirst();
  void PageNext();
  void PagePrevious();
  void PageLast();
  void PageDirect(int page);
  int PageCurrent() const;

  int Load(RECT* part);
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
