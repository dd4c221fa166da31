// The design space of a font as a whole: adding, moving and deleting axes
// with every coordinate list kept in step, masters and instances, reducing
// a variable font to a subspace or to a static font, and recomputing the
// axis ranges and the instances' weight and width classes.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"

namespace vc {

namespace {

// Design values as a tuple of doubles (the feature variations take them so).
TVarTuple AsTuple(const TVarCoordinates& aCoordinates) {
  // Keeps the axis order and the number of values; each float is only widened to double.
  TVarTuple tuple;
  for (float value : aCoordinates.Items()) tuple.Add(value);
  return tuple;
}

std::string NumberText(double aValue) {
  // Short form for the messages of SubSet: 400 prints as "400" and 62.5 as "62.5", with at most
  // six significant digits.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", aValue);
  return buffer;
}

// Widens a range that starts empty.
struct TRange {
  // While Empty is set, Min and Max mean nothing. Taking 400, 700 and 300 gives 300 to 700.
  bool Empty = true;
  double Min = 0;
  double Max = 0;
  void Take(double aValue) {
    if (Empty) {
      Min = Max = aValue;
      Empty = false;
    } else {
      Min = std::min(Min, aValue);
      Max = std::max(Max, aValue);
    }
  }
};

// The spare instance is no list member: a copied font may hold it with
// fewer values than axes in use; it then moves to the default.
void KeepSpareInStep(TVarInstance& aSpare, const TVariationAxes& aAxes) {
  // Only the number of values is compared; a list of the right length keeps its values, whatever
  // they are.
  if (aSpare.Coordinates.Count() != aAxes.Used()) aAxes.DefaultCoordinates(aSpare.Coordinates);
}

}  // namespace

// ---------------------------------------------------------------- axes

TVariationAxis* TFontContainer::AddVariationAxis(int aIndex, bool aIsGlobal) {
  TVariationAxis* axis = fVariationAxes.AddVariationAxis(aIndex);
  axis->axisUsed = !aIsGlobal;
  // The ids must be renewed before LocationIndex is read. An axis has two positions: its index in
  // the axis list, and its location among the axes in use, which is where its value sits in each
  // coordinate list.
  fVariationAxes.RebuildIds();
  // A global axis has no entry in the coordinate lists, so there is nothing to extend.
  if (aIsGlobal) return axis;
  const int at = axis->LocationIndex();
  fFontMasters->AddVariationAxis(at);
  fVarInstances->AddVariationAxis(at);
  TVarCoordinates& spare = fVarInstances->MutableDummy().Coordinates;
  // The spare instance may be shorter than the other lists, and inserting past its end must not
  // happen; KeepSpareInStep below then resets it as a whole.
  if (at <= spare.Count()) InsertListValue(spare, at, 0.0f);
  fLayerInstance.AddVariationAxis(at);
  const float def = static_cast<float>(axis->DesignSpaceDef());
  // Existing masters and instances must lie at the default of the new axis, or adding it would
  // move them in the design space.
  if (def != 0.0f) {
    for (int i = 0; i < fFontMasters->Count(); ++i) fFontMasters->Items(i).Coordinates().Put(at, def);
    for (int i = 0; i < fVarInstances->Count(); ++i) fVarInstances->Items(i).Coordinates.Put(at, def);
    if (spare.ValidIndex(at)) spare.Put(at, def);
  }
  KeepSpareInStep(fVarInstances->MutableDummy(), fVariationAxes);
  InvalidateVariations();
  return axis;
}

void TFontContainer::DeleteVariationAxis(int aIndex) {
  fVariationAxes.RebuildIds();
  TVariationAxis& axis = fVariationAxes.Items(aIndex);
  fStyleAttributes->StatAxisValues.DeleteVariationAxis(aIndex);
  // Copied now, because the axis reference is gone once the axis is deleted, and the flag is still
  // needed after that.
  const bool used = axis.axisUsed;
  if (used) {
    // Coordinate lists are cut at the location, the style attributes and feature variations at the
    // axis index. With a global axis at index 0 and a used one at index 1, deleting the latter
    // means location 0 but index 1. All this comes before the axis itself goes, while both numbers
    // still hold.
    const int at = axis.LocationIndex();
    fFontMasters->DeleteVariationAxis(at);
    fVarInstances->DeleteVariationAxis(at);
    if (fVarInstances->MutableDummy().Coordinates.ValidIndex(at)) fVarInstances->MutableDummy().Coordinates.Delete(at);
    fLayerInstance.DeleteVariationAxis(at);
    fFeatureSet->Variations().DeleteVariationAxis(aIndex);
  }
  fVariationAxes.Delete(aIndex);
  fVariationAxes.RebuildIds();
  KeepSpareInStep(fVarInstances->MutableDummy(), fVariationAxes);
  if (used) InvalidateVariations();
}

void TFontContainer::MoveVariationAxis(int aIndexFrom, int aIndexTo) {
  fVariationAxes.RebuildIds();
  TVariationAxis& axis = fVariationAxes.Items(aIndexFrom);
  fVariationAxes.Items(aIndexTo);
  // Read before the move; the location after it comes from the same axis once the ids are rebuilt.
  const int from = axis.LocationIndex();
  fVariationAxes.Move(aIndexFrom, aIndexTo);
  fVariationAxes.RebuildIds();
  const int to = axis.LocationIndex();
  // Passing only global axes changes no location: moving a used axis from index 0 to 1 over a
  // global one keeps location 0, and the lists stay as they are. A global axis has no location to
  // move.
  if (from >= 0 && to != from) {
    fFontMasters->MoveVariationAxis(from, to);
    fVarInstances->MoveVariationAxis(from, to);
    // Both positions must exist in the spare list; a shorter one is reset by KeepSpareInStep.
    if (fVarInstances->MutableDummy().Coordinates.ValidIndex(std::max(from, to)))
      MoveListValue(fVarInstances->MutableDummy().Coordinates, from, to);
    fLayerInstance.MoveVariationAxis(from, to);
    InvalidateVariations();
  }
  KeepSpareInStep(fVarInstances->MutableDummy(), fVariationAxes);
  FontSettingsChanged();
}

// Makes axes global without deleting them: their values leave each coordinate list, while the axes
// stay in the font's axis list. Axes already out of use are passed over.
void TFontContainer::TakeAxesOutOfUse(const std::vector<TVariationAxis*>& aAxes) {
  fVariationAxes.RebuildIds();
  std::vector<TVariationAxis*> axes;
  for (TVariationAxis* axis : aAxes)
    if (axis->axisUsed) axes.push_back(axis);
  // Highest location first, so a deletion does not shift the ones still to come. For locations 0
  // and 2 of three, deleting 0 first would leave 2 past the end.
  std::sort(axes.begin(), axes.end(),
            [](const TVariationAxis* a, const TVariationAxis* b) { return a->LocationIndex() > b->LocationIndex(); });
  TVarCoordinates& dummy = fVarInstances->MutableDummy().Coordinates;
  for (TVariationAxis* axis : axes) {
    const int at = axis->LocationIndex();
    fFontMasters->DeleteVariationAxis(at);
    fVarInstances->DeleteVariationAxis(at);
    if (dummy.ValidIndex(at)) dummy.Delete(at);
    fLayerInstance.DeleteVariationAxis(at);
    // The axes stay in the axis list, so their item indexes hold throughout the loop.
    fFeatureSet->Variations().DeleteVariationAxis(axis->ItemIndex());
  }
  // The flags change only after the lists are cut; the locations are then renumbered once for the
  // axes that remain.
  for (TVariationAxis* axis : axes) axis->axisUsed = false;
  fVariationAxes.RebuildIds();
  KeepSpareInStep(fVarInstances->MutableDummy(), fVariationAxes);
  if (!axes.empty()) InvalidateVariations();
}

void TFontContainer::ForceGlobalAxes() {
  std::vector<TVariationAxis*> axes;
  for (int i = 0; i < fVariationAxes.Count(); ++i) axes.push_back(&fVariationAxes.Items(i));
  TakeAxesOutOfUse(axes);
  // Lists that were out of step with the axes empty as well.
  for (int i = 0; i < fFontMasters->Count(); ++i) {
    fFontMasters->Items(i).Coordinates().Clear();
    fFontMasters->Items(i).Tuple().Clear();
  }
  for (int i = 0; i < fVarInstances->Count(); ++i) fVarInstances->Items(i).Coordinates.Clear();
  fVarInstances->MutableDummy().Coordinates.Clear();
  // Only a layer held by the instance itself needs this; the masters' tuples were cleared above.
  if (fLayerInstance.OwnsLayer()) fLayerInstance.Layer()->Tuple().Clear();
}

// ---------------------------------------------------------------- instances and masters

TVarInstance* TFontContainer::AddVarInstance() {
  TVarInstance* instance = fVarInstances->AddInstance();
  // Gives the new instance one value per axis in use, as the coordinate lists are expected to
  // have.
  fVariationAxes.DefaultCoordinates(instance->Coordinates);
  return instance;
}

void TFontContainer::DeleteInstance(int aIndex) { fVarInstances->DeleteInstance(aIndex); }

// Takes a master out of the glyphs, the reference images and the feature set before freeing it,
// since all of them refer to it by pointer. Deleting it from fFontMasters directly would leave
// those pointers dangling.
void TFontContainer::DeleteMaster(int aIndex) {
  TFontMaster* master = &fFontMasters->Items(aIndex);
  // Thrown before anything is changed. A default master may be deleted as long as another master
  // remains.
  if (master == fFontMasters->DefaultMaster() && fFontMasters->Count() == 1)
    throw FontException("TFontMasters.DeleteMaster : the default master is the last master");
  for (TGlyphContainer* glyph : fItems) {
    TGlyphLayers& layers = *glyph->Layers();
    layers.DeleteMaster(master);
    // Helper and smart layers of the master go too: they would refer to a
    // master that no longer exists.
    bool removed = false;
    // Backwards, so a deletion leaves the indexes still to be visited unchanged.
    for (int32_t i = layers.Count() - 1; i >= 0; --i)
      if (layers[i]->MasterRef() == master) {
        layers.Delete(i);
        removed = true;
      }
    if (removed) layers.Changed();
    // Reference images bound to the master go with its layer.
    if (glyph->ReferenceArtwork().Count() == 0) continue;
    TReferenceArtworkItems& artwork = glyph->EditReferenceArtwork();
    for (int i = artwork.Count() - 1; i >= 0; --i)
      if (artwork[i].MasterRef == master) artwork.Delete(i);
  }
  fFeatureSet->DeleteMaster(master);
  // Compared while the master still exists; the replacement is looked up after the deletion, when
  // the default master is one that remains.
  const bool current = fLayerInstance.Layer() == master;
  fFontMasters->DeleteMaster(aIndex);
  if (current) fLayerInstance.SetLayer(fFontMasters->DefaultMaster());
}

void TFontContainer::ForceDefault(TFontMaster* aMaster) {
  fFeatureSet->ForceDefault(aMaster);
  // With true, a missing layer is interpolated. This happens while the former default master is
  // still set, and the new default then has a layer in each glyph.
  for (TGlyphContainer* glyph : fItems) glyph->Layers()->ForceMaster(aMaster, true);
  fFontMasters->SetDefaultMaster(aMaster);
}

void TFontContainer::ForceSingleInstance() {
  fFeatureSet->DeleteVarLayers();
  for (TGlyphContainer* glyph : fItems) glyph->Layers()->DeleteVarLayers();
}

void TFontContainer::ApplyVariations(TBaseLayer* aLayer) {
  // Only the one record found for the layer's location is applied; without a match the font stays
  // as it is.
  const TOpenTypeFeatureVariation* variation =
      fFeatureSet->Variations().FindReplacement(aLayer->Tuple(), TLookupType::ltGSUB);
  if (!variation) return;
  const TVarFeatureSubstitutions& substitutions = variation->Substitutions();
  for (int32_t i = 0; i < substitutions.Count(); ++i) {
    // A substitution may have no replacing feature.
    TOpenTypeFeature* feature = substitutions.Get(i)->FeatureTo;
    if (!feature) continue;
    for (TAbstractFeatureSetLookup* lookup : feature->Lookups().Items()) lookup->MoveCodepoints();
  }
}

// Tries names from the most to the least specific: the master's own, the style name of an instance
// at the location, a master lying there, and last the axis values as text.
std::string TFontContainer::GetLayerName(TBaseLayer* aLayer) {
  if (aLayer->IsMaster()) return aLayer->Name();
  TVarCoordinates coordinates;
  // Instances are searched by coordinates, while a layer carries a tuple, so the tuple is
  // converted first.
  fVariationAxes.SetCoordinates(coordinates, aLayer->Tuple(), true);
  TVarInstance* instance = nullptr;
  if (fVarInstances->FindByCoordinates(coordinates, instance)) {
    const std::string name = instance->StyleName.DefaultName();
    // An instance without a style name does not end the search.
    if (!name.empty()) return name;
  }
  TFontMaster* master = nullptr;
  if (fFontMasters->FindByTuple(aLayer->Tuple(), master)) return master->Name();
  return fVariationAxes.DisplayName(aLayer->Tuple());
}

// ---------------------------------------------------------------- importing a master

void TFontContainer::ImportMaster(TFontContainer& aSource, const TVarCoordinates& aCoordinates) {
  TFontMaster* source = aSource.FontMasters().DefaultMaster();
  if (!source) RaiseFontException("The font to import as a master has no default master.");
  // Checked before a master is added, so a location with the wrong number of values leaves the
  // font unchanged.
  if (aCoordinates.Count() != fVariationAxes.Used())
    RaiseFontExceptionFmt("The master location %s does not fit the axes in use.",
                          {fVariationAxes.DisplayName(aCoordinates)});
  TFontMaster* master = nullptr;
  if (fFontMasters->Count() > 0) {
    master = fFontMasters->AddMaster();
    master->SetCoordinates(aCoordinates);
  } else {
    // The first master of a font becomes its default and its current layer.
    master = fFontMasters->AddDefault();
    fLayerInstance.SetLayer(master);
  }
  BeginUpdate();
  try {
    master->SetName(source->Name());
    master->Metrics().Assign(source->Metrics());
    master->MetricsEx().Assign(source->MetricsEx());
    master->SetNote(source->Note());
    const TVarInstance& sourceInstance = aSource.GetDefaultVarInstance();
    TVarInstance* existing = nullptr;
    // Read before ForceInstance, after which an instance at the location is found in any case.
    const bool include =
        fVarInstances->FindByCoordinates(aCoordinates, existing) ? existing->Include : sourceInstance.Include;
    TVarInstance* instance = fVarInstances->ForceInstance(aCoordinates);
    instance->Assign(sourceInstance);
    // Assign has just overwritten both the Include flag and the coordinates with those of the
    // source. An instance that was excluded here stays excluded even if the source's is included,
    // and its coordinates must be those of this design space.
    instance->Include = include;
    instance->Coordinates.Assign(aCoordinates);
    // A font that already has glyphs or another master receives only layers for matching glyphs;
    // an empty one takes over the glyphs and tables of the source as a whole.
    if (Count() > 0 || fFontMasters->Count() > 1) {
      ImportMasterData(master, aSource, source);
    } else {
      fIsSymbol = aSource.fIsSymbol;
      fTags.Assign(aSource.fTags);
      fGlobalMetrics.Assign(aSource.fGlobalMetrics);
      // The copied glyph anchors name their anchor classes by id, so the ids must be current
      // before the glyphs are copied.
      aSource.FeatureSet().AnchorClasses().RebuildIds();
      AssignGlyphsAndTables(aSource);
    }
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TFontContainer::ImportMasterData(TFontMaster* aDstMaster, TFontContainer& aSrcContainer,
                                      TFontMaster* aSrcMaster) {
  for (TGlyphContainer* sourceGlyph : aSrcContainer.List()) {
    TGlyphContainer* glyph = nullptr;
    const int32_t codepoint = sourceGlyph->PreferredCodePoint();
    // The preferred code point decides first; the name is tried only if that finds nothing. Source
    // glyphs matching neither way are left out, as no glyphs are added here.
    if (codepoint < 0 || !GlyphByCodepoint(codepoint, glyph)) glyph = nullptr;
    if (!glyph && !GlyphByName(sourceGlyph->Name(), glyph)) continue;
    TGlyphLayerMaster* sourceLayer = sourceGlyph->Layers()->FindByMaster(aSrcMaster);
    // Without interpolation: an interpolated layer is never empty.
    TGlyphLayerMaster* layer = glyph->Layers()->ForceMaster(aDstMaster, false);
    // An outline already present is kept, so when two source glyphs lead to the same glyph, the
    // first one with an outline wins. The layer for the new master exists even if there is nothing
    // to copy.
    if (!sourceLayer || !layer->Outline().IsEmpty()) continue;
    layer->CopyFrom(*sourceLayer);
    const TTagObject& sourceTag = sourceGlyph->TagObject();
    // The tag goes over by colour, because a tag index counts in the tag list of its own font.
    if (sourceTag.Available() && !sourceTag.EqualsEx(glyph->TagObject()))
      layer->TagObject().SetTagIndex(fTags.ForceColor(sourceTag.TagColor()));
  }
  // Follows the glyph loop, so the new master's glyph layers are in place when the feature data is
  // imported.
  fFeatureSet->ImportMaster(aDstMaster, aSrcContainer.FeatureSet(), aSrcMaster);
}

// ---------------------------------------------------------------- ranges and classes

void TFontContainer::UpdateAxesValues() {
  fVariationAxes.RebuildIds();
  const int count = fVariationAxes.Count();
  // One range per axis index, in user values, with those of global axes left empty. The ranges are
  // collected in full before an axis limit is written.
  std::vector<TRange> ranges(static_cast<size_t>(count));
  TFontMaster* defaultMaster = fFontMasters->DefaultMaster();
  for (int i = 0; i < count; ++i) {
    TVariationAxis& axis = fVariationAxes.Items(i);
    if (!axis.axisUsed) continue;
    TRange& range = ranges[static_cast<size_t>(i)];
    const TAxisValueMaps& maps = axis.AxisValueMaps;
    // Only the two ends of the map are read, which covers it as long as its entries are in order.
    if (maps.Count() > 0) {
      range.Take(maps.Items(0).fromCoordinate);
      range.Take(maps.Items(maps.Count() - 1).fromCoordinate);
    }
    const int at = axis.LocationIndex();
    for (int m = 0; m < fFontMasters->Count(); ++m) {
      TFontMaster& master = fFontMasters->Items(m);
      if (!master.Coordinates().ValidIndex(at)) continue;
      // Masters hold design values and the axis limits are user values, hence the conversion. The
      // default master also sets the axis default.
      const double user = axis.DesignSpaceToUser(master.Coordinates().Get(at));
      range.Take(user);
      if (&master == defaultMaster) axis.defaultValue = user;
    }
    if (range.Empty) {
      // Nothing to measure: the range stays and the conditions widen it.
      range.Take(axis.minValue);
      range.Take(axis.maxValue);
    }
  }
  TOpenTypeFeatureVariationList& variations = fFeatureSet->Variations();
  for (int32_t v = 0; v < variations.Count(); ++v) {
    const TVarConditions& conditions = variations.Get(v)->Conditions();
    for (int32_t c = 0; c < conditions.Count(); ++c) {
      const TVarCondition* condition = conditions.Get(c);
      const int i = condition->Axis ? condition->Axis->ItemIndex() : -1;
      // An item index alone could hit a different axis, so the condition's axis must be the very
      // object in this font's list, and in use.
      if (i < 0 || i >= count || &fVariationAxes.Items(i) != condition->Axis || !condition->Axis->axisUsed) continue;
      // Conditions may widen the range beyond the masters: masters at 300 and 700 with a condition
      // from 600 to 800 give 300 to 800.
      ranges[static_cast<size_t>(i)].Take(condition->MinValue);
      ranges[static_cast<size_t>(i)].Take(condition->MaxValue);
    }
  }
  for (int i = 0; i < count; ++i) {
    TVariationAxis& axis = fVariationAxes.Items(i);
    if (!axis.axisUsed) continue;
    axis.minValue = ranges[static_cast<size_t>(i)].Min;
    axis.maxValue = ranges[static_cast<size_t>(i)].Max;
  }
  // Tuples are recalculated last, from the new limits. A master whose number of values does not
  // fit the axes in use is left alone.
  const int used = fVariationAxes.Used();
  for (int m = 0; m < fFontMasters->Count(); ++m)
    if (fFontMasters->Items(m).Coordinates().Count() == used) fFontMasters->Items(m).RecalcTuple();
}

// Derives the weight and width classes from the instance's location. Classes without a matching
// axis in use keep their value.
void TFontContainer::UpdateAxisValues(TVarInstance& aVarInstance) {
  fVariationAxes.RebuildIds();
  bool weighted = false;
  for (int i = 0; i < fVariationAxes.Count(); ++i) {
    const TVariationAxis& axis = fVariationAxes.Items(i);
    if (!axis.axisUsed || !aVarInstance.Coordinates.ValidIndex(axis.LocationIndex())) continue;
    const double user = axis.DesignSpaceToUser(aVarInstance.Coordinates.Get(axis.LocationIndex()));
    if (axis.AxisTag == TTag("wght")) {
      // A half goes to the even neighbour in the default rounding mode: 450.5 gives 450 and 451.5
      // gives 452.
      aVarInstance.WeightClass = static_cast<int32_t>(std::nearbyint(user));
      weighted = true;
    } else if (axis.AxisTag == TTag("wdth")) {
      aVarInstance.WidthClass = WidthPercentToWidthClass(user);
    }
  }
  // Without a weight axis the font's own PANOSE weight stands.
  const uint8_t family = aVarInstance.Panose.FamilyType;
  // The PANOSE digits mean different things from family to family, so the weight digit is written
  // only for types 2 to 4.
  if (weighted && family >= 2 && family <= 4)
    aVarInstance.Panose.Weight = static_cast<uint8_t>(WeightClassToPanoseWeight(aVarInstance.WeightClass));
}

// ---------------------------------------------------------------- reduction

void TFontContainer::SubSet(TVFVariableFont& aVariableFont) {
  fVariationAxes.RebuildIds();
  // Comes first, since the code below takes master 0 when no default is set.
  if (fFontMasters->Count() == 0)
    RaiseFontExceptionFmt("No masters found in subset %s", {aVariableFont.Name()});
  TVarCoordinates uMin, uDef, uMax;
  // One value per axis in use; each is set below.
  fVariationAxes.DefaultCoordinates(uDef);
  uMin.Assign(uDef);
  uMax.Assign(uDef);
  bool discrete = false;
  for (int i = 0; i < fVariationAxes.Count(); ++i) {
    const TVariationAxis& axis = fVariationAxes.Items(i);
    if (!axis.axisUsed) continue;
    const int at = axis.LocationIndex();
    // An axis that the variable font does not name is pinned to its default, as is a discrete axis
    // without a user value.
    double lo = axis.defaultValue, def = axis.defaultValue, hi = axis.defaultValue;
    const TVFSubset* subset = aVariableFont.FindSubset(axis.Names.DefaultName());
    if (axis.axisDiscrete) discrete = true;
    if (subset) {
      const TVFSubsetIncludes includes = subset->Includes();
      // A single user value outranks minimum, default and maximum. On an axis from 100 to 900 with
      // default 400, a subset giving only a minimum of 300 yields 300, 400 and 900.
      if (includes.Contains(TVFSubsetInclude::siUserValue)) {
        lo = def = hi = subset->UserValue();
      } else if (!axis.axisDiscrete) {
        lo = includes.Contains(TVFSubsetInclude::siUserMinimum) ? subset->UserMinimum() : axis.minValue;
        def = includes.Contains(TVFSubsetInclude::siUserDefault) ? subset->UserDefault() : axis.defaultValue;
        hi = includes.Contains(TVFSubsetInclude::siUserMaximum) ? subset->UserMaximum() : axis.maxValue;
      }
    }
    const double tolerance = 1e-4;
    // Requires minimum, default and maximum in ascending order and within the axis, up to the
    // tolerance. The finite test is needed on its own: comparisons with NaN are false and would
    // let it through.
    if (!std::isfinite(lo) || !std::isfinite(def) || !std::isfinite(hi) || lo > def + tolerance ||
        def > hi + tolerance || lo < axis.minValue - tolerance || hi > axis.maxValue + tolerance)
      RaiseFontExceptionFmt("The subset of axis %s is no valid range within %s to %s: %s, %s, %s",
                            {axis.Names.DefaultName(), NumberText(axis.minValue), NumberText(axis.maxValue),
                             NumberText(lo), NumberText(def), NumberText(hi)});
    uMin.Put(at, static_cast<float>(lo));
    uDef.Put(at, static_cast<float>(def));
    uMax.Put(at, static_cast<float>(hi));
  }
  // Done before ApplySubsetRanges, so a font without a master at the pinned place is refused while
  // its masters and instances are still complete.
  if (discrete) {
    // The discrete axes must pin the font where a master lies.
    TFontMaster* defaultMaster = fFontMasters->DefaultMaster();
    if (!defaultMaster) defaultMaster = &fFontMasters->Items(0);
    TVarCoordinates dDef, location;
    fVariationAxes.UserToDesignSpace(uDef, dDef);
    // Starts from the default master and replaces only the discrete values; the other axes stay
    // where that master lies.
    location.Assign(defaultMaster->Coordinates());
    for (int i = 0; i < fVariationAxes.Count(); ++i) {
      const TVariationAxis& axis = fVariationAxes.Items(i);
      if (axis.axisUsed && axis.axisDiscrete) location.Put(axis.LocationIndex(), dDef.Get(axis.LocationIndex()));
    }
    TFontMaster* found = nullptr;
    if (!fFontMasters->FindByCoordinates(location, found))
      throw Exception(SafeFormat("No default master defined at location (%s) for variable font with discrete axis.",
                                 {fVariationAxes.DisplayName(location)}));
  }
  ApplySubsetRanges(uMin, uDef, uMax);
  if (fFontMasters->Count() == 0)
    RaiseFontExceptionFmt("No masters found in subset %s", {aVariableFont.Name()});
  // Set after the reduction, which may have rewritten the spare instance's coordinates and
  // classes.
  fVarInstances->MutableDummy().StyleName.SetDefaultName(aVariableFont.Name());
}

void TFontContainer::ApplySubsetRanges(const TVarCoordinates& aUserMin, const TVarCoordinates& aUserDef,
                                       const TVarCoordinates& aUserMax) {
  fVariationAxes.RebuildIds();
  TVarCoordinates dMin, dDef, dMax;
  // Both forms are needed below: masters, instances and feature variations are compared in design
  // values, style attributes and axis limits in user values.
  fVariationAxes.UserToDesignSpace(aUserMin, dMin);
  fVariationAxes.UserToDesignSpace(aUserDef, dDef);
  fVariationAxes.UserToDesignSpace(aUserMax, dMax);

  // Discrete axes keep only the masters at their pinned value.
  bool discrete = false;
  TVarCoordinates location;
  if (fFontMasters->DefaultMaster()) location.Assign(fFontMasters->DefaultMaster()->Coordinates());
  for (int i = 0; i < fVariationAxes.Count(); ++i) {
    TVariationAxis& axis = fVariationAxes.Items(i);
    if (!axis.axisUsed || !axis.axisDiscrete) continue;
    discrete = true;
    const int at = axis.LocationIndex();
    const float pinned = dDef.Get(at);
    if (axis.AxisTag == TTag("ital") && !SameValueE7(pinned, 0)) {
      fStyleAttributes->ElidedFallbackNames.Clear();
      fStyleAttributes->ElidedFallbackNames.SetDefaultName("Italic");
    }
    // Gathers the pinned values into the place of the future default master, which the lookup
    // after this loop must find.
    if (location.ValidIndex(at)) location.Put(at, pinned);
    // The last master is kept even if it lies elsewhere; the lookup after the loop then throws.
    for (int m = fFontMasters->Count() - 1; m >= 0; --m)
      if (!SameValueE7(fFontMasters->Items(m).Coordinates().Get(at), pinned) && fFontMasters->Count() > 1)
        DeleteMaster(m);
  }
  if (discrete) {
    TFontMaster* master = nullptr;
    if (!fFontMasters->FindByCoordinates(location, master))
      throw Exception(SafeFormat("No default master defined at location (%s) for variable font with discrete axis.",
                                 {fVariationAxes.DisplayName(location)}));
    // The former default may be among the masters just deleted.
    fFontMasters->SetDefaultMaster(master);
  }

  if (fFontMasters->Count() > 0) {
    // Masters first, then the glyph layers that follow them, then the feature values. This has to
    // precede the deletions below, while the masters beyond the new limits can still supply data.
    fFontMasters->ForceIntersections(dMin, dDef, dMax);
    for (TGlyphContainer* glyph : fItems) glyph->Layers()->ForceIntersections(*fFontMasters);
    fFeatureSet->ForceIntersections();
    TFontMaster* master = nullptr;
    // The new default is set before the outer masters go, so the deletion does not have to replace
    // a default that lies outside the limits.
    if (fFontMasters->FindByCoordinates(dDef, master)) fFontMasters->SetDefaultMaster(master);
    for (int m = fFontMasters->Count() - 1; m >= 0; --m) {
      const TVarCoordinates& c = fFontMasters->Items(m).Coordinates();
      if (c.Less(dMin) || c.More(dMax)) DeleteMaster(m);
    }
    for (int n = fVarInstances->Count() - 1; n >= 0; --n) {
      const TVarCoordinates& c = fVarInstances->Items(n).Coordinates;
      if (c.Less(dMin) || c.More(dMax)) DeleteInstance(n);
    }
    TVarInstance* atDefault = nullptr;
    // With no listed instance at the default location, the spare one stands in for it and gets its
    // classes from there.
    if (fFontMasters->DefaultMaster() &&
        !fVarInstances->FindByCoordinates(fFontMasters->DefaultMaster()->Coordinates(), atDefault)) {
      // Instances hold design coordinates.
      fVarInstances->MutableDummy().Coordinates.Assign(dDef);
      UpdateAxisValues(fVarInstances->MutableDummy());
    }
    fFeatureSet->Variations().SubSet(AsTuple(dMin), AsTuple(dMax));
    fStyleAttributes->StatAxisValues.SubSet(aUserMin, aUserMax);
    // Collected first and taken out together: aUserMin and its companions are indexed by the
    // present locations, which change as soon as an axis leaves.
    std::vector<TVariationAxis*> leaving;
    for (int i = 0; i < fVariationAxes.Count(); ++i) {
      TVariationAxis& axis = fVariationAxes.Items(i);
      if (!axis.axisUsed) continue;
      const int at = axis.LocationIndex();
      // Discrete axes leave in any case, without their SubSet being called; another axis leaves
      // when its SubSet returns false.
      if (axis.axisDiscrete || !axis.SubSet(aUserMin.Get(at), aUserDef.Get(at), aUserMax.Get(at)))
        leaving.push_back(&axis);
    }
    TakeAxesOutOfUse(leaving);
    MastersChanged();
  }
}

void TFontContainer::TruncateVariableFont() {
  // Cuts everything beyond the axes' present limits: instances and feature variations by design
  // values, style attributes by user values. Masters and the axes themselves are not touched.
  fVariationAxes.RebuildIds();
  TVarCoordinates dMin, dMax, uMin, uMax;
  fVariationAxes.SetDSMin(dMin);
  fVariationAxes.SetDSMax(dMax);
  fVariationAxes.SetUSMin(uMin);
  fVariationAxes.SetUSMax(uMax);
  for (int n = fVarInstances->Count() - 1; n >= 0; --n) {
    const TVarCoordinates& c = fVarInstances->Items(n).Coordinates;
    if (c.Less(dMin) || c.More(dMax)) DeleteInstance(n);
  }
  fFeatureSet->Variations().SubSet(AsTuple(dMin), AsTuple(dMax));
  fStyleAttributes->StatAxisValues.SubSet(uMin, uMax);
}

void TFontContainer::RemoveVar() {
  fVariationAxes.RebuildIds();
  // One master has to remain, so the first one becomes the default if none is set.
  TFontMaster* defaultMaster = fFontMasters->DefaultMaster();
  if (!defaultMaster && fFontMasters->Count() > 0) {
    defaultMaster = &fFontMasters->Items(0);
    fFontMasters->SetDefaultMaster(defaultMaster);
  }
  // Through DeleteMaster, so no glyph keeps a layer of a freed master.
  for (int m = fFontMasters->Count() - 1; m >= 0; --m)
    if (&fFontMasters->Items(m) != defaultMaster) DeleteMaster(m);
  // The point the static font is frozen at: the default master's place, or the axis defaults in a
  // font without masters.
  TVarCoordinates location;
  if (defaultMaster) location.Assign(defaultMaster->Coordinates());
  else fVariationAxes.DefaultCoordinates(location);
  // Only an instance exactly at the kept location survives; if there is none, all go. The index
  // stays valid in the loop, which deletes from the end and reaches lower indexes only after
  // passing it.
  const int keep = fVarInstances->FindByCoordinates(location);
  for (int n = fVarInstances->Count() - 1; n >= 0; --n)
    if (n != keep) DeleteInstance(n);
  // Equal minimum and maximum narrow the style attributes to a single point, given in user values.
  TVarCoordinates user;
  fVariationAxes.DesignSpaceToUser(location, user);
  fStyleAttributes->StatAxisValues.SubSet(user, user);
  // Records that do not hold at the kept location would hold everywhere
  // once their conditions go with the axes.
  fFeatureSet->Variations().SubSet(AsTuple(location), AsTuple(location));
  // Must come after the steps above, which still need the axes in use to read and convert the
  // location.
  ForceGlobalAxes();
  MastersChanged();
}

}  // namespace vc
