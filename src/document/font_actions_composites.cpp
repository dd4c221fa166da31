// Completing composites: by anchors through the composer manager, or from
// the recipes' numeric data (members placed by offsets, after one another,
// as marks over their base, by alignment rules, with metric rules).
//
// The undo record keeps the selected glyphs before the work, the anchor
// class counts before and after, and all glyph anchors before. The first
// undo removes the classes the work created and records their names so that
// the redo creates them again.

#include "document/font_actions_composites.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/font_actions_component_flags.h"
#include "document/glyphcomposer.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/streams_stream.h"
#include "tools/common_composites_unit.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// The check of existing components searches the layer's elements once per recipe member. A recipe
// with more members than this skips the search and the layer counts as different.
constexpr int32_t kMaxRecipeMembers = 500;

std::vector<TGlyphLayerNew*> MasterLayersOf(TGlyphContainer* aGlyph) {
  std::vector<TGlyphLayerNew*> layers;
  if (!aGlyph->Layers()) return layers;
  for (int32_t i = 0; i < aGlyph->Layers()->Count(); ++i)
    if (TGlyphLayerNew* layer = aGlyph->Layers()->Items(i); layer && layer->AsLayerMaster()) layers.push_back(layer);
  return layers;
}

TGlyphContainer* GlyphNamed(TFontContainer* aFont, const std::string& aName) {
  TGlyphContainer* glyph = nullptr;
  return !aName.empty() && aFont->GlyphByName(aName, glyph) ? glyph : nullptr;
}

TGlyphContainer* GlyphOfCodePoint(TFontContainer* aFont, int32_t aCodePoint) {
  TGlyphContainer* glyph = nullptr;
  return aCodePoint >= 0 && aFont->GlyphByCodepoint(aCodePoint, glyph) ? glyph : nullptr;
}

// The LSB, RSB and advance width of aGlyph at aLayer's location.
struct TLayerMetrics {
  double LSB = 0, RSB = 0, AW = 0;
};

// Gives false, with aMetrics untouched, when the glyph has no layers or no instance can be had for
// the layer's location. The numbers are copied out because the instance is released on return.
bool GlyphMetricsOfLayer(TGlyphContainer* aGlyph, const TBaseGlyphLayer& aLayer, TLayerMetrics& aMetrics) {
  if (!aGlyph || !aGlyph->Layers()) return false;
  std::unique_ptr<TLayerInstance> instance = aGlyph->Layers()->InstanceNeededEx(aLayer.GetBaseLayer());
  if (!instance || !instance->Layer()) return false;
  TOutlineMetrics& m = instance->Layer()->Metrics();
  aMetrics.LSB = m.ValueLSB();
  aMetrics.RSB = m.ValueRSB();
  aMetrics.AW = m.AdvanceWidth();
  return true;
}

// aIndex counts components only, not elements: in an outline of contour, component, component,
// index 1 is element 2. In a layer built from a recipe it equals the member's number. An index
// past the last component gives null.
TOutlineComponent* ComponentAt(TOutlineBase& aOutline, int32_t aIndex) {
  int32_t seen = 0;
  TOutlineElements& elements = aOutline.Elements();
  for (int32_t e = 0; e < elements.Count(); ++e)
    if (TOutlineComponent* c = elements[e]->AsComponent()) {
      if (seen == aIndex) return c;
      ++seen;
    }
  return nullptr;
}

// Spacing accents that stand for a combining mark when a recipe places them
// as marks: most for U+0302 (above), a few for U+0323 (below).
int32_t MarkCodePointFor(int32_t aCodePoint) {
  // A code point that is already a mark is kept, so the tables matter only for the others: 180
  // becomes 770 and 184 becomes 803. A code point found in neither table nor range comes back
  // unchanged, and PlaceMarkMember then leaves that member where it is.
  if (IsMarkCodePoint(aCodePoint)) return aCodePoint;
  static constexpr int32_t kAbove[] = {96,   168,  180,  699,  700,  702,  710,  711,  713,  728,  729,  730,
                                       732,  733,  777,  783,  785,  786,  789,  795,  850,  861,  862,  864,
                                       865,  900,  901,  8125, 8127, 8128, 8129, 8141, 8142, 8143, 8157, 8158,
                                       8159, 8173, 8174, 8175, 8189, 8190};
  static constexpr int32_t kBelow[] = {184, 717, 755, 759, 803, 804, 805, 806, 813,
                                       814, 815, 816, 817, 818, 863, 890};
  if (std::find(std::begin(kAbove), std::end(kAbove), aCodePoint) != std::end(kAbove) ||
      (aCodePoint >= 57344 && aCodePoint <= 57599))
    return 770;
  if (std::find(std::begin(kBelow), std::end(kBelow), aCodePoint) != std::end(kBelow)) return 803;
  return aCodePoint;
}

}  // namespace

