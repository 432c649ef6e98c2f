// Components: ownership, names, string lists and texts by property path.
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "tests/support/TestSupport.h"

namespace {

// Notes its destruction in a shared log.
class Tracked : public TComponent {
 public:
  // Passing the owner to TComponent enrolls the object in that owner's list, which is why the
  // three unnamed news below are counted and later destroyed by the owner.
  Tracked(TComponent* owner, std::vector<int>& log, int id)
      : TComponent(owner), log_(log), id_(id) {}
  ~Tracked() override { log_.push_back(id_); }

 private:
  // Held by reference, so the vector passed in must outlive every Tracked object that logs into
  // it.
  std::vector<int>& log_;
  int id_;
};

// Owned children are listed in creation order, so index 0 is the first created, and an index past
// the end gives nullptr rather than throwing. Deleting the owner destroys the children it still
// has from last to first, so with id 2 already gone the log ends 2, 3, 1.
TEST(GuiComponentsTest, OwnerKeepsCreationOrderAndDestroysTheLastFirst) {
  std::vector<int> destroyed;
  auto* owner = new TComponent(nullptr);
  auto* first = new Tracked(owner, destroyed, 1);
  new Tracked(owner, destroyed, 2);
  new Tracked(owner, destroyed, 3);
  first->SetName(u"labFichier");
  EXPECT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(0), first);
  EXPECT_EQ(owner->Components(3), nullptr);
  EXPECT_EQ(owner->FindComponent(u"LABFICHIER"), first);  // names ignore case
  EXPECT_EQ(owner->FindComponent(u"other"), nullptr);
  // Index 1 is the object created second, so the log gets 2 and the count drops from 3 to 2.
  delete owner->Components(1);  // leaves its owner's list
  EXPECT_EQ(destroyed, std::vector<int>{2});
  EXPECT_EQ(owner->ComponentCount(), 2);
  delete owner;
  EXPECT_EQ(destroyed, (std::vector<int>{2, 3, 1}));
}

// SetText takes CRLF, LF and a lone CR as line breaks, so the text splits into a, b, c, d, an
// empty line and e, six lines in all. Text() joins them with CRLF and ends every line, the last
// one included, with one.
TEST(GuiComponentsTest, StringListText) {
  TStringList list;
  list.SetText(u"a\r\nb\nc\rd\r\n\r\ne");
  ASSERT_EQ(list.Count(), 6);
  EXPECT_EQ(list[3], u"d");
  EXPECT_EQ(list[4], u"");
  EXPECT_EQ(list.Text(), u"a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
  // IndexOf ignores case: C finds the line c at index 2.
  EXPECT_EQ(list.IndexOf(u"C"), 2);
  // Strings checks its index: 6 is one past the last line and throws.
  EXPECT_THROW(list.Strings(6), std::out_of_range);
  // Resize(2) drops lines from the end, leaving a and b.
  list.Resize(2);
  EXPECT_EQ(list.Text(), u"a\r\nb\r\n");
}

// A path names a plain text (Caption, Hint), a list line as Items[n], or the list size as
// Items.Count. Getters and setters report a path or value they refuse by returning false.
TEST(GuiComponentsTest, TextsByPropertyPath) {
  TForm form(nullptr);
  auto* const label = new TLabel(&form);
  auto* const list = new TListBox(&form);
  label->SetCaption(UnicodeString(u"..."));
  list->Items()->Add(u"one");

  UnicodeString value;
  EXPECT_TRUE(label->SetTextProperty(u"Caption", u"Fichier"));
  EXPECT_EQ(label->Caption(), u"Fichier");
  EXPECT_TRUE(label->SetTextProperty(u"Hint", u"Aide"));
  EXPECT_EQ(label->Hint(), u"Aide");
  EXPECT_TRUE(list->GetTextProperty(u"Items.Count", value));
  EXPECT_EQ(value, u"1");
  // A line past the end grows the list; the count shrinks or grows it.
  EXPECT_TRUE(list->SetTextProperty(u"Items[3]", u"four"));
  EXPECT_EQ(list->Items()->Text(), u"one\r\n\r\n\r\nfour\r\n");
  // A count of 2 cuts the four lines down to one and one empty line.
  EXPECT_TRUE(list->SetTextProperty(u"Items.Count", u"2"));
  EXPECT_EQ(list->Items()->Count(), 2);
  EXPECT_TRUE(list->GetTextProperty(u"Items[0]", value));
  EXPECT_EQ(value, u"one");

  // Refused in turn: an unknown name, a non-numeric and a negative index, a list without a member,
  // a list the control does not define, a member other than Count, and a member on a plain text.
  const UnicodeString refused[] = {u"Text",     u"Items[x]",     u"Items[-1]",   u"Items",
                                   u"Lines[0]", u"Items.Count2", u"Caption.Text"};
  for (const UnicodeString& path : refused) {
    EXPECT_FALSE(list->SetTextProperty(path, u"1")) << quarvel::UnicodeToUtf8(path);
  }
  // With two lines, index 2 is past the end: reading it fails, where writing would grow the list.
  EXPECT_FALSE(list->GetTextProperty(u"Items[2]", value));
  EXPECT_FALSE(list->SetTextProperty(u"Items.Count", u"many"));
  // Counts and lines a form could never hold are refused, not allocated.
  EXPECT_FALSE(list->SetTextProperty(u"Items.Count", u"999999999"));
  EXPECT_FALSE(list->SetTextProperty(u"Items[999999999]", u"x"));
  // None of the refused writes changed the two lines.
  EXPECT_EQ(list->Items()->Count(), 2);
}

// A bare TComponent can define its own paths: DefineTextProperty binds a dotted name to a getter
// and setter, and DefineStringsProperty exposes a string list under a prefix that then answers to
// Count and [n].
TEST(GuiComponentsTest, SubObjectPathsAndRecording) {
  TComponent chart(nullptr);
  UnicodeString title = u"Sales";
  chart.DefineTextProperty(
      u"Title.Text", [&] { return title; }, [&](const UnicodeString& text) { title = text; });
  TStringList lines;
  lines.Add(u"x");
  chart.DefineStringsProperty(u"Lines", &lines);
  EXPECT_TRUE(chart.SetTextProperty(u"Title.Text", u"Ventes"));
  EXPECT_EQ(title, u"Ventes");
  // A string list is recorded as its Count followed by each of its lines.
  const std::vector<std::pair<UnicodeString, UnicodeString>> expected = {
      {u"Title.Text", u"Ventes"}, {u"Lines.Count", u"1"}, {u"Lines[0]", u"x"}};
  EXPECT_EQ(chart.TextProperties(), expected);
  title.clear();  // empty plain texts are not recorded; lists always are
  EXPECT_EQ(chart.TextProperties().size(), 2u);
}

}  // namespace
