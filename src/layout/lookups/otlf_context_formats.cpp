/*
 * Reads OpenType context and chained context subtables in their three formats into rules, and
 * writes the chained kind back. Loading picks a reader by the format word and turns glyph ids,
 * class values or Coverage tables into glyph classes that the rules refer to. Saving picks a
 * format from the classes the rules use and passes the nested tables to an optimizer. Class 0, the
 * glyphs in no class, shapes much of this: classes that a ClassDef defines but no rule uses are
 * kept as exclusions, so that their glyphs do not slip into class 0. Splitting separates rules
 * with overlapping classes and extends those exclusions.
 */
#include "layout/lookups/otlf_context_formats.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_reader.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/otlf_context.h"
#include "layout/otlf_common_classdef.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/lists_inlinevector.h"

namespace vc {

namespace {

void SeekTo(TStream& aStream, int64_t aBase, int64_t aOffset) { SeekToSubtableOffset(aStream, aBase, aOffset); }

// aCount 16-bit words read in one piece.
std::vector<uint16_t> ReadWords(TStream& aStream, int64_t aCount) {
  // The stream is checked before the vector is sized, so a count taken from the file is tested
  // before memory is set aside for it.
  aStream.CheckRemaining(aCount * 2);
  std::vector<uint16_t> words(static_cast<size_t>(aCount));
  if (aCount > 0) aStream.ReadBuffer(words.data(), aCount * 2);
  // Turned from big-endian in place.
  for (uint16_t& word : words) {
    // Working on bytes in memory order gives the same result on any host: the bytes 0x01 0x02
    // become 0x0102, or 258. The right side is computed in full before the word is overwritten.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&word);
    word = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
  }
  return words;
}

// The words of one rule (its sequences, its records): short arrays, read
// by the ten thousand, held without an allocation.
using TRuleWords = TInlineVector<uint16_t, 12>;

// aCount 16-bit words read in one piece into aWords.
void ReadWordsInto(TStream& aStream, int64_t aCount, TRuleWords& aWords) {
  aStream.CheckRemaining(aCount * 2);
  aWords.resize(static_cast<size_t>(aCount));
  if (aCount > 0) aStream.ReadBuffer(aWords.data(), aCount * 2);
  for (uint16_t& word : aWords) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&word);
    word = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
  }
}

// A count, then that many words; with aImplied the array holds count - 1
// words (the first input is given elsewhere) and aCount keeps the count.
void ReadCountedWords(TStream& aStream, bool aImplied, uint16_t& aCount, TRuleWords& aWords) {
  aCount = ReadUInt16BE(aStream);
  // With aImplied a count of 3 reads two words. A count of 0 reads none instead of -1, and aCount
  // stays 0 so that the caller can reject the rule.
  ReadWordsInto(aStream, aImplied ? std::max(0, aCount - 1) : aCount, aWords);
}

// The nested records of a rule: the stream's (sequenceIndex,
// lookupListIndex) pairs as unresolved records.
void AddRecords(const TRuleWords& aWords, TContextRule& aRule) {
  // The pair is swapped on the way in: the words 0, 5 (sequence index 0, lookup 5) become Add(5,
  // 0). The i + 1 test keeps an unpaired last word from being read past the end.
  for (size_t i = 0; i + 1 < aWords.size(); i += 2) aRule.SubstTables().Add(aWords[i + 1], aWords[i]);
}

using TGlyphSet = std::unordered_set<const TGlyphContainer*>;

void AddGlyphs(const TGlyphClass* aClass, TGlyphSet& aSet) {
  if (aClass)
    for (const TGlyphContainer* glyph : aClass->Glyphs().Items()) aSet.insert(glyph);
}

// The sequence aWhich (0 backtrack, 1 input, 2 lookahead) of a rule.
const TGlyphClassReferenceList& Sequence(const TContextRule& aRule, int aWhich) {
  // Values other than 0 and 1 fall through to the lookahead, so callers keep aWhich within 0 to 2.
  return aWhich == 0 ? aRule.BackTrack() : aWhich == 1 ? aRule.Input() : aRule.LookAhead();
}

// The nested records a rule writes: those with a lookup.
std::vector<const TContextSubstTable*> WrittenRecords(const TContextRule& aRule) {
  std::vector<const TContextSubstTable*> records;
  for (const TContextSubstTable* record : aRule.SubstTables())
    if (record->Table()) records.push_back(record);
  return records;
}

void WriteRecords(TStream& aStream, const TContextRule& aRule) {
  const std::vector<const TContextSubstTable*> records = WrittenRecords(aRule);
  // The count is taken from the filtered list, not from SubstTables(), so it agrees with the
  // number of pairs that follow even when some records have no lookup.
  WriteUInt16BE(aStream, static_cast<int64_t>(records.size()));
  for (const TContextSubstTable* record : records) {
    WriteUInt16BE(aStream, record->Sequence());
    WriteUInt16BE(aStream, record->Table()->Id234());
  }
}

