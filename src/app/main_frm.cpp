#include "app/main_frm.h"
#include "app/main_frm_layers_panel.h"
#include "app/main_frm_validation_panel.h"
#include "app/main_frm_property_panels.h"

#include "app/main_frm_preview.h"
#include "variation/variation_metrics.h"
#include "runtime/gui_applicationprogress.h"

#include "document/action_decoration_decomposer.h"
#include "document/clipboard_import_slots.h"
#include "document/font_actions_import.h"
#include "document/qt/optical_spacing_runner_qt.h"
#include "dialogs/qt/glyph_window_dialogs.h"
#include "document/qt/raster_image_tracer_qt.h"
#include "document/qt/clipboard_access_qt.h"

#include "document/qt/document_printing_qt.h"

#include "document/true_type_font_manager_slots.h"
#include "export/font_export_thread_ufo.h"
#include "export/ufo_exporter.h"
#include "featurelang/decompiler/otlf_decompiler.h"
#include "featurelang/volt/volt_source_compiler.h"
#include "sources/artwork_file_importer.h"
#include "sources/glyphs_export_thread.h"
#include "sources/glyphs/glyphs_compiler.h"
#include "runtime/kbl_system.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <QAbstractSpinBox>

#include <cmath>
#include <pugixml.hpp>
#include <sstream>

#include "app/app_state.h"
#include "app/chrome_tabs.h"
#include "app/drop_handler.h"
#include "app/font_logger.h"
#include "runtime/qt/forms_placement.h"
#include "app/qmc_clipboard_viewer.h"
#include "app/source_import_services.h"
#include "app/module_commandlineargs.h"
#include "editor/qt/color_dialog.h"
#include "fontdata/font_data_types_records.h"
#include "outline/outline_issues.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "runtime/application_settings.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/threading_threadex.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/qmc_resource_group_inline.h"
#include "runtime/utils_initializer.h"
#include "runtime/utils_numbers.h"

#include "app/qm_utils_exception_uploader.h"

