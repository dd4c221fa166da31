/*
 * Writes one layer of a font as a UFO version 3 folder. ExportToFolder drives it: Prepare copies
 * the font into the exporter's own container and makes a master at the layer's position the copy's
 * default, then a fixed run of steps turns that copy into plist, GLIF and feature files. The steps
 * share fLayer, fMetricsInstance, fFeatureText and fGlyphFilenames, so Prepare comes first, and
 * file names are settled before the contents list and the glyphs. The files go through one batch,
 * committed at the end or discarded on an exception. Feature text comes from a writer function
 * registered for the whole process.
 */
#include "export/ufo_exporter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <unordered_set>

#include "export/ufo_plist_values.h"
#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "fontdata/reference_text.h"
#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/glyph_names.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_serialization.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace fs = std::filesystem;

namespace {

// Guards gFeatureWriter, which all exporters share: setting, testing and copying it each take this
// lock, so one thread cannot copy the function while another replaces it.
std::mutex gFeatureWriterLock;
TUFOFeatureWriter gFeatureWriter;

// Hands out a copy made under the lock, so the writer itself later runs without it. std::mutex is
// not recursive: a writer run with the lock held would deadlock as soon as it called
// SetUFOFeatureWriter.
TUFOFeatureWriter FeatureWriter() {
  std::lock_guard<std::mutex> lock(gFeatureWriterLock);
  return gFeatureWriter;
}

// An escaped name for an attribute or element text; FontException naming
// the glyph when XML cannot carry it.
std::string GlyphNameText(const std::string& aName) {
  // The test comes first because escaping cannot help with characters that XML forbids outright,
  // such as most control characters.
  if (!IsXmlText(aName)) throw FontException("Glyph name \"" + XmlEscape(aName) + "\" cannot be written into a UFO");
  return XmlEscape(aName);
}

// One non-empty list is enough, so even lookups that no feature uses make Prepare ask for a
// feature writer.
bool HasLayoutFeatures(TOpenTypeFeatureSet& aSet) {
  return aSet.Features().Count() > 0 || aSet.Lookups().Count() > 0 || aSet.Variations().Count() > 0;
}

// A UFO group name for a kerning class of side 1 or 2.
std::string KernGroupName(const std::string& aName, int aSide) {
  // For side 1, "public.kern1.A" stays as it is, while "kern1.A" and "A" both become
  // "public.kern1.A". Different class names can thus end up equal, which ExportGroupsAndKerning
  // checks for.
  const std::string side = "kern" + std::to_string(aSide) + ".";
  if (aName.rfind("public." + side, 0) == 0) return aName;
  if (aName.rfind(side, 0) == 0) return "public." + aName;
  return "public." + side + aName;
}

}  // namespace

// An empty function unregisters the writer; a font with layout features then makes Prepare throw.
// An export that has already taken its copy goes on with the old writer.
void SetUFOFeatureWriter(TUFOFeatureWriter aWriter) {
  std::lock_guard<std::mutex> lock(gFeatureWriterLock);
  gFeatureWriter = std::move(aWriter);
}

// The answer can be out of date by the time an export starts, so Prepare tests its own copy again.
bool HasUFOFeatureWriter() {
  std::lock_guard<std::mutex> lock(gFeatureWriterLock);
  return static_cast<bool>(gFeatureWriter);
}

TUFOExporter::TUFOExporter() : fFontContainer(std::make_unique<TFontContainer>()) {}

TUFOExporter::~TUFOExporter() = default;

// Gates each step of ExportToFolder: after an abort request it gives false and the step's work is
// skipped. No exception is raised, so control still reaches the commit.
bool TUFOExporter::Step(const char* aActivity, int32_t aPercent) {
  if (AbortRequested()) return false;
  SetActivity(aActivity, aPercent);
  return true;
}

// ---------------------------------------------------------------------------
// Preparation

