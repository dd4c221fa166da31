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

using vc::bench::TimeOnce;
using vc::bench::TSeconds;

std::vector<uint8_t> WriteOurs(const vc::TMemoryStream& aFont) {
  vc::TMemoryStream font;
  font.WriteBuffer(aFont.Bytes().data(), static_cast<int64_t>(aFont.Bytes().size()));
  font.SetPosition(0);
  vc::TWOFFExporter writer;
  writer.LoadTTFFromStream(font);
  vc::TBytesStream woff;
  writer.SaveWOFFToStreamWoff2(woff);
  return woff.TakeBytes();
}

void BM_WriteWOFF2(benchmark::State& state) {
  vc::TMemoryStream font;
  font.LoadFromFile(kFonts[state.range(0)]);
  const std::vector<uint8_t>& ttf = font.Bytes();
  vc::bench::TPairs pairs;
  size_t bytes = 0, peerBytes = 0;
  for (auto _ : state)
    pairs.Add([&] { return TimeOnce([&] { bytes = WriteOurs(font).size(); }); },
              [&](TSeconds& aSeconds) {
                bool written = false;
                aSeconds = TimeOnce([&] {
                  std::vector<uint8_t> out(woff2::MaxWOFF2CompressedSize(ttf.data(), ttf.size()));
                  size_t length = out.size();
                  written = woff2::ConvertTTFToWOFF2(ttf.data(), ttf.size(), out.data(), &length);
                  peerBytes = length;
                });
                return written;
              });
  if (pairs.PeerFailed()) {
    state.SkipWithError("woff2's encoder refused the font");
    return;
  }
  pairs.Report(state);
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
  vc::bench::TPairs pairs;
  int64_t size = 0;
  size_t peerSize = 0;
  for (auto _ : state)
    pairs.Add(
        [&] {
          return TimeOnce([&] {
            vc::TWOFFImporter reader;
            bytes.SetPosition(0);
            reader.LoadWOFFFromStream(bytes);
            vc::TMemoryStream sfnt;
            reader.SaveTTFToStream(sfnt);
            size = sfnt.Size();
          });
        },
        [&](TSeconds& aSeconds) {
          bool read = false;
          aSeconds = TimeOnce([&] {
            std::string out;
            out.reserve(woff2::ComputeWOFF2FinalSize(woff.data(), woff.size()));
            woff2::WOFF2StringOut sink(&out);
            read = woff2::ConvertWOFF2ToTTF(woff.data(), woff.size(), &sink);
            peerSize = sink.Size();
          });
          return read;
        });
  if (pairs.PeerFailed()) {
    state.SkipWithError("woff2's decoder refused our file");
    return;
  }
  pairs.Report(state);
  state.counters["bytes"] = double(size);
  state.counters["peer_bytes"] = double(peerSize);
}

BENCHMARK(BM_WriteWOFF2)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWOFF2)->DenseRange(0, 1)->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace
