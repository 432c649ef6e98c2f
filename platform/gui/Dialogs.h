// Modal message dialogs of the framework, and how headless runs answer them.
//
// A dialog takes its answer from the user when the window system shows windows, and otherwise
// (a run without display) from the dialog's default button, or, for a question that can destroy
// data, from the answer that keeps it (AskBeforeDestroying). Tests stand in for the user
// through a DialogSeam; production code installs none.
#pragma once

#include <exception>
#include <optional>

#include "platform/core/Classes.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows a modal message dialog with the icon of its type and the given buttons; returns the
// modal result of the button chosen (mrOk 1, mrCancel 2, mrYes 6, mrNo 7, mrNoToAll 9,
// mrYesToAll 10, see platform/gui/Forms.h). The default button is OK when present, else Yes, else
// the first button in the order of TMsgDlgBtn. Closing the dialog without a button gives
// mrCancel. The help context is not used on this host. The 8-bit form takes Windows-1252.
int MessageDlg(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);

// A dialog with the text and one OK button.
void ShowMessage(const UnicodeString& Msg);

// Flags and results of the Windows-style message box (TApplication::MessageBox).
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_ABORTRETRYIGNORE = 0x02;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_RETRYCANCEL = 0x05;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace quarvel::platform {

// One dialog as it is asked.
struct DialogQuestion {
  UnicodeString text;
  UnicodeString caption;
  TMsgDlgType type = mtCustom;
  TMsgDlgButtons buttons;
};

// The test seam of the dialogs: stands in for the person at the screen.
class DialogSeam {
 public:
  virtual ~DialogSeam() = default;
  // The modal result the dialog returns, or no value to let it be answered as usual.
  virtual std::optional<int> Answer(const DialogQuestion& question) = 0;
  // Told of every dialog once its result is known.
  virtual void Answered(const DialogQuestion& question, int result) = 0;
};

// Installs the seam (not owned), or removes it with nullptr. None is installed by default.
void SetDialogSeam(DialogSeam* seam);

// The engine behind MessageDlg and MessageBox: asks one dialog. When nobody can be asked (no
// display, or no window system in this process) it returns `unattendedResult` when given,
// else the default button's result.
int AskDialog(const UnicodeString& text, const UnicodeString& caption, TMsgDlgType type,
              TMsgDlgButtons buttons, std::optional<int> unattendedResult = std::nullopt);

// MessageDlg for a question whose answer can destroy data (overwrite, delete): when nobody can
// be asked, `keepingResult` (the answer that keeps the data) answers it, whatever the default
// button, so that no file is lost without somebody's consent.
int AskBeforeDestroying(const UnicodeString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int keepingResult);

// An exception's message as 16-bit text: UTF-8 when it is valid UTF-8, else Windows-1252.
UnicodeString ExceptionText(const std::exception& error);

}  // namespace quarvel::platform
