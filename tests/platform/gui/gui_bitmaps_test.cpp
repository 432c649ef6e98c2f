// Device-dependent bitmaps: memory device contexts, selection and deletion rules, sizes, and
// pixels carried through CreateDIBitmap and BitBlt.
#include "platform/gui/Bitmaps.h"
#include "platform/gui/Canvas.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::PixelAt;

class DdbTest : public quarvel::test::HermeticTest {};

TEST_F(DdbTest, SelectionDeletionAndSize) {
  // A memory device context made with no reference context.
  const HDC memory = CreateCompatibleDC(nullptr);
  ASSERT_NE(memory, nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(memory, 7, 3);
  ASSERT_NE(bitmap, nullptr);
  BITMAP record{};
  EXPECT_EQ(GetObjectW(nullptr, sizeof record, &record), 0);
  // With a zero size and no buffer, GetObject returns the size of the BITMAP record it would fill.
  EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  ASSERT_EQ(GetObjectA(bitmap, sizeof record, &record), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(record.bmWidth, 7);
  EXPECT_EQ(record.bmHeight, 3);
  // Bitmaps are 32 bits per pixel, so a row of 7 pixels takes 7 * 4 = 28 bytes.
  EXPECT_EQ(record.bmBitsPixel, 32);
  EXPECT_EQ(record.bmWidthBytes, 28);

  const HGDIOBJ stock = SelectObject(memory, bitmap);
  ASSERT_NE(stock, nullptr) << "a new memory device context holds a stock bitmap";
  EXPECT_EQ(DeleteObject(bitmap), 0) << "a selected bitmap cannot be deleted";
  const HDC second = CreateCompatibleDC(nullptr);
  // The bitmap is still selected in memory, so a second device context cannot take it.
  EXPECT_EQ(SelectObject(second, bitmap), nullptr) << "one device context at a time";
  TBitmap canvas;
  canvas.SetSize(2, 2);
  EXPECT_EQ(SelectObject(canvas.Canvas()->Handle(), bitmap), nullptr)
      << "only memory device contexts take a bitmap";
  // Reselecting the stock bitmap returns the test bitmap, which is then free to be deleted.
  EXPECT_EQ(SelectObject(memory, stock), bitmap);
  EXPECT_EQ(DeleteObject(bitmap), 1);
  EXPECT_EQ(SelectObject(memory, bitmap), nullptr) << "a deleted handle stays invalid";
  EXPECT_EQ(DeleteDC(canvas.Canvas()->Handle()), 0) << "not a memory device context";
  EXPECT_EQ(DeleteDC(second), 1);
  EXPECT_EQ(DeleteDC(memory), 1);
  // Deleting the same device context twice fails the second time.
  EXPECT_EQ(DeleteDC(memory), 0);

  // A zero width, a negative height and a width of 70000 are all refused.
  for (const auto& [width, height] : {std::pair{0, 4}, {4, -1}, {70000, 1}}) {
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, width, height), nullptr) << width << "x" << height;
  }
}

TEST_F(DdbTest, DeletingTheDeviceContextReleasesItsBitmap) {
  const HDC memory = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(memory, 2, 2);
  ASSERT_NE(SelectObject(memory, bitmap), nullptr);
  // Deleting the device context releases its bitmap, so the delete that follows succeeds.
  EXPECT_EQ(DeleteDC(memory), 1);
  EXPECT_EQ(DeleteObject(bitmap), 1);
}

TEST_F(DdbTest, DibPixelsDrawnOnTheBitmapAndCopiedToACanvas) {
  // A 2 x 2 bottom-up 24-bit DIB: bottom row blue, red; top row green, white.
  BITMAPINFO info{};
  // Each 2-pixel 24-bit row has 6 bytes of color, padded to 8, so the two rows fill the 16 bytes
  // of bits.
  info.bmiHeader = BITMAPINFOHEADER{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const std::uint8_t bits[16] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
  const HBITMAP bitmap =
      CreateDIBitmap(nullptr, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
  ASSERT_NE(bitmap, nullptr);
  const HDC memory = CreateCompatibleDC(nullptr);
  const HGDIOBJ stock = SelectObject(memory, bitmap);

  // Drawing on the memory device context changes the bitmap.
  const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  const HGDIOBJ brush = SelectObject(memory, black);
  const HGDIOBJ pen = SelectObject(memory, GetStockObject(BLACK_PEN));
  // The black pen and black brush paint x 1 to 2 and y 0 to 1 of the 2 x 2 bitmap: its right
  // column, the right edge being exclusive.
  EXPECT_EQ(Rectangle(memory, 1, 0, 3, 2), 1);  // the right column

  TBitmap canvas;
  canvas.SetSize(5, 4);
  // The 2 x 2 bitmap lands at (1, 1) on the canvas; pixels are read back as 0xRRGGBB, so the top
  // row is green then black and the bottom row blue then black.
  EXPECT_EQ(BitBlt(canvas.Canvas()->Handle(), 1, 1, 2, 2, memory, 0, 0, SRCCOPY), 1);
  EXPECT_EQ(PixelAt(canvas, 1, 1), 0x00FF00u);
  EXPECT_EQ(PixelAt(canvas, 2, 1), 0x000000u);
  EXPECT_EQ(PixelAt(canvas, 1, 2), 0x0000FFu);
  EXPECT_EQ(PixelAt(canvas, 2, 2), 0x000000u);
  // Canvas pixels outside the copied square keep their white.
  EXPECT_EQ(PixelAt(canvas, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(canvas, 3, 3), 0xFFFFFFu);
  // Any raster operation other than SRCCOPY is refused.
  EXPECT_EQ(BitBlt(canvas.Canvas()->Handle(), 0, 0, 1, 1, memory, 0, 0, 0), 0) << "SRCCOPY only";

  SelectObject(memory, pen);
  SelectObject(memory, brush);
  SelectObject(memory, stock);
  // With only the stock bitmap there is nothing to copy from.
  EXPECT_EQ(BitBlt(canvas.Canvas()->Handle(), 0, 0, 1, 1, memory, 0, 0, SRCCOPY), 0);
  EXPECT_EQ(DeleteObject(black), 1);
  EXPECT_EQ(DeleteObject(bitmap), 1);
  EXPECT_EQ(DeleteDC(memory), 1);

  // A 12-bit DIB is refused.
  info.bmiHeader.biBitCount = 12;
  EXPECT_EQ(CreateDIBitmap(nullptr, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS),
            nullptr);
}

}  // namespace
