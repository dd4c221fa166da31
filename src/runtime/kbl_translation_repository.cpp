// The translation repository: the master of all translatable texts, its XML
// master file and the language, to-do and overflow files made from it.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include <pugixml.hpp>

#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_xml.h"

namespace vc {
namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& s, const std::string& aPrefix) {
  return s.size() >= aPrefix.size() && s.compare(0, aPrefix.size(), aPrefix) == 0;
}

// The size test must come first: sizes are unsigned, so with a suffix longer than s the
// subtraction would wrap round to a huge start position and compare would throw.
bool EndsWith(const std::string& s, const std::string& aSuffix) {
  return s.size() >= aSuffix.size() && s.compare(s.size() - aSuffix.size(), aSuffix.size(), aSuffix) == 0;
}

// Strips spaces and control bytes, that is everything up to 0x20, from both ends; a text made only
// of these gives "". The cast to unsigned char matters, because where char is signed the bytes of
// UTF-8 letters are negative and would be trimmed as well.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Element names compare case-insensitively (ASCII letters folded).
std::string Fold(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// The error_code overload does not throw, so a path that cannot be examined counts as missing.
bool FileExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// The index n of a property named "Forms[n]"; -1 when not a number.
int FormsIndex(const std::string& aName) {
  // The name must begin with "Forms[", as DeployItem checks first; substr would throw on a name
  // shorter than six characters. The length leaves out those six and the closing bracket:
  // "Forms[12]" has 9 characters, so 2 are taken from position 6, giving "12".
  const std::string inner = aName.substr(6, aName.size() >= 7 ? aName.size() - 7 : 0);
  // At most nine digits pass, so the largest number is 999999999 and stoi cannot overflow an int.
  if (inner.empty() || inner.size() > 9) return -1;
  for (char c : inner)
    if (c < '0' || c > '9') return -1;
  return std::stoi(inner);
}

// The name under which a text stands in the language files. "Text" is the implied property:
// element "Main.Open" gives "Main.Open" for its Text and "Main.Open.Hint" for its Hint.
// LoadCompletedTranslations reads an empty property name back as "Text", so the two must stay in
// step.
std::string DeployKey(const TTranslationElement& aElement, const TTranslationProperty& aProperty) {
  return aProperty.fName == "Text" ? aElement.fName : aElement.fName + "." + aProperty.fName;
}

struct TExportedTranslationItem {
  std::string fElement;
  std::string fText;
  const TTranslationElement* fSource = nullptr;
};

// Keys beginning with "Globals." first, then ordinal order.
bool DeployOrder(const TExportedTranslationItem& a, const TExportedTranslationItem& b) {
  // Comparing the two flags before the names keeps this a strict weak ordering, as the sort
  // requires.
  const bool ga = StartsWith(a.fElement, "Globals."), gb = StartsWith(b.fElement, "Globals.");
  if (ga != gb) return ga;
  return a.fElement < b.fElement;
}

// One deployment run for one language set.
class TTranslationExporter {
public:
  // The names are copied but the language set is held by reference, so it must outlive the
  // exporter. Deploy builds a new exporter for each language set.
  TTranslationExporter(const TTranslationRepository& aRepository, const TLanguageInfo& aLangSet)
      : fApplication(aRepository.fApplication), fAuthor(aRepository.fAuthor), fLangSet(aLangSet) {}

  // Adds the element's texts for this language, one entry per property. Both the element and the
  // property must be Used; ignored and unused ones stay in the master file but do not reach a
  // language file.
  void DeployItem(const TTranslationElement& aElement) {
    if (aElement.fItemState != TItemState::Used) return;
    for (size_t i = 0; i < aElement.fProperties.Count(); ++i) {
      const TTranslationProperty& p = aElement.fProperties.Items(i);
      if (p.fItemState != TItemState::Used) continue;
      if (StartsWith(p.fName, "Forms[")) {
        const int n = FormsIndex(p.fName);
        // The master holds six forms of a number snippet whatever the language needs. With a form
        // count of 2, Forms[0] and Forms[1] pass and Forms[2] to Forms[5] are dropped. An index
        // that is not a number comes back as -1 and is dropped too.
        if (n < 0 || n >= PluralFormCount(fLangSet.fPluralForms)) continue;
      }
      std::string text;
      if (fLangSet.fState == TLangSetState::Default) {
        text = p.fText;
      } else {
        const TLanguageTranslation* t = p.fTranslations.FindByLang(fLangSet.fLang);
        // A text without a translation is left out and not filled with the source text, so the
        // file lists only what has been translated. An entry whose translation is empty does count
        // as translated.
        if (!t) continue;
        text = t->fText;
      }
      fItems.push_back({DeployKey(aElement, p), text, &aElement});
    }
  }

  bool Empty() const { return fItems.empty(); }

  // Sorts the collected entries in place, then puts the _meta lines and one blank line before
  // them. Call it after the last DeployItem, and test Empty first: the header lines are produced
  // even when there are no entries.
  TStringList Lines() {
    std::stable_sort(fItems.begin(), fItems.end(), DeployOrder);
    TStringList lines;
    auto meta = [&](const std::string& k, const std::string& v) { lines.push_back(LanguageEntryLine(k, v)); };
    meta("_meta.for", fApplication);
    meta("_meta.author", fAuthor);
    if (!fLangSet.fContributors.empty()) meta("_meta.contributors", fLangSet.fContributors);
    meta("_meta.contribute", TTranslationRepository::ContributeText());
    meta("_meta.language", fLangSet.GetDescription());
    meta("_meta.locale", fLangSet.fLang);
    // Form2a goes unmentioned, as it does in the master file; the line appears only for languages
    // with another plural scheme.
    if (fLangSet.fPluralForms != TPluralForms::Form2a) meta("_meta.pluralforms", PluralFormsToWord(fLangSet.fPluralForms));
    lines.emplace_back();
    for (const auto& e : fItems) lines.push_back(LanguageEntryLine(e.fElement, e.fText));
    return lines;
  }

private:
  std::string fApplication;
  std::string fAuthor;
  const TLanguageInfo& fLangSet;
  std::vector<TExportedTranslationItem> fItems;
};

// The texts of one language set that still lack a translation.
class TUntranslatedExporter {
public:
  TUntranslatedExporter(const TTranslationRepository& aRepository, const TLanguageInfo& aLangSet)
      : fApplication(aRepository.fApplication), fLangSet(aLangSet) {}

  // Collects the source text of each used property that has no entry for this language. Only the
  // presence of an entry counts, so a translation that is present but empty is not asked for
  // again.
  void AddItem(const TTranslationElement& aElement) {
    if (aElement.fItemState != TItemState::Used) return;
    const int forms = PluralFormCount(fLangSet.fPluralForms);
    for (size_t i = 0; i < aElement.fProperties.Count(); ++i) {
      const TTranslationProperty& p = aElement.fProperties.Items(i);
      if (p.fItemState != TItemState::Used || p.fTranslations.FindByLang(fLangSet.fLang)) continue;
      const std::string key = DeployKey(aElement, p);
      // For number snippets only the forms the language has are listed. With a form count of 2, a
      // key ending in ".Forms[1]" is listed and one ending in ".Forms[2]" is not. A key with this
      // prefix that does not end in a form index is skipped altogether.
      if (StartsWith(key, "NumberSnippets")) {
        bool listed = false;
        for (int k = 0; k < 6 && k < forms; ++k)
          if (EndsWith(key, ".Forms[" + std::to_string(k) + "]")) listed = true;
        if (!listed) continue;
      }
      fItems.push_back({key, p.fText});
    }
  }

  bool Empty() const { return fItems.empty(); }

  TStringList Lines() {
    // Plain ordinal order by key; unlike in the language files, "Globals." keys are not moved to
    // the front.
    std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string desc = fLangSet.GetDescription();
    TStringList lines;
    lines.push_back(LanguageEntryLine("_meta.for", fApplication));
    lines.push_back(LanguageEntryLine("_meta.language", desc));
    lines.push_back(LanguageEntryLine("_meta.locale", fLangSet.fLang));
    lines.emplace_back();
    lines.push_back("Please translate only the content inside the double quotation marks into " + desc +
                    ", leaving everything before the first and after the last equals sign unchanged; thus no "
                    "escaping there. Keep the plain-text layout exactly the same, and be sure to retain any "
                    "\xE2\x80\x98&\xE2\x80\x99 symbols, as they may serve as access-key markers in the interface.");
    lines.emplace_back();
    if (fLangSet.fPluralForms == TPluralForms::Form6) {
      lines.push_back("Additionally, please be aware that " + fLangSet.fLang +
                      " uses NumberSnippets with six plural forms, which should be handled similarly to how it's "
                      "done with GNU gettext:");
      lines.emplace_back();
      lines.push_back("Plural-Forms: nplurals=6;");
      // The rule is read from left to right and the first match wins: 103 leaves 3 and takes form
      // 3, 111 leaves 11 and takes form 4, while 100 leaves 0 and falls through to form 5.
      lines.push_back("plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;");
      lines.emplace_back();
      lines.push_back(
          "When translating NumberSnippets, ensure that the correct plural forms are applied according to this "
          "rule.");
      lines.emplace_back();
    }
    for (const auto& e : fItems) lines.push_back(LanguageEntryLine(e.first, e.second));
    return lines;
  }

private:
  std::string fApplication;
  const TLanguageInfo& fLangSet;
  std::vector<std::pair<std::string, std::string>> fItems;
};

// One element with at least one translation too large for it. fWidth and fHeight are the room it
// has, fText is the source text, and fNoFits holds one finished line per language that does not
// fit.
struct TOverflowTranslationItem {
  std::string fElement;
  std::string fText;
  TStringList fNoFits;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// States, dates

std::string ItemStateToWord(TItemState aState) {
  switch (aState) {
    case TItemState::Unused: return "unused";
    case TItemState::Ignored: return "ignored";
    default: return "";
  }
}

// The reverse of ItemStateToWord. An absent attribute arrives here as "" and, like an unknown
// word, means Used.
TItemState ItemStateFromWord(const std::string& aWord) {
  if (aWord == "unused") return TItemState::Unused;
  if (aWord == "ignored") return TItemState::Ignored;
  return TItemState::Used;
}

std::string LangSetStateToWord(TLangSetState aState) {
  switch (aState) {
    case TLangSetState::Default: return "default";
    case TLangSetState::Excluded: return "excluded";
    case TLangSetState::Dangling: return "dangling";
    default: return "included";
  }
}

// Included is the fallback for an absent or unknown word, which matches SaveToMasterFile leaving
// the attribute out for that state.
TLangSetState LangSetStateFromWord(const std::string& aWord) {
  if (aWord == "default") return TLangSetState::Default;
  if (aWord == "excluded") return TLangSetState::Excluded;
  if (aWord == "dangling") return TLangSetState::Dangling;
  return TLangSetState::Included;
}

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, so the year starts in March and a
  // leap day falls at its very end. The month formula below then needs no leap year case.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days, and 719468 moves day 0 to 1970-01-01. That date becomes
  // year 1969, era 4, year 369 of the era and day 306 of the year, so doe is 135080 and 4 * 146097
  // + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The exact inverse of DaysFromCivil, with the same March-based year. Day 0 becomes 719468: era 4,
// doe 135080, yoe 369, doy 306, mp 10, which gives day 1 of month 1. The last line then raises
// 1969 to 1970, because January belongs to the next civil year.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

constexpr int64_t kUnixEpochDays = 25569;  // 1970-01-01 as days since 1899-12-30

}  // namespace

// The current local date and time as a day number with a fraction. The calendar fields come from
// localtime_r, which has no milliseconds, so these are added from the clock reading.
TDateTime NowDateTime() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  const int64_t days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                     static_cast<unsigned>(local.tm_mday));
  const double dayMs = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 + double(ms % 1000);
  return static_cast<double>(days + kUnixEpochDays) + dayMs / 86400000.0;
}

