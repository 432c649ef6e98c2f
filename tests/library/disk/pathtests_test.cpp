/*
 * Tests the helpers that add or remove a trailing separator, in string and in char-buffer form. It
 * also tests the check for the "c_" name prefix and the existence queries `FichierExiste` and
 * `RepertoireExiste`. The file-existence answers pass through a cache switched by
 * `GL_useFichierExisteCache`. Calling `FichierExiste` with the switch off empties that cache, and
 * `ExistenceTest` relies on that in `TearDown`, so each test starts with no stored answers.
 */
#include <cstring>

#include "library/disk/Bo_disk.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HermeticTest;
using quarvel::test::MakeDirs;
using quarvel::test::WriteFile;

TEST(Separators, StringForms) {
  // An empty string gains a backslash. A trailing '/' already counts as a separator, so nothing is
  // added after it.
  const std::pair<AnsiString, AnsiString> add[] = {
      {"", "\\"}, {"C:\\x", "C:\\x\\"}, {"C:\\x\\", "C:\\x\\"}, {"C:\\x/", "C:\\x/"}};
  for (const auto& [in, out] : add) {
    EXPECT_EQ(AjouteSlashSiNecessaire(in), out) << in;
    EXPECT_EQ(AjouteSlashSiNecessaire(quarvel::AnsiToUnicode(in)), quarvel::AnsiToUnicode(out));
  }
  // Only one trailing separator is removed, backslash or slash, so "C:\\x\\\\" keeps one
  // backslash.
  const std::pair<AnsiString, AnsiString> remove[] = {{"", ""},
                                                      {"C:\\x", "C:\\x"},
                                                      {"C:\\x\\", "C:\\x"},
                                                      {"C:\\x/", "C:\\x"},
                                                      {"C:\\x\\\\", "C:\\x\\"}};
  for (const auto& [in, out] : remove)
    EXPECT_EQ(SupprimeSlashSiNecessaire(in), out) << in;
}

// The buffer forms edit in place and return the buffer they were given. They know only the
// backslash, so "C:\\x/" gains one and keeps its '/'. The 16 bytes leave room for the added
// character.
TEST(Separators, BufferFormsKnowOnlyBackslash) {
  const std::pair<const char*, const char*> add[] = {
      {"C:\\x", "C:\\x\\"}, {"C:\\x\\", "C:\\x\\"}, {"C:\\x/", "C:\\x/\\"}};
  for (const auto& [in, out] : add) {
    char buffer[16] = {};
    std::strcpy(buffer, in);
    EXPECT_EQ(AjouteSlashSiNecessaire(buffer), buffer);
    EXPECT_STREQ(buffer, out);
  }
  const std::pair<const char*, const char*> remove[] = {
      {"C:\\x\\", "C:\\x"}, {"C:\\x", "C:\\x"}, {"C:\\x/", "C:\\x/"}};
  for (const auto& [in, out] : remove) {
    char buffer[16] = {};
    std::strcpy(buffer, in);
    EXPECT_EQ(SupprimeSlashSiNecessaire(buffer), buffer);
    EXPECT_STREQ(buffer, out);
  }
}

TEST(ScrambledNames, PrefixOfTheFileNameOnly) {
  // True only when the last name component, after a backslash or a drive colon, starts with
  // lowercase "c_" followed by at least one character. "C_" and a "c_" folder higher up do not
  // count.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"c_.jpg", true},   {u"c_a.jpg", true}, {u"C:\\x\\c_photo.jpg", true}, {u"C:c_a", true},
      {u"C_a.jpg", false}, {u"c_", false},     {u"C:\\c_dir\\a.jpg", false},  {u"", false},
      {u"C:\\x\\", false}};
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(IsFileNameCrypted(path), expected) << quarvel::UnicodeToUtf8(path);
  }
}

class ExistenceTest : public HermeticTest {
 protected:
  // Switching off and then calling once empties the cache, as the comment below on the first call
  // with the switch off describes.
  void TearDown() override {
    GL_useFichierExisteCache = false;
    FichierExiste("");  // empties the cache for the next test
    HermeticTest::TearDown();
  }
};

TEST_F(ExistenceTest, FilesAndFoldersAnyCase) {
  WriteFile(root() + "/x/a.txt", "a");
  // File names match in any case. A folder is not a file, and `RepertoireExiste` accepts a
  // trailing backslash and an uppercase name.
  EXPECT_TRUE(FichierExiste(Win(root() + "/x/A.TXT")));
  EXPECT_FALSE(FichierExiste(Win(root() + "/x")));
  EXPECT_FALSE(FichierExiste(Win(root() + "/x/b.txt")));
  EXPECT_TRUE(RepertoireExiste(quarvel::AnsiToUnicode(Win(root() + "/X\\"))));
  EXPECT_FALSE(RepertoireExiste(quarvel::AnsiToUnicode(Win(root() + "/x/a.txt"))));
  EXPECT_FALSE(FichierExiste(""));
  EXPECT_FALSE(RepertoireExiste(u"Q:\\nowhere"));
}

TEST_F(ExistenceTest, CacheKeepsAnswersUntilDroppedOrSwitchedOff) {
  const AnsiString path = Win(root() + "/late.txt");
  GL_useFichierExisteCache = true;
  EXPECT_FALSE(FichierExiste(path));
  WriteFile(root() + "/late.txt", "now here");
  EXPECT_FALSE(FichierExiste(path));  // cached answer, disk not consulted
  quarvel::DropFichierExisteCacheEntry(path);
  EXPECT_TRUE(FichierExiste(path));

  // Keys compare byte by byte: another spelling is another entry.
  const AnsiString upper = Win(root() + "/LATE.TXT");
  EXPECT_TRUE(FichierExiste(upper));
  std::remove((root() + "/late.txt").c_str());
  // The file is gone, but the stored answer for this spelling is still true.
  EXPECT_TRUE(FichierExiste(upper));

  // Switching off and on with no call in between keeps the entries.
  GL_useFichierExisteCache = false;
  GL_useFichierExisteCache = true;
  EXPECT_TRUE(FichierExiste(upper));

  // The first call with the switch off empties the cache, and nothing is stored meanwhile.
  GL_useFichierExisteCache = false;
  // The disk is consulted here: the file was removed above, so the answer is false, and it is not
  // stored.
  EXPECT_FALSE(FichierExiste(upper));
  WriteFile(root() + "/late.txt", "back");
  GL_useFichierExisteCache = true;
  // The answer comes fresh from the disk, since nothing was stored while the switch was off.
  EXPECT_TRUE(FichierExiste(upper));
}

TEST_F(ExistenceTest, DroppingIsANoOpWhileTheSwitchIsOff) {
  const AnsiString path = Win(root() + "/f.txt");
  GL_useFichierExisteCache = true;
  EXPECT_FALSE(FichierExiste(path));
  GL_useFichierExisteCache = false;
  // Dropping an entry while the switch is off has no effect, so the stored false answer survives.
  quarvel::DropFichierExisteCacheEntry(path);
  GL_useFichierExisteCache = true;
  WriteFile(root() + "/f.txt", "x");
  EXPECT_FALSE(FichierExiste(path));  // still the old answer
}

}  // namespace
