#include "model/vellumcraft_project_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <utility>

#include "runtime/kbl_dialogs.h"
#include "runtime/parallel_for.h"
#include "runtime/qmc_crc32.h"
#include "runtime/kbl_system.h"
#include "runtime/streams_memoryview.h"
#include "runtime/streams_substream.h"
#include "runtime/threading_threadex.h"

namespace vc {

std::atomic<int64_t> TVellumcraftProjectFile::sMaxBlockSize{cVLPDefaultMaxBlockSize};

namespace {

constexpr uint8_t cSignature[8] = {0x89, 'V', 'L', 'P', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int64_t cCrcPiece = 32 * 1024;
constexpr size_t cZlibPiece = 1 << 20;
// Packed content larger than this is compressed in pieces of this size.
constexpr size_t cDeflatePiece = 256 * 1024;
// Piece starts closer than this to the previous one or to the end are not
// taken; at most this many pieces; a piece inflating to more than the cap
// is left to the single inflater.
constexpr size_t cInflateMinPiece = 4096;
constexpr size_t cInflateMaxPieces = 8192;
constexpr size_t cInflatePieceCap = size_t(64) << 20;
// Rounds of dropping piece starts that do not hold before giving up.
constexpr int cInflateRounds = 4;
const char* const cCorruptProject = "The project file is corrupt.";

uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void WriteU32(TStream& aStream, uint32_t aValue) {
  uint8_t b[4];
  PutU32(b, aValue);
  aStream.WriteBuffer(b, 4);
}

// zlib's CRC-32 of the whole stream; the position is restored.
uint32_t StreamCrc32(TStream& aStream) {
  const int64_t saved = aStream.Position();
  aStream.SetPosition(0);
  std::vector<uint8_t> piece(cCrcPiece);
  uLong crc = crc32(0, nullptr, 0);
  for (int64_t n; (n = aStream.Read(piece.data(), cCrcPiece)) > 0;)
    crc = ZlibCrc32(static_cast<uint32_t>(crc), piece.data(), static_cast<size_t>(n));
  aStream.SetPosition(saved);
  return static_cast<uint32_t>(crc);
}

uint32_t CheckedU32(uint64_t aValue, const char* aWhat) {
  if (aValue > std::numeric_limits<uint32_t>::max())
    throw EWriteException(std::string("The project file cannot hold the block: its ") + aWhat +
                          " exceeds 4 GiB.");
  return static_cast<uint32_t>(aValue);
}

// The bytes of a block's content: the memory of a memory stream, else a
// copy read from its beginning into aCopy.
std::pair<const uint8_t*, size_t> ContentBytes(TStream& aSource, std::vector<uint8_t>& aCopy) {
  if (auto* memory = dynamic_cast<TMemoryStream*>(&aSource))
    return {memory->Memory(), static_cast<size_t>(memory->Size())};
  aCopy.resize(static_cast<size_t>(aSource.Size()));
  aSource.SetPosition(0);
  if (!aCopy.empty()) aSource.ReadBuffer(aCopy.data(), static_cast<int64_t>(aCopy.size()));
  return {aCopy.data(), aCopy.size()};
}

// The zlib stream (default level) of aData as one deflate stream.
std::vector<uint8_t> DeflateWhole(const uint8_t* aData, size_t aSize) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EWriteException("Compression failed.");
  std::vector<uint8_t> out;
  std::vector<uint8_t> buffer(cZlibPiece);
  size_t consumed = 0;
  int flush = Z_NO_FLUSH;
  int rc = Z_OK;
  do {
    const size_t n = std::min(aSize - consumed, cZlibPiece);
    flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = const_cast<Bytef*>(aData + consumed);
    z.avail_in = static_cast<uInt>(n);
    consumed += n;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = deflate(&z, flush);
      out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw EWriteException("Compression failed.");
  return out;
}

// One piece of a pieced zlib stream: raw deflate data (default level, no
// history before the piece) ending in a full flush, or for the last piece
// in the final block.
std::vector<uint8_t> DeflateRawPiece(const uint8_t* aData, size_t aSize, bool aLast) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EWriteException("Compression failed.");
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(aSize)) + 16);
  z.next_in = const_cast<Bytef*>(aData);
  z.avail_in = static_cast<uInt>(aSize);
  const int flush = aLast ? Z_FINISH : Z_FULL_FLUSH;
  int rc = Z_OK;
  for (;;) {
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    rc = deflate(&z, flush);
    if (rc == Z_STREAM_ERROR || (aLast ? rc == Z_STREAM_END : z.avail_out > 0)) break;
    out.resize(out.size() * 2);
  }
  const size_t written = z.total_out;
  deflateEnd(&z);
  if (aLast ? rc != Z_STREAM_END : (rc != Z_OK || z.avail_in != 0)) throw EWriteException("Compression failed.");
  out.resize(written);
  return out;
}

