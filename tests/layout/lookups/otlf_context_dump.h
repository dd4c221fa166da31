#pragma once
// The text form of context rules that tests compare with the lines the
// fontTools oracles print (tests/layout/oracle/layout_dump.py): glyph sets
// as ascending glyph id ranges, class 0 read subtable-wide. Also the bytes
// of one table of a font file, for the tests that read real layout tables.

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "layout/lookups/otlf_context.h"
#include "model/glyphcontainer.h"

namespace vc::testing {

inline std::vector<uint8_t> ReadFontFile(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of table aTag of a font file (of face aFace of a collection);
// empty when absent.
inline std::vector<uint8_t> SfntTableBytes(const std::vector<uint8_t>& aFile, const std::string& aTag,
                                           uint32_t aFace = 0) {
  const auto u16 = [&](size_t at) { return static_cast<uint32_t>((aFile.at(at) << 8) | aFile.at(at + 1)); };
  const auto u32 = [&](size_t at) { return (u16(at) << 16) | u16(at + 2); };
  const size_t base = std::string(aFile.begin(), aFile.begin() + 4) == "ttcf" ? u32(12 + 4 * size_t{aFace}) : 0;
  for (uint32_t i = 0; i < u16(base + 4); ++i) {
    const size_t rec = base + 12 + 16 * size_t{i};
    if (std::string(aFile.begin() + static_cast<long>(rec), aFile.begin() + static_cast<long>(rec) + 4) == aTag)
      return {aFile.begin() + u32(rec + 8), aFile.begin() + u32(rec + 8) + u32(rec + 12)};
  }
  return {};
}

// Glyph ids as ascending ranges ("3-5,9"), "-" for none.
inline std::string GlyphRanges(std::vector<int32_t> aIds) {
  std::sort(aIds.begin(), aIds.end());
  aIds.erase(std::unique(aIds.begin(), aIds.end()), aIds.end());
  std::string text;
  for (size_t i = 0; i < aIds.size();) {
    size_t j = i;
    while (j + 1 < aIds.size() && aIds[j + 1] == aIds[j] + 1) ++j;
    text += (text.empty() ? "" : ",") + std::to_string(aIds[i]) + (i == j ? "" : "-" + std::to_string(aIds[j]));
    i = j + 1;
  }
  return text.empty() ? "-" : text;
}

inline std::vector<int32_t> ClassIds(const TGlyphClass& aClass) {
  std::vector<int32_t> ids;
  for (const TGlyphContainer* glyph : aClass.Glyphs().Items()) ids.push_back(glyph->GlyphIndex());
  return ids;
}

inline const TGlyphClassReferenceList& RuleSequence(const TContextRule& aRule, int aWhich) {
  return aWhich == 0 ? aRule.BackTrack() : aWhich == 1 ? aRule.Input() : aRule.LookAhead();
}

using TClassZero = std::array<std::vector<int32_t>, 3>;

// What class 0 stands for at each position (backtrack, input, lookahead)
// of aSub in a font of aGlyphCount glyphs: the glyphs in no class of any
// rule there and in no exclusion class there.
inline TClassZero SubtableClassZero(const TAbstractContextBaseLookupSub& aSub, const TGlyphClass* aClass0,
                                    int32_t aGlyphCount) {
  TClassZero zero;
  const TGlyphClassReferenceList* exclusions[3] = {&aSub.BackTrackExcl(), &aSub.InputExcl(), &aSub.LookAheadExcl()};
  for (int which = 0; which < 3; ++which) {
    std::vector<bool> inClass(static_cast<size_t>(aGlyphCount), false);
    const auto mark = [&](const TGlyphClass* aClass) {
      if (aClass != aClass0)
        for (const int32_t id : ClassIds(*aClass)) inClass.at(static_cast<size_t>(id)) = true;
    };
    for (const TContextRule* rule : aSub.Rules())
      for (const TGlyphClass* cls : RuleSequence(*rule, which)) mark(cls);
    for (const TGlyphClass* cls : *exclusions[which]) mark(cls);
    for (int32_t id = 0; id < aGlyphCount; ++id)
      if (!inClass[static_cast<size_t>(id)]) zero[static_cast<size_t>(which)].push_back(id);
  }
  return zero;
}

// "rule HEAD B:.. I:.. L:.. R:SEQ:NAME,..." per rule of aSub, class 0 given
// by aZero, each record's lookup named by aName.
inline std::vector<std::string> ContextRuleLines(
    const TAbstractContextBaseLookupSub& aSub, const std::string& aHead, const TGlyphClass* aClass0,
    const TClassZero& aZero, const std::function<std::string(const TAbstractFeatureSetLookup*)>& aName) {
  std::vector<std::string> lines;
  for (const TContextRule* rule : aSub.Rules()) {
    std::string line = "rule " + aHead;
    for (int which = 0; which < 3; ++which) {
      line += std::string(which == 0 ? " B:" : which == 1 ? " I:" : " L:");
      const TGlyphClassReferenceList& list = RuleSequence(*rule, which);
      for (int32_t p = 0; p < list.Count(); ++p)
        line += (p ? ";" : "") +
                GlyphRanges(list.Get(p) == aClass0 ? aZero[static_cast<size_t>(which)] : ClassIds(*list.Get(p)));
    }
    std::string records;
    for (const TContextSubstTable* record : rule->SubstTables())
      records += (records.empty() ? "" : ",") + std::to_string(record->Sequence()) + ":" + aName(record->Table());
    lines.push_back(line + " R:" + records);
  }
  return lines;
}

}  // namespace vc::testing
