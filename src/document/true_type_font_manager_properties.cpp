// The combined properties of the selected glyphs and their layers, as the
// glyph property panel shows them; the property changes of the font and of
// its selected masters, axes, axis values and instances, each made only
// when it would change something, and the localized-name replacements.

#include <string>

#include "document/font_actions_names.h"
#include "document/font_actions_properties.h"
#include "document/true_type_font_manager.h"
#include "fontdata/name_data_types.h"
#include "fontdata/glyph_tags.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/application_settings.h"
#include "variation/base_layer.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {

// Gathers what the selected glyphs and layers have in common for display, and turns edits of font,
// axis, axis value, master and instance properties into actions. A property change is routed by
// the range its property lies in, compared with the current value or the combined value of the
// items concerned, and dropped when nothing would change; otherwise a checked action is created
// and performed. Name list replacements use the same routing but skip the comparison. The
// comparison helpers answer false when unsure, so an unknown case leads to an action and not to a
// lost edit.
TCombinedGlyphProperties TTrueTypeFontManager::CalcCombinedGlyphProperties() {
  TCombinedGlyphProperties result;
  TFontContainer& font = *fFontContainer;
  const bool acrossLayers = AppSettings().EditAcrossLayers;
  for (int32_t n = 0; n < fSelectedGlyphList->Count(); ++n) {
    TGlyphContainer* glyph = font.Items(fSelectedGlyphList->Items(n));
    // A selected index without a glyph adds nothing, so it does not disturb the combined values of
    // the others.
    if (!glyph) continue;
    result.AddOTType(glyph->OTType());
    result.fZIZavi.Add(glyph->LigaCompCountUsed());
    result.AddTagGlyph(glyph->TagObject());
    result.fNote.Add(glyph->GlyphNote());

    TGlyphLayers& layers = *glyph->Layers();
    bool ownsAuxiliary = false;
    // Testing fAuxiliaryLayer in the loop condition skips the search altogether when there is no
    // auxiliary layer.
    for (int32_t i = 0; fAuxiliaryLayer && i < layers.Count(); ++i) ownsAuxiliary |= layers[i] == fAuxiliaryLayer;
    if (ownsAuxiliary) {
      // The glyph that owns the auxiliary layer shows that layer alone. The continue also skips
      // the pass across all masters below, so EditAcrossLayers has no effect for this glyph.
      CombineLayerProperties(result, *fAuxiliaryLayer, false);
      continue;
    }
    // Needs fSelectedLayerInstance to be set whenever a selected glyph gets this far; its layer
    // may be null, which the branches below allow for.
    TBaseLayer* location = fSelectedLayerInstance->Layer();
    TGlyphLayerMaster* layer = layers.FindByLayer(location);
    if (!layer && location) {
      // The glyph has no master layer at the selected location, so an instance is requested and
      // its values are marked as interpolated. The unique_ptr has to live until
      // CombineLayerProperties returns, because the layer passed there is reached through it.
      std::unique_ptr<TLayerInstance> instance = layers.InstanceNeededEx(location);
      if (instance->Layer()) CombineLayerProperties(result, *instance->Layer(), true);
    } else if (layer && !acrossLayers) {
      CombineLayerProperties(result, *layer, false);
    }
    if (acrossLayers)
      for (int32_t i = 0; i < layers.Count(); ++i)
        if (auto* master = dynamic_cast<TGlyphLayerMaster*>(layers[i])) CombineLayerProperties(result, *master, false);
  }
  return result;
}