std::string DateTimeToISO8601(TDateTime aValue) {
  // Rounding to whole milliseconds before splitting lets a value just below midnight carry into
  // the next day, so no field can come out as 24 hours or 60 seconds.
  int64_t totalMs = static_cast<int64_t>(std::llround(aValue * 86400000.0));
  int64_t days = totalMs / 86400000;
  int64_t rest = totalMs % 86400000;
  // Division truncates towards zero, so a negative value needs its remainder lifted into the day.
  // -0.25 gives day 0 and -21600000 ms, which becomes day -1 and 64800000 ms: 1899-12-29 at 18:00.
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  int64_t y;
  unsigned m, d;
  CivilFromDays(days - kUnixEpochDays, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<long long>(y), m, d,
                static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
  return buf;
}

// Accepts a date alone or a date with a time after "T" or a space; seconds and their fraction may
// be missing. "1970-01-01T12:00" gives 25569.5. aValue is written only on success, so on false the
// caller's variable keeps what it held.
bool TryISO8601ToDateTime(const std::string& aText, TDateTime& aValue) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  double frac = 0;
  const std::string t = Trim(aText);
  if (t.size() < 10 || std::sscanf(t.c_str(), "%4d-%2d-%2d", &y, &mo, &d) != 3) return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return false;
  if (t.size() > 10) {
    if (t[10] != 'T' && t[10] != ' ') return false;
    if (std::sscanf(t.c_str() + 11, "%2d:%2d:%2d", &h, &mi, &s) < 2) return false;
    const size_t dot = t.find('.', 11);
    // The fraction is summed digit by digit, each weighing a tenth of the one before, so it may
    // have any length: ".25" gives 0.2 + 0.05. Reading stops at the first character that is not a
    // digit.
    if (dot != std::string::npos) {
      size_t e = dot + 1;
      double scale = 0.1;
      while (e < t.size() && t[e] >= '0' && t[e] <= '9') {
        frac += (t[e] - '0') * scale;
        scale /= 10;
        ++e;
      }
    }
    if (h > 23 || mi > 59 || s > 60) return false;
  }
  const int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) + kUnixEpochDays;
  aValue = static_cast<double>(days) + ((h * 60.0 + mi) * 60.0 + s + frac) / 86400.0;
  return true;
}