// A ClassDef whose class v holds the glyph indexes of list entry v.
void BuildClassDef(const TGlyphClassReferenceList& aList, const TGlyphClass* aClass0, TOTClassDef& aClassDef) {
  aClassDef.Clear();
  // Starts at 1 because class 0 has no entry in a ClassDef; a glyph belongs to it by being absent.
  // The list order decides the class values, so it must be the same list that the rules are
  // written against.
  for (int32_t i = 1; i < aList.Count(); ++i) {
    // Class 0 may stand at index 0 alone. At a later index it would need a second class value and
    // a glyph list, so saving stops here.
    if (aList.Get(i) == aClass0) throw FontException("What now?");
    aClassDef.AddFromGlyphClass(*aList.Get(i));
  }
}

}  // namespace

void SeekToSubtableOffset(TStream& aStream, int64_t aBase, int64_t aOffset) {
  // An offset equal to the remaining length is refused too: with base 100 and a stream of 150
  // bytes, 49 is accepted and 50 throws. The position moves only after the check.
  if (aOffset < 0 || aBase + aOffset >= aStream.Size())
    throw EReadException(Format("Subtable offset %d lies outside the table", {aOffset}));
  aStream.SetPosition(aBase + aOffset);
}

// ---- reading, both families ----------------------------------------------------------------

void TAbstractContextBaseLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  // Reading the format word leaves the stream two bytes into the subtable. The readers below rely
  // on that when they take Position() - 2 as the base for their offsets.
  const uint16_t format = ReadUInt16BE(aStream);
  switch (format) {
    case 1:
      ReadContextFormat1(aStream);
      break;
    case 2:
      ReadContextFormat2(aStream);
      break;
    case 3:
      ReadContextFormat3(aStream);
      break;
    default:
      RaiseError("Unknown (chaining) context format (%d): not supported", {int32_t{format}});
  }
}

void TAbstractContextBaseLookupSub::ReadContextFormat1(TStream& aStream) {
  const int64_t start = aStream.Position() - 2;
  const uint16_t coverageOffset = ReadUInt16BE(aStream);
  // The whole offset array is read before the first seek, since seeking to the Coverage and the
  // rule sets moves the stream away from it.
  const std::vector<uint16_t> offsets = ReadWords(aStream, ReadUInt16BE(aStream));
  SeekTo(aStream, start, coverageOffset);
  TOpenTypeCoverageTable coverage(FeatureSet());
  coverage.LoadFromStream(aStream);
  // Rule set k belongs to Coverage entry k, so the shorter of the two lists sets the limit: five
  // glyphs with three offsets give three rule sets.
  const size_t count = std::min(coverage.Items().size(), offsets.size());
  for (size_t k = 0; k < count; ++k) {
    // A zero offset means that this glyph starts no rule; following it would read the subtable
    // header as a rule set.
    if (offsets[k] == 0) continue;
    SeekTo(aStream, start, offsets[k]);
    ReadRuleSet(aStream, coverage.Items()[k]);
  }
}

void TAbstractContextBaseLookupSub::ReadRuleSet(TStream& aStream, int32_t aFirstGlyph) {
  // Rule offsets count from the start of the rule set, not of the subtable, so a new base is taken
  // here.
  const int64_t setStart = aStream.Position();
  const std::vector<uint16_t> offsets = ReadWords(aStream, ReadUInt16BE(aStream));
  CountLayoutReadItems(static_cast<int64_t>(offsets.size()));
  for (const uint16_t offset : offsets) {
    SeekTo(aStream, setStart, offset);
    auto rule = std::make_unique<TContextRule>(FeatureSet());
    // Ownership passes to fRules only for an accepted rule. A rejected one is freed by the
    // unique_ptr, along with any records already read into it.
    if (ReadRule(aStream, *rule, aFirstGlyph)) fRules->Add(rule.release());
  }
}

void TAbstractContextBaseLookupSub::ReadClassRuleSet(TStream& aStream, const TChainedContextFormat2Helper& aClasses,
                                                     int32_t aClassValue) {
  // Works as ReadRuleSet does, but the set is chosen by a class value. aClassValue must be below
  // aClasses.Input().Count(), because ReadClassRule looks it up without a test; ReadClassRuleSets
  // ensures this.
  const int64_t setStart = aStream.Position();
  const std::vector<uint16_t> offsets = ReadWords(aStream, ReadUInt16BE(aStream));
  CountLayoutReadItems(static_cast<int64_t>(offsets.size()));
  for (const uint16_t offset : offsets) {
    SeekTo(aStream, setStart, offset);
    auto rule = std::make_unique<TContextRule>(FeatureSet());
    if (ReadClassRule(aStream, aClasses, aClassValue, *rule)) fRules->Add(rule.release());
  }
}

