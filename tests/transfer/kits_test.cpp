// "KITS" as a real process on fixture trees: what moves, what stays, what is deleted, with the
// file contents checked on both sides.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/transfer/TransferFixture.h"

namespace {

using quarvel::test::MakeDirs;
using quarvel::test::TransferTest;
using Files = std::map<std::string, std::string>;

class KitsTest : public TransferTest {
 protected:
  // The old installation: kits at the top and below grouping folders, an empty kit, a file
  // whose name passes the kit test, kit files already at the destination (one of them
  // read-only at the source), frames in subfolders, and a virtual store with content.
  void MakeInstallation(const std::string& shared, const std::string& virtualStore) {
    Put(Program(), {
                       {"Gabarits/KIT Noel/a/f1", "noel-1"},
                       {"Gabarits/KIT Noel/a/b/f2", "noel-2"},
                       {"Gabarits/KIT Noel/f3", "noel-3"},
                       {"Gabarits/Divers/Mini album 1/page.png", "mini"},
                       {"Gabarits/Divers/notes.txt", "divers"},
                       {"Gabarits/KIT.txt", "a plain file"},
                       {"Textures/KIT Ete/ro.png", "ete-ro-new"},
                       {"Textures/KIT Ete/sun.png", "sun"},
                       {"Textures/KIT Hiver/snow.png", "snow-new"},
                       {"Embellissements/Empty KIT/sub/", ""},
                       {"Embellissements/Papiers/p.png", "papier"},
                       {"ModelesSVG/Mes Modèles/m.svg", "modele"},
                       {"CadresPNG/x/y/c.png", "cadre"},
                       {"CadresPNG/top.png", "top"},
                   });
    ::chmod((Program() + "/Textures/KIT Ete/ro.png").c_str(), 0444);
    Put(shared,
        {{"Textures/KIT Ete/ro.png", "ete-ro-old"}, {"Textures/KIT Hiver/snow.png", "snow-old"}});
    Put(virtualStore, {{"a/b.txt", "vs"}, {"c.txt", "vs"}});
  }

  void ExpectTransferred(const std::string& shared, const std::string& virtualStore) {
    Files program = Tree(Program());
    program.erase("ferrymate");
    EXPECT_EQ(program, (Files{
                           {"Gabarits/Divers/notes.txt", "divers"},
                           {"Gabarits/KIT.txt", "a plain file"},
                           // Copied over the destination, but a read-only source stays.
                           {"Textures/KIT Ete/ro.png", "ete-ro-new"},
                           {"Embellissements/Papiers/p.png", "papier"},
                           {"ModelesSVG/", ""},
                           {"CadresPNG/x/y/", ""},
                       }));
    EXPECT_EQ(Tree(shared),
              (Files{
                  {"Gabarits et Masques/Gabarits/KIT Noel/a/f1", "noel-1"},
                  {"Gabarits et Masques/Gabarits/KIT Noel/a/b/f2", "noel-2"},
                  {"Gabarits et Masques/Gabarits/KIT Noel/f3", "noel-3"},
                  {"Gabarits et Masques/Gabarits/Divers/Mini album 1/page.png", "mini"},
                  {"Textures/KIT Ete/ro.png", "ete-ro-new"},
                  {"Textures/KIT Ete/sun.png", "sun"},
                  {"Textures/KIT Hiver/snow.png", "snow-new"},
                  {"Modeles/Mes Modèles/m.svg", "modele"},
                  {"Embellissements/Cadres/x/y/c.png", "cadre"},
                  {"Embellissements/Cadres/top.png", "top"},
              }));
    // Emptied, the folder itself kept.
    EXPECT_EQ(Tree(virtualStore), Files{});
    EXPECT_TRUE(quarvel::test::HostExists(virtualStore));
  }
};

TEST_F(KitsTest, SameFileSystemMovesKitsDeletesEmptiedKitsAndEmptiesTheVirtualStore) {
  MakeInstallation(Shared(), VirtualStore());
  const auto result = Run({"KITS"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  ExpectTransferred(Shared(), VirtualStore());
}

TEST_F(KitsTest, AnotherFileSystemTakesTheCopyPath) {
  struct stat here;
  struct stat shm;
  if (::stat("/dev/shm", &shm) != 0 || ::stat(root().c_str(), &here) != 0 ||
      here.st_dev == shm.st_dev) {
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  char pattern[] = "/dev/shm/quarvel-kits-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string home = pattern;
  const std::string shared = home + "/Public/Velumo";
  const std::string virtualStore = home + "/.local/share/VirtualStore" + Program();
  MakeInstallation(shared, virtualStore);
  const auto result = Run({"KITS"}, {{"HOME", home},
                                     {"XDG_CONFIG_HOME", home + "/.config"},
                                     {"XDG_DATA_HOME", home + "/.local/share"}});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  ExpectTransferred(shared, virtualStore);
  std::filesystem::remove_all(home);
}

TEST_F(KitsTest, FurtherArgumentsAreIgnored) {
  Put(Program(), {{"Gabarits/KIT A/a.png", "a"}});
  EXPECT_EQ(Run({"KITS", "TEXTURES", "--verbose"}).exitCode, 0);
  EXPECT_EQ(Tree(Shared()), (Files{{"Gabarits et Masques/Gabarits/KIT A/a.png", "a"}}));
}

TEST_F(KitsTest, ProgramInsideTheSharedFolderLeavesItsOwnKitsAlone) {
  // The program folder is the shared data folder: sources and destinations of the texture and
  // embellishment steps are the same files.
  UseProgramFolder(Shared());
  Put(Shared(), {{"Textures/KIT A/a.png", "a"},
                 {"Textures/KIT A/sub/b.png", "b"},
                 {"Embellissements/Kit B/c.png", "c"},
                 {"Gabarits/KIT C/d.png", "d"}});
  EXPECT_EQ(Run({"KITS"}).exitCode, 0);
  Files tree = Tree(Shared());
  tree.erase("ferrymate");
  EXPECT_EQ(tree, (Files{{"Textures/KIT A/a.png", "a"},
                         {"Textures/KIT A/sub/b.png", "b"},
                         {"Embellissements/Kit B/c.png", "c"},
                         {"Gabarits/", ""},
                         {"Gabarits et Masques/Gabarits/KIT C/d.png", "d"}}));
}

TEST_F(KitsTest, SharedFolderInsideAContentFolderIsNotWalkedAgain) {
  // The home, and so the shared data folder, lies inside the program's "Textures\" folder:
  // the walk of that folder must not take the shared content for kits of its own.
  const std::string home = Program() + "/Textures/home";
  const std::string shared = home + "/Public/Velumo";
  Put(Program(), {{"Gabarits/KIT Noel/n.png", "n"}, {"Textures/KIT Ete/e.png", "e"}});
  const auto result = Run({"KITS"}, {{"HOME", home},
                                     {"XDG_CONFIG_HOME", home + "/.config"},
                                     {"XDG_DATA_HOME", home + "/.local/share"}});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  Files tree = Tree(shared);
  EXPECT_EQ(tree, (Files{{"Gabarits et Masques/Gabarits/KIT Noel/n.png", "n"},
                         {"Textures/KIT Ete/e.png", "e"}}));
}

}  // namespace
