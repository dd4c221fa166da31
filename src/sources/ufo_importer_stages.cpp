// The import of a whole UFO in its stages, the property lists that steer
// it (metainfo, layercontents, contents), the feature file, and the two
// small entry points (one glyph file, the glyph order of a lib.plist).
//
// Folder and file names the UFO stores are paths from outside: each must be
// one name of an entry inside its folder (after links are followed), so a
// source cannot make the importer read files elsewhere.

#include <cmath>
#include <filesystem>

#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_elements.h"
#include "platform/file_io.h"
#include "runtime/utils_format.h"
#include "sources/ufo_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

// Process-wide pointers, null until something is installed. Nothing here deletes them, so whoever
// installs an object keeps owning it and must keep it alive while it is installed.
IFeatureCompiler* gFeatureCompiler = nullptr;
IFeatureBuilder* gFeatureBuilder = nullptr;

// The two contents kinds share one file name. What tells them apart is the folder that ImportFile
// puts in front of it.
const char* PlistFileName(TUFOPlistKind aKind) {
  switch (aKind) {
    case TUFOPlistKind::upkMetaInfo: return "metainfo.plist";
    case TUFOPlistKind::upkFontInfo: return "fontinfo.plist";
    case TUFOPlistKind::upkLib: return "lib.plist";
    case TUFOPlistKind::upkLayerContents: return "layercontents.plist";
    case TUFOPlistKind::upkContents:
    case TUFOPlistKind::upkBackgroundContents: return "contents.plist";
    case TUFOPlistKind::upkGroups: return "groups.plist";
    case TUFOPlistKind::upkKerning: return "kerning.plist";
  }
  return "";
}

// Refuses a name that could step out of its folder ("..", "a/b") or name the folder itself (".",
// empty). An embedded NUL is refused because file calls taking C strings would stop reading the
// name there.
bool IsPlainName(const std::string& aName) {
  return !aName.empty() && aName != "." && aName != ".." && aName.find('/') == std::string::npos &&
         aName.find('\0') == std::string::npos;
}

}  // namespace

IFeatureCompiler* FeatureCompiler() { return gFeatureCompiler; }
// Returns the compiler that was installed before, so a caller can put it back afterwards. Passing
// null uninstalls, and CompileFeatures then returns false without a warning.
IFeatureCompiler* InstallFeatureCompiler(IFeatureCompiler* aCompiler) {
  IFeatureCompiler* previous = gFeatureCompiler;
  gFeatureCompiler = aCompiler;
  return previous;
}
IFeatureBuilder* FeatureBuilder() { return gFeatureBuilder; }
IFeatureBuilder* InstallFeatureBuilder(IFeatureBuilder* aBuilder) {
  IFeatureBuilder* previous = gFeatureBuilder;
  gFeatureBuilder = aBuilder;
  return previous;
}

// ---------------------------------------------------------------------------
// Entry points

bool TUFOImporter::CheckAbort() {
  // Without a handler the import cannot be cancelled, and fAborted stays as it is.
  if (!OnCheckAbort) return false;
  bool abort = false;
  OnCheckAbort(this, abort);
  // fAborted is sticky: once a check has answered yes it stays set, while the return value carries
  // the answer of this call alone.
  fAborted = fAborted || abort;
  return abort;
}

TBezierCurve TUFOImporter::PreferredBezierCurve() const { return fGlyphOutlines->fPreferredBezierCurve; }

// Setting the curve also marks its kind as known, so both fields must change together.
void TUFOImporter::SetPreferredBezierCurve(TBezierCurve aValue) {
  fGlyphOutlines->fPreferredBezierCurve = aValue;
  fGlyphOutlines->fBezierCurveIsKnown = true;
}

void TUFOImporter::Import(bool aAutoNameGlyphs, bool aDesignSpace) {
  fFullImport = true;
  fAutoNameGlyphs = aAutoNameGlyphs;
  fDesignSpace = aDesignSpace;
  // The bracket must be closed on both paths. The catch block closes it and rethrows, because an
  // exception that skipped EndUpdate would leave the font inside an open update.
  fFontContainer->BeginUpdate();
  try {
    DoImport();
  } catch (...) {
    fFontContainer->EndUpdate();
    throw;
  }
  fFontContainer->EndUpdate();
}

