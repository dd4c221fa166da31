// Font naming of the font container: name IDs to the model's lists, name
// placeholders, the automatic naming set and the repair of missing names.

#include <ctime>
#include <string_view>

#include "fontdata/font_data_types.h"
#include "fontdata/font_stream_helpers.h"
#include "model/font_name_lists.h"
#include "model/fontcontainer.h"
#include "runtime/kbl_system.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// Seconds from 1904-01-01 (the font's time stamps) to 1970-01-01.
constexpr int64_t kMacEpochOffset = 2082844800;

// The font's default instance, or nullptr when it has none (the instances'
// placeholder must never be written to).
TVarInstance* DefaultInstance(TFontContainer& aFont) {
  // GetDefaultVarInstance returns a const reference and never null, so a missing instance can only
  // be told by comparing addresses with the placeholder. The cast gives FixFontNames and
  // AutoCalcNaming write access to the real one.
  const TVarInstance& instance = aFont.GetDefaultVarInstance();
  if (&instance == &aFont.VarInstances().Dummy()) return nullptr;
  return const_cast<TVarInstance*>(&instance);
}

// Only A to Z change. Bytes of multi-byte UTF-8 characters pass through as they are, and the
// result does not depend on the locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Every occurrence of the ASCII placeholder aTag in aText, compared without
// regard to case, replaced by aValue; replaced text is not searched again.
void ReplaceIgnoringCase(std::string& aText, std::string_view aTag, const std::string& aValue) {
  // An empty tag would match at every position without moving k forward, so the loop below would
  // never end.
  if (aTag.empty() || aText.size() < aTag.size()) return;
  std::string result;
  size_t k = 0;
  while (k < aText.size()) {
    // The length test comes first because the inner loop reads aText[k + j] without a bounds check
    // of its own.
    bool match = k + aTag.size() <= aText.size();
    for (size_t j = 0; match && j < aTag.size(); ++j) match = AsciiLower(aText[k + j]) == AsciiLower(aTag[j]);
    if (match) {
      // The value goes to the separate result and k skips past the tag, so a value that contains
      // its own tag is not expanded again.
      result += aValue;
      k += aTag.size();
    } else {
      result += aText[k++];
    }
  }
  aText = std::move(result);
}

// The text in aLanguage, the default text when that language has none.
std::string Localized(const TSingleNameList& aList, int32_t aLanguage) {
  // An entry that exists but is empty counts as found and is returned; only a missing entry leads
  // to the default text.
  if (const TSingleName* name = aList.FindName(aLanguage)) return name->Value;
  return aList.DefaultName();
}

// Every character within 32 ... 126 or 192 ... 591.
bool IsLatinText(const std::string& aText) {
  // The test runs on UTF-16 units. "Größe" passes (ö is 246, ß is 223), a no-break space (160)
  // fails, as does either half of a surrogate pair, and empty text passes.
  for (char16_t unit : Utf8ToUtf16(aText))
    if (!((unit >= 32 && unit <= 126) || (unit >= 192 && unit <= 591))) return false;
  return true;
}

// aFirst, a blank and aSecond, trimmed.
std::string JoinTrimmed(const std::string& aFirst, const std::string& aSecond) {
  // Trimming removes the blank that is left over when one part is empty: "Font" and "" give
  // "Font", not "Font ".
  return Trim(aFirst + " " + aSecond);
}

// Sets aText as the aLanguage entry of aList, or deletes that entry when the
// text is empty.
void SetOrDelete(TSingleNameList& aList, int32_t aLanguage, const std::string& aText) {
  if (aText.empty())
    aList.DeleteName(aLanguage);
  else
    aList.ForceName(aLanguage, aText);
}

}  // namespace

TSingleNameList* TFontContainer::GetSingleNameListByNameID(int32_t aNameID) {
  // Without a default instance a null pointer is handed on, and the result may be null for an ID
  // that has no list, so callers test it before use.
  return SingleNameListByNameID(fGlobalMetrics, DefaultInstance(*this), aNameID);
}

void TFontContainer::ForceNamingRecord(int32_t aLanguageID, int32_t aNameID, const std::string& aContent) {
  // An ID without a list is ignored silently; the caller gets no sign that nothing was stored.
  if (TSingleNameList* list = GetSingleNameListByNameID(aNameID)) list->ForceName(aLanguageID, aContent);
}

void TFontContainer::AssignNameValuesByID(TSingleNameList& aSingleNameList, int32_t aNameID) {
  // The target list keeps its contents when the ID has no list.
  if (TSingleNameList* list = GetSingleNameListByNameID(aNameID)) aSingleNameList.Assign(*list);
}

