// The framework's byte streams: a base with reading, writing and seeking, a stream in memory
// and a stream on a host file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/Errors.h"
#include "platform/core/Types.h"

// Seek origins.
constexpr unsigned short soFromBeginning = 0;
constexpr unsigned short soFromCurrent = 1;
constexpr unsigned short soFromEnd = 2;

// File stream modes: one access mode, or fmCreate (a new or emptied file, read and write).
constexpr unsigned short fmOpenRead = 0x0000;
constexpr unsigned short fmOpenWrite = 0x0001;
constexpr unsigned short fmOpenReadWrite = 0x0002;
constexpr unsigned short fmCreate = 0xFF00;

// A file that cannot be created or opened; the message names it.
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};
// A short read or write of ReadBuffer / WriteBuffer.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};
class EWriteError : public Exception {
 public:
  using Exception::Exception;
};

class TStream : public TObject {
 public:
  // The bytes moved, fewer at the end of the data (Read) or when the medium fails (Write);
  // 0 for a count of 0 or less.
  virtual long Read(void* buffer, long count) = 0;
  virtual long Write(const void* buffer, long count) = 0;
  // The new position, or -1 when the origin is unknown or the position would be negative.
  // A position beyond the end is allowed; writing there fills the gap with zeros.
  virtual std::int64_t Seek(std::int64_t offset, unsigned short origin) = 0;
  std::int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, soFromBeginning); }
  std::int64_t Size();
  // Reads or writes exactly `count` bytes, or raises EReadError / EWriteError.
  void ReadBuffer(void* buffer, long count);
  void WriteBuffer(const void* buffer, long count);
  // Copies `count` bytes from `source` at its position (the whole of it from its start when 0);
  // the bytes copied.
  std::int64_t CopyFrom(TStream* source, std::int64_t count);
};

// A stream whose bytes are kept in memory.
class TMemoryStream : public TStream {
 public:
  long Read(void* buffer, long count) override;
  long Write(const void* buffer, long count) override;
  std::int64_t Seek(std::int64_t offset, unsigned short origin) override;
  // The bytes (valid until the next write or SetSize); null when empty.
  void* Memory() { return bytes_.empty() ? nullptr : bytes_.data(); }
  // Resizes (new bytes are zero); the position is kept within the new size.
  void SetSize(std::int64_t size);
  void Clear() { SetSize(0); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

// A stream on a file (Windows or host path). fmCreate creates it or empties it; the access
// modes open an existing file. Raises EFCreateError or EFOpenError when that fails.
class TFileStream : public TStream {
 public:
  TFileStream(const UnicodeString& fileName, unsigned short mode);
  ~TFileStream() override;
  long Read(void* buffer, long count) override;
  long Write(const void* buffer, long count) override;
  std::int64_t Seek(std::int64_t offset, unsigned short origin) override;
  const UnicodeString& FileName() const { return fileName_; }

 private:
  UnicodeString fileName_;
  int descriptor_ = -1;
  unsigned short access_ = fmOpenRead;
};