namespace vc {

TMainFormVellumcraft* MainFormVellumcraft = nullptr;

namespace {

constexpr int kLayoutVersion = 1;
// The layout file is ours, but it is read from disk: anything larger than
// this is not a layout.
constexpr size_t kMaxLayoutFileSize = 4 * 1024 * 1024;

// A panel's content until the frame that fills it is added.
QWidget* PanelContent(const char* aName) {
  auto* content = new QWidget;
  content->setObjectName(QString::fromLatin1(aName));
  new QVBoxLayout(content);
  return content;
}

}  // namespace

std::string TMainFormVellumcraft::PlacementKey() { return PositionKey("Main Window"); }

std::string TMainFormVellumcraft::LayoutFileName() {
  return platform::JoinPath(platform::ProductDataFolder(), "layout.xml");
}

TMainFormVellumcraft::TMainFormVellumcraft(TAppSettings& aSettings, QWidget* aParent)
    : TQMBaseMainWindow(aParent), fSettings(aSettings) {
  NameCurrentThread("VellumcraftMain");
  // File imports trace raster images with the program's tracer and open the
  // import help page in the user's browser.
  fRasterImageTracer = std::make_unique<TRasterImageTracerQt>(fSettings);
  InstallRasterImageTracer(fRasterImageTracer.get());
  // Artwork files and SVG, PDF and EPS data on the clipboard are read by the
  // source formats.
  fArtworkFileImporter = std::make_unique<TArtworkFileImporter>();
  fPreviousElementFileImporter = InstallElementFileImporter(fArtworkFileImporter.get());
  RegisterSVGContoursReader(ReadClipboardSVGContours);
  RegisterPDFDocumentReader(ReadClipboardPDFDocument);
  RegisterEPSDocumentReader(ReadClipboardEPSDocument);
  RegisterVectorContentsConverter(ConvertVectorContents);
  SetOpenUrlFunction([](const std::string& aUrl) { TSystemUtils::LaunchFile(aUrl); });
  // The document's outline actions place path decorations with the tools' decomposer.
  fDecorationDecomposer = std::make_unique<TActionDecorationDecomposer>();
  InstallActionDecorationDecomposer(fDecorationDecomposer.get());
  // The auto-metrics command's optical spacing runs the optical metrics engine.
  fOpticalSpacingRunner = std::make_unique<TOpticalSpacingRunnerQt>();
  InstallOpticalSpacingRunner(fOpticalSpacingRunner.get());
  // The glyph window's dialogs of the dialogs library.
  fGlyphWindowDialogs = std::make_unique<TGlyphWindowDialogs>(this, &fSettings);
  RegisterGlyphWindowDialogs(fGlyphWindowDialogs.get());
  // The document's clipboard formats live on the system clipboard.
  InstallQtClipboard();

  // The document prints its glyph pages and reports on the default printer
  // and reads clipboard images for tracing.
  InstallDocumentPrinters();

  // Opening a UFO runs the source reader in a worker thread.
  fSourceImportServices = std::make_unique<TSourceImportServices>();
  // A TrueType font's TSIV project is compiled into its layout when it is opened.
  fVOLTSourceCompiler = std::make_unique<TVOLTSourceCompiler>();
  RegisterVOLTSourceCompiler(fVOLTSourceCompiler.get());
  // Saving as UFO and as designspace runs the source writers in worker threads.
  RegisterUFOExporter([](TFontContainer& aFont, TFontMaster* aMaster, TMemIniFileEx& aSettings,
                         const std::string& aFolder) -> std::unique_ptr<TProgressThreadEx> {
    return std::make_unique<TUFOExportThread>(aFont, aMaster, &aSettings, aFolder);
  });
  // Opening a .glyphs file or package runs its reader in a worker thread.
  RegisterGlyphsCompiler([](TFontContainer& aFont, const std::string& aSource, bool aAsPackage,
                            TGlyphsCompilerMessageHandler aOnMessage) -> std::unique_ptr<TProgressThreadEx> {
    auto thread = std::make_unique<TGlyphsCompilerThread>(&aFont);
    thread->Source = aSource;
    thread->AsPackage = aAsPackage;
    thread->OnMessage = std::move(aOnMessage);
    return thread;
  });
  RegisterDesignspaceExporter([](TFontContainer& aFont, TMemIniFileEx& aSettings,
                                 const std::string& aFile) -> std::unique_ptr<TProgressThreadEx> {
    return std::make_unique<TDesignspaceExportThread>(aFont, &aSettings, aFile);
  });
  // Saving as a .glyphs source runs the .glyphs writer in a worker thread.
  RegisterGlyphsExporter([](TFontContainer& aFont, TMemIniFileEx& aSettings,
                            const std::string& aFile) -> std::unique_ptr<TProgressThreadEx> {
    return std::make_unique<TGlyphsExportThread>(aFont, &aSettings, aFile);
  });
  // A UFO's features.fea is the feature set written as a feature file; it
  // runs on the export thread over the exporter's private copy.
  SetUFOFeatureWriter([](TOpenTypeFeatureSet& aFeatureSet, const std::string& aFontName,
                         const std::string& aCopyright) {
    TOpenTypeDecompiler decompiler;
    return decompiler.DecompileFeatureSet(TOpenTypeCompilerType::dcFEA, aFeatureSet, aFontName, aCopyright);
  });
  setObjectName(QStringLiteral("MainFormVellumcraft"));
  setWindowTitle(QStringLiteral("Vellumcraft"));
  setDockNestingEnabled(true);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);

  // The middle: the document tabs over the documents.
  auto* centre = new QWidget(this);
  centre->setObjectName(QStringLiteral("pnlCentre"));
  auto* centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  centreLayout->setSpacing(0);
  ChromeTabs1 = new TChromeTabs(centre);
  centreLayout->addWidget(ChromeTabs1);
  fDocuments = new QStackedWidget(centre);
  fDocuments->setObjectName(QStringLiteral("pgDocuments"));
  centreLayout->addWidget(fDocuments, 1);
  setCentralWidget(centre);

