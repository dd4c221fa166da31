/*
 * Keeps the rules of single, multiple, alternate and ligature glyph substitutions and carries them
 * from project streams through glyph deletion, undo and sorting towards the font tables. A rule
 * pairs a list of input classes with a list of output classes; a rule list edits many of them, and
 * a lookup subtable drives its list. The shared state is each rule's ItemIndex: NumberItems sets
 * it, SortByGlyphIndex marks repeats with -1 and DeleteDuplicates removes the marked ones, so they
 * must run in that order. Before a font save, classes are broken into one-glyph rules, and a
 * subtable grown too large can hand its tail to a new sibling. Flat lists, keyed by a left glyph,
 * feed the coverage and offset writer.
 */
#include "layout/lookups/otlf_gsub_simple.h"

#include "layout/otlf_explorer.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/otlf_repeat_runs.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

using It = TGSUBSimpleItemType;

// The smallest a stored rule can be: name, comment, input and output
// counts.
constexpr int64_t kMinRuleBytes = 16;
// Upper bound on the rules one flattening may create; GlyphProduct stops counting just above it.
constexpr int64_t kMaxFlattened = int64_t{1} << 24;
// Compared with the estimated byte size in GetSplitIndex; it stays below 65535, the furthest a
// 16-bit offset can reach.
constexpr int32_t kSplitSize = 65000;

// Number of glyph combinations a class list stands for: classes of 3 and 4 glyphs give 12. A nil
// class counts as 0 glyphs, and an empty list gives 1, the empty product, so callers test for an
// empty list themselves.
int64_t GlyphProduct(const TGlyphClassReferenceList& aList) {
  int64_t product = 1;
  for (const TGlyphClass* cls : aList.Items()) {
    product *= cls ? cls->Glyphs().Count() : 0;
    // Leaving here also prevents overflow: the running product never exceeds 2^24 before the next
    // multiplication by a 32-bit count, which fits in 64 bits. The result means "too many", not an
    // exact number.
    if (product > kMaxFlattened) return kMaxFlattened + 1;
  }
  return product;
}

// The one-glyph class of aGlyph, its deletion flags brought up to date.
TGlyphClass* SingleClass(TOpenTypeFeatureSet* aSet, TGlyphContainer* aGlyph) {
  TGlyphClassList& classes = aSet->GlyphClasses();
  const TFontContainer* font = aSet->FontContainer();
  // The lookup by index is taken only when the font holds this very glyph at that index. A glyph
  // whose index is out of date, or which is not in the font, would otherwise get the class of
  // another glyph.
  const bool byId = classes.IsInFastGlyphId() && font && font->ValidGlyphId(aGlyph->GlyphIndex()) &&
                    font->Items(aGlyph->GlyphIndex()) == aGlyph;
  TGlyphClass* cls = byId ? classes.ForceByGlyphId(aGlyph->GlyphIndex()) : classes.ForceByGlyph(aGlyph);
  // Flattened rules are judged for deletion right after they are built, so the class flags must
  // reflect the glyph's present state.
  cls->CalculateClassDeletionFlags();
  return cls;
}

// Compares class pointers, not glyphs: another class with the same glyphs does not count as a
// reference.
bool RefersTo(const TGSUBSimpleItem& aItem, const TGlyphClass* aClass) {
  return aItem.Input().Contains(aClass) || aItem.Output().Contains(aClass);
}

}  // namespace

