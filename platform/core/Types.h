// Shared value types of the library and the conversions between its three text encodings.
//
// 8-bit texts (`AnsiString`) hold Windows-1252 bytes, whatever the host's locale; 16-bit texts
// (`UnicodeString`) hold UTF-16; host file names and terminal output are UTF-8. The conversions
// below use a hard-wired Windows-1252 table, so results never change with the environment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An 8-bit text: Windows-1252 bytes.
using AnsiString = std::string;
// A 16-bit text: UTF-16 code units.
using UnicodeString = std::u16string;

// Windows integer geometry records, laid out as the Windows API lays them out.
// A point in pixels.
struct POINT {
  std::int32_t x = 0;  // horizontal, growing to the right
  std::int32_t y = 0;  // vertical, growing downwards
};

// A rectangle: the right and bottom edges lie outside it.
struct RECT {
  std::int32_t left = 0;    // first column inside
  std::int32_t top = 0;     // first row inside
  std::int32_t right = 0;   // first column outside
  std::int32_t bottom = 0;  // first row outside
};

// A size in pixels.
struct SIZE {
  std::int32_t cx = 0;  // width
  std::int32_t cy = 0;  // height
};

// The framework's point: a POINT with constructors.
struct TPoint : POINT {
  constexpr TPoint() = default;
  // The point (px, py).
  constexpr TPoint(std::int32_t px, std::int32_t py) : POINT{px, py} {}
  // A copy of a Windows point.
  constexpr TPoint(const POINT& p) : POINT(p) {}  // NOLINT: implicit, as the framework's
};

// The framework's rectangle: the RECT fields under the framework's names.
struct TRect {
  std::int32_t Left = 0;    // first column inside
  std::int32_t Top = 0;     // first row inside
  std::int32_t Right = 0;   // first column outside
  std::int32_t Bottom = 0;  // first row outside

  constexpr TRect() = default;
  // The rectangle from (l, t) to (r, b).
  constexpr TRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
      : Left(l), Top(t), Right(r), Bottom(b) {}
  // A copy of a Windows rectangle.
  constexpr TRect(const RECT& r)  // NOLINT: implicit, as the framework's
      : Left(r.left), Top(r.top), Right(r.right), Bottom(r.bottom) {}
  // The same rectangle as a Windows record.
  constexpr operator RECT() const { return RECT{Left, Top, Right, Bottom}; }
  // Right - Left.
  constexpr std::int32_t Width() const { return Right - Left; }
  // Bottom - Top.
  constexpr std::int32_t Height() const { return Bottom - Top; }
};

// A colour as 0x00BBGGRR, or a negative system-colour code, as the framework keeps it.
using TColor = std::int32_t;

// Days since 1899-12-30; the fraction is the time of day. Day 25569 is 1970-01-01.
using TDateTime = double;

namespace quarvel {

// Windows-1252 <-> UTF-16. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code page leaves
// undefined, map to the C1 controls of the same value and back, as Windows does. Characters
// that Windows-1252 cannot represent become '?'.
UnicodeString AnsiToUnicode(std::string_view ansi);
AnsiString UnicodeToAnsi(std::u16string_view text);

// UTF-8 <-> UTF-16. Malformed UTF-8 becomes U+FFFD; an unpaired surrogate becomes U+FFFD.
UnicodeString Utf8ToUnicode(std::string_view utf8);
std::string UnicodeToUtf8(std::u16string_view text);

// True when the bytes are well-formed UTF-8 throughout: what Utf8ToUnicode decodes without a
// single U+FFFD of its own.
bool IsValidUtf8(std::string_view text);

// Texts from outside (files a person writes, exception messages) are UTF-8 when they are valid
// UTF-8 and Windows-1252 otherwise, as Windows programs have long read them.
UnicodeString Utf8OrWindows1252ToUnicode(std::string_view text);

// Windows-1252 <-> UTF-8, through the two conversions above.
std::string AnsiToUtf8(std::string_view ansi);
AnsiString Utf8ToAnsi(std::string_view utf8);

// Plain ASCII literal helper: u"..." literals are the norm; this one serves computed texts.
inline UnicodeString AsciiToUnicode(std::string_view ascii) {
  return UnicodeString(ascii.begin(), ascii.end());
}

}  // namespace quarvel