  // The tool panels.
  dpFontProperties = AddPanel("dpFontProperties", "Font Properties", Qt::LeftDockWidgetArea,
                              PanelContent("pnlFontProperties"));
  pnlFind = PanelContent("pnlFind");
  dpFind = AddPanel("dpFind", "Find", Qt::LeftDockWidgetArea, pnlFind);
  dpGlyphProperties = AddPanel("dpGlyphProperties", "Glyph Properties", Qt::RightDockWidgetArea,
                               PanelContent("GlyphPropertiesFrame1"));
  dpTransform = AddPanel("dpTransform", "Transform", Qt::RightDockWidgetArea, PanelContent("pnlTransform"));
  dpAnchors = AddPanel("dpAnchors", "Anchors", Qt::RightDockWidgetArea, PanelContent("AnchorManagerFrame1"));
  dpMasters = AddPanel("dpMasters", "Masters and Layers", Qt::RightDockWidgetArea, PanelContent("FrameMasters1"));
  dpVariations = AddPanel("dpVariations", "Variations", Qt::RightDockWidgetArea, PanelContent("pnlVariations"));
  dpValidation = AddPanel("dpValidation", "Validation", Qt::RightDockWidgetArea, PanelContent("FrameValidation1"));
  dpPreview = AddPanel("dpPreview", "Preview", Qt::BottomDockWidgetArea, PanelContent("pnlPreview"));
  dpPalette = AddPanel("dpPalette", "Palette", Qt::BottomDockWidgetArea, PanelContent("FramePalette1"));
  tabifyDockWidget(dpGlyphProperties, dpAnchors);
  tabifyDockWidget(dpMasters, dpVariations);
  tabifyDockWidget(dpPreview, dpPalette);

  // The status bar: the progress panel, then three text panels.
  sb = new QStatusBar(this);
  sb->setObjectName(QStringLiteral("sb"));
  sppnl = new QWidget(sb);
  sppnl->setObjectName(QStringLiteral("sppnl"));
  auto* progressLayout = new QHBoxLayout(sppnl);
  progressLayout->setContentsMargins(0, 0, 0, 0);
  ProgressBar1 = new QProgressBar(sppnl);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setMaximumWidth(200);
  progressLayout->addWidget(ProgressBar1);
  sb->addWidget(sppnl);
  sbp1 = new QLabel(sb);
  sbp1->setObjectName(QStringLiteral("sbp1"));
  sbp2 = new QLabel(sb);
  sbp2->setObjectName(QStringLiteral("sbp2"));
  sbp3 = new QLabel(sb);
  sbp3->setObjectName(QStringLiteral("sbp3"));
  sb->addWidget(sbp1, 1);
  sb->addPermanentWidget(sbp2);
  sb->addPermanentWidget(sbp3);
  setStatusBar(sb);

  CreateActionsPart();

  // Files dropped anywhere on the window, its docks or its status bar.
  DropFileTarget1 = new TDropHandler(*this);
  qmcClipboardViewer1 = new TqmcClipboardViewer(*this);
  qmcClipboardViewer1->OnClipboardChanged = [this] { fCheckPasteFromClipboard = true; };
  fFontLogger = std::make_unique<TFontLogger>();
  CreateDocumentsPart();
  ConnectDocumentActions();

  // The Tools and Help menus and the outside programs.
  ConnectToolsHelpActions();

  // The masters and layers panel fills its dock and follows the active document.
  fLayersPanelHost = std::make_unique<TMainLayersPanelHost>(*this);
  FrameLayers1 = InstallLayersPanel(*this, *dpMasters->widget(), *fLayersPanelHost);

  // What documents and panels ask of the window (layer moves, glyph
  // selection, paste and imports).
  ConnectDocumentServices();

  // The transform, variations, glyph properties and anchors panels fill their docks.
  fPropertyPanels = InstallPropertyPanels(*this);

  // The palette panel fills its dock and follows the active document.
  InstallPalettePanel();

  // The validation panel fills its dock and reports on the active glyph.
  InstallValidationPanel();

  // The preview panel fills its dock and follows the refresh.
  InstallPreviewPanel();

  // The View menu's toolbars, panels and themes, the status bar's layout and
  // progress, the style colours.
  ConnectFrameActions();

  fAvailable = true;
  fDesignLayout = saveState(kLayoutVersion);
  MainFormVellumcraft = this;

  // Placement after the window is built, before it is shown.
  FormCreate();
  if (fSettings.FactoryDefaults)
    SetDefaultMainWindowBounds(*this);
  else
    LoadMainWindowPlacement(*this, PlacementKey(), true, true);
  if (fSettings.CodePointNotation >= 0 && fSettings.CodePointNotation <= 255)
    SetCodePointNotation(static_cast<uint8_t>(fSettings.CodePointNotation));
  fCreating = false;

  // The error-report upload runs only when the user turned it on.
  TExceptionUploader::StartFromSettings(fSettings);

  // The unit finalisers run once the window is gone entirely (its children
  // and base classes included): a child may still use a service as it goes.
  connect(this, &QObject::destroyed, [] {
    if (TUnitInitializer::GetState() == TUnitInitializerState::isInitialized) TUnitInitializer::Finalize();
  });
}