void TUFOExporter::Prepare(TFontContainer& aFontContainer, TBaseLayer* aLayer) {
  TFontContainer& copy = *fFontContainer;
  fLayerIsMaster = aLayer->IsMaster();
  // The copy's masters are other objects than the caller's, so the index is what finds the
  // counterpart of aLayer in the copy. A layer that is no master keeps -1, which is allowed; a
  // master missing from the list throws before the copy is touched.
  const int masterIndex = fLayerIsMaster ? aFontContainer.FontMasters().IndexOf(aLayer) : -1;
  if (fLayerIsMaster && masterIndex < 0) throw EUFOException("The master to export is not a master of the font");
  TVarTuple tuple;
  tuple.Assign(aLayer->Tuple());

  // Three stages follow, each in its own update: copy and clean, set the default master, rework
  // the outlines. Each EndUpdate is followed by a new BeginUpdate while inside the try block, so
  // that the handler finds an open update to close.
  copy.BeginUpdate();
  try {
    copy.AssignVL14(aFontContainer);
    fLayer = fLayerIsMaster ? &copy.FontMasters()[masterIndex] : aLayer;
    // Taken while fLayer still stands for the layer asked for, before the masters are rearranged.
    // ExportFontInfo reads its metrics from here.
    fMetricsInstance = copy.FontMasters().MetricsNeeded(fLayer);
    SetActivity("Preparing glyph names", 20);
    // Runs before anything is derived from the names: the feature text, the file names and the
    // GLIF names all use what this leaves.
    copy.ForceBasicUniqueGlyphNames();
    // Glyphs the master does not hold go before the master becomes the
    // default, which gives every glyph a layer for it.
    if (!fIncludeAll && fLayerIsMaster) copy.RemoveGlyphsWithoutLayer(fLayer);
    copy.EndUpdate(false);
    copy.BeginUpdate();
    // Asks the copy for a master at the position saved in tuple, which also covers a layer that
    // was no master. It becomes the default before the font is cut down to a single instance.
    TFontMaster* master = copy.FontMasters().ForceMaster(tuple, false);
    if (master->GetName().empty()) master->SetName(copy.VariationAxes().DisplayName(master->Coordinates()));
    copy.ForceDefault(master);
    copy.ForceSingleInstance();
    // From here fLayer points into the copy, whichever kind of layer was asked for. fLayerIsMaster
    // keeps its first answer, which later decides whether a note is written.
    fLayer = master;
    copy.EndUpdate(false);
    copy.BeginUpdate();
    // Strokes are expanded first, as only then can it be known which of them gave no ink.
    // ExportOutline writes the elements as these calls leave them.
    copy.ExpandStrokes();
    // A stroke that gave no ink is not written as a filled contour.
    copy.DeleteInklessStrokedPaths();
    copy.FlattenMasks();
    copy.EndUpdate(false);
  } catch (...) {
    copy.EndUpdate(false);
    throw;
  }
  // Cleaned before the test below, so that only what remains decides whether a writer is needed.
  copy.FeatureSet().CleanUp();
  if (HasLayoutFeatures(copy.FeatureSet())) {
    // The copy is tested and called, not the shared function, so a change by another thread
    // between the two has no effect here.
    TUFOFeatureWriter writer = FeatureWriter();
    if (!writer) throw EUFOException("OpenType feature export is not available yet.");
    fFeatureText = writer(copy.FeatureSet(), copy.DisplayName(), copy.GlobalMetrics().fNameCopyright.DefaultName());
  } else {
    // Clears what an earlier export with the same exporter may have left; features.fea is then
    // written from an empty text.
    fFeatureText.clear();
  }
}

void TUFOExporter::ExportToFolder(TFontContainer& aFontContainer, TBaseLayer* aLayer, const std::string& aFolder) {
  if (aLayer == nullptr) throw EUFOException("No layer to export");
  // Trailing slashes go because Save adds its own: "/out/Font.ufo//" becomes "/out/Font.ufo". The
  // size test keeps a lone "/".
  fFolder = aFolder;
  while (fFolder.size() > 1 && fFolder.back() == '/') fFolder.pop_back();
  SetActivity("Preparing UFO export", 1);
  // Comes before any folder is made, so a font that cannot be prepared leaves the disk as it was.
  Prepare(aFontContainer, aLayer);
  std::error_code error;
  // Also creates fFolder itself when it is missing. This happens directly and not through the
  // batch.
  fs::create_directories(fs::path(fFolder) / "glyphs", error);
  if (error || !fs::is_directory(fs::path(fFolder) / "glyphs"))
    throw EInOutError("Cannot create the folder " + fFolder + "/glyphs: " + error.message());
  // The files go to temporary files first; an error removes them and
  // leaves the folder's files as they were, an abort keeps what was made.
  fBatch.Discard();
  // PrepareGlyphFileNames must stay ahead of ExportContents and ExportGlyphs, which both read its
  // list. The percentages rise with the steps, and the glyphs fill the span from 35 to 85.
  try {
    if (Step("Preparing glyph file names", 22)) PrepareGlyphFileNames();
    if (Step("Exporting meta info", 24)) ExportMetaInfo();
    if (Step("Exporting font info", 26)) ExportFontInfo();
    if (Step("Exporting glyph contents", 28)) ExportContents();
    if (Step("Exporting glyph outlines", 35)) ExportGlyphs();
    if (Step("Exporting lib", 85)) ExportLib();
    if (Step("Exporting layer contents", 89)) ExportLayerContents();
    if (Step("Exporting OpenType features", 90)) ExportFeatures();
  } catch (...) {
    fBatch.Discard();
    throw;
  }
  std::string message;
  // Reached after a full run and after an abort alike. A failed commit turns into an exception
  // with the batch's message.
  if (!fBatch.Commit(&message)) throw EInOutError(message);
}

