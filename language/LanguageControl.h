// The language control: it holds the translation document, gives forms the texts of the
// current language and, in catalogue mode, records the texts of forms into the document.
//
// Forms are found in a language section by their name. Same-named forms of different kinds
// are told apart by their components: the elements "Name", "Name_1", "Name_2", ... are
// candidates, and the one whose component elements all name components of the form (and the
// most of them) is taken. Components are found by name among the components the form owns
// (and, for nested elements, the components those own); texts are set by property path.
//
// The three flags of ApplyForm and StoreForm select, in order: the form's own texts
// (attributes of the form element), the plain texts of its components, and its components'
// string lists. The product name rebrands: while it is set and is not "Velumo", every text
// that ApplyForm gives a form has "Velumo" replaced by it, also for a language without a
// section (where the form's own texts are rebranded). A language without a section otherwise
// keeps the forms' design texts.
#pragma once

#include <string>

#include "language/TranslationDocument.h"
#include "platform/gui/Forms.h"

// The language control of the product (the maker's variant of the word processor's control).
class TWPLanguageControlQuarvel : public TComponent {
 public:
  // An active control with the root element "loc", the language "FR" and an empty document.
  explicit TWPLanguageControlQuarvel(TComponent* AOwner);

  // Name of the document's root element ("loc").
  const UnicodeString& XMLParent() const { return xmlParent_; }
  void SetXMLParent(const UnicodeString& name) { xmlParent_ = name; }
  // Inactive, the control neither applies nor records.
  bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  // Loads the document from its windows-1252 bytes; false (document unchanged) when they are
  // not a document. XMLData() writes it back.
  bool SetXMLData(std::string_view bytes);
  std::string XMLData() const;
  const quarvel::TranslationDocument& Document() const { return document_; }
  quarvel::TranslationDocument& Document() { return document_; }

  // The current language code ("FR", "EN", ...): the document section texts are taken from.
  const UnicodeString& GetGlobalLanguage() const { return language_; }
  void SetGlobalLanguage(const UnicodeString& language) { language_ = language; }
  // The product name that replaces "Velumo" in the texts applied (empty: no replacement).
  const UnicodeString& ProductName() const { return productName_; }
  void SetProductName(const UnicodeString& name) { productName_ = name; }

  // Writes the document to a file (Windows path). False when it cannot be written.
  bool SaveToFile(const UnicodeString& fileName) const;
  bool SaveToFile(const AnsiString& fileName) const {
    return SaveToFile(quarvel::AnsiToUnicode(fileName));
  }

  // Records the form's texts into the current language's section (created when missing).
  void StoreForm(const UnicodeString& formName, TForm* form, bool formTexts, bool componentTexts,
                 bool stringLists);
  // Gives the form the current language's texts.
  void ApplyForm(const UnicodeString& formName, TForm* form, bool formTexts, bool componentTexts,
                 bool stringLists);
  // The parameterless catalogue preparation: empties the current language's section, so that
  // the catalogue holds exactly the forms recorded from now on.
  void PrepareCatalogue();

  // One text of the current language: the attribute `path` of component `componentName` (the
  // form itself when empty) in the element of form `formName`, rebranded. False when the
  // document has no such text.
  bool FindText(const UnicodeString& formName, const UnicodeString& componentName,
                const UnicodeString& path, UnicodeString& text) const;

 private:
  quarvel::XmlElement* Section(bool create);
  const quarvel::XmlElement* Section() const;
  UnicodeString Rebrand(const UnicodeString& text) const;

  UnicodeString xmlParent_ = u"loc";
  bool active_ = false;
  UnicodeString language_ = u"FR";
  UnicodeString productName_;
  quarvel::TranslationDocument document_;
};

// The word processor's localization hook: routes the texts of its own dialogs (and of any
// form handed to it) through a language control.
class TWPLocalizationInterface : public TObject {
 public:
  // A hook over `control`, which must outlive it.
  explicit TWPLocalizationInterface(TWPLanguageControlQuarvel* control) : control_(control) {}
  // The language control the hook asks.
  TWPLanguageControlQuarvel* Control() const { return control_; }
  // Gives a form the control's texts of the current language.
  void LocalizeForm(TForm* form) const;
  // A text of the current language, or `designText` when the document has none.
  UnicodeString LocalizeText(const UnicodeString& formName, const UnicodeString& componentName,
                             const UnicodeString& path, const UnicodeString& designText) const;

 private:
  TWPLanguageControlQuarvel* control_;
};

// The hook in use, or nullptr. The language module sets and clears it.
extern TWPLocalizationInterface* WPLangInterface;
