// Stroke expansion as stroked paths meet it on every change and flattened
// paint: every contour of Cantarell Regular's letters stroked alone as a
// closed path with a round pen (widths 20 and 60), merged and with overlaps
// kept. Reports milliseconds per glyph. In the same run the peer,
// FontForge's stroke('circular', w, 'butt', 'miter') on the same contours
// (bench/peers/stroke_fontforge.py), is timed in its own fresh process, and
// its results are compared with ours: the share of contours whose stroked
// area agrees within 3 %, and whose contour count agrees.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_peer_process.h"
#include "geometry/outline_contours.h"
#include "outline/outline_element.h"
#include "tools/stroke_expand_elber_cohen.h"
#include "tools/stroke_expander.h"

namespace {

using json = nlohmann::json;
const char* kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
const char* kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

json RunJson(const std::string& aCommand) {
  std::string out;
  if (FILE* p = popen(aCommand.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) out.clear();
  }
  return out.empty() ? json() : json::parse(out, nullptr, false);
}

std::unique_ptr<vc::TContour> FromFlat(const json& aFlat) {
  auto c = std::make_unique<vc::TContour>(vc::TBezierCurve::bcCubicCFF);
  for (size_t i = 0; i + 2 < aFlat.size(); i += 3)
    c->AddNewPointDouble(aFlat[i].get<double>(), aFlat[i + 1].get<double>(), aFlat[i + 2].get<double>() != 0);
  c->SetClosed(true);
  return c;
}

// Every letter as its list of contours.
const std::vector<std::vector<std::unique_ptr<vc::TContour>>>& Letters() {
  static const auto letters = [] {
    std::vector<std::vector<std::unique_ptr<vc::TContour>>> out;
    const json data = RunJson(std::string("/usr/bin/python3 '") + VC_SOURCE_DIR +
                              "/tests/tools/oracle/stroke_font_contours.py' '" + kCantarell + "' '" + kLetters + "'");
    if (!data.is_object()) return out;
    for (const json& g : data["glyphs"]) {
      out.emplace_back();
      for (const json& flat : g["contours"]) out.back().push_back(FromFlat(flat));
    }
    return out;
  }();
  return letters;
}

vc::TStrokeAttrs RoundPen(double aWidth) {
  vc::TStrokeAttrs a = vc::TStrokeAttrs::Default();
  a.Width = aWidth;
  a.Height = aWidth;
  return a;
}

// Milliseconds per glyph of one pass over every letter.
double ExpandAll(double aWidth) {
  const double start = vc::bench::WallSeconds();
  for (const auto& glyph : Letters())
    for (const auto& c : glyph) {
      vc::TOutlineContours out;
      vc::TStrokeExpander::Expand(*c, RoundPen(aWidth), vc::TBezierCurve::bcCubicCFF, out);
      benchmark::DoNotOptimize(out.Count());
    }
  return (vc::bench::WallSeconds() - start) * 1000 / double(Letters().size());
}

// |signed area| of the contours together, exact for cubic curves.
double Area(const std::vector<const vc::TContour*>& aContours) {
  double total = 0;
  const double nodes[3] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
  const double weights[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
  for (const vc::TContour* c : aContours) {
    const auto m = vc::GlyphContourToMergeContour(*c);
    if (!m) continue;
    for (const auto& s : m->Segments())
      for (int k = 0; k < 3; ++k) {
        const auto p = s.Eval(nodes[k]);
        const auto d = vc::SegmentDerivative(s, nodes[k]);
        total += weights[k] * (p.X * d.Y - p.Y * d.X) / 2;
      }
  }
  return std::fabs(total);
}

void BM_StrokeCantarellLetters(benchmark::State& state) {
  const double width = double(state.range(0));
  const bool keep = state.range(1) != 0;
  if (Letters().empty()) {
    state.SkipWithError("Cantarell Regular or fontTools is missing");
    return;
  }
  vc::SetStrokeKeepOverlaps(keep);
  std::vector<double> ours, peer;
  size_t pair = 0;
  for (auto _ : state) {
    // The peer, when it is there, alternates with our pass, the order
    // switching from pair to pair.
    const bool oursFirst = vc::bench::OursFirstInPair(pair++);
    if (oursFirst) ours.push_back(ExpandAll(width));
    if (!keep) {
      const json p = RunJson(std::string("/usr/bin/python3 '") + VC_SOURCE_DIR + "/bench/peers/stroke_fontforge.py' time " +
                             std::to_string(int(width)) + " 2>/dev/null");
      if (p.is_number()) peer.push_back(p.get<double>() * 1000);
    }
    if (!oursFirst) ours.push_back(ExpandAll(width));
  }
  const std::vector<double> ratios = vc::bench::PairRatios(ours, peer);
  vc::SetStrokeKeepOverlaps(false);
  std::sort(ours.begin(), ours.end());
  state.counters["ms_per_glyph"] = ours[ours.size() / 2];
  state.counters["ms_per_glyph_min"] = ours.front();
  state.counters["ms_per_glyph_max"] = ours.back();
  if (!peer.empty()) {
    std::sort(peer.begin(), peer.end());
    state.counters["peer_ms_per_glyph"] = peer[peer.size() / 2];
    state.counters["peer_ms_per_glyph_min"] = peer.front();
    state.counters["peer_ms_per_glyph_max"] = peer.back();
    // The median of the per-pair ratios (below 1: we are faster).
    if (peer.size() == ours.size()) vc::bench::PutSeries(state, "ratio", ratios);
  }
}
BENCHMARK(BM_StrokeCantarellLetters)
    ->ArgsProduct({{20, 60}, {0, 1}})
    ->ArgNames({"width", "keep_overlaps"})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Agreement with the peer's results on the same contours (run once).
void BM_AgreementWithFontForge(benchmark::State& state) {
  const double width = double(state.range(0));
  const json p = RunJson(std::string("/usr/bin/python3 '") + VC_SOURCE_DIR + "/bench/peers/stroke_fontforge.py' dump " +
                         std::to_string(int(width)) + " 2>/dev/null");
  if (!p.is_object() || p["glyphs"].size() != Letters().size()) {
    state.SkipWithError("FontForge (python3-fontforge) is missing");
    return;
  }
  int total = 0, areaAgrees = 0, countAgrees = 0;
  double worst = 0;
  for (auto _ : state) {
    total = areaAgrees = countAgrees = 0;
    worst = 0;
    for (size_t g = 0; g < Letters().size(); ++g)
      for (size_t k = 0; k < Letters()[g].size(); ++k) {
        vc::TOutlineContours out;
        vc::TStrokeExpander::Expand(*Letters()[g][k], RoundPen(width), vc::TBezierCurve::bcCubicCFF, out);
        std::vector<const vc::TContour*> mine(out.begin(), out.end());
        std::vector<std::unique_ptr<vc::TContour>> theirs;
        std::vector<const vc::TContour*> theirRefs;
        for (const json& flat : p["glyphs"][g]["contours"][k]) {
          theirs.push_back(FromFlat(flat));
          theirRefs.push_back(theirs.back().get());
        }
        const double a = Area(mine), b = Area(theirRefs);
        const double rel = b > 0 ? std::fabs(a - b) / b : 1;
        worst = std::max(worst, rel);
        ++total;
        if (rel <= 0.03) ++areaAgrees;
        if (mine.size() == theirRefs.size()) ++countAgrees;
      }
  }
  state.counters["contours"] = total;
  state.counters["area_within_3pct"] = areaAgrees;
  state.counters["same_contour_count"] = countAgrees;
  state.counters["worst_area_diff_pct"] = worst * 100;
}
BENCHMARK(BM_AgreementWithFontForge)->Arg(20)->Arg(60)->ArgName("width")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
