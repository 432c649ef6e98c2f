// Bo_chn1: the text utilities of the library.
//
// 8-bit texts are Windows-1252 (AnsiString, or NUL-terminated char buffers changed in place);
// 16-bit texts are UTF-16 (UnicodeString). Character tables are hard-wired, so results never
// depend on the host's locale. Positions are 1-based where a result is defined so. The text
// utilities let the platform's conversion error (EConvertError) reach their caller where the
// comment of a function says so; everything else reports failures through its result.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Types.h"

// ---------------------------------------------------------------------------------------------
// Delimited element lists
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Text forms of values
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Case, accents and character sets
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Comparison, phonetic codes and pattern matching
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Names, places, addresses and descendant numbering
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Boolean term equations
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// General string operations
// ---------------------------------------------------------------------------------------------
