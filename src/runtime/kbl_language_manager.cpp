/*
 * Finds the text for a key in the current language and tells the user interface when that language
 * changes. Load parses the language files of a folder into TTranslation objects, and TrySetLang
 * points fCountry and fLanguage at the matching ones. It searches what is already loaded, so Load
 * has to come first. Lookups fall back from these to English, and snippets finally to the text
 * built into the program. One recursive lock guards the manager's state; the localizer and the
 * listeners are copied under it and run after it is released.
 */
#include "runtime/kbl_language_manager.h"

#include "platform/file_io.h"
#include "runtime/utils_textconv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>

namespace vc {
namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& s, const std::string& aPrefix) {
  return s.size() >= aPrefix.size() && s.compare(0, aPrefix.size(), aPrefix) == 0;
}

// Cuts spaces and control characters at both ends. The cast to unsigned keeps bytes of 0x80 and
// above, which occur in UTF-8 letters, from counting as negative and being cut.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// UTF-16 bytes of either byte order to UTF-8.
std::string Utf16BytesToUtf8(const std::string& aBytes, bool aBigEndian) {
  // The division drops an odd last byte: 5 bytes give 2 units.
  std::u16string units(aBytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(aBytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(aBytes[2 * i + 1]);
    // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
    units[i] = static_cast<char16_t>(aBigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
  }
  return Utf16ToUtf8(units);
}

// Splits text into lines at CR LF, LF or CR; a final line break yields no
// extra line.
TStringList SplitLines(const std::string& aText) {
  TStringList lines;
  std::string cur;
  size_t i = 0;
  // Tells whether characters have been read since the last break. Thus "a\n" yields one line,
  // while "a\n\nb" yields three with an empty one in the middle.
  bool pending = false;
  while (i < aText.size()) {
    const char c = aText[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      pending = false;
      // CR LF counts as one break; without this step it would add an empty line.
      if (c == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
      ++i;
      continue;
    }
    cur += c;
    pending = true;
    ++i;
  }
  if (pending) lines.push_back(cur);
  return lines;
}

// The position in this table is the numeric value of the TPluralForms member, since both
// conversions below cast between the two. The order must stay in step with the enumeration.
constexpr const char* kPluralWords[] = {"form1",  "form2a", "form2b", "form3a", "form3b", "form3c",
                                        "form3d", "form3e", "form3f", "form3g", "form4",  "form6"};

}  // namespace

// ---------------------------------------------------------------------------
// Plural forms

int PluralFormCount(TPluralForms aForms) {
  switch (aForms) {
    case TPluralForms::Form1: return 1;
    case TPluralForms::Form2a:
    case TPluralForms::Form2b: return 2;
    case TPluralForms::Form4: return 4;
    case TPluralForms::Form6: return 6;
    // The Form3 kinds share this branch.
    default: return 3;
  }
}

std::string PluralFormsToWord(TPluralForms aForms) { return kPluralWords[static_cast<int>(aForms)]; }

TPluralForms PluralFormsFromWord(const std::string& aWord) {
  for (int i = 0; i < 12; ++i)
    if (aWord == kPluralWords[i]) return static_cast<TPluralForms>(i);
  // An unknown or misspelt word, including one in different case, falls back to the rule "1 or
  // anything else".
  return TPluralForms::Form2a;
}

// Gives the position of the right form in an entry's list for the count n, or -1 for a negative
// count. The last one and two decimal digits are taken first because several rules depend on them
// alone.
int PluralFormIndex(TPluralForms aForms, int64_t n) {
  if (n < 0) return -1;
  const int64_t n10 = n % 10, n100 = n % 100;
  switch (aForms) {
    case TPluralForms::Form1: return 0;
    case TPluralForms::Form2a: return n == 1 ? 0 : 1;
    case TPluralForms::Form2b: return n <= 1 ? 0 : 1;
    // 21 gives 0, 11 gives 1 because of the exception for 11, and 0 gives 2.
    case TPluralForms::Form3a: return (n10 == 1 && n100 != 11) ? 0 : (n != 0 ? 1 : 2);
    case TPluralForms::Form3b: return n == 1 ? 0 : (n == 2 ? 1 : 2);
    // 1 gives 0; 0, 19 and 119 give 1; 20 gives 2.
    case TPluralForms::Form3c: return n == 1 ? 0 : ((n == 0 || (n100 >= 1 && n100 <= 19)) ? 1 : 2);
    case TPluralForms::Form3d:
      // 21 gives 0, 22 and 25 give 1, while 12 and 20 give 2.
      return (n10 == 1 && n100 != 11) ? 0 : ((n10 >= 2 && (n100 < 10 || n100 >= 20)) ? 1 : 2);
    case TPluralForms::Form3e:
      // Like Form3d, but the middle form ends at a last digit of 4: 24 gives 1, 25 gives 2, and 12
      // gives 2.
      return (n10 == 1 && n100 != 11) ? 0 : ((n10 >= 2 && n10 <= 4 && (n100 < 10 || n100 >= 20)) ? 1 : 2);
    // Looks at the whole number, not at its last digits: 3 gives 1, but 23 gives 2.
    case TPluralForms::Form3f: return n == 1 ? 0 : ((n >= 2 && n <= 4) ? 1 : 2);
    case TPluralForms::Form3g:
      // Differs from Form3e in the first form, which is for 1 alone: 21 gives 2 here and 0 there.
      return n == 1 ? 0 : ((n10 >= 2 && n10 <= 4 && (n100 < 10 || n100 >= 20)) ? 1 : 2);
    // Goes by the last two digits: 101 gives 0, 102 gives 1, 103 gives 2 and 105 gives 3.
    case TPluralForms::Form4: return n100 == 1 ? 0 : (n100 == 2 ? 1 : ((n100 == 3 || n100 == 4) ? 2 : 3));
    case TPluralForms::Form6:
      if (n == 0) return 0;
      if (n == 1) return 1;
      if (n == 2) return 2;
      // 103 gives 3 and 111 gives 4. Counts such as 100, 101 and 102 pass both tests and end at 5,
      // as the tests for 0, 1 and 2 above compare the whole number.
      if (n100 >= 3 && n100 <= 10) return 3;
      if (n100 >= 11) return 4;
      return 5;
  }
  return -1;
}

// A language line is split at its first '=', so a key must not contain one. Writing and snippet
// lookup both use this function and thus agree: "Dialogs.Save as" becomes "Dialogs.Save.as".
std::string NormalizeKey(std::string aKey) {
  for (char& c : aKey)
    if (c == ' ' || c == '=') c = '.';
  return aKey;
}

// ---------------------------------------------------------------------------
// Entries

void TDetailedTranslationItem::AddText(const std::string& aText) {
  fText = aText;
  // Presence is recorded apart from the text, so an entry translated to an empty string differs
  // from one without a text.
  fAvailableProperties.Include(TItemPropertyType::Text);
}

void TDetailedTranslationItem::AddTextPrompt(const std::string& aText) {
  fTextPrompt = aText;
  fAvailableProperties.Include(TItemPropertyType::TextPrompt);
}

void TDetailedTranslationItem::AddHint(const std::string& aText) {
  fHint = aText;
  fAvailableProperties.Include(TItemPropertyType::Hint);
}

// The position is the order of the calls. GetNumberSnippet indexes this list with the plural form,
// so a skipped or swapped call would select the wrong form.
void TDetailedTranslationItem::AddItem(const std::string& aText) {
  fItems.push_back(aText);
  fAvailableProperties.Include(TItemPropertyType::Items);
}

void TDetailedTranslationItem::AddColumn(const std::string& aText) {
  fColumns.push_back(aText);
  fAvailableProperties.Include(TItemPropertyType::Columns);
}

// Empties the contents but leaves fElement, the entry's name, as it is.
void TDetailedTranslationItem::Clear() {
  fText.clear();
  fTextPrompt.clear();
  fHint.clear();
  fItems.clear();
  fColumns.clear();
  fAvailableProperties = {};
}

void TDetailedTranslationItem::AssignWithBrackets(const TDetailedTranslationItem& aSource) {
  // Removes what an earlier source left behind. The source must therefore be a different object,
  // or its texts would be gone before they are copied.
  Clear();
  auto br = [](const std::string& s) { return "[" + s + "]"; };
  if (aSource.Has(TItemPropertyType::Text)) AddText(br(aSource.fText));
  if (aSource.Has(TItemPropertyType::TextPrompt)) AddTextPrompt(br(aSource.fTextPrompt));
  if (aSource.Has(TItemPropertyType::Hint)) AddHint(br(aSource.fHint));
  if (aSource.Has(TItemPropertyType::Items)) {
    // Set before the loop so that a list that is present but empty stays marked as present.
    fAvailableProperties.Include(TItemPropertyType::Items);
    for (const auto& s : aSource.fItems) fItems.push_back(br(s));
  }
  if (aSource.Has(TItemPropertyType::Columns)) {
    fAvailableProperties.Include(TItemPropertyType::Columns);
    for (const auto& s : aSource.fColumns) fColumns.push_back(br(s));
  }
}

// ---------------------------------------------------------------------------
// Language file lines

bool IsLanguageCommentLine(const std::string& aLine) {
  const std::string t = Trim(aLine);
  return StartsWith(t, ";") || StartsWith(t, "#") || StartsWith(t, "/*") || StartsWith(t, "//");
}

// Turns the text between the quotes of a language line into the text to show. The letters a\nb
// become a, CR, LF, b.
std::string UnescapeLanguageText(const std::string& aRaw) {
  std::string out;
  out.reserve(aRaw.size());
  for (size_t i = 0; i < aRaw.size(); ++i) {
    const char c = aRaw[i];
    if (static_cast<unsigned char>(c) < 32) continue;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 >= aRaw.size()) break;  // a lone backslash at the end is dropped
    // Advances past the escaped character as well, so an escaped backslash followed by n gives a
    // backslash and the letter n, not a line break.
    const char e = aRaw[++i];
    switch (e) {
      case 'n': out += "\r\n"; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      default: break;  // unknown escape: both characters dropped
    }
  }
  return out;
}

std::string EscapeLanguageText(const std::string& aText) {
  std::string out;
  // Splitting first makes CR LF, LF and CR all come out as the same two characters \n.
  const TStringList lines = SplitLines(aText);
  for (size_t l = 0; l < lines.size(); ++l) {
    if (l > 0) out += "\\n";
    for (char c : lines[l]) {
      if (static_cast<unsigned char>(c) < 32) continue;
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out;
}

// The key "Dialogs.Save as" with the text Save "x" gives the line Dialogs.Save.as = "Save \"x\"";
std::string LanguageEntryLine(const std::string& aKey, const std::string& aText) {
  return NormalizeKey(aKey) + " = \"" + EscapeLanguageText(aText) + "\";";
}

TSplit SplitLanguageLine(const std::string& aLine) {
  TSplit r;
  // The first '=' separates key and value, so the text itself may contain more of them.
  const size_t eq = aLine.find('=');
  if (eq == std::string::npos || eq == 0) return r;
  const std::string key = Trim(aLine.substr(0, eq));
  const std::string value = Trim(aLine.substr(eq + 1));
  if (key.empty()) return r;
  // The value must be quoted and end with a semicolon directly after the closing quote. For "Hi";
  // with its 5 characters, 5 - 3 = 2 characters are taken from position 1, which leaves Hi.
  if (value.size() <= 2 || value.front() != '"' || value.compare(value.size() - 2, 2, "\";") != 0) return r;
  // A value of just `";` overlaps its quotes; the size test above leaves
  // at least `"";`.
  r.Text = UnescapeLanguageText(value.substr(1, value.size() - 3));

  r.Name = key;
  const size_t dot = key.rfind('.');
  // A property is split off at the last dot: "MainForm.Open.Hint" gives the name "MainForm.Open"
  // and the property "Hint". Keys under "Snippets." stay whole, because a snippet's own name may
  // end in such a word.
  if (dot != std::string::npos && dot > 0 && !StartsWith(key, "Snippets.")) {
    const std::string part = Trim(key.substr(dot + 1));
    bool isProp;
    if (StartsWith(key, "NumberSnippets."))
      isProp = StartsWith(part, "Forms[");
    else
      isProp = part == "Text" || part == "TextPrompt" || part == "Hint" || StartsWith(part, "Items[") ||
               StartsWith(part, "Columns[");
    // An unrecognised last part stays in the name, so "MainForm.Open" remains one element name
    // with an empty property.
    if (isProp) {
      r.PropName = part;
      r.Name = Trim(key.substr(0, dot));
    }
  }
  r.Valid = true;
  return r;
}

// ---------------------------------------------------------------------------
// Files

TStringList ReadTextFileLines(const std::string& aFileName) {
  // Binary mode hands over the bytes unchanged, which the UTF-16 branches need; SplitLines deals
  // with the line ends.
  std::ifstream in(aFileName, std::ios::binary);
  if (!in) throw EReadException("Cannot open file " + aFileName);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EReadException("Cannot read file " + aFileName);
  // The leading byte-order mark decides the encoding and is removed, as it would otherwise stick
  // to the first key. Without a mark the bytes are taken as UTF-8.
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    data.erase(0, 3);
  } else if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
             static_cast<unsigned char>(data[1]) == 0xFE) {
    data = Utf16BytesToUtf8(data.substr(2), false);
  } else if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFE &&
             static_cast<unsigned char>(data[1]) == 0xFF) {
    data = Utf16BytesToUtf8(data.substr(2), true);
  }
  return SplitLines(data);
}

