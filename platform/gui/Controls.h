// The framework's controls on this host: fonts, the control base, label, push button, progress
// bar, list box and timer. The window system (Qt Widgets) stays behind a private
// implementation; nothing here includes a Qt header.
//
// Properties are reached through plain getters and setters named after the framework's
// properties (`Caption()` / `SetCaption()`); events are std::function members named after the
// framework's events (`OnClick`, `OnTimer`). Texts are 16-bit; setters that the 8-bit library
// calls also take Windows-1252 text. The window system is started on first need (see
// platform/gui/Forms.h).
#pragma once

#include <chrono>
#include <memory>

#include "platform/core/Classes.h"

namespace quarvel::platform {
struct ControlState;  // the Qt side of a control
struct TimerState;    // the Qt side of a timer
}  // namespace quarvel::platform

// Colours of the framework: 0x00BBGGRR, or a system colour (negative).
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clScrollBar = static_cast<TColor>(0xFF000000);
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
constexpr TColor clBtnText = static_cast<TColor>(0xFF000012);
constexpr TColor clDefault = 0x20000000;

// One style of a font.
enum TFontStyle {
  fsBold,       // heavy weight
  fsItalic,     // slanted
  fsUnderline,  // a line under the text
  fsStrikeOut   // a line through the text
};
// The styles of a font, as a set.
using TFontStyles = TSet<TFontStyle>;

// A control's font. Height < 0 is the character height in pixels (the framework's way of
// giving a size; -11 is 8 points at 96 dpi); Size is in points at 96 dpi. A change reaches
// the control at once.
class TFont : public TObject {
 public:
  // The face name ("Tahoma" by default).
  const UnicodeString& Name() const { return name_; }
  void SetName(const UnicodeString& name);
  // The height in pixels: negative for the character height, as the framework gives it.
  int Height() const { return height_; }
  void SetHeight(int height);
  // The size in points at 96 dpi; setting it sets Height.
  int Size() const;
  void SetSize(int points);
  // Bold, italic, underline, strike-out.
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  // The text colour.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // Font character set; kept for the translation document, without effect on this host.
  int Charset() const { return charset_; }
  void SetCharset(int charset) { charset_ = charset; }

  // Called after every change; the owning control listens here.
  std::function<void()> OnChange;

 private:
  void Changed() const;

  UnicodeString name_ = u"Tahoma";
  int height_ = -11;
  TFontStyles style_;
  TColor color_ = clWindowText;
  int charset_ = 1;
};

// A visible element with a window-system widget. A control whose owner is a control is placed
// inside it (the owner is its parent) until SetParent says otherwise. Geometry is in pixels
// relative to the parent's client area.
class TControl : public TComponent {
 public:
  ~TControl() override;

  // The control the widget is placed in, or nullptr for a top-level control.
  TControl* Parent() const { return parent_; }
  void SetParent(TControl* parent);
  // Position and size in pixels, relative to the parent's client area.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);
  // Whether the control is shown (on screen once its parent is).
  bool Visible() const;
  void SetVisible(bool visible);
  // SetVisible(true) and SetVisible(false).
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Whether the control takes input.
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // Tooltip text.
  const UnicodeString& Hint() const { return hint_; }
  void SetHint(const UnicodeString& hint);
  TFont* Font() { return &font_; }
  const TFont* Font() const { return &font_; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);
  // Paints the control now.
  void Repaint();

  // The window-system side; for the platform layer only.
  quarvel::platform::ControlState& State() const { return *state_; }

 protected:
  // Subclasses put their widget into State() and then call AttachWidget (platform layer
  // only), which listens to the font and, unless told otherwise (forms), places the widget in
  // its owner.
  explicit TControl(TComponent* AOwner);
  void AttachWidget(bool placeInOwner = true);
  // Applies the font to the widget; a subclass may extend (the form re-applies to children).
  virtual void FontChanged();

 private:
  std::unique_ptr<quarvel::platform::ControlState> state_;
  TControl* parent_ = nullptr;
  UnicodeString hint_;
  TFont font_;
  bool fontSet_ = false;  // the font was changed here, so it no longer follows the parent's
  TColor color_ = clBtnFace;
  int tabOrder_ = -1;
};

