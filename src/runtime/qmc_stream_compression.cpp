/*
 * Packs a memory stream into a size field plus a zlib stream, and unpacks it again, both in place.
 * Each function gathers its result in a separate vector while zlib reads straight from the
 * stream's memory. The stream is rewritten only after zlib has finished, so a zlib error leaves
 * its contents as they were. Failures are raised as exceptions after the zlib state has been
 * released.
 */
#include "runtime/qmc_stream_compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vc {
namespace {

constexpr size_t kBlock = 1u << 20;  // data move through zlib in 1 MiB blocks

std::string ZMessage(const char* aWhat, int aCode, const z_stream& aStream) {
  return std::string(aWhat) + ": " + (aStream.msg != nullptr ? aStream.msg : zError(aCode));
}

}  // namespace

void CompressMemoryStream(TMemoryStream& aStream) {
  const int64_t size = aStream.Size();
  if (size > INT32_MAX) throw EZCompressionError("Compression error: stream too large");
  z_stream zs{};
  int rc = deflateInit(&zs, 1);
  if (rc != Z_OK) throw EZCompressionError(ZMessage("Compression error", rc, zs));
  std::vector<uint8_t> out(4);
  const int32_t stored = static_cast<int32_t>(size);
  // Lowest byte first on any machine: 300 is 0x12C and is stored as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(static_cast<uint32_t>(stored) >> (8 * i));
  const uint8_t* in = aStream.Memory();
  size_t remaining = static_cast<size_t>(size);
  std::vector<uint8_t> buf(kBlock);
  int flush;
  // Runs once even for an empty stream, because zlib needs one Z_FINISH call to write a complete
  // stream.
  do {
    const size_t chunk = std::min(remaining, kBlock);
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = static_cast<uInt>(chunk);
    in += chunk;
    remaining -= chunk;
    // Only the last chunk finishes the stream: 2.5 MiB go in as 1, 1 and 0.5 MiB, and the third
    // call series gets Z_FINISH.
    flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      zs.next_out = buf.data();
      zs.avail_out = static_cast<uInt>(buf.size());
      rc = deflate(&zs, flush);
      // Z_BUF_ERROR is no failure here. It can come back when the previous call filled the output
      // exactly and nothing was left to write.
      if (rc == Z_STREAM_ERROR) {
        deflateEnd(&zs);
        throw EZCompressionError(ZMessage("Compression error", rc, zs));
      }
      out.insert(out.end(), buf.data(), buf.data() + (buf.size() - zs.avail_out));
    } while (zs.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&zs);
  // Not earlier, as the input pointer refers to this stream's memory.
  aStream.Clear();
  aStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

void DecompressMemoryStream(TMemoryStream& aStream) {
  const int64_t total = aStream.Size();
  if (total < 4) throw EZDecompressionError("Decompression error: the size is missing");
  const uint8_t* p = aStream.Memory();
  const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                            (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
  if (size < 0) throw EZDecompressionError("Decompression error: negative size");
  z_stream zs{};
  int rc = inflateInit(&zs);
  if (rc != Z_OK) throw EZDecompressionError(ZMessage("Decompression error", rc, zs));
  std::vector<uint8_t> out;
  // Grow with the data actually inflated, never by the stored size alone.
  out.reserve(std::min<size_t>(static_cast<size_t>(size), static_cast<size_t>(total) * 8 + kBlock));
  std::vector<uint8_t> buf(kBlock);
  zs.next_in = const_cast<Bytef*>(p + 4);
  zs.avail_in = static_cast<uInt>(total - 4);
  // Inflate to the end of the zlib stream, so its checksum is verified too.
  for (;;) {
    zs.next_out = buf.data();
    zs.avail_out = static_cast<uInt>(buf.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    // With a fresh output block on each round, Z_BUF_ERROR means that the input ran out before the
    // stream's end, so it is reported as damaged data.
    if (rc != Z_OK && rc != Z_STREAM_END) {
      std::string msg = ZMessage("Decompression error", rc == Z_BUF_ERROR ? Z_DATA_ERROR : rc, zs);
      inflateEnd(&zs);
      throw EZDecompressionError(msg);
    }
    out.insert(out.end(), buf.data(), buf.data() + (buf.size() - zs.avail_out));
    // Tested after each block, so data that inflate far beyond the stored size stop at most one
    // block past it.
    if (out.size() > static_cast<size_t>(size)) {
      inflateEnd(&zs);
      throw EZDecompressionError("Decompression error: more data than the stored size");
    }
    if (rc == Z_STREAM_END) break;
  }
  inflateEnd(&zs);
  if (out.size() != static_cast<size_t>(size)) throw EZDecompressionError("Decompression error: data end too early");
  aStream.Clear();
  if (!out.empty()) aStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
  aStream.SetPosition(0);
}

}  // namespace vc
