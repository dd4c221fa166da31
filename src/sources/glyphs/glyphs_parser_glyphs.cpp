// The glyph level of a `.glyphs` source: glyph entries and their layers
// (master, colour-palette, brace, smart and helper layers).

#include <cmath>

#include "fontdata/font_data_types.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otspec_features.h"
#include "variation/variation_axis.h"
#include "fontdata/glyph_tags.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "sources/glyphs/glyphs_compiler.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

using F = TMetricsPropertyFlag;

// The value of "partSelection", or of "PartSelection" inside "userData".
const TGlyphsItem* PartSelectionOf(const TGlyphsItem& aLayer) {
  // The layer's own key wins over the copy in "userData". The result is null when neither is
  // there, which callers use to tell whether the layer belongs to a smart glyph's axes.
  TGlyphsItem* item = nullptr;
  if (aLayer.Children().Find("partSelection", item)) return item;
  TGlyphsItem* userData = nullptr;
  if (aLayer.Children().Find("userData", userData) && userData->Children().Find("PartSelection", item)) return item;
  return nullptr;
}

}  // namespace

// Answers from the name index alone, so a glyph is found only if ReadGlyphs or AddNamedGlyph has
// entered it. An unknown name gives null.
TGlyphContainer* TGlyphsParser::GlyphNamed(const std::string& aName) {
  const auto found = fGlyphsByName.find(aName);
  return found == fGlyphsByName.end() ? nullptr : found->second;
}

TGlyphContainer* TGlyphsParser::AddNamedGlyph(const std::string& aName) {
  TGlyphContainer* glyph = fFontContainer->AddGlyph();
  glyph->SetName(aName);
  // emplace does not replace an entry, so if the name is already taken, lookups go on returning
  // the earlier glyph.
  fGlyphsByName.emplace(aName, glyph);
  return glyph;
}

// Works in two passes: all glyphs are created and indexed first, and only then are their
// properties read, so ReadGlyph can find each one by name.
void TGlyphsParser::ReadGlyphs(const TGlyphsItem& aGlyphsItem) {
  fGlyphsByName.clear();
  fGlyphsByName.reserve(static_cast<size_t>(aGlyphsItem.Children().Count()) * 2);
  for (int i = 0; i < fFontContainer->Count(); ++i) {
    TGlyphContainer* glyph = fFontContainer->Items(i);
    fGlyphsByName.emplace(glyph->GlyphName(), glyph);
  }
  std::vector<std::string> duplicates;
  for (const TGlyphsItem* entry : aGlyphsItem.Children()) {
    const std::string name = entry->Children().ValueAsText("glyphname");
    // A repeated name still gets a glyph of its own, because ReadGlyphLayers pairs entries and
    // glyphs by index and a skipped entry would shift all that follow. The names are collected and
    // reported after the loop.
    if (GlyphNamed(name)) duplicates.push_back(name);
    TGlyphContainer* glyph = fFontContainer->AddGlyph();
    glyph->SetName(name);
    fGlyphsByName.emplace(name, glyph);
  }
  for (const std::string& name : duplicates)
    fOutput->AddWarning(nullptr, "Duplicate glyph name: %s", {name});
  for (const TGlyphsItem* entry : aGlyphsItem.Children()) ReadGlyph(*entry);
}

