// "TEXTURES" and "OLDTEXTURES" as real processes: CD/DVD drives made of temporary folders, a
// fixed drive that must be ignored, and the old texture tree moved into its versioned folder.
#include <sys/stat.h>

#include "tests/transfer/TransferFixture.h"

namespace {

using quarvel::test::TransferTest;
using Files = std::map<std::string, std::string>;

class TexturesTest : public TransferTest {};

TEST_F(TexturesTest, EveryDiscIsCopiedInDriveOrderAndFixedDrivesAreIgnored) {
  const Files discD = {{"Textures/bois/chene.jpg", "chene-D"},
                       {"Textures/bois/pin.jpg", "pin-D"},
                       {"Textures/vide/", ""},
                       {"Textures/papier.jpg", "papier-D"},
                       {"Textures/.cache.jpg", "hidden-D"},
                       {"Textures/toile.jpg", "toile-D"}};
  const Files discE = {{"Textures/bois/chene.jpg", "chene-E"}, {"Textures/marbre.jpg", "marbre-E"}};
  Put(root() + "/discD", discD);
  Put(root() + "/discE", discE);
  Put(root() + "/disk", {{"Textures/fixe.jpg", "fixe"}});
  Put(root() + "/discF", {{"Autre/x.jpg", "x"}});
  const std::string drives = "D=" + root() + "/discD,cdrom;E=" + root() +
                             "/discE,cdrom;F=" + root() + "/discF,cdrom;G=" + root() +
                             "/disk,fixed";
  const auto result = Run({"TEXTURES"}, {{"QUARVEL_DRIVES", drives}});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(Tree(Shared() + "/Textures"), (Files{{"bois/chene.jpg", "chene-E"},
                                                 {"bois/pin.jpg", "pin-D"},
                                                 {"vide/", ""},
                                                 {"papier.jpg", "papier-D"},
                                                 {".cache.jpg", "hidden-D"},
                                                 {"toile.jpg", "toile-D"},
                                                 {"marbre.jpg", "marbre-E"}}));
  // The discs are left untouched.
  EXPECT_EQ(Tree(root() + "/discD"), discD);
  EXPECT_EQ(Tree(root() + "/discE"), discE);
}

TEST_F(TexturesTest, ANewFolderAppearsWholeAndWhatAnInterruptedRunLeftIsRemoved) {
  // A run killed while filling the new "Textures" folder leaves only its hidden build folder;
  // a hidden folder of another name is somebody else's.
  Put(Shared(), {{".Textures.part-0123456789abcdef/bois/chene.jpg", "half"},
                 {".Textures.part-theirs/x.jpg", "theirs"}});
  Put(root() + "/discD", {{"Textures/bois/chene.jpg", "chene"}, {"Textures/vide/", ""}});
  const auto result = Run({"TEXTURES"}, {{"QUARVEL_DRIVES", "D=" + root() + "/discD,cdrom"}});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(Tree(Shared()), (Files{{".Textures.part-theirs/x.jpg", "theirs"},
                                   {"Textures/bois/chene.jpg", "chene"},
                                   {"Textures/vide/", ""}}));
  // Published with the permissions of any folder made there, not those it was built with.
  struct stat made;
  struct stat inside;
  ASSERT_EQ(::stat((Shared() + "/Textures").c_str(), &made), 0);
  ASSERT_EQ(::stat((Shared() + "/Textures/vide").c_str(), &inside), 0);
  EXPECT_EQ(made.st_mode & 07777, inside.st_mode & 07777);
  EXPECT_NE(made.st_mode & 0077, 0u);
}

TEST_F(TexturesTest, OldTexturesMoveIntoTheVersionedFolder) {
  Put(Program(), {{"Textures/bois/chene.jpg", "chene"},
                  {"Textures/bois/fin/pin.jpg", "pin"},
                  {"Textures/papier.jpg", "papier-new"}});
  Put(Shared(), {{"Textures/Textures version 2/papier.jpg", "papier-old"}});
  EXPECT_EQ(Run({"OLDTEXTURES"}).exitCode, 0);
  EXPECT_EQ(Tree(Shared() + "/Textures"), (Files{{"Textures version 2/bois/chene.jpg", "chene"},
                                                 {"Textures version 2/bois/fin/pin.jpg", "pin"},
                                                 {"Textures version 2/papier.jpg", "papier-new"}}));
  // The old folders remain, empty.
  EXPECT_EQ(Tree(Program() + "/Textures"), (Files{{"bois/fin/", ""}}));
}

TEST_F(TexturesTest, OldTexturesOfAProgramInsideTheSharedFolderMoveOnce) {
  // The destination "Textures\Textures version 2\" lies inside the tree being walked.
  UseProgramFolder(Shared());
  Put(Shared(), {{"Textures/a.jpg", "a"}, {"Textures/sub/b.jpg", "b"}});
  EXPECT_EQ(Run({"OLDTEXTURES"}).exitCode, 0);
  EXPECT_EQ(Tree(Shared() + "/Textures"), (Files{{"Textures version 2/a.jpg", "a"},
                                                 {"Textures version 2/sub/b.jpg", "b"},
                                                 {"sub/", ""}}));
}

TEST_F(TexturesTest, DiscThatIsTheSharedFolderItselfLosesNothing) {
  // A CD/DVD drive whose root is the shared data folder: every file is its own destination.
  Put(Shared(), {{"Textures/a.jpg", "a"}, {"Textures/sub/b.jpg", "b"}});
  const auto result = Run({"TEXTURES"}, {{"QUARVEL_DRIVES", "D=" + Shared() + ",cdrom"}});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(Tree(Shared()), (Files{{"Textures/a.jpg", "a"}, {"Textures/sub/b.jpg", "b"}}));
}

}  // namespace
