// A list view in the report style: rows of texts under a header of sized columns, over a Qt
// tree widget. Column widths are the header's own: a width set is the width shown, and a column
// the user drags answers its new width.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/Controls.h"

class TListView;

// One column of a list view: its header text and width in pixels.
class TListColumn : public TObject {
 public:
  // Column `index` of the view (made by TListColumns::Add).
  TListColumn(TListView& view, int index) : view_(view), index_(index) {}
  // Position of the column in the view.
  int Index() const { return index_; }
  // The width shown now, in pixels.
  int Width() const;
  // A negative width counts as 0.
  void SetWidth(int width);
  // The header text.
  UnicodeString Caption() const;
  void SetCaption(const UnicodeString& caption);

 private:
  TListView& view_;
  int index_;
};

// The columns of a list view, in display order of creation.
class TListColumns : public TObject {
 public:
  // The columns of the view.
  explicit TListColumns(TListView& view) : view_(view) {}
  // Appends a column (50 pixels wide, no caption) and returns it.
  TListColumn* Add();
  // Number of columns.
  int Count() const { return static_cast<int>(columns_.size()); }
  // Column `index`, or nullptr out of range.
  TListColumn* Items(int index) const;

 private:
  TListView& view_;
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

// One row: its caption in the first column, SubItems in the next ones.
class TListItem : public TObject {
 public:
  // Row `index` of the view (made by TListItems::Add).
  explicit TListItem(TListView& view, int index);
  ~TListItem() override;
  // The text in the first column.
  UnicodeString Caption() const;
  void SetCaption(const UnicodeString& caption);
  // The texts of the next columns, one line each.
  TStrings* SubItems();

 private:
  class Texts;
  std::unique_ptr<Texts> texts_;
  TListView& view_;
  int index_;
};

// The rows of a list view.
class TListItems : public TObject {
 public:
  // The rows of the view.
  explicit TListItems(TListView& view) : view_(view) {}
  // Appends an empty row and returns it.
  TListItem* Add();
  // Number of rows.
  int Count() const { return static_cast<int>(items_.size()); }
  // Row `index`, or nullptr out of range.
  TListItem* Item(int index) const;
  // Removes every row.
  void Clear();

 private:
  TListView& view_;
  std::vector<std::unique_ptr<TListItem>> items_;
};

// How a list view shows its rows.
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

// A list of rows under a header of columns, placed in its owner.
class TListView : public TControl {
 public:
  // An empty list view in the report style; its owner destroys it.
  explicit TListView(TComponent* AOwner);
  ~TListView() override;
  // The header's columns.
  TListColumns* Columns() { return &columns_; }
  // The rows.
  TListItems* Items() { return &items_; }
  // Only the report style is drawn on this host: the others show the same columns.
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle style) { viewStyle_ = style; }

 private:
  TListColumns columns_;
  TListItems items_;
  TViewStyle viewStyle_ = vsReport;
};
