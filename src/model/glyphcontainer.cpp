#include "model/glyphcontainer.h"

#include <algorithm>

#include "fontdata/glyph_names.h"
#include "fontdata/unicode_names.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/character_container.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "outline/outline_elements.h"
#include "runtime/utils_format.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include "runtime/utils_numbers.h"

namespace vc {

using GS = TGlyphContainerState;
using GF = TGlyphContainerFlag;

// One glyph object per glyph of a font, from the small-block allocator: it
// stays within that allocator's 320-byte size class.
static_assert(sizeof(TGlyphContainer) <= 320, "a glyph fits 320 bytes");

TGlyphContainer::TGlyphContainer(TFontContainer* aFontContainer, bool aTemp)
    : fLayers(std::make_unique<TGlyphLayers>(this)),
      fFontContainer(aFontContainer) {
  if (fFontContainer) fStableId = fFontContainer->NewStableGlyphId();
  if (!aTemp) DoStateChange({GS::gsNew}, {});
}

TGlyphContainer::TGlyphExtras& TGlyphContainer::MakeExtrasNow() {
  fExtras = std::make_unique<TGlyphExtras>();
  TColorGlyphs& colors = fExtras->ColorGlyphs;
  colors.OnChange = [this] { PropertyChanged(); };
  colors.OnSelectionChange = [this] {
    NoteTouched();  // the colour layers entered a state
    fLayers->ColorSelectionChanged();
  };
  fExtras->AnchorSelection.OnChange = [this] { AnchorSelectionChanged(); };
  // A change of the colour selection is a state of the colour layers.
  fExtras->ColorSelection.OnChange = [this] { fExtras->ColorGlyphs.SelectionChanged(); };
  return *fExtras;
}

TTagObject& TGlyphContainer::MakeTagObject() {
  fTagObject = std::make_unique<TTagObject>(fFontContainer ? &fFontContainer->Tags() : nullptr);
  fTagObject->OnChange = [this](TTagObject*) { TagPropertyChanged(); };
  return *fTagObject;
}

const TTagObject& TGlyphContainer::TagObject() const {
  static const TTagObject kUntagged(nullptr);
  return fTagObject ? *fTagObject : kUntagged;
}

void TGlyphContainer::AssignTag(const TTagObject& aSource) {
  // Assigning the untagged state to an untagged glyph changes nothing and
  // reports nothing, with or without the tag made.
  if (fTagObject || !aSource.IsUntagged()) EditTagObject().Assign(aSource);
}

void TGlyphContainer::LoadTagFromStream(TStream& aStream) {
  TTagObject::LoadOnFirstUse(aStream, fTagObject.get(), [this]() -> TTagObject& { return MakeTagObject(); });
}

const TGlyphContainer::TGlyphExtras& TGlyphContainer::NoExtras() {
  static const TGlyphExtras none;
  return none;
}

TGlyphContainer::~TGlyphContainer() {
  CheckCondition(fCodepoints.IsEmpty(), "At this point fCodepoints should be empty!");
  if (fTagObject) fTagObject->OnChange = nullptr;
  if (fExtras) {
    fExtras->ColorGlyphs.OnChange = nullptr;
    fExtras->ColorGlyphs.OnSelectionChange = nullptr;
    fExtras->AnchorSelection.OnChange = nullptr;
    fExtras->ColorSelection.OnChange = nullptr;
  }
  // The layers ask the glyph for its selections and font while they go.
  fLayers.reset();
}

void TGlyphContainer::ResetStates() {
  fStates.Clear();
  if (fExtras) fExtras->ColorGlyphs.ResetStates();
  fLayers->ResetStates();
}

void TGlyphContainer::SetName(const std::string& aValue) {
  fNameChanged = true;
  const size_t cut = aValue.find_first_of(std::string("\0\n\r", 3));
  // The cut at NUL comes first, then LF, then CR: the first of them ends it.
  std::string value = cut == std::string::npos ? aValue : aValue.substr(0, cut);
  if (value == fName) return;
  PropertyChanged();
  fName = std::move(value);
  if (fFontContainer) fFontContainer->NameIndexChanged();
}

std::string TGlyphContainer::DisplayName() const {
  std::string result = "#";
  if (fGlyphIndex >= 0) result += std::to_string(fGlyphIndex);
  if (!fName.empty()) result += " " + fName;
  return result;
}

void TGlyphContainer::DoStateChange(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave) {
  // States change many times per glyph: the check is reported only when it
  // fails (the message made then).
  if (!fFontContainer || fFontContainer->UpdateCount() <= 0) [[unlikely]]
    CheckCondition(false, "Do not change the state outside begin-end-updates!");
  fStates = (fStates + aEnter) - aLeave;
  if (!aEnter.Empty()) NoteTouched();
}

void TGlyphContainer::NoteTouched() {
  if (fFontContainer && !fTouched) fFontContainer->NoteGlyphTouched(*this);
}

void TGlyphContainer::SetOTType(TGlyphOpenTypeType aValue) {
  if (aValue == fOTType) return;
  fOTType = aValue;
  PropertyChanged();
  fLayers->InvalidateCompatibility();
}

void TGlyphContainer::SetLigaCompCount(int32_t aValue) {
  if (aValue == fLigaCompCount) return;
  fLigaCompCount = aValue;
  PropertyChanged();
  fLayers->InvalidateCompatibility();
}

void TGlyphContainer::SetExportOptions(TGlyphExportOptions aValue) {
  if (aValue == fExportOptions) return;
  fExportOptions = aValue;
  PropertyChanged();
}

void TGlyphContainer::SetAutoAttach(bool aValue) {
  if (aValue == fAutoAttach) return;
  fAutoAttach = aValue;
  PropertyChanged();
}

void TGlyphContainer::SetExpression(size_t aIndex, const std::string& aValue) {
  fTexts.Set(aIndex, Trim(aValue));
  PropertyChanged();
}

void TGlyphContainer::ClearExpressions() {
  for (size_t i = 0; i < kExpressionCount; ++i) SetExpression(i, std::string());
}

int32_t TGlyphContainer::FirstCodePoint() const {
  if (fCodepoints.IsEmpty()) return -1;
  const auto& items = fCodepoints.Items();
  return *std::min_element(items.begin(), items.end());
}

int32_t TGlyphContainer::PreferredCodePoint() {
  fCodepoints.SortByValue();
  int32_t taken = -1;
  for (int32_t value : fCodepoints.Items()) {
    if (value < 32) {
      if (taken != 0 && taken != 9 && taken != 10 && taken != 13) taken = value;
    } else if (value >= 0xE000 && value <= 0xF8FF) {
      taken = value;
    } else {
      return value;
    }
  }
  return taken;
}

bool TGlyphContainer::MissingOutlines() {
  fFallbackCodePoint = -1;
  if (fFontContainer) {
    for (int32_t value : fCodepoints.Items()) {
      TCharacterContainer* character = fFontContainer->CharacterByCodepoint(value);
      if (character && character->MissingOutlines()) return true;
    }
  }
  if (!fCodepoints.IsEmpty()) return false;
  TGlyphNameBaseSuffix parts;
  parts.FromGlyphName(fName);
  fFallbackCodePoint = CodePointOfGlyphName(parts.Base);
  if (fFallbackCodePoint < 0) fFallbackCodePoint = -1;
  return fFallbackCodePoint > 0 && !IsInvisibleCharacter(fFallbackCodePoint);
}

bool TGlyphContainer::IsUsed() const {
  if (!(fFlags * TGlyphContainerFlags{GF::gfOTLFGSUB, GF::gfIsCompositeGlyphMember, GF::gfIsColorGlyphMember,
                                        GF::gfUVS})
           .Empty())
    return true;
  if (!fCodepoints.IsEmpty()) {
    for (int32_t value : fCodepoints.Items())
      if (value > 0) return true;
    return false;
  }
  return fGlyphIndex == 0 && (fName == ".notdef" || fName.empty());
}

bool TGlyphContainer::IsAccessible() const {
  return IsMapped() || fFlags.Contains(GF::gfUVS) || fFlags.Contains(GF::gfOTLFGSUB);
}

void TGlyphContainer::ClearCodePoints() {
  if (fFontContainer) fFontContainer->DeleteByGlyph(this);
}

void TGlyphContainer::AddCharactersToRange(TCharacterRange& aList) const {
  if (!fFontContainer) return;
  for (int32_t value : fCodepoints.Items())
    if (TCharacterContainer* character = fFontContainer->CharacterByCodepoint(value)) aList.push_back(character);
}

namespace {

// Runs aStep inside a font update bracket, opening one when none is open.
template <class F>
void InFontUpdate(TFontContainer* aFont, F&& aStep) {
  const bool open = aFont && aFont->UpdateCount() == 0;
  if (!open) {
    aStep();
    return;
  }
  aFont->BeginUpdate();
  try {
    aStep();
  } catch (...) {
    aFont->EndUpdate();
    throw;
  }
  aFont->EndUpdate();
}

}  // namespace

void TGlyphContainer::UpdateLinkedMetrics(bool aInvalidateBoundingBoxes) {
  if (fStates.Contains(GS::gsProcessedLinkedMetrics)) return;
  InFontUpdate(fFontContainer, [&] {
    DoStateChange({GS::gsProcessedLinkedMetrics}, {GS::gsChanging});
    // A placed glyph changed: the boxes that include it are stale.
    if (aInvalidateBoundingBoxes)
      for (int32_t i = 0; i < fLayers->Count(); ++i) fLayers->Items(i)->Outline().Changed();
    if (fFontContainer) fFontContainer->TakeMeasuredLinkedBoxes(*this);
    for (int32_t i = 0; i < fLayers->Count(); ++i) fLayers->Items(i)->Metrics().UpdateLinkedMetrics();
  });
}

void TGlyphContainer::ClearInvalidExpressions() {
  InFontUpdate(fFontContainer, [&] {
    DoStateChange({GS::gsProcessedLinkedMetrics}, {GS::gsChanging});
    fLayers->ClearInvalidExpressions();
  });
}

namespace {

// Locks a glyph's anchors in its font's glyph-anchor store for the
// guard's lifetime; they are unlocked on every way out.
class TAnchorLockGuard {
public:
  TAnchorLockGuard(TGlyphAnchors* aAnchors, const TGlyphContainer* aGlyph) : fAnchors(aAnchors), fGlyph(aGlyph) {
    if (fAnchors) fAnchors->LockAnchors(fGlyph, true);
  }
  ~TAnchorLockGuard() {
    if (fAnchors) fAnchors->LockAnchors(fGlyph, false);
  }
  TAnchorLockGuard(const TAnchorLockGuard&) = delete;
  TAnchorLockGuard& operator=(const TAnchorLockGuard&) = delete;

private:
  TGlyphAnchors* fAnchors;
  const TGlyphContainer* fGlyph;
};

}  // namespace

void TGlyphContainer::DoPositionGlyphMembers() {
  if (fStates.Contains(GS::gsAutoAttachProcessed)) return;
  DoStateChange({GS::gsPropertyChanged, GS::gsAutoAttachProcessed}, {});
  {
    // While the components are placed, moving them must not carry this
    // glyph's own anchors along; the placement writes the components'
    // anchors into them explicitly (each copy unlocks its target).
    const TAnchorLockGuard lock(fFontContainer ? &fFontContainer->FeatureSet().Anchors() : nullptr, this);
    if (fLayers) fLayers->DoPositionGlyphMembers();
  }
  UpdateLinkedMetrics(false);
}

void TGlyphContainer::BumpMutationToken() {
  if (!fFontContainer) return;
  // Layers read aside on a worker thread: the reader replays the bump.
  if (TDeferredLoadCapture* capture = ActiveDeferredLoadCapture()) {
    ++capture->MutationBumps;
    return;
  }
  fMutationToken = fFontContainer->NewMutationToken();
}

bool TGlyphContainer::IsValidationCacheFresh(uint32_t aSettingsHash) const {
  return fCachedValidationReport && aSettingsHash == fLastValidatedSettingsHash &&
         fLastValidatedToken >= CollectMaxMutationToken();
}

void TGlyphContainer::StoreValidationCache(uint32_t aSettingsHash, int64_t aHighWaterToken,
                                           std::unique_ptr<TObjectEx> aReport) {
  if (aReport.get() != fCachedValidationReport.get()) fCachedValidationReport = std::move(aReport);
  else (void)aReport.release();  // the same object: keep the one held
  fLastValidatedSettingsHash = aSettingsHash;
  fLastValidatedToken = aHighWaterToken;
}

void TGlyphContainer::ClearValidationCache() {
  fCachedValidationReport.reset();
  fLastValidatedToken = -1;
  fLastValidatedSettingsHash = 0;
}

}  // namespace vc
