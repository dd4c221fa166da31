/*
 * Reads, writes, breaks up and applies rules that replace a sequence of glyphs by one ligature
 * glyph. A class rule stands for many glyph combinations, and the numbering of those combinations
 * is shared by ForEachCombination, BreakItem and ApplyToRun, so the three must change together.
 * For saving, PrepareForFontSave breaks class rules into glyph rules first; SaveToFontStream then
 * flattens them, derives the coverage from the sorted list and writes one set per first glyph.
 * Loading collects its rules aside and adds them at the end.
 */
#include "layout/lookups/otlf_gsub_ligature.h"

#include <algorithm>
#include <utility>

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
#include "runtime/utils_format.h"

namespace vc {

namespace {

// 2^24, or 16,777,216. The limit also lets combination numbers fit in the 32-bit index that
// BreakItem uses.
constexpr int64_t kMaxCombinations = int64_t{1} << 24;

// Raises on a null class as well as on a bad index, so an empty output class ends in EListError
// when BreakItem asks for its glyph 0.
TGlyphContainer* GlyphAt(const TGlyphClass* aClass, int32_t aIndex) {
  if (!aClass || aIndex < 0 || aIndex >= aClass->Glyphs().Count())
    throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return aClass->Glyphs()[aIndex];
}

// The number of glyph combinations of aList, capped just above
// kMaxCombinations.
int64_t Combinations(const TGlyphClassReferenceList& aList) {
  // Starting at 1 means an empty list counts as one combination, so callers that need a first
  // component check for empty input themselves. A null or empty class reached below the cap makes
  // the result 0.
  int64_t product = 1;
  for (const TGlyphClass* cls : aList.Items()) {
    product *= cls ? cls->Glyphs().Count() : 0;
    // Stopping here keeps the product from overflowing over many classes. Two classes of 5000
    // glyphs would give 25,000,000 and are reported as 16,777,217.
    if (product > kMaxCombinations) return kMaxCombinations + 1;
  }
  return product;
}

void SeekInside(TStream& aStream, int64_t aStart, int64_t aOffset) {
  // An offset equal to the remaining size is refused too, since nothing could be read there: in a
  // stream of 100 bytes, start 40 with offset 60 raises.
  if (aStart + aOffset >= aStream.Size()) throw EReadException("Offset lies outside the table");
  aStream.SetPosition(aStart + aOffset);
}

}  // namespace

// ---- TFlatItemListLigature ----------------------------------------------------------------

TFlatListItemLigature& TFlatItemListLigature::Add(TGlyphContainer* aLeft, std::unique_ptr<TGSUBSimpleItem> aItem) {
  // The reference returned below holds until the next Add, which may move the vector's storage.
  fItems.push_back({aLeft, Count(), std::move(aItem)});
  return fItems.back();
}

void TFlatItemListLigature::SortByGlyphId() {
  // std::sort does not keep equal elements in order, so the fresh positions serve as the
  // tie-breaker.
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i].Index = static_cast<int32_t>(i);
  std::sort(fItems.begin(), fItems.end(), [](const TFlatListItemLigature& a, const TFlatListItemLigature& b) {
    if (a.Left->GlyphIndex() != b.Left->GlyphIndex()) return a.Left->GlyphIndex() < b.Left->GlyphIndex();
    return a.Index < b.Index;
  });
}

// ---- TGSUBLigatureLookupSub ---------------------------------------------------------------

template <class TVisit>
void TGSUBLigatureLookupSub::ForEachCombination(const TGSUBSimpleItem& aItem, TVisit aVisit) const {
  const TGlyphClassReferenceList& input = aItem.Input();
  const int64_t count = Combinations(input);
  if (count > kMaxCombinations)
    throw EListError(Format("A rule standing for more than %d ligatures cannot be broken",
                            {static_cast<int32_t>(kMaxCombinations)}));
  // One wheel per input class, each holding the position of the current glyph in that class.
  std::vector<int32_t> odometer(static_cast<size_t>(input.Count()), 0);
  std::vector<TGlyphContainer*> glyphs(odometer.size());
  for (int64_t k = 0; k < count; ++k) {
    for (int32_t p = 0; p < input.Count(); ++p) glyphs[static_cast<size_t>(p)] = GlyphAt(input[p], odometer[static_cast<size_t>(p)]);
    // The same vector is refilled for each combination, so a visitor must copy what it wants to
    // keep.
    aVisit(glyphs, k);
    // Steps the last wheel and carries to the left when one wraps. Classes of 2 and 3 glyphs run
    // (0,0), (0,1), (0,2), (1,0) and so on, so combination 3 is (1,0).
    for (int32_t p = input.Count() - 1; p >= 0; --p) {
      if (++odometer[static_cast<size_t>(p)] < input[p]->Glyphs().Count()) break;
      odometer[static_cast<size_t>(p)] = 0;
    }
  }
}

void TGSUBLigatureLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  // Coverage and set offsets count from here, whereas the offsets inside a set count from the
  // start of that set.
  const int64_t start = aStream.Position();
  const uint16_t format = ReadUInt16BE(aStream);
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  const uint16_t setCount = ReadUInt16BE(aStream);
  if (format != 1) RaiseError("ReadSubTableLigature: Only SubstFormat 1 is supported!");
  // Checks the two bytes per offset before a vector of that size is made.
  aStream.CheckRemaining(int64_t{setCount} * 2);
  std::vector<uint16_t> setOffsets(setCount);
  for (uint16_t& offset : setOffsets) offset = ReadUInt16BE(aStream);
  TOpenTypeCoverageTable coverage(FeatureSet());
  SeekInside(aStream, start, coverageOffset);
  coverage.LoadFromStream(aStream);
  // Coverage entry i supplies the first glyph of set i, so unequal counts would leave sets without
  // a glyph or glyphs without a set.
  if (coverage.Count() != setCount) RaiseError("Expecting coverage table to be the same size as number of Ligature Sets");

  const TFontContainer* font = FeatureSet()->FontContainer();
  // Without a font no id is valid, and the subtable then yields no rules.
  const auto valid = [&](int32_t aId) { return font && font->ValidGlyphId(aId); };
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  // Rules wait here until the whole subtable has been read, so an exception halfway leaves fItems
  // as it was and frees what was built.
  std::vector<std::unique_ptr<TGSUBSimpleItem>> read;
  for (uint16_t i = 0; i < setCount; ++i) {
    const int64_t setStart = start + setOffsets[i];
    SeekInside(aStream, setStart, 0);
    const uint16_t count = ReadUInt16BE(aStream);
    aStream.CheckRemaining(int64_t{count} * 2);
    std::vector<uint16_t> offsets(count);
    for (uint16_t& offset : offsets) offset = ReadUInt16BE(aStream);
    // Several set offsets may point at the same bytes, so the stream's size alone does not bound
    // the number of ligatures. The count goes against the reader's cap before any of them is read.
    CountLayoutReadItems(count);
    const GlyphID first = coverage.Items()[i];
    for (const uint16_t offset : offsets) {
      SeekInside(aStream, setStart, offset);
      const uint16_t ligature = ReadUInt16BE(aStream);
      const uint16_t components = ReadUInt16BE(aStream);
      // The component count includes the first glyph, which comes from the coverage table and is
      // not stored in the record: a count of 3 is followed by two ids. A count of 0 would make the
      // size below negative.
      if (components == 0) continue;
      aStream.CheckRemaining((int64_t{components} - 1) * 2);
      std::vector<GlyphID> ids{first};
      for (uint16_t c = 1; c < components; ++c) ids.push_back(ReadUInt16BE(aStream));
      if (!valid(ligature) || !std::all_of(ids.begin(), ids.end(), valid)) continue;
      auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
      for (const GlyphID id : ids) item->Input().Add(classes.ForceByGlyphId(id));
      item->Output().Add(classes.ForceByGlyphId(ligature));
      read.push_back(std::move(item));
    }
  }
  for (auto& item : read) fItems.Add(item.release());
}

void TGSUBLigatureLookupSub::BuildFlatList(TFlatItemListLigature& aList) const {
  aList.Clear();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  for (const TGSUBSimpleItem* item : fItems) {
    // The visitor below reads the first glyph of each combination, so a rule without input must be
    // stopped here.
    if (item->Input().Count() == 0 || item->Output().Count() == 0)
      throw EListError(Format("List index out of bounds (%d)", {0}));
    TGlyphClass* output = item->Output()[0];
    ForEachCombination(*item, [&](const std::vector<TGlyphContainer*>& aGlyphs, int64_t) {
      auto flat = std::make_unique<TGSUBSimpleItem>(FeatureSet());
      for (TGlyphContainer* glyph : aGlyphs) flat->Input().Add(classes.ForceByGlyph(glyph));
      // Each entry carries the rule's whole output class, not the glyph belonging to its
      // combination. That pairing is made by BreakItem, which is why the rules have to be broken
      // before they are saved.
      flat->Output().Add(output);
      aList.Add(aGlyphs[0], std::move(flat));
    });
  }
  // Entries with the same first glyph keep rule order, so a longer ligature sorted ahead of a
  // shorter one stays ahead.
  aList.SortByGlyphId();
}