void TGlyphsParser::ReadGlyph(const TGlyphsItem& aGlyphItem) {
  const TGlyphsItems& keys = aGlyphItem.Children();
  const std::string name = keys.ValueAsText("glyphname");
  TGlyphContainer* glyph = GlyphNamed(name);
  if (!glyph) glyph = AddNamedGlyph(name);
  TGlyphsItem* item = nullptr;
  // A glyph is exported unless the key is present with a value other than "1".
  if (keys.Find("export", item) && item->Value() != "1") glyph->SetExportOptions({TGlyphExportOption::eoNone});
  if (fFormatVersion >= 3 && keys.Find("note", item)) glyph->SetGlyphNote(item->ValueString());
  if (keys.Find("color", item)) ReadColorLabel(*item, glyph->EditTagObject());
  if (keys.Find("unicode", item)) {
    const int32_t index = glyph->GlyphIndex();
    // Code points come as a list, as one comma-separated hexadecimal text before format 3, or as a
    // single integer from format 3 on. The text "0041,0061" adds U+0041 and U+0061; in format 3
    // the first would be the number 65.
    if (!item->Children().Empty()) {
      for (const TGlyphsItem* element : item->Children()) fFontContainer->AddCharacter(ReadUnicodeValue(*element), index);
    } else if (fFormatVersion < 3) {
      for (const std::string& part : SplitDelimitedText(item->ValueString(), ',')) {
        // The hexadecimal conversion is a method of items, so each part is placed in a temporary
        // item to use it.
        TGlyphsItem probe;
        TGlyphsItem* value = probe.AddChild({}, nullptr);
        value->SetValue(part);
        fFontContainer->AddCharacter(value->ValueAsHex(), index);
      }
    } else {
      fFontContainer->AddCharacter(item->ValueAsInteger(), index);
    }
  }
  const bool v2 = fFormatVersion == 2;
  // The sides look swapped but are not: a glyph's left edge matters when it is the right-hand
  // glyph of a pair, so the left group "A" becomes "MMK_R_A" and the right group "MMK_L_A".
  if (keys.Find(v2 ? "leftKerningGroup" : "kernLeft", item)) AddToKerningGroup("MMK_R", item->ValueString(), *glyph);
  if (keys.Find(v2 ? "rightKerningGroup" : "kernRight", item)) AddToKerningGroup("MMK_L", item->ValueString(), *glyph);
  // Both formats give expressions for the side bearings under different keys. Only the later
  // format is read for width, height and the vertical bearings.
  if (v2) {
    if (keys.Find("leftMetricsKey", item)) glyph->SetExpressionLSB(item->ValueAsMetric(name, F::mpLSB));
    if (keys.Find("rightMetricsKey", item)) glyph->SetExpressionRSB(item->ValueAsMetric(name, F::mpRSB));
  } else {
    if (keys.Find("metricLeft", item)) glyph->SetExpressionLSB(item->ValueAsMetric(name, F::mpLSB));
    if (keys.Find("metricRight", item)) glyph->SetExpressionRSB(item->ValueAsMetric(name, F::mpRSB));
    if (keys.Find("metricWidth", item)) glyph->SetExpressionAW(item->ValueAsMetric(name, F::mpAW));
    if (keys.Find("metricBottom", item)) glyph->SetExpressionBSB(item->ValueAsMetric(name, F::mpBSB));
    if (keys.Find("metricTop", item)) glyph->SetExpressionTSB(item->ValueAsMetric(name, F::mpTSB));
    if (keys.Find("metricVertWidth", item)) glyph->SetExpressionAH(item->ValueAsMetric(name, F::mpAH));
  }
  if (keys.Find("partsSettings", item)) {
    for (const TGlyphsItem* setting : item->Children()) {
      const TGlyphsItems& s = setting->Children();
      TSmartAxis* axis = glyph->SmartAxes().Add();
      axis->SetName(s.ValueAsText("name"));
      // An axis runs from 0 to 100 unless stated otherwise, and its default falls back to its
      // minimum. ApplyPartSelection may move that default when the layers are read.
      const double minimum = s.ValueAsIntegerDef("bottomValue", 0);
      axis->SetMinValue(minimum);
      axis->SetMaxValue(s.ValueAsIntegerDef("topValue", 100));
      axis->SetDefaultValue(s.ValueAsIntegerDef("defaultValue", static_cast<int32_t>(std::nearbyint(minimum))));
      axis->SetBottomName(s.ValueAsTextDef("bottomName", ""));
      axis->SetTopName(s.ValueAsTextDef("topName", ""));
    }
  }
  if (keys.Find("lastChange", item)) {
    const int64_t seconds = item->ValueAsDate();
    const bool valid = seconds > 0 && seconds <= 255485145599;
    // Converts seconds to days and adds a fixed offset: 86400 seconds give 1 + 1462 = 1463. A time
    // that is not positive or is beyond the limit gets the offset alone.
    glyph->SetLastChange(valid ? static_cast<double>(seconds) / 86400.0 + 1462.0 : 1462.0);
  }
}