void TAbstractContextBaseLookupSub::ReadClassRuleSets(TStream& aStream, int64_t aStart,
                                                      const std::vector<uint16_t>& aOffsets,
                                                      const TChainedContextFormat2Helper& aClasses) {
  // The index into the offsets is the class value of the first input. With four offsets and three
  // input classes, sets 0 to 2 are read and the last is ignored, as no class stands for it.
  const size_t count = std::min(aOffsets.size(), static_cast<size_t>(aClasses.Input().Count()));
  for (size_t v = 0; v < count; ++v) {
    if (aOffsets[v] == 0) continue;
    SeekTo(aStream, aStart, aOffsets[v]);
    ReadClassRuleSet(aStream, aClasses, static_cast<int32_t>(v));
  }
  // Has to follow the loop: which classes count as unused is known only after the rules have been
  // read.
  ComputeExclusions(aClasses);
}

void TAbstractContextBaseLookupSub::ReadSubstRecords(TStream& aStream, int32_t aCount, TContextRule& aRule) {
  TRuleWords words;
  // Two words per record, computed in 64 bits.
  ReadWordsInto(aStream, int64_t{aCount} * 2, words);
  AddRecords(words, aRule);
}

TGlyphClass* TAbstractContextBaseLookupSub::ForceFontClass(const std::vector<uint16_t>& aIds) {
  CountLayoutReadItems(static_cast<int64_t>(aIds.size()));
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  std::unique_ptr<TGlyphClass> made = classes.AddGlyphClass(TGlyphClassSource::gcsFont, "");
  made->AddGlyphsByID(aIds.data(), aIds.size());
  // The class leaves the unique_ptr before ForceByClass gets it, so this function no longer frees
  // it. A unique name is made only when ForceByClass returns true.
  TGlyphClass* cls = made.release();
  if (classes.ForceByClass(cls)) classes.CreateUniqueContextClassName(cls);
  return cls;
}

void TAbstractContextBaseLookupSub::ReadClassDef(const TOTClassDef& aClassDef, TGlyphClassReferenceList& aList) {
  // Class 0 goes in first so that a list index equals a class value. The rule readers depend on
  // this when they call Get(value).
  aList.Add(FeatureSet()->GlyphClasses().Class0());
  CountLayoutReadItems(aClassDef.ClassCount());
  for (int32_t v = 1; v < aClassDef.ClassCount(); ++v) {
    const TOTGlyphClass& ids = aClassDef.GetClass(v);
    aList.Add(ForceFontClass(std::vector<uint16_t>(ids.Items().begin(), ids.Items().end())));
  }
}

void TAbstractContextBaseLookupSub::ComputeExclusions(const TChainedContextFormat2Helper& aClasses) {
  const TGlyphClassReferenceList* lists[3] = {&aClasses.BackTrack(), &aClasses.Input(), &aClasses.Lookahead()};
  TGlyphClassReferenceList* exclusions[3] = {&fBackTrackExcl, &fInputExcl, &fLookAheadExcl};
  for (int which = 0; which < 3; ++which) {
    // Worked out for each sequence on its own: if the input ClassDef defines classes 1, 2 and 3
    // and the rules use 1 and 3 as input, class 2 goes to fInputExcl. Dropping it would turn its
    // glyphs into class 0 glyphs when the subtable is written again, and class 0 rules would start
    // to match them.
    std::unordered_set<const TGlyphClass*> used;
    for (const TContextRule* rule : *fRules)
      for (const TGlyphClass* cls : Sequence(*rule, which)) used.insert(cls);
    for (int32_t v = 1; v < lists[which]->Count(); ++v) {
      TGlyphClass* cls = lists[which]->Get(v);
      // Use is tested by pointer, while the exclusion list is searched by equality, so two
      // ClassDef entries with equal content are not both added.
      if (!used.count(cls) && exclusions[which]->FindEqualClass(cls) < 0) exclusions[which]->Add(cls);
    }
  }
}

// ---- reading, context family ---------------------------------------------------------------

bool TAbstractContextLookupSub::ReadRule(TStream& aStream, TContextRule& aRule, int32_t aFirstGlyph) {
  const uint16_t glyphCount = ReadUInt16BE(aStream);
  // In this family both counts come ahead of the arrays, unlike the chained rules, where each
  // array has its own count in front.
  const uint16_t recordCount = ReadUInt16BE(aStream);
  TRuleWords ids;
  ReadWordsInto(aStream, std::max(0, glyphCount - 1), ids);
  // The stream position left behind does not matter to the next rule, since ReadRuleSet seeks to
  // each one.
  ReadSubstRecords(aStream, recordCount, aRule);
  const TFontContainer* font = FeatureSet()->FontContainer();
  if (glyphCount == 0 || !font) return false;
  // A glyph the font lacks can never match: the rule goes.
  if (!font->ValidGlyphId(aFirstGlyph)) return false;
  for (const int32_t id : ids)
    if (!font->ValidGlyphId(id)) return false;
  CountLayoutReadItems(static_cast<int64_t>(ids.size()) + 1);
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  // The first glyph comes from the Coverage and is not stored in the rule. Coverage glyph 10 with
  // a count of 3 and the ids 11, 12 gives the input 10, 11, 12.
  aRule.Input().Add(classes.ForceByGlyphId(aFirstGlyph));
  for (const int32_t id : ids) aRule.Input().Add(classes.ForceByGlyphId(id));
  return true;
}

