// A buffer whose first and last bytes touch inaccessible pages, so that a function writing (or
// reading) one byte before or past it stops the test with SIGSEGV.
#pragma once

#include <cstddef>
#include <string_view>

namespace quarvel::test {

class GuardedBuffer {
 public:
  // `size` bytes (0 allowed) filled with `fill`; the page right after the last byte and the
  // page right before the first one are PROT_NONE.
  explicit GuardedBuffer(std::size_t size, char fill = '#');
  // The same, holding `text` and its terminator at the start; `size` below text.size() + 1
  // grows to it.
  GuardedBuffer(std::string_view text, std::size_t size);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // The bytes up to the first NUL, or all of them when there is none.
  std::string_view text() const;
  // Makes the bytes read-only, for arguments that must only be read.
  void freeze();

 private:
  void* mapping_ = nullptr;
  std::size_t mappingLength_ = 0;
  std::size_t pageSize_ = 0;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quarvel::test