TMainFormVellumcraft::~TMainFormVellumcraft() {
  // The masters and layers panel lets go of the documents first.
  if (FrameLayers1) FrameLayers1->SetData(nullptr);
  if (FrameValidation1) FrameValidation1->SetData({});
  DestroyDocuments();
  FormDestroy();
  if (IRasterImageTracer* installed = InstallRasterImageTracer(nullptr); installed != fRasterImageTracer.get())
    InstallRasterImageTracer(installed);
  if (IElementFileImporter* installed = InstallElementFileImporter(nullptr); installed != fArtworkFileImporter.get())
    InstallElementFileImporter(installed);
  else
    InstallElementFileImporter(fPreviousElementFileImporter);
  RegisterSVGContoursReader({});
  RegisterPDFDocumentReader({});
  RegisterEPSDocumentReader({});
  RegisterVectorContentsConverter({});
  SetOpenUrlFunction(nullptr);
  // The decoration decomposer goes with the window that installed it.
  if (IActionDecorationDecomposer* installed = InstallActionDecorationDecomposer(nullptr);
      installed != fDecorationDecomposer.get())
    InstallActionDecorationDecomposer(installed);
  // The optical spacing runner goes with the window.
  if (IOpticalSpacingRunner* installed = InstallOpticalSpacingRunner(nullptr); installed != fOpticalSpacingRunner.get())
    InstallOpticalSpacingRunner(installed);
  // The glyph window's dialogs go with the window.
  if (GlyphWindowDialogs() == fGlyphWindowDialogs.get()) RegisterGlyphWindowDialogs(nullptr);
  // The clipboard goes back to the in-process one.
  UninstallQtClipboard();
  // The source readers and writers go with the window.
  fSourceImportServices.reset();
  // The TSIV compiler goes with the window.
  RegisterVOLTSourceCompiler(nullptr);
  RegisterUFOExporter(nullptr);
  RegisterGlyphsCompiler(nullptr);
  RegisterDesignspaceExporter(nullptr);
  RegisterGlyphsExporter(nullptr);
  SetUFOFeatureWriter(nullptr);
  DisconnectNamingDialogs();
  fSettings.SaveToFile();
  if (MainFormVellumcraft == this) MainFormVellumcraft = nullptr;
  // The base widget's destructor hides the children, and an editable combo
  // box that loses the focus then reports its text: nothing of ours may
  // answer once this part of the window is gone.
  for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

QDockWidget* TMainFormVellumcraft::AddPanel(const char* aName, const char* aCaption, Qt::DockWidgetArea aArea,
                                            QWidget* aContent) {
  auto* dock = new QDockWidget(QString::fromUtf8(aCaption), this);
  dock->setObjectName(QString::fromLatin1(aName));
  dock->setWidget(aContent);
  addDockWidget(aArea, dock);
  return dock;
}

void TMainFormVellumcraft::FormCreate() {
  StoreProgramState("Running");
  TExceptionHandler::StoreTrail("App", "Running", "");
  ApplySystemFont(*this, 0);
  fIsFirstTime = true;
  AlreadyInOnIdle = false;
  // The tab bar: hints, scroll buttons only when needed, no selection by a
  // right click (Qt's tab bar selects on the left button only).
  ChromeTabs1->setUsesScrollButtons(true);
  ChromeTabs1->setExpanding(false);
  ChromeTabs1->setDocumentMode(true);
  ChromeTabs1->setMovable(true);
  // The fill rule of glyph lists and the validation limits the checks use.
  SetDefaultGlyphOutlineModeFromSetting(fSettings.GlyphOutlineFillMode);
  SetValidationParameters(TValidationParameters::FromSettings(fSettings));
  // The colour pickers' custom colours; a damaged text leaves the list as it is.
  try {
    SetCustomColorsText(fSettings.CustomColors);
  } catch (const std::exception&) {
  }
  ApplyDPIAwareLook();
  fIdleConnection = connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
                            this, &TMainFormVellumcraft::ApplicationIdle);
}

void TMainFormVellumcraft::ApplyDPIAwareLook() {
  QFont messageFont = font();
  if (dm) {
    dm->ReinitDPIAwareness(*this, messageFont);
    setFont(messageFont);
  }
  // The tab bar takes the window's font; its text the window-text colour.
  ChromeTabs1->setFont(font());
  QPalette tabPalette = ChromeTabs1->palette();
  tabPalette.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
  ChromeTabs1->setPalette(tabPalette);

  // The layers panel's fixed columns follow a change of the screen density.
  if (QWindow* window = windowHandle(); window && window->screen()) {
    const int dpi = static_cast<int>(window->screen()->logicalDotsPerInch());
    if (FrameLayers1 && dpi != fLastLogicalDpi) FrameLayers1->ChangeScale(dpi);
    fLastLogicalDpi = dpi;
  }
}

