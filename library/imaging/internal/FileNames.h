// File-name pieces shared by the image object and the image sources.
#pragma once

#include <string>
#include <string_view>

namespace quarvel::imaging {

// The extension from the last dot of the last path component ("\" or "/"), dot included, in
// upper case; empty when that component has no dot.
std::string UpperExtension(std::string_view name);

}  // namespace quarvel::imaging
