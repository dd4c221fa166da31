/*
 * Turns parts of a font's STAT data and export settings into the XML lines of a designspace
 * document. The Add methods of TExportBuilder decide what qualifies and queue one entry object for
 * each; Store then lets the entries write themselves into the line builder they share. Label
 * entries hold references to the STAT values and the skip list holds glyph pointers, so the font
 * must stay alive and unchanged until Store has run. Texts are checked only while being written,
 * so an exception from Store can leave part of the lines already appended.
 */
#include "export/designspace_labels.h"

#include <cmath>

#include "export/ufo_plist_values.h"
#include "fontdata/font_data_types.h"
#include "fontdata/name_data_types.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_numbers.h"
#include "variation/style_attributes.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

// An attribute or element text; FontException when XML cannot carry it.
std::string XmlText(const std::string& aText) {
  if (!IsXmlText(aText))
    throw FontException("The text \"" + XmlEscape(aText) + "\" cannot be written into a designspace document");
  return XmlEscape(aText);
}

std::string Num(double aValue) { return FloatToStrInvariant(aValue); }

// Each attribute brings its own leading blank, so the result can follow a closing quote directly
// and is empty when neither flag is set.
std::string FlagAttributes(const TStatAxisValue& aValue) {
  std::string attrs;
  if (aValue.Elidable) attrs += " elidable=\"true\"";
  if (aValue.OlderSiblingFont) attrs += " oldersibling=\"true\"";
  return attrs;
}

}  // namespace

// ---------------------------------------------------------------------------
// TStringBuilderEx

void TStringBuilderEx::Append(const std::string& aText) {
  // A negative indent counts as zero; without the clamp the cast to size_t would ask for an
  // enormous string.
  fLines.push_back(std::string(static_cast<size_t>(std::max(fIndent, 0)), ' ') + aText);
}

void TStringBuilderEx::BeginIndent(const std::string& aText) {
  if (!aText.empty()) Append(aText);
  fIndent += 2;
}

void TStringBuilderEx::EndIndent(const std::string& aText) {
  // The level drops before the text is appended, so a closing tag lines up with its opening tag:
  // opened at 4, content at 6, closed at 4 again.
  fIndent -= 2;
  if (!aText.empty()) Append(aText);
}

void TStringBuilderEx::ExportLocalisedNames(const std::string& aKey, const TSingleNameList& aNames) {
  for (int i = 0; i < aNames.Count(); ++i) {
    const TSingleName& name = aNames.Items(i);
    // The default name is skipped because both label writers already put it into the name
    // attribute; only translations become elements.
    if (name.IsDefault()) continue;
    Append("<" + aKey + " xml:lang=\"" + XmlText(LanguageIdToLocaleName(name.Language)) + "\">" + XmlText(name.Value) +
           "</" + aKey + ">");
  }
}

std::string TStringBuilderEx::Text() const { return JoinLinesCrLf(fLines); }

// ---------------------------------------------------------------------------
// Entries

void TDSLabel::ExportValue(TStringBuilderEx& aBuilder) {
  const TStatAxisValue& s = StatAxisValue;
  if (s.axisCombinations.Count() != 1) return;
  const double v = s.axisCombinations.Items(0).value;
  std::string attrs;
  // The format decides which attributes carry the numbers. A format 2 value of 400 with the range
  // 350 to 450 gives userminimum 350, uservalue 400 and usermaximum 450; format 3 adds the linked
  // value instead of a range.
  switch (s.format) {
    case 1: attrs = " uservalue=\"" + Num(v) + "\""; break;
    case 2:
      attrs = " userminimum=\"" + Num(s.rangeMinValue.GetValue()) + "\" uservalue=\"" + Num(v) +
              "\" usermaximum=\"" + Num(s.rangeMaxValue.GetValue()) + "\"";
      break;
    case 3: attrs = " uservalue=\"" + Num(v) + "\" linkeduservalue=\"" + Num(s.linkedValue) + "\""; break;
    default: return;
  }
  attrs += " name=\"" + XmlText(s.ValueNames.DefaultName()) + "\"" + FlagAttributes(s);
  // Only translated names need child elements, so a label without them closes itself on one line.
  if (s.ValueNames.NonDefaultCount() > 0) {
    aBuilder.BeginIndent("<label" + attrs + ">");
    aBuilder.ExportLabelnames(s.ValueNames);
    aBuilder.EndIndent("</label>");
  } else {
    aBuilder.Append("<label" + attrs + "/>");
  }
}

