#pragma once
// The data of an automatic glyph-naming run. TNewNames records every
// glyph's old name before the names are cleared and gives new, unique names
// (carrying a changed base over to the suffixed variants of the old base);
// TGlyphNameData collects, for one glyph still unnamed, the substitutions
// of the layout that produce it, each of which can suggest a name (a single
// substitution from "a" under "smcp" suggests "a.smcp"; a ligature of "f"
// and "i" suggests "f_i"). TOpenTypeScripts counts a font's glyphs per
// script.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/glyph_container_list.h"
#include "model/glyph_name_algebra.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontContainer;
class TGlyphContainer;
class TNewNames;

// One glyph of a naming run and the name it had when the run began.
class TNewName : public TObjectEx {
public:
  TNewName(TNewNames& aParent, TGlyphContainer& aGlyph);

  TGlyphContainer& Glyph() const { return *fGlyph; }
  const std::string& OriginalName() const { return fOriginal.Name; }
  const TGlyphNameBaseSuffix& Original() const { return fOriginal; }
  // The glyph's current name.
  const std::string& NewName() const;
  // Names the glyph: an empty aName becomes "glyph" and the glyph's index
  // when it has no preferred code point, else the default name of that code
  // point; the name is then made unique within the run.
  void SetNewName(const std::string& aName);

  bool Smart = false;

private:
  TNewNames* fParent;       // not owned
  TGlyphContainer* fGlyph;  // not owned
  TGlyphNameBaseSuffix fOriginal;  // with the whole original name
};

// The glyphs of a naming run in glyph order, with the names given so far.
class TNewNames : public TObjectEx {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TNewName& Items(int32_t aIndex) const;
  TUniqueNameList& UniqueNames() { return fUniqueNames; }

  // Appends an entry for aGlyph (its current name becomes the original).
  TNewName& AddFromGlyph(TGlyphContainer& aGlyph);
  // Names the entry's glyph with aName when it has no name at present, and
  // clears (sets) Smart; a named glyph and its entry stay as they are.
  void SetNewName(int32_t aIndex, const std::string& aName);
  void SetNewNameSmart(int32_t aIndex, const std::string& aName);
  // When neither name has a suffix: every unnamed glyph whose original name
  // was aOldName's base and script with a suffix gets aNewName's base and
  // script with that suffix ("a.sc" becomes "alpha.sc" for "a" -> "alpha").
  void SetBase(const std::string& aOldName, const std::string& aNewName);
  // SetBase from each Smart entry's original name to its glyph's name.
  void ProcessSmartOnes();
  // Gives the entry's glyph its original name again (the current form of a
  // legacy name), spelled out where its parts are code-point names
  // ("uni00660069" becomes "f_i"), when the glyph is still unnamed and the
  // spelling succeeds.
  void SetNewAsOriginal(int32_t aIndex);

private:
  std::vector<std::unique_ptr<TNewName>> fItems;
  TUniqueNameList fUniqueNames;
};

// One suggested name; Valid false when there is none.
struct TGlyphNameInfo {
  bool Valid = false;
  std::string Base;
  std::string Suffix;
};

// A substitution that produces the glyph being named: its input glyphs, and
// the suffix the producing feature stands for.
class TGNDSubst : public TObjectEx {
public:
  TGlyphContainerList Glyphs;
  bool Single = false;
  std::string Suffix;

  // From exactly one input glyph: its base (with "-" and the script when it
  // has one) and its suffix text, else this entry's suffix. An input glyph
  // without a base gives no suggestion.
  TGlyphNameInfo NameFromSingle() const;
  // From two input glyphs or more: their bases joined with "_" (with "-" and
  // the first script met), the first suffix text met, or one from the
  // positions of the first and last glyph (init + medi: "init", init + fina:
  // "isol", medi + fina: "fina"), else this entry's suffix. An input glyph
  // without a base gives no suggestion.
  TGlyphNameInfo NameFromLigature() const;
};

enum class TReboundStatus : uint8_t { rsIdle, rsFound, rsDone, rsRebound, rsReboundFound, rsReboundDone };

// The rank of a feature suffix among the suggestions: "aalt" last (10000),
// the listed common features first (0 to 23), any other 100.
int32_t PreferredPrefixRank(const std::string& aSuffix);

// The substitutions that produce one glyph and the name they suggest.
class TGlyphNameData : public TObjectEx {
public:
  explicit TGlyphNameData(TNewNames& aNewNames) : fNewNames(&aNewNames) {}

