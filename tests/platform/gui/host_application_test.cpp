// The library inside a program that runs its own Qt application object: the program's message
// handler stays, and a plain QCoreApplication is served without a window and without an abort.
// Each case runs in a fresh child process, as a process has one application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>

#include "platform/core/StringTable.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Display.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PendingMessages.h"

namespace {

int hostMessages = 0;

// Counts the host's own message only: Qt may have warnings of its own at start-up.
void HostHandler(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (message == QLatin1String("from the host")) ++hostMessages;
}

// Ends the child with 0 when `ok`, else 1 (the parent checks the code).
[[noreturn]] void Finish(bool ok) {
  std::_Exit(ok ? 0 : 1);
}

// In the child: a plain QCoreApplication of the host's.
void RunUnderCoreApplication() {
  int argc = 1;
  char name[] = "host";
  char* argv[] = {name, nullptr};
  QCoreApplication host(argc, argv);
  qInstallMessageHandler(HostHandler);
  bool ok = quarvel::platform::RunsWithoutDisplay();
  quarvel::platform::ProcessPendingMessages();
  Application->ProcessMessages();
  // Nobody can be asked: the default button answers.
  ok = ok && MessageDlg(UnicodeString(u"?"), mtConfirmation, TMsgDlgButtons() << mbYes << mbNo,
                        0) == mrYes;
  try {
    TForm form(nullptr);
    ok = false;
  } catch (const std::runtime_error&) {
  }
  ok = ok && LOAD_STRING(52).empty();
  qWarning("from the host");
  Finish(ok && hostMessages == 1);
}

// In the child: a QApplication of the host's, with the host's message handler.
void RunUnderHostApplication() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "host";
  char* argv[] = {name, nullptr};
  QApplication host(argc, argv);
  qInstallMessageHandler(HostHandler);
  TForm form(nullptr);
  form.SetCaption(UnicodeString(u"Fenêtre"));
  form.Show();
  Application->ProcessMessages();
  qWarning("from the host");
  Finish(hostMessages == 1 && form.Caption() == u"Fenêtre");
}

// In the child: a program with its own message handler that lets the library start Qt.
void RunWithHandlerBeforeTheLibraryStartsQt() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(HostHandler);
  Application->Initialize();
  TForm form(nullptr);
  qWarning("from the host");
  Finish(hostMessages == 1);
}

class HostApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(HostApplicationTest, APlainCoreApplicationGetsNoWindowAndNoAbort) {
  EXPECT_EXIT(RunUnderCoreApplication(), ::testing::ExitedWithCode(0), "");
}

TEST_F(HostApplicationTest, AHostApplicationKeepsItsMessageHandler) {
  EXPECT_EXIT(RunUnderHostApplication(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(RunWithHandlerBeforeTheLibraryStartsQt(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
