#include "layout/lookups/otlf_gpos_base.h"

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "variation/interpolators_gpos.h"
#include "variation/item_variation_store.h"

namespace vc {

void TAbstractGPOSLookupSub::WriteValueFields(TStream& aStream, uint16_t aValueFormat, const TOTGPOSValue& aValue) {
  if (aValueFormat & 0x0001) WriteInt16BE(aStream, aValue.XPlacement());
  if (aValueFormat & 0x0002) WriteInt16BE(aStream, aValue.YPlacement());
  if (aValueFormat & 0x0004) WriteInt16BE(aStream, aValue.XAdvance());
  if (aValueFormat & 0x0008) WriteInt16BE(aStream, aValue.YAdvance());
}

void TAbstractGPOSLookupSub::WriteEmptyValueRecord(TStream& aStream, uint16_t aValueFormat) {
  for (int bit = 0; bit < 8; ++bit)
    if (aValueFormat & (1u << bit)) WriteUInt16BE(aStream, 0);
}

void TAbstractGPOSLookupSub::WriteValueRecord(TStream& aStream, uint16_t aValueFormat, TGPOSValueLayers& aLayers,
                                              TTableOptimizer& aOptimizer) const {
  const TGPOSValueLayerMasterPrimary* layer = aLayers.DefaultMaster();
  WriteValueFields(aStream, aValueFormat, layer ? layer->Value() : TOTGPOSValue());
  if ((aValueFormat & 0x00F0) == 0) return;
  // A value the same in every layer varies nowhere: NULL device offsets,
  // without preparing an interpolator (most records of a variable font's
  // subtable whose format holds device fields for a few).
  bool varies = false;
  for (int i = 0; i < aLayers.Count() && !varies && layer; ++i) varies = !aLayers[i].Value().Matches(&layer->Value());
  if (!varies) {
    for (int field = 4; field <= 7; ++field)
      if (aValueFormat & (1u << field)) WriteUInt16BE(aStream, 0);
    return;
  }
  TGPOSValueInterpolator interpolator(&aLayers.Font().VariationAxes(), aLayers);
  interpolator.Prepare();
  for (int field = 4; field <= 7; ++field)
    if (aValueFormat & (1u << field)) {
      const uint16_t offset = WriteVariationIndex(aStream, field, interpolator, aOptimizer);
      WriteUInt16BE(aStream, offset);
    }
}

uint16_t TAbstractGPOSLookupSub::WriteVariationIndex(TStream& aStream, int aFieldNumber,
                                                     const IGPOSValueVariation& aVariation,
                                                     TTableOptimizer& aOptimizer) const {
  if (aFieldNumber < 4 || aFieldNumber > 7) return 0;
  TItemVariationStore& store = fFeatureSet->FontContainer()->ItemVariationStore();
  TItemVariationDataSubtable subtable;
  TDeltaSet& row = subtable.AddDeltaSet();
  for (int header = 0; header < aVariation.HeaderCount(); ++header) {
    const int32_t delta = aVariation.HeaderDelta(header, aFieldNumber);
    if (delta == 0) continue;
    subtable.RegionIndexes().Add(store.ForceRegion(aVariation.HeaderRegion(header)));
    row.Add(delta);
  }
  if (subtable.RegionIndexes().Count() == 0) return 0;
  TVarValueRecord record;
  store.MergeVariation(subtable, record);
  const int32_t position = static_cast<int32_t>(aStream.Position());
  return static_cast<uint16_t>(aOptimizer.OptStoreVariationIndex(aStream, position, TOffsetFormat::ofuint16, record));
}

}  // namespace vc
