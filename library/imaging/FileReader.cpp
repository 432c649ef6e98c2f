// The file reader: parameters from headers (EXIF through libexif), upright loading on the
// engine.
#include <libexif/exif-data.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>

#include "library/imaging/internal/FileReader.h"

namespace quarvel::imaging {

namespace {

// The fixed 8-byte PNG file signature, checked in addition to the format detection.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The six bytes that open an EXIF payload inside a JPEG APP1 segment. PNG eXIf chunks lack them,
// so ReadPng adds them in front.
constexpr char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
// The largest header part read: an EXIF block cannot be larger than a JPEG segment, and PNG
// chunks before the pixels are small; a bigger one is skipped unread.
constexpr std::uint32_t kMaxChunk = 1u << 20;

// Byte-order readers for unaligned data; p must have 4 (or 2) readable bytes. Be32 of 00 00 01 00
// gives 256.
std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}
std::uint16_t Be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

bool ReadAt(std::ifstream& in, std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  // Clears the eof/fail flags that an earlier short read left behind, since seekg and read do
  // nothing while they are set. The result is false unless all `size` bytes were read.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(
      in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size)));
}

struct ExifRelease {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

// Orientation and tag names of an EXIF block that starts with "Exif\0\0".
void ReadExif(const std::vector<std::uint8_t>& block, FileParameters& parameters, bool listTags) {
  // libexif parses the whole block. A null result leaves `parameters` unchanged.
  const std::unique_ptr<ExifData, ExifRelease> data(
      exif_data_new_from_data(block.data(), static_cast<unsigned int>(block.size())));
  if (data == nullptr) return;
  // Orientation is taken only from a SHORT entry of at least two bytes, read in the block's own
  // byte order. A value outside 1..8 keeps whatever was set before.
  if (ExifEntry* entry = exif_data_get_entry(data.get(), EXIF_TAG_ORIENTATION);
      entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->size >= 2) {
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    if (value >= 1 && value <= 8) parameters.orientation = value;
  }
  if (!listTags) return;
  // Tag names from every IFD are added to pngParameters; only the PNG path asks for them.
  for (ExifContent* content : data->ifd) {
    if (content == nullptr) continue;
    for (unsigned int i = 0; i < content->count; ++i) {
      const char* name = exif_tag_get_name(content->entries[i]->tag);
      if (name != nullptr) parameters.pngParameters.emplace_back(name);
    }
  }
}

bool ReadPng(std::ifstream& in, FileParameters& parameters) {
  // Holds the 8-byte signature, 8 bytes of chunk length and type, and 13 bytes of IHDR data. IHDR
  // must be the first chunk, so its type sits at byte 12.
  std::uint8_t head[8 + 8 + 13];
  if (!ReadAt(in, 0, head, sizeof head) || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  parameters.width = static_cast<int>(Be32(head + 16));
  parameters.height = static_cast<int>(Be32(head + 20));
  // The colour type byte follows the bit depth at 24. Grey and palette images have one sample,
  // grey with alpha two, RGB three and RGBA four; any other type rejects the file.
  switch (head[25]) {
    case 0:
      parameters.samplesPerPixel = 1;
      break;
    case 2:
      parameters.samplesPerPixel = 3;
      break;
    case 3:
      parameters.samplesPerPixel = 1;
      break;
    case 4:
      parameters.samplesPerPixel = 2;
      break;
    case 6:
      parameters.samplesPerPixel = 4;
      break;
    default:
      return false;
  }
  // The chunks before the pixels, looking for eXIf.
  std::uint64_t offset = 8 + 8 + 13 + 4;
  std::uint8_t chunk[8];
  while (ReadAt(in, offset, chunk, sizeof chunk)) {
    const std::uint32_t length = Be32(chunk);
    // Only chunks before the pixel data are scanned.
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0) break;
    // An eXIf chunk shorter than 8 bytes or longer than kMaxChunk is skipped unread.
    if (std::memcmp(chunk + 4, "eXIf", 4) == 0 && length >= 8 && length <= kMaxChunk) {
      std::vector<std::uint8_t> block(sizeof kExifHeader + length);
      std::memcpy(block.data(), kExifHeader, sizeof kExifHeader);
      if (ReadAt(in, offset + 8, block.data() + sizeof kExifHeader, length)) {
        ReadExif(block, parameters, true);
      }
    }
    // Each chunk takes its data length plus 12 (length, type, CRC): a chunk at 33 with length 9
    // puts the next one at 54. The sum is 64-bit, so a huge length cannot wrap, and the loop ends
    // when a read fails.
    offset += std::uint64_t{length} + 12;
  }
  // A dimension above INT_MAX turns negative in the cast and is rejected here.
  return parameters.width > 0 && parameters.height > 0;
}

bool ReadJpeg(std::ifstream& in, FileParameters& parameters) {
  // Starts after the two-byte SOI marker.
  std::uint64_t offset = 2;
  std::uint8_t marker[4];
  while (ReadAt(in, offset, marker, sizeof marker)) {
    if (marker[0] != 0xFF) return false;
    // Any 0xFF fill byte moves on by one byte.
    if (marker[1] == 0xFF) {  // fill byte
      ++offset;
      continue;
    }
    const int type = marker[1];
    // SOI, RST0 to RST7 and TEM carry no length, so only their two marker bytes are skipped.
    if (type == 0xD8 || (type >= 0xD0 && type <= 0xD7) || type == 0x01) {
      offset += 2;
      continue;
    }
    // Reaching EOI or SOS before a frame header makes the whole read fail.
    if (type == 0xD9 || type == 0xDA) break;  // end of image, start of scan: no frame header
    // The length counts its own two bytes but not the marker's, so a value below 2 is malformed.
    const std::uint16_t length = Be16(marker + 2);
    if (length < 2) return false;
    // An APP1 segment of at least 16 bytes can hold the 6-byte EXIF header and an 8-byte TIFF
    // header. It is read only while no orientation is known, so the first EXIF block wins.
    if (type == 0xE1 && length >= 2 + 14 && parameters.orientation == 0) {
      std::vector<std::uint8_t> block(length - 2u);
      if (ReadAt(in, offset + 4, block.data(), block.size()) &&
          std::memcmp(block.data(), kExifHeader, sizeof kExifHeader) == 0) {
        ReadExif(block, parameters, false);
      }
    }
    // SOF0 to SOF15, except C4 (DHT), C8 (JPG) and CC (DAC), which share that range.
    const bool frame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
    if (frame) {
      // After the length come precision (1 byte), height (2), width (2) and component count (1).
      // The read stops at the first frame header.
      std::uint8_t header[6];
      if (!ReadAt(in, offset + 4, header, sizeof header)) return false;
      parameters.height = Be16(header + 1);
      parameters.width = Be16(header + 3);
      parameters.samplesPerPixel = header[5];
      return parameters.width > 0 && parameters.height > 0 && parameters.samplesPerPixel > 0;
    }
    // The next marker is at offset + 2 + length; a segment at 2 with length 16 moves to 20.
    offset += 2u + length;
  }
  return false;
}

bool ReadTiff(std::ifstream& in, FileParameters& parameters) {
  std::uint8_t head[8];
  if (!ReadAt(in, 0, head, sizeof head)) return false;
  // An "II" header means little-endian; anything else is read big-endian.
  const bool little = head[0] == 'I';
  auto u16 = [little](const std::uint8_t* p) { return little ? Le16(p) : Be16(p); };
  auto u32 = [little](const std::uint8_t* p) { return little ? Le32(p) : Be32(p); };
  // Only the first IFD, whose offset is at byte 4, is read.
  const std::uint32_t ifd = u32(head + 4);
  std::uint8_t countBytes[2];
  if (!ReadAt(in, ifd, countBytes, 2)) return false;
  const std::uint16_t count = u16(countBytes);
  // Each IFD entry is 12 bytes. A count of 65535 asks for 786420 bytes at most.
  std::vector<std::uint8_t> entries(std::size_t{count} * 12);
  if (!ReadAt(in, ifd + 2u, entries.data(), entries.size())) return false;
  // One sample is assumed when tag 277 is absent.
  parameters.samplesPerPixel = 1;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = entries.data() + std::size_t{i} * 12;
    const std::uint16_t tag = u16(entry);
    const std::uint16_t type = u16(entry + 2);
    // A SHORT (type 3) value lies in the first two bytes of the value field in the file's byte
    // order; other types are read as 32 bits.
    const std::uint32_t value = type == 3 ? u16(entry + 8) : u32(entry + 8);
    if (tag == 256) parameters.width = static_cast<int>(value);
    if (tag == 257) parameters.height = static_cast<int>(value);
    if (tag == 277) parameters.samplesPerPixel = static_cast<int>(value);
    if (tag == 274 && value >= 1 && value <= 8) parameters.orientation = static_cast<int>(value);
  }
  return parameters.width > 0 && parameters.height > 0 && parameters.samplesPerPixel > 0;
}

