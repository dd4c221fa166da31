#include "layout/lookups/otlf_gsub_multiple.h"

#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_reader.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"

namespace vc {

void TGSUBMultipleLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  if (ReadUInt16BE(aStream) != 1) RaiseError("ReadSubTableMultiple: Only SubstFormat 1 is supported!");
  const TCoveredGlyphArrays read =
      ReadCoveredGlyphArrays(aStream, start, "Expecting coverage table to be the same size as number of Sequences");
  const TFontContainer* font = FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  for (size_t i = 0; i < read.Covered.size(); ++i) {
    const std::vector<GlyphID>& sequence = read.Arrays[i];
    bool valid = font->ValidGlyphId(read.Covered[i]);
    for (const GlyphID id : sequence) valid = valid && font->ValidGlyphId(id);
    if (!valid) continue;
    if (sequence.empty()) LogWarning("Invalid multiple substitution sequence found! GlyphCount = 0!");
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().Add(classes.ForceByGlyphId(read.Covered[i]));
    for (const GlyphID id : sequence) item->Output().Add(classes.ForceByGlyphId(id));
    fItems.Add(item.release());
  }
}

}  // namespace vc
