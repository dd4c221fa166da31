/*
 * Decides which glyphs and characters belong to the categories for components, use, mapping,
 * colour, export, tags and troubleshooting. The decision sits in AcceptsGlyph or AcceptsCharacter,
 * and counting or listing is handed to the base class. Where a test needs knowledge of the whole
 * font or of current settings, DoRecalculate, and in some classes DoExecute, prepares a flag, set
 * or filter before calling the base. The tag parent instead counts all index tags in one walk, and
 * its children take over the results within the same pass.
 */
#include "views/category_glyphs.h"

#include "fontdata/glyph_tags.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/character_container.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/utils_format.h"
#include "views/category_glyphs_simple.h"

namespace vc {
namespace {

// One smart layer is enough. Null is allowed and means no smart layer, so callers can pass a
// glyph's layers unchecked.
bool HasSmartLayer(const TGlyphLayers* aLayers) {
  if (!aLayers) return false;
  for (int32_t k = 0; k < aLayers->Count(); ++k)
    if (aLayers->Items(k)->LayerKind() == TGlyphLayerKind::glkSmart) return true;
  return false;
}

// Searching backwards from position 0 can match only at the start and never scans the rest:
// "_cap.round" has the prefix "_cap.", "a_cap.round" does not.
bool StartsWith(const std::string& aText, const char* aPrefix) { return aText.rfind(aPrefix, 0) == 0; }

// The outline places a glyph that has a smart layer.
bool PlacesSmartComponent(const TOutlineBase& aOutline) {
  for (const auto& element : aOutline.Elements()) {
    // The cast below is valid only for component elements, so other kinds must be skipped first.
    if (element->ElementType() != TElementType::etComponent) continue;
    const IComponentGlyph* glyph = static_cast<const TOutlineComponent&>(*element).Component().GetGlyph();
    // A component may have no glyph, which counts as not smart. Only directly placed glyphs are
    // examined; components inside them are not followed.
    if (glyph && HasSmartLayer(glyph->Layers())) return true;
  }
  return false;
}

}  // namespace

TAllGlyphCategory::TAllGlyphCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  fIsDefaultCategory = true;
}

TGlyphTypeVirtualCategory::TGlyphTypeVirtualCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TVirtualCategory(aParent, aManager) {
  for (TGlyphType type : {TGlyphType::gtEmpty, TGlyphType::gtSimple, TGlyphType::gtComposite, TGlyphType::gtHybrid})
    AddChild<TGlyphOutlineTypeCategory>(type);
  AddChild<TComponentsCategory>();
}

// ---------------------------------------------------------------- components

TComponentsCategory::TComponentsCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  // These prefixes are repeated in AcceptsGlyph below. Change both places together, or the parent
  // and its children will disagree about a glyph.
  AddChild<TPathComponentTypeCategory>("_corner.", "Corner");
  AddChild<TPathComponentTypeCategory>("_cap.", "Cap");
  AddChild<TPathComponentTypeCategory>("_segment.", "Segment");
  AddChild<TSmartComponentsCategory>();
  AddChild<TComponentUsersCategory>();
}

bool TComponentsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  // Accepts the components themselves, by name prefix or smart layer. A glyph that merely uses
  // components is left to the TComponentUsersCategory child, so that child can list glyphs this
  // category does not.
  const std::string& name = aGlyph->Name();
  return StartsWith(name, "_corner.") || StartsWith(name, "_cap.") || StartsWith(name, "_segment.") ||
         HasSmartLayer(aGlyph->Layers());
}

TPathComponentTypeCategory::TPathComponentTypeCategory(TAbstractCategory* aParent, TCategoryManager* aManager,
                                                       const std::string& aPrefix, const std::string& aDisplayName)
    : TExecutableCategory(aParent, aManager), fPrefix(aPrefix), fDisplayName(aDisplayName) {}

bool TPathComponentTypeCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  return aGlyph->Name().rfind(fPrefix, 0) == 0;
}

bool TSmartComponentsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) { return HasSmartLayer(aGlyph->Layers()); }

bool TComponentUsersCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  const TGlyphLayers* layers = aGlyph->Layers();
  // The first layer that uses a component settles the answer. Path decorations are looked for on
  // the layer itself, smart components in both its outline and that of its background.
  for (int32_t k = 0; k < layers->Count(); ++k) {
    TGlyphLayerNew* layer = layers->Items(k);
    if (layer->PathDecorations().Count() > 0) return true;
    if (PlacesSmartComponent(layer->Outline())) return true;
    // The background is optional, so null simply moves on to the next layer.
    if (const TBackgroundLayer* background = layer->BackgroundIfExists())
      if (PlacesSmartComponent(background->Outline())) return true;
  }
  return false;
}