// Adds one layer's six metrics as pairs of text and number. The text starts as the glyph's
// expression and may be replaced by the layer's own expression or by the plain number, depending
// on the metric's target. The number always comes from the layer's metrics.
void TTrueTypeFontManager::CombineLayerProperties(TCombinedGlyphProperties& aProperties, TGlyphLayerNew& aLayer,
                                                  bool aInterpolated) {
  aProperties.fInterpolated.Add(aInterpolated);
  TGlyphContainer* glyph = fFontContainer->Items(aLayer.GlyphIndex());
  // Without a glyph the texts start out empty, and the layer can still fill them in below.
  std::string texts[6];
  if (glyph) {
    texts[0] = glyph->ExpressionLSB();
    texts[1] = glyph->ExpressionRSB();
    texts[2] = glyph->ExpressionAW();
    texts[3] = glyph->ExpressionTSB();
    texts[4] = glyph->ExpressionBSB();
    texts[5] = glyph->ExpressionAH();
  }
  // A layer without a tag is left out, so it does not count as a differing value beside tagged
  // ones. The glyph's own tag is added without such a test.
  if (aLayer.TagObject().TagType() != TTagType::ttNone) aProperties.AddTagLayer(aLayer.TagObject());
  TOutlineMetrics& metrics = aLayer.Metrics();
  // The two horizontal side bearings use the slanted values. The order here, in texts and in the
  // Add calls at the end must stay the same, as one index serves all of them.
  const int32_t values[6] = {metrics.IntValueLSBSlanted(), metrics.IntValueRSBSlanted(), metrics.IntValueAW(),
                             metrics.IntValueTSB(),        metrics.IntValueBSB(),        metrics.IntValueAH()};
  for (int m = 0; m < 6; ++m) {
    // Relies on TMetric numbering the metrics from 0 to 5 in the order of the arrays.
    const auto metric = static_cast<TOutlineMetrics::TMetric>(m);
    switch (metrics.Target(metric)) {
      case TExpressionTarget::etLayer: texts[m] = metrics.Expression(metric); break;
      // With the target etValue and a value of 52 the text becomes "52", hiding any glyph
      // expression. With etLayer the layer's expression is shown, and with etGlyph or etReset the
      // glyph's text stays.
      case TExpressionTarget::etValue: texts[m] = std::to_string(values[m]); break;
      case TExpressionTarget::etGlyph:
      case TExpressionTarget::etReset: break;
    }
  }
  aProperties.fLSB.Add(texts[0], values[0]);
  aProperties.fRSB.Add(texts[1], values[1]);
  aProperties.fAW.Add(texts[2], values[2]);
  aProperties.fTSB.Add(texts[3], values[3]);
  aProperties.fBSB.Add(texts[4], values[4]);
  aProperties.fAH.Add(texts[5], values[5]);
}

// ---------------------------------------------------------------------------
// Property changes