// A label is either a colour given by its components, for which a tag is looked up or made, or an
// index into the fixed labels.
void TGlyphsParser::ReadColorLabel(const TGlyphsItem& aItem, TTagObject& aTagObject) {
  if (!aItem.Children().Empty()) {
    aTagObject.SetTagIndex(fFontContainer->Tags().ForceColor(aItem.ValueAsColor()));
    return;
  }
  const int32_t index = aItem.ValueAsInteger();
  // Indices 0 to 11 are used as they are and negative ones become -1, meaning no tag. From 12 on
  // the tag is left as it was.
  if (index < 12) aTagObject.SetTagIndex(index < 0 ? -1 : index);
}

// The same digits mean different characters in the two forms: "41" is U+0041 when read as
// hexadecimal and U+0029 when read as an integer.
int64_t TGlyphsParser::ReadUnicodeValue(const TGlyphsItem& aItem) const {
  return fFormatVersion < 3 ? aItem.ValueAsHex() : aItem.ValueAsInteger();
}

void TGlyphsParser::AddToKerningGroup(const std::string& aPrefix, const std::string& aGroup, TGlyphContainer& aGlyph) {
  const std::string name = aPrefix + "_" + aGroup;
  // The map holds each group's position in fKernClasses. The size before the push is the position
  // of the new group, so the push must follow directly when the name was new. The vector keeps the
  // groups in the order they were first seen.
  auto [found, added] = fKernClassIndex.emplace(name, fKernClasses.size());
  if (added) fKernClasses.push_back({name, {}});
  std::vector<TGlyphContainer*>& members = fKernClasses[found->second].second;
  // A glyph is listed once per group, however often it is added.
  for (TGlyphContainer* member : members)
    if (member == &aGlyph) return;
  members.push_back(&aGlyph);
}

// Numbers start at 0 for each glyph, as ReadLayers resets the counter: ".clr0", ".clr1" and so on.
std::string TGlyphsParser::NextColorLayerSuffix() { return ".clr" + std::to_string(fColorIndex++); }

// ---------------------------------------------------------------------------
// The layer pass

void TGlyphsParser::ReadGlyphLayers(const TGlyphsItem& aGlyphsItem) {
  // This looks over all glyphs before the first outline is read, so its result can apply to every
  // one of them.
  DetectFallbackCurveType(aGlyphsItem);
  // The loop is bounded by the entries and not by the container, which grows during the loop as
  // colour and bracket layers add glyphs of their own.
  const int count = aGlyphsItem.Children().Count();
  for (int i = 0; i < count; ++i) {
    const TGlyphsItem& entry = *aGlyphsItem.Children()[i];
    ReadLayers(*entry.Children().Needed("layers"), *fFontContainer->Items(i));
  }
  // Bracket layers of several glyphs may give condition boxes that overlap;
  // the font format applies only the first variation that matches.
  fFontContainer->FeatureSet().SplitOverlappingVariations();
}