// ---------------------------------------------------------------- use and mapping

bool TAutoAttachGlyphsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) { return aGlyph->CanAutoAttach(); }

void TUnusedGlyphsCategory::DoRecalculate(TFontContainer& aFontContainer) {
  // Must be set before the base class counts, because AcceptsGlyph reads it. The count is tested
  // first so that an empty font never asks for glyph 0.
  fFirstIsNotdef = aFontContainer.Count() > 0 && aFontContainer.Items(0)->Name() == ".notdef";
  TExecutableCategory::DoRecalculate(aFontContainer);
}

bool TUnusedGlyphsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  if (aGlyph->IsUsed()) return false;
  return fFirstIsNotdef || aGlyph->Name() != ".notdef";
}

// Together with the multi-mapped test below this leaves a gap on purpose of the two limits: a
// glyph with exactly one mapping belongs to neither category.
bool TUnmappedGlyphsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) { return aGlyph->MapCount() == 0; }

bool TMultiMappedGlyphsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) { return aGlyph->MapCount() > 1; }

// ---------------------------------------------------------------- colour

TColorGlyphsCategory::TColorGlyphsCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  AddChild<TColorCOLRGlyphsCategory>();
  AddChild<TColorSVGGlyphsCategory>();
}

bool TColorGlyphsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) { return aGlyph->HasColor(); }

TColorCOLRGlyphsCategory::TColorCOLRGlyphsCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  AddChild<TColorGlyphMembersCategory>();
}

bool TColorCOLRGlyphsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  return aGlyph->ColorGlyphs().Count() > 0;
}

void TColorGlyphMembersCategory::DoRecalculate(TFontContainer& aFontContainer) {
  // A glyph does not know which colour glyphs use it as a layer, so the layers of the entire font
  // are collected first. Layers without a glyph are skipped, and a glyph used several times is
  // stored once.
  fMembers.clear();
  for (TGlyphContainer* glyph : aFontContainer.List()) {
    const TColorGlyphs& layers = glyph->ColorGlyphs();
    for (int32_t k = 0; k < layers.Count(); ++k)
      if (layers.Items(k).fGlyph) fMembers.insert(layers.Items(k).fGlyph);
  }
  // Counting has to follow the collection. Until the first recalculation the set is empty and
  // AcceptsGlyph refuses every glyph; afterwards it answers from the latest collected set.
  TExecutableCategory::DoRecalculate(aFontContainer);
}

bool TColorGlyphMembersCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) { return fMembers.count(aGlyph) > 0; }

bool TColorSVGGlyphsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  return !aGlyph->ColorSVGDocument().Bytes().empty();
}

// ---------------------------------------------------------------- export

TExportCategory::TExportCategory(TAbstractCategory* aParent, TCategoryManager* aManager,
                                 TGlyphExportOption aExportOption)
    : TExecutableCategory(aParent, aManager), fExportOption(aExportOption) {}

int32_t TExportCategory::ExportTag() const {
  // Passes on just the three listed options; any other value gives 0.
  switch (fExportOption) {
    case TGlyphExportOption::eoNone:
    case TGlyphExportOption::eoDesktop:
    case TGlyphExportOption::eoWeb:
      return static_cast<int32_t>(fExportOption);
    default:
      return 0;
  }
}

std::string TExportCategory::GetName() const {
  if (fExportOption == TGlyphExportOption::eoDesktop) return "Desktop";
  if (fExportOption == TGlyphExportOption::eoWeb) return "Web";
  // Also the result for eoNone and any further option, as only desktop and web have names of their
  // own here.
  return "Export";
}

void TExportCategory::DoRecalculate(TFontContainer& aFontContainer) {
  // Built anew for each count, since it depends on the font and on the manager's current setting.
  // Without a manager the last argument is true.
  fFilter = std::make_unique<TExportGlyphFilter>(aFontContainer, fExportOption,
                                                 !Manager() || Manager()->ExportExcludesUnused());
  TExecutableCategory::DoRecalculate(aFontContainer);
}

void TExportCategory::DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) {
  // Listing builds its own filter too, so a setting changed since the last count already applies
  // to the rows.
  fFilter = std::make_unique<TExportGlyphFilter>(aFontContainer, fExportOption,
                                                 !Manager() || Manager()->ExportExcludesUnused());
  TExecutableCategory::DoExecute(aResultSet, aFontContainer);
}

