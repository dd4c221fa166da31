/*
 * Converts pair kerning in both directions between a kern table and GPOS pair lookups. KernToGPOS
 * makes one new lookup and fills its subtable pair by pair on the font's default master.
 * GPOSToKern narrows the feature set's lookups with a filter, then expands class pairs into single
 * glyph pairs.
 */
#include "tables/kern_converter.h"

#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "tables/otlf_featurearray.h"
#include "tables/table_kern.h"
#include "variation/font_masters.h"

namespace vc {

TAbstractFeatureSetLookup* TKerningConverter::KernToGPOS(TOpenTypeFeatureSet& aFeatureSet,
                                                         const TTableKern& aKernTable) {
  TFontContainer* font = aFeatureSet.FontContainer();
  TFontMaster* master = font ? font->FontMasters().DefaultMaster() : nullptr;
  // Also covers a feature set without a font; raised before AddLookup, so the feature set is still
  // unchanged.
  if (!master) RaiseError("The font has no default master for the kerning from the kern table.");

  TAbstractFeatureSetLookup* lookup = aFeatureSet.AddLookup(lkGPOSPairAdjustment);
  lookup->SetName(kLookupName);
  auto* subTable = dynamic_cast<TGPOSPairLookupSub*>(lookup->AddSubTable());

  TGlyphClassList& classes = aFeatureSet.GlyphClasses();
  // Has to be matched by EndFastGlyphId on every way out, which is why the loop below ends it in
  // the catch block as well.
  classes.BeginFastGlyphId();
  try {
    for (int i = 0; i < aKernTable.Count(); ++i) {
      const TKerningPairEx& kern = *aKernTable.Get(i);
      if (!font->ValidGlyphId(kern.Left) || !font->ValidGlyphId(kern.Right)) continue;
      auto pair = std::make_unique<TGPOSPair>(&aFeatureSet, classes.ForceByGlyphId(kern.Left),
                                              classes.ForceByGlyphId(kern.Right));
      pair->LayersFirst().AddMaster(master)->Value().SetXAdvance(kern.Value);
      // The second glyph gets a layer for the master but no value, since a kern pair moves only
      // the first glyph's advance.
      pair->LayersSecond().AddMaster(master);
      subTable->Items().Add(pair.release());
    }
  } catch (...) {
    classes.EndFastGlyphId();
    throw;
  }
  classes.EndFastGlyphId();
  return lookup;
}

namespace {

// A glyph without code points, or whose only code point is 0, does not count.
bool HasCodePointAboveZero(const TGlyphContainer* aGlyph) {
  for (const int32_t code : aGlyph->CodePoints().Items())
    if (code > 0) return true;
  return false;
}

}  // namespace

void TKerningConverter::GPOSToKern(TOpenTypeFeatureSet& aFeatureSet, TTableKern& aKernTable) {
  // Cleared before filtering, so a feature set without usable pairs leaves an empty table.
  aKernTable.Clear();
  TOpenTypeFeatureArray filter(aFeatureSet);
  filter.RemoveGSUB();
  filter.RemoveAllGPOSLookupsExcept(lkGPOSPairAdjustment);
  filter.RemoveDuplicateLookups();
  for (const auto& entry : filter.Entries()) {
    const TFeatureSetLookupSubList& subTables = entry->Lookup()->SubTables();
    for (int32_t s = 0; s < subTables.Count(); ++s) {
      const auto* subTable = dynamic_cast<const TGPOSPairLookupSub*>(subTables.Get(s));
      // 0x0004 is the XAdvance bit of a GPOS value format. A left format of 0x0005 also shifts the
      // glyph's placement, which one kern value cannot express, so the whole subtable is skipped.
      if (!subTable || subTable->GetValueFormatsLeft() != 0x0004 || subTable->GetValueFormatsRight() != 0) continue;
      for (int32_t p = 0; p < subTable->Items().Count(); ++p) {
        const TGPOSPair* pair = subTable->Items().Get(p);
        const TGPOSValueLayerMasterPrimary* first = pair->LayersFirst().DefaultMaster();
        if (!first || first->Value().XAdvance() == 0 || !pair->ClassFirst() || !pair->ClassSecond()) continue;
        const int16_t value = first->Value().XAdvance();
        // Every left glyph meets every right glyph: classes of 2 and 3 encoded glyphs with value
        // -40 give 6 kern pairs of -40.
        for (const TGlyphContainer* left : pair->ClassFirst()->Glyphs().Items()) {
          if (!HasCodePointAboveZero(left)) continue;
          for (const TGlyphContainer* right : pair->ClassSecond()->Glyphs().Items())
            if (HasCodePointAboveZero(right))
              aKernTable.AddKerningPairNew(left->GlyphIndex(), right->GlyphIndex(), value);
        }
      }
    }
  }
  aKernTable.RemoveDuplicates();
}

}  // namespace vc
