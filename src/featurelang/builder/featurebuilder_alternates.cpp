// Alternate substitutions: character variants from names such as
// "a.cv01", ornaments from names suffixed "ornm", and access-all-alternates
// gathered from every single and alternate substitution of the set.

#include "featurelang/builder/featurebuilder.h"

#include <algorithm>
#include <unordered_map>

#include "fontdata/opentype_script_tags.h"
#include "layout/lookups/otlf_gsub_alternate.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Script tag for the character variants and ornaments; AddAalt registers its lookups without a
// script.
const uint32_t kLatn = MakeOTTag("latn");

// A to Z is 0x41 to 0x5A and a to z is 0x61 to 0x7A, so accented letters and negative values give
// false.
bool IsBasicLatinLetter(int32_t aCodePoint) {
  return (aCodePoint >= 0x41 && aCodePoint <= 0x5A) || (aCodePoint >= 0x61 && aCodePoint <= 0x7A);
}

}  // namespace

// Returns the rule whose input is the class of this one glyph, adding an empty rule when there is
// none. Callers can therefore append outputs one at a time and still end with one rule per input.
// The subtable must be of the simple kind, or the reference cast throws.
TGSUBSimpleItem& TOpenTypeFeatureBuilder::ForceItemByInput(TAbstractFeatureSetLookupSub& aSubTable,
                                                           TGlyphContainer* aInput) {
  TGlyphClass* input = FeatureSet->GlyphClasses().ForceByGlyph(aInput);
  if (TGSUBSimpleItem* item = FindItemByInput(aSubTable, *input)) return *item;
  auto& simple = dynamic_cast<TAbstractGSUBSimpleLookupSub&>(aSubTable);
  auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet);
  item->Input().Add(input);
  // Taken before release() hands the item to the subtable's list, because the unique_ptr is empty
  // afterwards.
  TGSUBSimpleItem* added = item.get();
  simple.Items().Add(item.release());
  return *added;
}

// Builds one alternate lookup per number. Each glyph with the suffix becomes an output of the
// glyph named without it, and variants that share a base gather in one rule.
void TOpenTypeFeatureBuilder::AddCharacterVariants() {
  TGlyphClassList& classes = FeatureSet->GlyphClasses();
  for (int32_t n = 0; n <= 99; ++n) {
    // The number is padded to two digits, so 7 looks for the suffix cv07 and fills latn_cv07.
    const std::string text = SafeFormat("cv%.2d", {n});
    uint32_t tag = 0;
    if (!TryStrToTag(text, tag)) continue;
    const std::string name = "latn_" + text;
    const std::vector<TSuffixEntry>& variants = GlyphsWithSuffix(text);
    if (variants.empty()) {
      // An earlier run's lookup goes as an empty one would.
      DeleteLookupByName(name);
      continue;
    }
    TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBAlternate), name);
    TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
    for (const TSuffixEntry& entry : variants) {
      const TGlyphInfo& info = fGlyphs[static_cast<size_t>(entry.Glyph)];
      TComplexGlyphName baseName = info.Name;
      baseName.TrimSuffixes(text);
      TGlyphContainer* base = GlyphByName(baseName.GlyphName());
      // A variant whose base glyph does not exist has no input to replace and is passed over.
      if (!base) continue;
      ForceItemByInput(sub, base).Output().Add(classes.ForceByGlyph(info.Glyph));
    }
    // The lookup was made before any base was looked up, so it may have no rules when every base
    // is missing. It is deleted before it can join a feature.
    if (sub.ItemCount() == 0) {
      DeleteLookupByName(name);
      continue;
    }
    lookup->SortItems();
    // The position in the output list is what selects an alternate, so it follows the glyph names
    // and not the order of discovery. Reading the first glyph works because every output here is a
    // class made from one glyph.
    for (TGSUBSimpleItem* item : dynamic_cast<TAbstractGSUBSimpleLookupSub&>(sub).Items())
      item->Output().Sort([](const TGlyphClass* aLeft, const TGlyphClass* aRight) {
        return aLeft->Glyphs()[0]->Name() < aRight->Glyphs()[0]->Name();
      });
    FeatureSet->AddLookupToFeature(kLatn, tag, lookup, false);
  }
}

// Fills up to two lookups under one feature: the bullet offers all the ornaments as alternates,
// and basic Latin letters are each replaced by their own ornament. A glyph based on a letter at
// 0x61 can appear in both, while one based on a digit at 0x31 is reached through the bullet alone.
void TOpenTypeFeatureBuilder::AddOrnaments() {
  TGlyphContainerList ornaments, bases;
  bool letters = false;
  for (const TSuffixEntry& entry : GlyphsWithSuffix("ornm")) {
    // RemoveLastSuffix below takes off whatever suffix stands last, so it yields the right base
    // only if that suffix is "ornm".
    if (!entry.Last) continue;
    const TGlyphInfo& info = fGlyphs[static_cast<size_t>(entry.Glyph)];
    TComplexGlyphName baseName = info.Name;
    baseName.RemoveLastSuffix();
    TGlyphContainer* base = GlyphByName(baseName.GlyphName());
    if (!base) continue;
    ornaments.Add(info.Glyph);
    bases.Add(base);
    // Remembers whether any letter rule will exist, so that the second lookup is not created
    // empty.
    letters = letters || IsBasicLatinLetter(GlyphCodePoint(IndexOf(base)));
  }
  TGlyphClassList& classes = FeatureSet->GlyphClasses();
  TGlyphContainer* bullet = GlyphByCodePoint(0x2022);
  if (bullet && !ornaments.IsEmpty()) {
    TAbstractFeatureSetLookup* lookup =
        CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBAlternate), "latn_ornm_bullet");
    TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
    Register(kLatn, "ornm", lookup);
    // A copy is sorted, because ornaments and bases are matched by index and the letter rules
    // below still need that pairing.
    TGlyphContainerList sorted;
    for (int32_t i = 0; i < ornaments.Count(); ++i) sorted.Add(ornaments[i]);
    sorted.SortByCodePoint();
    TGSUBSimpleItem& item = ForceItemByInput(sub, bullet);
    for (int32_t i = 0; i < sorted.Count(); ++i) item.Output().Add(classes.ForceByGlyph(sorted[i]));
  }
  if (letters) {
    TAbstractFeatureSetLookup* lookup =
        CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBSingle), "latn_ornm_letters");
    TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
    Register(kLatn, "ornm", lookup);
    for (int32_t i = 0; i < ornaments.Count(); ++i)
      if (IsBasicLatinLetter(GlyphCodePoint(IndexOf(bases[i])))) AppendRule(sub, {bases[i]}, ornaments[i]);
  }
}

