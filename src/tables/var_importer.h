#pragma once
// Import of a font's variation tables into the variable-font model of a font
// container (TVarImporter): `fvar` gives the axes and named instances,
// `avar` the axes' value maps, `STAT` the style attributes (and axes that
// only STAT names), `gvar` the glyphs' tuple variations, `MVAR` the masters'
// font-wide metrics, and `HVAR`/`VVAR` the advances and vertical origins of
// the master layers.
//
// The font importer makes one object per import and calls, each only when
// its table exists: LoadFromStreamFvar; (default instance and outlines);
// LoadFromStreamGvar, LoadFromStreamAvar, LoadFromStreamSTAT,
// LoadFromStreamMVAR; InstantiateMasters; then LoadFromStreamHVAR and
// LoadFromStreamVVAR (fonts with CFF2 outlines). Each loader takes the
// table's bytes from the stream's position to its end; every offset counts
// from that position.
//
// The tables are untrusted: every offset, count and record size is checked
// against the table before anything is read or allocated, and a loader that
// raises leaves the model as it was. Version errors raise FontException, a
// table that contradicts the font EVARException, damaged data
// EReadException; each of them ends the import. What the import survives
// (a glyph whose variation data is damaged, tables a static font should not
// have, table versions that are not read) is listed in Warnings.

#include <memory>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"
#include "tables/var_exception.h"

namespace vc {

class TFontContainer;
class TGlyphVariations;
class TItemVariationStore;
class TMVValueRecords;
class TStream;
class TVarTableWindow;

class TVarImporter : public TObjectEx {
  VC_EXCEPTION_CLASS(EVARException)
  VC_LOG_TAG("VarImporter")

public:
  // aFontContainer: the font the tables go into (not owned).
  explicit TVarImporter(TFontContainer& aFontContainer);
  ~TVarImporter() override;
  TVarImporter(const TVarImporter&) = delete;
  TVarImporter& operator=(const TVarImporter&) = delete;

  // Appends one axis per axis record (in use, the first one selected) and
  // one included named instance per instance record, its coordinates in
  // user values; renumbers the axes. Raises FontException "Unknown fvar
  // table version (%d.%d)" for a major version other than 1, EReadException
  // for records past the table, an axis record shorter than 20 bytes, an
  // instance record shorter than its coordinates and flags, or an axis
  // whose default lies outside its range.
  void LoadFromStreamFvar(TStream& aStream);
  // Gives the font's first axisCount axes their segment maps. A major
  // version other than 1 is ignored (warning). Raises EVARException
  // "Unexpected value for AxisCount in avar" for more axes than the font
  // has; EReadException for maps past the table (no axis changed then).
  void LoadFromStreamAvar(TStream& aStream);
  // Reads every glyph's tuple variations (one list per glyph, empty for a
  // glyph without data). Raises FontException "Unknown gvar table version
  // (%d.%d)", EVARException "Unexpected value for AxisCount in gvar" /
  // "Unexpected value for GlyphCount in gvar" when the table does not fit
  // the font, EReadException for shared tuples or offsets past the table or
  // offsets going down. A glyph whose own data is damaged keeps no
  // variations and is named in Warnings.
  void LoadFromStreamGvar(TStream& aStream);
  // Fills the style attributes: the elided fallback name ID (minor version
  // 1 and later), the axes' ordering (axes fvar does not have are appended,
  // not in use) and the axis value records of formats 1 to 4 (others are
  // skipped). A major version other than 1 is ignored. Raises EVARException
  // "Axis not found in VariationAxes" for an axis index beyond the design
  // axes, EReadException for records past the table; nothing changes then.
  void LoadFromStreamSTAT(TStream& aStream);
  // Reads the value records and the item variation store for
  // InstantiateMasters. Raises FontException "Unknown MVAR table version
  // (%d.%d)", EReadException for a record shorter than 8 bytes or anything
  // past the table.
  void LoadFromStreamMVAR(TStream& aStream);
  // Builds masters and master layers from what was read: named instances
  // move to design coordinates; a master exists at the start, peak and end
  // of every glyph variation region; masters get their MVAR metrics; every
  // glyph gets a layer (from its deltas) at each master its regions name.
  void InstantiateMasters();
  // The advance widths (HVAR) or advance heights and vertical origins
  // (VVAR) of the master layers of masters other than the default: the
  // default master layer's value plus the store's delta at the master.
  // A major version other than 1 is ignored; a delta-set index map of an
  // unknown format drops the table (warning). Raises EReadException for
  // anything past the table; no layer changes then.
  void LoadFromStreamHVAR(TStream& aStream);
  void LoadFromStreamVVAR(TStream& aStream);
  // Fonts with CFF2 outlines, after InstantiateMasters and before HVAR and
  // VVAR: their master layers are made before hmtx and vmtx are read, so
  // every master layer of a master other than the default takes the
  // advance width and height of the glyph's default master layer.
  void InitMasterAdvances();

  // What was read of gvar, one list per glyph.
  TGlyphVariations& GlyphVariations() const { return *fGlyphVariations; }
  // Problems the import went on after, in the order met.
  const std::vector<std::string>& Warnings() const { return fWarnings; }

private:
  enum class TMetricKind { mkAdvanceWidth, mkAdvanceHeight, mkVerticalOrigin };
  struct TDeltaSetEntry {
    int Outer = 0;
    int Inner = 0;
  };

  // False (with a warning) when the font has no axes in use: the table is
  // then skipped.
  bool FontIsVariable(const char* aTag);
  // The entries for every glyph of the delta-set index map at aOffset, or
  // the implicit map for offset 0. False (with a warning) for a map of an
  // unknown format.
  bool ReadDeltaSetIndexMap(TVarTableWindow& aTable, uint32_t aOffset, const char* aTag,
                            std::vector<TDeltaSetEntry>& aEntries);
  void ApplyMetricDeltas(const TItemVariationStore& aStore, const std::vector<TDeltaSetEntry>& aEntries,
                         TMetricKind aKind);
  void LoadMetricsVariations(TStream& aStream, bool aVertical);
  void ApplyMetricsVariations();
  void Warn(const std::string& aText) { fWarnings.push_back(aText); }

  TFontContainer& fFontContainer;
  std::unique_ptr<TGlyphVariations> fGlyphVariations;
  std::unique_ptr<TMVValueRecords> fValueRecords;
  std::unique_ptr<TItemVariationStore> fItemVariationStore;
  std::vector<std::string> fWarnings;
};

}  // namespace vc