void WriteTextFileLines(const std::string& aFileName, const TStringList& aLines) {
  std::string data;
  for (size_t i = 0; i < aLines.size(); ++i) {
    // The break goes between lines, so none follows the last one.
    if (i > 0) data += "\r\n";
    data += aLines[i];
  }
  WriteFileAtomic(aFileName, data);
}

void WriteFileAtomic(const std::string& aFileName, const std::string& aData) {
  std::string error;
  // Converts the platform layer's false result into an exception that carries its error text.
  if (!platform::WriteFileAtomic(aFileName, aData, 0644, &error))
    throw EWriteException("Cannot write file " + aFileName + ": " + error);
}

// ---------------------------------------------------------------------------
// TTranslation

TDetailedTranslationItem* TTranslation::FindTranslation(const std::string& aElement) const {
  // The entry found still belongs to fItems; callers get a plain pointer or null.
  auto it = fDataByName.find(aElement);
  return it == fDataByName.end() ? nullptr : it->second;
}

TDetailedTranslationItem* TTranslation::FindTranslation(const std::string& aBase, const std::string& aName) const {
  // For the base "MainForm" and the name "Open" this tries "MainForm.Open" and then
  // "Globals.Open", so common names need one shared entry. An empty base goes straight to the
  // shared one.
  if (!aBase.empty())
    if (auto* e = FindTranslation(aBase + "." + aName)) return e;
  return FindTranslation("Globals." + aName);
}

