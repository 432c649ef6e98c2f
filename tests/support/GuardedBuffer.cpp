/*
 * Places each buffer in its own anonymous mapping, with an inaccessible page on both sides. The
 * bytes sit flush against the trailing guard page, so a one-byte overrun faults. The text
 * constructor delegates to the sized one, and freeze takes write access away from the same data
 * pages.
 */
#include "tests/support/GuardedBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>

namespace quarvel::test {

GuardedBuffer::GuardedBuffer(std::size_t size, char fill) : size_(size) {
  pageSize_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages. With 4096-byte pages, size 5000 gives 2 data pages and a 4-page
  // mapping, and the data starts 3192 bytes into the first data page.
  const std::size_t dataPages = (size + pageSize_ - 1) / pageSize_;
  mappingLength_ = (dataPages + 2) * pageSize_;
  mapping_ = ::mmap(nullptr, mappingLength_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) throw std::bad_alloc();
  char* const firstDataPage = static_cast<char*>(mapping_) + pageSize_;
  if (dataPages > 0 &&
      ::mprotect(firstDataPage, dataPages * pageSize_, PROT_READ | PROT_WRITE) != 0) {
    ::munmap(mapping_, mappingLength_);
    throw std::bad_alloc();
  }
  // The data ends where the trailing guard page begins; the slack lies before it.
  data_ = firstDataPage + dataPages * pageSize_ - size;
  if (size > 0) std::memset(data_, fill, size);
}

GuardedBuffer::GuardedBuffer(std::string_view text, std::size_t size)
    : GuardedBuffer(size < text.size() + 1 ? text.size() + 1 : size) {
  if (!text.empty()) std::memcpy(data_, text.data(), text.size());
  data_[text.size()] = '\0';
}

GuardedBuffer::~GuardedBuffer() {
  ::munmap(mapping_, mappingLength_);
}

std::string_view GuardedBuffer::text() const {
  const void* nul = size_ > 0 ? std::memchr(data_, '\0', size_) : nullptr;
  return {data_,
          nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - data_) : size_};
}

void GuardedBuffer::freeze() {
  const std::size_t dataPages = (size_ + pageSize_ - 1) / pageSize_;
  if (dataPages > 0)
    ::mprotect(static_cast<char*>(mapping_) + pageSize_, dataPages * pageSize_, PROT_READ);
}

}  // namespace quarvel::test
