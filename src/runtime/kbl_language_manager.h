#pragma once
// Run-time translation: snippets, number snippets with plural forms, the
// language files and the translation repository that collects every text.
//
// This is the engine half. Walking forms and setting the texts of controls is
// done by the user interface (runtime/qt/kbl_language_manager_qt.h), which
// plugs itself in through SetGlobalLocalizer and SetMainThreadQueue.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/kbl_dialogs.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_hash.h"

namespace vc {

using TStringList = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Basic types

enum class TPluralForms { Form1, Form2a, Form2b, Form3a, Form3b, Form3c, Form3d, Form3e, Form3f, Form3g, Form4, Form6 };

// The number of plural forms of a rule.
int PluralFormCount(TPluralForms aForms);
// The rule's word in language files and the master ("form1", "form2a", ...).
std::string PluralFormsToWord(TPluralForms aForms);
// Any unknown word, or none, reads as Form2a.
TPluralForms PluralFormsFromWord(const std::string& aWord);
// The plural-form index of a count under a rule; -1 for a negative count.
int PluralFormIndex(TPluralForms aForms, int64_t aCount);

enum class TItemPropertyType { Size, WordWrap, Text, TextPrompt, Hint, Items, Columns };

// A set of property types: bit n for the n-th member.
class TItemPropertyTypes {
public:
  constexpr TItemPropertyTypes() = default;
  constexpr bool Contains(TItemPropertyType t) const { return (fBits & Bit(t)) != 0; }
  constexpr void Include(TItemPropertyType t) { fBits = static_cast<uint8_t>(fBits | Bit(t)); }
  constexpr bool Empty() const { return fBits == 0; }
  constexpr uint8_t Mask() const { return fBits; }
  constexpr bool operator==(const TItemPropertyTypes&) const = default;

private:
  static constexpr uint8_t Bit(TItemPropertyType t) { return static_cast<uint8_t>(1u << static_cast<int>(t)); }
  uint8_t fBits = 0;
};

// A translatable text of the program: key name (without "Snippets.") and its
// English default.
struct TSnippetRec {
  std::string Name;
  std::string Text;
};

// A text with plural forms: key name (without "NumberSnippets."), the English
// text for a count of 1 and the one for every other count.
struct TNumberSnippetRec {
  std::string Name;
  std::string Text0;
  std::string Text1;
};

// Replaces every space and every "=" of a key by ".".
std::string NormalizeKey(std::string aKey);

// ---------------------------------------------------------------------------
// Translation entries and language files

class TTranslationItem : public TObjectEx {
public:
  std::string fElement;
  std::string fText;
};

// One translated element with the properties it carries.
class TDetailedTranslationItem : public TTranslationItem {
public:
  TItemPropertyTypes fAvailableProperties;
  std::string fTextPrompt;
  std::string fHint;
  TStringList fItems;    // list items, or the plural texts of a number snippet
  TStringList fColumns;  // column captions

  bool Has(TItemPropertyType t) const { return fAvailableProperties.Contains(t); }
  void AddText(const std::string& aText);
  void AddTextPrompt(const std::string& aText);
  void AddHint(const std::string& aText);
  void AddItem(const std::string& aText);
  void AddColumn(const std::string& aText);
  void Clear();
  // Clears, then copies every property the source carries with each text
  // wrapped in "[" and "]".
  void AssignWithBrackets(const TDetailedTranslationItem& aSource);
};

// One parsed line of a language file.
struct TSplit {
  bool Valid = false;
  std::string Name;      // element key
  std::string PropName;  // property name, empty when none
  std::string Text;      // unescaped text
};

// A line whose first non-blank characters are ";", "#", "/*" or "//".
bool IsLanguageCommentLine(const std::string& aLine);
// Parses an entry line (no comment test).
TSplit SplitLanguageLine(const std::string& aLine);
// Unescapes the text between the quotes of an entry.
std::string UnescapeLanguageText(const std::string& aRaw);
// Escapes a text for an entry: lines joined by "\n", control characters
// dropped, quotes and backslashes escaped.
std::string EscapeLanguageText(const std::string& aText);
// key = "text"; with the key normalized.
std::string LanguageEntryLine(const std::string& aKey, const std::string& aText);

// Reads a text file as UTF-8 lines, honouring a byte-order mark (UTF-8,
// UTF-16 LE/BE). Raises EReadException when the file cannot be read.
TStringList ReadTextFileLines(const std::string& aFileName);
// Writes lines as UTF-8 without byte-order mark, separated by CR LF, with no
// line break after the last line; atomically (temporary file, then rename).
void WriteTextFileLines(const std::string& aFileName, const TStringList& aLines);
// Writes bytes to a temporary file in the target's folder, flushes it and
// renames it over the target. Raises EWriteException on failure.
void WriteFileAtomic(const std::string& aFileName, const std::string& aData);

// The translations of one language file.
class TTranslation : public TObjectEx {
public:
  std::string fLocale;
  TPluralForms fPluralForms = TPluralForms::Form2a;
  std::string fDescription;

