/*
 * Exercises TIM2_Image, the reference-counted image object, end to end: each test writes encoded
 * bytes into the fixture's root directory, loads them through the narrow- or wide-path
 * constructors, and checks queries, loader exceptions, page navigation, block writers, scrambled
 * loading, drawing, clipboard and metafile output against the engine's own Dib pixels. Objects are
 * kept by Held, which adds a reference on construction and releases it when it leaves scope, so
 * each object is destroyed at the end of its block. The imaging append flag is process-wide; the
 * test that sets it clears it again, and TearDown resets it to 0.
 */
#include <cstring>
#include <memory>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "platform/settings/Registry.h"
#include "tests/library/imaging/ImageFixtures.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;
using quarvel::test::Gradient;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;

// Copies encoder output into a std::string so it can go to WriteFile or be compared with ReadFile.
std::string Bytes(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string Encoded(const im::Dib& dib, im::Format format) {
  std::vector<std::uint8_t> bytes;
  // Throws rather than returning empty bytes, so a failed encode fails the test where it happens
  // instead of producing an empty file.
  if (!im::Encode(dib, format, nullptr, bytes)) throw std::runtime_error("encode");
  return Bytes(bytes);
}

// Takes content by value and scrambles that copy in place, so the caller's string is unchanged;
// both sizes are narrowed to int because Encrypt takes int lengths.
std::string Scrambled(std::string content, const std::string& key) {
  TIM2_Image::Encrypt(content.data(), static_cast<int>(content.size()), key.data(),
                      static_cast<int>(key.size()));
  return content;
}

// Owns an image object through its reference count.
struct Held {
  // AddRef here balances the Release in the destructor; a new TIM2_Image starts at count 0, so the
  // held object is destroyed when Held goes out of scope.
  explicit Held(TIM2_Image* image) : image(image) { image->AddRef(); }
  ~Held() { image->Release(); }
  TIM2_Image* operator->() const { return image; }
  TIM2_Image* image;
};

class ImageObject : public quarvel::test::HermeticTest {
 protected:
  // Writes content to root()/name and returns the full path for the loading constructors.
  std::string Put(const std::string& name, const std::string& content) {
    const std::string path = root() + "/" + name;
    WriteFile(path, content);
    return path;
  }
  // Clears the process-wide append flag before the base teardown, so a test that fails between
  // setting and clearing it cannot make later saves append pages.
  void TearDown() override {
    quarvel::SetImagingAppendFlag(0);
    quarvel::test::HermeticTest::TearDown();
  }
};

TEST_F(ImageObject, QueriesOfALoadedFile) {
  im::Dib dib = Gradient(30, 20, 24);
  // 3780 px/m is 96.01 dpi and 3779 px/m is 95.99 dpi; the expected 97 and 96 below show the
  // conversion rounds up.
  dib.header.biXPelsPerMeter = 3780;
  dib.header.biYPelsPerMeter = 3779;
  const Held image(new TIM2_Image(Put("a.bmp", Encoded(dib, im::Format::Bmp)).c_str(), 0, nullptr));
  ASSERT_TRUE(image->IsValid());
  EXPECT_TRUE(image->LpbiValid());
  EXPECT_EQ(image->Width(), 30);
  EXPECT_EQ(image->Height(), 20);
  EXPECT_EQ(image->Size().x, 30);
  EXPECT_EQ(image->Size().y, 20);
  EXPECT_EQ(image->GetBitCount(), 24);
  // 24 bits give 2^24 = 16777216 colours.
  EXPECT_EQ(image->NumColors(), 16777216);
  EXPECT_EQ(image->XRes(), 97);
  EXPECT_EQ(image->YRes(), 96);
  EXPECT_EQ(image->PageCount(), 1);
  EXPECT_EQ(image->hPalette(), nullptr);
  // Two calls return the same handle, so GetHandle does not build a new engine image on each call.
  EXPECT_EQ(image->GetHandle(), image->GetHandle());
  EXPECT_FALSE(image->IsVector());
  EXPECT_EQ(image->InfoImage(), 0);
  // The engine's pixels match the encoded Dib exactly, so the BMP round trip is lossless.
  EXPECT_EQ(quarvel::test::MaxDifference(
                *im::Pixels(static_cast<im::ImageHandle>(image->GetHandle())), dib),
            0);
  // The packed DIB: header, then rows bottom-up.
  const auto* packed = static_cast<const std::uint8_t*>(image->GetDIBPtr());
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(packed)->biWidth, 30);
  // The 40-byte header is followed directly by pixels, with no palette at 24 bits; the first
  // packed row is Dib row 19, the last of 20, and only 30 x 3 = 90 bytes are compared because the
  // row stride is padded to 92.
  EXPECT_EQ(std::memcmp(packed + 40, dib.Row(19), 90), 0);

  const Held palette(new TIM2_Image(
      Put("p.bmp", Encoded(Gradient(8, 8, 4), im::Format::Bmp)).c_str(), 0, nullptr));
  // A 4-bit BMP carries a palette of 2^4 = 16 entries, and NumColors reports that palette size
  // rather than a bit-depth power.
  ASSERT_NE(palette->hPalette(), nullptr);
  EXPECT_EQ(palette->hPalette()->entries.size(), 16u);
  EXPECT_EQ(palette->NumColors(), 16);
}

