// The imaging engine behind the image object: decoding, encoding and pixel work on
// device-independent bitmaps. Images, option lists and writers are opaque handles owned by the
// caller until closed or freed; a null handle means failure. Status results: kOk (1) for
// success, kNeedBuffer (6) when a value exists and a buffer of the returned size is needed,
// kFailed (0) otherwise. Nothing here throws, aborts or prints.
//
// Pixel model. An image is a BITMAPINFOHEADER (40 bytes) with a palette for 1, 4 and 8 bits
// per pixel and rows of 1, 4, 8, 24 or 32 bits. Rows are kept top-down, each padded to a
// multiple of 4 bytes, so the pixel data of a 32-bit image is one array of Width x Height
// values, each B, G, R, A from the lowest byte. The header's biHeight is the positive height.
// Resolutions are pixels per metre, read from the file when it gives one.
//
// Formats, found from the content (never from a name): BMP, PNG, JPEG, GIF, TIFF, WebP,
// JPEG 2000 (JP2 box file or bare codestream) and PCX. GIF frames and TIFF directories are
// pages. Pages other than the first are decoded when selected.
//
// Limits. Before any pixel buffer is allocated its size is checked: at most kMaxDimension
// pixels per side and kMaxPixelBytes bytes of rows. Truncated or corrupt data gives a null
// image or kFailed; a decoder never reads outside its input.
//
// Tags (per page, from the codec's metadata):
//   "ALPHA"                   4 bytes, 1: the image is 32-bit with a meaningful alpha channel
//   "TRANSPARENCY"            4 bytes, 1: the image has a transparent colour or index
//   "TRANSPARENCY_RGB"        4 bytes: the transparent colour as 0x00BBGGRR (PNG grey/RGB tRNS)
//   "TRANSPARENCY_IDX"        4 bytes: the transparent palette index (GIF; PNG palette with
//                             exactly one fully transparent entry)
//   "TRANSPARENCY_IDX_ARRAY"  n bytes: alpha of each palette entry (PNG palette tRNS)
//   "GIF_GCE_TRANSIDX"        1 byte: the transparent index of the graphic control extension
//   "BACKGROUND"              4 bytes: background colour as 0x00BBGGRR (PNG bKGD)
// The GIF screen's background index is not reported: viewers draw a GIF over their own
// background.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/gui/Bitmaps.h"
#include "platform/gui/Dib.h"

namespace quarvel::imaging {

constexpr int kFailed = 0;
constexpr int kOk = 1;
constexpr int kNeedBuffer = 6;

constexpr std::int64_t kMaxDimension = 65535;
constexpr std::int64_t kMaxPixelBytes = std::int64_t{512} << 20;

enum class Format { Unknown, Bmp, Png, Jpeg, Gif, Tiff, Webp, Jp2, J2k, Pcx };

// One decoded picture: header, palette (2^bits entries for 1, 4 and 8 bits) and rows.
struct Dib {
  BITMAPINFOHEADER header{};
  std::vector<RGBQUAD> palette;
  std::vector<std::uint8_t> bits;

  int Width() const { return header.biWidth; }
  int Height() const { return header.biHeight; }
  int Depth() const { return header.biBitCount; }
  std::size_t Stride() const { return RowBytes(header.biWidth, header.biBitCount); }
  std::uint8_t* Row(int y) { return bits.data() + Stride() * static_cast<std::size_t>(y); }
  const std::uint8_t* Row(int y) const {
    return bits.data() + Stride() * static_cast<std::size_t>(y);
  }
  bool Valid() const { return !bits.empty(); }

