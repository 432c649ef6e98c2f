// MD5 digests of texts and files, the digest cache, and the list and stamp checks.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "library/disk/Bo_disk.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::AnsiToUnicode;
using quarvel::test::MakeDirs;
using quarvel::test::WriteFile;

std::string Hex(const md5_byte_t (&digest)[16]) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (const md5_byte_t byte : digest) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

// RFC 1321's test suite, appended in pieces of every size from 1 to 7 bytes as well as whole.
TEST(Md5Test, StreamingInterfaceGivesTheRfcDigests) {
  const struct {
    const char* text;
    const char* digest;
  } suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
       "0",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& entry : suite) {
    const auto* bytes = reinterpret_cast<const md5_byte_t*>(entry.text);
    const int length = static_cast<int>(std::strlen(entry.text));
    for (int piece = 1; piece <= 8; ++piece) {
      md5_state_t state;
      md5_init(&state);
      for (int done = 0; done < length; done += piece) {
        md5_append(&state, bytes + done, std::min(piece, length - done));
      }
      md5_append(&state, bytes, 0);   // nothing
      md5_append(&state, bytes, -4);  // nothing
      md5_byte_t digest[16];
      md5_finish(&state, digest);
      EXPECT_EQ(Hex(digest), entry.digest) << '"' << entry.text << "\" in pieces of " << piece;
    }
  }
}

