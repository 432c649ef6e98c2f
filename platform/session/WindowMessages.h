// Windows and posted messages between the processes of one user session.
//
// A top-level window of a class registers an endpoint: a datagram socket under
// $XDG_RUNTIME_DIR/quarvel/windows/ (0700), beside a small file naming its class. Another
// process enumerates these endpoints as the top-level windows of the session and posts a
// message (number and two parameters) to one of them; the owner reads it from its endpoint.
// Posting never waits: a full or vanished endpoint makes the post fail, as a full message queue
// does on Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quarvel::platform {

// A window handle: the owning process identifier and a serial number; 0 is no window.
using WindowHandle = std::uint64_t;

// A message as it travels to a window: its number and its two parameters.
struct PostedMessage {
  std::uint32_t message = 0;  // the message number
  std::uint64_t wParam = 0;   // first parameter
  std::int64_t lParam = 0;    // second parameter
};

// The endpoint of one top-level window of this process; unregistered when destroyed.
class WindowEndpoint {
 public:
  // Registers a window of `className`; nullptr when the endpoint cannot be created.
  static std::unique_ptr<WindowEndpoint> Register(const std::string& className);
  ~WindowEndpoint();
  WindowEndpoint(const WindowEndpoint&) = delete;
  WindowEndpoint& operator=(const WindowEndpoint&) = delete;

  // The handle other processes post to.
  WindowHandle handle() const { return handle_; }
  // Readable when a message waits: for an event loop's socket notifier.
  int descriptor() const { return socket_; }
  // Takes the next posted message, waiting at most `timeoutMs` (-1: no limit). False when none
  // came in time.
  bool Receive(PostedMessage& message, int timeoutMs);

 private:
  WindowEndpoint(WindowHandle handle, int socket, std::string socketPath, std::string classPath);
  WindowHandle handle_;
  int socket_;
  std::string socketPath_;
  std::string classPath_;
};

// Calls `visit` for every top-level window of the session (endpoints of live processes);
// `visit` returns false to stop.
void EnumerateWindows(const std::function<bool(WindowHandle)>& visit);

// The process that owns a window.
std::uint32_t WindowProcessId(WindowHandle window);

// The class name of a window; empty when it does not exist.
std::string WindowClassName(WindowHandle window);

// Posts a message to a window without waiting; false when it cannot be delivered.
bool PostWindowMessage(WindowHandle window, const PostedMessage& message);

}  // namespace quarvel::platform
