/*
 * Checks the GSUB and GPOS readers by loading real, damaged and hand-built tables into a
 * TFontContainer and comparing what its feature set then holds with oracle output or fixed
 * expectations. The real-font tests call PrepareFont first, which rebuilds the font with the
 * glyphs, axes and GDEF classes the tables refer to, and only then make readers on its feature
 * set. Read turns a raised Exception into false, while Dump flattens lookups, scripts and features
 * into text lines. Test doubles for lookup classes let type, flags and order be checked where
 * subtable content is not. The hand-built tables carry literal offsets, so changing the length of
 * one part moves everything behind it.
 */
#include "layout/binary/otlf_reader.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_extension_lookups.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_ligature.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_lookup_classes.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "layout/lookups/otlf_context_dump.h"
#include "support/fixture_files.h"
#include "support/oracle.h"
#include "tables/table_font_files.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "support/requires.h"

namespace vc {
namespace {

// ---- test doubles for the lookup kinds read elsewhere --------------------------------
// They keep the LookupType they were made for and read nothing of their
// subtables, so the frame can be checked on every lookup of a real table.

class TFrameSub : public TAbstractFeatureSetLookupSub {
public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  // The three overrides are empty because a double holds no glyphs or classes: there is nothing to
  // show, break up or remove.
  void BuildExplorer(TOTLFExplorerGroup&, TGlyphContainer*, TGlyphClass*) override {}
  void BreakClass(TGlyphClass*) override {}
  void RemoveClass(TGlyphClass*) override {}
  // Lookup classes name their subtable class by a factory function, so GetSubTableClass of the
  // doubles returns the address of this one.
  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TFrameSub>(aSet, aParent);
  }
};

// A base without template parameters, so that Dump can recognise a double of whatever type with a
// single dynamic_cast and ask it for its LookupType.
class TFrameLookupBase : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  virtual uint16_t Type() const = 0;
  TLookupSubClass GetSubTableClass() const override { return &TFrameSub::New; }
};

// Both parameters are fixed at compile time, which gives each table and type pair a class, and so
// a New function, of its own for the class rows.
template <bool Gpos, uint16_t Type_>
class TFrameLookup : public TFrameLookupBase {
public:
  using TFrameLookupBase::TFrameLookupBase;
  uint16_t Type() const override { return Type_; }
  // GPOS kinds equal the LookupType, GSUB kinds lie 10 above it: GPOS type 4 gives kind 4, GSUB
  // type 4 gives kind 14. Dump relies on the same distance when it subtracts 10.
  TLookupKind GetLookupKind() const override { return Gpos ? Type_ : static_cast<TLookupKind>(10 + Type_); }
  bool TableIdentity(TLookupType& aType) const override {
    aType = Gpos ? TLookupType::ltGPOS : TLookupType::ltGSUB;
    return true;
  }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TFrameLookup>(aSet);
  }
};

// The argument carries no data and serves only to deduce Types; the pack expansion in the braces
// then writes one row per type. The sequence 3, 4, 5, 6 with Gpos true gives four GPOS rows.
template <bool Gpos, uint16_t... Types>
std::vector<TLookupClassRow> FrameRows(std::integer_sequence<uint16_t, Types...>) {
  return {{0, Gpos ? TLookupType::ltGPOS : TLookupType::ltGSUB, Types, true, &TFrameLookup<Gpos, Types>::New}...};
}

// Doubles for every LookupType but the extensions; with aBuilt false the
// types read by real classes keep them.
std::vector<TLookupClassRow> AllFrameRows(bool aBuilt = false) {
  // GPOS types 3 to 6 are doubled in either case. GSUB 5, 6 and 8 and GPOS 7 and 8 get no row from
  // this function; the dump knows their real classes through ContextType.
  std::vector<TLookupClassRow> rows = FrameRows<true>(std::integer_sequence<uint16_t, 3, 4, 5, 6>{});
  if (aBuilt) {
    // Adds GSUB types 1 to 4 and GPOS types 1 and 2. The hand-built tables need this where their
    // subtables are only zero bytes that a real class could not take as content.
    for (const std::vector<TLookupClassRow>& built :
         {FrameRows<false>(std::integer_sequence<uint16_t, 1, 2, 3, 4>{}), FrameRows<true>(std::integer_sequence<uint16_t, 1, 2>{})})
      rows.insert(rows.end(), built.begin(), built.end());
  }
  return rows;
}

// ---- fonts ------------------------------------------------------------------------------------

