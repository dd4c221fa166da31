/*
 * Exports a font container as a Glyphs source file. ExportToFile checks the master coordinates and
 * prepares a private copy of the font, and DoExport fills a root dictionary from that copy,
 * section by section. The tree is then rendered to text, its line breaks are made uniform and
 * SaveText writes the result. Abort requests are looked at between sections and before any
 * writing, so an aborted export leaves the target file as it was; other failures are thrown.
 */
#include "sources/glyphs_decompiler.h"

#include <sys/stat.h>

#include <memory>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontglobalmetrics.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "platform/file_io.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Lets CustomParameters leave out the axis mappings altogether when no axis has a value map,
// instead of adding an entry with nothing in it.
bool HasValueMaps(const TVariationAxes& aAxes) {
  for (int i = 0; i < aAxes.Count(); ++i)
    if (aAxes[i].AxisValueMaps.Count() > 0) return true;
  return false;
}

void SaveText(const std::string& aText, const std::string& aFileName) {
  // A replaced file keeps its permissions; a new one gets the usual 0644.
  struct stat st {};
  // The mask strips the file type bits that stat reports along with the permissions: 0100600
  // becomes 0600. A failing stat is taken to mean a new file.
  const unsigned mode = stat(aFileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  std::string error;
  if (!platform::WriteFileAtomic(aFileName, aText, mode, &error))
    throw EFCreateError(Format("Cannot create file \"%s\". %s", {aFileName, error}));
}

// Every master has a coordinate at each used axis's location index; the
// copy and the axis locations rely on it.
void CheckMasterCoordinates(TFontContainer& aFont) {
  // Throws at the first gap it finds, naming the master and the axis. Axes that are not in use are
  // skipped, so they may lack a coordinate.
  const TVariationAxes& axes = aFont.VariationAxes();
  TFontMasters& masters = aFont.FontMasters();
  for (int m = 0; m < masters.Count(); ++m)
    for (int a = 0; a < axes.Count(); ++a)
      if (axes[a].axisUsed && !masters[m].Coordinates().ValidIndex(axes[a].LocationIndex()))
        throw FontException(Format("Master %s has no coordinate for axis %s",
                                   {masters[m].GetName(), axes[a].Names.DefaultName()}));
}

}  // namespace