bool TAbstractContextLookupSub::ReadClassRule(TStream& aStream, const TChainedContextFormat2Helper& aClasses,
                                              int32_t aClassValue, TContextRule& aRule) {
  const uint16_t glyphCount = ReadUInt16BE(aStream);
  const uint16_t recordCount = ReadUInt16BE(aStream);
  TRuleWords values;
  ReadWordsInto(aStream, std::max(0, glyphCount - 1), values);
  ReadSubstRecords(aStream, recordCount, aRule);
  if (glyphCount == 0) return false;
  const TGlyphClassReferenceList& input = aClasses.Input();
  // A class value the ClassDef does not define matches no glyph.
  for (const uint16_t value : values)
    if (value >= input.Count()) return false;
  CountLayoutReadItems(glyphCount);
  // The class set's own value supplies the first input; the stored values supply the second and
  // later ones.
  aRule.Input().Add(input.Get(aClassValue));
  for (const uint16_t value : values) aRule.Input().Add(input.Get(value));
  return true;
}

void TAbstractContextLookupSub::ReadContextFormat2(TStream& aStream) {
  const int64_t start = aStream.Position() - 2;
  ReadUInt16BE(aStream);  // coverageOffset: the class sets say which glyphs start a rule
  const uint16_t classDefOffset = ReadUInt16BE(aStream);
  const std::vector<uint16_t> offsets = ReadWords(aStream, ReadUInt16BE(aStream));
  // Unlike the chained reader, which takes a zero offset as an empty ClassDef, this family has a
  // single ClassDef and its rules depend on it.
  if (classDefOffset == 0) RaiseError("ClassDef table offset is 0 ?");
  SeekTo(aStream, start, classDefOffset);
  TOTClassDef classDef;
  classDef.LoadFromStream(aStream);
  TChainedContextFormat2Helper classes;
  ReadClassDef(classDef, classes.Input());
  ReadClassRuleSets(aStream, start, offsets, classes);
}

void TAbstractContextLookupSub::ReadContextFormat3(TStream& aStream) {
  const int64_t start = aStream.Position() - 2;
  const uint16_t glyphCount = ReadUInt16BE(aStream);
  const uint16_t recordCount = ReadUInt16BE(aStream);
  const std::vector<uint16_t> offsets = ReadWords(aStream, glyphCount);
  auto rule = std::make_unique<TContextRule>(FeatureSet());
  // The records follow the offset array directly, so they are read before the loop seeks away to
  // the Coverage tables.
  ReadSubstRecords(aStream, recordCount, *rule);
  for (const uint16_t offset : offsets) {
    SeekTo(aStream, start, offset);
    TOpenTypeCoverageTable coverage(FeatureSet());
    coverage.LoadFromStream(aStream);
    rule->Input().Add(ForceFontClass(std::vector<uint16_t>(coverage.Items().begin(), coverage.Items().end())));
  }
  fRules->Add(rule.release());
}

void TAbstractContextLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream&, TTableOptimizer*) const {
  throw FontException("Not implemented, should have been converted to Chained Context!");
}

// ---- reading, chained family ------------------------------------------------------------------

bool TAbstractChainedContextLookupSub::ReadRule(TStream& aStream, TContextRule& aRule, int32_t aFirstGlyph) {
  uint16_t counts[3] = {0, 0, 0};
  TRuleWords arrays[3];
  // Reads backtrack, input and lookahead in stream order. The stored input array is one word
  // shorter than its count, because the first glyph is known from the Coverage.
  for (int which = 0; which < 3; ++which) ReadCountedWords(aStream, which == 1, counts[which], arrays[which]);
  ReadSubstRecords(aStream, ReadUInt16BE(aStream), aRule);
  if (counts[1] == 0) return false;
  // Puts the implied first glyph back, so the checks and loops below treat the three arrays alike:
  // a count of 2 with the stored id 7 and first glyph 5 becomes 5, 7. The zero count is tested
  // earlier, as this insert would hide it.
  arrays[1].insert(arrays[1].begin(), static_cast<uint16_t>(aFirstGlyph));
  const TFontContainer* font = FeatureSet()->FontContainer();
  if (!font) return false;
  // The ids are checked before any class is asked for, so a rejected rule does not touch the
  // feature set's glyph classes.
  for (const TRuleWords& ids : arrays)
    for (const uint16_t id : ids)
      if (!font->ValidGlyphId(id)) return false;
  CountLayoutReadItems(static_cast<int64_t>(arrays[0].size() + arrays[1].size() + arrays[2].size()));
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  for (const uint16_t id : arrays[0]) aRule.BackTrack().Add(classes.ForceByGlyphId(id));
  for (const uint16_t id : arrays[1]) aRule.Input().Add(classes.ForceByGlyphId(id));
  for (const uint16_t id : arrays[2]) aRule.LookAhead().Add(classes.ForceByGlyphId(id));
  return true;
}

