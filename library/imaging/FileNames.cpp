/*
 * Upper-cases a file name's extension, dot included, so "a/photo.jpg" gives ".JPG". A name with no
 * dot, or whose last dot comes before the last slash or backslash, gives an empty string.
 */
#include "library/imaging/internal/FileNames.h"

#include <algorithm>
#include <cctype>

namespace quarvel::imaging {

std::string UpperExtension(std::string_view name) {
  const auto separator = name.find_last_of("\\/");
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) {
    return {};
  }
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return extension;
}

}  // namespace quarvel::imaging
