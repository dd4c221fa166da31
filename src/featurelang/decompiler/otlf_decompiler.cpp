/*
 * Turns a feature set or a single lookup into text by handing it to the writer for the requested
 * language. Both entry points take the same path: empty the caller's report, create the writer,
 * write, then copy the writer's report out. With no writer they return the fixed message and leave
 * the report empty. Nothing is kept between calls, so each call starts with a fresh writer.
 */
#include "featurelang/decompiler/otlf_decompiler.h"

#include <memory>

#include "featurelang/decompiler/otlf_decompiler_fea.h"
#include "featurelang/decompiler/otlf_decompiler_otlfd.h"
#include "featurelang/decompiler/otlf_decompiler_volt.h"
#include "layout/otlf_featureset_lookups.h"

namespace vc {

namespace {

// The writer of a language; nullptr for a language without one.
std::unique_ptr<TAbstractOpenTypeDecompiler> CreateWriter(TOpenTypeCompilerType aType,
                                                          TOpenTypeFeatureSet* aFeatureSet,
                                                          const std::string& aFontName,
                                                          const std::string& aCopyright) {
  switch (aType) {
    case TOpenTypeCompilerType::dcFEA: return std::make_unique<TFEADecompiler>(aFeatureSet, aFontName, aCopyright);
    case TOpenTypeCompilerType::dcOTLFD:
      return std::make_unique<TOTLFDDecompiler>(aFeatureSet, aFontName, aCopyright);
    case TOpenTypeCompilerType::dcVOLT: return std::make_unique<TVOLTDecompiler>(aFeatureSet, aFontName, aCopyright);
    default: return nullptr;
  }
}

}  // namespace

std::string TOpenTypeDecompiler::DecompileFeatureSet(TOpenTypeCompilerType aType, TOpenTypeFeatureSet& aFeatureSet,
                                                     const std::string& aFontName, const std::string& aCopyright,
                                                     TDecompileReport* aReport) {
  if (aReport) aReport->Clear();
  std::unique_ptr<TAbstractOpenTypeDecompiler> writer = CreateWriter(aType, &aFeatureSet, aFontName, aCopyright);
  if (!writer) return kDecompilingNotSupported;
  std::string text = writer->DecompileAll();
  // The report is filled while the text is written, so it has to be copied after that and before
  // the writer goes out of scope.
  if (aReport) *aReport = writer->Report();
  return text;
}

std::string TOpenTypeDecompiler::DecompileLookup(TOpenTypeCompilerType aType, TAbstractFeatureSetLookup& aLookup,
                                                 TDecompileReport* aReport) {
  if (aReport) aReport->Clear();
  std::unique_ptr<TAbstractOpenTypeDecompiler> writer = CreateWriter(aType, aLookup.FeatureSet(), "", "");
  if (!writer) return kDecompilingNotSupported;
  std::string text = writer->DecompileLookup(&aLookup);
  if (aReport) *aReport = writer->Report();
  return text;
}

}  // namespace vc
