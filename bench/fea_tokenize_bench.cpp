// Tokenizing a big feature file: a generated 20 MB text (glyph classes,
// 200,000 pair rules, comments and quoted names) cut into a token list by the
// feature-file tokenizer (src/featurelang/fea/fea_tokenizer.h). fontTools'
// feature-file lexer over the same file (bench/peers/fealib_lex.py) is the
// peer. Both sides: three runs, the median in wall seconds, reading the file
// and the peer's start-up outside the timing.
//   tokens          tokens of our list (end-of-data included)
//   ours_s          our median run (tokenize into the list; freeing it is not timed)
//   tokens_per_s    tokens / ours_s
//   bytes_per_token heap held by the filled list, per token
//   peer_s          fontTools' median run
//   peer_tokens     fontTools' token count (it joins a minus sign to its number)
//   speedup         peer_s / ours_s
// With VC_FEA_BENCH_KEEP=<path> the generated text is also written there.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_cpu_time.h"
#include "bench_peer_process.h"
#include "featurelang/fea/fea_tokenizer.h"
#include "../tests/support/oracle.h"

namespace {

// The feature text: languagesystems, classes up to the size, then a kern
// feature of 200,000 pair rules with a comment every 50 rules, and a
// stylistic set with quoted names.
std::string GenerateFeatureText(size_t aTargetBytes) {
  std::mt19937 rng(4711);
  auto glyph = [&](std::string& out) {
    static const char* kBases[] = {"A", "B", "O", "a", "e", "n", "uni0416", "uni0436", "zero", "period"};
    out += kBases[rng() % 10];
    switch (rng() % 4) {
      case 0: out += ".sc"; break;
      case 1: out += ".ss0" + std::to_string(1 + rng() % 9); break;
      case 2: out += "_" + std::to_string(rng() % 1000); break;
      default: break;
    }
  };
  std::string rules;
  rules += "feature kern {\n  # Pair adjustments, generated\n  lookup kern_pairs {\n    lookupflag IgnoreMarks;\n";
  for (int i = 0; i < 200000; ++i) {
    if (i % 50 == 0) rules += "    # Pairs " + std::to_string(i) + " to " + std::to_string(i + 49) + "\n";
    rules += "    pos ";
    if (i % 5 == 0) {
      rules += "@kern_left_" + std::to_string(rng() % 400) + " @kern_right_" + std::to_string(rng() % 400);
    } else {
      glyph(rules);
      rules += ' ';
      glyph(rules);
    }
    const int value = int(rng() % 200) - 150;
    if (i % 7 == 0) rules += " <" + std::to_string(value) + " 0 " + std::to_string(value) + " 0>;\n";
    else rules += " " + std::to_string(value) + ";\n";
  }
  rules += "  } kern_pairs;\n} kern;\n\n";
  rules += "feature ss01 {\n  featureNames {\n    name \"Alternate forms \"\"one\"\"\";\n"
           "    name 3 1 0x0409 \"Alternate forms\";\n  };\n  sub a by a.ss01;\n} ss01;\n";

  std::string head = "# Generated feature text\nlanguagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
                     "languagesystem cyrl dflt;\n\n";
  for (int c = 0; head.size() + rules.size() < aTargetBytes; ++c) {
    head += "@kern_" + std::string(c % 2 ? "right_" : "left_") + std::to_string(c) + " = [";
    for (int g = 0; g < 24; ++g) {
      if (g) head += ' ';
      glyph(head);
    }
    head += "];  # class " + std::to_string(c) + "\n";
  }
  return head + "\n" + rules;
}

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_TokenizeFeatureFile(benchmark::State& state) {
  const std::string text = GenerateFeatureText(20u * 1024 * 1024);
  vc::bench::TWorkFolder folder("vc-fea-bench");
  const std::string path = folder.Path + "/big.fea";
  {
    std::ofstream(path, std::ios::binary) << text;
  }
  if (const char* keep = std::getenv("VC_FEA_BENCH_KEEP")) std::ofstream(keep, std::ios::binary) << text;

  std::vector<double> ours;
  int tokens = 0;
  double bytesPerToken = 0;
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) {
      auto list = std::make_unique<vc::TTokenList<vc::TFEAToken>>();
      vc::TFEATokenizer tokenizer;
      const size_t before = HeapInUse();
      const double start = vc::bench::WallSeconds();
      tokenizer.Tokenize(text, *list);
      ours.push_back(vc::bench::WallSeconds() - start);
      tokens = list->Count();
      bytesPerToken = double(HeapInUse() - before) / tokens;
      benchmark::DoNotOptimize(list->Last());
    }
  }
  const auto peer = vc::testing::RunOracle(std::string(VC_SOURCE_DIR) + "/bench/peers/fealib_lex.py", {path});
  double peerSeconds = 0, peerTokens = 0;
  if (peer.Status == 0) std::istringstream(peer.Output) >> peerSeconds >> peerTokens;

  const double mine = Median(ours);
  state.counters["bytes"] = double(text.size());
  state.counters["tokens"] = tokens;
  state.counters["ours_s"] = mine;
  state.counters["tokens_per_s"] = tokens / mine;
  state.counters["bytes_per_token"] = bytesPerToken;
  state.counters["peer_s"] = peerSeconds;
  state.counters["peer_tokens"] = peerTokens;
  if (peerSeconds > 0) state.counters["speedup"] = peerSeconds / mine;
  std::printf("feature text %.1f MB: ours %.3f s (%d tokens, %.1f M tokens/s, %.0f bytes/token); "
              "fontTools %.3f s (%.0f tokens); fontTools/ours %.1f\n",
              double(text.size()) / (1024 * 1024), mine, tokens, tokens / mine / 1e6, bytesPerToken, peerSeconds,
              peerTokens, peerSeconds > 0 ? peerSeconds / mine : 0.0);
}
BENCHMARK(BM_TokenizeFeatureFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