// ---------------------------------------------------------------------------
// Lists

TLanguageInfo& TLanguages::Add(std::unique_ptr<TLanguageInfo> aInfo) {
  fItems.push_back(std::move(aInfo));
  return *fItems.back();
}

TLanguageInfo* TLanguages::FindByLang(const std::string& aCode) const {
  for (const auto& l : fItems)
    if (l->fLang == aCode) return l.get();
  return nullptr;
}

// The entries are stored by value, so the returned pointer leads into the list itself; do not keep
// it across a call that adds a translation.
const TLanguageTranslation* TLanguageTranslations::FindByLang(const std::string& aCode) const {
  for (const auto& t : fItems)
    if (t.fLang == aCode) return &t;
  return nullptr;
}

// Replaces the text of an existing entry or appends a new one, so a language does not get a second
// entry this way. AddSet alone makes no such check, which is why LoadFromMasterFile looks the
// language up first.
void TLanguageTranslations::ForceSet(const std::string& aCode, const std::string& aText) {
  for (auto& t : fItems)
    if (t.fLang == aCode) {
      t.fText = aText;
      return;
    }
  AddSet(aCode, aText);
}

TTranslationProperty* TTranslationProperties::Find(const std::string& aName) const {
  for (const auto& p : fItems)
    if (p->fName == aName) return p.get();
  return nullptr;
}