TEST_F(ImageObject, ReferenceCountAndMissingFiles) {
  auto* image = new TIM2_Image();
  // A default-constructed object holds no reference, so the caller must AddRef before any balanced
  // Release.
  EXPECT_EQ(image->RefCount(), 0);
  image->AddRef();
  image->AddRef();
  image->Release();
  // Two AddRefs and one Release leave a count of 1.
  EXPECT_EQ(image->RefCount(), 1);
  image->Release();  // destroyed (the sanitizer build reports a leak otherwise)

  (new TIM2_Image())->Release();  // at count 0 too

  // A missing file does not throw, unlike the garbage file in the next test; it gives an invalid
  // object with width 0 and InfoImage 0.
  const Held missing(new TIM2_Image((root() + "/none.png").c_str(), 0, nullptr));
  EXPECT_FALSE(missing->IsValid());
  EXPECT_EQ(missing->Width(), 0);
  EXPECT_EQ(missing->InfoImage(), 0);
  // The wide-path constructor treats a missing file the same way.
  const Held missingWide(new TIM2_Image(quarvel::AnsiToUnicode(root() + "/none.png")));
  EXPECT_FALSE(missingWide->IsValid());
}

TEST_F(ImageObject, UnreadableFilesRaiseTheLoaderMessages) {
  // The file exists but holds text, so the loader fails on its content rather than on a missing
  // path.
  const std::string garbage = Put("bad.png", "not an image at all");
  try {
    TIM2_Image image(garbage.c_str(), 0, nullptr);
    FAIL() << "no exception";
  } catch (const Exception& error) {
    // The narrow-path constructor's message carries no file name.
    EXPECT_EQ(error.Message(), u"Le fichier est introuvable");
  }
  try {
    TIM2_Image image(quarvel::AnsiToUnicode(garbage));
    FAIL() << "no exception";
  } catch (const Exception& error) {
    // The wide-path constructor's message embeds the full path it was given.
    EXPECT_EQ(error.Message(),
              u"Le fichier : " + quarvel::AnsiToUnicode(garbage) + u" est introuvable");
  }
  // Right 2 and Bottom 2 lie below Left and Top 5, so the rectangle is negative; the exception
  // keeps it as given.
  const TBadClippingCopyException clipping(TRect(5, 5, 2, 2));
  EXPECT_EQ(clipping.Message(),
            u"Erreur rectangle de découpage nul ou négatif pour la copie de photo.");
  EXPECT_EQ(clipping.GetClippingRect().Left, 5);
  EXPECT_EQ(clipping.GetClippingRect().Bottom, 2);
}