struct TPackedContent {
  std::vector<uint8_t> Compressed;
  uint32_t Crc = 0;  // of the content
};

// The zlib stream of a block's content and the content's CRC-32. Content
// of more than one piece is compressed piece by piece on several threads,
// each piece independent of the ones before and ended by a full flush: one
// valid zlib stream whose pieces a reader can inflate side by side.
TPackedContent Pack(TStream& aSource) {
  std::vector<uint8_t> copy;
  const std::pair<const uint8_t*, size_t> content = ContentBytes(aSource, copy);
  const uint8_t* const data = content.first;
  const size_t size = content.second;
  TPackedContent packed;
  if (size <= cDeflatePiece) {
    packed.Crc = ZlibCrc32(0, data, size);
    packed.Compressed = DeflateWhole(data, size);
    return packed;
  }
  const size_t count = (size + cDeflatePiece - 1) / cDeflatePiece;
  std::vector<std::vector<uint8_t>> pieces(count);
  std::vector<uLong> adlers(count), crcs(count);
  ParallelForEachIndex(count, 1, SIZE_MAX, [&](size_t i) {
    const size_t begin = i * cDeflatePiece;
    const size_t n = std::min(cDeflatePiece, size - begin);
    pieces[i] = DeflateRawPiece(data + begin, n, i + 1 == count);
    adlers[i] = ZlibAdler32(1, data + begin, n);
    crcs[i] = ZlibCrc32(0, data + begin, n);
  });
  uLong adler = adlers[0], crc = crcs[0];
  size_t total = 2 + 4;
  for (size_t i = 0; i < count; ++i) {
    const auto n = static_cast<z_off_t>(std::min(cDeflatePiece, size - i * cDeflatePiece));
    if (i > 0) {
      adler = adler32_combine(adler, adlers[i], n);
      crc = crc32_combine(crc, crcs[i], n);
    }
    total += pieces[i].size();
  }
  packed.Crc = static_cast<uint32_t>(crc);
  std::vector<uint8_t>& out = packed.Compressed;
  out.reserve(total);
  out.push_back(0x78);  // deflate, 32 KiB window
  out.push_back(0x9C);  // default level, no dictionary
  for (const std::vector<uint8_t>& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
  return packed;
}

// How inflating one piece of a pieced zlib stream ended.
enum class TPieceEnd {
  peClean,     // at the piece's end, between two blocks (the last piece: the final block and the check value)
  peShort,     // the piece's bytes ran out inside a block: its end is no piece start
  peBroken,    // damaged data, or the final block before the piece's end: its start is no piece start
  peTooLarge,  // the output would pass the cap
};

// Bytes that a resize leaves as they are: the reads and the inflater write
// every byte handed over, so zero-filling them first would only cost time.
template <class T>
struct TUninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TUninitializedAllocator<U>;
  };
  TUninitializedAllocator() = default;
  template <class U>
  TUninitializedAllocator(const TUninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* aPointer) noexcept {
    ::new (static_cast<void*>(aPointer)) U;
  }
  template <class U, class... TArgs>
  void construct(U* aPointer, TArgs&&... aArgs) {
    ::new (static_cast<void*>(aPointer)) U(std::forward<TArgs>(aArgs)...);
  }
};

// A packed block's stored and unpacked bytes.
using TInflatedBytes = std::vector<uint8_t, TUninitializedAllocator<uint8_t>>;

struct TInflatedPiece {
  size_t Begin = 0;
  size_t End = 0;  // of the compressed bytes
  TPieceEnd Result = TPieceEnd::peBroken;
  bool Done = false;
  TInflatedBytes Output;
  uLong Adler = 0;
  uLong Crc = 0;
  uint32_t StoredAdler = 0;  // the last piece: the stream's check value
  // Where the output goes instead of Output: a place of this size (output
  // beyond it ends the piece as too large). Produced: the piece's output.
  uint8_t* Window = nullptr;
  size_t WindowSize = 0;
  size_t Produced = 0;
};

