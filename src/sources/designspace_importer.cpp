// The designspace reader: the document's elements in their order, each
// source UFO through the UFO importer into a temporary font merged into the
// target as a master, and the rules as GSUB feature variations.

#include "sources/designspace_importer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/glyph_tags.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "platform/file_io.h"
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

// pugixml gives an empty name for a null node or a text node, so this is false for them and strcmp
// gets a valid string.
bool Named(pugi::xml_node aNode, const char* aName) { return std::strcmp(aNode.name(), aName) == 0; }

// Each element child of aParent named aName, in document order.
template <class F>
void ForEachChild(pugi::xml_node aParent, const char* aName, F aDo) {
  // Text, comments and processing instructions between the elements are passed over. The next
  // sibling is taken only after aDo returns, so aDo must not remove the node it is given. A null
  // aParent has no first child, and aDo is then not called.
  for (pugi::xml_node c = aParent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && Named(c, aName)) aDo(c);
}

// The first element child named aName; null when none.
pugi::xml_node Child(pugi::xml_node aParent, const char* aName) {
  // A default-constructed node is null, which callers test as false.
  pugi::xml_node found;
  // The !found test ends the loop at the first match, so later elements of the same name are
  // ignored.
  for (pugi::xml_node c = aParent.first_child(); c && !found; c = c.next_sibling())
    if (c.type() == pugi::node_element && Named(c, aName)) found = c;
  return found;
}

// Lib keys are matched by their ending, so the prefix before it does not matter:
// "x.ufo2ft.featureWriters" and "y.ufo2ft.featureWriters" both match. The size test comes first
// because the unsigned subtraction would wrap for a text shorter than the suffix.
bool EndsWith(const std::string& aText, const char* aSuffix) {
  const size_t n = std::strlen(aSuffix);
  return aText.size() >= n && aText.compare(aText.size() - n, n, aSuffix) == 0;
}

// For the fixed tags of this file only: the result of the conversion is not looked at. Text from
// the document goes through StringToFeatureTag with its result tested, as in
// TDictDSLib::ProcessPair.
TOpenTypeFeatureTagRec FeatureTag(const char* aText) {
  TOpenTypeFeatureTagRec tag;
  StringToFeatureTag(aText, tag);
  return tag;
}

