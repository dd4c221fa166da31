#pragma once
// The front door through which every caller gets feature-language text
// from a feature set: the code editor, the designer's export and the UFO
// writer. It creates the writer of the chosen language, runs it once and
// frees it (also when it raises; no partial text is returned).
//
//   TOpenTypeDecompiler decompiler;
//   std::string fea = decompiler.DecompileFeatureSet(TOpenTypeCompilerType::dcFEA, set, name, copyright);

#include <string>

#include "featurelang/decompiler/otlf_decompiler_report.h"
#include "featurelang/framework/otlf_compiler_options.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TOpenTypeFeatureSet;
class TAbstractFeatureSetLookup;

// The text of a language without a writer.
inline constexpr const char* kDecompilingNotSupported = "# Decompiling not supported";

class TOpenTypeDecompiler : public TObjectEx {
public:
  // The whole set as a document of aType, with the font name and copyright
  // in its header. A language without a writer gives
  // kDecompilingNotSupported. When aReport is given, it receives what the
  // language could not carry (empty when the writer raised).
  std::string DecompileFeatureSet(TOpenTypeCompilerType aType, TOpenTypeFeatureSet& aFeatureSet,
                                  const std::string& aFontName, const std::string& aCopyright,
                                  TDecompileReport* aReport = nullptr);
  // One lookup alone, written as its own block.
  std::string DecompileLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup& aLookup,
                              TDecompileReport* aReport = nullptr);
};

}  // namespace vc
