/*
 * Turns encoded PDF stream bytes into plain data, entering through DecodeStreamFilter, which picks
 * the decoder by filter name. Flate data passes through two stages: inflation into a temporary
 * stream, then the predictor, which writes the caller's stream. ASCII85 data is gathered into
 * groups that are decoded one at a time. The two report damage differently: inflation raises with
 * a file offset, ASCII85 returns false. Either can leave part of its output already written when
 * it fails.
 */
#include "sources/ps_document_filters.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "sources/ps_document_values.h"

namespace vc::pdf {

namespace {

int64_t SizeOf(const TMemoryStream& aStream) { return static_cast<int64_t>(aStream.Bytes().size()); }

// The range aStart, aCount of a source of aSize bytes (-1: from the start,
// to the end); false when it does not lie inside.
bool ResolveRange(int64_t aSize, int64_t& aStart, int64_t& aCount) {
  // The order matters: the default count is taken from the resolved start. A start past the end
  // then gives a negative count, which the last test rejects. That test subtracts instead of
  // adding aStart and aCount, so huge values cannot overflow.
  if (aStart == -1) aStart = 0;
  if (aCount == -1) aCount = aSize - aStart;
  return aStart >= 0 && aCount >= 0 && aStart <= aSize && aCount <= aSize - aStart;
}

// Picks whichever of left (a), up (b) and upper left (c) is nearest to a + b - c; ties go to a,
// then b. For 10, 20, 15 the estimate is 15, so c is returned. The int arithmetic keeps the
// estimate from wrapping at 8 bits.
uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

void InflateStreamRange(const TMemoryStream& aSource, TMemoryStream& aDest, int64_t aStart, int64_t aCount,
                        int64_t aBaseOffset) {
  if (!ResolveRange(SizeOf(aSource), aStart, aCount))
    RaiseReadErrorAt("Compressed data extends past the end of the data", aBaseOffset + std::max<int64_t>(aStart, 0));
  z_stream z{};
  if (inflateInit(&z) != Z_OK) RaiseReadErrorAt("Cannot start decompression", aBaseOffset + aStart);
  const uint8_t* input = aSource.Memory() + aStart;
  int64_t fed = 0;  // bytes handed to zlib so far
  int64_t produced = 0;
  std::vector<uint8_t> chunk(64 * 1024);
  for (;;) {
    if (z.avail_in == 0 && fed < aCount) {
      // zlib counts in 32 bits: the input is handed over in slices.
      const int64_t slice = std::min<int64_t>(aCount - fed, 1 << 30);
      z.next_in = const_cast<Bytef*>(input + fed);
      z.avail_in = static_cast<uInt>(slice);
      fed += slice;
    }
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    const auto got = static_cast<int64_t>(chunk.size() - z.avail_out);
    // Input zlib has taken but not consumed is subtracted: base 100, start 0, 50 bytes fed and 8
    // left give offset 142.
    const int64_t stopped = aBaseOffset + aStart + fed - z.avail_in;
    // RaiseReadErrorAt leaves by exception, so zlib's state has to be released before it.
    auto fail = [&z, stopped](const std::string& aMessage) {
      inflateEnd(&z);
      RaiseReadErrorAt(aMessage, stopped);
    };
    // Z_BUF_ERROR only means that no progress was possible in this call; the cut-short test below
    // decides whether it is final.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
      fail(z.msg != nullptr ? std::string(z.msg) : std::string(zError(rc)));
    // Tested before the write, so the output of this call never exceeds the cap.
    if (got > kMaxInflatedBytes - produced) fail("Compressed data too large");
    if (got > 0) aDest.WriteBuffer(chunk.data(), got);
    produced += got;
    if (rc == Z_STREAM_END) break;
    // Input used up is not enough to stop, since zlib may still hold output that did not fit the
    // chunk. Only a pass that also yields nothing proves the end is missing; an empty source ends
    // here too.
    if (got == 0 && z.avail_in == 0 && fed >= aCount) fail("Compressed data is cut short");
  }
  inflateEnd(&z);
}

void ApplyPredictor(const TMemoryStream& aSource, TMemoryStream& aDest, const TDecodeParms& aParms) {
  const uint8_t* src = aSource.Memory();
  const int64_t size = SizeOf(aSource);
  const int64_t colors = aParms.Colors, bpc = aParms.BitsPerComponent, columns = aParms.Columns;
  // These bounds also keep columns * colors * bpc within 64 bits.
  const bool sane = colors >= 1 && colors <= 256 && bpc >= 1 && bpc <= 64 && columns >= 1;
  if (aParms.Predictor >= 10) {
    aDest.Clear();
    // Bytes per row and per pixel; rows wider than the data hold nothing.
    if (!sane || columns > size * 8) return;
    // Rows are padded to whole bytes: 10 columns of one 1-bit color take 2 bytes. The pixel
    // distance bpp is at least 1, so such rows predict from the preceding byte.
    const int64_t rowBytes = (columns * colors * bpc + 7) / 8;
    const int64_t bpp = std::max<int64_t>(1, colors * bpc / 8);
    const int64_t rows = size / (rowBytes + 1);
    // The row above the first one counts as zeros.
    std::vector<uint8_t> previous(static_cast<size_t>(rowBytes), 0), row(static_cast<size_t>(rowBytes));
    for (int64_t r = 0; r < rows; ++r) {
      const uint8_t* in = src + r * (rowBytes + 1);
      const uint8_t type = in[0];
      ++in;
      for (int64_t i = 0; i < rowBytes; ++i) {
        // Prediction uses bytes already decoded in this row, not the raw input, so the loop must
        // run left to right.
        const uint8_t left = i >= bpp ? row[static_cast<size_t>(i - bpp)] : 0;
        const uint8_t up = previous[static_cast<size_t>(i)];
        const uint8_t upLeft = i >= bpp ? previous[static_cast<size_t>(i - bpp)] : 0;
        uint8_t v = in[i];
        switch (type) {
          case 1: v = static_cast<uint8_t>(v + left); break;
          case 2: v = static_cast<uint8_t>(v + up); break;
          case 3: v = static_cast<uint8_t>(v + (left + up) / 2); break;
          case 4: v = static_cast<uint8_t>(v + Paeth(left, up, upLeft)); break;
          default: break;  // None, and unknown types taken as None
        }
        row[static_cast<size_t>(i)] = v;
      }
      aDest.WriteBuffer(row.data(), rowBytes);
      // The older row's buffer is reused; its stale bytes are overwritten before they are read as
      // left neighbors.
      previous.swap(row);
    }
    return;
  }
  if (aParms.Predictor == 2 && bpc == 8 && sane) {
    std::vector<uint8_t> out(src, src + size);
    const int64_t rowBytes = columns * colors;
    // Works in place as a running sum per component: with one color, 5, 1, 1 becomes 5, 6, 7. The
    // sum restarts at each row, and a short last row is decoded as well.
    for (int64_t start = 0; start < size; start += rowBytes) {
      const int64_t end = std::min(size, start + rowBytes);
      for (int64_t i = start + colors; i < end; ++i)
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(out[static_cast<size_t>(i)] + out[static_cast<size_t>(i - colors)]);
    }
    aDest.WriteBuffer(out.data(), size);
    return;
  }
  aDest.WriteBuffer(src, size);
}

bool DecodeASCII85Group(const std::string& aGroup, TMemoryStream& aDest) {
  // Must come before the one-character test, which would otherwise swallow "z" without output.
  if (aGroup == "z") {
    const uint8_t zeros[4] = {0, 0, 0, 0};
    aDest.WriteBuffer(zeros, 4);
    return true;
  }
  if (aGroup.size() == 1) return true;
  if (aGroup.empty() || aGroup.size() > 5) return false;
  // A short group is padded with "u", the highest digit, and k bytes are dropped from the result.
  // "5l" becomes "5luuu", value 1090685999, whose top byte 0x41 is the only one written.
  const auto k = static_cast<int32_t>(5 - aGroup.size());
  uint64_t value = 0;
  for (size_t i = 0; i < 5; ++i) {
    const auto c = static_cast<uint8_t>(i < aGroup.size() ? aGroup[i] : 'u');
    if (c < 33 || c > 117) return false;
    value = value * 85 + (c - 33);
  }
  // Five digits can reach 85^5 - 1 = 4437053124, more than 32 bits hold, hence the 64-bit sum.
  if (value > 0xFFFFFFFFu) return false;
  const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  aDest.WriteBuffer(bytes, 4 - k);
  return true;
}

bool DecodeASCII85(const TMemoryStream& aSource, TMemoryStream& aDest, int64_t aStart, int64_t aCount) {
  if (!ResolveRange(SizeOf(aSource), aStart, aCount)) return false;
  const uint8_t* d = aSource.Memory() + aStart;
  int64_t end = -1;
  for (int64_t i = 0; i + 1 < aCount; ++i)
    if (d[i] == '~' && d[i + 1] == '>') {
      end = i;
      break;
    }
  // Covers both a missing marker and one at the very start; neither counts as an error.
  if (end <= 0) return true;
  std::string group;
  for (int64_t i = 0; i < end; ++i) {
    const uint8_t c = d[i];
    if (IsPdfWhitespace(c)) continue;
    if (c == 'z') {
      if (!group.empty()) return false;
      group = "z";
    } else if (c < 33 || c > 117) {
      return false;
    } else {
      group += static_cast<char>(c);
    }
    if (group.size() == 5 || group == "z") {
      if (!DecodeASCII85Group(group, aDest)) return false;
      group.clear();
    }
  }
  // Characters left before the marker form a short final group.
  return group.empty() || DecodeASCII85Group(group, aDest);
}

bool DecodeStreamFilter(const TMemoryStream& aSource, TMemoryStream& aDest, const std::string& aFilterName,
                        const TDecodeParms& aParms, int64_t aBaseOffset) {
  if (aFilterName == "FlateDecode" || aFilterName == "Fl") {
    // The separate buffer is needed because the predictor reads whole rows and may clear its
    // destination first.
    TMemoryStream inflated;
    InflateStreamRange(aSource, inflated, -1, -1, aBaseOffset);
    ApplyPredictor(inflated, aDest, aParms);
    return true;
  }
  if (aFilterName == "ASCII85Decode" || aFilterName == "A85") return DecodeASCII85(aSource, aDest, -1, -1);
  return false;
}

}  // namespace vc::pdf