TDetailedTranslationItem& TTranslation::ForceTranslation(const std::string& aElement) {
  if (auto* e = FindTranslation(aElement)) return *e;
  auto item = std::make_unique<TDetailedTranslationItem>();
  item->fElement = aElement;
  // The address is taken before ownership moves into the list. The entry lives on the heap, so the
  // pointer kept in fDataByName stays valid when the vector grows; removing an entry would have to
  // update both.
  TDetailedTranslationItem* p = item.get();
  fItems.push_back(std::move(item));
  fDataByName.emplace(aElement, p);
  return *p;
}

std::string TTranslation::GetDescription() const {
  std::string d = fDescription.empty() ? fLocale : fDescription;
  // Gives "English (en)", for example. The "auto" entry gets no suffix, as Load already puts the
  // system locale into its description.
  if (fLocale != "auto") d += " (" + fLocale + ")";
  return d;
}

void TTranslation::LoadFromFile(const std::string& aFileName) { LoadFromLines(ReadTextFileLines(aFileName)); }

// Adds to what is already present. A text occurring twice keeps the last value, whereas repeated
// items are appended.
void TTranslation::LoadFromLines(const TStringList& aLines) {
  for (const std::string& line : aLines) {
    if (IsLanguageCommentLine(line)) continue;
    const TSplit s = SplitLanguageLine(line);
    if (!s.Valid) continue;
    // Settings about the file itself are not stored as entries, and unknown ones are skipped.
    if (StartsWith(s.Name, "_meta.")) {
      if (s.Name == "_meta.locale") fLocale = s.Text;
      else if (s.Name == "_meta.language") fDescription = s.Text;
      else if (s.Name == "_meta.pluralforms") fPluralForms = PluralFormsFromWord(s.Text);
      continue;
    }
    TDetailedTranslationItem& e = ForceTranslation(s.Name);
    // A line without a property carries the main text. For lists the number in the brackets is not
    // evaluated, so Forms[0] has to stand before Forms[1] in the file.
    if (s.PropName.empty()) e.AddText(s.Text);
    else if (s.PropName == "TextPrompt") e.AddTextPrompt(s.Text);
    else if (s.PropName == "Hint") e.AddHint(s.Text);
    else if (StartsWith(s.PropName, "Items[") || StartsWith(s.PropName, "Forms[")) e.AddItem(s.Text);
    else if (StartsWith(s.PropName, "Columns[")) e.AddColumn(s.Text);
    // A "Text" property name only creates the entry (writers never produce it).
  }
}

