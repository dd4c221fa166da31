/*
 * Implements the tree that OpenType shaping starts from: scripts hold language systems, language
 * systems point at features, and features point at lookups. The feature list can own its features,
 * while language systems keep bare pointers to them, so removals and reference walks are passed
 * down level by level from the script list. A script keeps its default language system, tag
 * signature 0, apart from the tagged ones. Copying a tree into another feature set translates
 * feature pointers through ids used as indexes, so the target's features must be in place and
 * numbered before its scripts are assigned.
 */
#include "layout/otlf_featureset_scripts.h"

#include <algorithm>
#include <unordered_set>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_helpers.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// Changes only the bytes A to Z, for example 'A' (65) to 'a' (97). Other bytes stay as they are,
// so names differing in the case of an accented letter still count as different.
std::string LowerAscii(std::string aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return aText;
}

bool EndsWithDigit(const std::string& aText) { return !aText.empty() && aText.back() >= '0' && aText.back() <= '9'; }

// The name itself when it is free (and not forced); else the stem (with "_"
// after a final digit) followed by the first free number from aFirst.
std::string MakeUniqueName(const std::vector<std::string>& aUsed, const std::string& aName, std::string aStem,
                           int32_t aFirst, bool aForce) {
  // Names clash regardless of ASCII case: "Liga" is taken once "liga" is in aUsed. The result
  // still keeps the case it was given.
  const auto used = [&](const std::string& aCandidate) {
    const std::string lower = LowerAscii(aCandidate);
    return std::any_of(aUsed.begin(), aUsed.end(), [&](const std::string& u) { return LowerAscii(u) == lower; });
  };
  // An empty name is not accepted as free, so it falls through to numbering even when nothing is
  // in use.
  if (!aName.empty() && !aForce && !used(aName)) return aName;
  // Keeps the counter apart from digits that belong to the stem: "ss01" leads to "ss01_1" instead
  // of "ss011".
  if (EndsWithDigit(aStem)) aStem += "_";
  // Each n gives a different candidate and aUsed is finite, so the search ends after at most one
  // more try than there are used names.
  for (int32_t n = aFirst;; ++n) {
    const std::string candidate = aStem + std::to_string(n);
    if (!used(candidate)) return candidate;
  }
}

}  // namespace

// ---- TOpenTypeFeature ------------------------------------------------------------

TOpenTypeFeature::TOpenTypeFeature(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureTagRec aTag)
    : TAbstractFeatureSetObject(aFeatureSet), fTag(aTag), fLookups(aFeatureSet) {}

// Compares the tag and the lookups, leaving out the name, the feature parameters and the order of
// the lookups. Equal counts with containment in one direction mean equal sets as long as neither
// list holds a lookup twice.
bool TOpenTypeFeature::Matches(const TOpenTypeFeature& aFeature) const {
  if (fTag != aFeature.fTag || fLookups.Count() != aFeature.fLookups.Count()) return false;
  for (const TAbstractFeatureSetLookup* lookup : fLookups)
    if (!aFeature.fLookups.Contains(lookup)) return false;
  return true;
}

// Earlier references are not cleared here. A caller that wants the reach of a single feature
// clears the lookup list's references first, as FoldFeatureSuffix does; otherwise the results of
// several features run together.
void TOpenTypeFeature::ReferenceLookups(bool aIncludeRev) {
  fLookups.ReferenceAll();
  fLookups.ReferenceLookups(aIncludeRev);
}

std::string TOpenTypeFeature::GetDisplayName() const {
  return (fName.empty() ? FeatureTagToDisplayName(fTag) : fName) + " (" + FeatureTagToTrimmedString(fTag) + ")";
}

// The mark is as current as fRefCount, which is read here and not recomputed. An empty name is not
// replaced by the tag's display name as in GetDisplayName, so the text then begins with a space.
std::string TOpenTypeFeature::GetDisplayNameEx() const {
  std::string text = fName + " (" + FeatureTagToTrimmedString(fTag) + ")";
  if (fRefCount == 0) text += " <- not used!";
  return text;
}