std::vector<uint8_t> ReadFile(const std::string& aPath) {
  // A file that cannot be opened gives an empty vector, not an error; callers test for empty to
  // skip or fail. The stream buffer iterators take raw bytes, so whitespace bytes are kept.
  std::ifstream in(aPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of table aTag of a font file (of its first face in a
// collection); empty when absent.
std::vector<uint8_t> TableBytes(const std::vector<uint8_t>& aFile, const std::string& aTag) {
  // Font data is big-endian, so the first byte is the high one. The at calls throw on an offset
  // past the end of the file instead of reading beyond it.
  const auto u16 = [&](size_t at) { return static_cast<uint32_t>((aFile.at(at) << 8) | aFile.at(at + 1)); };
  const auto u32 = [&](size_t at) { return (u16(at) << 16) | u16(at + 2); };
  // A collection starts with the tag ttcf and holds the offset of its first face at byte 12. In a
  // plain font file the table directory starts at byte 0.
  const size_t face = aFile.size() >= 16 && std::string(aFile.begin(), aFile.begin() + 4) == "ttcf" ? u32(12) : 0;
  for (uint32_t i = 0; i < u16(face + 4); ++i) {
    // The directory header takes 12 bytes and each record 16: tag, checksum, offset at 8 and
    // length at 12. Record 2 of a plain font is therefore at 12 + 32 = 44. The table offset counts
    // from the start of the file even in a collection, which is why face is not added to it below.
    const size_t rec = face + 12 + 16 * size_t{i};
    if (std::string(aFile.begin() + static_cast<long>(rec), aFile.begin() + static_cast<long>(rec) + 4) == aTag)
      return {aFile.begin() + u32(rec + 8), aFile.begin() + u32(rec + 8) + u32(rec + 12)};
  }
  return {};
}

// Writes the four bytes of a tag from the highest down, so 0x74657374 becomes "test". Tag 0 has no
// letters and is printed as "dflt", the name used for a default language in the dump lines.
std::string TagText(uint32_t aTag) {
  if (aTag == 0) return "dflt";
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((aTag >> shift) & 0xFF);
  return text;
}

// Holds one font per test. Readers, lookups and glyph pointers refer into that font, so none of
// them may be used after TearDown or PrepareFont has replaced it.
class ReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The collector is off for the whole life of the font: switched off before the font is made
    // and on again only once it has been destroyed.
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
  }
  // Updates can be nested, hence the loop: each open one is ended before the font is destroyed.
  // Tests also call this by hand, followed by SetUp, to start over with an empty font.
  void TearDown() override {
    while (fFont->IsUpdating()) fFont->EndUpdate(false);
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  TOpenTypeFeatureSet& Set() { return fFont->FeatureSet(); }

  // Tables refer to glyphs by number, so the order of aNames matters: the first name must be that
  // of glyph 0. The names are added inside one update.
  void AddGlyphs(const std::vector<std::string>& aNames) {
    fFont->BeginUpdate();
    for (const std::string& name : aNames) fFont->AddGlyph()->SetName(name);
    fFont->EndUpdate(false);
  }
  // Makes a GDEF glyph class from names. A name the font does not have is left out without notice,
  // so the glyphs must be added before the classes.
  TGlyphClass* AddClass(const std::string& aName, const std::vector<std::string>& aGlyphs) {
    std::unique_ptr<TGlyphClass> cls = Set().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsGDEF, aName);
    for (const std::string& name : aGlyphs) {
      TGlyphContainer* glyph = nullptr;
      if (fFont->GlyphByName(name, glyph)) cls->Glyphs().Add(glyph);
    }
    // The plain pointer is taken before release, which empties cls. After Add the class list has
    // the object, and the caller only borrows it.
    TGlyphClass* result = cls.get();
    Set().GlyphClasses().Add(cls.release());
    return result;
  }

  // Reads the table into the set; false when it raised.
  bool Read(TOpenTypeFeatureSetReader& aReader, const std::vector<uint8_t>& aTable) {
    TOpenTypeFeatureFontStream stream;
    // An empty vector may have a null data pointer, so nothing is written for it and the reader
    // meets a stream of length zero. Writing leaves the position at the end, hence the rewind that
    // follows.
    if (!aTable.empty()) stream.WriteBuffer(aTable.data(), static_cast<int64_t>(aTable.size()));
    stream.SetPosition(0);
    // Only Exception counts as the reader refusing a table. Something unrelated that is thrown
    // passes through and fails the test.
    try {
      aReader.LoadFromStream(stream);
      return true;
    } catch (const Exception&) {
      return false;
    }
  }

  // The dump of the set as the oracle prints it (glyph and GDEF lines aside).
  std::vector<std::string> Dump(const TOpenTypeFeatureSetReader& aGsub, const TOpenTypeFeatureSetReader& aGpos) {
    // Maps each lookup to its table letter and its index in the reader's list, such as G3 or P0.
    // Dropped lookups keep a null entry there, so the numbers stay those of the font's own
    // LookupList.
    std::map<const TAbstractFeatureSetLookup*, std::string> ids;
    std::vector<std::string> lines;
    // Nested records may name later lookups: every id first.
    for (const auto& [reader, prefix] : {std::pair{&aGsub, "G"}, std::pair{&aGpos, "P"}})
      for (int32_t i = 0; i < reader->LookupList().Count(); ++i)
        if (const TAbstractFeatureSetLookup* lookup = reader->LookupList().Get(i).Lookup)
          ids[lookup] = prefix + std::to_string(i);
    for (const auto& [reader, prefix] : {std::pair{&aGsub, "G"}, std::pair{&aGpos, "P"}}) {
      for (int32_t i = 0; i < reader->LookupList().Count(); ++i) {
        const TAbstractFeatureSetLookup* lookup = reader->LookupList().Get(i).Lookup;
        if (!lookup) continue;
        const std::string id = prefix + std::to_string(i);
        ids[lookup] = id;
        const auto* frame = dynamic_cast<const TFrameLookupBase*>(lookup);
        const TLookupKind kind = lookup->GetLookupKind();
        // Finds the LookupType again from what the lookup is: a double says it, a GSUB kind is 10
        // above it, and the two GPOS adjustment kinds equal it. What remains is told apart by
        // class in ContextType. A ligature lookup of kind 14 gives 4.
        const int type = frame                                                        ? frame->Type()
                         : kind >= lkGSUBSingle && kind <= lkGSUBLigature                 ? kind - 10
                         : kind == lkGPOSSingleAdjustment || kind == lkGPOSPairAdjustment ? kind
                                                                                          : ContextType(*lookup);
        // The filtering flag is masked out of the printed number. The filter is compared by its
        // content instead, as the glyph names of the filter class appended to the line.
        std::string line = "lookup " + id + " " + std::to_string(type) + " " +
                           std::to_string(lookup->Flags() & ~lfUseMarkFilteringSet);
        if (lookup->FilterClass())
          for (TGlyphContainer* glyph : lookup->FilterClass()->Glyphs().Items()) line += " " + glyph->Name();
        lines.push_back(line);
        // A double has read nothing of its subtables, so its lookup line is all there is to
        // compare.
        if (frame) continue;
        // The helper is chosen by kind first, because a type number alone is ambiguous: type 1 is
        // a single substitution in GSUB but a single adjustment in GPOS.
        if (kind == lkGSUBLigature)
          AddLigatureLines(id, *lookup, lines);
        else if (kind == lkGPOSSingleAdjustment)
          AddSingleLines(id, *lookup, lines);
        else if (kind == lkGPOSPairAdjustment)
          AddKernLines(id, *lookup, lines);
        else if (type >= 1 && type <= 3 && kind >= lkGSUBSingle)
          AddSubstLines(id, *lookup, lines);
        if (ContextType(*lookup) > 0) AddContextLines(id, *lookup, ids, lines);
      }
    }
    for (TOpenTypeFeatureScript* script : Set().Scripts()) {
      std::vector<std::string> langs;
      // Builds one line per language, with entries such as "kern:P0,P2". The order of lookups
      // inside a feature is kept and so is compared.
      script->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) {
        std::vector<std::string> features;
        for (TOpenTypeFeature* feature : aLanguage->Features().Items()) {
          std::string entry = TagText(feature->Tag().Signature) + ":";
          bool first = true;
          for (TAbstractFeatureSetLookup* lookup : feature->Lookups().Items()) {
            // The at call throws when a feature refers to a lookup that is in neither reader's
            // list, so a stray pointer cannot pass as an empty id.
            entry += (first ? "" : ",") + ids.at(lookup);
            first = false;
          }
          features.push_back(entry);
        }
        // Features are sorted inside a language and languages inside a script, so their order in
        // the set does not affect the comparison. Scripts stay in the order of the set.
        std::sort(features.begin(), features.end());
        std::string line = "lang " + TagText(script->Tag().Signature) + " " + TagText(aLanguage->Tag().Signature);
        for (const std::string& f : features) line += " " + f;
        langs.push_back(line);
      });
      std::sort(langs.begin(), langs.end());
      lines.insert(lines.end(), langs.begin(), langs.end());
    }
    return lines;
  }

  // "subst ID K IN>OUT..." for every subtable of a single, multiple or
  // alternate substitution: the glyph mappings its rules write, by input
  // glyph id.
  static void AddSubstLines(const std::string& aId, const TAbstractFeatureSetLookup& aLookup,
                             std::vector<std::string>& aLines) {
    for (int32_t k = 0; k < aLookup.SubTables().Count(); ++k) {
      const auto& sub = dynamic_cast<const TAbstractGSUBSimpleLookupSub&>(*aLookup.SubTables().Get(k));
      // The map orders pairs by input glyph id, and emplace keeps an entry that is already there.
      // When two rules name the same input glyph, the first one is printed.
      std::map<int32_t, std::string> pairs;
      for (const TGSUBSimpleItem* item : sub.Items()) {
        const TGlyphContainerList& in = item->Input().Get(0)->Glyphs();
        // In multiple and alternate substitutions a rule has one input glyph and a list of
        // outputs, each in a class of its own. They are joined with "+" for a sequence and "|" for
        // a choice: f>f+i or a>a1|a2.
        if (aLookup.GetLookupKind() != lkGSUBSingle) {
          std::string outputs;
          for (int32_t o = 0; o < item->Output().Count(); ++o)
            outputs += (o ? (aLookup.GetLookupKind() == lkGSUBMultiple ? "+" : "|") : "") +
                       item->Output().Get(o)->Glyphs()[0]->Name();
          pairs.emplace(in[0]->GlyphIndex(), in[0]->Name() + ">" + outputs);
          continue;
        }
        const TGlyphContainerList& out = item->Output().Get(0)->Glyphs();
        // Classes of equal size above one map glyph by glyph; otherwise every input glyph goes to
        // the first output glyph. Inputs a, b with outputs A, B give a>A b>B, while inputs a, b
        // with the single output x give a>x b>x.
        const bool byPosition = in.Count() == out.Count() && in.Count() > 1;
        for (int32_t i = 0; i < in.Count(); ++i)
          pairs.emplace(in[i]->GlyphIndex(), in[i]->Name() + ">" + out[byPosition ? i : 0]->Name());
      }
      std::string line = "subst " + aId + " " + std::to_string(k);
      for (const auto& [index, pair] : pairs) line += " " + pair;
      aLines.push_back(line);
    }
  }

  // The LookupType a context or reverse chaining lookup was read from; 0
  // for other lookups.
  static int ContextType(const TAbstractFeatureSetLookup& aLookup) {
    // The number 8 is returned for two classes, since reverse chaining is type 8 in GSUB and
    // chained context is type 8 in GPOS. The G or P in the lookup id keeps the dump lines apart.
    if (dynamic_cast<const TGSUBContextLookup*>(&aLookup)) return 5;
    if (dynamic_cast<const TGSUBChainedContextLookup*>(&aLookup)) return 6;
    if (dynamic_cast<const TGSUBRevChainingContextLookup*>(&aLookup)) return 8;
    if (dynamic_cast<const TGPOSContextLookup*>(&aLookup)) return 7;
    if (dynamic_cast<const TGPOSChainedContextLookup*>(&aLookup)) return 8;
    return 0;
  }

  // "rule ID K B:.. I:.. L:.. R:.." per rule of a context subtable, class 0
  // read subtable-wide (a glyph in no class of any rule at that position
  // and in no exclusion class there); "rev ID K ..." per reverse chaining
  // subtable.
  void AddContextLines(const std::string& aId, const TAbstractFeatureSetLookup& aLookup,
                       const std::map<const TAbstractFeatureSetLookup*, std::string>& aIds,
                       std::vector<std::string>& aLines) {
    const TGlyphClass* class0 = Set().GlyphClasses().Class0();
    // A rule record without a lookup is printed as "?". For other lookups the id must already be
    // known, which is why Dump gathers the ids of both tables before it writes any line.
    const auto name = [&](const TAbstractFeatureSetLookup* aLookup) {
      return aLookup ? aIds.at(aLookup) : std::string("?");
    };
    for (int32_t k = 0; k < aLookup.SubTables().Count(); ++k) {
      const std::string head = aId + " " + std::to_string(k);
      if (const auto* rev = dynamic_cast<const TGSUBRevChainingContextLookupSub*>(aLookup.SubTables().Get(k))) {
        // A reverse chaining subtable is printed from one rule and its flattened glyph pairs,
        // given as ids in the form 12>40,13>41.
        TFlatItemList pairs;
        rev->BuildFlatList(pairs);
        std::string subst;
        for (const TFlatListItem& pair : pairs.Items())
          subst += (subst.empty() ? "" : ",") + std::to_string(pair.Left->GlyphIndex()) + ">" +
                   std::to_string(pair.Right->GlyphIndex());
        // Writes the sets of a sequence in list order with ";" between them, each as ranges of
        // glyph ids. An empty list gives empty text after its letter.
        const auto sets = [](const TGlyphClassReferenceList& aList) {
          std::string text;
          for (int32_t p = 0; p < aList.Count(); ++p)
            text += (p ? ";" : "") + testing::GlyphRanges(testing::ClassIds(*aList.Get(p)));
          return text;
        };
        aLines.push_back("rev " + head + " B:" + sets(rev->Rule().BackTrack()) + " L:" +
                         sets(rev->Rule().LookAhead()) + " S:" + subst);
        continue;
      }
      const auto& sub = dynamic_cast<const TAbstractContextBaseLookupSub&>(*aLookup.SubTables().Get(k));
      // Class 0 has no glyph list of its own: its content depends on the classes in all rules of
      // the subtable and on the glyph count. It is worked out once here and shared by the rules
      // below.
      const testing::TClassZero zero = testing::SubtableClassZero(sub, class0, fFont->GlyphCount());
      const std::vector<std::string> rules = testing::ContextRuleLines(sub, head, class0, zero, name);
      aLines.insert(aLines.end(), rules.begin(), rules.end());
    }
  }

  // The font's item variation store from GDEF 1.3 bytes (nothing for an
  // older GDEF).
  void LoadVariationStore(const std::vector<uint8_t>& aGdef) {
    // A GDEF 1.3 header takes 18 bytes, with the 32-bit store offset in the last four. Byte 3 is
    // the low byte of the minor version. The size is tested first so that no byte is read past the
    // end.
    if (aGdef.size() < 18 || aGdef[3] < 3) return;
    const uint32_t offset = (uint32_t{aGdef[14]} << 24) | (uint32_t{aGdef[15]} << 16) | (uint32_t{aGdef[16]} << 8) | aGdef[17];
    // Offset 0 means the table has no store; reading there would take the GDEF header for one.
    if (offset == 0) return;
    TMemoryStream stream;
    stream.WriteBuffer(aGdef.data(), static_cast<int64_t>(aGdef.size()));
    // The whole table is copied and the position set to the store, because the offset counts from
    // the start of GDEF. The axis count is passed on as well, so the axes have to be in the font
    // before this is called.
    stream.SetPosition(offset);
    fFont->ItemVariationStore().LoadFromStream(stream, fFont->VariationAxes().Count());
  }

  // The non-default masters of the font, in order.
  std::vector<TFontMaster*> OtherMasters() const {
    std::vector<TFontMaster*> masters;
    // The default master is told by its address, not by its index, so it may stand anywhere in the
    // list.
    for (int m = 0; m < fFont->FontMasters().Count(); ++m)
      if (&fFont->FontMasters()[m] != fFont->FontMasters().DefaultMaster()) masters.push_back(&fFont->FontMasters()[m]);
    return masters;
  }
  // "X,Y,XA,YA" of the default master, then "/X,Y,XA,YA" at each other
  // master.
  std::string ValueText(TGPOSValueLayers& aLayers) const {
    const auto text = [](const TOTGPOSValue& aValue) {
      return std::to_string(aValue.XPlacement()) + "," + std::to_string(aValue.YPlacement()) + "," +
             std::to_string(aValue.XAdvance()) + "," + std::to_string(aValue.YAdvance());
    };
    // A value without a layer for the default master prints as an untouched TOTGPOSValue. With one
    // further master, a kerning value reads like 0,0,-40,0/0,0,-55,0.
    const TGPOSValueLayerMasterPrimary* layer = aLayers.DefaultMaster();
    std::string result = text(layer ? layer->Value() : TOTGPOSValue());
    for (TFontMaster* master : OtherMasters()) result += "/" + text(aLayers.InstanceNeededEx(master)->Value());
    return result;
  }

  // "liga ID K FIRST+COMP...>GLYPH..." per subtable: by first glyph, longer
  // ligatures first, then by component ids.
  static void AddLigatureLines(const std::string& aId, const TAbstractFeatureSetLookup& aLookup,
                               std::vector<std::string>& aLines) {
    for (int32_t k = 0; k < aLookup.SubTables().Count(); ++k) {
      const auto& sub = dynamic_cast<const TGSUBLigatureLookupSub&>(*aLookup.SubTables().Get(k));
      std::vector<std::pair<std::vector<int32_t>, std::string>> ligatures;
      for (const TGSUBSimpleItem* item : sub.Items()) {
        std::vector<int32_t> ids;
        std::string text;
        // Only the first glyph of each input class is taken, as a ligature component is a single
        // glyph here. The ids are kept beside the text because sorting goes by id, not by name.
        for (const TGlyphClass* cls : item->Input().Items()) {
          ids.push_back(cls->Glyphs()[0]->GlyphIndex());
          text += (text.empty() ? "" : "+") + cls->Glyphs()[0]->Name();
        }
        ligatures.emplace_back(ids, text + ">" + item->Output().Get(0)->Glyphs()[0]->Name());
      }
      // Within one first glyph the longer ligature comes first, whatever its ids: 3,5,9 stands
      // before 3,4. Ligatures of equal length are then ordered by their component ids.
      std::sort(ligatures.begin(), ligatures.end(), [](const auto& a, const auto& b) {
        if (a.first[0] != b.first[0]) return a.first[0] < b.first[0];
        if (a.first.size() != b.first.size()) return a.first.size() > b.first.size();
        return a.first < b.first;
      });
      std::string line = "liga " + aId + " " + std::to_string(k);
      for (const auto& ligature : ligatures) line += " " + ligature.second;
      aLines.push_back(line);
    }
  }

  // "single ID K GLYPH=VALUE..." per subtable, by glyph id.
  void AddSingleLines(const std::string& aId, const TAbstractFeatureSetLookup& aLookup,
                             std::vector<std::string>& aLines) const {
    for (int32_t k = 0; k < aLookup.SubTables().Count(); ++k) {
      const auto& sub = dynamic_cast<const TGPOSSingleLookupSub&>(*aLookup.SubTables().Get(k));
      // Keyed by glyph id, so a class of many glyphs spreads into separate entries in id order. If
      // two items hold the same glyph, the first one is printed, because emplace does not
      // overwrite.
      std::map<int32_t, std::string> entries;
      for (const TGPOSSingle* item : sub.Items())
        for (const TGlyphContainer* glyph : item->GlyphClass()->Glyphs().Items())
          entries.emplace(glyph->GlyphIndex(), glyph->Name() + "=" + ValueText(item->Layers()));
      std::string line = "single " + aId + " " + std::to_string(k);
      for (const auto& [index, entry] : entries) line += " " + entry;
      aLines.push_back(line);
    }
  }

  // "kern ID K FIRSTS SECONDS V1 V2" per pair, sorted within a subtable.
  void AddKernLines(const std::string& aId, const TAbstractFeatureSetLookup& aLookup,
                    std::vector<std::string>& aLines) const {
    // Lists the ids of a class in rising order, so two classes with the same glyphs print the same
    // text however they were filled.
    const auto ids = [](const TGlyphClass& aClass) {
      std::vector<int32_t> indexes;
      for (const TGlyphContainer* glyph : aClass.Glyphs().Items()) indexes.push_back(glyph->GlyphIndex());
      std::sort(indexes.begin(), indexes.end());
      std::string text;
      for (const int32_t index : indexes) text += (text.empty() ? "" : ",") + std::to_string(index);
      return text;
    };
    for (int32_t k = 0; k < aLookup.SubTables().Count(); ++k) {
      const auto& sub = dynamic_cast<const TGPOSPairLookupSub&>(*aLookup.SubTables().Get(k));
      // Collected per subtable and sorted before they are appended, so the order of subtables is
      // kept while that of pairs is not. The sort compares text: a line for glyph 10 comes before
      // one for glyph 9.
      std::vector<std::string> lines;
      for (const TGPOSPair* pair : sub.Items())
        lines.push_back("kern " + aId + " " + std::to_string(k) + " " + ids(*pair->ClassFirst()) + " " +
                        ids(*pair->ClassSecond()) + " " + ValueText(pair->LayersFirst()) + " " +
                        ValueText(pair->LayersSecond()));
      std::sort(lines.begin(), lines.end());
      aLines.insert(aLines.end(), lines.begin(), lines.end());
    }
  }

  // A new font of aPath's glyphs, axes, GDEF classes and variation store,
  // as the oracle gives them; returns the oracle's lookup and language
  // lines.
  std::vector<std::string> PrepareFont(const std::string& aPath, const std::vector<uint8_t>& aFile) {
    // Replaces the font, so readers and pointers made earlier are dead after this call. Callers
    // therefore prepare the font first and build their readers afterwards.
    TearDown();
    SetUp();
    // Collections are read through their first face.
    std::vector<std::string> args{aPath};
    if (aPath.ends_with(".ttc")) args.push_back("0");
    const testing::TOracleResult oracle = testing::RunOracleCached("layout/oracle/layout_dump.py", args);
    EXPECT_EQ(oracle.Status, 0);
    std::vector<std::string> glyphs, expected;
    std::vector<std::vector<std::string>> marksets;
    std::map<int, std::vector<std::string>> attach;
    // The first word of an oracle line decides its use. Glyph, markset, attach and axis lines fill
    // the font; the rest are returned unchanged as the lines a dump must match.
    for (const std::string& line : oracle.Lines()) {
      std::istringstream in(line);
      std::string kind;
      in >> kind;
      std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
      if (kind == "glyph") {
        glyphs.push_back(words.at(0));
      } else if (kind == "markset") {
        // The first word is the number of the set and is skipped. The position in marksets stands
        // in its place, so the oracle has to list the sets in order and without gaps.
        marksets.emplace_back(words.begin() + 1, words.end());
      } else if (kind == "attach") {
        // Attachment classes are kept by number in a map, since numbers may be left out.
        attach[std::stoi(words.at(0))] = {words.begin() + 1, words.end()};
      } else if (kind == "axis") {
        TVariationAxis* axis = fFont->VariationAxes().AddVariationAxis(-1);
        axis->InitByTag(words.at(0));
        axis->minValue = std::stod(words.at(1));
        axis->defaultValue = std::stod(words.at(2));
        axis->maxValue = std::stod(words.at(3));
      } else {
        expected.push_back(line);
      }
    }
    // From here the order counts: glyphs come before the classes that look them up by name, and
    // the axes, already added above, before the variation store that needs their number.
    AddGlyphs(glyphs);
    fFont->VariationAxes().RebuildIds();
    fFont->FontMasters().AddDefault();  // value records need the default master
    LoadVariationStore(TableBytes(aFile, "GDEF"));
    // The GDEF classes, at the positions their numbers give.
    for (size_t i = 0; i < marksets.size(); ++i)
      Set().FilterClasses().Add(AddClass("set" + std::to_string(i), marksets[i]));
    // The map's last key is the highest class number. Gaps are filled with empty classes, because
    // attach[k] creates a missing entry, so class k always sits at index k. Classes 1 and 3 alone
    // give four classes, of which 0 and 2 are empty.
    const int maxAttach = attach.empty() ? 0 : attach.rbegin()->first;
    for (int k = 0; k <= maxAttach; ++k) Set().AttachmentClasses().Add(AddClass("attach" + std::to_string(k), attach[k]));
    return expected;
  }

  // The content of a ligature, single or pair adjustment lookup, whatever
  // its subtables: its ligatures, glyph values or kerning lines (without
  // lookup and subtable ids), sorted.
  std::vector<std::string> Entries(const TAbstractFeatureSetLookup& aLookup) const {
    // The fixed id "L" and the dropped subtable number make the result independent of which lookup
    // it came from and how its content is divided. A lookup can so be compared with a copy that
    // has more subtables.
    std::vector<std::string> lines;
    if (aLookup.GetLookupKind() == lkGSUBLigature) AddLigatureLines("L", aLookup, lines);
    if (aLookup.GetLookupKind() == lkGPOSSingleAdjustment) AddSingleLines("L", aLookup, lines);
    if (aLookup.GetLookupKind() == lkGPOSPairAdjustment) AddKernLines("L", aLookup, lines);
    std::vector<std::string> entries;
    for (const std::string& line : lines) {
      std::istringstream in(line);
      std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
      // A kern line holds one pair, so its words from the fourth on form one entry. The other
      // lines hold an entry per word after the first three, and those are taken one by one.
      if (words[0] == "kern") {
        std::string rest;
        for (size_t w = 3; w < words.size(); ++w) rest += words[w] + " ";
        entries.push_back(rest);
      } else {
        entries.insert(entries.end(), words.begin() + 3, words.end());
      }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // Owns the feature set returned by Set and the glyphs and classes in it; SetUp and PrepareFont
  // put a new one in place.
  std::unique_ptr<TFontContainer> fFont;
};

// ---- real fonts against fontTools -------------------------------------------------------

// The fonts of the Debian packages the reader is compared on: every font of
// fonts-dejavu-core (with its neighbours in the folder), fonts-noto-core and
// fonts-cantarell, Inter.var, and face 0 of each Noto CJK collection (the
// CJK faces: Extension lookups, 281 chained context subtables sharing
// coverages, 65,535 glyphs).
std::vector<std::string> PackageFonts() {
  std::vector<std::string> fonts =
      testing::FontFilesIn({"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/noto",
                            "/usr/share/fonts/opentype/cantarell", "/usr/share/fonts/opentype/noto"});
  const std::string inter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  // The list is built when the tests are registered, before any test could be skipped, so a font
  // that is not installed must be left out here.
  if (std::filesystem::exists(inter)) fonts.push_back(inter);
  return fonts;
}

class ReaderFontsTest : public ReaderTest, public ::testing::WithParamInterface<std::string> {};
// Where none of the packages is installed the parameter list is empty, and GoogleTest would report
// the suite as a failure without this line.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReaderFontsTest);

TEST_P(ReaderFontsTest, MatchesFontTools) {
  // Declared before the font is read and alive to the end of the test, so that the rows hold while
  // the readers choose their lookup classes.
  TLookupClassOverride doubles(AllFrameRows());
  const std::string path = GetParam();
  SCOPED_TRACE(path);
  const std::vector<uint8_t> file = ReadFile(path);
  VC_REQUIRE(!file.empty(), ::vc::testing::DebianPackageOf(path), path);
  std::vector<std::string> expected;
  ASSERT_NO_FATAL_FAILURE(expected = PrepareFont(path, file));
  TGSUBOpenTypeFeatureSetReader gsub(Set());
  TGPOSOpenTypeFeatureSetReader gpos(Set());
  // A table the font lacks is not read, as the importer does.
  const std::vector<uint8_t> gsubTable = TableBytes(file, "GSUB"), gposTable = TableBytes(file, "GPOS");
  if (!gsubTable.empty()) {
    ASSERT_TRUE(Read(gsub, gsubTable));
  }
  if (!gposTable.empty()) {
    ASSERT_TRUE(Read(gpos, gposTable));
  }
  const std::vector<std::string> dump = Dump(gsub, gpos);
  // Reading variable values adds masters to the font, and ValueText then prints a value for each.
  // The lines expected so far know the default only, so they are fetched again with the master
  // positions.
  if (!OtherMasters().empty()) {
    // The value records read masters in: fontTools gives the values there.
    std::string locations;
    // Joins the positions as text: commas between the axes of one master, semicolons between
    // masters. Two masters on two axes give 1.000000,0.000000;0.000000,1.000000. The order is that
    // of OtherMasters, which ValueText follows too.
    for (const TFontMaster* master : OtherMasters()) {
      locations += locations.empty() ? "" : ";";
      for (int a = 0; a < master->Tuple().Count(); ++a)
        locations += (a ? "," : "") + std::to_string(master->Tuple()[a]);
    }
    const testing::TOracleResult varied =
        testing::RunOracleCached("layout/oracle/layout_dump.py", {path, "--at", locations});
    ASSERT_EQ(varied.Status, 0);
    // The second run lists the font description again. Those lines are filtered out, as
    // PrepareFont did on the first run, so that only lookup and language lines remain.
    expected.clear();
    for (const std::string& line : varied.Lines())
      if (!line.starts_with("glyph ") && !line.starts_with("markset ") && !line.starts_with("attach ") &&
          !line.starts_with("axis "))
        expected.push_back(line);
  }
  // The first line that differs, for a readable failure on big dumps.
  const auto differ = std::mismatch(dump.begin(), dump.end(), expected.begin(), expected.end());
  // The four-iterator form of mismatch stops at the shorter range, so the lists are equal only if
  // both iterators reached their end. A missing or surplus last line is thereby reported as
  // "(end)" on one side.
  if (differ.first != dump.end() || differ.second != expected.end())
    ADD_FAILURE() << "line " << (differ.first - dump.begin()) << "\nread:     "
                  << (differ.first != dump.end() ? differ.first->substr(0, 600) : "(end)")
                  << "\nexpected: " << (differ.second != expected.end() ? differ.second->substr(0, 600) : "(end)");
}

INSTANTIATE_TEST_SUITE_P(Packages, ReaderFontsTest, ::testing::ValuesIn(PackageFonts()),
                         [](const ::testing::TestParamInfo<std::string>& aInfo) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name and wants each to be unique, so a path cannot be used
                           // as it stands.
                           return testing::FontFileTestName(aInfo.param);
                         });