// Inflates aPiece's bytes as raw deflate data with no history. aProduced:
// the output of all pieces so far, kept below aLimit.
void InflatePiece(const uint8_t* aCompressed, size_t aSize, bool aLast, TInflatedPiece& aPiece,
                  std::atomic<int64_t>& aProduced, int64_t aLimit) {
  aPiece.Done = true;
  aPiece.Result = TPieceEnd::peBroken;
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return;
  auto& out = aPiece.Output;
  if (!aPiece.Window) out.resize(std::min<size_t>(cInflatePieceCap, 4 * (aPiece.End - aPiece.Begin) + 4096));
  // A full window is followed by one byte: output there is too much.
  uint8_t beyond = 0;
  auto room = [&] {
    if (aPiece.Window) {
      if (z.total_out > aPiece.WindowSize) return false;
      const bool full = z.total_out == aPiece.WindowSize;
      z.next_out = full ? &beyond : aPiece.Window + z.total_out;
      z.avail_out = full ? 1 : static_cast<uInt>(aPiece.WindowSize - z.total_out);
      return true;
    }
    if (z.total_out == out.size()) {
      if (out.size() >= cInflatePieceCap || aProduced.load() + int64_t(out.size()) > aLimit) return false;
      out.resize(std::min<size_t>(cInflatePieceCap, 2 * out.size()));
    }
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    return true;
  };
  z.next_in = const_cast<Bytef*>(aCompressed + aPiece.Begin);
  z.avail_in = static_cast<uInt>((aLast ? aSize : aPiece.End) - aPiece.Begin);
  for (;;) {
    if (!room()) {
      aPiece.Result = TPieceEnd::peTooLarge;
      break;
    }
    const uInt before = z.avail_in + z.avail_out;
    const int rc = inflate(&z, aLast ? Z_NO_FLUSH : Z_BLOCK);
    if (rc == Z_STREAM_END) {
      if (aLast && z.avail_in >= 4) {
        aPiece.StoredAdler = uint32_t(z.next_in[0]) << 24 | uint32_t(z.next_in[1]) << 16 |
                             uint32_t(z.next_in[2]) << 8 | uint32_t(z.next_in[3]);
        aPiece.Result = TPieceEnd::peClean;
      }
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    if (!aLast && z.avail_in == 0) {
      // Between two blocks, on a byte boundary: the next piece may start here.
      const bool between = (z.data_type & 128) != 0 && (z.data_type & (64 | 7)) == 0;
      if (between || rc == Z_BUF_ERROR) {
        aPiece.Result = between ? TPieceEnd::peClean : TPieceEnd::peShort;
        break;
      }
    }
    if (z.avail_in + z.avail_out == before && z.avail_out > 0) {  // no progress
      if (!aLast && z.avail_in == 0) aPiece.Result = TPieceEnd::peShort;
      break;
    }
  }
  const size_t n = z.total_out;
  inflateEnd(&z);
  if (aPiece.Window && n > aPiece.WindowSize) aPiece.Result = TPieceEnd::peTooLarge;  // it wrote beyond
  if (aPiece.Result != TPieceEnd::peClean) {
    decltype(aPiece.Output)().swap(out);
    return;
  }
  if (aProduced.fetch_add(int64_t(n)) + int64_t(n) > aLimit) {
    aPiece.Result = TPieceEnd::peTooLarge;
    return;
  }
  if (!aPiece.Window) out.resize(n);
  const uint8_t* data = aPiece.Window ? aPiece.Window : out.data();
  aPiece.Produced = n;
  aPiece.Adler = ZlibAdler32(1, data, n);
  aPiece.Crc = ZlibCrc32(0, data, n);
}

// The pieces of our writer inflate to cDeflatePiece bytes each but the
// last: inflated straight into their places in aOut (replaced), side by
// side, they need no copy. True when every piece inflated cleanly to its
// size and the check value holds (aCrc: the CRC-32 of the output); false
// (aOut empty) otherwise, for the reading piece by piece to take over.
bool InflateInPlace(const uint8_t* aCompressed, size_t aSize, std::vector<TInflatedPiece> aPieces, TInflatedBytes& aOut,
                    int64_t aLimit, uint32_t& aCrc) {
  const size_t count = aPieces.size();
  TInflatedBytes().swap(aOut);
  if (aLimit < 0 || count > uint64_t(aLimit) / cDeflatePiece) return false;
  aOut.resize(count * cDeflatePiece);  // every byte kept is written by the inflaters
  for (size_t k = 0; k < count; ++k) {
    aPieces[k].Window = aOut.data() + k * cDeflatePiece;
    aPieces[k].WindowSize = cDeflatePiece;
  }
  std::atomic<int64_t> produced{0};
  ParallelForEachIndex(count, 1, SIZE_MAX, [&](size_t k) {
    InflatePiece(aCompressed, aSize, k + 1 == count, aPieces[k], produced, aLimit);
  });
  uLong adler = aPieces[0].Adler, crc = aPieces[0].Crc;
  size_t total = 0;
  for (size_t k = 0; k < count; ++k) {
    const TInflatedPiece& piece = aPieces[k];
    if (piece.Result != TPieceEnd::peClean || (k + 1 < count && piece.Produced != cDeflatePiece)) {
      TInflatedBytes().swap(aOut);
      return false;
    }
    if (k > 0) {
      adler = adler32_combine(adler, piece.Adler, static_cast<z_off_t>(piece.Produced));
      crc = crc32_combine(crc, piece.Crc, static_cast<z_off_t>(piece.Produced));
    }
    total += piece.Produced;
  }
  if (static_cast<uint32_t>(adler) != aPieces.back().StoredAdler) {
    TInflatedBytes().swap(aOut);
    return false;
  }
  aOut.resize(total);
  aCrc = static_cast<uint32_t>(crc);
  return true;
}

// Inflates a whole zlib stream into aOut (replaced) piece by piece on
// several threads, where the stream was written in independent pieces
// ended by full flushes. Piece starts are looked for at the empty stored
// block a full flush leaves (00 00 FF FF). A start holds when the piece
// before it ends exactly there between two blocks and the piece from there
// inflates with no history; a start that does not hold is dropped and the
// pieces around it are inflated again as one. The first piece starts at the
// stream's start, so by induction the result equals that of one inflater.
// False (aOut empty) when the stream does not split, the data or the check
// value is damaged, or the output would exceed aLimit: the caller then
// inflates the stream in one go, which names the fault. aCrc: the CRC-32 of
// the output.
bool InflatePieces(const TInflatedBytes& aCompressed, TInflatedBytes& aOut, int64_t aLimit, uint32_t& aCrc) {
  const size_t size = aCompressed.size();
  const uint8_t* c = aCompressed.data();
  if (size < 2 * cInflateMinPiece || c[0] != 0x78 || (c[1] & 0x20) != 0 || ((c[0] << 8) | c[1]) % 31 != 0)
    return false;
  std::vector<TInflatedPiece> pieces(1);
  pieces[0].Begin = 2;
  for (size_t i = 2; i + 4 <= size;) {
    const void* hit = std::memchr(c + i, 0x00, size - i - 3);
    if (!hit) break;
    i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - c);
    if (c[i + 1] == 0x00 && c[i + 2] == 0xFF && c[i + 3] == 0xFF && i + 4 - pieces.back().Begin >= cInflateMinPiece &&
        size - (i + 4) >= cInflateMinPiece) {
      if (pieces.size() >= cInflateMaxPieces) return false;
      pieces.back().End = i + 4;
      pieces.emplace_back().Begin = i + 4;
      i += 4;
    } else {
      ++i;
    }
  }
  if (pieces.size() < 2) return false;
  pieces.back().End = size;
  if (InflateInPlace(c, size, pieces, aOut, aLimit, aCrc)) return true;

  std::atomic<int64_t> produced{0};
  for (int round = 0;; ++round) {
    std::vector<size_t> pending;
    for (size_t k = 0; k < pieces.size(); ++k)
      if (!pieces[k].Done) pending.push_back(k);
    ParallelForEachIndex(pending.size(), 1, SIZE_MAX, [&](size_t i) {
      const size_t k = pending[i];
      InflatePiece(c, size, k + 1 == pieces.size(), pieces[k], produced, aLimit);
    });
    bool clean = true;
    for (const TInflatedPiece& piece : pieces) {
      if (piece.Result == TPieceEnd::peTooLarge) return false;
      clean = clean && piece.Result == TPieceEnd::peClean;
    }
    if (clean) break;
    if (pieces[0].Result == TPieceEnd::peBroken || round == cInflateRounds) return false;
    // Drop the starts that do not hold; the pieces around them merge.
    std::vector<TInflatedPiece> merged;
    merged.push_back(std::move(pieces[0]));
    for (size_t k = 1; k < pieces.size(); ++k) {
      if (merged.back().Result == TPieceEnd::peShort || pieces[k].Result == TPieceEnd::peBroken) {
        TInflatedPiece& into = merged.back();
        into.End = pieces[k].End;
        into.Done = false;
        produced -= int64_t(into.Output.size() + pieces[k].Output.size());
        decltype(into.Output)().swap(into.Output);
        into.Result = TPieceEnd::peBroken;
        if (pieces[k].Result == TPieceEnd::peShort) into.Result = TPieceEnd::peShort;
      } else {
        merged.push_back(std::move(pieces[k]));
      }
    }
    for (TInflatedPiece& piece : merged)
      if (!piece.Done) piece.Result = TPieceEnd::peBroken;
    pieces = std::move(merged);
  }

  const size_t count = pieces.size();
  uLong adler = pieces[0].Adler, crc = pieces[0].Crc;
  std::vector<size_t> offsets(count + 1, 0);
  for (size_t k = 0; k < count; ++k) {
    const auto n = static_cast<z_off_t>(pieces[k].Output.size());
    if (k > 0) {
      adler = adler32_combine(adler, pieces[k].Adler, n);
      crc = crc32_combine(crc, pieces[k].Crc, n);
    }
    offsets[k + 1] = offsets[k] + pieces[k].Output.size();
  }
  if (static_cast<uint32_t>(adler) != pieces.back().StoredAdler) return false;
  // Every byte is written by the copies below: the buffer is not filled first.
  TInflatedBytes().swap(aOut);
  aOut.resize(offsets[count]);
  uint8_t* target = aOut.data();
  ParallelForEachIndex(count, 1, SIZE_MAX, [&](size_t k) {
    if (!pieces[k].Output.empty()) std::memcpy(target + offsets[k], pieces[k].Output.data(), pieces[k].Output.size());
    decltype(pieces[k].Output)().swap(pieces[k].Output);
  });
  aCrc = static_cast<uint32_t>(crc);
  return true;
}