TEST_F(ImageObject, TagsGiveInfoImageAndTransparence) {
  struct Case {
    std::string content;
    int infoImage;
    bool alpha;
  };
  // Each case pairs file bytes with the InfoImage value and alpha flag expected back: only the
  // 32-bit PNG reports alpha, and the palette PNG built with true gives 110 where the other
  // transparent inputs give 10.
  const Case cases[] = {
      {Bytes(quarvel::test::PalettePngWithTransparency(false)), 10, false},
      {Bytes(quarvel::test::PalettePngWithTransparency(true)), 110, false},
      {Bytes(quarvel::test::RgbPngWithColourKey()), 10, false},
      {Bytes(quarvel::test::AnimatedGifWithTransparency(2)), 10, false},
      {Encoded(Gradient(4, 4, 32), im::Format::Png), 1, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // n is incremented inside the file name, so the failure messages below print the case number
    // starting from 1.
    const Held image(new TIM2_Image(Put("t" + std::to_string(n++), c.content).c_str(), 0, nullptr));
    EXPECT_EQ(image->InfoImage(), c.infoImage) << n;
    EXPECT_EQ(image->IsAlphaImage(), c.alpha) << n;
  }

  // Transparence: the transparent entry becomes black on a 24-bit image.
  const Held palette(new TIM2_Image(
      Put("trns.png", Bytes(quarvel::test::PalettePngWithTransparency(false))).c_str(), 0,
      nullptr));
  // Transparence replaces the palette image with a 24-bit one and clears InfoImage to 0.
  palette->Transparence(0);
  ASSERT_EQ(palette->GetBitCount(), 24);
  EXPECT_EQ(palette->InfoImage(), 0);
  const auto* rows = static_cast<const std::uint8_t*>(palette->GetDataPtr());
  // Bytes run B, G, R, so this sum equals 255 << 8 for a red first pixel whose blue and green are
  // 0.
  EXPECT_EQ(rows[0] + rows[1] + (rows[2] << 8), 255 << 8);  // index 0: red
  EXPECT_EQ(rows[3] + rows[4] + rows[5], 0);                // index 1: transparent
  const Held keyed(new TIM2_Image(
      Put("key.png", Bytes(quarvel::test::RgbPngWithColourKey())).c_str(), 0, nullptr));
  // A colour-keyed RGB PNG is flattened the same way: the keyed first pixel goes black while the
  // second keeps its red byte 200 at offset 5.
  keyed->Transparence(0);
  rows = static_cast<const std::uint8_t*>(keyed->GetDataPtr());
  EXPECT_EQ(rows[0] + rows[1] + rows[2], 0);
  EXPECT_EQ(rows[5], 200);

  // An image with alpha is left alone.
  const Held alpha(new TIM2_Image(
      Put("alpha.png", Encoded(Gradient(4, 4, 32), im::Format::Png)).c_str(), 0, nullptr));
  void* before = alpha->GetHandle();
  alpha->Transparence(0);
  // The handle is unchanged, so Transparence did not swap in a new image.
  EXPECT_EQ(alpha->GetHandle(), before);
  EXPECT_EQ(alpha->GetBitCount(), 32);
}

TEST_F(ImageObject, PagesOfAnAppendedTiff) {
  // Set before the saves so each SaveToFile adds a page to the TIFF instead of replacing it.
  quarvel::SetImagingAppendFlag(1);
  const Held source(new TIM2_Image(
      Put("g.bmp", Encoded(Gradient(10, 6, 24), im::Format::Bmp)).c_str(), 0, nullptr));
  const std::string tiff = root() + "/pages.tif";
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(source->SaveToFile(tiff));
  // Cleared before reading back, and before the final save below, which must replace the file.
  quarvel::SetImagingAppendFlag(0);
  const Held pages(new TIM2_Image(tiff.c_str(), 0, nullptr));
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->PageCurrent(), 0);
  pages->PageNext();
  EXPECT_EQ(pages->PageCurrent(), 1);
  // PageLast moves to index PageCount - 1 = 2.
  pages->PageLast();
  EXPECT_EQ(pages->PageCurrent(), 2);
  pages->PageNext();  // past the end: the engine refuses, the page stays
  EXPECT_EQ(pages->PageCurrent(), 2);
  pages->PagePrevious();
  EXPECT_EQ(pages->PageCurrent(), 1);
  pages->PageFirst();
  EXPECT_EQ(pages->PageCurrent(), 0);
  // The first page has the source's width, 10.
  EXPECT_EQ(pages->Width(), 10);
  // Without the append flag the file is replaced.
  EXPECT_TRUE(source->SaveToFile(tiff));
  // The temporary Held lives until the end of the full expression, so the object is released right
  // after PageCount returns.
  EXPECT_EQ(Held(new TIM2_Image(tiff.c_str(), 0, nullptr))->PageCount(), 1);
}

