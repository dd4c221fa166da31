// The subroutiniser of the CFF2 writer: byte runs of whole segments that
// repeat, within a glyph or across glyphs, become local subroutines.
//
// Candidates are runs of 1 to 15 segments longer than 3 bytes, grouped by
// a 64-bit hash and their length so that only entries of equal hash and
// length are compared byte by byte. Candidates are taken by their saving,
// largest first; an occurrence is kept only when none of its bytes belongs
// to an occurrence kept before (of an earlier subroutine or of the same
// one), so the rebuilt charstrings never overlap two calls. Subroutines
// are never nested and carry no return.

#include <algorithm>
#include <cstring>

#include "fontdata/font_stream_helpers.h"
#include "runtime/parallel_for.h"
#include "tables/cff/cff2_exporter.h"
#include "tables/cff/cff_primitives.h"

namespace vc {

namespace {

constexpr int32_t kMaxSegmentsPerRun = 15;
constexpr uint8_t kOpCallSubr = 10;

bool IsPathOperator(uint8_t aByte) {
  switch (aByte) {
    case 4: case 5: case 6: case 7: case 8: case 21: case 22: case 24: case 25: case 26: case 27: case 30: case 31:
      return true;
    default:
      return false;
  }
}

struct TCandidate {
  int32_t GlyphIdx = 0;  // where its bytes are read
  int32_t StartPos = 0;
  int32_t Len = 0;
  int32_t Saving = 0;
  TSubrOccArray Occurrences;
};

}  // namespace

std::vector<int32_t> TCFF2Exporter::SegmentBoundaries(const uint8_t* aBytes, int32_t aSize) {
  std::vector<int32_t> boundaries{0};
  int32_t p = 0;
  while (p < aSize) {
    const uint8_t b = aBytes[p];
    if (b == 12) {
      p += 2;
      if (p <= aSize) boundaries.push_back(p);
    } else if (b == 28) {
      p += 3;
    } else if (b >= 32 && b <= 246) {
      p += 1;
    } else if (b >= 247 && b <= 254) {
      p += 2;
    } else if (b == 255) {
      p += 5;  // a 16.16 number
    } else {
      p += 1;
      if (IsPathOperator(b)) boundaries.push_back(p);
    }
  }
  return boundaries;
}

uint64_t TCFF2Exporter::SequenceHash(const uint8_t* aBytes, int32_t aStart, int32_t aLength) {
  uint64_t h = static_cast<uint64_t>(aLength);
  for (int32_t i = 0; i < aLength; ++i) h = (h * 2654435761ull) ^ aBytes[aStart + i];
  return h;
}

bool TCFF2Exporter::SameBytes(const uint8_t* aBytes1, int32_t aStart1, const uint8_t* aBytes2, int32_t aStart2,
                              int32_t aLength) {
  return aLength <= 0 || std::memcmp(aBytes1 + aStart1, aBytes2 + aStart2, size_t(aLength)) == 0;
}

void TCFF2Exporter::EncodeSubrNumber(TStream& aStream, int32_t aValue) { WriteCharStringInteger(aStream, aValue); }

int32_t TCFF2Exporter::SubroutineBias(int32_t aCount) {
  if (aCount < 1240) return 107;
  if (aCount < 33900) return 1131;
  return 32768;
}

void TCFF2Exporter::ExtractSubroutines(TCharStringStreams& aCharStrings, TCharStringStreams& aSubroutines) {
  const int32_t glyphCount = static_cast<int32_t>(aCharStrings.size());
  const size_t glyphs = aCharStrings.size();
  // 1. The bytes and segment ends of every charstring.
  std::vector<const uint8_t*> bytes(glyphs);
  std::vector<int32_t> sizes(glyphs);
  std::vector<std::vector<int32_t>> boundaries(glyphs);
  for (int32_t g = 0; g < glyphCount; ++g) {
    TMemoryStream& s = *aCharStrings[size_t(g)];
    bytes[size_t(g)] = s.Memory();
    sizes[size_t(g)] = static_cast<int32_t>(s.Size());
    boundaries[size_t(g)] = SegmentBoundaries(bytes[size_t(g)], sizes[size_t(g)]);
  }

  // 2. Every run of 1 to 15 whole segments longer than 3 bytes, glyph by
  // glyph on worker threads, then dealt into buckets by the hash's top byte
  // (in glyph order), so that the buckets sorted one by one are the whole
  // array sorted.
  std::vector<std::vector<TSubSeqEntry>> perGlyph(glyphs);
  ParallelForEachIndex(glyphs, 16, 8, [&](size_t g) {
    if (sizes[g] == 0) return;
    const std::vector<int32_t>& b = boundaries[g];
    const int32_t count = static_cast<int32_t>(b.size());
    std::vector<TSubSeqEntry>& entries = perGlyph[g];
    entries.reserve(size_t(count) * kMaxSegmentsPerRun);
    for (int32_t s = 0; s + 1 < count; ++s)
      for (int32_t j = 1; j <= kMaxSegmentsPerRun && s + j < count; ++j) {
        const int32_t length = b[size_t(s + j)] - b[size_t(s)];
        if (length <= 3) continue;
        entries.push_back({SequenceHash(bytes[g], b[size_t(s)], length), int32_t(g), b[size_t(s)], length});
      }
  });
  constexpr size_t kBuckets = 256;
  std::vector<std::vector<TSubSeqEntry>> buckets(kBuckets);
  {
    std::vector<size_t> counts(kBuckets, 0);
    size_t total = 0;
    for (const auto& entries : perGlyph)
      for (const TSubSeqEntry& e : entries) ++counts[e.Hash >> 56];
    for (size_t k = 0; k < kBuckets; ++k) {
      buckets[k].reserve(counts[k]);
      total += counts[k];
    }
    // 3.
    if (total < 2) return;
    for (auto& entries : perGlyph) {
      for (const TSubSeqEntry& e : entries) buckets[e.Hash >> 56].push_back(e);
      std::vector<TSubSeqEntry>().swap(entries);
    }
  }

  // 4. and 5., bucket by bucket on worker threads: sorted by hash and
  // length (equal ones by glyph and position, so the outcome never depends
  // on the sort); in runs of equal hash and length each unclaimed entry
  // leads the later ones with its bytes.
  std::vector<std::vector<TCandidate>> bucketCandidates(kBuckets);
  ParallelForEachIndex(kBuckets, 1, 8, [&](size_t k) {
    std::vector<TSubSeqEntry>& entries = buckets[k];
    std::sort(entries.begin(), entries.end(), [](const TSubSeqEntry& a, const TSubSeqEntry& b) {
      if (a.Hash != b.Hash) return a.Hash < b.Hash;
      if (a.Len != b.Len) return a.Len < b.Len;
      if (a.GlyphIdx != b.GlyphIdx) return a.GlyphIdx < b.GlyphIdx;
      return a.StartPos < b.StartPos;
    });
    std::vector<TCandidate>& candidates = bucketCandidates[k];
    for (size_t runStart = 0; runStart < entries.size();) {
      size_t runEnd = runStart + 1;
      while (runEnd < entries.size() && entries[runEnd].Hash == entries[runStart].Hash &&
             entries[runEnd].Len == entries[runStart].Len)
        ++runEnd;
      if (runEnd - runStart >= 2) {
        for (size_t p = runStart; p < runEnd; ++p) {
          const TSubSeqEntry leader = entries[p];
          if (leader.GlyphIdx < 0) continue;
          TCandidate candidate;
          candidate.GlyphIdx = leader.GlyphIdx;
          candidate.StartPos = leader.StartPos;
          candidate.Len = leader.Len;
          candidate.Occurrences.push_back({leader.GlyphIdx, leader.StartPos});
          for (size_t q = p + 1; q < runEnd; ++q) {
            TSubSeqEntry& other = entries[q];
            if (other.GlyphIdx < 0) continue;
            if (!SameBytes(bytes[size_t(leader.GlyphIdx)], leader.StartPos, bytes[size_t(other.GlyphIdx)],
                           other.StartPos, leader.Len))
              continue;
            candidate.Occurrences.push_back({other.GlyphIdx, other.StartPos});
            other.GlyphIdx = -1;
          }
          const int64_t n = static_cast<int64_t>(candidate.Occurrences.size());
          const int64_t saving = (n - 1) * leader.Len - 3 * n;
          if (n > 1 && saving > 0) {
            candidate.Saving = static_cast<int32_t>(std::min<int64_t>(saving, INT32_MAX));
            candidates.push_back(std::move(candidate));
          }
        }
      }
      runStart = runEnd;
    }
    std::vector<TSubSeqEntry>().swap(entries);
  });
  std::vector<TCandidate> candidates;
  for (auto& list : bucketCandidates)
    for (TCandidate& c : list) candidates.push_back(std::move(c));
  std::vector<std::vector<TCandidate>>().swap(bucketCandidates);
  // 6.
  if (candidates.empty()) return;
  // 7. Largest saving first; equal savings by their first occurrence.
  std::sort(candidates.begin(), candidates.end(), [](const TCandidate& a, const TCandidate& b) {
    if (a.Saving != b.Saving) return a.Saving > b.Saving;
    if (a.GlyphIdx != b.GlyphIdx) return a.GlyphIdx < b.GlyphIdx;
    if (a.StartPos != b.StartPos) return a.StartPos < b.StartPos;
    return a.Len < b.Len;
  });

  // 8. Accept while occurrences that touch no used byte remain worth it.
  std::vector<std::vector<uint8_t>> used(glyphs);
  for (int32_t g = 0; g < glyphCount; ++g) used[size_t(g)].assign(size_t(sizes[size_t(g)]), 0);
  std::vector<TCandidate*> accepted;
  TSubrOccArray kept;
  for (TCandidate& candidate : candidates) {
    if (candidate.Saving < 1) break;
    if (static_cast<int32_t>(accepted.size()) >= kMaxSubroutines) break;
    kept.clear();
    int32_t lastGlyph = -1, lastEnd = 0;
    for (const TSubrOcc& occ : candidate.Occurrences) {
      // Occurrences come in glyph and position order: one overlapping the
      // last kept one of this candidate is left out.
      if (occ.GlyphIdx == lastGlyph && occ.StartPos < lastEnd) continue;
      const uint8_t* flags = used[size_t(occ.GlyphIdx)].data() + occ.StartPos;
      if (std::any_of(flags, flags + candidate.Len, [](uint8_t f) { return f != 0; })) continue;
      kept.push_back(occ);
      lastGlyph = occ.GlyphIdx;
      lastEnd = occ.StartPos + candidate.Len;
    }
    const int64_t k = static_cast<int64_t>(kept.size());
    if (k <= 1 || (k - 1) * candidate.Len - 3 * k <= 0) continue;
    candidate.Occurrences = kept;
    for (const TSubrOcc& occ : kept)
      std::fill_n(used[size_t(occ.GlyphIdx)].begin() + occ.StartPos, candidate.Len, uint8_t(1));
    accepted.push_back(&candidate);
  }
  // 9.
  if (accepted.empty()) return;

  // 10. - 12. The subroutines and every glyph's calls.
  const int32_t n = static_cast<int32_t>(accepted.size());
  const int32_t bias = SubroutineBias(n);
  TCharStringStreams subroutines;
  std::vector<std::vector<TGlyphReplacement>> replacements(glyphs);
  for (int32_t i = 0; i < n; ++i) {
    const TCandidate& c = *accepted[size_t(i)];
    auto subroutine = std::make_unique<TMemoryStream>();
    subroutine->WriteBuffer(bytes[size_t(c.GlyphIdx)] + c.StartPos, c.Len);
    subroutines.push_back(std::move(subroutine));
    for (const TSubrOcc& occ : c.Occurrences) replacements[size_t(occ.GlyphIdx)].push_back({occ.StartPos, c.Len, i});
  }

  // 13. Each glyph rebuilt around its calls, aside first: the charstrings
  // change only once everything is built.
  std::vector<std::unique_ptr<TMemoryStream>> rebuilt(glyphs);
  for (int32_t g = 0; g < glyphCount; ++g) {
    std::vector<TGlyphReplacement>& calls = replacements[size_t(g)];
    if (calls.empty()) continue;
    std::sort(calls.begin(), calls.end(),
              [](const TGlyphReplacement& a, const TGlyphReplacement& b) { return a.StartPos < b.StartPos; });
    auto out = std::make_unique<TMemoryStream>();
    int32_t q = 0;
    for (const TGlyphReplacement& call : calls) {
      if (q < call.StartPos) out->WriteBuffer(bytes[size_t(g)] + q, call.StartPos - q);
      EncodeSubrNumber(*out, call.SubrIdx - bias);
      WriteUInt8(*out, kOpCallSubr);
      q = call.StartPos + call.Len;
    }
    if (q < sizes[size_t(g)]) out->WriteBuffer(bytes[size_t(g)] + q, sizes[size_t(g)] - q);
    rebuilt[size_t(g)] = std::move(out);
  }
  for (int32_t g = 0; g < glyphCount; ++g)
    if (rebuilt[size_t(g)]) aCharStrings[size_t(g)] = std::move(rebuilt[size_t(g)]);
  for (auto& subroutine : subroutines) aSubroutines.push_back(std::move(subroutine));
}

}  // namespace vc
