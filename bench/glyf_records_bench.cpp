// Reading and writing TrueType glyph records: every glyf record of DejaVu
// Sans and of the largest installed TrueType Noto font decoded into
// outlines, and every outline encoded again. The decoding run pairs ours
// with fontTools decompiling and expanding the same table (Debian's Python,
// same machine; bench/glyf_fonttools_time.py times its step itself), in
// rounds of bench_paired_runs.h: wall and CPU medians of both sides, the
// median of the per-round ratios (ratio_wall below 1: we are faster).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "outline/outline_base.h"

namespace {

struct TGlyfTable {
  std::unique_ptr<vc::TMemoryStream> Data;
  std::vector<std::pair<int64_t, int64_t>> Records;  // window of every glyph
};

uint32_t U32(const std::vector<uint8_t>& b, size_t p) {
  return (uint32_t(b.at(p)) << 24) | (uint32_t(b.at(p + 1)) << 16) | (uint32_t(b.at(p + 2)) << 8) | b.at(p + 3);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t p) { return uint16_t((b.at(p) << 8) | b.at(p + 1)); }

// The glyph windows from the table directory, head, maxp and loca.
TGlyfTable LoadGlyf(const std::string& aPath) {
  TGlyfTable t;
  t.Data = std::make_unique<vc::TMemoryStream>();
  t.Data->LoadFromFile(aPath);
  const std::vector<uint8_t>& b = t.Data->Bytes();
  size_t glyf = 0, loca = 0, head = 0, maxp = 0;
  for (size_t i = 0, n = U16(b, 4); i < n; ++i) {
    const size_t rec = 12 + 16 * i;
    const std::string tag(reinterpret_cast<const char*>(&b.at(rec)), 4);
    const size_t offset = U32(b, rec + 8);
    if (tag == "glyf") glyf = offset;
    if (tag == "loca") loca = offset;
    if (tag == "head") head = offset;
    if (tag == "maxp") maxp = offset;
  }
  const bool longOffsets = U16(b, head + 50) != 0;
  const size_t glyphs = U16(b, maxp + 4);
  const auto at = [&](size_t i) -> int64_t { return longOffsets ? U32(b, loca + 4 * i) : 2 * int64_t(U16(b, loca + 2 * i)); };
  for (size_t i = 0; i < glyphs; ++i) t.Records.emplace_back(int64_t(glyf) + at(i), int64_t(glyf) + at(i + 1));
  return t;
}

const char* FontPath(int64_t aIndex) {
  return aIndex == 0 ? "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                     : "/usr/share/fonts/truetype/noto/NotoSansSignWriting-Regular.ttf";
}

void BM_GlyfDecode(benchmark::State& state) {
  const TGlyfTable table = LoadGlyf(FontPath(state.range(0)));
  // The decoding only is timed, as fontTools' time is; the outlines are
  // freed outside the measured span.
  vc::bench::TPairedRuns runs("^BM_GlyfDecode/" + std::to_string(state.range(0)) + "(/|$)", [&] {
    std::vector<std::unique_ptr<vc::TOutlineBase>> outlines;
    outlines.reserve(table.Records.size());
    const vc::bench::TSeconds s = vc::bench::TimeOnce([&] {
      for (size_t gid = 0; gid < table.Records.size(); ++gid) {
        outlines.push_back(std::make_unique<vc::TOutlineBase>(nullptr));
        const auto [from, to] = table.Records[gid];
        if (to > from) outlines.back()->LoadFromGlyfStream(*table.Data, int32_t(gid), from, to);
      }
    });
    benchmark::DoNotOptimize(outlines.data());
    return s;
  });
  const std::vector<std::string> peer = {"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/bench/glyf_fonttools_time.py",
                                         FontPath(state.range(0)), "3"};
  for (auto _ : state) {
    std::string error;
    if (!runs.Round(peer, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["glyphs"] = double(table.Records.size());
  runs.Report(state);
}
BENCHMARK(BM_GlyfDecode)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_GlyfEncode(benchmark::State& state) {
  const TGlyfTable table = LoadGlyf(FontPath(state.range(0)));
  std::vector<std::unique_ptr<vc::TOutlineBase>> outlines;
  for (size_t gid = 0; gid < table.Records.size(); ++gid) {
    outlines.push_back(std::make_unique<vc::TOutlineBase>(nullptr));
    const auto [from, to] = table.Records[gid];
    if (to > from) outlines.back()->LoadFromGlyfStream(*table.Data, int32_t(gid), from, to);
  }
  for (auto _ : state) {
    vc::TMemoryStream out;
    for (const auto& o : outlines) o->SaveToStreamTTF(out, false, true);
    benchmark::DoNotOptimize(out.Size());
  }
  state.counters["glyphs"] = double(outlines.size());
}
BENCHMARK(BM_GlyfEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