// Expands the placeholders one after another on a copy of the text; aSingleName itself stays
// unchanged. Each pass searches the output of the passes before it, so order matters: a family
// name containing "<Vendor>" is expanded further, while a vendor name containing "<Family>" is
// not, because that pass is already over.
std::string TFontContainer::GetSingleNameOutput(const TVarInstance* aVarInstance, const TSingleName& aSingleName,
                                                int32_t /*aNameID*/) const {
  const TGlobalMetrics& g = fGlobalMetrics;
  const int32_t language = aSingleName.Language;
  std::string text = aSingleName.Value;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 124 becomes "2024". The year is the current one in local time,
  // not that of the font's time stamps.
  ReplaceIgnoringCase(text, "<Year>", std::to_string(local.tm_year + 1900));
  ReplaceIgnoringCase(text, "<Family>", g.fFontName.DefaultName());
  ReplaceIgnoringCase(text, "<Copyright>", g.fNameCopyright.DefaultName());
  ReplaceIgnoringCase(text, "<Trademark>", g.fNameTrademark.DefaultName());
  ReplaceIgnoringCase(text, "<License Agreement>", g.fNameLicense.DefaultName());
  ReplaceIgnoringCase(text, "<License Agreement URL>", g.fNameLicenseURL.DefaultName());
  ReplaceIgnoringCase(text, "<Vendor>", g.fNameVendor.DefaultName());
  ReplaceIgnoringCase(text, "<Vendor URL>", g.fNameVendorURL.DefaultName());
  ReplaceIgnoringCase(text, "<Designer>", g.fNameDesigner.DefaultName());
  ReplaceIgnoringCase(text, "<Designer URL>", g.fNameDesignerURL.DefaultName());
  // The closing bracket is part of each tag, so the earlier "<Family>" pass leaves "<Family
  // Localized>" intact for this one.
  ReplaceIgnoringCase(text, "<Family Localized>", Localized(g.fFontName, language));
  // With no instance these placeholders stay in the text literally; they are not replaced by empty
  // strings.
  if (const TVarInstance* i = aVarInstance) {
    ReplaceIgnoringCase(text, "<Style>", i->StyleName.DefaultName());
    ReplaceIgnoringCase(text, "<Typographic Family>", i->NameTypographicFamily.DefaultName());
    ReplaceIgnoringCase(text, "<Typographic Subfamily>", i->NameTypographicSubfamily.DefaultName());
    ReplaceIgnoringCase(text, "<Style Map Family>", i->NameFontFamily.DefaultName());
    ReplaceIgnoringCase(text, "<Style Map Subfamily>", i->NameFontSubfamily.DefaultName());
    ReplaceIgnoringCase(text, "<Full Font>", i->NameFullFontName.DefaultName());
    ReplaceIgnoringCase(text, "<Version>", i->NameVersion.DefaultName());
    ReplaceIgnoringCase(text, "<Unique Font ID>", i->NameUniqueFontID.DefaultName());
    ReplaceIgnoringCase(text, "<PostScript>", i->NamePostScript.DefaultName());
    ReplaceIgnoringCase(text, "<Style Localized>", Localized(i->StyleName, language));
    ReplaceIgnoringCase(text, "<Full Font Localized>", Localized(i->NameFullFontName, language));
  }
  return text;
}

bool TFontContainer::ExcludeSubfamily(const std::string& aSubfamily, bool /*aAsVariable*/) {
  // The comparison is exact: "regular" or "Regular " does not count as excluded.
  return aSubfamily.empty() || aSubfamily == "Regular";
}

void TFontContainer::FixFontNames() {
  TVarInstance* instance = DefaultInstance(*this);
  if (!instance) return;
  TSingleNameList& family = fGlobalMetrics.fFontName;
  // Filling the family comes before the comparison, because a matching NameFontFamily is cleared
  // next and could no longer supply the name. The style below follows the same order.
  if (family.DefaultName().empty()) family.Assign(instance->NameFontFamily);
  if (family.Same(instance->NameFontFamily)) instance->NameFontFamily.Clear();
  TSingleNameList& style = instance->StyleName;
  if (style.DefaultName().empty()) style.Assign(instance->NameFontSubfamily);
  if (style.Same(instance->NameFontSubfamily)) instance->NameFontSubfamily.Clear();
  // Runs last so that the default master takes the style name after its repair.
  if (TFontMaster* master = fFontMasters->DefaultMaster()) master->SetName(style.DefaultName());
}

