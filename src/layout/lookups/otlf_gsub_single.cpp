#include "layout/lookups/otlf_gsub_single.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_reader.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_data.h"
#include "runtime/streams_stream.h"

namespace vc {

namespace {

// Loads the Coverage at aStart + aOffset; raises EReadException for an
// offset outside the stream.
void LoadCoverage(TStream& aStream, int64_t aStart, uint16_t aOffset, TOpenTypeCoverageTable& aCoverage) {
  if (aStart + aOffset >= aStream.Size()) throw EReadException("Coverage offset lies outside the table");
  aStream.SetPosition(aStart + aOffset);
  aCoverage.LoadFromStream(aStream);
}

}  // namespace

void TGSUBSingleLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  const int64_t start = aStream.Position();
  const uint16_t format = ReadUInt16BE(aStream);
  if (format != 1 && format != 2) RaiseError("Unknown Single Substitution Table format");
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  const TFontContainer* font = FeatureSet()->FontContainer();
  const auto valid = [&](int32_t aId) { return font && font->ValidGlyphId(aId); };
  std::vector<std::pair<int32_t, int32_t>> pairs;
  TOpenTypeCoverageTable coverage(FeatureSet());
  if (format == 1) {
    const uint16_t delta = ReadUInt16BE(aStream);
    LoadCoverage(aStream, start, coverageOffset, coverage);
    for (const GlyphID id : coverage.Items()) pairs.emplace_back(id, static_cast<uint16_t>(id + delta));
  } else {
    const uint16_t count = ReadUInt16BE(aStream);
    aStream.CheckRemaining(int64_t{count} * 2);
    std::vector<uint16_t> substitutes(count);
    for (uint16_t& id : substitutes) id = ReadUInt16BE(aStream);
    LoadCoverage(aStream, start, coverageOffset, coverage);
    const size_t n = std::min(substitutes.size(), coverage.Items().size());
    for (size_t i = 0; i < n; ++i) pairs.emplace_back(coverage.Items()[i], substitutes[i]);
  }
  CountLayoutReadItems(static_cast<int64_t>(pairs.size()));
  std::erase_if(pairs, [&](const std::pair<int32_t, int32_t>& p) { return !valid(p.first) || !valid(p.second); });

  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const auto addRule = [&](TGlyphClass* aInput, TGlyphClass* aOutput) {
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().Add(aInput);
    item->Output().Add(aOutput);
    fItems.Add(item.release());
  };
  if (format == 1 && pairs.size() >= 3) {
    TGlyphClass* sides[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
      std::unique_ptr<TGlyphClass> cls = classes.AddGlyphClass(TGlyphClassSource::gcsFont, "");
      for (const auto& p : pairs) cls->AddGlyphByID(side == 0 ? p.first : p.second);
      TGlyphClass* shared = cls.release();
      if (classes.ForceByClass(shared)) classes.CreateUniqueAutoClassName(shared, "SubstClass");
      sides[side] = shared;
    }
    addRule(sides[0], sides[1]);
    return;
  }
  for (const auto& [from, to] : pairs) addRule(classes.ForceByGlyphId(from), classes.ForceByGlyphId(to));
}

int32_t TGSUBSingleLookupSub::GetFullItemCount() const {
  int32_t count = 0;
  for (const TGSUBSimpleItem* item : fItems)
    if (item->Input().Count() > 0) count += item->Input().Get(0)->Glyphs().Count();
  return count;
}

bool TGSUBSingleLookupSub::GetSuggestedGlyphNameInfo(TGlyphNameData& aData) {
  bool result = false;
  for (const TGSUBSimpleItem* item : fItems) {
    if (item->Input().Count() == 0 || item->Output().Count() == 0) continue;
    const TGlyphContainerList& input = item->Input().Get(0)->Glyphs();
    const std::vector<TGlyphContainer*>& output = item->Output().Get(0)->Glyphs().Items();
    const auto found = std::find(output.begin(), output.end(), aData.Glyph);
    if (found == output.end()) continue;
    const auto p = static_cast<int32_t>(found - output.begin());
    if (p >= input.Count()) continue;
    aData.AddFromSingle().Glyphs.Add(input[p]);
    result = true;
  }
  return result;
}

}  // namespace vc
