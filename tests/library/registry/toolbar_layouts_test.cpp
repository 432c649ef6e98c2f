// Toolbars and dockable panels: docked, floating, moved to another dock, and the stored dock
// indexes that name no dock.
#include <QToolBar>

#include "tests/library/registry/LayoutFixture.h"

namespace {

using quarvel::test::kLayoutKey;
using quarvel::test::LayoutTest;
using quarvel::test::Settle;
using quarvel::test::WidgetOf;

// Components in a fixed order, as a designed form has them: the indexes are what is saved.
struct DockForm : TForm {
  // The components are created in the order of the numbered comments, so Components(i) and the
  // saved dock indexes agree. Adding one before the panel shifts every later index.
  DockForm() : TForm(nullptr) {
    SetBounds(100, 100, 800, 600);
    top = new TSpTBXDock(this);  // 0
    top->SetPosition(dpTop);
    bottom = new TSpTBXDock(this);  // 1
    bottom->SetPosition(dpBottom);
    left = new TSpTBXMultiDock(this);  // 2
    left->SetPosition(dpLeft);
    // A component that is not a dock sits among the docks, so a stored index can name something
    // that is not a dock.
    label = new TLabel(this);     // 3: not a dock
    right = new TSpTBDock(this);  // 4
    right->SetPosition(dpRight);
    toolbar = new TSpTBXToolbar(this);  // 5
    toolbar->AddItem(u"Ouvrir");
    toolbar->AddItem(u"Enregistrer");
    panel = new TSpTBXDockablePanel(this);  // 6
    panel->SetCaption(u"Calques");
  }
  TSpTBXDock* top;
  TSpTBXDock* bottom;
  TSpTBXMultiDock* left;
  TLabel* label;
  TSpTBDock* right;
  TSpTBXToolbar* toolbar;
  TSpTBXDockablePanel* panel;
};

// isHidden is true only after an explicit hide, so unlike isVisible this check holds before the
// form is shown.
bool ShownIn(const TTBCustomDockableWindow& window, const TTBDock& dock) {
  return WidgetOf(window)->parentWidget() == WidgetOf(dock) && !WidgetOf(window)->isHidden();
}

class ToolbarLayoutTest : public LayoutTest {
 protected:
  // Restores with fixed fallbacks: floating width 0, floating position "0 0", dock position and
  // row 0, side dpTop, and the default dock on the form. These are what a window gets when no key
  // exists. A returned registry belongs to the caller.
  static TRegistry* Restore(DockForm& form, TTBCustomDockableWindow* window,
                            bool keepOpen = false) {
    return RestaurePositionToolbar(kLayoutKey, &form, nullptr, window, keepOpen, 0, "0 0", 0, 0,
                                   dpTop, true);
  }
};

TEST_F(ToolbarLayoutTest, DockedToolbarRoundTripsIntoItsDock) {
  {
    DockForm form;
    form.toolbar->SetCurrentDock(form.bottom);
    form.toolbar->SetDockRow(1);
    form.toolbar->SetDockPos(30);
    form.Show();
    Settle();
    ASSERT_TRUE(ShownIn(*form.toolbar, *form.bottom));
    EXPECT_EQ(SauvegardePositionToolbar(kLayoutKey, &form, nullptr, form.toolbar, false), nullptr);
  }
  // The saved values: not floating, last and current dock both component 1 (the bottom dock),
  // position 30, row 1, and "f1" 1 for a dock on the form itself.
  const std::map<std::string, int> expected = {{"f", 0},   {"ldp", 1}, {"cdp", 1},
                                               {"dp", 30}, {"dr", 1},  {"f1", 1}};
  for (const auto& [name, want] : expected) {
    int value = -99;
    EXPECT_TRUE(ReadKey(name, value)) << name;
    EXPECT_EQ(value, want) << name;
  }
  DockForm form;
  // The restore is asked to keep its registry open, so an owning pointer holds the result.
  form.toolbar->SetCurrentDock(form.top);  // the designed place, left by the restore
  const std::unique_ptr<TRegistry> reg(Restore(form, form.toolbar, true));
  ASSERT_NE(reg, nullptr);
  EXPECT_FALSE(form.toolbar->Floating());
  EXPECT_EQ(form.toolbar->CurrentDock(), form.bottom);
  EXPECT_EQ(form.toolbar->LastDock(), form.bottom);
  EXPECT_EQ(form.toolbar->DockPos(), 30);
  EXPECT_EQ(form.toolbar->DockRow(), 1);
  form.Show();
  Settle();
  EXPECT_TRUE(ShownIn(*form.toolbar, *form.bottom));
  // The toolbar was moved, not copied, so the top dock holds nothing.
  EXPECT_EQ(form.top->DockedCount(), 0);
  // The bottom dock lies along the form's bottom edge, as thick as the toolbar.
  QWidget* const dock = WidgetOf(*form.bottom);
  // QRect::bottom() is top + height - 1, hence the -1 for a dock touching the bottom edge of the
  // client area.
  EXPECT_EQ(dock->geometry().bottom(), form.ClientHeight() - 1);
  EXPECT_EQ(dock->width(), form.ClientWidth());
  EXPECT_EQ(dock->height(), WidgetOf(*form.toolbar)->height());
  EXPECT_EQ(WidgetOf(*form.toolbar)->x(), 30);
  EXPECT_EQ(WidgetOf(*form.top)->height(), 0);  // an empty dock takes no room
}

TEST_F(ToolbarLayoutTest, FloatingToolbarRoundTripsToItsOwnWindow) {
  {
    DockForm form;
    form.toolbar->SetCurrentDock(form.top);
    form.toolbar->SetFloatingPosition(TPoint(300, 200));
    form.toolbar->SetFloatingWidth(150);
    form.toolbar->SetFloating(true);
    SauvegardePositionToolbar(kLayoutKey, &form, nullptr, form.toolbar, false);
  }
  DockForm form;
  // The toolbar starts in the left dock here. After the restore it floats and remembers the top
  // dock as its last one, and the top dock holds nothing.
  form.toolbar->SetCurrentDock(form.left);
  Restore(form, form.toolbar);
  EXPECT_TRUE(form.toolbar->Floating());
  EXPECT_EQ(form.toolbar->FloatingPosition().x, 300);
  EXPECT_EQ(form.toolbar->FloatingPosition().y, 200);
  EXPECT_EQ(form.toolbar->FloatingWidth(), 150);
  EXPECT_EQ(form.toolbar->LastDock(), form.top);
  EXPECT_EQ(form.top->DockedCount(), 0);
  // Its tool window shows with the form, where it was.
  QWidget* const tool = WidgetOf(*form.toolbar)->window();
  EXPECT_NE(tool, WidgetOf(form));
  // The floating tool window follows the form: hidden before Show, shown at the saved spot and
  // width, and hidden again on Close.
  EXPECT_FALSE(tool->isVisible());
  form.Show();
  Settle();
  EXPECT_TRUE(tool->isVisible());
  EXPECT_EQ(tool->frameGeometry().topLeft(), QPoint(300, 200));
  EXPECT_EQ(tool->width(), 150);
  form.Close();
  EXPECT_FALSE(tool->isVisible());
  // Docked back, it returns to the dock it floated from.
  form.toolbar->SetFloating(false);
  EXPECT_TRUE(ShownIn(*form.toolbar, *form.top));
}

TEST_F(ToolbarLayoutTest, ToolbarMovedToAnotherDockComesBackToTheSavedOne) {
  DockForm form;
  form.toolbar->SetCurrentDock(form.right);
  // Saved and restored on the same form: the toolbar is moved to the top dock in between and goes
  // back to the right one. That leaves one docked window on the right and none on top.
  SauvegardePositionToolbar(kLayoutKey, &form, nullptr, form.toolbar, false);
  form.toolbar->SetCurrentDock(form.top);
  EXPECT_TRUE(ShownIn(*form.toolbar, *form.top));
  Restore(form, form.toolbar);
  EXPECT_EQ(form.toolbar->CurrentDock(), form.right);
  EXPECT_TRUE(ShownIn(*form.toolbar, *form.right));
  EXPECT_EQ(form.top->DockedCount(), 0);
  EXPECT_EQ(form.right->DockedCount(), 1);
}

TEST_F(ToolbarLayoutTest, StoredIndexesThatNameNoDockCountAsNone) {
  struct Case {
    int index;  // stored as "ldp" and "cdp": the label, beyond the components, none
    std::intptr_t tag;
    bool wasFloating;
    bool floating;   // after the restore
    bool onDefault;  // the default dock became the current one
  };
  // Indexes 3 (the label), 99 (past the seven components), -1 and -5 name no dock. With Tag 0 the
  // toolbar ends floating with no dock. With Tag 1 its default dock, the bottom one, becomes
  // current, and its last dock stays unset when the toolbar ends floating.
  const Case cases[] = {
      {3, 0, false, true, false}, {99, 0, false, true, false}, {-1, 0, false, true, false},
      {3, 1, false, false, true}, {3, 1, true, true, true},    {-5, 1, false, false, true},
  };
  for (const Case& c : cases) {
    Forget();
    WriteKey({{"f", c.wasFloating ? 1 : 0},
              {"ldp", c.index},
              {"cdp", c.index},
              {"dp", 5},
              {"dr", 0},
              {"f1", 1}},
             {{"fp", "40 50"}});
    DockForm form;
    // Tag and the three docks are set before the restore, since the outcome depends on Tag.
    form.toolbar->Tag = c.tag;
    form.toolbar->SetDefaultDock(form.bottom);
    form.toolbar->SetCurrentDock(form.top);
    form.toolbar->SetLastDock(form.top);
    Restore(form, form.toolbar);
    EXPECT_EQ(form.toolbar->LastDock(), c.onDefault && !c.floating ? form.bottom : nullptr)
        << c.index << " tag " << c.tag;
    EXPECT_EQ(form.toolbar->Floating(), c.floating) << c.index << " tag " << c.tag;
    EXPECT_EQ(form.toolbar->CurrentDock(), c.onDefault ? form.bottom : nullptr);
    // The saved floating position "40 50" is applied whatever happens to the dock.
    EXPECT_EQ(form.toolbar->FloatingPosition().x, 40);
    EXPECT_EQ(form.top->DockedCount(), 0);
  }
}

TEST_F(ToolbarLayoutTest, TheDockThatCountsIsLookedUpOnTheFormThatHoldsIt) {
  DockForm first;
  DockForm second;
  // Docked on the other form's bottom dock: "f1" is false and the restore looks there.
  first.toolbar->SetCurrentDock(second.bottom);
  SauvegardePositionToolbar(kLayoutKey, &first, &second, first.toolbar, false);
  int value = 1;
  EXPECT_TRUE(ReadKey("f1", value) && value == 0);
  // The toolbar is moved back to the first form's top dock before restoring, so landing on
  // second.bottom shows that the restore used the second form.
  first.toolbar->SetCurrentDock(first.top);
  RestaurePositionToolbar(kLayoutKey, &first, &second, first.toolbar, false, 0, "0 0", 0, 0, dpTop,
                          true);
  EXPECT_EQ(first.toolbar->CurrentDock(), second.bottom);
  EXPECT_TRUE(ShownIn(*first.toolbar, *second.bottom));
  // A floating toolbar counts its last dock.
  first.toolbar->SetFloating(true);
  // Floating, with its last dock on the first form, the toolbar is saved with "f1" 1 again.
  first.toolbar->SetLastDock(first.right);
  SauvegardePositionToolbar(kLayoutKey, &first, &second, first.toolbar, false);
  EXPECT_TRUE(ReadKey("f1", value) && value == 1);
}

TEST_F(ToolbarLayoutTest, WithoutAKeyTheWindowTakesTheFirstSuitableDockOfTheSide) {
  struct Case {
    bool panel;
    TTBDockPosition side;
    bool defOnForm;
    int dock;  // component index of the expected dock, -1 when it floats
  };
  // Without a key the side decides. A toolbar takes the bottom or the right dock, but on the left
  // side, where only the multi-dock sits, it floats. A panel takes the left multi-dock or the top
  // dock. With the default not on the form, the other form's top dock is used.
  const Case cases[] = {
      {false, dpBottom, true, 1}, {false, dpRight, true, 4}, {false, dpLeft, true, -1},
      {true, dpLeft, true, 2},    {true, dpTop, true, 0},    {false, dpTop, false, 0},
  };
  for (const Case& c : cases) {
    DockForm form;
    DockForm other;
    TTBCustomDockableWindow* const window =
        c.panel ? static_cast<TTBCustomDockableWindow*>(form.panel) : form.toolbar;
    window->SetFloating(true);
    // Even when asked to keep it open, the restore returns no registry without a key. The width,
    // position, dock position and row passed here apply whether the window docks or floats. The
    // width goes to FloatingWidth for a toolbar and to FloatingClientWidth for a panel.
    EXPECT_EQ(RestaurePositionToolbar(kLayoutKey, &form, &other, window, true, 120, "15 25", 7, 2,
                                      c.side, c.defOnForm),
              nullptr);
    TForm& owner = c.defOnForm ? static_cast<TForm&>(form) : other;
    // The expected dock is looked up by component index on the form that should hold it.
    auto* const dock = c.dock >= 0 ? dynamic_cast<TTBDock*>(owner.Components(c.dock)) : nullptr;
    EXPECT_EQ(window->CurrentDock(), dock) << c.side << " panel " << c.panel;
    EXPECT_EQ(window->LastDock(), dock);
    EXPECT_EQ(window->Floating(), dock == nullptr);
    EXPECT_EQ(window->FloatingPosition().x, 15);
    EXPECT_EQ(window->FloatingPosition().y, 25);
    EXPECT_EQ(window->DockPos(), 7);
    EXPECT_EQ(window->DockRow(), 2);
    EXPECT_EQ(c.panel ? form.panel->FloatingClientWidth() : form.toolbar->FloatingWidth(), 120);
    if (dock != nullptr) {
      EXPECT_TRUE(ShownIn(*window, *dock));
    }
  }
}

TEST_F(ToolbarLayoutTest, PanelsRoundTripWithoutF1AndOlderKeysAreTolerated) {
  {
    DockForm form;
    form.panel->SetCurrentDock(form.left);
    form.panel->SetFloatingClientWidth(220);
    form.panel->SetDockRow(0);
    // A panel's save writes no "f1", but stores its floating client width as "flw" and the left
    // dock's index 2 as "cdp". The restore still finds that dock on the form.
    EXPECT_EQ(SauvegardePositionTTBXDkPPalete(kLayoutKey, form.panel, false), nullptr);
  }
  int value = 0;
  EXPECT_FALSE(ReadKey("f1", value));
  EXPECT_TRUE(ReadKey("flw", value) && value == 220);
  EXPECT_TRUE(ReadKey("cdp", value) && value == 2);
  DockForm form;
  Restore(form, form.panel);
  EXPECT_EQ(form.panel->CurrentDock(), form.left);
  EXPECT_EQ(form.panel->FloatingClientWidth(), 220);
  EXPECT_TRUE(ShownIn(*form.panel, *form.left));

  // A key from an older save holding only some values: the rest stays as it is.
  Forget();
  // Only the row and an unreadable floating position are stored. The toolbar keeps its dock, dock
  // position and floating position, and takes row 1.
  WriteKey({{"dr", 1}}, {{"fp", "not a point"}});
  DockForm older;
  older.toolbar->SetCurrentDock(older.bottom);
  older.toolbar->SetFloatingPosition(TPoint(5, 6));
  older.toolbar->SetDockPos(12);
  Restore(older, older.toolbar);
  EXPECT_FALSE(older.toolbar->Floating());
  EXPECT_EQ(older.toolbar->CurrentDock(), older.bottom);
  EXPECT_EQ(older.toolbar->DockRow(), 1);
  EXPECT_EQ(older.toolbar->DockPos(), 12);
  EXPECT_EQ(older.toolbar->FloatingPosition().x, 5);
  EXPECT_TRUE(ShownIn(*older.toolbar, *older.bottom));

  // Nothing is written for a null toolbar.
  Forget();
  // A null toolbar gives a null result and writes nothing, even with the last argument true.
  EXPECT_EQ(SauvegardePositionToolbar(kLayoutKey, &older, nullptr, nullptr, true), nullptr);
  EXPECT_FALSE(ReadKey("f", value));
}

TEST_F(ToolbarLayoutTest, ADockGoingAwayIsForgotten) {
  DockForm form;
  auto* const extra = new TSpTBXDock(&form);
  form.toolbar->SetCurrentDock(extra);
  form.toolbar->SetDefaultDock(extra);
  EXPECT_TRUE(ShownIn(*form.toolbar, *extra));
  // Deleting a dock clears every dock reference the toolbar held to it, and hides the toolbar that
  // was placed in it.
  delete extra;
  EXPECT_EQ(form.toolbar->CurrentDock(), nullptr);
  EXPECT_EQ(form.toolbar->LastDock(), nullptr);
  EXPECT_EQ(form.toolbar->DefaultDock(), nullptr);
  EXPECT_TRUE(WidgetOf(*form.toolbar)->isHidden());
}

}  // namespace
