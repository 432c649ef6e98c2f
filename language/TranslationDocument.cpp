// Reader and writer of the translation document.
#include "language/TranslationDocument.h"

#include <cstdint>

namespace quarvel {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The reader is recursive descent over the raw bytes, with a single position. A failed read may
// leave the target document partly filled.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool ReadDocument(TranslationDocument& document) {
    // The declaration is skipped, not kept. WriteTranslationDocument always writes kXmlDeclaration
    // in its place.
    if (Starts("<?xml")) {
      const std::size_t end = text_.find("?>", pos_);
      if (end == std::string_view::npos) return false;
      pos_ = end + 2;
    }
    std::string leading;
    // Comments and processing instructions before the root are dropped. Only the whitespace
    // survives, as the root's leadingSpace.
    if (!SkipMisc(leading)) return false;
    if (!Starts("<")) return false;
    document.root = XmlElement();
    document.root.leadingSpace = leading;
    if (!ReadElement(document.root, 1)) return false;
    std::string trailing;
    if (!SkipMisc(trailing)) return false;
    // Anything after the root other than whitespace, comments or processing instructions fails the
    // read.
    if (pos_ != text_.size()) return false;
    document.trailingSpace = trailing;
    return true;
  }

 private:
  bool Starts(std::string_view prefix) const { return text_.substr(pos_).starts_with(prefix); }

  std::string TakeSpace() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsSpace(text_[pos_]))
      ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  // Whitespace, comments and processing instructions; the whitespace is collected.
  bool SkipMisc(std::string& space) {
    for (;;) {
      space += TakeSpace();
      if (Starts("<!--")) {
        // The search starts after "<!--", so "<!-->" does not count as a closed comment.
        const std::size_t end = text_.find("-->", pos_ + 4);
        if (end == std::string_view::npos) return false;
        pos_ = end + 3;
      } else if (Starts("<?")) {
        const std::size_t end = text_.find("?>", pos_ + 2);
        if (end == std::string_view::npos) return false;
        pos_ = end + 2;
      } else {
        return true;
      }
    }
  }

  // A name runs to whitespace, "=", "/" or ">": brackets and points belong to it.
  std::string ReadName() {
    // The name also stops at "<" and at quotes. An empty result means the current byte cannot
    // start a name, and every caller fails on that.
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '=' &&
           text_[pos_] != '/' && text_[pos_] != '>' && text_[pos_] != '<' && text_[pos_] != '"' &&
           text_[pos_] != '\'') {
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  static void AppendCodePoint(UnicodeString& out, std::uint32_t code) {
    // Above U+FFFF the code point becomes a surrogate pair. U+1F600 minus 0x10000 is 0xF600,
    // giving 0xD83D and 0xDE00. Values above 0x10FFFF append nothing.
    if (code >= 0x10000 && code <= 0x10FFFF) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else if (code < 0x10000) {
      out += static_cast<char16_t>(code);
    }
  }

  // Decodes an attribute value: windows-1252 bytes, entities and character references. An
  // ampersand that starts no known reference stays as it is.
  static UnicodeString DecodeValue(std::string_view raw) {
    UnicodeString out;
    std::size_t i = 0;
    while (i < raw.size()) {
      const std::size_t amp = raw.find('&', i);
      // The run of bytes before each ampersand is converted in one piece.
      out += AnsiToUnicode(raw.substr(i, (amp == std::string_view::npos ? raw.size() : amp) - i));
      if (amp == std::string_view::npos) break;
      const std::size_t semicolon = raw.find(';', amp);
      const std::string_view entity = semicolon == std::string_view::npos
                                          ? std::string_view()
                                          : raw.substr(amp + 1, semicolon - amp - 1);
      // With no semicolon the entity is empty, so the final else resets i and the ampersand stays
      // as text.
      i = semicolon + 1;
      if (entity == "amp") {
        out += u'&';
      } else if (entity == "lt") {
        out += u'<';
      } else if (entity == "gt") {
        out += u'>';
      } else if (entity == "quot") {
        out += u'"';
      } else if (entity == "apos") {
        out += u'\'';
      } else if (entity.size() >= 2 && entity[0] == '#') {
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        std::uint32_t code = 0;
        // At least one digit is required: "&#;" and "&#x;" are not references.
        bool valid = entity.size() > (hex ? 2u : 1u);
        for (std::size_t k = hex ? 2 : 1; valid && k < entity.size(); ++k) {
          const char c = entity[k];
          int digit = -1;
          if (c >= '0' && c <= '9') digit = c - '0';
          if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
          if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
          // The limit is checked before each further digit, which bounds the multiplication. A
          // digit after the value has passed 0x10FFFF makes the reference invalid. A value that
          // passes only at its last digit is dropped by AppendCodePoint.
          valid = digit >= 0 && code <= 0x10FFFF;
          code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        if (valid) {
          AppendCodePoint(out, code);
        } else {
          out += u'&';
          // Scanning resumes right after the ampersand, so "&#zz;" stays "&#zz;" in the value.
          i = amp + 1;
        }
      } else {
        out += u'&';
        i = amp + 1;
      }
    }
    return out;
  }

  // `depth` is the element's nesting level; deeper than the limit fails before recursing.
  bool ReadElement(XmlElement& element, int depth) {
    // This limit stops deep nesting before the recursion goes any further.
    if (depth > kMaxTranslationDocumentDepth) return false;
    ++pos_;  // "<"
    element.name = ReadName();
    if (element.name.empty()) return false;
    for (;;) {
      TakeSpace();
      if (pos_ >= text_.size()) return false;
      if (Starts("/>")) {
        pos_ += 2;
        element.selfClosing = true;
        return true;
      }
      if (text_[pos_] == '>') {
        ++pos_;
        break;
      }
      std::string attributeName = ReadName();
      if (attributeName.empty()) return false;
      TakeSpace();
      if (!Starts("=")) return false;
      ++pos_;
      TakeSpace();
      // Unquoted attribute values fail the read.
      if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) return false;
      const char quote = text_[pos_++];
      // The value runs to the next quote of the same kind, so the other kind may appear inside it.
      const std::size_t end = text_.find(quote, pos_);
      if (end == std::string_view::npos) return false;
      element.attributes.emplace_back(std::move(attributeName),
                                      DecodeValue(text_.substr(pos_, end - pos_)));
      pos_ = end + 1;
    }
    element.selfClosing = false;
    for (;;) {
      std::string space;
      if (!SkipMisc(space)) return false;
      if (Starts("</")) {
        pos_ += 2;
        // The closing tag must repeat the element's name exactly.
        if (ReadName() != element.name) return false;
        TakeSpace();
        if (!Starts(">")) return false;
        ++pos_;
        // Whitespace before the closing tag is kept, so WriteElement restores the layout.
        element.closingSpace = std::move(space);
        return true;
      }
      if (!Starts("<")) return false;  // text, or the end of the input
      XmlElement& child = element.children.emplace_back();
      // Children keep document order, each with the whitespace before it.
      child.leadingSpace = std::move(space);
      if (!ReadElement(child, depth + 1)) return false;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Values are always written in double quotes, so apostrophes stay literal. CR and LF become
// references so they survive in attribute values.
void AppendEscaped(std::string& out, const UnicodeString& value) {
  for (const char16_t c : value) {
    switch (c) {
      case u'&':
        out += "&amp;";
        continue;
      case u'<':
        out += "&lt;";
        continue;
      case u'>':
        out += "&gt;";
        continue;
      case u'"':
        out += "&quot;";
        continue;
      case u'\r':
        out += "&#13;";
        continue;
      case u'\n':
        out += "&#10;";
        continue;
      default:
        break;
    }
    const std::u16string_view one(&c, 1);
    const AnsiString byte = UnicodeToAnsi(one);
    // A character is written as one windows-1252 byte only if it converts to one byte and back to
    // itself. Otherwise it becomes a decimal reference: U+65E5 gives "&#26085;", and U+1F600 gives
    // "&#55357;&#56832;", which reads back unit by unit.
    if (byte.size() == 1 && AnsiToUnicode(byte) == one) {
      out += byte;
    } else {
      out += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
    }
  }
}

void WriteElement(std::string& out, const XmlElement& element) {
  out += '<';
  out += element.name;
  for (const auto& [name, value] : element.attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value);
    out += '"';
  }
  // "/>" is written only for an element that has no children and is marked selfClosing.
  if (element.children.empty() && element.selfClosing) {
    out += "/>";
    return;
  }
  out += '>';
  for (const XmlElement& child : element.children) {
    out += child.leadingSpace;
    WriteElement(out, child);
  }
  // The stored closingSpace puts the closing tag back where it was read.
  out += element.closingSpace;
  out += "</";
  out += element.name;
  out += '>';
}

}  // namespace

// This is a linear search, and the first attribute of that name wins.
const UnicodeString* XmlElement::Attribute(std::string_view attributeName) const {
  for (const auto& [name, value] : attributes) {
    if (name == attributeName) return &value;
  }
  return nullptr;
}

// Replacing a value keeps the attribute's position, and a new attribute goes last, so attribute
// order survives a rewrite.
void XmlElement::SetAttribute(std::string_view attributeName, const UnicodeString& value) {
  for (auto& [name, existing] : attributes) {
    if (name == attributeName) {
      existing = value;
      return;
    }
  }
  attributes.emplace_back(AnsiString(attributeName), value);
}

XmlElement* XmlElement::Child(std::string_view childName) {
  for (XmlElement& child : children) {
    if (child.name == childName) return &child;
  }
  return nullptr;
}

const XmlElement* XmlElement::Child(std::string_view childName) const {
  for (const XmlElement& child : children) {
    if (child.name == childName) return &child;
  }
  return nullptr;
}

XmlElement& XmlElement::AddChild(std::string_view childName, std::string_view leading) {
  // Adding a child forces this element to be written with separate tags.
  selfClosing = false;
  XmlElement& child = children.emplace_back();
  child.name = AnsiString(childName);
  child.leadingSpace = std::string(leading);
  return child;
}

bool ReadTranslationDocument(std::string_view bytes, TranslationDocument& document) {
  return Reader(bytes).ReadDocument(document);
}

std::string WriteTranslationDocument(const TranslationDocument& document) {
  // The declaration is always written fresh, since the reader does not keep the one it read.
  std::string out(kXmlDeclaration);
  out += document.root.leadingSpace;
  WriteElement(out, document.root);
  out += document.trailingSpace;
  return out;
}

}  // namespace quarvel
