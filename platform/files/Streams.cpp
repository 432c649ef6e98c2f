// Byte streams in memory and on host files.
#include "platform/files/Streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/files/Paths.h"

std::int64_t TStream::Size() {
  // Seeks to the end to learn the size, then back to the saved position, so the caller's position
  // is unchanged.
  const std::int64_t position = Seek(0, soFromCurrent);
  const std::int64_t size = Seek(0, soFromEnd);
  Seek(position, soFromBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, long count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* buffer, long count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError(u"Stream write error");
}

std::int64_t TStream::CopyFrom(TStream* source, std::int64_t count) {
  if (source == nullptr) return 0;
  // A count of 0 rewinds the source and copies all of it.
  if (count == 0) {
    source->SetPosition(0);
    count = source->Size();
  }
  // The buffer holds at most 65536 bytes, so copying 100000 bytes takes steps of 65536 and 34464.
  // A short read raises EReadError, and the bytes of earlier steps stay written.
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16)));
  std::int64_t copied = 0;
  while (copied < count) {
    const long step = static_cast<long>(std::min<std::int64_t>(count - copied, chunk.size()));
    source->ReadBuffer(chunk.data(), step);
    WriteBuffer(chunk.data(), step);
    copied += step;
  }
  return copied;
}

long TMemoryStream::Read(void* buffer, long count) {
  if (count <= 0 || buffer == nullptr) return 0;
  const auto size = static_cast<std::int64_t>(bytes_.size());
  // A position at or beyond the end, which Seek allows, reads nothing.
  if (position_ >= size) return 0;
  const long moved = static_cast<long>(std::min<std::int64_t>(count, size - position_));
  std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(moved));
  position_ += moved;
  return moved;
}

long TMemoryStream::Write(const void* buffer, long count) {
  if (count <= 0 || buffer == nullptr) return 0;
  const std::int64_t end = position_ + count;
  // A write past the end grows the vector, and resize zero-fills the gap: writing 2 bytes at
  // position 10 of a 4-byte stream leaves bytes 4 to 9 zero.
  if (end > static_cast<std::int64_t>(bytes_.size())) bytes_.resize(static_cast<std::size_t>(end));
  std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, unsigned short origin) {
  std::int64_t base = 0;
  switch (origin) {
    case soFromBeginning:
      break;
    case soFromCurrent:
      base = position_;
      break;
    case soFromEnd:
      base = static_cast<std::int64_t>(bytes_.size());
      break;
    default:
      return -1;
  }
  // A target below zero, or one that would overflow the largest int64, returns -1 and leaves the
  // position as it was.
  if ((offset < 0 && base + offset < 0) ||
      (offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset)) {
    return -1;
  }
  position_ = base + offset;
  return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  bytes_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
  // When shrinking, the position is clamped to the new size; a negative size counts as 0.
  position_ = std::min<std::int64_t>(position_, static_cast<std::int64_t>(bytes_.size()));
}

TFileStream::TFileStream(const UnicodeString& fileName, unsigned short mode)
    : fileName_(fileName), access_(mode == fmCreate ? fmOpenReadWrite : (mode & 3)) {
  const std::string host = quarvel::platform::HostPath(fileName);
  if (mode == fmCreate) {
    // An empty host path leaves descriptor_ at -1, which the next check turns into EFCreateError.
    if (!host.empty())
      descriptor_ = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor_ < 0) throw EFCreateError(u"Cannot create file \"" + fileName + u"\"");
    quarvel::platform::NoteHostEntryCreated(host);
    return;
  }
  const int flags = access_ == fmOpenWrite       ? O_WRONLY
                    : access_ == fmOpenReadWrite ? O_RDWR
                                                 : O_RDONLY;
  // Access 3 matches no mode and opens nothing, so it raises EFOpenError.
  if (!host.empty() && access_ != 3) descriptor_ = ::open(host.c_str(), flags | O_CLOEXEC);
  if (descriptor_ < 0) throw EFOpenError(u"Cannot open file \"" + fileName + u"\"");
}

TFileStream::~TFileStream() {
  ::close(descriptor_);
}

long TFileStream::Read(void* buffer, long count) {
  if (count <= 0 || buffer == nullptr || access_ == fmOpenWrite) return 0;
  long total = 0;
  // Loops over short reads and retries on EINTR; it stops at end of file or on another error,
  // returning the bytes read so far.
  while (total < count) {
    const ssize_t got = ::read(descriptor_, static_cast<char*>(buffer) + total,
                               static_cast<std::size_t>(count - total));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<long>(got);
  }
  return total;
}

long TFileStream::Write(const void* buffer, long count) {
  if (count <= 0 || buffer == nullptr || access_ == fmOpenRead) return 0;
  long total = 0;
  while (total < count) {
    const ssize_t put = ::write(descriptor_, static_cast<const char*>(buffer) + total,
                                static_cast<std::size_t>(count - total));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    total += static_cast<long>(put);
  }
  return total;
}

std::int64_t TFileStream::Seek(std::int64_t offset, unsigned short origin) {
  const int whence = origin == soFromBeginning ? SEEK_SET
                     : origin == soFromCurrent ? SEEK_CUR
                     : origin == soFromEnd     ? SEEK_END
                                               : -1;
  if (whence < 0) return -1;
  const off_t position = ::lseek(descriptor_, static_cast<off_t>(offset), whence);
  return position < 0 ? -1 : static_cast<std::int64_t>(position);
}
