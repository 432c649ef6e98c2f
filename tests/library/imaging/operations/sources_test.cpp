/*
 * Tests how images enter the program: files carrying an EXIF orientation (a JPEG APP1 segment or a
 * PNG eXIf chunk) read through OpenExifPngFile, header-only size checks with HugePicture,
 * GetImageOfFile's failure message, bitmap conversion, texture tiling on a canvas, and scanning
 * through SANE's test backend. Inputs are built in memory, with libexif making the EXIF block and
 * zlib's crc32 the PNG chunk checksums, and are written under the hermetic test root by Put. The
 * Scanner fixture writes SANE configuration files and points SANE_CONFIG_DIR at them for each of
 * its tests.
 */
#include <gtest/gtest.h>
#include <libexif/exif-data.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/gui/Canvas.h"
#include "tests/library/imaging/operations/Pictures.h"
#include "tests/support/Pixels.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;
using quarvel::test::Bgra;
using quarvel::test::Encoded;
using quarvel::test::ImageOf;
using quarvel::test::Picture;
using quarvel::test::Plain;
using quarvel::test::Rgb;
using quarvel::test::WriteFile;

// A TIFF-ordered EXIF block ("Exif\0\0" first) recording an orientation, made with libexif.
std::string ExifBlock(int orientation) {
  ExifData* data = exif_data_new();
  exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
  ExifEntry* entry = exif_entry_new();
  // The content takes its own reference to the entry, so the unref below drops only this
  // function's.
  exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
  // Initialising gives the entry the tag's type and size, so the short can then be written into
  // entry->data in Intel order, matching the block's byte order.
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(orientation));
  exif_entry_unref(entry);
  unsigned char* bytes = nullptr;
  unsigned int size = 0;
  // libexif allocates the saved bytes with malloc; they are copied into the string and then freed.
  exif_data_save_data(data, &bytes, &size);
  std::string block(reinterpret_cast<char*>(bytes), size);
  std::free(bytes);
  exif_data_unref(data);
  return block;
}

// A picture 40 x 20: left half red, right half blue.
im::Dib Halves() {
  return Picture(40, 20, [](int x, int) { return x < 20 ? Bgra(255, 0, 0) : Bgra(0, 0, 255); });
}

// The JPEG of Halves with an APP1 EXIF segment after its start marker.
std::string JpegWithOrientation(int orientation) {
  const std::string jpeg = Encoded(Halves(), im::Format::Jpeg);
  const std::string exif = ExifBlock(orientation);
  // A JPEG segment length counts its own two bytes but not the FF E1 marker and is written high
  // byte first, so it cannot describe more than 65533 bytes of EXIF.
  const std::size_t length = exif.size() + 2;
  std::string segment = "\xFF\xE1";
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  // The segment goes right after the two-byte start-of-image marker.
  return jpeg.substr(0, 2) + segment + exif + jpeg.substr(2);
}

// Builds a PNG chunk: the data length as four big-endian bytes, the type, the data, then the
// CRC-32 of type and data (not of the length), also big-endian; empty data still gives the 12-byte
// chunk IEND needs.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  for (int shift = 24; shift >= 0; shift -= 8)
    chunk += static_cast<char>(data.size() >> shift);
  chunk += type + data;
  const std::string crcInput = type + data;
  const auto crc = static_cast<std::uint32_t>(crc32(
      0, reinterpret_cast<const Bytef*>(crcInput.data()), static_cast<uInt>(crcInput.size())));
  for (int shift = 24; shift >= 0; shift -= 8)
    chunk += static_cast<char>(crc >> shift);
  return chunk;
}

// The PNG of Halves with an eXIf chunk (EXIF without its "Exif\0\0" header) after IHDR.
std::string PngWithOrientation(int orientation) {
  const std::string png = Encoded(Halves(), im::Format::Png);
  // 8 signature bytes plus the 25-byte IHDR chunk (4 length, 4 type, 13 data, 4 CRC), which PNG
  // requires to come first.
  const std::size_t afterHeader = 8 + 25;
  // substr(6) drops the "Exif\0\0" header that eXIf does not carry.
  return png.substr(0, afterHeader) + Chunk("eXIf", ExifBlock(orientation).substr(6)) +
         png.substr(afterHeader);
}

