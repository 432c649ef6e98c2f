// The language control: applying and recording forms' texts through the translation document.
#include "language/LanguageControl.h"

#include <fstream>
#include <set>
#include <utility>

#include "platform/files/Paths.h"

TWPLocalizationInterface* WPLangInterface = nullptr;

namespace {

using quarvel::XmlElement;

// Whitespace of the document's usual layout for the elements the control adds.
constexpr std::string_view kLineBreak = "\r\n";

// A path counts as a string list when it is a list's count ("Items.Count") or indexes an entry
// ("Lines[0]"). StoreComponents and ApplyForm then put such paths under the stringLists flag
// instead of componentTexts.
bool IsListPath(const UnicodeString& path) {
  return path.ends_with(u".Count") || path.find(u'[') != UnicodeString::npos;
}

// Element and attribute names are held in the document as ANSI bytes, so form names, component
// names and property paths all pass through here before lookup or storage.
AnsiString ElementName(const UnicodeString& name) {
  return quarvel::UnicodeToAnsi(name);
}

// Counts how many component elements of `element` name a component of `owner`, and how many
// do not.
void Score(const XmlElement& element, const TComponent& owner, int& matches, int& misses) {
  // Only direct children are counted, so a form element with no component elements scores 0
  // matches and 0 misses.
  for (const XmlElement& child : element.children) {
    if (owner.FindComponent(quarvel::AnsiToUnicode(child.name)) != nullptr) {
      ++matches;
    } else {
      ++misses;
    }
  }
}

bool IsCandidateName(const AnsiString& name, const AnsiString& formName) {
  if (name == formName) return true;
  // The name "Main_", with nothing after the underscore, is rejected here. Then every remaining
  // character must be a digit: "Main_12" passes, "Main_x" fails.
  if (!name.starts_with(formName + "_") || name.size() == formName.size() + 1) return false;
  for (std::size_t i = formName.size() + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// The form's element among "Name", "Name_1", ...: the one whose components all exist in the
// form, with the most matches; failing that, the one with the fewest misses.
template <typename Element>
Element* FindFormElement(Element& section, const AnsiString& formName, const TForm& form,
                         bool requireNoMiss) {
  Element* best = nullptr;
  int bestMatches = -1;
  int bestMisses = 0;
  for (auto& candidate : section.children) {
    if (!IsCandidateName(candidate.name, formName)) continue;
    int matches = 0;
    int misses = 0;
    Score(candidate, form, matches, misses);
    // When recording, a candidate with any miss is taken to belong to a different form of the same
    // name and is skipped. When applying, the closest candidate is still used.
    if (requireNoMiss && misses > 0) continue;
    // Fewest misses wins, then most matches, and on a full tie the earlier child stays. Example:
    // "Main" with 3 matches and 1 miss against "Main_1" with 2 matches and 0 misses gives
    // "Main_1".
    if (best == nullptr || misses < bestMisses || (misses == bestMisses && matches > bestMatches)) {
      best = &candidate;
      bestMatches = matches;
      bestMisses = misses;
    }
  }
  return best;
}

// Records the texts of `owner`'s components into `element`, nested components as nested
// elements.
void StoreComponents(XmlElement& element, const TComponent& owner, bool componentTexts,
                     bool stringLists) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    const TComponent& component = *owner.Components(i);
    // A component without a name could not be found again by FindComponent, so it is not recorded.
    if (component.Name().empty()) continue;
    std::vector<std::pair<UnicodeString, UnicodeString>> texts;
    for (auto& text : component.TextProperties()) {
      if (IsListPath(text.first) ? stringLists : componentTexts) texts.push_back(std::move(text));
    }
    const AnsiString name = ElementName(component.Name());
    XmlElement* child = element.Child(name);
    // Nothing is created for a component that has no element yet, no selected texts and no owned
    // components. A component that owns others still gets a tentative element, because those may
    // have texts.
    if (child == nullptr && texts.empty() && component.ComponentCount() == 0) continue;
    const bool added = child == nullptr;
    if (added) child = &element.AddChild(name, "");
    for (const auto& [path, value] : texts)
      child->SetAttribute(ElementName(path), value);
    // Nested elements are filled from the components this component owns, using the same flags.
    StoreComponents(*child, component, componentTexts, stringLists);
    // A component without texts of its own or below it leaves no element (the one just added
    // is still the last child).
    if (added && child->attributes.empty() && child->children.empty()) {
      element.children.pop_back();
    }
  }
}

}  // namespace

// --- TWPLanguageControlQuarvel ---