bool ReadBmp(std::ifstream& in, FileParameters& parameters) {
  // The 14-byte file header comes first, then the info header: width at 18, height at 22, bits per
  // pixel at 28.
  std::uint8_t head[30];
  if (!ReadAt(in, 0, head, sizeof head)) return false;
  const auto width = static_cast<std::int32_t>(Le32(head + 18));
  const auto height = static_cast<std::int32_t>(Le32(head + 22));
  parameters.width = width;
  // A negative height marks a top-down bitmap; only its size is kept.
  parameters.height = height < 0 ? -height : height;
  // 32 bits per pixel give 4 samples, 16 or 24 give 3, and anything lower (for example 8) gives 1.
  parameters.samplesPerPixel = Le16(head + 28) == 32 ? 4 : Le16(head + 28) >= 16 ? 3 : 1;
  return parameters.width > 0 && parameters.height > 0;
}

bool ReadGif(std::ifstream& in, FileParameters& parameters) {
  std::uint8_t head[10];
  if (!ReadAt(in, 0, head, sizeof head)) return false;
  // GIF's logical screen size is stored little-endian at 6 and 8. Every GIF counts as one sample
  // per pixel.
  parameters.width = Le16(head + 6);
  parameters.height = Le16(head + 8);
  parameters.samplesPerPixel = 1;
  return parameters.width > 0 && parameters.height > 0;
}

