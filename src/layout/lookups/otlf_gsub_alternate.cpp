#include "layout/lookups/otlf_gsub_alternate.h"

#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_reader.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"

namespace vc {

void TGSUBAlternateLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  if (ReadUInt16BE(aStream) != 1) RaiseError("ReadSubTableAlternate: Only SubstFormat 1 is supported!");
  const TCoveredGlyphArrays read = ReadCoveredGlyphArrays(
      aStream, start, "Expecting coverage table to be the same size as number of AlternateSets");
  const TFontContainer* font = FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  for (size_t i = 0; i < read.Covered.size(); ++i) {
    const std::vector<GlyphID>& alternates = read.Arrays[i];
    bool valid = !alternates.empty() && font->ValidGlyphId(read.Covered[i]);
    for (const GlyphID id : alternates) valid = valid && font->ValidGlyphId(id);
    if (!valid) continue;
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().Add(classes.ForceByGlyphId(read.Covered[i]));
    for (const GlyphID id : alternates) item->Output().Add(classes.ForceByGlyphId(id));
    fItems.Add(item.release());
  }
}

}  // namespace vc