// Inflates a whole zlib stream into aOut; raises when it is damaged or
// yields more than aLimit bytes. aCrc: the CRC-32 of the output.
void InflateCapped(const TInflatedBytes& aCompressed, TInflatedBytes& aOut, int64_t aLimit, uint32_t& aCrc) {
  if (InflatePieces(aCompressed, aOut, aLimit, aCrc)) return;
  TInflatedBytes().swap(aOut);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw Exception("Project file is corrupt: out of memory");
  std::vector<uint8_t> buffer(cZlibPiece);
  size_t consumed = 0;
  uLong crc = crc32(0, nullptr, 0);
  int rc = Z_OK;
  try {
    while (rc != Z_STREAM_END) {
      if (z.avail_in == 0 && consumed < aCompressed.size()) {
        const size_t n = std::min<size_t>(aCompressed.size() - consumed, std::numeric_limits<uInt>::max());
        z.next_in = const_cast<Bytef*>(aCompressed.data() + consumed);
        z.avail_in = static_cast<uInt>(n);
        consumed += n;
      }
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END)
        throw Exception(std::string("Project file is corrupt: ") + (z.msg ? z.msg : "the packed data is damaged"));
      const int64_t produced = static_cast<int64_t>(buffer.size() - z.avail_out);
      if (int64_t(aOut.size()) + produced > aLimit) throw Exception("Project file is corrupt: the block is too large");
      aOut.insert(aOut.end(), buffer.data(), buffer.data() + produced);
      crc = ZlibCrc32(static_cast<uint32_t>(crc), buffer.data(), static_cast<size_t>(produced));
      if (rc == Z_OK && produced == 0 && z.avail_in == 0 && consumed >= aCompressed.size())
        throw Exception("Project file is corrupt: Unexpected end of stream");
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
  aCrc = static_cast<uint32_t>(crc);
}

}  // namespace

