// The language module: the product's string table in the chosen language, the translation of
// forms, the language choice, and the product's display name, title, version texts and icon.
//
// The module is a form that is never shown. Its list box TableStrings holds the string table
// (620 French entries by design; a language's section may hold another count), and its
// language control carries the embedded translation document (sections EN and ES). Under an
// executable whose path contains "CreateFileXML" the module works in catalogue mode: forms are
// recorded into the document, which is written beside the executable with the extension
// ".XML", instead of being translated.
//
// Everything here belongs to the GUI thread. The window system starts on first need; the
// caller creates nothing first.
#pragma once

#include "language/LanguageControl.h"
#include "platform/core/StringTable.h"
#include "platform/gui/Forms.h"

// The language module: a form holding the string table (TableStrings) and the language control
// that translates the product's forms.
class TModuleLangue : public TForm {
 public:
  // Creates the module (see the construction steps in ModuleLangue.cpp); an empty language
  // code means "FR". Storing the module in ModuleLangue is the caller's task; destroying it
  // clears ModuleLangue when it still points to it.
  TModuleLangue(TComponent* Owner, AnsiString Langue);
  ~TModuleLangue() override;

  // Translates a form into the current language, or records it in catalogue mode. In French
  // under the default product name ("Velumo") the form keeps its design texts.
  void InitForm(TForm* form);
  // Makes `code` the current language and stores it in the registry (value "Langue" of
  // HKEY_CURRENT_USER\Software\Quarvel\Velumo7.5; a write failure is ignored). False for an
  // empty code or the current one. No form is translated again.
  bool ChangerLanguer(AnsiString code);
  // The language control's current language code.
  UnicodeString GetGlobalLanguage();
  // The destruction handler (OnDestroy): writes the catalogue in catalogue mode, clears the
  // control's product name and releases WPLangInterface.
  void DataModuleDestroy(TObject* Sender);

  // True when the module records forms instead of translating them.
  bool CatalogueMode() const { return catalogue_; }

  // The string table of the current language, one entry per line (LOAD_STRING reads it).
  TListBox* TableStrings;
  // The language control holding the translation document.
  TWPLanguageControlQuarvel* WPLanguageControl1;

 private:
  bool catalogue_ = false;
};

// The one language module, or nullptr. While it is set, LOAD_STRING (platform/core/
// StringTable.h) answers from its TableStrings.
extern TModuleLangue* ModuleLangue;

// Product name used in documents and titles ("Velumo" unless the branding file names another).
extern UnicodeString AppliNameDoc;
// AppliNameDoc directly followed by MajorVersion ("Velumo7.5").
extern UnicodeString AppliName;
// GetMajorVersion() followed by ".5" ("7.5").
extern UnicodeString MajorVersion;
// The full product version text (GetProductVersion(true)).
extern AnsiString VersionLogiciel;

// The product version of this build: with `full` all three parts ("7.5.0"), else major and
// minor ("7.5").
UnicodeString GetProductVersion(bool full);
// The major version of this build ("7").
UnicodeString GetMajorVersion();
// The product's identifier in settings paths: the product name without blanks followed by
// MajorVersion ("Velumo7.5"); the registry key of the product is
// HKEY_CURRENT_USER\Software\Quarvel\ followed by GetProjectId("Velumo").
UnicodeString GetProjectId(const UnicodeString& productName);
