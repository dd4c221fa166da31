#include "layout/lookups/otlf_gsub_single.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_data.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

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
  fReadInOrder = -1;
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
    pairs.reserve(coverage.Items().size());
    for (const GlyphID id : coverage.Items()) pairs.emplace_back(id, static_cast<uint16_t>(id + delta));
  } else {
    const uint16_t count = ReadUInt16BE(aStream);
    aStream.CheckRemaining(int64_t{count} * 2);
    // Read as one block, then turned from big-endian in place.
    std::vector<uint16_t> substitutes(count);
    if (count > 0) aStream.ReadBuffer(substitutes.data(), int64_t{count} * 2);
    for (uint16_t& id : substitutes) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(&id);
      id = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    }
    LoadCoverage(aStream, start, coverageOffset, coverage);
    const size_t n = std::min(substitutes.size(), coverage.Items().size());
    pairs.reserve(n);
    for (size_t i = 0; i < n; ++i) pairs.emplace_back(coverage.Items()[i], substitutes[i]);
  }
  CountLayoutReadItems(static_cast<int64_t>(pairs.size()));
  std::erase_if(pairs, [&](const std::pair<int32_t, int32_t>& p) { return !valid(p.first) || !valid(p.second); });

  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const auto addRule = [&](TGlyphClass* aInput, TGlyphClass* aOutput) {
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().Add(aInput);
    item->Output().Add(aOutput);
    // Numbered as SortItems numbers the rules.
    item->SetItemIndex(fItems.Count());
    fItems.Add(item.release());
  };
  if (format == 1 && pairs.size() >= 3) {
    TGlyphClass* sides[2] = {nullptr, nullptr};
    std::vector<GlyphID> ids(pairs.size());
    for (int side = 0; side < 2; ++side) {
      std::unique_ptr<TGlyphClass> cls = classes.AddGlyphClass(TGlyphClassSource::gcsFont, "");
      for (size_t i = 0; i < pairs.size(); ++i)
        ids[i] = static_cast<GlyphID>(side == 0 ? pairs[i].first : pairs[i].second);
      cls->AddGlyphsByID(ids.data(), ids.size());
      TGlyphClass* shared = cls.release();
      if (classes.ForceByClass(shared)) classes.CreateUniqueAutoClassName(shared, "SubstClass");
      sides[side] = shared;
    }
    addRule(sides[0], sides[1]);
    return;
  }
  // The classes of both sides are made in one go: for each rule the
  // substitute's class, then the input's. That is the order the class list
  // has always been filled in, and the list's order is part of the model.
  std::vector<int32_t> ids;
  ids.reserve(2 * pairs.size());
  for (const auto& [from, to] : pairs) {
    ids.push_back(to);
    ids.push_back(from);
  }
  // Left unset: ForceByGlyphIds fills every entry.
  const std::unique_ptr<TGlyphClass*[]> sides(new TGlyphClass*[ids.size()]);
  classes.ForceByGlyphIds(ids.data(), ids.size(), sides.get());
  const int32_t first = fItems.Count();
  fItems.Reserve(first + static_cast<int32_t>(pairs.size()));
  for (size_t i = 0; i < pairs.size(); ++i) addRule(sides[2 * i + 1], sides[2 * i]);
  // Coverage glyphs come in ascending order in a sound font: sorting then
  // has nothing to move, mark or number.
  const bool ascending = std::adjacent_find(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
                           return a.first >= b.first;
                         }) == pairs.end();
  if (first == 0 && ascending) fReadInOrder = fItems.Count();
}

void TGSUBSingleLookupSub::SortReadItems() {
  const int32_t inOrder = std::exchange(fReadInOrder, -1);
  if (inOrder >= 0 && inOrder == fItems.Count()) return;
  SortItems();
}