// Brackets a stretch of work in which SingleClass may look classes up by glyph index. The feature
// set must outlive the scope, as the destructor calls back into it; a null set makes both ends do
// nothing.
TFastGlyphIdScope::TFastGlyphIdScope(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {
  if (fFeatureSet) fFeatureSet->GlyphClasses().BeginFastGlyphId();
}

TFastGlyphIdScope::~TFastGlyphIdScope() {
  if (fFeatureSet) fFeatureSet->GlyphClasses().EndFastGlyphId();
}

// Opens one scope for each distinct feature set behind the lookups. Lookups commonly share a set,
// so repeats are skipped and each set gets a single begin and end pair. Null lookups and lookups
// without a set are passed over.
TLookupsFastGlyphIdScope::TLookupsFastGlyphIdScope(const TFeatureSetLookupList& aLookups) {
  for (const TAbstractFeatureSetLookup* lookup : aLookups) {
    TOpenTypeFeatureSet* set = lookup ? lookup->FeatureSet() : nullptr;
    if (!set || std::find(fSets.begin(), fSets.end(), set) != fSets.end()) continue;
    fSets.push_back(set);
    fScopes.push_back(std::make_unique<TFastGlyphIdScope>(set));
  }
}

int32_t ClassGlyphCount(const TGlyphClass* aClass) { return aClass ? aClass->Glyphs().Count() : 0; }

// Position of the first occurrence, or -1 both for a nil class and for a glyph that is not in it.
int32_t ClassGlyphPosition(const TGlyphClass* aClass, const TGlyphContainer* aGlyph) {
  if (!aClass) return -1;
  const auto& glyphs = aClass->Glyphs().Items();
  const auto found = std::find(glyphs.begin(), glyphs.end(), aGlyph);
  return found == glyphs.end() ? -1 : static_cast<int32_t>(found - glyphs.begin());
}

// Checked access: a nil class raises the same EListError as an index out of range.
// BreakItemInOrder relies on this to stop at an empty class before it changes the list.
TGlyphContainer* ClassGlyphAt(const TGlyphClass* aClass, int32_t aIndex) {
  if (!aClass || aIndex < 0 || aIndex >= aClass->Glyphs().Count())
    throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return aClass->Glyphs()[aIndex];
}

// Folds the kinds of two rules into the one kind a subtable can have. Single rules blend into
// multiple or ligature ones, since one-to-one is a special case of both; alternate goes only with
// alternate, and multiple with ligature is invalid. The table is symmetric, so the order of rules
// does not change the result, and sitInvalid, once reached, stays.
TGSUBSimpleItemType CombineGSUBItemKinds(TGSUBSimpleItemType aSoFar, TGSUBSimpleItemType aNext) {
  switch (aSoFar) {
    case It::sitSingle:
      return aNext == It::sitSingle || aNext == It::sitMultiple || aNext == It::sitLigature ? aNext : It::sitInvalid;
    case It::sitMultiple:
      return aNext == It::sitSingle || aNext == It::sitMultiple ? It::sitMultiple : It::sitInvalid;
    case It::sitAlternate:
      return aNext == It::sitAlternate ? It::sitAlternate : It::sitInvalid;
    case It::sitLigature:
      return aNext == It::sitSingle || aNext == It::sitLigature ? It::sitLigature : It::sitInvalid;
    default:
      return It::sitInvalid;
  }
}

// ---- TGSUBSimpleItem -------------------------------------------------------------------

TGSUBSimpleItemType TGSUBSimpleItem::ItemType() const {
  // Counts classes, not glyphs: one input class of 20 glyphs with one output class is still
  // sitSingle. The alternate mark matters only for one-input rules and wins over the output count;
  // without it, an output count other than 1, zero included, gives sitMultiple. Two inputs with
  // two outputs are sitInvalid.
  if (fInput.Count() == 1) {
    if (fFlags.Contains(TGSUBSimpleItemFlag::sifMarkedAsAlternate)) return It::sitAlternate;
    return fOutput.Count() == 1 ? It::sitSingle : It::sitMultiple;
  }
  return fOutput.Count() == 1 ? It::sitLigature : It::sitInvalid;
}

bool TGSUBSimpleItem::Matches(const TGSUBSimpleItem& aOther) const {
  return fInput.Matches(aOther.fInput) && fOutput.Matches(aOther.fOutput);
}

bool TGSUBSimpleItem::HasNilReference() const { return fInput.Contains(nullptr) || fOutput.Contains(nullptr); }

void TGSUBSimpleItem::ReferenceClasses(bool) {
  // Every class of the input, then of the output, counted in place (the
  // lists' own loop is a call per list, and lists of whole subtables' rules
  // hold a class or two each); no class derives from TGlyphClass.
  for (TGlyphClass* cls : fInput.Items()) cls->TGlyphClass::Reference();
  for (TGlyphClass* cls : fOutput.Items()) cls->TGlyphClass::Reference();
}

void TGSUBSimpleItem::Clear() {
  fInput.Clear();
  fOutput.Clear();
}

void TGSUBSimpleItem::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  // Reads into a temporary rule first, so a stream error raised midway leaves this rule as it was.
  // The lists then take over the class pointers; the classes themselves are not duplicated here.
  TGSUBSimpleItem read(fFeatureSet);
  read.TAbstractFeatureSetObject::LoadFromProjectStreamVL13(aStream, aVersion);
  read.fInput.LoadFromProjectStream(aStream, aVersion);
  read.fOutput.LoadFromProjectStream(aStream, aVersion);
  SetName(read.Name());
  SetComment(read.Comment());
  fInput.Clear();
  fOutput.Clear();
  for (TGlyphClass* cls : read.fInput) fInput.Add(cls);
  for (TGlyphClass* cls : read.fOutput) fOutput.Add(cls);
}

void TGSUBSimpleItem::SaveToProjectStreamVL14(TStream& aStream) const {
  TAbstractFeatureSetObject::SaveToProjectStreamVL14(aStream);
  fInput.SaveToProjectStream(aStream);
  fOutput.SaveToProjectStream(aStream);
}

// ---- TGSUBSimpleList ---------------------------------------------------------------------

TGSUBSimpleItemType TGSUBSimpleList::ItemType() const {
  // An empty list has no kind, so callers must expect sitInvalid for it as well as for a bad
  // mixture.
  if (Count() == 0) return It::sitInvalid;
  TGSUBSimpleItemType kind = Get(0)->ItemType();
  for (int32_t i = 1; i < Count(); ++i) kind = CombineGSUBItemKinds(kind, Get(i)->ItemType());
  return kind;
}

bool TGSUBSimpleList::InputExists(const TGSUBSimpleItem& aItem) const {
  return std::any_of(fItems.begin(), fItems.end(), [&](const TGSUBSimpleItem* item) { return item->MatchesInput(aItem); });
}

// Takes over the rules of aOther and appends them to those already here; nothing is replaced. The
// source must give up ownership before it is cleared, or Clear would free the rules just handed
// over. It ends empty and no longer owning.
void TGSUBSimpleList::AssignMove(TGSUBSimpleList& aOther) {
  if (&aOther == this) return;
  aOther.SetOwnsObjects(false);
  for (TGSUBSimpleItem* item : aOther.Items()) Add(item);
  aOther.Clear();
}

void TGSUBSimpleList::AssignVL14(const TGSUBSimpleList& aOther) {
  if (&aOther == this) return;
  // All copies are made before Clear, so a failure while copying leaves the old rules intact.
  std::vector<std::unique_ptr<TGSUBSimpleItem>> copies;
  for (const TGSUBSimpleItem* source : aOther.Items()) {
    auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    item->Input().AssignVL14(source->Input());
    item->Output().AssignVL14(source->Output());
    copies.push_back(std::move(item));
  }
  Clear();
  for (auto& item : copies) Add(item.release());
}