TActionFontCompleteComposites::TActionFontCompleteComposites(TFontContainer* aFontContainer, TActionType aActionType,
                                                             TSelectionTarget aTarget)
    : TActionBase(aFontContainer, aActionType, aTarget) {}

std::string TActionFontCompleteComposites::GetName() const {
  static constexpr const char* kModes[] = {" - Auto", " - Anchor Based", " - Anchor Based Reposition",
                                           " - Composite Data"};
  const auto mode = static_cast<size_t>(fAction);
  return std::string("Complete Composites") + (mode < 4 ? kModes[mode] : "");
}

// ---- recording --------------------------------------------------------------

void TActionFontCompleteComposites::PerformFont(TStream& aStream) {
  // The record is written in full before the work starts, since the work clears the selection and
  // changes both glyphs and anchors. Each glyph is stored as its index, its data and its component
  // flags, the order in which UndoFont reads them.
  TSelectedGlyphList* selected = SelectedGlyphList();
  const int32_t n = selected ? selected->Count() : 0;
  WriteInt32(aStream, n);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t index = selected->Items(i);
    WriteInt32(aStream, index);
    fFontContainer->Items(index)->SaveGlyphToStreamVL14(aStream);
    SaveComponentFlagsRecord(*fFontContainer->Items(index), aStream);
  }
  TOpenTypeFeatureSet& features = fFontContainer->FeatureSet();
  WriteInt32(aStream, features.AnchorClasses().Count());
  // The class count after the work is not known yet, so a zero holds its place in the stream. It
  // is overwritten once the work is done, and the position then goes back to the end so that the
  // record is not cut short.
  const int64_t countAfterAt = aStream.GetPosition();
  WriteInt32(aStream, 0);
  features.Anchors().SaveToProjectStream(aStream);

  if (selected) PerformCompleteCompositesNew();

  const int64_t end = aStream.GetPosition();
  aStream.SetPosition(countAfterAt);
  WriteInt32(aStream, features.AnchorClasses().Count());
  aStream.SetPosition(end);
  fFontContainer->FontSettingsChanged();
}

void TActionFontCompleteComposites::UndoFont(TStream& aIn, TStream& aOut) {
  TSelectedGlyphList* selected = SelectedGlyphList();
  // The selection is rebuilt from the record, so after the step exactly the recorded glyphs are
  // selected, whatever the work had left selected.
  if (selected) selected->Clear();
  const int32_t n = ReadInt32(aIn);
  if (n < 0 || n > fFontContainer->Count()) RaiseUndoHistoryMisfit();
  WriteInt32(aOut, n);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t index = ReadInt32(aIn);
    if (index < 0 || index >= fFontContainer->Count()) RaiseUndoHistoryMisfit();
    WriteInt32(aOut, index);
    TGlyphContainer* glyph = fFontContainer->Items(index);
    // Per glyph, the present state is written out before the recorded one is read in, and the
    // flags are loaded last because they apply to the components the glyph data brings back.
    glyph->SaveGlyphToStreamVL14(aOut);
    SaveComponentFlagsRecord(*glyph, aOut);
    glyph->LoadGlyphFromStreamVL14(aIn, 21);
    LoadComponentFlagsRecord(*glyph, aIn);
    if (selected) selected->SetSelected(index, true);
  }

  TOpenTypeFeatureSet& features = fFontContainer->FeatureSet();
  TAnchorClassList& classes = features.AnchorClasses();
  const int32_t before = ReadInt32(aIn);
  const int32_t after = ReadInt32(aIn);
  // The class list must hold at least the smaller of the two counts. For a step from 3 to 5
  // classes, 5 > Count() + 2 refuses a list of fewer than 3; the removing branch further down asks
  // for exactly 5.
  if (before < 0 || after < 0 || std::max(before, after) > classes.Count() + std::abs(before - after))
    RaiseUndoHistoryMisfit();
  // The counts go out swapped, so replaying the written record takes the opposite branch: 3 and 5
  // remove two classes here, and 5 and 3 create them again from the names.
  WriteInt32(aOut, after);
  WriteInt32(aOut, before);
  if (before > after) {
    for (int32_t k = 0; k < before - after; ++k) classes.CreateClass(ReadWideStringBE(aIn));
    classes.RebuildIds();
  } else if (before < after) {
    if (classes.Count() != after) RaiseUndoHistoryMisfit();
    // The names must be written while the classes still exist. They stand between the counts and
    // the anchors, which is where the creating branch reads them.
    for (int32_t k = before; k < after; ++k) WriteWideStringBE(aOut, classes.Items(k)->Name());
  }
  features.Anchors().SaveToProjectStream(aOut);
  if (before < after) {
    // The anchors are replaced below; none may point at a class removed here.
    features.Anchors().Clear();
    // Removal runs from the end, so the indexes still to be visited do not move: with 3 before and
    // 5 after, classes 4 and 3 go, in that order.
    for (int32_t k = after - 1; k >= before; --k) classes.Remove(classes.Items(k));
    classes.RebuildIds();
  }
  features.Anchors().LoadFromStreamVL14(aIn);
  fFontContainer->FontSettingsChanged();
}

