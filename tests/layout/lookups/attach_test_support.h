/*
 * Turns the anchors of a font model into text lines and compares them with reference lines.
 * SetUpFromDump fills a TAttachFont with the glyphs and axes of a dump and hands back the lines to
 * compare against; TableBytes and Fill supply table data as streams. Once a reader has loaded
 * lookups into the font's feature set, DumpAttachments walks them, DumpSubTable formats each
 * subtable and AnchorText each anchor. Axes must be added before LoadGdefStore, which passes their
 * count on. Glyph order and group order decide the line order, so both sides must sort alike.
 */
#pragma once
// Shared by the anchor attachment tests: a font built from a real font's
// glyph order and axes, the table bytes of real fonts, and the canonical
// attachment dump of tests/layout/oracle/attach_dump.py made from our model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "layout/binary/otlf_reader.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_marklig.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc::attachtest {

// A file that cannot be opened gives an empty vector and no error here; TableBytes then throws
// std::out_of_range at its first checked read.
inline std::vector<uint8_t> ReadFile(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of table aTag of a single-font file; empty when absent.
inline std::vector<uint8_t> TableBytes(const std::vector<uint8_t>& aFile, const std::string& aTag) {
  // Font tables are big-endian. The result is widened to 32 bits so that u32 can shift it by 16,
  // and at() throws when an offset lies past the end.
  const auto u16 = [&](size_t at) { return static_cast<uint32_t>((aFile.at(at) << 8) | aFile.at(at + 1)); };
  const auto u32 = [&](size_t at) { return (u16(at) << 16) | u16(at + 2); };
  for (uint32_t i = 0; i < u16(4); ++i) {
    // The table directory starts at byte 12 with 16 bytes per record, so record 2 is at 44. A
    // record holds the tag, then a checksum, the offset at 8 and the length at 12. Tags have four
    // characters, so a shorter one needs its trailing spaces.
    const size_t rec = 12 + 16 * size_t{i};
    if (std::string(aFile.begin() + static_cast<long>(rec), aFile.begin() + static_cast<long>(rec) + 4) == aTag)
      return {aFile.begin() + u32(rec + 8), aFile.begin() + u32(rec + 8) + u32(rec + 12)};
  }
  return {};
}

// aStream holds aBytes, positioned at the start.
inline void Fill(TStream& aStream, const std::vector<uint8_t>& aBytes) {
  // An empty vector may have a null data(), so nothing is written for it.
  if (!aBytes.empty()) aStream.WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  aStream.SetPosition(0);
}

inline std::string Hex(const std::vector<uint8_t>& aBytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const uint8_t b : aBytes) {
    // High nibble first, two digits per byte: 10 becomes "0a".
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// A font with a default master: the glyph order and the axes of the
// oracle's "glyph" and "axis" lines; with aGdef, the item variation store
// of that GDEF table (version 1.3) is loaded too.
class TAttachFont {
public:
  TAttachFont() {
    // The collector is switched off before the font exists and on again after it is gone, so it
    // stays off for the font's whole life.
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
  }
  // Closes updates a test left open before the font is destroyed.
  ~TAttachFont() {
    while (fFont->IsUpdating()) fFont->EndUpdate(false);
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  TFontContainer& Font() { return *fFont; }
  TOpenTypeFeatureSet& Set() { return fFont->FeatureSet(); }
  TGlyphContainer* Glyph(int32_t aIndex) { return fFont->Items(aIndex); }

  void AddGlyphs(const std::vector<std::string>& aNames) {
    fFont->BeginUpdate();
    // Glyphs are appended in the order of aNames, so in a new font a name's position becomes its
    // glyph index.
    for (const std::string& name : aNames) fFont->AddGlyph()->SetName(name);
    fFont->EndUpdate(false);
  }
  void AddAxis(const std::string& aTag, double aMin, double aDefault, double aMax) {
    TVariationAxis* axis = fFont->VariationAxes().AddVariationAxis(-1);
    axis->InitByTag(TTag(aTag));
    axis->minValue = aMin;
    axis->defaultValue = aDefault;
    axis->maxValue = aMax;
    fFont->VariationAxes().RebuildIds();
  }
  void Finish() {
    // Adds a master just when there is none, so a second call changes nothing. AnchorText needs
    // the default master to tell its layer from the others.
    if (!fFont->FontMasters().DefaultMaster()) fFont->FontMasters().AddDefault();
  }
  // Loads the GDEF's ItemVariationStore (GDEF 1.3) into the font.
  void LoadGdefStore(const std::vector<uint8_t>& aGdef) {
    // The store offset occupies bytes 14 to 17, so 18 bytes are the least that can be read; byte 3
    // is the low byte of the minor version. An older or shorter table leaves the font unchanged.
    if (aGdef.size() < 18 || aGdef[3] < 3) return;
    const uint32_t offset = (uint32_t{aGdef[14]} << 24) | (uint32_t{aGdef[15]} << 16) | (uint32_t{aGdef[16]} << 8) | aGdef[17];
    if (offset == 0) return;
    TMemoryStream stream;
    // The header gives no length for the store, so everything up to the table's end is copied.
    // Offsets inside the store count from its own start, which therefore has to be position 0 of
    // the stream.
    stream.WriteBuffer(aGdef.data() + offset, static_cast<int64_t>(aGdef.size() - offset));
    stream.SetPosition(0);
    fFont->ItemVariationStore().LoadFromStream(stream, fFont->VariationAxes().Count());
  }

private:
  std::unique_ptr<TFontContainer> fFont;
};

// Builds the font of an oracle dump: glyphs and axes; the other lines are
// returned.
inline std::vector<std::string> SetUpFromDump(TAttachFont& aFont, const std::vector<std::string>& aLines) {
  std::vector<std::string> glyphs, rest;
  // Axes are added as they are met, while glyph names are collected and added together in one
  // update. A blank line has an empty kind and ends up in rest.
  for (const std::string& line : aLines) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "glyph") {
      std::string name;
      in >> name;
      glyphs.push_back(name);
    } else if (kind == "axis") {
      std::string tag;
      double lo = 0, def = 0, hi = 0;
      in >> tag >> lo >> def >> hi;
      aFont.AddAxis(tag, lo, def, hi);
    } else {
      rest.push_back(line);
    }
  }
  aFont.AddGlyphs(glyphs);
  aFont.Finish();
  return rest;
}

// One anchor as the oracle prints it: "none", or "x,y" with, for an anchor
// with layers at other masters, "{LOC=x,y;...}" (LOC the master's
// normalised location in F2Dot14 units).
inline std::string AnchorText(TOpenTypeFeatureSet& aSet, const TGlyphContainer* aGlyph, const TAnchorClass* aClass,
                              bool aMark, int32_t aComponent) {
  const TVarAnchorSet* set = aSet.Anchors().FindAnchorSet(aGlyph, aClass, aMark);
  const TOTGPOSAnchor* anchor = aSet.Anchors().FindAnchor(aGlyph, aClass, aMark, aComponent, nullptr);
  // A missing anchor set and an anchor that is not set read the same.
  if (!set || !TOTGPOSAnchor::IsSet(anchor)) return "none";
  std::string text = std::to_string(anchor->XCoord()) + "," + std::to_string(anchor->YCoord());
  const TFontMaster* def = aSet.FontContainer()->FontMasters().DefaultMaster();
  std::vector<std::string> values;
  for (int i = 0; i < set->AnchorsLayers().Count(); ++i) {
    const TVarAnchorLayerPrimary& layer = set->AnchorsLayers().Items(i);
    // The default master's position is already the leading "x,y".
    if (layer.Master() == def) continue;
    const TOTGPOSAnchor* at = layer.Anchors().FindAnchor(aComponent);
    if (!TOTGPOSAnchor::IsSet(at)) continue;
    std::string loc;
    const TVarTuple& tuple = *layer.Master()->GetTuple();
    // Scales to F2Dot14 by rounding, not truncating: 1.0 gives 16384 and -0.5 gives -8192. Several
    // axes are joined by commas.
    for (int a = 0; a < tuple.Count(); ++a)
      loc += (a ? "," : "") + std::to_string(static_cast<int>(std::lround(tuple[a] * 16384)));
    values.push_back(loc + "=" + std::to_string(at->XCoord()) + "," + std::to_string(at->YCoord()));
  }
  if (values.empty()) return text;
  // Sorts as text, not by number, so "16384=..." comes before "8192=...". This makes the result
  // independent of the layer order.
  std::sort(values.begin(), values.end());
  text += "{";
  for (size_t i = 0; i < values.size(); ++i) text += (i ? ";" : "") + values[i];
  return text + "}";
}

// The oracle's lines for one subtable (without the lookup line).
inline void DumpSubTable(TOpenTypeFeatureSet& aSet, const std::string& aId, int32_t aIndex,
                         const TAbstractFeatureSetLookupSub& aSub, std::vector<std::string>& aLines) {
  const std::string prefix = aId + " " + std::to_string(aIndex) + " ";
  // std::unique drops just adjacent duplicates, so the sort must come first.
  const auto byId = [](std::vector<TGlyphContainer*>& aGlyphs) {
    std::sort(aGlyphs.begin(), aGlyphs.end(),
              [](const TGlyphContainer* a, const TGlyphContainer* b) { return a->GlyphIndex() < b->GlyphIndex(); });
    aGlyphs.erase(std::unique(aGlyphs.begin(), aGlyphs.end()), aGlyphs.end());
  };
  // Merges the glyphs of all classes in the list, skipping null entries; a glyph in two classes
  // appears once.
  const auto flat = [&](const TGlyphClassReferenceList& aList) {
    std::vector<TGlyphContainer*> glyphs;
    for (const TGlyphClass* cls : aList)
      if (cls) glyphs.insert(glyphs.end(), cls->Glyphs().Items().begin(), cls->Glyphs().Items().end());
    byId(glyphs);
    return glyphs;
  };
  if (const auto* cursive = dynamic_cast<const TGPOSCursiveLookupSub*>(&aSub)) {
    std::vector<TGlyphContainer*> all = flat(cursive->Bases());
    for (TGlyphContainer* glyph : flat(cursive->Marks())) all.push_back(glyph);
    // Two sorted lists joined are not sorted: bases 3, 7 followed by marks 5 must become 3, 5, 7.
    // A glyph on both sides gets one line, with the mark anchor before the base anchor.
    byId(all);
    const TAnchorClass* entryExit = aSet.AnchorClasses().EntryExitClass();
    for (TGlyphContainer* glyph : all)
      aLines.push_back("cursive " + prefix + glyph->Name() + " " +
                       (cursive->Marks().ContainsGlyph(glyph) ? AnchorText(aSet, glyph, entryExit, true, 0) : "none") + " " +
                       (cursive->Bases().ContainsGlyph(glyph) ? AnchorText(aSet, glyph, entryExit, false, 0) : "none"));
    return;
  }
  // The reference cast throws std::bad_cast for any other kind of subtable, where the pointer cast
  // above gives null.
  const auto& sub = dynamic_cast<const TGPOSMarkToXXXLookupSub&>(aSub);
  // Groups: the marks of each anchor class, ordered by their first glyph.
  std::vector<std::pair<const TAnchorClass*, std::vector<TGlyphContainer*>>> groups;
  for (const TMarkBaseSetAnchorPair* pair : sub.Pairs()) {
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == pair->AnchorClass(); });
    // Inserting can reallocate the vector, so the iterator is replaced by the one insert returns.
    // Pairs that share an anchor class add to one group.
    if (group == groups.end()) group = groups.insert(groups.end(), {pair->AnchorClass(), {}});
    for (TGlyphContainer* glyph : pair->MarkClass()->Glyphs().Items()) group->second.push_back(glyph);
  }
  for (auto& group : groups) byId(group.second);
  // Relies on byId having put the smallest glyph in front, and on each group holding at least one
  // glyph, since front() of an empty vector is undefined.
  std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
    return a.second.front()->GlyphIndex() < b.second.front()->GlyphIndex();
  });
  std::string marks = "marks " + prefix;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g) marks += " | ";
    for (size_t i = 0; i < groups[g].second.size(); ++i)
      marks += (i ? " " : "") + groups[g].second[i]->Name() + ":" +
               AnchorText(aSet, groups[g].second[i], groups[g].first, true, 0);
  }
  aLines.push_back(marks);
  const bool ligature = dynamic_cast<const TGPOSMarkToLigatureLookupSub*>(&aSub) != nullptr;
  for (TGlyphContainer* glyph : flat(sub.Bases())) {
    if (!ligature) {
      std::string line = "base " + prefix + glyph->Name();
      // Anchors follow the group order of the marks line, so the second anchor here belongs to the
      // marks after the first " | ".
      for (const auto& group : groups) line += " " + AnchorText(aSet, glyph, group.first, false, 0);
      aLines.push_back(line);
      continue;
    }
    // A glyph with a component count of 0 is still tried as component 0.
    for (int32_t c = 0; c < std::max(glyph->LigaCompCount(), 1); ++c) {
      std::string line = "lig " + prefix + glyph->Name() + " " + std::to_string(c);
      bool any = false;
      for (const auto& group : groups) {
        const std::string text = AnchorText(aSet, glyph, group.first, false, c);
        any = any || text != "none";
        line += " " + text;
      }
      if (any) aLines.push_back(line);
    }
  }
}