namespace {

// Hands every glyph pair of the rules of aItems, in order, to aVisit
// (input glyph, output glyph; rules with an empty class give none) until it
// answers false; false then.
template <typename TVisit>
bool ForEachGlyphPair(const TGSUBSimpleList& aItems, TVisit&& aVisit) {
  for (const TGSUBSimpleItem* item : aItems) {
    const TGlyphClass* input = item->Input()[0];
    const TGlyphClass* output = item->Output()[0];
    const int32_t inputs = ClassGlyphCount(input);
    const int32_t outputs = ClassGlyphCount(output);
    if (inputs == 0 || outputs == 0) continue;
    const bool paired = inputs == outputs && inputs > 1;
    for (int32_t i = 0; i < inputs; ++i)
      if (!aVisit(input->Glyphs()[i], output->Glyphs()[paired ? i : 0])) return false;
  }
  return true;
}

// The glyph indexes of the flattened pairs of aItems while every input glyph
// lies after the one before it (rules sorted by input, mostly of one glyph
// each): then no input glyph repeats and the pairs are in order as made, as
// GetFlatList would give them. False, at the first input glyph out of that
// order, otherwise.
bool FlatIdsInOrder(const TGSUBSimpleList& aItems, std::vector<std::pair<int32_t, int32_t>>& aIds) {
  aIds.clear();
  aIds.reserve(static_cast<size_t>(aItems.Count()));
  int32_t last = -1;
  return ForEachGlyphPair(aItems, [&](const TGlyphContainer* aInput, const TGlyphContainer* aOutput) {
    const int32_t left = aInput->TGlyphContainer::GlyphIndex();
    if (left <= last) return false;
    last = left;
    aIds.emplace_back(left, aOutput->TGlyphContainer::GlyphIndex());
    return true;
  });
}

}  // namespace

void TGSUBSingleLookupSub::GetFlatList(TFlatItemList& aList) const {
  ForEachGlyphPair(fItems, [&aList](TGlyphContainer* aInput, TGlyphContainer* aOutput) {
    aList.AddUnique(aInput, aOutput);
    return true;
  });
  aList.SortByGlyphId();
}

bool TGSUBSingleLookupSub::HasCommonDelta(const TFlatItemList& aList) {
  const auto delta = [](const TFlatListItem& aPair) {
    return AsUInt16(int64_t{aPair.Right->GlyphIndex()} - aPair.Left->GlyphIndex());
  };
  for (const TFlatListItem& pair : aList.Items())
    if (delta(pair) != delta(aList.Items().front())) return false;
  return true;
}

void TGSUBSingleLookupSub::BuildCoverage(const TFlatItemList& aList, TOpenTypeCoverageTable& aCoverage) {
  aCoverage.Clear();
  for (const TFlatListItem& pair : aList.Items()) aCoverage.Add(static_cast<GlyphID>(pair.Left->GlyphIndex()));
}

void TGSUBSingleLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const {
  const int64_t start = aStream.Position();
  // Each pair's glyph indexes, read once (the glyphs lie all over memory):
  // the coverage, the common delta and the substitutes come from them.
  std::vector<std::pair<int32_t, int32_t>> ids;
  if (!FlatIdsInOrder(fItems, ids)) {
    TFlatItemList flat;
    GetFlatList(flat);
    ids.resize(flat.Items().size());
    for (size_t i = 0; i < ids.size(); ++i) {
      const TFlatListItem& pair = flat.Items()[i];
      ids[i] = {pair.Left->TGlyphContainer::GlyphIndex(), pair.Right->TGlyphContainer::GlyphIndex()};
    }
  }
  if (ids.size() > 0xFFFF)
    throw EWriteException(Format("Single substitution subtable has too many glyphs (%d)", {static_cast<int32_t>(ids.size())}));
  TOpenTypeCoverageTable coverage(FeatureSet());
  for (const auto& id : ids) coverage.Add(static_cast<GlyphID>(id.first));
  const auto delta = [](const std::pair<int32_t, int32_t>& aIds) {
    return AsUInt16(int64_t{aIds.second} - aIds.first);
  };
  const bool format1 = std::all_of(ids.begin(), ids.end(), [&](const auto& aIds) { return delta(aIds) == delta(ids.front()); });
  WriteUInt16BE(aStream, format1 ? 1 : 2);
  WriteUInt16BE(aStream, aOptimizer->OptStoreCoverage(aStream, static_cast<int32_t>(start + 2), TOffsetFormat::ofuint16, coverage));
  if (format1) {
    WriteUInt16BE(aStream, ids.empty() ? 0 : delta(ids.front()));
    return;
  }
  // glyphCount and the substitutes, stored big-endian into one block.
  std::vector<uint8_t> words(2 + 2 * ids.size());
  const auto put = [&words](size_t aAt, uint16_t aValue) {
    words[aAt] = static_cast<uint8_t>(aValue >> 8);
    words[aAt + 1] = static_cast<uint8_t>(aValue);
  };
  put(0, static_cast<uint16_t>(ids.size()));
  size_t at = 2;
  for (const auto& id : ids) {
    put(at, static_cast<uint16_t>(id.second));
    at += 2;
  }
  aStream.WriteBuffer(words.data(), static_cast<int64_t>(words.size()));
}

