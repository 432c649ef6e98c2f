// Logical fonts: their 16-bit form, a font with its colour, fonts selected into a canvas.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "library/geometry/Bo_gdi.h"

namespace {

template <typename Char>
std::size_t FaceLength(const Char* face) {
  std::size_t length = 0;
  while (length < LF_FACESIZE && face[length] != 0)
    ++length;
  return length;
}

}  // namespace

// Value-initialising LogFont zeroes every field, so only the height, weight and face need setting;
// a negative lfHeight asks GDI for a character height of 16 rather than a cell height.
TLogFontColor::TLogFontColor() : LogFont{}, Color(65535) {
  LogFont.lfHeight = -16;
  LogFont.lfWeight = FW_NORMAL;
  constexpr std::u16string_view kFace = u"Arial";
  // Only the five letters are copied; the terminating zero comes from the zeroed LogFont.
  std::copy(kFace.begin(), kFace.end(), LogFont.lfFaceName);
}

// Delegating first means a null font keeps the Arial defaults, since SetFont returns at once on
// null.
TLogFontColor::TLogFontColor(const TFont* font) : TLogFontColor() {
  SetFont(font, Color, LogFont);
}

// The font ends up with a handle built from LogFont, replacing the one it had.
void TLogFontColor::GetFont(TFont* font) const {
  LogFontColor_to_Font(font, *this);
}

// The whole record is reset first, so every field not set below is zero. A non-zero `vertical`
// sets escapement and orientation to 900 tenths of a degree, i.e. text turned 90 degrees.
void InitLogFont(LOGFONTA& lf, int height, const char* face, char vertical, bool charset) {
  lf = LOGFONTA{};
  lf.lfHeight = height;
  lf.lfEscapement = lf.lfOrientation = vertical != 0 ? 900 : 0;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = charset ? 1 : 0;
  lf.lfQuality = 2;
  // FaceLength returns at most LF_FACESIZE; at that length one byte fewer is copied so the last
  // byte keeps the zero from the reset. "Arial" copies 5 bytes and relies on that zero for its
  // terminator.
  if (face != nullptr)
    std::memcpy(lf.lfFaceName, face,
                FaceLength(face) < LF_FACESIZE ? FaceLength(face) : LF_FACESIZE - 1);
}

// The numeric fields are widened one by one; the 8-byte block copy assumes both records hold the
// same eight one-byte fields in a row from lfItalic.
void ConvLogFont1632(const tagLOGFONT16& in, LOGFONTA& out) {
  out.lfHeight = in.lfHeight;
  out.lfWidth = in.lfWidth;
  out.lfEscapement = in.lfEscapement;
  out.lfOrientation = in.lfOrientation;
  out.lfWeight = in.lfWeight;
  std::memcpy(&out.lfItalic, &in.lfItalic, 8);
  std::memcpy(out.lfFaceName, in.lfFaceName, LF_FACESIZE);
}

void ConvLogFont3216(const LOGFONTA& in, tagLOGFONT16& out) {
  // Keeps only the low 16 bits: -16 stays -16, while 70000 (0x11170) becomes 4464 (0x1170).
  const auto low16 = [](LONG v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  };
  out.lfHeight = low16(in.lfHeight);
  out.lfWidth = low16(in.lfWidth);
  out.lfEscapement = low16(in.lfEscapement);
  out.lfOrientation = low16(in.lfOrientation);
  out.lfWeight = low16(in.lfWeight);
  std::memcpy(&out.lfItalic, &in.lfItalic, 8);
  std::memcpy(out.lfFaceName, in.lfFaceName, LF_FACESIZE);
}

// A null font leaves both outputs untouched. The record is read back from the font's GDI handle,
// then its character set is forced to 1 whatever the font held.
void SetFont(const TFont* font, TColor& colour, LOGFONTW& lf) {
  if (font == nullptr) return;
  GetObjectW(font->Handle(), sizeof lf, &lf);
  lf.lfCharSet = 1;
  colour = font->Color();
}

