// Length, record count and flushing of open standard-library streams.
#include <cstdio>
#include <limits>

#include "library/disk/Bo_disk.h"
#include "platform/files/OpenFile.h"

namespace {

// Length of the stream's file, the position kept; -1 when it cannot be read.
long long StreamLength(FILE* stream) {
  if (stream == nullptr) return -1;
  const long position = std::ftell(stream);
  if (position < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(stream);
  if (std::fseek(stream, position, SEEK_SET) != 0) return -1;
  return length;
}

}  // namespace

std::int32_t FileSize(FILE* stream, int /*unused*/) {
  const long long length = StreamLength(stream);
  constexpr long long kLargest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(length > kLargest ? kLargest : length);
}

std::int32_t CalculNbEnregMax(FILE* stream, int recordSize) {
  if (recordSize <= 0) return -1;
  const long long length = StreamLength(stream);
  if (length < 0) return -1;
  const long long last = length / recordSize - 1;
  constexpr long long kLargest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(last > kLargest ? kLargest : last);
}

int flush(FILE* stream) {
  try {
    return quarvel::platform::CommitStream(stream);
  } catch (...) {
    return -1;
  }
}
