// The jobs without a window: what they report through TransferProgress, and a stop asked for
// through it.
#include <string>
#include <vector>

#include "platform/files/Paths.h"
#include "tests/transfer/TransferFixture.h"
#include "transfer/TransferJobs.h"

namespace {

using quarvel::test::TransferTest;
using Files = std::map<std::string, std::string>;

// Records every report as one line; says stop once `filesBeforeStop` files were handled.
class RecordingProgress : public quarvel::TransferProgress {
 public:
  void ShowTitle(const UnicodeString& title) override { Add("title " + Text(title)); }
  void ShowItem(const UnicodeString& item) override { Add("item " + Text(item)); }
  void StartSteps(int total) override { Add("start " + std::to_string(total)); }
  void StepDone() override { ++steps; }
  void FileHandled() override { ++files; }
  bool ContinueJob() const override { return files < filesBeforeStop; }
  void StayedBehind(const std::string& path, const std::string& reason) override {
    stayed.push_back(path + ": " + reason);
  }

  std::vector<std::string> events;
  std::vector<std::string> stayed;
  int steps = 0;
  int files = 0;
  int filesBeforeStop = 1 << 30;

 private:
  static std::string Text(const UnicodeString& text) { return quarvel::UnicodeToUtf8(text); }
  void Add(const std::string& event) { events.push_back(event); }
};

class JobsTest : public TransferTest {
 protected:
  quarvel::TransferFolders Folders() {
    return {Win(Program()) + "\\", Win(Shared()) + "\\", true, {}, {}};
  }
};

TEST_F(JobsTest, KitsReportTheirProgressWithoutAWindow) {
  Put(Program(), {{"Gabarits/KIT Noel/a.png", "a"},
                  {"Gabarits/KIT Noel/sous/b.png", "b"},
                  {"Textures/Voyages/Mini album Rome/c.png", "c"}});
  RecordingProgress progress;
  quarvel::TransferJobs(Folders(), progress).MoveKits();
  // No language module in this process: the table's wordings are empty texts.
  EXPECT_EQ(progress.events,
            (std::vector<std::string>{"title ", "item ", "start 2", "item ", "start 1"}));
  EXPECT_EQ(progress.steps, 3);
  EXPECT_EQ(progress.files, 3);
  EXPECT_EQ(Tree(Shared()), (Files{{"Gabarits et Masques/Gabarits/KIT Noel/a.png", "a"},
                                   {"Gabarits et Masques/Gabarits/KIT Noel/sous/b.png", "b"},
                                   {"Textures/Voyages/Mini album Rome/c.png", "c"}}));
}

TEST_F(JobsTest, AStopEndsEveryWalkAfterTheFileInHand) {
  for (int i = 0; i < 5; ++i)
    Put(Program(), {{"Gabarits/KIT A/f" + std::to_string(i), "x"}});
  Put(Program(), {{"Textures/KIT B/g", "y"}});
  RecordingProgress progress;
  progress.filesBeforeStop = 2;
  quarvel::TransferJobs(Folders(), progress).MoveKits();
  // The first walk stops after its second file; every later walk handles its first entry only.
  EXPECT_EQ(progress.files, 3);
  std::size_t moved = 0;
  for (const auto& [path, content] : Tree(Shared()))
    moved += path.back() != '/';
  EXPECT_EQ(moved, 3u);
  EXPECT_EQ(Tree(Program() + "/Gabarits/KIT A").size(), 3u);
}

}  // namespace