// ---------------------------------------------------------------------------
// TTranslations

TTranslation& TTranslations::Add(std::unique_ptr<TTranslation> aTranslation) {
  fItems.push_back(std::move(aTranslation));
  return *fItems.back();
}

TTranslation& TTranslations::Insert(size_t aIndex, std::unique_ptr<TTranslation> aTranslation) {
  // An index beyond the end is reduced to the end, which makes the insertion an append.
  auto it = fItems.insert(fItems.begin() + static_cast<ptrdiff_t>(std::min(aIndex, fItems.size())),
                          std::move(aTranslation));
  return **it;
}

TTranslation* TTranslations::FindByCountry(const std::string& aCode) const {
  // Two-letter codes name a language without a country and are left to FindByLanguage. "pt-BR" is
  // compared as a whole.
  if (aCode.size() < 3) return nullptr;
  for (const auto& t : fItems)
    if (t->fLocale == aCode) return t.get();
  return nullptr;
}

TTranslation* TTranslations::FindByLanguage(const std::string& aCode) const {
  // "de-AT" is cut to "de"; a code without a hyphen is used unchanged, because substr accepts npos
  // as its length.
  const std::string lang = aCode.substr(0, aCode.find('-'));
  for (const auto& t : fItems)
    if (t->fLocale == lang) return t.get();
  return nullptr;
}

void TTranslations::SortByDescription() {
  // Entries with equal descriptions keep their relative order. The comparison goes by bytes, not
  // by the rules of a language.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const auto& a, const auto& b) { return a->GetDescription() < b->GetDescription(); });
}

// ---------------------------------------------------------------------------
// TLocalizationProperties

