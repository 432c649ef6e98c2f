// The combo box over QComboBox.
#include "platform/gui/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <algorithm>

#include "platform/gui/internal/GuiPrivate.h"

using quarvel::platform::ToQString;

// Keeps the texts in its own list and repeats each change on the QComboBox, so Count and Strings
// answer from the list even when the widget is gone; every change to the list is made first, then
// copied to the widget at the same index.
class TComboBox::ComboItems : public TStrings {
 public:
  explicit ComboItems(TComboBox& owner) : owner_(owner) {}
  int Count() const override { return lines_.Count(); }
  UnicodeString Strings(int index) const override { return lines_.Strings(index); }
  void SetStrings(int index, const UnicodeString& text) override {
    lines_.SetStrings(index, text);
    if (QComboBox* const box = Widget()) box->setItemText(index, ToQString(text));
  }
  void Insert(int index, const UnicodeString& text) override {
    lines_.Insert(index, text);
    if (QComboBox* const box = Widget()) box->insertItem(index, ToQString(text));
  }
  void Delete(int index) override {
    lines_.Delete(index);
    if (QComboBox* const box = Widget()) box->removeItem(index);
  }
  void Clear() override {
    lines_.Clear();
    if (QComboBox* const box = Widget()) box->clear();
  }

 private:
  // Looked up on each call rather than stored, so that a widget which is no longer a QComboBox, or
  // no longer exists, gives nullptr and the change stays in the list only.
  QComboBox* Widget() const { return qobject_cast<QComboBox*>(owner_.State().widget.data()); }

  TComboBox& owner_;
  TStringList lines_;
};

TComboBox::TComboBox(TComponent* AOwner)
    : TControl(AOwner), items_(std::make_unique<ComboItems>(*this)) {
  auto* const box = new QComboBox;  // owned by State(), deleted with the control
  // The default of 8 reaches the widget here; later changes go through SetDropDownCount.
  box->setMaxVisibleItems(dropDownCount_);
  State().widget = box;
  AttachWidget();
  // Makes the item list reachable by the property name "Items".
  DefineStringsProperty(u"Items", items_.get());
}

TComboBox::~TComboBox() = default;

TStrings* TComboBox::Items() {
  return items_.get();
}
const TStrings* TComboBox::Items() const {
  return items_.get();
}

int TComboBox::ItemIndex() const {
  const auto* const box = qobject_cast<const QComboBox*>(State().widget.data());
  // -1 also covers the case where the control has no widget.
  return box != nullptr ? box->currentIndex() : -1;
}

void TComboBox::SetItemIndex(int index) {
  if (auto* const box = qobject_cast<QComboBox*>(State().widget.data()))
    box->setCurrentIndex(index >= 0 && index < items_->Count() ? index : -1);
}

void TComboBox::SetDropDownCount(int count) {
  // A count below 1 becomes 1: SetDropDownCount(0) stores 1.
  dropDownCount_ = std::max(1, count);
  if (auto* const box = qobject_cast<QComboBox*>(State().widget.data()))
    box->setMaxVisibleItems(dropDownCount_);
}

int TComboBox::DroppedWidth() const {
  return std::max(droppedWidth_, Width());
}

// Creates the 1x1 bitmap on first use and copies the control's font onto its canvas on every call,
// so the measurement follows font changes made since the last call.
TCanvas* TComboBox::Canvas() {
  if (!measure_) {
    measure_ = std::make_unique<TBitmap>();
    measure_->SetSize(1, 1);
  }
  TFont* const font = measure_->Canvas()->Font();
  font->SetName(Font()->Name());
  font->SetHeight(Font()->Height());
  font->SetStyle(Font()->Style());
  font->SetPitch(Font()->Pitch());
  return measure_->Canvas();
}

std::intptr_t TComboBox::Perform(unsigned message, std::uintptr_t wParam, std::intptr_t) {
  switch (message) {
    case CB_SETDROPPEDWIDTH: {
      // wParam is capped at 1 << 20 (1048576) before the cast to int. The answer goes through
      // DroppedWidth, so a request narrower than the control reports the control's width: with
      // Width() 200, wParam 120 stores 120 but answers 200.
      droppedWidth_ = static_cast<int>(std::min<std::uintptr_t>(wParam, 1u << 20));
      if (auto* const box = qobject_cast<QComboBox*>(State().widget.data()))
        box->view()->setMinimumWidth(droppedWidth_);
      return DroppedWidth();
    }
    case CB_GETDROPPEDWIDTH:
      return DroppedWidth();
    default:
      return CB_ERR;
  }
}