  TTranslation() = default;
  TTranslation(const TTranslation&) = delete;
  TTranslation& operator=(const TTranslation&) = delete;

  size_t Count() const { return fItems.size(); }
  TDetailedTranslationItem& Items(size_t aIndex) const { return *fItems[aIndex]; }

  TDetailedTranslationItem* FindTranslation(const std::string& aElement) const;
  // base + "." + name when the base is not empty and such an entry exists,
  // else "Globals." + name.
  TDetailedTranslationItem* FindTranslation(const std::string& aBase, const std::string& aName) const;
  TDetailedTranslationItem& ForceTranslation(const std::string& aElement);
  std::string GetDescription() const;
  int GetPluralFormIndex(int64_t aCount) const { return PluralFormIndex(fPluralForms, aCount); }

  // Reads a language file; raises when the file cannot be read.
  void LoadFromFile(const std::string& aFileName);
  // Reads the lines of a language file.
  void LoadFromLines(const TStringList& aLines);

private:
  std::vector<std::unique_ptr<TDetailedTranslationItem>> fItems;
  std::unordered_map<std::string, TDetailedTranslationItem*, TNameEqComp, TNameEqComp> fDataByName;
};

class TTranslations {
public:
  size_t Count() const { return fItems.size(); }
  TTranslation& Items(size_t aIndex) const { return *fItems[aIndex]; }
  TTranslation& Add(std::unique_ptr<TTranslation> aTranslation);
  TTranslation& Insert(size_t aIndex, std::unique_ptr<TTranslation> aTranslation);
  void Clear() { fItems.clear(); }

  // The first translation whose locale equals the code exactly; none for a
  // code of fewer than three characters.
  TTranslation* FindByCountry(const std::string& aCode) const;
  // The first translation whose locale equals the part of the code before
  // the first "-".
  TTranslation* FindByLanguage(const std::string& aCode) const;
  void SortByDescription();

private:
  std::vector<std::unique_ptr<TTranslation>> fItems;
};

// What a control handler reads from one component for the collector.
class TLocalizationProperties : public TObjectEx {
public:
  TItemPropertyTypes fFound;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  std::string fText;
  std::string fTextPrompt;
  std::string fHint;
  TStringList fItems;
  TStringList fColumns;

  bool Has(TItemPropertyType t) const { return fFound.Contains(t); }
  // Sizes in 96-dpi units: each divided by the scale factor and rounded
  // (halves to even).
  void AddSize(double aScaleFactor, double aWidth, double aHeight);
  void AddWordWrap();
  // Empty texts, "..." and "▾" are ignored.
  void AddText(const std::string& aText);
  void AddTextPrompt(const std::string& aText);
  void AddHint(const std::string& aText);
  void AddItem(const std::string& aText);
  void AddColumn(const std::string& aText);
  void AddItems(const TStringList& aItems);
};

// ---------------------------------------------------------------------------
// Translation repository: the master of all translatable texts

enum class TItemState { Used, Unused, Ignored };
enum class TLangSetState { Default, Included, Excluded, Dangling };

std::string ItemStateToWord(TItemState aState);  // "", "unused", "ignored"
TItemState ItemStateFromWord(const std::string& aWord);
std::string LangSetStateToWord(TLangSetState aState);
TLangSetState LangSetStateFromWord(const std::string& aWord);

// Date and time as days since 1899-12-30 (fraction = time of day), local clock.
using TDateTime = double;
TDateTime NowDateTime();
// "YYYY-MM-DDTHH:MM:SS.mmmZ" of the value as it stands (no zone conversion).
std::string DateTimeToISO8601(TDateTime aValue);
// Reads the form above (fraction, zone and time optional); false when not a date.
bool TryISO8601ToDateTime(const std::string& aText, TDateTime& aValue);

class TLanguageInfo {
public:
  std::string fLang;
  std::string fDescription;
  TPluralForms fPluralForms = TPluralForms::Form2a;
  std::string fContributors;
  TLangSetState fState = TLangSetState::Included;

  std::string GetDescription() const { return fDescription.empty() ? fLang : fDescription; }
};

class TLanguages {
public:
  size_t Count() const { return fItems.size(); }
  TLanguageInfo& Items(size_t aIndex) const { return *fItems[aIndex]; }
  TLanguageInfo& Add(std::unique_ptr<TLanguageInfo> aInfo);
  TLanguageInfo* FindByLang(const std::string& aCode) const;

private:
  std::vector<std::unique_ptr<TLanguageInfo>> fItems;
};

struct TLanguageTranslation {
  std::string fLang;
  std::string fText;
};

class TLanguageTranslations {
public:
  std::vector<TLanguageTranslation> fItems;

