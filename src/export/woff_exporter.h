#pragma once
// Turns a finished sfnt font file into web fonts: WOFF 1.0 and WOFF 2.0.
//
// The font is read once, as raw tables (TSimpleTrueTypeFont); nothing is
// imported. WOFF 1 stores every table zlib-compressed where that is
// smaller; WOFF 2 compresses all tables in one brotli stream, the `glyf`
// and `loca` tables in the glyf transform where it is not larger, made from
// the raw records: points, flags, contour ends, instructions and component
// records as stored, and a box only where a simple glyph's stored box
// differs from its points' box (composites always carry theirs).
//
// Offsets in the written file count from the position of the output
// stream when writing began. A writer builds the whole file in memory and
// raises before anything reaches a file.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "tables/true_type_font_light.h"

namespace vc {

VC_DECLARE_EXCEPTION(EWOFFExportAborted, Exception)

class TWOFFExporter : public TObjectEx {
  VC_LOG_TAG("TTF2WOFF")

public:
  // Makes the next header or directory write raise EWOFFExportAborted.
  void Abort() { fAborted = true; }

  // Reads the whole file, then LoadTTFFromStream. Errors of the file and of
  // the light reader ("Not a valid TrueTypeFont", bounds) pass through.
  void LoadTTFFromFile(const std::string& aFileName);
  void LoadTTFFromStream(TStream& aStream);

  // Writes a WOFF 1 file at the position of aStream. Raises Exception
  // "Input font does not contain a (valid) HEAD table" without a `head` of
  // 54 bytes or more.
  void SaveWOFFToStreamWoff(TStream& aStream);
  // Writes a WOFF 2 file at the position of aStream; raises as the WOFF 1
  // writer does, and EBrotliCompressionError when brotli fails.
  void SaveWOFFToStreamWoff2(TStream& aStream);
  // The same into memory, then the file (atomically).
  void SaveWOFFToFileWoff(const std::string& aFileName);
  void SaveWOFFToFileWoff2(const std::string& aFileName);

  // Builds the transformed `glyf` of the loaded font into aOut and answers
  // true; false (aOut empty) when the font has no `glyf` and `loca`, or
  // when its records cannot be transformed (a damaged record, a `loca` that
  // does not fit `maxp`), in which case the tables are stored as they are.
  bool BuildTransformedGlyf(std::vector<uint8_t>& aOut) const;

  TSimpleTrueTypeFont& FontLight() { return fFontLight; }

private:
  void CheckAborted() const;
  // The raw head table; raises the HEAD message when it is missing or short.
  const TMemoryStream& HeadTable() const;
  void WriteHeaderWoff(TStream& aOut, uint32_t aSignature, uint32_t aLength, uint32_t aCompressedSize) const;

  bool fAborted = false;
  TSimpleTrueTypeFont fFontLight;
};

}  // namespace vc