// Reads the layers of one glyph, then turns the coordinates of its smart layers into normalized
// ones.
void TGlyphsParser::ReadLayers(const TGlyphsItem& aLayersItem, TGlyphContainer& aGlyph) {
  fColorIndex = 0;
  for (const TGlyphsItem* layer : aLayersItem.Children()) ReadLayer(*layer, aGlyph);
  if (!aGlyph.IsSmartComponent()) return;
  const TSmartAxes& axes = aGlyph.SmartAxes();
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) {
    auto* smart = dynamic_cast<TGlyphLayerSmart*>(layers[i]);
    if (!smart || smart->SmartCoordinates().Count() == 0) continue;
    // This waits until all layers are read because ApplyPartSelection, called for a primary
    // master's layer, can change the axis defaults, and that layer may come after the smart ones.
    TVarTuple tuple;
    for (int a = 0; a < axes.Count(); ++a) {
      const TVarCoordinates& c = smart->SmartCoordinates();
      // The tuple gets a value for each axis even if the layer has fewer coordinates; a missing
      // one counts as 0.
      tuple.Add(c.ValidIndex(a) ? axes.Items(a).NormalizeValue(c[a]) : 0.0);
    }
    smart->SmartTuple().Assign(tuple);
  }
}

// Decides what a layer is, and the first test that fits wins: a master's own layer, then colour
// palette, bracket, brace and smart layers, and last a helper layer. A layer without a "layerId",
// or tied to no known master, is dropped.
void TGlyphsParser::ReadLayer(const TGlyphsItem& aLayerItem, TGlyphContainer& aGlyph) {
  const TGlyphsItems& keys = aLayerItem.Children();
  TGlyphsItem* item = nullptr;
  if (!keys.Find("layerId", item)) return;
  TFontMasters& masters = fFontContainer->FontMasters();
  TFontMaster* master = nullptr;
  // A layer whose own ID is that of a master is that master's drawing. Other layers name their
  // master in "associatedMasterId".
  if (masters.FindByID(item->ValueString(), master)) {
    ReadMasterLayer(aLayerItem, aGlyph, *master);
    return;
  }
  if (!keys.Find("associatedMasterId", item) || !masters.FindByID(item->ValueString(), master)) return;
  TGlyphsItem* attr = nullptr;
  TGlyphsItem* value = nullptr;
  if (keys.Find("attr", attr)) {
    if (attr->Children().Find("colorPalette", value)) {
      int32_t index = 0;
      TPalettesList& palettes = fFontContainer->Palettes();
      // The index must lie within the first palette: with four colours, 3 is accepted and 4 drops
      // the layer. The check precedes the naming below, so a dropped layer uses up no number.
      if (!value->TryValueAsInteger(index) || palettes.Count() == 0 || index < 0 ||
          index >= palettes.Items(0).Count())
        return;
      // Each colour layer becomes a glyph of its own, such as "A.clr0", and its outline is stored
      // as an ordinary master layer of that glyph.
      TGlyphContainer* colorGlyph = AddNamedGlyph(aGlyph.GlyphName() + NextColorLayerSuffix());
      aGlyph.EditColorGlyphs().Add(colorGlyph, index);
      ReadMasterLayer(aLayerItem, *colorGlyph, *master);
      return;
    }
    if (attr->Children().Find("axisRules", value)) {
      // Alternates for design-space ranges are substituted by feature
      // variations, which the feature stages build; the layer's outline
      // goes to the one alternate glyph of its glyph.
      TGSUBSingleLookupSub* substitutions = BracketSubstitutions(*value);
      const std::string name = aGlyph.GlyphName() + ".BRACKET";
      TGlyphContainer* bracket = GlyphNamed(name);
      // The bracket glyph is shared by all bracket layers of its glyph, so it is created for the
      // first and found by name for the others.
      if (!bracket) bracket = AddNamedGlyph(name);
      // Each master can bring its own bracket layer with the same rules. The set remembers which
      // glyph was entered in which subtable, so the substitution is added once while every layer
      // still delivers its outline.
      if (fBracketInputs.emplace(substitutions, &aGlyph).second) {
        TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
        auto substitution = std::make_unique<TGSUBSimpleItem>(&set);
        substitution->Input().Add(set.GlyphClasses().ForceByGlyph(&aGlyph));
        substitution->Output().Add(set.GlyphClasses().ForceByGlyph(bracket));
        // release() hands the item over to the subtable's list, which owns it from here.
        substitutions->Items().Add(substitution.release());
      }
      ReadMasterLayer(aLayerItem, *bracket, *master);
      return;
    }
    if (attr->Children().Find("coordinates", value)) {
      TVarCoordinates coordinates;
      bool ok = false;
      try {
        ok = value->TryValueAsCoordinates(fFontContainer->VariationAxes(), coordinates);
      } catch (const EConvertError&) {
        // Coordinates that cannot be converted are treated like those that do not fit the axes:
        // the layer is skipped and the read goes on.
        ok = false;
      }
      if (!ok) return;
      TFontMaster* brace = nullptr;
      // Brace layers of different glyphs at the same place share one master. A new intermediate
      // master is added only for coordinates not met before.
      if (!masters.FindByCoordinates(coordinates, brace)) {
        brace = masters.AddMaster();
        brace->SetCoordinates(coordinates);
        masters.ForceIntermediate(brace);
      }
      ReadMasterLayer(aLayerItem, aGlyph, *brace);
      return;
    }
  }
  if (const TGlyphsItem* selection = PartSelectionOf(aLayerItem)) {
    // Once a part selection is found the layer is not tried as a helper layer, even if
    // ReadSmartLayer ignores it because the glyph has no smart axes.
    ReadSmartLayer(aLayerItem, *selection, aGlyph, *master);
    return;
  }
  ReadHelperLayer(aLayerItem, aGlyph, *master);
}

