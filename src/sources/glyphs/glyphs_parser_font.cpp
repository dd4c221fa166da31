// The font level of a `.glyphs` source: the stages of the read, the
// top-level keys, axes, masters with their metrics and custom parameters.

#include <cmath>
#include <cstdlib>

#include "fontdata/font_data_types.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "sources/glyphs/glyphs_compiler.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// std::nearbyint follows the current rounding mode, which by default sends ties to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4, where std::lround would give 3 and 4.
int32_t RoundHalfEven(double aValue) { return static_cast<int32_t>(std::nearbyint(aValue)); }

}  // namespace

// The stages depend on each other's results. Axes and font-level parameters come before the
// masters that use them, glyph entries before their layers, and layers before the kerning and
// anchor stages. CheckAbort comes before each group of stages, so a cancelled read stops between
// them.
void TGlyphsParser::ReadFont() {
  TFontContainer& font = *fFontContainer;
  TGlobalMetrics& metrics = font.GlobalMetrics();
  const TGlyphsItems& root = fRoot->Children();
  TGlyphsItem* item = nullptr;

  CheckAbort();
  UpdateProgress(10);
  metrics.fUseTypoMetrics = false;
  fFeatureEnum = "rvrn";
  fFormatVersion = root.ValueAsIntegerDef(".formatVersion", 2);
  if (!root.Find(".formatVersion", item)) fFormatVersion = 2;
  metrics.fUnitsPerEm = root.ValueAsInteger("unitsPerEm");
  // This needs the em size just read, and must run before ReadCustomParameters, which overwrites
  // some of these fields. With a slope of 0 both script X offsets start at 0.
  InitDefaultMetrics(metrics.fUnitsPerEm, 0);
  if (root.Find("note", item)) fNote = item->ValueString();
  if (root.Find("axes", item)) ReadAxes(*item);
  // The font-level parameters have to be in place before ReadMasters, because each master starts
  // from a copy of the fields they set.
  if (root.Find("customParameters", item)) ReadCustomParameters(*item);
  // The count is still 0 only if neither the "axes" key nor an "Axes" parameter added an axis, so
  // stated axes win over implied ones.
  if (fFormatVersion == 2 && font.VariationAxes().Count() == 0) AddImplicitAxes(*root.Needed("fontMaster"));

  CheckAbort();
  UpdateProgress(15);
  // Format 2 keeps these names as plain top-level keys. "properties" is read afterwards whatever
  // the format.
  if (fFormatVersion == 2) {
    const std::pair<const char*, TSingleNameList*> names[] = {
        {"copyright", &metrics.fNameCopyright},     {"designer", &metrics.fNameDesigner},
        {"designerURL", &metrics.fNameDesignerURL}, {"manufacturer", &metrics.fNameVendor},
        {"manufacturerURL", &metrics.fNameVendorURL}};
    for (const auto& [key, list] : names)
      if (root.Find(key, item)) list->SetDefaultName(item->ValueString());
  }
  if (root.Find("properties", item)) ReadProperties(*item);
  // The source has a single date, so it serves as both the creation and the modification time.
  if (root.Find("date", item)) {
    metrics.fCreated = item->ValueAsDate();
    metrics.fModified = metrics.fCreated;
  }
  metrics.fFontName.SetDefaultName(root.ValueAsText("familyName"));
  const int32_t major = root.ValueAsInteger("versionMajor");
  const int32_t minor = root.ValueAsInteger("versionMinor");
  metrics.fFontRevision.Major = static_cast<int16_t>(major);
  // The minor version counts thousandths, while the font revision holds a fraction of 65536, hence
  // the factor 65.536. Minor 500 gives 32768, and minor 5 gives 327.68, rounded to 328. A value
  // outside 0 to 999 does not fit three decimals and becomes 0.
  metrics.fFontRevision.Minor =
      minor >= 0 && minor <= 999 ? static_cast<uint16_t>(RoundHalfEven(minor * 65.536)) : uint16_t{0};
  // The masters take one coordinate per axis, so the axis list must be complete by now.
  ReadMasters(*root.Needed("fontMaster"));

  CheckAbort();
  UpdateProgress(20);
  TGlyphsItem* glyphs = nullptr;
  // In a package the glyphs do not come from the root's own "glyphs" entry. An array is added to
  // the tree and filled by ReadPackageGlyphs, so that ReadGlyphs and ReadGlyphLayers can treat
  // both kinds of source alike. The numbers 20 and 35 match the progress values before and after
  // this stage.
  if (AsPackage) {
    glyphs = fRoot->AddChild("glyphs", nullptr);
    glyphs->SetKind(TGlyphsItemKind::ikArray);
    ReadPackageGlyphs(*glyphs, 20, 35);
  } else {
    glyphs = root.Needed("glyphs");
  }

  CheckAbort();
  UpdateProgress(35);
  // This creates the glyphs and reads their own properties. Their layers wait for ReadGlyphLayers
  // below, which needs the axis extents and the compiled features.
  ReadGlyphs(*glyphs);

  CheckAbort();
  UpdateProgress(40);
  if (root.Find("instances", item)) ReadInstances(*item);
  AddDefaultInstance();

  CheckAbort();
  UpdateProgress(45);
  if (root.Find("classes", item)) ReadClasses(*item);
  if (root.Find("featurePrefixes", item)) ReadFeaturePrefixes(*item);
  if (root.Find("features", item)) ReadFeatures(*item);

  CheckAbort();
  UpdateProgress(55);
  if (fFormatVersion == 2) font.VarInstances().ForceAxisMappings();
  // Features are compiled before the layers are read, because BracketSubstitutions adds its
  // feature to the scripts and languages that exist when it first runs, and makes a default script
  // only if there are none.
  CompileFeatures();
  font.UpdateUsageFlags(true);

  CheckAbort();
  UpdateProgress(65);
  // Bracket layers without a "min" or "max" reach to the axis' extent, so
  // the extents of the masters are set before the layers are read.
  font.UpdateAxesValues();
  // This takes the same array that ReadGlyphs took, since entries are matched to glyphs by their
  // index.
  ReadGlyphLayers(*glyphs);

  CheckAbort();
  UpdateProgress(75);
  TStyleAttributes& style = font.StyleAttributes();
  // A fallback name that is already set is kept. Otherwise the default position on the "ital" axis
  // decides: no such axis or a default of 0 gives "Regular", a default of 1 gives "Italic". The
  // small tolerance absorbs floating-point noise.
  if (!style.ElidedFallbackNames.ContainsDefault()) {
    TVariationAxis* ital = font.VariationAxes().FindByTag(TTag(std::string("ital")));
    const bool upright = !ital || std::fabs(ital->defaultValue) < 1e-7;
    style.ElidedFallbackNames.SetDefaultName(upright ? "Regular" : "Italic");
  }
  font.GenerateAxisValuesFromInstances();
  font.ProcessFontMasters();
  // The axis values are computed a second time because the layer pass may have added masters for
  // brace layers since the first call.
  font.UpdateAxesValues();

  CheckAbort();
  UpdateProgress(80);
  // ReadGlyph has collected the kerning groups glyph by glyph. They are merged before the pairs
  // are read, as pairs can refer to groups.
  MergeKerningClasses();
  // Format 2 has one kerning table, read with direction 0. Later formats keep left-to-right and
  // right-to-left pairs apart, and the second argument tells them apart.
  if (fFormatVersion == 2) {
    if (root.Find("kerning", item)) ReadKerning(*item, 0);
  } else {
    if (root.Find("kerningLTR", item)) ReadKerning(*item, 0);
    if (root.Find("kerningRTL", item)) ReadKerning(*item, 1);
  }

  CheckAbort();
  UpdateProgress(85);
  // Anchors are read with the layers, so this stage has to follow ReadGlyphLayers.
  BuildAnchorFeatures();
  UpdateProgress(95);
  font.CalcCaretOffsets();
  font.UpdateGasp();
  UpdateProgress(99);
}