bool TAbstractChainedContextLookupSub::ReadClassRule(TStream& aStream, const TChainedContextFormat2Helper& aClasses,
                                                     int32_t aClassValue, TContextRule& aRule) {
  uint16_t counts[3] = {0, 0, 0};
  TRuleWords arrays[3];
  for (int which = 0; which < 3; ++which) ReadCountedWords(aStream, which == 1, counts[which], arrays[which]);
  ReadSubstRecords(aStream, ReadUInt16BE(aStream), aRule);
  if (counts[1] == 0) return false;
  arrays[1].insert(arrays[1].begin(), static_cast<uint16_t>(aClassValue));
  // Each sequence has its own ClassDef, so a value is checked and looked up in the list for its
  // position. The value 2 can be valid for the input and undefined for the lookahead.
  const TGlyphClassReferenceList* lists[3] = {&aClasses.BackTrack(), &aClasses.Input(), &aClasses.Lookahead()};
  // A class value the ClassDef does not define matches no glyph.
  for (int which = 0; which < 3; ++which)
    for (const uint16_t value : arrays[which])
      if (value >= lists[which]->Count()) return false;
  CountLayoutReadItems(static_cast<int64_t>(arrays[0].size() + arrays[1].size() + arrays[2].size()));
  for (const uint16_t value : arrays[0]) aRule.BackTrack().Add(lists[0]->Get(value));
  for (const uint16_t value : arrays[1]) aRule.Input().Add(lists[1]->Get(value));
  for (const uint16_t value : arrays[2]) aRule.LookAhead().Add(lists[2]->Get(value));
  return true;
}

void TAbstractChainedContextLookupSub::ReadContextFormat2(TStream& aStream) {
  const int64_t start = aStream.Position() - 2;
  ReadUInt16BE(aStream);  // coverageOffset: the class sets say which glyphs start a rule
  uint16_t classDefOffsets[3];
  for (uint16_t& offset : classDefOffsets) offset = ReadUInt16BE(aStream);
  const std::vector<uint16_t> offsets = ReadWords(aStream, ReadUInt16BE(aStream));
  TChainedContextFormat2Helper classes;
  TGlyphClassReferenceList* lists[3] = {&classes.BackTrack(), &classes.Input(), &classes.Lookahead()};
  for (int which = 0; which < 3; ++which) {
    // A fresh ClassDef on each pass keeps one sequence's classes out of the next. When the offset
    // is 0 it stays empty, and ReadClassDef still adds class 0, which rules may use.
    TOTClassDef classDef;
    if (classDefOffsets[which] != 0) {
      SeekTo(aStream, start, classDefOffsets[which]);
      classDef.LoadFromStream(aStream);
    }
    ReadClassDef(classDef, *lists[which]);
  }
  ReadClassRuleSets(aStream, start, offsets, classes);
}

void TAbstractChainedContextLookupSub::ReadContextFormat3(TStream& aStream) {
  const int64_t start = aStream.Position() - 2;
  uint16_t counts[3] = {0, 0, 0};
  TRuleWords offsets[3];
  // Nothing is implied in this format: the input array holds a Coverage offset for its first
  // position too, hence false for all three.
  for (int which = 0; which < 3; ++which) ReadCountedWords(aStream, false, counts[which], offsets[which]);
  auto rule = std::make_unique<TContextRule>(FeatureSet());
  ReadSubstRecords(aStream, ReadUInt16BE(aStream), *rule);
  TGlyphClassReaderOptimizer seen;
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  TGlyphClassReferenceList* lists[3] = {&rule->BackTrack(), &rule->Input(), &rule->LookAhead()};
  for (int which = 0; which < 3; ++which) {
    for (const uint16_t offset : offsets[which]) {
      // Keyed by absolute position, so a Coverage shared by several positions, even across
      // sequences, is read once and yields the same class.
      TGlyphClass* cls = seen.Find(start + offset);
      if (!cls) {
        SeekTo(aStream, start, offset);
        TOpenTypeCoverageTable coverage(FeatureSet());
        coverage.LoadFromStream(aStream);
        // An empty Coverage matches nothing: the rule goes.
        if (coverage.Items().empty()) return;
        cls = coverage.Items().size() == 1
                  ? classes.ForceByGlyphId(coverage.Items()[0])
                  : ForceFontClass(std::vector<uint16_t>(coverage.Items().begin(), coverage.Items().end()));
        seen.Remember(start + offset, cls);
      }
      lists[which]->Add(cls);
    }
  }
  fRules->Add(rule.release());
}

// ---- writing -------------------------------------------------------------------------------------