  const TLanguageTranslation* FindByLang(const std::string& aCode) const;
  void AddSet(const std::string& aCode, const std::string& aText) { fItems.push_back({aCode, aText}); }
  void ForceSet(const std::string& aCode, const std::string& aText);
};

class TTranslationProperty {
public:
  std::string fName;
  std::string fText;
  TLanguageTranslations fTranslations;
  TItemState fItemState = TItemState::Used;
};

class TTranslationProperties {
public:
  size_t Count() const { return fItems.size(); }
  TTranslationProperty& Items(size_t aIndex) const { return *fItems[aIndex]; }
  TTranslationProperty* Find(const std::string& aName) const;
  TTranslationProperty& ForceProperty(const std::string& aName);

  void ForceUsed(const std::string& aName, const std::string& aText);
  void ForceUsed(const std::string& aName, const TStringList& aList);
  void ForceUsed(const std::string& aName, const std::string& aForm0, const std::string& aForm1);
  void MarkUnused(const std::string& aName);

private:
  std::vector<std::unique_ptr<TTranslationProperty>> fItems;
};

class TTranslationElement {
public:
  std::string fName;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  TDateTime fLastAccessed = 0;
  int32_t fTouched = 0;
  TItemState fItemState = TItemState::Used;
  bool fWordWrap = false;
  TTranslationProperties fProperties;

  void MarkAsAccessed();
};

// The rectangle a text needs when drawn into a w x h box, in 96-dpi units.
struct TTextExtent {
  int Width = 0;
  int Height = 0;
};
using TTextMeasurer =
    std::function<TTextExtent(const std::string& aText, int aWidth, int aHeight, bool aWordWrap)>;

class TTranslationRepository {
public:
  TDateTime fCreationTimestamp;
  std::string fVersion = "1.0";
  std::string fApplication;
  std::string fAuthor;
  TLanguages fLanguageDefinitions;
  std::vector<TSnippetRec> fSnippetRecs;
  std::vector<TNumberSnippetRec> fNumberSnippetRecs;

  TTranslationRepository();
  TTranslationRepository(const TTranslationRepository&) = delete;
  TTranslationRepository& operator=(const TTranslationRepository&) = delete;

  size_t Count() const { return fItems.size(); }
  TTranslationElement& Items(size_t aIndex) const { return *fItems[aIndex]; }
  // Case-insensitive lookup of an element name.
  TTranslationElement* Find(const std::string& aName) const;
  TTranslationElement& ForceElement(const std::string& aName);

  // Records what a handler read from a component under its key.
  void Collect(const std::string& aKey, const TLocalizationProperties& aProperties);
  void CollectSnippet(const TSnippetRec& aSnippet);
  void CollectNumberSnippet(const TNumberSnippetRec& aSnippet);
  TTranslationElement& TouchElement(const std::string& aKey);

  void LoadFromMasterFile(const std::string& aFileName);
  void SaveToMasterFile(const std::string& aFileName);
  void Deploy(const std::string& aFolder);
  void ExportPendingTranslations(const std::string& aFolder);
  void LoadCompletedTranslations(const std::string& aFolder);
  void ExportOverflowedTranslations(const std::string& aFolder, const TTextMeasurer& aMeasurer);
  void LoadExcludesFromFile(const std::string& aFileName);

  // The sentence inviting translators, with the support address of the
  // maker (written as "_meta.contribute").
  static std::string ContributeText();

private:
  std::vector<std::unique_ptr<TTranslationElement>> fItems;
  std::unordered_map<std::string, TTranslationElement*> fByFoldedName;

  void SortByName();
};

// ---------------------------------------------------------------------------
// Language manager

using TLangChangeListenerMethod = std::function<void(const std::string& aLang)>;

// Captions of message-dialog buttons, in button-kind order.
using TButtonCaptions = std::vector<std::string>;

// The snippets of the twelve message-dialog button kinds, in kind order.
const TSnippetRec& MsgDlgButtonSnippet(TMsgDlgBtn aButton);

class TLanguageManager : public TObjectEx {
public:
  // The pseudo-language that shows every text in brackets.
  static constexpr const char* kPseudoLanguage = "[--]";

  TLanguageManager();
  ~TLanguageManager() override;
  TLanguageManager(const TLanguageManager&) = delete;
  TLanguageManager& operator=(const TLanguageManager&) = delete;