// The unpacked content of a packed block: bytes the block owns, read as a
// view over them.
class TUnpackedBlockStream final : public TMemoryViewStream {
public:
  TUnpackedBlockStream() : TMemoryViewStream(nullptr, 0) {}

  TInflatedBytes& Bytes() { return fBytes; }
  // Shows the bytes (after they were replaced), from position 0.
  void ShowBytes() {
    fView = fBytes.data();
    fViewSize = static_cast<int64_t>(fBytes.size());
    fViewPosition = 0;
  }
  void Clear() {
    TInflatedBytes().swap(fBytes);
    ShowBytes();
  }

private:
  TInflatedBytes fBytes;
};

bool IsPackedBlockTag(const TBlockTagRec& aTag) {
  return aTag == TBlockTagRec("META") || aTag == TBlockTagRec("GLYF") || aTag == TBlockTagRec("LUTL") ||
         aTag == TBlockTagRec("FONT");
}

uint32_t ChunkSizeForCompressedLength(uint64_t aCompressedLength) {
  if (aCompressedLength < 10240) return 1024;
  if (aCompressedLength < 51200) return 2048;
  if (aCompressedLength < 102400) return 8192;
  if (aCompressedLength < 1024000) return 32768;
  return 524288;
}

std::vector<uint32_t> ShuffleChunkTable(uint32_t aCount, uint32_t aSeed) {
  std::vector<uint32_t> table(aCount);
  for (uint32_t i = 0; i < aCount; ++i) table[i] = i;
  std::mt19937 random(aSeed);
  auto pick = [&random](uint32_t aLimit) { return aLimit == 0 ? 0u : static_cast<uint32_t>(random() % aLimit); };
  for (uint32_t k = 0; k < aCount; ++k) {
    const uint32_t a = table[pick(aCount - 1)];
    const uint32_t b = table[pick(aCount - 1)];
    std::swap(table[a], table[b]);
  }
  return table;
}

// ---- TVLPFileBlock --------------------------------------------------------

TVLPFileBlock::TVLPFileBlock(TVellumcraftProjectFile& aProject, const TBlockTagRec& aTag, TBlockFlags aFlags,
                             TStream* aStream, bool aOwnStream)
    : fBlockTag(aTag),
      fBlockFlags(aFlags),
      fProject(&aProject),
      fStream(aStream),
      fDataStream(std::make_unique<TUnpackedBlockStream>()),
      fOwnStream(aOwnStream) {}

TVLPFileBlock::~TVLPFileBlock() {
  if (fOwnStream) delete fStream;
}

