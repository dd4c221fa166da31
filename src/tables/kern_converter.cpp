#include "tables/kern_converter.h"

#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "tables/table_kern.h"
#include "variation/font_masters.h"

namespace vc {

TAbstractFeatureSetLookup* TKerningConverter::KernToGPOS(TOpenTypeFeatureSet& aFeatureSet,
                                                         const TTableKern& aKernTable) {
  TFontContainer* font = aFeatureSet.FontContainer();
  TFontMaster* master = font ? font->FontMasters().DefaultMaster() : nullptr;
  if (!master) RaiseError("The font has no default master for the kerning from the kern table.");

  TAbstractFeatureSetLookup* lookup = aFeatureSet.AddLookup(lkGPOSPairAdjustment);
  lookup->SetName(kLookupName);
  auto* subTable = dynamic_cast<TGPOSPairLookupSub*>(lookup->AddSubTable());

  TGlyphClassList& classes = aFeatureSet.GlyphClasses();
  classes.BeginFastGlyphId();
  try {
    for (int i = 0; i < aKernTable.Count(); ++i) {
      const TKerningPairEx& kern = *aKernTable.Get(i);
      if (!font->ValidGlyphId(kern.Left) || !font->ValidGlyphId(kern.Right)) continue;
      auto pair = std::make_unique<TGPOSPair>(&aFeatureSet, classes.ForceByGlyphId(kern.Left),
                                              classes.ForceByGlyphId(kern.Right));
      pair->LayersFirst().AddMaster(master)->Value().SetXAdvance(kern.Value);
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

}  // namespace vc
