#pragma once
// Turns a WOFF 1.0 or WOFF 2.0 file back into a plain sfnt, which the font
// importer then opens.
//
// WOFF 1 tables are inflated (zlib) to their declared sizes; WOFF 2 table
// data are inflated (brotli) to the sum of the declared sizes, and a
// transformed `glyf`/`loca` pair is rebuilt into glyf records and a loca
// table: simple glyphs from their points, composite records as stored. The
// result keeps the WOFF directory order; WOFF 2 tables carry checksum 0.
//
// Web fonts are untrusted. The directory, every table's offset and length
// and the compressed block lie inside the file (checked in 64 bits); more
// than 1 GiB of declared table data is refused before anything is
// allocated; inflating stops at the declared size; every read of the glyf
// transform stays inside its stream, and point and contour counts are
// checked against the streams before they are allocated. Bounds failures
// raise EReadException; the format's own refusals raise EWOFFException. A
// load that fails leaves the importer as it was.

#include <cstdint>
#include <memory>
#include <string>

#include "export/woff_data_types.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "tables/true_type_font_light.h"

namespace vc {

VC_DECLARE_EXCEPTION(EWOFFException, Exception)

class TWOFFImporter : public TObjectEx {
  VC_EXCEPTION_CLASS(EWOFFException)
  VC_LOG_TAG("WOFF2TTF")

public:
  TWOFFImporter();
  ~TWOFFImporter() override;

  // The largest sum of declared table sizes a web font may have.
  static constexpr int64_t kMaxTableData = int64_t(1) << 30;

  // Reads the whole file, then LoadWOFFFromStream.
  void LoadWOFFFromFile(const std::string& aFileName);
  // Reads a web font from position 0 of aStream. Raises EWOFFException
  // "Not a valid WOFF file", "WOFF2 collections not supported",
  // "Compressed size does not match decompressed size", "Transformed hmtx
  // table not yet supported", "Invalid transformed table combination",
  // "Invalid nContour value", "Bounding Box required for composite glyphs",
  // or for an index format unlike head's; EReadException for data outside
  // their bounds; the errors of the UIntBase128 reader and brotli pass
  // through.
  void LoadWOFFFromStream(TStream& aStream);
  // Writes the sfnt at position 0 of aStream: flavor and table count from
  // the header, directory in WOFF directory order, tables padded to four.
  void SaveTTFToStream(TStream& aStream);
  void SaveTTFToFile(const std::string& aFileName);

  // 1 or 2 once a file was read; 0 before.
  int WoffVersion() const { return fWoffVersion; }
  const TWOFF1Header& HeaderWOFF1() const { return fHeaderWOFF1; }
  const TWOFF2Header& HeaderWOFF2() const { return fHeaderWOFF2; }
  TSimpleTrueTypeFont& FontLight() { return *fFontLight; }

private:
  void ReadTablesWoff(TStream& aStream, TSimpleTrueTypeFont& aFont);
  void ReadTablesWoff2(TStream& aStream, TSimpleTrueTypeFont& aFont);
  void RebuildGlyfAndLoca(TSimpleTrueTypeFont& aFont, TTrueTypeTableInfo& aGlyf, TTrueTypeTableInfo& aLoca);

  std::unique_ptr<TSimpleTrueTypeFont> fFontLight;
  int fWoffVersion = 0;
  TWOFF1Header fHeaderWOFF1;
  TWOFF2Header fHeaderWOFF2;
};

}  // namespace vc
