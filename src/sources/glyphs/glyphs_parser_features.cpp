// Feature code, kerning and anchor features of a `.glyphs` source: classes,
// prefixes and features gathered into one feature file and compiled into
// the font's feature set; the masters' kerning as pair lookups; mark and
// cursive positioning from the glyphs' anchors.
//
// Kerning sides are looked up through two tables made once per direction
// (class name to class, glyph name to its one-glyph class), so a source of
// many thousand pairs costs no search through the class list per side.

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "featurelang/builder/featurebuilder.h"
#include "featurelang/framework/compiler_output.h"
#include "featurelang/framework/otlf_compiler_thread.h"
#include "fontdata/font_data_types.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/glyphs/glyphs_compiler.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

constexpr const char* kFeatureCompileFailed = "Feature code of the .glyphs source could not be compiled: ";

bool Disabled(const TGlyphsItem& aItem) {
  TGlyphsItem* item = nullptr;
  return aItem.Children().Find("disabled", item) && item->Value() == "1";
}

bool StartsWith(const std::string& aText, const char* aPrefix) { return aText.rfind(aPrefix, 0) == 0; }

int16_t KerningValue(double aValue) {
  const double rounded = std::nearbyint(aValue);
  return static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, rounded)));
}

}  // namespace

void TGlyphsParser::AppendFeatureText(const std::string& aText) { fFeatureScript += aText + "\r\n\r\n"; }

void TGlyphsParser::ReadClasses(const TGlyphsItem& aItem) {
  for (const TGlyphsItem* element : aItem.Children()) {
    if (Disabled(*element)) continue;
    std::string name = element->Children().ValueAsText("name");
    if (name.empty() || name[0] != '@') name = "@" + name;
    AppendFeatureText(SafeFormat("%s = [%s];", {name, element->Children().ValueAsText("code")}));
  }
}

void TGlyphsParser::ReadFeaturePrefixes(const TGlyphsItem& aItem) {
  for (const TGlyphsItem* element : aItem.Children()) {
    if (Disabled(*element)) continue;
    TGlyphsItem* code = nullptr;
    if (element->Children().Find("code", code) && !code->Value().empty()) AppendFeatureText(code->ValueString());
  }
}

void TGlyphsParser::ReadFeatures(const TGlyphsItem& aItem) {
  for (const TGlyphsItem* element : aItem.Children()) {
    if (Disabled(*element)) continue;
    const TGlyphsItems& keys = element->Children();
    const std::string code = keys.ValueAsText("code");
    const std::string tag = keys.ValueAsText(fFormatVersion == 2 ? "name" : "tag");
    std::string labels;
    TGlyphsItem* labelsItem = nullptr;
    if (keys.Find("labels", labelsItem)) {
      std::string lines;
      for (const TGlyphsItem* label : labelsItem->Children()) {
        const std::string language = label->Children().ValueAsText("language");
        const std::string value = label->Children().ValueAsText("value");
        if (language == "dflt") {
          lines += SafeFormat("name \"%s\";", {value}) + "\r\n";
        } else {
          const int id = GlyphsLanguageOfName(language);
          if (id >= 1) lines += SafeFormat("name 3 1 0x%.4x \"%s\";", {id, value}) + "\r\n";
        }
      }
      labels = "\r\n" + SafeFormat("  featureNames {\r\n%s\r\n  };", {lines}) + "\r\n";
    }
    AppendFeatureText(SafeFormat("feature %s {%s\r\n%s\r\n} %s;", {tag, labels, code, tag}));
  }
}

// The gathered text compiled on this thread. A text that does not compile
// leaves the feature set as it was; its errors reach the compiler's
// messages (the first one saying what failed) and the import goes on.
void TGlyphsParser::CompileFeatures() {
  if (fFeatureScript.empty()) return;
  TFontContainer& font = *fFontContainer;
  TOpenTypeFeatureSet& set = font.FeatureSet();
  struct TMessage {
    TCompilerMessageLevel Level;
    std::string Text;
    int Line, Col;
    std::string FileName;
  };
  std::vector<TMessage> messages;
  std::mutex lock;
  std::unique_ptr<TOpenTypeFeatureSet> output;
  bool succeeded = false;
  bool aborted = false;
  std::string failure;
  {
    TOpenTypeCompilerThread thread(&set, &font);
    thread.CompilerAction = TCompilerAction::caCompileScript;
    thread.CompilerType = TOpenTypeCompilerType::dcFEA;
    // Included files are read beside the source (the package folder for a
    // package).
    thread.FEAPath = Path.empty() ? std::string(".") : Path;
    thread.Script = fFeatureScript;
    thread.IgnoreUnknownGlyphs = true;
    thread.OnCheckAbortEx = [&](TObjectEx*, bool& aAbort) {
      try {
        CheckAbort();
      } catch (...) {
        aborted = true;
        aAbort = true;
      }
    };
    thread.OnMessageWithFile = [&](TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol,
                                   const std::string& aFileName) {
      if (aLevel != TCompilerMessageLevel::cmlError && aLevel != TCompilerMessageLevel::cmlWarning) return;
      std::lock_guard<std::mutex> guard(lock);
      messages.push_back({aLevel, aMessage, aLine, aCol, aFileName});
    };
    try {
      thread.ExecuteDirect();
      succeeded = thread.CompilerStatus() == TCompileStatus::csSucceeded;
    } catch (const std::exception& e) {
      if (!aborted) failure = e.what();
    }
    output = thread.TakeFeatureSetOutput();
    if (succeeded && output) {
      thread.FontChangesOutput().Apply(font);
      set.Merge(*output);
    }
  }
  if (output) TGarbageCollector::Collect(std::move(output));
  if (aborted) CheckAbort();
  if (succeeded) return;
  // Warnings of a failed compile are left out: the errors say why.
  bool first = true;
  const TOnCompilerMessage& deliver = fOutput->OnMessage();
  for (const TMessage& message : messages) {
    if (message.Level != TCompilerMessageLevel::cmlError) continue;
    if (deliver)
      deliver(message.Level, (first ? kFeatureCompileFailed : "") + message.Text, message.Line, message.Col,
              message.FileName);
    first = false;
  }
  if (first && deliver)
    deliver(TCompilerMessageLevel::cmlError,
            kFeatureCompileFailed + (failure.empty() ? std::string("the compiler failed") : failure), 0, 0, "");
}

