// List-view column widths in the registry.
#include "library/registry/Baseregistre.h"
#include "library/registry/internal/LayoutKeys.h"

#include <string>

namespace {

// Value name of a column: index 0 gives "S0", index 12 gives "S12".
AnsiString ColumnValueName(int index) {
  return "S" + std::to_string(index);
}

}  // namespace

TRegistry* EnregWidColsLiView(const AnsiString& key, TListView* view, int count, bool keepOpen) {
  if (view == nullptr) return nullptr;
  // true when saving and false when reading. A null key means nothing is written and null is
  // returned.
  std::unique_ptr<TRegistry> reg = quarvel::registry::OpenLayoutKey(key, true);
  if (reg == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) {
    if (const TListColumn* const column = view->Columns()->Items(i))
      reg->WriteInteger(ColumnValueName(i), column->Width());
  }
  // HandBack returns the open key when keepOpen, else frees it and returns null.
  return quarvel::registry::HandBack(std::move(reg), keepOpen);
}

TRegistry* LectureWidColsLiView(const AnsiString& key, TListView* view, int count, bool keepOpen) {
  if (view == nullptr) return nullptr;
  std::unique_ptr<TRegistry> reg = quarvel::registry::OpenLayoutKey(key, false);
  if (reg == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) {
    // Read first: a missing value raises the read error even for a column the view lacks.
    const int width = reg->ReadInteger(ColumnValueName(i));
    // The width read from the registry goes only to columns the view has.
    if (TListColumn* const column = view->Columns()->Items(i)) column->SetWidth(width);
  }
  // Reached only when every value was read; a read error leaves through the exception.
  return quarvel::registry::HandBack(std::move(reg), keepOpen);
}