// ---- the work ---------------------------------------------------------------

void TActionFontCompleteComposites::PerformCompleteCompositesNew() {
  // The selection is both input and result. Its indexes are copied to a work list and it is
  // emptied, then each glyph that gets completed is selected again, so glyphs left alone end up
  // unselected.
  TSelectedGlyphList* selected = SelectedGlyphList();
  std::vector<int32_t> work;
  for (int32_t i = 0; i < selected->Count(); ++i) work.push_back(selected->Items(i));
  selected->Clear();

  if (fAction != TCompleteCompositesAction::ccCompositeData) {
    TGlyphComposerManager manager(fFontContainer, fAnchorRecipes);
    manager.ProcessGlyphs(work, fAction != TCompleteCompositesAction::ccAnchorBased);
    for (int32_t g : manager.ProcessedGlyphs()) {
      selected->SetSelected(g, true);
      // A glyph the composer has processed leaves the work list, so in automatic mode the recipes
      // see only what the anchors could not complete.
      work.erase(std::remove(work.begin(), work.end(), g), work.end());
    }
  }
  if (fAction != TCompleteCompositesAction::ccAuto && fAction != TCompleteCompositesAction::ccCompositeData) return;

  const TCommonCompositesInstance* recipes = fDataRecipes ? fDataRecipes : TCommonComposites::Instance();
  for (int32_t g : work) {
    TGlyphContainer* glyph = fFontContainer->Items(g);
    if (fAction == TCompleteCompositesAction::ccAuto) {
      TGlyphLayerMaster* main = glyph->Layers() ? glyph->Layers()->DefaultMaster() : nullptr;
      // Automatic mode does not replace drawn outlines: a glyph whose default master has any is
      // passed over. The composite data mode has no such check.
      if (main && main->Outline().HasOutlines()) continue;
    }
    const TCommonComposite* recipe = recipes->GetByGlyphCodePoint(glyph->FirstCodePoint());
    if (!recipe) recipe = recipes->GetByGlyphName(glyph->Name());
    if (!recipe) continue;
    // CompleteFromRecipe writes the glyph index and code point it finds into the members, so it is
    // given a copy rather than the recipe of the collection. A recipe is looked up by code point
    // first and by glyph name only if that finds none.
    TCommonComposite copy(*recipe);
    // The first call is a trial that changes no layer and tells whether any master layer would
    // change. Only then are the glyph's anchors deleted and the layers rebuilt by the second call,
    // so a composite that already matches its recipe keeps its anchors and its place outside the
    // selection.
    if (!CompleteFromRecipe(g, copy, false)) continue;
    selected->SetSelected(g, true);
    fFontContainer->FeatureSet().Anchors().DeleteByGlyph(glyph);
    CompleteFromRecipe(g, copy, true);
  }
}