TTranslationProperty& TTranslationProperties::ForceProperty(const std::string& aName) {
  if (auto* p = Find(aName)) return *p;
  auto p = std::make_unique<TTranslationProperty>();
  p->fName = aName;
  fItems.push_back(std::move(p));
  return *fItems.back();
}

// Sets the source text and revives a property that was marked unused. Its translations are not
// touched.
void TTranslationProperties::ForceUsed(const std::string& aName, const std::string& aText) {
  TTranslationProperty& p = ForceProperty(aName);
  p.fText = aText;
  p.fItemState = TItemState::Used;
}

void TTranslationProperties::ForceUsed(const std::string& aName, const TStringList& aList) {
  // Marking comes before setting. When "Items" shrinks from three entries to two, all three become
  // unused and then Items[0] and Items[1] are revived, leaving Items[2] unused. In the other order
  // the fresh entries would end up unused.
  MarkUnused(aName);
  for (size_t i = 0; i < aList.size(); ++i) ForceUsed(aName + "[" + std::to_string(i) + "]", aList[i]);
}

// Stores the singular as form 0 and the plural as forms 1 to 5, so that a language with up to six
// forms has a property to attach each translation to. The exporters cut the set down to the
// language's own count.
void TTranslationProperties::ForceUsed(const std::string& aName, const std::string& aForm0, const std::string& aForm1) {
  ForceUsed(aName + "[0]", aForm0);
  for (int i = 1; i <= 5; ++i) ForceUsed(aName + "[" + std::to_string(i) + "]", aForm1);
}

// Marks and does not delete, so the translations are still there if the text comes back. "Items"
// stands for the whole list and matches by prefix; other names must match exactly. An unknown name
// is ignored.
void TTranslationProperties::MarkUnused(const std::string& aName) {
  if (aName == "Items") {
    for (const auto& p : fItems)
      if (StartsWith(p->fName, "Items")) p->fItemState = TItemState::Unused;
    return;
  }
  if (auto* p = Find(aName)) p->fItemState = TItemState::Unused;
}