// Rewrites a class rule as one rule per input combination. With equal input and output products,
// glyphs pair by position: input [a b c] with output [x y z] gives a to x, b to y, c to z. With
// unequal products, each rule takes the first glyph of each output class: [a b] with [x] gives a
// to x and b to x. The list stays empty when a side has no classes, when more than one output
// class has several glyphs, or when the rule is already one-to-one.
void TGSUBSimpleList::BuildFlattened(const TGSUBSimpleItem& aItem) {
  Clear();
  const TGlyphClassReferenceList& input = aItem.Input();
  const TGlyphClassReferenceList& output = aItem.Output();
  if (input.Count() == 0 || output.Count() == 0) return;
  const int64_t a = GlyphProduct(input);
  const int64_t b = GlyphProduct(output);
  const auto several = std::count_if(output.Items().begin(), output.Items().end(),
                                     [](const TGlyphClass* cls) { return cls && cls->Glyphs().Count() > 1; });
  if (several > 1 || (a <= 1 && b <= 1)) return;
  if (a > kMaxFlattened)
    throw EListError(Format("A rule standing for more than %d substitutions cannot be flattened",
                            {static_cast<int32_t>(kMaxFlattened)}));
  // One counter per input position, the last turning fastest. For classes of 2 and 3 glyphs the
  // steps are 00, 01, 02, 10, 11, 12: six rules, equal to the product a.
  std::vector<int32_t> odometer(static_cast<size_t>(input.Count()), 0);
  for (int64_t combination = 0; combination < a; ++combination) {
    auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    for (int32_t p = 0; p < input.Count(); ++p)
      item->Input().Add(SingleClass(fFeatureSet, ClassGlyphAt(input[p], odometer[static_cast<size_t>(p)])));
    for (const TGlyphClass* cls : output.Items()) {
      // The combination number picks the output glyph only when both products agree; otherwise
      // index 0 serves all combinations.
      const int64_t k = a != b ? 0 : combination;
      if (cls && k < cls->Glyphs().Count())
        item->Output().Add(SingleClass(fFeatureSet, cls->Glyphs()[static_cast<int32_t>(k)]));
    }
    Add(item.release());
    for (int32_t p = input.Count() - 1; p >= 0; --p) {
      // Stops at the first position that does not wrap; a position that wraps returns to 0 and
      // carries into the one before it.
      if (++odometer[static_cast<size_t>(p)] < input[p]->Glyphs().Count()) break;
      odometer[static_cast<size_t>(p)] = 0;
    }
  }
}

int32_t TGSUBSimpleList::Deleting() const {
  return static_cast<int32_t>(std::count_if(fItems.begin(), fItems.end(), [](const TGSUBSimpleItem* item) { return item->Deleting(); }));
}

namespace {

// Whether a glyph deletion touches aItem; aFlat receives its per-glyph
// rules.
bool Affected(const TGSUBSimpleItem& aItem, TGSUBSimpleList& aFlat) {
  // Always refills aFlat, even when the answer is no, so one scratch list can serve a whole pass
  // over the rules. An empty aFlat with a true result means the rule has no per-glyph remainder
  // and goes entirely.
  aFlat.BuildFlattened(aItem);
  const TGlyphClassFlags flags = aItem.Input().Flags() + aItem.Output().Flags();
  return aFlat.Deleting() > 0 || flags.Contains(TGlyphClassFlag::kgfHasGlyphsDeleting);
}

}  // namespace

// Replaces each rule touched by a glyph deletion with those of its per-glyph rules that survive.
// If [a b c] maps to [x y z] and b is being deleted, the rules a to x and c to z take its place.
// Walking backwards keeps the indexes of unvisited rules valid while the list grows or shrinks.
// For undo, SaveToUndoStreamGlyphsDel has to run first, while the original rules still exist.
void TGSUBSimpleList::DeleteMarkedGlyphs() {
  TGSUBSimpleList flat(fFeatureSet, true);
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (!Affected(*Get(i), flat)) continue;
    flat.RemoveDeletingItems();
    Delete(i);
    std::vector<TGSUBSimpleItem*> survivors = flat.Items().ToVector();
    // Ownership is switched off around Clear so that the scratch list lets go of the survivors
    // without freeing them, then back on for the next rule.
    flat.SetOwnsObjects(false);
    flat.Clear();
    flat.SetOwnsObjects(true);
    for (size_t k = 0; k < survivors.size(); ++k) {
      // An owning list adopts the survivors in their order from position i. A list that only
      // refers to rules cannot keep new ones, since nobody would free them, so they are destroyed.
      if (OwnsObjects())
        Insert(i + static_cast<int32_t>(k), survivors[k]);
      else
        delete survivors[k];
    }
  }
}

// Records what DeleteMarkedGlyphs is about to do: for each affected rule its index, the number of
// rules that will replace it, and the rule itself. Although const, it also sets the deletion mark
// on those rules.
void TGSUBSimpleList::SaveToUndoStreamGlyphsDel(TStream& aStream) const {
  TMemoryStream scratch;
  // Holds the place of the record count, which is known only after the loop and is then written
  // over it from position 0.
  WriteInteger(scratch, 0);
  int32_t records = 0;
  TGSUBSimpleList flat(fFeatureSet, true);
  for (int32_t i = 0; i < Count(); ++i) {
    TGSUBSimpleItem* item = Get(i);
    if (!Affected(*item, flat)) continue;
    WriteInteger(scratch, i);
    WriteInteger(scratch, flat.Count() - flat.Deleting());
    item->SaveToProjectStreamVL14(scratch);
    TGSUBSimpleItemFlags flags = item->Flags();
    item->SetFlags(flags.Include(TGSUBSimpleItemFlag::sifMarkedForDeletion));
    ++records;
  }
  scratch.SetPosition(0);
  WriteInteger(scratch, records);
  scratch.SaveToStream(aStream);
}

