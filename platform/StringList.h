// TStrings and TStringList: ordered lists of 16-bit text lines, as the framework's string
// lists hold them. Lines are addressed by 0-based index; an index outside the list is the
// caller's error, as in the framework.
#pragma once

#include <vector>

#include "platform/Types.h"

class TStrings {
 public:
  virtual ~TStrings() = default;

  // The number of lines.
  int Count() const { return static_cast<int>(lines_.size()); }

  // Line `index`, read or written in place (the framework's `Strings[index]`).
  const UnicodeString& operator[](int index) const { return lines_.at(index); }
  UnicodeString& operator[](int index) { return lines_.at(index); }

  // Appends a line and returns its index.
  int Add(const UnicodeString& line) {
    lines_.push_back(line);
    return Count() - 1;
  }

  // Inserts a line before `index` (at the end when `index` equals the count).
  void Insert(int index, const UnicodeString& line) { lines_.insert(lines_.begin() + index, line); }

  // Removes line `index`.
  void Delete(int index) { lines_.erase(lines_.begin() + index); }

  // Removes every line.
  void Clear() { lines_.clear(); }

  // The index of the first line equal to `line`, or -1.
  int IndexOf(const UnicodeString& line) const {
    for (int i = 0; i < Count(); ++i) {
      if (lines_[i] == line) return i;
    }
    return -1;
  }

 private:
  std::vector<UnicodeString> lines_;
};

// The framework's concrete string list.
class TStringList : public TStrings {};
