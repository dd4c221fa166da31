#include "layout/otlf_featureset_classes.h"

#include "layout/otlf_explorer.h"

#include <algorithm>
#include <utility>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/fontcontainer.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_performancemanager.h"

namespace vc {

namespace {

std::string LowerAscii(std::string aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return aText;
}

// What Trim strips from a glyph name's ends.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The bounds [aBegin, aEnd) of aText without what Trim strips from its ends.
void TrimmedBounds(const std::string& aText, size_t& aBegin, size_t& aEnd) {
  aBegin = 0;
  aEnd = aText.size();
  while (aBegin < aEnd && IsBlank(aText[aBegin])) ++aBegin;
  while (aEnd > aBegin && IsBlank(aText[aEnd - 1])) --aEnd;
}

const std::string kNoPrefix;

// Asks for the part of aGlyph that naming and indexing a class read (its
// name, with its index nearby), for a loop over many glyphs that would
// otherwise wait for each in turn.
// The name's string object may straddle two cache lines: both are asked
// for (a short name's text lies inside it).
void PrefetchGlyph(const TGlyphContainer* aGlyph) {
  const auto* name = reinterpret_cast<const char*>(&aGlyph->Name());
  __builtin_prefetch(name);
  __builtin_prefetch(name + sizeof(std::string) - 1);
}

}  // namespace

TGlyphClassList::TGlyphClassList(TOpenTypeFeatureSet* aFeatureSet)
    : TFeatureSetObjectList(aFeatureSet, true),
      fClass0(std::make_unique<TGlyphClass>(aFeatureSet, TGlyphClassSource::gcsSystem)) {
  fClass0->SetName("class0");
  fClass0->SetId234(-1);
}

TGlyphClassList::~TGlyphClassList() = default;

int32_t TGlyphClassList::GetCount() const {
  int32_t total = 0;
  for (const TGlyphClass* cls : fItems) total += cls->Glyphs().Count();
  return total;
}

int32_t TGlyphClassList::NonAutoCount() const {
  return static_cast<int32_t>(
      std::count_if(fItems.begin(), fItems.end(), [](const TGlyphClass* cls) { return !cls->IsSingleClass(); }));
}

// ---- look-ups --------------------------------------------------------------------

TGlyphClass* TGlyphClassList::GetClassByName(const std::string& aName) const {
  if (aName == "class0") return fClass0.get();
  for (TGlyphClass* cls : fItems)
    if (!cls->IsSingleClass() && cls->Name() == aName) return cls;
  return nullptr;
}

TGlyphClass* TGlyphClassList::GetClassByFullName(const std::string& aName) const {
  if (aName == "@class0") return fClass0.get();
  for (TGlyphClass* cls : fItems)
    if (!cls->IsSingleClass() && "@" + cls->Name() == aName) return cls;
  return nullptr;
}

TGlyphClass* TGlyphClassList::GetClassByNameCI(const std::string& aName) const {
  const std::string lower = LowerAscii(aName);
  for (TGlyphClass* cls : fItems)
    if (!cls->IsSingleClass() && LowerAscii(cls->Name()) == lower) return cls;
  return nullptr;
}

TGlyphClass* const* TGlyphClassList::FastSingleSlot(const TGlyphContainer* aGlyph) const {
  if (!IsInFastGlyphId() || !aGlyph) return nullptr;
  const TFontContainer* font = fFeatureSet->FontContainer();
  const int32_t index = aGlyph->GlyphIndex();
  if (!font || !font->ValidGlyphId(index) || font->Items(index) != aGlyph) return nullptr;
  static TGlyphClass* const kNone = nullptr;
  return static_cast<size_t>(index) < fSingles.size() ? &fSingles[static_cast<size_t>(index)] : &kNone;
}

bool TGlyphClassList::FindByGlyph(const TGlyphContainer* aGlyph, TGlyphClass*& aClass) const {
  // In the fast glyph-id mode the table holds every one-glyph class.
  if (TGlyphClass* const* slot = FastSingleSlot(aGlyph)) {
    if (!*slot) return false;
    aClass = *slot;
    return true;
  }
  for (TGlyphClass* cls : fItems)
    if (cls->Matches(aGlyph)) {
      aClass = cls;
      return true;
    }
  return false;
}

bool TGlyphClassList::FindByGlyphId(int32_t aIndex, TGlyphClass*& aClass) const {
  if (IsInFastGlyphId() && aIndex >= 0) {
    TGlyphClass* cls = static_cast<size_t>(aIndex) < fSingles.size() ? fSingles[static_cast<size_t>(aIndex)] : nullptr;
    if (cls) aClass = cls;
    return cls != nullptr;
  }
  for (TGlyphClass* cls : fItems)
    if (cls->IsSingleClass() && cls->PrimaryGlyphIndex() == aIndex && aIndex >= 0) {
      aClass = cls;
      return true;
    }
  return false;
}

bool TGlyphClassList::FindByGlyphName(const std::string& aName, TGlyphClass*& aClass) const {
  for (TGlyphClass* cls : fItems)
    if (cls->IsSingleClass() && !cls->Glyphs().IsEmpty() && cls->Glyphs()[0]->Name() == aName) {
      aClass = cls;
      return true;
    }
  return false;
}

TGlyphClass* TGlyphClassList::FindClassByGlyph(const TGlyphContainer* aGlyph) const {
  for (TGlyphClass* cls : fItems)
    if (cls->Glyphs().Contains(aGlyph)) return cls;
  return nullptr;
}

namespace {

uint64_t GlyphsHash(const TGlyphClass& aClass) {
  uint64_t hash = 1469598103934665603ull;
  for (const TGlyphContainer* glyph : aClass.Glyphs().Items()) {
    hash ^= reinterpret_cast<uintptr_t>(glyph);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

bool TGlyphClassList::FindByClassIndexed(const TGlyphClass* aClass, TGlyphClass*& aFound) const {
  if (fIndexedCount > fItems.size()) {
    fClassIndex.clear();
    fIndexedCount = 0;
  }
  for (; fIndexedCount < fItems.size(); ++fIndexedCount)
    if (TGlyphClass* cls = fItems[fIndexedCount]; cls && !cls->IsSingleClass())
      fClassIndex[GlyphsHash(*cls)].push_back({cls, fIndexedCount});
  aFound = nullptr;
  const auto bucket = fClassIndex.find(GlyphsHash(*aClass));
  if (bucket == fClassIndex.end()) return true;
  for (const TIndexedClass& entry : bucket->second) {
    if (entry.Position >= fItems.size() || fItems[entry.Position] != entry.Class) {
      fClassIndex.clear();
      fIndexedCount = 0;
      return false;
    }
    if (!entry.Class->IsSingleClass() && entry.Class->Matches(*aClass)) {
      aFound = entry.Class;
      return true;
    }
  }
  return true;
}

bool TGlyphClassList::FindByClass(const TGlyphClass* aClass, TGlyphClass*& aFound) const {
  if (fClassIndexDepth > 0) {
    TGlyphClass* found = nullptr;
    if (FindByClassIndexed(aClass, found)) {
      if (found) aFound = found;
      return found != nullptr;
    }
  }
  for (TGlyphClass* cls : fItems)
    if (!cls->IsSingleClass() && cls->Matches(*aClass)) {
      aFound = cls;
      return true;
    }
  return false;
}

// ---- find or create ----------------------------------------------------------------

bool TGlyphClassList::ForceByClass(TGlyphClass*& aClass) {
  TGlyphClass* found = nullptr;
  if (FindByClass(aClass, found)) {
    if (found != aClass) delete aClass;
    aClass = found;
    return false;
  }
  Add(aClass);
  return true;
}

std::unique_ptr<TGlyphClass> TGlyphClassList::NewSingle(TGlyphContainer* aGlyph, bool aFreeNames) const {
  auto cls = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsSingle);
  cls->Glyphs().Add(aGlyph);
  // CreateUniqueClassName's answer without its general steps when "_" + the
  // trimmed glyph name is free (see SinglesNameFreely) and not empty.
  const std::string& glyph = aGlyph->Name();
  size_t b, e;
  TrimmedBounds(glyph, b, e);
  if (aFreeNames && b != e)
    cls->SetNameFrom('_', glyph, b, e);
  else
    CreateUniqueClassName(cls.get(), kNoPrefix);
  return cls;
}

void TGlyphClassList::AddSingle(TGlyphClass* aClass) {
  Add(aClass);
  // The name set has nothing to learn from a single class: when it had
  // seen every class before this one, it has seen this one too (instead of
  // reading it again, no longer in the cache, when it next catches up).
  if (fFastNamesScanned + 1 == fItems.size()) fFastNamesScanned = fItems.size();
}

bool TGlyphClassList::SinglesNameFreely() const {
  if (!IsInFastGlyphId()) return false;
  const TFontContainer* font = fFeatureSet->FontContainer();
  if (font && font->IsReadOnly()) return false;
  SyncFastNames();
  return !fFastNameFirsts[static_cast<uint8_t>('_')];
}

TGlyphClass* TGlyphClassList::ForceByGlyph(TGlyphContainer* aGlyph) {
  if (FastSingleSlot(aGlyph)) return ForceByGlyphId(aGlyph->GlyphIndex());
  TGlyphClass* cls = nullptr;
  if (FindByGlyph(aGlyph, cls)) return cls;
  cls = NewSingle(aGlyph, SinglesNameFreely()).release();
  Add(cls);
  return cls;
}

TGlyphClass* TGlyphClassList::ForceByGlyphId(int32_t aIndex) {
  // The timer's name is made once: this runs for every glyph a table names.
  static const std::string kTimer = "TGlyphClassList.ForceByGlyphId", kNoInfo;
  TPerformanceManager::StartTimer(kTimer, kNoInfo);
  TFontContainer* font = fFeatureSet->FontContainer();
  if (!font || font->GlyphCount() == 0) throw EFeatureSetException("A glyph class list without glyphs");
  if (!font->ValidGlyphId(aIndex)) aIndex = 0;
  TGlyphClass* cls = nullptr;
  if (IsInFastGlyphId()) {
    // Glyphs added since RebuildSingles lie beyond the table: it grows.
    if (static_cast<size_t>(aIndex) >= fSingles.size()) fSingles.resize(static_cast<size_t>(aIndex) + 1, nullptr);
    cls = fSingles[static_cast<size_t>(aIndex)];
    if (!cls) {
      cls = NewSingle(font->List()[static_cast<size_t>(aIndex)], SinglesNameFreely()).release();
      AddSingle(cls);
      fSingles[static_cast<size_t>(aIndex)] = cls;
    }
  } else if (!FindByGlyphId(aIndex, cls)) {
    cls = NewSingle(font->List()[static_cast<size_t>(aIndex)], false).release();
    Add(cls);
  }
  TPerformanceManager::PauseTimer(kTimer);
  return cls;
}

void TGlyphClassList::ForceByGlyphIds(const int32_t* aIds, size_t aCount, TGlyphClass** aClasses) {
  TFontContainer* font = fFeatureSet->FontContainer();
  if (!IsInFastGlyphId() || !font || aCount == 0) {
    for (size_t i = 0; i < aCount; ++i) aClasses[i] = ForceByGlyphId(aIds[i]);
    return;
  }
  if (font->GlyphCount() == 0) throw EFeatureSetException("A glyph class list without glyphs");
  // First the classes there are; the glyphs of the others are noted.
  struct TPending {
    size_t Position;
    int32_t Index;
    TGlyphContainer* Glyph;
  };
  std::vector<TPending> pending;
  pending.reserve(aCount);
  // Glyphs added since RebuildSingles lie beyond the table: it grows to the
  // font's glyph count once (a slot past a glyph's class is empty either way).
  const std::vector<TGlyphContainer*>& glyphs = font->List();
  if (fSingles.size() < glyphs.size()) fSingles.resize(glyphs.size(), nullptr);
  for (size_t i = 0; i < aCount; ++i) {
    const int32_t index = static_cast<uint32_t>(aIds[i]) < glyphs.size() ? aIds[i] : 0;
    aClasses[i] = fSingles[static_cast<size_t>(index)];
    if (!aClasses[i]) pending.push_back({i, index, glyphs[static_cast<size_t>(index)]});
  }
  // Then the missing ones in order (a glyph named twice gets its class the
  // first time). Naming a class reads its glyph's name from a glyph object
  // that is rarely in the cache: asking for it a few classes ahead lets the
  // fetches overlap instead of stalling one after the other.
  // Making single classes leaves the names that decide how they are named
  // as they are, so that is settled once for all of them.
  const bool freeNames = !pending.empty() && SinglesNameFreely();
  // Room for every new class at once (growing as appending one by one
  // would, at least doubling), so that listing each one is a plain store.
  if (const size_t needed = fItems.size() + pending.size(); needed > fItems.capacity())
    fItems.reserve(std::max(needed, 2 * fItems.capacity()));
  constexpr size_t kAhead = 8;
  for (size_t k = 0; k < std::min(pending.size(), kAhead); ++k) PrefetchGlyph(pending[k].Glyph);
  for (size_t k = 0; k < pending.size(); ++k) {
    if (k + kAhead < pending.size()) PrefetchGlyph(pending[k + kAhead].Glyph);
    TGlyphClass*& slot = fSingles[static_cast<size_t>(pending[k].Index)];
    if (!slot) {
      slot = NewSingle(pending[k].Glyph, freeNames).release();
      AddSingle(slot);
    }
    aClasses[pending[k].Position] = slot;
  }
}

bool TGlyphClassList::ForceByGlyphIds(const TGlyphIdList& aIds, TGlyphClass*& aClass) {
  auto cls = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsFont);
  cls->AddGlyphByIDs(aIds);
  aClass = cls.release();
  return ForceByClass(aClass);
}

bool TGlyphClassList::ForceByGlyphName(const std::string& aName, TGlyphClass*& aClass) {
  if (FindByGlyphName(aName, aClass)) return true;
  TFontContainer* font = fFeatureSet->FontContainer();
  TGlyphContainer* glyph = nullptr;
  if (!font || !font->GlyphByName(aName, glyph)) return false;
  auto cls = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsSingle);
  cls->Glyphs().Add(glyph);
  cls->SetName(glyph->Name());
  aClass = cls.release();
  Add(aClass);
  RegisterFastSingle(aClass);
  return true;
}

void TGlyphClassList::RegisterFastSingle(TGlyphClass* aClass) {
  const int32_t index = aClass->PrimaryGlyphIndex();
  if (!IsInFastGlyphId() || index < 0) return;
  if (static_cast<size_t>(index) >= fSingles.size()) fSingles.resize(static_cast<size_t>(index) + 1, nullptr);
  if (!fSingles[static_cast<size_t>(index)]) fSingles[static_cast<size_t>(index)] = aClass;
}

TGlyphClass* TGlyphClassList::ForceByName(const std::string& aName) {
  if (TGlyphClass* cls = GetClassByName(aName)) return cls;
  TGlyphClass* cls = AddGlyphClass(TGlyphClassSource::gcsFont, aName).release();
  Add(cls);
  return cls;
}

bool TGlyphClassList::ForceFullByName(const std::string& aName, TGlyphClass*& aClass) {
  if (TGlyphClass* cls = GetClassByFullName(aName)) {
    aClass = cls;
    return true;
  }
  return ForceByGlyphName(aName, aClass);
}

std::unique_ptr<TGlyphClass> TGlyphClassList::AddGlyphClass(TGlyphClassSource aSource, const std::string& aName) const {
  auto cls = std::make_unique<TGlyphClass>(fFeatureSet, aSource);
  cls->SetName(aName);
  return cls;
}

// ---- naming ------------------------------------------------------------------------

void TGlyphClassList::CreateUniqueClassName(TGlyphClass* aClass, const std::string& aPrefix, int32_t* aCounter) const {
  TFontContainer* font = fFeatureSet->FontContainer();
  if (font && font->IsReadOnly()) {
    aClass->SetName("RO");
    return;
  }
  int32_t n = (aCounter && *aCounter != 0) ? *aCounter : 1;
  // The name is built in place: prefix, suffix, then the running number
  // (one class per glyph is named here while a font is read).
  std::string name = aPrefix;
  if (aClass->Glyphs().Count() == 1) {
    const std::string& glyph = aClass->Glyphs()[0]->Name();
    size_t b, e;
    TrimmedBounds(glyph, b, e);
    name.reserve(aPrefix.size() + 1 + (e - b) + 4);
    name += '_';
    name.append(glyph, b, e - b);
  } else if (aClass->Glyphs().Count() > 1) {
    const int32_t cp = aClass->Glyphs()[0]->FirstCodePoint();
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) {
      name += '_';
      name += static_cast<char>(cp);
    }
  }
  // In the fast glyph-id mode the name set learns each name given here (the
  // class may already have been seen without it).
  const auto give = [&](std::string&& aName) {
    if (IsInFastGlyphId() && !aClass->IsSingleClass()) RememberFastName(aName);
    aClass->SetName(std::move(aName));
  };
  if (name.size() > aPrefix.size() && !NameTaken(name, aClass)) {
    give(std::move(name));
    return;
  }
  const size_t stem = name.size();
  // In the fast glyph-id mode taken names stay taken, so the numbers known
  // taken after a stem need not be tried again (reading a table names
  // hundreds of classes "KernClass1", "KernClass2", ...).
  int32_t* known = nullptr;
  if (IsInFastGlyphId()) {
    SyncFastNames();
    known = &fFastNumbered[name];
    if (n <= *known) n = *known + 1;
  }
  name += std::to_string(n);
  while (NameTaken(name, aClass)) {
    if (known && n == *known + 1) *known = n;
    name.resize(stem);
    name += std::to_string(++n);
  }
  const bool remembered = IsInFastGlyphId() && !aClass->IsSingleClass();
  give(std::move(name));
  if (known && remembered && n == *known + 1) *known = n;
  if (aCounter) *aCounter = n;
}