// Reverses the deletion by putting each saved rule back over its replacements. Records come in
// ascending index order and must be replayed so: once the earlier ones are restored, a saved index
// again means its original position. With records (1, 2) and (3, 0), two rules at 1 give way to
// the old rule 1, then old rule 3 is inserted at 3.
void TGSUBSimpleList::LoadFromUndoStream(TStream& aStream) {
  const int32_t records = ReadInteger(aStream);
  if (records < 0) throw EReadException(Format("Undo/Redo stream error: invalid record count (%d)", {records}));
  // Each record has two 4-byte integers before its rule. Testing the size up front rejects a
  // damaged count before the list is touched.
  aStream.CheckRemaining(int64_t{records} * (8 + kMinRuleBytes));
  for (int32_t r = 0; r < records; ++r) {
    const int32_t index = ReadInteger(aStream);
    const int32_t replaced = ReadInteger(aStream);
    // An index equal to Count is valid, since the saved rule may have been the last one.
    if (index < 0 || index > Count())
      throw EReadException(Format("Undo/Redo stream error: rule index out of bounds (%d)", {index}));
    if (replaced < 0 || replaced > Count() - index)
      throw EReadException(Format("Undo/Redo stream error: replacement count out of bounds (%d)", {replaced}));
    // The rule is read completely before its replacements are deleted, so a read error does not
    // cost them.
    auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    item->LoadFromProjectStreamVL13(aStream, 12);
    for (int32_t k = 0; k < replaced; ++k) Delete(index);
    Insert(index, item.release());
  }
}

// Gives every rule its current position, which wipes earlier -1 marks and lets the sort break ties
// by present order.
void TGSUBSimpleList::NumberItems() {
  int32_t index = 0;
  for (TGSUBSimpleItem* item : fItems) item->SetItemIndex(index++);
}

void TGSUBSimpleList::SortByGlyphIndex() {
  // Lists of one-input rules, the empty list among them, are finished by the simpler sort; only
  // lists with some other rule go on.
  if (SortOneInputRules()) return;
  // The sort key of each rule: its input's glyph indexes, or only the
  // first one for a one-input rule (whose outputs do not count).
  // The first index apart: a one-input rule (nearly all of them) needs no
  // list of its own.
  struct TKey {
    int32_t First;
    std::vector<int32_t> Rest;
    int32_t Index;  // the item's ItemIndex, as it stands while sorting
    TGSUBSimpleItem* Item;
    size_t Position;
  };
  std::vector<TKey> keys;
  keys.reserve(fItems.size());
  for (size_t i = 0; i < fItems.size(); ++i) {
    TGSUBSimpleItem* item = fItems[i];
    TKey key{item->Input().FirstGlyphIndex(), {}, item->ItemIndex(), item, i};  // EListError for an empty input
    if (item->Input().Count() > 1)
      for (int32_t p = 1; p < item->Input().Count(); ++p) {
        const TGlyphClass* cls = item->Input()[p];
        key.Rest.push_back(cls ? cls->PrimaryGlyphIndex() : -1);
      }
    keys.push_back(std::move(key));
  }
  // <0, 0, >0 by input only.
  const auto compareInput = [](const TKey& p, const TKey& q) {
    if (p.First != q.First) return p.First < q.First ? -1 : 1;
    // For the same first glyph, longer inputs come first, because ligatures are tried in order and
    // a short one would hide a longer one. Inputs (10,20), (10,20,30) and (10,5) sort as
    // (10,20,30), (10,5), (10,20).
    if (p.Rest.size() != q.Rest.size()) return p.Rest.size() > q.Rest.size() ? -1 : 1;
    for (size_t i = 0; i < p.Rest.size(); ++i)
      if (p.Rest[i] != q.Rest[i]) return p.Rest[i] < q.Rest[i] ? -1 : 1;
    return 0;
  };
  const auto less = [&](const TKey& p, const TKey& q) {
    const int c = compareInput(p, q);
    if (c != 0) return c < 0;
    if (p.Index != q.Index) return p.Index < q.Index;
    return p.Position < q.Position;
  };
  // A total order: a list sorted before stays as it is.
  if (!std::is_sorted(keys.begin(), keys.end(), less)) std::sort(keys.begin(), keys.end(), less);
  // In each run of equal inputs the first rule not yet marked stays.
  for (size_t start = 0; start < keys.size();) {
    size_t end = start + 1;
    while (end < keys.size() && compareInput(keys[start], keys[end]) == 0) ++end;
    bool kept = false;
    for (size_t i = start; i < end; ++i) {
      TGSUBSimpleItem* item = keys[i].Item;
      // A rule already marked neither counts as the kept one nor is marked again. In a run with
      // indexes -1, 2, 5 the rule with 2 stays and the one with 5 becomes -1. Nothing is freed
      // here; DeleteDuplicates does that.
      if (item->ItemIndex() == -1) continue;
      if (kept) item->SetItemIndex(-1);
      kept = true;
    }
    start = end;
  }
  // The slots are overwritten directly, not through Add or Insert, so the edit is announced
  // explicitly.
  NoteEdit();
  for (size_t i = 0; i < keys.size(); ++i) fItems[i] = keys[i].Item;
}

bool TGSUBSimpleList::SortOneInputRules() {
  // FirstGlyphIndex is the whole key here, so this path is open only if no rule has further inputs
  // to compare. Returning false leaves the list untouched for the general sort.
  if (!std::all_of(fItems.begin(), fItems.end(), [](const TGSUBSimpleItem* aItem) { return aItem->Input().Count() == 1; }))
    return false;
  // By the first glyph index; in each run of one first glyph the first rule
  // not yet marked stays.
  SortByKeyMarkingRepeats(fItems, [](const TGSUBSimpleItem* aItem) { return aItem->Input().FirstGlyphIndex(); });
  return true;
}

// Trusts the -1 marks left by the last sort, so it must follow NumberItems and SortByGlyphIndex
// with no renumbering in between, which would erase the marks.
void TGSUBSimpleList::DeleteDuplicates() {
  // Mostly there is none.
  if (std::none_of(fItems.begin(), fItems.end(), [](const TGSUBSimpleItem* aItem) { return aItem->ItemIndex() == -1; }))
    return;
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Get(i)->ItemIndex() == -1) Delete(i);
}

void TGSUBSimpleList::RemoveDeletingItems() {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TGSUBSimpleItem* item = Get(i);
    // One class with a glyph being deleted, on either side, is enough to drop the rule whole.
    // DeleteMarkedGlyphs therefore calls this on flattened rules, where a class holds one glyph.
    if ((item->Input().Flags() + item->Output().Flags()).Contains(TGlyphClassFlag::kgfHasGlyphsDeleting)) Delete(i);
  }
}