  static std::size_t RowBytes(std::int64_t width, int depth) {
    return static_cast<std::size_t>((width * depth + 31) / 32 * 4);
  }
  // Sets the header and allocates zeroed rows (and a zeroed palette of 2^depth entries for
  // the palette depths). False, with nothing allocated, for an unsupported depth or a size
  // outside the limits.
  bool Allocate(std::int64_t width, std::int64_t height, int depth);
};

// True when width x height at `depth` bits stays within the limits.
bool SizeAllowed(std::int64_t width, std::int64_t height, int depth);

using Tags = std::map<std::string, std::vector<std::uint8_t>>;

// One page as a decoder gives it.
struct Page {
  Dib dib;
  Tags tags;
};

struct Image;
using ImageHandle = Image*;
struct OptionList;
using OptionsHandle = OptionList*;
struct Writer;
using WriterHandle = Writer*;

// ---- Opening and closing -------------------------------------------------------------

Format DetectFormat(const std::uint8_t* data, std::size_t size);
// Opens a file (host path) or a memory block; the data is copied. Null for an unknown
// format or undecodable data. The first page is decoded, except for JPEG, whose pixels are
// decoded on first use (so that a first use that shrinks the picture decodes it scaled).
ImageHandle OpenFile(const std::string& hostPath);
ImageHandle OpenMemory(const std::uint8_t* data, std::size_t size);
// An image of a copy of `dib` (one page, no tags); null for an invalid one.
ImageHandle FromDib(Dib dib);
void Close(ImageHandle image);

// The header of the current page (decoding it when needed); null on failure. `flags` gets
// 0 (raster images only).
const BITMAPINFOHEADER* Info(ImageHandle image, std::uint32_t* flags);
int PageCount(ImageHandle image);
// Decodes the current page (the rectangle, when given, is accepted and the whole page is
// decoded: every later operation needs all of it). kOk or kFailed.
int Decode(ImageHandle image, const RECT* part);
// Selects page n (0-based) and decodes it; kFailed for a page that does not exist or does
// not decode, leaving the current page unchanged.
int SetPage(ImageHandle image, int page);
int GetPage(ImageHandle image, int* page);
// Frees the decoded pixels of an image read from a file or memory (decoded again when next
// needed); the three values are accepted for any value. kFailed for an image made from
// pixels, whose pixels are all it has.
int Unload(ImageHandle image, int, int, int);
// The decoded current page; null when it cannot be decoded.
Dib* Pixels(ImageHandle image);
const Tags* PageTags(ImageHandle image);
Format SourceFormat(ImageHandle image);

// ---- Tags ----------------------------------------------------------------------------

// The tag names of the current page as one text, each name followed by ";". With a null
// buffer or one smaller than the text and its NUL, *size gets the needed size and the result
// is kNeedBuffer; else the text is copied and the result kOk.
int TagList(ImageHandle image, char* buffer, std::uint32_t* size);
// A tag's value. kFailed when the page has no such tag; with a null or too small buffer,
// *size gets the value's size and the result is kNeedBuffer; else the value is copied,
// *size is its size and the result kOk. `type` gets 1 (bytes).
int TagValue(ImageHandle image, const char* name, void* buffer, std::uint32_t* type,
             std::uint32_t* size);

// ---- Option lists --------------------------------------------------------------------

// Option flags: kOptionText stores the value as given; kOptionNumber stores it as a number
// (a text is read as a decimal integer).
constexpr int kOptionText = 256;
constexpr int kOptionNumber = 16;
// Options the writers honour:
//   "OVERWRITE"      "ON": replace an existing file; otherwise an existing file is refused
//   "COMPRESS"       "ON": compressed form (TIFF: deflate, BMP: none, PNG: best level)
//   "LOSSY_QUALITY"  1..100: JPEG and WebP quality, JPEG 2000 rate (100 is lossless)
//   "APPEND"         "ON": a TIFF or GIF page is added to an existing file of that format
//   "JP2_COLORSPACE" "4": sRGB (the only colour space written; others are refused)
//   "EXTENSION"      "JP2": JPEG 2000 in the JP2 box format, "J2K": bare codestream
OptionsHandle NewOptions();
int SetOption(OptionsHandle options, const char* key, const char* value, int flags);
void FreeOptions(OptionsHandle options);

// ---- Writing -------------------------------------------------------------------------

// The format for a file name's extension (case ignored); Unknown for others.
Format FormatFromName(std::string_view name);
// Writes the current page whole. `mode` 6 takes the format from the file's extension (the
// only mode). kOk or kFailed; a failed write leaves no partial file.
int WriteFile(const std::string& hostPath, ImageHandle image, OptionsHandle options, int mode);
// Encodes a DIB in a format into bytes; false on failure.
bool Encode(const Dib& dib, Format format, const OptionList* options,
            std::vector<std::uint8_t>& out);

// Block writers: the picture is described by `header` (width, height, depth 8, 24 or 32;
// an 8-bit picture gets a grey palette), rows are handed top-down in order. The 36-byte state
// is the caller's and is zeroed by the open calls; the engine keeps the count of rows written
// in its first four bytes.
// A file writer for BMP, PCX, PNG, JPEG or TIFF writes each row as it arrives into a hidden
// sibling of the target, so the whole picture is never held in memory; closing completes that
// file and renames it onto the target, and a writer closed too early or discarded removes it,
// leaving no partial file. A TIFF page added with APPEND starts the sibling as a copy of the
// existing file, taken when the writer opens. A memory writer for those formats streams the
// same way into an unnamed temporary file and reads the result back at close. The other
// formats (GIF needs its palette first; libwebp and OpenJPEG take whole pictures) collect the
// rows and encode at close. A streaming file writer is null when its sibling cannot be created or
// started; whether the target may be replaced (OVERWRITE) is decided at close for every format.
WriterHandle OpenFileWriter(const std::string& hostPath, const BITMAPINFOHEADER* header,
                            OptionsHandle options, void* state);
// `name` names the format by its extension (".PNG" or "x.png").
WriterHandle OpenMemoryWriter(const char* name, const BITMAPINFOHEADER* header,
                              OptionsHandle options, void* state);
// Writes `rows` rows of the header's row size from `data`; kOk, or kFailed when more rows
// are given than the picture has or a streaming writer could not write one (the state's count
// then says how many went out).
int WriteRows(WriterHandle writer, int rows, const void* data, void* state);
// Encodes and frees the writer; kOk or kFailed (too few rows, or the encoding failed).
int CloseFileWriter(WriterHandle writer, void* state);
// The same for a memory writer: `memory` gets a block of `size` bytes, which the caller
// frees with FreeMemory.
int CloseMemoryWriter(WriterHandle writer, void* state, void** memory, std::uint32_t* size);
void FreeMemory(void* memory);
// Frees a writer without writing anything (null is accepted).
void DiscardWriter(WriterHandle writer);

// ---- Pixel work ----------------------------------------------------------------------

// Colour reduction flags (any others are ignored):
//   kReduceGrey (8): a palette of evenly spaced greys from the pixels' luminance
//   kReduceNoDither (4): no error diffusion (flat areas stay flat)
//   kReduceFast (16): quicker quantisation with a slightly weaker palette
// `colours` 2..256 gives a palette image of 1, 4 or 8 bits; 16777216 gives a 24-bit copy.
constexpr long kReduceNoDither = 4;
constexpr long kReduceGrey = 8;
constexpr long kReduceFast = 16;
ImageHandle ReduceColours(ImageHandle image, long colours, long flags);
// A copy raised to 24 or 32 bits (alpha 255 when the source has none); null for a depth not
// above the source's or not 24 or 32.
ImageHandle IncreaseColours(ImageHandle image, int bits);
// The rectangle `source` (null: the whole page) scaled to width x height. Downscaling
// averages (a separable box-filtered convolution); upscaling is bilinear. A copy at 1:1
// keeps the depth; a scaled one is 24-bit, or 32-bit from a 32-bit source. `filter` and
// `reserved` are accepted for any value: 16 and 20 are what callers pass. A JPEG not yet
// decoded whose first use is a copy at half size or less is decoded at 1/2, 1/4 or 1/8
// scale first. Null for an empty or inverted rectangle or an empty size.
ImageHandle CopyScaled(ImageHandle image, int width, int height, const RECT* source, int filter,
                       int reserved);
// Rotation by `angle` hundredths of a degree counter-clockwise; the corners outside the
// picture take `colour` (0x00BBGGRR). Multiples of 90 degrees are exact; others are
// bilinear and the result is the rotated bounding box. 24-bit result (32 for 32-bit).
ImageHandle Rotate(ImageHandle image, int angle, std::uint32_t colour);
// Straightening: `mode` 1 rotates by `value` hundredths of a degree (clockwise for values
// below 2^31, read as a signed 32-bit number) and crops to the largest upright rectangle of
// the original proportions inside the rotated picture. Null for any other mode.
ImageHandle Straighten(ImageHandle image, int mode, std::uint32_t value);
// In-place changes; kOk or kFailed.
int Invert(ImageHandle image);
int Flip(ImageHandle image, bool vertical, bool horizontal);
// Brightness: `level` -255..255 added to every colour channel.
int Brightness(ImageHandle image, int level);
// Contrast: `amount` -100..100 (0 unchanged, 100 doubles the distance to `midpoint`);
// `midpoint` 0..255 (values outside it mean 128); `channels` a mask of 1 blue, 2 green,
// 4 red (0 means all three).
int Contrast(ImageHandle image, int amount, int midpoint, int channels);
// Fills every pixel with `colour` (0x00BBGGRR; for 32 bits the top byte is the alpha, and
// 0 there means opaque); palette images get the nearest palette entry.
int Fill(ImageHandle image, int reserved, std::uint32_t colour);

// Blend flags. A flag value is a sum of:
//   kBlendBlue, kBlendGreen, kBlendRed (1, 2, 4): the colour channels written (7: all)
//   kBlendKeepTransparency (8): the source's alpha is composited over the destination's
//       (Porter-Duff "over"), destination alpha included: copying a 32-bit picture with
//       holes keeps them transparent where both are
//   kBlendTransparentRgb (256): source pixels of colour `transparent` (0x00BBGGRR) are skipped
//   kBlendTransparentIndex (1024): palette source pixels of index `transparent` are skipped
//   kBlendSourceAlpha (4096): a 32-bit source is composited with its alpha times the opacity;
//       the destination keeps its own alpha
//   kBlendAtPosition (65536): the source is placed at (x, y) (otherwise at (0, 0))
// Values callers use: 65543 plain copy at a position; 65799 and 66567 the same with a
// transparent colour or index; 8 copy keeping transparency; 4103 and 69639 alpha compositing
// of a 32-bit source at (0, 0) and at a position. Without kBlendKeepTransparency and
// kBlendSourceAlpha, colours are mixed by `opacity` (255: replaced) and the destination
// alpha is kept. A palette destination is raised to 24 bits first. The source is clipped to
// the destination; kOk, or kFailed for a missing image.
constexpr long kBlendBlue = 1;
constexpr long kBlendGreen = 2;
constexpr long kBlendRed = 4;
constexpr long kBlendKeepTransparency = 8;
constexpr long kBlendTransparentRgb = 256;
constexpr long kBlendTransparentIndex = 1024;
constexpr long kBlendSourceAlpha = 4096;
constexpr long kBlendAtPosition = 65536;
int Blend(ImageHandle destination, ImageHandle source, long flags, int opacity, int x, int y,
          std::uint32_t transparent);

// ---- The desktop -------------------------------------------------------------------

// Puts the current page on the clipboard as an image; kOk or kFailed.
int CopyToClipboard(ImageHandle image);
// An image of the clipboard's picture (32-bit), or null when it holds none.
ImageHandle FromClipboard();
// An image of the primary screen (24-bit); both values are accepted for any value. Null
// without a screen.
ImageHandle CaptureScreen(int, int);

// ---- Device bitmaps ------------------------------------------------------------------

// A device bitmap of the current page for `dc`, stretched to width x height with the scaled
// copy's filtering (the page's own size when either is 0 or less); a 32-bit page loses its
// alpha. The caller deletes it with DeleteObject. Null on failure.
HBITMAP DeviceBitmap(ImageHandle image, HDC dc, int width, int height);

// Turns premultiplied colours of a 32-bit picture back into straight ones (rounded; fully
// transparent and fully opaque pixels stay as they are).
void Unpremultiply(Dib& dib);

// ---- Codecs (used by the engine's own files) ----------------------------------------

namespace codec {
using Bytes = std::vector<std::uint8_t>;
// Decoders: page `page` of the data; false on any fault. `pageCount` gets the number of
// pages when not null. JPEG: `scaleDenominator` 1, 2, 4 or 8.
bool ReadBmp(const Bytes& data, Page& page);
bool ReadPcx(const Bytes& data, Page& page);
bool ReadPng(const Bytes& data, Page& page);
bool ReadJpeg(const Bytes& data, Page& page, int scaleDenominator);
// Width and height of a JPEG from its header alone.
bool JpegSize(const Bytes& data, int& width, int& height);
bool ReadGif(const Bytes& data, int page, Page& out, int* pageCount);
bool ReadTiff(const Bytes& data, int page, Page& out, int* pageCount);
bool ReadWebp(const Bytes& data, Page& page);
bool ReadJp2(const Bytes& data, Page& page);

struct WriteSettings {
  int quality = 75;
  bool compress = false;
  bool jp2Box = true;
  bool jp2Srgb = true;  // false when another JPEG 2000 colour space was asked for
};
// Encoders append the file to `out`. `previous`, for TIFF and GIF, is an existing file of the
// same format that the new page is added to (empty for a new file).
bool WriteBmp(const Dib& dib, Bytes& out);
// The bytes WriteBmp gives, written to the open descriptor `fd` straight from the rows; false
// on a write error.
bool WriteBmpTo(int fd, const Dib& dib);
bool WritePcx(const Dib& dib, Bytes& out);
bool WritePng(const Dib& dib, const WriteSettings& settings, Bytes& out);
bool WriteJpeg(const Dib& dib, const WriteSettings& settings, Bytes& out);
bool WriteGif(const Dib& dib, const Bytes& previous, Bytes& out);
bool WriteTiff(const Dib& dib, const WriteSettings& settings, const Bytes& previous, Bytes& out);
bool WriteWebp(const Dib& dib, const WriteSettings& settings, Bytes& out);
bool WriteJp2(const Dib& dib, const WriteSettings& settings, Bytes& out);

// Encoders that write a file as its rows arrive: the file's start goes out when one is made,
// then each row (top-down, DIB layout) as it is given, and Finish completes the file. `shape`
// carries the header and palette only (and must outlive the encoder); the result is byte for
// byte what WriteBmp / WritePcx / WritePng / WriteJpeg / WriteTiff give for the same picture. Null
// when the start could not be written. The file stays the caller's and must outlive the encoder.
class RowEncoder {
 public:
  virtual ~RowEncoder() = default;
  virtual bool WriteRow(const std::uint8_t* row) = 0;
  virtual bool Finish() = 0;
};
std::unique_ptr<RowEncoder> StartBmpRows(std::FILE* file, const Dib& shape);
std::unique_ptr<RowEncoder> StartPcxRows(std::FILE* file, const Dib& shape);
std::unique_ptr<RowEncoder> StartPngRows(std::FILE* file, const Dib& shape,
                                         const WriteSettings& settings);
// For JPEG an 8-bit picture is taken as grey whatever its palette (the block writers' 8-bit
// pictures are grey) and a 32-bit one loses its alpha.
std::unique_ptr<RowEncoder> StartJpegRows(std::FILE* file, const Dib& shape,
                                          const WriteSettings& settings);
// For TIFF (8, 24 or 32 bits) `addPage` says the file already holds a TIFF that the picture
// is added to as a new page; the result is what WriteTiff gives with that file as `previous`.
std::unique_ptr<RowEncoder> StartTiffRows(std::FILE* file, const Dib& shape,
                                          const WriteSettings& settings, bool addPage);
}  // namespace codec

// ---- DIB helpers shared by the codecs and the pixel work -----------------------------

// A grey palette of `count` entries from black to white.
std::vector<RGBQUAD> GreyPalette(int count);
// Pixel x of a row at 1, 4 or 8 bits.
int IndexAt(const std::uint8_t* row, int x, int depth);
void SetIndexAt(std::uint8_t* row, int x, int depth, int index);
// The picture as 32-bit BGRA (alpha 255 for depths below 32).
bool ToBgra(const Dib& source, Dib& out);
// The picture as 24-bit BGR (alpha dropped).
bool ToBgr(const Dib& source, Dib& out);
// The pixels a scaled copy of the image reads: a JPEG not yet decoded, copied whole to at
// most half its size, is decoded at 1/2, 1/4 or 1/8 scale into `scratch` (the image itself
// stays undecoded); otherwise the image's decoded page. Null on failure.
const Dib* SourceForCopy(ImageHandle image, int width, int height, const RECT* source,
                         Dib& scratch);
// Runs work(begin, end) over [0, count) (rows or pixels): in this thread, or with `split` in ranges
// of equal size, one per hardware thread (at most 16), each on its own thread. `work` must
// not throw.
void ForRowRanges(int count, bool split, const std::function<void(int, int)>& work);
// Downscaling of `area` of a 24-bit or premultiplied 32-bit picture to width x height with
// pixman's separable convolution of box kernels (the filter CopyScaled uses when either
// side shrinks), giving pixman's bytes: 24-bit for a 24-bit source, 32-bit with straight
// colours for a 32-bit one. False for another depth or an empty size.
bool ConvolveScaled(const Dib& source, const RECT& area, int width, int height, Dib& out);
// A palette picture of at most 256 colours made from any depth (used by the GIF writer).
bool ToPalette8(const Dib& source, int colours, long flags, Dib& out);
// What an encoder writes: `dib` itself when `asIs`, else its 24-bit copy made in `scratch`.
// Null when the copy fails.
const Dib* AsIsOrBgr(const Dib& dib, bool asIs, Dib& scratch);
// `dib` itself from 8 bits up, else its 8-bit palette copy made in `scratch`; null when that
// fails.
const Dib* AtLeast8Bits(const Dib& dib, Dib& scratch);

}  // namespace quarvel::imaging
