/*
 * Builds lists of rows over glyphs or characters and sorts views of them by group. An owning set
 * makes a row and its row data in one arena and destroys them itself; a view from CreateFrom just
 * points to rows of another set, so that set must live longer. Row data asks its glyph or
 * character container at the time of the call, so the container must still be alive then.
 */
#include "views/resultset.h"

#include <algorithm>

#include "fontdata/character_selection.h"
#include "fontdata/font_data_types_records.h"
#include "model/character_container.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_numbers.h"

namespace vc {

// ---------------------------------------------------------------- row data

int32_t TAbstractRowData::GlyphIndex() const { return fGlyphContainer->GlyphIndex(); }

TGlyphType TAbstractRowData::MasterOutlineType() const {
  TOutlineBase* outline = fGlyphContainer->MainOutline();
  return outline ? outline->GlyphType() : TGlyphType::gtEmpty;
}

TTagType TAbstractRowData::GlyphTagType() const { return fGlyphContainer->TagObject().TagType(); }

int32_t TAbstractRowData::GlyphTagData() const {
  const TTagObject& tag = fGlyphContainer->TagObject();
  return tag.TagType() == TTagType::ttIndex ? tag.TagIndex() : -1;
}

const std::string& TAbstractRowData::Name() const { return fGlyphContainer->Name(); }

// Without default metrics the result is 0, the same as a real side bearing of 0; RSB and Width do
// likewise.
int32_t TAbstractRowData::LSB() const {
  TOutlineMetrics* metrics = fGlyphContainer->DefaultMetrics();
  return metrics ? metrics->IntValueLSBSlanted() : 0;
}

int32_t TAbstractRowData::RSB() const {
  TOutlineMetrics* metrics = fGlyphContainer->DefaultMetrics();
  return metrics ? metrics->IntValueRSBSlanted() : 0;
}

int32_t TAbstractRowData::Width() const {
  TOutlineMetrics* metrics = fGlyphContainer->DefaultMetrics();
  return metrics ? metrics->IntValueAW() : 0;
}

bool TAbstractRowData::HasColor() const { return fGlyphContainer->HasColor(); }

// A glyph that has layers but none for aLayer counts as "Interpolating". A negative index leaves
// the number out: "Glyph # - No Layers - A", against "Glyph #36 - Interpolating - A".
std::string TAbstractRowData::GetHint(TBaseLayer* aLayer) const {
  TGlyphLayers* layers = fGlyphContainer->Layers();
  std::string kind;
  if (TGlyphLayerMaster* layer = layers->FindByLayer(aLayer))
    kind = GlyphTypeToString(layer->Outline().GlyphType());
  else
    kind = layers->Count() > 0 ? "Interpolating" : "No Layers";
  const int32_t index = GlyphIndex();
  return SafeFormat("Glyph #%s - %s - %s",
                    {index >= 0 ? std::to_string(index) : std::string(), kind, fGlyphContainer->Name()});
}

std::string TAbstractRowData::CodePointsAsChar(bool aSymbol) const {
  return CodePointToDisplayString(CodePoint(), aSymbol);
}

bool TRowGlyphData::MissingOutlines() const { return GlyphContainer()->MissingOutlines(); }
int32_t TRowGlyphData::Id() const { return GlyphContainer()->GlyphIndex(); }
int32_t TRowGlyphData::CodePoint() const { return GlyphContainer()->FirstCodePoint(); }

std::string TRowGlyphData::CodePointsAsString() const {
  TCharacterSelection& codePoints = GlyphContainer()->CodePoints();
  // 2500 code points are still listed in full; 2501 give "2501 code-points".
  if (codePoints.Count() <= 2500) return codePoints.ToStringEx(false);
  return std::to_string(codePoints.Count()) + " code-points";
}

bool TRowGlyphData::IsIncomplete() const { return GlyphContainer()->IsIncomplete(); }

TRowCharacterData::TRowCharacterData(TCharacterContainer* aCharacter)
    : TAbstractRowData(aCharacter->Glyph()), fCharacterContainer(aCharacter) {}

bool TRowCharacterData::MissingOutlines() const { return fCharacterContainer->MissingOutlines(); }
// The id is the code point here but the glyph index in TRowGlyphData, so ids of the two kinds must
// not be compared.
int32_t TRowCharacterData::Id() const { return static_cast<int32_t>(fCharacterContainer->Codepoint()); }
int32_t TRowCharacterData::CodePoint() const { return static_cast<int32_t>(fCharacterContainer->Codepoint()); }
std::string TRowCharacterData::CodePointsAsString() const { return CodePointToStr(fCharacterContainer->Codepoint()); }
bool TRowCharacterData::IsIncomplete() const { return fCharacterContainer->IsIncomplete(); }

// ---------------------------------------------------------------- rows

TRow* TRow::Create(TResultSet& aResultSet, TCharacterContainer* aChar) { return aResultSet.AddCharacterRow(aChar); }
// The row belongs to aResultSet; the caller must not delete it.
TRow* TRow::Create(TResultSet& aResultSet, TGlyphContainer* aGlyph) { return aResultSet.AddGlyphRow(aGlyph); }
TRow* TRow::Create(TResultSet& aResultSet, TGlyphContainer* aGlyph, int32_t aPaletteEntryIndex) {
  return aResultSet.AddColorGlyphRow(aGlyph, aPaletteEntryIndex);
}

TRow::~TRow() { FreeRowData(); }

// Row data has two homes: MakeRow's lies in the arena and gets just its destructor call, while
// data from SetRowData is on the heap and is deleted. With the pointer cleared, a second call does
// nothing.
void TRow::FreeRowData() {
  if (!fRowData) return;
  if (fRowDataInArena)
    fRowData->~TAbstractRowData();  // the arena keeps the memory until the set goes
  else
    delete fRowData;
  fRowData = nullptr;
}

void TRow::SetRowData(std::unique_ptr<TAbstractRowData> aRowData) {
  // Must come before the flag changes: the flag still describes the old data, and with false set
  // first, arena memory would go to delete.
  FreeRowData();
  fRowData = aRowData.release();
  fRowDataInArena = false;
}

std::string TRow::GroupName() const { return fResultSet->Groups().GetGroupCaption(fGroupId); }

// ---------------------------------------------------------------- groups

void TResultSetGroups::Add(int32_t aIndex, const std::string& aCaption) {
  // Runs before the append, so size() is the new entry's index. emplace keeps an index already
  // present: after (5, "A") and (5, "B") both are in fGroups, but the caption of 5 stays "A".
  fFirst.emplace(aIndex, fGroups.size());
  fGroups.emplace_back(aCaption, aIndex);
}

std::string TResultSetGroups::GetGroupCaption(int32_t aIndex) const {
  const auto found = fFirst.find(aIndex);
  return found == fFirst.end() ? std::string() : fGroups[found->second].first;
}

// ---------------------------------------------------------------- sets

TResultSet::TResultSet(bool aOwns) : fOwns(aOwns) {}

TResultSet::~TResultSet() {
  // The arena frees memory without running destructors, so they are called here. The loop goes by
  // fMade, not fItems, which leaves a view's borrowed rows alone.
  for (TRow* row : fMade) row->~TRow();
}

TRow* TResultSet::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)];
}

