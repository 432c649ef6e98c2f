// Shared fixture of the program's tests: a program folder holding a copy of the built
// executable, the shared data folder of the hermetic home, and tree helpers that compare file
// contents.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace quarvel::test {

class TransferTest : public HermeticTest {
 protected:
  // Program folder (host path) with a copy of ferrymate; made on first use.
  std::string Program() {
    if (program_.empty()) UseProgramFolder(root() + "/Program Files/Velumo");
    return program_;
  }
  // Puts the program into another folder (made when missing).
  void UseProgramFolder(const std::string& folder) {
    program_ = folder;
    MakeDirs(folder);
    std::filesystem::copy_file(FerrymatePath(), folder + "/ferrymate",
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string Shared() const { return root() + "/home/Public/Velumo"; }
  std::string VirtualStore() { return root() + "/home/.local/share/VirtualStore" + Program(); }

  ProcessResult Run(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment = {}) {
    std::vector<std::string> argv = {Program() + "/ferrymate"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv, environment, 120);
  }

  // Every file below a folder (relative path -> content); empty folders as "path/" -> "".
  static std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> tree;
    std::error_code ignored;
    if (!std::filesystem::exists(folder, ignored)) return tree;
    for (auto it = std::filesystem::recursive_directory_iterator(folder);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
      const std::string relative = std::filesystem::relative(it->path(), folder).string();
      if (it->is_directory()) {
        if (std::filesystem::is_empty(it->path())) tree[relative + "/"] = "";
      } else {
        tree[relative] = ReadFile(it->path().string());
      }
    }
    return tree;
  }

  // Writes files below a folder: relative path -> content ("x/" makes an empty folder).
  static void Put(const std::string& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [path, content] : files) {
      if (!path.empty() && path.back() == '/') {
        MakeDirs(folder + "/" + path);
      } else {
        WriteFile(folder + "/" + path, content);
      }
    }
  }

 private:
  std::string program_;
};

}  // namespace quarvel::test