void TOpenTypeFeature::DoAssign(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::DoAssign(aSource);
  // A source of another class makes this reference cast throw std::bad_cast, at which point the
  // base part has already been copied.
  const auto& source = dynamic_cast<const TOpenTypeFeature&>(aSource);
  SetTag(source.fTag);
  // The source writes its parameters into this object's stream, so the old content has to go
  // first.
  fFeatureParams.Clear();
  source.fFeatureParams.SaveToStream(fFeatureParams);
  // This goes through the lookup list's own Assign, not its by-reference form, because the source
  // may belong to another feature set.
  fLookups.Assign(source.fLookups);
}

// ---- TOpenTypeFeatureList ----------------------------------------------------------

TOpenTypeFeature* TOpenTypeFeatureList::FindByTag(TOpenTypeFeatureTagRec aTag) const {
  // Several features may share a tag; the first in list order wins, so sorting the list can change
  // the answer.
  for (TOpenTypeFeature* feature : fItems)
    if (feature->Tag() == aTag) return feature;
  return nullptr;
}

TOpenTypeFeature* TOpenTypeFeatureList::FindByName(const std::string& aName) const {
  for (TOpenTypeFeature* feature : fItems)
    if (feature->Name() == aName) return feature;
  return nullptr;
}

// Compares trimmed names without regard to ASCII case, which is stricter than the exact match in
// FindByName. An empty or blank name is reported as not unique, even when no other feature has
// one.
bool TOpenTypeFeatureList::HasUniqueName(const TOpenTypeFeature* aFeature) const {
  const std::string name = LowerAscii(Trim(aFeature->Name()));
  if (name.empty()) return false;
  for (const TOpenTypeFeature* feature : fItems)
    if (feature != aFeature && LowerAscii(Trim(feature->Name())) == name) return false;
  return true;
}

bool TOpenTypeFeatureList::IncludesLookup(const TAbstractFeatureSetLookup* aLookup) const {
  for (const TOpenTypeFeature* feature : fItems)
    if (feature->Lookups().Contains(aLookup)) return true;
  return false;
}

void TOpenTypeFeatureList::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  for (TOpenTypeFeature* feature : fItems) feature->RemoveLookup(aLookup);
}

void TOpenTypeFeatureList::Assign(const TOpenTypeFeatureList& aSource) {
  if (&aSource == this) return;
  // The list is emptied under the ownership mode it had until now; the copies made below are the
  // first items to fall under the new one.
  Clear();
  SetOwnsObjects(true);
  for (const TOpenTypeFeature* source : aSource.fItems) {
    auto* feature = new TOpenTypeFeature(fFeatureSet, source->Tag());
    // Adding before filling gives the new feature an owner at once, so an exception in Assign does
    // not leak it.
    Add(feature);
    feature->Assign(source);
  }
  // Feature reference lists use these ids as positions in this list, so they must match the new
  // order before any language system is copied.
  RebuildIds();
}

void TOpenTypeFeatureList::AssignByRef(const TOpenTypeFeatureList& aSource) { AssignItemsByRef(aSource); }

// The feature's own name is left out of the used names, or it would clash with itself. A free name
// is kept; a taken or empty one is replaced by a numbered name built from the tag, not from the
// old name.
void TOpenTypeFeatureList::ForceUniqueName(TOpenTypeFeature* aFeature) {
  std::vector<std::string> used;
  for (const TOpenTypeFeature* feature : fItems)
    if (feature != aFeature) used.push_back(feature->Name());
  aFeature->SetName(MakeUniqueName(used, aFeature->Name(), FeatureTagToIdentifier(aFeature->Tag()), 1, false));
}

