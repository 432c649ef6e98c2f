// Digest benchmarks. The data come from the environment, so that bench/digests.sh can time
// the standard tools on the very same files:
//   QUARVEL_BENCH_FILE  a large file, digested again on every iteration (recompute)
//   QUARVEL_BENCH_TREE  a folder tree whose ".jpg" files CompareMd5LocalAndStore digests
// A benchmark whose variable is unset is skipped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library/disk/Bo_disk.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Windows form of a host path (drive C: is the host root).
AnsiString WindowsForm(const std::string& hostPath) {
  AnsiString out = "C:";
  for (const char c : hostPath)
    out += c == '/' ? '\\' : c;
  return out;
}

void BM_Md5Memory(benchmark::State& state) {
  const std::vector<md5_byte_t> data(1 << 20, 0x5A);
  for (auto _ : state) {
    md5_state_t md5;
    md5_init(&md5);
    md5_append(&md5, data.data(), static_cast<int>(data.size()));
    md5_byte_t digest[16];
    md5_finish(&md5, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Md5Memory);

void BM_Md5FromFile(benchmark::State& state) {
  const std::string file = Environment("QUARVEL_BENCH_FILE");
  if (file.empty()) {
    state.SkipWithError("QUARVEL_BENCH_FILE is not set");
    return;
  }
  const UnicodeString path = quarvel::AnsiToUnicode(WindowsForm(file));
  if (Md5FromFile(path, true).empty()) {
    state.SkipWithError("the file cannot be read");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(Md5FromFile(path, true));
}
BENCHMARK(BM_Md5FromFile)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CompareMd5LocalAndStore(benchmark::State& state) {
  const std::string tree = Environment("QUARVEL_BENCH_TREE");
  if (tree.empty()) {
    state.SkipWithError("QUARVEL_BENCH_TREE is not set");
    return;
  }
  // The digest cache never forgets a path text, so every pass (of every repetition) names the
  // tree by a text of its own ("C:\tmp\.\.\tree"): each pass digests every file again.
  const AnsiString windows = WindowsForm(tree);
  const auto cut = windows.rfind('\\');
  static AnsiString prefix = windows.substr(0, cut);
  for (auto _ : state) {
    prefix += "\\.";
    benchmark::DoNotOptimize(
        CompareMd5LocalAndStore(prefix + windows.substr(cut), false, ".jpg|.png"));
  }
}
BENCHMARK(BM_CompareMd5LocalAndStore)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
