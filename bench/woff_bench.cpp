// Web fonts: writing the .woff2 of DejaVu Sans and Noto Sans and reading it
// back, ours against the woff2 library (the reference encoder and decoder,
// the library behind woff2_compress and woff2_decompress), both in this
// process on the same bytes in memory, nothing written to disk on either
// side:
//   - writing: ours LoadTTFFromStream and SaveWOFFToStreamWoff2, woff2's
//     ConvertTTFToWOFF2 (both parse the font and compress with Brotli at
//     quality 11; ours uses a 2^30 window where woff2 uses its default);
//   - reading: ours LoadWOFFFromStream and SaveTTFToStream, woff2's
//     ConvertWOFF2ToTTF of the same .woff2 (ours as written, so both decode
//     the same file).
// The two sides alternate which runs first in an iteration. The counters
// give the median wall and CPU seconds of both sides with their range
// (min, max), the median of the per-iteration ratios of ours to the peer's
// with its range (aims: writing 1.2, reading 2), the load average and the
// file sizes.

#include <benchmark/benchmark.h>
#include <woff2/decode.h>
#include <woff2/encode.h>
#include <woff2/output.h>

#include <string>
#include <vector>

#include "bench_paired_runs.h"
#include "export/woff_exporter.h"
#include "export/woff_importer.h"

namespace {

const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};

using vc::bench::ReportPeer;
using vc::bench::TimeOnce;
using vc::bench::TSeconds;
using vc::bench::TTimes;

std::vector<uint8_t> WriteOurs(const vc::TMemoryStream& aFont) {
  vc::TMemoryStream font;
  font.WriteBuffer(aFont.Bytes().data(), static_cast<int64_t>(aFont.Bytes().size()));
  font.SetPosition(0);
  vc::TWOFFExporter writer;
  writer.LoadTTFFromStream(font);
  vc::TMemoryStream woff;
  writer.SaveWOFFToStreamWoff2(woff);
  return woff.TakeBytes();
}

// Runs both sides of one iteration in the order the pair asks for.
template <class FOurs, class FPeer>
void Pair(size_t aPair, TTimes& aOurs, TTimes& aPeer, const FOurs& aOursWork, const FPeer& aPeerWork) {
  const auto ours = [&] {
    const TSeconds s = TimeOnce(aOursWork);
    aOurs.Add(s.Wall, s.Cpu);
  };
  const auto peer = [&] {
    const TSeconds s = TimeOnce(aPeerWork);
    aPeer.Add(s.Wall, s.Cpu);
  };
  if (vc::bench::OursFirstInPair(aPair)) {
    ours();
    peer();
  } else {
    peer();
    ours();
  }
}

void BM_WriteWOFF2(benchmark::State& state) {
  vc::TMemoryStream font;
  font.LoadFromFile(kFonts[state.range(0)]);
  const std::vector<uint8_t>& ttf = font.Bytes();
  TTimes ours, peer;
  size_t bytes = 0, peerBytes = 0;
  bool peerFailed = false;
  size_t pair = 0;
  for (auto _ : state)
    Pair(
        pair++, ours, peer, [&] { bytes = WriteOurs(font).size(); },
        [&] {
          std::vector<uint8_t> out(woff2::MaxWOFF2CompressedSize(ttf.data(), ttf.size()));
          size_t length = out.size();
          peerFailed |= !woff2::ConvertTTFToWOFF2(ttf.data(), ttf.size(), out.data(), &length);
          peerBytes = length;
        });
  if (peerFailed) {
    state.SkipWithError("woff2's encoder refused the font");
    return;
  }
  ReportPeer(state, ours, peer);
  state.counters["bytes"] = double(bytes);
  state.counters["peer_bytes"] = double(peerBytes);
  state.counters["size_ratio"] = double(bytes) / double(peerBytes);
}

void BM_ReadWOFF2(benchmark::State& state) {
  vc::TMemoryStream font;
  font.LoadFromFile(kFonts[state.range(0)]);
  const std::vector<uint8_t> woff = WriteOurs(font);
  vc::TMemoryStream bytes;
  bytes.WriteBuffer(woff.data(), static_cast<int64_t>(woff.size()));
  TTimes ours, peer;
  int64_t size = 0;
  size_t peerSize = 0;
  bool peerFailed = false;
  size_t pair = 0;
  for (auto _ : state)
    Pair(
        pair++, ours, peer,
        [&] {
          vc::TWOFFImporter reader;
          bytes.SetPosition(0);
          reader.LoadWOFFFromStream(bytes);
          vc::TMemoryStream sfnt;
          reader.SaveTTFToStream(sfnt);
          size = sfnt.Size();
        },
        [&] {
          std::string out;
          out.reserve(woff2::ComputeWOFF2FinalSize(woff.data(), woff.size()));
          woff2::WOFF2StringOut sink(&out);
          peerFailed |= !woff2::ConvertWOFF2ToTTF(woff.data(), woff.size(), &sink);
          peerSize = sink.Size();
        });
  if (peerFailed) {
    state.SkipWithError("woff2's decoder refused our file");
    return;
  }
  ReportPeer(state, ours, peer);
  state.counters["bytes"] = double(size);
  state.counters["peer_bytes"] = double(peerSize);
}

BENCHMARK(BM_WriteWOFF2)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWOFF2)->DenseRange(0, 1)->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace
