// The picture of the screen.
#pragma once

#include <cstdint>
#include <vector>

namespace quarvel::platform {

// The primary screen's picture as width x height 32-bit pixels (B, G, R, A from the lowest
// byte, rows top-down, alpha 255). False when there is no screen or it cannot be grabbed.
bool CaptureScreen(std::vector<std::uint32_t>& pixels, int& width, int& height);

}  // namespace quarvel::platform
