// Framework streams: reading, writing and seeking in memory and on files, the file modes and
// their errors.
#include <cstring>

#include "platform/files/Streams.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::ReadFile;

class Streams : public quarvel::test::HermeticTest {};

// The same sequence on both kinds of stream: write, seek, overwrite, read, write past the end.
void Exercise(TStream& stream) {
  // Writing "abcdef" leaves the position at 6; Seek(-4, soFromEnd) goes to 2, so "XY" overwrites
  // "cd" to give "abXYef".
  EXPECT_EQ(stream.Write("abcdef", 6), 6);
  EXPECT_EQ(stream.Position(), 6);
  EXPECT_EQ(stream.Size(), 6);
  EXPECT_EQ(stream.Position(), 6) << "Size keeps the position";
  EXPECT_EQ(stream.Seek(-4, soFromEnd), 2);
  EXPECT_EQ(stream.Write("XY", 2), 2);
  // From position 4, after the two bytes written, going back one lands on 3, so the read returns
  // "Yef" and then hits the end.
  EXPECT_EQ(stream.Seek(-1, soFromCurrent), 3);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 3) << "a read stops at the end";
  EXPECT_STREQ(buffer, "Yef");
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  // A seek before the start, or with an unknown origin such as 7, returns -1.
  EXPECT_EQ(stream.Seek(-1, soFromBeginning), -1);
  EXPECT_EQ(stream.Seek(0, 7), -1);
  // Position 8 lies two bytes past the end at 6; writing there grows the size to 9.
  stream.SetPosition(8);
  EXPECT_EQ(stream.Write("!", 1), 1);
  EXPECT_EQ(stream.Size(), 9);
  stream.SetPosition(0);
  char all[9];
  stream.ReadBuffer(all, 9);
  EXPECT_EQ(std::memcmp(all, "abXYef\0\0!", 9), 0) << "the gap is zeros";
  // ReadBuffer throws where Read would return a short count; here nothing is left to read.
  EXPECT_THROW(stream.ReadBuffer(all, 1), EReadError);
}

TEST_F(Streams, MemoryAndFileStreamsBehaveAlike) {
  TMemoryStream memory;
  // A new memory stream has no buffer until something is written.
  EXPECT_EQ(memory.Memory(), nullptr);
  Exercise(memory);
  ASSERT_NE(memory.Memory(), nullptr);
  EXPECT_EQ(std::memcmp(memory.Memory(), "abXY", 4), 0);
  // Shrinking below the position moves the position back to the new size.
  memory.SetSize(2);
  EXPECT_EQ(memory.Position(), 2);
  EXPECT_EQ(memory.Size(), 2);

  const std::string path = root() + "/data.bin";
  {
    TFileStream file(quarvel::AnsiToUnicode(Win(path)), fmCreate);
    Exercise(file);
  }
  // The file stream is closed at the end of its block, so the host file holds the same nine bytes
  // the memory stream held.
  EXPECT_EQ(ReadFile(path), std::string("abXYef\0\0!", 9));

  // CopyFrom with 0 copies the whole source from its start.
  TMemoryStream copy;
  TFileStream source(quarvel::AnsiToUnicode(Win(path)), fmOpenRead);
  source.SetPosition(5);
  // The source is at 5, but a count of 0 copies from its start, so all 9 bytes arrive.
  EXPECT_EQ(copy.CopyFrom(&source, 0), 9);
  EXPECT_EQ(std::memcmp(copy.Memory(), "abXYef", 6), 0);
}

TEST_F(Streams, FileModesAndErrors) {
  const std::string path = root() + "/file.txt";
  quarvel::test::WriteFile(path, "old content");
  {
    TFileStream reading(quarvel::AnsiToUnicode(Win(path)), fmOpenRead);
    EXPECT_EQ(reading.Size(), 11);
    // Write on a read-only stream returns 0 written, while WriteBuffer reports the same failure
    // with an exception.
    EXPECT_EQ(reading.Write("x", 1), 0) << "read-only";
    EXPECT_THROW(reading.WriteBuffer("x", 1), EWriteError);
  }
  {
    TFileStream writing(quarvel::AnsiToUnicode(Win(path)), fmOpenWrite);
    char c = 0;
    EXPECT_EQ(writing.Read(&c, 1), 0) << "write-only";
    // fmOpenWrite keeps the existing content, so "NEW" overwrites only the first three bytes.
    EXPECT_EQ(writing.Write("NEW", 3), 3);
  }
  EXPECT_EQ(ReadFile(path), "NEW content");
  { TFileStream created(quarvel::AnsiToUnicode(Win(path)), fmCreate); }
  EXPECT_EQ(ReadFile(path), "") << "fmCreate empties an existing file";

  const UnicodeString missing = quarvel::AnsiToUnicode(Win(root() + "/none/missing.txt"));
  // The parent folder is missing, so the open fails with EFOpenError and the create with
  // EFCreateError.
  EXPECT_THROW(TFileStream(missing, fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(missing, fmCreate), EFCreateError);
  try {
    TFileStream stream(missing, fmOpenReadWrite);
    ADD_FAILURE() << "a missing file opened";
  } catch (const Exception& error) {
    EXPECT_NE(error.Message().find(missing), UnicodeString::npos) << "the message names the file";
  }
}

}  // namespace
