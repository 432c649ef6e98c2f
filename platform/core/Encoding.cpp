/*
 * Converts text between Windows-1252 bytes, UTF-16 units and UTF-8 bytes without consulting the
 * host locale. Single bytes and units pass through ByteToUnit and UnitToByte, which differ from a
 * plain cast only for bytes 0x80 to 0x9F, looked up in kHighControls. DecodeUtf8At is the one
 * UTF-8 reader, shared by Utf8ToUnicode, which replaces each bad byte, and IsValidUtf8, which
 * stops at the first; AppendUtf8 and AppendUtf16 are the matching writers.
 */
#include "platform/core/Types.h"

#include <array>

namespace quarvel {
namespace {

// Code points of the bytes 0x80 to 0x9F; the others equal their byte value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A byte outside 0x80 to 0x9F keeps its value as the unit, so 0xE9 gives U+00E9; a byte in that
// range indexes the table at byte - 0x80.
char16_t ByteToUnit(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : char16_t{byte};
}

char UnitToByte(char16_t unit) {
  // Units 0x80 to 0x9F are left out here, so such a unit is written back only when the table lists
  // it and becomes '?' otherwise.
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == unit) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Writes one code point as 1 to 4 bytes chosen by its range; U+00E9 gives 0xC0|0x03 = 0xC3 and
// 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// From U+10000 a surrogate pair is written: U+1F600 minus 0x10000 is 0xF600, giving 0xD800 + 0x3D
// = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void AppendUtf16(UnicodeString& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// The character that starts at `i`: its length in bytes, or 0 when the bytes there are not
// well-formed UTF-8 (cut short, overlong, a surrogate or beyond U+10FFFF).
std::size_t DecodeUtf8At(std::string_view utf8, std::size_t i, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  // A continuation byte (0x80 to 0xBF) or a lead of 0xF8 and above leaves length at 0 and is
  // rejected below.
  std::size_t length = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  }
  // A sequence cut off by the end of the text fails here, before any byte past the end is read.
  if (length == 0 || i + length > utf8.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(utf8[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The per-length minimum rejects overlong forms: 0xC0 0x80 decodes to 0, below 0x80.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

UnicodeString AnsiToUnicode(std::string_view ansi) {
  UnicodeString out;
  out.reserve(ansi.size());
  for (const char c : ansi)
    out.push_back(ByteToUnit(static_cast<unsigned char>(c)));
  return out;
}

AnsiString UnicodeToAnsi(std::u16string_view text) {
  AnsiString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A surrogate pair is one character: one '?'.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
      out.push_back('?');
      continue;
    }
    // Any other unit, an unpaired surrogate included, goes through the table.
    out.push_back(UnitToByte(unit));
  }
  return out;
}

UnicodeString Utf8ToUnicode(std::string_view utf8) {
  UnicodeString out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    const std::size_t length = DecodeUtf8At(utf8, i, cp);
    // A bad sequence costs one byte and one U+FFFD, and decoding resumes at the next byte: 0xE2
    // 0x82 'A' gives U+FFFD U+FFFD 'A'.
    if (length == 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += length;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  char32_t cp = 0;
  // A 0 from the decoder returns before the step could add it and stall the loop.
  for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
    length = DecodeUtf8At(text, i, cp);
    if (length == 0) return false;
  }
  return true;
}

UnicodeString Utf8OrWindows1252ToUnicode(std::string_view text) {
  return IsValidUtf8(text) ? Utf8ToUnicode(text) : AnsiToUnicode(text);
}

std::string UnicodeToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner is written as U+FFFD instead of a three-byte form of the
      // surrogate.
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (const char c : ansi)
    AppendUtf8(out, ByteToUnit(static_cast<unsigned char>(c)));
  return out;
}

AnsiString Utf8ToAnsi(std::string_view utf8) {
  // Malformed UTF-8 first becomes U+FFFD, which is then converted like any other unit.
  return UnicodeToAnsi(Utf8ToUnicode(utf8));
}

}  // namespace quarvel