// Every file of the export passes through here, with a path relative to fFolder and its lines
// joined by CR LF. A failed Add throws, which makes ExportToFolder discard the batch.
void TUFOExporter::Save(const std::string& aRelativePath, const std::vector<std::string>& aLines) {
  std::string message;
  if (!fBatch.Add(fFolder + "/" + aRelativePath, JoinLinesCrLf(aLines), &message)) throw EInOutError(message);
}

// The caller passes just the root element, a dict or an array; PlistFrame puts the rest of the
// plist around it.
void TUFOExporter::SavePlist(const std::string& aRelativePath, const std::vector<std::string>& aBody) {
  Save(aRelativePath, PlistFrame(aBody));
}

// ---------------------------------------------------------------------------
// The steps

void TUFOExporter::PrepareGlyphFileNames() {
  fGlyphFilenames.clear();
  fGlyphFilenames.reserve(static_cast<size_t>(fFontContainer->Count()));
  // File systems may ignore case: names are compared lower-cased.
  std::unordered_set<std::string> taken;
  taken.reserve(static_cast<size_t>(fFontContainer->Count()) * 2);
  for (TGlyphContainer* glyph : fFontContainer->List()) {
    // Names are claimed in font order. If two glyphs come out as "Foo" and "foo", the first keeps
    // its name and the second becomes "foo000000000000001"; the counter rises until a name is
    // free.
    std::string base = GlyphNameToFileName(glyph->GlyphName());
    std::string name = base;
    if (taken.count(AsciiLower(name)) > 0) {
      // 235 bytes plus 15 digits plus the 5 of ".glif" make 255, the usual limit for a file name.
      if (base.size() > 235) base.resize(235);
      for (int64_t counter = 1;; ++counter) {
        name = SafeFormat("%s%.15d", {base, counter});
        if (taken.count(AsciiLower(name)) == 0) break;
      }
    }
    // Stored lower-cased like the lookups above; the spelling with its case goes into the list.
    taken.insert(AsciiLower(name));
    fGlyphFilenames.push_back({name, glyph});
  }
  // Sorting comes after the names are given out, so it does not change which glyph kept the plain
  // name. The contents list and the glyph files follow this order.
  std::stable_sort(fGlyphFilenames.begin(), fGlyphFilenames.end(), [](const TGlyphFile& a, const TGlyphFile& b) {
    return a.Glyph->GlyphName() < b.Glyph->GlyphName();
  });
}

void TUFOExporter::ExportMetaInfo() {
  // Version 3 goes together with layercontents.plist and the GLIF format 2 written below.
  SavePlist("metainfo.plist", {"<dict>", "  <key>creator</key>", "  <string>com.quillmark.ufoexporter</string>",
                               "  <key>formatVersion</key>", "  <integer>3</integer>", "</dict>"});
}