// Tags are counted before any name is made, so that features sharing a tag are numbered from the
// first one on. With the identifier "liga", two unnamed features become "liga1" and "liga2", while
// a single one stays "liga".
void TOpenTypeFeatureList::CreatePrettyNames(bool aForce) {
  TFeatureNamingCounter counter;
  for (const TOpenTypeFeature* feature : fItems) counter.IncGetCount(feature->Tag());
  // Holds just the names settled so far, so earlier features take precedence. A later feature can
  // lose a name it already had if an earlier unnamed one has just been given it.
  std::vector<std::string> used;
  for (TOpenTypeFeature* feature : fItems) {
    const std::string identifier = FeatureTagToIdentifier(feature->Tag());
    std::string name;
    if (aForce || Trim(feature->Name()).empty())
      name = MakeUniqueName(used, identifier, identifier, 1, counter.GetCount(feature->Tag()) > 1);
    else
      name = MakeUniqueName(used, feature->Name(), identifier, 1, false);
    feature->SetName(name);
    used.push_back(name);
  }
}

// Validation comes first because it may leave names empty or equal; the second step fills and
// separates those while keeping names that are still free.
void TOpenTypeFeatureList::ForceValidNames() {
  for (TOpenTypeFeature* feature : fItems) feature->ForceValidName();
  CreatePrettyNames(false);
}

void TOpenTypeFeatureList::SortByTag() {
  Sort([](const TOpenTypeFeature* a, const TOpenTypeFeature* b) { return a->Tag().Signature < b->Tag().Signature; });
}

void TOpenTypeFeatureList::SortByNaturalName() {
  Sort([](const TOpenTypeFeature* a, const TOpenTypeFeature* b) { return NaturalCompareText(a->Name(), b->Name()) < 0; });
}

// ---- TOpenTypeFeatureReferenceList ---------------------------------------------------

TOpenTypeFeature* TOpenTypeFeatureReferenceList::FindByTag(TOpenTypeFeatureTagRec aTag) const {
  for (TOpenTypeFeature* feature : fItems)
    if (feature->Tag() == aTag) return feature;
  return nullptr;
}

TOpenTypeFeature* TOpenTypeFeatureReferenceList::FindByName(const std::string& aName) const {
  for (TOpenTypeFeature* feature : fItems)
    if (feature->Name() == aName) return feature;
  return nullptr;
}

// Copies pointers only, so both lists refer to the same feature objects. The previous items are
// dropped without being deleted, since this list does not own them.
void TOpenTypeFeatureReferenceList::AssignByRef(const TFeatureSetObjectList<TOpenTypeFeature>& aSource) {
  if (&aSource == this) return;
  const std::vector<TOpenTypeFeature*> items = aSource.Items().ToVector();
  fItems = items;
}

void TOpenTypeFeatureReferenceList::AddFeaturesByTagByRef(const TOpenTypeFeatureReferenceList& aSource,
                                                          TOpenTypeFeatureTagRec aTag) {
  // Walks a copy of the items, so that passing this very list as the source does not extend the
  // range while features are being added.
  const std::vector<TOpenTypeFeature*> items = aSource.Items().ToVector();
  for (TOpenTypeFeature* feature : items)
    if (feature->Tag() == aTag) Add(feature);
}

// Moves references from one feature set to another: a source feature with id 3 becomes the feature
// at position 3 of this set. That holds only while the ids are current and both feature lists have
// the same order. The result is built aside, so a failing lookup leaves the old items in place.
void TOpenTypeFeatureReferenceList::Assign(const TOpenTypeFeatureReferenceList& aSource) {
  if (&aSource == this) return;
  const TOpenTypeFeatureList& features = fFeatureSet->Features();
  std::vector<TOpenTypeFeature*> resolved;
  for (const TOpenTypeFeature* feature : aSource.fItems) resolved.push_back(features.Get(feature->Id234()));
  fItems = std::move(resolved);
}

void TOpenTypeFeatureReferenceList::ReferenceLookups(bool aIncludeRev) {
  for (TOpenTypeFeature* feature : fItems) feature->ReferenceLookups(aIncludeRev);
}