bool ReadWebp(std::ifstream& in, FileParameters& parameters) {
  // After the 12-byte RIFF/WEBP header, the first chunk's FourCC is at 12.
  std::uint8_t head[30];
  if (!ReadAt(in, 0, head, sizeof head)) return false;
  if (std::memcmp(head + 12, "VP8 ", 4) == 0) {
    // Lossy frames store 14-bit width and height; the top two bits of each field are masked off.
    parameters.width = Le16(head + 26) & 0x3FFF;
    parameters.height = Le16(head + 28) & 0x3FFF;
    parameters.samplesPerPixel = 3;
  } else if (std::memcmp(head + 12, "VP8L", 4) == 0) {
    // After the signature byte at 20 come 14 bits of width minus one, then 14 bits of height minus
    // one. Low bits of 99 give a width of 100.
    const std::uint32_t bits = Le32(head + 21);
    parameters.width = static_cast<int>((bits & 0x3FFF) + 1);
    parameters.height = static_cast<int>(((bits >> 14) & 0x3FFF) + 1);
    parameters.samplesPerPixel = 4;
  } else if (std::memcmp(head + 12, "VP8X", 4) == 0) {
    // VP8X stores 24-bit width minus one at 24 and height minus one at 27. Bit 0x10 of the flag
    // byte at 20 marks alpha.
    parameters.width = static_cast<int>((Le32(head + 24) & 0xFFFFFF) + 1);
    parameters.height =
        static_cast<int>(((head[27] | (head[28] << 8) | (head[29] << 16)) & 0xFFFFFF) + 1);
    parameters.samplesPerPixel = (head[20] & 0x10) != 0 ? 4 : 3;
  } else {
    return false;
  }
  return parameters.width > 0 && parameters.height > 0;
}

}  // namespace