bool TGSUBSingleLookupSub::IncludesGlyph(const TGlyphContainer* aGlyph) const {
  // The rules the index stands for, then those from its barrier on.
  return TGlyphRuleIndex::FirstRule(RuleIndex(), aGlyph, [&](int32_t aRule) {
           const TGSUBSimpleItem* item = fItems.Get(aRule);
           return item->Input().Count() > 0 && item->Input()[0] && item->Input()[0]->Glyphs().Contains(aGlyph);
         }) >= 0;
}

int32_t TGSUBSingleLookupSub::GetFullItemCount() const {
  return SumInputGlyphs(false, "Single substitution with 0 glyphclasses in input??");
}

int32_t TGSUBSingleLookupSub::MarkGlyphFlags() {
  int32_t flagged = 0;
  for (const TGSUBSimpleItem* item : fItems) {
    TGlyphClass* input = item->Input()[0];
    TGlyphClass* output = item->Output()[0];
    const int32_t inputs = ClassGlyphCount(input);
    const int32_t outputs = ClassGlyphCount(output);
    if (inputs == 0 || outputs == 0) continue;
    const bool single = input->IsSingleClass() || output->IsSingleClass();
    const int32_t n = single ? 1 : std::min(inputs, outputs);
    const TGlyphContainer* in = input->Glyphs()[0];
    const TGlyphContainer* out = output->Glyphs()[0];
    if (in->IsAccessible()) flagged += output->MarkGlyphFlags(TGlyphContainerFlag::gfOTLFGSUB, n);
    if (out->OTTypeUsed() != TGlyphOpenTypeType::gotLigature && in->OTTypeCalc() == TGlyphOpenTypeType::gotBase)
      output->SetOTTypeCalc(TGlyphOpenTypeType::gotBase, 0);
    if (in->OTTypeUsed() == TGlyphOpenTypeType::gotLigature)
      output->SetOTTypeCalc(TGlyphOpenTypeType::gotLigature, in->LigaCompCountUsed());
  }
  return flagged;
}

void TGSUBSingleLookupSub::MoveCodepoints() {
  TFontContainer* font = FeatureSet()->FontContainer();
  if (!font) return;  // nowhere to map the code points to
  for (const TGSUBSimpleItem* item : fItems) {
    const TGlyphClass* input = item->Input()[0];
    const TGlyphClass* output = item->Output()[0];
    const int32_t outputs = ClassGlyphCount(output);
    for (int32_t i = 0; i < ClassGlyphCount(input); ++i) {
      TGlyphContainer* from = input->Glyphs()[i];
      TGlyphContainer* to = ClassGlyphAt(output, i < outputs ? i : 0);
      if (from == to || from->CodePoints().Count() == 0) continue;
      const std::vector<int32_t> codepoints = from->CodePoints().Items();
      from->ClearCodePoints();
      font->AddCharacters(codepoints, to->GlyphIndex());
    }
  }
}

