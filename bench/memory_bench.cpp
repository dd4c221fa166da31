// What the program holds in memory through a designer's session with a
// large collection, step by step in one process as the main window does
// it (offscreen): start, Noto Sans CJK face 0 opened, the whole collection
// opened (every member docked as a document, beside face 0), Close All, then
// DejaVu Sans opened. VC_POINT_SLOTS and VC_HEAP_TOP_PAD_KIB choose the
// allocator set-up to compare (true_type_point.cpp, parallel_for.cpp).
// After each step: resident memory now and at the most
// (VmRSS, VmHWM), glibc's figures (mallinfo2: in use, free in the heaps,
// the heaps' size, mapped blocks, free at the top) and what the allocators
// gave back when asked (ReturnFreeMemory: tbbmalloc's caches and
// malloc_trim) at the Close All step. Beside them, in fresh processes: a
// start with DejaVu Sans opened alone (what Close All should come back
// near), fontTools' peak for CJK face 0 (bench/peers/fonttools_open.py:
// every table decompiled, every glyph drawn) and FontForge's
// (bench/peers/fontforge_open.py, when its Python module is installed),
// both measured by /usr/bin/time.
// Figures in MB (10^6 bytes); run once (each step is a process's history).
// With VC_MEMORY_BENCH_FACE_ONLY set, only face 0 is opened (for heaptrack),
// then closed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTabBar>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "bench_main_window_program.h"
#include "bench_paired_runs.h"
#include "runtime/application_settings.h"
#include "runtime/memory_use.h"
#include "runtime/slot_slabs.h"
#include "runtime/utils_garbagecollector.h"

extern char** environ;

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Set in the child that measures a fresh start with DejaVu Sans alone: the
// file it writes its figures to.
constexpr const char* kChildEnv = "VC_MEMORY_BENCH_REPORT";

double MB(int64_t aBytes) { return double(aBytes) / 1e6; }

struct TWindow {
  vc::TAppSettings Settings;
  std::unique_ptr<vc::TMainFormVellumcraft> Window;
  TWindow() {
    vc::bench::MainWindowProgram();
    Settings.OnStartupOpenFonts = false;
    Settings.OnStartupShowWelcome = false;
    Window = std::make_unique<vc::TMainFormVellumcraft>(Settings);
    Window->show();
    QApplication::processEvents();
  }
  int Tabs() const { return Window->findChild<QTabBar*>("ChromeTabs1")->count(); }
  void Open(const char* aPath, int aMember) {
    Window->LoadFontFile(aPath, aMember);
    QApplication::processEvents();
  }
  void CloseAll() {
    Window->CloseAllFonts(false, true);
    // Panels go with deferred deletes and queued calls, documents on the
    // garbage collector's thread.
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
    while (vc::TGarbageCollector::Instance()->IsBusy()) usleep(10000);
    // The window hands the main thread's free memory back once the
    // collector is done (a timer of a quarter second).
    const double until = vc::bench::WallSeconds() + 0.6;
    while (vc::bench::WallSeconds() < until) {
      QApplication::processEvents();
      usleep(10000);
    }
  }
};

void Print(const char* aStep, const vc::TMemoryUse& aUse, int aTabs, double aSeconds) {
  std::printf("%-34s tabs %2d  %7.1f s  rss %8.1f  peak %8.1f  in-use %8.1f  free %8.1f  heaps %8.1f  "
              "mapped %7.1f  top %6.1f\n",
              aStep, aTabs, aSeconds, MB(aUse.ResidentBytes), MB(aUse.PeakResidentBytes), MB(aUse.HeapInUseBytes),
              MB(aUse.HeapFreeBytes), MB(aUse.HeapArenaBytes), MB(aUse.HeapMappedBytes), MB(aUse.HeapTopBytes));
  std::fflush(stdout);
}