void TOpenTypeFeatureReferenceList::RemoveLookup(TAbstractFeatureSetLookup* aLookup) {
  for (TOpenTypeFeature* feature : fItems) feature->RemoveLookup(aLookup);
}

void TOpenTypeFeatureReferenceList::LoadFromProjectStream(TStream& aStream, uint32_t) {
  const int32_t count = ReadInteger(aStream);
  // Checks the count against the remaining bytes, four per entry, before anything is added. The
  // product is taken in 64 bits because a count of 1073741824 gives 4294967296, which would wrap
  // to 0 in 32 bits and pass.
  if (count < 0 || int64_t{count} * 4 > aStream.Remaining())
    throw EReadException(Format("Invalid feature reference count (%d)", {count}));
  const TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = ReadInteger(aStream);
    // The stored number is a position in this set's feature list, so the features must be loaded
    // before the lists that refer to them.
    if (!features.ValidIndex(id)) fFeatureSet->RaiseError("Kerning feature index out of bounds (%d)", {id});
    Add(features.Get(id));
  }
}

// ---- language systems ----------------------------------------------------------------

TOpenTypeFeatureLanguage::TOpenTypeFeatureLanguage(TOpenTypeFeatureSet* aFeatureSet,
                                                   TOpenTypeFeatureLanguageList* aParent, TOpenTypeLanguageTag aTag)
    : TAbstractFeatureSetObject(aFeatureSet), fFeatures(aFeatureSet), fTag(aTag), fParent(aParent) {}

std::string TOpenTypeFeatureLanguage::GetDisplayName() const {
  if (IsDefault()) return "Default";
  return LanguageTagToDisplayName(fTag) + " (" + OTTagToTrimmedString(fTag.Signature) + ")";
}

// The parent is not copied: the language stays tied to the list it was created for. Its features
// are resolved by id in this set, not shared with the source.
void TOpenTypeFeatureLanguage::DoAssign(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::DoAssign(aSource);
  const auto& source = dynamic_cast<const TOpenTypeFeatureLanguage&>(aSource);
  fTag = source.fTag;
  fFeatures.Assign(source.fFeatures);
}

TOpenTypeFeatureLanguage* TOpenTypeFeatureLanguageList::FindByTag(TOpenTypeLanguageTag aTag) const {
  for (TOpenTypeFeatureLanguage* language : fItems)
    if (language->Tag() == aTag) return language;
  return nullptr;
}

TOpenTypeFeatureLanguage* TOpenTypeFeatureLanguageList::FindByDisplayName(const std::string& aName) const {
  for (TOpenTypeFeatureLanguage* language : fItems)
    if (language->DisplayName() == aName) return language;
  return nullptr;
}

TOpenTypeFeatureLanguage* TOpenTypeFeatureLanguageList::ForceByEnum(TOpenTypeLanguageTag aTag) {
  if (TOpenTypeFeatureLanguage* language = FindByEnum(aTag)) return language;
  auto* language = new TOpenTypeFeatureLanguage(fFeatureSet, this, aTag);
  Add(language);
  return language;
}

void TOpenTypeFeatureLanguageList::Assign(const TOpenTypeFeatureLanguageList& aSource) {
  if (&aSource == this) return;
  Clear();
  for (const TOpenTypeFeatureLanguage* source : aSource.fItems) {
    auto* language = new TOpenTypeFeatureLanguage(fFeatureSet, this, source->Tag());
    Add(language);
    language->Assign(source);
  }
}

void TOpenTypeFeatureLanguageList::AssignByRef(const TOpenTypeFeatureLanguageList& aSource) {
  AssignItemsByRef(aSource);
}

// The order follows the tag signature, not the display name, so it does not depend on how tags are
// worded for display.
void TOpenTypeFeatureLanguageList::SortByName() {
  Sort([](const TOpenTypeFeatureLanguage* a, const TOpenTypeFeatureLanguage* b) {
    return a->Tag().Signature < b->Tag().Signature;
  });
}

