#pragma once
// The substitutes per glyph that the access-all-alternates feature offers:
// the rules written in the aalt block and the single and alternate rules of
// the lookups of the features it names, each substitute once per glyph, in
// order of discovery.

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TGlyphContainer;
class TGSUBSimpleItem;

// The substitutes of one glyph.
class TAaltGroup : public TObjectEx {
public:
  explicit TAaltGroup(TGlyphContainer* aInput) : fInput(aInput) {}

  TGlyphContainer* Input() const { return fInput; }
  const std::vector<TGlyphContainer*>& Output() const { return fOutput; }
  // The substitutes aEntry gives the glyph at aIndex of its input class: per
  // output class its glyph at that index, the first once an output class is
  // shorter (for this class and the later ones).
  void AddReplacement(const TGSUBSimpleItem& aEntry, int32_t aIndex);

private:
  TGlyphContainer* fInput;  // not owned
  std::vector<TGlyphContainer*> fOutput;
  std::unordered_set<const TGlyphContainer*> fOutputSet;
};

class TAaltGroups : public TObjectEx {
public:
  // Lookups reached below a collected lookup through contextual rules, at
  // most this deep.
  static constexpr int kMaxDepth = 10;

  // Distributes one rule over the groups of its first input class's glyphs.
  void ProcessEntry(const TGSUBSimpleItem& aEntry);
  // aLookup joins the collected lookups unless it is there.
  void AddLookup(TAbstractFeatureSetLookup* aLookup);
  // Runs every collected lookup's single and alternate rules, and those of
  // the lookups its contextual rules call, through ProcessEntry.
  void ProcessLookups();

  TAaltGroup* FindGroup(const TGlyphContainer* aGlyph) const;
  const std::vector<std::unique_ptr<TAaltGroup>>& Groups() const { return fGroups; }
  const std::vector<TAbstractFeatureSetLookup*>& LookupList() const { return fLookupList; }

private:
  void ProcessLookup(TAbstractFeatureSetLookup* aLookup, int aDepth);
  void ProcessSubTable(TAbstractFeatureSetLookupSub* aSubTable, int aDepth);

  std::vector<std::unique_ptr<TAaltGroup>> fGroups;
  std::unordered_map<const TGlyphContainer*, TAaltGroup*> fGroupIndex;
  std::vector<TAbstractFeatureSetLookup*> fLookupList;  // lookups not owned
  std::unordered_set<const TAbstractFeatureSetLookup*> fLookupSet;
};

}  // namespace vc