bool TExportCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  // Before the first count or listing there is no filter. The fallback then judges by the glyph
  // and the export option alone, without the font or the manager's setting.
  return fFilter ? fFilter->Writes(*aGlyph) : TExportGlyphFilter::Includes(*aGlyph, fExportOption);
}

TExportNonCategory::TExportNonCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExportCategory(aParent, aManager, TGlyphExportOption::eoNone) {}

bool TExportNonCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  // Overrides the filter test of the base class: the filter is still built by the inherited
  // methods, but the glyph's own eoNone option decides.
  return aGlyph->ExportOptions().Contains(TGlyphExportOption::eoNone);
}

TAllExportsCategory::TAllExportsCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TDynamicParentCategory(aParent, aManager) {
  AddChild<TExportCategory>(TGlyphExportOption::eoDesktop);
  AddChild<TExportCategory>(TGlyphExportOption::eoWeb);
  AddChild<TExportNonCategory>();
}

bool TAllExportsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  // The exact opposite of TExportNonCategory, so each glyph is accepted by one of the two and
  // never by both.
  return !aGlyph->ExportOptions().Contains(TGlyphExportOption::eoNone);
}

// ---------------------------------------------------------------- tags

namespace {

// The index of an index tag, else -1.
int32_t IndexTagOf(TGlyphContainer* aGlyph) {
  // The index is read only for index tags. Untagged and custom-tagged glyphs both give -1 and
  // cannot be told apart by this result.
  const TTagObject& tag = aGlyph->TagObject();
  return tag.TagType() == TTagType::ttIndex ? tag.TagIndex() : -1;
}

}  // namespace

bool TTagCategoryNone::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  return aGlyph->TagObject().TagType() == TTagType::ttNone;
}

TTagCategory::TTagCategory(TAbstractCategory* aParent, TCategoryManager* aManager, int32_t aTagIndex)
    : TTagCategoryBase(aParent, aManager), fTagIndex(aTagIndex) {
  Include(TCategoryFlag::cfDoNotLocalize);
}

// The entry is assigned by TAllTagsCategory::DoRecalculate. It is null before that, and also when
// the font has fewer tags than there are places; the fallback name covers both.
std::string TTagCategory::GetName() const { return fTagEntry ? fTagEntry->TagDescription() : "Tags"; }

bool TTagCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) { return IndexTagOf(aGlyph) == fTagIndex; }

void TTagCategory::DoRecalculate(TFontContainer& aFontContainer) {
  // Uses the parent's tally when it stems from the current pass, a tally of 0 included. In any
  // other case IndexCount or the missing parent yields -1 and the base class counts.
  const auto* tags = dynamic_cast<const TAllTagsCategory*>(Parent());
  const int32_t counted = tags && Manager() ? tags->IndexCount(fTagIndex, Manager()->CurrentPassToken()) : -1;
  if (counted >= 0)
    fCount = counted;
  else
    TTagCategoryBase::DoRecalculate(aFontContainer);
}

bool TTagCategoryCustom::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  const TTagObject& tag = aGlyph->TagObject();
  if (tag.TagType() == TTagType::ttCustom) return true;
  // Collects index tags that have no place: index kTagPlaces - 1 still belongs to the last
  // TTagCategory, index kTagPlaces comes here.
  return tag.TagType() == TTagType::ttIndex && tag.TagIndex() >= TAllTagsCategory::kTagPlaces;
}

TAllTagsCategory::TAllTagsCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  AddChild<TTagCategoryNone>();
  // The places are created in ascending order of index. DoRecalculate relies on this when it hands
  // tag entry k to the k-th place.
  for (int32_t k = 0; k < kTagPlaces; ++k) AddChild<TTagCategory>(k);
  AddChild<TTagCategoryCustom>();
}

bool TAllTagsCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  return aGlyph->TagObject().TagType() != TTagType::ttNone;
}

int32_t TAllTagsCategory::IndexCount(int32_t aTagIndex, uint64_t aPassToken) const {
  // Token 0 stands for counts made without a manager and is never accepted. The range test also
  // protects the array access below.
  if (aPassToken == 0 || aPassToken != fCountedPass || aTagIndex < 0 || aTagIndex >= kTagPlaces) return -1;
  return fIndexCounts[static_cast<size_t>(aTagIndex)];
}