void TGlyphsParser::MergeKerningClasses() {
  TGlyphClassList& classes = fFontContainer->FeatureSet().GlyphClasses();
  for (const auto& [name, glyphs] : fKernClasses) {
    TGlyphClass* cls = classes.ForceByName(name);
    for (TGlyphContainer* glyph : glyphs)
      if (!cls->Glyphs().Contains(glyph)) cls->Glyphs().Add(glyph);
  }
}

void TGlyphsParser::ReadKerning(const TGlyphsItem& aItem, int aDirection) {
  TFontContainer& font = *fFontContainer;
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TGlyphClassList& classes = set.GlyphClasses();
  TAbstractFeatureSetLookup* lookup = set.AddLookup(lkGPOSPairAdjustment);
  lookup->SetName(aDirection == 1 ? "Kerning2" : "Kerning1");
  // Kerning reaches across marks: a vowel mark between two letters keeps
  // their pair kerned.
  lookup->SetFlags(aDirection == 1 ? lfRightToLeft | lfIgnoreMarks : lfIgnoreMarks);
  auto* single = dynamic_cast<TGPOSPairLookupSub*>(lookup->AddSubTable("Subtable 1"));
  auto* groups = dynamic_cast<TGPOSPairLookupSub*>(lookup->AddSubTable("Subtable 2"));
  if (!single || !groups) throw EInternalParserError("The kerning lookup has no pair subtables");
  single->SetPairPosFormat1(true);

  std::unordered_map<std::string, TGlyphClass*> byName;
  std::unordered_map<const TGlyphContainer*, TGlyphClass*> byGlyph;
  for (int32_t i = 0; i < classes.Count(); ++i) {
    TGlyphClass* cls = classes.Get(i);
    if (cls->IsSingleClass()) {
      if (!cls->Glyphs().IsEmpty()) byGlyph.emplace(cls->Glyphs()[0], cls);
    } else {
      byName.emplace(cls->Name(), cls);
    }
  }
  const auto side = [&](std::string_view aName) -> TGlyphClass* {
    if (!aName.empty() && aName[0] == '@') {
      auto it = byName.find(std::string(aName.substr(1)));
      return it == byName.end() ? nullptr : it->second;
    }
    TGlyphContainer* glyph = GlyphNamed(std::string(aName));
    if (!glyph) return nullptr;
    if (auto it = byGlyph.find(glyph); it != byGlyph.end()) return it->second;
    TGlyphClass* cls = nullptr;
    if (!classes.ForceByGlyphName(glyph->GlyphName(), cls)) return nullptr;
    byGlyph.emplace(glyph, cls);
    return cls;
  };
  // Pairs already made, per subtable, for the second master's values.
  std::map<std::pair<const TGlyphClass*, const TGlyphClass*>, TGPOSPair*> pairs[2];

  TFontMasters& masters = font.FontMasters();
  for (const TGlyphsItem* masterItem : aItem.Children()) {
    TFontMaster* master = nullptr;
    if (!masters.FindByID(std::string(masterItem->Key()), master)) continue;
    for (const TGlyphsItem* leftItem : masterItem->Children()) {
      TGlyphClass* left = side(leftItem->Key());
      if (!left) continue;
      for (const TGlyphsItem* rightItem : leftItem->Children()) {
        TGlyphClass* right = side(rightItem->Key());
        if (!right) continue;
        const bool grouped = StartsWith(left->Name(), "MMK_") && StartsWith(right->Name(), "MMK_");
        TGPOSPairLookupSub* sub = grouped ? groups : single;
        TGPOSPair*& pair = pairs[grouped ? 1 : 0][{left, right}];
        if (!pair) {
          pair = new TGPOSPair(&set, left, right);
          sub->Items().Add(pair);
        }
        const int16_t value = KerningValue(rightItem->ValueAsFloat());
        TOTGPOSValue& record = pair->LayersFirst().AddMaster(master)->Value();
        record.SetXAdvance(value);
        if (aDirection == 1) record.SetXPlacement(value);
        pair->LayersSecond().AddMaster(master);
      }
    }
  }

  lookup->RemoveEmptySubTables();
  if (lookup->SubTables().Count() == 0) {
    set.DeleteLookup(lookup);
    return;
  }
  const uint32_t kern = MakeOTTag("kern");
  // A source that names no script kerns in the usual one of its direction.
  if (set.Scripts().Count() > 0) set.AddLookupToFeature(kern, lookup, aDirection);
  else set.AddLookupToFeature(MakeOTTag(aDirection == 1 ? "arab" : "latn"), kern, lookup, false);
}

void TGlyphsParser::BuildAnchorFeatures() {
  TFontContainer& font = *fFontContainer;
  // The builder sorts anchored glyphs by their OpenType type; an import
  // has set none yet.
  font.InitOTTypeCalc(true);
  TOpenTypeFeatureBuilder builder(font);
  builder.AddCursivePositioning();
  builder.AddAnchorBased();
}

}  // namespace vc