namespace {

using P = TUniversalFontProperty;

// Both ends belong to the range.
bool InRange(P aProperty, P aFirst, P aLast) { return aProperty >= aFirst && aProperty <= aLast; }

// Keeps the low 32 bits and reads them as a signed number: 4294967297 gives 1, and -1 stays -1.
// Callers compare the result with the original to learn whether the value fits 32 bits.
int32_t Low32(int64_t aValue) { return static_cast<int32_t>(static_cast<uint32_t>(aValue)); }

// The combined location value on the axis at aIndex equals aValue.
bool LocationEquals(const TAxesLocation& aLocation, int32_t aIndex, double aValue) {
  // The index is tested before the element is read. An index outside the location gives false,
  // which lets the action run.
  return aIndex >= 0 && aIndex < static_cast<int32_t>(aLocation.size()) &&
         aLocation[static_cast<size_t>(aIndex)].Equals(aValue);
}

// Runs a new action of aType (target stFont) with the record.
void RunPropertyAction(TTrueTypeFontManager& aDoc, TActionType aType, const TChangedFontData& aChange) {
  std::unique_ptr<TActionBase> action = aDoc.CreateAction(aType, TSelectionTarget::stFont);
  // The action is created from a run-time type, so its class must be checked before the record can
  // be stored. A type registered with another class throws before anything is performed, and the
  // unique_ptr frees the action.
  auto* typed = dynamic_cast<TActionFontPropertyChangeGeneric*>(action.get());
  if (!typed) throw FontException("The action of type " + std::string(ActionTypeInfo(aType).Member) + " is not a " +
                                  ActionTypeInfo(aType).ClassName);
  // The record is stored by value, so the action does not depend on the caller's object.
  typed->fChangedFontData = aChange;
  aDoc.PerformSelectionAction(*action);
}

// Works like RunPropertyAction, but for actions that replace a whole list of localized names.
void RunSetNameAction(TTrueTypeFontManager& aDoc, TActionType aType, P aProperty, const TSingleNameList& aNames) {
  std::unique_ptr<TActionBase> action = aDoc.CreateAction(aType, TSelectionTarget::stFont);
  auto* typed = dynamic_cast<TActionFontSetSingleNameBase*>(action.get());
  if (!typed) throw FontException("The action of type " + std::string(ActionTypeInfo(aType).Member) + " is not a " +
                                  ActionTypeInfo(aType).ClassName);
  typed->fFontProperty = aProperty;
  // Lends the list by address, in contrast to the stored record above, so it must outlive the
  // PerformSelectionAction call.
  typed->fSingleNameList = &aNames;
  aDoc.PerformSelectionAction(*action);
}

// The font already holds the record's value.
bool FontHolds(TFontContainer& aFont, const TChangedFontData& c) {
  const TGlobalMetrics& g = aFont.GlobalMetrics();
  // Name properties are settled here, before the switch. Just the default name is compared; names
  // in other languages play no part.
  if (TSingleNameList* names = NameListOf(aFont, c.FontProperty)) return names->DefaultName() == c.ValueText;
  switch (c.FontProperty) {
    case P::ufpFontUnitsPerEm: return g.fUnitsPerEm == c.ValueInteger;
    case P::ufpFontRevision: return g.fFontRevision.Equals(c.ValueFixed);
    case P::ufpFontCreated: return g.fCreated == c.ValueInteger;
    case P::ufpFontModified: return g.fModified == c.ValueInteger;
    case P::ufpFontEmbedding: return g.fFontEmbedding == c.ValueInteger;
    // Sends the new text through the tag conversion and back, so both sides are compared in the
    // same form and a difference that the conversion removes does not count as a change.
    case P::ufpFontVendorID: return TagToString(g.fVendID) == TagToString(StringToTag(c.ValueText));
    case P::ufpFontUnicodeCharacterRanges:
      // All four words must match; a change in a single one is enough to run the action.
      return g.fUnicodeRange1 == RangeWord(c, 0) && g.fUnicodeRange2 == RangeWord(c, 1) &&
             g.fUnicodeRange3 == RangeWord(c, 2) && g.fUnicodeRange4 == RangeWord(c, 3);
    case P::ufpFontCodePageRanges: return g.fCodePageRange1 == RangeWord(c, 0) && g.fCodePageRange2 == RangeWord(c, 1);
    case P::ufpFontLastResort: return g.GetLastResort() == c.ValueBoolean;
    case P::ufpFontDesignLanguages: return g.fDataDlng == c.ValueText;
    case P::ufpFontSupportedLanguages: return g.fDataSlng == c.ValueText;
    case P::ufpFontUseTypoMetrics: return g.fUseTypoMetrics == c.ValueBoolean;
    // A property without a case counts as changed, so its action always runs. The other comparison
    // helpers follow the same rule.
    default: return false;
  }
}

bool AxesHold(const TCombinedAxisProperties& a, const TChangedFontData& c) {
  switch (c.FontProperty) {
    case P::ufpAxisTag: return a.fTag.IgnoreUpdate(c.ValueText);
    case P::ufpAxisName: return a.fName.IgnoreUpdate(c.ValueText);
    // The second test catches values beyond 32 bits. With an ordering of 1, a request for
    // 4294967297 narrows to 1 and would look equal, but it differs from its narrowed form and so
    // is not dropped.
    case P::ufpAxisOrdering: return a.fOrdering.Equals(Low32(c.ValueInteger)) && c.ValueInteger == Low32(c.ValueInteger);
    case P::ufpAxisHidden: return a.fAxisHidden.Equals(c.ValueBoolean);
    case P::ufpAxisDiscrete: return a.fAxisDiscrete.Equals(c.ValueBoolean);
    case P::ufpAxisMapping: return a.fAxisMappings.IgnoreUpdate(c.ValueText);
    default: return false;
  }
}

bool AxisValuesHold(const TCombinedAxisValueProperties& v, const TChangedFontData& c) {
  // False when the number does not fit 32 bits. The integer cases below then report a change
  // instead of comparing a cut-off value: 3000000000 would narrow to -1294967296.
  const bool fits = c.ValueInteger == Low32(c.ValueInteger);
  switch (c.FontProperty) {
    case P::ufpAxisValueFormat: return fits && v.fFormat.Equals(Low32(c.ValueInteger));
    case P::ufpAxisValueName: return v.fName.IgnoreUpdate(c.ValueText);
    case P::ufpAxisValueAxis: return fits && v.fAxisIndex.Equals(Low32(c.ValueInteger));
    case P::ufpAxisValueMin: return v.fValueMin.Equals(c.ValueFixed);
    case P::ufpAxisValueDefault: return v.fValueDefault.Equals(c.ValueDouble);
    case P::ufpAxisValueMax: return v.fValueMax.Equals(c.ValueFixed);
    case P::ufpAxisValueLinked: return v.fValueLinked.Equals(c.ValueDouble);
    case P::ufpAxisValueElidable: return v.fElidable.Equals(c.ValueBoolean);
    case P::ufpAxisValueOlderSiblingFont: return v.fOlderSiblingFont.Equals(c.ValueBoolean);
    default: return false;
  }
}

bool MastersHold(const TCombinedMasterProperties& m, const TChangedFontData& c) {
  const bool fits = c.ValueInteger == Low32(c.ValueInteger);
  // Each case either returns or points this at a field before its break, and the default returns,
  // so it is never null at the final comparison. A new integer case must set it too.
  const TCombinedInteger* integer = nullptr;
  switch (c.FontProperty) {
    case P::ufpMasterName: return m.fName.IgnoreUpdate(c.ValueText);
    case P::ufpMasterIncludeMetrics: return m.fIncludeMetrics.Equals(c.ValueBoolean);
    // The record's Index names the axis here, and ValueDouble holds the location on it.
    case P::ufpMasterLocation: return LocationEquals(m.fAxesLocation, c.Index, c.ValueDouble);
    case P::ufpMasterItalicAngle: return m.fItalicAngle.Equals(c.ValueDouble);
    case P::ufpMasterCaretSlope: return m.fCaretSlope.Equals(c.ValueDouble);
    case P::ufpMasterVertCaretSlope: return m.fVertCaretSlope.Equals(c.ValueDouble);
    case P::ufpMasterNote: return m.fNote.Equals(c.ValueText);
    case P::ufpMasterTypoAscender: integer = &m.fTypoAscender; break;
    case P::ufpMasterTypoDescender: integer = &m.fTypoDescender; break;
    case P::ufpMasterTypoLineGap: integer = &m.fTypoLineGap; break;
    case P::ufpMasterWinAscent: integer = &m.fWinAscent; break;
    case P::ufpMasterWinDescent: integer = &m.fWinDescent; break;
    case P::ufpMasterAscender: integer = &m.fAscender; break;
    case P::ufpMasterDescender: integer = &m.fDescender; break;
    case P::ufpMasterLineGap: integer = &m.fLineGap; break;
    case P::ufpMasterCapHeight: integer = &m.fCapHeight; break;
    case P::ufpMasterxHeight: integer = &m.fxHeight; break;
    case P::ufpMasterCaretOffset: integer = &m.fCaretOffset; break;
    case P::ufpMasterVertTypoAscender: integer = &m.fVertTypoAscender; break;
    case P::ufpMasterVertTypoDescender: integer = &m.fVertTypoDescender; break;
    case P::ufpMasterVertTypoLineGap: integer = &m.fVertTypoLineGap; break;
    case P::ufpMasterVertCaretOffset: integer = &m.fVertCaretOffset; break;
    case P::ufpMasterSubscriptXSize: integer = &m.fSubscriptXSize; break;
    case P::ufpMasterSubscriptYSize: integer = &m.fSubscriptYSize; break;
    case P::ufpMasterSubscriptXOffset: integer = &m.fSubscriptXOffset; break;
    case P::ufpMasterSubscriptYOffset: integer = &m.fSubscriptYOffset; break;
    case P::ufpMasterSuperscriptXSize: integer = &m.fSuperscriptXSize; break;
    case P::ufpMasterSuperscriptYSize: integer = &m.fSuperscriptYSize; break;
    case P::ufpMasterSuperscriptXOffset: integer = &m.fSuperscriptXOffset; break;
    case P::ufpMasterSuperscriptYOffset: integer = &m.fSuperscriptYOffset; break;
    case P::ufpMasterStrikeoutPosition: integer = &m.fStrikeoutPosition; break;
    case P::ufpMasterStrikeoutSize: integer = &m.fStrikeoutSize; break;
    case P::ufpMasterUnderlinePosition: integer = &m.fUnderlinePosition; break;
    case P::ufpMasterUnderlineThickness: integer = &m.fUnderlineThickness; break;
    default: return false;
  }
  // The common end of all integer cases, which keeps the range test in one place.
  return fits && integer->Equals(Low32(c.ValueInteger));
}

bool InstancesHold(const TCombinedInstanceProperties& i, const TChangedFontData& c) {
  const bool fits = c.ValueInteger == Low32(c.ValueInteger);
  // The order must match the enumerators from ufpInstanceTypographicFamily to
  // ufpInstanceCompatibleFull, since the position is calculated from them. A property three places
  // after the first reads fNameFontSubfamily.
  const TCombinedName* names[] = {&i.fNameTypographicFamily, &i.fNameTypographicSubfamily, &i.fNameFontFamily,
                                  &i.fNameFontSubfamily,     &i.fNameFullFontName,          &i.fNameVersion,
                                  &i.fNameUniqueFontID,      &i.fNamePostscript,            &i.fNameWWSFamily,
                                  &i.fNameWWSSubfamily,      &i.fNamePostScriptCIDFindfontName,
                                  &i.fNameCompatibleFull};
  if (InRange(c.FontProperty, P::ufpInstanceTypographicFamily, P::ufpInstanceCompatibleFull))
    return names[int(c.FontProperty) - int(P::ufpInstanceTypographicFamily)]->IgnoreUpdate(c.ValueText);
  switch (c.FontProperty) {
    case P::ufpInstanceInclude: return i.fInclude.Equals(c.ValueBoolean);
    case P::ufpInstanceName: return i.fName.IgnoreUpdate(c.ValueText);
    case P::ufpInstanceLocation: return LocationEquals(i.fAxesLocation, c.Index, c.ValueDouble);
    case P::ufpInstanceWeightClass: return fits && i.fWeightClass.Equals(Low32(c.ValueInteger));
    case P::ufpInstanceWidthClass: return fits && i.fWidthClass.Equals(Low32(c.ValueInteger));
    case P::ufpInstancePanose: return i.fPanose.Equals(c.ValuePanose);
    case P::ufpInstancePanoseField: {
      const TCombinedInteger* digits[] = {&i.fPanose.fFamilyType, &i.fPanose.fSerifStyle, &i.fPanose.fWeight,
                                          &i.fPanose.fProportion, &i.fPanose.fContrast,   &i.fPanose.fStrokeVariation,
                                          &i.fPanose.fArmStyle,   &i.fPanose.fLetterform, &i.fPanose.fMidline,
                                          &i.fPanose.fXHeight};
      // Index counts the digits from 1: 1 reads fFamilyType and 10 reads fXHeight. The bounds come
      // first in the condition, so 0 or 11 gives false without reading outside the array.
      return c.Index >= 1 && c.Index <= 10 && fits && digits[c.Index - 1]->Equals(Low32(c.ValueInteger));
    }
    case P::ufpInstanceFamilyClassification: {
      const int32_t cls = static_cast<int32_t>(RangeWord(c, 0));
      // The cast to a signed type turns a word with all bits set into -1, which the next line
      // tests for.
      const int32_t sub = static_cast<int32_t>(RangeWord(c, 1));
      // A subclass of -1 matches any current subclass. Main class 8 with -1 is thus no change for
      // instances already in class 8, whatever their subclass, while 8 with 2 also needs subclass
      // 2.
      return i.fFamilyClass.fMain.Equals(cls) && (sub == -1 || i.fFamilyClass.fSub.Equals(sub));
    }
    default: return false;
  }
}

}  // namespace

