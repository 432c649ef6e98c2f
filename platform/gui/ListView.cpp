// The report-style list view over a QTreeWidget without branches.
#include "platform/gui/ListView.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

#include "platform/gui/internal/GuiPrivate.h"

namespace {

using quarvel::platform::FromQString;
using quarvel::platform::ToQString;

// Backs the list view with a branchless QTreeWidget held as the view's widget. Column and row
// objects store only the view and their position, and reach the tree's header and top-level items
// through TreeOf and RowOf on every call. Columns and rows are only appended, so a position stays
// valid until TListItems::Clear drops every row. A row's sub-item texts live in its own string
// list and are copied into the row's cells after each change; with no tree, reads give 0 or empty
// text and writes do nothing.
QTreeWidget* TreeOf(const TListView& view) {
  // Null when the view's widget is missing or is not a QTreeWidget, which every caller checks.
  return qobject_cast<QTreeWidget*>(view.State().widget.data());
}

QTreeWidgetItem* RowOf(const TListView& view, int index) {
  QTreeWidget* const tree = TreeOf(view);
  return tree != nullptr ? tree->topLevelItem(index) : nullptr;
}

}  // namespace

// --- TListColumn ---

int TListColumn::Width() const {
  const QTreeWidget* const tree = TreeOf(view_);
  return tree != nullptr ? tree->header()->sectionSize(index_) : 0;
}

void TListColumn::SetWidth(int width) {
  if (QTreeWidget* const tree = TreeOf(view_))
    tree->header()->resizeSection(index_, std::max(width, 0));
}

UnicodeString TListColumn::Caption() const {
  const QTreeWidget* const tree = TreeOf(view_);
  if (tree == nullptr) return {};
  return FromQString(tree->headerItem()->text(index_));
}

void TListColumn::SetCaption(const UnicodeString& caption) {
  if (QTreeWidget* const tree = TreeOf(view_))
    tree->headerItem()->setText(index_, ToQString(caption));
}

// --- TListColumns ---

TListColumn* TListColumns::Add() {
  // The new column's index is the old count, so with 2 columns it becomes column 2 and the tree
  // grows to 3.
  const int index = Count();
  if (QTreeWidget* const tree = TreeOf(view_)) {
    tree->setColumnCount(index + 1);
    tree->headerItem()->setText(index, QString());
  }
  columns_.push_back(std::make_unique<TListColumn>(view_, index));
  // Set through the header like any later width, so Width() answers 50 at once.
  columns_.back()->SetWidth(50);
  return columns_.back().get();
}

TListColumn* TListColumns::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return columns_[static_cast<std::size_t>(index)].get();
}

// --- TListItem ---

// The texts of the row's further columns, mirrored into the row as they change.
class TListItem::Texts : public TStrings {
 public:
  Texts(TListView& view, int row) : view_(view), row_(row) {}
  int Count() const override { return lines_.Count(); }
  UnicodeString Strings(int index) const override { return lines_.Strings(index); }
  void SetStrings(int index, const UnicodeString& text) override {
    lines_.SetStrings(index, text);
    Mirror();
  }
  void Insert(int index, const UnicodeString& text) override {
    lines_.Insert(index, text);
    Mirror();
  }
  void Delete(int index) override {
    lines_.Delete(index);
    Mirror();
  }
  void Clear() override {
    lines_.Clear();
    Mirror();
  }

 private:
  void Mirror() {
    QTreeWidgetItem* const row = RowOf(view_, row_);
    if (row == nullptr) return;
    // Covers every cell past the caption as well as every line: with 4 columns and 1 line, shown
    // is 3, column 1 gets the line and columns 2 and 3 are blanked, so a deleted line leaves no
    // stale text.
    const int shown = std::max(row->columnCount() - 1, lines_.Count());
    for (int i = 0; i < shown; ++i)
      row->setText(i + 1, i < lines_.Count() ? ToQString(lines_.Strings(i)) : QString());
  }

  TListView& view_;
  int row_;
  TStringList lines_;
};

TListItem::TListItem(TListView& view, int index)
    : texts_(std::make_unique<Texts>(view, index)), view_(view), index_(index) {}

TListItem::~TListItem() = default;

UnicodeString TListItem::Caption() const {
  const QTreeWidgetItem* const row = RowOf(view_, index_);
  return row != nullptr ? FromQString(row->text(0)) : UnicodeString();
}

void TListItem::SetCaption(const UnicodeString& caption) {
  if (QTreeWidgetItem* const row = RowOf(view_, index_)) row->setText(0, ToQString(caption));
}

TStrings* TListItem::SubItems() {
  return texts_.get();
}

// --- TListItems ---

TListItem* TListItems::Add() {
  // The row's index is the count before appending, matching the top-level position the new tree
  // item takes.
  const int index = Count();
  if (QTreeWidget* const tree = TreeOf(view_)) tree->addTopLevelItem(new QTreeWidgetItem);
  items_.push_back(std::make_unique<TListItem>(view_, index));
  return items_.back().get();
}

TListItem* TListItems::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

void TListItems::Clear() {
  // The row objects go first; tree->clear() then deletes the tree's items and leaves the columns
  // in place.
  items_.clear();
  if (QTreeWidget* const tree = TreeOf(view_)) tree->clear();
}

// --- TListView ---

TListView::TListView(TComponent* AOwner) : TControl(AOwner), columns_(*this), items_(*this) {
  auto* const tree = new QTreeWidget;  // owned by State(), deleted with the control
  // No root decoration, so rows sit flush left with no branch space.
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->setColumnCount(0);
  // Every column keeps the width it is given: none stretches to fill the view.
  tree->header()->setStretchLastSection(false);
  // A minimum of 0 lets SetWidth narrow a column below the style's default minimum, down to 0.
  tree->header()->setMinimumSectionSize(0);
  tree->header()->setSectionResizeMode(QHeaderView::Interactive);
  State().widget = tree;
  AttachWidget();
}

TListView::~TListView() = default;
