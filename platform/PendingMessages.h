// The message pump of the application, for long work on the interface thread.
#pragma once

namespace quarvel::platform {

// Lets the application handle its pending events once (input, timers, posted calls), so that
// a long operation on the interface thread keeps the windows alive and sees a Cancel click.
// Does nothing in a process without an application object.
void ProcessPendingMessages();

}  // namespace quarvel::platform
