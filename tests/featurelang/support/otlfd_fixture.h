#pragma once
// The feature-definition tests' font and helpers: the committed glyph-set
// font (tests/data/featurelang/glyphset.ttf, made by
// oracle/make_glyphset.py) opened with the importer, a compile of a text
// with its messages, and a text dump of a compiled set for comparison with
// an expected text.

#include <memory>
#include <string>
#include <vector>

#include "featurelang/otlfd/otlfd_compiler.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "runtime/utils_garbagecollector.h"
#include "message_capture.h"
#include "tables/open_type_importer.h"

namespace vc::test {

inline std::string GlyphSetPath() { return std::string(VC_TEST_DATA_DIR) + "/featurelang/glyphset.ttf"; }

// A font opened from a file, with the garbage collector off while it lives.
class TOpenedFont {
public:
  explicit TOpenedFont(const std::string& aPath = GlyphSetPath()) {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
    fFont = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(fFont.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aPath);
  }
  ~TOpenedFont() {
    while (fFont->IsUpdating()) fFont->EndUpdate(false);
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  TOpenedFont(const TOpenedFont&) = delete;
  TOpenedFont& operator=(const TOpenedFont&) = delete;

  TFontContainer& operator*() const { return *fFont; }
  TFontContainer* operator->() const { return fFont.get(); }
  TFontContainer* get() const { return fFont.get(); }

private:
  std::unique_ptr<TFontContainer> fFont;
};

inline std::string TagText(uint32_t aTag) {
  const std::array<char, 4> chars = OTTagChars(aTag);
  std::string text(chars.begin(), chars.end());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline std::string DumpNames(const TNameInfoList& aNames) {
  std::string out;
  for (int i = 0; i < aNames.Count(); ++i)
    out += " " + std::to_string(aNames.Items(i).LanguageID) + "/" + std::to_string(aNames.Items(i).NameID) + "=" +
           aNames.Items(i).NameString;
  return out;
}

// The parameter blocks that hold something.
inline std::string DumpParams(const TFeatureParams& aParams) {
  std::string out;
  const TFeatureParamOpticalSize& size = aParams.OpticalSize();
  if (size.DesignSize || size.SubfamilyValue || size.RangeStartAfter || size.RangeEndAt || size.Names.Count())
    out += "size " + std::to_string(size.DesignSize) + " " + std::to_string(size.SubfamilyValue) + " " +
           std::to_string(size.RangeStartAfter) + ".." + std::to_string(size.RangeEndAt) + ":" +
           DumpNames(size.Names) + "\n";
  if (aParams.StylisticSets().Names.Count()) out += "ssets:" + DumpNames(aParams.StylisticSets().Names) + "\n";
  for (int32_t i = 0; i < aParams.CharacterVariants().Count(); ++i) {
    const TCharacterVariant& variant = aParams.CharacterVariants().Items(i);
    if (variant.IsEmpty()) continue;
    out += "cv" + std::to_string(i + 1) + ":" + DumpNames(variant.Names) + " chars";
    for (int32_t c = 0; c < variant.Characters.Count(); ++c) out += " " + std::to_string(variant.Characters[c]);
    out += "\n";
  }
  return out;
}

// One line per item: scripts with their language systems and features,
// features with tag and lookups, the declared (not one-glyph) classes with
// their glyphs, and the parameter blocks that hold names.
inline std::string DumpSet(const TOpenTypeFeatureSet& aConstSet) {
  auto& set = const_cast<TOpenTypeFeatureSet&>(aConstSet);
  std::string out;
  auto features = [](const TOpenTypeFeatureReferenceList& aList) {
    std::string text;
    for (int32_t i = 0; i < aList.Count(); ++i) text += " " + aList[i]->Name();
    return text;
  };
  for (int32_t s = 0; s < set.Scripts().Count(); ++s) {
    TOpenTypeFeatureScript* script = set.Scripts()[s];
    out += "script " + TagText(script->Tag().Signature) + "\n";
    if (script->DefaultLanguage()) out += "  dflt:" + features(script->DefaultLanguage()->Features()) + "\n";
    for (int32_t l = 0; l < script->Languages().Count(); ++l) {
      TOpenTypeFeatureLanguage* language = script->Languages()[l];
      out += "  " + TagText(language->Tag().Signature) + ":" + features(language->Features()) + "\n";
    }
  }
  for (int32_t f = 0; f < set.Features().Count(); ++f) {
    TOpenTypeFeature* feature = set.Features()[f];
    out += "feature " + feature->Name() + " " + TagText(feature->Tag().Signature) + ":";
    for (int32_t i = 0; i < feature->Lookups().Count(); ++i) out += " " + feature->Lookups()[i]->Name();
    out += "\n";
  }
  for (int32_t c = 0; c < set.GlyphClasses().Count(); ++c) {
    TGlyphClass* glyphClass = set.GlyphClasses()[c];
    if (glyphClass->IsSingleClass()) continue;
    out += "class " + glyphClass->Name() + ":";
    for (int32_t g = 0; g < glyphClass->Glyphs().Count(); ++g) out += " " + glyphClass->Glyphs()[g]->Name();
    out += "\n";
  }
  out += DumpParams(set.FeatureParams());
  return out;
}

// The errors, warnings and hints of a compile, one a line.
inline std::string Reports(const TMessageCapture& aCapture) {
  std::string out;
  for (const TCapturedMessage& m : aCapture.Messages)
    if (m.Level == TCompilerMessageLevel::cmlError || m.Level == TCompilerMessageLevel::cmlWarning ||
        m.Level == TCompilerMessageLevel::cmlHint)
      out += FormatCompilerMessage(m.Level, m.Text, m.Line, m.Col) + "\n";
  return out;
}

struct TCompileRun {
  TCompileStatus Status = TCompileStatus::csInit;
  std::unique_ptr<TOpenTypeFeatureSet> Result;
  std::string Reports;
  std::string Dump;
};

// Compiles aText with aCompiler and the front door's default options (plus
// aExtra) into aRun.
inline void RunCompile(TAbstractOTLFCompiler<>& aCompiler, const std::string& aText, TOTLFCompilerOptions aExtra,
                       TCompileRun& aRun) {
  TMessageCapture capture;
  aCompiler.Output().SetOnMessage(capture.Handler());
  aCompiler.SetOptions(kDefaultOTLFCompilerOptions + aExtra);
  aRun.Result = aCompiler.CompileFeatureSet(aText);
  aRun.Status = aCompiler.CompileStatus();
  aRun.Reports = Reports(capture);
  if (aRun.Result) aRun.Dump = DumpSet(*aRun.Result);
}

// Compiles aText over aFont's feature set with the front door's default
// options (plus aExtra).
inline TCompileRun CompileOTLFD(TFontContainer& aFont, const std::string& aText, TOTLFCompilerOptions aExtra = {}) {
  TOTLFDCompiler compiler(&aFont.FeatureSet());
  TCompileRun run;
  RunCompile(compiler, aText, aExtra, run);
  return run;
}

}  // namespace vc::test