// Every lookup of these fonts keeps its kind, flags and number of
// subtables (fontTools' count, extensions unwrapped).
TEST_F(ReaderTest, LookupFramesMatchFontTools) {
  for (const std::string path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                                 "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"}) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> file = ReadFile(path);
    // A font that is not installed is passed over and the others are still checked. No doubles are
    // set in this test, so the readers use the registered classes for every type.
    if (file.empty()) continue;
    ASSERT_NO_FATAL_FAILURE(PrepareFont(path, file));
    const testing::TOracleResult oracle = testing::RunOracleCached("layout/oracle/lookup_frames.py", {path});
    ASSERT_EQ(oracle.Status, 0);
    TGSUBOpenTypeFeatureSetReader gsub(Set());
    TGPOSOpenTypeFeatureSetReader gpos(Set());
    ASSERT_TRUE(Read(gsub, TableBytes(file, "GSUB")));
    ASSERT_TRUE(Read(gpos, TableBytes(file, "GPOS")));
    std::vector<std::string> frames;
    const std::pair<const TOpenTypeFeatureSetReader*, const char*> readers[] = {{&gsub, "G"}, {&gpos, "P"}};
    for (const auto& [reader, prefix] : readers)
      for (int32_t i = 0; i < reader->LookupList().Count(); ++i) {
        const TAbstractFeatureSetLookup* lookup = reader->LookupList().Get(i).Lookup;
        if (!lookup) continue;
        // Context and reverse chaining lookups are told by their class first, and only the others
        // through their kind. A line reads like "frame G3 4 0 2": id, type, flags and number of
        // subtables.
        const int context = ContextType(*lookup);
        const int type = context ? context : LookupKindToLookupType(lookup->GetLookupKind());
        frames.push_back("frame " + std::string(prefix) + std::to_string(i) + " " + std::to_string(type) + " " +
                         std::to_string(lookup->Flags() & ~lfUseMarkFilteringSet) + " " +
                         std::to_string(lookup->SubTables().Count()));
      }
    EXPECT_EQ(frames, oracle.Lines());
  }
}

