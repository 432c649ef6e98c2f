// Message dialogs over QMessageBox, the default answers of headless runs, and the test seam.
#include "platform/gui/Dialogs.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "platform/gui/Display.h"
#include "platform/gui/Forms.h"
#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {

namespace {

// Dialogs are asked on the interface thread only, so the seam needs no lock.
DialogSeam* installedSeam = nullptr;

// One row per framework button: the button, the modal result it returns and the QMessageBox
// standard button it becomes. The rows' order is the order buttons are added and the fallback
// order for the default.
struct ButtonKind {
  TMsgDlgBtn button;
  int result;
  QMessageBox::StandardButton standard;  // NoButton: a button of our own
};

// In the order of TMsgDlgBtn.
constexpr ButtonKind kButtons[] = {
    {mbYes, mrYes, QMessageBox::Yes},
    {mbNo, mrNo, QMessageBox::No},
    {mbOK, mrOk, QMessageBox::Ok},
    {mbCancel, mrCancel, QMessageBox::Cancel},
    {mbAbort, mrAbort, QMessageBox::Abort},
    {mbRetry, mrRetry, QMessageBox::Retry},
    {mbIgnore, mrIgnore, QMessageBox::Ignore},
    {mbAll, mrAll, QMessageBox::NoButton},
    {mbNoToAll, mrNoToAll, QMessageBox::NoToAll},
    {mbYesToAll, mrYesToAll, QMessageBox::YesToAll},
    {mbHelp, mrNone, QMessageBox::Help},
    {mbClose, mrClose, QMessageBox::Close},
};

// OK wins, then Yes, then the first button found in kButtons order. For {mbNo, mbCancel} the loop
// reaches mbNo first and returns it. An empty set gives mbOK.
TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons) {
  if (buttons.Contains(mbOK)) return mbOK;
  if (buttons.Contains(mbYes)) return mbYes;
  for (const ButtonKind& kind : kButtons) {
    if (buttons.Contains(kind.button)) return kind.button;
  }
  return mbOK;
}

// Linear search of kButtons. mbHelp, or a button missing from the table, gives mrNone.
int ResultOf(TMsgDlgBtn button) {
  for (const ButtonKind& kind : kButtons) {
    if (kind.button == button) return kind.result;
  }
  return mrNone;
}

// mtCustom, and any value not listed, takes the application's title as the caption.
UnicodeString TypeCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return u"Warning";
    case mtError:
      return u"Error";
    case mtInformation:
      return u"Information";
    case mtConfirmation:
      return u"Confirm";
    case mtCustom:
    default:
      return Application->Title();
  }
}

// Builds and runs one modal box. mtCustom gets no icon.
int AskUser(const UnicodeString& text, const UnicodeString& caption, TMsgDlgType type,
            TMsgDlgButtons buttons) {
  QMessageBox box;
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
  switch (type) {
    case mtWarning:
      box.setIcon(QMessageBox::Warning);
      break;
    case mtError:
      box.setIcon(QMessageBox::Critical);
      break;
    case mtInformation:
      box.setIcon(QMessageBox::Information);
      break;
    case mtConfirmation:
      box.setIcon(QMessageBox::Question);
      break;
    case mtCustom:
      break;
  }
  // Each added button is paired with its modal result, so the clicked button can be mapped back
  // after exec. The box's buttons follow kButtons order, not the order they were put in the set.
  std::vector<std::pair<QAbstractButton*, int>> results;
  const TMsgDlgBtn defaultButton = DefaultButton(buttons);
  for (const ButtonKind& kind : kButtons) {
    if (!buttons.Contains(kind.button)) continue;
    // mbAll has no standard button, so it becomes a text button with the Yes role.
    QPushButton* const button = kind.standard != QMessageBox::NoButton
                                    ? box.addButton(kind.standard)
                                    : box.addButton(QStringLiteral("&All"), QMessageBox::YesRole);
    results.emplace_back(button, kind.result);
    if (kind.button == defaultButton) box.setDefaultButton(button);
  }
  // An empty set still gets an OK button returning mrOk, so the box can be dismissed. This matches
  // DefaultButton's mbOK fallback.
  if (results.empty()) results.emplace_back(box.addButton(QMessageBox::Ok), mrOk);
  box.exec();
  for (const auto& [button, result] : results) {
    if (box.clickedButton() == button) return result;
  }
  // Reached when none of the listed buttons was the clicked one, for example when the window was
  // closed. The result is mrCancel even if Cancel was not offered.
  return mrCancel;
}

}  // namespace

