// WriteToStream: the image encoded into a framework stream and read back through the engine.
#include <memory>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "platform/files/Streams.h"
#include "tests/library/imaging/ImageFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;

class StreamWriting : public quarvel::test::HermeticTest {};

TEST_F(StreamWriting, EncodedBytesAreAppendedAndReadBack) {
  const im::Dib dib = quarvel::test::Gradient(12, 7, 24);
  TIM2_Image image(im::FromDib(dib), 0);
  // The format is an extension, with or without its dot and in any case, or a file name. Lossless
  // formats must come back exactly; JPEG may differ by up to 40.
  const struct {
    const char* format;
    im::Format expected;
    int tolerance;
  } cases[] = {{".PNG", im::Format::Png, 0},
               {"bmp", im::Format::Bmp, 0},
               {"picture.tif", im::Format::Tiff, 0},
               {".JPG", im::Format::Jpeg, 40}};
  for (const auto& c : cases) {
    TMemoryStream stream;
    // The stream holds four bytes with its position at 1, yet the encoded bytes must follow all
    // four. They are appended at the end, not written at the position.
    stream.Write("head", 4);
    stream.SetPosition(1);
    ASSERT_TRUE(image.WriteToStream(&stream, nullptr, c.format)) << c.format;
    ASSERT_GT(stream.Size(), 4) << c.format;
    const auto* bytes = static_cast<const std::uint8_t*>(stream.Memory());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "head")
        << "appended after what the stream held";
    const auto size = static_cast<std::size_t>(stream.Size() - 4);
    EXPECT_EQ(im::DetectFormat(bytes + 4, size), c.expected) << c.format;
    // The decoded image is closed through im::Close when back goes out of scope.
    const std::unique_ptr<im::Image, void (*)(im::Image*)> back(im::OpenMemory(bytes + 4, size),
                                                                im::Close);
    ASSERT_NE(back, nullptr) << c.format;
    const im::Dib* pixels = im::Pixels(back.get());
    ASSERT_NE(pixels, nullptr);
    // A negative difference means the decoded size differs from the original's.
    const int difference = quarvel::test::MaxDifference(*pixels, dib);
    EXPECT_GE(difference, 0) << c.format << ": the size changed";
    EXPECT_LE(difference, c.tolerance) << c.format;
  }

  // An unknown extension, a null stream and an empty image each return false and leave the stream
  // empty.
  TMemoryStream untouched;
  EXPECT_FALSE(image.WriteToStream(&untouched, nullptr, ".XYZ"));
  EXPECT_FALSE(image.WriteToStream(nullptr, nullptr, ".PNG"));
  EXPECT_EQ(untouched.Size(), 0);
  TIM2_Image empty;
  EXPECT_FALSE(empty.WriteToStream(&untouched, nullptr, ".PNG"));
  EXPECT_EQ(untouched.Size(), 0);
}

}  // namespace