void TMainFormVellumcraft::WatchScreen() {
  QWindow* window = windowHandle();
  if (!window || fScreenConnection) return;
  auto rewatch = [this](QScreen* aScreen) {
    QObject::disconnect(fDpiConnection);
    if (aScreen)
      fDpiConnection = connect(aScreen, &QScreen::logicalDotsPerInchChanged, this, &TMainFormVellumcraft::ScreenDpiChanged);
    if (!fCreating) ApplyDPIAwareLook();
  };
  fScreenConnection = connect(window, &QWindow::screenChanged, this, rewatch);
  rewatch(window->screen());
}

void TMainFormVellumcraft::ScreenDpiChanged() {
  if (fCreating) return;
  // The docks and toolbars repaint once, after the new look is set.
  QList<QWidget*> bracket;
  for (QDockWidget* d : findChildren<QDockWidget*>()) bracket << d;
  for (QToolBar* t : findChildren<QToolBar*>()) bracket << t;
  for (QWidget* w : bracket) w->setUpdatesEnabled(false);
  ApplyDPIAwareLook();
  for (auto it = bracket.rbegin(); it != bracket.rend(); ++it) (*it)->setUpdatesEnabled(true);
}

void TMainFormVellumcraft::showEvent(QShowEvent* aEvent) {
  TQMBaseMainWindow::showEvent(aEvent);
  FormShow();
}

void TMainFormVellumcraft::FormShow() {
  WatchScreen();
  ApplyDPIAwareLook();
  if (fNotFirstShow) return;
  fNotFirstShow = true;
  raise();
  activateWindow();
  fLayoutLoaded = !fSettings.FactoryDefaults && LoadDockLayout();
  if (fLayoutLoaded) GuardDockSitesAfterLoad();
  if (!fLayoutLoaded) ApplyFirstStartLayout();
  sppnl->hide();
  sb->setVisible(fSettings.ShowToolbarStatus);
  for (QToolBar* toolbar : findChildren<QToolBar*>()) toolbar->setMovable(!fSettings.LockToolbars);
}

bool TMainFormVellumcraft::LoadDockLayout() {
  try {
    std::string bytes;
    const std::string path = LayoutFileName();
    if (!platform::FileExists(path) || !platform::ReadFileBytes(path, bytes) || bytes.size() > kMaxLayoutFileSize)
      return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size())) return false;
    const pugi::xml_node root = doc.child("layout");
    if (root.attribute("version").as_int() != kLayoutVersion) return false;
    const QByteArray state = QByteArray::fromBase64(QByteArray(root.child("state").text().get()));
    if (state.isEmpty()) return false;
    return restoreState(state, kLayoutVersion);
  } catch (const std::exception&) {
    return false;
  }
}

bool TMainFormVellumcraft::SaveDockLayout() {
  try {
    const QByteArray state = saveState(kLayoutVersion).toBase64();
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("layout");
    root.append_attribute("version") = kLayoutVersion;
    root.append_child("state").text().set(state.constData());
    std::ostringstream out;
    doc.save(out, "  ");
    if (!platform::ForceFolders(platform::ProductDataFolder(), 0700)) return false;
    return platform::WriteFileAtomic(LayoutFileName(), out.str());
  } catch (const std::exception&) {
    return false;
  }
}

void TMainFormVellumcraft::ApplyFirstStartLayout() {
  restoreState(fDesignLayout, kLayoutVersion);
  for (QDockWidget* panel : {dpMasters, dpVariations, dpValidation, dpPalette, dpFontProperties}) panel->hide();
  if (QLayout* l = layout()) l->activate();
  // Font Properties floats on the window's monitor: an eighth of the work
  // area's width from the left, a tenth of its height from the top, down to
  // seven tenths of the rest.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  const int left = work.width() / 8;
  const int top = work.height() / 10;
  const int height = static_cast<int>(std::nearbyint(0.7 * (work.top() + work.height() - top)));
  const int width = std::max(dpFontProperties->sizeHint().width(), dpFontProperties->widget()->sizeHint().width());
  dpFontProperties->setFloating(true);
  dpFontProperties->setGeometry(left, top, width, height);
  // Find floats at 100, 200 in its panel's size.
  const QRect find = pnlFind->geometry();
  dpFind->setFloating(true);
  dpFind->setGeometry(100, 200, std::max(find.width(), pnlFind->sizeHint().width()),
                      std::max(find.top() + find.height(), pnlFind->sizeHint().height()));
  FitFirstStartDocks();
}

