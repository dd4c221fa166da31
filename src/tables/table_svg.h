#pragma once
// The `SVG ` table: SVG documents for glyph ranges. Documents are held
// uncompressed; reading inflates gzip-compressed ones (with caps on how
// much a table may inflate to), writing compresses every document.
//
// The exporter adds one document per glyph with AddDocument, which marks
// the document's root element with the glyph's id through
// SetSVGDocumentRootId, the helper every place that tags glyph documents
// uses.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fontdata/table_base.h"

namespace vc {

class TSVGDocument : public TObjectEx {
public:
  uint16_t StartGlyphID = 0;
  uint16_t EndGlyphID = 0;
  // The uncompressed SVG text.
  TMemoryStream Document;
};

class TTableSVG : public TFontTable {
public:
  // The most one document, and all documents of a table together (a shared
  // document counted once per entry), may inflate to.
  static constexpr int64_t kMaxDocumentSize = int64_t(32) << 20;
  static constexpr int64_t kMaxTableSize = int64_t(256) << 20;

  // Version 0, no documents. Raises FontException "Creating Fonttable
  // TTableSVG with tag <tag>" for any tag but "SVG ".
  explicit TTableSVG(const TTag& aTag = TTag("SVG "));

  uint16_t Version() const { return fVersion; }
  void Clear() { SVGDocuments.clear(); }
  // True when there are no documents.
  bool IsEmpty() const override { return SVGDocuments.empty(); }

  // Reads every document record; each gets its own copy of its document,
  // inflated when it is gzip data. Raises FontException "Unknown SVG table
  // version (<v>)" for a version other than 0, leaving the table cleared;
  // raises EReadException, leaving the table unchanged, when a record or
  // document lies outside the table, gzip data are damaged, or a document or
  // the table would inflate past its cap.
  void LoadFromStream(TStream& aStream) override;
  // Writes version 0 and every document in list order, each compressed as
  // gzip data at the best compression, none shared. Raises EWriteException,
  // writing nothing, for more than 65,535 documents or offsets past 32 bits.
  void SaveToStream(TStream& aStream) const override;

  // Appends a document for glyph aGlyphIndex alone: aColorSVGDocument (from
  // its start) with the root element's "id" set to "glyph<index>"; when it
  // cannot be parsed as XML, its bytes unchanged. aColorSVGDocument's
  // position is left at its end.
  TSVGDocument* AddDocument(uint16_t aGlyphIndex, TMemoryStream& aColorSVGDocument);

  std::vector<std::unique_ptr<TSVGDocument>> SVGDocuments;

private:
  uint16_t fVersion = 0;
};

// aDocument with the "id" attribute of its root element set to aId (added
// when missing, replaced when present), everything else kept: declaration,
// doctype, comments, processing instructions, whitespace, line ends and
// character and entity references are written as they stand, and no entity
// is expanded. Returns false, leaving aResult alone, when aDocument is not
// well-formed XML, has no root element, or cannot be written back without
// changing its meaning.
bool SetSVGDocumentRootId(std::string_view aDocument, const std::string& aId, std::string& aResult);
// aDocument without the "id" attribute of its root element, kept as
// SetSVGDocumentRootId keeps it. Returns false, leaving aResult alone, when
// the root has no "id" equal to aId or the document cannot be rewritten.
bool RemoveSVGDocumentRootId(std::string_view aDocument, const std::string& aId, std::string& aResult);

}  // namespace vc
