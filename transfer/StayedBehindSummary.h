// What a run could not move or copy, told once at its end: how many entries, the first few
// of them and why.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel {

class StayedBehindSummary {
 public:
  // Paths kept word for word; past this many only the count grows.
  static constexpr std::size_t kShown = 5;

  void Add(const std::string& hostPath, const std::string& reason);
  std::size_t count() const { return count_; }
  // The summary's lines, without line breaks; none when nothing stayed behind.
  std::vector<UnicodeString> Lines() const;

 private:
  std::size_t count_ = 0;
  std::vector<std::pair<std::string, std::string>> shown_;
};

}  // namespace quarvel