void TUFOExporter::ExportFontInfo() {
  TFontContainer& font = *fFontContainer;
  TGlobalMetrics& g = font.GlobalMetrics();
  const TVarInstance& instance = font.GetDefaultVarInstance();
  const TVariationMetrics& m = fMetricsInstance->Metrics();
  const TMetricsExtended& mx = fMetricsInstance->MetricsEx();
  using K = TKeyFontInfo;
  TUFOFontInfoList list;

  const std::string family = g.fFontName.DefaultName();
  const std::string style = instance.StyleName.DefaultName();
  list.AddPair(K::kfi_familyName, family);
  list.AddPair(K::kfi_styleName, style);
  // Style mapping: the legacy family and subfamily names when there are
  // any, else the family and the style word split off the style name.
  std::string mapFamily = instance.NameFontFamily.DefaultName();
  std::string mapStyle;
  if (!mapFamily.empty()) {
    mapStyle = instance.NameFontSubfamily.DefaultName();
  } else {
    std::string rest;
    // If the split leaves "Light" as the rest, family "Foo" gives "Foo Light". With an empty rest
    // the outer Trim removes the space that was added.
    SplitStyleFromName(Trim(style), instance.WeightClass == 700, rest, mapStyle);
    mapFamily = Trim(Trim(family) + " " + rest);
  }
  list.AddPair(K::kfi_styleMapFamilyName, mapFamily);
  // UFO allows just these four lower-case words, so an empty or unlisted style falls back to
  // "regular".
  list.AddPair(K::kfi_styleMapStyleName, mapStyle == "Italic"        ? "italic"
                                         : mapStyle == "Bold"        ? "bold"
                                         : mapStyle == "Bold Italic" ? "bold italic"
                                                                     : "regular");
  // The revision's fraction in thousandths, as font tools read it back.
  int64_t major = g.fFontRevision.Major;
  // Minor counts 65536ths: 32768 gives 500. A value of 65535 gives 999.98, which rounds to 1000,
  // so the test below carries it into major and leaves 0.
  int64_t minor = RoundToInt(g.fFontRevision.Minor * 1000.0 / 65536.0);
  if (minor >= 1000) {
    ++major;
    minor -= 1000;
  }
  list.AddPair(K::kfi_versionMajor, major);
  list.AddPair(K::kfi_versionMinor, minor);
  list.AddPair(K::kfi_copyright, g.fNameCopyright.DefaultName());
  list.AddPair(K::kfi_trademark, g.fNameTrademark.DefaultName());
  list.AddPair(K::kfi_unitsPerEm, g.fUnitsPerEm);
  list.AddPair(K::kfi_descender, m.f_hdsc);
  list.AddPair(K::kfi_xHeight, m.f_xhgt);
  list.AddPair(K::kfi_capHeight, m.f_cpht);
  list.AddPair(K::kfi_ascender, m.f_hasc);
  list.AddPair(K::kfi_italicAngle, mx.ItalicAngle());
  // The note belongs to a master, so it is left out when the layer asked for was none, even though
  // fLayer is a master by now.
  if (fLayerIsMaster)
    if (TFontMaster* master = fLayer->MasterOrNull()) list.AddPair(K::kfi_note, master->Note());
  list.AddGaspRangeRecords(K::kfi_openTypeGaspRangeRecords, font.GaspRanges(), m);
  list.AddDateTime(K::kfi_openTypeHeadCreated, g.fCreated);
  list.AddPair(K::kfi_openTypeHeadLowestRecPPEM, std::max<int32_t>(g.fLowestRecPPEM, 0));
  // 0x7FFF keeps bits 0 to 14 and drops bit 15.
  list.AddBitNumbers(K::kfi_openTypeHeadFlags, static_cast<uint32_t>(g.fFlags) & 0x7FFFu);
  // The three hhea values come from the extended metrics, while the OS/2 typo values further down
  // are read straight from m, so the two sets can differ.
  list.AddPair(K::kfi_openTypeHheaAscender, mx.Ascender());
  list.AddPair(K::kfi_openTypeHheaDescender, mx.Descender());
  list.AddPair(K::kfi_openTypeHheaLineGap, mx.LineGap());
  list.AddPair(K::kfi_openTypeHheaCaretSlopeRise, m.f_hcrs);
  list.AddPair(K::kfi_openTypeHheaCaretSlopeRun, m.f_hcrn);
  list.AddPair(K::kfi_openTypeHheaCaretOffset, m.f_hcof);
  list.AddPair(K::kfi_openTypeNameDesigner, g.fNameDesigner.DefaultName());
  list.AddPair(K::kfi_openTypeNameDesignerURL, g.fNameDesignerURL.DefaultName());
  list.AddPair(K::kfi_openTypeNameManufacturer, g.fNameVendor.DefaultName());
  list.AddPair(K::kfi_openTypeNameManufacturerURL, g.fNameVendorURL.DefaultName());
  list.AddPair(K::kfi_openTypeNameLicense, g.fNameLicense.DefaultName());
  list.AddPair(K::kfi_openTypeNameLicenseURL, g.fNameLicenseURL.DefaultName());
  list.AddPair(K::kfi_openTypeNameVersion, instance.NameVersion.DefaultName());
  list.AddPair(K::kfi_openTypeNameUniqueID, instance.NameUniqueFontID.DefaultName());
  list.AddPair(K::kfi_openTypeNameDescription, g.fNameDescription.DefaultName());
  list.AddPair(K::kfi_openTypeNamePreferredFamilyName, family);
  list.AddPair(K::kfi_openTypeNamePreferredSubfamilyName, style);
  list.AddPair(K::kfi_openTypeNameCompatibleFullName, instance.NameCompatibleFull.DefaultName());
  list.AddPair(K::kfi_openTypeNameSampleText, g.fNameSample.DefaultName());
  list.AddPair(K::kfi_openTypeNameWWSFamilyName, instance.NameWWSFamily.DefaultName());
  list.AddPair(K::kfi_openTypeNameWWSSubfamilyName, instance.NameWWSSubfamily.DefaultName());
  list.AddNameRecords(K::kfi_openTypeNameRecords, font);
  // Values font tools refuse are left out or masked to the defined bits.
  if (instance.WidthClass >= 1 && instance.WidthClass <= 9) list.AddPair(K::kfi_openTypeOS2WidthClass, instance.WidthClass);
  list.AddPair(K::kfi_openTypeOS2WeightClass, std::max<int32_t>(instance.WeightClass, 0));
  // 0x39E keeps bits 1 to 4 and 7 to 9. Bits 0, 5 and 6 are the italic, bold and regular flags,
  // which UFO expresses through the style map style name above.
  list.AddBitNumbers(K::kfi_openTypeOS2Selection, static_cast<uint32_t>(instance.Selection) & 0x39Eu);
  list.AddPair(K::kfi_openTypeOS2VendorID, TagToString(g.fVendID));
  list.AddPanose(K::kfi_openTypeOS2Panose, instance.Panose);
  // The high byte is the class and the low byte the subclass: 2053 is 8 * 256 + 5 and passes as
  // class 8, subclass 5. Both parts are tested for negatives because C++ division rounds toward
  // zero: -5 / 256 is 0, and only -5 % 256 = -5 shows the sign.
  const int16_t familyClass = static_cast<int16_t>(instance.FamilyClass);
  if (familyClass / 256 >= 0 && familyClass / 256 <= 14 && familyClass % 256 >= 0 && familyClass % 256 <= 15)
    list.AddFamilyClass(K::kfi_openTypeOS2FamilyClass, familyClass);
  list.AddUnicodeRanges(K::kfi_openTypeOS2UnicodeRanges, g);
  list.AddCodePageRanges(K::kfi_openTypeOS2CodePageRanges, g);
  list.AddPair(K::kfi_openTypeOS2TypoAscender, m.f_hasc);
  list.AddPair(K::kfi_openTypeOS2TypoDescender, m.f_hdsc);
  list.AddPair(K::kfi_openTypeOS2TypoLineGap, m.f_hlgp);
  list.AddPair(K::kfi_openTypeOS2WinAscent, std::max<int32_t>(m.f_hcla, 0));
  // The sign is turned, as UFO wants a descent that is not negative: -200 gives 200, while a value
  // above the baseline gives 0.
  list.AddPair(K::kfi_openTypeOS2WinDescent, std::max<int32_t>(-m.f_hcld, 0));
  // 0x30F keeps bits 0 to 3, 8 and 9.
  list.AddBitNumbers(K::kfi_openTypeOS2Type, static_cast<uint32_t>(g.fFontEmbedding) & 0x30Fu);
  list.AddPair(K::kfi_openTypeOS2SubscriptXSize, m.f_sbxs);
  list.AddPair(K::kfi_openTypeOS2SubscriptYSize, m.f_sbys);
  list.AddPair(K::kfi_openTypeOS2SubscriptXOffset, m.f_sbxo);
  list.AddPair(K::kfi_openTypeOS2SubscriptYOffset, m.f_sbyo);
  list.AddPair(K::kfi_openTypeOS2SuperscriptXSize, m.f_spxs);
  list.AddPair(K::kfi_openTypeOS2SuperscriptYSize, m.f_spys);
  list.AddPair(K::kfi_openTypeOS2SuperscriptXOffset, m.f_spxo);
  list.AddPair(K::kfi_openTypeOS2SuperscriptYOffset, m.f_spyo);
  list.AddPair(K::kfi_openTypeOS2StrikeoutSize, m.f_strs);
  list.AddPair(K::kfi_openTypeOS2StrikeoutPosition, m.f_stro);
  if (font.IncludesVertical()) {
    list.AddPair(K::kfi_openTypeVheaVertTypoAscender, m.f_vasc);
    list.AddPair(K::kfi_openTypeVheaVertTypoDescender, m.f_vdsc);
    list.AddPair(K::kfi_openTypeVheaVertTypoLineGap, m.f_vlgp);
    list.AddPair(K::kfi_openTypeVheaCaretSlopeRise, m.f_vcrs);
    list.AddPair(K::kfi_openTypeVheaCaretSlopeRun, m.f_vcrn);
    list.AddPair(K::kfi_openTypeVheaCaretOffset, m.f_vcof);
  }
  list.AddPair(K::kfi_postscriptFontName, instance.NamePostScript.DefaultName());
  list.AddPair(K::kfi_postscriptUnderlineThickness, m.f_unds);
  list.AddPair(K::kfi_postscriptUnderlinePosition, m.f_undo);

  std::vector<std::string> body{"<dict>"};
  // The pairs are only collected until here; Export appends their lines between the dict tags.
  list.Export(body);
  body.emplace_back("</dict>");
  SavePlist("fontinfo.plist", body);
}