// The order matters. metainfo gives the version that decides whether layercontents is read,
// layercontents gives the folder names that the contents lists are looked up in, and those lists
// give the glyph files. A cancel returns between stages and keeps what was imported up to then.
void TUFOImporter::DoImport() {
  TFontContainer& font = *fFontContainer;
  font.ForceDefaultInstance();
  fMaster = font.FontMasters().DefaultMaster();
  // ImportGlyphs adds this master to the layers of each glyph, so the import cannot go on without
  // one.
  if (!fMaster) RaiseError("The font has no default master");
  ImportFile(TUFOPlistKind::upkMetaInfo);
  if (CheckAbort()) return;
  if (fUFOVersion >= 3) {
    ImportFile(TUFOPlistKind::upkLayerContents);
    if (CheckAbort()) return;
  }
  ImportFile(TUFOPlistKind::upkContents);
  if (CheckAbort()) return;
  ImportGlyphs();
  if (CheckAbort()) return;
  if (!fDirNameMasks.empty()) {
    // ProcessContentsKey adds to the same mapping for both kinds. Without the clearing, the
    // foreground's names would be imported again as background glyphs.
    fGlyphMapping.Clear();
    ImportFile(TUFOPlistKind::upkBackgroundContents);
    ImportBackground();
    if (CheckAbort()) return;
  }
  ImportFile(TUFOPlistKind::upkFontInfo);
  if (CheckAbort()) return;
  font.ProcessFontMasters();
  CompleteFontInfo();
  if (CheckAbort()) return;
  ImportFile(TUFOPlistKind::upkLib);
  font.InitPalette();
  if (fAutoNameGlyphs) font.AutoNameGlyphs();
  font.LayerInstance().SetLayer(fMaster);
}

// Loads one glyph file into outline slot 0 and adds the result to aElements. The slot number and
// the glyph index are separate: slot 0 carries aGlyphIndex, which may be any glyph of the font.
void TUFOImporter::ProcessSingleGlyph(TOutlineElements& aElements, int32_t aGlyphIndex, const std::string& aFileName) {
  fFullImport = false;
  fFontContainer->BeginUpdate();
  try {
    fGlyphOutlines->Init(1);
    (*fGlyphOutlines)[0]->fGlyphIndex = aGlyphIndex;
    ImportGlifFile(0, aFileName);
    fGlyphOutlines->CheckRecursion();
    fGlyphOutlines->PreProcess();
    (*fGlyphOutlines)[0]->AddToContours(aElements);
  } catch (...) {
    fFontContainer->EndUpdate();
    throw;
  }
  fFontContainer->EndUpdate();
}

// ---------------------------------------------------------------------------
// Property lists

void TUFOImporter::CheckInsideFolder(const std::string& aFolder, const std::string& aName, const std::string& aShown,
                                     const char* aMessage, pugi::xml_node aNode) const {
  namespace fs = std::filesystem;
  if (IsPlainName(aName)) {
    std::error_code ec;
    // A plain name that is not a link names an entry of the folder itself
    // (or none): only links need resolving.
    const fs::file_status status = fs::symlink_status(fs::path(aFolder) / aName, ec);
    // A name that does not exist may also be reported through ec, depending on the library. It
    // then goes on to the comparison below, which copes with missing entries.
    if (!ec && !fs::is_symlink(status)) return;
    ec.clear();
    // The folder is resolved as well as the entry, so a UFO that is itself reached through a link
    // still compares equal. weakly_canonical accepts a path whose last parts do not exist.
    const fs::path folder = fs::weakly_canonical(fs::path(aFolder), ec);
    const fs::path entry = ec ? fs::path() : fs::weakly_canonical(fs::path(aFolder) / aName, ec);
    // The parent must be the folder itself, not just some folder above the entry. With the folder
    // /u/glyphs, a link that leads to /u/glyphs/old/a.glif has the parent /u/glyphs/old and is
    // refused.
    if (!ec && entry.parent_path() == folder) return;
  }
  // Reached for a name that is not plain, a path that cannot be resolved and a link that leads
  // elsewhere. The message shows aShown, the text as the list stored it, rather than the shortened
  // name.
  RaiseAt(aNode, aMessage, {aShown});
}

void TUFOImporter::ImportFile(TUFOPlistKind aKind) {
  std::string folder = fFolder;
  if (aKind == TUFOPlistKind::upkContents) folder += "/" + fDirNameGlyphs;
  else if (aKind == TUFOPlistKind::upkBackgroundContents) folder += "/" + fDirNameMasks;
  const std::string path = folder + "/" + PlistFileName(aKind);
  // Set before the list is read, because ProcessContentsKey checks each file name against this
  // folder.
  fContentsFolder = folder;
  if (!platform::FileExists(path)) {
    // Only these two lists are required. Any other missing file is skipped silently; without a
    // contents.plist the mapping gains no entries.
    if (aKind == TUFOPlistKind::upkMetaInfo || aKind == TUFOPlistKind::upkLayerContents)
      RaiseError("Required file is missing: " + RelativeName(path));
    return;
  }
  pugi::xml_document document;
  LoadDocument(path, document);
  const pugi::xml_node root = document.document_element();
  CheckNodeName(root, "plist");
  // layercontents.plist has an array at its top, so it bypasses the pair walker that serves the
  // other lists.
  if (aKind == TUFOPlistKind::upkLayerContents) ReadLayerContents(RequireChild(root, "array"));
  else ProcessDict(aKind, RequireChild(root, "dict"));
}