void TLocalizationProperties::AddSize(double aScaleFactor, double aWidth, double aHeight) {
  // A zero or negative factor counts as 1, which also rules out a division by zero. A width of 300
  // at factor 1.5 is stored as 200, independent of the scaling.
  if (aScaleFactor <= 0) aScaleFactor = 1;
  fWidth = static_cast<int32_t>(std::nearbyint(aWidth / aScaleFactor));
  fHeight = static_cast<int32_t>(std::nearbyint(aHeight / aScaleFactor));
  fFound.Include(TItemPropertyType::Size);
}

void TLocalizationProperties::AddWordWrap() { fFound.Include(TItemPropertyType::WordWrap); }

namespace {
bool IgnoredText(const std::string& s) { return s.empty() || s == "..." || s == "\xE2\x96\xBE"; }
}  // namespace

void TLocalizationProperties::AddText(const std::string& aText) {
  // A text with nothing to translate leaves both the stored value and the property mark untouched.
  if (IgnoredText(aText)) return;
  fText = aText;
  fFound.Include(TItemPropertyType::Text);
}

void TLocalizationProperties::AddTextPrompt(const std::string& aText) {
  if (IgnoredText(aText)) return;
  fTextPrompt = aText;
  fFound.Include(TItemPropertyType::TextPrompt);
}

void TLocalizationProperties::AddHint(const std::string& aText) {
  if (IgnoredText(aText)) return;
  fHint = aText;
  fFound.Include(TItemPropertyType::Hint);
}

// Items are not filtered like the texts above, so even an empty one keeps its place and later
// positions do not shift.
void TLocalizationProperties::AddItem(const std::string& aText) {
  fItems.push_back(aText);
  fFound.Include(TItemPropertyType::Items);
}

void TLocalizationProperties::AddColumn(const std::string& aText) {
  fColumns.push_back(aText);
  fFound.Include(TItemPropertyType::Columns);
}

void TLocalizationProperties::AddItems(const TStringList& aItems) {
  // Replaces the whole list, unlike AddItem, and marks the property even when the list is empty.
  fItems = aItems;
  fFound.Include(TItemPropertyType::Items);
}

// ---------------------------------------------------------------------------
// Button snippets

const TSnippetRec& MsgDlgButtonSnippet(TMsgDlgBtn aButton) {
  // Indexed by the button kind, so the rows must follow the order of TMsgDlgBtn. Being local to
  // the function, the table is built on first use and is ready when the manager is created during
  // program start.
  static const TSnippetRec kSnippets[kMsgDlgBtnCount] = {
      {"GlobalMsgDlgYes", "&Yes"},          {"GlobalMsgDlgNo", "&No"},
      {"GlobalMsgDlgOK", "OK"},             {"GlobalMsgDlgCancel", "Cancel"},
      {"GlobalMsgDlgAbort", "&Abort"},      {"GlobalMsgDlgRetry", "&Retry"},
      {"GlobalMsgDlgIgnore", "&Ignore"},    {"GlobalMsgDlgAll", "&All"},
      {"GlobalMsgDlgNoToAll", "N&o to All"}, {"GlobalMsgDlgYesToAll", "Yes to &All"},
      {"GlobalMsgDlgHelp", "&Help"},        {"GlobalMsgDlgClose", "&Close"},
  };
  return kSnippets[static_cast<int>(aButton)];
}

// ---------------------------------------------------------------------------
// TLanguageManager

TLanguageManager::TLanguageManager()
    : fCollector(std::make_unique<TTranslationRepository>()),
      fStealthItem(std::make_unique<TDetailedTranslationItem>()) {
  fStealthItem->fElement = "Stealth";
  fStealthItem->fText = "[====]";
  for (int i = 0; i < kMsgDlgBtnCount; ++i) RegisterSnippet(MsgDlgButtonSnippet(static_cast<TMsgDlgBtn>(i)));
}

TLanguageManager::~TLanguageManager() = default;

