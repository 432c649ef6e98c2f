// What a transfer job tells the person watching it, and how it learns of a Cancel.
//
// The progress dialog implements this; tests and benchmarks implement it without a window.
#pragma once

#include <string>

#include "platform/core/Types.h"

namespace quarvel {

class TransferProgress {
 public:
  virtual ~TransferProgress() = default;

  // The job's title (the dialog's caption).
  virtual void ShowTitle(const UnicodeString& title) = 0;
  // What the job works on now: a kit's heading or a file's name (the dialog's label).
  virtual void ShowItem(const UnicodeString& item) = 0;
  // Starts a run of `total` steps from zero (the bar's maximum and position).
  virtual void StartSteps(int total) = 0;
  // One step done (the bar advances by one).
  virtual void StepDone() = 0;
  // Called once per file handled, before the file: the place to keep a window alive.
  virtual void FileHandled() = 0;
  // False once the person asked to stop; every walk asks after each entry it has handled.
  virtual bool ContinueJob() const = 0;
  // An entry that could not be moved or copied and stayed where it was: its host path (bytes,
  // not necessarily UTF-8) and why, in a few words.
  virtual void StayedBehind(const std::string& hostPath, const std::string& reason) = 0;
};

}  // namespace quarvel