void TGSUBLigatureLookupSub::BuildCoverage(const TFlatItemListLigature& aList, TOpenTypeCoverageTable& aCoverage) {
  aCoverage.Clear();
  // Comparing each entry with its neighbour finds repeats only because the list is sorted by first
  // glyph.
  for (int32_t i = 0; i < aList.Count(); ++i)
    if (i == 0 || aList.Get(i).Left->GlyphIndex() != aList.Get(i - 1).Left->GlyphIndex())
      aCoverage.Add(static_cast<GlyphID>(aList.Get(i).Left->GlyphIndex()));
}

void TGSUBLigatureLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const {
  const int64_t start = aStream.Position();
  TFastGlyphIdScope fast(FeatureSet());
  TFlatItemListLigature flat;
  BuildFlatList(flat);
  TOpenTypeCoverageTable coverage(FeatureSet());
  BuildCoverage(flat, coverage);
  // The set count is written as 16 bits, so 65535 is the most it can hold.
  if (coverage.Count() > 0xFFFF) RaiseError("Ligature subtable has too many first glyphs (%d)", {coverage.Count()});
  WriteUInt16BE(aStream, 1);
  // The position start + 2 is that of the offset field itself, just after the two-byte format.
  WriteUInt16BE(aStream, aOptimizer->OptStoreCoverage(aStream, static_cast<int32_t>(start + 2), TOffsetFormat::ofuint16, coverage));
  WriteUInt16BE(aStream, coverage.Count());
  // Runs on through the flat list across all sets, which works because coverage and list have the
  // same glyph order. With first glyphs 20, 20, 35 the first set takes entries 0 and 1, the second
  // takes entry 2.
  int32_t entry = 0;
  for (int32_t c = 0; c < coverage.Count(); ++c) {
    // Borrows its rules from the flat list, which must stay alive until the sets are stored.
    TGSUBSimpleReferenceList set(FeatureSet());
    while (entry < flat.Count() && flat.Get(entry).Left->GlyphIndex() == coverage[c]) set.Add(flat.Get(entry++).Item.get());
    // Taken before the write, so it is the place of this set's own offset field.
    const int32_t position = static_cast<int32_t>(aStream.Position());
    WriteUInt16BE(aStream, aOptimizer->OptStoreLigatureSet(aStream, position, TOffsetFormat::ofuint16, set));
  }
}