bool TMainFormVellumcraft::ShowProgressBar() const { return sppnl->isVisible(); }

void TMainFormVellumcraft::SetShowProgressBar(bool aShow) { sppnl->setVisible(aShow); }

void TMainFormVellumcraft::closeEvent(QCloseEvent* aEvent) {
  if (fWeAreOpeningAFontFile) {
    // A collection still opening behind its progress window (which leaves
    // this window usable) is cancelled; the window closes when it stopped.
    fCloseWhenOpened = true;
    if (auto* progress = findChild<QDialog*>(QStringLiteral("ProgressDialog"))) progress->reject();
    aEvent->ignore();
    return;
  }
  // A pending edit of the focused control is committed by taking the focus.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  // A document that refuses to close keeps the window open.
  if (!CloseDocumentsOnClose()) {
    aEvent->ignore();
    return;
  }
  fAvailable = false;
  StoreStateOnClose();
  aEvent->accept();
}

void TMainFormVellumcraft::StoreStateOnClose() {
  SaveMainWindowPlacement(*this, PlacementKey(), true);
  // The stored positions do not depend on the lock state.
  for (QToolBar* toolbar : findChildren<QToolBar*>()) toolbar->setMovable(true);
  dpFind->close();
  fSettings.ShowToolbarStatus = sb->isVisible();
  fSettings.CustomColors = CustomColorsText();
  StorePreviewSettings();
  SaveDockLayout();
}

void TMainFormVellumcraft::FormDestroy() {
  StoreProgramState("Stopping");
  TExceptionHandler::StoreTrail("App", "Stopping", "");
  QObject::disconnect(fIdleConnection);
  QObject::disconnect(fScreenConnection);
  QObject::disconnect(fDpiConnection);
  StoreProgramState("Stopped");
  TExceptionHandler::StoreTrail("App", "Stopped", "");
}

void TMainFormVellumcraft::ApplicationIdle() {
  if (AlreadyInOnIdle) return;
  AlreadyInOnIdle = true;
  if (!fCreating) ActionsIdle();
  if (fIsFirstTime && isVisible()) {
    fIsFirstTime = false;
    // Posted: the handler may open windows, which is no work for the moment
    // before the event loop waits.
    QTimer::singleShot(0, this, [] {
      ProgramTrace("idle: first");
      TCommandLineArgsProcessor::ProcessDefault();
    });

    // After the command line: the welcome dialog, when the user wants it.
    QTimer::singleShot(0, this, [this] {
      if (fSettings.OnStartupShowWelcome) ShowWelcomeDialog();
    });

  }
  DocumentsIdle();
  AlreadyInOnIdle = false;
}

bool TMainFormVellumcraft::GenericKeyPress(QObject* /*aSender*/, QKeyEvent& aKey) {
  if (aKey.key() == Qt::Key_Return || aKey.key() == Qt::Key_Enter) {
    if (OnCommitEdit) OnCommitEdit();
    return true;
  }
  if (aKey.key() == Qt::Key_Escape) {
    if (OnCancelEdit && OnCancelEdit())
      if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    return true;
  }
  return false;
}

void TMainFormVellumcraft::SetAllGenericKeyPress(QObject& aOwner) {
  for (QObject* child : aOwner.findChildren<QObject*>()) {
    if (qobject_cast<QComboBox*>(child) || qobject_cast<QLineEdit*>(child) || qobject_cast<QAbstractSpinBox*>(child)) {
      child->removeEventFilter(this);
      child->installEventFilter(this);
    }
  }
}

bool TMainFormVellumcraft::eventFilter(QObject* aWatched, QEvent* aEvent) {
  DockPanelDragFilter(aWatched, aEvent);
  if (aEvent->type() == QEvent::KeyPress && aWatched != this)
    return GenericKeyPress(aWatched, static_cast<QKeyEvent&>(*aEvent));
  return TQMBaseMainWindow::eventFilter(aWatched, aEvent);
}

}  // namespace vc