// Each ligature, single and pair adjustment lookup, prepared, split where
// needed, written subtable by subtable and read back, holds what it held.
TEST_F(ReaderTest, RealLookupsWriteBackTheirContent) {
  TLookupClassOverride doubles(AllFrameRows());
  for (const std::string path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                 "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf"}) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> file = ReadFile(path);
    if (file.empty()) continue;
    ASSERT_NO_FATAL_FAILURE(PrepareFont(path, file));
    TGSUBOpenTypeFeatureSetReader gsub(Set());
    TGPOSOpenTypeFeatureSetReader gpos(Set());
    ASSERT_TRUE(Read(gsub, TableBytes(file, "GSUB")));
    ASSERT_TRUE(Read(gpos, TableBytes(file, "GPOS")));
    int checked = 0;
    for (const TOpenTypeFeatureSetReader* reader : {static_cast<TOpenTypeFeatureSetReader*>(&gsub), static_cast<TOpenTypeFeatureSetReader*>(&gpos)})
      for (int32_t i = 0; i < reader->LookupList().Count(); ++i) {
        TAbstractFeatureSetLookup* lookup = reader->LookupList().Get(i).Lookup;
        if (!lookup) continue;
        const TLookupKind kind = lookup->GetLookupKind();
        if (kind != lkGSUBLigature && kind != lkGPOSSingleAdjustment && kind != lkGPOSPairAdjustment) continue;
        SCOPED_TRACE(i);
        // Taken before the next two calls, which work on the lookup itself and may divide its
        // subtables. Comparing afterwards shows both that they lose nothing and that writing and
        // reading agree.
        const std::vector<std::string> before = Entries(*lookup);
        lookup->PrepareForFontSave();
        lookup->SplitLargeSubTables();
        // The copy goes into the feature set but not into the reader's LookupList, so the loop
        // over that list does not come upon it.
        TAbstractFeatureSetLookup* copy = Set().AddLookup(LookupClassOfKind(kind));
        for (const TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
          // Each subtable gets a stream and an optimizer of its own, both starting at 0, so its
          // offsets count from the start of the stream. All writing, ProcessAll included, has to
          // be done before the rewind.
          TOpenTypeFeatureFontStream stream;
          TTableOptimizer optimizer(&stream, 0);
          sub->SaveToFontStream(stream, &optimizer);
          optimizer.ProcessAll(stream, 0);
          stream.SetPosition(0);
          TAbstractFeatureSetLookupSub* read = copy->AddSubTable();
          read->LoadFromFontStream(stream);
          read->SortItems();
        }
        EXPECT_EQ(Entries(*copy), before);
        ++checked;
      }
    // Guards against passing for nothing: a font in which no lookup of the three kinds was found
    // would otherwise compare nothing.
    EXPECT_GT(checked, 0);
  }
}

