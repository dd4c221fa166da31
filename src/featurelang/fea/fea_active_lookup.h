#pragma once
// The lookup and subtable the rules of the feature file go to: the record
// of the open feature or lookup block, and the one of the lookups that
// in-line contextual actions refer to.

#include <string>
#include <unordered_map>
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

  bool fInContext;
  // Per glyph, the positions of the rules whose first input class holds it.
  const TAbstractGSUBSimpleLookupSub* fIndexedSub = nullptr;
  int32_t fIndexedCount = 0;
  std::unordered_map<const TGlyphContainer*, std::vector<int32_t>> fFirstInputIndex;
};

}  // namespace vc