// The substitutions of the feature variation for the rules (one rule per
// axis, in axis order; limits are design values, conditions user values).
// Equal conditions share one variation.
TGSUBSingleLookupSub* TGlyphsParser::BracketSubstitutions(const TGlyphsItem& aAxisRules) {
  TVariationAxes& axes = fFontContainer->VariationAxes();
  // Rule i belongs to axis i, so a surplus rule has no axis to apply to and is reported as an
  // error.
  if (aAxisRules.Children().Count() > axes.Count()) aAxisRules.RaiseAt("More axis rules than axes");
  struct TRange {
    TVariationAxis* Axis;
    double Lower;
    double Upper;
  };
  std::vector<TRange> ranges;
  std::string key;
  for (int i = 0; i < aAxisRules.Children().Count(); ++i) {
    const TGlyphsItems& rule = aAxisRules.Children()[i]->Children();
    TVariationAxis& axis = axes[i];
    TGlyphsItem* min = nullptr;
    TGlyphsItem* max = nullptr;
    const bool hasMin = rule.Find("min", min);
    const bool hasMax = rule.Find("max", max);
    // A rule without limits restricts nothing and is left out, but its index still counts, so the
    // following rules keep their axes.
    if (!hasMin && !hasMax) continue;
    // Only a stated limit is converted to user values. An open side takes the axis extent, which
    // is already in user values.
    const double lower = hasMin ? axis.DesignSpaceToUser(min->ValueAsFloat()) : axis.minValue;
    const double upper = hasMax ? axis.DesignSpaceToUser(max->ValueAsFloat()) : axis.maxValue;
    ranges.push_back({&axis, lower, upper});
    // The key is made of converted limits, so an open side and an explicit limit at the extent
    // give the same key. A range from 600 to 900 on the first axis reads "0:600:900;".
    key += SafeFormat("%d:%s:%s;", {i, FloatToStrInvariant(lower), FloatToStrInvariant(upper)});
  }
  const auto found = fBracketSubstitutions.find(key);
  if (found != fBracketSubstitutions.end()) return found->second;

  TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
  TOpenTypeFeatureTagRec tag;
  if (!StringToFeatureTag(fFeatureEnum, tag)) StringToFeatureTag("rvrn", tag);
  if (!fBracketFeature) {
    // The feature every language system runs, empty; each variation
    // substitutes an alternate of it that runs the bracket lookup.
    fBracketFeature = set.AddFeature(tag.Signature, false);
    set.Features().ForceUniqueName(fBracketFeature);
    // With no script there would be no language to run the feature, so a default one is made
    // first.
    if (set.Scripts().Count() == 0) {
      uint32_t dflt = 0;
      TryStringToLayoutTag("DFLT", dflt);
      set.AddLanguage(set.AddScript(dflt), 0);
    }
    for (TOpenTypeFeatureScript* script : set.Scripts())
      script->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) { aLanguage->Features().Add(fBracketFeature); });
  }
  // Each new set of conditions gets its own alternate feature, lookup and subtable. The subtable
  // starts empty, and ReadLayer fills it with one substitution per glyph.
  TOpenTypeFeature* alternate = set.AddVarFeature(tag.Signature);
  set.VarFeatures().ForceUniqueName(alternate);
  TAbstractFeatureSetLookup* lookup = set.AddLookup(&TGSUBSingleLookup::New);
  set.Lookups().ForceUniqueName(lookup, true);
  alternate->Lookups().Add(lookup);
  auto* subTable = static_cast<TGSUBSingleLookupSub*>(lookup->AddSubTable());
  TOpenTypeFeatureVariation* variation = set.Variations().AddVariation();
  variation->Substitutions().AddSubstitution(fBracketFeature, alternate);
  // All ranges go into one variation and must hold together for it to apply.
  for (const TRange& r : ranges) variation->Conditions().AddConditionUser(r.Axis, r.Lower, r.Upper);
  fBracketSubstitutions.emplace(key, subTable);
  return subTable;
}