void TTranslationElement::MarkAsAccessed() {
  fLastAccessed = NowDateTime();
  // The collecting methods record an element's texts only while this count is 1.
  ++fTouched;
}

// ---------------------------------------------------------------------------
// TTranslationRepository

TTranslationRepository::TTranslationRepository() : fCreationTimestamp(NowDateTime()) {}

std::string TTranslationRepository::ContributeText() {
  return "Help translate Vellumcraft into your language: write to support@vellumcraft.org to contribute.";
}

// Looks the name up in folded form, so "main.open" finds "Main.Open"; nullptr when there is none.
TTranslationElement* TTranslationRepository::Find(const std::string& aName) const {
  auto it = fByFoldedName.find(Fold(aName));
  return it == fByFoldedName.end() ? nullptr : it->second;
}

// Returns the element of that name, creating it when needed. fItems owns the elements and
// fByFoldedName points at the same objects, so whatever adds an element must update both.
TTranslationElement& TTranslationRepository::ForceElement(const std::string& aName) {
  if (auto* e = Find(aName)) return *e;
  auto e = std::make_unique<TTranslationElement>();
  e->fName = aName;
  // The plain pointer is taken first because the move below empties e.
  TTranslationElement* p = e.get();
  fItems.push_back(std::move(e));
  fByFoldedName.emplace(Fold(aName), p);
  return *p;
}

TTranslationElement& TTranslationRepository::TouchElement(const std::string& aKey) {
  TTranslationElement& e = ForceElement(aKey);
  // Takes over the caller's spelling of the name. The new name differs from the old at most in
  // letter case, so the folded key in the index stays right.
  e.fName = aKey;
  e.MarkAsAccessed();
  // Ignored outlasts collecting, so an element from the excludes file does not return to the
  // language files when the program uses it.
  if (e.fItemState != TItemState::Ignored) e.fItemState = TItemState::Used;
  return e;
}

// Records the texts of one control. Properties it no longer has are marked unused, which keeps
// their translations. A control without any text leaves the repository unchanged, because the test
// comes before TouchElement.
void TTranslationRepository::Collect(const std::string& aKey, const TLocalizationProperties& aProperties) {
  using P = TItemPropertyType;
  if (!aProperties.Has(P::Text) && !aProperties.Has(P::TextPrompt) && !aProperties.Has(P::Hint) &&
      !aProperties.Has(P::Items) && !aProperties.Has(P::Columns))
    return;
  TTranslationElement& e = TouchElement(aKey);
  if (e.fTouched != 1) return;  // recorded once per run
  e.fWordWrap = aProperties.Has(P::WordWrap);
  if (aProperties.Has(P::Size)) {
    e.fWidth = aProperties.fWidth;
    e.fHeight = aProperties.fHeight;
  } else {
    // Zero means the size is not known; ExportOverflowedTranslations skips such an element.
    e.fWidth = 0;
    e.fHeight = 0;
  }
  auto text = [&](P aType, const char* aName, const std::string& aValue) {
    if (aProperties.Has(aType)) e.fProperties.ForceUsed(aName, aValue);
    else e.fProperties.MarkUnused(aName);
  };
  text(P::Text, "Text", aProperties.fText);
  text(P::TextPrompt, "TextPrompt", aProperties.fTextPrompt);
  text(P::Hint, "Hint", aProperties.fHint);
  if (aProperties.Has(P::Items)) e.fProperties.ForceUsed("Items", aProperties.fItems);
  else e.fProperties.MarkUnused("Items");
  if (aProperties.Has(P::Columns)) e.fProperties.ForceUsed("Columns", aProperties.fColumns);
  else e.fProperties.MarkUnused("Columns");
}

void TTranslationRepository::CollectSnippet(const TSnippetRec& aSnippet) {
  TTranslationElement& e = TouchElement(NormalizeKey("Snippets." + aSnippet.Name));
  if (e.fTouched == 1) e.fProperties.ForceUsed("Text", aSnippet.Text);
}

void TTranslationRepository::CollectNumberSnippet(const TNumberSnippetRec& aSnippet) {
  TTranslationElement& e = TouchElement(NormalizeKey("NumberSnippets." + aSnippet.Name));
  if (e.fTouched == 1) e.fProperties.ForceUsed("Forms", aSnippet.Text0, aSnippet.Text1);
}

