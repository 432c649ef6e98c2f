// The global atom table of the user session: short texts (at most 255 bytes) exchanged between
// processes by a 16-bit number, as Windows keeps them. Texts compare ignoring case; adding a
// text already present gives its atom and counts one more reference. "#123" is the integer
// atom 123, which takes no entry. The table lives under $XDG_RUNTIME_DIR/quarvel/atoms/.
#pragma once

#include <cstdint>

#include "platform/core/Types.h"

namespace quarvel::platform {

// The atom of a text (0xC000..0xFFFF), 0 when the text is empty, too long or the table full.
std::uint16_t AddGlobalAtom(const AnsiString& text);

// The text of an atom; empty when there is no such atom.
AnsiString GlobalAtomName(std::uint16_t atom);

// Drops one reference; the atom disappears with its last one. False for an unknown atom.
bool DeleteGlobalAtom(std::uint16_t atom);

}  // namespace quarvel::platform