// ---- damaged tables ----------------------------------------------------------------------

TEST_F(ReaderTest, DamagedTablesRaiseOrDropButNeverCrash) {
  TLookupClassOverride doubles(AllFrameRows());
  const std::vector<uint8_t> file = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(file.empty());
  // The fixed seed makes the same damage come back on every run with the same standard library, so
  // a failing round can be repeated.
  std::mt19937 random(49);
  for (const std::string tag : {"GSUB", "GPOS"}) {
    const std::vector<uint8_t> table = TableBytes(file, tag);
    ASSERT_FALSE(table.empty());
    for (int round = 0; round < 40; ++round) {
      std::vector<uint8_t> damaged = table;
      // Even rounds cut the table to a length from 0 to one byte short of whole. Odd rounds keep
      // the length and flip a random bit eight times, so offsets and counts can point anywhere.
      if (round % 2 == 0) {
        damaged.resize(std::uniform_int_distribution<size_t>(0, table.size() - 1)(random));
      } else {
        for (int flip = 0; flip < 8; ++flip)
          damaged[std::uniform_int_distribution<size_t>(0, table.size() - 1)(random)] ^=
              static_cast<uint8_t>(1u << (random() % 8));
      }
      // Every round starts with a fresh font, so what a half-finished read left behind cannot add
      // up or hide a later failure.
      TearDown();
      SetUp();
      // With three glyphs in the font, glyph ids from 3 upwards name nothing, so the reader's
      // handling of unknown glyphs is exercised along with the damage.
      AddGlyphs({".notdef", "a", "b"});
      fFont->FontMasters().AddDefault();
      TGSUBOpenTypeFeatureSetReader gsub(Set());
      TGPOSOpenTypeFeatureSetReader gpos(Set());
      // The cast gives both branches of the conditional the same base type. The result is ignored
      // on purpose: raising and reading are both acceptable, only a crash is not.
      Read(tag == "GSUB" ? static_cast<TOpenTypeFeatureSetReader&>(gsub) : gpos, damaged);
      // The LookupList count is a 16-bit number, so no table can ask for more than 65535 lookups.
      EXPECT_LE(Set().Lookups().Count(), 65535);
    }
  }
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// A GSUB of: script tag 0 whose default language requires feature 0;
// feature 0 with a blank tag calling lookups 0, 1, 2, 3 and 5 (out of
// bounds); lookup 0 an Extension of a type-1 and a type-2 subtable, lookup
// 1 an Extension aimed at an extension, lookup 2 of the unknown type 12,
// lookup 3 a type-1 lookup with ignoreMarks.
std::vector<uint8_t> EdgeGsub() {
  // Builds the table front to back with big-endian writers. Offsets count from the start of the
  // structure that holds them: the LookupList at 52 has the offsets 10, 40, 56 and 62, which lead
  // to 62, 92, 108 and 114.
  std::vector<uint8_t> t;
  const auto w16 = [&](uint32_t v) {
    t.push_back(static_cast<uint8_t>(v >> 8));
    t.push_back(static_cast<uint8_t>(v));
  };
  const auto w32 = [&](uint32_t v) {
    w16(v >> 16);
    w16(v & 0xFFFF);
  };
  w16(1), w16(0), w16(10), w16(30), w16(52);        // header
  w16(1), w32(0), w16(8);                           // ScriptList at 10
  w16(4), w16(0);                                   // Script at 18
  // Feature 0 is named twice, as the required feature and again in the list of one, so the
  // language must cope with the repetition.
  w16(0), w16(0), w16(1), w16(0);                   // LangSys at 22
  w16(1), w32(0x20202020), w16(8);                  // FeatureList at 30
  w16(0), w16(5), w16(0), w16(1), w16(2), w16(3), w16(5);  // Feature at 38
  w16(4), w16(10), w16(40), w16(56), w16(62);       // LookupList at 52
  w16(7), w16(0), w16(2), w16(10), w16(18);         // lookup 0 at 62
  // An extension offset counts from the extension subtable itself: 72 + 16 and 80 + 8 both lead to
  // 88, so the two extensions share the same four bytes and differ only in the type they announce.
  w16(1), w16(1), w32(16);                          // Extension at 72 -> 88
  w16(1), w16(2), w32(8);                           // Extension at 80 -> 88
  w32(0);                                           // 88: a subtable
  w16(7), w16(0), w16(1), w16(8);                   // lookup 1 at 92
  w16(1), w16(7), w32(0);                           // Extension at 100 aimed at itself
  w16(12), w16(0), w16(0);                          // lookup 2 at 108
  w16(1), w16(8), w16(1), w16(8), w16(0);           // lookup 3 at 114, subtable at 122
  return t;
}

// Runs EdgeGsub through the reader with every table type it uses doubled, so the outcome depends
// on the frame of the table and not on the zero bytes at the subtables.
TEST_F(ReaderTest, ExtensionsUnknownLookupsAndBlankTags) {
  TLookupClassOverride doubles(AllFrameRows(true));
  AddGlyphs({".notdef", "a"});
  TGSUBOpenTypeFeatureSetReader reader(Set());
  std::vector<std::string> warnings;
  reader.SetOnWarning([&](const std::string& aText, bool&) { warnings.push_back(aText); });
  ASSERT_TRUE(Read(reader, EdgeGsub()));

  // Four entries for four table indexes, though only two lookups are built. Lookups 1 and 2 stay
  // as null entries, so that index 3 still finds the right lookup.
  ASSERT_EQ(reader.LookupList().Count(), 4);
  const auto* first = dynamic_cast<const TFrameLookupBase*>(reader.LookupList().Get(0).Lookup);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Type(), 1);
  EXPECT_EQ(first->SubTables().Count(), 1);  // the type-2 Extension is dropped
  EXPECT_EQ(reader.LookupList().Get(1).Lookup, nullptr);
  EXPECT_EQ(reader.LookupList().Get(2).Lookup, nullptr);
  const TAbstractFeatureSetLookup* last = reader.LookupList().Get(3).Lookup;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Flags(), lfIgnoreMarks);
  EXPECT_EQ(Set().Lookups().Count(), 2);

  ASSERT_EQ(Set().Features().Count(), 1);
  TOpenTypeFeature* feature = Set().Features().Get(0);
  // Four spaces are no usable tag, so the feature gets a placeholder made of its index, padded on
  // the left with underscores. Index 0 gives "___0", and index 12 gives 0x5F5F3132, the letters
  // "__12".
  EXPECT_EQ(TagText(feature->Tag().Signature), "___0");
  // Of the indexes 0, 1, 2, 3 and 5, the second and third were dropped and the last does not
  // exist. What is left are table lookups 0 and 3, which are numbers 0 and 1 in the set.
  EXPECT_EQ(feature->Lookups().Items(), (std::vector<TAbstractFeatureSetLookup*>{Set().Lookups().Get(0), Set().Lookups().Get(1)}));
  EXPECT_EQ(TOpenTypeFeatureSetReader::PlaceholderTag(12), 0x5F5F3132u);

  ASSERT_EQ(Set().Scripts().Count(), 1);
  TOpenTypeFeatureScript* script = Set().Scripts().Get(0);
  // The table holds script tag 0, which TagText would print as "dflt"; the capitals show that the
  // reader itself has put the DFLT tag in its place.
  EXPECT_EQ(TagText(script->Tag().Signature), "DFLT");
  ASSERT_NE(script->DefaultLanguage(), nullptr);
  EXPECT_EQ(script->DefaultLanguage()->Features().Get(0), feature);

  const auto warned = [&](const std::string& aPart) {
    return std::any_of(warnings.begin(), warnings.end(),
                       [&](const std::string& w) { return w.find(aPart) != std::string::npos; });
  };
  EXPECT_TRUE(warned("out of bounds"));
  EXPECT_TRUE(warned("type 2 in an extension of type 1"));
  EXPECT_TRUE(warned("aims at another extension"));
}

