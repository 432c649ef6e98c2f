// The image object: construction and loading fallbacks, queries, pages and writers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "library/imaging/internal/FileNames.h"
#include "platform/core/StringTable.h"
#include "platform/files/Paths.h"

namespace im = quarvel::imaging;

namespace {

constexpr int kUnreadableImageEntry = 66;
constexpr char16_t kUnreadableImageText[] = u"Lecture de l'image impossible C1 !";
constexpr char16_t kNotFoundText[] = u"Le fichier est introuvable";
constexpr char16_t kLoadErrorText[] =
    u"Une erreur s'est produite au chargement de l'image. Merci de réessayer.";
constexpr char16_t kBadClippingText[] =
    u"Erreur rectangle de découpage nul ou négatif pour la copie de photo.";

// Casts the object's untyped handle fields (image_, displayCopy_, a GetHandle result) to the
// engine's handle type, with no check and no change of ownership.
im::ImageHandle Engine(void* handle) {
  return static_cast<im::ImageHandle>(handle);
}

// The string table's wording, or the built-in French one while no table is installed.
UnicodeString TableText(int index, const char16_t* fallback) {
  const UnicodeString text = LOAD_STRING(index, u"", u"", u"");
  return text.empty() ? UnicodeString(fallback) : text;
}

// The result of resolving a Windows or host name: the host path, and whether the file was found
// there.
struct FileLookup {
  std::string host;
  bool exists = false;
};

FileLookup Lookup(const UnicodeString& name) {
  const quarvel::platform::ResolvedPath resolved = quarvel::platform::ResolveHostPath(name);
  // An empty host path counts as missing even when the resolver reports the file as present, so
  // exists always implies a usable host path.
  return {resolved.host, resolved.exists && !resolved.host.empty()};
}

// Takes the size by seeking to the end. It fails when the file cannot be opened, when tellg gives
// -1, when the file is larger than im::kMaxPixelBytes, or when the read comes up short. out is
// resized before reading, so a short read leaves it partly filled.
bool ReadAll(const std::string& host, std::vector<char>& out) {
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > im::kMaxPixelBytes) return false;
  in.seekg(0);
  out.resize(static_cast<std::size_t>(size));
  return static_cast<bool>(in.read(out.data(), size));
}

// Every writer option is passed as text, numbers included; a quality of 90 is set as the digits
// "90".
void SetText(im::OptionsHandle options, const char* key, const std::string& value) {
  im::SetOption(options, key, value.c_str(), im::kOptionText);
}

}  // namespace

TBadClippingCopyException::TBadClippingCopyException(const TRect& rect)
    : Exception(kBadClippingText), rect_(rect) {}

TIM2_Image::TIM2_Image() = default;

TIM2_Image::TIM2_Image(const char* file, int flags, RECT* part) {
  const AnsiString name = file != nullptr ? AnsiString(file) : AnsiString();
  LoadFile(quarvel::AnsiToUnicode(name), false);
  // Init runs only when loading produced an image, so a missing file leaves every field at its
  // default and keeps no name.
  if (image_ == nullptr) return;
  Init(flags, part);
  fileName_ = quarvel::AnsiToUnicode(name);
}

TIM2_Image::TIM2_Image(const UnicodeString& file) {
  // wide = true chooses the failure messages that quote the file's name.
  LoadFile(file, true);
  if (image_ == nullptr) return;
  ReadInfo();
  fileName_ = file;
}