std::string TFontContainer::NameVersionString() const {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  // fModified counts seconds from 1904, while localtime_r expects them from 1970. A value of
  // 2082844800 becomes 0, the start of 1970 in UTC; the date printed is the one in the local time
  // zone.
  const std::time_t modified = static_cast<std::time_t>(fGlobalMetrics.fModified - kMacEpochOffset);
  std::tm local{};
  localtime_r(&modified, &local);
  // Three parts joined by semicolons: the revision, a date such as "March 5, 2024" with the day
  // unpadded, and the program's name and version. tm_mon runs from 0 to 11 and indexes kMonths
  // directly.
  return "Version " + fGlobalMetrics.fFontRevision.ToFontVersionString() + ";" + kMonths[local.tm_mon] + " " +
         std::to_string(local.tm_mday) + ", " + std::to_string(local.tm_year + 1900) + ";" +
         TSystemUtils::AppName() + " " + TSystemUtils::AppVersion() + " 64-bit";
}

// aFamilyNames rebuilds the typographic and style map names from family and style; aExtendedNames
// rebuilds the PostScript, full, unique ID and version names. The steps depend on their order,
// since later ones read lists that earlier ones filled, cleared or tidied. Without a default
// instance nothing happens, not even for the family name.
void TFontContainer::AutoCalcNaming(bool aAsVariable, bool aFamilyNames, bool aExtendedNames) {
  TVarInstance* instance = DefaultInstance(*this);
  if (!instance) return;
  TVarInstance& i = *instance;
  TSingleNameList& family = fGlobalMetrics.fFontName;
  TSingleNameList& style = i.StyleName;

  // 1. A family name, and the full and PostScript names as they were.
  if (family.DefaultName().empty()) family.SetDefaultName("Font");
  // Saved here because step 8 clears both lists, while step 12 still compares with the old values.
  const std::string oldFullName = i.NameFullFontName.DefaultName();
  const std::string oldPostScript = i.NamePostScript.DefaultName();

  // 2. Start the derived names afresh, or take a static font's typographic
  // names as its family and style.
  if (aFamilyNames) {
    // Cleared typographic lists are refilled from family and style in step 6, and the style map
    // lists are rebuilt language by language in step 12.
    i.NameTypographicFamily.Clear();
    i.NameTypographicSubfamily.Clear();
    i.NameFontFamily.Clear();
    i.NameFontSubfamily.Clear();
  } else if (!aAsVariable && !i.NameTypographicFamily.DefaultName().empty() &&
             !i.NameTypographicSubfamily.DefaultName().empty()) {
    // Both typographic names must be present, so that family and style are always replaced as a
    // pair.
    family.Assign(i.NameTypographicFamily);
    style.Assign(i.NameTypographicSubfamily);
  }

  // 3. Named instances of a variable font get PostScript names of their own.
  if (aExtendedNames && aAsVariable) {
    const std::string familyName = Trim(family.DefaultName());
    for (int k = 0; k < fVarInstances->Count(); ++k) {
      TVarInstance& named = fVarInstances->Items(k);
      named.NamePostScript.Clear();
      named.NamePostScript.SetDefaultName(MakePostScriptName(familyName, Trim(named.StyleName.DefaultName())));
    }
  }

  // 4. No empty entries.
  for (TSingleNameList* list :
       {&family, &style, &i.NameFontFamily, &i.NameFontSubfamily, &i.NameTypographicFamily,
        &i.NameTypographicSubfamily, &i.NamePostScript, &i.NameFullFontName, &i.NameUniqueFontID, &i.NameVersion})
    list->ClearEmpty();

  // 5. Blank primary names.
  if (aFamilyNames) {
    // Step 1 only catches an empty family; this also catches one made of blanks, such as "  ". It
    // has to precede step 6, which copies these lists.
    if (Trim(family.DefaultName()).empty()) family.SetDefaultName("Font");
    if (Trim(style.DefaultName()).empty()) style.SetDefaultName("Regular");
  }

  // 6. Typographic names default to the primary names.
  if (i.NameTypographicFamily.Count() == 0) i.NameTypographicFamily.Assign(family);
  if (i.NameTypographicSubfamily.Count() == 0) i.NameTypographicSubfamily.Assign(style);

  // 7. The version text.
  const std::string version = fGlobalMetrics.fFontRevision.ToFontVersionString();
  const std::string versionString = NameVersionString();

  // 8. Extended names are rebuilt from nothing.
  if (aExtendedNames) {
    // Clearing whole lists also removes entries in languages that step 12 does not visit.
    i.NamePostScript.Clear();
    i.NameFullFontName.Clear();
    i.NameUniqueFontID.Clear();
    i.NameVersion.Clear();
  }

  // 9. The languages the names come in.
  TIntegerList languages;
  // Step 12 handles just the languages gathered here, so this must follow the clearing and
  // refilling of the lists.
  for (const TSingleNameList* list : {&family, &style, &i.NameTypographicFamily, &i.NameTypographicSubfamily,
                                      &i.NameFontFamily, &i.NameFontSubfamily})
    list->CollectLanguages(languages);

  // 10. Full name and unique id when only the family names are made.
  const std::string fam = Trim(family.DefaultName());
  const std::string sty = Trim(style.DefaultName());
  if (!aExtendedNames) {
    const std::string fullName = JoinTrimmed(fam, sty);
    // Existing texts are kept and only empty ones filled. Family "Font" and style "Bold" give the
    // full name "Font Bold" and a unique ID of "Font Bold:Version " plus the revision.
    if (i.NameFullFontName.DefaultName().empty()) i.NameFullFontName.SetDefaultName(fullName);
    if (i.NameUniqueFontID.DefaultName().empty()) i.NameUniqueFontID.SetDefaultName(fullName + ":Version " + version);
  }

  // 11. Whether the style is one of Regular, Italic, Bold and Bold Italic.
  const bool bold = i.WeightClass == 700;
  std::string remainder, styleWord;
  SplitStyleFromName(sty, bold, remainder, styleWord);
  // True when the split leaves no remainder and its style word is the whole style. A remainder of
  // "Light" turns "Font" into "Font Light", which differs from the family, so the result is false.
  const bool ribbi = fam == JoinTrimmed(fam, remainder) && sty == styleWord;

  // 12. Per language.
  for (int k = 0; k < languages.Count(); ++k) {
    const int32_t language = languages[k];
    const bool isDefault = language == kDefaultLanguageId;
    // Not const: an empty name is replaced by the default family further down, but only for the
    // extended names. The style map family above that point must still see it empty, so that its
    // entry is deleted.
    std::string famL = Trim(family.NameByLanguage(language));
    const std::string styL = Trim(style.NameByLanguage(language));
    if (aFamilyNames) {
      std::string remainderL, wordL;
      // A style in another script is not split; it becomes the style word whole, and the empty
      // remainder leaves the map family equal to famL.
      if (isDefault || IsLatinText(styL))
        SplitStyleFromName(styL, bold, remainderL, wordL);
      else
        wordL = styL;
      const std::string mapFamily = famL.empty() ? std::string() : JoinTrimmed(famL, remainderL);
      // Decided once from the default names and applied to every language, so the languages never
      // differ in whether they carry typographic names.
      if (ribbi) {
        i.NameTypographicFamily.DeleteName(language);
        i.NameTypographicSubfamily.DeleteName(language);
      } else {
        if (!famL.empty()) i.NameTypographicFamily.ForceName(language, famL);
        if (!styL.empty()) i.NameTypographicSubfamily.ForceName(language, styL);
      }
      SetOrDelete(i.NameFontFamily, language, mapFamily);
      SetOrDelete(i.NameFontSubfamily, language, wordL);
    } else {
      // Copies the complete list with all its languages, so once it is filled the later rounds of
      // the loop skip it.
      if (i.NameFontFamily.Count() == 0) i.NameFontFamily.Assign(family);
      if (i.NameFontSubfamily.Count() == 0) i.NameFontSubfamily.Assign(style);
    }
    if (!aExtendedNames) continue;
    if (famL.empty()) famL = fam;
    if (isDefault) {
      // A font named by its family alone keeps that form: with style "Regular" and an old name
      // equal to MakePostScriptName(famL, ""), the old name is put back. In every other case the
      // name is built from family and style.
      if (oldPostScript != MakePostScriptName(famL, "") || styL != "Regular")
        i.NamePostScript.SetDefaultName(MakePostScriptName(famL, styL));
      else
        i.NamePostScript.SetDefaultName(oldPostScript);
    } else {
      i.NamePostScript.DeleteName(language);
    }
    const std::string fullName = JoinTrimmed(famL, styL);
    // The same exception for the full name: an old "Font" with style "Regular" stays "Font"
    // instead of becoming "Font Regular". Other languages always get family and style joined.
    if (!isDefault)
      i.NameFullFontName.ForceName(language, fullName);
    else if (oldFullName != famL || styL != "Regular")
      i.NameFullFontName.SetDefaultName(fullName);
    else
      i.NameFullFontName.SetDefaultName(oldFullName);
    if (isDefault) {
      // Reads the full name set just above, so it must come after it. Unique ID and version are
      // kept in the default language only.
      i.NameUniqueFontID.SetDefaultName(i.NameFullFontName.DefaultName() + ":Version " + version);
      i.NameVersion.SetDefaultName(versionString);
    } else {
      i.NameUniqueFontID.DeleteName(language);
    }
  }
}

}  // namespace vc
