// Small string helpers shared by the files of the text unit, for the few behaviours that no
// function of the unit's public interface offers (lists kept as views, blank-separated words).
// Internal to the text unit; trimming is quarvel::Trim of platform/core/TextHelpers.h.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel {

// A view of a NUL-terminated text; a null pointer is the empty text.
std::string_view ViewOf(const char* s);

// Writes `text` and a terminator into `dst` and returns `dst`; `text` may lie inside `dst`.
char* CopyBack(std::string_view text, char* dst);

// Every element of a separated list, the empty ones included: a text with k separators has
// k + 1 elements, the empty text none. A string separator is matched whole, without overlap;
// an empty one never matches (the text is one element). The views point into `text`.
std::vector<std::string_view> SplitSeparatedList(std::string_view text, char separator);
std::vector<std::u16string_view> SplitSeparatedList(std::u16string_view text,
                                                    std::u16string_view separator);

// Every whole word of the `separator`-separated `list` (each cut to `maxWord` characters when
// that is above 0; empty words skipped) removed from `text`: the text is framed with blanks and
// each blank + word + blank becomes one blank, repeated words included. Trimming and reducing
// the blanks left is the caller's.
void RemoveListedWords(AnsiString& text, std::string_view list, char separator, int maxWord);

// The blank-separated words of a text; a run of blanks counts as one separator.
std::vector<AnsiString> BlankSeparatedWords(std::string_view text);

}  // namespace quarvel