// Runs a program to its end (standard output discarded); false when it
// could not run or failed.
bool RunProcess(const std::vector<std::string>& aArgs, const char* aEnv = nullptr) {
  std::vector<std::string> args = aArgs;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  if (aEnv) env.emplace_back(aEnv);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A program's peak resident bytes, or -1. Not the child's rusage: a child
// started from this process counts this process's peak until it execs, so
// /usr/bin/time forks it from a small process and reports it.
int64_t PeakOfProcess(const std::vector<std::string>& aArgs) {
  const std::string report = "/tmp/vc-memory-bench-peak-" + std::to_string(getpid());
  std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", report};
  args.insert(args.end(), aArgs.begin(), aArgs.end());
  long long kib = -1;
  if (RunProcess(args)) std::ifstream(report) >> kib;
  std::remove(report.c_str());
  return kib < 0 ? -1 : int64_t(kib) * 1024;
}

bool HasFontForge() {
  return RunProcess({"/usr/bin/python3", "-c", "import fontforge"});
}

void BM_MemoryThroughSession(benchmark::State& state) {
  for (auto _ : state) {
    TWindow w;
    const auto step = [&](const char* aName, double aSeconds) {
      const vc::TMemoryUse use = vc::CurrentMemoryUse();
      Print(aName, use, w.Tabs(), aSeconds);
      std::printf("%-34s point slabs %8.1f\n", "", MB(vc::slabs::SlabsInUse() * int64_t(vc::slabs::kSlabBytes)));
      return use;
    };
    const vc::TMemoryUse start = step("start", 0);
    double t = vc::bench::WallSeconds();
    w.Open(kCJK, 0);
    const vc::TMemoryUse face = step("CJK face 0 open", vc::bench::WallSeconds() - t);
    // VC_MEMORY_BENCH_FACE_ONLY: the face's open alone (for a heap
    // profiler), then its close.
    if (std::getenv("VC_MEMORY_BENCH_FACE_ONLY")) {
      state.counters["face_rss_MB"] = MB(face.ResidentBytes);
      t = vc::bench::WallSeconds();
      w.CloseAll();
      step("Close All", vc::bench::WallSeconds() - t);
      continue;
    }
    t = vc::bench::WallSeconds();
    w.Open(kCJK, -1);
    const vc::TMemoryUse collection = step("whole CJK collection open", vc::bench::WallSeconds() - t);
    t = vc::bench::WallSeconds();
    w.CloseAll();
    const vc::TMemoryUse closed = step("Close All", vc::bench::WallSeconds() - t);
    t = vc::bench::WallSeconds();
    vc::ReturnFreeMemory();
    const vc::TMemoryUse returned = step("  then ReturnFreeMemory", vc::bench::WallSeconds() - t);
    t = vc::bench::WallSeconds();
    w.Open(kDejaVu, -1);
    const vc::TMemoryUse dejaVu = step("DejaVu Sans open", vc::bench::WallSeconds() - t);

    const int64_t fresh = [] {
      const std::string report = "/tmp/vc-memory-bench-" + std::to_string(getpid());
      std::vector<std::string> args = {"/proc/self/exe", "--benchmark_filter=^BM_FreshStartDejaVu"};
      char exe[4096] = {};
      const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
      if (n > 0) args[0] = std::string(exe, size_t(n));
      if (!RunProcess(args, (std::string(kChildEnv) + "=" + report).c_str())) return int64_t(-1);
      long long rss = -1;
      std::ifstream(report) >> rss;
      std::remove(report.c_str());
      return int64_t(rss);
    }();
    std::printf("%-34s rss %8.1f\n", "fresh start, DejaVu Sans open", MB(fresh));
    const int64_t fontTools =
        PeakOfProcess(vc::bench::PeerScript("fonttools_open.py", {kCJK, "0", "1"}));
    std::printf("%-34s peak %8.1f\n", "fontTools, CJK face 0", MB(fontTools));
    const int64_t fontForge =
        HasFontForge() ? PeakOfProcess(vc::bench::PeerScript("fontforge_open.py", {kCJK, "0"})) : -1;
    std::printf("%-34s peak %8.1f\n", "FontForge, CJK face 0", MB(fontForge));

    state.counters["start_rss_MB"] = MB(start.ResidentBytes);
    state.counters["face_rss_MB"] = MB(face.ResidentBytes);
    state.counters["face_peak_MB"] = MB(face.PeakResidentBytes);
    state.counters["face_added_MB"] = MB(face.ResidentBytes - start.ResidentBytes);
    state.counters["collection_rss_MB"] = MB(collection.ResidentBytes);
    state.counters["collection_peak_MB"] = MB(collection.PeakResidentBytes);
    state.counters["closed_rss_MB"] = MB(closed.ResidentBytes);
    state.counters["closed_in_use_MB"] = MB(closed.HeapInUseBytes);
    state.counters["returned_rss_MB"] = MB(returned.ResidentBytes);
    state.counters["dejavu_rss_MB"] = MB(dejaVu.ResidentBytes);
    state.counters["fresh_dejavu_rss_MB"] = MB(fresh);
    state.counters["over_fresh_MB"] = MB(dejaVu.ResidentBytes - fresh);
    state.counters["fonttools_peak_MB"] = MB(fontTools);
    state.counters["fontforge_peak_MB"] = MB(fontForge);
    if (fontTools > 0) state.counters["ratio_face_peak"] = double(face.PeakResidentBytes) / double(fontTools);
  }
}

// Only in the child: a fresh start with DejaVu Sans open; its resident bytes
// go to the file the parent named.
void BM_FreshStartDejaVu(benchmark::State& state) {
  const char* report = std::getenv(kChildEnv);
  for (auto _ : state) {
    if (!report) {
      state.SkipWithError("run by BM_MemoryThroughSession");
      return;
    }
    TWindow w;
    w.Open(kDejaVu, -1);
    std::ofstream(report) << vc::CurrentMemoryUse().ResidentBytes;
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  benchmark::RegisterBenchmark("BM_MemoryThroughSession", BM_MemoryThroughSession)
      ->Unit(benchmark::kSecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_FreshStartDejaVu", BM_FreshStartDejaVu)->Iterations(1);
  return true;
}();

}  // namespace
