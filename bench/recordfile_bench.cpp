// Saving and loading a record file of 100,000 records (about 10 MB of plain
// text): wall-clock time, and peak memory measured in a forked child.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BenchData.h"
#include "core/KeySettings.h"
#include "core/MyUnit.h"

namespace zlv::bench {
namespace {

constexpr std::size_t RecordCount = 100000;

// Builds the shared store of RecordCount records and its saved file once, in a per-process
// temporary folder; the destructor removes that folder.
struct Fixture {
  std::filesystem::path Dir;
  std::string File;
  std::size_t TextSize = 0;
  TRecordStore Store;

  Fixture() {
    // The process id keeps concurrent benchmark runs from sharing a folder.
    Dir = std::filesystem::temp_directory_path() / ("zlv-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    File = (Dir / "bench.zlv").string();
    Store.SettingsPath = (Dir / "ZLV.ini").string();
    Store.CryptLib.SetPassword("bench-pass");
    // The key pair is read from the settings path in the temporary folder, the same path the load
    // benchmark reads, so saving and loading use matching keys.
    ApplyKeyPair(Store.CryptLib, ReadKeyPair(Store.SettingsPath));
    MyUnit.CurrentUser.Name = "bench";

    // Generates about 110 bytes of text per wanted record, then cuts the parsed list to exactly
    // RecordCount records.
    ParseRecordText(RecordText(RecordCount * 110), Store.Records);
    Store.Records.resize(RecordCount);
    // The plain-text size of the kept records, which is the base for throughput and for the
    // per-text memory ratio.
    TextSize = BuildRecordText(Store.Records).size();
    // This is the file every load benchmark reads.
    SaveRecordFile(Store, File, true);
  }
  ~Fixture() {
    // The error_code overload keeps a failed removal from throwing inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

// Returns the value of a /proc/self/status field in KiB, or 0 when the key is absent. rfind at
// position 0 tests for a prefix, and stoul skips the spaces after the key.
std::size_t StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stoul(line.substr(std::strlen(key)));
  }
  return 0;
}

// Peak resident memory that work adds, in bytes, measured in a child
// process: freed heap is handed back first and the high-water mark reset,
// so the peak counts only what work itself touches.
double PeakBytesOf(const std::function<void()>& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  // The child's changes never reach the parent, so work can fill stores or allocate without
  // affecting later runs.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    // malloc_trim hands back freed heap pages, and writing 5 to clear_refs resets VmHWM, so the
    // high-water mark starts from the current resident size.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = static_cast<double>(StatusKiB("VmRSS:"));
    work();
    // Takes the peak minus the resident size at the start and converts it from KiB to bytes.
    const double peak = (static_cast<double>(StatusKiB("VmHWM:")) - before) * 1024.0;
    // The child then leaves by _exit, which runs no static destructors; otherwise Fixture's
    // destructor would delete the folder the parent still uses.
    [[maybe_unused]] const auto written = ::write(pipeEnds[1], &peak, sizeof peak);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  double peak = -1;
  // Returns -1 when the pipe fails or the child's report does not arrive in full.
  if (::read(pipeEnds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  return peak;
}

void Report(benchmark::State& state, const std::function<void()>& work) {
  const Fixture& data = Data();
  // Runs work once more, outside the timed loop, only to measure its memory.
  const double peak = PeakBytesOf(work);
  state.counters["records"] = static_cast<double>(RecordCount);
  state.counters["text_MB"] = static_cast<double>(data.TextSize) / 1e6;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["peak_per_text"] = peak / static_cast<double>(data.TextSize);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.TextSize));
}

void BM_SaveRecordFile(benchmark::State& state) {
  Fixture& data = Data();
  // Saves to a second file, so bench.zlv, which the load benchmark reads, stays unchanged.
  const std::string target = (data.Dir / "saved.zlv").string();
  for (auto _ : state) SaveRecordFile(data.Store, target, true);
  Report(state, [&] { SaveRecordFile(data.Store, target, true); });
}

void BM_LoadRecordFile(benchmark::State& state) {
  Fixture& data = Data();
  TRecordStore store;
  // A separate store with the fixture's password and key pair, so that it can read the fixture's
  // file.
  store.SettingsPath = data.Store.SettingsPath;
  store.CryptLib.SetPassword("bench-pass");
  ApplyKeyPair(store.CryptLib, ReadKeyPair(store.SettingsPath));
  for (auto _ : state) {
    state.PauseTiming();
    store.Records = RecordList();  // the load into an empty list, as at login
    state.ResumeTiming();
    LoadRecordFile(store, data.File, true);
  }
  // Checks that the final load kept every record.
  if (store.Records.size() != RecordCount) state.SkipWithError("wrong record count after load");
  // Emptied so that the measured load also starts from an empty list; the child's load never
  // reaches this store.
  store.Records = RecordList();
  Report(state, [&] { LoadRecordFile(store, data.File, true); });
}

// The text layer alone, without the codec and the cipher.
void BM_BuildRecordText(benchmark::State& state) {
  const Fixture& data = Data();
  for (auto _ : state) benchmark::DoNotOptimize(BuildRecordText(data.Store.Records));
  Report(state, [&] { benchmark::DoNotOptimize(BuildRecordText(data.Store.Records)); });
}

void BM_ParseRecordText(benchmark::State& state) {
  const Fixture& data = Data();
  // The text is built once, outside the timing, and each iteration parses it into a new list.
  const std::string text = BuildRecordText(data.Store.Records);
  for (auto _ : state) {
    RecordList records;
    ParseRecordText(text, records);
    benchmark::DoNotOptimize(records.data());
  }
  Report(state, [&] {
    RecordList records;
    ParseRecordText(text, records);
    benchmark::DoNotOptimize(records.data());
  });
}

BENCHMARK(BM_SaveRecordFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadRecordFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildRecordText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseRecordText)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zlv::bench
