#pragma once
// The reference data module: the single owner of the program-wide,
// read-only reference lists (Unicode database, blocks, planes, scripts,
// Arabic joining types, mirrored pairs, vendors, the three glyph-name lists)
// and of the preview texts. Created once at start-up on the main thread;
// InitFontData fills the lists, which are only read afterwards, also from
// worker threads, without locks.
//
// The module is an engine object (no Qt): it has no translatable
// components, so it is not a translated data module of the user interface.

#include <memory>
#include <string>

#include "runtime/utils_serialization.h"

namespace vc {

class TOpenTypeFeatureTagRecList;
class TUnicodeOMPL;
class TUnicodeArabicShapingEntries;
class TUnicodeScripts;
class TUnicodeNames;
class TUnicodeBlocks;
class TUnicodePlanes;
class TFontVendors;
class TGlyphNames;
class TLegacyGlyphNameList;

class TdmGlobalNon {
public:
  // Creates the empty lists and publishes them through the globals
  // (UnicodeNames, UnicodeBlocks, ..., dmGlobalNon).
  TdmGlobalNon();
  // Frees the lists in reverse order and clears the globals.
  ~TdmGlobalNon();
  TdmGlobalNon(const TdmGlobalNon&) = delete;
  TdmGlobalNon& operator=(const TdmGlobalNon&) = delete;

  // Loads every list (see the unit's notes for the order). A file that
  // exists but cannot be read raises the stream's exception.
  void InitFontData();
  // Writes the preview texts to "preview.txt" in the settings folder; never
  // raises.
  void SaveSettings();

  TStringList& PreviewText() { return fPreviewText; }
  TOpenTypeFeatureTagRecList& FeatureTags() { return *fFeatureTags; }

  // The path of a reference file: the settings folder, then the program's
  // folders (each joined with aFolder); for the "Unicode" folder finally the
  // system's copy in /usr/share/unicode. False when none exists.
  static bool FindDataFile(const std::string& aFolder, const std::string& aFileName, std::string& aPath);

private:
  TStringList fPreviewText;
  std::unique_ptr<TOpenTypeFeatureTagRecList> fFeatureTags;
  std::unique_ptr<TUnicodeOMPL> fUnicodeMirrorPairs;
  std::unique_ptr<TUnicodeArabicShapingEntries> fArabicJoiningTypes;
  std::unique_ptr<TUnicodeScripts> fUnicodeScripts;
  std::unique_ptr<TUnicodeNames> fUnicodeNames;
  std::unique_ptr<TUnicodeBlocks> fUnicodeBlocks;
  std::unique_ptr<TUnicodePlanes> fUnicodePlanes;
  std::unique_ptr<TFontVendors> fFontVendorList;
  std::unique_ptr<TGlyphNames> fAglfnGlyphNames;
  std::unique_ptr<TLegacyGlyphNameList> fLegacyGlyphNames;
  std::unique_ptr<TGlyphNames> fDefaultGlyphNames;
};

// The module, nullptr before it exists.
extern TdmGlobalNon* dmGlobalNon;

// The system's copy of the Unicode Character Database (Debian package
// unicode-data).
inline constexpr const char* cSystemUnicodeFolder = "/usr/share/unicode";

}  // namespace vc
