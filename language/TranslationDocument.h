// The translation document: windows-1252 XML that holds, per language, the texts of every form
// and of its components by property path.
//
//   <?xml version="1.0" encoding="windows-1252"?>CR LF
//   <loc><EN>CR LF
//   <FormName Caption="..." Charset="1"><labName Caption="..."/><list Items.Count="2" Items[0]=
//   "..." Items[1]="..."/></FormName>CR LF
//   </EN><ES>...CR LF
//   </ES>CR LF
//   </loc>
//
// The reader accepts what strict XML refuses but the document uses: "[", "]" and "." in names.
// Values may use "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" and character references; bytes are
// windows-1252. Whitespace between elements carries no meaning, but it is kept, as is the
// choice between "<x/>" and "<x></x>", so that reading then writing a document gives its bytes
// back. The writer escapes "&", "<", ">", '"', CR and LF ("&#13;", "&#10;") and writes a
// character that windows-1252 lacks as a character reference.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Types.h"

namespace quarvel {

// One element of the document: its name, attributes in document order, children, and the
// whitespace around its tags so that writing it back gives the bytes it was read from.
struct XmlElement {
  AnsiString name;                                               // the tag name
  std::vector<std::pair<AnsiString, UnicodeString>> attributes;  // name and value, in order
  std::vector<XmlElement> children;                              // child elements, in order
  std::string leadingSpace;                                      // whitespace before the start tag
  std::string closingSpace;                                      // whitespace before the end tag
  bool selfClosing = true;  // written as "<x/>" while it has no children; AddChild clears it

  // The value of an attribute, or nullptr.
  const UnicodeString* Attribute(std::string_view attributeName) const;
  // Replaces the value, or appends the attribute.
  void SetAttribute(std::string_view attributeName, const UnicodeString& value);
  // The first child of that name, or nullptr.
  XmlElement* Child(std::string_view childName);
  const XmlElement* Child(std::string_view childName) const;
  // Appends a child element with the whitespace given and returns it.
  XmlElement& AddChild(std::string_view childName, std::string_view leading);

  // Same name, attributes, children and whitespace.
  bool operator==(const XmlElement&) const = default;
};

// A whole translation document: the root element and what follows it.
struct TranslationDocument {
  XmlElement root;            // its leadingSpace follows the declaration
  std::string trailingSpace;  // after the root's end tag

  // Same root and trailing whitespace: the same bytes when written.
  bool operator==(const TranslationDocument&) const = default;
};

// The declaration every written document starts with.
inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";

// The deepest nesting a document may have, the root counting as level 1. Real documents nest
// four or five levels; the limit keeps the recursive reader, writer and destructor of the tree
// far from the end of the stack whatever the input.
inline constexpr int kMaxTranslationDocumentDepth = 256;

// Reads a document. False (and `document` unspecified) when the text is not a document of
// this format: no root element, an unclosed or mismatched tag, an unquoted attribute, text
// other than whitespace between elements, or elements nested deeper than
// kMaxTranslationDocumentDepth. Comments and processing instructions are skipped.
bool ReadTranslationDocument(std::string_view bytes, TranslationDocument& document);

// Writes a document: the declaration, then the root with the kept whitespace.
std::string WriteTranslationDocument(const TranslationDocument& document);

}  // namespace quarvel
