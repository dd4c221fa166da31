#pragma once
// The `post` table: the PostScript header values (italic angle, underline,
// fixed pitch) and, in format 2.0, the PostScript name of every glyph.
//
// Names are held as their stored Windows-1252 bytes (at most 255) and handed
// out as UTF-8 text. The importer reads names and metrics from it; the
// exporter adds one name per glyph in glyph order and writes it.

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/table_base.h"
#include "variation/variation_metrics.h"

namespace vc {

class TVarInstance;

struct TPostScriptNameEntry {
  // Windows-1252 bytes, at most 255.
  std::string PostScriptGlyphName;
};

class TTablePost : public TFontTable {
public:
  // Format 3.0, italic angle 0, underline position -217 and thickness 150,
  // not fixed-pitch, no names. Raises FontException "Creating Fonttable
  // TTablePost with tag <tag>" for any tag but "post".
  explicit TTablePost(const TTag& aTag = TTag("post"));

  // Reads the header and, for format 2.0, the names. Format 1.0 becomes 2.0
  // with the 258 standard Macintosh names; formats 2.5, 4.0 and unknown ones
  // are reported to the warning collector and read as 2.0 without names.
  // A name whose string lies past the string data is empty. The memory
  // fields are not kept. Raises EReadException, with the table unchanged,
  // when the header or the index array is cut short.
  void LoadFromStream(TStream& aStream) override;
  // Writes format 2.0 when there are names, else format 3.0 (32 bytes), with
  // memory fields 0; standard Macintosh names are written by their index,
  // every other name as a string of its own (once 258 + their number would
  // pass 65,535, as .notdef). Raises EWriteException, writing nothing, for
  // more than 65,535 names.
  void SaveToStream(TStream& aStream) const override;

  // 2.0 when there are names, else 3.0: what SaveToStream writes.
  TFixedRec FormatTypeToWrite() const;
  const TFixedRec& FormatType() const { return fFormatType; }
  void SetFormatType(const TFixedRec& aValue) { fFormatType = aValue; }
  // Replaces the names with the 258 standard Macintosh names and sets format
  // 2.0. Raises FontException "Can't change Post FormatType <major>.<minor>
  // to Format 2" unless the format is 1.0.
  void ConvertFormat1ToFormat2();

  uint16_t NumberOfEntries() const { return static_cast<uint16_t>(PostScriptNameEntries.size()); }
  // The name of entry aIndex as UTF-8; empty when aIndex is negative or not
  // below the number of entries.
  std::string GetPostScriptName(int aIndex) const;
  // Replaces the name of an existing entry. Raises FontException
  // "SetPostScriptName Index <i>, Value <v>, while count is <n>" when aIndex
  // is not an entry's index.
  void SetPostScriptName(int aIndex, const std::string& aValue);
  // Appends an entry; the text is stored in Windows-1252, cut to 255 bytes.
  void AddPostScriptName(const std::string& aValue);

  // The italic angle into the extended metrics.
  void GlobalMetricsImport(TMetricsExtended& aMetricsExtended) const;
  // Underline thickness and position into unds and undo.
  void VariationMetricsImport(TVariationMetrics& aVariationMetrics) const;
  // Fills the header for writing: the italic angle from the extended
  // metrics, underline thickness and position from unds and undo, and fixed
  // pitch 1 when the instance's PANOSE is Latin text (family type 2) and
  // monospaced (proportion 9), else 0. Raises, with the table unchanged,
  // EWriteException naming the field when an underline value does not fit
  // 16 bits or the angle does not fit 16.16.
  void ExportData(const TVariationMetrics& aVariationMetrics, const TMetricsExtended& aMetricsExtended,
                  const TVarInstance& aVarInstance);

  std::vector<TPostScriptNameEntry> PostScriptNameEntries;
  TFixedRec ItalicAngle{};
  int16_t UnderlinePosition = -217;
  int16_t UnderlineThickness = 150;
  uint32_t IsFixedPitch = 0;

private:
  TFixedRec fFormatType{0, 3};
};

}  // namespace vc
