#pragma once
// Turning the pairs of a legacy `kern` table into GPOS pair kerning, and
// plain GPOS pair kerning back into a `kern` table.
//
// The font importer converts a font's kern table into one pair-adjustment
// lookup named "KerningFromKernTable" (one subtable, one pair of one-glyph
// classes per kern pair, the value as the first glyph's XAdvance on the
// default master) and then decides whether a `kern` feature runs it or the
// font's own GPOS kerning wins. GPOSToKern goes the other way for a caller
// that wants a legacy table from the layout.

#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TOpenTypeFeatureSet;
class TTableKern;

class TKerningConverter : public TObjectEx {
  VC_LOG_TAG("KerningConverter")

public:
  // The name of the lookup KernToGPOS makes.
  static constexpr const char* kLookupName = "KerningFromKernTable";

  // Appends a GPOS pair lookup with the table's pairs, in table order, to
  // aFeatureSet and returns it; no feature runs it yet. Pairs naming a
  // glyph the font does not have are left out. The feature set must belong
  // to a font with a default master.
  TAbstractFeatureSetLookup* KernToGPOS(TOpenTypeFeatureSet& aFeatureSet, const TTableKern& aKernTable);

  // Replaces the pairs of aKernTable with the plain kerning of aFeatureSet:
  // every pair lookup some feature runs, once each in the order the
  // features reach them; of those, the subtables that adjust only the first
  // glyph's advance (value formats 0x0004 and 0); of those, the pairs whose
  // default-master advance is not 0, for every glyph of the first class
  // against every glyph of the second class when both glyphs have a code
  // point above 0. The table keeps at most TTableKern::kMaxPairs pairs and
  // no two of the same glyphs (the first found stays).
  void GPOSToKern(TOpenTypeFeatureSet& aFeatureSet, TTableKern& aKernTable);
};

}  // namespace vc