void TGlyphClassList::SyncFastNames() const {
  if (fFastNamesScanned > fItems.size()) ForgetFastNames();
  for (; fFastNamesScanned < fItems.size(); ++fFastNamesScanned) {
    const TGlyphClass* cls = fItems[fFastNamesScanned];
    if (cls && !cls->IsSingleClass()) RememberFastName(cls->Name());
  }
}

bool TGlyphClassList::NameTaken(const std::string& aName, const TGlyphClass*) const {
  if (!IsInFastGlyphId()) return GetClassByName(aName) != nullptr;
  SyncFastNames();
  if (aName == "class0") return true;
  // Most names asked for (one per one-glyph class) start with a character
  // no listed name starts with: no hash needed.
  if (!aName.empty() && !fFastNameFirsts[static_cast<uint8_t>(aName[0])]) return false;
  return fFastNames.count(aName) > 0;
}

void TGlyphClassList::RememberFastName(const std::string& aName) const {
  if (!aName.empty()) fFastNameFirsts[static_cast<uint8_t>(aName[0])] = true;
  fFastNames.insert(aName);
}

void TGlyphClassList::ForgetFastNames() const {
  fFastNames.clear();
  fFastNumbered.clear();
  fFastNameFirsts.fill(false);
  fFastNamesScanned = 0;
}