// A format-2 source states only axes other than the usual ones: without an
// "Axes" parameter its masters lie on Weight and Width ("weightValue",
// "widthValue", 100 when absent). Masters at different places there get
// both axes, so that their locations are kept.
void TGlyphsParser::AddImplicitAxes(const TGlyphsItem& aMasters) {
  std::vector<std::pair<double, double>> locations;
  for (const TGlyphsItem* master : aMasters.Children()) {
    TGlyphsItem* item = nullptr;
    const double weight = master->Children().Find("weightValue", item) ? item->ValueAsFloat() : 100;
    const double width = master->Children().Find("widthValue", item) ? item->ValueAsFloat() : 100;
    locations.emplace_back(weight, width);
  }
  bool varies = false;
  // Each location is compared with the first. A single master, or an empty list, leaves this
  // false, and front() is reached only when there is an element.
  for (const auto& location : locations) varies = varies || location != locations.front();
  if (!varies) return;
  // Both axes are added even if only one varies: masters at (100, 100) and (200, 100) also get a
  // Width axis. Weight must come first and Width second, because ReadMaster takes "weightValue"
  // for location 0 and "widthValue" for location 1.
  for (const auto& [name, tag] : {std::pair{"Weight", "wght"}, std::pair{"Width", "wdth"}}) {
    TVariationAxis* axis = fFontContainer->AddVariationAxis(-1, false);
    axis->Names.SetDefaultName(name);
    axis->SetInternalName(name);
    axis->AxisTag = TTag(std::string(tag));
  }
  fFontContainer->VariationAxes().RebuildIds();
}