template <class D, class... A>
TRow* TResultSet::MakeRow(A... aArgs) {
  // Made with the first row, so an empty set has no arena. Blocks never move, so row pointers stay
  // valid until the set goes.
  if (!fArena) fArena = std::make_unique<std::pmr::monotonic_buffer_resource>(16 * 1024);
  void* data = fArena->allocate(sizeof(D), alignof(D));
  TAbstractRowData* rowData = new (data) D(aArgs...);
  void* memory = fArena->allocate(sizeof(TRow), alignof(TRow));
  TRow* row = new (memory) TRow(this, rowData, true);
  fMade.push_back(row);
  fItems.push_back(row);
  return row;
}

TRow* TResultSet::AddGlyphRow(TGlyphContainer* aGlyph) { return MakeRow<TRowGlyphData>(aGlyph); }
TRow* TResultSet::AddCharacterRow(TCharacterContainer* aChar) { return MakeRow<TRowCharacterData>(aChar); }
TRow* TResultSet::AddColorGlyphRow(TGlyphContainer* aGlyph, int32_t aPaletteEntryIndex) {
  return MakeRow<TRowColorGlyphData>(aGlyph, aPaletteEntryIndex);
}

void TResultSet::AddReference(TRow* aRow) {
  if (fOwns) throw EListError("An owning result set holds only rows it made");
  fItems.push_back(aRow);
}

std::unique_ptr<TVirtualResultSet> TVirtualResultSet::CreateFrom(const TResultSet& aResultSet) {
  auto view = std::make_unique<TVirtualResultSet>();
  // Copies the pointers, not the rows: sorting the view leaves the source's order, but a change to
  // a row shows in both.
  view->fItems = aResultSet.List();
  return view;
}

// Stable, so rows of a group keep their order: ids 2, 1, 2, 1 for rows a, b, c, d give b, d, a, c.
void TVirtualResultSet::SortByGroupId() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TRow* a, const TRow* b) { return a->GroupId() < b->GroupId(); });
}

// The set goes to the collector with its rows; views of it must not be used afterwards.
void DisposeResultSet(std::unique_ptr<TResultSet> aResultSet) { TGarbageCollector::Collect(std::move(aResultSet)); }

}  // namespace vc