TEST_F(ImageObject, BlockWritersTakeTheirDepthAndOptions) {
  for (const auto& [name, depth] :
       {std::pair{"w.gif", 8}, {"w.JP2", 24}, {"w.tif", 24}, {"w.pcx", 24}, {"w.png", 32}}) {
    const im::Dib rows = Gradient(12, 6, depth);
    const std::string path = root() + "/" + name;
    // Opens a block writer for a 12 x 6 picture at that path; Row(0) below is passed as the start
    // of all six rows, which relies on the Dib storing its rows contiguously.
    const Held writer(new TIM2_Image(AnsiString(path), TPoint(12, 6), 90, false));
    // An empty first block with false is accepted; the six rows then go in one call with true,
    // after which the file loads as a valid 12-pixel-wide image.
    EXPECT_TRUE(writer->WriteBlock(nullptr, 0, false));
    EXPECT_TRUE(writer->WriteBlock(reinterpret_cast<char*>(const_cast<std::uint8_t*>(rows.Row(0))),
                                   6, true))
        << name;
    const Held read(new TIM2_Image(path.c_str(), 0, nullptr));
    ASSERT_TRUE(read->IsValid()) << name;
    EXPECT_EQ(read->Width(), 12);
  }
  // ".BMP" gets no "OVERWRITE": an existing file stays; ".png" gets it.
  for (const auto& [name, replaced] : {std::pair{"old.BMP", false}, {"old.png", true}}) {
    // Put writes "old" first, so the file exists before the writer opens it.
    const std::string path = Put(name, "old");
    const im::Dib rows = Gradient(4, 2, 32);
    const Held writer(new TIM2_Image(AnsiString(path), TPoint(4, 2), 75, false));
    EXPECT_EQ(writer->WriteBlock(reinterpret_cast<char*>(const_cast<std::uint8_t*>(rows.Row(0))), 2,
                                 true),
              replaced);
    // The file's content has changed exactly when the write reported success.
    EXPECT_EQ(ReadFile(path) != "old", replaced) << name;
  }
  // A memory writer hands back the encoded block and becomes that image.
  const im::Dib rows = Gradient(8, 4, 32);
  // ".PNG" alone names only the format; with the last argument true the encoded bytes go to
  // WrittenMemory instead of a file.
  const Held memory(new TIM2_Image(AnsiString(".PNG"), TPoint(8, 4), 75, true));
  EXPECT_TRUE(
      memory->WriteBlock(reinterpret_cast<char*>(const_cast<std::uint8_t*>(rows.Row(0))), 4, true));
  ASSERT_FALSE(memory->WrittenMemory().empty());
  // Byte 1 of a PNG signature is 'P', so the block holds PNG data.
  EXPECT_EQ(memory->WrittenMemory()[1], 'P');
  ASSERT_TRUE(memory->IsValid());
  // After the write the object itself holds the 8 x 4 32-bit picture.
  EXPECT_EQ(memory->GetBitCount(), 32);
}