int32_t TGSUBLigatureLookupSub::GetFullItemCount() const {
  int64_t count = 0;
  for (const TGSUBSimpleItem* item : fItems) {
    if (item->Input().Count() == 0) {
      LogWarning("Ligature rule without input items");
      continue;
    }
    count += Combinations(item->Input());
  }
  // The sum is kept in 64 bits and clamped at the end. A rule above the limit counts as
  // 16,777,217, so 128 such rules already exceed the 32-bit range.
  return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

int32_t TGSUBLigatureLookupSub::GetMaxContext() const {
  int32_t most = 0;
  for (const TGSUBSimpleItem* item : fItems) most = std::max(most, item->Input().Count());
  return most;
}

int32_t TGSUBLigatureLookupSub::MarkGlyphFlags() {
  int32_t flagged = 0;
  for (const TGSUBSimpleItem* item : fItems) {
    if (item->Input().Count() == 0) continue;
    bool allUsed = true;
    int32_t components = 0;
    for (const TGlyphClass* cls : item->Input().Items()) {
      // An empty class neither stops the output from being flagged nor counts as a component.
      if (ClassGlyphCount(cls) == 0) continue;
      const TGlyphContainer* glyph = cls->Glyphs()[0];
      allUsed = allUsed && glyph->IsUsed();
      const TGlyphOpenTypeType type = glyph->OTTypeUsed();
      // Marks are left out of the count: a base, a base and a mark make 2 components, while a base
      // and a mark make 1 and the output remains a base.
      if (type == TGlyphOpenTypeType::gotBase || type == TGlyphOpenTypeType::gotLigature) ++components;
    }
    TGlyphClass* output = item->Output()[0];
    if (allUsed && ClassGlyphCount(output) > 0) flagged += output->MarkGlyphFlags(TGlyphContainerFlag::gfOTLFGSUB, 1);
    const TGlyphClass* first = item->Input()[0];
    // From here on the type is set whether or not all inputs are used; allUsed governs the flag
    // alone.
    if (ClassGlyphCount(first) == 0 || !output) continue;
    switch (first->Glyphs()[0]->OTTypeUsed()) {
      case TGlyphOpenTypeType::gotBase:
        if (components < 2)
          output->SetOTTypeCalc(TGlyphOpenTypeType::gotBase, 0);
        else
          output->SetOTTypeCalc(TGlyphOpenTypeType::gotLigature, components);
        break;
      case TGlyphOpenTypeType::gotLigature:
        output->SetOTTypeCalc(TGlyphOpenTypeType::gotLigature, components);
        break;
      case TGlyphOpenTypeType::gotMark:
        output->SetOTTypeCalc(TGlyphOpenTypeType::gotMark, 0);
        break;
      default:
        break;
    }
  }
  return flagged;
}

void TGSUBLigatureLookupSub::PrepareForFontSave() {
  // Breaking comes first, so that numbering, sorting and the removal of repeated inputs work on
  // glyph rules instead of class rules.
  BreakAllItems();
  fItems.NumberItems();
  fItems.PrepareForFontSave();
}

void TGSUBLigatureLookupSub::BreakItem(int32_t aIndex) {
  const TGSUBSimpleItem* rule = fItems[aIndex];
  // A rule for a single combination is a glyph rule already, and one with an empty input class
  // stands for nothing; both are left as they are.
  if (Combinations(rule->Input()) < 2) return;
  if (rule->Output().Count() == 0) throw EListError(Format("List index out of bounds (%d)", {0}));
  const TGlyphClass* output = rule->Output()[0];
  const int64_t outputs = output ? output->Glyphs().Count() : 0;
  const int64_t combinations = Combinations(rule->Input());
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  std::vector<std::unique_ptr<TGSUBSimpleItem>> made;
  ForEachCombination(*rule, [&](const std::vector<TGlyphContainer*>& aGlyphs, int64_t aNumber) {
    auto glyphRule = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    for (TGlyphContainer* glyph : aGlyphs) glyphRule->Input().Add(classes.ForceByGlyph(glyph));
    // With inputs [f g] and [i l] and four output glyphs, f i, f l, g i and g l take output glyphs
    // 0, 1, 2 and 3. With three output glyphs the numbers do not match, and all four take glyph 0.
    const int32_t k = combinations == outputs ? static_cast<int32_t>(aNumber) : 0;
    glyphRule->Output().Add(classes.ForceByGlyph(GlyphAt(output, k)));
    made.push_back(std::move(glyphRule));
  });
  // The rule goes only once all its glyph rules exist.
  fItems.Delete(aIndex);
  // Each insertion at the same index pushes the previous one down, which gives the reverse order.
  // The old rule is gone by now, so its pointer must not be used here.
  for (auto& glyphRule : made) fItems.Insert(aIndex, glyphRule.release());
}

void TGSUBLigatureLookupSub::BreakAllItems() {
  TFastGlyphIdScope fast(FeatureSet());
  // Going backwards keeps the indexes still to be visited valid, since BreakItem puts several
  // rules in the place of one, and the new rules are not visited again.
  for (int32_t i = fItems.Count() - 1; i >= 0; --i) BreakItem(i);
}

void TGSUBLigatureLookupSub::CollectSuggestedGlyphNameInfo(TGlyphNameRequests& aRequests) {
  for (const TGSUBSimpleItem* item : fItems) {
    if (item->Input().Count() == 0 || item->Output().Count() == 0) continue;
    const TGlyphContainerList& output = item->Output().Get(0)->Glyphs();
    if (output.IsEmpty()) continue;
    TGlyphNameData* data = aRequests.Claim(output[0]);
    // An output glyph for which no data is handed out is passed over.
    if (!data) continue;
    TGNDSubst& entry = data->AddFromLigature();
    for (int32_t i = 0; i < item->Input().Count(); ++i) {
      const TGlyphContainerList& glyphs = item->Input().Get(i)->Glyphs();
      // Empty input classes are skipped, so the entry can hold fewer glyphs than the rule has
      // components.
      if (!glyphs.IsEmpty()) entry.Glyphs.Add(glyphs[0]);
    }
  }
}

bool TGSUBLigatureLookupSub::ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
  (void)aAlternateIndex;
  if (aSegment.AtBreakPoint()) return false;
  TGlyphPositioning* first = aSegment.Items(aIndex);
  const uint16_t flags = fParent ? fParent->Flags() : 0;
  const TGlyphClass* filter = fParent ? fParent->FilterClass() : nullptr;
  // Reused: no allocation per application.
  thread_local TGlyphPositioningList components;
  // A rule whose first input class holds the first glyph.
  const auto apply = [&](const TGSUBSimpleItem* rule) {
    const int32_t n = rule->Input().Count();
    // Even with no ignored glyphs in between, the components must fit: at index 8 of 10 glyphs, a
    // rule of three is turned down before any walking.
    if (!aSegment.ValidInputCount(n) || aIndex + n > aSegment.Count()) return false;
    // Also clears what the previous rule left in the reused list.
    components.assign(1, first);
    bool matched = true;
    int32_t index = aIndex;
    while (matched && static_cast<int32_t>(components.size()) < n) {
      // Steps past glyphs the lookup ignores, so components need not be adjacent. A negative index
      // means the segment has run out of candidates.
      index = aSegment.GetNextCompGlyph(index, flags, filter);
      if (index < 0) return false;
      TGlyphPositioning* next = aSegment.Items(index);
      components.push_back(next);
      // A first glyph outside any ligature refuses a next one that belongs to a component of some
      // ligature. A first glyph attached to ligature 2, component 1 joins only glyphs with the
      // same pair, so marks on different components do not merge.
      if (first->fLigatureIndex < 1 || first->fComponentIndex < 1)
        matched = !(next->fLigatureIndex > 0 && next->fComponentIndex > 0 && next->fLigatureIndex != first->fLigatureIndex);
      else
        matched = next->fLigatureIndex == first->fLigatureIndex && next->fComponentIndex == first->fComponentIndex;
    }
    if (!matched) return false;
    int64_t combination = 0, product = 1;
    bool allMarks = true;
    for (int32_t k = 0; matched && k < n; ++k) {
      TGlyphPositioning* entry = components[static_cast<size_t>(k)];
      const TGlyphClass* input = rule->Input()[k];
      if (!entry->IncludeGSUB || !input) return false;
      const auto& glyphs = input->Glyphs().Items();
      const auto found = std::find(glyphs.begin(), glyphs.end(), entry->Glyph());
      if (found == glyphs.end()) return false;
      // Builds the odometer number of the match from left to right. Positions 1 and 2 in classes
      // of 3 and 4 glyphs give 1 * 4 + 2 = 6, the number ForEachCombination gives that pair, so a
      // class rule and its broken form choose the same output glyph.
      combination = combination * input->Glyphs().Count() + (found - glyphs.begin());
      product *= input->Glyphs().Count();
      allMarks = allMarks && entry->ActsAsMark();
    }
    const TGlyphClass* output = rule->Output()[0];
    if (!output || output->Glyphs().Count() == 0) return false;
    const TGlyphContainerList& outputGlyphs = output->Glyphs();
    TGlyphContainer* result = outputGlyphs[0];
    // A single output glyph serves every combination without a warning. With several, the counts
    // must agree before the combination number may be used as an index.
    if (outputGlyphs.Count() > 1) {
      if (product == outputGlyphs.Count()) result = outputGlyphs[static_cast<int32_t>(combination)];
      else if (aSegment.DebugData())
        aSegment.DebugData()->StoreWarning("Ligature number of input and output items mismatch; using first output glyph");
    }
    aSegment.StoreSubstitutionLigature(aIndex, rule, components, allMarks, result);
    return true;
  };
  // Most rules fail at their first glyph: only those whose first class
  // holds it are tried.
  const TGlyphRuleIndex::TTable& index = RuleIndex();
  if (first->IncludeGSUB)
    for (const TGlyphRuleIndex::TEntry& candidate : TGlyphRuleIndex::RulesIn(index, first->Glyph()))
      if (apply(fItems.Get(candidate.Rule))) return true;
  // Rules from Barrier on are scanned in list order once the indexed candidates have failed.
  for (int32_t r = index.Barrier; r < fItems.Count(); ++r) {
    const TGSUBSimpleItem* rule = fItems.Get(r);
    const int32_t n = rule->Input().Count();
    if (!aSegment.ValidInputCount(n) || aIndex + n > aSegment.Count()) continue;
    const TGlyphClass* key = rule->Input()[0];
    // Testing the first glyph here spares the walk over the components, which apply does before it
    // compares any glyph.
    if (!first->IncludeGSUB || !key || !key->HasGlyph(first->Glyph())) continue;
    if (apply(rule)) return true;
  }
  return false;
}

}  // namespace vc