// Gives the GPOS lookup type number; 0 stands for every other kind and makes DumpAttachments skip
// the lookup.
inline int LookupType(const TAbstractFeatureSetLookup& aLookup) {
  switch (aLookup.GetLookupKind()) {
    case lkGPOSCursive:
      return 3;
    case lkGPOSMarkToBase:
      return 4;
    case lkGPOSMarkToLigature:
      return 5;
    case lkGPOSMarkToMark:
      return 6;
    default:
      return 0;
  }
}

// The dump of every attachment lookup the reader read.
inline std::vector<std::string> DumpAttachments(TOpenTypeFeatureSet& aSet, const TOpenTypeFeatureSetReader& aReader) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < aReader.LookupList().Count(); ++i) {
    const TAbstractFeatureSetLookup* lookup = aReader.LookupList().Get(i).Lookup;
    if (!lookup || LookupType(*lookup) == 0) continue;
    // Uses the position in the reader's list, so skipped lookups leave gaps, such as P0 followed
    // by P4.
    const std::string id = "P" + std::to_string(i);
    // The mark filtering bit is masked out, so a difference in that flag alone does not show.
    lines.push_back("lookup " + id + " " + std::to_string(LookupType(*lookup)) + " " +
                    std::to_string(lookup->Flags() & ~lfUseMarkFilteringSet));
    for (int32_t k = 0; k < lookup->SubTables().Count(); ++k)
      DumpSubTable(aSet, id, k, *lookup->SubTables().Get(k), lines);
  }
  return lines;
}

// Fails at the first line that differs (both shown, shortened) and when the
// line counts differ.
inline void ExpectSameLines(const std::vector<std::string>& aOurs, const std::vector<std::string>& aReference) {
  // EXPECT does not stop the function, so after a count mismatch the common lines are still
  // compared and the first difference is shown.
  EXPECT_EQ(aOurs.size(), aReference.size());
  for (size_t i = 0; i < std::min(aOurs.size(), aReference.size()); ++i)
    if (aOurs[i] != aReference[i]) {
      ADD_FAILURE() << "line " << i << "\n  ours:      " << aOurs[i].substr(0, 400)
                    << "\n  reference: " << aReference[i].substr(0, 400);
      // Stops here because one missing line would shift all the following ones and report each of
      // them.
      return;
    }
}

}  // namespace vc::attachtest
