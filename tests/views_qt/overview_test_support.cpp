/*
 * Starts one QApplication, the reference data and the outline tools before the first test runs,
 * and takes them down after the last. The helpers below build on that state: a font file is
 * imported into a document, and the document is handed to a panel whose frame reports to a
 * recording host. The failing-decorations scope swaps two process-wide settings, the decoration
 * hook and the report environment, so scopes must end in reverse order of their start.
 */
#include "overview_test_support.h"

#include <QApplication>

#include <filesystem>
#include <iterator>

#include "model/fontcontainer.h"
#include "model/model_test_support.h"
#include "model/vellumcraft_project.h"
#include "outline/outline_element.h"
#include "runtime/utils_exceptionhandler.h"
#include "support/temp_folder.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "tools/tools_initializer.h"

namespace vc::testing {

namespace {

class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps references to argc and argv, so both are static and outlive this call.
    static int argc = 1;
    static char name[] = "vc_test_views_qt";
    static char* argv[] = {name, nullptr};
    fApp = new QApplication(argc, argv);
    InstallQtLocalization();
    EnsureReferenceData();
    fDm = new Tdm();
    // The outline tools behind the outline's hooks (path decorations,
    // strokes, merges), as the program installs them at start-up.
    ToolsInitializer(TInitializerEvent::ieInitialize);
  }
  void TearDown() override {
    ToolsInitializer(TInitializerEvent::ieFinalize);
    delete fDm;
    delete fApp;
  }

private:
  QApplication* fApp = nullptr;
  Tdm* fDm = nullptr;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

// The member initialisers read the current hook and environment, so creating this object before
// the constructor body runs is what preserves the old values.
struct TFailingDecorationsScope::TSaved {
  TPathDecorationHook Hook = PathDecorationHook();
  TReportEnvironment Environment = TExceptionHandler::Environment();
  TTempFolder Reports{"vc-reports"};
};

TFailingDecorationsScope::TFailingDecorationsScope() : fSaved(std::make_unique<TSaved>()) {
  SetPathDecorationHook({});
  TReportEnvironment environment = fSaved->Environment;
  environment.ErrorFolder = fSaved->Reports.Path() + "/";
  TExceptionHandler::SetEnvironment(environment);
}

TFailingDecorationsScope::~TFailingDecorationsScope() {
  TExceptionHandler::SetEnvironment(fSaved->Environment);
  SetPathDecorationHook(fSaved->Hook);
}

// Counts the entries of the report folder at the time of the call.
long TFailingDecorationsScope::Reports() const {
  return static_cast<long>(std::distance(std::filesystem::directory_iterator(fSaved->Reports.Path()),
                                         std::filesystem::directory_iterator{}));
}

std::unique_ptr<TTrueTypeFontManager> ImportDocument(const std::string& aPath) {
  auto doc = std::make_unique<TTrueTypeFontManager>();
  TOpenTypeImporter importer(&doc->FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  // As opening a font file leaves the project.
  doc->Project().SetState(TVLProjectState::psProjectFromFont);
  doc->Project().SetFileName(aPath);
  return doc;
}

TChromeTab* TRecordingHost::AddDocumentTab(TDockPanelFont& aPanel) {
  fTabs.push_back(std::make_unique<TChromeTab>());
  fTabs.back()->Panel = &aPanel;
  return fTabs.back().get();
}

void TRecordingHost::DeleteDocumentTab(TChromeTab* aTab) {
  // Counts the call even when no stored tab matches.
  ++fDeletedTabs;
  std::erase_if(fTabs, [&](const std::unique_ptr<TChromeTab>& t) { return t.get() == aTab; });
}

TOverview OpenOverview(TRecordingHost& aHost, std::unique_ptr<TTrueTypeFontManager> aDocument, bool aShow) {
  TOverview o;
  o.Panel = std::make_unique<TDockPanelFont>();
  o.Frame = o.Panel->CreateFrameFont(aHost);
  // Taken before the move below empties aDocument; the panel receives the document and this
  // pointer only observes it.
  o.Document = aDocument.get();
  o.Panel->SetFontManager(std::move(aDocument));
  o.Panel->resize(1000, 700);
  if (aShow) o.Panel->show();
  o.Frame->Initialize();
  QApplication::processEvents();
  return o;
}

}  // namespace vc::testing