bool Reddish(std::uint32_t rgb) {
  // rgb is 0xRRGGBB; the thresholds are loose because the JPEG is lossy.
  return (rgb >> 16) > 200 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 60;
}
bool Bluish(std::uint32_t rgb) {
  return (rgb & 0xFF) > 200 && ((rgb >> 8) & 0xFF) < 60 && (rgb >> 16) < 60;
}

class ImageSources : public quarvel::test::HermeticTest {
 protected:
  // Returns the full path so callers can pass it straight on.
  std::string Put(const std::string& name, const std::string& content) {
    const std::string path = root() + "/" + name;
    WriteFile(path, content);
    return path;
  }
  static UnicodeString Wide(const std::string& path) { return quarvel::Utf8ToUnicode(path); }
};

TEST_F(ImageSources, JpegWithOrientationSixLoadsUpright) {
  const std::unique_ptr<TIM2_Image> image(
      OpenExifPngFile(Wide(Put("photo.jpg", JpegWithOrientation(6)))));
  ASSERT_NE(image, nullptr);
  // Orientation 6 turns the 40 x 20 picture into 20 x 40.
  ASSERT_EQ(image->Width(), 20);
  ASSERT_EQ(image->Height(), 40);
  // Turned a quarter clockwise: the left (red) half is now on top.
  EXPECT_TRUE(Reddish(Rgb(*image, 10, 8)));
  EXPECT_TRUE(Bluish(Rgb(*image, 10, 32)));

  TIM2_Image* loaded = nullptr;
  TBitmap* bitmap = new TBitmap;
  // GetImageOfFile applies the same orientation, hence a height of 40.
  ASSERT_TRUE(GetImageOfFile(Wide(root() + "/photo.jpg"), loaded, bitmap, false));
  const std::unique_ptr<TIM2_Image> owned(loaded);
  // When an image is produced, the bitmap argument is expected to be cleared to nullptr.
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(loaded->Height(), 40);
}

TEST_F(ImageSources, PngEXifChunkTurnsThePicture) {
  const std::unique_ptr<TIM2_Image> image(
      OpenExifPngFile(Wide(Put("photo.png", PngWithOrientation(8)))));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->Width(), 20);
  // A quarter counter-clockwise: the left (red) half goes to the bottom.
  EXPECT_EQ(Rgb(*image, 5, 35), 0xFF0000u);
  EXPECT_EQ(Rgb(*image, 5, 5), 0x0000FFu);
}

TEST_F(ImageSources, WhichFilesGoThroughTheOrientationReader) {
  const std::string turned = JpegWithOrientation(3);
  struct Case {
    std::string name;
    std::string content;
    bool turnedUpright;
  };
  // nullptr means the file is left to the normal loader. The cases show that the extension is
  // matched as any piece of the list in either case, that the content and not the name picks the
  // decoder, that names beginning with "c_" are passed over, and that a JPEG with no orientation
  // or with orientation 1 also gives nullptr.
  const Case cases[] = {
      {"a.JPG", turned, true},
      {"a.jp", turned, true},                                     // a piece of ".JPEG.JPG.TIF.TIFF"
      {"a.tif", turned, true},                                    // the content decides the format
      {"a.jfif", turned, false},                                  // not in the list
      {"c_photo.jpg", turned, false},                             // a scrambled file's name
      {"plain.jpg", Encoded(Halves(), im::Format::Jpeg), false},  // no orientation
      {"upright.jpg", JpegWithOrientation(1), false},
      {"plain.png", Encoded(Halves(), im::Format::Png), false},  // no eXIf chunk
      {"noext", turned, false},
  };
  for (const Case& c : cases) {
    // In Windows form, whose last "\" separates the file name.
    std::string path = "C:" + Put(c.name, c.content);
    std::replace(path.begin(), path.end(), '/', '\\');
    const std::unique_ptr<TIM2_Image> image(OpenExifPngFile(Wide(path)));
    EXPECT_EQ(image != nullptr, c.turnedUpright) << c.name;
    if (image != nullptr) {
      // Orientation 3 is a half turn, so the blue right half comes to the left.
      EXPECT_TRUE(Bluish(Rgb(*image, 5, 5))) << c.name;  // 180 degrees
    }
  }
  // An upright PNG whose eXIf says 1 still goes through the reader, unchanged.
  const std::unique_ptr<TIM2_Image> png(
      OpenExifPngFile(Wide(Put("one.png", PngWithOrientation(1)))));
  ASSERT_NE(png, nullptr);
  // Orientation 1 leaves red on the left.
  EXPECT_EQ(Rgb(*png, 5, 5), 0xFF0000u);
}