void TUFOImporter::ProcessDict(TUFOPlistKind aKind, pugi::xml_node aDict) {
  // The walker's checks, every pair to the kind's reader.
  struct TKindDict : TBaseDictUFO {
    TKindDict(TUFOImporter* aImporter, TUFOPlistKind aKind) : TBaseDictUFO(aImporter), Kind(aKind) {}
    void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override {
      fUFOImporter->ProcessKey(Kind, aKey, aValue);
    }
    TUFOPlistKind Kind;
  };
  TKindDict(this, aKind).Process(aDict);
}

void TUFOImporter::ProcessKey(TUFOPlistKind aKind, pugi::xml_node aKey, pugi::xml_node aValue) {
  switch (aKind) {
    case TUFOPlistKind::upkMetaInfo: ProcessMetaInfoKey(aKey, aValue); break;
    case TUFOPlistKind::upkFontInfo: ProcessFontInfoKey(aKey, aValue); break;
    case TUFOPlistKind::upkLib: ProcessLibKey(aKey, aValue); break;
    case TUFOPlistKind::upkGroups: ProcessGroupsKey(aKey, aValue); break;
    case TUFOPlistKind::upkKerning: ProcessKerningKey(aKey, aValue); break;
    case TUFOPlistKind::upkContents:
    case TUFOPlistKind::upkBackgroundContents: ProcessContentsKey(aKey, aValue); break;
    // ImportFile gives this kind to ReadLayerContents, so no pair of it comes through here.
    case TUFOPlistKind::upkLayerContents: break;
  }
}

void TUFOImporter::ProcessMetaInfoKey(pugi::xml_node aKey, pugi::xml_node aValue) {
  const std::string key = NodeText(aKey);
  // The creator is read but not kept; only the version steers the import.
  if (key == "creator") ReadString(aValue);
  else if (key == "formatVersion") fUFOVersion = ReadInteger(aValue, false);
}

void TUFOImporter::ProcessContentsKey(pugi::xml_node aKey, pugi::xml_node aValue) {
  const std::string stored = ReadString(aValue);
  const size_t slash = stored.find_last_of('/');
  // Only the last path component counts: "old/A_.glif" becomes "A_.glif" and is looked for
  // directly in the contents folder. A stored name that ends in a slash leaves an empty string,
  // which CheckInsideFolder refuses.
  const std::string file = slash == std::string::npos ? stored : stored.substr(slash + 1);
  CheckInsideFolder(fContentsFolder, file, stored, "Invalid glyph file name: %s", aValue);
  fGlyphMapping.AddMapping(NodeText(aKey), file);
}

void TUFOImporter::ReadLayerContents(pugi::xml_node aArray) {
  for (pugi::xml_node layer = aArray.first_child(); layer; layer = layer.next_sibling()) {
    // Comments and stray text between the elements are passed over, here and when the items of a
    // layer are collected below.
    if (layer.type() != pugi::node_element) continue;
    const auto raise = [&](const char* aFormat) {
      RaiseAt(layer, aFormat, {std::string(layer.name()), NodeText(layer)});
    };
    if (std::string(layer.name()) != "array") raise("Expecting an array: %s - %s");
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node c = layer.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element) items.push_back(c);
    // The reads of items[0] and items[1] below rely on this check having raised for any other
    // count.
    if (items.size() != 2) raise("Expecting an array with two strings: %s - %s");
    const std::string name = ReadString(items[0]);
    // Layers of other names are skipped before their folder is read, so a folder name in them is
    // not checked either. If one of the two names occurs twice, the later entry wins.
    if (name != "public.default" && name != "public.background") continue;
    const std::string dir = ReadString(items[1]);
    CheckInsideFolder(fFolder, dir, dir, "Invalid layer folder: %s", items[1]);
    (name == "public.default" ? fDirNameGlyphs : fDirNameMasks) = dir;
  }
}

// ---------------------------------------------------------------------------
// Glyphs

