// Form positions, list-view columns and the single-value readers, on one 1920 x 1080 screen and
// without a main form.
#include <QGuiApplication>
#include <QScreen>
#include <QTreeWidget>

#include "tests/library/registry/LayoutFixture.h"
#include "tests/support/OffscreenScreens.h"

namespace {

using quarvel::test::Box;
using quarvel::test::kLayoutKey;
using quarvel::test::LayoutTest;
using quarvel::test::Settle;
using quarvel::test::WidgetOf;

const auto* const kScreens =
    ::testing::AddGlobalTestEnvironment(new quarvel::test::OffscreenScreens({{0, 0, 1920, 1080}}));

class WindowLayoutTest : public LayoutTest {};

TEST_F(WindowLayoutTest, TheScreenIsTheConfiguredOne) {
  ASSERT_EQ(Screen->MonitorCount(), 1);
  EXPECT_EQ(Screen->Width(), 1920);
  EXPECT_EQ(Screen->Height(), 1080);
  EXPECT_EQ(Screen->Monitors(1), nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(WindowLayoutTest, SavedPositionsBeyondTheScreenComeBackTo10) {
  struct Case {
    std::map<std::string, int> saved;
    int left, top;
  };
  const Case cases[] = {
      {{{"Left", 5000}, {"Top", 40}}, 10, 40},
      {{{"Left", 1920}, {"Top", 1080}}, 1920, 1080},  // not beyond: kept
      {{{"Left", 1921}, {"Top", 1081}}, 10, 10},
      // With a valid saved monitor the limit is that monitor's width plus the screen's.
      {{{"Left", 3840}, {"MonitorForm", 0}}, 3840, 10},
      {{{"Left", 3841}, {"MonitorForm", 0}}, 10, 10},
      {{{"Left", 2000}, {"MonitorForm", 1}}, 10, 10},  // no monitor 1: the screen's width
      {{{"Other", 1}}, 10, 10},                        // no values: the defaults
  };
  for (const Case& c : cases) {
    Forget();
    WriteKey(c.saved);
    TForm form(nullptr);
    form.SetBounds(100, 100, 400, 300);
    EXPECT_EQ(LecturePositFenetre(kLayoutKey, &form, false, false, false), nullptr);
    EXPECT_EQ(form.Left(), c.left) << c.saved.size();
    EXPECT_EQ(form.Top(), c.top);
    EXPECT_EQ(form.Width(), 400);  // without sizes, the form keeps its own
  }
}

TEST_F(WindowLayoutTest, WithoutAKeyTheFormIsCentredOrMaximized) {
  struct Case {
    int width, height;
    bool maximize;
    std::array<int, 4> box;
    TWindowState state;
  };
  const Case cases[] = {
      {800, 600, false, {560, 240, 800, 600}, wsNormal},
      {801, 601, false, {559, 239, 801, 601}, wsNormal},  // halves rounded toward zero
      {2000, 1200, false, {10, 10, 1900, 1060}, wsNormal},
      {800, 600, true, {7, 8, 800, 600}, wsMaximized},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetBounds(7, 8, c.width, c.height);
    EXPECT_EQ(LecturePositFenetre(kLayoutKey, &form, true, true, c.maximize), nullptr);
    EXPECT_EQ(Box(form), c.box);
    EXPECT_EQ(form.WindowState(), c.state);
  }
}

TEST_F(WindowLayoutTest, NormalFormRoundTripsExactlyHiddenAndShown) {
  {
    TForm form(nullptr);
    form.SetBounds(100, 50, 800, 600);
    form.Show();
    Settle();
    ASSERT_EQ(Box(form), (std::array<int, 4>{100, 50, 800, 600}));
    EXPECT_EQ(EnregPositFenetre(kLayoutKey, &form, true, false), nullptr);
  }
  int value = 0;
  EXPECT_TRUE(ReadKey("WindowState", value) && value == 0);
  EXPECT_TRUE(ReadKey("MonitorForm", value) && value == 0);
  EXPECT_FALSE(ReadKey("MonitorMainForm", value));  // no main form
  TForm form(nullptr);
  LecturePositFenetre(kLayoutKey, &form, true, false, true);
  EXPECT_EQ(Box(form), (std::array<int, 4>{100, 50, 800, 600}));
  EXPECT_EQ(form.WindowState(), wsNormal);
  form.Show();
  Settle();
  EXPECT_EQ(Box(form), (std::array<int, 4>{100, 50, 800, 600}));
  EXPECT_EQ(WidgetOf(form)->frameGeometry(), QRect(100, 50, 800, 600));

  // Without sizes the restored form keeps its own.
  TForm other(nullptr);
  other.SetBounds(0, 0, 300, 200);
  LecturePositFenetre(kLayoutKey, &other, false, false, false);
  EXPECT_EQ(Box(other), (std::array<int, 4>{100, 50, 300, 200}));
}

TEST_F(WindowLayoutTest, MaximizedFormRoundTripsAndMinimizedIsNeverRestored) {
  {
    TForm form(nullptr);
    form.SetBounds(100, 50, 800, 600);
    form.SetWindowState(wsMaximized);
    form.Show();
    Settle();
    ASSERT_EQ(WidgetOf(form)->frameGeometry(), QRect(0, 0, 1920, 1080));
    EnregPositFenetre(kLayoutKey, &form, true, false);
    // Saved while minimized: the state saved before stays.
    form.SetWindowState(wsMinimized);
    EnregPositFenetre(kLayoutKey, &form, true, false);
  }
  int value = 0;
  EXPECT_TRUE(ReadKey("WindowState", value) && value == 2);
  TForm form(nullptr);
  form.SetBounds(30, 40, 500, 400);
  LecturePositFenetre(kLayoutKey, &form, true, false, false);
  EXPECT_EQ(form.WindowState(), wsMaximized);
  // Only a normal form gets the whole saved bounds; a maximized one its left on its monitor.
  EXPECT_EQ(Box(form), (std::array<int, 4>{0, 40, 500, 400}));
  form.Show();
  Settle();
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_EQ(WidgetOf(form)->frameGeometry(), QRect(0, 0, 1920, 1080));

  // A minimized state written by hand is ignored, whatever the form's state.
  Forget();
  WriteKey({{"WindowState", 1}, {"Left", 200}, {"Top", 100}});
  for (const TWindowState current : {wsNormal, wsMaximized}) {
    TForm restored(nullptr);
    restored.SetBounds(30, 40, 500, 400);
    restored.SetWindowState(current);
    LecturePositFenetre(kLayoutKey, &restored, false, false, false);
    EXPECT_EQ(restored.WindowState(), current);
    EXPECT_EQ(Box(restored), (std::array<int, 4>{30, 40, 500, 400}));
  }
}

TEST_F(WindowLayoutTest, KeepOpenHandsTheOpenRegistryToTheCaller) {
  TForm form(nullptr);
  form.SetBounds(10, 20, 300, 200);
  const std::unique_ptr<TRegistry> saved(EnregPositFenetre(kLayoutKey, &form, false, true));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->CurrentPath(), quarvel::AnsiToUnicode(kLayoutKey));
  EXPECT_FALSE(saved->ValueExists(AnsiString("Width")));
  saved->WriteInteger(AnsiString("Extra"), 7);
  const std::unique_ptr<TRegistry> read(LecturePositFenetre(kLayoutKey, &form, false, true, false));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(RegReadInteger(read.get(), "Extra", 0), 7);
  EXPECT_EQ(EnregPositFenetre(kLayoutKey, nullptr, true, true), nullptr);
}

TEST_F(WindowLayoutTest, ReadersFallBackToTheirDefaults) {
  WriteKey({{"Number", 42}, {"Zero", 0}}, {{"Empty", ""}, {"Text", "abc"}});
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kLayoutKey, false));
  EXPECT_EQ(RegReadString(&reg, "Empty", "def", false), "def");
  EXPECT_EQ(RegReadString(&reg, "Empty", "def", true), "");
  EXPECT_EQ(RegReadString(&reg, "Text", "def", false), "abc");
  EXPECT_EQ(RegReadString(&reg, "Absent", "def", true), "def");
  EXPECT_EQ(RegReadString(nullptr, "Text", "def", true), "def");
  EXPECT_EQ(RegReadInteger(&reg, "Number", -1), 42);
  EXPECT_EQ(RegReadInteger(&reg, "Absent", -1), -1);
  EXPECT_EQ(RegReadInteger(&reg, "Text", -1), -1);  // not a number
  EXPECT_EQ(RegReadInteger(nullptr, "Number", -1), -1);
  EXPECT_TRUE(RegReadBool(&reg, "Number", false));
  EXPECT_FALSE(RegReadBool(&reg, "Zero", true));
  EXPECT_TRUE(RegReadBool(&reg, "Absent", true));
  EXPECT_FALSE(RegReadBool(&reg, "Text", false));
}