bool TActionFontCompleteComposites::CompleteFromRecipe(int32_t aGlyphIndex, TCommonComposite& aRecipe, bool aApply) {
  for (int32_t m = 0; m < aRecipe.Count(); ++m) {
    TCommonCompositeMember& member = *aRecipe.Get(m);
    // Each call resolves the members anew, with -1 standing for not found. Code points are tried
    // in list order, then names. The glyph being completed is never accepted as its own member;
    // the search goes on to the next candidate. CodePointWhere stays -1 for a member found by
    // name, and PlaceMarkMember tests for that.
    member.SetGlyphIndex(-1);
    member.SetCodePointWhere(-1);
    for (int32_t i = 0; i < member.GlyphMappingCount(); ++i) {
      const int32_t cp = member.GetGlyphMappings(i);
      TGlyphContainer* glyph = GlyphOfCodePoint(fFontContainer, cp);
      if (glyph && glyph->GlyphIndex() != aGlyphIndex) {
        member.SetGlyphIndex(glyph->GlyphIndex());
        member.SetCodePointWhere(cp);
        break;
      }
    }
    if (member.GlyphIndex() >= 0) continue;
    for (const std::string& name : member.GlyphNames()) {
      TGlyphContainer* glyph = GlyphNamed(fFontContainer, name);
      // A name ending in "comb" falls back to the name without it, as "gravecomb" to "grave". The
      // length check leaves at least one character before the ending.
      if (!glyph && name.size() >= 5 && name.compare(name.size() - 4, 4, "comb") == 0)
        glyph = GlyphNamed(fFontContainer, name.substr(0, name.size() - 4));
      if (glyph && glyph->GlyphIndex() != aGlyphIndex) {
        member.SetGlyphIndex(glyph->GlyphIndex());
        break;
      }
    }
  }
  bool any = false;
  for (TGlyphLayerNew* layer : MasterLayersOf(fFontContainer->Items(aGlyphIndex))) {
    // The result is taken before it is combined with the earlier ones, so when applying, every
    // master layer is worked on even after one has succeeded. A trial stops at the first layer
    // that would change.
    const bool ok = CompleteLayerFromRecipe(aGlyphIndex, *layer, aRecipe, aApply);
    any = any || ok;
    if (any && !aApply) return true;
  }
  return any;
}

// Fills the vertical metrics that PlaceMarkMember and ApplyAlignments read, so it has to run for
// each layer before they do. A layer without a base layer uses the default master; if there is
// none either, the fields keep their former values.
void TActionFontCompleteComposites::LoadMasterMetrics(const TBaseGlyphLayer& aLayer) {
  TBaseLayer* base = aLayer.GetBaseLayer();
  if (!base) base = fFontContainer->FontMasters().DefaultMaster();
  if (!base) return;
  std::unique_ptr<TMetricsInstance> metrics = fFontContainer->FontMasters().MetricsNeeded(base);
  const TVariationMetrics& m = metrics->Metrics();
  fTypoAscender = m.f_hasc;
  fTypoDescender = m.f_hdsc;
  fWinAscent = m.f_hcla;
  fWinDescent = m.f_hcld;
  fxHeight = m.f_xhgt;
  fCapHeight = m.f_cpht;
}

