/*
 * Counts every entry that stayed behind but keeps only the first kShown paths with their reasons,
 * so memory stays bounded however many fail; Lines turns this into a header with the total, one
 * indented line per kept entry, and a closing "and N more" line for the rest.
 */
#include "transfer/StayedBehindSummary.h"

namespace quarvel {

void StayedBehindSummary::Add(const std::string& hostPath, const std::string& reason) {
  ++count_;
  if (shown_.size() < kShown) shown_.emplace_back(hostPath, reason);
}

std::vector<UnicodeString> StayedBehindSummary::Lines() const {
  if (count_ == 0) return {};
  std::vector<UnicodeString> lines;
  const std::string count = std::to_string(count_);
  lines.push_back(Utf8ToUnicode("ferrymate: " + count + (count_ == 1 ? " entry" : " entries") +
                                " could not be moved or copied and stayed where " +
                                (count_ == 1 ? "it was" : "they were") + " (nothing was lost):"));
  // Names are shown as UTF-8; bytes that are not show as replacement characters.
  for (const auto& [path, reason] : shown_)
    lines.push_back(Utf8ToUnicode("  " + path + ": " + reason));
  // With 7 entries added, 5 are listed and this line reads "and 2 more".
  if (count_ > shown_.size()) {
    lines.push_back(Utf8ToUnicode("  and " + std::to_string(count_ - shown_.size()) + " more"));
  }
  return lines;
}

}  // namespace quarvel