// A form with a report-style list view of three columns.
struct ListForm : TForm {
  ListForm() : TForm(nullptr), view(new TListView(this)) {
    view->SetBounds(0, 0, 400, 300);
    for (int i = 0; i < 3; ++i)
      view->Columns()->Add()->SetCaption(u"Colonne");
  }
  TListView* view;
};

TEST_F(WindowLayoutTest, ColumnWidthsRoundTripAndAMissingValueThrows) {
  const int widths[] = {120, 80, 200};
  {
    ListForm form;
    form.Show();
    for (int i = 0; i < 3; ++i)
      form.view->Columns()->Items(i)->SetWidth(widths[i]);
    EXPECT_EQ(EnregWidColsLiView(kLayoutKey, form.view, 3, false), nullptr);
  }
  ListForm form;
  EXPECT_EQ(LectureWidColsLiView(kLayoutKey, form.view, 3, false), nullptr);
  form.Show();
  Settle();
  auto* const tree = qobject_cast<QTreeWidget*>(WidgetOf(*form.view));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form.view->Columns()->Items(i)->Width(), widths[i]);
    EXPECT_EQ(tree->columnWidth(i), widths[i]);  // the shown header, not a record
  }
  int value = 0;
  EXPECT_TRUE(ReadKey("S2", value) && value == 200);

  // A key that lacks a column's value: the read error reaches the caller, after the columns
  // before it were set; the registry object is freed either way.
  Forget();
  WriteKey({{"S0", 33}});
  ListForm partial;
  EXPECT_THROW(LectureWidColsLiView(kLayoutKey, partial.view, 2, true), ERegistryException);
  EXPECT_EQ(partial.view->Columns()->Items(0)->Width(), 33);
  EXPECT_EQ(partial.view->Columns()->Items(1)->Width(), 50);

  // No key: nothing changes.
  Forget();
  EXPECT_EQ(LectureWidColsLiView(kLayoutKey, partial.view, 2, true), nullptr);
  EXPECT_EQ(partial.view->Columns()->Items(0)->Width(), 33);
}

TEST_F(WindowLayoutTest, HiddenFormsKeepBoundsAndStateExactly) {
  TForm form(nullptr);
  form.SetBounds(100, 50, 800, 600);
  form.SetWindowState(wsMaximized);
  form.SetLeft(300);  // moving a maximized form keeps it maximized
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_EQ(Box(form), (std::array<int, 4>{300, 50, 800, 600}));
  form.Show();
  Settle();
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_EQ(Box(form), (std::array<int, 4>{0, 0, 1920, 1080}));
  form.SetWindowState(wsNormal);
  Settle();
  EXPECT_EQ(Box(form), (std::array<int, 4>{300, 50, 800, 600}));
  // Shown and maximized again, a move keeps the state too.
  form.SetWindowState(wsMaximized);
  form.SetTop(70);
  Settle();
  EXPECT_EQ(form.WindowState(), wsMaximized);
  form.Close();
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_EQ(form.Monitor(), Screen->Monitors(0));
}

}  // namespace
