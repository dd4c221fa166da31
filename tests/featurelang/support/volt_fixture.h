#pragma once
// The VOLT tests' compile: a VOLT project compiled over a font's feature
// set with its messages, the compiled set's dump (otlfd_fixture.h), and a
// dump of what the parser read before the parser base's passes (declared
// glyphs, DEF_GROUP groups, scripts), in the form the reference dump
// oracle/volt_dump.py prints from fontTools' VOLT parser.

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "featurelang/volt/volt_compiler.h"
#include "otlfd_fixture.h"

namespace vc::test {

// The parser with a dump taken right after the statements.
class TVOLTDumpParser : public TVOLTParser {
public:
  TVOLTDumpParser(TTokenList<TVOLTToken>& aTokens, TCompilerOutputBase& aOutput, std::string& aDump)
      : TVOLTParser(aTokens, aOutput), fDump(&aDump) {}

protected:
  bool DoParseFeatureSet(TTokenList<TVOLTToken>& aTokens, TOpenTypeFeatureSet& aFeatureSet) override {
    const bool result = TVOLTParser::DoParseFeatureSet(aTokens, aFeatureSet);
    *fDump = Dump();
    return result;
  }

private:
  static std::string TypeText(TGlyphOpenTypeType aType) {
    switch (aType) {
      case TGlyphOpenTypeType::gotBase: return "BASE";
      case TGlyphOpenTypeType::gotMark: return "MARK";
      case TGlyphOpenTypeType::gotLigature: return "LIGATURE";
      case TGlyphOpenTypeType::gziZavionent: return "COMPONENT";
      default: return "-";
    }
  }
  std::string Dump() {
    std::string out;
    std::vector<std::tuple<int32_t, std::string, std::string>> glyphs;
    for (int32_t i = 0; i < fLinkerData.Count(); ++i) {
      const TVOLTLinkerEntry* e = fLinkerData[i];
      glyphs.emplace_back(e->VoltGlyphId, e->VoltName(),
                          "glyph " + e->VoltName() + " " + std::to_string(e->VoltGlyphId) + " " +
                              std::to_string(e->VoltUnicode) + " " + TypeText(e->VoltType) + " " +
                              std::to_string(e->Components) + "\n");
    }
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (const auto& g : glyphs) out += std::get<2>(g);
    // Groups: the classes declared at a DEF_GROUP name.
    std::vector<std::pair<std::string, std::string>> groups;
    for (TGlyphClass* c : fFeatureSet->GlyphClasses()) {
      if (c->IsSingleClass()) continue;
      const TVOLTToken* decl = DeclTokenOf(c);
      if (!decl || !decl->Prev() || !TTokenList<TVOLTToken>::PrevOf(decl)->IsKeyword(TVOLTKeyword::kwDefGroup))
        continue;
      std::string line = "group " + decl->Value() + ":";
      // Glyphs by their VOLT names (a declaration may match through its
      // code point a glyph the font names otherwise).
      for (int32_t g = 0; g < c->Glyphs().Count(); ++g) {
        TVOLTLinkerEntry* entry = nullptr;
        line += " " + (fLinkerData.FindByGlyph(c->Glyphs()[g], entry) ? entry->VoltName() : c->Glyphs()[g]->Name());
      }
      groups.emplace_back(decl->Value(), line + "\n");
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& g : groups) out += g.second;
    std::vector<std::pair<std::string, TOpenTypeFeatureScript*>> scripts;
    for (TOpenTypeFeatureScript* script : fFeatureSet->Scripts())
      scripts.emplace_back(TagText(script->Tag().Signature), script);
    std::stable_sort(scripts.begin(), scripts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [scriptTag, script] : scripts) {
      out += "script " + scriptTag + "\n";
      std::vector<std::pair<std::string, TOpenTypeFeatureLanguage*>> languages;
      if (script->DefaultLanguage()) languages.emplace_back("dflt", script->DefaultLanguage());
      for (TOpenTypeFeatureLanguage* l : script->Languages()) languages.emplace_back(TagText(l->Tag().Signature), l);
      std::stable_sort(languages.begin(), languages.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [tag, language] : languages) {
        out += "  language " + tag + "\n";
        for (TOpenTypeFeature* f : language->Features()) {
          out += "    feature " + TagText(f->Tag().Signature) + " " + f->Name() + ":";
          for (TAbstractFeatureSetLookup* l : f->Lookups()) out += " " + l->Name();
          out += "\n";
        }
      }
    }
    return out;
  }
  std::string* fDump;
};

class TVOLTDumpCompiler : public TVOLTCompiler {
public:
  using TVOLTCompiler::TVOLTCompiler;
  std::string ParsedDump;

protected:
  std::unique_ptr<TOTLFParserEntryPoints<TVOLTToken>> CreateParser() override {
    auto parser = std::make_unique<TVOLTDumpParser>(fTokens, fOutput, ParsedDump);
    parser->SetVOLTOptions(VOLTOptions);
    return parser;
  }
};

struct TVOLTRun : TCompileRun {
  std::string Parsed;  // TVOLTDumpParser's dump ("" when the parse failed)
  std::vector<TCompilerFontChange> Changes;
};

// Compiles aText over aFont's feature set with the front door's default
// options plus aExtra.
inline TVOLTRun CompileVOLT(TFontContainer& aFont, const std::string& aText, TVOLTParserOptions aVOLTOptions = {},
                            TOTLFCompilerOptions aExtra = {}) {
  TVOLTDumpCompiler compiler(&aFont.FeatureSet());
  compiler.VOLTOptions = aVOLTOptions;
  TVOLTRun run;
  RunCompile(compiler, aText, aExtra, run);
  run.Parsed = compiler.ParsedDump;
  run.Changes = compiler.FontChanges().Entries();
  return run;
}

// A committed VOLT project (tests/data/featurelang/volt/).
inline std::string VoltDataPath(const std::string& aName) {
  return std::string(VC_TEST_DATA_DIR) + "/featurelang/volt/" + aName;
}

}  // namespace vc::test