void TUFOExporter::ExportContents() {
  std::vector<std::string> body;
  body.reserve(fGlyphFilenames.size() * 2 + 2);
  body.emplace_back("<dict>");
  // The file name pairs with the one ExportGlyphs saves under, since both add ".glif" to the same
  // list entry.
  for (const TGlyphFile& f : fGlyphFilenames) {
    body.push_back("  <key>" + GlyphNameText(f.Glyph->GlyphName()) + "</key>");
    body.push_back("  <string>" + XmlEscape(f.FileName) + ".glif</string>");
  }
  body.emplace_back("</dict>");
  SavePlist("glyphs/contents.plist", body);
}

void TUFOExporter::ExportGlyphs() {
  const int32_t count = static_cast<int32_t>(fGlyphFilenames.size());
  // The abort is tested before each glyph, so a long export stops between two files and never
  // within one.
  for (int32_t i = 0; i < count && !AbortRequested(); ++i) {
    SetActivityProgress(35, 85, i, count);
    ExportGlyph(*fGlyphFilenames[static_cast<size_t>(i)].Glyph, fGlyphFilenames[static_cast<size_t>(i)].FileName + ".glif");
  }
}

void TUFOExporter::ExportLib() {
  TUFOFontInfoList list;
  list.AddGlyphOrder(*fFontContainer);
  list.AddMeta(*fFontContainer);
  list.AddSkipExportGlyphs(*fFontContainer);
  list.AddUnicodeVariationSequences(*fFontContainer);
  std::vector<std::string> body{"<dict>"};
  list.Export(body);
  body.emplace_back("</dict>");
  SavePlist("lib.plist", body);
}

