// Reader and writer of the translation document.
#include "language/EmbeddedData.h"
#include "language/TranslationDocument.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::ReadTranslationDocument;
using quarvel::TranslationDocument;
using quarvel::WriteTranslationDocument;
using quarvel::XmlElement;

// Written by hand the way the embedded document is laid out, with what strict XML refuses.
const std::string kHandWritten =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<loc><EN>\r\n"
    "<FormMain Caption=\"Main &amp; more\" Charset=\"1\"><lbList Items.Count=\"2\" "
    "Items[0]=\"&lt;one&gt;\" Items[1]=\"say &quot;hi&quot;&#13;&#10;bye\"/>"
    "<chart Title.Text=\"T\" Subtitle.Text=\"S\"/></FormMain>\r\n"
    "<FormApercuGabarit Caption=\"Preview\"/>\r\n"
    "<FormApercuGabarit_1><btOk Caption=\"OK\" Hint=\"caf\xE9\"/></FormApercuGabarit_1>"
    "\r\n</EN><ES>\r\n"
    "<FormMain Caption=\"Principal\"></FormMain>    \r\n"
    "</ES>\r\n"
    "</loc>";

// Names holding brackets and points, such as Items[0] and Title.Text, are read as plain attribute
// names. Each value comes back decoded: entity references become their characters, and the byte E9
// under the windows-1252 declaration becomes U+00E9.
TEST(TranslationDocumentTest, ReadsNamesWithBracketsAndPointsAndDecodesValues) {
  TranslationDocument document;
  ASSERT_TRUE(ReadTranslationDocument(kHandWritten, document));
  EXPECT_EQ(document.root.name, "loc");
  // Only EN and ES count as children; the line breaks between elements add none.
  ASSERT_EQ(document.root.children.size(), 2u);
  const XmlElement& en = document.root.children[0];
  EXPECT_EQ(en.name, "EN");
  // These are FormMain, FormApercuGabarit and FormApercuGabarit_1, in document order.
  ASSERT_EQ(en.children.size(), 3u);
  const XmlElement& main = en.children[0];
  EXPECT_EQ(*main.Attribute("Caption"), u"Main & more");
  EXPECT_EQ(*main.Attribute("Charset"), u"1");
  const XmlElement& list = *main.Child("lbList");
  EXPECT_EQ(*list.Attribute("Items.Count"), u"2");
  EXPECT_EQ(*list.Attribute("Items[0]"), u"<one>");
  // &quot; gives the double quote and &#13;&#10; gives carriage return and line feed, so a value
  // may span lines.
  EXPECT_EQ(*list.Attribute("Items[1]"), u"say \"hi\"\r\nbye");
  EXPECT_EQ(*main.Child("chart")->Attribute("Title.Text"), u"T");
  EXPECT_EQ(en.children[1].name, "FormApercuGabarit");
  EXPECT_EQ(en.children[2].name, "FormApercuGabarit_1");
  EXPECT_EQ(*en.children[2].Child("btOk")->Attribute("Hint"), u"caf\u00E9");  // windows-1252
  // The four spaces after the end tag of ES's FormMain do not stop the read.
  EXPECT_EQ(*document.root.Child("ES")->children[0].Attribute("Caption"), u"Principal");
}

// Byte equality holds only if the reader keeps the declaration, the whitespace between elements
// and the self-closing forms, and the writer spells each escape the way this input does, for
// example &#13;&#10; for a line break.
TEST(TranslationDocumentTest, WritingWhatWasReadGivesTheSameBytes) {
  TranslationDocument document;
  ASSERT_TRUE(ReadTranslationDocument(kHandWritten, document));
  EXPECT_EQ(WriteTranslationDocument(document), kHandWritten);

  const std::string embedded = quarvel::EmbeddedTranslationDocument();
  // This is asserted first so that the round trip below runs on a document laid out like the
  // hand-written one: declaration, line break, then <loc> at once.
  ASSERT_TRUE(embedded.starts_with("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<loc>"));
  ASSERT_TRUE(ReadTranslationDocument(embedded, document));
  EXPECT_EQ(WriteTranslationDocument(document), embedded);
}

TEST(TranslationDocumentTest, EmbeddedDocumentHoldsBothLanguages) {
  TranslationDocument document;
  ASSERT_TRUE(ReadTranslationDocument(quarvel::EmbeddedTranslationDocument(), document));
  struct Case {
    const char* language;
    const char16_t* count;
    const char16_t* entry259;
    const char16_t* cancel;
  };
  const Case cases[] = {{"EN", u"620", u"Digital kits transfer:", u"Cancel"},
                        {"ES", u"1000", u"Transferencia de los kits...", u"Anular"}};
  for (const Case& c : cases) {
    const XmlElement* const section = document.root.Child(c.language);
    ASSERT_NE(section, nullptr) << c.language;
    const XmlElement& table = *section->Child("ModuleLangue")->Child("TableStrings");
    EXPECT_EQ(*table.Attribute("Items.Count"), c.count);
    EXPECT_EQ(*table.Attribute("Items[259]"), c.entry259);
    // There is one attribute per entry plus Items.Count itself, so 620 English entries give 621
    // attributes and 1000 Spanish entries give 1001.
    EXPECT_EQ(table.attributes.size(), std::stoul(quarvel::UnicodeToAnsi(c.count)) + 1);
    EXPECT_EQ(*section->Child("FormCopyTextures")->Child("btAnnuler")->Attribute("Caption"),
              c.cancel);
  }
  // French has no section here; FrenchStringTable holds 620 texts, as many as the English table.
  EXPECT_EQ(document.root.Child("FR"), nullptr);
  EXPECT_EQ(quarvel::FrenchStringTable().size(), 620u);
}

