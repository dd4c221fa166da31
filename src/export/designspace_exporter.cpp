/*
 * Writes a font as a designspace document plus one UFO folder for each master. ExportToFile first
 * has BuildDocument collect the XML in fBuilder from a renamed copy of the font, saves it, and
 * then runs a TUFOExporter on the caller's font for each master. MakeMasterNames runs before both
 * parts, since the document refers to the folders by the names in fMasterNames. The order of the
 * steps matters inside the document too: ExportRules stores fRulesFeature, which ExportLib reads
 * later. An abort request is looked at between steps and between masters.
 */
#include "export/designspace_exporter.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "export/ufo_exporter.h"
#include "export/ufo_plist_values.h"
#include "fontdata/font_data_types.h"
#include "fontdata/reference_text.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "platform/file_io.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/vf_subsets.h"

namespace vc {

namespace {

std::string Text(const std::string& aText) {
  // Escaping cannot help with text that XML may not contain at all, so such text stops the export
  // instead of giving a document no parser would read.
  if (!IsXmlText(aText))
    throw FontException("The text \"" + XmlEscape(aText) + "\" cannot be written into a designspace document");
  return XmlEscape(aText);
}

std::string Num(double aValue) { return FloatToStrInvariant(aValue); }

std::string Attr(const char* aName, const std::string& aValue) {
  return std::string(" ") + aName + "=\"" + Text(aValue) + "\"";
}

std::string NumAttr(const char* aName, double aValue) { return std::string(" ") + aName + "=\"" + Num(aValue) + "\""; }

}  // namespace

// ---------------------------------------------------------------------------
// TVariationGroups

void TVariationGroups::BuildGroups(const TOpenTypeFeatureVariationList& aVariations) {
  // Variations with matching substitutions are merged, as a rule can hold several condition sets.
  // Groups keep the order of first appearance: substitutions A, B, A give two groups, the first
  // with two sets of conditions.
  for (int32_t i = 0; i < aVariations.Count(); ++i) {
    const TOpenTypeFeatureVariation* variation = aVariations[i];
    TVariationGroup* group = nullptr;
    for (const auto& g : fItems)
      if (g->Substitutions().Matches(variation->Substitutions())) {
        group = g.get();
        break;
      }
    if (!group) {
      fItems.push_back(std::make_unique<TVariationGroup>(variation->Substitutions()));
      group = fItems.back().get();
    }
    group->AddConditions(variation->Conditions());
  }
}

// ---------------------------------------------------------------------------
// TDesignSpaceExporter

void TDesignSpaceExporter::RelayProgress(const std::string& aActivity, int32_t aPercent) {
  std::string activity = aActivity;
  int32_t percent = aPercent;
  // fMasterIndex is zero or more only while ExportToFile runs the UFO exporters; otherwise text
  // and percentage pass through unchanged.
  if (fMasterCount > 0 && fMasterIndex >= 0) {
    const std::string name = static_cast<size_t>(fMasterIndex) < fMasterDisplayNames.size()
                                 ? fMasterDisplayNames[static_cast<size_t>(fMasterIndex)]
                                 : std::string();
    activity = "Master: " + name + " -> " + aActivity;
    // Each master gets an equal share of the whole. At 50 percent of the second of four masters
    // this is (50 + 100) / 4, cut to 37.
    percent = (aPercent + 100 * fMasterIndex) / fMasterCount;
  }
  fCurrentActivity = activity;
  if (fOnProgress) fOnProgress(activity, percent);
}

// Fills two lists parallel to the font's masters: the display names as they are, and names fit for
// folders. ExportSources and ExportToFile index them by master position, so this has to run again
// whenever another font or master list is used.
void TDesignSpaceExporter::MakeMasterNames(TFontContainer& aFont) {
  fMasterNames.clear();
  fMasterDisplayNames.clear();
  std::set<std::string> taken;
  TFontMasters& masters = aFont.FontMasters();
  for (int i = 0; i < masters.Count(); ++i) {
    const std::string name = masters[i].GetName();
    fMasterDisplayNames.push_back(name);
    // No separators, no "." or "..", nothing a file system refuses.
    std::string base = TSystemUtils::GetValidFileName(name);
    if (base.size() > 240) base.resize(240);
    while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80) base.pop_back();
    // An empty name would give a bare ".ufo", and the dot names mean folders themselves.
    if (base.empty() || base == "." || base == "..") base = "master";
    std::string unique = base;
    // Compared without ASCII case, because two names that differ only in case are one folder on
    // some file systems. Masters "Bold", "bold" and "BOLD" become "Bold", "bold 2" and "BOLD 3".
    for (int n = 2; taken.count(AsciiLower(unique)) > 0; ++n) unique = base + " " + std::to_string(n);
    taken.insert(AsciiLower(unique));
    fMasterNames.push_back(unique);
  }
}