TEST(Md5Test, StateIsAPlainValue) {
  // A copy taken part-way carries on on its own; a state is restarted by md5_init.
  md5_state_t state;
  md5_init(&state);
  md5_append(&state, reinterpret_cast<const md5_byte_t*>("ab"), 2);
  md5_state_t copy = state;
  md5_append(&state, reinterpret_cast<const md5_byte_t*>("c"), 1);
  md5_byte_t digest[16];
  md5_finish(&state, digest);
  EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
  md5_finish(&copy, digest);
  EXPECT_EQ(Hex(digest), "187ef4436122d1cc2f40dc2b92f0eba0");  // "ab"
  md5_init(&state);
  md5_finish(&state, digest);
  EXPECT_EQ(Hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Test, TextDigestUsesUtf8Bytes) {
  EXPECT_EQ(Md5FromString(u""), u"d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5FromString(u"abc"), u"900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5FromString(u"\u00e9\u20ac"), u"d75285edbed0b771f00bbaefc623c709");  // C3 A9 E2 82 AC
  EXPECT_EQ(Md5FromString(UnicodeString(1, char16_t{0xD800})),  // unpaired: as U+FFFD
            u"9b759040321a408a5c7768b4511287a6");
}

class DigestsTest : public quarvel::test::HermeticTest {
 protected:
  // Writes a file below the test's folder; returns its Windows path.
  UnicodeString Put(const std::string& name, const std::string& content) {
    WriteFile(root() + "/" + name, content);
    return AnsiToUnicode(Win(root() + "/" + name));
  }
  UnicodeString Path(const std::string& name) const {
    return AnsiToUnicode(Win(root() + "/" + name));
  }
};

TEST_F(DigestsTest, FileDigestsOfKnownContents) {
  EXPECT_EQ(Md5FromFile(Put("empty", ""), false), u"d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5FromFile(Put("abc.txt", "abc"), false), u"900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5FromFile(Put("million", std::string(1000000, 'a')), false),
            u"7707d6ae4e027c70eea2a935c2296f21");
  // Several MiB that are not a multiple of any block size.
  std::string large(5 * 1024 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) {
    large[i] = static_cast<char>((i * 31 + (i >> 13)) & 0xFF);
  }
  EXPECT_EQ(Md5FromFile(Put("large.bin", large), false), u"6355a3abe18b6e137b9338d2b1ecaa05");
}

TEST_F(DigestsTest, FilesThatReportNoSizeAreReadToTheirEnd) {
  const std::string content = quarvel::test::ReadFile("/proc/self/cmdline");
  ASSERT_FALSE(content.empty());
  md5_state_t state;
  md5_init(&state);
  md5_append(&state, reinterpret_cast<const md5_byte_t*>(content.data()),
             static_cast<int>(content.size()));
  md5_byte_t digest[16];
  md5_finish(&state, digest);
  EXPECT_EQ(quarvel::UnicodeToUtf8(Md5FromFile(u"/proc/self/cmdline", true)), Hex(digest));
}

TEST_F(DigestsTest, FilesThatCannotBeReadGiveAnEmptyText) {
  EXPECT_EQ(Md5FromFile(Path("missing.bin"), false), u"");
  EXPECT_EQ(Md5FromFile(Path(""), false), u"");  // the folder itself
  // A named pipe with no writer: must answer at once rather than wait.
  ASSERT_EQ(::mkfifo((root() + "/pipe").c_str(), 0600), 0);
  EXPECT_EQ(Md5FromFile(Path("pipe"), false), u"");
  // A file whose read fails: the kernel refuses reads of unmapped process memory.
  EXPECT_EQ(Md5FromFile(u"/proc/self/mem", false), u"");
  EXPECT_EQ(Md5FromFile(u"/proc/self/mem", true), u"");
}

TEST_F(DigestsTest, CacheAnswersUntilAskedToRecompute) {
  const UnicodeString file = Put("changing.txt", "abc");
  EXPECT_EQ(Md5FromFile(file, false), u"900150983cd24fb0d6963f7d28e17f72");
  WriteFile(root() + "/changing.txt", "abcd");
  EXPECT_EQ(Md5FromFile(file, false), u"900150983cd24fb0d6963f7d28e17f72");  // not read again
  EXPECT_EQ(Md5FromFile(file, true), u"e2fc714c4727ee9395f324cd2e7f331f");
  EXPECT_EQ(Md5FromFile(file, false), u"e2fc714c4727ee9395f324cd2e7f331f");  // replaced

  // Another text naming the same file is another key, computed afresh.
  WriteFile(root() + "/changing.txt", "a");
  UnicodeString otherCase = file;
  otherCase.replace(otherCase.size() - 12, 12, u"CHANGING.TXT");
  EXPECT_EQ(Md5FromFile(otherCase, false), u"0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(Md5FromFile(Path("sub/../././changing.txt"), false),
            u"0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(Md5FromFile(quarvel::Utf8ToUnicode(root() + "/changing.txt"), false),
            u"0cc175b9c0f1b6a831c399e269772661");  // a host path
  EXPECT_EQ(Md5FromFile(file, false), u"e2fc714c4727ee9395f324cd2e7f331f");

  // A missing file answers empty, also where a digest was kept for it.
  std::filesystem::remove(root() + "/changing.txt");
  EXPECT_EQ(Md5FromFile(file, false), u"");
  WriteFile(root() + "/changing.txt", "x");
  EXPECT_EQ(Md5FromFile(file, false), u"e2fc714c4727ee9395f324cd2e7f331f");
}

TEST_F(DigestsTest, IntegrityAppendsTheNormalisedExtension) {
  const UnicodeString abc = u"900150983cd24fb0d6963f7d28e17f72";
  const struct {
    const char* name;
    const char16_t* extension;
  } cases[] = {
      {"photo.Jpeg", u".jpg"}, {"x.jpeg", u".jpg"},   {"page.TIFF", u".tif"},
      {"y.tiff", u".tif"},     {"x.TIF", u".TIF"},    {"image.PNG", u".PNG"},
      {"noext", u""},          {"a.b.JPEG", u".jpg"}, {"trailing.", u"."},
      {"dir.d/plain", u""},
  };
  for (const auto& c : cases) {
    const UnicodeString file = Put(c.name, "abc");
    EXPECT_EQ(IntegriteFichier(file, true, false), abc + c.extension) << c.name;
    EXPECT_EQ(IntegriteFichier(file, false, false), abc) << c.name;
  }
  EXPECT_EQ(IntegriteFichier(Path("gone.jpeg"), true, false), u".jpg");
  EXPECT_EQ(IntegriteFichier(Path("gone.jpeg"), false, false), u"");
}

TEST_F(DigestsTest, CompareFillsTheCacheForListedExtensions) {
  const std::string tree = root() + "/tree";
  for (const char* name : {"a.jpg", "b.png", "c_scrambled.jpg", "d.JPG", "e.txt", "sub/f.jpg",
                           "sub/deeper/g.png", "sub/c_h.png", "outside/i.jpg"}) {
    WriteFile(tree + "/" + name, "old");
  }
  MakeDirs(tree + "/folder.jpg");
  std::filesystem::create_directory_symlink(tree + "/outside", tree + "/link");
  const UnicodeString base = AnsiToUnicode(Win(tree)) + u"\\";

  // Top level only, then the whole tree (whose top level is cached by then).
  EXPECT_TRUE(CompareMd5LocalAndStore(Win(tree), true, ".jpg|.png"));
  for (const char* name : {"a.jpg", "b.png", "c_scrambled.jpg", "d.JPG", "e.txt", "sub/f.jpg",
                           "sub/deeper/g.png", "sub/c_h.png", "outside/i.jpg"}) {
    WriteFile(tree + "/" + name, "new");
  }
  const UnicodeString oldDigest = Md5FromString(u"old");
  const UnicodeString newDigest = Md5FromString(u"new");
  EXPECT_EQ(IntegriteFichier(base + u"a.jpg", false, false), oldDigest);
  EXPECT_EQ(IntegriteFichier(base + u"b.png", false, false), oldDigest);
  EXPECT_EQ(IntegriteFichier(base + u"sub\\f.jpg", false, false), newDigest);

  EXPECT_TRUE(CompareMd5LocalAndStore(Win(tree) + "\\", false, ".jpg|.png"));
  for (const char* name : {"sub/f.jpg", "sub/deeper/g.png", "sub/c_h.png", "c_scrambled.jpg",
                           "d.JPG", "e.txt", "outside/i.jpg"}) {
    WriteFile(tree + "/" + name, "newer");
  }
  const UnicodeString newerDigest = Md5FromString(u"newer");
  const struct {
    const char16_t* name;
    const UnicodeString& digest;
  } expected[] = {
      {u"sub\\f.jpg", newDigest},  // cached by the second walk
      {u"sub\\deeper\\g.png", newDigest},
      {u"c_scrambled.jpg", newerDigest},  // scrambled names are skipped
      {u"sub\\c_h.png", newerDigest},
      {u"d.JPG", newerDigest},  // the extension test is case-sensitive
      {u"e.txt", newerDigest},
      {u"link\\i.jpg", newerDigest},  // links to folders are not followed
  };
  for (const auto& e : expected) {
    EXPECT_EQ(IntegriteFichier(base + e.name, false, false), e.digest)
        << quarvel::UnicodeToUtf8(e.name);
  }
  EXPECT_TRUE(CompareMd5LocalAndStore(Win(root() + "/nowhere"), false, ".jpg"));
}

TEST_F(DigestsTest, AllFilesExistChecksEveryListElement) {
  Put("one.txt", "1");
  Put("two.txt", "2");
  Put("three.txt", "3");
  const std::string one = Win(root() + "/one.txt");
  const std::string two = Win(root() + "/two.txt");
  const std::string three = Win(root() + "/three.txt");
  const std::string missing = Win(root() + "/missing.txt");
  const struct {
    std::string list;
    bool all;
  } cases[] = {
      {"", true},
      {one, true},
      {one + "|" + two + "|" + three, true},
      {one + "|" + missing + "|" + three, false},
      {one + "|" + two + "|", false},  // an empty element names no file
      {one + "| " + two, false},       // elements are not trimmed
      {Win(root()), false},            // a folder is not a file
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsAllFilesExists(c.list), c.all) << c.list;
}

}  // namespace
