// Message dialogs over QMessageBox, with the answer queue of tests and headless runs.
#include "platform/gui/Dialogs.h"

#include <QMessageBox>
#include <QPushButton>
#include <deque>
#include <utility>

#include "platform/gui/Display.h"
#include "platform/gui/Forms.h"
#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {

namespace {

std::deque<int>& Answers() {
  static std::deque<int> answers;
  return answers;
}

std::vector<ShownDialog>& Log() {
  static std::vector<ShownDialog> log;
  return log;
}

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

TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons) {
  if (buttons.Contains(mbOK)) return mbOK;
  if (buttons.Contains(mbYes)) return mbYes;
  for (const ButtonKind& kind : kButtons) {
    if (buttons.Contains(kind.button)) return kind.button;
  }
  return mbOK;
}

int ResultOf(TMsgDlgBtn button) {
  for (const ButtonKind& kind : kButtons) {
    if (kind.button == button) return kind.result;
  }
  return mrNone;
}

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
  std::vector<std::pair<QAbstractButton*, int>> results;
  const TMsgDlgBtn defaultButton = DefaultButton(buttons);
  for (const ButtonKind& kind : kButtons) {
    if (!buttons.Contains(kind.button)) continue;
    QPushButton* const button = kind.standard != QMessageBox::NoButton
                                    ? box.addButton(kind.standard)
                                    : box.addButton(QStringLiteral("&All"), QMessageBox::YesRole);
    results.emplace_back(button, kind.result);
    if (kind.button == defaultButton) box.setDefaultButton(button);
  }
  if (results.empty()) results.emplace_back(box.addButton(QMessageBox::Ok), mrOk);
  box.exec();
  for (const auto& [button, result] : results) {
    if (box.clickedButton() == button) return result;
  }
  return mrCancel;
}

}  // namespace

void QueueDialogAnswer(int modalResult) {
  Answers().push_back(modalResult);
}
void ClearDialogAnswers() {
  Answers().clear();
}
const std::vector<ShownDialog>& ShownDialogs() {
  return Log();
}
void ClearShownDialogs() {
  Log().clear();
}

int AskDialog(const UnicodeString& text, const UnicodeString& caption, TMsgDlgType type,
              TMsgDlgButtons buttons) {
  int result;
  if (!Answers().empty()) {
    result = Answers().front();
    Answers().pop_front();
  } else if (EnsureGui(), RunsWithoutDisplay()) {
    result = ResultOf(DefaultButton(buttons));
  } else {
    result = AskUser(text, caption, type, buttons);
  }
  Log().push_back(ShownDialog{text, caption, type, buttons, result});
  return result;
}

UnicodeString ExceptionText(const std::exception& error) {
  return Utf8OrWindows1252ToUnicode(error.what());
}

}  // namespace quarvel::platform

int MessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
               int /*HelpCtx*/) {
  return quarvel::platform::AskDialog(Msg, quarvel::platform::TypeCaption(DlgType), DlgType,
                                      Buttons);
}

int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  return MessageDlg(quarvel::AnsiToUnicode(Msg), DlgType, Buttons, HelpCtx);
}

void ShowMessage(const UnicodeString& Msg) {
  quarvel::platform::AskDialog(Msg, Application->Title(), mtCustom, TMsgDlgButtons() << mbOK);
}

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