// Picks the handler by the range the property falls in. A property outside all five ranges is
// ignored without an error, so a new group of properties needs a branch here and in
// ActionFontSetSingleName.
void TTrueTypeFontManager::ActionFontPropertyChange(const TChangedFontData& aChange) {
  const P p = aChange.FontProperty;
  if (InRange(p, P::ufpFontFirst, P::ufpFontLast))
    FontGlobalPropertyChange(aChange);
  else if (InRange(p, P::ufpAxisFirst, P::ufpAxisLast))
    FontAxesPropertyChange(aChange);
  else if (InRange(p, P::ufpAxisValueFirst, P::ufpAxisValueLast))
    FontAxisValuesPropertyChange(aChange);
  else if (InRange(p, P::ufpMasterFirst, P::ufpMasterLast))
    FontMastersPropertyChange(aChange);
  else if (InRange(p, P::ufpInstanceFirst, P::ufpInstanceLast))
    FontInstancesPropertyChange(aChange);
}

// Compares with the font's own values, as there is one font and nothing to combine; the four
// handlers below compare with combined properties.
void TTrueTypeFontManager::FontGlobalPropertyChange(const TChangedFontData& aChange) {
  if (FontHolds(*fFontContainer, aChange)) return;
  RunPropertyAction(*this, TActionType::atFontPropertyChange, aChange);
}