// Loading has three stages. The engine first opens the host path. If it returns null, the file is
// taken as scrambled and unscrambled with the settings' key. If opening throws anything other than
// Exception, the whole file is read and opened from memory. A missing file returns quietly with
// image_ still null.
void TIM2_Image::LoadFile(const UnicodeString& wideName, bool wide) {
  const FileLookup found = Lookup(wideName);
  if (!found.exists) return;
  try {
    image_ = im::OpenFile(found.host);
    if (image_ == nullptr) {
      const AnsiString key = quarvel::ImagingScrambleKey();
      // The key is copied into a mutable buffer because LoadWithDecrypt takes a non-const char*.
      std::vector<char> keyBytes(key.begin(), key.end());
      if (!LoadWithDecrypt(wideName, keyBytes.data(), static_cast<int>(keyBytes.size()))) {
        throw Exception(wide ? u"Le fichier : " + wideName + u" est introuvable"
                             : UnicodeString(kNotFoundText));
      }
    }
    return;
  } catch (const Exception&) {
    // The not-found Exception raised above passes through unchanged; only other failures reach the
    // memory fallback.
    throw;
  } catch (...) {
    // Opening failed on the way (memory, the file system): read the whole file and open it
    // from memory.
  }
  try {
    // The bytes go into the member rawFile_, so the block lives as long as the object.
    if (!ReadAll(found.host, rawFile_)) throw Exception(kLoadErrorText);
    image_ =
        im::OpenMemory(reinterpret_cast<const std::uint8_t*>(rawFile_.data()), rawFile_.size());
  } catch (...) {
    // Any failure in the fallback, including ReadAll's own Exception, is reported with the generic
    // load message.
    throw Exception(kLoadErrorText);
  }
  if (image_ == nullptr) {
    // For the narrow form the message comes from the string table entry kUnreadableImageEntry,
    // with the built-in text as fallback.
    throw Exception(wide ? UnicodeString(kLoadErrorText)
                         : TableText(kUnreadableImageEntry, kUnreadableImageText));
  }
}

TIM2_Image::TIM2_Image(const char* data, unsigned long size, int flags) {
  if (data != nullptr) image_ = im::OpenMemory(reinterpret_cast<const std::uint8_t*>(data), size);
  // Init also runs when data is null or the engine refuses the block; it then only resets the
  // palettes and header and leaves the object invalid.
  Init(flags, nullptr);
}

TIM2_Image::TIM2_Image(void* handle, int flags) : image_(handle) {
  // An adopted handle is not decoded and counts as one page. InitPal returns early when ReadInfo
  // yields no header.
  pageCount_ = 1;
  ReadInfo();
  InitPal(flags);
}

TIM2_Image::TIM2_Image(TBitmap* bitmap, const UnicodeString& name, int flags) {
  if (bitmap != nullptr && bitmap->Width() > 0 && bitmap->Height() > 0) {
    im::Dib dib;
    if (dib.Allocate(bitmap->Width(), bitmap->Height(), 32)) {
      for (int y = 0; y < bitmap->Height(); ++y) {
        // Rows are copied one by one, top row first, each with the DIB's own stride.
        std::memcpy(dib.Row(y), bitmap->ScanLine(y), dib.Stride());
      }
      image_ = im::FromDib(std::move(dib));
    }
  }
  Init(flags, nullptr);
  // This is set after Init and overrides the page count Init read from the engine.
  if (image_ != nullptr) pageCount_ = 1;
  fileName_ = name;
}

TIM2_Image::TIM2_Image(const AnsiString& file, TPoint size, int quality, bool toMemory)
    : writerToMemory_(toMemory), fileName_(quarvel::AnsiToUnicode(file)) {
  const std::string extension = im::UpperExtension(file);
  const std::string qualityText = std::to_string(quality);
  im::OptionsHandle options = im::NewOptions();
  // writerOptions_ keeps the options so the destructor can free them. The memory writer is opened
  // with nullptr instead, so these options only reach file writers.
  writerOptions_ = options;
  // ".BMP" gets no options. ".JP2" gets colour space "4", its extension and the quality. Every
  // other format overwrites, compresses and uses the quality; "photo.jpg" at quality 90 gives
  // OVERWRITE=ON, COMPRESS=ON and LOSSY_QUALITY="90".
  if (extension != ".BMP" && extension != ".JP2") {
    SetText(options, "OVERWRITE", "ON");
    SetText(options, "COMPRESS", "ON");
    SetText(options, "LOSSY_QUALITY", qualityText);
  } else if (extension == ".JP2") {
    SetText(options, "JP2_COLORSPACE", "4");
    SetText(options, "EXTENSION", "JP2");
    SetText(options, "LOSSY_QUALITY", qualityText);
  }
  if (quarvel::ImagingAppendFlag() != 0) SetText(options, "APPEND", "ON");
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = size.x;
  header.biHeight = size.y;
  header.biPlanes = 1;
  header.biBitCount = extension == ".GIF"                                                 ? 8
                      : extension == ".JP2" || extension == ".TIF" || extension == ".PCX" ? 24
                                                                                          : 32;
  if (toMemory) {
    writer_ = im::OpenMemoryWriter(file.c_str(), &header, nullptr, writerState_);
  } else {
    const FileLookup target = Lookup(fileName_);
    // A name that resolves to no host path leaves writer_ null, and WriteBlock then returns false.
    writer_ = target.host.empty() ? nullptr
                                  : im::OpenFileWriter(target.host, &header, options, writerState_);
  }
}

