// GIF through giflib. Every frame is a page: an 8-bit picture of the logical screen's size,
// cleared to the frame's transparent index (or the screen's background index), with the frame
// painted at its position. Frames are read record by record so that every size is checked
// before anything is allocated; frames other than the wanted one are skipped undecoded.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "library/imaging/engine/Engine.h"

namespace quarvel::imaging::codec {
namespace {

// Caps how many image records are accepted. Reading fails as soon as record 100001 is described,
// even when the wanted frame came earlier.
constexpr int kMaxFrames = 100000;

// A read cursor over the caller's bytes, which are not owned here. `at` is the offset of the next
// byte to hand to giflib and never passes the end.
struct Source {
  const Bytes* data;
  std::size_t at;
};

// giflib's read callback. It copies at most `length` bytes from the cursor and returns how many it
// copied, so a read near the end comes back short and a read at the end returns 0.
int ReadInput(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(length), source->data->size() - source->at);
  if (count > 0) std::memcpy(out, source->data->data() + source->at, count);
  source->at += count;
  return static_cast<int>(count);
}

// giflib's write callback. It appends every chunk to the Bytes passed to EGifOpen and always
// reports the whole length as written.
int WriteOutput(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Closes the reader through giflib when the unique_ptr goes away. The close error code is not
// looked at.
struct CloseReader {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
struct CloseWriter {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
struct FreeMap {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// Without a colour map the picture gets a 256-step grey ramp. Otherwise up to 256 entries are
// copied, reordered from GIF's RGB into RGBQUAD's blue-green-red, and entries past ColorCount keep
// whatever value they had.
void SetPalette(Dib& dib, const ColorMapObject* map) {
  if (map == nullptr) {
    dib.palette = GreyPalette(256);
    return;
  }
  for (int i = 0; i < map->ColorCount && i < 256; ++i) {
    const GifColorType c = map->Colors[i];
    dib.palette[static_cast<std::size_t>(i)] = RGBQUAD{c.Blue, c.Green, c.Red, 0};
  }
}

}  // namespace

// Decodes frame `wanted` (zero-based) into `out`. With a non-null `pageCount` it reads on to the
// trailer and stores the number of image records. Without one it stops once the wanted frame is
// done. Returns false when `wanted` is past the last frame.
bool ReadGif(const Bytes& data, int wanted, Page& out, int* pageCount) {
  Source source{&data, 0};
  int error = 0;
  std::unique_ptr<GifFileType, CloseReader> gif(DGifOpen(&source, ReadInput, &error));
  if (gif == nullptr || wanted < 0) return false;
  // The logical screen is checked before anything is allocated, because every page is allocated at
  // this size.
  if (!SizeAllowed(gif->SWidth, gif->SHeight, 8)) return false;
  int frames = 0;
  // The transparent index from the latest graphics control extension, or -1 when there is none. It
  // applies only to the next image and is reset after each one.
  int transparent = -1;
  bool found = false;
  std::vector<GifPixelType> line;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) != GIF_OK) return false;
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return false;
      // block[0] is the sub-block length, bit 0 of block[1] is the transparency flag and block[4]
      // is the index. A block shorter than 4 bytes leaves `transparent` unchanged.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        transparent = (block[1] & 1) != 0 ? block[4] : -1;
      }
      // The remaining sub-blocks are drained so that the next DGifGetRecordType starts on a record
      // boundary.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return false;
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    // `frames` counts image descriptors, so `frames - 1` is the zero-based index of the record
    // just read.
    if (DGifGetImageDesc(gif.get()) != GIF_OK || ++frames > kMaxFrames) return false;
    const GifImageDesc& frame = gif->Image;
    // Unwanted frames, and every frame after the found one while counting, have their compressed
    // blocks skipped without LZW decoding.
    if (frames - 1 != wanted || found) {
      int codeSize = 0;
      GifByteType* block = nullptr;
      if (DGifGetCode(gif.get(), &codeSize, &block) != GIF_OK) return false;
      while (block != nullptr) {
        if (DGifGetCodeNext(gif.get(), &block) != GIF_OK) return false;
      }
      transparent = -1;
      if (found && pageCount == nullptr) break;
      continue;
    }
    // The frame's own size is checked as well. The page itself is the screen's size, and parts of
    // the frame beyond it are clipped below.
    if (!SizeAllowed(frame.Width, frame.Height, 8)) return false;
    Dib& dib = out.dib;
    if (!dib.Allocate(gif->SWidth, gif->SHeight, 8)) return false;
    SetPalette(dib, frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
    // Each pixel starts as the clear value. With transparent index 3 the whole page is 3;
    // otherwise it is the screen's background index.
    const int clear = transparent >= 0 ? transparent : gif->SBackGroundColor;
    std::fill(dib.bits.begin(), dib.bits.end(), static_cast<std::uint8_t>(clear));
    line.resize(static_cast<std::size_t>(frame.Width));
    // Interlaced rows arrive in four passes: 0,8,16…; then 4,12…; then 2,6,10…; then 1,3,5…. The
    // loop walks y in that order so each decoded line lands on its row.
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = frame.Interlace ? kStart[pass] : 0;
      const int step = frame.Interlace ? kStep[pass] : 1;
      for (int y = start; y < frame.Height; y += step) {
        if (DGifGetLine(gif.get(), line.data(), frame.Width) != GIF_OK) return false;
        const int row = frame.Top + y;
        // Rows and columns outside the screen are still decoded, which keeps the stream in step,
        // but they are not stored.
        if (row >= dib.Height()) continue;
        std::uint8_t* target = dib.Row(row);
        for (int x = 0; x < frame.Width && frame.Left + x < dib.Width(); ++x) {
          // Pixels equal to the transparent index leave the clear value underneath. With
          // `transparent` at -1 no byte can match, so every pixel is painted.
          if (line[static_cast<std::size_t>(x)] != transparent) {
            target[frame.Left + x] = line[static_cast<std::size_t>(x)];
          }
        }
      }
    }
    // The transparent index is recorded under three tags.
    if (transparent >= 0) {
      out.tags["GIF_GCE_TRANSIDX"] = {static_cast<std::uint8_t>(transparent)};
      out.tags["TRANSPARENCY_IDX"] = {static_cast<std::uint8_t>(transparent), 0, 0, 0};
      out.tags["TRANSPARENCY"] = {1, 0, 0, 0};
    }
    found = true;
    transparent = -1;
    if (pageCount == nullptr) break;
  }
  if (pageCount != nullptr) *pageCount = frames;
  return found;
}