void TOpenTypeFeatureLanguageList::DeleteEmptyLanguages() {
  // Runs from the back so that a deletion shifts only entries already visited: removing index 2 of
  // 4 moves the old index 3, which has been tested.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Get(i)->Features().Count() == 0) Delete(i);
}

void TOpenTypeFeatureLanguageList::ReferenceFeatures() {
  for (TOpenTypeFeatureLanguage* language : fItems) language->ReferenceFeatures();
}

void TOpenTypeFeatureLanguageList::ReferenceLookups(bool aIncludeRev) {
  for (TOpenTypeFeatureLanguage* language : fItems) language->ReferenceLookups(aIncludeRev);
}

void TOpenTypeFeatureLanguageList::RemoveFeature(TOpenTypeFeature* aFeature) {
  for (TOpenTypeFeatureLanguage* language : fItems) language->RemoveFeature(aFeature);
}

// ---- scripts ---------------------------------------------------------------------------

TOpenTypeFeatureScript::TOpenTypeFeatureScript(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeScriptTag aTag)
    : TAbstractFeatureSetObject(aFeatureSet), fLanguages(aFeatureSet, this), fTag(aTag) {}

TOpenTypeFeatureScript::~TOpenTypeFeatureScript() = default;

std::string TOpenTypeFeatureScript::GetDisplayName() const {
  return ScriptTagToName(fTag.Signature) + " (" + ScriptTagToText(fTag.Signature) + ")";
}

void TOpenTypeFeatureScript::Clear() {
  fLanguages.Clear();
  fDefaultLanguage.reset();
}

void TOpenTypeFeatureScript::DoAssign(const TAbstractFeatureSetObject& aSource) {
  const auto& source = dynamic_cast<const TOpenTypeFeatureScript&>(aSource);
  Clear();
  fTag = source.fTag;
  fLanguages.Assign(source.fLanguages);
  // The default language system is not part of fLanguages, so it needs its own copy. It is created
  // only when the source has one, which keeps "no default" distinct from an empty default.
  if (source.fDefaultLanguage) AddLanguage(TOpenTypeLanguageTag(0))->Assign(source.fDefaultLanguage.get());
}

// Signature 0 selects the default slot, and a default already there is destroyed, leaving earlier
// pointers to it dangling. Other tags are appended without a check for duplicates; ForceLanguage
// is the call that reuses an existing entry.
TOpenTypeFeatureLanguage* TOpenTypeFeatureScript::AddLanguage(TOpenTypeLanguageTag aTag) {
  auto language = std::make_unique<TOpenTypeFeatureLanguage>(fFeatureSet, &fLanguages, aTag);
  // Taken before ownership moves on, because the unique_ptr is empty after either branch.
  TOpenTypeFeatureLanguage* result = language.get();
  if (aTag.Signature == 0)
    fDefaultLanguage = std::move(language);
  else
    fLanguages.Add(language.release());
  return result;
}

TOpenTypeFeatureLanguage* TOpenTypeFeatureScript::ForceLanguage(TOpenTypeLanguageTag aTag) {
  if (aTag.Signature != 0) return fLanguages.ForceByEnum(aTag);
  return fDefaultLanguage ? fDefaultLanguage.get() : AddLanguage(aTag);
}

bool TOpenTypeFeatureScript::ContainsLanguage(TOpenTypeLanguageTag aTag) const {
  return aTag.Signature == 0 ? fDefaultLanguage != nullptr : fLanguages.FindByTag(aTag) != nullptr;
}

bool TOpenTypeFeatureScript::ContainsFeature(const TOpenTypeFeature* aFeature) const {
  bool found = false;
  // The walk has no early exit; once found is true, the short circuit merely skips the remaining
  // Contains calls.
  ForEachLanguage([&](const TOpenTypeFeatureLanguage* language) { found = found || language->Features().Contains(aFeature); });
  return found;
}

void TOpenTypeFeatureScript::DeleteEmptyLanguages() {
  // The default lives outside the list and is tested separately. Pointers to a removed language
  // system become invalid.
  if (fDefaultLanguage && fDefaultLanguage->Features().Count() == 0) fDefaultLanguage.reset();
  fLanguages.DeleteEmptyLanguages();
}

