#include <filesystem>

#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::FerrymatePath;
using quarvel::test::HermeticTest;
using quarvel::test::RunProcess;

class StartupTest : public HermeticTest {};

TEST_F(StartupTest, NoKeywordReturnsAtOnceFromAnyFolder) {
  // The program folder is the executable's folder: a copy anywhere still finds its library.
  const std::string copy = root() + "/elsewhere/ferrymate";
  std::filesystem::create_directories(root() + "/elsewhere");
  std::filesystem::copy_file(FerrymatePath(), copy);
  for (const auto& args : std::vector<std::vector<std::string>>{{copy}, {copy, ""}}) {
    const auto result = RunProcess(args, {}, 20);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
  }
}

}  // namespace