void TTrueTypeFontManager::FontAxesPropertyChange(const TChangedFontData& aChange) {
  // The combined properties are calculated afresh for each request, so the comparison reflects the
  // current state. The temporary result lives until AxesHold has returned.
  if (AxesHold(fFontContainer->VariationAxes().CalcCombinedProperties(), aChange)) return;
  RunPropertyAction(*this, TActionType::atFontAxesPropertyChange, aChange);
}

void TTrueTypeFontManager::FontAxisValuesPropertyChange(const TChangedFontData& aChange) {
  if (AxisValuesHold(fFontContainer->StyleAttributes().StatAxisValues.CalcCombinedProperties(), aChange)) return;
  RunPropertyAction(*this, TActionType::atFontAxisValuesPropertyChange, aChange);
}

void TTrueTypeFontManager::FontMastersPropertyChange(const TChangedFontData& aChange) {
  // The combined values are used for the comparison alone; the action receives the unmodified
  // record and has to find the masters itself.
  if (MastersHold(fFontContainer->FontMasters().CalcCombinedProperties(), aChange)) return;
  RunPropertyAction(*this, TActionType::atFontMastersPropertyChange, aChange);
}

void TTrueTypeFontManager::FontInstancesPropertyChange(const TChangedFontData& aChange) {
  if (InstancesHold(fFontContainer->VarInstances().CalcCombinedProperties(), aChange)) return;
  RunPropertyAction(*this, TActionType::atFontInstancesPropertyChange, aChange);
}

