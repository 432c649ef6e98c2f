// The language module: construction, translation of forms, language choice, destruction.
#include "language/ModuleLangue.h"

#include "language/EmbeddedData.h"
#include "platform/files/FileSystem.h"
#include "platform/settings/IniFiles.h"
#include "platform/settings/Registry.h"

TModuleLangue* ModuleLangue = nullptr;

namespace {

// The string table's source while a module exists: the TableStrings of ModuleLangue.
bool ModuleTableEntry(int index, UnicodeString& text) {
  if (ModuleLangue == nullptr || ModuleLangue->TableStrings == nullptr) return false;
  const TStrings& items = *ModuleLangue->TableStrings->Items();
  if (index < 0 || index >= items.Count()) return false;
  text = items.Strings(index);
  return true;
}

constexpr std::u16string_view kCatalogueMark = u"CreateFileXML";
constexpr std::u16string_view kDefaultProduct = u"Velumo";

// The path with its extension (after the last "." of the file name) replaced, or the extension
// appended when the file name has none.
UnicodeString ChangeFileExt(const UnicodeString& path, std::u16string_view extension) {
  const std::size_t separator = path.find_last_of(u"\\/:");
  const std::size_t dot = path.rfind(u'.');
  const bool hasExtension =
      dot != UnicodeString::npos && (separator == UnicodeString::npos || dot > separator);
  return (hasExtension ? path.substr(0, dot) : path) + UnicodeString(extension);
}

bool InCatalogueMode() {
  return Application->ExeName().find(kCatalogueMark) != UnicodeString::npos;
}

UnicodeString CatalogueFile() {
  return ChangeFileExt(Application->ExeName(), u".XML");
}

}  // namespace

TModuleLangue::TModuleLangue(TComponent* Owner, AnsiString Langue) : TForm(Owner) {
  // 1. The form and its components, as designed.
  SetName(u"ModuleLangue");
  SetCaption(UnicodeString(u"Module de langue"));
  TableStrings = new TListBox(this);  // owned by the module
  TableStrings->SetName(u"TableStrings");
  TableStrings->SetBounds(0, 0, ClientWidth(), ClientHeight());
  for (const UnicodeString& entry : quarvel::FrenchStringTable())
    TableStrings->Items()->Add(entry);
  WPLanguageControl1 = new TWPLanguageControlQuarvel(this);  // owned by the module
  WPLanguageControl1->SetName(u"WPLanguageControl1");
  WPLanguageControl1->SetXMLParent(u"loc");
  WPLanguageControl1->SetActive(false);
  WPLanguageControl1->SetXMLData(quarvel::EmbeddedTranslationDocument());
  WPLanguageControl1->SetGlobalLanguage(u"FR");
  OnDestroy = [this](TObject* sender) { DataModuleDestroy(sender); };
  catalogue_ = InCatalogueMode();
  quarvel::SetStringTableSource(ModuleTableEntry);

  // 2. The word processor's dialogs take their texts from this control.
  if (WPLangInterface == nullptr)
    WPLangInterface = new TWPLocalizationInterface(WPLanguageControl1);

  // 3-5. Product name and icon path from the branding file.
  AppliNameDoc.clear();
  UnicodeString iconPath;
  const UnicodeString exeName = Application->ExeName();
  const UnicodeString brandingFile = ChangeFileExt(exeName, u".ini");
  if (quarvel::platform::FileExists(brandingFile)) {
    const TIniFile branding(brandingFile);
    AppliNameDoc = branding.ReadString(u"PROJECT", u"NAME", UnicodeString(kDefaultProduct));
    iconPath = branding.ReadString(u"IconeProjet", u"NAME", ChangeFileExt(exeName, u".ico"));
  }
  if (AppliNameDoc.empty()) AppliNameDoc = kDefaultProduct;

  // 6-11. Version texts, the control's product name, the title.
  VersionLogiciel = quarvel::UnicodeToAnsi(GetProductVersion(true));
  MajorVersion = GetMajorVersion() + u".5";
  WPLanguageControl1->SetProductName(AppliNameDoc);
  Application->SetTitle(AppliNameDoc + u" " + MajorVersion);
  AppliName = AppliNameDoc + MajorVersion;
  GetProjectId(AppliNameDoc);

  // 12. The icon: the branding file's, else the one beside the executable. An unreadable icon
  // file leaves the icon as it was.
  const UnicodeString besideIcon = ChangeFileExt(exeName, u".ico");
  if (!iconPath.empty() && quarvel::platform::FileExists(iconPath)) {
    Application->Icon()->LoadFromFile(iconPath);
  } else if (quarvel::platform::FileExists(besideIcon)) {
    Application->Icon()->LoadFromFile(besideIcon);
  }

  // 13-16. The language, then the module's own texts in it.
  const AnsiString language = Langue.empty() ? AnsiString("FR") : Langue;
  WPLanguageControl1->SetActive(true);
  WPLanguageControl1->SetGlobalLanguage(quarvel::AnsiToUnicode(language));
  if (catalogue_) WPLanguageControl1->PrepareCatalogue();
  InitForm(this);
}

TModuleLangue::~TModuleLangue() {
  // The handler runs here, while the module's members still exist.
  if (OnDestroy) {
    const TNotifyEvent handler = std::move(OnDestroy);
    OnDestroy = nullptr;
    handler(this);
  }
  // A released module must never be reached through the global again.
  if (ModuleLangue == this) ModuleLangue = nullptr;
}

void TModuleLangue::InitForm(TForm* form) {
  if (form == nullptr) return;
  if (catalogue_) {
    WPLanguageControl1->StoreForm(form->Name(), form, true, true, true);
    WPLanguageControl1->SaveToFile(CatalogueFile());
    return;
  }
  const UnicodeString& language = WPLanguageControl1->GetGlobalLanguage();
  if (language != u"FR" || AppliNameDoc != kDefaultProduct) {
    WPLanguageControl1->ApplyForm(form->Name(), form, true, true, true);
  }
}

bool TModuleLangue::ChangerLanguer(AnsiString code) {
  if (code.empty()) return false;
  if (code == quarvel::UnicodeToAnsi(WPLanguageControl1->GetGlobalLanguage())) return false;
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(u"\\Software\\Quarvel\\" + GetProjectId(UnicodeString(kDefaultProduct)),
                         true)) {
      registry.WriteString(u"Langue", quarvel::AnsiToUnicode(code));
    }
    registry.CloseKey();
  } catch (...) {
    // The language changes all the same.
  }
  WPLanguageControl1->SetGlobalLanguage(quarvel::AnsiToUnicode(code));
  return true;
}

UnicodeString TModuleLangue::GetGlobalLanguage() {
  return WPLanguageControl1->GetGlobalLanguage();
}

void TModuleLangue::DataModuleDestroy(TObject* /*Sender*/) {
  if (catalogue_) WPLanguageControl1->SaveToFile(CatalogueFile());
  WPLanguageControl1->SetProductName(UnicodeString());
  if (WPLangInterface != nullptr) {
    delete WPLangInterface;
    WPLangInterface = nullptr;
  }
}
