// Shared helpers of the fuzz harnesses: cutting one input into the arguments of a call, and
// copying a text into a heap buffer of exactly the size a function's contract asks for, so
// that AddressSanitizer reports any byte written past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::fuzz {

// The input cut at its first `parts - 1` line feeds; missing parts are empty. Each part is a
// text that ends at its first NUL, as the char* functions read it.
inline std::vector<std::string> Parts(const std::uint8_t* data, std::size_t size,
                                      std::size_t parts) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> result;
  for (std::size_t i = 0; i < parts; ++i) {
    const std::size_t end = i + 1 < parts ? rest.find('\n') : std::string_view::npos;
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    result.emplace_back(part.substr(0, part.find('\0')));
  }
  return result;
}

// A small number taken from a text's first byte, for element numbers and limits: -2 to 13.
inline int SmallNumber(std::string_view text) {
  return text.empty() ? 1 : static_cast<unsigned char>(text[0]) % 16 - 2;
}

// `text` in a NUL-terminated heap buffer of `size` bytes (at least the text and its NUL).
inline std::vector<char> Buffer(std::string_view text, std::size_t size) {
  std::vector<char> buffer(size < text.size() + 1 ? text.size() + 1 : size, '\0');
  text.copy(buffer.data(), text.size());
  return buffer;
}

}  // namespace quarvel::fuzz
