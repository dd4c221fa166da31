#pragma once
// The lookup and subtable the rules of the feature file go to: the record
// of the open feature or lookup block, and the one of the lookups that
// in-line contextual actions refer to.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "layout/otlf_glyphclass.h"
#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {

class TAbstractContextBaseLookupSub;
class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TFEAToken;
class TGlyphContainer;
class TGPOSCursiveLookupSub;
class TGPOSMarkToXXXLookupSub;
class TGPOSPairLookupSub;
class TGPOSSingleLookupSub;
class TGSUBRevChainingContextLookupSub;

// May an entry join the current subtable.
enum class TEntryFitValue { fvAllow, fvRefuse, fvDuplicate };

// The distinct glyph classes of a subtable's items by content (the same
// glyphs in the same order), each with the first item that used it, and
// per glyph the distinct classes holding it. Classes must not change while
// they are indexed.
class TFEAClassIndex {
public:
  void Clear();
  // The id of aClass's content, or -1.
  int32_t Find(const TGlyphClass& aClass) const;
  // The id of aClass's content, made with aItem as its first item when new.
  int32_t Add(const TGlyphClass& aClass, int32_t aItem);
  int32_t FirstItem(int32_t aId) const { return fEntries[static_cast<size_t>(aId)].FirstItem; }
  // The smallest first item of a class with other content than aClass
  // that shares a glyph with it; -1 for none.
  int32_t FirstOverlap(const TGlyphClass& aClass) const;

private:
  struct TEntry {
    const TGlyphClass* Class;
    int32_t FirstItem;
  };
  std::vector<TEntry> fEntries;
  std::unordered_multimap<size_t, int32_t> fByContent;
  std::unordered_map<const TGlyphContainer*, std::vector<int32_t>> fByGlyph;
};

class TActiveLookupData : public TObjectEx {
public:
  explicit TActiveLookupData(bool aInContext) : fInContext(aInContext) {}

  // Forgets the block, the lookup and its subtable; keeps the pair source
  // and the in-context choice.
  void Clear();
  // Drops the lookup's last subtable; the one before (or none) becomes
  // current.
  void DeleteLastSub();
  // fvDuplicate when a rule of the current simple subtable has aEntry's
  // input and output, fvRefuse when one takes aEntry's input (or part of
  // it) to something else, else fvAllow. Only rules whose first input
  // class holds the entry's first glyph are looked at.
  TEntryFitValue HasSimpleInputConflict(const TGSUBSimpleItem& aEntry);
  // fvDuplicate when the current mark subtable has a mark class with
  // aMark's glyphs in order, fvRefuse when the first one sharing a glyph
  // differs, else fvAllow.
  TEntryFitValue HasMarkToConflict(const TGlyphClass& aMark) const;
  bool IsLookupContextGSUB() const;
  bool IsLookupContextGPOS() const;
  // The current simple subtable holds a rule with aEntry's input.
  bool HasSameInput(const TGSUBSimpleItem& aEntry);

  // Over the items of the current single (pair) subtable: the first with
  // aClass's content (the classes' contents), -1 for none; the first whose
  // class (first, second class) differs from aClass (aFirst, aSecond) but
  // shares a glyph with it, -1 for none.
  int32_t FindSingle(const TGlyphClass& aClass);
  int32_t FirstSingleOverlap(const TGlyphClass& aClass);
  int32_t FindPair(const TGlyphClass& aFirst, const TGlyphClass& aSecond);
  int32_t FirstPairOverlap(const TGlyphClass& aClass, bool aSecond);

  // Appends aClass to aList, a class list of the current subtable (the
  // bases or marks of an attachment subtable), unless the list holds it;
  // the lists are indexed, so a rule costs about its classes.
  void AddUniqueClass(TGlyphClassReferenceList& aList, TGlyphClass* aClass);

  bool Available() const { return fLookup != nullptr; }
  TGPOSSingleLookupSub* LookupSingle() const;
  TGPOSPairLookupSub* LookupPair() const;
  TGPOSCursiveLookupSub* LookupCursive() const;
  TGPOSMarkToXXXLookupSub* LookupMarkTo() const;
  TGPOSMarkToXXXLookupSub* LookupMarkToBase() const;
  TGPOSMarkToXXXLookupSub* LookupMarkToMark() const;
  TGPOSMarkToXXXLookupSub* LookupMarkToLigature() const;
  TAbstractGSUBSimpleLookupSub* LookupSimple() const;
  TAbstractContextBaseLookupSub* LookupContext() const;
  TGSUBRevChainingContextLookupSub* LookupReverseContext() const;

  bool InContext() const { return fInContext; }

  TFEAToken* fLookupToken = nullptr;
  std::string fLookupLabel;
  TFEAToken* fLastSubtableToken = nullptr;
  TAbstractFeatureSetLookup* fLookup = nullptr;
  TAbstractFeatureSetLookupSub* fLookupSub = nullptr;
  TGSUBSimpleItemType fLookupItemType = TGSUBSimpleItemType::sitInvalid;
  TGlyphClassSource LookupPairSource = TGlyphClassSource::gcsUndefined;

private:
  // Brings the index of the current simple subtable up to its rules (rules
  // are only appended while it is current).
  void UpdateSimpleIndex(const TAbstractGSUBSimpleLookupSub& aSub);
  // The same for the current single and pair subtables.
  void UpdateSingleIndex(const TGPOSSingleLookupSub& aSub);
  void UpdatePairIndex(const TGPOSPairLookupSub& aSub);

  bool fInContext;
  // Per glyph, the positions of the rules whose first input class holds it.
  const TAbstractGSUBSimpleLookupSub* fIndexedSub = nullptr;
  int32_t fIndexedCount = 0;
  std::unordered_map<const TGlyphContainer*, std::vector<int32_t>> fFirstInputIndex;
  // Per hash of the input classes' contents, the rules with that input.
  std::unordered_multimap<size_t, int32_t> fInputIndex;
  const TGPOSSingleLookupSub* fSingleSub = nullptr;
  int32_t fSingleCount = 0;
  TFEAClassIndex fSingleClasses;
  const TGPOSPairLookupSub* fPairSub = nullptr;
  int32_t fPairCount = 0;
  TFEAClassIndex fPairFirsts, fPairSeconds;
  // (first id, second id) to the first pair of those contents.
  std::unordered_map<uint64_t, int32_t> fPairsByIds;
  // The classes of the lists AddUniqueClass filled, with the count each
  // list had then (another count: the index is made again).
  struct TClassListIndex {
    int32_t Count = 0;
    std::unordered_set<const TGlyphClass*> Classes;
  };
  std::unordered_map<const TGlyphClassReferenceList*, TClassListIndex> fClassLists;
};

}  // namespace vc
