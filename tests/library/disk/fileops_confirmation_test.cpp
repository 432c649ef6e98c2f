// The overwrite question: its text, buttons and answers.
#include <gtest/gtest.h>

#include "language/ModuleLangue.h"
#include "library/disk/Bo_disk.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestSupport.h"

namespace {

// Fixture that points the executable name at a folder under the root and creates a French language
// module, which `ConfirmationEcrasement` uses for its texts. `TearDown` frees the module and
// clears the name override in reverse order.
class OverwriteConfirmation : public quarvel::test::HermeticTest {
 protected:
  void SetUp() override {
    HermeticTest::SetUp();
    quarvel::test::MakeDirs(root() + "/bin");
    quarvel::platform::OverrideExeName(quarvel::AnsiToUnicode(Win(root() + "/bin/velumo")));
    ModuleLangue = new TModuleLangue(nullptr, "FR");
  }
  void TearDown() override {
    delete ModuleLangue;
    ModuleLangue = nullptr;
    quarvel::platform::OverrideExeName(u"");
    HermeticTest::TearDown();
  }
  // Queued answers are given to the dialogs in turn, and each shown dialog is recorded with its
  // text, type, buttons and result.
  quarvel::test::ScriptedDialogs dialogs;
};

TEST_F(OverwriteConfirmation, AsksWithTheQuotedNameAndTrueOnlyForYes) {
  const struct {
    int answer;
    bool yes;
  } cases[] = {{mrYes, true}, {mrNo, false}, {mrCancel, false}};
  for (const auto& c : cases) {
    dialogs.Queue(c.answer);
    // The name uses single-byte `\xE9` characters; the expected text converts them the same way
    // with `AnsiToUnicode`.
    EXPECT_EQ(ConfirmationEcrasement("C:\\Albums\\\xE9t\xE9.vma"), c.yes) << c.answer;
  }
  const auto& shown = dialogs.shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, quarvel::AnsiToUnicode("Attention, le fichier \"C:\\Albums\\\xE9t\xE9"
                                                  ".vma\" existe d\xE9j\xE0 !\nConfirmez-vous l'"
                                                  "\xE9"
                                                  "crasement de ce fichier ?"));
  EXPECT_EQ(shown[0].type, mtConfirmation);
  EXPECT_EQ(shown[0].buttons, TMsgDlgButtons() << mbYes << mbNo << mbCancel);
}

TEST_F(OverwriteConfirmation, TheSecondFormReturnsTheAnswerCode) {
  // With the second argument false, the raw answer code is returned, including the two "to all"
  // answers.
  for (const int answer : {mrYes, mrNo, mrCancel, mrNoToAll, mrYesToAll}) {
    dialogs.Queue(answer);
    EXPECT_EQ(ConfirmationEcrasement("a.jpg", false), answer);
  }
  const auto& shown = dialogs.shown();
  ASSERT_FALSE(shown.empty());
  // This form offers five buttons instead of three.
  EXPECT_EQ(shown.back().buttons, TMsgDlgButtons()
                                      << mbYes << mbNo << mbCancel << mbNoToAll << mbYesToAll);
  EXPECT_EQ(shown.back().type, mtConfirmation);
}

TEST_F(OverwriteConfirmation, NobodyToAskKeepsTheOldFile) {
  // This process has no display: without an answer of a person, the question is answered with
  // the answer that overwrites nothing, whatever the dialog's default button.
  EXPECT_FALSE(ConfirmationEcrasement("C:\\Albums\\a.vma"));
  EXPECT_EQ(ConfirmationEcrasement("C:\\Albums\\a.vma", false), mrNo);
  ASSERT_EQ(dialogs.shown().size(), 2u);
  // No answer was queued, so the recorded result is `mrNo`, the answer that keeps the old file.
  EXPECT_EQ(dialogs.shown()[0].result, mrNo);
}

}  // namespace
