// ExtractRessourcesDeluxe with a small archive program written by the test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "library/disk/Bo_disk.h"
#include "platform/settings/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HostExists;
using quarvel::test::ReadFile;
using quarvel::test::WriteFile;

// Fixture that places a shell script where `ExtractRessourcesDeluxe` looks for its archive
// program. Both folder names contain blanks, so each path must reach the program as one argument.
class ExtractResources : public quarvel::test::HermeticTest {
 protected:
  // An archive program that writes its arguments, one per line, into the output folder and exits
  // with `status`.
  void WriteArchive(int status, mode_t mode = 0755) {
    // The script takes the folder after "-o", creates it, and writes every argument on its own
    // line into arguments.txt there. It then exits with `status`.
    WriteFile(Archive(),
              "#!/bin/sh\n"
              "for a in \"$@\"; do case \"$a\" in -o*) out=\"${a#-o}\";; esac; done\n"
              "mkdir -p \"$out\" && printf '%s\\n' \"$@\" > \"$out/arguments.txt\"\n"
              "exit " +
                  std::to_string(status) + "\n");
    ::chmod(Archive().c_str(), mode);
  }
  std::string Base() const { return root() + "/base folder"; }
  std::string Archive() const { return Base() + "/Archive/applicationdata.exe"; }
  std::string Target() const { return root() + "/target with blanks"; }
  bool Extract() {
    // `Win` turns the host paths into the Windows form the function takes.
    return ExtractRessourcesDeluxe(quarvel::AnsiToUnicode(Win(Base())),
                                   quarvel::AnsiToUnicode(Win(Target())));
  }
};

TEST_F(ExtractResources, RunsTheArchiveWithAnArgumentVectorThenDeletesIt) {
  WriteArchive(0);
  EXPECT_TRUE(Extract());
  // The ">" and "nul" arrive as two literal arguments, so no shell interprets them as a
  // redirection.
  EXPECT_EQ(ReadFile(Target() + "/arguments.txt"),
            "-pmq4z8tkw0vx27dn5cj3r\n-o" + Target() + "\n-y\n>\nnul\n");
  // A successful run removes the Archive folder but keeps the base folder.
  EXPECT_FALSE(HostExists(Base() + "/Archive"));
  EXPECT_TRUE(HostExists(Base()));
}

TEST_F(ExtractResources, ThePasswordSettingReplacesTheDefault) {
  WriteArchive(0);
  {
    TRegistry settings;
    settings.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(settings.OpenKey(u"\\Software\\Quarvel\\Resources", true));
    settings.WriteString(u"ArchivePassword", u"other secret");
    settings.CloseKey();
  }
  EXPECT_TRUE(Extract());
  // 15 is the length of "-pother secret\n", so only the password argument is compared.
  EXPECT_EQ(ReadFile(Target() + "/arguments.txt").substr(0, 15), "-pother secret\n");
}

// The archive is the only copy of the resources: a failed run must leave it.
TEST_F(ExtractResources, AFailedOrImpossibleRunKeepsTheArchive) {
  const struct {
    const char* name;
    int status;
    mode_t mode;
  } cases[] = {{"non-zero exit", 3, 0755}, {"cannot start", 0, 0644}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rewrites the same archive file with its own exit status and mode.
    WriteArchive(c.status, c.mode);
    EXPECT_FALSE(Extract());
    EXPECT_TRUE(HostExists(Archive()));
  }
}

TEST_F(ExtractResources, AMissingArchiveTouchesNothing) {
  // The Archive folder exists but holds no program: its other file stays and the target folder is
  // never created.
  WriteFile(Base() + "/Archive/other.dat", "kept");
  EXPECT_FALSE(Extract());
  EXPECT_EQ(ReadFile(Base() + "/Archive/other.dat"), "kept");
  EXPECT_FALSE(HostExists(Target()));
}

}  // namespace