// The defaults are fixed fractions of the em. At 1000 units the cap height is 700, the x-height
// 500, the underline 25 thick and placed at -50. The typo, win and hhea fields are not touched
// here.
void TGlyphsParser::InitDefaultMetrics(int32_t aUnitsPerEm, double aSlope) {
  const double u = aUnitsPerEm;
  fCapHeight = RoundHalfEven(0.7 * u);
  fxHeight = RoundHalfEven(0.5 * u);
  fSubscriptXSize = RoundHalfEven(0.7 * u);
  fSubscriptYSize = RoundHalfEven(0.65 * u);
  fSubscriptYOffset = RoundHalfEven(0.15 * u);
  // The X offset follows the slant at the script's height, so the Y offset must be computed first.
  // With 1000 units and a slope of 0.2 it is 150 * 0.2 * 0.7 = 21, stored as -21.
  fSubscriptXOffset = -RoundHalfEven(fSubscriptYOffset * aSlope * 0.7);
  fSuperscriptXSize = RoundHalfEven(0.7 * u);
  fSuperscriptYSize = RoundHalfEven(0.65 * u);
  fSuperscriptYOffset = RoundHalfEven(0.45 * u);
  fSuperscriptXOffset = -RoundHalfEven(fSuperscriptYOffset * aSlope * 0.7);
  fStrikeoutSize = RoundHalfEven(0.05 * u);
  fStrikeoutPosition = RoundHalfEven(0.25 * u);
  fUnderlineThickness = RoundHalfEven(0.025 * u);
  fUnderlinePosition = -RoundHalfEven(0.05 * u);
}

// Axes are appended in source order, and that order carries meaning: BracketSubstitutions matches
// its rules to axes by index alone. The ids are rebuilt once, after the last axis.
void TGlyphsParser::ReadAxes(const TGlyphsItem& aItem) {
  TFontContainer& font = *fFontContainer;
  for (const TGlyphsItem* element : aItem.Children()) {
    const TGlyphsItems& keys = element->Children();
    TVariationAxis* axis = font.AddVariationAxis(-1, false);
    axis->axisHidden = keys.ValueAsTextDef("hidden", "0") == "1";
    const std::string name = keys.ValueAsText("name");
    axis->Names.SetDefaultName(name);
    axis->SetInternalName(name);
    axis->AxisTag = TTag(keys.ValueAsTag("tag"));
  }
  font.VariationAxes().RebuildIds();
}

// Looks up a parameter by name in a list of name and value entries. The first match that has a
// value is used, so later entries of the same name are ignored.
bool TGlyphsParser::FindCustomParameter(const TGlyphsItem& aItem, std::string_view aName, TGlyphsItem*& aValue) {
  aValue = nullptr;
  for (const TGlyphsItem* element : aItem.Children()) {
    TGlyphsItem* name = nullptr;
    if (!element->Children().Find("name", name) || name->Value() != aName) continue;
    TGlyphsItem* disabled = nullptr;
    // A disabled match ends the search at once, even if an enabled entry with the same name
    // follows.
    if (element->Children().Find("disabled", disabled) && disabled->Value() == "1") return false;
    // A match without a value does not count, and the search goes on to the next entry.
    if (element->Children().Find("value", aValue)) return true;
  }
  aValue = nullptr;
  return false;
}