void TGlyphClassList::CreateUniqueAutoClassName(TGlyphClass* aClass, const std::string& aPrefix) const {
  bool figures = aClass->Glyphs().Count() == 10;
  for (int32_t i = 0; figures && i < 10; ++i) figures = aClass->Glyphs()[i]->CodePoints().Contains('0' + i);
  CreateUniqueClassName(aClass, figures ? "FIGS" : aPrefix);
}

void TGlyphClassList::CreateUniqueM2XClassName(TGlyphClass* aClass, bool aMarkToBase, bool aBase) {
  if (aMarkToBase)
    CreateUniqueClassName(aClass, aBase ? "M2B_B_" : "M2B_M_", aBase ? &fM2BBCounter : &fM2BMCounter);
  else
    CreateUniqueClassName(aClass, aBase ? "M2M_B_" : "M2M_M_", aBase ? &fM2MBCounter : &fM2MMCounter);
}

void TGlyphClassList::ForceUniqueCI() {
  for (size_t i = 0; i < fItems.size(); ++i) {
    for (size_t j = i + 1; j < fItems.size(); ++j) {
      TGlyphClass* later = fItems[j];
      if (later->IsSingleClass() || LowerAscii(fItems[i]->Name()) != LowerAscii(later->Name())) continue;
      const std::string old = later->Name();
      later->SetName("");
      int32_t k = 1;
      while (GetClassByNameCI(old + "_" + std::to_string(k))) ++k;
      later->SetName(old + "_" + std::to_string(k));
    }
  }
}