bool ReadFileParameters(const std::string& hostPath, FileParameters& parameters) {
  // Resetting first means no field from an earlier call survives. format is still set when a later
  // header read fails.
  parameters = FileParameters();
  std::ifstream in(hostPath, std::ios::binary);
  std::array<std::uint8_t, 16> magic{};
  if (!in || !ReadAt(in, 0, magic.data(), magic.size())) return false;
  parameters.format = DetectFormat(magic.data(), magic.size());
  switch (parameters.format) {
    case Format::Png:
      // PNG also needs the exact signature before its chunks are read.
      return std::memcmp(magic.data(), kPngSignature, 8) == 0 && ReadPng(in, parameters);
    case Format::Jpeg:
      return ReadJpeg(in, parameters);
    case Format::Tiff:
      return ReadTiff(in, parameters);
    case Format::Bmp:
      return ReadBmp(in, parameters);
    case Format::Gif:
      return ReadGif(in, parameters);
    case Format::Webp:
      return ReadWebp(in, parameters);
    default:
      return false;
  }
}

// Writes each source pixel to its place under an EXIF orientation. 1 or out-of-range values copy
// the image as it is, and 5 to 8 swap the width, height and resolution. Only 24- and 32-bit pixels
// are handled.
bool Orient(const Dib& source, int orientation, Dib& out) {
  const int depth = source.Depth();
  if (depth != 24 && depth != 32) return false;
  const int w = source.Width();
  const int h = source.Height();
  const bool swap = orientation >= 5 && orientation <= 8;
  if (orientation < 2 || orientation > 8) {
    out = source;
    return true;
  }
  if (!out.Allocate(swap ? h : w, swap ? w : h, depth)) return false;
  out.header.biXPelsPerMeter = swap ? source.header.biYPelsPerMeter : source.header.biXPelsPerMeter;
  out.header.biYPelsPerMeter = swap ? source.header.biXPelsPerMeter : source.header.biYPelsPerMeter;
  // Pixels are 3 or 4 bytes. Each row is reached through Row(), so offsets count only pixels
  // within a row.
  const std::size_t bytes = static_cast<std::size_t>(depth / 8);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = source.Row(y);
    for (int x = 0; x < w; ++x) {
      int tx = x;
      int ty = y;
      switch (orientation) {
        case 2:
          tx = w - 1 - x;
          break;
        case 3:
          tx = w - 1 - x, ty = h - 1 - y;
          break;
        case 4:
          ty = h - 1 - y;
          break;
        case 5:
          tx = y, ty = x;
          break;
        case 6:
          // For orientation 6 with w = 4 and h = 3, source (0, 0) lands at (2, 0) in a 3-wide
          // output, the top-right corner.
          tx = h - 1 - y, ty = x;
          break;
        case 7:
          tx = h - 1 - y, ty = w - 1 - x;
          break;
        case 8:
          tx = y, ty = w - 1 - x;
          break;
        default:
          break;
      }
      std::memcpy(out.Row(ty) + bytes * static_cast<std::size_t>(tx),
                  in + bytes * static_cast<std::size_t>(x), bytes);
    }
  }
  return true;
}

bool LoadUpright(const std::string& hostPath, int orientation, Dib& out) {
  // The engine image is closed on every return. When Pixels gives null, `out` is not written.
  const std::unique_ptr<Image, void (*)(Image*)> image(OpenFile(hostPath), Close);
  const Dib* pixels = Pixels(image.get());
  if (pixels == nullptr) return false;
  if (pixels->Depth() == 24 || pixels->Depth() == 32) return Orient(*pixels, orientation, out);
  Dib bgra;
  // Other depths are converted to BGRA first, so Orient always gets 32-bit pixels.
  return ToBgra(*pixels, bgra) && Orient(bgra, orientation, out);
}

}  // namespace quarvel::imaging