// Appends `dib` as a new last frame after every frame decoded from `previous`, then re-encodes the
// whole set. Each frame has its own 256-entry local map at position 0,0. No transparency is
// written.
bool WriteGif(const Dib& dib, const Bytes& previous, Bytes& out) {
  if (!dib.Valid() || dib.Width() > 65535 || dib.Height() > 65535) return false;
  std::vector<Dib> frames;
  if (!previous.empty()) {
    int count = 0;
    Page first;
    // The first call fetches page 0 and the page count. Every further page parses `previous` again
    // from its start, so n pages cost n parses.
    if (!ReadGif(previous, 0, first, &count)) return false;
    frames.push_back(std::move(first.dib));
    for (int i = 1; i < count; ++i) {
      Page page;
      if (!ReadGif(previous, i, page, nullptr)) return false;
      frames.push_back(std::move(page.dib));
    }
  }
  Dib added;
  if (!ToPalette8(dib, 256, 0, added)) return false;
  frames.push_back(std::move(added));
  // The screen covers the widest and the tallest frame. Frames of 100×40 and 60×80 give a 100×80
  // screen.
  int screenWidth = 0;
  int screenHeight = 0;
  for (const Dib& frame : frames) {
    screenWidth = std::max(screenWidth, frame.Width());
    screenHeight = std::max(screenHeight, frame.Height());
  }
  int error = 0;
  std::unique_ptr<GifFileType, CloseWriter> gif(EGifOpen(&out, WriteOutput, &error));
  if (gif == nullptr) return false;
  // Marks the output as GIF89a.
  EGifSetGifVersion(gif.get(), true);
  // Colour resolution 8, background index 0 and no global colour map; each frame carries its own
  // map instead.
  if (EGifPutScreenDesc(gif.get(), screenWidth, screenHeight, 8, 0, nullptr) != GIF_OK) {
    return false;
  }
  for (const Dib& frame : frames) {
    // Palettes shorter than 256 entries are padded with black, RGBQUAD{} being all zero.
    std::unique_ptr<ColorMapObject, FreeMap> map(GifMakeMapObject(256, nullptr));
    if (map == nullptr) return false;
    for (std::size_t i = 0; i < 256; ++i) {
      const RGBQUAD c = i < frame.palette.size() ? frame.palette[i] : RGBQUAD{};
      map->Colors[i] = GifColorType{c.rgbRed, c.rgbGreen, c.rgbBlue};
    }
    // Every frame is placed at the top-left corner and is not interlaced.
    if (EGifPutImageDesc(gif.get(), 0, 0, frame.Width(), frame.Height(), false, map.get()) !=
        GIF_OK) {
      return false;
    }
    for (int y = 0; y < frame.Height(); ++y) {
      // `const_cast` is needed only because EGifPutLine takes a non-const row.
      if (EGifPutLine(gif.get(), const_cast<GifPixelType*>(frame.Row(y)), frame.Width()) !=
          GIF_OK) {
        return false;
      }
    }
  }
  // The GIF trailer is written when the CloseWriter deleter closes the handle, which happens after
  // this return value is fixed.
  return true;
}

}  // namespace quarvel::imaging::codec