bool TAbstractChainedContextLookupSub::AllClassesSingle() const {
  // Format 1 stores glyph ids, so it can hold the rules only if each class has exactly one glyph.
  // A single class of another size makes this false; with no rules it is true.
  for (const TContextRule* rule : *fRules)
    for (int which = 0; which < 3; ++which)
      for (const TGlyphClass* cls : Sequence(*rule, which))
        if (cls->Glyphs().Count() != 1) return false;
  return true;
}

void TAbstractChainedContextLookupSub::PrepareForFontSave() {
  // Exclusions matter only for what class 0 matches. Without a class 0 rule they would just add
  // unused classes to the written tables, so they are dropped; this must run before the save to
  // have an effect.
  if (UsesClass0()) return;
  fBackTrackExcl.Clear();
  fInputExcl.Clear();
  fLookAheadExcl.Clear();
}

void TAbstractChainedContextLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream,
                                                        TTableOptimizer* aOptimizer) const {
  if (!aOptimizer) throw FontException("A chained context subtable is written through a table optimizer");
  const auto totalClasses = [](const TContextRule* aRule) {
    return aRule->BackTrack().Count() + aRule->Input().Count() + aRule->LookAhead().Count();
  };
  // Class 0 can be expressed only through a ClassDef, so it forces format 2. Otherwise
  // single-glyph classes lead to format 1, except for a lone rule of at most three positions,
  // which uses format 3: one backtrack, one input and one lookahead glyph qualify, a fourth
  // position does not. With larger classes, one rule takes format 3 and several take format 2.
  if (UsesClass0())
    WriteFormat2(aStream, *aOptimizer);
  else if (AllClassesSingle())
    if (fRules->Count() == 1 && totalClasses(fRules->Get(0)) <= 3)
      WriteFormat3(aStream, *aOptimizer);
    else
      WriteFormat1(aStream, *aOptimizer);
  else if (fRules->Count() == 1)
    WriteFormat3(aStream, *aOptimizer);
  else
    WriteFormat2(aStream, *aOptimizer);
}

void TAbstractChainedContextLookupSub::BuildCoverage(TOpenTypeCoverageTable& aCoverage) const {
  // Only the first input position decides where matching can begin, so the other positions add
  // nothing. AddUnique is needed because the first classes of different rules may share glyphs.
  for (const TContextRule* rule : *fRules)
    if (!rule->IsEmpty())
      for (const TGlyphContainer* glyph : rule->Input().Get(0)->Glyphs().Items()) aCoverage.AddUnique(glyph->GlyphIndex());
  if (fInputExcl.Count() > 0)
    for (const TGlyphContainer* glyph : fInputExcl.Get(0)->Glyphs().Items()) aCoverage.AddUnique(glyph->GlyphIndex());
  // The glyphs arrive in rule order, while a Coverage table must list them by rising glyph index.
  aCoverage.SortByGlyphIndex();
}

void TAbstractChainedContextLookupSub::WriteFormat1(TStream& aStream, TTableOptimizer& aOptimizer) const {
  // Reorders the stored rules themselves, although the method is const. It must come before
  // GetClassTree, whose groups are written in the order they are found.
  fRules->SortByClass();
  WriteUInt16BE(aStream, 1);
  TClassTree tree;
  fRules->GetClassTree(tree);
  // One rule set per coverage glyph: the first glyphs of the groups, which
  // the sort put in glyph order.
  TOpenTypeCoverageTable coverage(FeatureSet());
  // This loop and the one below walk the same tree in the same order, which ties Coverage index i
  // to rule set i.
  for (int32_t i = 0; i < tree.Count(); ++i) coverage.Add(tree.Get(i).GlyphClass->PrimaryGlyphIndex());
  aOptimizer.OptStoreInstantCoverage(aStream, coverage);
  WriteUInt16BE(aStream, tree.Count());
  for (int32_t i = 0; i < tree.Count(); ++i) {
    const int32_t position = static_cast<int32_t>(aStream.Position());
    WriteUInt16BE(aStream,
                  aOptimizer.OptStoreChainedSequenceRuleSet(aStream, position, TOffsetFormat::ofuint16, tree.Get(i).Rules));
  }
}

void TAbstractChainedContextLookupSub::CollectFormat2Classes(TChainedContextFormat2Helper& aHelper) const {
  TGlyphClass* class0 = FeatureSet()->GlyphClasses().Class0();
  TGlyphClassReferenceList* lists[3] = {&aHelper.BackTrack(), &aHelper.Input(), &aHelper.Lookahead()};
  // The index in each list becomes the written class value, so class 0 has to be the first entry.
  for (TGlyphClassReferenceList* list : lists) list->Add(class0);
  // Classes that start a rule are added ahead of the other input classes and so get the lowest
  // values, which keeps the class set array short. If rules start with A and B, and C appears only
  // in second place, the list is class 0, A, B, C and the array can end after B.
  for (const TContextRule* rule : *fRules)
    if (!rule->IsEmpty()) aHelper.Input().AddUnique(rule->Input().Get(0));
  for (const TContextRule* rule : *fRules)
    for (int which = 0; which < 3; ++which)
      for (TGlyphClass* cls : Sequence(*rule, which)) lists[which]->AddUnique(cls);
  // Exclusions come last. They get class values that no rule names, which is enough to keep their
  // glyphs out of class 0.
  const TGlyphClassReferenceList* exclusions[3] = {&fBackTrackExcl, &fInputExcl, &fLookAheadExcl};
  for (int which = 0; which < 3; ++which)
    for (TGlyphClass* cls : *exclusions[which]) lists[which]->AddUnique(cls);
}

