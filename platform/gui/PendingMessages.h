// The message pump of the application, for long work on the interface thread.
#pragma once

namespace quarvel::platform {

// Lets the application object handle its pending events once (Application->ProcessMessages():
// input, timers, posted calls), so that
// a long operation on the interface thread keeps the windows alive and sees a Cancel click.
// Does nothing in a process where no Qt application runs.
void ProcessPendingMessages();

}  // namespace quarvel::platform