TEST_F(ImageObject, ScrambledFiles) {
  // The transformation is its own inverse; a one-byte key XORs every byte with it.
  std::string data = "\x01\x02\xF0 image bytes";
  const std::string original = data;
  // The length 7 matches the key's seven characters.
  TIM2_Image::Encrypt(data.data(), static_cast<int>(data.size()), "Qwindle", 7);
  EXPECT_NE(data, original);
  TIM2_Image::Decrypt(data.data(), static_cast<int>(data.size()), "Qwindle", 7);
  EXPECT_EQ(data, original);
  std::string one = "ab";
  TIM2_Image::Encrypt(one.data(), 2, "\x01", 1);
  // 0x61 ^ 0x01 = 0x60 and 0x62 ^ 0x01 = 0x63.
  EXPECT_EQ(one, "`c");
  // Called with a null buffer and length 5; the test only requires that it returns.
  TIM2_Image::Decrypt(nullptr, 5, "k", 1);

  const std::string png = Encoded(Gradient(6, 4, 24), im::Format::Png);
  const std::string scrambled = Put("s.png", Scrambled(png, "Qwindle"));
  // Loading falls back to the built-in key.
  const Held image(new TIM2_Image(scrambled.c_str(), 0, nullptr));
  ASSERT_TRUE(image->IsValid());
  EXPECT_EQ(image->Width(), 6);
  // Loading leaves the scrambled file on disk unchanged.
  EXPECT_EQ(ReadFile(scrambled), Scrambled(png, "Qwindle"));

  // Loading twice into one object; a missing file gives false.
  char key[] = "Qwindle";
  EXPECT_TRUE(image->LoadWithDecrypt(scrambled.c_str(), key, 7));
  EXPECT_TRUE(image->LoadWithDecrypt(quarvel::AnsiToUnicode(scrambled), key, 7));
  EXPECT_FALSE(image->LoadWithDecrypt((root() + "/none").c_str(), key, 7));
  // The failed load leaves the object invalid, dropping the image loaded before it.
  EXPECT_FALSE(image->IsValid());

  // From memory: the caller's bytes stay as they were.
  std::string block = Scrambled(png, "Qwindle");
  const std::string copy = block;
  // Decryption works on a private copy: block still equals copy afterwards.
  EXPECT_TRUE(image->LoadWithDecrypt(block.data(), block.size(), key, 7));
  EXPECT_EQ(block, copy);
  EXPECT_FALSE(image->LoadWithDecrypt(nullptr, 4, key, 7));

  // The settings store replaces the key.
  {
    // The registry object is scoped so its key is closed before the scramble key is read back.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(UnicodeString(u"\\Software\\Quarvel\\Imaging"), true));
    registry.WriteString(u"ScrambleKey", u"zq");
  }
  // ImagingScrambleKey now returns the stored value in place of the built-in one.
  EXPECT_EQ(quarvel::ImagingScrambleKey(), "zq");
  const Held other(new TIM2_Image(Put("z.png", Scrambled(png, "zq")).c_str(), 0, nullptr));
  EXPECT_TRUE(other->IsValid());
  // A file scrambled with the old key no longer decodes, and its constructor throws as it does for
  // garbage.
  EXPECT_THROW(TIM2_Image(scrambled.c_str(), 0, nullptr), Exception);
}

TEST_F(ImageObject, DrawComposesHalfTransparentImagesOverWhite) {
  im::Dib half;
  half.Allocate(4, 4, 32);
  // Steps of 4 over B, G, R, A: every pixel is red 200 at alpha 128, about half.
  for (std::size_t i = 0; i < half.bits.size(); i += 4) {
    half.bits[i] = 0, half.bits[i + 1] = 0, half.bits[i + 2] = 200, half.bits[i + 3] = 128;
  }
  const Held image(new TIM2_Image(im::FromDib(half), 0));
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  // The canvas is filled black, yet the pixels checked below come out as if over white, so Draw
  // composes alpha against white and not against the destination.
  bitmap.Canvas()->Brush()->SetColor(0x000000);
  bitmap.Canvas()->FillRect(TRect(0, 0, 10, 10));
  RECT dest{2, 2, 6, 6};
  EXPECT_EQ(image->Draw(bitmap.Canvas()->Handle(), &dest, nullptr), 1);
  const std::uint32_t composed = quarvel::test::PixelAt(bitmap, 3, 3);
  // Red is 200 x 128 / 255 + 255 x 127 / 255 = 100.4 + 127 = 227, and green is 0 + 127; the
  // tolerance of 2 covers rounding.
  EXPECT_NEAR(static_cast<int>(composed >> 16), 227, 2);          // red: 200 over 255
  EXPECT_NEAR(static_cast<int>((composed >> 8) & 0xFF), 127, 2);  // green: 0 over 255
  // RECT right and bottom are exclusive: (1, 1) and (6, 6) lie outside 2..5 and stay black.
  EXPECT_EQ(quarvel::test::PixelAt(bitmap, 1, 1), 0u);
  EXPECT_EQ(quarvel::test::PixelAt(bitmap, 6, 6), 0u);

  // A palette image stretched from part of it.
  im::Dib two;
  two.Allocate(2, 1, 8);
  // RGBQUAD order is blue, green, red, reserved, so entry 1 is pure green, and only pixel 1 uses
  // it.
  two.palette[1] = RGBQUAD{0, 255, 0, 0};
  two.Row(0)[1] = 1;
  const Held palette(new TIM2_Image(im::FromDib(two), 0));
  RECT src{1, 0, 2, 1};
  RECT wide{0, 0, 10, 10};
  // src picks the single pixel at x 1 and stretches it over the whole 10 x 10 bitmap, so even the
  // far corner is green.
  EXPECT_EQ(palette->Draw(bitmap.Canvas()->Handle(), &wide, &src), 1);
  EXPECT_EQ(quarvel::test::PixelAt(bitmap, 9, 9), 0x00FF00u);
}

}  // namespace

