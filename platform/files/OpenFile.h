// Open files of the host, on Windows paths (see Paths.h): reading in blocks, the modification
// time, exclusive creation, and bringing a standard-library stream's file up to date.
//
// An OpenFile owns its descriptor and closes it when it goes out of scope. Nothing here
// throws; failures come back as false or -1.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/core/Types.h"

namespace quarvel::platform {

class OpenFile {
 public:
  enum class Access {
    kRead,       // an existing file, for reading
    kWrite,      // an existing file, for writing (neither created nor truncated)
    kCreateNew,  // a new file, for writing; fails when anything exists at the path
  };

  OpenFile() = default;
  ~OpenFile();
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Opens a regular file (never a folder, device or pipe). False when it cannot be opened as
  // asked; a read-only file (no owner write permission) is never opened for writing.
  bool open(const UnicodeString& path, Access access);
  bool isOpen() const { return fd_ >= 0; }

  // Size of the file in bytes when it was opened.
  std::uint64_t size() const { return size_; }

  // Tells the host that the file will be read once from start to end.
  void adviseSequential() const;

  // Reads up to `count` bytes at the current position: the count read, 0 at the end of the
  // file, -1 on a read error. Interrupted reads are resumed.
  std::int64_t read(void* buffer, std::size_t count);

  // Last modification as a Unix time in whole seconds; setting it leaves the access time alone.
  bool modificationTime(std::int64_t& unixSeconds) const;
  bool setModificationTime(std::int64_t unixSeconds);

  // Closes now; false when the close reports an error (or nothing was open).
  bool close();

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Creates a new empty file named `folder` + `stem` + a random part + `extension`, never
// opening an existing file; `created` receives its path. `folder` may be "X:" (the drive's
// current directory). False when no file could be created there.
bool CreateUniqueFile(const UnicodeString& folder, std::u16string_view stem,
                      std::u16string_view extension, UnicodeString& created);

// Flushes a stream's buffer to the system, then closes a duplicate of its descriptor, so that
// the system brings the file's size and entry up to date while the stream stays open. 0 on
// success, -1 when the flush, the duplication or the close failed.
int CommitStream(std::FILE* stream);

}  // namespace quarvel::platform
