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
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/font_name_lists.h"
#include "outline/outline_element.h"
#include "runtime/utils_numbers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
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

// The model printed as tables/oracle/import_dump.py prints the font with
// fontTools: every aStep-th glyph, the characters, variation sequences, GDEF
// classes, carets, mark sets, names and the kept header values.

inline std::string OutlineText(const TGlyphContainer& aGlyph) {
  const TOutlineBase* outline = aGlyph.MainOutline();
  if (!outline) return "";
  std::vector<std::string> parts;
  std::vector<std::string> components;
  const TOutlineElements& elements = outline->Elements();
  for (int32_t e = 0; e < elements.Count(); ++e) {
    const TOutlineElement* element = elements[e];
    if (const TOutlineComponent* comp = element->AsComponent()) {
      const TCompositeMember& m = comp->Component();
      components.push_back("c " + std::to_string(m.LinkedGlyphIndex()) + " " + std::to_string(RoundToInt(m.offsetX)) +
                           " " + std::to_string(RoundToInt(m.offsetY)));
    } else if (const TOutlinePath* path = element->AsPath()) {
      std::string part;
      for (const TTrueTypePoint* p : path->Contour()) {
        if (!part.empty()) part += ' ';
        part += std::to_string(RoundToInt(p->Coordinate.X)) + ' ' + std::to_string(RoundToInt(p->Coordinate.Y)) + ' ' +
                (p->OnCurve ? '1' : '0');
      }
      parts.push_back(part);
    }
  }
  parts.insert(parts.end(), components.begin(), components.end());
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "|") + part;
  return text;
}

inline std::vector<std::string> ModelDump(TFontContainer& aFont, int aStep) {
  std::vector<std::string> out;
  for (int32_t gid = 0; gid < aFont.Count(); gid += aStep) {
    TGlyphContainer* g = aFont.Items(gid);
    out.push_back("g " + std::to_string(gid) + " " + g->Name());
    out.push_back("a " + std::to_string(gid) + " " + std::to_string(RoundToInt(g->DefaultMetrics()->ValueAW())));
    out.push_back("o " + std::to_string(gid) + " " + OutlineText(*g));
  }
  for (int32_t i = 0; i < aFont.Characters().Count(); ++i) {
    const TCharacterContainer* c = aFont.Characters().GetItem(i);
    out.push_back("u " + std::to_string(c->Codepoint()) + " " + std::to_string(c->Glyph()->GlyphIndex()));
  }
  for (int32_t i = 0; i < aFont.UniVarSequences().Count(); ++i) {
    const TUniVarSequence& s = aFont.UniVarSequences().Items(i);
    out.push_back("v " + std::to_string(s.Base) + " " + std::to_string(s.Selector) + " " +
                  std::to_string(s.Glyph->GlyphIndex()));
  }
  for (TGlyphContainer* g : aFont.List()) {
    const int type = static_cast<int>(g->OTType());
    if (type >= 1 && type <= 4) out.push_back("k " + std::to_string(g->GlyphIndex()) + " " + std::to_string(type));
  }
  TOpenTypeFeatureSet& fs = aFont.FeatureSet();
  for (const auto& [glyph, k, x] : CaretsOf(aFont, nullptr))
    out.push_back("c " + std::to_string(glyph) + " " + std::to_string(k) + " " + std::to_string(x));
  for (int32_t i = 0; i < fs.FilterClasses().Count(); ++i)
    for (int32_t gid : GlyphIdsOf(*fs.FilterClasses()[i])) out.push_back("m " + std::to_string(i) + " " + std::to_string(gid));

  TGlobalMetrics& gm = aFont.GlobalMetrics();
  TVarInstance& inst = const_cast<TVarInstance&>(aFont.GetDefaultVarInstance());
  const auto names = SingleNameListsByNameID(gm, inst);
  for (const auto& [id, list] : names)
    if (list->FindName(0x409)) {
      std::string text = list->NameByLanguage(0x409);
      std::replace(text.begin(), text.end(), '\n', ' ');
      std::replace(text.begin(), text.end(), '\r', ' ');
      out.push_back("n " + std::to_string(id) + " " + text);
    }

  TFontMaster* master = aFont.FontMasters().DefaultMaster();
  const TVariationMetrics& vm = master->Metrics();
  const TMetricsExtended& ex = master->MetricsEx();
  std::ostringstream italic;
  italic << ex.fItalicAngle;
  out.push_back("h unitsPerEm " + std::to_string(gm.fUnitsPerEm));
  out.push_back("h ascender " + std::to_string(ex.fAscender));
  out.push_back("h descender " + std::to_string(ex.fDescender));
  out.push_back("h lineGap " + std::to_string(ex.fLineGap));
  if (aFont.Count() > 0 && inst.WeightClass > 0) out.push_back("h weightClass " + std::to_string(inst.WeightClass));
  out.push_back("h typoAscender " + std::to_string(vm.f_hasc));
  out.push_back("h winAscent " + std::to_string(vm.f_hcla));
  out.push_back("h italicAngle " + italic.str());
  out.push_back("h underlinePosition " + std::to_string(vm.f_undo));
  return out;
}

}  // namespace vc::testing