TIM2_Image::~TIM2_Image() {
  CloseImage();
  // A writer never closed writes nothing.
  im::DiscardWriter(static_cast<im::WriterHandle>(writer_));
  // The options are freed after the writer is discarded. WriteBlock nulls writer_ when it closes
  // it, so a closed writer is never discarded a second time.
  im::FreeOptions(static_cast<im::OptionsHandle>(writerOptions_));
}

// Closes both engine images and drops everything derived from them (header, palettes, packed DIB,
// device bitmap). fileName_, pageCount_ and the writer fields are kept.
void TIM2_Image::CloseImage() {
  im::Close(Engine(image_));
  im::Close(Engine(displayCopy_));
  image_ = nullptr;
  displayCopy_ = nullptr;
  info_ = nullptr;
  palette_.reset();
  displayPalette_.reset();
  packedDib_.clear();
  bitmap_.reset();
}

void TIM2_Image::AddRef() {
  ++refCount_;
}

void TIM2_Image::Release() {
  // An object that was never AddRef'd goes from 0 to -1 on its first Release and is deleted, so it
  // must have been created with new.
  if (--refCount_ < 1) delete this;
}

void TIM2_Image::ReadInfo() {
  info_ = im::Info(Engine(image_), &infoFlags_);
}

void TIM2_Image::Init(int flags, RECT* part) {
  // Init resets the reference count to 0.
  refCount_ = 0;
  palette_.reset();
  displayPalette_.reset();
  im::Close(Engine(displayCopy_));
  displayCopy_ = nullptr;
  info_ = nullptr;
  if (image_ == nullptr) return;
  ReadInfo();
  pageCount_ = im::PageCount(Engine(image_));
  im::Decode(Engine(image_), part);
  // The header is read again after Decode so that info_ describes the decoded page.
  ReadInfo();
  if (!IsVector()) InitPal(flags);
}

// The image's own palette is made only for 8 bits or fewer. The display copy is made only for
// images of at least 8 bits on a screen of 256 colours or fewer. An 8-bit image on a 256-colour
// screen gets both; a 24-bit image on this host's 2^31-colour screens gets neither.
void TIM2_Image::InitPal(int flags) {
  palette_.reset();
  displayPalette_.reset();
  im::Close(Engine(displayCopy_));
  displayCopy_ = nullptr;
  if (info_ == nullptr) return;
  if (info_->biBitCount <= 8) {
    const im::Dib* dib = im::Pixels(Engine(image_));
    if (dib != nullptr) palette_.reset(new HPALETTE__{dib->palette});
  }
  const std::int64_t screen = quarvel::ScreenColourCount();
  if (info_->biBitCount >= 8 && screen <= 256) {
    displayCopy_ = im::ReduceColours(Engine(image_), static_cast<long>(screen), flags);
    const im::Dib* copy = im::Pixels(Engine(displayCopy_));
    if (copy != nullptr) displayPalette_.reset(new HPALETTE__{copy->palette});
  }
}

int TIM2_Image::Width() const {
  return info_ == nullptr ? 0 : info_->biWidth;
}
int TIM2_Image::Height() const {
  return info_ == nullptr ? 0 : info_->biHeight;
}
TPoint TIM2_Image::Size() const {
  return TPoint(Width(), Height());
}
int TIM2_Image::BitColors() const {
  return info_ == nullptr ? 0 : info_->biBitCount;
}
int TIM2_Image::NumColors() const {
  // The modulo keeps the shift defined: 8 bits give 256, 24 give 16777216, and 32 gives 1u << 0 =
  // 1.
  return static_cast<int>(1u << (BitColors() % 32));
}

int TIM2_Image::XRes() const {
  // Converts pixels per metre to inches (× 0.0254) and rounds up: 2835 gives 72.009, which becomes
  // 73.
  return info_ == nullptr ? 0 : static_cast<int>(std::ceil(info_->biXPelsPerMeter * 254 / 10000.0));
}
int TIM2_Image::YRes() const {
  return info_ == nullptr ? 0 : static_cast<int>(std::ceil(info_->biYPelsPerMeter * 254 / 10000.0));
}