void TGlyphsParser::ReadCustomParameters(const TGlyphsItem& aItem) {
  TFontContainer& font = *fFontContainer;
  TGlobalMetrics& metrics = font.GlobalMetrics();
  TGlyphsItem* value = nullptr;
  // Each call overwrites the shared "value", so a result must be used before the next call. Where
  // two names feed one field, both are looked up in turn and the one applied last wins.
  const auto has = [&](std::string_view aName) { return FindCustomParameter(aItem, aName, value); };

  // Axes added here also keep ReadFont from calling AddImplicitAxes. They must exist before the
  // mappings below, which find their axis by tag.
  if (has("Axes")) {
    for (const TGlyphsItem* element : value->Children()) {
      TVariationAxis* axis = font.AddVariationAxis(-1, false);
      const std::string name = element->Children().ValueAsText("Name");
      axis->Names.SetDefaultName(name);
      axis->SetInternalName(name);
      axis->AxisTag = TTag(element->Children().ValueAsTag("Tag"));
    }
    font.VariationAxes().RebuildIds();
  }
  if (has("Axis Mappings")) {
    // From here on the font-wide mappings take precedence: ReadMasterCustomParameters skips each
    // master's "Axis Location", so the two sources of map entries do not mix.
    fIgnoreAxisLocations = true;
    for (const TGlyphsItem* mapping : value->Children()) {
      TVariationAxis* axis = nullptr;
      // Mappings for a tag that no used axis carries are ignored.
      if (!font.VariationAxes().FindUsedByTag(TTag(mapping->KeyAsTag()), axis)) continue;
      for (const TGlyphsItem* entry : mapping->Children()) axis->AddMap(entry->KeyAsFloat(), entry->ValueAsFloat());
    }
  }
  has("GASP Table");
  if (has("Use Typo Metrics")) metrics.fUseTypoMetrics = value->Value() == "1";
  if (has("Feature for Feature Variations")) {
    TOpenTypeFeatureTagRec tag;
    // The parsed tag is used only as a check. A value that is not a feature tag leaves the "rvrn"
    // set by ReadFont, and BracketSubstitutions later builds its feature under the resulting tag.
    if (StringToFeatureTag(value->Value(), tag)) fFeatureEnum = value->ValueAsTag();
  }
  // This is matched against the master IDs in ReadMasters, once all masters have been read.
  if (has("Variable Font Origin")) fVariableFontOrigin = value->ValueString();
  if (has("openTypeOS2Type")) metrics.fFontEmbedding = static_cast<int32_t>(value->ValueAsBits());
  // "fsType" is read after "openTypeOS2Type", so it wins if both are present.
  if (has("fsType")) metrics.fFontEmbedding = static_cast<int32_t>(value->ValueAsBits());
  if (has("panose")) fPanose = value->AsPanose();
  if (has("unicodeRanges")) {
    uint32_t words[4] = {0, 0, 0, 0};
    for (const TGlyphsItem* element : value->Children()) {
      const int32_t n = element->ValueAsInteger();
      // Bit n lies in word n / 32 at position n % 32: range 38 sets bit 6 of the second word.
      // Numbers outside 0 to 127 are dropped, since they would index past the four words.
      if (n >= 0 && n < 128) words[n / 32] |= uint32_t{1} << (n % 32);
    }
    metrics.fUnicodeRange1 = words[0];
    metrics.fUnicodeRange2 = words[1];
    metrics.fUnicodeRange3 = words[2];
    metrics.fUnicodeRange4 = words[3];
  }
  // Both names fill the same two words. Each list found replaces them as a whole, so bits from the
  // first name do not survive when the second is present too.
  for (const char* name : {"codePageRanges", "openTypeOS2CodePageRanges"}) {
    if (!has(name)) continue;
    uint32_t words[2] = {0, 0};
    for (const TGlyphsItem* element : value->Children()) {
      const std::string text = element->ValueString();
      int32_t bit = -1;
      // An element is either a raw bit number, as in "bit 33", which sets bit 1 of the second
      // word, or a code page number that is translated to its bit. Text that does not parse gives
      // -1 and is dropped by the range check below.
      if (text.rfind("bit ", 0) == 0) {
        if (!TryStrToInt(Trim(text.substr(4)), bit)) bit = -1;
      } else {
        bit = CodePageToRangeBit(element->ValueAsInteger());
      }
      if (bit >= 0 && bit < 64) words[bit / 32] |= uint32_t{1} << (bit % 32);
    }
    metrics.fCodePageRange1 = words[0];
    metrics.fCodePageRange2 = words[1];
  }
  if (has("Color Palettes")) {
    TPalettesList& palettes = font.Palettes();
    // The list replaces the palettes already held. ReadLayer later checks the colour index of each
    // palette layer against the size of the first palette.
    palettes.Clear();
    for (const TGlyphsItem* element : value->Children()) {
      TFontPalette& palette = palettes.Add();
      for (const TGlyphsItem* color : element->Children()) palette.Add(color->ValueAsColor());
    }
  }
  const std::pair<const char*, TSingleNameList*> names[] = {
      {"openTypeNameLicense", &metrics.fNameLicense},
      {"license", &metrics.fNameLicense},
      {"openTypeNameLicenseURL", &metrics.fNameLicenseURL},
      {"licenseURL", &metrics.fNameLicenseURL},
      {"trademark", &metrics.fNameTrademark},
      {"description", &metrics.fNameDescription},
      {"sampleText", &metrics.fNameSample}};
  // The table is applied in order, so "license" and "licenseURL" replace what the longer names
  // gave.
  for (const auto& [name, list] : names)
    if (has(name)) list->SetDefaultName(value->ValueString());
  for (const char* name : {"openTypeOS2VendorID", "vendorID"})
    if (has(name)) metrics.fVendID = TTag(value->ValueAsTag());
  // This replaces the note from the top-level "note" key. ReadMasters gives the final text to the
  // origin master.
  if (has("note")) fNote = value->ValueString();
  const std::pair<const char*, int32_t*> defaults[] = {
      {"underlinePosition", &fUnderlinePosition},
      {"underlineThickness", &fUnderlineThickness},
      {"openTypeOS2StrikeoutPosition", &fStrikeoutPosition},
      {"openTypeOS2StrikeoutSize", &fStrikeoutSize},
      {"typoAscender", &fTypoAscender},
      {"typoDescender", &fTypoDescender},
      {"typoLineGap", &fTypoLineGap},
      {"winAscent", &fWinAscent},
      {"winDescent", &fWinDescent},
      {"hheaAscender", &fHheaAscender},
      {"hheaDescender", &fHheaDescender},
      {"hheaLineGap", &fHheaLineGap}};
  // These are starting values only. ReadMaster copies them into each master, whose own keys and
  // parameters may then override them.
  for (const auto& [name, target] : defaults)
    if (has(name)) *target = value->ValueAsInteger();
  // The win descent is kept negative whichever sign the source uses: 200 and -200 both give -200.
  // The value stays untouched when the parameter is absent.
  if (has("winDescent")) fWinDescent = -std::abs(fWinDescent);
}

