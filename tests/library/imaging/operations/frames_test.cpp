/*
 * Tests frame compositing on TIM2_Image: the opening size read from a frame's settings, framing a
 * photo inside the opening, contour overlays, the TGestMasques cache of framed photos and its
 * eviction order, the thumbnail background choice, and placing a frame or mask onto a page. Frames
 * writes a 300 x 200 PNG frame with a transparent centre and, optionally, an .ini with the same
 * base name whose [Transparence] section gives the opening. FrameCache and PagePlacement extend
 * this fixture and write their own files in SetUp, before each test body runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "library/geometry/Lpoint.h"
#include "tests/library/imaging/operations/Pictures.h"
#include "tests/support/TestSupport.h"

namespace {

namespace im = quarvel::imaging;
using quarvel::test::At;
using quarvel::test::Bgra;
using quarvel::test::Encoded;
using quarvel::test::ImageOf;
using quarvel::test::Picture;
using quarvel::test::Plain;
using quarvel::test::Rgb;
using quarvel::test::WriteFile;

// 0x00RRGGBB values, the form Rgb returns, unlike the BGRA words that Bgra builds.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

// A 300 x 200 frame, opaque blue around a transparent opening (100, 50) - (200, 150).
im::Dib Frame() {
  return Picture(300, 200, [](int x, int y) {
    // Inside the opening the pixel is 0, meaning alpha 0; elsewhere it is blue at alpha 255.
    return x >= 100 && x < 200 && y >= 50 && y < 150 ? 0u : Bgra(0, 0, 255);
  });
}

class Frames : public quarvel::test::HermeticTest {
 protected:
  std::string Put(const std::string& name, const std::string& content) {
    const std::string path = root() + "/" + name;
    WriteFile(path, content);
    return path;
  }
  // The frame file, with settings giving its opening unless `settings` is empty.
  std::unique_ptr<TIM2_Image> FrameFile(const std::string& settings,
                                        const std::string& name = "cadre") {
    // The settings file shares the PNG's base name; an empty string writes none, leaving the frame
    // without an opening.
    const std::string path = Put(name + ".png", Encoded(Frame(), im::Format::Png));
    if (!settings.empty()) Put(name + ".ini", settings);
    return std::make_unique<TIM2_Image>(path.c_str(), 0, nullptr);
  }
  // Matches the transparent opening of Frame() exactly.
  static constexpr const char* kOpening =
      "[Transparence]\nLeft=100\nTop=50\nRight=200\nBottom=150\n";
};

TEST_F(Frames, OpeningSizeFromTheSettingsScaledToTheShownFrame) {
  // An opening of 200 x 100, from (50, 0) to (250, 100).
  const auto frame = FrameFile("[Transparence]\nLeft=50\nRight=250\nTop=0\nBottom=100\n");
  SIZE shown{150, 100};
  // Scaled by the shown width over the frame's 300: 150 / 300 = 0.5.
  const SIZE opening = GetTaillePortraitCadre(frame.get(), &shown);
  EXPECT_EQ(opening.cx, 100);  // 200 x 150 / 300
  // 100 x 100 / 200 = 50.
  EXPECT_EQ(opening.cy, 50);
  // Without a shown size the settings' 200 comes back unscaled.
  const SIZE unscaled = GetTaillePortraitCadre(frame.get(), nullptr);
  EXPECT_EQ(unscaled.cx, 200);
  const auto bare = FrameFile("", "bare");
  // With no settings the opening is the whole shown size.
  const SIZE same = GetTaillePortraitCadre(bare.get(), &shown);
  EXPECT_EQ(same.cx, 150);
  EXPECT_EQ(same.cy, 100);
}

TEST_F(Frames, FramedPhotoShowsThePhotoInsideTheOpeningAndTheFrameOutside) {
  const auto frame = FrameFile(kOpening);
  // Fitted: the photo fills the opening and the frame keeps its size.
  {
    // AjouterCadre takes the photo pointer's address, so the photo is released from its unique_ptr
    // first and ownership is taken back from whatever pointer it leaves.
    TIM2_Image* photo = Plain(100, 100, Bgra(255, 0, 0)).release();
    AjouterCadre(&photo, frame.get(), true, nullptr, false);
    const std::unique_ptr<TIM2_Image> framed(photo);
    ASSERT_EQ(framed->Width(), 300);
    ASSERT_EQ(framed->Height(), 200);
    // Corners and centre of the opening (100..199, 50..149): the 100 x 100 photo fills it exactly.
    for (const auto& [x, y] : {std::pair{100, 50}, std::pair{150, 100}, std::pair{199, 149}}) {
      EXPECT_EQ(Rgb(*framed, x, y), kRed) << x << "," << y;
    }
    for (const auto& [x, y] :
         {std::pair{99, 100}, std::pair{5, 5}, std::pair{200, 149}, std::pair{150, 150}}) {
      EXPECT_EQ(Rgb(*framed, x, y), kBlue) << x << "," << y;
    }
  }
  // At a given size: the frame is scaled to it and the photo centred on the scaled opening.
  {
    const auto photo = Plain(40, 20, Bgra(255, 0, 0));
    SIZE size{150, 100};
    // The frame is halved to 150 x 100, so the opening becomes (50..100, 25..75), 50 x 50; the 40
    // x 20 photo centred in it spans x 55..95 and y 40..60.
    const std::unique_ptr<TIM2_Image> framed(
        photo->AjouteCadre(frame.get(), root() + "/cadre.ini", false, &size, false));
    ASSERT_NE(framed, nullptr);
    ASSERT_EQ(framed->Width(), 150);
    EXPECT_EQ(Rgb(*framed, 75, 50), kRed);  // the photo (55..95, 40..60) in the opening
    EXPECT_EQ(Rgb(*framed, 55, 40), kRed);
    // (52, 50) is inside the opening but left of the photo.
    EXPECT_EQ(Rgb(*framed, 52, 50), 0xFFFFFFu);  // opening not covered by the photo: white
    EXPECT_EQ(Rgb(*framed, 10, 10), kBlue);
    // (75, 90) lies below the opening's bottom edge at 75.
    EXPECT_EQ(Rgb(*framed, 75, 90), kBlue);
  }
}

TEST_F(Frames, ContourIsLaidOverTheFramedPhoto) {
  // Contours names an overlay file in the frame's directory; here it is a green band at x 140..159
  // across the full frame.
  const auto frame = FrameFile(std::string(kOpening) + "Contours=contour.png\n");
  Put("contour.png",
      Encoded(
          Picture(300, 200, [](int x, int) { return x >= 140 && x < 160 ? Bgra(0, 255, 0) : 0u; }),
          im::Format::Png));
  const auto photo = Plain(100, 100, Bgra(255, 0, 0));
  const std::unique_ptr<TIM2_Image> with(
      photo->AjouteCadre(frame.get(), root() + "/cadre.ini", true, nullptr, true));
  // With the last argument true the band is drawn over the photo; outside it the photo stays red.
  EXPECT_EQ(Rgb(*with, 150, 100), kGreen);
  EXPECT_EQ(Rgb(*with, 120, 100), kRed);
  const std::unique_ptr<TIM2_Image> without(
      photo->AjouteCadre(frame.get(), root() + "/cadre.ini", true, nullptr, false));
  // With false no contour is drawn.
  EXPECT_EQ(Rgb(*without, 150, 100), kRed);
}

TEST_F(Frames, FrameWithoutSettingsIsPaintedOntoThePhoto) {
  const auto frame = FrameFile("", "bare");
  TIM2_Image* photo = Plain(300, 200, Bgra(255, 0, 0)).release();
  TIM2_Image* const before = photo;
  // With no settings and a photo the frame's size, the frame is painted onto the photo in place:
  // the pointer is unchanged, the transparent centre shows red and the border blue.
  AjouterCadre(&photo, frame.get(), false, nullptr, true);
  const std::unique_ptr<TIM2_Image> kept(photo);
  EXPECT_EQ(photo, before);
  EXPECT_EQ(Rgb(*photo, 150, 100), kRed);
  EXPECT_EQ(Rgb(*photo, 10, 10), kBlue);
  const auto small = Plain(30, 20, Bgra(255, 0, 0));
  // Returns nullptr yet still paints the frame onto small, scaled by 30 / 300 = 0.1, so its
  // opening maps to (10..20, 5..15).
  EXPECT_EQ(small->AjouteCadre(frame.get(), root() + "/bare.ini", true, nullptr, false), nullptr);
  EXPECT_EQ(Rgb(*small, 15, 10), kRed);  // the frame scaled to the photo: its opening
  EXPECT_EQ(Rgb(*small, 1, 1), kBlue);
}

class FrameCache : public Frames {
 protected:
  // Writes cadre.png with its opening settings and 24 photos p0..p23, each 20 x 10 with red i x
  // 10.
  void SetUp() override {
    Frames::SetUp();
    // Only the files are wanted; the returned image is dropped at once.
    FrameFile(kOpening);
    for (int i = 0; i < 24; ++i) {
      Put("p" + std::to_string(i) + ".png",
          Encoded(Picture(20, 10, [i](int, int) { return Bgra(i * 10, 0, 0); }), im::Format::Png));
    }
  }
  AnsiString Photo(int i) const { return root() + "/p" + std::to_string(i) + ".png"; }
  AnsiString FrameName() const { return root() + "/cadre.png"; }
  // Lists the cached records' photo names in record order.
  std::vector<AnsiString> Photos(const TGestMasques& cache) const {
    std::vector<AnsiString> photos;
    for (const auto& record : cache.Records())
      photos.push_back(record->photoFile);
    return photos;
  }
  bool Holds(const TGestMasques& cache, int i) const {
    const auto photos = Photos(cache);
    return std::find(photos.begin(), photos.end(), Photo(i)) != photos.end();
  }
};

TEST_F(FrameCache, FramedPhotoIsScaledIntoTheOpeningAndKeptOnce) {
  TGestMasques cache;
  SIZE size{300, 200};
  // Photo 3 has red 30 = 0x1E, the value read inside the opening below.
  TIM2_Image* framed = cache.GetImageWithMasque(Photo(3), FrameName(), true, &size);
  ASSERT_NE(framed, nullptr);
  // The 20 x 10 photo is scaled by 5 to 100 x 50 and fitted: the frame grows to keep it.
  EXPECT_EQ(framed->Width(), 300);
  EXPECT_EQ(framed->Height(), 100);
  EXPECT_EQ(Rgb(*framed, 150, 50), 0x1E0000u);
  EXPECT_EQ(Rgb(*framed, 10, 50), kBlue);
  // A second identical request returns the same object and counts another use.
  EXPECT_EQ(cache.GetImageWithMasque(Photo(3), FrameName(), true, &size), framed);
  ASSERT_EQ(cache.Records().size(), 1u);
  EXPECT_EQ(cache.Records()[0]->useCount, 2);
  EXPECT_EQ(cache.FrameCount(), 1u);
  // Another size replaces the record.
  SIZE other{150, 100};
  // A different size rebuilds the record for that photo, with width 150 and its use count back to
  // 1.
  TIM2_Image* resized = cache.GetImageWithMasque(Photo(3), FrameName(), false, &other);
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->Width(), 150);
  ASSERT_EQ(cache.Records().size(), 1u);
  EXPECT_EQ(cache.Records()[0]->width, 150);
  EXPECT_EQ(cache.Records()[0]->useCount, 1);
  EXPECT_EQ(cache.FrameCount(), 1u);  // the frame is loaded once
  // Without frame file, the photo as loaded; a missing photo gives nothing.
  TIM2_Image* bare = cache.GetImageWithMasque(Photo(4), root() + "/none.png", true, &size);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Width(), 20);
  EXPECT_EQ(cache.GetImageWithMasque(root() + "/none.png", FrameName(), true, &size), nullptr);
  // Free drops every record and every cached frame.
  cache.Free();
  EXPECT_TRUE(cache.Records().empty());
  EXPECT_EQ(cache.FrameCount(), 0u);
}

TEST_F(FrameCache, LeastUsedRecordIsEvictedFirstAndTheEarlierOneOnATie) {
  TGestMasques cache;
  SIZE size{300, 200};
  // Each of the 21 photos gets a record with count 1.
  for (int i = 0; i < 21; ++i)
    ASSERT_NE(cache.GetImageWithMasque(Photo(i), FrameName(), true, &size), nullptr);
  for (int i = 0; i < 21; ++i) {
    // Every photo except 3 and 5 is requested again, reaching count 2.
    if (i != 5 && i != 3) cache.GetImageWithMasque(Photo(i), FrameName(), true, &size);
  }
  ASSERT_EQ(cache.Records().size(), 21u);
  // A 22nd photo keeps the size at 21, so one record is evicted: 3 and 5 both count 1, and 3 was
  // added first.
  cache.GetImageWithMasque(Photo(21), FrameName(), true, &size);
  EXPECT_EQ(cache.Records().size(), 21u);
  EXPECT_FALSE(Holds(cache, 3));  // count 1, before photo 5
  EXPECT_TRUE(Holds(cache, 5));
  cache.GetImageWithMasque(Photo(21), FrameName(), true, &size);  // a hit: photo 21 counts 2
  // Photo 22 then evicts 5, the only record left at count 1.
  cache.GetImageWithMasque(Photo(22), FrameName(), true, &size);
  EXPECT_FALSE(Holds(cache, 5));
  EXPECT_TRUE(Holds(cache, 21));
  EXPECT_TRUE(Holds(cache, 22));
  cache.NettoyerVecteur();  // photo 22, the only one counted once
  EXPECT_FALSE(Holds(cache, 22));
  // 21 - 1 = 20 records remain.
  EXPECT_EQ(cache.Records().size(), 20u);
}

TEST(Thumbnails, BackgroundFollowsTheOpaquePixels) {
  // Mostly white opaque: black background.
  const auto white = ImageOf(
      Picture(10, 10, [](int x, int) { return x < 7 ? Bgra(250, 245, 241) : Bgra(0, 0, 0); }));
  EXPECT_EQ(white->FindCouleurFondVignette(), 0);
  // Fully transparent: nothing counted, white.
  const auto clear = Plain(10, 10, Bgra(255, 255, 255, 159));
  // 16777215 is 0xFFFFFF, white.
  EXPECT_EQ(clear->FindCouleurFondVignette(), 16777215);
  // Dark: white.
  EXPECT_EQ(Plain(4, 4, Bgra(240, 255, 255))->FindCouleurFondVignette(), 16777215);
  // A 24-bit white picture is opaque throughout: black.
  const std::unique_ptr<TIM2_Image> opaque(
      Plain(4, 4, Bgra(255, 255, 255, 0))->Reduce(16777216, 0));
  ASSERT_EQ(opaque->BitColors(), 24);
  EXPECT_EQ(opaque->FindCouleurFondVignette(), 0);

  const auto holed =
      ImageOf(Picture(4, 2, [](int x, int) { return x == 0 ? 0u : Bgra(255, 255, 255); }));
  struct Case {
    bool white, black;
    std::uint32_t hole;
  };
  // Each flag pair goes with the colour expected in the transparent column: only white without
  // black gives white, and every other pair gives black.
  for (const Case& c : {Case{false, false, 0x000000}, Case{true, false, 0xFFFFFF},
                        Case{true, true, 0x000000}, Case{false, true, 0x000000}}) {
    const std::unique_ptr<TIM2_Image> thumbnail(holed->PrepareVignette24bits(c.white, c.black));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->BitColors(), 24);
    EXPECT_EQ(Rgb(*thumbnail, 0, 1), c.hole) << c.white << c.black;
    // Opaque white pixels keep their colour in every case.
    EXPECT_EQ(Rgb(*thumbnail, 3, 1), 0xFFFFFFu);
  }
}

}  // namespace

namespace {

class PagePlacement : public Frames {
 protected:
  void SetUp() override {
    Frames::SetUp();
    // A frame 100 x 50: blue on its left half; its mask: green on its lower right quarter.
    Put("page.png",
        Encoded(Picture(100, 50, [](int x, int) { return x < 50 ? Bgra(0, 0, 255) : 0u; }),
                im::Format::Png));
    // The _M name marks the frame's mask companion, which placing page.png also lays down.
    Put("page_M.png",
        Encoded(Picture(100, 50,
                        [](int x, int y) { return x >= 50 && y >= 25 ? Bgra(0, 255, 0) : 0u; }),
                im::Format::Png));
  }
  // A white page 201 x 101 with the frame placed on the zone (0, 0, 100, 50) shown at zoom 2.
  std::unique_ptr<TIM2_Image> Placed(const std::string& file, TRECT area) {
    // 201 x 101 leaves room for the zone shown at zoom 2, which is 200 x 100.
    auto page = Plain(201, 101, Bgra(255, 255, 255));
    TRECT zone(0, 0, 100, 50);
    // Zoom 2 doubles the frame: its blue left half covers page x 0..99, and the mask's lower right
    // quarter covers x 100..199, y 50..99.
    page->PositionnerCadre(&area, &zone, root() + "/" + file, 2.0f, TPointf{0, 0});
    return page;
  }
};

TEST_F(PagePlacement, FrameThenItsMaskAreScaledToTheShownZone) {
  const auto page = Placed("page.png", TRECT(0, 0, 100, 100));
  EXPECT_EQ(Rgb(*page, 50, 20), kBlue);
  EXPECT_EQ(Rgb(*page, 150, 20), 0xFFFFFFu);
  EXPECT_EQ(Rgb(*page, 170, 90), kGreen);  // the mask companion
  // A mask file is placed alone.
  const auto maskOnly = Placed("page_M.png", TRECT(0, 0, 100, 100));
  EXPECT_EQ(Rgb(*maskOnly, 50, 20), 0xFFFFFFu);
  EXPECT_EQ(Rgb(*maskOnly, 170, 90), kGreen);
}

TEST_F(PagePlacement, ZoneMustStartInTheAreaToTheHundredHalvesToEven) {
  struct Case {
    float areaLeft;
    bool placed;
  };
  // The zone starts at 0 (0 hundreds): an area from 49 rounds to 0, from 50 to 0 as well
  // (half to even), from 51 to 100.
  for (const Case& c : {Case{49, true}, Case{50, true}, Case{51, false}}) {
    // Only the area's left edge varies; the zone's left edge is 0.
    const auto page = Placed("page.png", TRECT(c.areaLeft, 0, 300, 100));
    // Placed means the frame's blue reached (50, 20).
    EXPECT_EQ(Rgb(*page, 50, 20) == kBlue, c.placed) << c.areaLeft;
  }
  // A loaded mask is placed the same way, keeping the page's own transparency.
  const std::unique_ptr<TIM2_Image> mask(
      new TIM2_Image((root() + "/page_M.png").c_str(), 0, nullptr));
  auto page = Plain(201, 101, Bgra(255, 255, 255));
  TRECT area(0, 0, 100, 100);
  TRECT zone(0, 0, 100, 50);
  // Takes an already loaded mask with the same area, zone and zoom; the mask's transparent pixels
  // leave the page white.
  page->PositionnerMasque(&area, &zone, mask.get(), 2.0f, TPointf{0, 0});
  EXPECT_EQ(Rgb(*page, 170, 90), kGreen);
  EXPECT_EQ(Rgb(*page, 20, 20), 0xFFFFFFu);
}

}  // namespace
