// The session's atom table and window endpoints, within one process.
#include <gtest/gtest.h>

#include <vector>

#include "platform/session/Atoms.h"
#include "platform/files/Paths.h"
#include "platform/session/WindowMessages.h"
#include "tests/support/TestSupport.h"

namespace {

namespace platform = quarvel::platform;

class SessionTest : public quarvel::test::HermeticTest {};

TEST_F(SessionTest, AtomsAreSharedIgnoringCaseAndCountReferences) {
  // Named atoms start at 0xC000. Adding the same name in another case returns the same atom and
  // adds a reference, so it takes two deletes before the name is gone.
  const std::uint16_t atom = platform::AddGlobalAtom("Album \xE9t\xE9");
  ASSERT_GE(atom, 0xC000);
  EXPECT_EQ(platform::AddGlobalAtom("ALBUM \xC9T\xC9"), atom);
  EXPECT_NE(platform::AddGlobalAtom("other"), atom);
  // The name reads back as it was first added, not in the case of the later call.
  EXPECT_EQ(platform::GlobalAtomName(atom), "Album \xE9t\xE9");
  EXPECT_TRUE(platform::DeleteGlobalAtom(atom));
  EXPECT_EQ(platform::GlobalAtomName(atom), "Album \xE9t\xE9");  // one reference left
  EXPECT_TRUE(platform::DeleteGlobalAtom(atom));
  EXPECT_EQ(platform::GlobalAtomName(atom), "");
  // A third delete fails, since the atom no longer exists.
  EXPECT_FALSE(platform::DeleteGlobalAtom(atom));
}

// An empty name and a name longer than 255 characters both give 0. A name #n gives the integer
// atom n itself, and atom 0 has no name.
TEST_F(SessionTest, AtomLimitsAndIntegerAtoms) {
  EXPECT_EQ(platform::AddGlobalAtom(""), 0);
  EXPECT_EQ(platform::AddGlobalAtom(std::string(256, 'a')), 0);
  EXPECT_NE(platform::AddGlobalAtom(std::string(255, 'a')), 0);
  EXPECT_EQ(platform::AddGlobalAtom("#123"), 123);
  EXPECT_EQ(platform::GlobalAtomName(123), "#123");
  EXPECT_EQ(platform::GlobalAtomName(0), "");
}

// Each Register creates an endpoint with its own handle and class name, and EnumerateWindows
// reports each of them, two here. Receive waits up to the given number of milliseconds and returns
// false when nothing arrives.
TEST_F(SessionTest, WindowsAreEnumeratedWithTheirClassAndReceivePostedMessages) {
  auto main = platform::WindowEndpoint::Register("TFormMain");
  auto other = platform::WindowEndpoint::Register("TFormOther");
  ASSERT_TRUE(main && other);
  EXPECT_NE(main->handle(), other->handle());
  std::vector<platform::WindowHandle> seen;
  platform::EnumerateWindows([&](platform::WindowHandle window) {
    seen.push_back(window);
    return true;
  });
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(platform::WindowProcessId(main->handle()), static_cast<std::uint32_t>(::getpid()));
  EXPECT_EQ(platform::WindowClassName(other->handle()), "TFormOther");

  // The three values are the message, wParam and lParam; they are read back unchanged, including
  // the negative lParam.
  EXPECT_TRUE(platform::PostWindowMessage(main->handle(), {0x400, 0xC001, -7}));
  platform::PostedMessage message;
  ASSERT_TRUE(main->Receive(message, 1000));
  EXPECT_EQ(message.message, 0x400u);
  EXPECT_EQ(message.wParam, 0xC001u);
  EXPECT_EQ(message.lParam, -7);
  // A single post is received only once, and the other endpoint got nothing.
  EXPECT_FALSE(main->Receive(message, 10));
  EXPECT_FALSE(other->Receive(message, 10));

  const platform::WindowHandle gone = other->handle();
  // Resetting the pointer unregisters the endpoint, so posting to its old handle fails and its
  // class name reads empty.
  other.reset();
  EXPECT_FALSE(platform::PostWindowMessage(gone, {0x400, 1, 0}));
  EXPECT_EQ(platform::WindowClassName(gone), "");
}

// FullPathName removes . and .., turns / into \, stops at the drive root, keeps a trailing
// separator, puts the current directory before a relative path, and places a rooted path without a
// drive on C:.
TEST(FullPathName, ResolvesDotsAgainstTheCurrentDirectoryAndKeepsCase) {
  const UnicodeString current = platform::CurrentDirectory();
  EXPECT_EQ(platform::FullPathName(u"C:\\A\\.\\b\\..\\Logo.PNG"), u"C:\\A\\Logo.PNG");
  EXPECT_EQ(platform::FullPathName(u"C:/x/y/"), u"C:\\x\\y\\");
  EXPECT_EQ(platform::FullPathName(u"C:\\..\\.."), u"C:\\");
  EXPECT_EQ(platform::FullPathName(u"img\\a.png"), current + u"\\img\\a.png");
  EXPECT_EQ(platform::FullPathName(u"/opt/v"), u"C:\\opt\\v");
  EXPECT_EQ(platform::FullPathName(u""), u"");
}

}  // namespace