void TGSUBSingleLookupSub::BuildAutoClasses() {
  if (fItems.Count() < 3) return;
  const auto firsts = [&](int32_t aIndex, int32_t& aIn, int32_t& aOut) {
    const TGSUBSimpleItem* item = fItems[aIndex];
    aIn = item->Input().Count() > 0 ? item->Input().FirstGlyphIndex() : -1;
    aOut = item->Output().Count() > 0 ? item->Output().FirstGlyphIndex() : -1;
    return aIn >= 0 && aOut >= 0;
  };
  // From the last rule back: a run ends at 'last' and grows while each rule
  // is one glyph below the rule after it on both sides.
  int32_t last = fItems.Count() - 1;
  while (last >= 2) {
    int32_t first = last;
    int32_t in = 0, out = 0;
    if (firsts(last, in, out))
      while (first > 0) {
        int32_t prevIn = 0, prevOut = 0;
        if (!firsts(first - 1, prevIn, prevOut) || prevIn + 1 != in || prevOut + 1 != out) break;
        --first;
        in = prevIn;
        out = prevOut;
      }
    if (last - first + 1 >= 3) MergeRun(first, last - first + 1);
    last = first - 1;
  }
}

void TGSUBSingleLookupSub::MergeRun(int32_t aFirst, int32_t aCount) {
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  std::unique_ptr<TGlyphClass> sides[2] = {classes.AddGlyphClass(TGlyphClassSource::gcsAuto, ""),
                                           classes.AddGlyphClass(TGlyphClassSource::gcsAuto, "")};
  for (int32_t i = aFirst; i < aFirst + aCount; ++i) {
    sides[0]->Glyphs().Add(fItems[i]->Input().FirstGlyph());
    sides[1]->Glyphs().Add(fItems[i]->Output().FirstGlyph());
  }
  auto rule = std::make_unique<TGSUBSimpleItem>(FeatureSet());
  for (int side = 0; side < 2; ++side) {
    TGlyphClass* cls = sides[side].release();
    if (classes.ForceByClass(cls)) classes.CreateUniqueAutoClassName(cls, "SingleClass");
    (side == 0 ? rule->Input() : rule->Output()).Add(cls);
  }
  for (int32_t i = aFirst + aCount - 1; i >= aFirst; --i) fItems.Delete(i);
  fItems.Insert(aFirst, rule.release());
}

void TGSUBSingleLookupSub::CollectSuggestedGlyphNameInfo(TGlyphNameRequests& aRequests) {
  std::unordered_set<const TGlyphContainer*> seen;
  for (const TGSUBSimpleItem* item : fItems) {
    if (item->Input().Count() == 0 || item->Output().Count() == 0) continue;
    const TGlyphContainerList& input = item->Input().Get(0)->Glyphs();
    const TGlyphContainerList& output = item->Output().Get(0)->Glyphs();
    // A glyph the output lists twice is produced from its first position.
    seen.clear();
    for (int32_t p = 0; p < output.Count(); ++p) {
      if (!seen.insert(output[p]).second || p >= input.Count()) continue;
      if (TGlyphNameData* data = aRequests.Claim(output[p])) data->AddFromSingle().Glyphs.Add(input[p]);
    }
  }
}

bool TGSUBSingleLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  (void)aAlternateIndex;
  if (aSegment.AtBreakPoint()) return false;
  TGlyphPositioning* entry = aSegment.Items(aIndex);
  if (!entry->IncludeGSUB) return false;
  TGlyphContainer* glyph = entry->Glyph();
  // aPosition: the glyph's first position in the rule's input class.
  const auto apply = [&](const TGSUBSimpleItem* aRule, int32_t aPosition) {
    const TGlyphClass* output = aRule->Output()[0];
    if (!output || output->Glyphs().Count() == 0) return false;
    const TGlyphContainerList& outputGlyphs = output->Glyphs();
    TGlyphContainer* result = outputGlyphs[0];
    if (outputGlyphs.Count() > 1 && aPosition < outputGlyphs.Count()) result = outputGlyphs[aPosition];
    aSegment.StoreSubstitutionSingle(aIndex, aRule, glyph, result);
    return true;
  };
  const TGlyphRuleIndex::TTable& index = RuleIndex();
  for (const TGlyphRuleIndex::TEntry& candidate : TGlyphRuleIndex::RulesIn(index, glyph))
    if (apply(fItems.Get(candidate.Rule), candidate.Position)) return true;
  for (int32_t r = index.Barrier; r < fItems.Count(); ++r) {
    const TGSUBSimpleItem* rule = fItems.Get(r);
    const int32_t position = ClassGlyphPosition(rule->Input()[0], glyph);
    if (position >= 0 && apply(rule, position)) return true;
  }
  return false;
}

}  // namespace vc
