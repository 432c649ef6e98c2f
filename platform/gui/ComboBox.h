// The framework's combo box: an item list, the selected item and the width of its drop-down
// list, which the combo-box message CB_SETDROPPEDWIDTH (352) sets.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gui/Canvas.h"
#include "platform/gui/Controls.h"

constexpr unsigned CB_GETDROPPEDWIDTH = 0x015F;  // 351
constexpr unsigned CB_SETDROPPEDWIDTH = 0x0160;  // 352
constexpr std::intptr_t CB_ERR = -1;  // the answer to a message the combo box does not handle

// A drop-down list of texts to choose one from.
class TComboBox : public TControl {
 public:
  // An empty combo box owned by `AOwner`.
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  // The item texts, owned by the combo box; changing them changes the list.
  TStrings* Items();
  const TStrings* Items() const;
  // The selected item, or -1.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // Items the drop-down list shows without scrolling (8 by default, at least 1).
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count);
  // Width of the drop-down list in pixels: never less than the control's width.
  int DroppedWidth() const;
  // A canvas with the control's font, to measure the items' texts.
  TCanvas* Canvas();
  // Handles the combo-box messages CB_SETDROPPEDWIDTH (wParam: the width; answers the width
  // now in effect) and CB_GETDROPPEDWIDTH; other messages answer CB_ERR.
  std::intptr_t Perform(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

 private:
  class ComboItems;
  std::unique_ptr<ComboItems> items_;
  std::unique_ptr<TBitmap> measure_;
  int dropDownCount_ = 8;
  int droppedWidth_ = 0;
};
