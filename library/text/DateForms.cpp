// Text forms of dates: sortable dates, day/month swap, month abbreviations, message dates.
#include <cstring>
#include <utility>

#include "library/text/Bo_chn1.h"
#include "library/text/TextInternals.h"
#include "platform/core/TextHelpers.h"

namespace {

struct MonthName {
  const char* name;
  const char* number;
};

// English and French three-letter abbreviations share month numbers, so FEB and FEV both give
// "02".
constexpr MonthName kMonths[] = {
    {"JAN", "01"}, {"FEB", "02"}, {"FEV", "02"}, {"MAR", "03"}, {"APR", "04"}, {"AVR", "04"},
    {"MAY", "05"}, {"MAI", "05"}, {"JUN", "06"}, {"JUL", "07"}, {"AUG", "08"}, {"AOU", "08"},
    {"SEP", "09"}, {"OCT", "10"}, {"NOV", "11"}, {"DEC", "12"},
};

}  // namespace

char* TransDateTri(const char* date, char* dst) {
  if (dst == nullptr) return nullptr;
  // The destination is emptied first, so every early return leaves it empty.
  dst[0] = '\0';
  if (date == nullptr) return nullptr;
  const std::size_t length = std::strlen(date);
  if (length < 4) return nullptr;
  // A four-character text is copied with its terminator. Lengths other than 4 and 10 leave dst
  // empty but still return it.
  if (length == 4) {
    std::memcpy(dst, date, 5);
  } else if (length == 10) {
    // 'DD?MM?YYYY': year, month, day.
    std::memcpy(dst, date + 6, 4);
    std::memcpy(dst + 4, date + 3, 2);
    std::memcpy(dst + 6, date, 2);
    dst[8] = '\0';
  }
  return dst;
}

char* InverseJourMoisDate(char* date) {
  if (date == nullptr || std::strlen(date) < 5) return date;
  // Characters 0-1 trade places with characters 3-4, turning DD?MM into MM?DD and back; the
  // separator at index 2 stays.
  std::swap(date[0], date[3]);
  std::swap(date[1], date[4]);
  return date;
}

AnsiString GetMois(AnsiString month) {
  // The name is upper-cased and trimmed, so "jun " matches JUN; an unknown name falls back to "01"
  // below.
  const AnsiString key = AnsiString(
      quarvel::Trim(UpperAnsiString(month, AnsiString()), quarvel::Blanks::kControlsAndSpaces));
  for (const MonthName& entry : kMonths) {
    if (key == entry.name) return entry.number;
  }
  return "01";
}

AnsiString FormatDateNews(AnsiString date) {
  // Text before the first comma is dropped. The first three blank-separated words of the rest give
  // day, month number and year, joined by hyphens, with Jun becoming 06. A missing word leaves its
  // field empty.
  const std::size_t comma = date.find(',');
  const AnsiString rest =
      AnsiString(quarvel::Trim(comma == AnsiString::npos ? date : date.substr(comma + 1),
                               quarvel::Blanks::kControlsAndSpaces));
  const std::vector<AnsiString> words = quarvel::BlankSeparatedWords(rest);
  const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : AnsiString(); };
  return word(0) + '-' + GetMois(word(1)) + '-' + word(2);
}
