// Tests stand in for the person at the screen: queued answers, and a log of every dialog.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/gui/Dialogs.h"

namespace quarvel::test {

// Installed for its lifetime. A dialog takes the oldest queued answer; without one it is
// answered as usual (the default button in a run without display).
class ScriptedDialogs : public platform::DialogSeam {
 public:
  struct Shown : platform::DialogQuestion {
    int result = 0;
  };

  ScriptedDialogs() { platform::SetDialogSeam(this); }
  ~ScriptedDialogs() override { platform::SetDialogSeam(nullptr); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  void Queue(int modalResult) { answers_.push_back(modalResult); }
  // The dialogs asked so far, oldest first.
  const std::vector<Shown>& shown() const { return shown_; }

  std::optional<int> Answer(const platform::DialogQuestion&) override {
    if (answers_.empty()) return std::nullopt;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  void Answered(const platform::DialogQuestion& question, int result) override {
    shown_.push_back({question, result});
  }

 private:
  std::deque<int> answers_;
  std::vector<Shown> shown_;
};

}  // namespace quarvel::test