// Routes by the same ranges as ActionFontPropertyChange but makes no comparison, so a list equal
// to the present one still runs an action. A property outside the ranges is ignored.
void TTrueTypeFontManager::ActionFontSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames) {
  if (InRange(aProperty, P::ufpFontFirst, P::ufpFontLast))
    FontGlobalSetSingleName(aProperty, aNames);
  else if (InRange(aProperty, P::ufpAxisFirst, P::ufpAxisLast))
    FontAxesSetSingleName(aProperty, aNames);
  else if (InRange(aProperty, P::ufpAxisValueFirst, P::ufpAxisValueLast))
    FontAxisValuesSetSingleName(aProperty, aNames);
  else if (InRange(aProperty, P::ufpMasterFirst, P::ufpMasterLast))
    FontMastersSetSingleName(aProperty, aNames);
  else if (InRange(aProperty, P::ufpInstanceFirst, P::ufpInstanceLast))
    FontInstancesSetSingleName(aProperty, aNames);
}

// The property goes along with the list because one action type serves all name properties of its
// group.
void TTrueTypeFontManager::FontGlobalSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames) {
  RunSetNameAction(*this, TActionType::atFontSetSingleName, aProperty, aNames);
}

void TTrueTypeFontManager::FontAxesSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames) {
  RunSetNameAction(*this, TActionType::atFontAxesSetSingleName, aProperty, aNames);
}

void TTrueTypeFontManager::FontAxisValuesSetSingleName(TUniversalFontProperty aProperty,
                                                       const TSingleNameList& aNames) {
  RunSetNameAction(*this, TActionType::atFontAxisValuesSetSingleName, aProperty, aNames);
}

void TTrueTypeFontManager::FontMastersSetSingleName(TUniversalFontProperty aProperty, const TSingleNameList& aNames) {
  RunSetNameAction(*this, TActionType::atFontMastersSetSingleName, aProperty, aNames);
}

void TTrueTypeFontManager::FontInstancesSetSingleName(TUniversalFontProperty aProperty,
                                                      const TSingleNameList& aNames) {
  RunSetNameAction(*this, TActionType::atFontInstancesSetSingleName, aProperty, aNames);
}

}  // namespace vc