void TLanguageManager::Load(const std::string& aFolder) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  // Compared with the count after the scan, to tell whether this call added a translation.
  const size_t before = fTranslations.Count();
  std::error_code ec;
  // The error-code forms do not throw: a missing or unreadable folder simply leads to the English
  // entry below.
  if (!aFolder.empty() && fs::is_directory(aFolder, ec)) {
    for (fs::directory_iterator it(aFolder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!StartsWith(name, "lang.")) continue;
      // Kept apart from ec, which ends the loop: trouble with one directory entry must not stop
      // the scan.
      std::error_code fec;
      if (!it->is_regular_file(fec)) continue;
      auto t = std::make_unique<TTranslation>();
      try {
        t->LoadFromFile(it->path().string());
      } catch (const std::exception&) {
        continue;  // an unreadable file is skipped without a message
      }
      // UserDefaultLocaleName may return an empty name, and a translation with an empty locale
      // would match it.
      if (t->fLocale.empty()) continue;
      // The first file read for a country locale wins; later ones with the same code are dropped.
      if (t->fLocale.size() >= 3 && fTranslations.FindByCountry(t->fLocale)) continue;
      fTranslations.Add(std::move(t));
    }
  }
  if (fTranslations.Count() == before) {
    // Has no entries of its own. Snippet lookups find nothing in it and use the built-in English
    // text.
    auto en = std::make_unique<TTranslation>();
    en->fLocale = "en";
    en->fDescription = "English";
    fTranslations.Add(std::move(en));
  }
  fTranslations.SortByDescription();
  auto sys = std::make_unique<TTranslation>();
  sys->fLocale = "auto";
  std::string locale = UserDefaultLocaleName();
  // Environment names such as "de_DE" use an underscore, while FindByLanguage cuts at a hyphen.
  std::replace(locale.begin(), locale.end(), '_', '-');
  sys->fDescription = SafeFormat("System language (%s)", {locale});
  // Inserted after sorting, so the system language stands first whatever its description.
  fTranslations.Insert(0, std::move(sys));
}

bool TLanguageManager::TrySetLang(const std::string& aCode, bool aAsynchronous) {
  bool found;
  {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    std::string effective = aCode;
    if (effective == "auto") {
      effective = UserDefaultLocaleName();
      std::replace(effective.begin(), effective.end(), '_', '-');
    }
    fRightToLeft = effective == "ar" || effective == "he";
    fCountry = fTranslations.FindByCountry(effective);
    fLanguage = fTranslations.FindByLanguage(effective);
    // Either match is enough: "de-AT" succeeds with a plain "de" file. If neither exists, fLang
    // keeps its value but both pointers are null, and FindSnippetEntry finds nothing until a later
    // call succeeds.
    found = fCountry || fLanguage;
    // Stores the code as requested, so "auto" stays "auto" and is not replaced by the locale it
    // stood for.
    if (found) fLang = aCode;
  }
  std::function<void(std::function<void()>)> queue;
  {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    queue = fMainThreadQueue;
  }
  // Without an installed queue even an asynchronous request runs at once in the calling thread.
  // The return value tells whether a translation was found; the localization runs in both cases.
  if (aAsynchronous && queue)
    queue([this] { ApplyLanguage(); });
  else
    ApplyLanguage();
  return found;
}

void TLanguageManager::ApplyLanguage() {
  // The reading order would be switched here when fUpdateBiDi is on; the
  // program never switches it on.
  PerformGlobalLocalization();
}

TTranslation* TLanguageManager::EnglishTranslation() const { return fTranslations.FindByLanguage("en"); }

// The country translation has precedence, and the language one is used when there is none.
TTranslation* TLanguageManager::SnippetTranslation() const { return fCountry ? fCountry : fLanguage; }

// Searches one current translation and then English. With a "pt-BR" file in use, a key missing
// there is sought in English, not in a "pt" file; FindComponentTranslation does try both.
TDetailedTranslationItem* TLanguageManager::FindSnippetEntry(const std::string& aKey, TTranslation** aFoundIn) const {
  TTranslation* t = SnippetTranslation();
  if (!t) return nullptr;
  TDetailedTranslationItem* e = t->FindTranslation(aKey);
  // For "en" a second search is left out.
  if (!e && fLang != "en") {
    t = EnglishTranslation();
    if (t) e = t->FindTranslation(aKey);
  }
  // Reports which translation held the entry, because the plural rule has to come from the same
  // one. The caller's variable stays unchanged when nothing is found.
  if (e && aFoundIn) *aFoundIn = t;
  return e;
}

std::string TLanguageManager::GetSnippet(const TSnippetRec& aSnippet) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  if (fCollect) fCollector->CollectSnippet(aSnippet);
  const std::string key = NormalizeKey("Snippets." + aSnippet.Name);
  // The pseudo language makes gaps visible on screen: a text with an English entry shows as
  // [Done], one without as !Done!.
  if (fLang == kPseudoLanguage) {
    TTranslation* en = EnglishTranslation();
    if (TDetailedTranslationItem* e = en ? en->FindTranslation(key) : nullptr) return "[" + e->fText + "]";
    return "!" + aSnippet.Text + "!";
  }
  if (TDetailedTranslationItem* e = FindSnippetEntry(key, nullptr)) return e->fText;
  return aSnippet.Text;
}

std::string TLanguageManager::GetSnippet(const std::string& aCategory, const std::string& aSnippetText) {
  // The English text serves as part of the name: category "Dialogs" with "Save as" is looked up as
  // "Snippets.Dialogs.Save.as".
  return GetSnippet(TSnippetRec{aCategory + "." + aSnippetText, aSnippetText});
}

