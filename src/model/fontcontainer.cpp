// Construction, identity counters, glyph sets and the name dictionary of the
// font container.

#include "model/fontcontainer.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <mutex>
#include <random>

#include "model/glyph_dependants.h"
#include "runtime/utils_numbers.h"

namespace vc {

// ---------------------------------------------------------------- TGlyphListEx

void TGlyphListEx::CheckIndex(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError("List index out of bounds (%d)", {aIndex});
}

TGlyphContainer* TGlyphListEx::Items(int32_t aIndex) const {
  CheckIndex(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

int32_t TGlyphListEx::Add(TGlyphContainer* aGlyph) {
  fItems.push_back(aGlyph);
  fSorted = false;
  ListChanged();
  return Count() - 1;
}

void TGlyphListEx::Insert(int32_t aIndex, TGlyphContainer* aGlyph) {
  if (aIndex < 0 || aIndex > Count()) RaiseError("List index out of bounds (%d)", {aIndex});
  fItems.insert(fItems.begin() + aIndex, aGlyph);
  fSorted = false;
  ListChanged();
}

// fSorted is left as it is, because taking one item out keeps the others in their order.
TGlyphContainer* TGlyphListEx::Extract(int32_t aIndex) {
  CheckIndex(aIndex);
  TGlyphContainer* glyph = fItems[static_cast<size_t>(aIndex)];
  fItems.erase(fItems.begin() + aIndex);
  ListChanged();
  return glyph;
}

void TGlyphListEx::Delete(int32_t aIndex) {
  // Extract is virtual, so a font's override lets go of whatever refers to the glyph before it is
  // freed here.
  TGlyphContainer* glyph = Extract(aIndex);
  if (fOwnsObjects) delete glyph;
}

void TGlyphListEx::Clear() {
  std::vector<TGlyphContainer*> items;
  // The items move to a local vector first, so the list already reads as empty while the glyphs
  // are being destroyed.
  items.swap(fItems);
  if (fOwnsObjects)
    for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
  ListChanged();
}

int32_t TGlyphListEx::IndexOf(const TGlyphContainer* aGlyph) const {
  auto it = std::find(fItems.begin(), fItems.end(), aGlyph);
  return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
}

// The sort reorders fItems itself, so positions taken before the call may no longer hold. That
// rules this out for a font's own list, where the position is the glyph index. The pointers are
// compared as integers because the built-in < gives no dependable order for pointers to unrelated
// objects.
bool TGlyphListEx::Find(const TGlyphContainer* aGlyph, int32_t& aIndex) {
  auto identity = [](const TGlyphContainer* g) { return reinterpret_cast<uintptr_t>(g); };
  if (!fSorted) {
    std::sort(fItems.begin(), fItems.end(), [&](auto* a, auto* b) { return identity(a) < identity(b); });
    fSorted = true;
  }
  auto it = std::lower_bound(fItems.begin(), fItems.end(), aGlyph,
                             [&](auto* a, const TGlyphContainer* b) { return identity(a) < identity(b); });
  aIndex = static_cast<int32_t>(it - fItems.begin());
  return it != fItems.end() && *it == aGlyph;
}

bool TGlyphListEx::AddUnique(TGlyphContainer* aGlyph) {
  int32_t index;
  if (Find(aGlyph, index)) return false;
  // Find has just sorted the list and returned the lower bound, so inserting there keeps the order
  // without another sort. With glyphs at addresses 0x10 and 0x30, one at 0x20 gets index 1.
  fItems.insert(fItems.begin() + index, aGlyph);
  fSorted = true;
  ListChanged();
  return true;
}

// ---------------------------------------------------------------- TGlyphDictByName

void TGlyphDictByName::Clear() {
  fSlots.clear();
  fEntries.clear();
  fArena.clear();
}

// Doubles the slot count until aCount names fill at most half of it: 100 names need 200 slots, so
// an empty table goes 64, 128, 256. The search starts from the present size, so the table never
// shrinks here.
void TGlyphDictByName::Reserve(size_t aCount) {
  fEntries.reserve(aCount);
  size_t slots = fSlots.empty() ? 64 : fSlots.size();
  while (aCount * 2 > slots) slots *= 2;
  if (slots != fSlots.size()) {
    fSlots.assign(slots, TSlot{});
    // Entry numbers are the position plus one, since 0 marks a free slot.
    for (size_t e = 0; e < fEntries.size(); ++e) Place(fEntries[e].Hash, static_cast<uint32_t>(e + 1));
  }
}

// Linear probing from the hash's low bits. The mask works only because the slot count is a power
// of two, and the loop ends only because a free slot exists, so callers must make room first.
void TGlyphDictByName::Place(uint64_t aHash, uint32_t aEntry) {
  const size_t mask = fSlots.size() - 1;
  size_t i = aHash & mask;
  while (fSlots[i].Entry) i = (i + 1) & mask;
  fSlots[i] = TSlot{TagOf(aHash), aEntry};
}

void TGlyphDictByName::Grow() {
  // This wipes every slot; the entries and their stored hashes survive, so the names need not be
  // hashed again.
  fSlots.assign(fSlots.empty() ? 64 : fSlots.size() * 2, TSlot{});
  // Placed again in the order they were added, so that entries of one name
  // keep that order along their probe run.
  for (size_t e = 0; e < fEntries.size(); ++e) Place(fEntries[e].Hash, static_cast<uint32_t>(e + 1));
}

void TGlyphDictByName::Add(std::string_view aName, TGlyphContainer* aGlyph, int32_t aGlyphIndex) {
  // Offsets, lengths and entry numbers are stored in 32 bits. The check comes before any change,
  // so a refused name leaves the table as it was.
  if (fArena.size() + aName.size() > UINT32_MAX || fEntries.size() >= UINT32_MAX / 2)
    throw EFontContainerException("Too many glyph names");
  // Counts the entry about to be added: with 64 slots the 33rd name gives 66 > 64, and the table
  // grows to 128 before it is placed.
  if ((fEntries.size() + 1) * 2 > fSlots.size()) Grow();
  const uint64_t hash = HashOf(aName);
  // The offset is the arena's size before the name is appended, so this must come ahead of the
  // append below.
  fEntries.push_back(TEntry{hash, static_cast<uint32_t>(fArena.size()), static_cast<uint32_t>(aName.size()), aGlyph,
                            aGlyphIndex});
  fArena.append(aName);
  // After the push the entry count equals the new entry's 1-based number.
  Place(hash, static_cast<uint32_t>(fEntries.size()));
}

TGlyphContainer* TGlyphDictByName::Find(std::string_view aName, const TGlyphContainer* aExclude) const {
  const TEntry* entry = FindEntry(aName, aExclude);
  return entry ? entry->Glyph : nullptr;
}

int32_t TGlyphDictByName::FindGlyphIndex(std::string_view aName, bool aIndexesUnchanged) const {
  const TEntry* entry = FindEntry(aName, nullptr);
  if (!entry) return -1;
  return aIndexesUnchanged ? entry->GlyphIndex : entry->Glyph->GlyphIndex();
}

// Walks the probe run from the hash's home slot to the first free one. Entries whose glyph was
// forgotten still occupy their slots, so names placed beyond them stay reachable.
const TGlyphDictByName::TEntry* TGlyphDictByName::FindEntry(std::string_view aName,
                                                            const TGlyphContainer* aExclude) const {
  if (fSlots.empty()) return nullptr;
  const uint64_t hash = HashOf(aName);
  const uint32_t tag = TagOf(hash);
  const size_t mask = fSlots.size() - 1;
  for (size_t i = hash & mask; fSlots[i].Entry; i = (i + 1) & mask) {
    if (fSlots[i].Tag != tag) continue;
    const TEntry& entry = fEntries[fSlots[i].Entry - 1];
    // The cheap tests run first, but the name comparison decides, because different names can
    // share a hash. A forgotten or excluded glyph is passed over and the walk goes on to the next
    // of that name.
    if (entry.Hash == hash && entry.Glyph && entry.Glyph != aExclude && KeyOf(entry) == aName) return &entry;
  }
  return nullptr;
}

// ---------------------------------------------------------------- TFontContainer

namespace {

// Font ids must differ between fonts made at the same moment: a random value.
uint32_t NewFontId() {
  static std::mt19937 generator{std::random_device{}()};
  static std::mutex lock;
  // Initialising the static generator is thread-safe, but drawing from it changes its state, so
  // each draw holds the lock.
  std::lock_guard<std::mutex> guard(lock);
  return static_cast<uint32_t>(generator());
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order of this list.
// fVariationAxes is declared ahead of the masters, instances and style attributes that are handed
// it, and must stay there.
TFontContainer::TFontContainer()
    : TGlyphListEx(true),
      fFontId(NewFontId()),
      fCharacters(std::make_unique<TCharacterList>(this)),
      fUniVarSequences(std::make_unique<TUniVarSequences>(this)),
      fFontMasters(std::make_unique<TFontMasters>(&fVariationAxes)),
      fItemVariationStore(std::make_unique<TItemVariationStore>()),
      fVarInstances(std::make_unique<TVarInstances>(fVariationAxes)),
      fStyleAttributes(std::make_unique<TStyleAttributes>(fVariationAxes)),
      fEvents(std::make_unique<TFontContainerEventManager>(this)),
      fFeatureSet(std::make_unique<TOpenTypeFeatureSet>(this)) {}

TFontContainer::~TFontContainer() {
  // Everything that refers to glyphs goes before the glyphs.
  fGlyphNameSearcher2.Clear();
  fFeatureSet.reset();
  fLayerInstance.SetLayer(nullptr);
  fDeletedCharacters.reset();
  fCharacters->Clear();
  fEvents.reset();
  fDeletedGlyphList.reset();
  // The base version is named explicitly: the font's own Clear also removes references from the
  // feature set, which is already destroyed here.
  TGlyphListEx::Clear();
}

void TFontContainer::DoProgress(const std::string& aActivity, int aPercentage) {
  if (fOnProgress) fOnProgress(this, aActivity, aPercentage, false);
}

std::unique_ptr<TGlyphContainer> TFontContainer::CreateTempGlyph() {
  return std::make_unique<TGlyphContainer>(this, true);
}

// Unlike ClearAll, this keeps the glyphs, axes, masters and instances; the palettes go as well.
void TFontContainer::Empty() {
  fFeatureSet->Clear(false);
  fPalettes.Clear();
  fCharacters->Clear();
  fUniVarSequences->Clear();
}

void TFontContainer::ClearAll() {
  fFeatureSet->Clear(true);
  fPalettes.Clear();
  fCharacters->Clear();
  fUniVarSequences->Clear();
  fGaspRanges.Clear();
  fHintingTables.Clear();
  fUnknownTables.Clear();
  fImportedTables = {};
  fTags.Reset();
  // The current location may point at a master, so it is detached before the masters are cleared.
  fLayerInstance.SetLayer(nullptr);
  fFontMasters->ClearFull();
  fVarInstances->Clear();
  fStyleAttributes->Clear();
  fVariableFonts.Clear();
  fVariationAxes.Clear();
  fItemVariationStore->Clear();
  // The name table holds plain glyph pointers, so it is emptied before the glyphs are freed below.
  fGlyphNameSearcher2.Clear();
  Clear();
  fDirtyGlyphIndexes = false;
}

void TFontContainer::AssignOtherFields(const TFontContainer& aSource) {
  if (aSource.Count() != Count()) RaiseError("Glyph counts differ (%d, %d)", {Count(), aSource.Count()});
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->SetOTTypeCalc(aSource.fItems[i]->OTTypeCalc());
}

void TFontContainer::FillGlyphNameSearcher() {
  fGlyphNameSearcher2.Clear();
  fGlyphNameSearcher2.Reserve(fItems.size());
  for (TGlyphContainer* glyph : fItems) fGlyphNameSearcher2.Add(glyph->Name(), glyph, glyph->fGlyphIndex);
  fNameIndexValid = true;
  // Recorded indexes count only while the two epochs are equal. When the stored indexes are stale
  // at filling time, UINT64_MAX keeps them from matching, as the counter starts at 0 and would not
  // get there in practice.
  fNameIndexEpoch = fDirtyGlyphIndexes ? UINT64_MAX : fIndexEpoch;
}

// Only the outermost bracket may refill the table; a nested one keeps the snapshot already in use.
// A table that is still valid is reused as it stands.
void TFontContainer::BeginFastGlyphNameSearch() {
  if (fFastGlyphNameSearchCount == 0 && !fNameIndexValid) FillGlyphNameSearcher();
  ++fFastGlyphNameSearchCount;
}

void TFontContainer::EndFastGlyphNameSearch() {
  // The counter is unsigned, so an unmatched call at 0 would otherwise wrap to a huge depth.
  if (fFastGlyphNameSearchCount > 0) --fFastGlyphNameSearchCount;
}

}  // namespace vc

namespace vc {

void TFontContainer::ForceDefaultInstance() {
  TFontMaster* master = fFontMasters->DefaultMaster();
  if (!master) master = fFontMasters->AddDefault();
  TVarInstance* instance = nullptr;
  // An instance found at these coordinates keeps its settings; only a newly added one gets the
  // values below.
  if (!fVarInstances->FindByCoordinates(master->Coordinates(), instance)) {
    instance = fVarInstances->AddInstance();
    instance->Include = !IsVariable();
    instance->SubfamilyNameID = 17;
    instance->PostScriptNameID = 6;
    fVariationAxes.DefaultCoordinates(instance->Coordinates);
  }
  // Clearing first leaves the default instance as the only one selected.
  fVarInstances->ClearSelection();
  instance->Selected = true;
  fLayerInstance.SetLayer(master);
}

const TVarInstance& TFontContainer::GetDefaultVarInstance() const {
  TVarInstance* instance = nullptr;
  if (TFontMaster* master = fFontMasters->DefaultMaster())
    if (fVarInstances->FindByCoordinates(master->Coordinates(), instance)) return *instance;
  return fVarInstances->Dummy();
}

std::string TFontContainer::DisplayName() const {
  std::string result = Trim(fGlobalMetrics.fFontName.DefaultName());
  if (!IsVariable()) {
    const std::string style = Trim(GetDefaultVarInstance().StyleName.DefaultName());
    if (!style.empty() && style != "Regular") result += " " + style;
  }
  return Trim(result).empty() ? "Font" : result;
}

// The order of steps matters: the default master must exist before the glyphs are added, so that
// they get a layer for it, and the glyphs before the characters that map to them.
void TFontContainer::Init(bool aIsSymbol, int32_t aFontEmbedding) {
  // Seconds from 1904-01-01 to 1970-01-01.
  constexpr int64_t kMacEpochOffset = 2082844800;
  BeginUpdate();
  // A failure is held here so that EndUpdate runs on either path and the bracket does not stay
  // open; it is raised again afterwards.
  std::exception_ptr error;
  try {
    ClearAll();
    fIsSymbol = aIsSymbol;
    ForceDefaultInstance();
    fGlobalMetrics.fUnitsPerEm = 2048;
    fGlobalMetrics.fFontRevision.SetValue(1.0);
    fGlobalMetrics.fCreated = static_cast<int64_t>(std::time(nullptr)) + kMacEpochOffset;
    fGlobalMetrics.fModified = fGlobalMetrics.fCreated;
    fGlobalMetrics.fFontEmbedding = aFontEmbedding;
    fGlobalMetrics.fVendID = StringToTag("QM  ");
    // ForceDefaultInstance has just made sure of a real instance, so this does not write to the
    // shared placeholder.
    TVarInstance& instance = const_cast<TVarInstance&>(GetDefaultVarInstance());
    instance.Panose = TPanose{};
    if (aIsSymbol) {
      instance.Panose.FamilyType = 5;
      instance.Panose.Weight = 1;
      instance.Panose.Contrast = 1;
      fGlobalMetrics.fCodePageRange1 = 0x80000000u;
    } else {
      instance.Panose.FamilyType = 2;
    }
    // The font is empty here, so ".notdef" takes index 0 and "space" index 1, the index the
    // AddCharacter calls below rely on.
    TGlyphContainer* notdef = AddGlyph();
    notdef->SetName(".notdef");
    if (TGlyphLayerMaster* layer = notdef->Layers()->DefaultMaster()) layer->AddMissingGlyphOutlines(1024, 1280, 32, 180);
    TGlyphContainer* space = AddGlyph();
    space->SetName("space");
    if (TOutlineMetrics* metrics = space->DefaultMetrics()) metrics->InitMetrics(0, 550, false);
    if (aIsSymbol) {
      AddCharacter(0xF020, 1);
    } else {
      AddCharacter(0x0020, 1);
      AddCharacter(0x00A0, 1);
    }
    fGlobalMetrics.fFontName.SetDefaultName("New Font");
    instance.NameTypographicSubfamily.SetDefaultName("Regular");
    fGaspRanges.AddGaspRange(0xFFFF, 10);
    if (TFontMaster* master = fFontMasters->DefaultMaster()) master->Metrics().SetGasp(0, 0xFFFF);
  } catch (...) {
    error = std::current_exception();
  }
  EndUpdate(true);
  if (error) std::rethrow_exception(error);
}

}  // namespace vc