bool TActionFontCompleteComposites::CompleteLayerFromRecipe(int32_t aGlyphIndex, TBaseGlyphLayer& aLayer,
                                                            TCommonComposite& aRecipe, bool aApply) {
  // Recipe distances are in units of a 2048-unit em. In a font of 1000 units, an XPos of 512
  // becomes 512 * 1000 / 2048 = 250.
  const double s = fFontContainer->GlobalMetrics().fUnitsPerEm / 2048.0;
  LoadMasterMetrics(aLayer);
  TOutlineBase& outline = aLayer.Outline();

  // A layer that already has components differs from the recipe unless its
  // components are the members' glyphs.
  if (!aApply && outline.NumberOfComponentsElements() > 0) {
    if (aRecipe.Count() > kMaxRecipeMembers) return true;
    TOutlineElements& elements = outline.Elements();
    std::vector<bool> matched(static_cast<size_t>(elements.Count()), false);
    for (int32_t m = 0; m < aRecipe.Count(); ++m) {
      const int32_t g = aRecipe.Get(m)->GlyphIndex();
      if (g < 0 || fFontContainer->Items(g)->UsesGlyph(aGlyphIndex)) return true;
      int32_t found = -1;
      // Each element can satisfy one member only, so a recipe that uses the same glyph twice needs
      // two components of it. The search runs from the last element to the first.
      for (int32_t e = elements.Count() - 1; e >= 0 && found < 0; --e) {
        const TOutlineComponent* c = elements[e]->AsComponent();
        if (c && !matched[static_cast<size_t>(e)] && c->Component().LinkedGlyphIndex() == g) found = e;
      }
      if (found < 0) return true;
      matched[static_cast<size_t>(found)] = true;
    }
    // The matched components must also fill the first places of the outline. For a recipe of A and
    // B, the elements A, B, A match at 2 and 1, which leaves element 0 unmatched, so the layer
    // counts as different. Further elements after a full match are tolerated.
    for (int32_t e = 0; e < std::min(aRecipe.Count(), elements.Count()); ++e)
      if (!matched[static_cast<size_t>(e)]) return true;
    return false;
  }

  if (aApply) outline.Clear();
  bool failed = false;
  bool hasMemberLSB = false, hasMemberRSB = false;
  double memberLSB = 0, memberRSB = 0;
  for (int32_t m = 0; m < aRecipe.Count(); ++m) {
    TCommonCompositeMember& member = *aRecipe.Get(m);
    const int32_t g = member.GlyphIndex();
    TGlyphContainer* glyph = g >= 0 ? fFontContainer->Items(g) : nullptr;
    // A member that itself uses the glyph being completed would make it contain itself, so it
    // fails just like a member that was not found.
    if (!glyph || glyph->UsesGlyph(aGlyphIndex)) {
      failed = true;
      continue;
    }
    if (!aApply) continue;
    if (!outline.AddGlyphMember(glyph)) {
      failed = true;
      continue;
    }
    // The component just added is the last one, hence the count less one. Offsets are scaled to
    // the font's em and rounded to whole units, while the scales are taken as they are.
    if (TOutlineComponent* c = ComponentAt(outline, outline.NumberOfComponentsElements() - 1)) {
      TCompositeMember& placement = c->Component();
      placement.xScale = member.XScale();
      placement.yScale = member.YScale();
      placement.offsetX = static_cast<double>(RoundToInt(member.XPos() * s));
      placement.offsetY = static_cast<double>(RoundToInt(member.YPos() * s));
    }
    TLayerMetrics metrics;
    const bool inheritLSB = member.UseMetrics() || member.InheritLSB();
    const bool inheritRSB = member.UseMetrics() || member.InheritRSB();
    // Side bearings of members are only collected here and set by ApplyRecipeMetrics, once all
    // members are placed. If several members pass one on, the last of them wins.
    if ((inheritLSB || inheritRSB) && GlyphMetricsOfLayer(glyph, aLayer, metrics)) {
      if (inheritLSB) {
        hasMemberLSB = true;
        memberLSB = metrics.LSB;
      }
      if (inheritRSB) {
        hasMemberRSB = true;
        memberRSB = metrics.RSB;
      }
    }
  }
  if (!aApply) return !failed;
  // Nothing is positioned after a failure: the steps below find components by member number, and a
  // member that was not added would shift all the numbers behind it.
  if (failed) return false;

  // Each step is a full pass, as the later ones build on the earlier. Marks are centred on the
  // bounding box their base has after advancing, alignment rules measure the result of both, and
  // the side bearings are set on the finished outline.
  for (int32_t m = 0; m < aRecipe.Count(); ++m)
    if (aRecipe.Get(m)->NextPos()) AdvanceMember(aLayer, aRecipe, m);
  for (int32_t m = 0; m < aRecipe.Count(); ++m)
    if (aRecipe.Get(m)->AutoPos()) PlaceMarkMember(aLayer, aRecipe, m);
  ApplyAlignments(aLayer, aRecipe);
  ApplyRecipeMetrics(aLayer, aRecipe, hasMemberLSB, memberLSB, hasMemberRSB, memberRSB);
  return true;
}

void TActionFontCompleteComposites::AdvanceMember(TBaseGlyphLayer& aLayer, TCommonComposite& aRecipe,
                                                  int32_t aMember) {
  int32_t followed = aRecipe.GetMemberCompositeGlyphMemberIndex(aRecipe.Get(aMember)->Base());
  // Without a named base the member follows the one before it. For member 0 that is itself, which
  // the check below turns into no move.
  if (followed < 0) followed = std::max(0, aMember - 1);
  TOutlineComponent* component = ComponentAt(aLayer.Outline(), aMember);
  TOutlineComponent* base = ComponentAt(aLayer.Outline(), followed);
  if (!component || !base || component == base) return;
  const int32_t g = base->Component().LinkedGlyphIndex();
  TLayerMetrics metrics;
  if (g < 0 || g >= fFontContainer->Count() || !GlyphMetricsOfLayer(fFontContainer->Items(g), aLayer, metrics)) return;
  // The width of the followed glyph, taken at this layer's location, is added to the offset the
  // recipe gave. With an offset of 20, a scale of 1 and a width of 600, the member ends at 620.
  component->Component().offsetX += component->Component().xScale * metrics.AW;
}