  // Reads the "lang.*" files of the folder (none when empty or missing).
  void Load(const std::string& aFolder = "");
  // Switches the language; true when a translation for the code exists.
  // Asynchronous: the re-translation is queued to the main thread.
  bool TrySetLang(const std::string& aCode, bool aAsynchronous = false);

  std::string GetSnippet(const TSnippetRec& aSnippet);
  std::string GetSnippet(const std::string& aCategory, const std::string& aSnippetText);
  std::string GetNumberSnippet(const TNumberSnippetRec& aSnippet, int64_t aCount);
  bool TryGetText(const std::string& aCode, const std::string& aElement, std::string& aText);
  bool TryGetText(const std::string& aElement, std::string& aText);
  // The entry of a component (a copy: the manager may change meanwhile).
  std::optional<TDetailedTranslationItem> FindComponentTranslation(const std::string& aPrefix,
                                                                    const std::string& aName);
  TButtonCaptions GetCustomButtonCaptions(TMsgDlgButtons aButtons);

  // Formatting of translated texts; never raises.
  std::string TranslateSnippetFmt(const TSnippetRec& aSnippet, const TVarRecs& aArgs);
  std::string TranslateNumberSnippetFmt(const TNumberSnippetRec& aSnippet, int64_t aCount, const TVarRecs& aArgs);

  void RegisterSnippet(const TSnippetRec& aSnippet);
  void RegisterNumberSnippet(const TNumberSnippetRec& aSnippet);
  // Hands what a handler read from a component to the collector.
  void CollectComponent(const std::string& aKey, const TLocalizationProperties& aProperties);

  // Re-applies the current language to every form (main thread), then tells
  // the listeners.
  void PerformGlobalLocalization();
  void InitCollect(const std::string& aFolder1, const std::string& aFolder2);

  // Listeners are identified by their owner; Unsubscribe removes the first
  // entry of that owner.
  void Subscribe(const void* aOwner, TLangChangeListenerMethod aListener);
  void Unsubscribe(const void* aOwner);
  // The owner has a listener.
  bool IsSubscribed(const void* aOwner) const;

  // The user interface's walk over all forms of the screen.
  void SetGlobalLocalizer(std::function<void()> aLocalizer);
  // Runs a function on the main thread later; without one, asynchronous
  // switches apply at once.
  void SetMainThreadQueue(std::function<void(std::function<void()>)> aQueue);

  std::string Lang() const;
  bool IsPseudoLanguage() const { return Lang() == kPseudoLanguage; }
  bool Collecting() const { return fCollect; }
  bool UpdateBiDi() const { return fUpdateBiDi; }
  // Right-to-left reading order of the last switch.
  bool RightToLeft() const;
  // Translations, "auto" first (after Load). Not guarded: main thread only.
  TTranslations& Translations() { return fTranslations; }
  TTranslation* Country() const;
  TTranslation* Language() const;
  // The collector; hold Lock() while using it from several threads.
  TTranslationRepository& Collector() { return *fCollector; }
  std::recursive_mutex& Lock() const { return fLock; }

private:
  mutable std::recursive_mutex fLock;
  TTranslations fTranslations;
  TTranslation* fCountry = nullptr;
  TTranslation* fLanguage = nullptr;
  std::string fLang = "en";
  bool fUpdateBiDi = false;
  bool fCollect = true;
  bool fRightToLeft = false;
  std::unique_ptr<TTranslationRepository> fCollector;
  std::unique_ptr<TDetailedTranslationItem> fStealthItem;
  std::vector<std::pair<const void*, TLangChangeListenerMethod>> fSubscribers;
  std::function<void()> fGlobalLocalizer;
  std::function<void(std::function<void()>)> fMainThreadQueue;

  TTranslation* EnglishTranslation() const;
  // The translation searched for snippets (country, else language).
  TTranslation* SnippetTranslation() const;
  TDetailedTranslationItem* FindSnippetEntry(const std::string& aKey, TTranslation** aFoundIn) const;
  void ApplyLanguage();
};

// The program's single language manager.
TLanguageManager& LanguageManager();

std::string TranslateSnippet(const TSnippetRec& aSnippet);
std::string TranslateSnippetFmt(const TSnippetRec& aSnippet, const TVarRecs& aArgs);
std::string TranslateNumberSnippet(const TNumberSnippetRec& aSnippet, int64_t aCount);
std::string TranslateNumberSnippetFmt(const TNumberSnippetRec& aSnippet, int64_t aCount, const TVarRecs& aArgs);
void RegisterSnippet(const TSnippetRec& aSnippet);
void RegisterNumberSnippet(const TNumberSnippetRec& aSnippet);

// The user's locale from LC_ALL, LC_MESSAGES or LANG ("de_AT"; encoding and
// modifier removed); empty when none is set or it is "C" or "POSIX".
std::string UserDefaultLocaleName();

}  // namespace vc