void TOpenTypeFeatureScript::ReferenceFeatures() {
  ForEachLanguage([](TOpenTypeFeatureLanguage* language) { language->ReferenceFeatures(); });
}

void TOpenTypeFeatureScript::ReferenceLookups(bool aIncludeRev) {
  ForEachLanguage([&](TOpenTypeFeatureLanguage* language) { language->ReferenceLookups(aIncludeRev); });
}

void TOpenTypeFeatureScript::RemoveFeature(TOpenTypeFeature* aFeature) {
  ForEachLanguage([&](TOpenTypeFeatureLanguage* language) { language->RemoveFeature(aFeature); });
}

TOpenTypeFeatureScript* TOpenTypeFeatureScriptList::FindByTag(TOpenTypeScriptTag aTag) const {
  for (TOpenTypeFeatureScript* script : fItems)
    if (script->Tag() == aTag) return script;
  return nullptr;
}

TOpenTypeFeatureScript* TOpenTypeFeatureScriptList::FindByDisplayName(const std::string& aName) const {
  for (TOpenTypeFeatureScript* script : fItems)
    if (script->DisplayName() == aName) return script;
  return nullptr;
}

// Returns the script already present, so repeated calls with one tag do not add duplicates. A new
// script belongs to the list and starts without language systems.
TOpenTypeFeatureScript* TOpenTypeFeatureScriptList::ForceByEnum(TOpenTypeScriptTag aTag) {
  if (TOpenTypeFeatureScript* script = FindByEnum(aTag)) return script;
  auto* script = new TOpenTypeFeatureScript(fFeatureSet, aTag);
  Add(script);
  return script;
}

// Makes new script objects, but their language systems look features up by id in this set.
// Assigning scripts before features would therefore resolve against the old feature list.
void TOpenTypeFeatureScriptList::Assign(const TOpenTypeFeatureScriptList& aSource) {
  if (&aSource == this) return;
  Clear();
  for (const TOpenTypeFeatureScript* source : aSource.fItems) {
    auto* script = new TOpenTypeFeatureScript(fFeatureSet, source->Tag());
    Add(script);
    script->Assign(source);
  }
  RebuildIds();
}

void TOpenTypeFeatureScriptList::SortByTag() {
  Sort([](const TOpenTypeFeatureScript* a, const TOpenTypeFeatureScript* b) {
    return a->Tag().Signature < b->Tag().Signature;
  });
}

void TOpenTypeFeatureScriptList::SortScriptLanguagesByName() {
  for (TOpenTypeFeatureScript* script : fItems) script->Languages().SortByName();
}

void TOpenTypeFeatureScriptList::ReferenceFeatures() {
  for (TOpenTypeFeatureScript* script : fItems) script->ReferenceFeatures();
}

// MarkGlyphFlags calls this after clearing all references, so that the lookups reachable from some
// script are known before glyphs are marked.
void TOpenTypeFeatureScriptList::ReferenceLookups() {
  for (TOpenTypeFeatureScript* script : fItems) script->ReferenceLookups(true);
}

// Language systems hold bare feature pointers, so a feature has to be taken out here before it is
// deleted.
void TOpenTypeFeatureScriptList::RemoveFeature(TOpenTypeFeature* aFeature) {
  for (TOpenTypeFeatureScript* script : fItems) script->RemoveFeature(aFeature);
}

void TOpenTypeFeatureScriptList::DeleteEmptyScripts() {
  // Goes backwards so that deleting a script does not shift those still to be tested. Language
  // systems without features are not removed here; that is the separate DeleteEmptyLanguages step.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Get(i)->Empty()) Delete(i);
}

void TOpenTypeFeatureScriptList::DeleteEmptyLanguages() {
  for (TOpenTypeFeatureScript* script : fItems) script->DeleteEmptyLanguages();
}

}  // namespace vc