void TDesignSpaceExporter::ExportLocation(TFontContainer& aFont, const TSingleList& aCoordinates) {
  TVariationAxes& axes = aFont.VariationAxes();
  // Without a used axis there is nothing to place, and no empty location element is written.
  if (axes.Used() <= 0) return;
  fBuilder.BeginIndent("<location>");
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& axis = axes[i];
    if (!axis.axisUsed) continue;
    // fLocationIndex, not the loop index, finds the axis's coordinate. A list too short for it
    // falls back to the axis default in design units, so each used axis still gets a dimension.
    const double value = aCoordinates.ValidIndex(axis.fLocationIndex) ? aCoordinates[axis.fLocationIndex] : axis.DesignSpaceDef();
    fBuilder.Append("<dimension" + Attr("name", axis.Names.DefaultName()) + NumAttr("xvalue", value) + "/>");
  }
  fBuilder.EndIndent("</location>");
}

void TDesignSpaceExporter::ExportAxes(TFontContainer& aFont) {
  TVariationAxes& axes = aFont.VariationAxes();
  const std::string elided = aFont.StyleAttributes().ElidedFallbackNames.DefaultName();
  fBuilder.BeginIndent("<axes" + (elided.empty() ? std::string() : Attr("elidedfallbackname", elided)) + ">");
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& axis = axes[i];
    if (!axis.axisUsed) continue;
    const std::string tag = Attr("tag", TagToString(axis.AxisTag));
    // A discrete axis has no range, only a list of values, which is gathered from the positions of
    // the masters. These are design values and are converted first, because the axis element holds
    // user values.
    if (axis.axisDiscrete) {
      std::vector<float> values;
      TFontMasters& masters = aFont.FontMasters();
      for (int m = 0; m < masters.Count(); ++m) {
        const TVarCoordinates& c = masters[m].Coordinates();
        if (!c.ValidIndex(axis.fLocationIndex)) continue;
        const float v = static_cast<float>(axis.DesignSpaceToUser(c[axis.fLocationIndex]));
        // Each value is listed once: masters at user values 1, 0 and 1 give, after sorting, "0 1".
        // Comparing as float also merges values that differ only beyond float precision.
        if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
      }
      std::sort(values.begin(), values.end());
      std::string list;
      for (float v : values) list += (list.empty() ? "" : " ") + Num(v);
      fBuilder.BeginIndent("<axis" + tag + NumAttr("default", axis.defaultValue) + " values=\"" + list + "\"" +
                           Attr("name", axis.Names.DefaultName()) + ">");
    } else {
      fBuilder.BeginIndent("<axis" + tag + NumAttr("minimum", axis.minValue) + NumAttr("default", axis.defaultValue) +
                           NumAttr("maximum", axis.maxValue) + Attr("name", axis.Names.DefaultName()) + ">");
    }
    fBuilder.ExportLabelnames(axis.Names);
    // The labels are collected apart from fBuilder, so that their number is known before the
    // enclosing element is opened.
    TExportBuilder labels(fBuilder);
    labels.AddLabels(aFont.StyleAttributes().StatAxisValues, axis);
    // The ordering is an attribute of the labels element, so that element is needed even without
    // labels when the ordering differs from the axis's index. An axis at index 0 with ordering 2
    // gets an element with ordering="2".
    if (labels.Count() > 0 || i != axis.axisOrdering) {
      fBuilder.BeginIndent(i != axis.axisOrdering
                               ? "<labels ordering=\"" + std::to_string(axis.axisOrdering) + "\">"
                               : std::string("<labels>"));
      labels.Store();
      fBuilder.EndIndent("</labels>");
    }
    // The map turns user values (input) into design values (output); a linear one is not written.
    if (axis.AxisValueMaps.NonLinear())
      for (const TAxisValueMap& map : axis.AxisValueMaps.All())
        fBuilder.Append("<map" + NumAttr("input", map.fromCoordinate) + NumAttr("output", map.toCoordinate) + "/>");
    fBuilder.EndIndent("</axis>");
  }
  fBuilder.EndIndent("</axes>");
}