void TGlyphClassList::ForceValidNames() {
  for (TGlyphClass* cls : fItems) cls->ForceValidName();
}

// ---- copying -----------------------------------------------------------------------

void TGlyphClassList::Assign(const TGlyphClassList& aSource) {
  if (&aSource == this) return;
  fFeatureSet->DetachAllClasses();
  Clear();
  fSingles.clear();
  fSinglesExact = false;
  fKeptSingles.reset();
  for (const TGlyphClass* source : aSource.fItems) {
    auto cls = std::make_unique<TGlyphClass>(fFeatureSet, source->Source());
    cls->AssignByValue(*source);
    Add(cls.release());
  }
  RebuildIds();
}

void TGlyphClassList::Merge(const TGlyphClassList& aSource) {
  for (const TGlyphClass* source : aSource.fItems) {
    TGlyphClass* cls = ForceByName(source->Name());
    cls->SetSource(source->Source());
    cls->AssignByValue(*source);
  }
  RebuildIds();
}

void TGlyphClassList::AssignReferenced(const TGlyphClassList& aSource) {
  if (&aSource == this) return;
  for (TGlyphClass* cls : aSource.fItems)
    if (cls->RefCount() > 0) Add(cls);
}

// ---- references and clean-up ---------------------------------------------------------

void TGlyphClassList::ReferenceClasses(bool) { ReferenceAll(); }