void TVLPFileBlock::Initialize() {
  if (!fBlockFlags.Contains(TBlockFlag::bfZlibScrambled)) return;
  try {
    Unpack();
  } catch (...) {
    fDataStream->Clear();
    throw;
  }
}

void TVLPFileBlock::Unpack() {
  TStream& stored = *fStream;
  const uint64_t storedSize = static_cast<uint64_t>(stored.Size());
  stored.SetPosition(0);
  uint8_t head[8];
  if (storedSize < 8 || stored.Read(head, 8) != 8) throw Exception("Project file is corrupt: Unexpected end of stream");
  const uint32_t count = GetU32(head);
  const uint32_t chunkSize = GetU32(head + 4);
  if (chunkSize == 0 || (chunkSize & (chunkSize - 1)) != 0)
    throw Exception("Project file is corrupt (blocksize is not a power of 2)");
  if (count == 0) throw Exception("Project file is corrupt: the block has no chunks");
  if (8 + 4 * uint64_t(count) > storedSize) throw Exception("Project file is corrupt: Unexpected end of stream");

  std::vector<uint8_t> tableBytes(4 * size_t(count));
  stored.ReadBuffer(tableBytes.data(), static_cast<int64_t>(tableBytes.size()));
  std::vector<uint32_t> table(count);
  std::vector<bool> seen(count, false);
  for (uint32_t i = 0; i < count; ++i) {
    table[i] = GetU32(tableBytes.data() + 4 * size_t(i));
    if (table[i] >= count) throw Exception("Project file is corrupt: Block index out of bounds");
    if (seen[table[i]]) throw Exception("Project file is corrupt: a chunk is stored twice");
    seen[table[i]] = true;
  }
  if (table[count - 1] != count - 1) throw Exception("Project file is corrupt: the last chunk is out of place");

  const uint64_t compressedSize = storedSize - 8 - 4 * uint64_t(count);
  if (compressedSize <= uint64_t(count - 1) * chunkSize || compressedSize > uint64_t(count) * chunkSize)
    throw Exception("Project file is corrupt: Unexpected end of stream");
  const uint64_t lastLength = compressedSize - uint64_t(count - 1) * chunkSize;

  TInflatedBytes compressed(static_cast<size_t>(compressedSize));  // every byte is read below
  for (uint32_t i = 0; i + 1 < count; ++i)
    stored.ReadBuffer(compressed.data() + size_t(table[i]) * chunkSize, chunkSize);
  stored.ReadBuffer(compressed.data() + size_t(count - 1) * chunkSize, static_cast<int64_t>(lastLength));

  fDataStream->Clear();
  uint32_t crc = 0;
  InflateCapped(compressed, fDataStream->Bytes(), TVellumcraftProjectFile::MaxBlockSize(), crc);
  fDataStream->ShowBytes();
  fDataCrc = crc;
}

TStream& TVLPFileBlock::GetSavableStream() {
  if (fCallback) fCallback(fBlockTag, *fStream);
  return *fStream;
}

TStream& TVLPFileBlock::Stream() {
  TStream& s = fBlockFlags.Contains(TBlockFlag::bfZlibScrambled) ? static_cast<TStream&>(*fDataStream) : *fStream;
  s.SetPosition(0);
  return s;
}

// ---- TVLPFileBlockList ----------------------------------------------------

bool TVLPFileBlockList::BlockExists(const TBlockTagRec& aTag) const { return Find(aTag) != nullptr; }

TVLPFileBlock* TVLPFileBlockList::Find(const TBlockTagRec& aTag) const {
  for (const auto& block : fItems)
    if (block->BlockTag() == aTag) return block.get();
  return nullptr;
}

TVLPFileBlock& TVLPFileBlockList::Add(std::unique_ptr<TVLPFileBlock> aBlock) {
  fItems.push_back(std::move(aBlock));
  return *fItems.back();
}

// ---- TVellumcraftProjectFile ----------------------------------------------

TVellumcraftProjectFile::TVellumcraftProjectFile() = default;

TVellumcraftProjectFile::~TVellumcraftProjectFile() { Close(); }

void TVellumcraftProjectFile::Close() {
  fBlocks.Clear();
  fStream.reset();
  fBaseStream.reset();
}

TVLPFileBlock& TVellumcraftProjectFile::AddBlock(const TBlockTagRec& aTag, TBlockFlags aFlags, TStream* aStream,
                                                 bool aOwnStream) {
  std::unique_ptr<TStream> owned(aOwnStream ? aStream : nullptr);
  auto block = std::make_unique<TVLPFileBlock>(*this, aTag, aFlags, aStream, aOwnStream);
  owned.release();
  return fBlocks.Add(std::move(block));
}