  int32_t Count() const { return static_cast<int32_t>(fList.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TGNDSubst& Items(int32_t aIndex) const;
  TNewNames& NewNames() const { return *fNewNames; }

  // Appends a single (ligature) substitution entry; the caller fills its
  // glyphs.
  TGNDSubst& AddFromSingle();
  TGNDSubst& AddFromLigature();
  // Gives aSuffix to every entry appended since the previous call.
  void SetSuffix(const std::string& aSuffix);
  // A suggestion may be taken: after a rebound, or while the glyph is
  // unnamed and nothing was generated.
  bool AllowNameFrom() const;
  // When allowed, takes the first valid suggestion of the entries in order
  // as GeneratedBase and GeneratedSuffix and moves the status to found (or
  // rebound-found); false, and no change, otherwise.
  bool NameFromSubstitute();
  bool NameFromLigature();
  // Orders the entries by the rank of their suffix, then by the suffix.
  void SortByPreferredPrefix();

  TGlyphContainer* Glyph = nullptr;  // the glyph to name, not owned
  bool GlyphNameGenerated = false;
  std::string GeneratedBase;
  std::string GeneratedSuffix;
  TReboundStatus ReboundStatus = TReboundStatus::rsIdle;

private:
  bool TakeSuggestion(bool aSingle);

  TNewNames* fNewNames;  // not owned
  std::vector<std::unique_ptr<TGNDSubst>> fList;
  int32_t fLastSuffixIndex = -1;
};

// The glyph-name data of many glyphs asked of the layout at once: one pass
// over every lookup's rules serves every glyph. A subtable asks Claim for
// each glyph it produces; the data of a requested glyph comes back unless
// an earlier subtable of the same lookup already added entries to it (only
// the first subtable of a lookup that produces a glyph adds to its data).
class TGlyphNameRequests {
public:
  // Makes the data of a glyph requested by AddUnmade on its first claim;
  // aIndex is the number given with the request.
  using TMakeData = std::function<TGlyphNameData&(TGlyphContainer& aGlyph, int32_t aIndex)>;
  TGlyphNameRequests() = default;
  explicit TGlyphNameRequests(TMakeData aMake) : fMake(std::move(aMake)) {}
  void Add(TGlyphNameData& aData);
  // Requests aGlyph without data yet: a glyph no substitution produces
  // never has any made (most glyphs of a large font).
  void AddUnmade(TGlyphContainer& aGlyph, int32_t aIndex);
  // Room for aCount requests.
  void Reserve(size_t aCount) { fEntries.reserve(aCount); }
  // Starts lookup aLookup (any number unique per lookup) and forgets the
  // data touched in the previous one.
  void BeginLookup(int64_t aLookup);
  // Starts the next subtable of the current lookup.
  void BeginSubTable() { ++fSubTable; }
  // The data of aGlyph, or nullptr when aGlyph is not requested or an
  // earlier subtable of this lookup added to it. Marks it touched.
  TGlyphNameData* Claim(const TGlyphContainer* aGlyph);
  // The data the current lookup added to, in the order first touched.
  const std::vector<TGlyphNameData*>& Touched() const { return fTouched; }

private:
  struct TEntry {
    TGlyphNameData* Data = nullptr;
    int64_t Lookup = -1;
    int64_t SubTable = -1;
    int32_t Index = -1;
  };
  TMakeData fMake;
  std::unordered_map<const TGlyphContainer*, TEntry> fEntries;
  std::vector<TGlyphNameData*> fTouched;
  int64_t fLookup = -1;
  int64_t fSubTable = 0;
};

// The number of a font's glyphs of one script value.
class TOpenTypeScript : public TObjectEx {
public:
  TOpenTypeScript(uint32_t aScript, int32_t aGlyphCount) : fOpenTypeScriptEnum(aScript), fGlyphCount(aGlyphCount) {}
  uint32_t OpenTypeScriptEnum() const { return fOpenTypeScriptEnum; }
  int32_t GlyphCount() const { return fGlyphCount; }
  void AddGlyph() { ++fGlyphCount; }

private:
  uint32_t fOpenTypeScriptEnum;
  int32_t fGlyphCount;
};

// A font's glyphs counted per script value (the glyph's GetScriptEnum), in
// the order of the scripts' names, compared without regard to case.
class TOpenTypeScripts : public TObjectEx {
public:
  explicit TOpenTypeScripts(TFontContainer& aFont);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  const TOpenTypeScript& Items(int32_t aIndex) const;

private:
  std::vector<std::unique_ptr<TOpenTypeScript>> fItems;
};

}  // namespace vc