void GetFont(TFont* font, const TColor& colour, const LOGFONTW& lf) {
  if (font == nullptr) return;
  // FaceLength bounds the name, so a face array filling all LF_FACESIZE units without a zero is
  // not overrun.
  font->SetName(UnicodeString(lf.lfFaceName, FaceLength(lf.lfFaceName)));
  font->SetCharset(1);
  font->SetHeight(lf.lfHeight);
  TFontStyles style;
  // Any weight above FW_NORMAL (400) counts as bold, so 500 gives fsBold. The three byte flags
  // count only when exactly 1.
  if (lf.lfWeight > FW_NORMAL) style << fsBold;
  if (lf.lfItalic == 1) style << fsItalic;
  if (lf.lfUnderline == 1) style << fsUnderline;
  if (lf.lfStrikeOut == 1) style << fsStrikeOut;
  font->SetStyle(style);
  // FIXED_PITCH is tested first, so it wins when both bits are set; with neither bit the font's
  // pitch is left as it was.
  if ((lf.lfPitchAndFamily & FIXED_PITCH) != 0)
    font->SetPitch(fpFixed);
  else if ((lf.lfPitchAndFamily & VARIABLE_PITCH) != 0)
    font->SetPitch(fpVariable);
  font->SetColor(colour);
}

void Font_to_LogFontColor(const TFont* font, TLogFontColor& out) {
  SetFont(font, out.Color, out.LogFont);
}

void LogFontColor_to_Font(TFont* font, const TLogFontColor& in) {
  if (font == nullptr) return;
  // The colour first: any change of the font lets go of its handle.
  font->SetColor(in.Color);
  const HFONT handle = CreateFontIndirectW(&in.LogFont);
  font->SetHandle(handle);
}

// Returns the font that was selected before, for FixeEtSupprimeFont to put back. When selection
// fails the new font is deleted and null is returned; `lf` is taken by value so
// CreateFontIndirectA reads a local copy.
HFONT CreerEtFixeFont(TCanvas* canvas, LOGFONTA lf) {
  if (canvas == nullptr) return nullptr;
  const HDC dc = canvas->Handle();
  const HFONT font = CreateFontIndirectA(&lf);
  const HGDIOBJ previous = SelectObject(dc, font);
  if (previous == nullptr) DeleteObject(font);
  return static_cast<HFONT>(previous);
}

HFONT CreerEtFixeFont(TCanvas* canvas, LOGFONTA lf, TColor colour) {
  if (canvas == nullptr) return nullptr;
  // The text colour is set on the device context before the font, and stays set even when
  // selecting the font fails.
  SetTextColor(canvas->Handle(), ColorToRGB(colour));
  return CreerEtFixeFont(canvas, lf);
}

void FixeEtSupprimeFont(TCanvas* canvas, HFONT font) {
  if (canvas == nullptr) return;
  // Reselects `font` and deletes whatever was selected; given the value CreerEtFixeFont returned,
  // it restores the old font and frees the one created there.
  DeleteObject(SelectObject(canvas->Handle(), font));
}

void FixeEtSupprimePen(TCanvas* canvas, HPEN pen) {
  if (canvas == nullptr) return;
  DeleteObject(SelectObject(canvas->Handle(), pen));
}

namespace {

// Keeps only the low 8 bits of each unit: U+00E9 gives 0xE9, U+20AC gives 0xAC. `out` needs room
// for the length plus a terminator; null arguments give 0, otherwise the number of characters
// written.
template <typename Wide>
int LowBytes(char* out, const Wide* in) {
  if (out == nullptr || in == nullptr) return 0;
  int count = 0;
  for (; in[count] != 0; ++count)
    out[count] = static_cast<char>(static_cast<unsigned char>(in[count] & 0xFF));
  out[count] = '\0';
  return count;
}

template <typename Wide>
void Widen(Wide* out, const char* in) {
  if (out == nullptr || in == nullptr) return;
  std::size_t i = 0;
  for (; in[i] != '\0'; ++i)
    out[i] = static_cast<Wide>(quarvel::AnsiToUnicode(std::string_view(in + i, 1))[0]);
  out[i] = 0;
}

}  // namespace

int wtoc(char* out, const wchar_t* in) {
  return LowBytes(out, in);
}
int wtoc(char* out, const char16_t* in) {
  return LowBytes(out, in);
}
void ctow(wchar_t* out, const char* in) {
  Widen(out, in);
}
void ctow(char16_t* out, const char* in) {
  Widen(out, in);
}