// "shapes" (format 3), else "paths" and then "components" (format 2).
void TGlyphsParser::ReadLayerOutline(const TGlyphsItem& aLayerItem, TOutlineBase& aOutline, bool aWithComponents) {
  const TGlyphsItems& keys = aLayerItem.Children();
  TGlyphsItem* item = nullptr;
  // "shapes" holds the whole outline and ends the read, so aWithComponents has an effect only on
  // the older keys.
  if (keys.Find("shapes", item)) {
    ReadShapes(*item, aOutline);
    return;
  }
  if (keys.Find("paths", item)) ReadPaths(*item, aOutline);
  if (aWithComponents && keys.Find("components", item)) ReadComponents(*item, aOutline);
}

void TGlyphsParser::ReadLayerWidth(const TGlyphsItem& aLayerItem, TBaseGlyphLayer& aLayer) {
  TGlyphsItem* item = nullptr;
  // A negative width is raised to 0. Without the key the layer keeps the width it has.
  if (aLayerItem.Children().Find("width", item)) aLayer.Metrics().InitAW(std::max(0.0, item->ValueAsFloat()));
}

// Reads the drawing behind a layer, if there is one. Callers choose whether format 2 components
// are included: master layers ask for them, helper layers do not.
void TGlyphsParser::ReadBackgroundShapes(const TGlyphsItem& aLayerItem, TGlyphLayerNew& aLayer, TFontMaster& aMaster,
                                         bool aWithComponents) {
  TGlyphsItem* background = nullptr;
  if (!aLayerItem.Children().Find("background", background)) return;
  const TGlyphsItems& keys = background->Children();
  TGlyphsItem* item = nullptr;
  TGlyphLayerNew& target = *aLayer.Background();
  ReadLayerOutline(*background, target.Outline(), aWithComponents);
  if (keys.Find("anchors", item))
    if (auto* helper = dynamic_cast<TGlyphLayerDesignHelper*>(&target)) ReadLayerAnchors(*item, helper->Anchors(), aMaster);
}

