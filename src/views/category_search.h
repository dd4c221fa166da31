#pragma once
// Finding glyphs by text: the search vocabulary shared with the overview's
// search, the prepared query that decides for one glyph whether it matches,
// and the search category that lists every match in the tree.
//
// A prepared query narrows what the user typed to one test where it can: a
// single character the font maps becomes a search for names beginning with
// that glyph's name, "#n" a glyph-index search; otherwise the text is
// matched against the chosen fields, a final "*" meaning "begins with" and a
// leading one "ends with".

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "fontdata/character_selection.h"
#include "views/categories.h"

namespace vc {

enum class TSearchField : uint8_t {
  sfiAnchor, sfiGlyphName, sfiUnicode, sfiPostcriptName, sfiCharacter, sfiGlyphIndex,
};
using TSearchFields = TSet<TSearchField>;

enum class TSearchFlag : uint8_t {
  sflCaseSensitive, sflWholeWords, sflBeginsWith, sflEndsWith, sflContains, sflQueryChanged,
};
using TSearchFlags = TSet<TSearchFlag>;

enum class TSearchScope : uint8_t { sscGlobal, sscCategory };

enum class TSearchPerformAction : uint8_t { spaFindFirst, spaFindLast, spaFindNext, spaFindPrevious, spaList };

// The code points of a UTF-8 text, as its UTF-16 form counts them with a
// surrogate pair as one (invalid bytes are U+FFFD).
std::vector<char32_t> QueryCodePoints(const std::string& aText);

class TPreparedQuery : public TObjectEx {
public:
  void PrepareQuery(TFontContainer& aFontContainer, const std::string& aQuery, TSearchFields aFields,
                    TSearchFlags aFlags);
  // The glyph matches through one of the fields left after preparing.
  bool IncludeGlyph(TGlyphContainer* aGlyph) const;

  TFontContainer* FontContainer() const { return fFontContainer; }
  TSearchFields ProcessFields() const { return fProcessFields; }
  TSearchFlags ProcessFlags() const { return fProcessFlags; }
  const std::string& ProcessQuery() const { return fProcessQuery; }
  uint32_t ProcessChar() const { return fProcessChar; }
  int32_t GlyphIndex() const { return fGlyphIndex; }
  const TCharacterSelection& UnicodeRange() const { return fUnicodeRange; }

  // The text test of a candidate: never for an empty candidate or query;
  // begins with, else ends with, else (whole words) equals, else contains
  // the query; without sflCaseSensitive letters fold by Unicode simple case
  // mapping, and whole-word equality folds only A to Z.
  bool MatchesText(const std::string& aCandidate) const;

private:
  TFontContainer* fFontContainer = nullptr;  // not owned
  TSearchFields fProcessFields;
  TSearchFlags fProcessFlags;
  std::string fProcessQuery;
  std::u32string fLowerQuery;  // fProcessQuery folded
  uint32_t fProcessChar = 0;
  int32_t fGlyphIndex = -1;
  TCharacterSelection fUnicodeRange;
};

// The search category: hidden until the first query; then every match of
// the last query, unmapped glyphs as glyph rows and the characters of
// matching glyphs as character rows (a glyph with two code points counts
// twice). It always recalculates before it is executed.
class TSearchCategory : public TExecutableCategory {
public:
  TSearchCategory(TAbstractCategory* aParent, TCategoryManager* aManager);

  // Stores the query, shows the category and prepares the query; the
  // caller then calls NeedExecute.
  void SetQuery(TFontContainer& aFontContainer, const std::string& aQuery, TSearchFields aFields,
                TSearchFlags aFlags);
  TSearchFields ActiveFields() const { return fActiveFields; }
  TSearchFlags ActiveFlags() const { return fActiveFlags; }
  const std::string& ActiveQuery() const { return fActiveQuery; }
  const TPreparedQuery& PreparedQuery() const { return *fPreparedQuery; }
  // The glyphs found by the last calculation, one entry per hit.
  const std::vector<TGlyphContainer*>& Result() const { return fResult; }

  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool AcceptsCharacter(TCharacterContainer* aChar, bool& aStop) override;

protected:
  // Search "<query>", for up to three code points followed by U+200E and
  // the code points in the user's notation.
  std::string GetName() const override;
  int32_t GetCount() const override { return static_cast<int32_t>(fResult.size()); }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiSearch; }
  bool GetVisible() const override { return fSearchVisible; }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  bool Test(TGlyphContainer* aGlyph);

  std::vector<TGlyphContainer*> fResult;
  std::unordered_set<const TGlyphContainer*> fResultSet;  // membership of fResult
  bool fCalculating = false;
  TSearchFields fActiveFields;
  TSearchFlags fActiveFlags;
  std::string fActiveQuery;
  std::unique_ptr<TPreparedQuery> fPreparedQuery;
  bool fSearchVisible = false;
};

}  // namespace vc