void TUFOExporter::ExportLayerContents() {
  SavePlist("layercontents.plist", {"<array>", "  <array>", "    <string>public.default</string>",
                                    "    <string>glyphs</string>", "  </array>", "</array>"});
}

void TUFOExporter::ExportFeatures() {
  // Written even when the font has no layout features.
  Save("features.fea", SplitLines(fFeatureText));
  ExportGroupsAndKerning();
}

void TUFOExporter::ExportGroupsAndKerning() {
  // Writes groups and kerning only if a single pair lookup can be stated in full as plain UFO
  // kerning. Each early return below leaves out both files; the kerning is still in the feature
  // set given to the feature writer.
  TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
  TAbstractFeatureSetLookup* kerning = nullptr;
  for (int32_t i = 0; i < set.Lookups().Count(); ++i) {
    TAbstractFeatureSetLookup* lookup = set.Lookups()[i];
    if (lookup->GetLookupKind() != lkGPOSPairAdjustment) continue;
    if (kerning) return;  // two pair lookups: not one plain kerning
    kerning = lookup;
  }
  if (!kerning) return;
  std::vector<TGPOSPairLookupSub*> subtables;
  for (int32_t i = 0; i < kerning->SubTables().Count(); ++i) {
    auto* sub = dynamic_cast<TGPOSPairLookupSub*>(kerning->SubTables()[i]);
    // Value format 4 is the horizontal advance alone, the one number a kerning.plist entry can
    // hold. Another format, or any value on the second glyph, would be lost.
    if (!sub || sub->Items().GetValueFormatsLeft() != 4 || sub->Items().GetValueFormatsRight() != 0) return;
    subtables.push_back(sub);
  }
  // Classes of each side in order of first use; a glyph may belong to one
  // group per side only, and group names must stay apart.
  std::vector<TGlyphClass*> firsts, seconds;
  std::set<const TGlyphClass*> seenFirst, seenSecond;
  for (TGPOSPairLookupSub* sub : subtables)
    for (int32_t p = 0; p < sub->Items().Count(); ++p) {
      TGPOSPair* pair = sub->Items()[p];
      if (!pair->ClassFirst() || !pair->ClassSecond()) return;
      // insert reports whether the class is new, so each class enters its list once. Classes are
      // told apart by address, not by name.
      if (seenFirst.insert(pair->ClassFirst()).second) firsts.push_back(pair->ClassFirst());
      if (seenSecond.insert(pair->ClassSecond()).second) seconds.push_back(pair->ClassSecond());
    }
  // A one-glyph class is a glyph kerned alone: its key is the glyph's name
  // and it makes no group (the same glyph may also be in a group of that
  // side, the usual kerning exception).
  const auto alone = [](const TGlyphClass* aClass) {
    return aClass->IsSingleClass() && aClass->Glyphs().Count() == 1;
  };
  std::vector<std::string> firstNames, secondNames;
  std::set<std::string> names;
  auto fits = [&](const std::vector<TGlyphClass*>& aClasses, int aSide, std::vector<std::string>& aNames) {
    // These sets start empty for each side, so a glyph may be in a first and a second group. The
    // names set outside is shared by both sides.
    std::set<const TGlyphContainer*> members, singles;
    for (TGlyphClass* c : aClasses) {
      if (alone(c)) {
        aNames.push_back(c->Glyphs()[0]->GlyphName());
        // The same glyph kerned alone through two class objects would give two equal keys in one
        // dict.
        if (!singles.insert(c->Glyphs()[0]).second) return false;
        continue;
      }
      aNames.push_back(KernGroupName(c->Name(), aSide));
      if (!names.insert(aNames.back()).second) return false;
      for (TGlyphContainer* g : c->Glyphs().Items())
        if (!members.insert(g).second) return false;
    }
    return true;
  };
  // Fills the name lists in step with the class lists: firstNames[i] belongs to firsts[i]. The
  // loops below rely on that.
  if (!fits(firsts, 1, firstNames) || !fits(seconds, 2, secondNames)) return;

  std::vector<std::string> groups{"<dict>"};
  auto addGroups = [&](const std::vector<TGlyphClass*>& aClasses, const std::vector<std::string>& aNames) {
    for (size_t i = 0; i < aClasses.size(); ++i) {
      if (alone(aClasses[i])) continue;
      groups.push_back("  <key>" + GlyphNameText(aNames[i]) + "</key>");
      groups.emplace_back("  <array>");
      for (TGlyphContainer* g : aClasses[i]->Glyphs().Items())
        groups.push_back("    <string>" + GlyphNameText(g->GlyphName()) + "</string>");
      groups.emplace_back("  </array>");
    }
  };
  addGroups(firsts, firstNames);
  addGroups(seconds, secondNames);
  groups.emplace_back("</dict>");

  std::vector<std::string> kern{"<dict>"};
  for (size_t f = 0; f < firsts.size(); ++f) {
    kern.push_back("  <key>" + GlyphNameText(firstNames[f]) + "</key>");
    kern.emplace_back("  <dict>");
    // Starts anew for each first class and spans all subtables, so the earliest value of a pair is
    // the one written.
    std::set<const TGlyphClass*> written;  // a pair repeated later never applies
    for (TGPOSPairLookupSub* sub : subtables)
      for (int32_t p = 0; p < sub->Items().Count(); ++p) {
        TGPOSPair* pair = sub->Items()[p];
        if (pair->ClassFirst() != firsts[f] || !written.insert(pair->ClassSecond()).second) continue;
        // Always found, because seconds was collected from these same pairs.
        const size_t s = static_cast<size_t>(
            std::find(seconds.begin(), seconds.end(), pair->ClassSecond()) - seconds.begin());
        // The default master is the one Prepare made from the exported layer. A pair without a
        // value there is written as 0.
        const TGPOSValueLayerMasterPrimary* value = pair->LayersFirst().DefaultMaster();
        kern.push_back("    <key>" + GlyphNameText(secondNames[s]) + "</key>");
        kern.push_back("    <integer>" + std::to_string(value ? value->Value().XAdvance() : 0) + "</integer>");
      }
    kern.emplace_back("  </dict>");
  }
  kern.emplace_back("</dict>");
  // Both files are saved only after all lines are built, so a glyph name that throws adds neither.
  SavePlist("groups.plist", groups);
  SavePlist("kerning.plist", kern);
}