void TGSUBSimpleList::RemoveInvalidItems() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Get(i)->HasNilReference()) Delete(i);
}

void TGSUBSimpleList::ReferenceClasses(bool aIncludeSingle) {
  for (TGSUBSimpleItem* item : fItems) item->ReferenceClasses(aIncludeSingle);
}

void TGSUBSimpleList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  const int32_t count = ReadInteger(aStream);
  if (count < 0) throw EReadException(Format("Invalid rule count (%d)", {count}));
  // Checks the claimed count against the bytes left, so a corrupt count fails here and not after a
  // long run of allocations.
  aStream.CheckRemaining(int64_t{count} * kMinRuleBytes);
  std::vector<std::unique_ptr<TGSUBSimpleItem>> read;
  for (int32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TGSUBSimpleItem>(fFeatureSet));
    read.back()->LoadFromProjectStreamVL13(aStream, aVersion);
  }
  // The old rules go only once all new ones have been read; an exception before this point leaves
  // the list unchanged.
  Clear();
  for (auto& item : read) Add(item.release());
}

// ---- TScriptCountList ----------------------------------------------------------------------

TScriptCount* TScriptCountList::FindScript(int32_t aScript) {
  for (TScriptCount& entry : fItems)
    if (entry.Script == aScript) return &entry;
  return nullptr;
}

void TScriptCountList::AddScript(int32_t aScript) {
  TScriptCount* entry = FindScript(aScript);
  if (!entry) {
    fItems.push_back({aScript, 0});
    // The pointer is taken after push_back, since growing the vector may move its entries.
    entry = &fItems.back();
  }
  ++entry->Count;
}

// Each glyph is counted once per appearance, so one used in five rules weighs five times.
int32_t TGSUBSimpleList::GetBestInputScript() const {
  TScriptCountList scripts;
  for (const TGSUBSimpleItem* item : Items())
    for (const TGlyphClass* cls : item->Input().Items())
      for (TGlyphContainer* glyph : cls->Glyphs().Items()) scripts.AddScript(static_cast<int32_t>(glyph->GetScriptEnum()));
  return scripts.MostPopularScript();
}

int32_t TScriptCountList::MostPopularScript() const {
  const TScriptCount* best = nullptr;
  for (const TScriptCount& entry : fItems)
    if (!best || entry.Count > best->Count) best = &entry;
  return best ? best->Script : 4;
}

// ---- TFlatItemList -------------------------------------------------------------------------

void TFlatItemList::Clear() {
  fItems.clear();
  fLeftSlots.clear();
  fLeftCount = 0;
  fHasNullLeft = false;
}

namespace {

// Maps a glyph's address to its starting slot. Addresses are aligned, so their low bits hardly
// differ; the multiply and shifts bring higher bits down before masking. aMask must be a power of
// two minus one, which holds because the table starts at 64 slots and doubles.
size_t LeftSlot(const TGlyphContainer* aGlyph, size_t aMask) {
  uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(aGlyph));
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return static_cast<size_t>(hash) & aMask;
}

}  // namespace

bool TFlatItemList::ContainsLeft(const TGlyphContainer* aLeft) const {
  // A null pointer marks a free slot in the table, so a null left glyph is remembered in a flag of
  // its own.
  if (!aLeft) return fHasNullLeft;
  if (fLeftSlots.empty()) return false;
  const size_t mask = fLeftSlots.size() - 1;
  // Probes slot after slot, wrapping at the end. A free slot proves absence, because entries are
  // never removed singly, and the half-full limit guarantees that one is found.
  for (size_t slot = LeftSlot(aLeft, mask);; slot = (slot + 1) & mask) {
    if (fLeftSlots[slot] == aLeft) return true;
    if (!fLeftSlots[slot]) return false;
  }
}

// Adds to the set of left glyphs only, not to the items, and tells whether the glyph was new.
bool TFlatItemList::InsertLeft(const TGlyphContainer* aLeft) {
  if (!aLeft) {
    const bool added = !fHasNullLeft;
    fHasNullLeft = true;
    return added;
  }
  // At most half full.
  if (2 * (fLeftCount + 1) > fLeftSlots.size()) {
    std::vector<const TGlyphContainer*> old(std::max<size_t>(64, 2 * fLeftSlots.size()), nullptr);
    old.swap(fLeftSlots);
    const size_t mask = fLeftSlots.size() - 1;
    // Positions depend on the mask, so after growth every glyph must be placed anew. They are
    // known to be distinct, hence no equality test.
    for (const TGlyphContainer* glyph : old) {
      if (!glyph) continue;
      size_t slot = LeftSlot(glyph, mask);
      while (fLeftSlots[slot]) slot = (slot + 1) & mask;
      fLeftSlots[slot] = glyph;
    }
  }
  const size_t mask = fLeftSlots.size() - 1;
  size_t slot = LeftSlot(aLeft, mask);
  for (; fLeftSlots[slot]; slot = (slot + 1) & mask)
    if (fLeftSlots[slot] == aLeft) return false;
  fLeftSlots[slot] = aLeft;
  ++fLeftCount;
  return true;
}

// Accepts several entries for one left glyph, yet records it, so that a later AddUnique for the
// same glyph is refused.
void TFlatItemList::Add(TGlyphContainer* aLeft, TGlyphContainer* aRight) {
  fItems.push_back({aLeft, aRight});
  InsertLeft(aLeft);
}

// The first entry for a left glyph wins; a later one is dropped and false returned, even if its
// right side differs.
bool TFlatItemList::AddUnique(TGlyphContainer* aLeft, TGlyphContainer* aRight) {
  if (!InsertLeft(aLeft)) return false;
  fItems.push_back({aLeft, aRight});
  return true;
}

