// Glyph naming of the font container: generated names, automatic naming
// from code points and the layout, unique and valid names, and the case
// analysis of a name.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/glyph_names.h"
#include "fontdata/unicode_names.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/glyph_name_data.h"
#include "model/unique_glyph_name.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// aBase + "." + aNumber as at least three digits.
std::string NumberedName(const std::string& aBase, int32_t aNumber) {
  // Three digits are a minimum, so 7 becomes "007" and 1234 stays "1234". The buffer holds the
  // longest 32-bit number with its sign and end mark.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", aNumber);
  return aBase + "." + digits;
}

// A name the basic naming keeps: not empty and under 64 UTF-16 code units.
bool UsableName(const std::string& aName) {
  // Counts UTF-16 units straight from the UTF-8 bytes. Lead bytes from 0xF0 up begin a four-byte
  // character, which takes a surrogate pair and counts as 2; other lead bytes count as 1.
  size_t units = 0;
  for (unsigned char c : aName) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    units += c >= 0xF0 ? 2 : 1;
  }
  return units > 0 && units < 64;
}

}  // namespace

void TFontContainer::StoreGlyphName(TGlyphContainer* aGlyph, const std::string& aName) {
  // An unchanged name returns early, so the name index stays valid and the stored script value is
  // kept. A real change resets the script value and reports the name index as changed.
  if (aGlyph->fName == aName) return;
  aGlyph->fName = aName;
  aGlyph->fScriptEnum = 0;
  NameIndexChanged();
}

std::string TFontContainer::GenerateGlyphNameBasic(int32_t aIndex) {
  TGlyphContainer* glyph = Items(aIndex);
  const int32_t p = glyph->PreferredCodePoint();
  // A code point decides the name at any index, even at 0. The rules by position below are for
  // unmapped glyphs.
  if (p >= 0) return DefaultGlyphName(p);
  // Only the first three glyphs of an unmapped kind get a name here.
  if (aIndex > 2) return std::string();
  TGlyphLayerMaster* main = glyph->Layers()->DefaultMaster();
  if (!main) return std::string();
  if (aIndex == 0) return ".notdef";
  // Blank glyphs are told apart by position and advance width: the second must have width 0, the
  // third a positive one. Others return an empty name, which tells the caller that no rule
  // applied.
  if (!main->Outline().HasOutlines()) {
    const int32_t aw = main->Metrics().IntValueAW();
    if (aIndex == 1 && aw == 0) return ".null";
    if (aIndex == 2 && aw > 0) return "nonmarkingreturn";
  }
  return std::string();
}

void TFontContainer::ClearGlyphNames() {
  for (TGlyphContainer* glyph : fItems) glyph->SetName(std::string());
}

std::string TFontContainer::ForceUniqueGlyphName(TGlyphContainer* aGlyph, const std::string& aName) {
  std::string name = aName;
  if (name.empty()) {
    char text[32];
    // An empty name is replaced before the search, so glyph 5 asks for "Glyph.005". Without a
    // glyph the number is 000.
    std::snprintf(text, sizeof text, "Glyph.%03d", aGlyph ? aGlyph->GlyphIndex() : 0);
    name = text;
  }
  TGlyphContainer* other = nullptr;
  // The glyph being named goes along as the current glyph of the look-up. The glyph found is not
  // needed, only whether the name is taken.
  return UniqueGlyphName(name, [&](const std::string& aCandidate) { return GlyphByNameEx(aCandidate, aGlyph, other); });
}

std::string UniqueGlyphName(const std::string& aName, const std::function<bool(const std::string&)>& aTaken) {
  if (!aTaken(aName)) return aName;
  std::string base;
  int32_t number = 0;
  // A number already at the end is continued, not followed by a second one: base "a" with number 2
  // leads to "a.003". A name without a number starts at 001.
  if (!SplitNumberSuffix(aName, base, number)) base = aName;
  std::string candidate;
  do {
    candidate = NumberedName(base, ++number);
  } while (aTaken(candidate));
  return candidate;
}

// Numbers are not padded here: if "a" and "a.1" are taken, the result is "a.2". The set is not
// changed, so the caller must insert the name before asking for the next.
std::string TFontContainer::MakeUniqueName(const std::set<std::string>& aNames, const std::string& aName) {
  if (!aNames.count(aName)) return aName;
  for (int64_t i = 1;; ++i) {
    std::string candidate = aName + "." + std::to_string(i);
    if (!aNames.count(candidate)) return candidate;
  }
}