std::string TLanguageManager::GetNumberSnippet(const TNumberSnippetRec& aSnippet, int64_t aCount) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  if (fCollect) fCollector->fNumberSnippetRecs.push_back(aSnippet);
  if (fLang == kPseudoLanguage) return "!" + aSnippet.Text0 + "!";
  const std::string key = NormalizeKey("NumberSnippets." + aSnippet.Name);
  TTranslation* foundIn = nullptr;
  TDetailedTranslationItem* e = FindSnippetEntry(key, &foundIn);
  if (e && aCount >= 0) {
    // With the Form2a rule a count of 5 gives index 1. If the entry lists a single form, the size
    // test fails and the built-in text is used.
    const int index = foundIn->GetPluralFormIndex(aCount);
    if (index >= 0 && static_cast<size_t>(index) < e->fItems.size()) return e->fItems[static_cast<size_t>(index)];
  }
  // The English rule: 1 takes the first text; 0, 5 and negative counts take the second.
  return aCount == 1 ? aSnippet.Text0 : aSnippet.Text1;
}

// Asks for one given language, with no fallback to English. The element name is used as passed, so
// the caller supplies the full key in its normalised form.
bool TLanguageManager::TryGetText(const std::string& aCode, const std::string& aElement, std::string& aText) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  aText.clear();
  TTranslation* t = fTranslations.FindByCountry(aCode);
  if (!t) t = fTranslations.FindByLanguage(aCode);
  TDetailedTranslationItem* e = t ? t->FindTranslation(aElement) : nullptr;
  if (!e) return false;
  // An entry that has a hint but no text still counts as found and gives an empty string.
  aText = e->fText;
  return true;
}

bool TLanguageManager::TryGetText(const std::string& aElement, std::string& aText) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  aText.clear();
  TTranslation* t = SnippetTranslation();
  TDetailedTranslationItem* e = t ? t->FindTranslation(aElement) : nullptr;
  if (!e) return false;
  aText = e->fText;
  return true;
}

// Returns a copy, so the caller can go on using it after the lock is released.
std::optional<TDetailedTranslationItem> TLanguageManager::FindComponentTranslation(const std::string& aPrefix,
                                                                                    const std::string& aName) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  if (fLang == kPseudoLanguage) {
    TTranslation* en = EnglishTranslation();
    TDetailedTranslationItem* e = en ? en->FindTranslation(aPrefix, aName) : nullptr;
    if (!e) return std::nullopt;
    // One shared item serves as scratch space. It is overwritten by the next call, so it is copied
    // out while the lock is still held.
    fStealthItem->AssignWithBrackets(*e);
    return *fStealthItem;
  }
  TDetailedTranslationItem* e = nullptr;
  // The order is country, language, English. For each of them the shared "Globals." entry is tried
  // before moving on to the next.
  if (fCountry) e = fCountry->FindTranslation(aPrefix, aName);
  if (!e && fLanguage) e = fLanguage->FindTranslation(aPrefix, aName);
  if (!e && fLang != "en") {
    if (TTranslation* en = EnglishTranslation()) e = en->FindTranslation(aPrefix, aName);
  }
  if (!e) return std::nullopt;
  return *e;
}

TButtonCaptions TLanguageManager::GetCustomButtonCaptions(TMsgDlgButtons aButtons) {
  TButtonCaptions r;
  // Captions come in the order of the button kinds, whatever order the caller listed the buttons
  // in.
  for (int i = 0; i < kMsgDlgBtnCount; ++i) {
    const auto b = static_cast<TMsgDlgBtn>(i);
    if (aButtons.Contains(b)) r.push_back(GetSnippet(MsgDlgButtonSnippet(b)));
  }
  return r;
}

std::string TLanguageManager::TranslateSnippetFmt(const TSnippetRec& aSnippet, const TVarRecs& aArgs) {
  // Translated texts come from outside: a misfit falls back to English, and
  // never reaches the caller.
  try {
    // A translation whose placeholders do not fit the arguments makes Format throw, and the
    // built-in text is tried next.
    return Format(GetSnippet(aSnippet), aArgs);
  } catch (const std::exception&) {
  }
  try {
    return Format(aSnippet.Text, aArgs);
  } catch (const std::exception&) {
  }
  return "FormatError";
}

std::string TLanguageManager::TranslateNumberSnippetFmt(const TNumberSnippetRec& aSnippet, int64_t aCount,
                                                        const TVarRecs& aArgs) {
  try {
    // The count chooses the form; the values printed come from aArgs.
    return Format(GetNumberSnippet(aSnippet, aCount), aArgs);
  } catch (const std::exception&) {
  }
  try {
    return Format(aSnippet.Text0, aArgs);
  } catch (const std::exception&) {
  }
  return "FormatError";
}

void TLanguageManager::RegisterSnippet(const TSnippetRec& aSnippet) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  // Outside collecting mode a registration leaves no trace. Lookups do not depend on it.
  if (fCollect) fCollector->fSnippetRecs.push_back(aSnippet);
}