void TDesignSpaceExporter::ExportSources(TFontContainer& aFont) {
  const std::string family = aFont.GlobalMetrics().fFontName.DefaultName();
  fBuilder.BeginIndent("<sources>");
  TFontMasters& masters = aFont.FontMasters();
  for (int i = 0; i < masters.Count(); ++i) {
    const std::string name = masters[i].GetName();
    fBuilder.BeginIndent("<source" + Attr("familyname", family) +
                         Attr("filename", "masters/" + fMasterNames[static_cast<size_t>(i)] + ".ufo") +
                         Attr("name", name) + Attr("stylename", name) + ">");
    ExportLocation(aFont, masters[i].Coordinates());
    fBuilder.EndIndent("</source>");
  }
  fBuilder.EndIndent("</sources>");
}

void TDesignSpaceExporter::ExportInstances(TFontContainer& aFont) {
  const TSingleNameList& family = aFont.GlobalMetrics().fFontName;
  fBuilder.BeginIndent("<instances>");
  TVarInstances& instances = aFont.VarInstances();
  for (int i = 0; i < instances.Count(); ++i) {
    const TVarInstance& instance = instances[i];
    // Instances that are not marked for inclusion leave no trace in the document.
    if (!instance.Include) continue;
    const std::string style = instance.StyleName.DefaultName();
    fBuilder.BeginIndent("<instance" + Attr("familyname", family.DefaultName()) +
                         Attr("filename", "instances/" + TSystemUtils::GetValidFileName(style) + ".ufo") +
                         Attr("name", style) + Attr("stylename", style) + ">");
    ExportLocation(aFont, instance.Coordinates);
    // The attributes above carry just the default names; these calls add the localised ones as
    // child elements.
    fBuilder.ExportLocalisedNames("stylename", instance.StyleName);
    fBuilder.ExportLocalisedNames("familyname", family);
    fBuilder.ExportLocalisedNames("stylemapstylename", instance.NameFontSubfamily);
    fBuilder.ExportLocalisedNames("stylemapfamilyname", instance.NameFontFamily);
    fBuilder.EndIndent("</instance>");
  }
  fBuilder.EndIndent("</instances>");
}

// Writes what a sub element can express, which is one glyph replaced by one glyph. Other lookup
// types, and items with more than one input or output position, are passed over without a message.
void TDesignSpaceExporter::ExportSubstitutions(const TVarFeatureSubstitutions& aSubstitutions) {
  for (int32_t s = 0; s < aSubstitutions.Count(); ++s) {
    const TVarFeatureSubstitution* substitution = aSubstitutions[s];
    if (!substitution->FeatureTo) continue;
    const TFeatureSetLookupReferenceList& lookups = substitution->FeatureTo->Lookups();
    for (int32_t l = 0; l < lookups.Count(); ++l) {
      auto* lookup = dynamic_cast<TGSUBSingleLookup*>(lookups[l]);
      if (!lookup) continue;
      for (int32_t t = 0; t < lookup->SubTables().Count(); ++t) {
        auto* sub = dynamic_cast<TGSUBSingleLookupSub*>(lookup->SubTables()[t]);
        if (!sub) continue;
        for (int32_t k = 0; k < sub->Items().Count(); ++k) {
          const TGSUBSimpleItem* item = sub->Items()[k];
          if (item->Input().Count() != 1 || item->Output().Count() != 1) continue;
          const TGlyphClass* in = item->Input()[0];
          const TGlyphClass* out = item->Output()[0];
          if (!in || !out || out->Glyphs().Count() == 0) continue;
          for (int32_t g = 0; g < in->Glyphs().Count(); ++g) {
            // Glyphs are paired by position in the two classes. Where the output class is shorter,
            // its first glyph steps in, so the input a, b, c with the single output x gives three
            // elements that all lead to x. The check for an empty output class above keeps index 0
            // valid.
            const TGlyphContainer* with = g < out->Glyphs().Count() ? out->Glyphs()[g] : out->Glyphs()[0];
            fBuilder.Append("<sub" + Attr("name", in->Glyphs()[g]->GlyphName()) + Attr("with", with->GlyphName()) +
                            "/>");
          }
        }
      }
    }
  }
}