// A plain cast would wrap for values outside 32 bits; here 3000000000 becomes 2147483647.
int32_t ClampToInt32(int64_t aValue) {
  return static_cast<int32_t>(std::clamp<int64_t>(aValue, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---------------------------------------------------------------------------
// The lib walkers

std::string TBaseDictDS::Location(pugi::xml_node aNode) const { return fDesignSpaceImporter->Location(aNode); }

// Dispatches one key of the root dictionary to the walker for its value. It runs in the lib step,
// after the axes and sources and before the rules, so the feature tag set here is in place when
// the rules are read.
void TDictDSLib::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  const std::string key = NodeText(aKey);
  TFontContainer& font = *fDesignSpaceImporter->FontContainer();
  if (EndsWith(key, "ufo2ft.featureWriters")) {
    if (!Named(aValue, "array")) RaiseAt(aValue, "Expecting an array: %s", {std::string(aValue.name())});
    // The array holds one dictionary per feature writer. Each gets a walker of its own, and text
    // or comments between them are skipped.
    for (pugi::xml_node item = aValue.first_child(); item; item = item.next_sibling())
      if (item.type() == pugi::node_element) TDictDSFeatureWriters(fDesignSpaceImporter).Process(item);
  } else if (EndsWith(key, "statmake.additionalLocations")) {
    TDictDSAdditionalLocations(fDesignSpaceImporter).Process(aValue);
  } else if (key == "public.skipExportGlyphs") {
    TSkipExportGlyphs(fDesignSpaceImporter, &font).Process(aValue);
  } else if (EndsWith(key, "varLib.featureVarsFeatureTag")) {
    TOpenTypeFeatureTagRec tag;
    // Text that is no valid tag leaves the rules' feature as it was.
    if (StringToFeatureTag(ReadString(aValue), tag)) fDesignSpaceImporter->SetRulesFeature(tag);
  }
}

// Handles the key "Italic" only. The value 0 gives an STAT value "Roman" linked to 1, and the
// value 1 gives an "Italic" one without a link. Anything else, such as 0.5, returns before the
// font is touched, so no axis is left behind without a value.
void TDictDSAdditionalLocations::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  if (NodeText(aKey) != "Italic") return;
  const double value = ReadNumber(aValue);
  // The tolerance accepts numbers that are not exactly 0 or 1 after parsing, such as 0.99995.
  const bool upright = std::fabs(value) < 0.0001;
  const bool italic = std::fabs(value - 1) < 0.0001;
  if (!upright && !italic) return;
  TFontContainer& font = *fDesignSpaceImporter->FontContainer();
  TVariationAxes& axes = font.VariationAxes();
  TVariationAxis* axis = axes.AddVariationAxis(-1);
  // The axis is there for the STAT table alone. ConditionAxis turns down axes not in use, so a
  // rule's condition cannot bind to it.
  axis->axisUsed = false;
  axis->AxisTag = TTag("ital");
  axis->Names.SetDefaultName("Italic");
  axes.RebuildIds();
  TStatAxisValue* stat = font.StyleAttributes().StatAxisValues.AddStatAxisValue();
  if (upright) {
    // Format 3 is the STAT form with a linked value: it ties the upright style at 0 to its italic
    // counterpart at 1.
    stat->format = 3;
    stat->ValueNames.SetDefaultName("Roman");
    // An elidable name can be left out of a composed style name, so "Bold Roman" can be shown as
    // "Bold".
    stat->Elidable = true;
    stat->linkedValue = 1;
  } else {
    stat->format = 1;
    stat->ValueNames.SetDefaultName("Italic");
  }
  stat->AddAxisValue(axis, value);
}

// ---------------------------------------------------------------------------
// TDesignSpaceImporter

TDesignSpaceImporter::TDesignSpaceImporter(TFontContainer* aFontContainer, const std::string& aResource)
    : fFontContainer(aFontContainer),
      fResource(aResource),
      fRulesFeature(FeatureTag("rvrn")) {}

void TDesignSpaceImporter::Warn(const std::string& aText) {
  LogWarning(aText);
  fWarnings.push_back(aText);
}

// A stop is final: once the handler has said yes it is not asked again, and every later call
// returns true at once. The callers rely on this to unwind through several levels.
bool TDesignSpaceImporter::CheckAbort() {
  if (fAborted) return true;
  if (!OnCheckAbortEx) return false;
  bool abort = false;
  OnCheckAbortEx(this, abort);
  fAborted = abort;
  return abort;
}

void TDesignSpaceImporter::Import() {
  pugi::xml_document document;
  // Loading and the root check come before BeginUpdate, so a file that cannot be read raises with
  // the target untouched and no update to close.
  const std::string error = fSource.Load(fResource, platform::ExtractName(fResource), document);
  if (!error.empty()) RaiseError(error);
  const pugi::xml_node root = document.document_element();
  CheckNodeName(root, "designspace");
  using TStep = void (TDesignSpaceImporter::*)(pugi::xml_node);
  // The steps run in this order, whatever the order of the elements in the document. Axes come
  // first because the labels, locations and conditions look axes up by name; lib comes before
  // rules because it can set the rules' feature tag.
  static constexpr std::pair<const char*, TStep> kSteps[] = {
      {"axes", &TDesignSpaceImporter::ReadAxes},
      {"labels", &TDesignSpaceImporter::ReadLabels},
      {"instances", &TDesignSpaceImporter::ReadInstances},
      {"sources", &TDesignSpaceImporter::ReadSources},
      {"lib", &TDesignSpaceImporter::ReadLib},
      {"rules", &TDesignSpaceImporter::ReadRules},
      {"variable-fonts", &TDesignSpaceImporter::ReadVariableFonts},
  };
  // Each BeginUpdate needs its EndUpdate. The catch block closes it and rethrows, so a failing
  // step does not leave the font in its update state.
  fFontContainer->BeginUpdate();
  try {
    for (const auto& [name, step] : kSteps) {
      const pugi::xml_node node = Child(root, name);
      // Every section is optional: a document without <rules> just goes on to the next step.
      if (!node) continue;
      if (CheckAbort()) break;
      (this->*step)(node);
      // ReadSources returns early and quietly on a stop, so the flag is tested again after the
      // step; otherwise the lib and the rules would still be read.
      if (fAborted) break;
    }
    if (!fAborted) FinishImport();
  } catch (...) {
    fFontContainer->EndUpdate();
    throw;
  }
  fFontContainer->EndUpdate();
}

// Runs once after all steps, and not at all after a stop, because it works on the finished set of
// masters, instances and glyphs.
void TDesignSpaceImporter::FinishImport() {
  TFontContainer& font = *fFontContainer;
  font.InitPalette();
  font.ProcessFontMasters();
  TVarInstances& instances = font.VarInstances();
  // Goes from the last to the first because a deletion moves the later instances down: deleting
  // index 2 while counting up would skip the one that was at 3.
  for (int i = instances.Count() - 1; i >= 0; --i)
    if (instances[i].StyleName.DefaultName().empty()) font.DeleteInstance(i);
  font.CalcCaretOffsets();
  font.CalcCombinedStates();
  font.UpdateUsageFlags(false);
}

// ---------------------------------------------------------------------------
// Common readers

double TDesignSpaceImporter::RequireNumber(pugi::xml_node aElement, const char* aName) const {
  return AttributeNumber(RequireAttribute(aElement, aName), aElement);
}

void TDesignSpaceImporter::ReadLabelNames(pugi::xml_node aElement, TSingleNameList& aNames) const {
  ForEachChild(aElement, "labelname", [&](pugi::xml_node aLabel) {
    // A missing xml:lang raises, but a locale without a positive language id only drops that one
    // name.
    const int language = LocaleNameToLanguageId(RequireAttribute(aLabel, "xml:lang").value());
    if (language > 0) aNames.ForceName(language, NodeText(aLabel));
  });
}

// Starts from the defaults of all axes and overwrites the ones the location names, so a partial
// location is still complete. With weight and width axes and only a weight dimension, width keeps
// its default.
void TDesignSpaceImporter::ReadLocation(pugi::xml_node aElement, TVarCoordinates& aCoordinates) const {
  TVariationAxes& axes = fFontContainer->VariationAxes();
  axes.DefaultCoordinates(aCoordinates);
  const pugi::xml_node location = Child(aElement, "location");
  if (!location) return;
  ForEachChild(location, "dimension", [&](pugi::xml_node aDimension) {
    const int index = axes.IndexByInternalName(RequireAttribute(aDimension, "name").value());
    // A dimension for an axis the document did not declare is ignored without a warning.
    if (index < 0) return;
    const TVariationAxis& axis = axes[index];
    // The slot in the coordinates is the axis's location index, which can differ from its index in
    // the axis list. An axis without a valid slot is skipped.
    if (!aCoordinates.ValidIndex(axis.fLocationIndex)) return;
    const pugi::xml_attribute user = aDimension.attribute("uservalue");
    // Coordinates are design values, so a user value goes through the axis map first. It wins over
    // xvalue, which is required only when uservalue is absent.
    const double value = user ? axis.UserToDesignSpace(AttributeNumber(user, aDimension))
                              : RequireNumber(aDimension, "xvalue");
    aCoordinates.Put(axis.fLocationIndex, static_cast<float>(value));
  });
}

// The first attribute that is present decides, even when its text is empty. The result identifies
// the source in messages and in the comparison with the default source.
std::string TDesignSpaceImporter::SourceName(pugi::xml_node aSource) {
  for (const char* attribute : {"name", "stylename", "filename"})
    if (const pugi::xml_attribute a = aSource.attribute(attribute)) return a.value();
  return {};
}

// ---------------------------------------------------------------------------
// Axes and labels

void TDesignSpaceImporter::ReadAxes(pugi::xml_node aAxes) {
  TFontContainer& font = *fFontContainer;
  if (const pugi::xml_attribute elided = aAxes.attribute("elidedfallbackname"))
    font.StyleAttributes().ElidedFallbackNames.SetDefaultName(elided.value());
  ForEachChild(aAxes, "axis", [&](pugi::xml_node aElement) {
    const std::string name = RequireAttribute(aElement, "name").value();
    const std::string tag = RequireAttribute(aElement, "tag").value();
    double minimum = 0, maximum = 0;
    // The presence of "values" makes the axis discrete; "minimum" and "maximum" are then not read.
    const bool discrete = static_cast<bool>(aElement.attribute("values"));
    if (discrete) {
      std::vector<float> values;
      const std::string text = aElement.attribute("values").value();
      ReadNumberList(aElement, "values", text, values);
      // Must come before front() and back(), which are undefined on an empty vector.
      if (values.empty()) RaiseAt(aElement, "Expecting a value: %s - %s", {std::string("values"), text});
      // The list may be in any order: "1 0" gives a minimum of 0 and a maximum of 1.
      std::sort(values.begin(), values.end());
      minimum = values.front();
      maximum = values.back();
    } else {
      minimum = RequireNumber(aElement, "minimum");
      maximum = RequireNumber(aElement, "maximum");
    }
    const double defaultValue = RequireNumber(aElement, "default");
    TVariationAxis* axis = font.AddVariationAxis(-1, false);
    axis->axisUsed = true;
    axis->SetInternalName(name);
    axis->Names.SetDefaultName(name);
    axis->AxisTag = TTag(tag);
    axis->minValue = minimum;
    axis->defaultValue = defaultValue;
    axis->maxValue = maximum;
    axis->axisDiscrete = discrete;
    // Only the exact text "1" hides the axis. A missing attribute reads as an empty string and
    // leaves it visible.
    axis->axisHidden = std::strcmp(aElement.attribute("hidden").value(), "1") == 0;
    ReadLabelNames(aElement, axis->Names);
    ForEachChild(aElement, "map", [&](pugi::xml_node aMap) {
      // Input is the user value and output the design value. UserToDesignSpace and
      // DesignSpaceToUser are used by the later steps, so the maps have to be in place before
      // those run.
      axis->AddMap(RequireNumber(aMap, "input"), RequireNumber(aMap, "output"));
    });
    ForEachChild(aElement, "labels", [&](pugi::xml_node aLabels) { ReadAxisLabels(aLabels, *axis); });
  });
  // Done once, after the last axis is added, so the ids cover the whole list.
  font.VariationAxes().RebuildIds();
}

void TDesignSpaceImporter::ReadAxisLabels(pugi::xml_node aLabels, TVariationAxis& aAxis) {
  int64_t ordering = 0;
  // The ordering is a 16-bit field. Text that is no number, or a number outside 0 to 65535, leaves
  // the axis's ordering as it was instead of being cut down by the cast.
  if (TryStrToInt64(aLabels.attribute("ordering").value(), ordering) && ordering >= 0 && ordering <= 0xFFFF)
    aAxis.axisOrdering = static_cast<uint16_t>(ordering);
  TStatAxisValues& values = fFontContainer->StyleAttributes().StatAxisValues;
  ForEachChild(aLabels, "label", [&](pugi::xml_node aLabel) {
    const std::string name = RequireAttribute(aLabel, "name").value();
    const double value = RequireNumber(aLabel, "uservalue");
    TStatAxisValue* stat = values.AddStatAxisValue();
    // Format 1, a single value, is the starting point. A "userminimum" raises it to 2, a range,
    // and a "linkeduservalue" to 3, a linked value. The link is tested last, so a label with both
    // ends as format 3.
    stat->format = 1;
    stat->ValueNames.SetDefaultName(name);
    stat->Elidable = IsTrueText(aLabel.attribute("elidable").value());
    stat->OlderSiblingFont = IsTrueText(aLabel.attribute("oldersibling").value());
    stat->AddAxisValue(&aAxis, value);
    if (aLabel.attribute("userminimum")) {
      stat->format = 2;
      stat->rangeMinValue.SetValue(RequireNumber(aLabel, "userminimum"));
      // Once "userminimum" is given, "usermaximum" is required: a range with one end raises.
      stat->rangeMaxValue.SetValue(RequireNumber(aLabel, "usermaximum"));
    }
    if (const pugi::xml_attribute linked = aLabel.attribute("linkeduservalue")) {
      stat->format = 3;
      stat->linkedValue = AttributeNumber(linked, aLabel);
    }
    ReadLabelNames(aLabel, stat->ValueNames);
  });
}

void TDesignSpaceImporter::ReadLabels(pugi::xml_node aLabels) {
  TVariationAxes& axes = fFontContainer->VariationAxes();
  TStatAxisValues& values = fFontContainer->StyleAttributes().StatAxisValues;
  ForEachChild(aLabels, "label", [&](pugi::xml_node aLabel) {
    const std::string name = RequireAttribute(aLabel, "name").value();
    const pugi::xml_node location = RequireChild(aLabel, "location");
    TStatAxisValue* stat = values.AddStatAxisValue();
    // Format 4 names a combination of axis values, one per dimension, where the labels of a single
    // axis use formats 1 to 3.
    stat->format = 4;
    stat->ValueNames.SetDefaultName(name);
    stat->Elidable = IsTrueText(aLabel.attribute("elidable").value());
    stat->OlderSiblingFont = IsTrueText(aLabel.attribute("oldersibling").value());
    // STAT values are user values: a design coordinate goes back through
    // the axis map.
    ForEachChild(location, "dimension", [&](pugi::xml_node aDimension) {
      const int index = axes.IndexByInternalName(RequireAttribute(aDimension, "name").value());
      if (index < 0) return;
      TVariationAxis& axis = axes[index];
      const pugi::xml_attribute user = aDimension.attribute("uservalue");
      // The reverse of ReadLocation: here the user value is taken as it is and xvalue is mapped
      // back.
      const double value = user ? AttributeNumber(user, aDimension)
                                : axis.DesignSpaceToUser(RequireNumber(aDimension, "xvalue"));
      stat->axisCombinations.ForceAxisValue(&axis, value);
    });
    ReadLabelNames(aLabel, stat->ValueNames);
  });
}

// ---------------------------------------------------------------------------
// Instances

void TDesignSpaceImporter::ReadInstances(pugi::xml_node aInstances) {
  TFontContainer& font = *fFontContainer;
  TVariationAxes& axes = font.VariationAxes();
  TVariationAxis* weight = nullptr;
  TVariationAxis* width = nullptr;
  // The weight and width axes are looked up once, before the loop. Without one of them, the
  // matching class of the instances is not set here.
  const bool hasWeight = axes.FindUsedByTag(TTag("wght"), weight);
  const bool hasWidth = axes.FindUsedByTag(TTag("wdth"), width);
  ForEachChild(aInstances, "instance", [&](pugi::xml_node aElement) {
    const pugi::xml_attribute style = aElement.attribute("stylename");
    // An instance without a style name or a location is skipped without a warning. An empty
    // <location> passes and stands for the default location.
    if (!style || !Child(aElement, "location")) return;
    TVarCoordinates coordinates;
    ReadLocation(aElement, coordinates);
    TVarInstance* instance = font.VarInstances().ForceInstance(coordinates);
    instance->StyleName.SetDefaultName(style.value());
    instance->Include = true;
    // The classes are user values, so the design coordinate goes back through the map. If the
    // weight map takes user 700 to design 150, an instance at 150 gets weight class 700.
    if (hasWeight && coordinates.ValidIndex(weight->fLocationIndex))
      instance->WeightClass = ClampToInt32(RoundToInt(weight->DesignSpaceToUser(coordinates[weight->fLocationIndex])));
    if (hasWidth && coordinates.ValidIndex(width->fLocationIndex))
      instance->WidthClass = WidthPercentToWidthClass(width->DesignSpaceToUser(coordinates[width->fLocationIndex]));
  });
}

// ---------------------------------------------------------------------------
// Sources

void TDesignSpaceImporter::ReadSources(pugi::xml_node aSources) {
  TFontContainer& font = *fFontContainer;
  TVariationAxes& axes = font.VariationAxes();
  // Collected first because the list is walked twice: once to find the default master, then for
  // the rest. The vector must not change afterwards, since defaultSource points into it.
  std::vector<pugi::xml_node> sources;
  ForEachChild(aSources, "source", [&](pugi::xml_node aSource) { sources.push_back(aSource); });
  // The progress of the whole import is shared out among the sources (the
  // blanks between them are nodes too, but take no time).
  fSourceCount = static_cast<int32_t>(sources.size());
  fSourcesProcessed = 0;
  // A sparse source holds a named layer of a master UFO, which the UFO
  // reader does not read: it would come in as a copy of the default layer.
  const auto sparse = [](pugi::xml_node aSource) { return static_cast<bool>(aSource.attribute("layer")); };

  // The master at the default location first.
  std::string defaultName;
  // Stays null when no source lies at the default location.
  const pugi::xml_node* defaultSource = nullptr;
  TVarCoordinates coordinates;
  for (const pugi::xml_node& source : sources) {
    // One default master is enough: as soon as the font has a master, the search ends.
    if (font.FontMasters().Count() > 0) break;
    if (sparse(source)) continue;
    ReadLocation(source, coordinates);
    if (!axes.IsDefault(coordinates)) continue;
    if (CheckAbort()) return;
    ImportSource(source, coordinates);
    // A stop inside the source returns before the bookkeeping, and the tag colours are not merged
    // either.
    if (fAborted) return;
    defaultName = SourceName(source);
    defaultSource = &source;
  }
  for (const pugi::xml_node& source : sources) {
    // Skips the source imported in the first pass, and any other source that carries the same
    // name.
    if (&source == defaultSource || SourceName(source) == defaultName) continue;
    // The first master becomes the default one, wherever the source lies.
    if (font.FontMasters().Count() == 0 && !sparse(source))
      Warn(SafeFormat("No source lies at the default location: source %s is the default master",
                      {SourceName(source)}));
    if (sparse(source)) {
      Warn(SafeFormat("Source %s: sparse layer sources are not imported", {SourceName(source)}));
      continue;
    }
    // Asked before the location is read, so a stop between two sources begins no further one.
    if (CheckAbort()) return;
    ReadLocation(source, coordinates);
    ImportSource(source, coordinates);
    if (fAborted) return;
  }
  // Needs every master's layers in place, because it compares the tag colours across all layers of
  // a glyph.
  MergeTagColors();
}

// Reads one UFO into a font of its own and merges it only when that succeeded. A failure or a stop
// thus leaves no half-read master in the target.
void TDesignSpaceImporter::ImportSource(pugi::xml_node aSource, const TVarCoordinates& aCoordinates) {
  namespace fs = std::filesystem;
  TFontContainer& font = *fFontContainer;
  const std::string name = SourceName(aSource);
  const std::string fileName = RequireAttribute(aSource, "filename").value();
  std::error_code ec;
  const fs::path folder = fs::path(fResource).parent_path();
  // A relative file name counts from the folder of the .designspace file, not from the working
  // directory. Normalising removes "." and "..": "/a/b/../c.ufo" becomes "/a/c.ufo".
  const fs::path full = fs::absolute(folder / fs::path(fileName), ec).lexically_normal();
  if (ec) RaiseAt(aSource, "Invalid characters in path");

  TFontContainer temp;
  // The temporary font gets the target's axes before the UFO is read, so both describe the same
  // design space when they are merged.
  temp.VariationAxes().Assign(font.VariationAxes());
  const int64_t count = fSourceCount;
  const int64_t processed = fSourcesProcessed;
  // Maps one source's 0 to 100 onto its share of the whole. With 4 sources and 1 done, 50 percent
  // gives (50 + 100) / 4 = 37. Count and processed are captured by value and stay fixed during
  // this source.
  temp.SetOnProgress([&font, count, processed](void* aSender, const std::string& aActivity, int aPercentage,
                                                bool aForced) {
    if (!font.OnProgress()) return;
    const int64_t scaled = count > 0 ? (aPercentage + 100 * processed) / count : aPercentage;
    font.OnProgress()(aSender, aActivity, static_cast<int>(scaled), aForced);
  });
  {
    TUFOImporter importer(&temp, full.string());
    importer.OnCheckAbort = [this](TObjectEx*, bool& aAbort) { aAbort = CheckAbort(); };
    // The first source is free to settle the curve kind; later ones are asked for the same kind,
    // so that the masters do not mix cubic and quadratic outlines.
    if (font.FontMasters().Count() > 0) importer.SetPreferredBezierCurve(fPreferredBezierCurve);
    try {
      importer.Import(false, true);
    } catch (const std::exception& e) {
      // Catches any standard exception and raises it again with the source's name in front, so the
      // user can tell which UFO failed.
      RaiseError("Source " + name + ": " + e.what());
    }
    for (const std::string& warning : importer.Warnings()) Warn("Source " + name + ": " + warning);
    // The warnings were taken over just before, so they are kept even after a stop. The temporary
    // font is dropped here without a merge.
    if (importer.Aborted() || fAborted) {
      fAborted = true;
      return;
    }
    fPreferredBezierCurve = importer.PreferredBezierCurve();
  }
  const pugi::xml_attribute style = aSource.attribute("stylename");
  // The name has to be set before the merge, while the master is still the default one of the
  // temporary font. "stylename" comes first, then "name"; without either the name is empty.
  if (TFontMaster* master = temp.FontMasters().DefaultMaster())
    master->SetName(style ? style.value() : aSource.attribute("name").value());
  font.ImportMaster(temp, aCoordinates);
  // Counts merged sources only; the next source's progress starts from it.
  ++fSourcesProcessed;
}

void TDesignSpaceImporter::MergeTagColors() {
  TFontContainer& font = *fFontContainer;
  font.BeginUpdate();
  try {
    for (TGlyphContainer* glyph : font.List()) {
      TAlphaColor color = 0;
      // Glyphs whose layers do not share one colour keep their layer tags.
      if (!glyph->Layers()->SameTagColor(color)) continue;
      glyph->Layers()->ClearTags();
      glyph->EditTagObject().SetTagIndex(font.Tags().ForceColor(color));
    }
  } catch (...) {
    font.EndUpdate();
    throw;
  }
  font.EndUpdate();
}

// ---------------------------------------------------------------------------
// Lib

void TDesignSpaceImporter::ReadLib(pugi::xml_node aLib) { TDictDSLib(this).Process(RequireChild(aLib, "dict")); }

// ---------------------------------------------------------------------------
// Rules

TVariationAxis* TDesignSpaceImporter::ConditionAxis(const std::string& aName) const {
  TVariationAxes& axes = fFontContainer->VariationAxes();
  int index = axes.IndexByInternalName(aName);
  // The display name is only a fallback, so an axis whose internal name matches wins over another
  // that is shown under that name.
  if (index < 0) index = axes.IndexByName(aName);
  if (index < 0) return nullptr;
  TVariationAxis* axis = &axes[index];
  // An axis that is not in use counts as unknown. For example, the "Italic" axis added from the
  // lib can be found by its name here, but still gives null.
  return axis->axisUsed ? axis : nullptr;
}

void TDesignSpaceImporter::ReadRules(pugi::xml_node aRules) {
  // "last" selects "rclt" and overrides a tag set by the lib, since the lib is read earlier. Any
  // other text, or none, keeps the current tag.
  if (std::strcmp(aRules.attribute("processing").value(), "last") == 0) fRulesFeature = FeatureTag("rclt");
  // The fast search serves the many GlyphByName calls in ReadRule and must be ended on both ways
  // out.
  fFontContainer->BeginFastGlyphNameSearch();
  try {
    ForEachChild(aRules, "rule", [&](pugi::xml_node aRule) { ReadRule(aRule); });
  } catch (...) {
    fFontContainer->EndFastGlyphNameSearch();
    throw;
  }
  fFontContainer->EndFastGlyphNameSearch();
}

// Builds one lookup per rule from its <sub> elements, then one feature variation per
// <conditionset>. Each variation swaps the empty feature for the substitute that holds the lookup,
// so the glyphs change only where its conditions hold.
void TDesignSpaceImporter::ReadRule(pugi::xml_node aRule) {
  TFontContainer& font = *fFontContainer;
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TAbstractFeatureSetLookup* lookup = set.AddLookup(&TGSUBSingleLookup::New);
  set.Lookups().ForceUniqueName(lookup, true);
  auto* subTable = static_cast<TGSUBSingleLookupSub*>(lookup->AddSubTable());

  // The feature every language system runs, empty, and its substitute that
  // runs the lookup where a condition set holds.
  TOpenTypeFeature* feature = set.AddFeature(fRulesFeature.Signature, false);
  set.Features().ForceUniqueName(feature);
  // A font without scripts has no language system to hang the feature on, so a "DFLT" script with
  // one language is made first.
  if (set.Scripts().Count() == 0) {
    uint32_t dflt = 0;
    TryStringToLayoutTag("DFLT", dflt);
    TOpenTypeFeatureScript* script = set.AddScript(dflt);
    set.AddLanguage(script, 0);
  }
  for (TOpenTypeFeatureScript* script : set.Scripts())
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) { aLanguage->Features().Add(feature); });
  TOpenTypeFeature* substitute = set.AddVarFeature(fRulesFeature.Signature);
  set.VarFeatures().ForceUniqueName(substitute);
  // Only the substitute gets the lookup. Adding it to the plain feature would substitute the
  // glyphs everywhere.
  substitute->Lookups().Add(lookup);

  ForEachChild(aRule, "sub", [&](pugi::xml_node aSub) {
    const pugi::xml_attribute from = aSub.attribute("name");
    const pugi::xml_attribute to = aSub.attribute("with");
    TGlyphContainer* glyphFrom = nullptr;
    TGlyphContainer* glyphTo = nullptr;
    // Both glyphs must exist under exactly the given names, so a glyph found with a differing name
    // is not accepted. A pair that fails is left out, and the others of the rule still count.
    if (!from || !to || !font.GlyphByName(from.value(), glyphFrom) || glyphFrom->Name() != from.value() ||
        !font.GlyphByName(to.value(), glyphTo) || glyphTo->Name() != to.value())
      return;
    // The unique_ptr owns the item until it is complete; release() then hands it to the subtable's
    // list.
    auto item = std::make_unique<TGSUBSimpleItem>(&set);
    item->Input().Add(set.GlyphClasses().ForceByGlyph(glyphFrom));
    item->Output().Add(set.GlyphClasses().ForceByGlyph(glyphTo));
    subTable->Items().Add(item.release());
  });
  // With no usable pair there is nothing to switch, so the condition sets are not read.
  if (subTable->Items().Count() == 0) return;

  // The sets are alternatives: each gets its own variation, while the conditions within one set
  // must all hold.
  ForEachChild(aRule, "conditionset", [&](pugi::xml_node aSet) {
    struct TRange {
      TVariationAxis* Axis;
      double Minimum;
      double Maximum;
    };
    // Conditions are gathered first and added only when the whole set is usable, so no partly
    // filled variation gets into the font.
    std::vector<TRange> ranges;
    bool dropped = false;
    ForEachChild(aSet, "condition", [&](pugi::xml_node aCondition) {
      const pugi::xml_attribute name = aCondition.attribute("name");
      if (!name) return;
      TVariationAxis* axis = ConditionAxis(name.value());
      if (!axis) {
        // One warning per set is enough: only the first unknown axis is named.
        if (!dropped)
          Warn(SafeFormat("Rule %s: condition on unknown axis %s ignored",
                          {std::string(aRule.attribute("name").value()), std::string(name.value())}));
        dropped = true;
        return;
      }
      // The document's limits are design values; conditions hold user
      // values.
      const pugi::xml_attribute minimum = aCondition.attribute("minimum");
      const pugi::xml_attribute maximum = aCondition.attribute("maximum");
      // A missing limit leaves that side open to the end of the axis. On an axis from 100 to 900,
      // a condition with only a minimum that maps to 600 becomes 600 to 900.
      ranges.push_back({axis,
                        minimum ? axis->DesignSpaceToUser(AttributeNumber(minimum, aCondition)) : axis->minValue,
                        maximum ? axis->DesignSpaceToUser(AttributeNumber(maximum, aCondition)) : axis->maxValue});
    });
    // Without the condition it names, the set would hold in more places
    // than the document says.
    if (dropped) return;
    TOpenTypeFeatureVariation* variation = set.Variations().AddVariation();
    variation->Substitutions().AddSubstitution(feature, substitute);
    for (const TRange& r : ranges) variation->Conditions().AddConditionUser(r.Axis, r.Minimum, r.Maximum);
  });
}

