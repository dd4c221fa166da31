// Web fonts: writing the .woff2 of DejaVu Sans and Noto Sans (the font read
// from its file untimed, the web font written to a file timed) and reading
// it back (LoadWOFFFromStream and SaveTTFToStream of the file's bytes,
// read untimed), against woff2_compress and woff2_decompress on the same
// files. Each iteration runs the peer program once and ours once,
// alternating, so both meet the same machine; the peer is timed from its
// start to its end (a fresh process, as a user meets it; CPU time from the
// child's rusage), ours in this process. The counters give the median wall
// and CPU seconds of both sides with their range (min, max), the ratio of
// ours to the peer's (aims: writing 1.2, reading 2) and the file sizes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "export/woff_exporter.h"
#include "export/woff_importer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};

struct TTimes {
  std::vector<double> Wall, Cpu;
  void Add(double aWall, double aCpu) {
    Wall.push_back(aWall);
    Cpu.push_back(aCpu);
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Runs a program with its arguments; wall and CPU seconds (user + system of
// the child), or false when it failed.
bool RunPeer(const std::vector<std::string>& aArgs, double& aWall, double& aCpu) {
  std::vector<char*> argv;
  std::vector<std::string> args = aArgs;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const double start = vc::bench::WallSeconds();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  aWall = vc::bench::WallSeconds() - start;
  aCpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Report(benchmark::State& state, const TTimes& aOurs, const TTimes& aPeer) {
  const auto put = [&](const std::string& aName, const std::vector<double>& v) {
    state.counters[aName] = Median(v);
    state.counters[aName + "_min"] = *std::min_element(v.begin(), v.end());
    state.counters[aName + "_max"] = *std::max_element(v.begin(), v.end());
  };
  put("wall_s", aOurs.Wall);
  put("cpu_s", aOurs.Cpu);
  put("peer_wall_s", aPeer.Wall);
  put("peer_cpu_s", aPeer.Cpu);
  state.counters["ratio_wall"] = Median(aOurs.Wall) / Median(aPeer.Wall);
  state.counters["ratio_cpu"] = Median(aOurs.Cpu) / Median(aPeer.Cpu);
}

struct TWorkFolder {
  std::string Path;
  TWorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "vc-woff-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) Path = pattern;
  }
  ~TWorkFolder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

void BM_WriteWOFF2(benchmark::State& state) {
  const std::string font = kFonts[state.range(0)];
  TWorkFolder work;
  const std::string copy = work.Path + "/font.ttf";
  fs::copy_file(font, copy);
  TTimes ours, peer;
  for (auto _ : state) {
    double wall = 0, cpu = 0;
    if (!RunPeer({"/usr/bin/woff2_compress", copy}, wall, cpu)) {
      state.SkipWithError("woff2_compress failed");
      return;
    }
    peer.Add(wall, cpu);
    vc::TWOFFExporter writer;
    writer.LoadTTFFromFile(font);
    const double start = vc::bench::WallSeconds();
    const double cpuStart = vc::bench::CpuSeconds();
    writer.SaveWOFFToFileWoff2(work.Path + "/ours.woff2");
    ours.Add(vc::bench::WallSeconds() - start, vc::bench::CpuSeconds() - cpuStart);
  }
  Report(state, ours, peer);
  state.counters["bytes"] = double(fs::file_size(work.Path + "/ours.woff2"));
  state.counters["peer_bytes"] = double(fs::file_size(work.Path + "/font.woff2"));
  state.counters["size_ratio"] = state.counters["bytes"] / state.counters["peer_bytes"];
}

void BM_ReadWOFF2(benchmark::State& state) {
  const std::string font = kFonts[state.range(0)];
  TWorkFolder work;
  const std::string woff = work.Path + "/font.woff2";
  {
    vc::TWOFFExporter writer;
    writer.LoadTTFFromFile(font);
    writer.SaveWOFFToFileWoff2(woff);
  }
  vc::TMemoryStream bytes;
  bytes.LoadFromFile(woff);
  TTimes ours, peer;
  int64_t size = 0;
  for (auto _ : state) {
    double wall = 0, cpu = 0;
    if (!RunPeer({"/usr/bin/woff2_decompress", woff}, wall, cpu)) {
      state.SkipWithError("woff2_decompress failed");
      return;
    }
    peer.Add(wall, cpu);
    const double start = vc::bench::WallSeconds();
    const double cpuStart = vc::bench::CpuSeconds();
    vc::TWOFFImporter reader;
    bytes.SetPosition(0);
    reader.LoadWOFFFromStream(bytes);
    vc::TMemoryStream sfnt;
    reader.SaveTTFToStream(sfnt);
    ours.Add(vc::bench::WallSeconds() - start, vc::bench::CpuSeconds() - cpuStart);
    size = sfnt.Size();
  }
  Report(state, ours, peer);
  state.counters["bytes"] = double(size);
  state.counters["peer_bytes"] = double(fs::file_size(work.Path + "/font.ttf"));
}

BENCHMARK(BM_WriteWOFF2)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWOFF2)->DenseRange(0, 1)->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace
