// Whether the program's windows are seen by anyone.
#pragma once

namespace quarvel::platform {

// True when windows are shown to nobody: the window system runs on Qt's offscreen or minimal
// platform, or, before it starts, would run there (QT_QPA_PLATFORM names one of them, or no
// DISPLAY or WAYLAND_DISPLAY is set). The one headless test of the library.
bool RunsWithoutDisplay();

}  // namespace quarvel::platform