HPALETTE TIM2_Image::hPalette() const {
  return displayPalette_ != nullptr ? displayPalette_.get() : palette_.get();
}

void* TIM2_Image::GetHandle() const {
  return displayCopy_ != nullptr ? displayCopy_ : image_;
}

// The codes add up. An image with an alpha tag and a transparency tag gives 11. Only a
// transparency tag without alpha or background gives exactly 10, the value Transparence requires.
int TIM2_Image::InfoImage() const {
  if (image_ == nullptr) return 0;
  int code = 0;
  std::uint32_t size = 0;
  if (im::TagValue(Engine(image_), "ALPHA", nullptr, nullptr, &size) != im::kFailed) code += 1;
  // size is reset because the first query may have written to it. The second query asks for the
  // needed length first (kNeedBuffer), then fills the names.
  size = 0;
  if (im::TagList(Engine(image_), nullptr, &size) == im::kNeedBuffer) {
    std::string names(size, '\0');
    if (im::TagList(Engine(image_), names.data(), &size) == im::kOk) {
      if (names.find("TRANS") != std::string::npos) code += 10;
      if (names.find("BACKGROUND") != std::string::npos) code += 100;
    }
  }
  return code;
}

bool TIM2_Image::IsAlphaImage() const {
  std::uint32_t size = 0;
  return im::TagValue(Engine(image_), "ALPHA", nullptr, nullptr, &size) != im::kFailed;
}

void* TIM2_Image::GetDataPtr() const {
  im::Dib* dib = im::Pixels(Engine(GetHandle()));
  return dib == nullptr ? nullptr : dib->bits.data();
}

// packedDib_ is rebuilt at every call: the header, then the palette entries, then the rows from
// last to first, since a packed DIB with positive height is stored bottom-up.
void* TIM2_Image::GetDIBPtr() {
  const im::Dib* dib = im::Pixels(Engine(GetHandle()));
  if (dib == nullptr) return nullptr;
  packedDib_.clear();
  const auto* header = reinterpret_cast<const std::uint8_t*>(&dib->header);
  packedDib_.insert(packedDib_.end(), header, header + sizeof(BITMAPINFOHEADER));
  const auto* colours = reinterpret_cast<const std::uint8_t*>(dib->palette.data());
  packedDib_.insert(packedDib_.end(), colours, colours + dib->palette.size() * sizeof(RGBQUAD));
  for (int y = dib->Height() - 1; y >= 0; --y) {
    packedDib_.insert(packedDib_.end(), dib->Row(y), dib->Row(y) + dib->Stride());
  }
  return packedDib_.data();
}

void TIM2_Image::PageFirst() {
  PageDirect(0);
}
void TIM2_Image::PageNext() {
  PageDirect(PageCurrent() + 1);
}
void TIM2_Image::PagePrevious() {
  PageDirect(PageCurrent() - 1);
}
void TIM2_Image::PageLast() {
  PageDirect(pageCount_ - 1);
}

void TIM2_Image::PageDirect(int page) {
  im::SetPage(Engine(image_), page);
  // The header is read again so that Width, Height and BitColors follow the new page.
  ReadInfo();
}

int TIM2_Image::PageCurrent() const {
  int page = 0;
  im::GetPage(Engine(image_), &page);
  return page;
}

int TIM2_Image::Load(RECT* part) {
  const int result = im::Decode(Engine(image_), part);
  ReadInfo();
  return result;
}

int TIM2_Image::Unload(int a, int b, int c) {
  return im::Unload(Engine(image_), a, b, c);
}

bool TIM2_Image::SaveToFile(const AnsiString& file) {
  // The name is copied into a NUL-terminated mutable buffer because WriteDefault takes a char*.
  std::vector<char> name(file.begin(), file.end());
  name.push_back('\0');
  return WriteDefault(nullptr, name.data(), 75) == im::kOk;
}