void TUFOImporter::ImportGlyphs() {
  TFontContainer& font = *fFontContainer;
  const int32_t count = fGlyphMapping.Count();
  fGlyphOutlines->Init(count);
  font.SetGlyphCount(count);
  // All glyphs get their name, master layer and outline slot before the first file is read, so a
  // glyph that comes late in the list already exists while an early one is loading.
  for (int32_t i = 0; i < count; ++i) {
    (*fGlyphOutlines)[i]->fGlyphIndex = i;
    TGlyphContainer* glyph = font.Items(i);
    glyph->Layers()->AddMaster(fMaster);
    glyph->SetName(fGlyphMapping[i].GlyphName);
  }
  const std::string folder = fFolder + "/" + fDirNameGlyphs + "/";
  for (int32_t i = 0; i < count; ++i) {
    // Runs from 5 to 80, where CompileFeatures takes over. For glyph 100 of 200 it is 5 +
    // round(37.5) = 43. With no glyphs the loop body does not run, so count is never a zero
    // divisor.
    font.DoProgress("Processing glyphs", 5 + static_cast<int>(std::lround(static_cast<double>(i) / count * 75)));
    ImportGlifFile(i, folder + fGlyphMapping[i].FileName);
    if (CheckAbort()) return;
  }
  // Needs every outline loaded, so it cannot move into the loop above.
  fGlyphOutlines->CheckRecursion();
  fGlyphOutlines->PreProcess();
  ProcessOutlines();
  if (CheckAbort()) return;
  ImportFeatures();
  if (CheckAbort()) return;
  ApplyAnchors();
  if (CheckAbort()) return;
  BuildPositioning();
}

void TUFOImporter::ImportBackground() {
  TFontContainer& font = *fFontContainer;
  TUFOGlyphOutlines& outlines = *fGlyphOutlines;
  // The outline list still holds the foreground glyphs. It is emptied and flagged as background
  // before it is filled again.
  outlines.Clear();
  outlines.fIsBackground = true;
  // Files of glyphs the font lacks have no layer to go to.
  std::vector<int32_t> indexes, mappings;
  for (int32_t i = 0; i < fGlyphMapping.Count(); ++i) {
    const int32_t g = font.GlyphIndexByName(fGlyphMapping[i].GlyphName);
    // The index counts only if the glyph found there has exactly the name asked for.
    if (g < 0 || font.Items(g)->GlyphName() != fGlyphMapping[i].GlyphName) {
      Warn(SafeFormat("Background glyph '%s' was not imported: the font has no glyph of that name",
                      {fGlyphMapping[i].GlyphName}));
      continue;
    }
    // Two parallel lists, one entry per outline slot. If the mapping holds A, X, B and the font
    // lacks X, mappings becomes 0, 2, so slot 1 reads the file of entry 2 into the glyph named B.
    indexes.push_back(g);
    mappings.push_back(i);
  }
  outlines.Init(static_cast<int32_t>(indexes.size()));
  for (int32_t i = 0; i < outlines.Count(); ++i) outlines[i]->fGlyphIndex = indexes[static_cast<size_t>(i)];
  const std::string folder = fFolder + "/" + fDirNameMasks + "/";
  for (int32_t i = 0; i < outlines.Count(); ++i)
    ImportGlifFile(i, folder + fGlyphMapping[mappings[static_cast<size_t>(i)]].FileName);
  outlines.CheckRecursion();
  outlines.PreProcess();
  // The foreground's curve kind stays the source's.
  const bool cff = fFontWasCFF;
  ProcessOutlines();
  fFontWasCFF = cff;
}

// ---------------------------------------------------------------------------
// features.fea

void TUFOImporter::ImportFeatures() {
  // The feature file is optional; a UFO without one gives no warning.
  if (!platform::FileExists(fFolder + "/features.fea")) return;
  CompileFeatures();
}

bool TUFOImporter::CompileFeatures() {
  IFeatureCompiler* compiler = FeatureCompiler();
  if (!compiler) return false;
  // Trailing slashes are cut, but a path that is just "/" is kept: "/a/b.ufo//" becomes
  // "/a/b.ufo".
  std::string folder = fFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string error;
  bool compiled = false;
  try {
    // The compiler gets a single include statement as its source and the UFO folder to go with it,
    // not the text of the file.
    compiled = compiler->CompileFeatures(
        *fFontContainer, folder, "include(features.fea);",
        [this](int32_t aPercent) {
          // Maps the compiler's 0 to 100 onto the last fifth of the whole import: 50 percent is
          // shown as 90.
          fFontContainer->DoProgress("Processing features",
                                     80 + static_cast<int>(std::lround(aPercent / 100.0 * 20)));
        },
        [this] { return CheckAbort(); }, error);
  } catch (const std::exception& e) {
    // A failed compile becomes a warning, so the glyphs already imported are kept and the import
    // goes on.
    compiled = false;
    error = e.what();
  }
  // Asking once more keeps a cancelled compile from being reported as a faulty feature file.
  if (!compiled && !CheckAbort()) Warn("features.fea could not be compiled: " + error);
  return compiled;
}

}  // namespace vc
