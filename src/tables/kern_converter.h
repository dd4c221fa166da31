#pragma once
// Turning the pairs of a legacy `kern` table into GPOS pair kerning.
//
// The font importer converts a font's kern table into one pair-adjustment
// lookup named "KerningFromKernTable" (one subtable, one pair of one-glyph
// classes per kern pair, the value as the first glyph's XAdvance on the
// default master) and then decides whether a `kern` feature runs it or the
// font's own GPOS kerning wins.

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
};

}  // namespace vc