void TGlyphClassList::ClearReferences() {
  // The classes listed when the counts were last cleared still count 0
  // while no class was counted since and those classes still open the
  // list (a class at a position it had then is that class, or one made
  // since, which counts 0 too): then only the classes listed since are
  // visited. A table read ends with a clearing, and the next table's read
  // adds classes to the end.
  size_t from = 0;
  if (fClearedEpoch == TGlyphClass::ReferenceEpoch() && fCleared.size() <= fItems.size() &&
      std::equal(fCleared.begin(), fCleared.end(), fItems.begin()))
    from = fCleared.size();
  else
    fCleared.clear();
  // The counts are mostly 0 already (every class made by a table read is
  // cleared again when the read ends): a class is written only when its
  // count is not, and the classes, which lie far apart, are fetched a few
  // ahead.
  constexpr size_t kAhead = 16;
  const size_t count = fItems.size();
  for (size_t i = from; i < count; ++i) {
    if (i + kAhead < count && fItems[i + kAhead]) fItems[i + kAhead]->PrefetchRefCount();
    TGlyphClass* cls = fItems[i];
    if (cls && cls->RefCount() != 0) cls->ClearReferences();
  }
  fCleared.insert(fCleared.end(), fItems.begin() + static_cast<std::ptrdiff_t>(from), fItems.end());
  fClearedEpoch = TGlyphClass::WatchReferences();
}