// Moves the mark relative to the visual boxes of base and mark as they stand now, so the recipe's
// own offset counts only through the box it produced. The direction depends on the mark's Unicode
// combining class, and a class not handled here leaves the mark in place.
void TActionFontCompleteComposites::PlaceMarkMember(TBaseGlyphLayer& aLayer, TCommonComposite& aRecipe,
                                                    int32_t aMember) {
  TOutlineBase& outline = aLayer.Outline();
  int32_t baseIndex = aRecipe.GetMemberCompositeGlyphMemberIndex(aRecipe.Get(aMember)->Base());
  if (baseIndex < 0) baseIndex = 0;
  TOutlineComponent* mark = ComponentAt(outline, aMember);
  if (!mark || !ComponentAt(outline, baseIndex)) return;
  const TDoubleRect B = outline.GlyphVisualBoundingBox(baseIndex);
  const TDoubleRect M = outline.GlyphVisualBoundingBox(aMember);

  const TCommonCompositeMember& member = *aRecipe.Get(aMember);
  const TCommonCompositeMember& baseMember = *aRecipe.Get(baseIndex);
  TGlyphContainer* markGlyph = fFontContainer->Items(member.GlyphIndex());
  TGlyphNameBaseSuffix markName;
  markName.FromGlyphName(markGlyph->Name());
  const bool isCase = markName.HasSuffix("case");
  int32_t baseCodePoint = baseMember.CodePointWhere();
  // A base found by name has no code point from the recipe, so its glyph's first one is used. If
  // that gives no letter either, the base is treated as not lower case. The member's own flags
  // overrule this, lower case first.
  if (baseCodePoint < 0 && baseMember.GlyphIndex() >= 0)
    baseCodePoint = fFontContainer->Items(baseMember.GlyphIndex())->FirstCodePoint();
  bool lowerCase = baseCodePoint >= 0 && IsLetterCodePoint(baseCodePoint) && !IsUpperCaseLetterCodePoint(baseCodePoint);
  if (member.TreatAsLowercase())
    lowerCase = true;
  else if (member.TreatAsUppercase())
    lowerCase = false;

  int32_t c = member.MasterCodePoint();
  if (c < 0) c = 770;
  c = MarkCodePointFor(c);
  if (!IsMarkCodePoint(c)) return;

  const double X = fxHeight, C = fCapHeight;
  const int32_t ccc = CombiningClassOfCodePoint(c);
  double dx = 0, dy = 0;
  if (c == 0x031B) {
    // The horn is centred on the right edge of the base, at the x-height for lower case and at the
    // cap height otherwise.
    dx = B.Right - (M.Left + M.Right) / 2;
    dy = (lowerCase ? X : C) - (M.Top + M.Bottom) / 2;
  } else if (ccc == 230) {
    // k is the point of the mark's width that goes over the middle of the base: two thirds for
    // grave forms, one third for acute forms, half for the rest. With a base from 100 to 500 and
    // an acute from 0 to 150, dx is 300 - 50 = 250.
    double k = 0.5;
    if (c == 0x0300 || c == 0x030F) k = 0.66666;
    if (c == 0x0301 || c == 0x030B || c == 0x0384) k = 0.33333;
    dx = (B.Left + B.Right) / 2 - (M.Left + k * M.GetWidth());
    // Over a capital, a mark drawn for lower case is raised by the difference of the two heights.
    // Top is the lower edge here, as y grows upwards. With X = 1000, C = 1400 and a lower edge at
    // 1050, the x-height is nearer and dy is 400. A mark already near the cap height, or a glyph
    // with the "case" suffix, is not raised.
    if (!isCase && !lowerCase && std::fabs(M.Top - X) <= std::fabs(M.Top - C)) dy = C - X;
  } else if (ccc == 202 || ccc == 220) {
    dx = (B.Left + B.Right) / 2 - (M.Left + M.GetWidth() / 2);
  } else {
    return;
  }
  mark->Component().Move(dx, dy);
}