// Only the owning pointers change places, so the pointers in fByFoldedName remain valid.
void TTranslationRepository::SortByName() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->fName < b->fName; });
}

// ---------------------------------------------------------------------------
// XML master

void TTranslationRepository::SaveToMasterFile(const std::string& aFileName) {
  SortByName();
  auto doc = NewXMLDocument();
  pugi::xml_node data = doc->append_child("data");
  pugi::xml_node meta = data.append_child("meta");
  auto textChild = [](pugi::xml_node aParent, const char* aName, const std::string& aText) {
    aParent.append_child(aName).text().set(aText.c_str());
  };
  textChild(meta, "version", fVersion);
  textChild(meta, "created", DateTimeToISO8601(fCreationTimestamp));
  textChild(meta, "modified", DateTimeToISO8601(NowDateTime()));
  textChild(meta, "application", fApplication);
  textChild(meta, "author", fAuthor);
  textChild(meta, "tool", "Quillmark Translation Manager");
  textChild(meta, "toolversion", "1.0.27");
  pugi::xml_node project = data.append_child("project");
  pugi::xml_node langsets = project.append_child("langsets");
  for (size_t i = 0; i < fLanguageDefinitions.Count(); ++i) {
    const TLanguageInfo& l = fLanguageDefinitions.Items(i);
    pugi::xml_node n = langsets.append_child("langset");
    n.append_attribute("lang").set_value(l.fLang.c_str());
    n.append_attribute("description").set_value(l.fDescription.c_str());
    if (l.fPluralForms != TPluralForms::Form2a)
      n.append_attribute("pluralforms").set_value(PluralFormsToWord(l.fPluralForms).c_str());
    if (!l.fContributors.empty()) n.append_attribute("contributors").set_value(l.fContributors.c_str());
    if (l.fState != TLangSetState::Included) n.append_attribute("state").set_value(LangSetStateToWord(l.fState).c_str());
  }
  pugi::xml_node items = project.append_child("items");
  for (const auto& e : fItems) {
    pugi::xml_node item = items.append_child("item");
    item.append_attribute("name").set_value(e->fName.c_str());
    if (e->fWidth > 0) item.append_attribute("width").set_value(e->fWidth);
    if (e->fHeight > 0) item.append_attribute("height").set_value(e->fHeight);
    if (e->fWordWrap) item.append_attribute("wordwrap").set_value("true");
    if (e->fItemState != TItemState::Used) item.append_attribute("state").set_value(ItemStateToWord(e->fItemState).c_str());
    pugi::xml_node props = item.append_child("properties");
    for (size_t i = 0; i < e->fProperties.Count(); ++i) {
      const TTranslationProperty& p = e->fProperties.Items(i);
      pugi::xml_node prop = props.append_child("property");
      // A property without a name attribute is read back as "Text".
      if (p.fName != "Text") prop.append_attribute("name").set_value(p.fName.c_str());
      if (p.fItemState != TItemState::Used) prop.append_attribute("state").set_value(ItemStateToWord(p.fItemState).c_str());
      textChild(prop, "value", p.fText);
      pugi::xml_node trs = prop.append_child("translations");
      for (const auto& t : p.fTranslations.fItems) {
        pugi::xml_node tn = trs.append_child("translation");
        tn.append_attribute("lang").set_value(t.fLang.c_str());
        tn.text().set(t.fText.c_str());
      }
    }
  }
  SaveXMLDocument(*doc, aFileName);
}