void TGlyphClassList::Detach(TGlyphClass* aClass) {
  fFeatureSet->ForgetClass(aClass);
  for (TGlyphClass* cls : fItems)
    if (cls != aClass && std::as_const(*cls).SubClasses().Count() > 0) cls->SubClasses().RemoveAll(aClass);
  std::replace(fSingles.begin(), fSingles.end(), aClass, static_cast<TGlyphClass*>(nullptr));
  // A later single class of the same glyph would have taken the slot.
  fSinglesExact = false;
  fKeptSingles.reset();
  fClassIndex.clear();
  fIndexedCount = 0;
}

void TGlyphClassList::DeleteClass(int32_t aIndex) {
  Detach(Get(aIndex));
  Delete(aIndex);
}

void TGlyphClassList::RemoveClass(TGlyphClass* aClass) {
  const int32_t index = IndexOf(aClass);
  if (index >= 0) DeleteClass(index);
}

void TGlyphClassList::RemoveUnreferenced(TGlyphClass* aClass) {
  if (aClass->RefCount() == 0) RemoveClass(aClass);
}

void TGlyphClassList::CalculateClassDeletionFlags() {
  for (TGlyphClass* cls : fItems) cls->CalculateClassDeletionFlags();
}

void TGlyphClassList::CleanClasses(TGlyphClassCleanFlags aFlags) {
  if (aFlags.Contains(TGlyphClassCleanFlag::gcfDeleteMarked)) {
    for (int32_t i = Count() - 1; i >= 0; --i) {
      TGlyphClass* cls = Get(i);
      if (cls->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion))
        DeleteClass(i);
      else if (cls->Flags().Contains(TGlyphClassFlag::kgfHasGlyphsDeleting))
        cls->RemoveDeletingGlyphs();
    }
    return;
  }
  ClearReferences();
  fFeatureSet->Lookups().ReferenceClasses(true);
  // The classes GDEF brought in stay while the set lists them.
  fFeatureSet->AttachmentClasses().ReferenceClasses(true);
  fFeatureSet->FilterClasses().ReferenceClasses(true);
  const bool singleOnly = aFlags.Contains(TGlyphClassCleanFlag::gcfSingleOnly);
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TGlyphClass* cls = Get(i);
    if (cls->RefCount() == 0 && (cls->IsSingleClass() || !singleOnly)) DeleteClass(i);
  }
}

// ---- fast glyph-id mode --------------------------------------------------------------

void TGlyphClassList::BeginFastGlyphId() {
  if (!IsInFastGlyphId() && !TakeKeptSingles()) RebuildSingles();
  ++fSinglesInSync;
}

void TGlyphClassList::EndFastGlyphId() {
  if (fSinglesInSync > 0 && --fSinglesInSync == 0) KeepSingles();
  fEndedClassIndex.reset();
}