// ---------------------------------------------------------------------------
// Variable fonts

void TDesignSpaceImporter::ReadVariableFonts(pugi::xml_node aVariableFonts) {
  TVFVariableFonts& fonts = fFontContainer->VariableFonts();
  ForEachChild(aVariableFonts, "variable-font", [&](pugi::xml_node aElement) {
    const std::string name = RequireAttribute(aElement, "name").value();
    TVFVariableFont* vf = fonts.Add();
    vf->SetName(name);
    if (const pugi::xml_attribute file = aElement.attribute("filename")) vf->SetFileName(file.value());
    const pugi::xml_node subsets = Child(aElement, "axis-subsets");
    // Without <axis-subsets> the node is null and the loop does nothing, so the variable font is
    // kept without subsets.
    ForEachChild(subsets, "axis-subset", [&](pugi::xml_node aSubset) {
      const std::string axisName = RequireAttribute(aSubset, "name").value();
      TVFSubset* subset = vf->AddSubset();
      subset->SetName(axisName);
      // A "uservalue" fixes the axis at one point, so the range attributes are not read for that
      // subset.
      if (const pugi::xml_attribute user = aSubset.attribute("uservalue")) {
        subset->SetUserValue(AttributeNumber(user, aSubset));
        return;
      }
      // The three range attributes are independent. One that is absent is not set, so it stays
      // apart from one given as 0.
      if (const pugi::xml_attribute a = aSubset.attribute("userminimum")) subset->SetUserMinimum(AttributeNumber(a, aSubset));
      if (const pugi::xml_attribute a = aSubset.attribute("usermaximum")) subset->SetUserMaximum(AttributeNumber(a, aSubset));
      if (const pugi::xml_attribute a = aSubset.attribute("userdefault")) subset->SetUserDefault(AttributeNumber(a, aSubset));
    });
  });
}

}  // namespace vc