void TAbstractChainedContextLookupSub::WriteFormat2(TStream& aStream, TTableOptimizer& aOptimizer) const {
  fRules->SortByClass();
  TGlyphClass* class0 = FeatureSet()->GlyphClasses().Class0();
  TChainedContextFormat2Helper helper;
  CollectFormat2Classes(helper);
  TOpenTypeCoverageTable coverage(FeatureSet());
  BuildCoverage(coverage);
  // A rule starting with class 0 must be reachable: its glyphs are those
  // in no class of the written input ClassDef.
  if (std::any_of(fRules->begin(), fRules->end(),
                  [class0](const TContextRule* r) { return !r->IsEmpty() && r->Input().Get(0) == class0; })) {
    TGlyphSet inClasses;
    // Collects from index 1 on, as entry 0 is class 0 itself. In a font of five glyphs with 1 and
    // 3 in classes, the loop below adds 0, 2 and 4 to the Coverage.
    for (int32_t v = 1; v < helper.Input().Count(); ++v) AddGlyphs(helper.Input().Get(v), inClasses);
    if (const TFontContainer* font = FeatureSet()->FontContainer())
      for (int32_t id = 0; id < font->GlyphCount(); ++id)
        if (!inClasses.count(font->Items(id))) coverage.AddUnique(static_cast<GlyphID>(id));
    // BuildCoverage sorted its own glyphs, but the ones just added sit behind them, so the order
    // must be restored.
    coverage.SortByGlyphIndex();
  }
  WriteUInt16BE(aStream, 2);
  aOptimizer.OptStoreInstantCoverage(aStream, coverage);
  // The order of the lists is the order in which the format expects its ClassDef offsets.
  for (const TGlyphClassReferenceList* list : {&helper.BackTrack(), &helper.Input(), &helper.Lookahead()}) {
    TOTClassDef classDef;
    BuildClassDef(*list, class0, classDef);
    aOptimizer.OptStoreInstantClassDefinition(aStream, classDef);
  }
  TClassTree tree;
  fRules->GetClassTree(tree);
  // Ends up as the last class value with rules, plus one. Rules under values 0 and 2 out of four
  // classes give a count of 3, where value 1 gets a zero offset and value 3 is left off.
  int32_t count = 0;
  for (int32_t v = 0; v < helper.Input().Count(); ++v)
    if (tree.GetRuleList(helper.Input().Get(v))) count = v + 1;
  WriteUInt16BE(aStream, count);
  for (int32_t v = 0; v < count; ++v) {
    const TRuleList* rules = tree.GetRuleList(helper.Input().Get(v));
    if (rules)
      aOptimizer.OptStoreInstantFormat2ClassSet(aStream, helper, *rules);
    else
      WriteUInt16BE(aStream, 0);
  }
}

void TAbstractChainedContextLookupSub::WriteFormat3(TStream& aStream, TTableOptimizer& aOptimizer) const {
  // Writes the first rule alone, so the caller must choose this format for exactly one rule. Class
  // 0 does not get here from SaveToFontStream, which sends it to format 2.
  const TContextRule& rule = *fRules->Get(0);
  WriteUInt16BE(aStream, 3);
  for (int which = 0; which < 3; ++which) {
    const TGlyphClassReferenceList& classes = Sequence(rule, which);
    WriteUInt16BE(aStream, classes.Count());
    for (const TGlyphClass* cls : classes) {
      TOpenTypeCoverageTable coverage(FeatureSet());
      cls->BuildCoverageTable(coverage);
      aOptimizer.OptStoreInstantCoverage(aStream, coverage);
    }
  }
  WriteRecords(aStream, rule);
}

// ---- splitting ---------------------------------------------------------------------------------

