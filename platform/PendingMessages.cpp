/*
 * Runs the application's event handling once, when an application object exists.
 */
#include "platform/PendingMessages.h"

#include <QCoreApplication>

namespace quarvel::platform {

void ProcessPendingMessages() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

}  // namespace quarvel::platform