// Replaces any earlier seam without deleting it.
void SetDialogSeam(DialogSeam* seam) {
  installedSeam = seam;
}

// The seam's Answer comes first; a value from it skips both the box and the unattended answer.
// Otherwise the user is asked when windows can be seen, else unattendedResult, else the default
// button's result. Headless with {mbYes, mbNo} and no unattendedResult: DefaultButton gives mbYes,
// so mrYes.
int AskDialog(const UnicodeString& text, const UnicodeString& caption, TMsgDlgType type,
              TMsgDlgButtons buttons, std::optional<int> unattendedResult) {
  const DialogQuestion question{text, caption, type, buttons};
  std::optional<int> result;
  if (installedSeam != nullptr) result = installedSeam->Answer(question);
  if (!result) {
    // RunsWithoutDisplay is consulted only after EnsureGui succeeds.
    const bool seen = EnsureGui() && !RunsWithoutDisplay();
    result = seen                           ? AskUser(text, caption, type, buttons)
             : unattendedResult.has_value() ? *unattendedResult
                                            : ResultOf(DefaultButton(buttons));
  }
  // The seam hears every final result, including one it supplied itself.
  if (installedSeam != nullptr) installedSeam->Answered(question, *result);
  return *result;
}

UnicodeString ExceptionText(const std::exception& error) {
  return Utf8OrWindows1252ToUnicode(error.what());
}

}  // namespace quarvel::platform

// HelpCtx is dropped. No unattended result is passed, so a headless run takes the default button.
int MessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
               int /*HelpCtx*/) {
  return quarvel::platform::AskDialog(Msg, quarvel::platform::TypeCaption(DlgType), DlgType,
                                      Buttons);
}

// keepingResult is the unattended answer, so only headless runs use it; a seam or the user still
// decides otherwise.
int quarvel::platform::AskBeforeDestroying(const UnicodeString& Msg, TMsgDlgType DlgType,
                                           TMsgDlgButtons Buttons, int keepingResult) {
  return AskDialog(Msg, TypeCaption(DlgType), DlgType, Buttons, keepingResult);
}

int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  return MessageDlg(quarvel::AnsiToUnicode(Msg), DlgType, Buttons, HelpCtx);
}

// The result is discarded; there is no icon, and the application title is the caption.
void ShowMessage(const UnicodeString& Msg) {
  quarvel::platform::AskDialog(Msg, Application->Title(), mtCustom, TMsgDlgButtons() << mbOK);
}

// The low nibble picks the buttons and the high nibble the icon. An unknown button code falls back
// to OK, and an unknown icon code to mtCustom. For 0x24 (MB_YESNO | MB_ICONQUESTION) this gives
// {mbYes, mbNo} with mtConfirmation; a headless run returns mrYes, the same number as IDYES. An
// empty caption takes the application title.
int TApplication::MessageBox(const UnicodeString& text, const UnicodeString& caption, int flags) {
  TMsgDlgButtons buttons;
  switch (flags & 0x0F) {
    case MB_OKCANCEL:
      buttons << mbOK << mbCancel;
      break;
    case MB_ABORTRETRYIGNORE:
      buttons << mbAbort << mbRetry << mbIgnore;
      break;
    case MB_YESNOCANCEL:
      buttons << mbYes << mbNo << mbCancel;
      break;
    case MB_YESNO:
      buttons << mbYes << mbNo;
      break;
    case MB_RETRYCANCEL:
      buttons << mbRetry << mbCancel;
      break;
    case MB_OK:
    default:
      buttons << mbOK;
      break;
  }
  TMsgDlgType type = mtCustom;
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      type = mtError;
      break;
    case MB_ICONQUESTION:
      type = mtConfirmation;
      break;
    case MB_ICONWARNING:
      type = mtWarning;
      break;
    case MB_ICONINFORMATION:
      type = mtInformation;
      break;
  }
  // Modal results and ID* answers share their numbers.
  return quarvel::platform::AskDialog(text, caption.empty() ? Title() : caption, type, buttons);
}