int TIM2_Image::WriteDefault(HWND, char* file, int quality) {
  if (file == nullptr) return im::kFailed;
  const FileLookup target = Lookup(quarvel::AnsiToUnicode(file));
  if (target.host.empty()) return im::kFailed;
  // The options are freed by the unique_ptr on every return path.
  const std::unique_ptr<im::OptionList, void (*)(im::OptionList*)> options(im::NewOptions(),
                                                                           im::FreeOptions);
  SetText(options.get(), "OVERWRITE", "ON");
  SetText(options.get(), "COMPRESS", "ON");
  SetText(options.get(), "LOSSY_QUALITY", std::to_string(quality));
  if (quarvel::ImagingAppendFlag() != 0) SetText(options.get(), "APPEND", "ON");
  return im::WriteFile(target.host, Engine(image_), options.get(), 6);
}

bool TIM2_Image::WriteBlock(char* rows, int count, bool last) {
  if (writer_ == nullptr) return false;
  auto* writer = static_cast<im::WriterHandle>(writer_);
  bool ok = true;
  // Rows are written only when both a buffer and a non-zero count are given, so a call with last
  // alone just closes the writer.
  if (rows != nullptr && count != 0)
    ok = im::WriteRows(writer, count, rows, writerState_) == im::kOk;
  if (last) {
    // writer_ is nulled before closing so the destructor does not discard it. Each close result is
    // combined with the row write, so either failure gives false.
    writer_ = nullptr;
    if (writerToMemory_) {
      void* memory = nullptr;
      std::uint32_t size = 0;
      ok = im::CloseMemoryWriter(writer, writerState_, &memory, &size) == im::kOk && ok;
      // With encoded bytes, the current image is replaced by one opened from the copy kept in
      // written_; without any, the image stays as it was.
      if (memory != nullptr) {
        written_.assign(static_cast<char*>(memory), static_cast<char*>(memory) + size);
        im::FreeMemory(memory);
        CloseImage();
        image_ =
            im::OpenMemory(reinterpret_cast<const std::uint8_t*>(written_.data()), written_.size());
        if (image_ != nullptr) Init(0, nullptr);
      }
    } else {
      ok = im::CloseFileWriter(writer, writerState_) == im::kOk && ok;
    }
  }
  return ok;
}

// Makes a black 24-bit canvas of the same size and looks for the transparent colour in order: the
// RGB tag, the index tag, the first index whose alpha is 0, then the GIF transparent index. It
// then blends the image onto the canvas with the mode found.
void TIM2_Image::Transparence(int flags) {
  if (InfoImage() != 10) return;
  im::Dib canvas;
  // If the canvas cannot be allocated, nothing changes.
  if (!canvas.Allocate(Width(), Height(), 24)) return;
  im::ImageHandle result = im::FromDib(std::move(canvas));
  im::Fill(result, 0, 0);
  std::uint32_t colour = 0;
  std::uint32_t size = 4;
  long mode = 0;
  if (im::TagValue(Engine(image_), "TRANSPARENCY_RGB", &colour, nullptr, &size) == im::kOk) {
    mode = im::kBlendTransparentRgb;
  } else if (size = 4,
             im::TagValue(Engine(image_), "TRANSPARENCY_IDX", &colour, nullptr, &size) == im::kOk) {
    mode = im::kBlendTransparentIndex;
  } else {
    size = 0;
    if (im::TagValue(Engine(image_), "TRANSPARENCY_IDX_ARRAY", nullptr, nullptr, &size) ==
        im::kNeedBuffer) {
      std::vector<std::uint8_t> alphas(size);
      if (im::TagValue(Engine(image_), "TRANSPARENCY_IDX_ARRAY", alphas.data(), nullptr, &size) ==
          im::kOk) {
        const auto clear = std::find(alphas.begin(), alphas.end(), 0);
        if (clear != alphas.end()) {
          // With alphas {255, 255, 0, 0}, the first entry at 0 is found, so index 2 becomes the
          // transparent colour.
          colour = static_cast<std::uint32_t>(clear - alphas.begin());
          mode = im::kBlendTransparentIndex;
        }
      }
    }
    std::uint8_t index = 0;
    size = 1;
    if (mode == 0 &&
        im::TagValue(Engine(image_), "GIF_GCE_TRANSIDX", &index, nullptr, &size) == im::kOk) {
      colour = index;
      mode = im::kBlendTransparentIndex;
    }
  }
  im::Blend(result, Engine(image_), 65543 + mode, 255, 0, 0, colour);
  CloseImage();
  image_ = result;
  Init(flags, nullptr);
  // The blended result is a single page, set after Init overwrites the page count.
  pageCount_ = 1;
}
