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
  TListColumn(TListView& view, int index) : view_(view), index_(index) {}
  int Index() const { return index_; }
  int Width() const;
  // A negative width counts as 0.
  void SetWidth(int width);
  UnicodeString Caption() const;
  void SetCaption(const UnicodeString& caption);

 private:
  TListView& view_;
  int index_;
};

// The columns of a list view, in display order of creation.
class TListColumns : public TObject {
 public:
  explicit TListColumns(TListView& view) : view_(view) {}
  // Appends a column (50 pixels wide, no caption) and returns it.
  TListColumn* Add();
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
  explicit TListItem(TListView& view, int index);
  ~TListItem() override;
  UnicodeString Caption() const;
  void SetCaption(const UnicodeString& caption);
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
  explicit TListItems(TListView& view) : view_(view) {}
  TListItem* Add();
  int Count() const { return static_cast<int>(items_.size()); }
  // Row `index`, or nullptr out of range.
  TListItem* Item(int index) const;
  void Clear();

 private:
  TListView& view_;
  std::vector<std::unique_ptr<TListItem>> items_;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class TListView : public TControl {
 public:
  explicit TListView(TComponent* AOwner);
  ~TListView() override;
  TListColumns* Columns() { return &columns_; }
  TListItems* Items() { return &items_; }
  // Only the report style is drawn on this host: the others show the same columns.
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle style) { viewStyle_ = style; }

 private:
  TListColumns columns_;
  TListItems items_;
  TViewStyle viewStyle_ = vsReport;
};