// Merges the file into what is already in memory. A missing file, or one with another root
// element, changes nothing.
void TTranslationRepository::LoadFromMasterFile(const std::string& aFileName) {
  if (!FileExists(aFileName)) return;
  pugi::xml_document doc;
  LoadXMLDocument(doc, aFileName);
  pugi::xml_node data = doc.document_element();
  if (Fold(data.name()) != "data") return;
  if (pugi::xml_node meta = data.child("meta")) {
    TDateTime created;
    if (pugi::xml_node c = meta.child("created"); c && TryISO8601ToDateTime(c.text().as_string(), created))
      fCreationTimestamp = created;
    pugi::xml_node v = meta.child("version");
    fVersion = v ? v.text().as_string() : "1.0";
    if (pugi::xml_node a = meta.child("application")) fApplication = a.text().as_string();
    if (pugi::xml_node a = meta.child("author")) fAuthor = a.text().as_string();
  }
  pugi::xml_node project = data.child("project");
  for (pugi::xml_node n : project.child("langsets").children("langset")) {
    const std::string code = n.attribute("lang").as_string();
    // A language that is already defined keeps its definition; the one in the file is passed over.
    if (code.empty() || fLanguageDefinitions.FindByLang(code)) continue;
    auto l = std::make_unique<TLanguageInfo>();
    l->fLang = code;
    l->fDescription = n.attribute("description").as_string();
    l->fPluralForms = PluralFormsFromWord(n.attribute("pluralforms").as_string());
    l->fContributors = n.attribute("contributors").as_string();
    l->fState = LangSetStateFromWord(n.attribute("state").as_string());
    fLanguageDefinitions.Add(std::move(l));
  }
  // Reads a size strictly: an empty text, trailing characters as in "12px" or a value outside 32
  // bits all give 0, the mark for an unknown size.
  auto number = [](pugi::xml_attribute a) -> int32_t {
    const std::string s = a.as_string();
    if (s.empty()) return 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<int32_t>(v);
  };
  for (pugi::xml_node n : project.child("items").children("item")) {
    TTranslationElement& e = ForceElement(n.attribute("name").as_string());
    e.fWidth = number(n.attribute("width"));
    e.fHeight = number(n.attribute("height"));
    // The state in the file replaces the one in memory, so an exclusion made before loading is
    // lost for elements the file contains. Load the excludes after the master file.
    e.fItemState = ItemStateFromWord(n.attribute("state").as_string());
    if (std::string(n.attribute("wordwrap").as_string()) == "true") e.fWordWrap = true;
    for (pugi::xml_node pn : n.child("properties").children("property")) {
      pugi::xml_attribute na = pn.attribute("name");
      TTranslationProperty& p = e.fProperties.ForceProperty(na ? na.as_string() : "Text");
      p.fItemState = ItemStateFromWord(pn.attribute("state").as_string());
      if (pugi::xml_node v = pn.child("value")) p.fText = v.text().as_string();
      for (pugi::xml_node tn : pn.child("translations").children("translation")) {
        const std::string code = tn.attribute("lang").as_string();
        if (code.empty()) continue;
        // A translation in an undefined language gets a Dangling definition: it survives the next
        // save, but Deploy and ExportPendingTranslations pass that language over. This relies on
        // the langsets having been read first; otherwise each language would be taken for unknown
        // here.
        if (!fLanguageDefinitions.FindByLang(code)) {
          auto l = std::make_unique<TLanguageInfo>();
          l->fLang = code;
          l->fDescription = "unknown";
          l->fState = TLangSetState::Dangling;
          fLanguageDefinitions.Add(std::move(l));
        }
        // With duplicates the first translation wins, and one already in memory is kept.
        if (!p.fTranslations.FindByLang(code)) p.fTranslations.AddSet(code, tn.text().as_string());
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Language files

void TTranslationRepository::Deploy(const std::string& aFolder) {
  for (size_t i = 0; i < fLanguageDefinitions.Count(); ++i) {
    const TLanguageInfo& l = fLanguageDefinitions.Items(i);
    if (l.fState != TLangSetState::Default && l.fState != TLangSetState::Included) continue;
    TTranslationExporter exporter(*this, l);
    for (const auto& e : fItems) exporter.DeployItem(*e);
    if (!exporter.Empty()) WriteTextFileLines((fs::path(aFolder) / ("lang." + l.fLang)).string(), exporter.Lines());
  }
}

void TTranslationRepository::ExportPendingTranslations(const std::string& aFolder) {
  for (size_t i = 0; i < fLanguageDefinitions.Count(); ++i) {
    const TLanguageInfo& l = fLanguageDefinitions.Items(i);
    // The default language is left out as well, since its texts are the source texts themselves.
    if (l.fState != TLangSetState::Included) continue;
    TUntranslatedExporter exporter(*this, l);
    for (const auto& e : fItems) exporter.AddItem(*e);
    const fs::path todo = fs::path(aFolder) / ("todo." + l.fLang);
    if (exporter.Empty()) {
      std::error_code ec;
      // With nothing left to translate, an old to-do file is removed. The error code keeps a file
      // that does not exist from raising an exception.
      fs::remove(todo, ec);
      continue;
    }
    WriteTextFileLines(todo.string(), exporter.Lines());
    const fs::path done = fs::path(aFolder) / ("done." + l.fLang);
    // The empty file for the finished lines is created only when missing, so work already entered
    // there is not overwritten.
    if (!FileExists(done)) WriteTextFileLines(done.string(), {});
  }
}

// Reads the "done." file of each defined language into the repository. Lines that do not parse,
// _meta lines and names of unknown elements are skipped, so such a file cannot create elements. A
// translation found here replaces the stored one, and of two lines for the same text the later
// wins.
void TTranslationRepository::LoadCompletedTranslations(const std::string& aFolder) {
  for (size_t i = 0; i < fLanguageDefinitions.Count(); ++i) {
    const std::string code = fLanguageDefinitions.Items(i).fLang;
    const fs::path done = fs::path(aFolder) / ("done." + code);
    if (!FileExists(done)) continue;
    for (const std::string& line : ReadTextFileLines(done.string())) {
      const TSplit s = SplitLanguageLine(line);
      if (!s.Valid || StartsWith(s.Name, "_meta.")) continue;
      TTranslationElement* e = Find(s.Name);
      if (!e) continue;
      e->fProperties.ForceProperty(s.PropName.empty() ? "Text" : s.PropName).fTranslations.ForceSet(code, s.Text);
    }
  }
}

void TTranslationRepository::ExportOverflowedTranslations(const std::string& aFolder, const TTextMeasurer& aMeasurer) {
  std::vector<TOverflowTranslationItem> entries;
  for (const auto& e : fItems) {
    if (e->fItemState != TItemState::Used || e->fWidth <= 0 || e->fHeight <= 0) continue;
    const TTranslationProperty* p = e->fProperties.Find("Text");
    if (!p || p->fItemState != TItemState::Used) continue;
    // Points into entries, which may move when it grows. That is harmless here because an element
    // adds at most one entry and the pointer starts afresh for the next element.
    TOverflowTranslationItem* entry = nullptr;
    for (size_t i = 0; i < fLanguageDefinitions.Count(); ++i) {
      const std::string& code = fLanguageDefinitions.Items(i).fLang;
      const TLanguageTranslation* t = p->fTranslations.FindByLang(code);
      if (!t) continue;
      const int w = e->fWidth, h = e->fHeight;
      // The measurer gets 200 extra in the direction the text may grow: height when it wraps,
      // width when it does not. An unwrapped text in a 100 x 20 box is measured in 300 x 20; a
      // result of 130 x 16 is reported because 130 exceeds 100. An exact fit is not reported.
      const TTextExtent need = e->fWordWrap ? aMeasurer(t->fText, w, h + 200, true) : aMeasurer(t->fText, w + 200, h, false);
      if (w >= need.Width && h >= need.Height) continue;
      if (!entry) {
        entries.push_back({e->fName, p->fText, {}, e->fWidth, e->fHeight});
        entry = &entries.back();
      }
      entry->fNoFits.push_back(SafeFormat("%s %d %d -> %s", {code, need.Width, need.Height, t->fText}));
    }
  }
  const fs::path file = fs::path(aFolder) / "lang.nofit";
  if (entries.empty()) {
    std::error_code ec;
    // No overflow means no report, so one from an earlier run is removed.
    fs::remove(file, ec);
    return;
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.fElement < b.fElement; });
  TStringList lines;
  for (const auto& o : entries) {
    lines.push_back(LanguageEntryLine(o.fElement, o.fText));
    lines.push_back(SafeFormat("// %s %d %d -> %s", {"en", o.fWidth, o.fHeight, EscapeLanguageText(o.fText)}));
    for (const auto& n : o.fNoFits) lines.push_back("// " + n);
    lines.emplace_back();
  }
  WriteTextFileLines(file.string(), lines);
}

// Accepts bare names as well as whole language file lines, which are cut at the first equals sign.
// Names not yet known are created as Ignored, so the exclusion already holds when the program
// first uses the element.
void TTranslationRepository::LoadExcludesFromFile(const std::string& aFileName) {
  if (!FileExists(aFileName)) return;
  for (const std::string& raw : ReadTextFileLines(aFileName)) {
    std::string line = Trim(raw);
    if (StartsWith(line, "_meta.") || IsLanguageCommentLine(line)) continue;
    const size_t eq = line.find('=');
    if (eq != std::string::npos) line = Trim(line.substr(0, eq));
    if (line.empty()) continue;
    ForceElement(line).fItemState = TItemState::Ignored;
  }
}

}  // namespace vc