// Reads all masters first, then chooses the default one, because the origin is named by an ID that
// can belong to any of them.
void TGlyphsParser::ReadMasters(const TGlyphsItem& aItem) {
  TFontMasters& masters = fFontContainer->FontMasters();
  for (const TGlyphsItem* element : aItem.Children()) ReadMaster(*element);
  // Without a master there is no origin, and masters[0] below would be out of range.
  if (masters.Count() == 0) return;
  masters.RebuildIds();
  TFontMaster* origin = nullptr;
  // The first master is the origin when no ID is given or no master has that ID.
  if (fVariableFontOrigin.empty() || !masters.FindByID(fVariableFontOrigin, origin)) origin = &masters[0];
  masters.SetDefaultMaster(origin);
  origin->SetSelected(true);
  origin->SetNote(fNote);
  fFontContainer->LayerInstance().SetLayer(origin);
  TVariationAxes& axes = fFontContainer->VariationAxes();
  // Maps may have been added in the order of the masters, which need not be the order of the axis
  // values, so they are sorted once all are in.
  for (int i = 0; i < axes.Count(); ++i) axes[i].AxisValueMaps.FixOrder();
}

// Fills a master in layers, where each step overrides the one before: the font-level fields, then
// "metricValues", then the master's own ascender, descender and height keys, then its custom
// parameters. Moving a step changes which value wins.
void TGlyphsParser::ReadMaster(const TGlyphsItem& aItem) {
  TFontContainer& font = *fFontContainer;
  TVariationAxes& axes = font.VariationAxes();
  const TGlyphsItems& keys = aItem.Children();
  TFontMasters& masters = font.FontMasters();
  // The first master has to be made with AddDefault; the others are added beside it.
  TFontMaster& master = masters.Count() == 0 ? *masters.AddDefault() : *masters.AddMaster();
  TMetricsExtended& ex = master.MetricsEx();
  TVariationMetrics& m = master.Metrics();
  // The hhea values go to the extended metrics, while the typo and win values go to the variation
  // metrics, so the three sets can differ.
  ex.SetAscender(fHheaAscender);
  ex.SetDescender(fHheaDescender);
  ex.SetLineGap(fHheaLineGap);
  m.f_hasc = fTypoAscender;
  m.f_hdsc = fTypoDescender;
  m.f_hlgp = fTypoLineGap;
  m.f_hcla = fWinAscent;
  m.f_hcld = fWinDescent;
  m.f_cpht = fCapHeight;
  m.f_xhgt = fxHeight;
  m.f_sbxs = fSubscriptXSize;
  m.f_sbys = fSubscriptYSize;
  m.f_sbxo = fSubscriptXOffset;
  m.f_sbyo = fSubscriptYOffset;
  m.f_spxs = fSuperscriptXSize;
  m.f_spys = fSuperscriptYSize;
  m.f_spxo = fSuperscriptXOffset;
  m.f_spyo = fSuperscriptYOffset;
  m.f_strs = fStrikeoutSize;
  m.f_stro = fStrikeoutPosition;
  m.f_unds = fUnderlineThickness;
  m.f_undo = fUnderlinePosition;

  TVarCoordinates coordinates;
  TGlyphsItem* item = nullptr;
  if (fFormatVersion == 2) {
    // A slot per used axis is made first, as the loop below stores by location rather than by
    // order of reading.
    for (int i = 0; i < axes.Used(); ++i) coordinates.Add(0.0f);
    const auto number = [&](const char* aKey, double aDefault) {
      return keys.Find(aKey, item) ? item->ValueAsFloat() : aDefault;
    };
    for (int i = 0; i < axes.Used(); ++i) {
      const TVariationAxis& axis = axes[i];
      const int location = axis.LocationIndex();
      if (!coordinates.ValidIndex(location)) continue;
      double value = 0;
      if (location == 0) value = number("weightValue", 100);
      else if (location == 1) value = number("widthValue", 100);
      // The italic angle replaces the value chosen by location, but a custom value that is present
      // still wins on the next step. An "ital" axis at location 2 with an angle of 12 gets 12, or
      // 5 if "customValue" is 5.
      if (axis.AxisTag == TTag(std::string("ital"))) value = number("italicAngle", 0);
      static constexpr const char* kCustom[] = {"customValue", "customValue1", "customValue2", "customValue3"};
      // Locations 2 to 5 map to the four custom keys, so location 3 reads "customValue1". A
      // missing key leaves the value found above.
      if (location >= 2 && location <= 5 && keys.Find(kCustom[location - 2], item)) value = item->ValueAsFloat();
      coordinates.Put(location, static_cast<float>(value));
    }
  } else {
    keys.ValueAsCoordinates("axesValues", axes, coordinates);
  }
  // The coordinates must be set before the custom parameters are read, because "Axis Location"
  // pairs its values with them.
  master.SetCoordinates(coordinates);
  if (keys.Find("metricValues", item)) ReadMasterMetricValues(*item, master);
  master.SetID(keys.ValueAsText("id"));
  std::string name;
  if (keys.Find("name", item)) {
    name = item->ValueString();
  } else {
    // Without a full name, the parts present are joined with spaces: weight "Bold" and width
    // "Condensed" give " Bold Condensed", and the trim removes the leading space. If all are
    // missing, the master keeps the name it has.
    for (const char* key : {"weight", "width", "custom"})
      if (keys.Find(key, item)) name += " " + item->ValueString();
    name = Trim(name);
  }
  if (!name.empty()) master.SetName(name);
  // One ascender serves as the typo, win and hhea ascender alike. Custom parameters can separate
  // them again below.
  if (keys.Find("ascender", item)) {
    const int32_t v = item->ValueAsInteger();
    m.f_hasc = v;
    m.f_hcla = v;
    ex.SetAscender(v);
  }
  if (keys.Find("descender", item)) {
    const int32_t v = item->ValueAsInteger();
    m.f_hdsc = v;
    m.f_hcld = v;
    ex.SetDescender(v);
  }
  if (keys.Find("capHeight", item)) m.f_cpht = item->ValueAsInteger();
  if (keys.Find("xHeight", item)) m.f_xhgt = item->ValueAsInteger();
  if (keys.Find("customParameters", item)) ReadMasterCustomParameters(*item, master);
}