void TGlyphClassList::KeepSingles() {
  const std::unique_ptr<TEndedClassIndex> ended = std::move(fEndedClassIndex);
  fKeptSingles.reset();
  const TFontContainer* font = fFeatureSet->FontContainer();
  if (!fSinglesExact || !font || font->DirtyGlyphIndexes() || font->IndexEpoch() != fSinglesEpoch) return;
  auto kept = std::make_unique<TKeptSingles>();
  kept->Items.assign(fItems.begin(), fItems.end());
  kept->Font = font;
  kept->IndexEpoch = font->IndexEpoch();
  kept->EditEpoch = TGlyphClass::WatchEdits();
  if (ended && ended->IndexedCount <= fItems.size()) kept->ClassIndex = std::make_unique<TEndedClassIndex>(std::move(*ended));
  fKeptSingles = std::move(kept);
}

bool TGlyphClassList::TakeKeptSingles() {
  const std::unique_ptr<TKeptSingles> kept = std::move(fKeptSingles);
  const TFontContainer* font = fFeatureSet->FontContainer();
  if (!kept || kept->Font != font || !font || kept->IndexEpoch != font->IndexEpoch() ||
      kept->EditEpoch != TGlyphClass::EditEpoch() || kept->Items.size() != fItems.size() ||
      !std::equal(kept->Items.begin(), kept->Items.end(), fItems.begin()))
    return false;
  // RebuildSingles starts the name set afresh: names may have changed.
  ForgetFastNames();
  if (fCarryClassIndex) fTakenClassIndex = std::move(kept->ClassIndex);
  return true;
}

void TGlyphClassList::BeginClassIndex() {
  const std::unique_ptr<TEndedClassIndex> taken = std::move(fTakenClassIndex);
  if (fClassIndexDepth++ == 0) {
    fClassIndex.clear();
    fIndexedCount = 0;
    if (fCarryClassIndex && taken) TakeClassIndex(*taken);
  }
}

void TGlyphClassList::EndClassIndex() {
  if (fClassIndexDepth > 0 && --fClassIndexDepth == 0) {
    if (fCarryClassIndex) fEndedClassIndex.reset(new TEndedClassIndex{std::move(fClassIndex), fIndexedCount});
    fClassIndex.clear();
    fIndexedCount = 0;
  }
}

void TGlyphClassList::RebuildSingles() {
  ForgetFastNames();
  fKeptSingles.reset();
  fTakenClassIndex.reset();
  TFontContainer* font = fFeatureSet->FontContainer();
  fSingles.assign(font ? static_cast<size_t>(font->GlyphCount()) : 0, nullptr);
  // Classes made while the mode is on enter the table at their glyph's
  // position, which is its index while the font's indexes are current.
  fSinglesExact = font && !font->DirtyGlyphIndexes();
  fSinglesEpoch = font ? font->IndexEpoch() : 0;
  // Every single class's glyph is asked for its index; the glyph objects lie
  // far apart, so each is fetched a few classes ahead.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (i + kAhead < fItems.size()) {
      const TGlyphClass* ahead = fItems[i + kAhead];
      if (ahead->IsSingleClass() && !ahead->Glyphs().IsEmpty()) PrefetchGlyph(ahead->Glyphs().Items()[0]);
    }
    TGlyphClass* cls = fItems[i];
    if (!cls->IsSingleClass()) continue;
    const int32_t index = cls->PrimaryGlyphIndex();
    if (index < 0) continue;
    // A glyph of another font (or at a stale index) could change its index
    // unseen.
    if (fSinglesExact && (!font->ValidGlyphId(index) ||
                          font->List()[static_cast<size_t>(index)] != std::as_const(*cls).Glyphs().Items()[0]))
      fSinglesExact = false;
    if (static_cast<size_t>(index) >= fSingles.size()) fSingles.resize(static_cast<size_t>(index) + 1, nullptr);
    // The first class of a glyph, as the searches answer.
    if (!fSingles[static_cast<size_t>(index)]) fSingles[static_cast<size_t>(index)] = cls;
  }
}

// ---- streams -------------------------------------------------------------------------