namespace {

// A plain TEST without the hermetic fixture; it reads and writes the desktop clipboard and
// captures the screen.
TEST(ImageDesktop, ClipboardRoundTripAndScreenCapture) {
  im::Dib dib = Gradient(6, 3, 32);
  // Starting at byte 3 with a step of 4 sets every alpha byte to 255, so every pixel is opaque.
  for (std::size_t i = 3; i < dib.bits.size(); i += 4)
    dib.bits[i] = 255;
  const Held image(new TIM2_Image(im::FromDib(dib), 0));
  ASSERT_EQ(image->SaveToPressePapier(), 1);
  // im::Close is the deleter, so the pasted image is freed on every exit path, including failed
  // assertions.
  const std::unique_ptr<im::Image, void (*)(im::Image*)> pasted(im::FromClipboard(), im::Close);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(quarvel::test::MaxDifference(*im::Pixels(pasted.get()), dib), 0);

  const std::unique_ptr<im::Image, void (*)(im::Image*)> screen(im::CaptureScreen(0, 0), im::Close);
  ASSERT_NE(screen, nullptr);
  EXPECT_GT(im::Info(screen.get(), nullptr)->biWidth, 0);
  // The capture is expected as 24-bit.
  EXPECT_EQ(im::Info(screen.get(), nullptr)->biBitCount, 24);
}

TEST(ImageDesktop, PrintDrawsWithoutComposition) {
  im::Dib clear;
  clear.Allocate(2, 2, 32);  // fully transparent black
  const Held image(new TIM2_Image(im::FromDib(clear), 0));
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  RECT dest{0, 0, 4, 4};
  // Print copies colours as stored, so zero-alpha black stays black.
  EXPECT_EQ(image->Print(bitmap.Canvas()->Handle(), &dest, nullptr), 1);
  EXPECT_EQ(quarvel::test::PixelAt(bitmap, 3, 3), 0u);  // the colour as it is, alpha ignored
  TBitmap other;
  other.SetSize(4, 4);
  // Draw on the same image composes the zero alpha over white.
  EXPECT_EQ(image->Draw(other.Canvas()->Handle(), &dest, nullptr), 1);
  EXPECT_EQ(quarvel::test::PixelAt(other, 3, 3), 0xFFFFFFu);  // composed over white
}

}  // namespace

namespace {

TEST(ImageDesktop, MetafileReplaysScaledOntoACanvas) {
  im::Dib dib;
  dib.Allocate(2, 1, 24);
  // 2 pixels x 3 bytes = 6, padded to a 4-byte stride of 8: B, G, R = 0, 0, 255 is red, then 255,
  // 0, 0 is blue.
  dib.bits = {0, 0, 255, 255, 0, 0, 0, 0};  // red, blue
  const Held image(new TIM2_Image(im::FromDib(dib), 0));
  // GetWMF returns an enhanced metafile that the caller owns and deletes below.
  const HENHMETAFILE metafile = image->GetWMF();
  ASSERT_NE(metafile, nullptr);
  TBitmap bitmap;
  bitmap.SetSize(10, 6);
  // The replay rectangle starts at row 1, so row 0 keeps the new bitmap's white; the two source
  // pixels stretch over columns 0..4 and 5..9.
  const RECT rect{0, 1, 10, 6};
  EXPECT_EQ(PlayEnhMetaFile(bitmap.Canvas()->Handle(), metafile, &rect), 1);
  EXPECT_EQ(quarvel::test::PixelAt(bitmap, 1, 3), 0xFF0000u);
  EXPECT_EQ(quarvel::test::PixelAt(bitmap, 8, 3), 0x0000FFu);
  EXPECT_EQ(quarvel::test::PixelAt(bitmap, 5, 0), 0xFFFFFFu);  // above the rectangle
  // DeleteEnhMetaFile returns nonzero on success, releasing the metafile GetWMF handed over.
  EXPECT_EQ(DeleteEnhMetaFile(metafile), 1);
}

}  // namespace