// ---------------------------------------------------------------------------
// GLIF files

std::vector<std::string> TUFOExporter::GlyphLines(TGlyphContainer& aGlyph) {
  // Builds the whole GLIF text in memory: advance, code points, anchors, outline and lib. Each
  // part leaves out its lines when it has nothing to say, except the advance.
  TFontContainer& font = *fFontContainer;
  std::vector<std::string> lines;
  lines.emplace_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  lines.push_back("<glyph name=\"" + GlyphNameText(aGlyph.GlyphName()) + "\" format=\"2\">");
  // The instance owns the layer, so it must outlive the layer and metrics references used to the
  // end of the method.
  const std::unique_ptr<TLayerInstance> instance = aGlyph.Layers()->InstanceNeededEx(fLayer);
  TGlyphLayerNew& layer = *instance->Layer();
  const TOutlineMetrics& metrics = layer.Metrics();
  std::string advance = "  <advance width=\"" + std::to_string(metrics.IntValueAW()) + "\"";
  if (font.IncludesVertical() && metrics.IntValueAH() != 0)
    advance += " height=\"" + std::to_string(metrics.IntValueAH()) + "\"";
  lines.push_back(advance + "/>");
  const TCharacterSelection& codes = aGlyph.CodePoints();
  // At least four digits: 0x41 gives "0041", and 0x1F600 keeps its five. A glyph with several code
  // points gets one line for each.
  for (int32_t i = 0; i < codes.Count(); ++i) lines.push_back(SafeFormat("  <unicode hex=\"%.4x\"/>", {codes[i]}));

  TVarAnchorSetList* anchorSets = nullptr;
  if (font.FeatureSet().Anchors().FindByGlyph(&aGlyph, anchorSets) && anchorSets) {
    const bool ligature = aGlyph.OTTypeUsed() == TGlyphOpenTypeType::gotLigature;
    for (int s = 0; s < anchorSets->Count(); ++s) {
      TVarAnchorSet& set = anchorSets->Items(s);
      // The anchor's name comes from its class, so a set without one cannot be written.
      if (!set.AnchorClass()) continue;
      const std::unique_ptr<TVarAnchorLayerInstance> anchors = set.AnchorsLayers().InstanceNeededEx(*fLayer);
      const int n = set.UsedAnchorCount();
      for (int i = 0; i < n; ++i) {
        TOTGPOSAnchor* anchor = nullptr;
        // A skipped anchor still uses up its index: if the first ligature component has none, the
        // second is still named "top_ligComponent_2" for a class "top".
        if (!anchors->Anchors().ValidAnchor(i, anchor) || !anchor) continue;
        // A mark anchor is "_" and the class name, as UFO readers (ours
        // included) take it; without the prefix a mark came back as a base.
        // Ligature components are numbered from 1, as the readers count
        // them: from 0, the first component's anchor came back as an
        // anchor of its own class.
        const std::string name = ligature ? SafeFormat("%s_ligComponent_%d", {set.AnchorClass()->Name(), i + 1})
                                 : set.Mark() ? "_" + set.AnchorClass()->Name()
                                              : set.AnchorClass()->Name();
        if (!IsXmlText(name))
          throw FontException("Anchor name \"" + XmlEscape(name) + "\" cannot be written into a UFO");
        lines.push_back(SafeFormat("  <anchor x=\"%d\" y=\"%d\" name=\"%s\"/>",
                                   {anchor->XCoord(), anchor->YCoord(), XmlEscape(name)}));
      }
    }
  }
  ExportOutline(lines, aGlyph, layer);
  ExportGlyphLib(lines, aGlyph, layer);
  lines.emplace_back("</glyph>");
  return lines;
}

