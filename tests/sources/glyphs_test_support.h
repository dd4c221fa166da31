#pragma once
// Helpers of the `.glyphs` reader tests: parsing a text into a tree dump or
// the error it raised, importing a text or a package into a font, and a
// private folder for the files a test writes.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "featurelang/framework/compiler_output.h"
#include "model/fontcontainer.h"
#include "sources/glyphs/glyphs_compiler.h"
#include "sources/glyphs/glyphs_items.h"
#include "sources/glyphs/glyphs_tokens.h"

namespace vc::test {

// A fresh private folder, removed with everything in it.
class TGlyphsTempFolder {
public:
  TGlyphsTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vc_glyphs_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) fPath = buffer.data();
  }
  ~TGlyphsTempFolder() {
    std::error_code error;
    if (!fPath.empty()) std::filesystem::remove_all(fPath, error);
  }
  const std::string& Path() const { return fPath; }
  // Writes aText to aName inside the folder (folders made as needed).
  std::string Write(const std::string& aName, const std::string& aText) const {
    const std::filesystem::path path = std::filesystem::path(fPath) / aName;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << aText;
    return path.string();
  }

private:
  std::string fPath;
};

// A text parsed into a tree, with the compiler messages it produced.
struct TGlyphsTreeResult {
  std::string Dump;   // DumpGlyphsTree, when the parse succeeded
  std::string Error;  // the exception's message, else empty
  std::vector<std::string> Messages;
};

inline TGlyphsTreeResult ParseGlyphsTree(const std::string& aText) {
  TGlyphsTreeResult result;
  TTokenList<TGlyphsToken> tokens;
  TGlyphsTokenizer().Tokenize(aText, tokens);
  TBaseCompilerOptions options = kDefaultBaseCompilerOptions;
  TCompilerOutput<TGlyphsToken> output(options);
  output.SetOnMessage([&](TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol,
                          const std::string&) {
    result.Messages.push_back(FormatCompilerMessage(aLevel, aMessage, aLine, aCol));
  });
  TGlyphsParser parser(tokens, output);
  try {
    parser.ParseTreeOnly();
    result.Dump = DumpGlyphsTree(parser.Root());
  } catch (const std::exception& e) {
    result.Error = e.what();
  }
  return result;
}

// An import of a file (or a package folder) into aFont; the error message
// when it failed, else empty.
inline std::string ImportGlyphs(TFontContainer& aFont, const std::string& aPath, bool aAsPackage,
                                TCompileStatus* aStatus = nullptr) {
  TGlyphsCompiler compiler(&aFont);
  std::string error;
  try {
    if (aAsPackage) compiler.CompileFontPackage(aPath);
    else compiler.CompileFont(aPath);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (aStatus) *aStatus = compiler.CompileStatus();
  return error;
}

// Exports an imported font to aPath with the program's default export
// settings and production glyph names, every glyph kept: the variable font
// or the default master's static font.
inline void ExportImportedFont(TFontContainer& aFont, const std::string& aPath, bool aVariable) {
  TCustomTTFExportOptions options;
  options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
  options.ExcludeUnusedGlyphs = false;
  options.AutoCalcs = {TExportAutoCalc::eacModified, TExportAutoCalc::eacCharRanges,
                       TExportAutoCalc::eacExtendedNames, TExportAutoCalc::eacFamilyNames};
  options.ExportVar = aVariable ? TExportVar::evVariable : TExportVar::evSingleInstance;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  exporter.ExportToFile(aPath);
}

}  // namespace vc::test