TEST(TranslationDocumentTest, WriterEscapesWhatTheFormatEscapes) {
  TranslationDocument document;
  document.root.name = "loc";
  // The expected text below shows this "\r\n" between the declaration and <loc>, while the empty
  // second argument of AddChild leaves nothing between <loc> and <F>.
  document.root.leadingSpace = "\r\n";
  XmlElement& form = document.root.AddChild("F", "");
  form.SetAttribute("Caption", u"a&b<c>d\"e'f\r\ng\u00E9h\u0100i");
  const std::string written = WriteTranslationDocument(document);
  // Traced case by case: &, <, > and the double quote become entities, and the apostrophe stays
  // because values are double-quoted. CR and LF become &#13;&#10;, and U+00E9 is written as the
  // windows-1252 byte E9. U+0100 has no such byte and becomes &#256;, and an element without
  // children closes with />.
  EXPECT_EQ(written,
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<loc><F Caption=\""
            "a&amp;b&lt;c&gt;d&quot;e'f&#13;&#10;g\xE9h&#256;i\"/></loc>");
  TranslationDocument again;
  ASSERT_TRUE(ReadTranslationDocument(written, again));
  // Reading back what was written gives a document equal to the one built by hand.
  EXPECT_EQ(again, document);
}

TEST(TranslationDocumentTest, RefusesWhatIsNoDocument) {
  const char* const broken[] = {
      "",
      "<?xml version=\"1.0\"?>",
      "<loc><EN></loc>",              // unclosed element
      "<loc><EN></ES></loc>",         // mismatched end tag
      "<loc><F Caption=x/></loc>",    // unquoted value
      "<loc><F Caption=\"x/></loc>",  // unterminated value
      "<loc>text</loc>",              // text between elements
      "<loc/><other/>",               // two roots
  };
  // A fresh document per case keeps each verdict apart from whatever a failed read left in the
  // previous one.
  for (const char* text : broken) {
    TranslationDocument document;
    EXPECT_FALSE(ReadTranslationDocument(text, document)) << text;
  }
}

// `depth` elements nested in one another, the innermost one self-closing.
std::string Nested(int depth) {
  // For depth 3 the text is <e a="1"><e a="1"><e/></e></e>; depth 1 or less gives just <e/>.
  std::string text;
  for (int level = 1; level < depth; ++level)
    text += "<e a=\"1\">";
  text += "<e/>";
  for (int level = 1; level < depth; ++level)
    text += "</e>";
  return text;
}

TEST(TranslationDocumentTest, ReadsNestingUpToTheLimit) {
  TranslationDocument document;
  ASSERT_TRUE(ReadTranslationDocument(Nested(quarvel::kMaxTranslationDocumentDepth), document));
  // The root counts as level 1, and the loop follows first children down to the self-closing
  // innermost element.
  int depth = 1;
  for (const XmlElement* element = &document.root; !element->children.empty();
       element = &element->children[0]) {
    ++depth;
  }
  EXPECT_EQ(depth, quarvel::kMaxTranslationDocumentDepth);
  // The written text is the declaration constant followed directly by the nested text, so nothing
  // is added between elements.
  EXPECT_EQ(WriteTranslationDocument(document),
            std::string(quarvel::kXmlDeclaration) + Nested(quarvel::kMaxTranslationDocumentDepth));
}

TEST(TranslationDocumentTest, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack) {
  TranslationDocument document;
  EXPECT_FALSE(
      ReadTranslationDocument(Nested(quarvel::kMaxTranslationDocumentDepth + 1), document));
  // Deep enough to overflow the stack of a reader that recursed once per level.
  EXPECT_FALSE(ReadTranslationDocument(Nested(30000), document));
  // This opens 30000 elements and never closes them; it is refused whether the depth limit or the
  // missing end tags is met first.
  std::string unclosed;
  for (int level = 0; level < 30000; ++level)
    unclosed += "<e>";
  EXPECT_FALSE(ReadTranslationDocument(unclosed, document));
}

// The reader is looser than strict XML: a comment is skipped and single quotes delimit a value.
// &#x41; and &#66; give A and B, &apos; gives the apostrophe, and an unknown reference or a bare &
// stays as written.
TEST(TranslationDocumentTest, ToleratesCommentsAndOtherReferences) {
  TranslationDocument document;
  ASSERT_TRUE(ReadTranslationDocument(
      "<loc><!-- note --><F Caption='&#x41;&apos;&#66;&unknown; & x'/></loc>", document));
  EXPECT_EQ(*document.root.Child("F")->Attribute("Caption"), u"A'B&unknown; & x");
}

}  // namespace