void TDesignSpaceExporter::ExportRules(TFontContainer& aFont) {
  const TOpenTypeFeatureVariationList& variations = aFont.FeatureSet().Variations();
  if (variations.Count() == 0) return;
  // The document has one processing mode for all its rules, so the first substitution of the first
  // variation decides the feature; "rvrn" holds when there is none. ExportLib needs the same
  // value, which is why it is kept in a field.
  fRulesFeature = TTag("rvrn");
  const TVarFeatureSubstitutions& first = variations[0]->Substitutions();
  if (first.Count() > 0 && first[0]->FeatureFrom)
    fRulesFeature = TTag(FeatureTagToString(first[0]->FeatureFrom->Tag()));
  // "rclt" is applied after the other substitutions, which the format expresses as "last"; without
  // the attribute the rules are processed first.
  fBuilder.BeginIndent(TagToString(fRulesFeature) == "rclt" ? "<rules processing=\"last\">" : "<rules>");
  TVariationGroups groups;
  groups.BuildGroups(variations);
  for (int g = 0; g < groups.Count(); ++g) {
    const TVariationGroup& group = groups.Items(g);
    fBuilder.BeginIndent("<rule>");
    // The sets are alternatives: the rule applies as soon as one of them holds, while inside a set
    // all conditions have to hold.
    for (const TVarConditions* conditions : group.ConditionsSet()) {
      fBuilder.BeginIndent("<conditionset>");
      for (int32_t c = 0; c < conditions->Count(); ++c) {
        const TVarCondition* condition = (*conditions)[c];
        if (!condition->Axis) continue;
        const TVariationAxis& axis = *condition->Axis;
        // Conditions hold user values; the document's are design values.
        const double minimum = axis.UserToDesignSpace(condition->MinValue);
        const double maximum = axis.UserToDesignSpace(condition->MaxValue);
        std::string line = "<condition" + Attr("name", axis.Names.DefaultName());
        // A bound at the end of the axis restricts nothing and is left out; the tolerance absorbs
        // rounding from the conversion. On a design range of 0 to 1000, a condition from 600 to
        // 1000 gets only minimum="600".
        if (std::fabs(minimum - axis.DesignSpaceMin()) > 1e-4) line += NumAttr("minimum", minimum);
        if (std::fabs(maximum - axis.DesignSpaceMax()) > 1e-4) line += NumAttr("maximum", maximum);
        fBuilder.Append(line + "/>");
      }
      fBuilder.EndIndent("</conditionset>");
    }
    ExportSubstitutions(group.Substitutions());
    fBuilder.EndIndent("</rule>");
  }
  fBuilder.EndIndent("</rules>");
}

void TDesignSpaceExporter::ExportVariableFonts(TFontContainer& aFont) {
  TVFVariableFonts& fonts = aFont.VariableFonts();
  if (fonts.Count() == 0) return;
  fBuilder.BeginIndent("<variable-fonts>");
  for (int i = 0; i < fonts.Count(); ++i) {
    const TVFVariableFont& vf = fonts[i];
    fBuilder.BeginIndent("<variable-font" + Attr("name", vf.Name()) +
                         (vf.FileName().empty() ? std::string() : Attr("filename", vf.FileName())) + ">");
    if (vf.Count() > 0) {
      fBuilder.BeginIndent("<axis-subsets>");
      for (int s = 0; s < vf.Count(); ++s) {
        const TVFSubset& subset = vf[s];
        std::string line = "<axis-subset" + Attr("name", subset.Name());
        const TVFSubsetIncludes inc = subset.Includes();
        // A fixed value pins the axis, so it excludes the range attributes; otherwise just the
        // limits that were set are written.
        if (inc.Contains(TVFSubsetInclude::siUserValue)) {
          line += NumAttr("uservalue", subset.UserValue());
        } else {
          if (inc.Contains(TVFSubsetInclude::siUserMinimum)) line += NumAttr("userminimum", subset.UserMinimum());
          if (inc.Contains(TVFSubsetInclude::siUserMaximum)) line += NumAttr("usermaximum", subset.UserMaximum());
          if (inc.Contains(TVFSubsetInclude::siUserDefault)) line += NumAttr("userdefault", subset.UserDefault());
        }
        fBuilder.Append(line + "/>");
      }
      fBuilder.EndIndent("</axis-subsets>");
    }
    fBuilder.EndIndent("</variable-font>");
  }
  fBuilder.EndIndent("</variable-fonts>");
}