// Turns each line break, whether CR, LF or CR LF, into CR LF. Text that already has only CR LF
// breaks is handed back without building a second string, and running the function on its own
// result changes nothing.
std::string GlyphsFileText(std::string aText) {
  bool plain = true;
  for (size_t i = 0; plain && i < aText.size(); ++i) {
    if (aText[i] == '\n') plain = false;
    else if (aText[i] == '\r') {
      // Stepping over the LF keeps the next pass from taking it for a lone one.
      if (i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
      else plain = false;
    }
  }
  if (plain) return aText;
  std::string result;
  // The extra sixteenth is room for added characters; a text with more short breaks than that
  // still works, as the string grows.
  result.reserve(aText.size() + aText.size() / 16);
  for (size_t i = 0; i < aText.size(); ++i) {
    const char c = aText[i];
    if (c == '\r' || c == '\n') {
      result += "\r\n";
      // A CR LF pair is consumed as one break, so "a\r\nb" keeps one line end, while "a\n\rb" has
      // two breaks and gets two.
      if (c == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
    } else {
      result += c;
    }
  }
  return result;
}

// ---- the root's filling methods -----------------------------------------------

void TGlyphsDictionaryRoot::CustomParameters(TFontContainer& aFontContainer) {
  TGlobalMetrics& g = aFontContainer.GlobalMetrics();
  TGlyphsStorageList* list = AddList("customParameters");
  list->AddDict()->AddNameValueBits("fsType", static_cast<uint32_t>(g.fFontEmbedding));
  if (g.fUseTypoMetrics) list->AddDict()->AddNameValue("Use Typo Metrics", 1);
  if (HasValueMaps(aFontContainer.VariationAxes()))
    list->AddDict()->AddNameValueAxisMappings(aFontContainer.VariationAxes());
  // Refers to the default master by an id made from its ItemIndex. The master's own dictionary
  // takes its id from ItemIndex as well, and the two must go on using the same index for the
  // reference to resolve. A default master has to exist, here and for the note in DoExport.
  list->AddDict()->AddNameValue("Variable Font Origin",
                                GlyphsMasterId(aFontContainer.FontMasters().DefaultMaster()->ItemIndex()));
  if (aFontContainer.Count() > 0) {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(aFontContainer.Count()));
    // The names follow the container's list, which AddGlyphs walks too, so the order given here
    // matches that of the glyph entries.
    for (const TGlyphContainer* glyph : aFontContainer.List()) names.push_back(glyph->GlyphName());
    list->AddDict()->AddNameValueStrings("glyphOrder", names);
  }
}

// Axes are written in container order, and a font without axes gets no "axes" key at all. The
// "hidden" key appears only on hidden axes.
void TGlyphsDictionaryRoot::AddAxes(TFontContainer& aFontContainer) {
  const TVariationAxes& axes = aFontContainer.VariationAxes();
  if (axes.Count() == 0) return;
  TGlyphsStorageList* list = AddList("axes");
  for (int i = 0; i < axes.Count(); ++i) {
    const TVariationAxis& axis = axes[i];
    TGlyphsDictionaryBase* dict = list->AddDict();
    dict->AddPair("name", axis.Names.DefaultName());
    dict->AddPair("tag", axis.AxisTag);
    if (axis.axisHidden) dict->AddPair("hidden", 1);
  }
}

// Declares which metrics the masters give values for. The entries of "metricValues" carry no name,
// so they belong to these types by position: AddMetricValues must write the same six in the same
// order, and a type added or moved here has to be added or moved there.
void TGlyphsDictionaryRoot::AddMetrics(TFontContainer&) {
  TGlyphsStorageList* list = AddList("metrics");
  for (const char* type : {"ascender", "cap height", "x-height", "baseline", "descender", "italic angle"})
    list->AddDict()->AddPair("type", type);
}

void TGlyphsDictionaryRoot::AddProperties(TFontContainer& aFontContainer) {
  TGlobalMetrics& g = aFontContainer.GlobalMetrics();
  // The list is built apart from the root and joined to it only when it has entries; AddList would
  // put the key in the tree straight away.
  auto list = std::make_unique<TGlyphsStorageList>("properties");
  list->AddDictValues("familyNames", g.fFontName);
  list->AddDictValues("copyrights", g.fNameCopyright);
  list->AddDictValues("designers", g.fNameDesigner);
  list->AddDictValue("designerURL", g.fNameDesignerURL.DefaultName());
  list->AddDictValues("manufacturers", g.fNameVendor);
  list->AddDictValue("manufacturerURL", g.fNameVendorURL.DefaultName());
  list->AddDictValues("licenses", g.fNameLicense);
  list->AddDictValue("licenseURL", g.fNameLicenseURL.DefaultName());
  list->AddDictValues("trademarks", g.fNameTrademark);
  list->AddDictValues("descriptions", g.fNameDescription);
  list->AddDictValues("sampleTexts", g.fNameSample);
  std::string vendor = TagToString(g.fVendID);
  // Vendor IDs in OpenType are four characters wide, so shorter ones are filled up with spaces:
  // "AB" becomes "AB" and two spaces.
  if (vendor.size() < 4) vendor.append(4 - vendor.size(), ' ');
  list->AddDictValue("vendorID", vendor);
  if (list->Count() > 0) Add(std::move(list));
}

void TGlyphsDictionaryRoot::AddMasters(TFontContainer& aFontContainer) {
  TFontMasters& masters = aFontContainer.FontMasters();
  if (masters.Count() == 0) return;
  TGlyphsStorageList* list = AddList("fontMaster");
  // Masters that are not primary are left out. This does not renumber the others, because each id
  // comes from the master's ItemIndex and not from its place in the written list.
  for (int i = 0; i < masters.Count(); ++i)
    if (masters[i].IsPrimary()) list->AddDictOf<TGlyphsDictionaryMaster>()->Decompose(aFontContainer, masters[i]);
}

void TGlyphsDictionaryRoot::AddInstances(TFontContainer& aFontContainer) {
  TVarInstances& instances = aFontContainer.VarInstances();
  if (instances.Count() == 0) return;
  TGlyphsStorageList* list = AddList("instances");
  for (int i = 0; i < instances.Count(); ++i)
    list->AddDictOf<TGlyphsDictionaryInstance>()->Decompose(aFontContainer, instances[i]);
}

void TGlyphsDictionaryRoot::AddGlyphs(TFontContainer& aFontContainer) {
  if (aFontContainer.Count() == 0) return;
  TGlyphsStorageList* list = AddList("glyphs");
  // One object serves the whole loop; declared inside it, each glyph would start with a fresh one.
  TGlyphsDictionaryLayer::TLayerIds ids;
  // Each glyph is rendered at once and freed: the tree never holds them all.
  for (TGlyphContainer* glyph : aFontContainer.List()) {
    auto dict = std::make_unique<TGlyphsDictionaryGlyph>();
    // The dictionary must be complete before it is handed over, as AddRendered takes ownership and
    // the glyph is rendered there.
    dict->Decompose(aFontContainer, *glyph, ids);
    list->AddRendered(std::move(dict));
  }
}

// ---- masters and instances ------------------------------------------------------

void TGlyphsDictionaryMaster::Decompose(TFontContainer& aFontContainer, TFontMaster& aFontMaster) {
  AddMasterID("id", aFontMaster.ItemIndex());
  AddPair("name", aFontMaster.GetName());
  AddPairOptional("axesValues", aFontMaster.Coordinates());
  AddCustomParameters(aFontContainer, aFontMaster);
  AddMetricValues(aFontContainer, aFontMaster);
}

void TGlyphsDictionaryMaster::AddCustomParameters(TFontContainer& aFontContainer, TFontMaster& aFontMaster) {
  TGlyphsStorageList* list = AddList("customParameters");
  {
    // This block owns the metrics object, and m and mx refer into it, so it must outlive the
    // filling of the table. The values are copied as plain integers, and the object is freed
    // before the axis location is added.
    const std::unique_ptr<TMetricsInstance> metrics = aFontContainer.FontMasters().MetricsNeeded(&aFontMaster);
    const TVariationMetrics& m = metrics->Metrics();
    const TMetricsExtended& mx = metrics->MetricsEx();
    // The array size is fixed at 12 and has to change with the rows: one row too many does not
    // compile, while a missing one would leave a null name at the end for the loop to pass on.
    const std::pair<const char*, int32_t> values[12] = {
        {"typoAscender", m.f_hasc},
        {"typoDescender", m.f_hdsc},
        {"typoLineGap", m.f_hlgp},
        {"hheaAscender", mx.Ascender()},
        {"hheaDescender", mx.Descender()},
        {"hheaLineGap", mx.LineGap()},
        {"winAscent", m.f_hcla},
        {"winDescent", -m.f_hcld},
        {"underlineThickness", m.f_unds},
        {"underlinePosition", m.f_undo},
        {"openTypeOS2StrikeoutPosition", m.f_stro},
        {"openTypeOS2StrikeoutSize", m.f_strs},
    };
    for (const auto& [name, value] : values) list->AddDict()->AddNameValue(name, value);
  }
  list->AddAxisLocation(aFontContainer.VariationAxes(), aFontMaster.Coordinates(), aFontMaster.GetName());
}

// Fills the six slots that AddMetrics declares, in its order: ascender, cap height, x-height,
// baseline, descender, italic angle. The literal 0 is the baseline.
void TGlyphsDictionaryMaster::AddMetricValues(TFontContainer&, TFontMaster& aFontMaster) {
  const TVariationMetrics& m = aFontMaster.GetMetrics();
  TGlyphsStorageList* list = AddList("metricValues");
  // The dictionary is added for each value, whatever the number, and only "pos" is optional with 0
  // as its default. Skipping the dictionary for a zero would shift the later values onto the wrong
  // metric.
  for (const int32_t value : {m.f_hasc, m.f_cpht, m.f_xhgt, 0, m.f_hdsc}) list->AddDict()->AddPairOptional("pos", value, 0);
  // The sign is turned round, so a stored angle of -12 is written as 12.
  list->AddDict()->AddPairOptional("pos", -aFontMaster.GetMetricsEx().ItalicAngle(), 0.0);
}

// Values equal to the defaults are left to be implied: "exports" appears only for an instance that
// is not included, and weight class 400 and width class 5, the regular weight and normal width in
// OpenType, are passed as the defaults of their optional pairs.
void TGlyphsDictionaryInstance::Decompose(TFontContainer&, TVarInstance& aFontInstance) {
  if (!aFontInstance.Include) AddPair("exports", 0);
  AddPairOptional("axesValues", aFontInstance.Coordinates);
  AddPairOptional("weightClass", aFontInstance.WeightClass, 400);
  AddPairOptional("widthClass", aFontInstance.WidthClass, 5);
  AddPair("name", aFontInstance.StyleName.DefaultName());
  AddProperties(aFontInstance);
}

void TGlyphsDictionaryInstance::AddProperties(TVarInstance& aFontInstance) {
  TGlyphsStorageList* list = AddList("properties");
  list->AddDictValue("postscriptFullName", aFontInstance.NamePostScript.DefaultName());
  list->AddDictValue("postscriptFontName", aFontInstance.NamePostScriptCIDFindfontName.DefaultName());
  list->AddDictValue("WWSFamilyName", aFontInstance.NameWWSFamily.DefaultName());
  list->AddDictValue("WWSSubfamilyName", aFontInstance.NameWWSSubfamily.DefaultName());
  list->AddDictValue("versionString", aFontInstance.NameVersion.DefaultName());
}

// ---- the writer --------------------------------------------------------------

TGlyphsDecompiler::TGlyphsDecompiler() : fFeatureSourceFactory(MakeFEAGlyphsFeatureSource) {}

// Returns true once the file is written and false when aborted; errors come out as exceptions. The
// work is done on a copy because forcing valid names and removing empty lookups change the font,
// and the caller's font must stay as it is.
bool TGlyphsDecompiler::ExportToFile(TFontContainer& aFontContainer, const std::string& aFileName) {
  if (AbortRequested()) return false;
  // Has to come before the copy, which relies on the coordinates being there.
  CheckMasterCoordinates(aFontContainer);
  auto copy = std::make_unique<TFontContainer>();
  // The update bracket is closed on both paths: after a successful assignment, and in the handler
  // before the exception travels on.
  copy->BeginUpdate();
  try {
    copy->AssignVL14(aFontContainer);
    copy->ForceValidNames();
    copy->EndUpdate(false);
  } catch (...) {
    copy->EndUpdate(false);
    throw;
  }
  // Done before DoExport, so the feature source made there does not see the empty lookups.
  copy->FeatureSet().RemoveEmptyLookups();
  return DoExport(*copy, aFileName);
}

// Works on the font it is given, which ExportToFile has already checked, copied and tidied. An
// early return frees the partly built tree through its unique_ptr.
bool TGlyphsDecompiler::DoExport(TFontContainer& aFontContainer, const std::string& aFileName) {
  SetActivity("Exporting glyphs file", 26);
  TGlobalMetrics& g = aFontContainer.GlobalMetrics();
  auto root = std::make_unique<TGlyphsDictionaryRoot>();
  root->AddPair(".formatVersion", 3);
  root->AddPair("unitsPerEm", g.fUnitsPerEm);
  root->AddDateTime("date", LongDateTimeToDateTime(g.fCreated));
  root->AddPair("familyName", g.fFontName.DefaultName());
  root->AddPair("versionMajor", static_cast<int32_t>(g.fFontRevision.Major));
  root->AddPair("versionMinor", g.fFontRevision.GetMinor());
  root->AddPairOptional("note", aFontContainer.FontMasters().DefaultMaster()->Note());
  root->CustomParameters(aFontContainer);
  root->AddAxes(aFontContainer);
  root->AddMetrics(aFontContainer);
  root->AddProperties(aFontContainer);
  if (AbortRequested()) return false;
  root->AddMasters(aFontContainer);
  if (AbortRequested()) return false;
  root->AddInstances(aFontContainer);
  if (AbortRequested()) return false;
  // The last abort check lies before this step, so once the glyphs are started the export runs
  // through to the written file.
  root->AddGlyphs(aFontContainer);
  {
    // The factory held in the object decides how the features are turned into source; the
    // constructor sets it to MakeFEAGlyphsFeatureSource. The source is needed only while the
    // feature data is added and is freed at the end of this block.
    std::unique_ptr<IGlyphsFeatureSource> source = fFeatureSourceFactory(aFontContainer.FeatureSet());
    root->AddFeatureData(aFontContainer, *source);
  }
  std::string text;
  root->Export(text);
  // The tree is no longer needed once the text exists. Freeing it first lowers peak memory, as
  // GlyphsFileText may hold a second string of about the same size.
  root.reset();
  SaveText(GlyphsFileText(std::move(text)), aFileName);
  return true;
}

}  // namespace vc
