/*
 * Builds, fills and tears down the program-wide reference lists. The constructor creates empty
 * lists and publishes borrowed pointers to them in globals; the unique_ptr members keep ownership
 * until the destructor withdraws each pointer and frees its list. InitFontData then loads the
 * lists from files located by FindDataFile, with embedded copies standing in for some of them. Raw
 * lists are loaded first, because block sizes, planes and default glyph names are computed from
 * them.
 */
#include "fontdata/reference_data.h"

#include "fontdata/character_mappings.h"
#include "fontdata/default_glyph_names.h"
#include "fontdata/font_vendors.h"
#include "fontdata/glyph_names.h"
#include "fontdata/reference_resources.h"
#include "fontdata/reference_text.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "layout/otspec_features.h"
#include "runtime/kbl_system.h"
#include "runtime/streams_stream.h"

namespace vc {

TdmGlobalNon* dmGlobalNon = nullptr;

namespace {

// Copies the embedded bytes into a string first, so the stream works on its own data and not on
// the program's read-only section.
TBytesStream PayloadStream(std::string_view aPayload) { return TBytesStream(std::string(aPayload)); }

}  // namespace

TdmGlobalNon::TdmGlobalNon()
    : fFeatureTags(std::make_unique<TOpenTypeFeatureTagRecList>()),
      fUnicodeMirrorPairs(std::make_unique<TUnicodeOMPL>()),
      fArabicJoiningTypes(std::make_unique<TUnicodeArabicShapingEntries>()),
      fUnicodeScripts(std::make_unique<TUnicodeScripts>()),
      fUnicodeNames(std::make_unique<TUnicodeNames>()),
      fUnicodeBlocks(std::make_unique<TUnicodeBlocks>()),
      fUnicodePlanes(std::make_unique<TUnicodePlanes>()),
      fFontVendorList(std::make_unique<TFontVendors>()),
      fAglfnGlyphNames(std::make_unique<TGlyphNames>()),
      fLegacyGlyphNames(std::make_unique<TLegacyGlyphNameList>()),
      fDefaultGlyphNames(std::make_unique<TGlyphNames>()) {
  // The globals only borrow: each is valid from here until the destructor resets it. The feature
  // tags get no global here and are reached through FeatureTags().
  UnicodeMirrorPairs = fUnicodeMirrorPairs.get();
  ArabicJoiningTypes = fArabicJoiningTypes.get();
  UnicodeScripts = fUnicodeScripts.get();
  UnicodeNames = fUnicodeNames.get();
  UnicodeBlocks = fUnicodeBlocks.get();
  UnicodePlanes = fUnicodePlanes.get();
  FontVendorList = fFontVendorList.get();
  AglfnGlyphNames = fAglfnGlyphNames.get();
  LegacyGlyphNames = fLegacyGlyphNames.get();
  DefaultGlyphNames = fDefaultGlyphNames.get();
  dmGlobalNon = this;
}

TdmGlobalNon::~TdmGlobalNon() {
  // Cleared only when it still names this object, so destroying one instance does not hide another
  // that was published later.
  if (dmGlobalNon == this) dmGlobalNon = nullptr;
  // Unpublish before freeing, in the reverse order of creation.
  DefaultGlyphNames = nullptr;
  fDefaultGlyphNames.reset();
  LegacyGlyphNames = nullptr;
  fLegacyGlyphNames.reset();
  AglfnGlyphNames = nullptr;
  fAglfnGlyphNames.reset();
  FontVendorList = nullptr;
  fFontVendorList.reset();
  UnicodePlanes = nullptr;
  fUnicodePlanes.reset();
  UnicodeBlocks = nullptr;
  fUnicodeBlocks.reset();
  UnicodeNames = nullptr;
  fUnicodeNames.reset();
  UnicodeScripts = nullptr;
  fUnicodeScripts.reset();
  ArabicJoiningTypes = nullptr;
  fArabicJoiningTypes.reset();
  UnicodeMirrorPairs = nullptr;
  fUnicodeMirrorPairs.reset();
  // Created first, therefore freed last; there is no global to withdraw for it.
  fFeatureTags.reset();
}

bool TdmGlobalNon::FindDataFile(const std::string& aFolder, const std::string& aFileName, std::string& aPath) {
  if (TSystemUtils::GetBestDataPath(aFolder, aFileName, aPath)) return true;
  // The system fallback applies to this exact folder name only. For example "Unicode" with
  // "Blocks.txt" is tried as "/usr/share/unicode/Blocks.txt".
  if (aFolder == "Unicode") {
    aPath = std::string(cSystemUnicodeFolder) + "/" + aFileName;
    if (ReferenceFileExists(aPath)) return true;
  }
  // The system candidate was written to aPath before it was tested, so it is wiped here: a false
  // result comes with an empty path.
  aPath.clear();
  return false;
}

// One path variable serves all steps, which works because it is read only after FindDataFile has
// returned true. A missing Unicode file is no error: its list simply stays as the constructor left
// it.
void TdmGlobalNon::InitFontData() {
  std::string path;
  // 1. Preview texts.
  if (FindDataFile("", "preview.txt", path)) LoadStringsUTF8(fPreviewText, path);
  // 2. Mirrored pairs: always the built-in list.
  {
    TBytesStream stream = PayloadStream(BuiltinMirroringPairs());
    fUnicodeMirrorPairs->LoadFromStream(stream);
  }
  // 3.-5. Unicode files.
  if (FindDataFile("Unicode", "ArabicShaping.txt", path)) fArabicJoiningTypes->LoadFromFile(path);
  if (FindDataFile("Unicode", "Scripts.txt", path)) fUnicodeScripts->LoadFromFile(path);
  if (FindDataFile("Unicode", "UnicodeData.txt", path)) fUnicodeNames->LoadFromFile(path);
  // 6. Blocks, their sizes and the planes.
  if (FindDataFile("Unicode", "Blocks.txt", path)) {
    fUnicodeBlocks->LoadFromFile(path);
    // Needs the names from the step before, since the sizes are calculated against that list. The
    // planes follow because they are derived from the finished blocks.
    fUnicodeBlocks->CalculateBlockSizes(*fUnicodeNames);
    fUnicodePlanes->FromBlocks(*fUnicodeBlocks);
  }
  // 7.-9. Vendors and glyph-name lists: a file, else the built-in copy.
  if (FindDataFile("", "vendor.dat", path)) {
    fFontVendorList->LoadFromFile(path);
  } else {
    TBytesStream stream = PayloadStream(BuiltinVendorList());
    fFontVendorList->LoadFromStream(stream);
  }
  if (FindDataFile("", "glyphlist.dat", path)) {
    fAglfnGlyphNames->LoadFromFile(path);
  } else {
    TBytesStream stream = PayloadStream(BuiltinAglfnList());
    fAglfnGlyphNames->LoadFromStream(stream);
  }
  if (FindDataFile("", "glyphnameslegacy.dat", path)) {
    fLegacyGlyphNames->LoadFromFile(path);
  } else {
    TBytesStream stream = PayloadStream(BuiltinLegacyGlyphNames());
    fLegacyGlyphNames->LoadFromStream(stream);
  }
  // 10. Default glyph names of every database entry.
  const TGlyphNameSources sources{fUnicodeNames.get(), fUnicodeScripts.get(), fAglfnGlyphNames.get()};
  // Runs after the names, scripts and AGLFN list are loaded, as all three are handed over as
  // sources. Entries for which no name results are left out, so this list can be shorter than the
  // database.
  for (const TUnicodeMapping& e : fUnicodeNames->Items()) {
    const std::string name = DefaultGlyphNameOf(e, sources);
    if (!name.empty()) fDefaultGlyphNames->AddName(e.UnicodeValue, name, false);
  }
  // 11. Overrides.
  if (FindDataFile("", "glyphnamesnew.dat", path)) fDefaultGlyphNames->OverrideFromFile(path);
  // 12.
  fDefaultGlyphNames->SortByCodepoint();
}

void TdmGlobalNon::SaveSettings() {
  try {
    std::string path;
    // An empty path counts as nowhere to save and skips the write without an error.
    if (TSystemUtils::GetDataPath("", "preview.txt", path) && !path.empty()) SaveStringsUTF8(fPreviewText, path);
  } catch (...) {
    // Saving the preview texts is best effort.
  }
}

}  // namespace vc