void TUFOExporter::ExportGlyph(TGlyphContainer& aGlyph, const std::string& aFileName) {
  Save("glyphs/" + aFileName, GlyphLines(aGlyph));
}

void TUFOExporter::ExportOutline(std::vector<std::string>& aLines, TGlyphContainer&, TGlyphLayerNew& aLayer) {
  const TOutlineElements& elements = aLayer.Outline().Elements();
  // An empty glyph, such as a space, gets no outline element at all.
  if (elements.Count() == 0) return;
  aLines.emplace_back("  <outline>");
  for (int32_t i = 0; i < elements.Count(); ++i) elements[i]->ExportToUFO(aLines);
  aLines.emplace_back("  </outline>");
}

void TUFOExporter::ExportGlyphLib(std::vector<std::string>& aLines, TGlyphContainer& aGlyph, TGlyphLayerNew& aLayer) {
  std::string color;
  TAlphaColor argb = 0;
  bool hasColor = false;
  // A colour on the layer wins over one on the glyph.
  if (aLayer.TagObject().Available()) {
    argb = aLayer.TagObject().TagColor();
    hasColor = true;
  } else if (aGlyph.TagObject().Available()) {
    argb = aGlyph.TagObject().TagColor();
    hasColor = true;
  }
  if (hasColor) {
    uint8_t r, g, b, a;
    ColorToRGBABytes(argb, r, g, b, a);
    // Bytes become fractions from 0 to 1, in the order red, green, blue, alpha: 255 gives 1, and
    // 128 gives about 0.502.
    color = SafeFormat("%g,%g,%g,%g", {r / 255.0, g / 255.0, b / 255.0, a / 255.0});
  }
  std::string origin;
  if (fFontContainer->IncludesVertical()) {
    const double v = aLayer.Metrics().VerticalOffset();
    // An offset this close to zero counts as none and writes no key.
    if (std::fabs(v) > 1e-4) {
      // 880.0 is written as an integer and 880.5 as a real; the tolerance of 1e-7 lets a whole
      // number with a tiny rounding error stay an integer.
      const double rounded = static_cast<double>(RoundToInt(v));
      origin = std::fabs(v - rounded) <= 1e-7 ? "<integer>" + std::to_string(RoundToInt(v)) + "</integer>"
                                               : SafeFormat("<real>%g</real>", {v});
    }
  }
  // Without a colour or an origin the glyph gets no lib element, rather than one with an empty
  // dict.
  if (!hasColor && origin.empty()) return;
  aLines.emplace_back("  <lib>");
  aLines.emplace_back("    <dict>");
  if (hasColor) {
    aLines.emplace_back("      <key>public.markColor</key>");
    aLines.push_back("      <string>" + color + "</string>");
  }
  if (!origin.empty()) {
    aLines.emplace_back("      <key>public.verticalOrigin</key>");
    aLines.push_back("      " + origin);
  }
  aLines.emplace_back("    </dict>");
  aLines.emplace_back("  </lib>");
}

}  // namespace vc
