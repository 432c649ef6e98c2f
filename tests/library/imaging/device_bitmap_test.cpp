// Device bitmaps of an image: MakeDDB and GetHBITMAP drawn onto a canvas through a memory
// device context.
#include <memory>

#include "library/imaging/Cimgman2.h"
#include "library/imaging/engine/Engine.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;
using quarvel::test::PixelAt;

// Takes a reference on the image when made and gives it back when destroyed, so the image lives
// for the scope of the holder.
struct Held {
  explicit Held(TIM2_Image* image) : image(image) { image->AddRef(); }
  ~Held() { image->Release(); }
  TIM2_Image* operator->() const { return image; }
  TIM2_Image* image;
};

// Copies the whole bitmap onto a fresh white canvas of its size plus a one-pixel margin.
void Show(HBITMAP bitmap, TBitmap& canvas) {
  BITMAP record{};
  // GetObjectW returns the byte count it filled. A full record means the handle is a live bitmap;
  // the tests also use a return of 0 to detect a deleted one.
  ASSERT_EQ(GetObjectW(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
  canvas.SetSize(record.bmWidth + 1, record.bmHeight + 1);
  const HDC memory = CreateCompatibleDC(canvas.Canvas()->Handle());
  // A bitmap can only be a BitBlt source once selected into a memory DC. The old object is put
  // back before DeleteDC, so the bitmap is no longer selected and the caller can delete it.
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(BitBlt(canvas.Canvas()->Handle(), 0, 0, record.bmWidth, record.bmHeight, memory, 0, 0,
                   SRCCOPY),
            1);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

class DeviceBitmap : public quarvel::test::HermeticTest {};

TEST_F(DeviceBitmap, MakeDdbCarriesThePixelsAtTheAskedSize) {
  // Left half red, right half blue; a palette image of the same pattern.
  im::Dib colour;
  colour.Allocate(8, 4, 24);
  im::Dib palette;
  palette.Allocate(8, 4, 8);
  // RGBQUAD order is blue, green, red: entry 1 is red and entry 2 is blue.
  palette.palette[1] = RGBQUAD{0, 0, 255, 0};
  palette.palette[2] = RGBQUAD{255, 0, 0, 0};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // 24-bit rows are B, G, R, so the left half sets only byte 2 (red) and the right half only
      // byte 0 (blue).
      colour.Row(y)[3 * x] = x < 4 ? 0 : 255;
      colour.Row(y)[3 * x + 2] = x < 4 ? 255 : 0;
      palette.Row(y)[x] = x < 4 ? 1 : 2;
    }
  }
  for (const im::Dib& dib : {colour, palette}) {
    const Held image(new TIM2_Image(im::FromDib(dib), 0));
    TBitmap canvas;
    // A size of 0, 0 gives the image's own 8 x 4, so the canvas becomes 9 x 5.
    const HBITMAP same = image->MakeDDB(canvas.Canvas()->Handle(), 0, 0);
    ASSERT_NE(same, nullptr);
    Show(same, canvas);
    EXPECT_EQ(canvas.Width(), 9);
    EXPECT_EQ(canvas.Height(), 5);
    // PixelAt here returns 0xRRGGBB, so 0xFF0000 is red.
    EXPECT_EQ(PixelAt(canvas, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(canvas, 7, 3), 0x0000FFu);
    EXPECT_EQ(PixelAt(canvas, 8, 4), 0xFFFFFFu) << "outside the bitmap";
    EXPECT_EQ(DeleteObject(same), 1) << "the caller owns a device bitmap";

    // At 16 x 8, every source pixel covers two by two, so (1, 6) is still in the red half and (14,
    // 1) in the blue.
    const HBITMAP doubled = image->MakeDDB(canvas.Canvas()->Handle(), 16, 8);
    ASSERT_NE(doubled, nullptr);
    Show(doubled, canvas);
    EXPECT_EQ(canvas.Width(), 17);
    EXPECT_EQ(PixelAt(canvas, 1, 6), 0xFF0000u);
    EXPECT_EQ(PixelAt(canvas, 14, 1), 0x0000FFu);
    EXPECT_EQ(DeleteObject(doubled), 1);
  }
  TIM2_Image empty;
  // An image with no pixels yields no bitmap from either call.
  EXPECT_EQ(empty.MakeDDB(nullptr, 4, 4), nullptr);
  EXPECT_EQ(empty.GetHBITMAP(), nullptr);
}

TEST_F(DeviceBitmap, GetHbitmapIsOwnedByTheImage) {
  im::Dib dib;
  dib.Allocate(3, 2, 32);
  for (std::size_t i = 0; i < dib.bits.size(); i += 4) {
    // Every pixel is B = 10, G = 20, R = 30 with alpha 0; zero alpha must not make the drawing
    // transparent.
    dib.bits[i] = 10, dib.bits[i + 1] = 20, dib.bits[i + 2] = 30, dib.bits[i + 3] = 0;
  }
  HBITMAP first = nullptr;
  {
    const Held image(new TIM2_Image(im::FromDib(dib), 0));
    first = image->GetHBITMAP();
    ASSERT_NE(first, nullptr);
    TBitmap canvas;
    Show(first, canvas);
    EXPECT_EQ(PixelAt(canvas, 2, 1), 0x1E140Au) << "the colour as it is, alpha dropped";
    // Each call deletes the handle the image gave out before, so callers must not keep or delete
    // it.
    const HBITMAP second = image->GetHBITMAP();
    ASSERT_NE(second, nullptr);
    BITMAP record{};
    EXPECT_EQ(GetObjectW(first, sizeof record, &record), 0) << "the previous one is deleted";
    EXPECT_EQ(GetObjectW(second, sizeof record, &record), static_cast<int>(sizeof record));
    first = second;
  }
  BITMAP record{};
  // Releasing the last reference at the end of the block also deletes the current handle.
  EXPECT_EQ(GetObjectW(first, sizeof record, &record), 0) << "deleted with the image";
}

}  // namespace
