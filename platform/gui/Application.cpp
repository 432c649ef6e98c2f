// The application object and the start of Qt on first need.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPixmap>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/Paths.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Display.h"
#include "platform/gui/Forms.h"
#include "platform/gui/internal/GuiPrivate.h"

namespace quarvel::platform {

namespace {

bool EnvironmentSet(const char* name) {
  const char* const value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The path Application->ExeName() answers instead of the executable's. Process-wide; every
// use holds the lock.
struct ExeNameOverrideSlot {
  std::mutex mutex;
  UnicodeString path;
};

ExeNameOverrideSlot& ExeNameOverride() {
  static ExeNameOverrideSlot slot;
  return slot;
}

}  // namespace

bool EnsureGui() {
  if (QCoreApplication::instance() != nullptr)
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  // Qt keeps references to argc and argv for the application's whole life.
  static int argc = 0;
  static std::vector<std::string> arguments;
  static std::vector<char*> argv;
  arguments = {"quarvel"};
  // Without a display, offscreen; with one that cannot be reached, offscreen as well rather
  // than an abort: Qt tries the platforms of the list in turn.
  if (!EnvironmentSet("QT_QPA_PLATFORM")) {
    arguments.push_back("-platform");
    if (EnvironmentSet("WAYLAND_DISPLAY")) {
      arguments.push_back("wayland;xcb;offscreen");
    } else if (EnvironmentSet("DISPLAY")) {
      arguments.push_back("xcb;offscreen");
    } else {
      arguments.push_back("offscreen");
    }
  }
  argv.clear();
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  argc = static_cast<int>(arguments.size());
  // Lives until the process ends: forms released at exit must never outlive it.
  new QApplication(argc, argv.data());
  QApplication::setQuitOnLastWindowClosed(false);
  return true;
}

bool RunsWithoutDisplay() {
  const auto headless = [](std::string_view platform) {
    return platform.starts_with("offscreen") || platform.starts_with("minimal");
  };
  if (QCoreApplication::instance() != nullptr) {
    // A host's plain QCoreApplication shows no window at all.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return true;
    return headless(QGuiApplication::platformName().toStdString());
  }
  // Before the window system starts: what it will choose.
  if (const char* const platform = std::getenv("QT_QPA_PLATFORM")) return headless(platform);
  return !EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY");
}

void OverrideExeName(const UnicodeString& path) {
  ExeNameOverrideSlot& slot = ExeNameOverride();
  const std::lock_guard<std::mutex> lock(slot.mutex);
  slot.path = path;
}

void DropToolkitMessages() {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

bool GrabToPng(TControl& control, const UnicodeString& fileName) {
  QWidget* const widget = control.State().widget;
  const std::string hostPath = HostPath(fileName);
  if (widget == nullptr || hostPath.empty()) return false;
  return widget->grab().save(QString::fromStdString(hostPath), "PNG");
}

}  // namespace quarvel::platform

// The one application object, never destroyed (see the header).
TApplication* const Application = new TApplication;

TApplication::TApplication() : TComponent(nullptr) {
  icon_.OnChange = [this] { QApplication::setWindowIcon(icon_.IconState().icon); };
}

TApplication::~TApplication() = default;

UnicodeString TApplication::ExeName() const {
  UnicodeString forced;
  {
    auto& slot = quarvel::platform::ExeNameOverride();
    const std::lock_guard<std::mutex> lock(slot.mutex);
    forced = slot.path;
  }
  return forced.empty() ? quarvel::platform::ExecutablePath() : forced;
}

void TApplication::Initialize() {
  quarvel::platform::EnsureGui();
}

void TApplication::Run() {
  if (!quarvel::platform::EnsureGui() || mainForm_ == nullptr) return;
  terminated_ = false;
  mainForm_->Show();
  while (!terminated_)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // The application owns the forms it created; they end with the loop.
  DestroyComponents();
  mainForm_ = nullptr;
}

void TApplication::ProcessMessages() {
  quarvel::platform::EnsureGui();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
  terminated_ = true;
  // Wake the loop of Run() if it waits for events.
  if (QApplication::instance() != nullptr) {
    if (QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance()) {
      dispatcher->wakeUp();
    }
  }
}

void TApplication::FormDestroyed(TForm* form) {
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::ShowException(const std::exception& error) {
  MessageDlg(quarvel::platform::ExceptionText(error), mtError, TMsgDlgButtons() << mbOK, 0);
}
