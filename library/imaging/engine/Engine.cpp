// Images, pages, tags, option lists and writers of the engine.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "library/imaging/engine/Engine.h"
#include "platform/files/ReplaceFile.h"

namespace quarvel::imaging {

// One opened picture. `source` keeps the file bytes so pages can be decoded again, and `current`
// holds the decoded page while `decoded` is true.
struct Image {
  std::shared_ptr<const codec::Bytes> source;  // null for an image made from a DIB
  Format format = Format::Unknown;
  // Set by the GIF and TIFF decoders at open. Every other image keeps 1.
  int pageCount = 1;
  int page = 0;
  // False after Unload and for a JPEG not yet decoded. Pixels then decodes `page` again.
  bool decoded = false;
  Page current;
  // The header Info hands out: a stable copy of the current page's, kept through Unload.
  BITMAPINFOHEADER info{};
  bool haveInfo = false;
};

// Options keyed exactly as given. Values are held as text and read by Option and OptionOn.
struct OptionList {
  std::map<std::string, std::string> values;
};

// The hidden sibling a streaming file writer fills; removed unless it was renamed onto the
// target.
struct PartFile {
  std::FILE* file = nullptr;
  std::string path;

  PartFile() = default;
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  // Clearing `path` before destruction keeps the file, as FinishStreaming does after its rename.
  // Clearing `file` leaves closing to the caller.
  ~PartFile() {
    if (file != nullptr) std::fclose(file);
    if (!path.empty()) ::unlink(path.c_str());
  }
};

// One writer, opened by OpenFileWriter or OpenMemoryWriter, fed by WriteRows and ended by one of
// the two Close functions or by DiscardWriter.
struct Writer {
  // The picture's header and palette; its rows only for a writer that collects them.
  Dib dib;
  Format format = Format::Unknown;
  codec::WriteSettings settings;
  bool overwrite = false;
  bool append = false;
  // A streamed TIFF page added to the existing file (so that file may be replaced).
  bool addsPage = false;
  // Marks an OpenMemoryWriter writer. Each Close function refuses the other kind.
  bool toMemory = false;
  std::string hostPath;
  // Rows accepted so far. Each Close function requires it to equal the height.
  int rowsWritten = 0;
  // Declared after the file so that it is destroyed before the file is closed.
  PartFile part;
  // Set only for the streaming formats, and reset once the encoder has finished.
  std::unique_ptr<codec::RowEncoder> rows;
};

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

// Reads the file in one piece. A size that tellg cannot report, or one over kMaxPixelBytes, is
// refused before anything is read.
bool ReadWholeFile(const std::string& hostPath, codec::Bytes& out) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxPixelBytes) return false;
  in.seekg(0);
  out.resize(static_cast<std::size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// Decodes page `page` of the image's source into `out`.
bool DecodePage(const Image& image, int page, Page& out, int scale, int* pageCount) {
  const codec::Bytes& data = *image.source;
  // Only GIF and TIFF have pages past 0.
  if (page != 0 && image.format != Format::Gif && image.format != Format::Tiff) return false;
  switch (image.format) {
    case Format::Bmp:
      return codec::ReadBmp(data, out);
    case Format::Pcx:
      return codec::ReadPcx(data, out);
    case Format::Png:
      return codec::ReadPng(data, out);
    case Format::Jpeg:
      // Only JPEG decodes at a reduced scale. Every other decoder gets full size.
      return codec::ReadJpeg(data, out, scale);
    case Format::Gif:
      // `pageCount` may be null when only a page is wanted.
      return codec::ReadGif(data, page, out, pageCount);
    case Format::Tiff:
      return codec::ReadTiff(data, page, out, pageCount);
    case Format::Webp:
      return codec::ReadWebp(data, out);
    case Format::Jp2:
    case Format::J2k:
      return codec::ReadJp2(data, out);
    case Format::Unknown:
      break;
  }
  return false;
}

// Takes ownership of the bytes. JPEG is only sized here and decoded later, by Pixels or at a
// reduced scale by SourceForCopy. Every other format decodes page 0 now, which also reads the page
// count.
ImageHandle OpenBytes(codec::Bytes bytes) {
  auto image = std::make_unique<Image>();
  image->format = DetectFormat(bytes.data(), bytes.size());
  if (image->format == Format::Unknown) return nullptr;
  image->source = std::make_shared<const codec::Bytes>(std::move(bytes));
  if (image->format == Format::Jpeg) {
    int width = 0;
    int height = 0;
    // A JPEG too large for SizeAllowed is refused at open, like the decoded formats.
    if (!codec::JpegSize(*image->source, width, height) || !SizeAllowed(width, height, 24)) {
      return nullptr;
    }
    return image.release();
  }
  if (!DecodePage(*image, 0, image->current, 1, &image->pageCount)) return nullptr;
  image->decoded = true;
  return image.release();
}

// A null list or a missing key gives an empty string.
std::string Option(const OptionList* options, const std::string& key) {
  if (options == nullptr) return {};
  const auto found = options->values.find(key);
  return found == options->values.end() ? std::string() : found->second;
}

bool OptionOn(const OptionList* options, const std::string& key) {
  std::string value = Option(options, key);
  std::transform(value.begin(), value.end(), value.begin(), ::toupper);
  // Case-insensitive. Anything but ON, 1 or TRUE, including a missing key, is off.
  return value == "ON" || value == "1" || value == "TRUE";
}

codec::WriteSettings SettingsFrom(const OptionList* options) {
  codec::WriteSettings settings;
  const std::string quality = Option(options, "LOSSY_QUALITY");
  // "150" gives 100, and a non-number gives atoi's 0, clamped to 1. Without the key the settings'
  // own quality stays.
  if (!quality.empty()) settings.quality = std::clamp(std::atoi(quality.c_str()), 1, 100);
  settings.compress = OptionOn(options, "COMPRESS");
  std::string extension = Option(options, "EXTENSION");
  std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
  // Only a J2K or J2C extension drops the JP2 box.
  settings.jp2Box = extension != "J2K" && extension != "J2C";
  const std::string colourSpace = Option(options, "JP2_COLORSPACE");
  // sRGB unless the option names a value other than "4".
  settings.jp2Srgb = colourSpace.empty() || colourSpace == "4";
  return settings;
}

// True for any kind of entry that stat can reach, not just regular files.
bool FileExists(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0;
}

// Encodes `dib`; `previous` is the existing file a TIFF or GIF page is added to (or empty).
bool EncodeWith(const Dib& dib, Format format, const codec::WriteSettings& settings,
                const codec::Bytes& previous, codec::Bytes& out) {
  switch (format) {
    case Format::Bmp:
      return codec::WriteBmp(dib, out);
    case Format::Pcx:
      return codec::WritePcx(dib, out);
    case Format::Png:
      return codec::WritePng(dib, settings, out);
    case Format::Jpeg:
      return codec::WriteJpeg(dib, settings, out);
    case Format::Gif:
      return codec::WriteGif(dib, previous, out);
    case Format::Tiff:
      return codec::WriteTiff(dib, settings, previous, out);
    case Format::Webp:
      return codec::WriteWebp(dib, settings, out);
    case Format::Jp2:
      return codec::WriteJp2(dib, settings, out);
    case Format::J2k: {
      // J2K is always a bare codestream, whatever the settings say.
      codec::WriteSettings bare = settings;
      bare.jp2Box = false;
      return codec::WriteJp2(dib, bare, out);
    }
    case Format::Unknown:
      break;
  }
  return false;
}

// A BMP file holds the rows as they are: they go to the file from the picture itself, not
// through an encoded copy of it. Like ReplaceFileContent, through a sibling renamed onto the
// target, which keeps its permissions; no partial file is left.
bool WriteBmpFile(const std::string& hostPath, const Dib& dib) {
  struct stat existing {};
  // A missing target is allowed, but an existing one that is not a regular file is refused.
  if (::stat(hostPath.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return false;
  std::string temporary;
  const int fd = platform::OpenReplacement(hostPath, temporary);
  if (fd < 0) return false;
  const bool written = codec::WriteBmpTo(fd, dib);
  // A failed close also fails the write.
  const bool closed = ::close(fd) == 0;
  if (written && closed && platform::CommitReplacement(temporary, hostPath)) return true;
  ::unlink(temporary.c_str());
  return false;
}

// Encodes `dib` and writes the file, honouring "OVERWRITE" and "APPEND".
bool WriteEncoded(const std::string& hostPath, const Dib& dib, Format format,
                  const codec::WriteSettings& settings, bool overwrite, bool append) {
  const bool exists = FileExists(hostPath);
  codec::Bytes previous;
  const bool multiPage = format == Format::Tiff || format == Format::Gif;
  // APPEND to an existing TIFF or GIF reads it as the earlier pages, and it must be that same
  // format. For other formats APPEND does nothing, and an existing file needs OVERWRITE. A missing
  // file simply gets a new one.
  if (exists && append && multiPage) {
    if (!ReadWholeFile(hostPath, previous) ||
        DetectFormat(previous.data(), previous.size()) != format) {
      return false;
    }
  } else if (exists && !overwrite) {
    return false;
  }
  // BMP ignores `previous` and writes straight from the picture.
  if (format == Format::Bmp) return WriteBmpFile(hostPath, dib);
  codec::Bytes out;
  if (!EncodeWith(dib, format, settings, previous, out)) return false;
  return platform::ReplaceFileContent(
      hostPath, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

}  // namespace

Format DetectFormat(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr) return Format::Unknown;
  if (StartsWith(data, size, "\x89PNG\r\n\x1a\n")) return Format::Png;
  if (StartsWith(data, size, "\xff\xd8\xff")) return Format::Jpeg;
  if (StartsWith(data, size, "GIF87a") || StartsWith(data, size, "GIF89a")) return Format::Gif;
  if (StartsWith(data, size, "II*\0") || StartsWith(data, size, "MM\0*")) return Format::Tiff;
  // The size check comes before the read at offset 8.
  if (size >= 12 && StartsWith(data, size, "RIFF") && std::memcmp(data + 8, "WEBP", 4) == 0) {
    return Format::Webp;
  }
  if (StartsWith(data, size, std::string_view("\0\0\0\x0cjP  \r\n\x87\n", 12))) return Format::Jp2;
  if (StartsWith(data, size, "\xff\x4f\xff\x51")) return Format::J2k;
  // 26 bytes is ReadBmp's minimum.
  if (StartsWith(data, size, "BM") && size >= 26) return Format::Bmp;
  // PCX: manufacturer 10, version 0..5, encoding 1, 1 to 8 bits per plane.
  if (size >= 128 && data[0] == 10 && data[1] <= 5 && data[2] == 1 &&
      (data[3] == 1 || data[3] == 2 || data[3] == 4 || data[3] == 8)) {
    return Format::Pcx;
  }
  return Format::Unknown;
}

// Uses the text after the last dot, or the whole name when there is none, ignoring case.
// "photo.Jpeg" gives Jpeg, and "png" alone gives Png.
Format FormatFromName(std::string_view name) {
  const auto dot = name.rfind('.');
  std::string extension(dot == std::string_view::npos ? name : name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
  if (extension == "BMP" || extension == "DIB") return Format::Bmp;
  if (extension == "PNG") return Format::Png;
  if (extension == "JPG" || extension == "JPEG" || extension == "JPE" || extension == "JFIF") {
    return Format::Jpeg;
  }
  if (extension == "GIF") return Format::Gif;
  if (extension == "TIF" || extension == "TIFF") return Format::Tiff;
  if (extension == "WEBP") return Format::Webp;
  if (extension == "JP2") return Format::Jp2;
  if (extension == "J2K" || extension == "J2C") return Format::J2k;
  if (extension == "PCX") return Format::Pcx;
  return Format::Unknown;
}

ImageHandle OpenFile(const std::string& hostPath) {
  codec::Bytes bytes;
  if (!ReadWholeFile(hostPath, bytes)) return nullptr;
  return OpenBytes(std::move(bytes));
}

ImageHandle OpenMemory(const std::uint8_t* data, std::size_t size) {
  // An empty or null buffer is refused, and the bytes are copied.
  if (data == nullptr || size == 0) return nullptr;
  return OpenBytes(codec::Bytes(data, data + size));
}

// An image with no source. Unload fails for it, and SetPage accepts only page 0.
ImageHandle FromDib(Dib dib) {
  if (!dib.Valid()) return nullptr;
  auto image = std::make_unique<Image>();
  image->current.dib = std::move(dib);
  image->decoded = true;
  return image.release();
}

void Close(ImageHandle image) {
  delete image;
}

// Decodes the current page on first use. After a failure `decoded` stays false, so the next call
// tries again.
Dib* Pixels(ImageHandle image) {
  if (image == nullptr) return nullptr;
  if (!image->decoded) {
    if (image->source == nullptr || !DecodePage(*image, image->page, image->current, 1, nullptr)) {
      return nullptr;
    }
    image->decoded = true;
  }
  return &image->current.dib;
}

const BITMAPINFOHEADER* Info(ImageHandle image, std::uint32_t* flags) {
  // `flags` is always cleared.
  if (flags != nullptr) *flags = 0;
  if (image == nullptr) return nullptr;
  // After Unload the cached header is returned without decoding again.
  if (!image->decoded && image->haveInfo) return &image->info;
  const Dib* dib = Pixels(image);
  if (dib == nullptr) return nullptr;
  image->info = dib->header;
  image->haveInfo = true;
  return &image->info;
}

int PageCount(ImageHandle image) {
  return image == nullptr ? 0 : image->pageCount;
}

// The rectangle is ignored, and the whole page is decoded.
int Decode(ImageHandle image, const RECT*) {
  return Pixels(image) != nullptr ? kOk : kFailed;
}

int SetPage(ImageHandle image, int page) {
  if (image == nullptr || page < 0 || page >= image->pageCount) return kFailed;
  // Asking for the page already held is a no-op.
  if (page == image->page && image->decoded) return kOk;
  if (image->source == nullptr) return kFailed;
  Page decoded;
  // The page decodes into a local first, so a failure keeps the current page and its index.
  if (!DecodePage(*image, page, decoded, 1, nullptr)) return kFailed;
  image->current = std::move(decoded);
  image->page = page;
  image->decoded = true;
  return kOk;
}

int Unload(ImageHandle image, int, int, int) {
  // Only an image with a source can drop its pixels, since only it can decode them again. The page
  // index is kept, so the next Pixels decodes the same page.
  if (image == nullptr || image->source == nullptr) return kFailed;
  image->current = Page{};
  image->decoded = false;
  return kOk;
}

int GetPage(ImageHandle image, int* page) {
  if (image == nullptr || page == nullptr) return kFailed;
  *page = image->page;
  return kOk;
}

const Tags* PageTags(ImageHandle image) {
  return Pixels(image) == nullptr ? nullptr : &image->current.tags;
}

Format SourceFormat(ImageHandle image) {
  return image == nullptr ? Format::Unknown : image->format;
}

// Names, each followed by ';': one tag "ALPHA" gives "ALPHA;" and a size of 7 with the NUL. A null
// or short buffer gets kNeedBuffer and the size it needs.
int TagList(ImageHandle image, char* buffer, std::uint32_t* size) {
  const Tags* tags = PageTags(image);
  if (tags == nullptr || size == nullptr) return kFailed;
  std::string text;
  for (const auto& [name, value] : *tags)
    text += name + ";";
  if (buffer == nullptr || *size < text.size() + 1) {
    *size = static_cast<std::uint32_t>(text.size() + 1);
    return kNeedBuffer;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  *size = static_cast<std::uint32_t>(text.size() + 1);
  return kOk;
}

int TagValue(ImageHandle image, const char* name, void* buffer, std::uint32_t* type,
             std::uint32_t* size) {
  const Tags* tags = PageTags(image);
  if (tags == nullptr || name == nullptr || size == nullptr) return kFailed;
  const auto found = tags->find(name);
  if (found == tags->end()) return kFailed;
  // The type is always 1.
  if (type != nullptr) *type = 1;
  const auto& value = found->second;
  // Same protocol as TagList, but the size has no terminator.
  if (buffer == nullptr || *size < value.size()) {
    *size = static_cast<std::uint32_t>(value.size());
    return kNeedBuffer;
  }
  std::memcpy(buffer, value.data(), value.size());
  *size = static_cast<std::uint32_t>(value.size());
  return kOk;
}

OptionsHandle NewOptions() {
  return new OptionList;
}

int SetOption(OptionsHandle options, const char* key, const char* value, int flags) {
  if (options == nullptr || key == nullptr || value == nullptr) return kFailed;
  // A number without the text flag is stored as atol's reading of it: "12abc" becomes "12", and
  // "x" becomes "0". A repeated key replaces the earlier value.
  if ((flags & kOptionNumber) != 0 && (flags & kOptionText) == 0) {
    options->values[key] = std::to_string(std::atol(value));
  } else {
    options->values[key] = value;
  }
  return kOk;
}

void FreeOptions(OptionsHandle options) {
  delete options;
}

// There is no previous file, so TIFF and GIF get a single page.
bool Encode(const Dib& dib, Format format, const OptionList* options, codec::Bytes& out) {
  return EncodeWith(dib, format, SettingsFrom(options), {}, out);
}

int WriteFile(const std::string& hostPath, ImageHandle image, OptionsHandle options, int mode) {
  // Only mode 6 is accepted.
  if (mode != 6) return kFailed;
  const Format format = FormatFromName(hostPath);
  const Dib* dib = Pixels(image);
  if (format == Format::Unknown || dib == nullptr) return kFailed;
  // The format comes from the path's extension, not from the image's source format.
  return WriteEncoded(hostPath, *dib, format, SettingsFrom(options), OptionOn(options, "OVERWRITE"),
                      OptionOn(options, "APPEND"))
             ? kOk
             : kFailed;
}

namespace {

// Bytes of the caller's state block cleared at open. WriteRows stores the row count in its first
// four.
constexpr std::size_t kWriterStateSize = 36;

// Accepts 8, 24 and 32 bits only and drops the sign of biHeight. Rows are always taken top-down in
// arrival order. A collecting writer allocates the whole picture, and a streaming one keeps only
// the header fields.
WriterHandle OpenWriter(Format format, const BITMAPINFOHEADER* header, const OptionList* options,
                        bool collect, void* state) {
  if (header == nullptr || format == Format::Unknown) return nullptr;
  const int depth = header->biBitCount;
  if (depth != 8 && depth != 24 && depth != 32) return nullptr;
  const std::int64_t height =
      header->biHeight < 0 ? -std::int64_t{header->biHeight} : header->biHeight;
  auto writer = std::make_unique<Writer>();
  Dib& dib = writer->dib;
  if (collect) {
    if (!dib.Allocate(header->biWidth, height, depth)) return nullptr;
  } else {
    if (header->biWidth <= 0 || height <= 0 || !SizeAllowed(header->biWidth, height, depth)) {
      return nullptr;
    }
    dib.header.biSize = 40;
    dib.header.biWidth = header->biWidth;
    dib.header.biHeight = static_cast<std::int32_t>(height);
    dib.header.biPlanes = 1;
    dib.header.biBitCount = static_cast<std::uint16_t>(depth);
    dib.header.biCompression = BI_RGB;
  }
  dib.header.biXPelsPerMeter = header->biXPelsPerMeter;
  dib.header.biYPelsPerMeter = header->biYPelsPerMeter;
  // An 8-bit writer always gets a grey ramp, whatever palette the caller has.
  if (depth == 8) dib.palette = GreyPalette(256);
  writer->format = format;
  writer->settings = SettingsFrom(options);
  if (format == Format::J2k) writer->settings.jp2Box = false;
  writer->overwrite = OptionOn(options, "OVERWRITE");
  writer->append = OptionOn(options, "APPEND");
  if (state != nullptr) std::memset(state, 0, kWriterStateSize);
  return writer.release();
}

// These formats stream rows to a file. GIF, WebP, JP2 and J2K collect the picture and encode it at
// close.
bool Streams(Format format) {
  return format == Format::Bmp || format == Format::Pcx || format == Format::Png ||
         format == Format::Jpeg || format == Format::Tiff;
}

// An APPEND page starts from a copy of the existing TIFF; false when that file cannot be read
// or is not a TIFF.
bool CopyPagesToAddTo(Writer& writer) {
  std::ifstream in(writer.hostPath, std::ios::binary);
  std::vector<char> chunk(std::size_t{1} << 16);
  bool first = true;
  // A short last chunk fails read() but still has gcount() bytes, which are copied.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    const auto count = static_cast<std::size_t>(in.gcount());
    if (first &&
        DetectFormat(reinterpret_cast<const std::uint8_t*>(chunk.data()), count) != Format::Tiff) {
      return false;
    }
    first = false;
    if (std::fwrite(chunk.data(), 1, count, writer.part.file) != count) return false;
  }
  return !first && !in.bad() && ::fseeko(writer.part.file, 0, SEEK_SET) == 0;
}

// Writes the file's start into the writer's open file.
bool StartRows(Writer& writer) {
  // Streams limits the formats that reach here, so the default case is JPEG.
  switch (writer.format) {
    case Format::Bmp:
      writer.rows = codec::StartBmpRows(writer.part.file, writer.dib);
      break;
    case Format::Pcx:
      writer.rows = codec::StartPcxRows(writer.part.file, writer.dib);
      break;
    case Format::Png:
      writer.rows = codec::StartPngRows(writer.part.file, writer.dib, writer.settings);
      break;
    case Format::Tiff:
      // A page is added only with APPEND and an existing target.
      writer.addsPage = writer.append && FileExists(writer.hostPath);
      if (writer.addsPage && !CopyPagesToAddTo(writer)) return false;
      writer.rows =
          codec::StartTiffRows(writer.part.file, writer.dib, writer.settings, writer.addsPage);
      break;
    default:
      writer.rows = codec::StartJpegRows(writer.part.file, writer.dib, writer.settings);
  }
  return writer.rows != nullptr;
}

// Opens the hidden sibling of the target and starts the file in it.
bool StartStreaming(Writer& writer) {
  // OpenReplacement sets the sibling's path in `part`.
  const int fd = platform::OpenReplacement(writer.hostPath, writer.part.path);
  if (fd < 0) {
    // Cleared so PartFile's destructor unlinks nothing.
    writer.part.path.clear();
    return false;
  }
  // Read and write: an added TIFF page reads the existing pages' header back.
  writer.part.file = ::fdopen(fd, "w+b");
  if (writer.part.file == nullptr) {
    ::close(fd);
    return false;
  }
  return StartRows(writer);
}

// Completes the sibling and renames it onto the target, which an existing file only allows
// with OVERWRITE.
bool FinishStreaming(Writer& writer) {
  // The encoder finishes and is destroyed before its file is closed.
  if (!writer.rows->Finish()) return false;
  writer.rows.reset();
  // Taken from `part` so the destructor does not close it again. After a failed fclose the sibling
  // is still removed.
  std::FILE* const file = std::exchange(writer.part.file, nullptr);
  if (std::fclose(file) != 0) return false;
  // The existence check runs at close, after every row. An added TIFF page already contains the
  // old file, so it needs no OVERWRITE.
  if (FileExists(writer.hostPath) && !writer.overwrite && !writer.addsPage) return false;
  if (!platform::CommitReplacement(writer.part.path, writer.hostPath)) return false;
  // Clearing the path keeps the renamed file from being unlinked.
  writer.part.path.clear();
  return true;
}

}  // namespace

// Streaming formats begin their file in a hidden sibling now. Collecting formats write nothing
// until CloseFileWriter calls WriteEncoded.
WriterHandle OpenFileWriter(const std::string& hostPath, const BITMAPINFOHEADER* header,
                            OptionsHandle options, void* state) {
  const Format format = FormatFromName(hostPath);
  std::unique_ptr<Writer> writer(OpenWriter(format, header, options, !Streams(format), state));
  if (writer == nullptr) return nullptr;
  writer->hostPath = hostPath;
  // On failure the writer is destroyed, and its PartFile removes any sibling.
  if (Streams(format) && !StartStreaming(*writer)) return nullptr;
  return writer.release();
}

WriterHandle OpenMemoryWriter(const char* name, const BITMAPINFOHEADER* header,
                              OptionsHandle options, void* state) {
  if (name == nullptr) return nullptr;
  const Format format = FormatFromName(name);
  std::unique_ptr<Writer> writer(OpenWriter(format, header, options, !Streams(format), state));
  if (writer == nullptr) return nullptr;
  writer->toMemory = true;
  if (Streams(format)) {
    // The encoded file grows in an unnamed temporary file, so only the encoding is ever held
    // in memory, once, when the writer closes.
    writer->part.file = std::tmpfile();
    // `hostPath` stays empty, so FileExists fails and a TIFF never adds a page.
    if (writer->part.file == nullptr || !StartRows(*writer)) return nullptr;
  }
  return writer.release();
}

namespace {

// Hands the rows to a streaming encoder; false at the first row it could not write.
bool StreamRows(Writer& writer, int rows, const std::uint8_t* row) {
  // Each caller row must be one DIB stride long.
  for (int i = 0; i < rows; ++i, row += writer.dib.Stride()) {
    if (!writer.rows->WriteRow(row)) return false;
    ++writer.rowsWritten;
  }
  return true;
}

}  // namespace

int WriteRows(WriterHandle writer, int rows, const void* data, void* state) {
  if (writer == nullptr || rows < 0 || (rows > 0 && data == nullptr)) return kFailed;
  // With height 100 and 60 rows written, 41 more rows are refused before any is taken.
  if (rows > writer->dib.Height() - writer->rowsWritten) return kFailed;
  bool written = true;
  if (writer->rows != nullptr) {
    // Stops at the first refused row. Rows accepted before it still count.
    written = StreamRows(*writer, rows, static_cast<const std::uint8_t*>(data));
  } else {
    // The collected rows must arrive contiguous, `rows` strides in all.
    std::memcpy(writer->dib.Row(writer->rowsWritten), data,
                writer->dib.Stride() * static_cast<std::size_t>(rows));
    writer->rowsWritten += rows;
  }
  if (state != nullptr) {
    // The count is reported even when a row failed.
    const auto count = static_cast<std::uint32_t>(writer->rowsWritten);
    std::memcpy(state, &count, sizeof count);
  }
  return written ? kOk : kFailed;
}

int CloseFileWriter(WriterHandle writer, void*) {
  const std::unique_ptr<Writer> owned(writer);
  // The writer is freed on every path, including these refusals.
  if (writer == nullptr || writer->toMemory || writer->rowsWritten != writer->dib.Height()) {
    return kFailed;
  }
  if (writer->rows != nullptr) return FinishStreaming(*writer) ? kOk : kFailed;
  return WriteEncoded(writer->hostPath, writer->dib, writer->format, writer->settings,
                      writer->overwrite, writer->append)
             ? kOk
             : kFailed;
}

namespace {

// The block a memory writer hands over, which the caller frees with FreeMemory.
using Block = std::unique_ptr<void, decltype(&std::free)>;

// A block of `size` bytes (a size the caller's 32-bit count holds); null when it cannot be had.
Block NewBlock(std::size_t size) {
  // A zero size gives null, so an empty encoding fails too.
  return Block(size > 0 && size <= 0xFFFFFFFFu ? std::malloc(size) : nullptr, &std::free);
}

// Completes a streamed memory writer's file and reads it back into a block.
Block FinishInMemory(Writer& writer, std::size_t& size) {
  Block none(nullptr, &std::free);
  if (!writer.rows->Finish()) return none;
  writer.rows.reset();
  std::FILE* const file = writer.part.file;
  // Flushing and seeking to the end give the file's length, then it rewinds for the read.
  if (std::fflush(file) != 0 || ::fseeko(file, 0, SEEK_END) != 0) return none;
  const off_t length = ::ftello(file);
  if (length < 0 || ::fseeko(file, 0, SEEK_SET) != 0) return none;
  size = static_cast<std::size_t>(length);
  Block block = NewBlock(size);
  if (block == nullptr || std::fread(block.get(), 1, size, file) != size) return none;
  return block;
}

// Encodes a collecting memory writer's picture into a block.
Block EncodeInMemory(const Writer& writer, std::size_t& size) {
  codec::Bytes out;
  // No previous file, so a collecting memory writer makes a single page.
  if (!EncodeWith(writer.dib, writer.format, writer.settings, {}, out)) {
    return Block(nullptr, &std::free);
  }
  size = out.size();
  Block block = NewBlock(size);
  if (block != nullptr) std::memcpy(block.get(), out.data(), size);
  return block;
}

}  // namespace

int CloseMemoryWriter(WriterHandle writer, void*, void** memory, std::uint32_t* size) {
  const std::unique_ptr<Writer> owned(writer);
  // Outputs are cleared first, so any failure leaves null and 0.
  if (memory != nullptr) *memory = nullptr;
  if (size != nullptr) *size = 0;
  if (writer == nullptr || !writer->toMemory || memory == nullptr || size == nullptr ||
      writer->rowsWritten != writer->dib.Height()) {
    return kFailed;
  }
  std::size_t length = 0;
  Block block =
      writer->rows != nullptr ? FinishInMemory(*writer, length) : EncodeInMemory(*writer, length);
  if (block == nullptr) return kFailed;
  *memory = block.release();
  *size = static_cast<std::uint32_t>(length);
  return kOk;
}

void FreeMemory(void* memory) {
  std::free(memory);
}

void DiscardWriter(WriterHandle writer) {
  // Unfinished output is discarded: the encoder goes first, then PartFile closes its file and
  // removes any sibling.
  delete writer;
}

// The pixels to copy from. An undecoded JPEG with no source rectangle decodes at the largest of
// 1/8, 1/4 and 1/2 that still covers the target. For 4000×3000 to 600×400, 1/8 gives 500×375,
// which is too small, so 1/4 gives 1000×750. The reduced page lives only in `scratch`, and the
// image stays undecoded.
const Dib* SourceForCopy(ImageHandle image, int width, int height, const RECT* source,
                         Dib& scratch) {
  if (image == nullptr) return nullptr;
  if (!image->decoded && image->format == Format::Jpeg && source == nullptr) {
    int fullWidth = 0;
    int fullHeight = 0;
    if (codec::JpegSize(*image->source, fullWidth, fullHeight)) {
      int scale = 8;
      while (scale > 1 && ((fullWidth + scale - 1) / scale < width ||
                           (fullHeight + scale - 1) / scale < height)) {
        scale /= 2;
      }
      if (scale > 1) {
        Page scaled;
        if (!codec::ReadJpeg(*image->source, scaled, scale)) return nullptr;
        scratch = std::move(scaled.dib);
        return &scratch;
      }
    }
  }
  // When no reduction covers the target, or the size cannot be read, the image decodes at full
  // size.
  return Pixels(image);
}

}  // namespace quarvel::imaging
