#include "platform/gui/PendingMessages.h"

#include <QCoreApplication>

#include "platform/gui/Forms.h"

namespace quarvel::platform {

void ProcessPendingMessages() {
  // Without a running Qt application there is no interface to keep alive; the application
  // object would create one.
  if (QCoreApplication::instance() != nullptr) Application->ProcessMessages();
}

}  // namespace quarvel::platform