void TDSLabels4::ExportValue(TStringBuilderEx& aBuilder) {
  const TStatAxisValue& s = StatAxisValue;
  aBuilder.BeginIndent("<label name=\"" + XmlText(s.ValueNames.DefaultName()) + "\"" + FlagAttributes(s) + ">");
  aBuilder.BeginIndent("<location>");
  for (int i = 0; i < s.axisCombinations.Count(); ++i) {
    const TAxisItem& item = s.axisCombinations.Items(i);
    // A pair without an axis, or on an axis not in use, is left out; the null test must come
    // first. If no pair remains, the location element is still written, but empty.
    if (!item.axis || !item.axis->axisUsed) continue;
    // STAT values are user values, and a label's location must say so.
    aBuilder.Append("<dimension name=\"" + XmlText(item.axis->Names.DefaultName()) + "\" uservalue=\"" +
                    Num(item.value) + "\"/>");
  }
  aBuilder.EndIndent("</location>");
  aBuilder.ExportLabelnames(s.ValueNames);
  aBuilder.EndIndent("</label>");
}

void TDSRulesFeature::ExportValue(TStringBuilderEx& aBuilder) {
  aBuilder.Append("<key>com.github.fonttools.varLib.featureVarsFeatureTag</key>");
  // OpenType pads short tags with blanks to four characters; Trim takes the padding off again.
  aBuilder.Append("<string>" + XmlText(Trim(TagToString(RulesFeature))) + "</string>");
}

void TDSLocationItalic::ExportValue(TStringBuilderEx& aBuilder) {
  aBuilder.Append("<key>org.statmake.additionalLocations</key>");
  aBuilder.BeginIndent("<dict>");
  aBuilder.Append("<key>Italic</key>");
  aBuilder.Append(std::string("<integer>") + (Italic ? "1" : "0") + "</integer>");
  aBuilder.EndIndent("</dict>");
}

void TDSLibSkipExportGlyphs::ExportValue(TStringBuilderEx& aBuilder) {
  aBuilder.Append("<key>public.skipExportGlyphs</key>");
  aBuilder.BeginIndent("<array>");
  // The names are read here and not when the entry was made, so they are the ones the glyphs have
  // at Store time.
  for (TGlyphContainer* g : Glyphs) aBuilder.Append("<string>" + XmlText(g->GlyphName()) + "</string>");
  aBuilder.EndIndent("</array>");
}

// ---------------------------------------------------------------------------
// TExportBuilder

void TExportBuilder::AddLabels(const TStatAxisValues& aValues, const TVariationAxis& aAxis) {
  for (int i = 0; i < aValues.Count(); ++i) {
    const TStatAxisValue& v = aValues.Items(i);
    // The count is tested here so that the next line may read the first pair.
    if (v.format < 1 || v.format > 3 || v.axisCombinations.Count() != 1) continue;
    // Axes are compared by address. The values and aAxis must therefore come from the same font
    // object; an axis of a copied font matches nothing.
    if (v.axisCombinations.Items(0).axis != &aAxis) continue;
    fItems.push_back(std::make_unique<TDSLabel>(v));
  }
}

void TExportBuilder::AddLabels4(TFontContainer& aFont) {
  const TStatAxisValues& values = aFont.StyleAttributes().StatAxisValues;
  for (int i = 0; i < values.Count(); ++i)
    if (values.Items(i).format == 4) fItems.push_back(std::make_unique<TDSLabels4>(values.Items(i)));
}

void TExportBuilder::AddRulesFeature(const TTag& aTag) {
  const std::string tag = TagToString(aTag);
  if (tag == "rvrn" || tag == "rclt") return;
  fItems.push_back(std::make_unique<TDSRulesFeature>(aTag));
}

void TExportBuilder::AddLocationItalic(TFontContainer& aFont) {
  const TVariationAxis* axis = aFont.VariationAxes().FindByTag(TTag("ital"));
  if (!axis || axis->axisUsed) return;
  // Without a best value no entry is made at all, which differs from an entry saying 0.
  const TStatAxisValue* best = aFont.StyleAttributes().StatAxisValues.GetBestValue(axis, 0);
  if (!best || best->axisCombinations.Count() != 1) return;
  // Values within 0.0001 of zero count as upright: 1 gives italic, 0.00005 does not. The sign
  // plays no part.
  fItems.push_back(std::make_unique<TDSLocationItalic>(std::fabs(best->axisCombinations.Items(0).value) > 1e-4));
}

void TExportBuilder::AddSkipExportGlyphs(TFontContainer& aFont) {
  std::vector<TGlyphContainer*> glyphs = GlyphsNotExported(aFont);
  // With no glyphs to skip, the key is left out instead of being written with an empty array.
  if (!glyphs.empty()) fItems.push_back(std::make_unique<TDSLibSkipExportGlyphs>(std::move(glyphs)));
}

void TExportBuilder::Store() {
  // The entries stay in the list, so a second call would write them all again.
  for (const auto& item : fItems) item->ExportValue(fBuilder);
}

}  // namespace vc