void TAllTagsCategory::DoRecalculate(TFontContainer& aFontContainer) {
  // Does the counting itself instead of calling the base class, so the total and the tally per
  // index come from one walk. Tags none, 2, 2 and custom give a total of 3 and, if place 2 exists,
  // a tally of 2 there.
  fCount = 0;
  fIndexCounts.fill(0);
  for (TGlyphContainer* glyph : aFontContainer.List()) {
    const TTagType type = glyph->TagObject().TagType();
    if (type == TTagType::ttNone) continue;
    ++fCount;
    const int32_t index = IndexTagOf(glyph);
    // An index beyond the places adds to the total but to no tally, as the array has no slot for
    // it.
    if (index >= 0 && index < kTagPlaces) ++fIndexCounts[static_cast<size_t>(index)];
  }
  // Set once the tallies are complete, so children recalculated later in the same pass can trust
  // them.
  fCountedPass = Manager() ? Manager()->CurrentPassToken() : 0;
  TTagSettings& tags = aFontContainer.Tags();
  int32_t k = 0;
  for (TAbstractCategory* child : SubCategories()) {
    auto* place = dynamic_cast<TTagCategory*>(child);
    // Children of other types do not advance k, which keeps k in step with the tag index of the
    // places.
    if (!place) continue;
    // With 3 tags, places 0 to 2 get an entry and the rest get null. The pointers lead into the
    // font's own tag settings and are renewed at each recalculation.
    place->SetTagEntry(k < tags.Count() ? &tags.Items(k) : nullptr);
    ++k;
  }
}

// ---------------------------------------------------------------- troubleshooting

TTroubleShootingSection::TTroubleShootingSection(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Exclude(TCategoryFlag::cfCounter);
  Include(TCategoryFlag::cfImplicitCalculateOutline);
  AddChild<TIncompleteCharsCategory>();
  AddChild<TInvalidCharsCategory>();
  AddChild<TCompatibilityIssueCategory>();
  AddChild<TValidationIssueCategory>();
}

TTroubleShootingCategory::TTroubleShootingCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TDynamicChildCategory(aParent, aManager) {
  Include(TCategoryFlag::cfImplicitCalculateOutline);
}

bool TIncompleteCharsCategory::AcceptsCharacter(TCharacterContainer* aChar, bool&) { return aChar->IsIncomplete(); }
bool TInvalidCharsCategory::AcceptsCharacter(TCharacterContainer* aChar, bool&) { return aChar->IsInvalid(); }
bool TCompatibilityIssueCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  // The test is negated: a glyph is listed when its layers are not compatible.
  return !aGlyph->Layers()->CompatibleLayers();
}
bool TValidationIssueCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) { return aGlyph->HasValidationIssues(); }

// ---------------------------------------------------------------- almost all

TAlmostAllGlyphCategory::TAlmostAllGlyphCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {}

void TAlmostAllGlyphCategory::PrepareHidden() {
  // Copies the hidden list into a set so that each glyph needs one lookup instead of a search
  // through the list. Changes to the list take effect at the next count or listing.
  fHiddenSet.clear();
  for (TGlyphContainer* glyph : fHiddenGlyphs.Items()) fHiddenSet.insert(glyph);
}

void TAlmostAllGlyphCategory::DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) {
  // Needed before the base class runs, since AcceptsGlyph consults the set and not the list.
  PrepareHidden();
  TExecutableCategory::DoExecute(aResultSet, aFontContainer);
}

void TAlmostAllGlyphCategory::DoRecalculate(TFontContainer& aFontContainer) {
  PrepareHidden();
  TExecutableCategory::DoRecalculate(aFontContainer);
}

bool TAlmostAllGlyphCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  // All conditions must hold, and each one below can be switched off by its setting. Hidden glyphs
  // are refused whatever the other settings say.
  if (fHiddenSet.count(aGlyph) > 0) return false;
  // Values below -1 switch the tag condition off. With -1 only glyphs without an index tag pass,
  // custom-tagged ones among them; with 3 only those tagged with index 3.
  if (fTagIndex >= -1 && IndexTagOf(aGlyph) != fTagIndex) return false;
  if (!fFilter.empty() && !ContainsTextEx(aGlyph->Name(), fFilter, false)) return false;
  // Without an anchor class this condition is off. Otherwise the anchor set is looked up in the
  // feature set of the glyph's font, so a glyph that belongs to no font is refused.
  if (fAnchorClassInfo.fClass) {
    TFontContainer* font = aGlyph->FontContainer();
    if (!font || !font->FeatureSet().Anchors().FindAnchorSet(aGlyph, fAnchorClassInfo.fClass, fAnchorClassInfo.fMark))
      return false;
  }
  return true;
}

}  // namespace vc