// Stores a layer's content as the drawing of one master. ReadLayer also uses this for colour and
// bracket glyphs and for brace masters, so aGlyph and aMaster need not be those the layer names.
void TGlyphsParser::ReadMasterLayer(const TGlyphsItem& aLayerItem, TGlyphContainer& aGlyph, TFontMaster& aMaster) {
  const TGlyphsItems& keys = aLayerItem.Children();
  // A layer already present for this master is reused, so a glyph has no second one for the same
  // master.
  TGlyphLayerMaster* layer = aGlyph.Layers()->FindByMaster(&aMaster);
  if (!layer) layer = aGlyph.Layers()->AddMaster(&aMaster);
  const TGlyphsItem* selection = PartSelectionOf(aLayerItem);
  // Only the primary master's layer decides the default position of the smart axes; selections on
  // other masters' layers leave it alone.
  if (aGlyph.IsSmartComponent() && aMaster.IsPrimary() && selection) ApplyPartSelection(*selection, aGlyph);
  ReadBackgroundShapes(aLayerItem, *layer, aMaster, true);
  ReadLayerWidth(aLayerItem, *layer);
  TGlyphsItem* item = nullptr;
  TGlyphsItem* other = nullptr;
  // Vertical metrics are set only when origin and height are both given. One such layer marks the
  // whole font as vertical.
  if (keys.Find("vertOrigin", item) && keys.Find("vertWidth", other)) {
    fFontContainer->SetIncludesVertical(true);
    layer->Metrics().SetVerticalOffset(item->ValueAsFloat());
    layer->Metrics().InitAH(other->ValueAsFloat());
  }
  if (keys.Find("color", item)) ReadColorLabel(*item, layer->TagObject());
  TOutlineMetrics& metrics = layer->Metrics();
  using M = TOutlineMetrics::TMetric;
  const std::pair<M, const std::string*> glyphExpressions[] = {
      {M::mLSB, &aGlyph.ExpressionLSB()}, {M::mRSB, &aGlyph.ExpressionRSB()}, {M::mTSB, &aGlyph.ExpressionTSB()},
      {M::mBSB, &aGlyph.ExpressionBSB()}, {M::mAW, &aGlyph.ExpressionAW()},   {M::mAH, &aGlyph.ExpressionAH()}};
  // A glyph-wide expression is selected first. The layer's own keys below switch the target to the
  // layer, so they must be handled after this loop.
  for (const auto& [metric, expression] : glyphExpressions)
    if (!expression->empty()) metrics.SetTarget(metric, TExpressionTarget::etGlyph);
  const std::string& name = aGlyph.GlyphName();
  const auto metricKey = [&](const char* aKey, M aMetric, F aFlag) {
    if (!keys.Find(aKey, item)) return;
    metrics.SetExpression(aMetric, item->ValueAsMetric(name, aFlag));
    metrics.SetTarget(aMetric, TExpressionTarget::etLayer);
  };
  if (fFormatVersion == 2) {
    if (keys.Find("anchors", item)) ReadAnchors(*item, *layer);
    if (keys.Find("components", item)) ReadComponents(*item, layer->Outline());
    if (keys.Find("paths", item)) ReadPaths(*item, layer->Outline());
    // Hints are read after the outline is in place, here and in the later format.
    if (keys.Find("hints", item)) ReadHints(*item, *layer);
    metricKey("leftMetricsKey", M::mLSB, F::mpLSB);
    metricKey("rightMetricsKey", M::mRSB, F::mpRSB);
    metricKey("widthMetricsKey", M::mAW, F::mpAW);
  } else {
    if (keys.Find("anchors", item)) ReadAnchors(*item, *layer);
    if (keys.Find("shapes", item)) ReadShapes(*item, layer->Outline());
    if (keys.Find("hints", item)) ReadHints(*item, *layer);
    metricKey("metricLeft", M::mLSB, F::mpLSB);
    metricKey("metricRight", M::mRSB, F::mpRSB);
    metricKey("metricWidth", M::mAW, F::mpAW);
    metricKey("metricBottom", M::mBSB, F::mpBSB);
    metricKey("metricTop", M::mTSB, F::mpTSB);
    metricKey("metricVertWidth", M::mAH, F::mpAH);
  }
}

