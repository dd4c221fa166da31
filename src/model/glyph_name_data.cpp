/*
 * Drives automatic glyph naming in two halves that meet in the glyph names themselves. TNewNames
 * snapshots the old names, which must happen before they are cleared, and afterwards fills in only
 * glyphs whose name is empty, so the first name given stays. TGlyphNameData gathers substitution
 * entries, gets their suffixes, may sort them, and then takes the first entry that yields a valid
 * name. TGlyphNameRequests hands those data objects to the layout pass, using lookup and subtable
 * numbers to decide who may add entries. The lists own their elements through unique_ptr, so
 * references handed out survive growth and sorting.
 */
#include "model/glyph_name_data.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <utility>
#include <vector>

#include "fontdata/glyph_names.h"
#include "fontdata/opentype_script_tags.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/lists_integerlist.h"

namespace vc {

namespace {

template <class T>
T& ItemAt(const std::vector<std::unique_ptr<T>>& aItems, int32_t aIndex) {
  // The index is checked while still signed; a negative one cast to size_t first would become a
  // huge position.
  if (aIndex < 0 || aIndex >= static_cast<int32_t>(aItems.size()))
    throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  return *aItems[static_cast<size_t>(aIndex)];
}

std::string Lower(std::string aText) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char holding a non-ASCII byte can be.
  for (char& c : aText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return aText;
}

enum class TPosition : uint8_t { pNone, pInitial, pMedial, pFinal };

// The position a ligature's first (last) glyph name tells by its suffixes.
TPosition PositionOf(const std::string& aName, bool aFirst) {
  const std::vector<std::string> pieces = SplitNamePieces(aName, '.');
  if (pieces.size() < 2) return TPosition::pNone;
  bool has[2] = {false, false};  // the first one asked, then medial
  const char* const wanted = aFirst ? "init" : "fina";
  // Starts at 1 because piece 0 is the text before the first dot. The whole name is scanned before
  // deciding, so "x.medi.init" asked as first glyph gives pInitial, not pMedial. A first glyph
  // ending in "fina" gives pNone.
  for (size_t k = 1; k < pieces.size(); ++k) {
    const std::string piece = Lower(pieces[k]);
    has[0] = has[0] || piece == wanted;
    has[1] = has[1] || piece == "medi";
  }
  if (has[0]) return aFirst ? TPosition::pInitial : TPosition::pFinal;
  if (has[1]) return TPosition::pMedial;
  return TPosition::pNone;
}

}  // namespace

// ---------------------------------------------------------------- TNewName

TNewName::TNewName(TNewNames& aParent, TGlyphContainer& aGlyph)
    : fParent(&aParent), fGlyph(&aGlyph) {
  fOriginal.FromGlyphName(aGlyph.Name());
}

const std::string& TNewName::NewName() const { return fGlyph->Name(); }

// Replaces whatever name the glyph has; the check for an already named glyph is made by the
// callers in TNewNames and RenameSuffixed. With an empty aName, an unmapped glyph of index 12 asks
// for "glyph12".
void TNewName::SetNewName(const std::string& aName) {
  std::string name = aName;
  if (name.empty()) {
    const int32_t codePoint = fGlyph->PreferredCodePoint();
    name = codePoint < 0 ? "glyph" + std::to_string(fGlyph->GlyphIndex()) : DefaultGlyphNameEx(codePoint, "");
  }
  fGlyph->SetName(fParent->UniqueNames().ForceUniqueName(name));
}

// ---------------------------------------------------------------- TNewNames

TNewName& TNewNames::Items(int32_t aIndex) const { return ItemAt(fItems, aIndex); }

TNewName& TNewNames::AddFromGlyph(TGlyphContainer& aGlyph) {
  fItems.push_back(std::make_unique<TNewName>(*this, aGlyph));
  return *fItems.back();
}

void TNewNames::SetNewName(int32_t aIndex, const std::string& aName) {
  TNewName& entry = Items(aIndex);
  if (!entry.Glyph().Name().empty()) return;
  entry.SetNewName(aName);
  entry.Smart = false;
}

void TNewNames::SetNewNameSmart(int32_t aIndex, const std::string& aName) {
  TNewName& entry = Items(aIndex);
  if (!entry.Glyph().Name().empty()) return;
  entry.SetNewName(aName);
  entry.Smart = true;
}

namespace {

// The unnamed glyphs among aCandidates whose original name had a suffix and
// aOldName's base and script take aNewName's base and script with their
// suffix; nothing when either name has a suffix.
template <typename TCandidates>
void RenameSuffixed(const std::string& aOldName, const std::string& aNewName, const TCandidates& aCandidates) {
  // An unchanged name carries nothing over, so the suffixed variants stay unnamed here.
  if (aOldName == aNewName) return;
  TGlyphNameBaseSuffix oldName, newName;
  oldName.FromGlyphName(aOldName);
  newName.FromGlyphName(aNewName);
  if (!oldName.SuffixHa.empty() || !newName.SuffixHa.empty()) return;
  for (const auto& entry : aCandidates) {
    const TGlyphNameBaseSuffix& original = entry->Original();
    // Skipping named glyphs makes the first matching rename win when several old names share a
    // base and script.
    if (!entry->Glyph().Name().empty() || original.SuffixHa.empty()) continue;
    if (original.Base != oldName.Base || original.Script != oldName.Script) continue;
    TGlyphNameBaseSuffix renamed = newName;
    renamed.SuffixHa = original.SuffixHa;
    // Calls the entry's own SetNewName, which leaves its Smart flag alone, unlike the list's
    // method of that name.
    entry->SetNewName(renamed.ToGlyphName());
  }
}

}  // namespace

void TNewNames::SetBase(const std::string& aOldName, const std::string& aNewName) {
  RenameSuffixed(aOldName, aNewName, fItems);
}

// Run this after the smart names are given, since it reads each smart glyph's present name.
// Renaming does not add entries to fItems, so the raw pointers kept in the map stay valid
// throughout.
void TNewNames::ProcessSmartOnes() {
  // The entries with a suffixed original, by its base and script, in list
  // order: each smart entry visits only the ones it can rename.
  std::map<std::pair<std::string, std::string>, std::vector<TNewName*>> suffixed;
  for (const auto& entry : fItems)
    if (!entry->Original().SuffixHa.empty())
      suffixed[{entry->Original().Base, entry->Original().Script}].push_back(entry.get());
  static const std::vector<TNewName*> kNone;
  for (const auto& entry : fItems) {
    if (!entry->Smart) continue;
    TGlyphNameBaseSuffix oldName;
    oldName.FromGlyphName(entry->OriginalName());
    const auto found = suffixed.find({oldName.Base, oldName.Script});
    RenameSuffixed(entry->OriginalName(), entry->Glyph().Name(), found == suffixed.end() ? kNone : found->second);
  }
}

void TNewNames::SetNewAsOriginal(int32_t aIndex) {
  TNewName& entry = Items(aIndex);
  if (entry.OriginalName().empty()) return;
  std::string name = entry.OriginalName();
  // An empty result means the name has no newer form, and the original is kept.
  const std::string current = NewGlyphNameOfLegacy(name);
  if (!current.empty()) name = current;
  TComplexGlyphName complex(name);
  // SetNewName brings its own rules: a glyph that has a name by now keeps it, and Smart is cleared
  // only when the name is given.
  if (complex.ExpandLigatures()) SetNewName(aIndex, complex.GlyphName());
}

// ---------------------------------------------------------------- TGNDSubst

TGlyphNameInfo TGNDSubst::NameFromSingle() const {
  TGlyphNameInfo info;
  if (Glyphs.Count() != 1 || Glyphs[0]->Name().empty()) return info;
  TGlyphNameBaseSuffix name;
  name.FromGlyphName(Glyphs[0]->Name());
  if (name.Base.empty()) return info;
  info.Base = name.Script.empty() ? name.Base : name.Base + "-" + name.Script;
  // The input's own suffix outranks the feature's: "a" under "smcp" takes "smcp", while an input
  // that already has a suffix keeps that one.
  info.Suffix = name.SuffixHa.empty() ? Suffix : name.SuffixHa;
  info.Valid = true;
  return info;
}

// Fields of info are filled only at the end, so an early return never exposes a partly joined
// base. Traced: "lam-ar.init" and "alef-ar.fina" give the base "lam_alef-ar"; the first suffix met
// is init's, but the positions initial and final replace it with "isol".
TGlyphNameInfo TGNDSubst::NameFromLigature() const {
  TGlyphNameInfo info;
  if (Glyphs.Count() < 2) return info;
  const TPosition first = PositionOf(Glyphs[0]->Name(), true);
  const TPosition last = PositionOf(Glyphs[Glyphs.Count() - 1]->Name(), false);
  std::string base, script, suffix;
  for (int32_t k = 0; k < Glyphs.Count(); ++k) {
    TGlyphNameBaseSuffix name;
    name.FromGlyphName(Glyphs[k]->Name());
    if (script.empty()) script = name.Script;
    if (suffix.empty()) suffix = name.SuffixHa;
    if (name.Base.empty()) return info;
    base += (k > 0 ? "_" : "") + name.Base;
  }
  if (!script.empty()) base += "-" + script;
  // Other combinations, such as medial with medial, keep the suffix collected from the parts.
  if (first == TPosition::pInitial && last == TPosition::pMedial)
    suffix = "init";
  else if (first == TPosition::pInitial && last == TPosition::pFinal)
    suffix = "isol";
  else if (first == TPosition::pMedial && last == TPosition::pFinal)
    suffix = "fina";
  if (suffix.empty()) suffix = Suffix;
  info.Base = base;
  info.Suffix = suffix;
  info.Valid = true;
  return info;
}

// ---------------------------------------------------------------- TGlyphNameData

int32_t PreferredPrefixRank(const std::string& aSuffix) {
  // The position in this array is the rank, so "smcp" gives 4 and reordering the array changes
  // which suggestion wins. An unlisted tag such as "ss01" gives 100.
  static constexpr std::array<const char*, 24> kPreferred = {
      "liga", "dlig", "hlig", "rlig", "smcp", "pcap", "c2sc", "c2pc", "sups", "subs", "tnum", "onum",
      "numr", "case", "lnum", "pnum", "dnom", "frac", "salt", "init", "fina", "medi", "isol", "locl"};
  if (aSuffix == "aalt") return 10000;
  for (size_t k = 0; k < kPreferred.size(); ++k)
    if (aSuffix == kPreferred[k]) return static_cast<int32_t>(k);
  return 100;
}

TGNDSubst& TGlyphNameData::Items(int32_t aIndex) const { return ItemAt(fList, aIndex); }

TGNDSubst& TGlyphNameData::AddFromSingle() {
  fList.push_back(std::make_unique<TGNDSubst>());
  fList.back()->Single = true;
  return *fList.back();
}

TGNDSubst& TGlyphNameData::AddFromLigature() {
  fList.push_back(std::make_unique<TGNDSubst>());
  return *fList.back();
}

// Call it after appending a feature's entries and before sorting: it tracks entries by position.
// If a call ended at three entries and two more follow, the next call writes positions 3 and 4
// only.
void TGlyphNameData::SetSuffix(const std::string& aSuffix) {
  for (int32_t k = fLastSuffixIndex + 1; k < Count(); ++k) fList[static_cast<size_t>(k)]->Suffix = aSuffix;
  fLastSuffixIndex = Count() - 1;
}

// In the state rsRebound neither the current name nor an earlier suggestion blocks a new one.
bool TGlyphNameData::AllowNameFrom() const {
  if (ReboundStatus == TReboundStatus::rsRebound) return true;
  return Glyph && Glyph->Name().empty() && GeneratedBase.empty();
}

// A valid suggestion has a non-empty base, so taking one makes AllowNameFrom refuse further calls
// until the status is rsRebound or the base is emptied. Entries are told apart by their number of
// input glyphs; the Single flag is not consulted.
bool TGlyphNameData::TakeSuggestion(bool aSingle) {
  if (!AllowNameFrom()) return false;
  for (const auto& entry : fList) {
    const TGlyphNameInfo info = aSingle ? entry->NameFromSingle() : entry->NameFromLigature();
    if (!info.Valid) continue;
    ReboundStatus =
        ReboundStatus == TReboundStatus::rsRebound ? TReboundStatus::rsReboundFound : TReboundStatus::rsFound;
    GeneratedBase = info.Base;
    GeneratedSuffix = info.Suffix;
    return true;
  }
  return false;
}

bool TGlyphNameData::NameFromSubstitute() { return TakeSuggestion(true); }

bool TGlyphNameData::NameFromLigature() { return TakeSuggestion(false); }

void TGlyphNameData::SortByPreferredPrefix() {
  if (fList.size() < 2) return;  // (the sort would still take a buffer)
  // Stability keeps entries of equal suffix in the order they were appended, which decides between
  // them in TakeSuggestion.
  std::stable_sort(fList.begin(), fList.end(), [](const auto& a, const auto& b) {
    const int32_t rankA = PreferredPrefixRank(a->Suffix), rankB = PreferredPrefixRank(b->Suffix);
    if (rankA != rankB) return rankA < rankB;
    return a->Suffix < b->Suffix;
  });
}

// ---------------------------------------------------------------- TOpenTypeScripts

TOpenTypeScripts::TOpenTypeScripts(TFontContainer& aFont) {
  // The fast search spans the whole loop because GetScriptEnum may look up glyphs by name. It has
  // to be ended on both ways out, hence the catch that rethrows.
  aFont.BeginFastGlyphNameSearch();
  try {
    for (int32_t k = 0; k < aFont.Count(); ++k) {
      const uint32_t script = aFont.Items(k)->GetScriptEnum();
      auto found = std::find_if(fItems.begin(), fItems.end(),
                                [script](const auto& item) { return item->OpenTypeScriptEnum() == script; });
      if (found != fItems.end())
        (*found)->AddGlyph();
      else
        fItems.push_back(std::make_unique<TOpenTypeScript>(script, 1));
    }
  } catch (...) {
    aFont.EndFastGlyphNameSearch();
    throw;
  }
  aFont.EndFastGlyphNameSearch();
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    return Lower(ScriptTagToName(a->OpenTypeScriptEnum())) < Lower(ScriptTagToName(b->OpenTypeScriptEnum()));
  });
}