void TLanguageManager::RegisterNumberSnippet(const TNumberSnippetRec& aSnippet) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  if (fCollect) fCollector->fNumberSnippetRecs.push_back(aSnippet);
}

void TLanguageManager::CollectComponent(const std::string& aKey, const TLocalizationProperties& aProperties) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  if (fCollect) fCollector->Collect(aKey, aProperties);
}

void TLanguageManager::PerformGlobalLocalization() {
  std::function<void()> localizer;
  std::vector<std::pair<const void*, TLangChangeListenerMethod>> listeners;
  std::string lang;
  {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    // Copied so that the callback runs without the lock: it may take long or wait for another
    // thread that needs the manager.
    localizer = fGlobalLocalizer;
  }
  if (localizer) localizer();
  {
    std::lock_guard<std::recursive_mutex> guard(fLock);
    // Taken after the localizer has run, so listeners subscribed by it are included. Working on a
    // copy lets a listener unsubscribe while it is being called.
    listeners = fSubscribers;
    lang = fLang;
  }
  for (auto& l : listeners) l.second(lang);
}

void TLanguageManager::InitCollect(const std::string&, const std::string&) { PerformGlobalLocalization(); }

void TLanguageManager::Subscribe(const void* aOwner, TLangChangeListenerMethod aListener) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  fSubscribers.emplace_back(aOwner, std::move(aListener));
}

void TLanguageManager::Unsubscribe(const void* aOwner) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  // The owner pointer serves as an identity and is compared, not followed. One entry goes per
  // call, so an owner subscribed twice has to unsubscribe twice.
  auto it = std::find_if(fSubscribers.begin(), fSubscribers.end(), [&](const auto& s) { return s.first == aOwner; });
  if (it != fSubscribers.end()) fSubscribers.erase(it);
}

bool TLanguageManager::IsSubscribed(const void* aOwner) const {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  return std::any_of(fSubscribers.begin(), fSubscribers.end(), [&](const auto& s) { return s.first == aOwner; });
}

void TLanguageManager::SetGlobalLocalizer(std::function<void()> aLocalizer) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  fGlobalLocalizer = std::move(aLocalizer);
}

void TLanguageManager::SetMainThreadQueue(std::function<void(std::function<void()>)> aQueue) {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  fMainThreadQueue = std::move(aQueue);
}

std::string TLanguageManager::Lang() const {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  return fLang;
}

bool TLanguageManager::RightToLeft() const {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  return fRightToLeft;
}

TTranslation* TLanguageManager::Country() const {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  // Null when no translation matches the full locale code. The object remains the property of
  // fTranslations.
  return fCountry;
}

TTranslation* TLanguageManager::Language() const {
  std::lock_guard<std::recursive_mutex> guard(fLock);
  return fLanguage;
}

// ---------------------------------------------------------------------------
// Program-wide functions

TLanguageManager& LanguageManager() {
  // Created at the first call, which may come from a registration before main starts. The language
  // makes this creation thread-safe.
  static TLanguageManager manager;
  return manager;
}

std::string TranslateSnippet(const TSnippetRec& aSnippet) { return LanguageManager().GetSnippet(aSnippet); }

std::string TranslateSnippetFmt(const TSnippetRec& aSnippet, const TVarRecs& aArgs) {
  return LanguageManager().TranslateSnippetFmt(aSnippet, aArgs);
}

std::string TranslateNumberSnippet(const TNumberSnippetRec& aSnippet, int64_t aCount) {
  // The count both selects the form and fills the placeholder: GlobalTextUndoNumber with 3 gives
  // "Undo 3 actions" when no translation is found.
  return LanguageManager().TranslateNumberSnippetFmt(aSnippet, aCount, {aCount});
}

std::string TranslateNumberSnippetFmt(const TNumberSnippetRec& aSnippet, int64_t aCount, const TVarRecs& aArgs) {
  return LanguageManager().TranslateNumberSnippetFmt(aSnippet, aCount, aArgs);
}

void RegisterSnippet(const TSnippetRec& aSnippet) { LanguageManager().RegisterSnippet(aSnippet); }

void RegisterNumberSnippet(const TNumberSnippetRec& aSnippet) { LanguageManager().RegisterNumberSnippet(aSnippet); }

std::string UserDefaultLocaleName() {
  // The first variable that is set and not empty decides, so LC_ALL overrides the others.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s = v;
    // "de_DE.UTF-8@euro" loses the modifier here and the character set in the next step, leaving
    // "de_DE".
    s = s.substr(0, s.find('@'));
    s = s.substr(0, s.find('.'));
    // These two name no language. They end the search with an empty result instead of moving on to
    // the next variable.
    if (s == "C" || s == "POSIX") return "";
    // The platform's locale names are at most 85 UTF-16 units long.
    if (s.size() > 84) s.resize(84);
    return s;
  }
  return "";
}

}  // namespace vc