bool TVellumcraftProjectFile::LoadFromFile(const std::string& aFileName) {
  fBaseStream = std::make_unique<TFileStream>(aFileName, TFileMode::fmOpenRead);
  fStream = std::make_unique<TSubStream>(*fBaseStream, 0, fBaseStream->Size());
  return ReadDirectory();
}

bool TVellumcraftProjectFile::LoadFromStream(TStream& aStream) {
  fStream = std::make_unique<TSubStream>(aStream, 0, aStream.Size());
  try {
    return ReadDirectory();
  } catch (const EVellumcraftProjectException& e) {
    fLastError = e.what();
    return false;
  }
}

bool TVellumcraftProjectFile::ReadDirectory() {
  TStream& file = *fStream;
  file.SetPosition(0);
  uint8_t header[cVLPHeaderSize];
  if (file.Read(header, cVLPHeaderSize) != int64_t(cVLPHeaderSize))
    throw EVellumcraftProjectException("Unexpected end of file");
  if (std::memcmp(header, cSignature, sizeof cSignature) != 0)
    throw EVellumcraftProjectException("File is not a Vellumcraft Project File");
  fVersion.VerMajor = GetU16(header + 12);
  fVersion.VerMinor = GetU16(header + 14);
  if (fVersion.VerMajor > cVLPFormatMajor) {
    ShowNewVersionRequiredDialog(false, fNewVersionWebsite);
    return false;
  }
  if (fVersion.VerMajor == cVLPFormatMajor && fVersion.VerMinor > cVLPFormatMinor) {
    if (!ShowNewVersionRequiredDialog(true, fNewVersionWebsite)) return false;
    AddWarning("Project file is stored in a newer format and might contain unsupported features");
  }
  const uint32_t count = GetU32(header + 16);
  if (count == 0) {
    LogDebug("Project file does not contain any blocks!", {});
    return false;
  }
  if (count > cVLPMaxBlocks) throw EVellumcraftProjectException("File is not a Vellumcraft Project File");
  std::vector<uint8_t> directory(cVLPDirectoryEntrySize * count);
  if (file.Read(directory.data(), static_cast<int64_t>(directory.size())) != int64_t(directory.size()))
    throw EVellumcraftProjectException("Unexpected end of file");

  bool ok = true;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = directory.data() + cVLPDirectoryEntrySize * i;
    const TBlockTagRec tag = TBlockTagRec::FromSig(GetU32(entry));
    const uint32_t crc = GetU32(entry + 4);
    const TBlockFlags flags{entry[8]};
    const uint32_t size = GetU32(entry + 9);
    const uint32_t offset = GetU32(entry + 13);
    TVLPFileBlock& block = AddBlock(tag, flags, new TSubStream(file, offset, size), true);
    try {
      block.Initialize();
    } catch (const std::exception&) {
      fLastError = cCorruptProject;
      ok = false;
      continue;
    }
    // Other versions may store the complement of the CRC.
    const uint32_t actual = block.DataCrc() ? *block.DataCrc() : StreamCrc32(block.Stream());
    if (actual != crc && ~actual != crc)
      AddWarning("The block \"" + tag.ToString() + "\" does not match its checksum.");
  }
  return ok;
}

TStream* TVellumcraftProjectFile::GetStream(const TBlockTagRec& aTag) {
  TVLPFileBlock* block = fBlocks.Find(aTag);
  return block ? &block->Stream() : nullptr;
}

TVLPFileBlock& TVellumcraftProjectFile::AddFileFromCallback(const TBlockTagRec& aTag,
                                                            TVellumcraftProjectCallback aCallback) {
  TVLPFileBlock& block = AddBlock(aTag, TBlockFlags{}, new TMemoryStream(), true);
  block.SetCallback(std::move(aCallback));
  return block;
}

TVLPFileBlock& TVellumcraftProjectFile::AddFileFromFile(const TBlockTagRec& aTag, const std::string& aFileName) {
  if (fBlocks.BlockExists(aTag))
    throw EVellumcraftProjectException("A file with tag \"" + aTag.ToString() + "\" already exists!");
  return AddBlock(aTag, TBlockFlags{}, new TFileStream(aFileName, TFileMode::fmOpenRead), true);
}

TVLPFileBlock& TVellumcraftProjectFile::AddFileFromStream(const TBlockTagRec& aTag, TStream& aStream) {
  if (fBlocks.BlockExists(aTag))
    throw EVellumcraftProjectException("A file with tag \"" + aTag.ToString() + "\" already exists!");
  return AddBlock(aTag, TBlockFlags{}, &aStream, false);
}