void TActionFontCompleteComposites::ApplyAlignments(TBaseGlyphLayer& aLayer, TCommonComposite& aRecipe) {
  const double s = fFontContainer->GlobalMetrics().fUnitsPerEm / 2048.0;
  const double upem = fFontContainer->GlobalMetrics().fUnitsPerEm;
  TOutlineBase& outline = aLayer.Outline();
  // The rules run in list order and the boxes are measured again for each, so a later rule sees
  // the moves of earlier ones. Only components can be moved: a rule whose destination is no member
  // of the recipe is skipped.
  for (int32_t r = 0; r < aRecipe.AlignmentCount(); ++r) {
    const TCommonCompositeAlign& rule = *aRecipe.GetAlignmentItem(r);
    const bool horizontal = dynamic_cast<const TCommonCompositeAlignHorizontal*>(&rule) != nullptr;
    const int32_t dest = rule.DestMemberType == TAlignmentMemberType::amtCompositeGlyphMember
                             ? aRecipe.GetMemberCompositeGlyphMemberIndex(rule.DestMember)
                             : -1;
    TOutlineComponent* destComponent = dest >= 0 ? ComponentAt(outline, dest) : nullptr;
    if (!destComponent) continue;
    const int32_t source = rule.SourceMemberType == TAlignmentMemberType::amtCompositeGlyphMember
                               ? aRecipe.GetMemberCompositeGlyphMemberIndex(rule.SourceMember)
                               : -1;
    const bool hasSource = source >= 0 && ComponentAt(outline, source);
    const TDoubleRect sourceBox = hasSource ? outline.GlyphVisualBoundingBox(source) : TDoubleRect{};
    const TDoubleRect destBox = outline.GlyphVisualBoundingBox(dest);

    // Finds the coordinate a rule refers to, x for horizontal rules and y for the others. It also
    // reports whether the value came from a font metric, since a percentage offset is then taken
    // of that metric and not of the box.
    auto position = [&](const TDoubleRect& aBox, TAlignmentPosition aPosition, bool aSource, double& aMetric,
                        bool& aFromMetrics) {
      aFromMetrics = false;
      if (horizontal) {
        switch (aPosition) {
          case TAlignmentPosition::apLeft: return aBox.Left;
          case TAlignmentPosition::apRight: return aBox.Right;
          case TAlignmentPosition::apCenter: return (aBox.Left + aBox.Right) / 2;
          default: return 0.0;
        }
      }
      switch (aPosition) {
        // The rectangle's Bottom holds the larger y, so the visual top is Bottom and the visual
        // bottom is Top.
        case TAlignmentPosition::apTop: return aBox.Bottom;
        case TAlignmentPosition::apBottom: return aBox.Top;
        case TAlignmentPosition::apMiddle: return (aBox.Top + aBox.Bottom) / 2;
        default: break;
      }
      // Font metrics count for the source side only. A destination position of this kind is 0, so
      // apart from offsets the component moves by the full source value.
      if (!aSource) return 0.0;
      double value = 0;
      switch (aPosition) {
        case TAlignmentPosition::apBaseLine: value = 0; break;
        case TAlignmentPosition::apxHeight: value = fxHeight; break;
        case TAlignmentPosition::apCapHeight: value = fCapHeight; break;
        case TAlignmentPosition::apWinAscent: value = fWinAscent; break;
        case TAlignmentPosition::apWinDescent: value = fWinDescent; break;
        case TAlignmentPosition::apTypoAscender: value = fTypoAscender; break;
        case TAlignmentPosition::apTypoDescender: value = fTypoDescender; break;
        default: return 0.0;
      }
      aFromMetrics = true;
      aMetric = value;
      return value;
    };
    auto withOffset = [&](double aValue, const TDoubleRect& aBox, TAlignmentOffsetType aType, double aOffset,
                          bool aFromMetrics, double aMetric) {
      switch (aType) {
        // Plain values are in recipe units and are scaled; percentages and em offsets are
        // fractions. A source at an x-height of 1000 with a percentage offset of 0.1 gives 1100,
        // and an em offset of 0.1 in a 1000-unit font adds 100.
        case TAlignmentOffsetType::aotValue: return aValue + static_cast<double>(RoundToInt(aOffset * s));
        case TAlignmentOffsetType::aotPercentage:
          if (aFromMetrics) return aValue + aOffset * aMetric;
          return aValue + aOffset * (horizontal ? aBox.GetWidth() : aBox.GetHeight());
        case TAlignmentOffsetType::aotEm: return aValue + aOffset * upem;
        default: return aValue;
      }
    };
    double sourceMetric = 0, destMetric = 0;
    bool sourceFromMetrics = false, destFromMetrics = false;
    double from = position(sourceBox, rule.SourcePosition, true, sourceMetric, sourceFromMetrics);
    // With no source component there is no box to measure, so only a font metric can give a value.
    // Anything else starts from 0, the origin or baseline.
    if (!hasSource && !sourceFromMetrics) from = 0;
    from = withOffset(from, sourceBox, rule.SourceOffsetType, rule.SourceOffset, sourceFromMetrics, sourceMetric);
    double to = position(destBox, rule.DestPosition, false, destMetric, destFromMetrics);
    to = withOffset(to, destBox, rule.DestOffsetType, rule.DestOffset, false, 0);
    if (horizontal)
      destComponent->Component().Move(from - to, 0);
    else
      destComponent->Component().Move(0, from - to);
  }
}