// Works out the case of a name and the matching name in the other case. "A_b.alt" has 2 members
// and mixed case; if the font has glyphs for a and B, the counterpart is "a_B.alt".
TGlyphNameExtendedInfo TFontContainer::GetGlyphNameInfo(const std::string& aName) {
  TGlyphNameExtendedInfo info;
  info.GlyphName = aName;
  const size_t dot = aName.find('.');
  // Without a dot the whole name is the base. For ".notdef" the base is empty, and the loop still
  // runs once and counts one member.
  const std::string base = aName.substr(0, dot);
  std::string result;
  size_t start = 0;
  for (;;) {
    const size_t end = base.find('_', start);
    std::string part = base.substr(start, end == std::string::npos ? std::string::npos : end - start);
    ++info.Members;
    TGlyphContainer* glyph = nullptr;
    const TUnicodeMapping* data = nullptr;
    // The case comes from the first code point of the glyph, not from the spelling of the part.
    // Parts that are unknown, unmapped or no letters leave the case as it is.
    if (GlyphByName(part, glyph) && glyph->FirstCodePoint() >= 0 && UnicodeNames)
      data = UnicodeNames->GetUnicodeCodePointInfo(glyph->FirstCodePoint());
    if (data && data->GeneralCategory == TGeneralCategory::gcUppercaseLetter) {
      // The first letter sets the case, a letter of the other case turns it to mixed, and mixed
      // stays mixed.
      info.GNCase = info.GNCase == TGNCase::gncUndefined ? TGNCase::gncUpper
                    : info.GNCase == TGNCase::gncLower   ? TGNCase::gncMixed
                                                         : info.GNCase;
      TGlyphContainer* other = nullptr;
      // The part is swapped only if the font has a glyph for the other case; otherwise it goes
      // unchanged into the result.
      if (data->LowercaseMapping > 0 && GlyphByCodepoint(data->LowercaseMapping, other)) part = other->Name();
    } else if (data && data->GeneralCategory == TGeneralCategory::gcLowercaseLetter) {
      info.GNCase = info.GNCase == TGNCase::gncUndefined ? TGNCase::gncLower
                    : info.GNCase == TGNCase::gncUpper   ? TGNCase::gncMixed
                                                         : info.GNCase;
      TGlyphContainer* other = nullptr;
      if (data->UppercaseMapping > 0 && GlyphByCodepoint(data->UppercaseMapping, other)) part = other->Name();
    }
    result += (start == 0 ? "" : "_") + part;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (dot != std::string::npos) result += aName.substr(dot);
  info.GNOtherCase = result;
  return info;
}

std::string TFontContainer::GenerateGlyphNameBasicCo(int32_t aIndex) {
  TGlyphContainer* glyph = Items(aIndex);
  // Mapped glyphs are named by their code point elsewhere, so they return an empty name here.
  if (glyph->CodePoints().Count() > 0) return std::string();
  TGlyphLayerMaster* main = glyph->Layers()->DefaultMaster();
  return main ? main->Outline().Elements().GenerateGlyphName() : std::string();
}

// Names are given in rounds: by code point and position first, then from the substitutions of the
// layout, then the old name for what is left. The update bracket is closed on the error path too.
void TFontContainer::AutoNameGlyphs() {
  BeginUpdate();
  try {
    TNewNames names;
    names.UniqueNames().Reserve(fItems.size());
    // The old names must be recorded before the next loop clears them, as they are the last resort
    // at the end.
    for (TGlyphContainer* glyph : fItems) names.AddFromGlyph(*glyph);
    for (TGlyphContainer* glyph : fItems) glyph->SetName(std::string());

    const auto count = static_cast<int32_t>(fItems.size());
    for (int32_t i = 0; i < count; ++i) {
      const std::string generated = GenerateGlyphNameBasic(i);
      if (!generated.empty()) names.SetNewNameSmart(i, generated);
    }
    names.ProcessSmartOnes();
    for (int32_t i = 0; i < count; ++i) names.SetNewAsOriginal(i);

    // The glyphs still unnamed; those that substitutions produce get the
    // data of these substitutions, made when the layout first names one.
    struct TPending {
      int32_t Index;
      std::unique_ptr<TGlyphNameData> Data;
    };
    std::vector<TPending> pending;
    std::vector<int32_t> unnamed;
    {
      // The layout may ask for any unnamed glyph; data is made for those it really names. The
      // block ends the life of the requests before pointers into the pending list are taken.
      TGlyphNameRequests requests([&](TGlyphContainer& aGlyph, int32_t aIndex) -> TGlyphNameData& {
        auto data = std::make_unique<TGlyphNameData>(names);
        data->Glyph = &aGlyph;
        pending.push_back({aIndex, std::move(data)});
        return *pending.back().Data;
      });
      for (int32_t i = 0; i < count; ++i)
        if (fItems[static_cast<size_t>(i)]->Name().empty()) unnamed.push_back(i);
      requests.Reserve(unnamed.size());
      for (int32_t i : unnamed) requests.AddUnmade(*fItems[static_cast<size_t>(i)], i);
      fFeatureSet->GetSuggestedGlyphNameInfo(requests);
    }
    // The data was added in the order in which the layout named the glyphs. Sorting by index makes
    // naming follow the glyph order.
    std::sort(pending.begin(), pending.end(), [](const TPending& a, const TPending& b) { return a.Index < b.Index; });
    for (TPending& p : pending) p.Data->SortByPreferredPrefix();

    // The glyphs that may still take a suggestion, in glyph order: those
    // with substitutions producing them, until one was taken (a glyph that
    // refuses suggestions keeps refusing them until the rebound below).
    std::vector<TPending*> active;
    // These pointers lead into the pending vector, which must not grow or be sorted from here on.
    for (TPending& p : pending)
      if (p.Data->Count() > 0) active.push_back(&p);
    const auto deriveAll = [&](bool aSingle) {
      // Repeats until a full pass changes nothing, because a name derived for one glyph can be the
      // source for another. Within a pass every active glyph gets its turn, whatever the others
      // returned.
      for (bool changed = true; changed;) {
        changed = false;
        for (TPending* p : active)
          if (aSingle ? p->Data->NameFromSubstitute() : p->Data->NameFromLigature()) changed = true;
      }
    };
    const auto nameFound = [&]() {
      bool named = false;
      for (TPending* p : active) {
        TGlyphNameData& data = *p->Data;
        // A found name is moved on to its done state, so that a later call does not assign it
        // again. Glyphs in other states are passed over.
        if (data.ReboundStatus == TReboundStatus::rsFound)
          data.ReboundStatus = TReboundStatus::rsDone;
        else if (data.ReboundStatus == TReboundStatus::rsReboundFound)
          data.ReboundStatus = TReboundStatus::rsReboundDone;
        else
          continue;
        std::string base = data.GeneratedBase;
        const std::string& suffix = data.GeneratedSuffix;
        // These features turn capitals into small or petite capitals, so the source glyph is a
        // capital while the name is built on the lowercase: base "A" with "c2sc" gives "a.c2sc".
        // Lowercase and mixed bases stay.
        if (suffix == "c2pc" || suffix == "c2sc") {
          const TGlyphNameExtendedInfo info = GetGlyphNameInfo(base);
          if (info.GNCase == TGNCase::gncUndefined || info.GNCase == TGNCase::gncUpper) base = info.GNOtherCase;
        }
        names.SetNewNameSmart(p->Index, suffix.empty() ? base : base + "." + suffix);
        named = true;
      }
      return named;
    };
    const auto dropSettled = [&]() {
      std::erase_if(active, [](const TPending* p) { return !p->Data->AllowNameFrom(); });
    };
    for (bool named = true; named;) {
      // Single substitutions are used up first. Ligatures are tried only in a round where those
      // named nothing, and the loop ends when neither brings a new name.
      deriveAll(true);
      named = nameFound();
      if (!named) {
        deriveAll(false);
        named = nameFound() || nameFound();
      }
      dropSettled();
    }

    // Glyphs for which no rule found a name get back the one recorded at the start.
    for (int32_t i : unnamed)
      if (fItems[static_cast<size_t>(i)]->Name().empty()) names.SetNewName(i, names.Items(i).OriginalName());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TFontContainer::ForceBasicUniqueGlyphNames() {
  BeginUpdate();
  try {
    TUniqueNameList unique;
    std::vector<int32_t> unnamed;
    const auto count = static_cast<int32_t>(fItems.size());
    for (int32_t i = 0; i < count; ++i) {
      TGlyphContainer* glyph = fItems[static_cast<size_t>(i)];
      std::string name = Trim(glyph->Name());
      // The trimmed name is stored at once, so later steps for other glyphs read it without the
      // blanks.
      glyph->SetName(name);
      if (!UsableName(name)) name = GenerateGlyphNameBasic(i);
      // Usable names are claimed in glyph order, and a later duplicate is altered. Glyphs without
      // one wait for the second loop, so a made-up name cannot displace a given one.
      if (UsableName(name))
        glyph->SetName(unique.ForceUniqueName(name));
      else
        unnamed.push_back(i);
    }
    for (int32_t i : unnamed) {
      TGlyphContainer* glyph = fItems[static_cast<size_t>(i)];
      // The sources are tried in order: the composition of the outline, the release name and
      // finally the index, as in "glyph12". The last one passes the length limit for any index.
      std::string name = GenerateGlyphNameBasicCo(i);
      if (!UsableName(name)) name = glyph->ReleaseName();
      if (!UsableName(name)) name = "glyph" + std::to_string(i);
      glyph->SetName(unique.ForceUniqueName(name));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TFontContainer::ForceValidNames() {
  const auto count = static_cast<int32_t>(fItems.size());
  for (int32_t i = 0; i < count; ++i) {
    TGlyphContainer* glyph = fItems[static_cast<size_t>(i)];
    std::string name = ValidPostScriptName(glyph->Name());
    // A name with no valid character left becomes a numbered one, "Glyph.007" at index 7. Names
    // stored in this loop may still collide; the two passes below settle that.
    if (name.empty()) {
      char text[32];
      std::snprintf(text, sizeof text, "Glyph.%03d", i);
      name = text;
    }
    StoreGlyphName(glyph, name);
  }
  // Mapped glyphs keep their names; unmapped ones take the suffixes.
  std::set<std::string> taken;
  // If an unmapped "A" stands at 3 and a mapped "A" at 40, the mapped one is seen first and the
  // other becomes "A.1". Between two mapped glyphs the earlier in the list keeps the name.
  for (const bool mapped : {true, false}) {
    for (TGlyphContainer* glyph : fItems) {
      if ((glyph->CodePoints().Count() > 0) != mapped) continue;
      const std::string name = MakeUniqueName(taken, glyph->Name());
      StoreGlyphName(glyph, name);
      taken.insert(name);
    }
  }
  // Runs after the glyph names are final.
  fFeatureSet->ForceValidNames();
}

// Works out the complete list of names before storing one, so the loop reads the old names
// throughout and a failure in it leaves the font unchanged.
void TFontContainer::ForceValidPostScriptNames(bool aAsCFF) {
  int32_t counter = 1;
  bool notdefKept = false;
  std::vector<std::string> names;
  std::set<std::string> taken;
  names.reserve(fItems.size());
  for (TGlyphContainer* glyph : fItems) {
    std::string name;
    // The first ".notdef" passes untouched, as the validation below might alter it. A second one
    // takes the normal path and gets a suffix if it still collides.
    if (!notdefKept && glyph->Name() == ".notdef") {
      name = ".notdef";
      notdefKept = true;
    } else {
      // Symbol fonts keep their own names in valid form, other fonts use release names. For CFF
      // the result passes one more check.
      name = fIsSymbol ? MakeValidGlyphName(glyph->Name()) : glyph->ReleaseName();
      if (aAsCFF) name = ValidPostScriptName(name);
    }
    // The counter rises only for empty names, so these run "_1", "_2" without gaps. If such a name
    // is already taken, the next step adds a suffix, as in "_1.1".
    if (name.empty()) name = "_" + std::to_string(counter++);
    name = MakeUniqueName(taken, name);
    taken.insert(name);
    names.push_back(std::move(name));
  }
  // Names and glyphs are matched by position, so the list must not change between the two loops.
  for (size_t i = 0; i < fItems.size(); ++i) StoreGlyphName(fItems[i], names[i]);
}

}  // namespace vc