void TVellumcraftProjectFile::WriteFile(TStream& aOut) {
  const uint32_t count = static_cast<uint32_t>(fBlocks.Count());
  if (count == 0 || count > cVLPMaxBlocks)
    throw EWriteException("A project file holds 1 to 12 blocks, not " + std::to_string(count) + ".");
  TMemoryStream file;
  uint8_t header[cVLPHeaderSize] = {};
  std::memcpy(header, cSignature, sizeof cSignature);
  int major = 16, minor = 0, build = 0;
  TSystemUtils::AppVersion(major, minor, build);
  PutU16(header + 8, static_cast<uint16_t>(std::clamp(major, 0, 0xFFFF)));
  PutU16(header + 10, static_cast<uint16_t>(std::clamp(minor, 0, 0xFFFF)));
  PutU16(header + 12, cVLPFormatMajor);
  PutU16(header + 14, cVLPFormatMinor);
  PutU32(header + 16, count);
  file.WriteBuffer(header, cVLPHeaderSize);
  std::vector<uint8_t> directory(cVLPDirectoryEntrySize * count);
  file.WriteBuffer(directory.data(), static_cast<int64_t>(directory.size()));

  for (uint32_t i = 0; i < count; ++i) {
    TVLPFileBlock& block = fBlocks.Get(static_cast<int32_t>(i));
    TStream& content = block.GetSavableStream();
    uint8_t* entry = directory.data() + cVLPDirectoryEntrySize * i;
    const bool pack = IsPackedBlockTag(block.BlockTag());
    if (pack && content.Size() > MaxBlockSize())
      throw EWriteException("The block \"" + block.BlockTag().ToString() + "\" is too large to be saved.");
    TPackedContent packed;
    if (pack) packed = Pack(content);
    const uint32_t crc = pack ? packed.Crc : StreamCrc32(content);
    PutU32(entry, block.BlockTag().Sig());
    PutU32(entry + 4, crc);
    const uint32_t offset = CheckedU32(static_cast<uint64_t>(file.Position()), "offset");
    PutU32(entry + 13, offset);
    if (pack) {
      const std::vector<uint8_t>& compressed = packed.Compressed;
      const uint64_t length = compressed.size();
      const uint32_t chunkSize = ChunkSizeForCompressedLength(length);
      const uint32_t chunks = static_cast<uint32_t>((length + chunkSize - 1) / chunkSize);
      const uint64_t lastLength = length - uint64_t(chunks - 1) * chunkSize;
      const std::vector<uint32_t> table = ShuffleChunkTable(chunks, crc);
      entry[8] = 1;
      PutU32(entry + 9, CheckedU32(length + 4 * uint64_t(chunks) + 8, "size"));
      WriteU32(file, chunks);
      WriteU32(file, chunkSize);
      std::vector<uint8_t> tableBytes(4 * size_t(chunks));
      for (uint32_t k = 0; k < chunks; ++k) PutU32(tableBytes.data() + 4 * size_t(k), table[k]);
      file.WriteBuffer(tableBytes.data(), static_cast<int64_t>(tableBytes.size()));
      for (uint32_t k = 0; k + 1 < chunks; ++k) file.WriteBuffer(compressed.data() + size_t(table[k]) * chunkSize, chunkSize);
      file.WriteBuffer(compressed.data() + size_t(chunks - 1) * chunkSize, static_cast<int64_t>(lastLength));
    } else {
      entry[8] = 0;
      PutU32(entry + 9, CheckedU32(static_cast<uint64_t>(content.Size()), "size"));
      file.CopyFrom(content, 0);
    }
    CheckedU32(static_cast<uint64_t>(file.Position()), "offset");
  }
  file.SetPosition(cVLPHeaderSize);
  file.WriteBuffer(directory.data(), static_cast<int64_t>(directory.size()));

  const int64_t start = aOut.Position();
  file.SaveToStream(aOut);
  aOut.SetPosition(start + int64_t(cVLPHeaderSize + directory.size()));
}

void TVellumcraftProjectFile::SaveToStream(TStream& aStream) { WriteFile(aStream); }

void TVellumcraftProjectFile::SaveToFile(const std::string& aFileName) {
  TMemoryStream file;
  WriteFile(file);
  file.SaveToFile(aFileName);
}

bool ShowNewVersionRequiredDialog(bool aMinor, const std::string& aWebsite) {
  int answer = mrNone;
  TMainThreadSynchronizer::Synchronize([&] {
    if (aMinor)
      answer = MessageDlgTranslated(
          "This project was created with a newer version of Vellumcraft and contains features not supported by "
          "this version. Do you want to visit our website to check for a newer version of Vellumcraft?",
          TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
    else
      answer = MessageDlgTranslated(
          "This project was created with a newer version of Vellumcraft and cannot be opened. Do you want to visit "
          "our website to check for a newer version of Vellumcraft?",
          TMsgDlgType::mtError, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
  });
  if (answer == mrYes && aWebsite.rfind("https://", 0) == 0) TSystemUtils::LaunchFile(aWebsite);
  return aMinor && answer == mrNo;
}

}  // namespace vc