// A text on the parent. With AutoSize (the default) it takes the size of its text at once;
// without it, a label whose caption changes many times a second repaints at most every 40 ms
// and always ends on its last caption. The caption
// is shown as it is: "&" is not taken as an accelerator mark.
class TLabel : public TControl {
 public:
  // A label placed in its owner when that is a control.
  explicit TLabel(TComponent* AOwner);
  // The text shown (8-bit texts are Windows-1252).
  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption);
  void SetCaption(const AnsiString& caption) { SetCaption(quarvel::AnsiToUnicode(caption)); }
  // Whether the label takes the size of its text.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

 private:
  // Gives the widget the current caption.
  void Refresh();

  UnicodeString caption_;
  bool autoSize_ = true;
  bool refreshPending_ = false;
  std::chrono::steady_clock::time_point refreshedAt_;
};

// A push button. "&" in the caption marks the accelerator letter ("&&" is a plain "&").
// A click (by the user or by Click()) on an enabled button calls OnClick; a non-zero
// ModalResult is then given to the button's form.
class TButton : public TControl {
 public:
  // A button placed in its owner when that is a control.
  explicit TButton(TComponent* AOwner);
  // The text on the button, "&" marking the accelerator.
  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption);
  void SetCaption(const AnsiString& caption) { SetCaption(quarvel::AnsiToUnicode(caption)); }
  // The result a click gives the form (0: none).
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  // Acts as a click of the user; nothing happens while the button is disabled.
  void Click();

  // Called on every click of the enabled button.
  TNotifyEvent OnClick;

 private:
  UnicodeString caption_;
  int modalResult_ = 0;
};

// A progress bar with a caption drawn over it. Position stays within Min..Max. With
// ShowPercentage (the default) the caption follows the completion: "0%" at the start, then
// the truncated percentage (Position - Min) * 100 / (Max - Min) followed by "%" after every
// change of Min, Max or Position; an empty range counts as 0%. SetCaption shows a text of
// its own until the next change.
class TProgressBar : public TControl {
 public:
  // A bar from 0 to 100 at 0, placed in its owner when that is a control.
  explicit TProgressBar(TComponent* AOwner);
  // The range and the position within it.
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // A new Min above Max moves Max up to it; a new Max below Min moves Min down to it.
  void SetMin(int min);
  void SetMax(int max);
  void SetPosition(int position);
  void StepBy(int delta) { SetPosition(position_ + delta); }
  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption);
  void SetCaption(const AnsiString& caption) { SetCaption(quarvel::AnsiToUnicode(caption)); }
  bool ShowPercentage() const { return showPercentage_; }
  void SetShowPercentage(bool show);

 private:
  void Update();
  // Gives the widget the current state.
  void Refresh();

  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  UnicodeString caption_ = u"0%";
  bool showPercentage_ = true;
  bool refreshPending_ = false;
  std::chrono::steady_clock::time_point refreshedAt_;
};

// The progress bar of the toolbar library that the dialogs were designed with.
using TSpTBXProgressBar = TProgressBar;

// A list of texts, one per line. Items are reachable by path as "Items.Count" and "Items[i]".
class TListBox : public TControl {
 public:
  // An empty list, placed in its owner when that is a control.
  explicit TListBox(TComponent* AOwner);
  ~TListBox() override;
  // The lines; changes show at once.
  TStrings* Items();
  const TStrings* Items() const;
  // The selected line, or -1.
  int ItemIndex() const;
  void SetItemIndex(int index);

 private:
  class ListItems;
  std::unique_ptr<ListItems> items_;
};

// Calls OnTimer every Interval milliseconds while Enabled (the default), Interval is above
// zero and the message loop runs or messages are processed. Disabling it inside OnTimer stops
// it before the next tick.
class TTimer : public TComponent {
 public:
  // An enabled timer of 1000 ms.
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  // Milliseconds between ticks.
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  // Whether the timer ticks.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Called on every tick.
  TNotifyEvent OnTimer;

 private:
  void Update();

  std::unique_ptr<quarvel::platform::TimerState> state_;
  int interval_ = 1000;
  bool enabled_ = true;
};