TWPLanguageControlQuarvel::TWPLanguageControlQuarvel(TComponent* AOwner) : TComponent(AOwner) {
  // The root gets an opening and a closing tag on their own lines even while it is empty.
  // SetXMLData replaces all of these layout fields with those of the loaded document.
  document_.root.name = "loc";
  document_.root.selfClosing = false;
  document_.root.leadingSpace = kLineBreak;
  document_.root.closingSpace = kLineBreak;
  document_.trailingSpace = kLineBreak;
}

bool TWPLanguageControlQuarvel::SetXMLData(std::string_view bytes) {
  quarvel::TranslationDocument document;
  // The document is parsed into a local first, so a failed read leaves document_ as it was.
  if (!quarvel::ReadTranslationDocument(bytes, document)) return false;
  document_ = std::move(document);
  return true;
}

std::string TWPLanguageControlQuarvel::XMLData() const {
  return quarvel::WriteTranslationDocument(document_);
}

bool TWPLanguageControlQuarvel::SaveToFile(const UnicodeString& fileName) const {
  const std::string hostPath = quarvel::platform::HostPath(fileName);
  // An empty host path is treated as a path that cannot be written, and nothing is opened.
  if (hostPath.empty()) return false;
  const std::string bytes = XMLData();
  // Binary mode writes the CRLF breaks byte for byte, and trunc replaces any older file.
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream state after close turns a failed open, write or flush into false.
  return static_cast<bool>(out);
}

XmlElement* TWPLanguageControlQuarvel::Section(bool create) {
  // Each mutable access renames the root to the current XMLParent. After SetXMLParent, the const
  // Section() finds nothing until this has run once.
  document_.root.name = ElementName(xmlParent_);
  const AnsiString name = ElementName(language_);
  if (XmlElement* const section = document_.root.Child(name)) return section;
  // An empty language code never gets a section.
  if (!create || name.empty()) return nullptr;
  XmlElement& section = document_.root.AddChild(name, "");
  // The section is written with separate tags even after PrepareCatalogue empties it.
  section.selfClosing = false;
  section.closingSpace = kLineBreak;
  document_.root.selfClosing = false;
  return &section;
}

const XmlElement* TWPLanguageControlQuarvel::Section() const {
  // A root whose name differs from XMLParent gives no section, so no texts are read from it.
  if (document_.root.name != ElementName(xmlParent_)) return nullptr;
  return document_.root.Child(ElementName(language_));
}

UnicodeString TWPLanguageControlQuarvel::Rebrand(const UnicodeString& text) const {
  constexpr std::u16string_view kDefaultName = u"Velumo";
  // With no product name, or the default one, the text is returned unchanged.
  if (productName_.empty() || productName_ == kDefaultName) return text;
  UnicodeString out;
  std::size_t start = 0;
  // The search runs over the original text, left to right, without overlaps. With product "Nova",
  // "Velumo and Velumo" becomes "Nova and Nova".
  for (std::size_t found = text.find(kDefaultName); found != UnicodeString::npos;
       found = text.find(kDefaultName, start)) {
    out.append(text, start, found - start);
    out += productName_;
    start = found + kDefaultName.size();
  }
  out.append(text, start, UnicodeString::npos);
  return out;
}

void TWPLanguageControlQuarvel::PrepareCatalogue() {
  if (XmlElement* const section = Section(true)) {
    section->children.clear();
    section->attributes.clear();
  }
}

void TWPLanguageControlQuarvel::StoreForm(const UnicodeString& formName, TForm* form,
                                          bool formTexts, bool componentTexts, bool stringLists) {
  // An inactive control, or no form, records nothing.
  if (!active_ || form == nullptr) return;
  XmlElement* const section = Section(true);
  if (section == nullptr) return;
  // An empty formName falls back to the form's own Name.
  const AnsiString name = ElementName(formName.empty() ? form->Name() : formName);
  XmlElement* element = FindFormElement(*section, name, *form, true);
  if (element == nullptr) {
    // A new form, or another form of a name already taken: the next free suffix.
    AnsiString freeName = name;
    // The loop tries "Main", then "Main_1", "Main_2" and so on until a name is unused. With "Main"
    // and "Main_1" taken, the new element is "Main_2".
    for (int suffix = 1; section->Child(freeName) != nullptr; ++suffix) {
      freeName = name + "_" + std::to_string(suffix);
    }
    element = &section->AddChild(freeName, kLineBreak);
  }
  if (formTexts) {
    for (const auto& [path, value] : form->TextProperties()) {
      // The form's own list paths are not recorded, whatever stringLists says.
      if (!IsListPath(path)) element->SetAttribute(ElementName(path), value);
    }
    // "Charset" is added only when absent, so a value already in the document is kept.
    if (element->Attribute("Charset") == nullptr) element->SetAttribute("Charset", u"1");
  }
  StoreComponents(*element, *form, componentTexts, stringLists);
}