// Clearing the second argument of the callback stops the read at the first warning. The reader
// does so by raising, which Read reports as false.
TEST_F(ReaderTest, WarningCallbackCanEndTheRead) {
  TLookupClassOverride doubles(AllFrameRows(true));
  AddGlyphs({".notdef"});
  TGSUBOpenTypeFeatureSetReader reader(Set());
  reader.SetOnWarning([](const std::string&, bool& aContinue) { aContinue = false; });
  EXPECT_FALSE(Read(reader, EdgeGsub()));
}

TEST_F(ReaderTest, NewerMajorVersionReadsNothing) {
  AddGlyphs({".notdef"});
  std::vector<uint8_t> table = EdgeGsub();
  // Byte 1 is the low byte of the major version, so the rest of the table stays readable. An
  // unknown major version is not an error: the read succeeds and leaves the set empty.
  table[1] = 2;  // version 2.0
  TGSUBOpenTypeFeatureSetReader reader(Set());
  EXPECT_TRUE(Read(reader, table));
  EXPECT_EQ(Set().Features().Count(), 0);
  EXPECT_EQ(Set().Scripts().Count(), 0);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// A GSUB 1.1 of one feature 'test' and three feature variations, each
// substituting feature 0 and the missing feature 7: the first on axis 0
// from 0.5 to 1, the second with a condition of format 2, the third on
// axis 0 from -1 to 1.
std::vector<uint8_t> VariationsGsub() {
  std::vector<uint8_t> t;
  const auto w16 = [&](uint32_t v) {
    t.push_back(static_cast<uint8_t>(v >> 8));
    t.push_back(static_cast<uint8_t>(v));
  };
  const auto w32 = [&](uint32_t v) {
    w16(v >> 16);
    w16(v & 0xFFFF);
  };
  // The minor version 1 adds a 32-bit offset to the header, which makes it 14 bytes long. Script
  // and lookup list offsets are 0, so the table has neither.
  w16(1), w16(1), w16(0), w16(14), w16(0), w32(26);     // header
  w16(1), w32(0x74657374), w16(8);                       // FeatureList at 14
  w16(0), w16(0);                                        // Feature at 22
  w16(1), w16(0), w32(3);                                // FeatureVariations at 26
  // Three pairs of condition set and substitution offsets, counted from 26: 32, 46 and 60 lead to
  // the sets at 58, 72 and 86, and 74 leads to the one substitution table at 100 that all three
  // records share.
  w32(32), w32(74), w32(46), w32(74), w32(60), w32(74);  // its records
  // The bounds are signed numbers with 14 fraction bits: 0x2000 is 8192 / 16384 = 0.5, 0x4000 is 1
  // and 0xC000 is -1.
  w16(1), w32(6), w16(1), w16(0), w16(0x2000), w16(0x4000);  // ConditionSet at 58
  w16(1), w32(6), w16(2), w16(0), w16(0), w16(0);            // ConditionSet at 72
  w16(1), w32(6), w16(1), w16(0), w16(0xC000), w16(0x4000);  // ConditionSet at 86
  // Both entries point 18 bytes on, to the feature at 118. Feature 7 does not exist, so only the
  // entry for feature 0 can be used.
  w16(1), w16(0), w16(2), w16(0), w32(18), w16(7), w32(18);  // FeatureTableSubstitution at 100
  w16(0), w16(0);                                            // Feature at 118
  return t;
}

TEST_F(ReaderTest, FeatureVariationsKeepOnlyWhatCanHold) {
  AddGlyphs({".notdef"});
  TGSUBOpenTypeFeatureSetReader reader(Set());
  std::vector<std::string> warnings;
  reader.SetOnWarning([&](const std::string& aText, bool&) { warnings.push_back(aText); });
  ASSERT_TRUE(Read(reader, VariationsGsub()));
  // The font has no axes: axis 0 stands at 0, outside 0.5..1 the first
  // record never applies; an unknown condition drops the second; the third
  // always applies.
  ASSERT_EQ(Set().Variations().Count(), 1);
  TOpenTypeFeatureVariation* variation = Set().Variations().Get(0);
  // The range from -1 to 1 covers a whole axis and restricts nothing, so the record is kept
  // without a condition.
  EXPECT_EQ(variation->Conditions().Count(), 0);
  ASSERT_EQ(variation->Substitutions().Count(), 1);
  ASSERT_EQ(Set().VarFeatures().Count(), 1);
  EXPECT_EQ(TagText(Set().VarFeatures().Get(0)->Tag().Signature), "test");
  // The substitution for feature 7 stands behind all three records, yet there is a single warning:
  // the two records that were dropped do not add theirs.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("does not exist"), std::string::npos);
  // A 1.0 header reads no variations.
  TearDown();
  SetUp();
  AddGlyphs({".notdef"});
  std::vector<uint8_t> table = VariationsGsub();
  // Byte 3 is the low byte of the minor version. The offset to the variations is still in the
  // data, but a 1.0 header has no such field and the reader must not follow it.
  table[3] = 0;
  TGSUBOpenTypeFeatureSetReader plain(Set());
  ASSERT_TRUE(Read(plain, table));
  EXPECT_EQ(Set().Variations().Count(), 0);
  EXPECT_EQ(Set().Features().Count(), 1);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// The fonts layout/oracle/reader_fixtures.py builds, in the build folder;
// the script's fact lines in aFacts.
std::string ReaderFixtures(std::vector<std::string>& aFacts) {
  // An empty result means the fixtures could not be had, and callers must test for it before using
  // the path. Lines are appended to aFacts, which is not cleared first.
  const std::string folder = testing::OracleFixtureFolder("layout/oracle/reader_fixtures.py", "reader-fixtures");
  if (folder.empty()) return "";
  std::ifstream in(folder + "/stdout.txt");
  for (std::string line; std::getline(in, line);) aFacts.push_back(line);
  return folder;
}

// feaLib, fontBuilder and varLib.featureVars fixtures: the valid font reads
// as fontTools reads it (a blank feature tag as its placeholder), with its
// required feature first, its shared Lookup table as two lookups and its
// FeatureVariations record; the patched font drops what cannot be read and
// keeps every other lookup at its index.
TEST_F(ReaderTest, FontToolsFixtures) {
  std::vector<std::string> facts;
  const std::string folder = ReaderFixtures(facts);
  ASSERT_FALSE(folder.empty());
  // The expectations below depend on lookup numbers inside the generated fonts. The facts printed
  // by the script confirm those numbers first, so a changed fixture fails here and not in a
  // puzzling way later.
  for (const char* fact : {"blank 0", "shared G0 G1", "patched G4 type 9", "patched G5 type 12",
                           "patched G3 second extension type 2", "patched G2 markFilteringSet 99"})
    ASSERT_NE(std::find(facts.begin(), facts.end(), fact), facts.end()) << fact;
  const std::string plain = folder + "/reader_plain.ttf";
  const std::vector<uint8_t> file = ReadFile(plain);
  std::vector<std::string> expected;
  ASSERT_NO_FATAL_FAILURE(expected = PrepareFont(plain, file));
  // The blank tag of feature 0 reads as "___0" (and sorts elsewhere).
  for (std::string& line : expected) {
    if (!line.starts_with("lang ")) continue;
    // "lang", a space, four letters, a space and four letters make 14 characters, so the cut falls
    // just before the features.
    const std::string head = line.substr(0, 14);  // "lang SCRI LANG"
    std::string rest = line.substr(14);
    // A blank tag shows as four spaces and a colon. It has to be replaced before the text is split
    // at whitespace, which would swallow the spaces and leave an entry without a tag. The features
    // are then sorted again, as "_" does not sort where a space did.
    const size_t blank = rest.find("    :");
    if (blank != std::string::npos) rest.replace(blank, 5, " ___0:");
    std::istringstream in(rest);
    std::vector<std::string> features{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
    std::sort(features.begin(), features.end());
    line = head;
    for (const std::string& feature : features) line += " " + feature;
  }
  {
    // The block ends the life of both readers before PrepareFont below destroys the font they
    // refer to. The GPOS reader loads nothing and is there because Dump takes two.
    TGSUBOpenTypeFeatureSetReader gsub(Set());
    TGPOSOpenTypeFeatureSetReader gpos(Set());
    ASSERT_TRUE(Read(gsub, TableBytes(file, "GSUB")));
    EXPECT_EQ(Dump(gsub, gpos), expected);
    ASSERT_EQ(gsub.LookupList().Count(), 10);
    // Two entries of the LookupList point to the same bytes. They must become separate objects, so
    // that a change to one lookup does not reach the other.
    EXPECT_NE(gsub.LookupList().Get(0).Lookup, gsub.LookupList().Get(1).Lookup);
    TOpenTypeFeatureScript* latn = nullptr;
    for (TOpenTypeFeatureScript* script : Set().Scripts())
      if (TagText(script->Tag().Signature) == "latn") latn = script;
    ASSERT_NE(latn, nullptr);
    ASSERT_NE(latn->DefaultLanguage(), nullptr);
    EXPECT_EQ(TagText(latn->DefaultLanguage()->Features().Get(0)->Tag().Signature), "liga");
    // wght from 0.5 to 1 puts rvrn's substitute (lookup G9) in place.
    ASSERT_EQ(Set().Variations().Count(), 1);
    const TOpenTypeFeatureVariation* variation = Set().Variations().Get(0);
    ASSERT_EQ(variation->Conditions().Count(), 1);
    const TVarCondition* condition = variation->Conditions().Get(0);
    EXPECT_EQ(condition->Axis, &fFont->VariationAxes()[0]);
    EXPECT_DOUBLE_EQ(condition->NormalizedMinValue(), 0.5);
    EXPECT_DOUBLE_EQ(condition->NormalizedMaxValue(), 1.0);
    ASSERT_EQ(variation->Substitutions().Count(), 1);
    const TVarFeatureSubstitution* substitution = variation->Substitutions().Get(0);
    EXPECT_EQ(TagText(substitution->FeatureFrom->Tag().Signature), "rvrn");
    // The original feature has no lookups and keeps none; the substitute is a feature of its own
    // that carries lookup 9. The substitution must not write into the feature it replaces.
    EXPECT_EQ(substitution->FeatureFrom->Lookups().Count(), 0);
    EXPECT_EQ(substitution->FeatureTo->Lookups().Items(),
              std::vector<TAbstractFeatureSetLookup*>{gsub.LookupList().Get(9).Lookup});
  }

  // The patched table is read over the glyphs and GDEF classes of the plain font, in a font made
  // anew so that nothing of the first read remains.
  ASSERT_NO_FATAL_FAILURE(PrepareFont(plain, file));
  TGSUBOpenTypeFeatureSetReader odd(Set());
  std::vector<std::string> warnings;
  odd.SetOnWarning([&](const std::string& aText, bool&) { warnings.push_back(aText); });
  ASSERT_TRUE(Read(odd, TableBytes(ReadFile(folder + "/reader_odd.ttf"), "GSUB")));
  const TReaderLookupList& lookups = odd.LookupList();
  ASSERT_EQ(lookups.Count(), 10);
  EXPECT_EQ(lookups.Get(4).Lookup, nullptr);  // type 9
  EXPECT_EQ(lookups.Get(5).Lookup, nullptr);  // type 12
  // These checks do not end the test on failure, which is why the blocks below test each lookup
  // for null before using it.
  for (const int32_t i : {0, 1, 2, 3, 6, 7, 8, 9}) EXPECT_NE(lookups.Get(i).Lookup, nullptr) << i;
  if (lookups.Get(6).Lookup) {
    EXPECT_EQ(lookups.Get(6).Lookup->GetLookupKind(), lkGSUBMultiple);
  }
  if (lookups.Get(7).Lookup) {
    EXPECT_EQ(lookups.Get(7).Lookup->GetLookupKind(), lkGSUBAlternate);
  }
  // The Extension subtable of another type is dropped, the first stays.
  if (const TAbstractFeatureSetLookup* mixed = lookups.Get(3).Lookup) {
    EXPECT_EQ(mixed->GetLookupKind(), lkGSUBSingle);
    EXPECT_EQ(mixed->SubTables().Count(), 1);
  }
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
    return w.find("type 2 in an extension of type 1") != std::string::npos;
  }));
  // A set index past the sets: neither the flag nor a class.
  if (const TAbstractFeatureSetLookup* filtered = lookups.Get(2).Lookup) {
    // The patched index 99 names no filter class. Keeping the flag without a class would claim a
    // filter that does not exist, so both must be gone.
    EXPECT_EQ(filtered->Flags() & lfUseMarkFilteringSet, 0);
    EXPECT_EQ(filtered->FilterClass(), nullptr);
  }
  // ignoreMarks beside a valid set: the flag stays, the class goes.
  if (const TAbstractFeatureSetLookup* ignoring = lookups.Get(8).Lookup) {
    EXPECT_EQ(ignoring->Flags() & (lfIgnoreMarks | lfUseMarkFilteringSet), lfIgnoreMarks | lfUseMarkFilteringSet);
    EXPECT_EQ(ignoring->FilterClass(), nullptr);
  }
  // The blank feature listed only the two lookups that were dropped.
  TOpenTypeFeature* blank = Set().Features().Get(0);
  EXPECT_EQ(TagText(blank->Tag().Signature), "___0");
  EXPECT_EQ(blank->Lookups().Count(), 0);
}

}  // namespace
}  // namespace vc
