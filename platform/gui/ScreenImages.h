// Pictures exchanged with the desktop: the clipboard's image and a grab of the screen, as
// 32-bit pixels (B, G, R, A from the lowest byte, rows top-down, no padding).
#pragma once

#include <cstdint>
#include <vector>

namespace quarvel::platform {

struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Puts the picture on the clipboard; false when there is no clipboard or the picture is empty.
bool CopyPictureToClipboard(const ScreenPicture& picture);
// The clipboard's image; false when it holds none.
bool PictureFromClipboard(ScreenPicture& picture);
// The primary screen as it shows now; false without a screen.
bool GrabScreen(ScreenPicture& picture);

}  // namespace quarvel::platform