namespace {

// Sorts flat items by their left glyph's index, the indexes taken once, not
// at every comparison; the position as the last key keeps the order of
// entries of one glyph. A list built from sorted items is mostly in order
// already.
template <typename TItem>
void SortItemsByLeftGlyphId(std::vector<TItem>& aItems) {
  std::vector<std::pair<int32_t, uint32_t>> keys(aItems.size());
  bool sorted = true;
  for (size_t i = 0; i < aItems.size(); ++i) {
    // Reads the index through Left directly, so each item must have a left glyph by the time it is
    // sorted.
    keys[i] = {aItems[i].Left->TGlyphContainer::GlyphIndex(), static_cast<uint32_t>(i)};
    if (i > 0 && keys[i].first < keys[i - 1].first) sorted = false;
  }
  if (sorted) return;
  std::sort(keys.begin(), keys.end());
  std::vector<TItem> items;
  items.reserve(aItems.size());
  for (const auto& key : keys) items.push_back(aItems[key.second]);
  aItems.swap(items);
}

}  // namespace

void TFlatItemList::SortByGlyphId() { SortItemsByLeftGlyphId(fItems); }

// ---- TFlatItemListRule ---------------------------------------------------------------------

void TFlatItemListRule::SortByGlyphId() { SortItemsByLeftGlyphId(fItems); }

// Compares neighbours only, so the list must be sorted by glyph first. The sort keeps entries of
// one glyph in order, so the earliest added is the one that stays.
void TFlatItemListRule::DeleteRepeatedGlyphs() {
  fItems.erase(std::unique(fItems.begin(), fItems.end(),
                           [](const TFlatListItemRule& a, const TFlatListItemRule& b) { return a.Left == b.Left; }),
               fItems.end());
}

// Follows the list order, and entry i of the rule offsets belongs to coverage index i. The list
// therefore has to be sorted and free of repeats before this.
void TFlatItemListRule::BuildCoverage(TOpenTypeCoverageTable& aCoverage) const {
  aCoverage.Clear();
  for (const TFlatListItemRule& entry : fItems)
    aCoverage.Add(static_cast<GlyphID>(entry.Left->TGlyphContainer::GlyphIndex()));
}

// Writes the format 1 layout that multiple, alternate and ligature subtables share: format,
// coverage offset, rule count, then one offset per covered glyph. aStore selects the optimizer
// method that stores the kind of rule at hand.
void WriteCoveredRuleTables(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer,
                            const TFlatItemListRule& aList, TOptStoreRule aStore) {
  // The count field has 16 bits; 65536 entries would be written as 0.
  if (aList.Count() > 0xFFFF)
    throw EWriteException(Format("A substitution subtable cannot cover %d glyphs", {aList.Count()}));
  const int64_t start = aStream.Position();
  TOpenTypeCoverageTable coverage;
  aList.BuildCoverage(coverage);
  WriteUInt16BE(aStream, 1);
  // The optimizer is told where the offset field itself lies. The format takes two bytes, so for a
  // subtable starting at 100 the coverage offset is at 102.
  WriteUInt16BE(aStream, aOptimizer->OptStoreCoverage(aStream, static_cast<int32_t>(start + 2), TOffsetFormat::ofuint16, coverage));
  WriteUInt16BE(aStream, static_cast<uint16_t>(aList.Count()));
  for (const TFlatListItemRule& entry : aList.Items()) {
    const int32_t position = static_cast<int32_t>(aStream.Position());
    WriteUInt16BE(aStream, (aOptimizer->*aStore)(aStream, position, TOffsetFormat::ofuint16, *entry.Item));
  }
}

// ---- TAbstractGSUBSimpleLookupSub -------------------------------------------------------------

TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub(TOpenTypeFeatureSet* aFeatureSet,
                                                           TAbstractFeatureSetLookup* aParent)
    : TAbstractGSUBLookupSub(aFeatureSet, aParent), fItems(aFeatureSet, true) {}

void TAbstractGSUBSimpleLookupSub::LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) {
  TAbstractGSUBLookupSub::LoadFromProjectStreamVL13(aStream, aVersion);
  fItems.LoadFromProjectStream(aStream, aVersion);
}

void TAbstractGSUBSimpleLookupSub::SaveToProjectStreamVL14(TStream& aStream) const {
  // Gathers the output in memory first, so a failure while saving leaves no half-written subtable
  // in aStream.
  TMemoryStream scratch;
  TAbstractGSUBLookupSub::SaveToProjectStreamVL14(scratch);
  fItems.SaveToProjectStream(scratch);
  scratch.SaveToStream(aStream);
}

void TAbstractGSUBSimpleLookupSub::Clear() {
  TAbstractGSUBLookupSub::Clear();
  fItems.Clear();
}

void TAbstractGSUBSimpleLookupSub::AssignVL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractGSUBLookupSub::AssignVL14(aSource);
  // A source of another subtable class contributes only what the base class copies.
  if (const auto* source = dynamic_cast<const TAbstractGSUBSimpleLookupSub*>(&aSource))
    fItems.AssignVL14(source->fItems);
}

void TAbstractGSUBSimpleLookupSub::BreakClass(TGlyphClass* aClass) {
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    if (!RefersTo(*fItems[i], aClass)) continue;
    const int32_t before = fItems.Count();
    BreakItem(i);
    // BreakItem may turn one rule into several: if rule 4 becomes three, i moves to 6 and the loop
    // goes on at 7. The new rules can refer to aClass again when it is a one-glyph class, and
    // would otherwise be broken once more.
    i += fItems.Count() - before;  // past the new rules
  }
}

void TAbstractGSUBSimpleLookupSub::RemoveClass(TGlyphClass* aClass) {
  for (int32_t i = fItems.Count() - 1; i >= 0; --i)
    if (RefersTo(*fItems[i], aClass)) fItems.Delete(i);
}

int32_t TAbstractGSUBSimpleLookupSub::GetContextInputCount() const {
  if (fItems.Count() == 0) RaiseError("GetContextInputCount: No input items!");
  // The first rule's input length is taken for the whole subtable.
  return fItems[0]->Input().Count();
}

bool TAbstractGSUBSimpleLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  // A subtable does not match itself, so a search among siblings that includes this one does not
  // report it. Rules are compared pairwise in list order: the same rules in another order do not
  // match.
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TAbstractGSUBSimpleLookupSub*>(&aOther);
  if (!other || !fParent || !other->Parent() || fParent->GetLookupKind() != other->Parent()->GetLookupKind())
    return false;
  if (fItems.Count() != other->fItems.Count()) return false;
  for (int32_t i = 0; i < fItems.Count(); ++i)
    if (!fItems[i]->Matches(*other->fItems[i])) return false;
  return true;
}

void TAbstractGSUBSimpleLookupSub::AutoClass() {
  // The steps depend on each other: rules become one-glyph ones, are numbered, sorted with repeats
  // marked, and rid of the repeats, so that classes are built from unique inputs. The closing
  // SortItems is needed because the rules have changed by then.
  BreakReferencedClasses();
  fItems.NumberItems();
  fItems.SortByGlyphIndex();
  fItems.DeleteDuplicates();
  BuildAutoClasses();
  SortItems();
}

// Collects into aClass the glyphs that any rule accepts at the zero-based input position
// aPosition. Rules too short for it, or with a nil class there, add nothing, and the result is
// true even if no glyph was found.
bool TAbstractGSUBSimpleLookupSub::GetInputClass(int32_t aPosition, TGlyphClass* aClass) {
  for (const TGSUBSimpleItem* item : fItems)
    if (aPosition >= 0 && aPosition < item->Input().Count() && item->Input()[aPosition])
      for (TGlyphContainer* glyph : item->Input()[aPosition]->Glyphs().Items()) aClass->AddUniqueByGlyph(glyph);
  return true;
}

void TAbstractGSUBSimpleLookupSub::CheckRanges() {
  if (fItems.Count() == 0) return;
  const auto total = [&](bool aInput) {
    int64_t sum = 0;
    for (const TGSUBSimpleItem* item : fItems) {
      const TGlyphClassReferenceList& list = aInput ? item->Input() : item->Output();
      // An empty list is skipped, as its product would be 1. A product cut off at its cap is still
      // far above 65535, so the limit check holds.
      if (list.Count() > 0) sum += GlyphProduct(list);
    }
    return sum;
  };
  const std::string lookup = fParent ? fParent->DisplayName() : std::string();
  const int64_t inputs = total(true);
  if (inputs > 65535)
    RaiseError("Lookup %s subtable %s has too many input items (%d)", {lookup, DisplayName(), inputs});
  const int64_t outputs = total(false);
  if (outputs > 65535)
    RaiseError("Lookup %s subtable %s has too many output items (%d)", {lookup, DisplayName(), outputs});
}

// Index of the first rule that pushes the estimate over the limit, or -1 if all fit. A rule counts
// two bytes for each input and output class plus four more: a one-to-one rule is 8, so 8125 of
// them reach exactly 65000 and the split falls at index 8125. Counting classes as glyphs presumes
// that they have been broken.
int32_t TAbstractGSUBSimpleLookupSub::GetSplitIndex() const {
  int64_t size = 0;
  for (int32_t i = 0; i < fItems.Count(); ++i) {
    size += 2 * (int64_t{fItems[i]->Input().Count()} + fItems[i]->Output().Count() + 2);
    if (size > kSplitSize) return i;
  }
  return -1;
}

void TAbstractGSUBSimpleLookupSub::MoveItemsTo(int32_t aFrom, TAbstractGSUBSimpleLookupSub& aTarget) {
  // aTarget must be another subtable; adding to this same list would raise its Count on every pass
  // and the loop would not end.
  for (int32_t i = aFrom; i < fItems.Count(); ++i) aTarget.fItems.Add(fItems[i]);
  const bool owns = fItems.OwnsObjects();
  // SetCount on an owning list would free the rules that aTarget now holds, so ownership is
  // suspended while the tail is cut off.
  fItems.SetOwnsObjects(false);
  fItems.SetCount(aFrom);
  fItems.SetOwnsObjects(owns);
}

void TAbstractGSUBSimpleLookupSub::SplitLargeSubTable() {
  if (fItems.Count() == 0 || !fParent) return;
  const int32_t split = GetSplitIndex();
  // Zero means that the first rule alone is over the limit; a split there would leave this
  // subtable empty and the new one just as large.
  if (split <= 0) return;
  std::unique_ptr<TAbstractFeatureSetLookupSub> created = fParent->CreateSubTable();
  auto* target = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(created.get());
  if (!target) RaiseError("SplitLargeSubTable: the lookup's subtable class holds no rules");
  TFeatureSetLookupSubList& siblings = fParent->SubTables();
  // The new subtable goes directly behind this one, because subtables are tried in order and its
  // rules must keep their precedence over later siblings. The sibling list takes ownership, and
  // target stays usable as a plain pointer.
  siblings.Insert(siblings.IndexOf(this) + 1, created.release());
  MoveItemsTo(split, *target);
  target->PrepareForFontSave();
}

namespace {

// A class of the rules' inputs or outputs is not a one-glyph class.
bool HoldsMultiGlyphClass(const TGSUBSimpleList& aItems) {
  for (const TGSUBSimpleItem* item : aItems)
    for (const TGlyphClassReferenceList* list : {&item->Input(), &item->Output()})
      for (const TGlyphClass* cls : list->Items())
        if (!cls->IsSingleClass()) return true;
  return false;
}

}  // namespace