// The value 1 puts an axis default at its minimum and 2 at its maximum. An axis that is not
// mentioned counts as 1, and another value keeps the default from the glyph's settings.
void TGlyphsParser::ApplyPartSelection(const TGlyphsItem& aPartSelection, TGlyphContainer& aGlyph) {
  TSmartAxes& axes = aGlyph.SmartAxes();
  for (int i = 0; i < axes.Count(); ++i) {
    TSmartAxis& axis = axes.Items(i);
    TGlyphsItem* item = nullptr;
    const int32_t value = aPartSelection.Children().Find(axis.Name(), item) ? item->ValueAsInteger() : 1;
    if (value == 1) axis.SetDefaultValue(axis.MinValue());
    else if (value == 2) axis.SetDefaultValue(axis.MaxValue());
  }
}

// Keeps a layer that fits no other kind as a hidden design helper of its master. It gets the name
// "Layer" if it has none, as the helper is created with a name.
void TGlyphsParser::ReadHelperLayer(const TGlyphsItem& aLayerItem, TGlyphContainer& aGlyph, TFontMaster& aMaster) {
  const TGlyphsItems& keys = aLayerItem.Children();
  std::string name = keys.ValueAsTextDef("name", "");
  if (name.empty()) name = "Layer";
  TGlyphLayerDesignHelper* layer = aGlyph.Layers()->AddHelper(&aMaster, name);
  layer->LayerVisible = false;
  ReadLayerWidth(aLayerItem, *layer);
  ReadLayerOutline(aLayerItem, layer->Outline(), true);
  TGlyphsItem* item = nullptr;
  if (keys.Find("anchors", item)) ReadLayerAnchors(*item, layer->Anchors(), aMaster);
  if (keys.Find("hints", item)) ReadHints(*item, *layer);
  ReadBackgroundShapes(aLayerItem, *layer, aMaster, false);
}

void TGlyphsParser::ReadSmartLayer(const TGlyphsItem& aLayerItem, const TGlyphsItem& aPartSelection,
                                   TGlyphContainer& aGlyph, TFontMaster& aMaster) {
  if (!aGlyph.IsSmartComponent()) return;
  TGlyphLayers& layers = *aGlyph.Layers();
  auto owned = std::make_unique<TGlyphLayerSmart>(&layers);
  owned->SetMaster(&aMaster);
  // The list takes ownership through the move, and the pointer it returns is the one to use from
  // here on.
  TGlyphLayerSmart* layer = static_cast<TGlyphLayerSmart*>(layers.Add(std::move(owned)));
  TSmartAxes& axes = aGlyph.SmartAxes();
  TVarCoordinates& coordinates = layer->SmartCoordinates();
  coordinates.Clear();
  for (int i = 0; i < axes.Count(); ++i) {
    const TSmartAxis& axis = axes.Items(i);
    TGlyphsItem* item = nullptr;
    int32_t value = 0;
    // Only the value 2 selects the top of an axis; a missing, unreadable or other value means the
    // bottom. On an axis from 0 to 100 this gives 100 or 0. One coordinate is added per axis in
    // axis order, which ReadLayers relies on when it normalizes them by index.
    const bool top = aPartSelection.Children().Find(axis.Name(), item) && item->TryValueAsInteger(value) && value == 2;
    coordinates.Add(static_cast<float>(top ? axis.MaxValue() : axis.MinValue()));
  }
  const TGlyphsItems& keys = aLayerItem.Children();
  TGlyphsItem* item = nullptr;
  if (keys.Find("name", item)) layer->SetName(item->ValueString());
  ReadLayerWidth(aLayerItem, *layer);
  ReadLayerOutline(aLayerItem, layer->Outline(), true);
  if (keys.Find("anchors", item)) ReadLayerAnchors(*item, layer->Anchors(), aMaster);
}

}  // namespace vc
