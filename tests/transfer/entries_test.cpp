// "KITS", "TEXTURES" and "OLDTEXTURES" on what real file systems hold: names outside
// Windows-1252 (and bytes that are no UTF-8), links, FIFOs and sockets, links in the
// destination, and the summary of what stayed behind.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "tests/transfer/TransferFixture.h"

namespace {

using quarvel::test::HostExists;
using quarvel::test::MakeDirs;
using quarvel::test::ReadFile;
using quarvel::test::TransferTest;
using Files = std::map<std::string, std::string>;
using Environment = std::map<std::string, std::string>;

// A Cyrillic home folder; kits and files in Greek and Japanese; a kit and a file whose names
// are no UTF-8 at all.
const std::string kHome = "home/Дмитрий";
// These names hold bytes that are not valid UTF-8; they are passed to the file system and compared
// byte for byte, so no conversion on the way may change them.
const std::string kBadKit = "KIT \xff\xfe";
const std::string kBadFile = "pa\x80ge.png";

std::string LinkTarget(const std::string& path) {
  std::error_code error;
  // The error_code overload returns an empty path instead of throwing, so a missing path or one
  // that is no link compares as an empty string.
  return std::filesystem::read_symlink(path, error).string();
}

bool IsLink(const std::string& path) {
  struct stat st;
  // lstat inspects the link itself rather than its target; a missing path gives false.
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsFifo(const std::string& path) {
  struct stat st;
  // lstat here too, so a link to a FIFO is not taken for a FIFO.
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Binds a socket at `path` (left there when the socket closes).
bool MakeSocket(const std::string& path) {
  // Zeroed first so that sun_path stays NUL-terminated, because copy below writes no terminator.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for that terminator; a longer one fails rather than being cut short.
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound =
      fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // Closing the descriptor leaves the socket entry that bind created in the folder.
  if (fd >= 0) ::close(fd);
  return bound;
}

// Temporary folders made on another file system are recorded in others_ and removed in TearDown.
class EntriesTest : public TransferTest {
 protected:
  // A home on another file system when the host has one (/dev/shm), else empty.
  std::string OtherFileSystemHome() {
    struct stat here;
    struct stat shm;
    // Equal st_dev values mean /dev/shm lies on the same file system as the fixture root, so there
    // is no second home to test.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(root().c_str(), &here) != 0 ||
        here.st_dev == shm.st_dev) {
      return {};
    }
    char pattern[] = "/dev/shm/quarvel-entries-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return {};
    // Recorded before anything can fail, so TearDown removes the folder even when the test stops
    // early; the home inside it is not created here.
    others_.push_back(pattern);
    return std::string(pattern) + "/Дмитрий";
  }
  void TearDown() override {
    for (const std::string& folder : others_)
      std::filesystem::remove_all(folder);
    TransferTest::TearDown();
  }
  // Points HOME and the XDG config and data homes at one folder, so the shared folder becomes
  // home/Public/Velumo and the virtual store lies below home/.local/share/VirtualStore.
  static Environment HomeAt(const std::string& home) {
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_DATA_HOME", home + "/.local/share"}};
  }
  // The homes to run in: one on this file system, and one on another when there is one.
  std::vector<std::string> Homes() {
    std::vector<std::string> homes = {root() + "/" + kHome};
    const std::string other = OtherFileSystemHome();
    // The home on this file system is always run; a second one only when /dev/shm is separate.
    if (!other.empty()) homes.push_back(other);
    return homes;
  }

 private:
  std::vector<std::string> others_;
};

TEST_F(EntriesTest, EveryNameIsMovedWhateverItsCharacters) {
  for (const std::string& home : Homes()) {
    SCOPED_TRACE(home);
    const std::string shared = home + "/Public/Velumo";
    // The virtual store mirrors the program's absolute path below the data home.
    const std::string virtualStore = home + "/.local/share/VirtualStore" + Program();
    Put(Program(), {{"Gabarits/KIT Ωμέγα/写真.png", "photo"},
                    {"Gabarits/KIT Ωμέγα/Σελίδα/β.png", "beta"},
                    {"Gabarits/Άλμπουμ/Mini album 東京/夜.png", "nuit"},
                    {"Textures/" + kBadKit + "/" + kBadFile, "bytes"},
                    {"ModelesSVG/Mes Modèles/写真.svg", "modele"},
                    {"CadresPNG/Рамки/кадр.png", "cadre"}});
    Put(virtualStore, {{"Документы/файл.txt", "vs"}});
    // Gabarits goes to "Gabarits et Masques/Gabarits", ModelesSVG to Modeles and CadresPNG to
    // Embellissements/Cadres; in the non-KIT folder Άλμπουμ only its Mini album moves.
    const auto result = Run({"KITS"}, HomeAt(home));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // No output means nothing stayed behind.
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(Tree(shared),
              (Files{{"Gabarits et Masques/Gabarits/KIT Ωμέγα/写真.png", "photo"},
                     {"Gabarits et Masques/Gabarits/KIT Ωμέγα/Σελίδα/β.png", "beta"},
                     {"Gabarits et Masques/Gabarits/Άλμπουμ/Mini album 東京/夜.png", "nuit"},
                     {"Textures/" + kBadKit + "/" + kBadFile, "bytes"},
                     {"Modeles/Mes Modèles/写真.svg", "modele"},
                     {"Embellissements/Cadres/Рамки/кадр.png", "cadre"}}));
    Files program = Tree(Program());
    program.erase("ferrymate");
    // Only the emptied containers remain; the kits and the mini album folder themselves are gone.
    EXPECT_EQ(program, (Files{{"Gabarits/Άλμπουμ/", ""},
                              {"Textures/", ""},
                              {"ModelesSVG/", ""},
                              {"CadresPNG/Рамки/", ""}}));
    EXPECT_EQ(Tree(virtualStore), Files{});
    // Reset for the next home; Textures and ModelesSVG are already empty.
    std::filesystem::remove_all(Program() + "/Gabarits");
    std::filesystem::remove_all(Program() + "/CadresPNG");
  }
}

// TEXTURES copies from the drive mapped to root/disc and leaves it unchanged; OLDTEXTURES moves
// the program's own textures into "Textures version 2", so the two kBadFile copies do not clash.
TEST_F(EntriesTest, TexturesOfAnyNameAreCopiedAndOldTexturesMoved) {
  const std::string home = root() + "/" + kHome;
  const Files disc = {{"Textures/東京/夜.jpg", "nuit"},
                      {"Textures/Ελλάδα/", ""},
                      {"Textures/" + kBadFile, "bytes"}};
  Put(root() + "/disc", disc);
  Put(Program(), {{"Textures/Дерево/дуб.jpg", "chene"}, {"Textures/" + kBadFile, "old"}});
  Environment environment = HomeAt(home);
  environment["QUARVEL_DRIVES"] = "D=" + root() + "/disc,cdrom";
  EXPECT_EQ(Run({"TEXTURES"}, environment).exitCode, 0);
  EXPECT_EQ(Run({"OLDTEXTURES"}, environment).exitCode, 0);
  EXPECT_EQ(Tree(home + "/Public/Velumo/Textures"),
            (Files{{"東京/夜.jpg", "nuit"},
                   {"Ελλάδα/", ""},
                   {kBadFile, "bytes"},
                   {"Textures version 2/Дерево/дуб.jpg", "chene"},
                   {"Textures version 2/" + kBadFile, "old"}}));
  EXPECT_EQ(Tree(root() + "/disc"), disc);
}

TEST_F(EntriesTest, LinksMoveAsLinksAndFifosAndSocketsStayUnopened) {
  // The FIFO would block a copy that opened it; across file systems every entry is copied.
  for (const std::string& home : Homes()) {
    SCOPED_TRACE(home);
    const std::string kit = Program() + "/Gabarits/KIT Liens";
    Put(Program(), {{"Gabarits/KIT Liens/a.png", "a"},
                    {"Gabarits/KIT Vide/b.png", "b"},
                    {"Ailleurs/grand/c.png", "c"}});
    // An absolute link to a folder outside the kit; it must move as a link and its target must not
    // be entered.
    ASSERT_EQ(::symlink((Program() + "/Ailleurs/grand").c_str(), (kit + "/dossier").c_str()), 0);
    // A relative link whose target text must survive unchanged.
    ASSERT_EQ(::symlink("a.png", (kit + "/alias.png").c_str()), 0);
    // A dangling link, which moves too.
    ASSERT_EQ(::symlink("nowhere", (kit + "/perdu").c_str()), 0);
    const std::string special = Program() + "/Gabarits/KIT Vide/tube";
    ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);
    // A socket, like the FIFO, must be left where it is without being opened.
    ASSERT_TRUE(MakeSocket(Program() + "/Gabarits/KIT Vide/prise"));

    // --quiet keeps the FIFO and the socket out of the output although they stay behind.
    const auto result = Run({"KITS", "--quiet"}, HomeAt(home));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string moved = home + "/Public/Velumo/Gabarits et Masques/Gabarits/KIT Liens";
    EXPECT_EQ(ReadFile(moved + "/a.png"), "a");
    EXPECT_TRUE(IsLink(moved + "/dossier"));
    EXPECT_EQ(LinkTarget(moved + "/dossier"), Program() + "/Ailleurs/grand");
    EXPECT_EQ(LinkTarget(moved + "/alias.png"), "a.png");
    EXPECT_EQ(LinkTarget(moved + "/perdu"), "nowhere");
    // The emptied kit went; the linked folder was neither entered nor changed.
    EXPECT_FALSE(HostExists(kit));
    EXPECT_EQ(Tree(Program() + "/Ailleurs"), (Files{{"grand/c.png", "c"}}));
    // The FIFO and the socket stay, and so does their kit folder; its file moved.
    EXPECT_TRUE(IsFifo(special));
    EXPECT_TRUE(HostExists(Program() + "/Gabarits/KIT Vide/prise"));
    EXPECT_FALSE(HostExists(Program() + "/Gabarits/KIT Vide/b.png"));
    EXPECT_EQ(ReadFile(home + "/Public/Velumo/Gabarits et Masques/Gabarits/KIT Vide/b.png"), "b");
    std::filesystem::remove_all(Program() + "/Gabarits");
    std::filesystem::remove_all(Program() + "/Ailleurs");
  }
}

TEST_F(EntriesTest, ADestinationLinkIsFollowedOnlyWhenTheUserOrRootOwnsIt) {
  // Giving a link to another owner needs root, so without it the test is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
  struct Case {
    uid_t owner;
    bool followed;
  };
  // Only run as root, so the first two cases both use owner 0; the third gives an owner that is
  // neither the user nor root.
  for (const Case& c : {Case{::geteuid(), true}, Case{0, true}, Case{4242, false}}) {
    SCOPED_TRACE(c.owner);
    const std::string elsewhere = root() + "/big disk/Gabarits";
    MakeDirs(elsewhere);
    MakeDirs(Shared() + "/Gabarits et Masques");
    const std::string link = Shared() + "/Gabarits et Masques/Gabarits";
    ASSERT_EQ(::symlink(elsewhere.c_str(), link.c_str()), 0);
    // lchown changes the owner of the link itself, not of its target.
    ASSERT_EQ(::lchown(link.c_str(), c.owner, c.owner), 0);
    Put(Program(), {{"Gabarits/KIT A/a.png", "a"}, {"Textures/KIT B/b.png", "b"}});

    const auto result = Run({"KITS"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // A refused link blocks only its own step; the Textures kit still moves.
    EXPECT_EQ(ReadFile(Shared() + "/Textures/KIT B/b.png"), "b");
    if (c.followed) {
      EXPECT_EQ(Tree(elsewhere), (Files{{"KIT A/a.png", "a"}}));
      EXPECT_FALSE(HostExists(Program() + "/Gabarits/KIT A"));
      EXPECT_EQ(result.output, "");
    } else {
      EXPECT_EQ(Tree(elsewhere), Files{});
      EXPECT_EQ(ReadFile(Program() + "/Gabarits/KIT A/a.png"), "a");
      EXPECT_NE(
          result.output.find(Program() + "/Gabarits/KIT A/a.png: its destination folder is "
                                         "reached through a link that belongs to another user"),
          std::string::npos)
          << result.output;
    }
    // In every case the destination link stays a link and is not replaced by a folder.
    EXPECT_TRUE(IsLink(link));
    std::filesystem::remove_all(root() + "/big disk");
    std::filesystem::remove_all(Shared());
    std::filesystem::remove_all(Program() + "/Gabarits");
    std::filesystem::remove_all(Program() + "/Textures");
  }
}

// Six read-only destination files plus a FIFO make the seven entries that stay behind.
TEST_F(EntriesTest, WhatStayedBehindIsSummedUpUnlessQuiet) {
  // Seven entries that cannot go: read-only destinations (never replaced, whoever runs the
  // tool) and a FIFO.
  for (int i = 0; i < 6; ++i) {
    const std::string name = "KIT A/f" + std::to_string(i) + ".png";
    Put(Program(), {{"Gabarits/" + name, "new"}});
    Put(Shared(), {{"Gabarits et Masques/Gabarits/" + name, "old"}});
    ::chmod((Shared() + "/Gabarits et Masques/Gabarits/" + name).c_str(), 0444);
  }
  Put(Program(), {{"Gabarits/KIT A/ok.png", "ok"}});
  ASSERT_EQ(::mkfifo((Program() + "/Gabarits/KIT A/tube").c_str(), 0600), 0);

  // Quiet: exit 0 with no output, while ok.png still moves.
  const auto quiet = Run({"KITS", "--quiet"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.output, "");
  EXPECT_EQ(ReadFile(Shared() + "/Gabarits et Masques/Gabarits/KIT A/ok.png"), "ok");

  // The second run finds the same seven entries still in place and reports them.
  const auto told = Run({"KITS"});
  EXPECT_EQ(told.exitCode, 0);
  const std::string& text = told.output;
  EXPECT_EQ(text.find("ferrymate: 7 entries could not be moved or copied and stayed where they "
                      "were (nothing was lost):\n"),
            0u)
      << text;
  EXPECT_NE(text.find("/Gabarits/KIT A/f"), std::string::npos) << text;
  EXPECT_NE(text.find(".png: Permission denied\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  and 2 more\n"), std::string::npos) << text;
  // Five paths shown, each on its own line, then the rest counted.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7) << text;
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(ReadFile(Program() + "/Gabarits/KIT A/f" + std::to_string(i) + ".png"), "new");
}

// The ".part-" file with a sixteen-hex-digit suffix is removed, while ".part-notours" stays
// untouched and a.png is replaced.
TEST_F(EntriesTest, LeftoversOfAnInterruptedReplacementAreRemoved) {
  const std::string kit = Shared() + "/Gabarits et Masques/Gabarits/KIT A";
  Put(kit, {{".a.png.part-0123456789abcdef", "half"},
            {".b.png.part-notours", "theirs"},
            {"a.png", "old"}});
  Put(Program(), {{"Gabarits/KIT A/a.png", "new"}});
  EXPECT_EQ(Run({"KITS"}).exitCode, 0);
  EXPECT_EQ(Tree(kit), (Files{{".b.png.part-notours", "theirs"}, {"a.png", "new"}}));
}

}  // namespace