void TGlyphClassList::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  fFeatureSet->DetachAllClasses();
  Clear();
  fSingles.clear();
  fSinglesExact = false;
  fKeptSingles.reset();
  const int32_t count = ReadInteger(aStream);
  // A class payload holds at least its name, comment, source and count.
  if (count < 0 || int64_t{count} * 13 > aStream.Remaining())
    throw EReadException(Format("Invalid glyph class count (%d)", {count}));
  for (int32_t i = 0; i < count; ++i) {
    auto cls = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsUndefined);
    cls->LoadFromProjectStreamVL13(aStream, aVersion);
    Add(cls.release());
  }
  for (TGlyphClass* cls : fItems) cls->SubClasses().LoadFromProjectStream(aStream, aVersion);
  if (aVersion < 5) {
    for (TGlyphClass* cls : fItems)
      if (cls->Glyphs().Count() == 1 && cls->Source() != TGlyphClassSource::gcsFont &&
          cls->Source() != TGlyphClassSource::gcsUser)
        cls->SetSource(TGlyphClassSource::gcsSingle);
  }
}

void TGlyphClassList::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInteger(scratch, Count());
  for (const TGlyphClass* cls : fItems) cls->SaveToProjectStreamVL14(scratch);
  for (const TGlyphClass* cls : fItems) cls->SubClasses().SaveToProjectStream(scratch);
  scratch.SaveToStream(aStream);
}

void TGlyphClassList::SaveToUndoStream(TStream& aStream) const {
  TMemoryStream scratch;
  int32_t m = 0;
  WriteInteger(scratch, 0);
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphClass* cls = fItems[static_cast<size_t>(i)];
    if (!cls->Flags().Contains(TGlyphClassFlag::kgfHasGlyphsDeleting)) continue;
    const bool whole = cls->Flags().Contains(TGlyphClassFlag::kgfMarkedForDeletion);
    WriteByte(scratch, whole ? 1 : 2);
    WriteInteger(scratch, i);
    if (whole)
      cls->SaveToProjectStreamVL14(scratch);
    else
      cls->SaveToUndoStream(scratch);
    ++m;
  }
  scratch.SetPosition(0);
  WriteInteger(scratch, m);
  scratch.SaveToStream(aStream);
}

void TGlyphClassList::LoadFromUndoStream(TStream& aStream) {
  const int32_t m = ReadInteger(aStream);
  if (m < 0 || int64_t{m} * 5 > aStream.Remaining()) throw EReadException(Format("Invalid undo count (%d)", {m}));
  for (int32_t i = 0; i < m; ++i) {
    const uint8_t kind = ReadByte(aStream);
    const int32_t position = ReadInteger(aStream);
    if (position < 0 || position > Count())
      throw Exception(Format("Undo/Redo data corrupted: Invalid class index %d", {position}));
    if (kind == 1) {
      auto cls = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsUndefined);
      cls->LoadFromProjectStreamVL13(aStream, 12);
      Insert(position, cls.release());
    } else if (kind == 2) {
      Get(position)->LoadFromUndoStream(aStream);
    }
  }
}

// ---- class index kept with the singles ------------------------------------------------

void TGlyphClassList::BeginFastGlyphIdAndClassIndex() {
  TCarry carry(fCarryClassIndex, !IsInFastGlyphId() && fClassIndexDepth == 0);
  BeginFastGlyphId();
  BeginClassIndex();
}

void TGlyphClassList::EndClassIndexAndFastGlyphId() {
  TCarry carry(fCarryClassIndex, fClassIndexDepth == 1 && fSinglesInSync == 1);
  EndClassIndex();
  EndFastGlyphId();
}

void TGlyphClassList::TakeClassIndex(TEndedClassIndex& aIndex) {
  fClassIndex = std::move(aIndex.Index);
  fIndexedCount = aIndex.IndexedCount;
  // The classes listed are those the index was made from, unchanged since
  // (TakeKeptSingles saw no edit): its entries are the non-single classes
  // below its count, and their names are what the name set would learn
  // from those positions.
  for (const auto& bucket : fClassIndex)
    for (const TIndexedClass& entry : bucket.second) RememberFastName(entry.Class->Name());
  fFastNamesScanned = fIndexedCount;
}

}  // namespace vc

// ---- explorer ---------------------------------------------------------------------

namespace vc {

void TGlyphClassList::BuildExplorer(TOTLFExplorerGroup& aGroup, const TGlyphContainer* aGlyph) const {
  for (TGlyphClass* cls : fItems)
    if (!cls->IsSingleClass() && cls->Glyphs().Contains(aGlyph)) aGroup.AddLeaf<TOTLFExplorerClass>()->fGlyphClass = cls;
}

}  // namespace vc