void TAbstractChainedContextLookupSub::SplitLargeSubTable() {
  // A ClassDef gives a glyph one class value, so two different classes that share a glyph cannot
  // stand in the same sequence of a format 2 subtable. This finds the first rule that brings in
  // such an overlap and starts a second subtable there; one rule cannot be divided, and without a
  // parent there is nowhere to put the new subtable.
  if (fRules->Count() < 2 || !fParent) return;
  TGlyphClassReferenceList seen[3] = {TGlyphClassReferenceList(nullptr), TGlyphClassReferenceList(nullptr),
                                      TGlyphClassReferenceList(nullptr)};
  bool overlap = false;
  int32_t split = -1;
  // With input classes {a, b}, {c} and {b, c} in rules 0, 1 and 2, the overlap shows up at rule 2
  // and split becomes 2. Classes are compared within a sequence as a whole, not position by
  // position.
  for (int32_t i = 0; i < fRules->Count() && split < 0; ++i) {
    for (int which = 0; which < 3; ++which)
      for (TGlyphClass* cls : Sequence(*fRules->Get(i), which)) {
        // An equal class is no conflict, since both uses can share one class value.
        if (seen[which].FindEqualClass(cls) >= 0) continue;
        for (const TGlyphClass* other : seen[which])
          if (!overlap && other->OverlapsWith(*cls)) overlap = true;
        seen[which].Add(cls);
      }
    // Rule 0 must stay behind, or this subtable would be left empty. If its own classes overlap,
    // the flag stays set and the split falls on rule 1.
    if (overlap && i > 0) split = i;
  }
  if (split < 0) return;

  std::unique_ptr<TAbstractFeatureSetLookupSub> created = fParent->CreateSubTable();
  auto* part = dynamic_cast<TAbstractChainedContextLookupSub*>(created.get());
  // Tested before release(), so on a failed cast the unique_ptr still frees the new subtable and
  // nothing has changed.
  if (!part) return;
  TFeatureSetLookupSubList& subTables = fParent->SubTables();
  // Placed directly after this one because lookup subtables are tried in order and the first match
  // wins; the later rules must keep their lower priority.
  subTables.Insert(subTables.IndexOf(this) + 1, created.release());
  MoveRulesTo(split, *part);
  TGlyphClassReferenceList* own[3] = {&fBackTrackExcl, &fInputExcl, &fLookAheadExcl};
  TGlyphClassReferenceList* theirs[3] = {&part->fBackTrackExcl, &part->fInputExcl, &part->fLookAheadExcl};
  // The new part starts with the same exclusions, since its rules may use class 0 as well.
  for (int which = 0; which < 3; ++which)
    for (TGlyphClass* cls : *own[which]) theirs[which]->Add(cls);

  // Class 0 of each part must keep excluding what the other part's
  // classes held at each position.
  const TGlyphClass* class0 = FeatureSet()->GlyphClasses().Class0();
  const auto glyphsAt = [&](const TAbstractChainedContextLookupSub& aSub, int aWhich, bool aWithExclusions) {
    TGlyphSet glyphs;
    // Class 0 is left out here because it stands for the glyphs in no class, and taking it in
    // would defeat the comparison.
    for (const TContextRule* rule : *aSub.fRules)
      for (const TGlyphClass* cls : Sequence(*rule, aWhich))
        if (cls != class0) AddGlyphs(cls, glyphs);
    if (aWithExclusions) {
      const TGlyphClassReferenceList& exclusions =
          aWhich == 0 ? aSub.fBackTrackExcl : aWhich == 1 ? aSub.fInputExcl : aSub.fLookAheadExcl;
      for (const TGlyphClass* cls : exclusions) AddGlyphs(cls, glyphs);
    }
    return glyphs;
  };
  struct TAddition {
    TAbstractChainedContextLookupSub* Sub;
    int Which;
    std::vector<uint16_t> Ids;
  };
  std::vector<TAddition> additions;
  for (TAbstractChainedContextLookupSub* sub : {static_cast<TAbstractChainedContextLookupSub*>(this), part}) {
    // A part without class 0 needs no additions; its exclusions have no bearing on what it
    // matches.
    if (!sub->UsesClass0()) continue;
    const TAbstractChainedContextLookupSub& other = sub == this ? *part : *this;
    for (int which = 0; which < 3; ++which) {
      const TGlyphSet mine = glyphsAt(*sub, which, true);
      std::vector<uint16_t> ids;
      // If the other part's input classes hold glyphs 4, 7 and 9 and this part already has or
      // excludes 7, the ids are 4 and 9. Before the split those two were in a class; without this
      // step they would fall into class 0 here.
      for (const TGlyphContainer* glyph : glyphsAt(other, which, false))
        if (!mine.count(glyph)) ids.push_back(static_cast<uint16_t>(glyph->GlyphIndex()));
      // A hash set has no dependable order, so sorting makes the new class the same from run to
      // run.
      std::sort(ids.begin(), ids.end());
      if (!ids.empty()) additions.push_back({sub, which, std::move(ids)});
    }
  }
  for (TAddition& addition : additions) {
    TGlyphClass* cls = ForceFontClass(addition.Ids);
    TGlyphClassReferenceList& exclusions = addition.Which == 0   ? addition.Sub->fBackTrackExcl
                                           : addition.Which == 1 ? addition.Sub->fInputExcl
                                                                 : addition.Sub->fLookAheadExcl;
    exclusions.AddUnique(cls);
  }
}

}  // namespace vc