TEST_F(ImageSources, HugePictureReadsOnlyTheHeader) {
  std::string ihdr;
  // Width and height, both 100000, as big-endian words.
  for (std::uint32_t value : {100000u, 100000u}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      ihdr += static_cast<char>(value >> shift);
  }
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
  const std::string huge =
      std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) + Chunk("IEND", "");
  EXPECT_TRUE(HugePicture(Wide(Put("huge.png", huge))));
  EXPECT_FALSE(HugePicture(Wide(Put("small.png", Encoded(Halves(), im::Format::Png)))));
  // 30000 x 10001 grey (one sample) is below 900000000; in colour (three) it is above
  // 900000000 / 3.
  std::string grey = ihdr;
  // The first 8 bytes of IHDR data are width and height; grey[9] below is the colour-type byte
  // after the bit depth.
  grey.replace(0, 8, std::string("\x00\x00\x75\x30\x00\x00\x27\x11", 8));
  // Colour type 0 is greyscale: 30000 x 10001 = 300030000 samples, below the limit.
  grey[9] = 0;
  EXPECT_FALSE(HugePicture(Wide(Put(
      "grey.png", std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", grey) + Chunk("IEND", "")))));
  // Colour type 2 is truecolour: three samples per pixel make 900090000, above 900000000.
  grey[9] = 2;
  EXPECT_TRUE(HugePicture(Wide(Put(
      "rgb.png", std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", grey) + Chunk("IEND", "")))));
  // A missing file is not reported as huge.
  EXPECT_FALSE(HugePicture(Wide(root() + "/missing.png")));
}

TEST_F(ImageSources, GetImageOfFileReportsALoadFailureOncePerRun) {
  // Records each dialog shown so the test can read its text instead of waiting on it.
  quarvel::test::ScriptedDialogs dialogs;
  TIM2_Image* image = nullptr;
  TBitmap* bitmap = nullptr;
  EXPECT_FALSE(GetImageOfFile(Wide(root() + "/missing.png"), image, bitmap, false));
  // A missing file fails without any message.
  EXPECT_TRUE(dialogs.shown().empty());

  const std::string broken = Put("broken.bmp", "BM this is no picture at all");
  // The broken file fails on both attempts, but the message appears only once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(GetImageOfFile(Wide(broken), image, bitmap, false));
    // The image pointer is left null on failure.
    EXPECT_EQ(image, nullptr);
  }
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(
      dialogs.shown()[0].text,
      u"Une erreur s'est produite, l'image ne peux pas s'ouvrir. Veuillez redemarrer Velumo.");

  // A later good file still loads after the message has been shown, and the caller owns the image.
  ASSERT_TRUE(GetImageOfFile(Wide(Put("fine.bmp", Encoded(Halves(), im::Format::Bmp))), image,
                             bitmap, true));
  const std::unique_ptr<TIM2_Image> owned(image);
  EXPECT_EQ(image->Width(), 40);
}

TEST_F(ImageSources, BitmapBecomesAnImageWithAnOptionalTransparentColour) {
  TBitmap bitmap;
  bitmap.SetSize(4, 3);
  bitmap.Canvas()->Brush()->SetColor(0x0000FF00);  // green
  // Only the left two columns are filled green; the rest is expected white.
  bitmap.Canvas()->FillRect(TRect(0, 0, 2, 3));
  TColor green = 0x0000FF00;
  // With true, pixels of the given colour become 0, alpha and colour alike.
  const std::unique_ptr<TIM2_Image> keyed(GetImageFromBitmap(&bitmap, &green, true));
  ASSERT_NE(keyed, nullptr);
  EXPECT_EQ(quarvel::test::At(*keyed, 1, 2), 0u);
  EXPECT_EQ(quarvel::test::At(*keyed, 2, 2), Bgra(255, 255, 255));
  // With false, green pixels are kept as they are.
  const std::unique_ptr<TIM2_Image> plain(GetImageFromBitmap(&bitmap, &green, false));
  EXPECT_EQ(quarvel::test::At(*plain, 1, 2), Bgra(0, 255, 0));
  TBitmap empty;
  // An empty bitmap gives nullptr.
  EXPECT_EQ(GetImageFromBitmap(&empty, nullptr, false), nullptr);
}

TEST_F(ImageSources, TextureTilesOnAGridAnchoredAtTheOrigin) {
  const std::string tile =
      Put("tile.bmp", Encoded(Picture(10, 10, [](int x, int y) { return Bgra(x * 20, y * 20, 0); }),
                              im::Format::Bmp));
  TBitmap page;
  page.SetSize(60, 60);
  // PlaceTexture takes a non-const char pointer, so the path is copied into a terminated buffer.
  std::vector<char> name(tile.begin(), tile.end());
  name.push_back('\0');
  PlaceTexture(page.Canvas()->Handle(), RECT{15, 15, 45, 45}, name.data());
  // Every pixel shows the tile's pixel at its coordinates modulo the tile size.
  for (const auto& [x, y] : {std::pair{15, 15}, std::pair{27, 38}, std::pair{44, 44}}) {
    // The grid starts at the canvas origin, not at the rectangle's corner: (15, 15) shows tile
    // pixel (5, 5), red and green 100, where a grid anchored at the rectangle would show (0, 0);
    // (27, 38) shows (7, 8), giving 140 and 160.
    EXPECT_EQ(quarvel::test::PixelAt(page, x, y),
              static_cast<std::uint32_t>(((x % 10) * 20) << 16 | ((y % 10) * 20) << 8))
        << x << "," << y;
  }
  char missing[] = "/nonexistent/tile.bmp";
  // With a missing file the call only has to return.
  PlaceTexture(page.Canvas()->Handle(), RECT{0, 0, 10, 10}, missing);  // nothing happens
}

class Scanner : public ImageSources {
 protected:
  void SetUp() override {
    ImageSources::SetUp();
    // dll.conf enables the test backend; test.conf asks for two devices, 8-bit grey by default,
    // 25.4 dots per inch so one pixel per millimetre, and a 40 x 30 mm scan area.
    Put("sane/dll.conf", "test\n");
    Put("sane/test.conf",
        "number_of_devices 2\nmode Gray\ndepth 8\nresolution 25.4\n"
        "test-picture \"Color pattern\"\ntl_x 0.0\ntl_y 0.0\nbr_x 40.0\nbr_y 30.0\n");
    // The last argument 1 overwrites any value already in the environment, so the scanner set-up
    // comes from these files.
    setenv("SANE_CONFIG_DIR", (root() + "/sane").c_str(), 1);
  }
  void TearDown() override {
    // Cleared so that later tests do not inherit the directory.
    unsetenv("SANE_CONFIG_DIR");
    ImageSources::TearDown();
  }
};

TEST_F(Scanner, TestBackendScansAColourPicture) {
  AnsiString source;
  // An empty source lets ScanImage pick the first device and write its name back; 3 asks for
  // colour even though test.conf sets Gray mode.
  const std::unique_ptr<TIM2_Image> colour(ScanImage(source, false, 3));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(source, "test:0");
  EXPECT_EQ(colour->BitColors(), 24);
  EXPECT_NEAR(colour->Width(), 40, 1);  // 40 mm at 25.4 dots per inch
  EXPECT_NEAR(colour->Height(), 30, 1);
  bool coloured = false;
  for (int x = 0; x < colour->Width(); ++x) {
    const std::uint32_t rgb = Rgb(*colour, x, colour->Height() / 2);
    // At least one pixel of the middle row must have channels that differ.
    coloured = coloured || (rgb >> 16) != (rgb & 0xFF) || ((rgb >> 8) & 0xFF) != (rgb & 0xFF);
  }
  EXPECT_TRUE(coloured);

  AnsiString second = "test:1";
  const std::unique_ptr<TIM2_Image> grey(
      ScanImage(second, true, 2));  // chosen headless: the default
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(second, "test:1");
  for (int x = 0; x < grey->Width(); ++x) {
    const std::uint32_t rgb = Rgb(*grey, x, 3);
    EXPECT_EQ(rgb >> 16, rgb & 0xFF);
  }

  AnsiString unknown = "nosuch:device";
  // An unknown device gives nullptr and leaves the name as passed.
  EXPECT_EQ(ScanImage(unknown, false, 3), nullptr);
  EXPECT_EQ(unknown, "nosuch:device");
}

}  // namespace
