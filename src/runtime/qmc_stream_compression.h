#pragma once
// In-place zlib compression of memory streams: the compressed form is the
// uncompressed size as a 32-bit little-endian signed integer followed by one
// zlib stream at level 1 (the fastest).

#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EZLibError, Exception)
VC_DECLARE_EXCEPTION(EZCompressionError, EZLibError)
VC_DECLARE_EXCEPTION(EZDecompressionError, EZLibError)

// Replaces the stream's whole contents by their compressed form; the
// position ends after the written data. A stream of 2 GiB or more raises
// EZCompressionError (the size field would not hold it).
void CompressMemoryStream(TMemoryStream& aStream);

// Replaces the compressed form by the data it holds; position 0 afterwards.
// Raises EZDecompressionError when the data are damaged, end before the
// stored size or the stored size is negative; the stream is then unchanged.
void DecompressMemoryStream(TMemoryStream& aStream);

}  // namespace vc
