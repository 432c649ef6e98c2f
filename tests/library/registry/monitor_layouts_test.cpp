// Forms on two monitors side by side (1920 x 1080 primary, 1280 x 1024 on its right) with an
// application main form.
#include "tests/library/registry/LayoutFixture.h"
#include "tests/support/OffscreenScreens.h"

namespace {

using quarvel::test::Box;
using quarvel::test::kLayoutKey;
using quarvel::test::LayoutTest;
using quarvel::test::Settle;
using quarvel::test::WidgetOf;

const auto* const kScreens = ::testing::AddGlobalTestEnvironment(
    new quarvel::test::OffscreenScreens({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}));

class MonitorLayoutTest : public LayoutTest {
 protected:
  // The application's main form, made once and kept for the whole program as an application
  // keeps its own; each test puts it where it needs it.
  static TForm& MainForm(int left) {
    static TForm* main = nullptr;
    if (main == nullptr) Application->CreateForm(main);
    main->SetBounds(left, 100, 600, 400);
    return *main;
  }
};

TEST_F(MonitorLayoutTest, MonitorsAreReadFromTheWindowSystem) {
  ASSERT_EQ(Screen->MonitorCount(), 2);
  EXPECT_EQ(Screen->Width(), 1920);  // the primary monitor
  EXPECT_EQ(Screen->Height(), 1080);
  const TMonitor* const second = Screen->Monitors(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->MonitorNum(), 1);
  EXPECT_EQ(second->Left(), 1920);
  EXPECT_EQ(second->Width(), 1280);
  const TRect bounds = second->BoundsRect();
  const std::array<int, 4> edges{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
  EXPECT_EQ(edges, (std::array<int, 4>{1920, 0, 3200, 1024}));
  EXPECT_EQ(Screen->Monitors(2), nullptr);
  TForm form(nullptr);
  // The monitor holding the centre, or the nearest one.
  const std::pair<std::array<int, 4>, int> placements[] = {{{100, 100, 400, 300}, 0},
                                                           {{1800, 100, 400, 300}, 1},
                                                           {{1700, 100, 400, 300}, 0},
                                                           {{5000, 100, 400, 300}, 1},
                                                           {{-900, -900, 400, 300}, 0}};
  for (const auto& [box, monitor] : placements) {
    form.SetBounds(box[0], box[1], box[2], box[3]);
    EXPECT_EQ(form.Monitor()->MonitorNum(), monitor) << box[0];
  }
}

TEST_F(MonitorLayoutTest, SecondMonitorFormRoundTripsThere) {
  TForm& main = MainForm(100);
  {
    TForm form(nullptr);
    form.SetBounds(2000, 150, 700, 500);
    form.Show();
    Settle();
    EnregPositFenetre(kLayoutKey, &form, true, false);
  }
  int value = -1;
  EXPECT_TRUE(ReadKey("MonitorForm", value) && value == 1);
  EXPECT_TRUE(ReadKey("MonitorMainForm", value) && value == 0);
  TForm form(nullptr);
  LecturePositFenetre(kLayoutKey, &form, true, false, false);
  EXPECT_EQ(form.DefaultMonitor(), dmDesktop);
  EXPECT_EQ(Box(form), (std::array<int, 4>{2000, 150, 700, 500}));
  main.Show();
  form.Show();
  Settle();
  EXPECT_EQ(WidgetOf(form)->frameGeometry(), QRect(2000, 150, 700, 500));
  EXPECT_EQ(form.Monitor()->MonitorNum(), 1);
  main.Hide();
}

TEST_F(MonitorLayoutTest, MaximizedFormComesBackMaximizedOnItsMonitor) {
  MainForm(100);
  {
    TForm form(nullptr);
    form.SetBounds(2000, 150, 700, 500);
    form.SetWindowState(wsMaximized);
    form.Show();
    Settle();
    ASSERT_EQ(WidgetOf(form)->frameGeometry(), QRect(1920, 0, 1280, 1024));
    EnregPositFenetre(kLayoutKey, &form, true, false);
  }
  TForm form(nullptr);
  form.SetBounds(50, 60, 400, 300);
  LecturePositFenetre(kLayoutKey, &form, true, false, false);
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_EQ(form.Left(), 1920);  // moved onto the monitor, still maximized
  form.Show();
  Settle();
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_EQ(WidgetOf(form)->frameGeometry(), QRect(1920, 0, 1280, 1024));
}

TEST_F(MonitorLayoutTest, MonitorPlacementFollowsTheSavedAndCurrentMainFormMonitors) {
  struct Case {
    int savedForm, savedMain;  // saved monitor numbers
    int mainLeft;              // where the main form is at the restore
    const char16_t* name;
    TDefaultMonitor monitor;  // the form's default monitor after the restore
    bool leftSet;             // left set again (also for a maximized form)
  };
  const Case cases[] = {
      {1, 0, 100, u"FormOutils", dmDesktop, true},    // on its own monitor
      {0, 0, 100, u"FormMainMenu", dmDesktop, true},  // the main menu stays where it was
      {0, 0, 100, u"FormOutils", dmMainForm, false},  // along with the main form
      {1, 1, 2000, u"FormOutils", dmMainForm, false},
      {1, 1, 100, u"FormOutils", dmDesktop, true},      // the main form moved away since
      {5, 5, 100, u"FormOutils", dmActiveForm, false},  // no such monitor: untouched
  };
  for (const Case& c : cases) {
    Forget();
    WriteKey({{"Left", c.savedForm == 1 ? 2100 : 300},
              {"Top", 200},
              {"WindowState", 2},
              {"MonitorForm", c.savedForm},
              {"MonitorMainForm", c.savedMain}});
    MainForm(c.mainLeft);
    TForm form(nullptr);
    form.SetName(UnicodeString(c.name));
    form.SetBounds(40, 50, 400, 300);
    LecturePositFenetre(kLayoutKey, &form, false, false, false);
    EXPECT_EQ(form.DefaultMonitor(), c.monitor) << c.savedForm << c.savedMain << c.mainLeft;
    EXPECT_EQ(form.Left(), c.leftSet ? (c.savedForm == 1 ? 2100 : 300) : 40);
    EXPECT_EQ(form.Top(), 50);
    EXPECT_EQ(form.WindowState(), wsMaximized);
  }
}

TEST_F(MonitorLayoutTest, LeftIsClampedByTheSavedMonitorsWidth) {
  MainForm(100);
  for (const auto& [left, expected] : {std::pair{3200, 3200}, std::pair{3201, 10}}) {
    Forget();
    WriteKey({{"Left", left}, {"Top", 5}, {"MonitorForm", 1}, {"MonitorMainForm", 0}});
    TForm form(nullptr);
    LecturePositFenetre(kLayoutKey, &form, false, false, false);
    EXPECT_EQ(form.Left(), expected);
  }
}

TEST_F(MonitorLayoutTest, DefaultMonitorMovesAFormOntoTheChosenMonitorWhenShown) {
  TForm& main = MainForm(2000);
  struct Case {
    TDefaultMonitor monitor;
    int formLeft;
    int shownLeft;
  };
  const Case cases[] = {
      {dmMainForm, 100, 2020},   // onto the main form's monitor, same offset
      {dmMainForm, 1700, 2800},  // kept inside it: 3200 - 400
      {dmDesktop, 100, 100},
      {dmPrimary, 2100, 180},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBounds(c.formLeft, 50, 400, 300);
    form.SetDefaultMonitor(c.monitor);
    form.Show();
    Settle();
    EXPECT_EQ(form.Left(), c.shownLeft) << c.monitor << " " << c.formLeft;
    EXPECT_EQ(form.Top(), 50);
  }
  main.Hide();
}

}  // namespace