// The values carry no names of their own: entry i takes its meaning from the type of entry i in
// the font's "metrics" list. Without that list nothing can be assigned, and the defaults stay.
void TGlyphsParser::ReadMasterMetricValues(const TGlyphsItem& aItem, TFontMaster& aMaster) {
  TGlyphsItem* metrics = nullptr;
  if (!fRoot->Children().Find("metrics", metrics)) return;
  // Writers leave out trailing entries without a position (glyphsLib and
  // the application's own files do), so a shorter list is read by index; a
  // longer one does not belong to these metrics.
  if (aItem.Children().Count() > metrics->Children().Count()) return;
  TVariationMetrics& m = aMaster.Metrics();
  TMetricsExtended& ex = aMaster.MetricsEx();
  for (int i = 0; i < aItem.Children().Count(); ++i) {
    TGlyphsItem* pos = nullptr;
    TGlyphsItem* type = nullptr;
    // A value without a position, or a metric without a type, leaves the default in place and does
    // not shift the entries after it.
    if (!aItem.Children()[i]->Children().Find("pos", pos) || !metrics->Children()[i]->Children().Find("type", type))
      continue;
    const std::string_view kind = type->Value();
    if (kind == "italic angle") {
      // The sign is flipped, so a source angle of 12 is stored as -12. The angle is handled before
      // the integer conversion below so that it keeps its fraction.
      ex.SetItalicAngle(-pos->ValueAsFloat());
      continue;
    }
    const int32_t v = pos->ValueAsInteger();
    if (kind == "ascender") {
      m.f_hasc = v;
      m.f_hcla = v;
      ex.SetAscender(v);
    } else if (kind == "cap height") {
      m.f_cpht = v;
    } else if (kind == "x-height") {
      m.f_xhgt = v;
    } else if (kind == "descender") {
      m.f_hdsc = v;
      m.f_hcld = v;
      ex.SetDescender(v);
    }
  }
}

