#pragma once
// The decoders of PDF stream data: FlateDecode (zlib) with the PNG and TIFF
// predictors, and ASCII85Decode. Other filters are reported as
// unsupported. The destination receives the decoded bytes at its position.
//
// Inflation stops with EReadException past kMaxInflatedBytes of output or
// at corrupt or cut data; the messages name the byte offset in the source
// (plus aBaseOffset, where the caller's source sits inside a file).

#include <cstdint>
#include <string>

#include "runtime/streams_stream.h"

namespace vc::pdf {

constexpr int64_t kMaxInflatedBytes = int64_t{256} << 20;

// The predictor parameters of a stream's DecodeParms (the defaults when
// missing).
struct TDecodeParms {
  int32_t Predictor = 1;
  int32_t Columns = 1;
  int32_t Colors = 1;
  int32_t BitsPerComponent = 8;
};

// Decodes all of aSource into aDest by the filter aFilterName ("FlateDecode"
// or "Fl", "ASCII85Decode" or "A85"). False for any other filter and for
// malformed ASCII85 data.
bool DecodeStreamFilter(const TMemoryStream& aSource, TMemoryStream& aDest, const std::string& aFilterName,
                        const TDecodeParms& aParms, int64_t aBaseOffset = 0);

// Inflates aCount bytes of aSource from aStart (-1 for either: the whole
// source) into aDest. The data is in the zlib format. Raises EReadException
// "Compressed data too large", "Compressed data is cut short" or zlib's
// message, each with the offset where reading stopped; a range outside the
// source raises "Compressed data extends past the end of the data".
void InflateStreamRange(const TMemoryStream& aSource, TMemoryStream& aDest, int64_t aStart, int64_t aCount,
                        int64_t aBaseOffset = 0);

// Undoes the predictor of aParms on aSource into aDest:
// - PNG predictors (10 and above): rows of a filter-type byte and the row's
//   bytes, each row decoded by its own type (None, Sub, Up, Average,
//   Paeth); aDest is emptied first; a trailing partial row is ignored.
// - 2 (TIFF) with 8-bit components: each component after the first pixel
//   of a row is added to the one a pixel before it.
// - Anything else: aSource is copied unchanged.
void ApplyPredictor(const TMemoryStream& aSource, TMemoryStream& aDest, const TDecodeParms& aParms);

// Decodes ASCII85 data (aCount bytes from aStart, -1: the whole source) up
// to its end marker "~>". Whitespace is skipped. Data without the marker
// decodes to nothing. False for a character outside the alphabet, a "z"
// inside a group or a group whose value does not fit 32 bits.
bool DecodeASCII85(const TMemoryStream& aSource, TMemoryStream& aDest, int64_t aStart, int64_t aCount);

// Decodes one group of 1 to 5 characters (or "z"); false when malformed.
// A one-character group writes nothing.
bool DecodeASCII85Group(const std::string& aGroup, TMemoryStream& aDest);

}  // namespace vc::pdf
