// "ASSOCIATEVMA": the album extension, registered as data in the host's association stores
// rather than as "assoc" and "ftype" command lines, so no folder name can ever be run as a
// command (see platform/Associations.h).
#include "platform/desktop/Associations.h"
#include "transfer/FormCopyTextures.h"

void TFormCopyTextures::AssocierAlbum() {
  // The same order as the shell commands: the extension's type, then the type's command. Their
  // results are not looked at, and Cancel has no effect here.
  quarvel::platform::SetExtensionFileType(u".vma", u"Album Velumo");
  quarvel::platform::SetFileTypeOpenCommand(
      u"Album Velumo", quarvel::AnsiToUnicode(DossierLogiciel + "Velumo.exe"), {u"%1", u"%*"});
}