// Works in two phases: collect every input with its substitutes from the existing lookups, then
// write each input to exactly one of the two new lookups. These are filled after the collecting
// loop, so their own rules are not gathered again.
void TOpenTypeFeatureBuilder::AddAalt() {
  TAbstractFeatureSetLookup* singles = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBSingle), "aalt_substitutes");
  TAbstractFeatureSetLookup* alternates =
      CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBAlternate), "aalt_alternates");
  TAbstractFeatureSetLookupSub& singleSub = *singles->AddSubTable();
  TAbstractFeatureSetLookupSub& alternateSub = *alternates->AddSubTable();

  // Per input glyph, in the order first found, its substitutes.
  struct TEntry {
    TGlyphContainer* Input;
    std::vector<TGlyphContainer*> Outputs;
  };
  std::vector<TEntry> entries;
  // Holds positions in entries and not pointers, since the vector may move its elements as it
  // grows.
  std::unordered_map<const TGlyphContainer*, size_t> entryOf;
  const auto collect = [&](TGlyphContainer* aInput, TGlyphContainer* aOutput) {
    if (!aInput || !aOutput) return;
    const int32_t index = IndexOf(aInput);
    // Glyphs outside the font's index are dropped, and so are inputs with a code point below 0x20,
    // negative values included.
    if (index < 0 || GlyphCodePoint(index) < 0x20) return;
    if (aInput->ColorGlyphs().Contains(aOutput)) return;
    // For a known input emplace changes nothing and returns the existing position. For a new one
    // entries.size() is the position that the push_back on the next line fills.
    const auto [at, added] = entryOf.emplace(aInput, entries.size());
    if (added) entries.push_back(TEntry{aInput, {}});
    std::vector<TGlyphContainer*>& outputs = entries[at->second].Outputs;
    // Duplicates are dropped and the first-found order is kept: if one lookup turns a into x and a
    // later one offers y and x, the entry for a holds x, y.
    if (std::find(outputs.begin(), outputs.end(), aOutput) == outputs.end()) outputs.push_back(aOutput);
  };
  for (TAbstractFeatureSetLookup* lookup : FeatureSet->Lookups()) {
    const TLookupKind kind = lookup->GetLookupKind();
    if (kind == lkGSUBSingle) {
      for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
        auto* single = dynamic_cast<TGSUBSingleLookupSub*>(sub);
        if (!single) continue;
        TFlatItemList pairs;
        single->GetFlatList(pairs);
        for (const TFlatListItem& pair : pairs.Items()) collect(pair.Left, pair.Right);
      }
    } else if (kind == lkGSUBAlternate) {
      // Every alternate of a rule, in order.
      for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
        auto* simple = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(sub);
        if (!simple) continue;
        for (TGSUBSimpleItem* item : simple->Items()) {
          if (item->Input().Count() == 0 || !item->Input()[0]) continue;
          const TGlyphContainerList& inputs = item->Input()[0]->Glyphs();
          for (TGlyphClass* output : item->Output()) {
            if (!output) continue;
            // Pairs every input glyph with every output glyph, so a class of two inputs and an
            // output class of three gives six pairs, three substitutes for each input.
            for (int32_t i = 0; i < inputs.Count(); ++i)
              for (int32_t o = 0; o < output->Glyphs().Count(); ++o) collect(inputs[i], output->Glyphs()[o]);
          }
        }
      }
    }
  }

  TGlyphClassList& classes = FeatureSet->GlyphClasses();
  for (const TEntry& entry : entries) {
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet);
    item->Input().Add(classes.ForceByGlyph(entry.Input));
    for (TGlyphContainer* output : entry.Outputs) item->Output().Add(classes.ForceByGlyph(output));
    // An entry has at least one output, as collect adds one whenever it creates an entry. Exactly
    // one makes a plain substitution; two or more need a choice and go to the alternates.
    dynamic_cast<TAbstractGSUBSimpleLookupSub&>(entry.Outputs.size() == 1 ? singleSub : alternateSub)
        .Items()
        .Add(item.release());
  }
  // Either lookup may be empty, for instance when every input has a single substitute. An empty
  // one is deleted and does not enter the feature.
  for (TAbstractFeatureSetLookup* lookup : {singles, alternates}) {
    if (lookup->ItemCount() == 0) {
      fItemIndexes.clear();
      FeatureSet->DeleteLookup(lookup);
      continue;
    }
    lookup->SortItems();
    FeatureSet->AddLookupToFeature(MakeOTTag("aalt"), lookup);
  }
}

}  // namespace vc
