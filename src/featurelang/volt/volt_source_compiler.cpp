// The TSIV compile of the font importer.

#include "featurelang/volt/volt_source_compiler.h"

#include <exception>
#include <memory>

#include "featurelang/framework/compiler_output.h"
#include "featurelang/framework/otlf_compiler_options.h"
#include "featurelang/volt/volt_compiler.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"

namespace vc {

// Compiles into a separate set and copies it over only after every check has passed, so each early
// return leaves aTarget and its font untouched.
bool TVOLTSourceCompiler::CompileFeatureSet(const std::vector<std::string>& aSource, TOpenTypeFeatureSet& aTarget,
                                            std::vector<std::string>& aMessages) {
  std::string text;
  // Each line gets a break back; without it the last word of one line would run into the first
  // word of the next.
  for (const std::string& line : aSource) {
    text += line;
    text += '\n';
  }
  TVOLTCompiler compiler(&aTarget);
  compiler.VOLTOptions = {TVOLTParserOption::vpoUseGlyphIds, TVOLTParserOption::vpoCopyGlyphNames};
  compiler.SetOptions(kDefaultOTLFCompilerOptions);
  // Only errors and warnings reach the caller; other levels are dropped.
  compiler.Output().SetOnMessage([&](TCompilerMessageLevel aLevel, const std::string& aText, int aLine, int aCol,
                                     const std::string&) {
    if (aLevel == TCompilerMessageLevel::cmlError || aLevel == TCompilerMessageLevel::cmlWarning)
      aMessages.push_back(FormatCompilerMessage(aLevel, aText, aLine, aCol));
  });
  std::unique_ptr<TOpenTypeFeatureSet> compiled;
  try {
    compiled = compiler.CompileFeatureSet(text);
  } catch (const std::exception& e) {
    // An exception carries no source position, hence line and column 0.
    aMessages.push_back(FormatCompilerMessage(TCompilerMessageLevel::cmlError, e.what(), 0, 0));
    return false;
  }
  if (!compiled || compiler.CompileStatus() != TCompileStatus::csSucceeded) return false;
  TFontContainer* font = aTarget.FontContainer();
  // Tested before AssignVL14, so that the set is not replaced when there is no font to take the
  // glyph changes.
  if (!font) return false;
  aTarget.AssignVL14(*compiled);
  compiler.FontChanges().Apply(*font);
  return true;
}

}  // namespace vc