void TWPLanguageControlQuarvel::ApplyForm(const UnicodeString& formName, TForm* form,
                                          bool formTexts, bool componentTexts, bool stringLists) {
  if (!active_ || form == nullptr) return;
  // Texts given from the document; the rest may still need rebranding.
  std::set<std::pair<const TComponent*, UnicodeString>> given;
  const XmlElement* const section = Section();
  const AnsiString name = ElementName(formName.empty() ? form->Name() : formName);
  // Because no miss is required here, the closest element is used. Components it names that the
  // form lacks are skipped.
  const XmlElement* const element =
      section != nullptr ? FindFormElement(*section, name, *form, false) : nullptr;

  auto apply = [&](TComponent& component, const XmlElement& source, bool own) {
    for (const auto& [attribute, value] : source.attributes) {
      const UnicodeString path = quarvel::AnsiToUnicode(attribute);
      // Attributes of the form element are all the form's own texts, governed by formTexts alone.
      // Component attributes are split by path kind.
      const bool wanted = own ? formTexts : (IsListPath(path) ? stringLists : componentTexts);
      // "Charset" is document data and is never set as a property.
      if (!wanted || path == u"Charset") continue;
      // Only texts that the component accepted are marked as given.
      if (component.SetTextProperty(path, Rebrand(value))) given.emplace(&component, path);
    }
  };
  std::function<void(const XmlElement&, TComponent&)> applyComponents =
      [&](const XmlElement& source, TComponent& owner) {
        for (const XmlElement& child : source.children) {
          TComponent* const component = owner.FindComponent(quarvel::AnsiToUnicode(child.name));
          if (component == nullptr) continue;
          apply(*component, child, false);
          // Nested elements are looked up among the components owned by the matched component.
          applyComponents(child, *component);
        }
      };
  if (element != nullptr) {
    apply(*form, *element, true);
    applyComponents(*element, *form);
  }

  // Rebrand leaves "Velumo" unchanged exactly when there is no product name or it is the default
  // one. In that case the second pass would change nothing.
  if (Rebrand(u"Velumo") == u"Velumo") return;
  std::function<void(TComponent&, bool)> rebrand = [&](TComponent& component, bool own) {
    const bool plainWanted = own ? formTexts : componentTexts;
    for (const auto& [path, value] : component.TextProperties()) {
      // Count entries are list sizes, not texts. Given texts are already rebranded, and with
      // product "Velumo Pro" a second pass would turn it into "Velumo Pro Pro".
      if (path.ends_with(u".Count") || given.count({&component, path}) != 0) continue;
      if (!(IsListPath(path) ? stringLists : plainWanted)) continue;
      const UnicodeString branded = Rebrand(value);
      // Only values that actually change are written back.
      if (branded != value) component.SetTextProperty(path, branded);
    }
    // This pass walks every owned component, recursively, whether or not the document names it.
    for (int i = 0; i < component.ComponentCount(); ++i)
      rebrand(*component.Components(i), false);
  };
  rebrand(*form, true);
}

bool TWPLanguageControlQuarvel::FindText(const UnicodeString& formName,
                                         const UnicodeString& componentName,
                                         const UnicodeString& path, UnicodeString& text) const {
  const XmlElement* const section = Section();
  if (section == nullptr) return false;
  // Here the form element is found by its exact name only, not among the "_1" variants. Only one
  // level of component is searched.
  const XmlElement* element = section->Child(ElementName(formName));
  if (element == nullptr) return false;
  if (!componentName.empty()) element = element->Child(ElementName(componentName));
  if (element == nullptr) return false;
  const UnicodeString* const value = element->Attribute(ElementName(path));
  if (value == nullptr) return false;
  text = Rebrand(*value);
  return true;
}

// --- TWPLocalizationInterface ---

void TWPLocalizationInterface::LocalizeForm(TForm* form) const {
  if (control_ != nullptr && form != nullptr) {
    // All three kinds of text are applied, under the form's own Name.
    control_->ApplyForm(form->Name(), form, true, true, true);
  }
}

UnicodeString TWPLocalizationInterface::LocalizeText(const UnicodeString& formName,
                                                     const UnicodeString& componentName,
                                                     const UnicodeString& path,
                                                     const UnicodeString& designText) const {
  UnicodeString text;
  // A missing control, or a text the document lacks, falls back to the design text.
  if (control_ != nullptr && control_->FindText(formName, componentName, path, text)) return text;
  return designText;
}
