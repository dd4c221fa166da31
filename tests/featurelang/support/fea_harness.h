#pragma once
// The feature-file tests' harness: the feature-file parser with one reader
// run at the first token (so each shared reader is driven through the real
// parser base, its messages and its walker), compiles through the front
// door, and the message lines with the included file's name in front.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "featurelang/fea/fea_compiler.h"
#include "featurelang/framework/otlf_compiler.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "message_capture.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc::test {

class TFEAHarnessParser;
// Reads at the first token; returns what the test compares.
using TFEAReader = std::function<std::string(TFEAHarnessParser&)>;

class TFEAHarnessParser : public TFEAParser {
public:
  TFEAHarnessParser(TTokenList<TFEAToken>& aTokens, TCompilerOutputBase& aOutput, TFEAReader aReader,
                    std::string& aResult)
      : TFEAParser(aTokens, aOutput), fReader(std::move(aReader)), fResult(&aResult) {}

  TFEAToken* Pivot() { return Walker().Pivot(); }
  TGlyphClass* Class0() { return fFeatureSet->GlyphClasses().Class0(); }
  TOpenTypeFeatureSet& Set() { return *fFeatureSet; }
  // Reads on as the recompile of one lookup does.
  void SetParseMode(TParseMode aMode) { fParseMode = aMode; }
  // The compile's record of font changes.
  TCompilerFontChanges* FontChanges() { return fFontChanges; }

protected:
  bool DoParseFeatureSet(TTokenList<TFEAToken>&, TOpenTypeFeatureSet&) override {
    Walker().NextCheckEOF();
    *fResult = fReader(*this);
    return true;
  }

private:
  TFEAReader fReader;
  std::string* fResult;
};

class TFEAHarnessCompiler : public TFEACompiler {
public:
  TFEAHarnessCompiler(TOpenTypeFeatureSet* aSet, TFEAReader aReader) : TFEACompiler(aSet), fReader(std::move(aReader)) {}
  std::string Result;

protected:
  std::unique_ptr<TOTLFParserEntryPoints<TFEAToken>> CreateParser() override {
    auto parser = std::make_unique<TFEAHarnessParser>(fTokens, fOutput, fReader, Result);
    parser->SetFEAPath(FEAPath);
    parser->SetFontContainer(FontContainer);
    return parser;
  }

private:
  TFEAReader fReader;
};

// Errors, warnings and hints, one a line, with "file: " in front for a
// message about an included file's token.
inline std::string FEAReports(const TMessageCapture& aCapture) {
  std::string out;
  for (const TCapturedMessage& m : aCapture.Messages) {
    if (m.Level != TCompilerMessageLevel::cmlError && m.Level != TCompilerMessageLevel::cmlWarning &&
        m.Level != TCompilerMessageLevel::cmlHint)
      continue;
    if (!m.File.empty()) out += m.File + ": ";
    out += FormatCompilerMessage(m.Level, m.Text, m.Line, m.Col) + "\n";
  }
  return out;
}

struct TFEARun {
  TCompileStatus Status = TCompileStatus::csInit;
  std::string Result;
  std::string Reports;
  std::unique_ptr<TOpenTypeFeatureSet> Set;
};

// Runs aReader over aText on aFont's feature set.
inline TFEARun RunFEAReader(TFontContainer& aFont, const std::string& aText, const TFEAReader& aReader,
                            bool aMissingIsWarning = false) {
  TFEAHarnessCompiler compiler(&aFont.FeatureSet(), aReader);
  compiler.FontContainer = &aFont;
  TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  TOTLFCompilerOptions options = kDefaultOTLFCompilerOptions;
  if (aMissingIsWarning) options.Include(TOTLFCompilerOption::loMissingGlyphIsWarning);
  compiler.SetOptions(options);
  TFEARun run;
  run.Set = compiler.CompileFeatureSet(aText);
  run.Status = compiler.CompileStatus();
  run.Result = compiler.Result;
  run.Reports = FEAReports(capture);
  return run;
}

// Compiles aText through the front door as a feature file.
inline TFEARun CompileFEA(TFontContainer& aFont, const std::string& aText, const std::string& aFEAPath) {
  TOpenTypeCompiler compiler(&aFont.FeatureSet());
  compiler.FEAPath = aFEAPath;
  compiler.FontContainer = &aFont;
  TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  TFEARun run;
  run.Set = compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, aText);
  run.Status = compiler.Status();
  run.Reports = FEAReports(capture);
  return run;
}

// The glyph names of a class, joined by blanks; "-" for none.
inline std::string ClassGlyphs(const TGlyphClass* aClass) {
  if (!aClass) return "-";
  std::string out;
  for (int32_t i = 0; i < aClass->Glyphs().Count(); ++i) out += (i ? " " : "") + aClass->Glyphs()[i]->Name();
  return out;
}

// Adds glyphs of these names to aFont.
inline void AddGlyphs(TFontContainer& aFont, const std::vector<std::string>& aNames) {
  aFont.BeginUpdate();
  for (const std::string& name : aNames) aFont.AddGlyph()->SetName(name);
  aFont.EndUpdate(false);
}

// Gives the font a weight axis (400 to 900) and a second master at 900,
// named "Black".
inline void MakeWeightVariable(TFontContainer& aFont) {
  TVariationAxis* wght = aFont.VariationAxes().AddVariationAxis(-1);
  wght->InitByTag("wght");
  wght->minValue = 400, wght->defaultValue = 400, wght->maxValue = 900;
  aFont.FontMasters().AddVariationAxis(-1);
  aFont.VariationAxes().RebuildIds();
  aFont.FontMasters().AddMasterAt(TVarTuple{1}, false)->SetName("Black");
}

}  // namespace vc::test