void TActionFontCompleteComposites::ApplyRecipeMetrics(TBaseGlyphLayer& aLayer, TCommonComposite& aRecipe,
                                                       bool aHasMemberLSB, double aMemberLSB, bool aHasMemberRSB,
                                                       double aMemberRSB) {
  const double s = fFontContainer->GlobalMetrics().fUnitsPerEm / 2048.0;
  TOutlineMetrics& metrics = aLayer.Metrics();
  auto scaled = [&](int32_t aValue) { return static_cast<double>(RoundToInt(aValue * s)); };
  // The glyph a recipe rule inherits from: by code point, else by name.
  auto inherited = [&](int32_t aCodePoint, const std::string& aName, TLayerMetrics& aOut) {
    // A code point, when given, decides alone: the name is not tried if no glyph has that code
    // point.
    TGlyphContainer* glyph = aCodePoint >= 0 ? GlyphOfCodePoint(fFontContainer, aCodePoint)
                                             : GlyphNamed(fFontContainer, aName);
    return glyph && GlyphMetricsOfLayer(glyph, aLayer, aOut);
  };
  // A new advance width: the RSB is kept where a rule sets or inherits it,
  // else the LSB.
  const bool keepRSB = aRecipe.InheritRSB() >= 0 || !aRecipe.InheritFromGlyphRSB().empty() || aRecipe.HasRSB();
  auto setAdvance = [&](double aNew) {
    if (keepRSB)
      metrics.SetLSBValueVL14(metrics.ValueLSB() + aNew - metrics.AdvanceWidth());
    else
      metrics.InitAW(aNew);
  };

  // The rules are applied from weakest to strongest, each overwriting what came before: values
  // from members, then from the glyphs the recipe inherits from, then the recipe's own numbers,
  // and last the swap. Reordering the blocks would change which rule wins.
  if (aHasMemberLSB) metrics.SetLSBValueVL14(aMemberLSB);
  if (aHasMemberRSB) metrics.SetRSBValueVL14(static_cast<int32_t>(RoundToInt(aMemberRSB)));
  TLayerMetrics from;
  if ((aRecipe.InheritLSB() >= 0 || !aRecipe.InheritFromGlyphLSB().empty()) &&
      inherited(aRecipe.InheritLSB(), aRecipe.InheritFromGlyphLSB(), from))
    metrics.SetLSBValueVL14(from.LSB);
  if ((aRecipe.InheritRSB() >= 0 || !aRecipe.InheritFromGlyphRSB().empty()) &&
      inherited(aRecipe.InheritRSB(), aRecipe.InheritFromGlyphRSB(), from))
    metrics.SetRSBValueVL14(static_cast<int32_t>(RoundToInt(from.RSB)));
  if ((aRecipe.InheritSB() >= 0 || !aRecipe.InheritFromGlyphSB().empty()) &&
      inherited(aRecipe.InheritSB(), aRecipe.InheritFromGlyphSB(), from)) {
    metrics.SetLSBValueVL14(from.LSB);
    metrics.SetRSBValueVL14(static_cast<int32_t>(RoundToInt(from.RSB)));
  }
  if ((aRecipe.InheritAW() >= 0 || !aRecipe.InheritFromGlyphAW().empty()) &&
      inherited(aRecipe.InheritAW(), aRecipe.InheritFromGlyphAW(), from))
    setAdvance(from.AW);
  if (aRecipe.HasLSB()) {
    // The width is remembered and set again, so a numeric LSB does not alter the advance width. An
    // RSB or width rule further down may still do so.
    const double advance = metrics.AdvanceWidth();
    metrics.SetLSBValueVL14(scaled(aRecipe.LSB()));
    metrics.InitAW(advance);
  }
  if (aRecipe.HasRSB()) metrics.SetRSBValueVL14(static_cast<int32_t>(scaled(aRecipe.RSB())));
  if (aRecipe.HasSB()) {
    metrics.SetLSBValueVL14(scaled(aRecipe.SB()));
    metrics.SetRSBValueVL14(static_cast<int32_t>(scaled(aRecipe.SB())));
  }
  if (aRecipe.HasAdvanceWidth()) setAdvance(scaled(aRecipe.AdvanceWidth()));
  if (aRecipe.SwapSB()) {
    // Both values are read before either is set, otherwise the second assignment would use a value
    // the first had already changed.
    const double lsb = metrics.ValueLSB(), rsb = metrics.ValueRSB();
    metrics.SetLSBValueVL14(rsb);
    metrics.SetRSBValueVL14(static_cast<int32_t>(RoundToInt(lsb)));
  }
}

}  // namespace vc
