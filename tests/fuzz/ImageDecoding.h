// Shared check of the image decoder harnesses: whatever a decoder accepts must be a picture
// whose rows, palette and header agree, within the engine's limits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/imaging/engine/Engine.h"

namespace quarvel::fuzz {

inline imaging::codec::Bytes ImageBytes(const std::uint8_t* data, std::size_t size) {
  return imaging::codec::Bytes(data, data + size);
}

// Traps when an accepted page breaks the DIB model.
inline void CheckPage(bool accepted, const imaging::Page& page) {
  if (!accepted) return;
  const imaging::Dib& dib = page.dib;
  const int depth = dib.Depth();
  if (!imaging::SizeAllowed(dib.Width(), dib.Height(), depth)) __builtin_trap();
  if (dib.bits.size() != dib.Stride() * static_cast<std::size_t>(dib.Height())) __builtin_trap();
  if (depth <= 8 && dib.palette.size() != (std::size_t{1} << depth)) __builtin_trap();
  if (depth > 8 && !dib.palette.empty()) __builtin_trap();
  if (dib.header.biSize != 40) __builtin_trap();
}

}  // namespace quarvel::fuzz