// Overrides single metrics of one master. An ascender of 800 has set three fields by now; a
// "winAscent" of 950 then changes only the win value and leaves typo and hhea at 800.
void TGlyphsParser::ReadMasterCustomParameters(const TGlyphsItem& aItem, TFontMaster& aMaster) {
  TVariationMetrics& m = aMaster.Metrics();
  TMetricsExtended& ex = aMaster.MetricsEx();
  TGlyphsItem* value = nullptr;
  const auto has = [&](std::string_view aName) { return FindCustomParameter(aItem, aName, value); };
  const std::pair<const char*, int32_t*> targets[] = {
      {"underlineThickness", &m.f_unds},   {"underlinePosition", &m.f_undo},
      {"openTypeOS2StrikeoutPosition", &m.f_stro}, {"openTypeOS2StrikeoutSize", &m.f_strs},
      {"typoAscender", &m.f_hasc},         {"typoDescender", &m.f_hdsc},
      {"typoLineGap", &m.f_hlgp},          {"winAscent", &m.f_hcla}};
  for (const auto& [name, target] : targets)
    if (has(name)) *target = value->ValueAsInteger();
  // As in the font-level parameters, the sign in the source does not matter and the result is
  // negative or 0.
  if (has("winDescent")) m.f_hcld = -std::abs(value->ValueAsInteger());
  if (has("hheaAscender")) ex.SetAscender(value->ValueAsInteger());
  if (has("hheaDescender")) ex.SetDescender(value->ValueAsInteger());
  if (has("hheaLineGap")) ex.SetLineGap(value->ValueAsInteger());
  if (!fIgnoreAxisLocations && has("Axis Location")) {
    TVariationAxes& axes = fFontContainer->VariationAxes();
    for (const TGlyphsItem* element : value->Children()) {
      const std::string axisName = element->Children().ValueAsText("Axis");
      const double location = element->Children().Needed("Location")->ValueAsFloat();
      const int index = axes.IndexByName(axisName);
      // A location for an axis name the font does not have is ignored.
      if (index < 0) continue;
      TVariationAxis& axis = axes[index];
      const TVarCoordinates& coordinates = aMaster.Coordinates();
      if (!coordinates.ValidIndex(axis.LocationIndex())) continue;
      // Ties the stated location to the master's coordinate on that axis: location 400 on a master
      // at 90 adds the pair 400 to 90. ReadMasters puts the pairs in order after the last master.
      axis.AddMap(location, coordinates[axis.LocationIndex()]);
    }
  }
}

}  // namespace vc
