// A small window whose layout is kept in the registry: the window's place, size and state, the
// widths of its list's columns and where its toolbar is docked or floats. The layout is restored
// when the window opens and saved when it closes, so a person can move things and see them come
// back. Double-click the toolbar (on its edge, not a button) to float it or dock it again.
//
//   registry_layouts                  a window
//   registry_layouts --once           open, save and close (for a host without a display)
//   registry_layouts --screenshot F   also save a PNG picture of the window to F, then close
#include <cstdio>
#include <cstring>
#include <utility>

#include "library/registry/Baseregistre.h"

namespace {

const AnsiString kKey = "Software\\Quarvel\\Velumo7.5\\Demo\\";

class LayoutsForm : public TForm {
 public:
  explicit LayoutsForm(TComponent* owner) : TForm(owner) {
    SetName(u"FormLayouts");
    SetCaption(u"Velumo - dispositions");
    SetBounds(0, 0, 720, 420);
    top = new TSpTBXDock(this);
    top->SetName(u"dockHaut");
    top->SetPosition(dpTop);
    bottom = new TSpTBXDock(this);
    bottom->SetName(u"dockBas");
    bottom->SetPosition(dpBottom);
    list = new TListView(this);
    list->SetName(u"lvAlbums");
    const std::pair<const char16_t*, int> columns[] = {
        {u"Album", 240}, {u"Pages", 70}, {u"Modifi\u00e9 le", 120}};
    for (const auto& [caption, width] : columns) {
      TListColumn* const column = list->Columns()->Add();
      column->SetCaption(caption);
      column->SetWidth(width);
    }
    const char16_t* const rows[][3] = {{u"Mariage de Claire", u"48", u"12/06/2026"},
                                       {u"Voyage en Italie", u"32", u"03/09/2026"},
                                       {u"No\u00ebl en famille", u"24", u"27/12/2025"},
                                       {u"Mini album b\u00e9b\u00e9", u"16", u"18/02/2026"}};
    for (const auto& row : rows) {
      TListItem* const item = list->Items()->Add();
      item->SetCaption(row[0]);
      item->SubItems()->Add(UnicodeString(row[1]));
      item->SubItems()->Add(UnicodeString(row[2]));
    }
    toolbar = new TSpTBXToolbar(this);
    toolbar->SetName(u"tbOutils");
    toolbar->SetCaption(u"Outils");
    toolbar->SetDefaultDock(top);
    toolbar->AddItem(u"En haut", [this](TObject*) { toolbar->SetCurrentDock(top); });
    toolbar->AddItem(u"En bas", [this](TObject*) { toolbar->SetCurrentDock(bottom); });
    toolbar->AddItem(u"Flottante", [this](TObject*) { toolbar->SetFloating(true); });
    top->OnResize = bottom->OnResize = OnResize = [this](TObject*) { PlaceList(); };
    OnCloseQuery = [this](TObject*, bool&) { SaveLayout(); };
  }

  void RestoreLayout() {
    LecturePositFenetre(kKey + "Fenetre", this, true, false, false);
    // A list key is complete when it exists: it is written whole by SaveLayout.
    LectureWidColsLiView(kKey + "Colonnes", list, list->Columns()->Count(), false);
    RestaurePositionToolbar(kKey + "Outils", this, nullptr, toolbar, false, 0, "200 200", 0, 0,
                            dpTop, true);
    PlaceList();
  }

  void SaveLayout() {
    EnregPositFenetre(kKey + "Fenetre", this, true, false);
    EnregWidColsLiView(kKey + "Colonnes", list, list->Columns()->Count(), false);
    SauvegardePositionToolbar(kKey + "Outils", this, nullptr, toolbar, false);
  }

 private:
  // The list takes the room the docks leave.
  void PlaceList() {
    const int above = top->Height();
    const int below = bottom->Height();
    list->SetBounds(0, above, ClientWidth(), ClientHeight() - above - below);
  }

  TSpTBXDock* top;
  TSpTBXDock* bottom;
  TListView* list;
  TSpTBXToolbar* toolbar;
};

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  bool once = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
    if (std::strcmp(argv[i], "--once") == 0) once = true;
  }
  Application->Initialize();
  LayoutsForm* form = nullptr;
  Application->CreateForm(form);
  form->RestoreLayout();
  if (screenshot != nullptr || once) {
    form->Show();
    Application->ProcessMessages();
    if (screenshot != nullptr &&
        !quarvel::platform::GrabToPng(*form, quarvel::Utf8ToUnicode(screenshot))) {
      std::fprintf(stderr, "registry_layouts: cannot write %s\n", screenshot);
      return 1;
    }
    form->Close();
    return 0;
  }
  Application->Run();
  return 0;
}