void TDesignSpaceExporter::ExportLib(TFontContainer& aFont) {
  // Entries are collected first, so a font with none of them gets no lib element.
  TExportBuilder lib(fBuilder);
  // Relies on ExportRules having run for this font, as fRulesFeature is set there under the same
  // condition.
  if (aFont.FeatureSet().Variations().Count() > 0) lib.AddRulesFeature(fRulesFeature);
  lib.AddLocationItalic(aFont);
  lib.AddSkipExportGlyphs(aFont);
  if (lib.Count() == 0) return;
  fBuilder.BeginIndent("<lib>");
  fBuilder.BeginIndent("<dict>");
  lib.Store();
  fBuilder.EndIndent("</dict>");
  fBuilder.EndIndent("</lib>");
}

bool TDesignSpaceExporter::BuildDocument(TFontContainer& aFont) {
  // Starts from an empty builder, or a second export would append to the first document.
  fBuilder = TStringBuilderEx();
  MakeMasterNames(aFont);
  fBuilder.Append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  fBuilder.BeginIndent("<designspace format=\"5.0\">");
  // The steps run in the order in which the elements stand in the document. They form a list so
  // that one loop can check for an abort after each of them.
  const std::function<void(TFontContainer&)> steps[] = {
      [this](TFontContainer& f) { ExportAxes(f); },
      [this](TFontContainer& f) {
        TExportBuilder labels(fBuilder);
        labels.AddLabels4(f);
        if (labels.Count() == 0) return;
        fBuilder.BeginIndent("<labels>");
        labels.Store();
        fBuilder.EndIndent("</labels>");
      },
      [this](TFontContainer& f) { ExportSources(f); },
      [this](TFontContainer& f) { ExportInstances(f); },
      [this](TFontContainer& f) { ExportRules(f); },
      [this](TFontContainer& f) { ExportVariableFonts(f); },
      [this](TFontContainer& f) { ExportLib(f); },
  };
  for (const auto& step : steps) {
    step(aFont);
    // fBuilder now holds an unfinished document without its closing tag; false keeps the caller
    // from saving it.
    if (AbortRequested()) return false;
  }
  fBuilder.EndIndent("</designspace>");
  return true;
}

void TDesignSpaceExporter::ExportToFile(TFontContainer& aFontContainer, const std::string& aFile) {
  // The document names glyphs by the unique names the master UFOs get;
  // they are made on a copy, never on the caller's font.
  {
    TFontContainer copy;
    copy.BeginUpdate();
    try {
      copy.AssignVL14(aFontContainer);
      copy.ForceBasicUniqueGlyphNames();
    } catch (...) {
      // Every BeginUpdate needs its EndUpdate, also when the copying or renaming throws.
      copy.EndUpdate(false);
      throw;
    }
    copy.EndUpdate(false);
    if (BuildDocument(copy)) {
      std::string message;
      // A failed write throws before any master is exported, so no UFO folders are made for a
      // document that could not be saved.
      if (!platform::WriteFileAtomic(aFile, fBuilder.Text(), 0644, &message)) throw EInOutError(message);
    }
  }
  // Made again from the caller's font, whose masters are exported below.
  MakeMasterNames(aFontContainer);
  std::string folder = platform::ExtractFolder(aFile);
  // A file name without a folder gives "./masters/".
  folder = (folder.empty() ? std::string(".") : folder) + "/masters/";
  TFontMasters& masters = aFontContainer.FontMasters();
  fMasterCount = masters.Count();
  for (int i = 0; i < masters.Count(); ++i) {
    // Tells RelayProgress which master the coming progress calls belong to.
    fMasterIndex = i;
    TUFOExporter ufo;
    ufo.SetOnProgress([this](const std::string& aActivity, int32_t aPercent) { RelayProgress(aActivity, aPercent); });
    ufo.SetIncludeAll(false);
    ufo.ExportToFolder(aFontContainer, &masters[i], folder + fMasterNames[static_cast<size_t>(i)] + ".ufo");
    if (AbortRequested()) break;
  }
  // Ends the per-master scaling, so later reports are passed on as they come.
  fMasterIndex = -1;
}

}  // namespace vc