const TOpenTypeScript& TOpenTypeScripts::Items(int32_t aIndex) const { return ItemAt(fItems, aIndex); }

// The glyph is the key, so aData.Glyph must be set before this call. The data is kept by address
// and must outlive its use here.
void TGlyphNameRequests::Add(TGlyphNameData& aData) { fEntries[aData.Glyph].Data = &aData; }

// Claim calls fMake for such an entry, so the object needs a TMakeData; calling an empty
// std::function throws std::bad_function_call.
void TGlyphNameRequests::AddUnmade(TGlyphContainer& aGlyph, int32_t aIndex) {
  TEntry& entry = fEntries[&aGlyph];
  entry.Data = nullptr;
  entry.Index = aIndex;
}

void TGlyphNameRequests::BeginLookup(int64_t aLookup) {
  fLookup = aLookup;
  // The subtable counter is not reset, so its numbers never repeat between lookups.
  ++fSubTable;
  fTouched.clear();
}

// The first claim in a lookup reserves the glyph for the current subtable. If subtable 5 claims
// it, further claims in 5 return the same data, while subtable 6 gets nullptr until another lookup
// begins.
TGlyphNameData* TGlyphNameRequests::Claim(const TGlyphContainer* aGlyph) {
  const auto found = fEntries.find(aGlyph);
  if (found == fEntries.end()) return nullptr;
  TEntry& entry = found->second;
  // An unclaimed entry holds -1 here, so a lookup numbered -1 would look already claimed.
  if (entry.Lookup == fLookup) {
    if (entry.SubTable != fSubTable) return nullptr;
  } else {
    entry.Lookup = fLookup;
    entry.SubTable = fSubTable;
    if (!entry.Data) entry.Data = &fMake(*const_cast<TGlyphContainer*>(aGlyph), entry.Index);
    // Reached once per glyph and lookup, which keeps fTouched free of repeats.
    fTouched.push_back(entry.Data);
  }
  return entry.Data;
}

}  // namespace vc
