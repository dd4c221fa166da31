#pragma once
// The shaping tests' font and helpers: lookups made from rules, shaping a
// text with one lookup, reading the results and the trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_objects.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/box_glyph_font.h"

namespace vc::testing {

// Box glyphs a to z, the ffi ligature, a combining acute (a mark) and
// alef; lookups built rule by rule or read from binary subtables.
class ShapingFixture : public BoxGlyphFont {
protected:
  void SetUp() override {
    BoxGlyphFont::SetUp();
    Glyph(".notdef", -1, 500, 50, 0, 450, 700);
    for (char c = 'a'; c <= 'z'; ++c) Glyph(std::string(1, c), c, 500, 50, 0, 450, 700);
    Glyph("f_f_i", 0xFB03, 900, 50, 0, 850, 700);
    Glyph("acute", 0x0301, 0)->SetOTType(TGlyphOpenTypeType::gotMark);
    Glyph("grave", 0x0300, 0)->SetOTType(TGlyphOpenTypeType::gotMark);
    Glyph("alef", 0x0627, 300, 50, 0, 250, 700);
    Glyph("eacute", 0xE9, 500, 50, 0, 450, 700);
    fFont.EndUpdate(false);
  }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }
  // "": class 0; one name: the glyph's one-glyph class; several: a class
  // of those glyphs in order.
  TGlyphClass* Cls(const std::string& aNames) {
    std::vector<std::string> names;
    for (size_t at = 0; at < aNames.size();) {
      const size_t end = std::min(aNames.find(' ', at), aNames.size());
      names.push_back(aNames.substr(at, end - at));
      at = end + 1;
    }
    if (names.empty()) return Set().GlyphClasses().Class0();
    if (names.size() == 1) return Set().GlyphClasses().ForceByGlyphId(Id(names[0]));
    std::unique_ptr<TGlyphClass> cls = Set().GlyphClasses().AddGlyphClass(TGlyphClassSource::gcsUser, "");
    for (const std::string& name : names) cls->AddGlyphByID(Id(name));
    cls->SetName("c" + std::to_string(Set().GlyphClasses().Count()));
    TGlyphClass* result = cls.get();
    Set().GlyphClasses().Add(cls.release());
    return result;
  }
  // A lookup of aKind with one subtable of the rules input -> outputs (each
  // output a class as Cls spells it).
  TAbstractFeatureSetLookup* Simple(TLookupKind aKind,
                                    const std::vector<std::pair<std::string, std::vector<std::string>>>& aRules) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(aKind);
    auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->AddSubTable());
    for (const auto& [input, outputs] : aRules) {
      auto item = std::make_unique<TGSUBSimpleItem>(&Set());
      item->Input().Add(Cls(input));
      for (const std::string& output : outputs) item->Output().Add(Cls(output));
      sub->Items().Add(item.release());
    }
    return lookup;
  }
  struct TRecord {
    TAbstractFeatureSetLookup* Lookup;
    int32_t Sequence;
  };
  struct TRule {
    std::vector<std::string> BackTrack, Input, LookAhead;
    std::vector<TRecord> Records;
  };
  // A chained context lookup of one subtable with aRules.
  TAbstractFeatureSetLookup* Chained(const std::vector<TRule>& aRules, uint16_t aFlags = 0,
                                     TLookupKind aKind = lkGSUBChainedContext) {
    TAbstractFeatureSetLookup* lookup = Set().AddLookup(aKind);
    lookup->SetFlags(aFlags);
    auto* sub = dynamic_cast<TAbstractContextBaseLookupSub*>(lookup->AddSubTable());
    for (const TRule& spec : aRules) AddRule(*sub, spec);
    return lookup;
  }
  void AddRule(TAbstractContextBaseLookupSub& aSub, const TRule& aSpec) {
    auto rule = std::make_unique<TContextRule>(&Set());
    for (const std::string& names : aSpec.BackTrack) rule->BackTrack().Add(Cls(names));
    for (const std::string& names : aSpec.Input) rule->Input().Add(Cls(names));
    for (const std::string& names : aSpec.LookAhead) rule->LookAhead().Add(Cls(names));
    for (const TRecord& record : aSpec.Records) rule->SubstTables().Add(record.Lookup, record.Sequence);
    aSub.Rules().Add(rule.release());
  }
  // aText shaped by aLookup alone: the glyph names.
  std::string Shape(TAbstractFeatureSetLookup* aLookup, const std::string& aText, int32_t aAlternate = 0) {
    fRun = std::make_unique<TGlyphRun>(&fFont);
    fRun->SetTraced(true);
    fRun->AddString(aText, Layer());
    fRun->Prepare(0);
    aLookup->ApplyToRunFull(*fRun->Items(0), aAlternate);
    return Names(*fRun->Items(0));
  }
  // Whether some node of the trace shows aText.
  static bool TraceHolds(const TOTLFDebugActions& aNode, const std::string& aText) {
    for (int32_t i = 0; i < aNode.Count(); ++i) {
      const TOTLFDebugBase* node = aNode.Items(i);
      if (node->DisplayName().find(aText) != std::string::npos) return true;
      if (const auto* group = dynamic_cast<const TOTLFDebugActions*>(node); group && TraceHolds(*group, aText))
        return true;
    }
    return false;
  }
  // A pair of the two classes (as Cls spells them) adjusting the advance of
  // each side.
  void AddPair(TGPOSPairLookupSub& aSub, const std::string& aFirst, const std::string& aSecond, int16_t aFirstAdvance,
               int16_t aSecondAdvance) {
    auto pair = std::make_unique<TGPOSPair>(&Set(), Cls(aFirst), Cls(aSecond));
    pair->LayersFirst().ForceMaster(&Master(), false)->Value().SetXAdvance(aFirstAdvance);
    pair->LayersSecond().ForceMaster(&Master(), false)->Value().SetXAdvance(aSecondAdvance);
    aSub.Items().Add(pair.release());
  }
  // The advance adjustments of the shaped glyphs.
  std::string Advances() const {
    std::string out;
    for (int32_t i = 0; i < fRun->Items(0)->Count(); ++i)
      out += (i ? " " : "") + std::to_string(fRun->Items(0)->Items(i)->fXAdvance);
    return out;
  }
  std::unique_ptr<TGlyphRun> fRun;
  uint16_t Id(const std::string& aName) { return static_cast<uint16_t>(fFont.GlyphIndexByName(aName)); }
  TBaseLayer* Layer() { return fFont.LayerInstance().Layer(); }
  // Reads big-endian words into a new subtable of aLookup.
  static void Read(TAbstractFeatureSetLookup* aLookup, const std::vector<uint16_t>& aWords,
                   TAbstractFeatureSetLookupSub* aSub = nullptr) {
    TAbstractFeatureSetLookupSub* sub = aSub ? aSub : aLookup->AddSubTable();
    TOpenTypeFeatureFontStream stream;
    for (uint16_t w : aWords) {
      const uint8_t bytes[2] = {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)};
      stream.WriteBuffer(bytes, 2);
    }
    stream.SetPosition(0);
    sub->LoadFromFontStream(stream);
  }
  static std::string Names(const TScriptSegment& aSegment) {
    std::string out;
    for (int32_t i = 0; i < aSegment.Count(); ++i) out += (i ? " " : "") + aSegment.Items(i)->Glyph()->Name();
    return out;
  }
};

}  // namespace vc::testing
