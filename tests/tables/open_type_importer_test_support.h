#pragma once
// Helpers of the font importer tests: font bytes, collection faces, byte
// patches of the table directory, an import that answers its error text,
// and small readers of the layout model.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "tables/open_type_importer.h"
#include "tables/table_font_files.h"

namespace vc::testing {

inline std::string ImportDataDir() { return std::string(VC_TEST_DATA_DIR) + "/import/"; }

inline std::vector<uint8_t> FileBytes(const std::string& aPath) {
  TMemoryStream file;
  file.LoadFromFile(aPath);
  return file.Bytes();
}

inline uint32_t Get32(const std::vector<uint8_t>& aFont, size_t aAt) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | aFont.at(aAt + i);
  return value;
}

inline void Put32(std::vector<uint8_t>& aFont, size_t aAt, uint32_t aValue) {
  for (int i = 0; i < 4; ++i) aFont.at(aAt + i) = uint8_t(aValue >> (24 - 8 * i));
}

// The offset of face aFace of a collection (0 for a single font).
inline int64_t FaceOffset(const std::vector<uint8_t>& aFont, int aFace) {
  if (aFont.size() < 16 || std::memcmp(aFont.data(), "ttcf", 4) != 0) return 0;
  return Get32(aFont, 12 + 4 * size_t(aFace));
}

// The number of faces of a collection, 1 for a single font.
inline int FaceCount(const std::vector<uint8_t>& aFont) {
  if (aFont.size() < 16 || std::memcmp(aFont.data(), "ttcf", 4) != 0) return 1;
  return static_cast<int>(Get32(aFont, 8));
}

// Where the directory record of each tag of a single font starts.
inline std::map<std::string, size_t> RecordsOf(const std::vector<uint8_t>& aFont) {
  std::map<std::string, size_t> records;
  const int numTables = (aFont.at(4) << 8) | aFont.at(5);
  for (int i = 0; i < numTables; ++i) {
    const size_t at = 12 + 16 * size_t(i);
    records[std::string(reinterpret_cast<const char*>(&aFont.at(at)), 4)] = at;
  }
  return records;
}

// Renames the record of aTag to aNewTag.
inline void RenameTable(std::vector<uint8_t>& aFont, const std::string& aTag, const std::string& aNewTag) {
  const size_t at = RecordsOf(aFont).at(aTag);
  std::memcpy(&aFont.at(at), aNewTag.data(), 4);
}

struct TImport {
  TFontContainer Font;
  TOpenTypeImporter Importer{&Font};

  // The glyphs keep the names of the file (the comparisons with fontTools
  // read them); a test of automatic naming sets another mode.
  TImport() { Importer.SetFixGlyphNames(TFixGlyphNames::fgnNever); }

  // Imports aBytes with the stream at aOffset; the exception text, "" when
  // the import succeeded.
  std::string Run(const std::vector<uint8_t>& aBytes, TImportContext aContext = TImportContext::Normal,
                  int64_t aOffset = 0) {
    TBytesStream stream(aBytes);
    stream.SetPosition(aOffset);
    try {
      Importer.ImportFromStream(stream, aContext);
    } catch (const std::exception& e) {
      return std::string("raised: ") + e.what();
    }
    return "";
  }
  int Count(const std::string& aWarning) const {
    return int(std::count(Importer.Warnings().begin(), Importer.Warnings().end(), aWarning));
  }
};

// The "caret" anchors of every glyph on aMaster (none: the default master)
// as (glyph, component index, x).
inline std::vector<std::tuple<int, int, int>> CaretsOf(TFontContainer& aFont, const TBaseLayer* aMaster) {
  std::vector<std::tuple<int, int, int>> carets;
  TOpenTypeFeatureSet& fs = aFont.FeatureSet();
  TAnchorClass* caret = fs.AnchorClasses().FindClass("caret");
  if (!caret) return carets;
  for (TGlyphContainer* g : aFont.List())
    for (int k = 0;; ++k) {
      const TOTGPOSAnchor* a = fs.Anchors().FindAnchor(g, caret, false, k, aMaster);
      if (!a) break;
      if (a->IsSet()) carets.emplace_back(g->GlyphIndex(), k, a->XCoord());
    }
  return carets;
}

inline std::vector<int32_t> GlyphIdsOf(const TGlyphClass& aClass) {
  std::vector<int32_t> ids;
  for (const TGlyphContainer* g : aClass.Glyphs().Items()) ids.push_back(g->GlyphIndex());
  return ids;
}

// The lines only one side has (at most aMax of each), for a failure text;
// empty when both hold the same lines.
inline std::string Differences(std::vector<std::string> aExpected, std::vector<std::string> aActual, size_t aMax = 12) {
  std::sort(aExpected.begin(), aExpected.end());
  std::sort(aActual.begin(), aActual.end());
  std::vector<std::string> missing, extra;
  std::set_difference(aExpected.begin(), aExpected.end(), aActual.begin(), aActual.end(), std::back_inserter(missing));
  std::set_difference(aActual.begin(), aActual.end(), aExpected.begin(), aExpected.end(), std::back_inserter(extra));
  std::string text;
  for (size_t i = 0; i < std::min(aMax, missing.size()); ++i) text += "\n  - " + missing[i].substr(0, 200);
  for (size_t i = 0; i < std::min(aMax, extra.size()); ++i) text += "\n  + " + extra[i].substr(0, 200);
  if (!text.empty()) text = std::to_string(missing.size()) + " missing, " + std::to_string(extra.size()) + " extra:" + text;
  return text;
}

}  // namespace vc::testing
