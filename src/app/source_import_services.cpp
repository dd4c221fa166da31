/*
 * Connects the source importers to the feature compiler, the feature builder and the UFO and
 * designspace import threads for as long as a TSourceImportServices object lives. Its constructor
 * creates three services, installs them and keeps the ones they replace; it also registers two
 * functions that make an import worker for a font and a path. The destructor undoes this. The
 * installed pointers are borrowed, as the object itself owns the services, so it has to outlive
 * every import that uses them.
 */
#include "app/source_import_services.h"

#include <mutex>

#include "document/glyph_command_hosts.h"
#include "document/true_type_font_manager_slots.h"
#include "featurelang/builder/featurebuilder.h"
#include "featurelang/framework/compiler_output.h"
#include "featurelang/framework/otlf_compiler_thread.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/designspace_importer_thread.h"
#include "sources/ufo_importer.h"
#include "sources/ufo_importer_thread.h"

namespace vc {

namespace {

// A feature file compiled on the calling thread (the import's worker)
// through the compiler thread's own work method.
class TFeatureCompilerService : public IFeatureCompiler {
public:
  // Returns only when the compile is over. The font's feature set is assigned only after success,
  // and aError is written only after failure. Both aProgress and aCheckAbort may be empty.
  bool CompileFeatures(TFontContainer& aFont, const std::string& aFEAPath, const std::string& aScript,
                       const std::function<void(int32_t)>& aProgress, const std::function<bool()>& aCheckAbort,
                       std::string& aError) override {
    TOpenTypeFeatureSet& set = aFont.FeatureSet();
    std::unique_ptr<TOpenTypeFeatureSet> output;
    bool succeeded = false;
    std::mutex lock;
    std::string firstError;
    {
      // The callbacks below hold references to lock and firstError, so the thread object lives in
      // an inner block and is gone before those locals are.
      TOpenTypeCompilerThread thread(&set, &aFont);
      thread.CompilerAction = TCompilerAction::caCompileScript;
      thread.CompilerType = TOpenTypeCompilerType::dcFEA;
      thread.FEAPath = aFEAPath;
      thread.Script = aScript;
      thread.IgnoreUnknownGlyphs = true;
      thread.OnCheckAbortEx = [&](TObjectEx*, bool& aAbort) { aAbort = aCheckAbort && aCheckAbort(); };
      thread.Compiler().OnUpdateProgress = [&](TObjectEx*, const std::string&, int32_t aPercentage) {
        if (aProgress) aProgress(aPercentage);
      };
      thread.OnMessageWithFile = [&](TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol,
                                     const std::string& aFileName) {
        if (aLevel != TCompilerMessageLevel::cmlError) return;
        std::lock_guard<std::mutex> guard(lock);
        // Only the first error is kept, with the file name in brackets when there is one: an error
        // in kern.fea ends in " (kern.fea)". Later errors and lesser messages are dropped.
        if (!firstError.empty()) return;
        firstError = FormatCompilerMessage(aLevel, aMessage, aLine, aCol);
        if (!aFileName.empty()) firstError += " (" + aFileName + ")";
      };
      thread.ExecuteDirect();
      succeeded = thread.CompilerStatus() == TCompileStatus::csSucceeded;
      // Taken out of the thread object because it is still needed after that object's block has
      // ended.
      output = thread.TakeFeatureSetOutput();
      if (succeeded && output) {
        // Masters the compile recorded join the font before the set that
        // points at them.
        thread.FontChangesOutput().Apply(aFont);
        set.AssignVL14(*output);
      }
    }
    // Reached after success and failure alike, so the output of a failed compile is disposed of
    // here too, without having touched the font's set.
    if (output) TGarbageCollector::Collect(std::move(output));
    if (!succeeded) {
      std::lock_guard<std::mutex> guard(lock);
      aError = firstError.empty() ? std::string("the compiler failed") : firstError;
    }
    return succeeded;
  }
};

class TFeatureBuilderService : public IFeatureBuilder {
public:
  void BuildAnchorFeatures(TFontContainer& aFont) override {
    // The builder sorts anchored glyphs by their OpenType type in use; an
    // import has set none yet, so the automatic types are computed first
    // (else no glyph is a mark and no mark lookup is made).
    aFont.InitOTTypeCalc(true);
    TOpenTypeFeatureBuilder builder(aFont);
    builder.AddCursivePositioning();
    builder.AddAnchorBased();
  }
};

class TGlyphOrderReaderService : public IGlyphOrderFileReader {
public:
  // The importer works on an empty font of its own, which is dropped on return; the caller
  // receives just the list of names.
  std::vector<std::string> ReadGlyphOrder(const std::string& aFilename) override {
    TFontContainer font;
    TUFOImporter importer(&font, aFilename);
    return importer.ReorderGlyphsFromFile();
  }
};

// The worker of an import thread, its warnings read from the thread.
template <class TThread>
TSourceImportWorker SourceImportWorker(std::unique_ptr<TThread> aThread) {
  // Fetched before the move, which leaves aThread null. The Warnings function uses this plain
  // pointer, so it may be called only while the thread object exists; moving the worker does no
  // harm, since the thread object stays at its address.
  TThread* raw = aThread.get();
  TSourceImportWorker worker;
  worker.Thread = std::move(aThread);
  worker.Warnings = [raw] { return raw->Warnings(); };
  return worker;
}

}  // namespace

TSourceImportServices::TSourceImportServices()
    : fCompiler(std::make_unique<TFeatureCompilerService>()),
      fBuilder(std::make_unique<TFeatureBuilderService>()),
      fGlyphOrderReader(std::make_unique<TGlyphOrderReaderService>()) {
  fPreviousCompiler = InstallFeatureCompiler(fCompiler.get());
  fPreviousBuilder = InstallFeatureBuilder(fBuilder.get());
  fPreviousGlyphOrderReader = InstallGlyphOrderFileReader(fGlyphOrderReader.get());
  RegisterUFOImporter([](TFontContainer& aFont, const std::string& aFolder) {
    TSourceImportWorker worker = SourceImportWorker(std::make_unique<TUFOImporterThread>(&aFont, aFolder));
    // The cast holds because the line above created exactly this thread type. FontWasCFF is bound
    // by the same rule as Warnings: no call after the thread object is gone.
    auto* thread = static_cast<TUFOImporterThread*>(worker.Thread.get());
    worker.FontWasCFF = [thread] { return thread->FontWasCFF(); };
    return worker;
  });
  RegisterDesignSpaceImporter([](TFontContainer& aFont, const std::string& aFileName) {
    return SourceImportWorker(std::make_unique<TDesignSpaceImporterThread>(&aFont, aFileName));
  });
}

TSourceImportServices::~TSourceImportServices() {
  RegisterDesignSpaceImporter(nullptr);
  RegisterUFOImporter(nullptr);
  // A service is taken out only if it is still the installed one, so a later replacement stays in
  // place. Objects of this class must end in the reverse order of their creation, because each
  // puts back a pointer that an earlier one may own.
  if (GlyphOrderFileReader() == fGlyphOrderReader.get()) InstallGlyphOrderFileReader(fPreviousGlyphOrderReader);
  if (FeatureBuilder() == fBuilder.get()) InstallFeatureBuilder(fPreviousBuilder);
  if (FeatureCompiler() == fCompiler.get()) InstallFeatureCompiler(fPreviousCompiler);
}

}  // namespace vc