void TAbstractGSUBSimpleLookupSub::PrepareForFontSave() {
  TAbstractGSUBLookupSub::PrepareForFontSave();
  // Breaking touches only classes of several glyphs; without one it would
  // only sort (the glyph-class reference counts it leaves are recounted by
  // every reader). This saves a pass over all the set's classes for each
  // subtable of one-glyph rules.
  if (HoldsMultiGlyphClass(fItems)) {
    TFastGlyphIdScope fast(fFeatureSet);
    BreakReferencedClasses();
  } else {
    SortItems();
  }
  // Both end with SortItems: the rules are numbered, sorted and their
  // repeats marked. Sorting again would only move the marked repeats
  // within their runs, and they go now.
  fItems.DeleteDuplicates();
}

// Renumbering first clears old marks and makes the current order decide which of several equal
// inputs survives.
void TAbstractGSUBSimpleLookupSub::SortItems() {
  fItems.NumberItems();
  fItems.SortByGlyphIndex();
}

const TGlyphRuleIndex::TTable& TAbstractGSUBSimpleLookupSub::RuleIndex() const {
  return fRuleIndex.Current(fItems.Count(), [this](int32_t aRule) {
    const TGSUBSimpleItem* rule = fItems.Get(aRule);
    // The flag separates a rule without any input from one whose first class reference is nil:
    // both have a null pointer as key, but only the former carries true.
    if (rule->Input().Count() == 0) return TGlyphRuleIndex::TKey{nullptr, true};
    return TGlyphRuleIndex::TKey{rule->Input().Get(0), false};
  });
}

// Adds up glyph counts, unlike GlyphProduct: inputs of 3 and 4 glyphs give 7 with aAllClasses and
// 3 without. A rule without input is logged with aWarning and skipped, once per such rule.
int32_t TAbstractGSUBSimpleLookupSub::SumInputGlyphs(bool aAllClasses, const std::string& aWarning) const {
  int32_t count = 0;
  for (const TGSUBSimpleItem* item : fItems) {
    if (item->Input().Count() == 0) {
      LogWarning(aWarning);
      continue;
    }
    for (int32_t p = 0; p < (aAllClasses ? item->Input().Count() : 1); ++p) count += ClassGlyphCount(item->Input()[p]);
  }
  return count;
}

// Replaces the rule at aIndex by one-glyph rules, one for each glyph of the input class being
// broken. Input [a b c] with output [x y z] gives a to x, b to y, c to z; with output [x], all
// three give x.
void TAbstractGSUBSimpleLookupSub::BreakItemInOrder(int32_t aIndex, bool aAscending) {
  const TGSUBSimpleItem* item = fItems[aIndex];
  const TGlyphClassReferenceList& input = item->Input();
  const TGlyphClassReferenceList& output = item->Output();
  int32_t broken = input.Count() > 0 ? 0 : -1;
  for (int32_t p = 0; p < input.Count(); ++p)
    if (input[p] && input[p]->Glyphs().Count() > 1) broken = p;
  // The minimum of 1 makes the loop run for an empty class too, so that ClassGlyphAt raises rather
  // than the rule vanishing silently.
  const int32_t n = broken >= 0 && input[broken] ? std::max(1, input[broken]->Glyphs().Count()) : 1;
  const bool alternate = fParent && fParent->GetLookupKind() == lkGSUBAlternate;
  // The new rules inherit the flags, the alternate mark among them, but not the deletion mark,
  // which concerned the old rule.
  TGSUBSimpleItemFlags flags = item->Flags();
  flags.Exclude(TGSUBSimpleItemFlag::sifMarkedForDeletion);
  // Every new rule is made before the list changes, so an empty class
  // raises with the rule still in place.
  std::vector<std::unique_ptr<TGSUBSimpleItem>> made;
  for (int32_t l = 0; l < n; ++l) {
    auto rule = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    rule->SetFlags(flags);
    for (int32_t p = 0; p < input.Count(); ++p)
      rule->Input().Add(SingleClass(fFeatureSet, ClassGlyphAt(input[p], p == broken ? l : 0)));
    for (const TGlyphClass* cls : output.Items()) {
      const int32_t size = cls ? cls->Glyphs().Count() : 0;
      if (n > 1 && size == n) {
        rule->Output().Add(SingleClass(fFeatureSet, ClassGlyphAt(cls, l)));
      } else if (alternate) {
        // Called only for its exception: an empty or nil class would otherwise add no alternates
        // and go unnoticed.
        if (size == 0) ClassGlyphAt(cls, 0);
        for (int32_t g = 0; g < size; ++g) rule->Output().Add(SingleClass(fFeatureSet, ClassGlyphAt(cls, g)));
      } else {
        rule->Output().Add(SingleClass(fFeatureSet, ClassGlyphAt(cls, 0)));
      }
    }
    made.push_back(std::move(rule));
  }
  // Frees the old rule, so item, input and output must not be used from here on.
  fItems.Delete(aIndex);
  // Each insertion at aIndex pushes the earlier ones back, so rules made as 0, 1, 2 end up as 2,
  // 1, 0. Reversing them beforehand yields 0, 1, 2 in the list.
  if (aAscending) std::reverse(made.begin(), made.end());
  for (auto& rule : made) fItems.Insert(aIndex, rule.release());
}

}  // namespace vc

// ---- explorer ------------------------------------------------------------------------

namespace vc {

// Lists the rules that use the glyph or the class on either side; a null argument switches its
// test off. A rule that meets both tests gets two leaves. A leaf stores a pointer to the rule, so
// it must not be used once the rule is deleted.
void TAbstractGSUBSimpleLookupSub::BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph,
                                                 TGlyphClass* aClass) {
  for (TGSUBSimpleItem* rule : fItems) {
    if (aGlyph && (rule->Input().ContainsGlyph(aGlyph) || rule->Output().ContainsGlyph(aGlyph)))
      aGroup.AddLeaf<TOTLFExplorerGSUBSimple>()->fGSUBSimple = rule;
    if (aClass && (rule->Input().Contains(aClass) || rule->Output().Contains(aClass)))
      aGroup.AddLeaf<TOTLFExplorerGSUBSimple>()->fGSUBSimple = rule;
  }
}

}  // namespace vc
