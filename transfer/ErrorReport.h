// How the program shows an exception that nobody caught.
#pragma once

#include <exception>

namespace quarvel {

// Shows the exception with the application's standard exception message; without a display
// the message goes to standard error instead.
void ReportException(const std::exception& error);

}  // namespace quarvel
