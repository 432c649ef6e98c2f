// The question asked before a file is overwritten.
#include "library/disk/Bo_disk.h"
#include "platform/core/StringTable.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"

namespace {

// String-table entries 52 and 53 hold the message's text around the quoted file name.
AnsiString OverwriteQuestion(const AnsiString& fileName) {
  return LOAD_STRING(52) + fileName + LOAD_STRING(53);
}

}  // namespace

bool ConfirmationEcrasement(const AnsiString& fileName) {
  return quarvel::platform::AskBeforeDestroying(
             quarvel::AnsiToUnicode(OverwriteQuestion(fileName)), mtConfirmation,
             TMsgDlgButtons() << mbYes << mbNo << mbCancel, mrNo) == mrYes;
}

int ConfirmationEcrasement(const AnsiString& fileName, bool /*notConsulted*/) {
  return quarvel::platform::AskBeforeDestroying(
      quarvel::AnsiToUnicode(OverwriteQuestion(fileName)), mtConfirmation,
      TMsgDlgButtons() << mbYes << mbNo << mbCancel << mbNoToAll << mbYesToAll, mrNo);
}
