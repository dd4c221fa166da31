#pragma once
// The VOLT parser's table of declared glyphs: one entry per DEF_GLYPH
// statement (VOLT name, glyph id, code point, type, component count) with
// the font glyph it was matched to. The parser resolves VOLT names through
// it, expands ranges (which run in glyph-id order over the declared
// glyphs), tells mark and ligature glyphs apart, and writes the declared
// types, counts and names back after a successful parse.
//
//   TVOLTLinkerData data;
//   TVOLTLinkerEntry* entry = data.Add(std::make_unique<TVOLTLinkerEntry>(set));
//   data.SetVoltName(entry, "a");
//   entry->VoltGlyphId = 4;
//   TVOLTLinkerReferenceList range;
//   data.GetRange("a", "z", range);   // sorts by glyph id first
//
// Name comparisons are exact. Every look-up answers the first entry in the
// current list order (which changes once the list is sorted); look-ups are
// hashed, so a project of 65,535 glyphs stays linear. Set names and glyphs
// through the data, so that its indexes follow.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/otlf_featureset_objects.h"
#include "model/glyphcontainer.h"

namespace vc {

class TVOLTLinkerData;

class TVOLTLinkerEntry : public TAbstractFeatureSetObject {
public:
  using TAbstractFeatureSetObject::TAbstractFeatureSetObject;

  // The font glyph matched to the declaration; null until matched.
  TGlyphContainer* Glyph() const { return fGlyph; }
  // The quoted name after DEF_GLYPH.
  const std::string& VoltName() const { return fVoltName; }
  // The id after "ID" (0..65535 once parsed).
  int32_t VoltGlyphId = 0;
  // The code point after "UNICODE"; 0 for none.
  int32_t VoltUnicode = 0;
  // The type after "TYPE"; gotUnassigned when absent.
  TGlyphOpenTypeType VoltType = TGlyphOpenTypeType::gotUnassigned;
  // The count after "COMPONENTS" (ligatures only); 0 when absent.
  int32_t Components = 0;

  bool IsLigatureGlyph() const { return VoltType == TGlyphOpenTypeType::gotLigature; }
  bool IsMarkGlyph() const { return VoltType == TGlyphOpenTypeType::gotMark; }

private:
  friend class TVOLTLinkerData;
  TGlyphContainer* fGlyph = nullptr;
  std::string fVoltName;
  bool fNamed = false;
  // The position in the owning list.
  size_t fPosition = 0;
};

// Entries handed to a caller; not owned.
using TVOLTLinkerReferenceList = std::vector<TVOLTLinkerEntry*>;

enum class TSortField : uint8_t { sfNone, sfGlyphId };

class TVOLTLinkerData {
public:
  // Appends the entry (taking it over); returns it.
  TVOLTLinkerEntry* Add(std::unique_ptr<TVOLTLinkerEntry> aEntry);
  void SetVoltName(TVOLTLinkerEntry* aEntry, std::string aName);
  void SetGlyph(TVOLTLinkerEntry* aEntry, TGlyphContainer* aGlyph);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TVOLTLinkerEntry* operator[](int32_t aIndex) const { return fItems[static_cast<size_t>(aIndex)].get(); }
  TSortField SortedField() const { return fSortedField; }

  // The first entry of that VOLT name (of a glyph of that font name, of
  // that glyph); false when none (aEntry is then null).
  bool FindByVoltName(const std::string& aVoltName, TVOLTLinkerEntry*& aEntry) const;
  bool FindByFontName(const std::string& aFontName, TVOLTLinkerEntry*& aEntry) const;
  bool FindByGlyph(const TGlyphContainer* aGlyph, TVOLTLinkerEntry*& aEntry) const;
  // The position of the first entry of that VOLT name, or -1.
  int32_t IndexOfVoltName(const std::string& aVoltName) const;

  // Sorts by glyph id, then appends the entries from aFrom's to aTo's
  // position; false (and nothing appended) when either name is undeclared
  // or aTo stands before aFrom.
  bool GetRange(const std::string& aFrom, const std::string& aTo, TVOLTLinkerReferenceList& aItems);
  // The same walk, appending the entries' VOLT names.
  bool GetRange(const std::string& aFrom, const std::string& aTo, std::vector<std::string>& aNames);

  // The entry holding the glyph (by name) declares a ligature (a mark);
  // false when no entry holds it, whatever the glyph's own type.
  bool IsGlyphLigatureGlyph(const TGlyphContainer* aGlyph) const;
  bool IsGlyphMarkGlyph(const TGlyphContainer* aGlyph) const;
  bool IsGlyphMarkGlyphByFontName(const std::string& aFontName) const;
  bool IsGlyphMarkGlyphByVoltName(const std::string& aVoltName) const;

  // Sorts the list by glyph id (stable) once; entries added afterwards stay
  // where they are appended.
  void SortByGlyphId();

private:
  bool RangeBounds(const std::string& aFrom, const std::string& aTo, int32_t& aFirst, int32_t& aLast);
  // Enters aEntry under aKey unless an earlier entry holds the key.
  template <class K>
  static void Enter(std::unordered_map<K, TVOLTLinkerEntry*>& aMap, const K& aKey, TVOLTLinkerEntry* aEntry) {
    auto [it, added] = aMap.try_emplace(aKey, aEntry);
    if (!added && it->second->fPosition > aEntry->fPosition) it->second = aEntry;
  }
  void RebuildIndexes();

  std::vector<std::unique_ptr<TVOLTLinkerEntry>> fItems;
  TSortField fSortedField = TSortField::sfNone;
  std::unordered_map<std::string, TVOLTLinkerEntry*> fByVoltName;
  std::unordered_map<std::string, TVOLTLinkerEntry*> fByFontName;
  std::unordered_map<const TGlyphContainer*, TVOLTLinkerEntry*> fByGlyph;
};

}  // namespace vc
