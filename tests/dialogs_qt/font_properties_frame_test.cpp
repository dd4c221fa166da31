// The font properties panel over a real font document (DejaVu Sans) and a
// host double: what the Font tab shows, what each commit records (one step,
// or none when nothing changed), the direct buttons, the dialogs through
// their double, the addresses that may and may not be opened, names shown
// as plain text, and the wheel between the lists and the tab.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QStackedWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QTreeView>
#include <QAction>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/font_property_readers.h"
#include "dialogs/qt/font_properties_frame.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "dialogs_qt/font_properties_list_support.h"
#include "document/true_type_font_manager.h"
#include "fontdata/fontglobalmetrics.h"
#include "fontdata/name_data_types.h"
#include "model/fontcontainer.h"
#include "model/gasp_ranges.h"
#include "runtime/utils_numbers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "layout/otlf_featureset_helpers.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"
#include "views/qt/axislocation.h"
#include "model/vellumcraft_project.h"
#include "support/requires.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc {

// The addresses handed to the desktop.
class TFontPropertiesUrlRecorder : public QObject {
  Q_OBJECT
public:
  // Qt keeps one handler per scheme for the whole process and calls it by the slot's name, so the
  // string has to match the slot Open. The schemes the panel should refuse are registered as well:
  // if it did open a file or mailto address, the address would land in Opened instead of starting
  // a program on the test machine.
  TFontPropertiesUrlRecorder() {
    for (const char* scheme : {"http", "https", "file", "javascript", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  // Gives the schemes back to Qt's default handling, so a later test in the same process does not
  // depend on a recorder that is gone. The list has to name the same schemes as the constructor.
  ~TFontPropertiesUrlRecorder() override {
    for (const char* scheme : {"http", "https", "file", "javascript", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  // Addresses in the order they were opened. Tests that open several clear the list between cases.
  QStringList Opened;
public slots:
  void Open(const QUrl& aUrl) { Opened << aUrl.toString(); }
};

namespace {

using namespace vc::testing;
using P = TUniversalFontProperty;

// Builds a document the way the tests need it: import first, then mark the project as made from a
// font and give it the file name. The importer writes straight into the document's own font
// container, so the returned document owns everything that was read.
std::unique_ptr<TTrueTypeFontManager> ImportDocument(const std::string& aPath) {
  auto document = std::make_unique<TTrueTypeFontManager>();
  TOpenTypeImporter importer(&document->FontContainer());
  // Turns the fixing of glyph names off for the import.
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  document->Project().SetState(TVLProjectState::psProjectFromFont);
  document->Project().SetFileName(aPath);
  return document;
}

// Stands in for the modal dialogs. Each method logs its call as text, writes the prepared answer
// into the caller's arguments and returns Confirm. The answer is written even when Confirm is
// false, so a cancelled call hands back changed values and shows whether the panel discards them.
class TDialogsDouble : public IFontPropertiesDialogs {
public:
  bool EditLocalizedNames(QWidget*, TFontContainer&, TVarInstance* aInstance, const std::string& aCaption,
                          bool aSingleLine, int32_t aNameID, TSingleNameList& aNames) override {
    // The log line joins caption, line mode and name ID, for example "Font Name (single) 16" for
    // the font name's button.
    Calls.push_back(aCaption + (aSingleLine ? " (single)" : " (multi)") + " " + std::to_string(aNameID));
    Instance = aInstance;
    // Without an Edit function the names go back as they came, which is how the tests play a
    // dialog that is confirmed without a change.
    if (Edit) Edit(aNames);
    return Confirm;
  }
  bool EditUnicodeRanges(QWidget*, std::array<uint32_t, 4>& aRanges, bool aSort, int aVersion) override {
    // Version and sort switch are part of the log text, so one string comparison checks both
    // arguments, as in "unicode 4 sorted".
    Calls.push_back("unicode " + std::to_string(aVersion) + (aSort ? " sorted" : ""));
    aRanges = UnicodeAnswer;
    return Confirm;
  }
  bool EditCodePageRanges(QWidget*, std::array<uint32_t, 2>& aRanges, bool aSort) override {
    Calls.push_back(std::string("code pages") + (aSort ? " sorted" : ""));
    aRanges = CodePageAnswer;
    return Confirm;
  }
  bool EditGaspRange(QWidget*, const TGaspRanges&, int aIndex, int32_t& aMaxPPEM, int32_t& aBehavior) override {
    // Index and size limit are logged before the answer overwrites the limit, so the text shows
    // what the panel passed in. A new range arrives as "gasp -1 0": no index yet and a limit of
    // zero.
    Calls.push_back("gasp " + std::to_string(aIndex) + " " + std::to_string(aMaxPPEM));
    aMaxPPEM = GaspAnswer.first;
    aBehavior = GaspAnswer.second;
    return Confirm;
  }
  bool EditAxisValueCombination(QWidget*, TVariationAxes& aAxes, TVariationAxis*& aAxis, double& aValue) override {
    // A null axis on entry means a new pair and is logged as "new"; otherwise the tag of the
    // pair's present axis is logged. This must come before the assignment below, which replaces
    // the axis.
    Calls.push_back("combination " + (aAxis ? TagToString(aAxis->AxisTag) : std::string("new")));
    // The answer names its axis by tag and is looked up in the axes the panel passed, so a test
    // has to add an axis to the font before it can answer with it.
    aAxis = aAxes.FindByTag(StringToTag(CombinationAnswer.first));
    aValue = CombinationAnswer.second;
    return Confirm;
  }
  // The instance whose names were last edited, as the panel passed it. It lets a test tell the
  // names of an instance from those of the font.
  TVarInstance* Instance = nullptr;
  std::vector<std::string> Calls;
  std::pair<std::string, double> CombinationAnswer{"wdth", 75.5};
  std::pair<int32_t, int32_t> GaspAnswer{20, 5};
  std::function<void(TSingleNameList&)> Edit;
  bool Confirm = true;
  std::array<uint32_t, 4> UnicodeAnswer{};
  std::array<uint32_t, 2> CodePageAnswer{};
};

// Plays the main window for the panel: it hands out the document, the settings and the dialogs,
// and records what the panel asks for in counters and pointers that tests compare afterwards.
class THostDouble : public IFontPropertiesHost {
public:
  // Null while no document is set, which is how a test puts the panel into its state without a
  // font.
  TTrueTypeFontManager* FontManager() override { return Document; }
  int32_t Counter() override { return CounterValue; }
  bool IsAvailableAt(int32_t aCounter) override { return Document && aCounter == CounterValue; }
  void CommitPendingEdit() override { ++Commits; }
  TAppSettings& Settings() override { return fSettings; }
  // Returns null once DialogsInstalled is off, so the panel has to cope with a host that offers no
  // dialogs.
  IFontPropertiesDialogs* Dialogs() override { return DialogsInstalled ? &DialogsDouble : nullptr; }
  void FillAddMasterPopup(QMenu&) override { ++AddMasterPopups; }
  void SetMaster(TFontMaster& aMaster) override { ActiveMaster = &aMaster; }
  void SetVarInstance(const TVarInstance& aInstance) override { ActiveInstance = &aInstance; }
  TBaseLayer* ActiveBaseLayer() override { return Layer; }
  TBaseLayer* Layer = nullptr;
  const TVarInstance* ActiveInstance = nullptr;
  void InvalidateActiveFont() override { ++Invalidations; }
  // Collects controls across calls. The axis location rows are built after the panel was set up,
  // and tests search this list to see that their edit boxes were announced to the host.
  void CommitControlsAdded(const std::vector<QWidget*>& aControls) override {
    Added.insert(Added.end(), aControls.begin(), aControls.end());
  }

  std::vector<QWidget*> Added;

  int AddMasterPopups = 0;
  TFontMaster* ActiveMaster = nullptr;
  int Invalidations = 0;
  TTrueTypeFontManager* Document = nullptr;
  int32_t CounterValue = 1;
  int Commits = 0;
  bool DialogsInstalled = true;
  TDialogsDouble DialogsDouble;
  // Belongs to this host, so switches a test turns on, such as sorted ranges or hexadecimal PANOSE
  // digits, do not carry over to the next test.
  TAppSettings fSettings;
};

// Every message the panel shows, answered OK.
class TMessageRecorder {
public:
  // The installed function captures this object and is global, so one recorder at a time can
  // listen, and the destructor has to take the function out again. Otherwise a later message would
  // write into a destroyed vector.
  TMessageRecorder() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Messages.push_back(aMessage);
      return 1;
    });
  }
  ~TMessageRecorder() { SetMessageDlgFunction({}); }
  std::vector<std::string> Messages;
};

// Opens the panel on a static font. The host needs its document before the frame is filled, and
// the frame must be shown because the tests send real mouse clicks and ask for visibility. Tests
// either change the model directly and call SetData, or go through the controls and compare undo
// counts.
class FontPropertiesFrame : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    fDocument = ImportDocument(kDejaVuSans);
    fHost.Document = fDocument.get();
    fFrame = std::make_unique<TFontPropertiesFrame>(fHost);
    fFrame->resize(420, 700);
    fFrame->Initialize();
    // Fills the controls from the host's document. The panel does not follow direct changes to the
    // model by itself in these tests, so each of them calls SetData again before it reads a
    // control.
    fFrame->SetData();
    fFrame->show();
  }
  TGlobalMetrics& Metrics() { return fDocument->FontContainer().GlobalMetrics(); }
  // Tests compare this count before and after an action and so do not depend on how many steps the
  // document already holds.
  int Steps() { return fDocument->UndoRedoRepeat().UndoCount(); }
  // Types into an edit and commits it as the main window does when the
  // focus leaves; then the model change refreshes the panel.
  bool Commit(QWidget& aControl) {
    TChangedFontData change;
    // False means the control gave no usable change, for instance unreadable text or a box left at
    // "Multiple". True does not mean that a step was recorded: a field committed with its old
    // value returns true and leaves the undo count as it was.
    if (!fFrame->DetermineChangedFontData(&aControl, change)) return false;
    fDocument->ActionFontPropertyChange(change);
    fFrame->SetData();
    return true;
  }
  bool Type(QLineEdit& aEdit, const QString& aText) {
    // setText replaces the text without the signals of real typing or leaving the box; the commit
    // is what carries the value to the model.
    aEdit.setText(aText);
    return Commit(aEdit);
  }

  // Members are destroyed in reverse order: first the frame, which was built on the host and shows
  // the document, then the document, then the host. Changing the order would leave the frame with
  // references to destroyed objects.
  THostDouble fHost;
  std::unique_ptr<TTrueTypeFontManager> fDocument;
  std::unique_ptr<TFontPropertiesFrame> fFrame;
};

// Reads the imported values first, then commits untouched fields, then types one new value per
// case and undoes it, so that each case starts from the font as it was imported.
TEST_F(FontPropertiesFrame, ShowsDejaVuSansAndCommitsEachFieldAsOneUndoableStep) {
  TFontPropertiesFrame& f = *fFrame;
  const TGlobalMetrics& g = Metrics();
  EXPECT_EQ(f.edFontName->text(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(f.edUnitsPerEm->text(), QStringLiteral("2048"));
  EXPECT_EQ(f.edVersionMajor->text(), QString::number(g.fFontRevision.Major));
  EXPECT_EQ(f.cbVendorID->currentText().trimmed(), QString::fromStdString(TagToString(g.fVendID)).trimmed());
  // The expected list item is computed from the font's embedding word by the same helper the
  // dialogs code offers, so the test does not fix which item the font file leads to.
  EXPECT_EQ(f.cbEmbedding->currentIndex(), EmbeddingItemOf(g.fFontEmbedding));
  EXPECT_GT(qobject_cast<QStringListModel*>(f.lvUnicodeRanges->model())->rowCount(), 3);
  EXPECT_TRUE(f.btnCalcUnicodeRanges->isEnabled());

  // Leaving a field unchanged records nothing; a change one step, undone.
  const int steps = Steps();
  EXPECT_TRUE(Commit(*f.edFontName));
  EXPECT_TRUE(Commit(*f.edUnitsPerEm));
  EXPECT_TRUE(Commit(*f.dtCreatedDate));
  EXPECT_TRUE(Commit(*f.cbVendorID));
  EXPECT_EQ(Steps(), steps);

  // Holds reads the model through g each time it is called, so the same check has to pass after
  // typing and fail after the undo. A typed text equal to the font's present value would break
  // both the step count and the second check.
  struct TCase {
    QLineEdit* Edit;
    QString Text;
    std::function<bool()> Holds;
  };
  // The vendor ID is typed into the inner line edit of its combo box here, while the unchanged
  // commit above passed the combo box itself. The panel has to accept both as the same field.
  const TCase cases[] = {
      {f.edFontName, QStringLiteral("Vellum Sans"), [&] { return g.fFontName.DefaultName() == "Vellum Sans"; }},
      {f.edUnitsPerEm, QStringLiteral("1000"), [&] { return g.fUnitsPerEm == 1000; }},
      {f.edDesignLanguages, QStringLiteral("Latn, Cyrl"), [&] { return g.fDataDlng == "Latn, Cyrl"; }},
      {f.edCopyright, QStringLiteral("(c) Us"), [&] { return g.fNameCopyright.DefaultName() == "(c) Us"; }},
      {f.cbVendorID->lineEdit(), QStringLiteral("VLCR"), [&] { return TagToString(g.fVendID) == "VLCR"; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    const int before = Steps();
    ASSERT_TRUE(Type(*c.Edit, c.Text));
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_TRUE(c.Holds());
    // Commit has refreshed the panel from the model by now, so this compares the text that made
    // the round trip and not merely the one just typed.
    EXPECT_EQ(c.Edit->text(), c.Text);
    fDocument->PerformUndo(1);
    EXPECT_FALSE(c.Holds());
  }

  // An unreadable number records nothing.
  f.edUnitsPerEm->setText(QStringLiteral("lots"));
  TChangedFontData change;
  EXPECT_FALSE(f.DetermineChangedFontData(f.edUnitsPerEm, change));
  // The tab widget is no field at all, so there is nothing to read a change from and the answer is
  // the same as for unreadable text.
  EXPECT_FALSE(f.DetermineChangedFontData(f.pcMain, change));
}

// Writes edge values straight into the metrics, past the undo list, and checks how they are shown;
// then it goes the other way and checks what typed and picked values store.
TEST_F(FontPropertiesFrame, VersionTimestampsAndEmbeddingFollowTheirEdgeCases) {
  TFontPropertiesFrame& f = *fFrame;
  TGlobalMetrics& g = Metrics();
  // The record holds the fraction first, in 65536ths, then the whole part. 0x8000 is 32768, half
  // of 65536, so the minor box shows 500 thousandths.
  g.fFontRevision = TFixedRec{0x8000, 1};
  // Zero seconds is midnight of 1 January 1904 in UTC. The boxes show local time, so west of
  // Greenwich the expected date is the day before; that is why the expectation below is converted
  // as well.
  g.fCreated = 0;
  // Twelve sets the bits 4 and 8 together. The panel has one list item to show, and the test
  // expects the more permissive one, the editable item that belongs to 8.
  g.fFontEmbedding = 12;
  f.SetData();
  EXPECT_EQ(f.edVersionMinor->text(), QStringLiteral("500"));
  const QDateTime created = QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC).toLocalTime();
  EXPECT_EQ(f.dtCreatedDate->date(), created.date());
  EXPECT_EQ(f.dtCreatedTime->time(), created.time());
  EXPECT_EQ(f.cbEmbedding->currentText(), QStringLiteral("Editable (read-write)"));

  // The minor box counts thousandths: 5 means 0.005, and 0.005 * 65536 = 327.68 is rounded to 328.
  // Read back, 328 / 65536 is about 0.005, shown with leading zeros as 005. Without them 0.005
  // could not be told from 0.5.
  ASSERT_TRUE(Type(*f.edVersionMinor, QStringLiteral("5")));
  EXPECT_EQ(g.fFontRevision.Major, 1);
  EXPECT_EQ(g.fFontRevision.Minor, 328);
  EXPECT_EQ(f.edVersionMinor->text(), QStringLiteral("005"));

  // The third list item after the first stores 2, the subsetting box adds 0x100 and the bitmap box
  // 0x200, together 0x302. Committing one of the three controls has to gather the state of all of
  // them.
  f.cbEmbedding->setCurrentIndex(3);
  f.cbEmbeddingNoSubsetting->setChecked(true);
  f.cbEmbeddingBitmapOnly->setChecked(true);
  ASSERT_TRUE(Commit(*f.cbEmbeddingBitmapOnly));
  EXPECT_EQ(g.fFontEmbedding, 0x302);

  // A picked date and time are local; the font keeps UTC.
  const QDateTime local(QDate(2024, 6, 1), QTime(12, 30, 15), Qt::LocalTime);
  // Date and time sit in two boxes but form one value. Both are set before the commit, and
  // committing either one records the pair.
  f.dtModifiedDate->setDate(local.date());
  f.dtModifiedTime->setTime(local.time());
  ASSERT_TRUE(Commit(*f.dtModifiedTime));
  // 2082844800 is the distance between the font's epoch and the Unix epoch: 24107 days from 1904
  // to 1970, with 86400 seconds each.
  EXPECT_EQ(g.fModified, local.toUTC().toSecsSinceEpoch() + 2082844800);

  // "Now" records the present moment at once.
  const int steps = Steps();
  // Taken before the click, so the recorded time cannot be earlier. The upper bound of five
  // seconds leaves room for a slow machine.
  const int64_t before = QDateTime::currentSecsSinceEpoch() + 2082844800;
  QTest::mouseClick(f.btnCreatedNow, Qt::LeftButton);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_GE(g.fCreated, before);
  EXPECT_LE(g.fCreated, before + 5);
}

// Changing a check box or list from code can send the same signals as a user's click. The test
// picks values that make SetData move many controls and then expects neither a step nor a dirty
// mark, so filling the panel must not be taken for editing.
TEST_F(FontPropertiesFrame, FillingTheControlsRecordsNothingAndNoFontDisablesThem) {
  TFontPropertiesFrame& f = *fFrame;
  TGlobalMetrics& g = Metrics();
  const int steps = Steps();
  // Values that flip every check box and list while the panel fills them.
  g.SetLastResort(true);
  g.fFontEmbedding = 0x304;
  g.fUnicodeRange1 = 1;
  fDocument->Project().ExportSettings().WriteBool("options", "automodified", false);
  // Read after the direct changes, because writing an export setting may itself mark the project.
  // What counts is that SetData leaves the mark as it finds it.
  const bool dirty = fDocument->Project().IsDirty();
  f.SetData();
  EXPECT_TRUE(f.cbLastResort->isChecked());
  EXPECT_FALSE(f.cbAutoModified->isChecked());
  EXPECT_TRUE(f.cbEmbeddingBitmapOnly->isChecked());
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(fDocument->Project().IsDirty(), dirty);
  // The updating state has to be over when SetData returns; if it stayed on, the panel would go on
  // treating real edits as its own filling.
  EXPECT_FALSE(f.IsUpdatingUI());

  // Taking the document away has to disable the controls and also empty them, so that no value of
  // the former font stays on screen.
  fHost.Document = nullptr;
  f.SetData();
  for (QWidget* w : std::initializer_list<QWidget*>{f.edFontName, f.btnFontName, f.edUnitsPerEm, f.dtCreatedDate,
                                                     f.cbEmbedding, f.cbVendorID, f.cbLastResort, f.cbAutoModified,
                                                     f.btnCalcUnicodeRanges, f.btnOpenLicenseURL})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(f.edFontName->text().isEmpty());
  // With names in further languages this button shows a count such as "+2"; without a font it goes
  // back to the plain dots.
  EXPECT_EQ(f.btnFontName->text(), QStringLiteral("..."));
  EXPECT_EQ(f.lvUnicodeRanges->model()->rowCount(), 0);
  EXPECT_FALSE(f.cbLastResort->isChecked());
  EXPECT_EQ(f.dtCreatedDate->date(), QDate::currentDate());
}

// Goes through the controls that act at once instead of waiting for the focus to leave. The
// variable steps is raised in the comparison itself, so it holds the expected undo count from one
// action to the next.
TEST_F(FontPropertiesFrame, DirectSwitchesRangesAndTheSampleCheck) {
  TFontPropertiesFrame& f = *fFrame;
  TGlobalMetrics& g = Metrics();
  TMessageRecorder messages;

  // The last-resort switch and the export-time options record at once; the
  // options mark the project changed without a step.
  int steps = Steps();
  QTest::mouseClick(f.cbLastResort, Qt::LeftButton);
  EXPECT_TRUE(g.GetLastResort());
  EXPECT_EQ(Steps(), ++steps);
  // The last-resort click before has already marked the project, so the mark is cleared here.
  // Otherwise the check for a dirty project would pass without the option having done anything.
  fDocument->Project().ClearDirtyAfterLoad();
  QTest::mouseClick(f.cbAutoCharRanges, Qt::LeftButton);
  // The default passed is true, so a missing entry would read as true. The check passes only if
  // the click really stored false.
  EXPECT_FALSE(fDocument->Project().ExportSettings().ReadBool("options", "autocharranges", true));
  EXPECT_TRUE(fDocument->Project().IsDirty());
  EXPECT_EQ(Steps(), steps);

  // Calculating twice records one step: the second finds nothing to change.
  g.fUnicodeRange1 = g.fUnicodeRange2 = g.fUnicodeRange3 = g.fUnicodeRange4 = 0;
  // With the range words at zero, the first calculation is sure to find a difference for this font
  // and so records a step.
  g.fCodePageRange1 = g.fCodePageRange2 = 0;
  f.SetData();
  QTest::mouseClick(f.btnCalcUnicodeRanges, Qt::LeftButton);
  EXPECT_EQ(Steps(), ++steps);
  EXPECT_NE(g.fUnicodeRange1, 0u);
  f.SetData();
  QTest::mouseClick(f.btnCalcUnicodeRanges, Qt::LeftButton);
  EXPECT_EQ(Steps(), steps);
  QTest::mouseClick(f.btnCalcCodePageRanges, Qt::LeftButton);
  EXPECT_EQ(Steps(), ++steps);
  EXPECT_TRUE(g.fCodePageRange1 & 1u);  // Latin 1
  f.SetData();
  EXPECT_TRUE(qobject_cast<QStringListModel*>(f.lvCodePageRanges->model())->stringList().contains(
      QStringLiteral("Latin 1")));

  // The range dialogs get the words and the sort switch; their answer is
  // one step.
  QTest::mouseClick(f.btnSortUnicodeRanges, Qt::LeftButton);
  EXPECT_TRUE(fHost.fSettings.UnicodeRangesSort);
  // Three bits in all: the two lowest of the first word and the highest of the fourth. The list
  // must therefore show three names further down, and using the last bit of the last word tests
  // the far end of the range.
  fHost.DialogsDouble.UnicodeAnswer = {0x3, 0, 0, 0x80000000u};
  QTest::mouseClick(f.btnEditUnicodeRanges, Qt::LeftButton);
  EXPECT_EQ(Steps(), ++steps);
  EXPECT_EQ(g.fUnicodeRange1, 3u);
  EXPECT_EQ(g.fUnicodeRange4, 0x80000000u);
  fHost.DialogsDouble.CodePageAnswer = {0, 0x80000000u};
  QTest::mouseClick(f.btnEditCodePageRanges, Qt::LeftButton);
  EXPECT_EQ(g.fCodePageRange2, 0x80000000u);
  // The sort button that was pressed belongs to the Unicode ranges, so the code page call has no
  // "sorted" in its text: the two lists keep separate switches.
  EXPECT_EQ(fHost.DialogsDouble.Calls, (std::vector<std::string>{"unicode 4 sorted", "code pages"}));
  f.SetData();
  const QStringList unicode = qobject_cast<QStringListModel*>(f.lvUnicodeRanges->model())->stringList();
  ASSERT_EQ(unicode.size(), 3);
  // Sorts a copy of the shown names and compares it with the list, so the test checks the order
  // without fixing the names themselves.
  EXPECT_EQ(unicode, [&] {
    QStringList sorted = unicode;
    sorted.sort(Qt::CaseInsensitive);
    return sorted;
  }());

  // The sample check: 15 characters, 12 distinct missing ones (one twice),
  // the first 10 found listed in code-point order.
  f.edSampleText->setText(QString::fromUtf8("A\u4E09\u4E01\u4E08\u4E07\u4E0A\u4E0B\u4E09\u4E00\u4E02\u4E04"
                                            "\u4E05\u4E06\u4E03C"));
  QTest::mouseClick(f.btnCheckSampleText, Qt::LeftButton);
  ASSERT_EQ(messages.Messages.size(), 1u);
  // The limit of ten is applied in the order of the text and the result is sorted afterwards. The
  // first ten distinct missing characters end with 4E05, so 4E06 and 4E03, which come later in the
  // text, are left out although they are smaller than others in the message.
  EXPECT_EQ(messages.Messages[0],
            "The sample text contains characters that are not included in the font: $4E00 $4E01 $4E02 $4E04 "
            "$4E05 $4E07 $4E08 $4E09 $4E0A $4E0B");
  f.edSampleText->setText(QStringLiteral("Sphinx of black quartz"));
  QTest::mouseClick(f.btnCheckSampleText, Qt::LeftButton);
  EXPECT_EQ(messages.Messages.back(), "All characters from the sample text are available in the font.");
}

// Follows one names button through four outcomes: confirmed without a change, confirmed with a
// change, cancelled, and no dialogs at all. Just the second may add a step.
TEST_F(FontPropertiesFrame, LocalizedNamesGoThroughTheDialogAsOneStepWhenChanged) {
  TFontPropertiesFrame& f = *fFrame;
  TGlobalMetrics& g = Metrics();
  TDialogsDouble& dialogs = fHost.DialogsDouble;
  const int steps = Steps();
  QTest::mouseClick(f.btnFontName, Qt::LeftButton);  // confirmed unchanged: no step
  EXPECT_EQ(Steps(), steps);
  // The panel asks the host to commit a pending edit when the dialog is opened, so text still in a
  // box is not lost or overwritten by the dialog's result.
  EXPECT_EQ(fHost.Commits, 1);
  // From here on the double adds two languages to whatever names it is given, including in the
  // cancelled call further down.
  dialogs.Edit = [](TSingleNameList& aNames) {
    aNames.AddName(1031, "DejaVu Sans DE");
    aNames.AddName(1036, "DejaVu Sans FR");
  };
  QTest::mouseClick(f.btnCopyright, Qt::LeftButton);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(g.fNameCopyright.Count(), 3);
  f.SetData();
  EXPECT_EQ(f.btnCopyright->text(), QStringLiteral("+2"));
  dialogs.Confirm = false;
  QTest::mouseClick(f.btnVendorURL, Qt::LeftButton);  // cancelled
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(dialogs.Calls, (std::vector<std::string>{"Font Name (single) 16", "Font Copyright (multi) 0",
                                                      "Font Vendor Link (single) 11"}));

  // Without the dialogs the button says so and nothing changes.
  TMessageRecorder messages;
  fHost.DialogsInstalled = false;
  QTest::mouseClick(f.btnDesigner, Qt::LeftButton);
  EXPECT_EQ(messages.Messages, (std::vector<std::string>{"This command is not available yet."}));
  EXPECT_EQ(Steps(), steps + 1);
}

// The web buttons act on text that may come from a font file. The recorder catches what would be
// opened and the message list what was refused, and each case expects exactly one of the two.
TEST_F(FontPropertiesFrame, OnlyWebAddressesOpenAndFontTextsStayPlainText) {
  TFontPropertiesFrame& f = *fFrame;
  TFontPropertiesUrlRecorder urls;
  TMessageRecorder messages;
  struct TCase {
    QString Text;
    QString Opened;  // empty: refused with a message
  };
  const TCase cases[] = {
      {QStringLiteral("https://example.org"), QStringLiteral("https://example.org")},
      {QStringLiteral("  www.example.org "), QStringLiteral("http://www.example.org")},
      {QStringLiteral("file:///bin/sh"), QString()},
      {QStringLiteral("javascript:alert(1)"), QString()},
      {QStringLiteral("/bin/sh"), QString()},
      {QStringLiteral("mailto:a@example.org"), QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    urls.Opened.clear();
    messages.Messages.clear();
    // The text is set without a commit, so the button has to work on what the box shows and not on
    // what the font holds.
    f.edDesignerURL->setText(c.Text);
    QTest::mouseClick(f.btnOpenDesignerURL, Qt::LeftButton);
    if (c.Opened.isEmpty()) {
      EXPECT_TRUE(urls.Opened.isEmpty()) << urls.Opened.join(' ').toStdString();
      // The message quotes the address as the panel trimmed it, so the expectation trims as well.
      EXPECT_EQ(messages.Messages,
                (std::vector<std::string>{"The address " + c.Text.trimmed().toStdString() + " cannot be opened."}));
    } else {
      EXPECT_EQ(urls.Opened, QStringList{c.Opened});
      EXPECT_TRUE(messages.Messages.empty());
    }
  }
  // An empty address does nothing at all.
  urls.Opened.clear();
  messages.Messages.clear();
  f.edVendorURL->clear();
  QTest::mouseClick(f.btnOpenVendorURL, Qt::LeftButton);
  EXPECT_TRUE(urls.Opened.isEmpty());
  EXPECT_TRUE(messages.Messages.empty());

  // A font whose texts look like markup and script: shown as typed.
  TGlobalMetrics& g = Metrics();
  // One repetition has 12 characters, including a control character. 417 of them make 5004, and
  // the cut to 5000 ends in the middle of a closing tag, so the text is broken markup as well as
  // long.
  std::string longName;
  while (longName.size() < 5000) longName += "<b>Bold</b>\x01";
  longName.resize(5000);
  g.fFontName.SetDefaultName(longName);
  // This address comes from the font and not from typing; the same refusal has to apply to it.
  g.fNameLicenseURL.SetDefaultName("javascript:alert(1)");
  f.SetData();
  // All 5000 characters must come back unchanged: no tag interpreted, no control character removed
  // and nothing cut off.
  EXPECT_EQ(f.edFontName->text().toStdString(), longName);
  EXPECT_EQ(f.edLicenseURL->text(), QStringLiteral("javascript:alert(1)"));
  QTest::mouseClick(f.btnOpenLicenseURL, Qt::LeftButton);
  EXPECT_TRUE(urls.Opened.isEmpty());
  // The messages were cleared before the empty address was tried and that added none, so the one
  // counted here belongs to the license address.
  EXPECT_EQ(messages.Messages.size(), 1u);
  SavePicture(*fFrame, "font_properties_markup.png");
}

// The ranges list lies inside a scrolling tab. When the list can still move in the wheel's
// direction it takes the turn, and when it is at that end the tab moves instead. Without this the
// pointer would get stuck over a list that is at its end.
TEST_F(FontPropertiesFrame, TheWheelScrollsTheTabWhenTheListCannotScrollItsWay) {
  TFontPropertiesFrame& f = *fFrame;
  TGlobalMetrics& g = Metrics();
  // Fills three range words to give the list more rows than fit, and the low window below makes
  // the tab itself scroll. The two assertions on the scroll bars check that both really happened.
  g.fUnicodeRange1 = g.fUnicodeRange2 = g.fUnicodeRange3 = 0xFFFFFFFFu;
  f.resize(420, 400);
  f.SetData();
  // Scroll ranges depend on the layout, which is worked out when events are processed; before that
  // both maxima could still be old.
  QApplication::processEvents();
  QListView& list = *f.lvUnicodeRanges;
  QScrollBar& tab = *f.sbFont->verticalScrollBar();
  QScrollBar& rows = *list.verticalScrollBar();
  ASSERT_GT(tab.maximum(), 0);
  ASSERT_GT(rows.maximum(), 0);
  f.sbFont->ensureWidgetVisible(&list);
  QApplication::processEvents();
  // Sends one wheel turn to the list's viewport, the widget that would receive it under the
  // pointer. The amount is the angle delta, where 120 is one notch up and -120 one notch down.
  auto wheel = [&](int aDelta) {
    const QPoint at = list.viewport()->rect().center();
    QWheelEvent event(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, aDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &event);
  };
  struct TCase {
    const char* Name;
    int RowsAt;  // -1 top, 1 bottom, 0 middle
    int Delta;
    bool TabMoves;
  };
  const TCase cases[] = {
      {"bottom, down", 1, -120, true},
      {"top, up", -1, 120, true},
      {"middle, down", 0, -120, false},
      {"top, down", -1, -120, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    rows.setValue(c.RowsAt < 0 ? rows.minimum() : c.RowsAt > 0 ? rows.maximum() : rows.maximum() / 2);
    // The tab starts in the middle so that it has room both ways. At an end it could stand still
    // for a reason of its own.
    tab.setValue(tab.maximum() / 2);
    const int tabBefore = tab.value(), rowsBefore = rows.value();
    wheel(c.Delta);
    if (c.TabMoves) {
      // Checks the exact distance: one notch moves the tab by one single step, down for a negative
      // delta. The list must not move as well, or one turn would scroll twice.
      EXPECT_EQ(tab.value(), tabBefore + (c.Delta < 0 ? tab.singleStep() : -tab.singleStep()));
      EXPECT_EQ(rows.value(), rowsBefore);
    } else {
      EXPECT_EQ(tab.value(), tabBefore);
      EXPECT_NE(rows.value(), rowsBefore);
    }
  }
}

TEST_F(FontPropertiesFrame, SectionsCollapseAndAPictureOfTheTab) {
  TFontPropertiesFrame& f = *fFrame;
  QToolButton& toggle = f.secFontLegal->Toggle();
  EXPECT_EQ(toggle.toolTip(), QStringLiteral("Show or hide legal properties"));
  EXPECT_TRUE(f.edCopyright->isVisible());
  QTest::mouseClick(&toggle, Qt::LeftButton);
  EXPECT_TRUE(f.secFontLegal->Collapsed());
  EXPECT_FALSE(f.edCopyright->isVisible());
  QTest::mouseClick(&toggle, Qt::LeftButton);
  EXPECT_TRUE(f.edCopyright->isVisible());
  EXPECT_EQ(f.pcMain->tabText(0), QStringLiteral("Font"));
  // High enough to get the tab into the picture without scrolling.
  f.resize(440, 1500);
  SavePicture(f, "font_properties_font_tab.png");
}

// A change of the screen's density rebuilds the section titles from the
// panel's font: one point larger and bold.
TEST_F(FontPropertiesFrame, SectionTitlesFollowAChangeOfTheScreensDensity) {
  TFontPropertiesFrame& f = *fFrame;
  QFont panel = f.font();
  // With the panel at 13 points the titles have to reach 14, but not before the density changes:
  // the loop below first checks that setting the font alone leaves them alone. That makes the
  // later 14 the work of the signal.
  panel.setPointSizeF(13);
  f.setFont(panel);
  const std::vector<TFontPropertiesSection*> sections = {f.secFontGeneral, f.secFontLegal, f.secAxisValues,
                                                          f.secMasterLocation, f.secInstanceLocation};
  for (TFontPropertiesSection* section : sections) EXPECT_NE(section->Title().font().pointSizeF(), 14);
  // The screen belongs to the native window behind the widget, which exists because SetUp has
  // shown the frame.
  ASSERT_NE(f.window()->windowHandle(), nullptr);
  QScreen* screen = f.window()->windowHandle()->screen();
  ASSERT_NE(screen, nullptr);
  // Sends the screen's own signal by hand with its present value. The panel must rebuild the
  // titles on the signal itself, without comparing the old and new density.
  emit screen->logicalDotsPerInchChanged(screen->logicalDotsPerInch());
  QApplication::processEvents();
  for (TFontPropertiesSection* section : sections) {
    EXPECT_DOUBLE_EQ(section->Title().font().pointSizeF(), 14) << section->objectName().toStdString();
    EXPECT_TRUE(section->Title().font().bold());
  }
}

// The fields as fontTools reads them from the exported font ("key=value").
std::map<std::string, std::string> ExportedFields(TTrueTypeFontManager& aDocument, const std::string& aFile) {
  // The options are read from the project's export settings, which is how the switches clicked in
  // the panel reach the export.
  TIniFileTTFExportOptions options(aDocument.Project().ExportSettings(), "options.ttf");
  TOpenTypeExporter exporter(aDocument.FontContainer(), options, nullptr);
  exporter.ExportToFile(aFile);
  const TOracleResult dump = RunOracle("dialogs_qt/oracle/font_properties_fields.py", {aFile});
  EXPECT_EQ(dump.Status, 0);
  std::map<std::string, std::string> fields;
  // Splits at the first equals sign, so a value may contain further ones.
  for (const std::string& line : dump.Lines()) fields[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
  return fields;
}

// Edits most fields of the Font tab, exports, undoes everything and exports again. Comparing the
// whole field map against the first export shows that the undo restores the font and leaves no
// trace in other fields.
TEST_F(FontPropertiesFrame, TypedFieldsReachTheExportedFontAndUndoRestoresIt) {
  TFontPropertiesFrame& f = *fFrame;
  TTempFolder folder("vc-font-properties");
  const std::string file = folder.Path() + "/out.ttf";
  // The export would otherwise write its own modified time and ranges.
  QTest::mouseClick(f.cbAutoModified, Qt::LeftButton);
  // Both switches are turned off before the step count is read. They are project options and
  // record no step, so they play no part in the undo below.
  QTest::mouseClick(f.cbAutoCharRanges, Qt::LeftButton);
  ASSERT_FALSE(f.cbAutoModified->isChecked());
  const std::map<std::string, std::string> original = ExportedFields(*fDocument, file);
  ASSERT_EQ(original.at("unitsPerEm"), "2048");

  const int steps = Steps();
  ASSERT_TRUE(Type(*f.edFontName, QStringLiteral("Vellum Sans")));
  ASSERT_TRUE(Type(*f.edUnitsPerEm, QStringLiteral("1000")));
  ASSERT_TRUE(Type(*f.edVersionMajor, QStringLiteral("2")));  // 2.370 already: no step
  ASSERT_TRUE(Type(*f.edVersionMinor, QStringLiteral("500")));
  const QDateTime created(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::LocalTime);
  const QDateTime modified(QDate(2026, 12, 29), QTime(13, 14, 15), Qt::LocalTime);
  // Four boxes but two steps: creation date and time are recorded together, and so are those of
  // the modification.
  f.dtCreatedDate->setDate(created.date());
  f.dtCreatedTime->setTime(created.time());
  ASSERT_TRUE(Commit(*f.dtCreatedTime));
  f.dtModifiedDate->setDate(modified.date());
  f.dtModifiedTime->setTime(modified.time());
  ASSERT_TRUE(Commit(*f.dtModifiedDate));
  // The second list item after the first stores 4 and the subsetting box adds 0x100, which gives
  // 0x104, the 260 expected in the exported fsType.
  f.cbEmbedding->setCurrentIndex(2);
  f.cbEmbeddingNoSubsetting->setChecked(true);
  ASSERT_TRUE(Commit(*f.cbEmbedding));
  ASSERT_TRUE(Type(*f.cbVendorID->lineEdit(), QStringLiteral("VLCR")));
  fHost.DialogsDouble.UnicodeAnswer = {0x7, 0x10, 0, 0x1};
  QTest::mouseClick(f.btnEditUnicodeRanges, Qt::LeftButton);
  fHost.DialogsDouble.CodePageAnswer = {0x3, 0x80000000u};
  QTest::mouseClick(f.btnEditCodePageRanges, Qt::LeftButton);
  // The dialogs have changed the model, so the panel is refreshed before the next control is
  // clicked, as the main window does after a command.
  f.SetData();
  QTest::mouseClick(f.cbLastResort, Qt::LeftButton);
  const int edits = Steps() - steps;
  // Ten steps: font name, units per em, minor version, created, modified, embedding, vendor ID,
  // both kinds of ranges and last resort. The major version was already 2 and adds nothing.
  EXPECT_EQ(edits, 10);

  const std::map<std::string, std::string> edited = ExportedFields(*fDocument, file);
  // Turns a local time into the form of the font: UTC seconds counted from 1904.
  const auto stamp = [](const QDateTime& aLocal) { return std::to_string(aLocal.toUTC().toSecsSinceEpoch() + 2082844800); };
  // Decimal values as the script prints them: the hexadecimal 0x10 of the second Unicode word
  // reads 16, and the highest bit of the second code page word reads 2147483648.
  const std::map<std::string, std::string> expected = {
      {"name1", "Vellum Sans Book"}, {"name16", "Vellum Sans"},      {"unitsPerEm", "1000"},
      {"fontRevision", "2.50000"}, {"created", stamp(created)},     {"modified", stamp(modified)},
      {"fsType", "260"},          {"achVendID", "VLCR"},          {"ulUnicodeRange1", "7"},
      {"ulUnicodeRange2", "16"},  {"ulUnicodeRange3", "0"},       {"ulUnicodeRange4", "1"},
      {"ulCodePageRange1", "3"},  {"ulCodePageRange2", "2147483648"}, {"lastResort", "1"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(edited.at(key), value) << key;

  // Undoes the edits in one call. The automatic time is still off here, so the second export can
  // match the first one field by field, including the time.
  fDocument->PerformUndo(edits);
  EXPECT_EQ(ExportedFields(*fDocument, file), original);

  // With the switches on, the export writes its own modified time and the
  // ranges the glyphs cover.
  fDocument->PerformRedo(edits);
  f.SetData();
  QTest::mouseClick(f.cbAutoModified, Qt::LeftButton);
  QTest::mouseClick(f.cbAutoCharRanges, Qt::LeftButton);
  const std::map<std::string, std::string> recalculated = ExportedFields(*fDocument, file);
  EXPECT_NE(recalculated.at("modified"), expected.at("modified"));
  // The expected word comes from the font's own calculation, and the check after it makes sure
  // that it is not the typed 7. The typed name still has to be there, as the switches concern time
  // and ranges alone.
  EXPECT_EQ(recalculated.at("ulUnicodeRange1"),
            std::to_string(fDocument->FontContainer().CalculatedUnicodeRanges().Range1));
  EXPECT_NE(recalculated.at("ulUnicodeRange1"), expected.at("ulUnicodeRange1"));
  EXPECT_EQ(recalculated.at("name16"), "Vellum Sans");
}


// ---- the Masters tab, on Inter's variable font

const char* const kInterVariable = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// Opens the same panel on a variable font. SetUp does not call the base version, because that one
// would import the static font first. The derived fixtures for axes and instances build on this
// one.
class FontPropertiesMasters : public FontPropertiesFrame {
protected:
  void SetUp() override {
    // Skips on machines without the font. The skip returns from this function alone, so a derived
    // SetUp has to ask IsSkipped before it touches the frame or the document, which would still be
    // null.
    if (!std::filesystem::exists(kInterVariable)) GTEST_SKIP() << kInterVariable;
    fDocument = ImportDocument(kInterVariable);
    fHost.Document = fDocument.get();
    fFrame = std::make_unique<TFontPropertiesFrame>(fHost);
    fFrame->resize(460, 900);
    fFrame->Initialize();
    fFrame->SetData();
    fFrame->show();
    // A widget on a hidden tab receives no useful clicks, so the tab under test is brought to the
    // front.
    fFrame->pcMain->setCurrentWidget(fFrame->pnlMasters);
    // Many tests pick the default master and another one beside it, so at least two are needed.
    ASSERT_GE(Masters().Count(), 2);
  }
  TFontMasters& Masters() { return fDocument->FontContainer().FontMasters(); }
  int DefaultIndex() {
    for (int i = 0; i < Masters().Count(); ++i)
      if (Masters()[i].GetIsDefault()) return i;
    // No default master. Tests that depend on one as a row check the result against zero first.
    return -1;
  }
  // Selects the rows as a user clicks them (the first plainly, the others
  // with Ctrl).
  void ClickRows(std::initializer_list<int> aRows) { ClickListRows(*fFrame->lvMasters, aRows); }
  // The qualified name is needed: inside this class the member ClickRows hides the shared helper
  // of the same name, which takes the list as well.
  void ClickListRows(QTreeView& list, std::initializer_list<int> aRows) { vc::testing::ClickRows(list, aRows); }
  // The metric boxes are found by object name, so renaming one in the panel shows up here as a
  // failed lookup.
  QLineEdit& Box(const char* aName) {
    auto* box = fFrame->findChild<QLineEdit*>(QString::fromLatin1(aName));
    EXPECT_NE(box, nullptr) << aName;
    return *box;
  }
};

// Checks the columns of the list, which commands a selection allows, and how a value is shown and
// written when the selected masters disagree about it.
TEST_F(FontPropertiesMasters, ListColumnsDefaultMasterAndCombinedMetrics) {
  TFontPropertiesFrame& f = *fFrame;
  const TVariationAxes& axes = fDocument->FontContainer().VariationAxes();
  EXPECT_EQ(f.pcMain->tabText(f.pcMain->indexOf(f.pnlMasters)), QStringLiteral("%1 Masters").arg(Masters().Count()));
  // Two fixed columns, the default mark and the name, then one column for each used axis; axis i
  // is therefore in column 2 + i.
  ASSERT_EQ(ColumnCount(*f.lvMasters), 2 + axes.Used());
  EXPECT_EQ(RowCount(*f.lvMasters), Masters().Count());
  for (int i = 0; i < axes.Used(); ++i)
    EXPECT_EQ(HeaderText(*f.lvMasters, 2 + i), QString::fromStdString(TagToString(axes[i].AxisTag)));
  const int defaultRow = DefaultIndex();
  ASSERT_GE(defaultRow, 0);
  EXPECT_EQ(Cell(*f.lvMasters, defaultRow, 0), QStringLiteral("D"));
  EXPECT_EQ(Cell(*f.lvMasters, defaultRow, 1), QString::fromStdString(Masters()[defaultRow].GetName()));

  // The default primary master alone: its metrics cannot be left out, and
  // it can be neither deleted nor made the default.
  ClickRows({defaultRow});
  EXPECT_TRUE(Masters()[defaultRow].Selected());
  EXPECT_TRUE(f.cbMasterIncludeMetrics->isChecked());
  EXPECT_FALSE(f.cbMasterIncludeMetrics->isEnabled());
  EXPECT_FALSE(f.btnMastersDelete->isEnabled());
  EXPECT_FALSE(f.acMastersSetAsDefault->isEnabled());
  EXPECT_TRUE(f.btnMastersAdd->isEnabled());
  EXPECT_EQ(f.edMasterName->text(), QString::fromStdString(Masters()[defaultRow].GetName()));

  // Another primary master alone may be deleted and made the default.
  const int other = defaultRow == 0 ? 1 : 0;
  ASSERT_TRUE(Masters()[other].IsPrimary());
  ClickRows({other});
  EXPECT_TRUE(f.btnMastersDelete->isEnabled());
  EXPECT_TRUE(f.acMastersSetAsDefault->isEnabled());
  EXPECT_FALSE(Masters()[defaultRow].Selected());

  // Two masters whose typo ascenders differ: an empty box with the hint;
  // typing a value sets both in one step.
  Masters()[defaultRow].Metrics().f_hasc = 750;
  // The two values are written directly so that they are sure to differ: 750 and 800.
  Masters()[other].Metrics().f_hasc = 800;
  ClickRows({defaultRow, other});
  QLineEdit& ascender = Box("edMasterTypoAscender");
  EXPECT_TRUE(ascender.text().isEmpty());
  EXPECT_EQ(ascender.placeholderText(), QStringLiteral("Multiple"));
  EXPECT_TRUE(ascender.isEnabled());
  // An empty box with the hint stands for several values and not for zero. Leaving it must not
  // flatten the masters to one value.
  EXPECT_FALSE(Commit(ascender));  // left untouched: nothing
  const int steps = Steps();
  // The other master already has 800, so just the default one changes, from 750. It is still one
  // step, and undoing it must bring the 750 back.
  ASSERT_TRUE(Type(ascender, QStringLiteral("800")));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(Masters()[defaultRow].Metrics().f_hasc, 800);
  EXPECT_EQ(Masters()[other].Metrics().f_hasc, 800);
  EXPECT_EQ(ascender.text(), QStringLiteral("800"));
  fDocument->PerformUndo(1);
  EXPECT_EQ(Masters()[defaultRow].Metrics().f_hasc, 750);

  // A double click on a row with one master selected makes it the
  // editing location.
  ClickRows({other});
  QTest::mouseDClick(f.lvMasters->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(*f.lvMasters, other));
  // Compares addresses: the host must get the master inside the font and not a copy.
  EXPECT_EQ(fHost.ActiveMaster, &Masters()[other]);
}

// Each axis of the font has a row with a label and an edit box in the location section. The rows
// follow the selected masters and write back to all of them at once.
TEST_F(FontPropertiesMasters, LocationRowsShowEachAxisAndCommitTheMastersCoordinate) {
  TFontPropertiesFrame& f = *fFrame;
  const TVariationAxes& axes = fDocument->FontContainer().VariationAxes();
  const TAxisPanels& rows = f.fMastersAxisLocationBox->AxisPanels();
  ASSERT_EQ(static_cast<int>(rows.size()), axes.Used());
  // The rows were made after the host asked for the commit controls: the
  // host is given their edit boxes.
  for (TAxisPanel* row : rows)
    EXPECT_NE(std::find(fHost.Added.begin(), fHost.Added.end(), &row->Edit()), fHost.Added.end());
  const int defaultRow = DefaultIndex();
  const int other = defaultRow == 0 ? 1 : 0;
  ClickRows({other});
  const TFontMaster& master = Masters()[other];
  for (int i = 0; i < axes.Used(); ++i) {
    SCOPED_TRACE(i);
    TAxisPanel& row = *rows[static_cast<size_t>(i)];
    EXPECT_TRUE(row.Edit().isVisible());
    EXPECT_GT(row.Edit().width(), 20);
    // A widget can count as visible and still be clipped away or covered. This checks that part of
    // the box is really drawn.
    EXPECT_TRUE(row.Edit().rect().intersects(row.Edit().visibleRegion().boundingRect()));
    EXPECT_EQ(row.Label().text(), QString::fromStdString(axes[i].Names.DefaultName()));
    EXPECT_EQ(row.Edit().text(), QString::fromStdString(FloatToDisplayStr(master.Coordinates()[i], true)));
  }
  // At least 20 pixels for each row, so the section has grown with its rows instead of squeezing
  // them.
  EXPECT_GE(f.secMasterLocation->Content().height(), rows.size() * 20);

  // Two masters apart on the first axis: "Multiple"; a typed value moves
  // both in one step.
  ClickRows({defaultRow, other});
  QLineEdit& first = rows[0]->Edit();
  // The two masters may agree on the first axis and differ on another, in which case no hint is
  // due. The typed value below has to reach both either way.
  if (Masters()[defaultRow].Coordinates()[0] != master.Coordinates()[0]) {
    EXPECT_EQ(first.placeholderText(), QStringLiteral("Multiple"));
  }
  const int steps = Steps();
  ASSERT_TRUE(Type(first, QStringLiteral("123")));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_DOUBLE_EQ(Masters()[defaultRow].Coordinates()[0], 123);
  EXPECT_DOUBLE_EQ(master.Coordinates()[0], 123);
  // Column 2 is the first axis, so the list shows the new coordinate as soon as the panel is
  // refreshed.
  EXPECT_EQ(Cell(*f.lvMasters, other, 2), QStringLiteral("123"));
  fDocument->PerformUndo(1);
  EXPECT_NE(master.Coordinates()[0], 123);
  // Unreadable text records nothing.
  first.setText(QStringLiteral("heavy"));
  TChangedFontData change;
  EXPECT_FALSE(f.DetermineChangedFontData(&first, change));
  f.SetData();
  SavePicture(f, "font_properties_masters_location.png");
}

// An angle can be typed as a ratio of run to rise. The label beside the box shows the other form
// of what the box holds, and the model keeps degrees.
TEST_F(FontPropertiesMasters, AnglesShowTheirRiseRunAndRecordDegrees) {
  TFontPropertiesFrame& f = *fFrame;
  ClickRows({DefaultIndex()});
  TFontMaster& master = Masters()[DefaultIndex()];
  // 1/5 is an angle whose tangent is 0.2, about 11.31 degrees, negative because a slant to the
  // right counts as negative. The label shows the degrees while the ratio is still in the box,
  // before any commit; afterwards the box holds degrees and the label reads "1 / 5".
  f.edMasterItalicAngle->setText(QStringLiteral("1/5"));
  EXPECT_EQ(f.lblMasterItalicAngleRiseRun->text(),
            QString::fromStdString(FormatFloatDecimals(-11.30993, 5, UserDecimalSeparator())));
  const int steps = Steps();
  ASSERT_TRUE(Commit(*f.edMasterItalicAngle));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_NEAR(master.MetricsEx().ItalicAngle(), -11.3099, 1e-4);
  EXPECT_EQ(f.lblMasterItalicAngleRiseRun->text(), QStringLiteral("1 / 5"));
  // An unreadable angle falls back to the box's value; "Multiple" records
  // nothing.
  f.edMasterCaretSlope->setText(QStringLiteral("steep"));
  TChangedFontData change;
  EXPECT_FALSE(f.DetermineChangedFontData(f.edMasterCaretSlope, change));
}

// Runs the gasp list through generating, adding, changing, deleting and the upper limit, then
// turns one master into an interpolated one and checks what becomes read-only.
TEST_F(FontPropertiesMasters, InterpolatedMastersAreReadOnlyAndGaspRangesEditAsSteps) {
  TFontPropertiesFrame& f = *fFrame;
  const int defaultRow = DefaultIndex();
  const int other = defaultRow == 0 ? 1 : 0;
  ClickRows({defaultRow});
  // A command changes the model; the main window then refreshes the panel.
  auto click = [&](QToolButton* aButton) {
    QTest::mouseClick(aButton, Qt::LeftButton);
    f.SetData();
  };
  // The gasp ranges: "Default" generates them, the dialog adds, changes
  // and deletes one each as one step.
  click(f.btnGaspDefault);
  TGaspRanges& ranges = fDocument->FontContainer().GaspRanges();
  ASSERT_GT(ranges.Count(), 0);
  ASSERT_EQ(RowCount(*f.lvGasp), ranges.Count());
  for (int i = 0; i < ranges.Count(); ++i) {
    // Column 1 describes the behavior for plain rendering and column 2 the one for symmetric
    // smoothing, both taken from the same flag word.
    EXPECT_EQ(Cell(*f.lvGasp, i, 1), TFontPropertiesFrame::GaspStandardText(ranges[i].RangeGaspBehavior));
    EXPECT_FALSE(Cell(*f.lvGasp, i, 0).trimmed().isEmpty());
  }
  const int before = ranges.Count();
  int steps = Steps();
  // Behavior 5 is 1 + 4: grid fitting in both columns and smoothing in neither. The 15 used
  // further down sets all four flags, so both columns name a second part.
  fHost.DialogsDouble.GaspAnswer = {20, 5};
  click(f.btnGaspAdd);
  ASSERT_EQ(ranges.Count(), before + 1);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(fHost.DialogsDouble.Calls.back(), "gasp -1 0");
  bool found = false;
  // Searches for the limit of 20 instead of expecting a certain row, since the ranges need not be
  // kept in the order they were added.
  for (int i = 0; i < ranges.Count(); ++i)
    if (ranges[i].RangeMaxPPEM == 20) {
      found = true;
      EXPECT_EQ(Cell(*f.lvGasp, i, 1), QStringLiteral("Gridfitting"));
      EXPECT_EQ(Cell(*f.lvGasp, i, 2), QStringLiteral("Gridfitting"));
    }
  EXPECT_TRUE(found);

  f.lvGasp->setCurrentIndex(f.lvGasp->model()->index(0, 0));
  // Keeps the limit the range already has, so the step comes from the behavior alone and the range
  // stays at row 0.
  fHost.DialogsDouble.GaspAnswer = {ranges[0].RangeMaxPPEM, 15};
  steps = Steps();
  click(f.btnGaspModify);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(ranges[0].RangeGaspBehavior, 15);
  EXPECT_EQ(Cell(*f.lvGasp, 0, 1), QStringLiteral("Gridfitting & Grayscale"));
  EXPECT_EQ(Cell(*f.lvGasp, 0, 2), QStringLiteral("Gridfitting & Smoothing"));

  // Refreshing the panel fills the list anew, so the row to delete is made current again.
  f.lvGasp->setCurrentIndex(f.lvGasp->model()->index(0, 0));
  click(f.btnGaspDelete);
  EXPECT_EQ(ranges.Count(), before);
  fDocument->PerformUndo(1);
  EXPECT_EQ(ranges.Count(), before + 1);
  f.SetData();

  // Ten ranges are the most.
  while (ranges.Count() < TGaspRanges::kMetricRanges) fDocument->ActionFontGaspRangeAdd(ranges.Count() + 30, 2);
  f.SetData();
  EXPECT_FALSE(f.btnGaspAdd->isEnabled());
  EXPECT_TRUE(f.btnGaspDefault->isEnabled());

  // A master that is not primary is interpolated: its metrics and note are
  // read-only and every gasp limit says so.
  Masters()[other].SetLayerType(TLayerType::ltIntermediateMaster);
  f.SetData();
  ClickRows({other});
  EXPECT_FALSE(Box("edMasterTypoAscender").isEnabled());
  // The box is locked but not empty: the interpolated value remains readable.
  EXPECT_FALSE(Box("edMasterTypoAscender").text().isEmpty());
  EXPECT_FALSE(f.edMasterItalicAngle->isEnabled());
  EXPECT_FALSE(f.memMasterNote->isEnabled());
  EXPECT_FALSE(f.acMastersSetAsDefault->isEnabled());
  for (int i = 0; i < RowCount(*f.lvGasp); ++i)
    EXPECT_EQ(Cell(*f.lvGasp, i, 0), QStringLiteral("Interpolated"));
  // With a primary master beside it the boxes are editable again.
  ClickRows({other, defaultRow});
  EXPECT_TRUE(Box("edMasterTypoAscender").isEnabled());
}

// Two check boxes that look alike but record differently: the vertical switch marks the project
// and refreshes the font without an undo step, the typo metrics switch is an ordinary step.
TEST_F(FontPropertiesMasters, VerticalSwitchMarksTheDocumentAndTypoSwitchIsAStep) {
  TFontPropertiesFrame& f = *fFrame;
  TFontContainer& font = fDocument->FontContainer();
  const bool vertical = font.IncludesVertical();
  EXPECT_EQ(f.cbIncludeVertical->isChecked(), vertical);
  const int steps = Steps();
  // The vertical click must be the cause of the dirty mark, so the project has to start without
  // one.
  EXPECT_FALSE(fDocument->Project().IsDirty());
  QTest::mouseClick(f.cbIncludeVertical, Qt::LeftButton);
  EXPECT_EQ(font.IncludesVertical(), !vertical);
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(fDocument->Project().IsDirty());
  EXPECT_EQ(fHost.Invalidations, 1);

  const bool typo = font.GlobalMetrics().fUseTypoMetrics;
  QTest::mouseClick(f.cbUseTypoMetrics, Qt::LeftButton);
  EXPECT_EQ(font.GlobalMetrics().fUseTypoMetrics, !typo);
  EXPECT_EQ(Steps(), steps + 1);
  f.SetData();
  EXPECT_EQ(f.cbUseTypoMetrics->isChecked(), !typo);

  // Calculating acts on the selected masters as one step.
  ClickRows({DefaultIndex()});
  QTest::mouseClick(f.btnCalcHorizontal, Qt::LeftButton);
  EXPECT_GE(Steps(), steps + 1);
  // High enough to get the long tab into one picture.
  f.resize(460, 2400);
  SavePicture(f, "font_properties_masters_tab.png");
}

// ---- the Axes tab, on Inter's variable font (wght, slnt)

class FontPropertiesAxes : public FontPropertiesMasters {
protected:
  void SetUp() override {
    FontPropertiesMasters::SetUp();
    // The base SetUp returns normally after a skip, so without this line the code below would use
    // a frame that was never made.
    if (IsSkipped()) return;
    fFrame->pcMain->setCurrentWidget(fFrame->pnlAxes);
  }
  TVariationAxes& Axes() { return fDocument->FontContainer().VariationAxes(); }
  TStatAxisValues& Values() { return fDocument->FontContainer().StyleAttributes().StatAxisValues; }
  // A command changes the model; the main window then refreshes the panel.
  void Run(const std::function<void()>& aCommand) {
    aCommand();
    fFrame->SetData();
  }
  void Click(QToolButton* aButton) {
    Run([&] { QTest::mouseClick(aButton, Qt::LeftButton); });
  }
  // Finds an entry by its exact caption and returns null if there is none; callers that are not
  // sure of the entry check for that first.
  QAction* MenuAction(QMenu& aMenu, const QString& aText) {
    for (QAction* action : aMenu.actions())
      if (action->text() == aText) return action;
    return nullptr;
  }
  // Searches from the end, so when several values share a format the one added last is found. The
  // result is -1 if the format does not occur.
  int ValueRow(int aFormat) {
    for (int i = Values().Count() - 1; i >= 0; --i)
      if (Values().Items(i).format == aFormat) return i;
    return -1;
  }
};

// Checks which axes the menu offers, then adds one of each kind. Each case undoes its step, so all
// of them start from the two axes of the font.
TEST_F(FontPropertiesAxes, TheAddMenuOffersWhatIsMissingAndAddsOneStepEach) {
  TFontPropertiesFrame& f = *fFrame;
  EXPECT_EQ(f.pcMain->tabText(f.pcMain->indexOf(f.pnlAxes)), QStringLiteral("2 Axes"));
  ASSERT_EQ(RowCount(*f.lvAxes), 2);
  EXPECT_EQ(Cell(*f.lvAxes, 0, 1), QStringLiteral("wght"));
  // Column 3 says whether the axis is used; columns 4 and 6 hold the ends of its range, here 100
  // and 900.
  EXPECT_EQ(Cell(*f.lvAxes, 0, 3), QStringLiteral("Yes"));
  EXPECT_EQ(Cell(*f.lvAxes, 0, 4), QStringLiteral("100"));
  EXPECT_EQ(Cell(*f.lvAxes, 0, 6), QStringLiteral("900"));
  EXPECT_TRUE(RowBold(*f.lvAxes, 0, 2));

  // The entries are brought up to date when the menu is about to open. The test does not open it,
  // so it sends the signal itself.
  emit f.mnuAxesAdd->aboutToShow();
  // Weight and slant are disabled because the font already has them. A custom axis can be added
  // regardless.
  const std::map<QString, bool> registered{{QStringLiteral("Weight (wght)"), false},
                                           {QStringLiteral("Width (wdth)"), true},
                                           {QStringLiteral("Optical Size (opsz)"), true},
                                           {QStringLiteral("Italic (ital)"), true},
                                           {QStringLiteral("Slant (slnt)"), false},
                                           {QStringLiteral("Custom Axis"), true}};
  for (const auto& [caption, enabled] : registered) {
    QAction* action = MenuAction(*f.mnuAxesAdd, caption);
    ASSERT_NE(action, nullptr) << caption.toStdString();
    EXPECT_EQ(action->isEnabled(), enabled) << caption.toStdString();
  }
  QStringList unofficial;
  // The second menu must list exactly the table's unofficial entries, in the order of the table.
  for (const TAxisRecordText& entry : kAxisTable)
    if (!entry.Official)
      unofficial << QString::fromStdString(std::string(entry.Name) + " (" + std::string(entry.Tag) + ")");
  QStringList listed;
  for (QAction* action : f.mnuAxesUnofficial->actions()) listed << action->text();
  EXPECT_FALSE(unofficial.isEmpty());
  EXPECT_EQ(listed, unofficial);

  struct TCase {
    const char* What;
    std::function<void()> Command;
    std::string Tag;
    bool Used;
  };
  // The tag of the unofficial case is cut from the menu text: the part after the last parenthesis
  // without its closing one, so a caption like "Width (wdth)" would give "wdth". An empty tag
  // means that the case does not check it.
  const TCase cases[] = {
      {"registered", [&] { MenuAction(*f.mnuAxesAdd, QStringLiteral("Width (wdth)"))->trigger(); }, "wdth", true},
      {"unofficial", [&] { f.mnuAxesUnofficial->actions().front()->trigger(); },
       std::string(f.mnuAxesUnofficial->actions().front()->text().section(QLatin1Char('('), -1).chopped(1).toStdString()),
       true},
      {"custom", [&] { f.acAxisCustom->trigger(); }, "", true},
      {"global", [&] { f.acAxisGlobal->trigger(); }, "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const int steps = Steps();
    const int count = Axes().Count();
    Run(c.Command);
    ASSERT_EQ(Axes().Count(), count + 1);
    EXPECT_EQ(Steps(), steps + 1);
    // A new axis goes to the end, so the former count is its index.
    const TVariationAxis& added = Axes().Items(count);
    if (!c.Tag.empty()) {
      EXPECT_EQ(TagToString(added.AxisTag), c.Tag);
    }
    EXPECT_EQ(added.axisUsed, c.Used);
    EXPECT_EQ(RowCount(*f.lvAxes), count + 1);
    // A global axis is stored but not used, and its cell in the used column stays empty.
    EXPECT_EQ(Cell(*f.lvAxes, count, 3).isEmpty(), !c.Used);
    fDocument->PerformUndo(1);
    f.SetData();
    EXPECT_EQ(Axes().Count(), count);
  }
  // The Width axis of the first case was undone, so the menu has to offer it again once it is
  // rebuilt.
  emit f.mnuAxesAdd->aboutToShow();
  EXPECT_TRUE(MenuAction(*f.mnuAxesAdd, QStringLiteral("Width (wdth)"))->isEnabled());
}

// First a table of selections with the commands and fields each one allows, then edits of a single
// axis with the step count checked along the way.
TEST_F(FontPropertiesAxes, SelectionDecidesMovesAndTheUsedAxisFieldsAndEditsAreSteps) {
  TFontPropertiesFrame& f = *fFrame;
  // Adds a third axis that is not used, as a counterpart to the two used ones in the table below.
  Run([&] { fDocument->ActionFontAxesAddGlobal(); });
  ASSERT_EQ(RowCount(*f.lvAxes), 3);
  struct TCase {
    std::initializer_list<int> Rows;
    bool Up, Down, Delete, AxisFields;
  };
  // Moving needs a single row with a neighbor on that side: row 0 can go down, row 2 can go up,
  // row 1 both ways, and two rows neither. The axis fields need at least one used axis in the
  // selection, so row 2 alone has none and all three rows together have them.
  const TCase cases[] = {
      {{0}, false, true, true, true},        {{1}, true, true, true, true},
      {{2}, true, false, true, false},       {{0, 1}, false, false, true, true},
      {{0, 1, 2}, false, false, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.Rows)));
    ClickListRows(*f.lvAxes, c.Rows);
    EXPECT_EQ(f.btnAxisMoveUp->isEnabled(), c.Up);
    EXPECT_EQ(f.btnAxisMoveDown->isEnabled(), c.Down);
    EXPECT_EQ(f.btnAxesDelete->isEnabled(), c.Delete);
    EXPECT_EQ(f.cbAxisHidden->isEnabled(), c.AxisFields);
    EXPECT_EQ(f.cbAxisDiscrete->isEnabled(), c.AxisFields);
    EXPECT_EQ(f.edAxisMappings->isEnabled(), c.AxisFields);
    if (!c.AxisFields) {
      // Fields that do not apply are emptied as well as disabled, or they would show the values of
      // the axis selected before.
      EXPECT_FALSE(f.cbAxisHidden->isChecked());
      EXPECT_TRUE(f.edAxisMappings->text().isEmpty());
    }
  }
  // Weight alone: its tag, name and ordering; typed edits are one step
  // each, a hidden click too.
  ClickListRows(*f.lvAxes, {0});
  EXPECT_EQ(f.cbAxisTag->currentText(), QStringLiteral("wght"));
  EXPECT_EQ(f.edAxisName->text(), QString::fromStdString(Axes().Items(0).Names.DefaultName()));
  EXPECT_EQ(f.edAxisOrdering->text(), QString::number(Axes().Items(0).axisOrdering));
  const int steps = Steps();
  // The name is committed as it was, which is accepted but records nothing, so the next count
  // starts from the same number.
  EXPECT_TRUE(Commit(*f.edAxisName));
  EXPECT_EQ(Steps(), steps);
  ASSERT_TRUE(Type(*f.edAxisName, QStringLiteral("Heaviness")));
  EXPECT_EQ(Axes().Items(0).Names.DefaultName(), "Heaviness");
  EXPECT_EQ(Cell(*f.lvAxes, 0, 2), QStringLiteral("Heaviness"));
  f.cbAxisTag->setEditText(QStringLiteral("WGHT"));
  ASSERT_TRUE(Commit(*f.cbAxisTag));
  EXPECT_EQ(TagToString(Axes().Items(0).AxisTag), "WGHT");
  QTest::mouseClick(f.cbAxisHidden, Qt::LeftButton);
  EXPECT_TRUE(Axes().Items(0).axisHidden);
  // Three steps: the name, the tag and the hidden switch.
  EXPECT_EQ(Steps(), steps + 3);
  f.SetData();
  EXPECT_EQ(Cell(*f.lvAxes, 0, 7), QStringLiteral("Yes"));

  // Moving the second axis up is one step.
  ClickListRows(*f.lvAxes, {1});
  Click(f.btnAxisMoveUp);
  EXPECT_EQ(TagToString(Axes().Items(0).AxisTag), "slnt");
  EXPECT_EQ(Cell(*f.lvAxes, 0, 1), QStringLiteral("slnt"));
  // The fourth step is the move; it does not matter how many axes change their place.
  EXPECT_EQ(Steps(), steps + 4);
}

// Walks one axis value through its formats. The format decides which fields apply: a range has a
// minimum and a maximum, a linked value has the value it is linked to.
TEST_F(FontPropertiesAxes, AxisValuesShowTheirFormatAndRecordRangesAndFlags) {
  TFontPropertiesFrame& f = *fFrame;
  const int stored = Values().Count();
  EXPECT_EQ(f.secAxisValues->Title().text(), QStringLiteral("Axis Values (%1)").arg(stored));
  EXPECT_TRUE(f.btnAxisValuesAdd->isEnabled());
  // Nothing selected: every value field is disabled.
  // (A list taking the keyboard focus selects its first row.)
  Values().ClearSelection();
  f.SetData();
  for (QWidget* w : std::initializer_list<QWidget*>{f.cbAxisValueFormat, f.edAxisValueName, f.btnAxisValueName,
                                                    f.cbAxisValueAxis, f.edAxisValueDefault, f.edAxisValueMin,
                                                    f.edAxisValueMax, f.edAxisValueLinked, f.cbAxisValueElidable})
    EXPECT_EQ(w->isEnabled(), false) << w->objectName().toStdString();

  // A range value: its bounds, "INF" for the largest 16.16 value.
  int steps = Steps();
  // The entries of this menu are in the order of the formats, counted from zero, so entry 1 adds
  // format 2, the range.
  Run([&] { f.mnuAxisValuesAdd->actions()[1]->trigger(); });
  EXPECT_EQ(Steps(), steps + 1);
  const int range = ValueRow(2);
  ASSERT_EQ(range, stored);
  // Sets the open upper end directly; the box must then show "INF" and not the number behind it.
  Values().Items(range).rangeMaxValue.SetIsMax();
  f.SetData();
  ClickListRows(*f.lvAxisValues, {range});
  EXPECT_EQ(f.stAxisValueCards->currentWidget(), f.crdAxisValueCommon);
  EXPECT_EQ(f.cbAxisValueFormat->currentText(), QStringLiteral("Range"));
  EXPECT_EQ(f.edAxisValueName->text(), QStringLiteral("New"));
  EXPECT_EQ(f.cbAxisValueAxis->currentText(), QString::fromStdString(Axes().Items(0).Names.DefaultName()));
  EXPECT_EQ(f.edAxisValueMax->text(), QStringLiteral("INF"));
  EXPECT_EQ(f.edAxisValueMin->text(), QStringLiteral("100"));
  EXPECT_FALSE(f.edAxisValueLinked->isEnabled());
  EXPECT_EQ(Cell(*f.lvAxisValues, range, 0), QStringLiteral("Range"));
  steps = Steps();
  // The word is accepted in small letters and shown in capitals. It stands for the lowest value
  // the field can hold.
  ASSERT_TRUE(Type(*f.edAxisValueMin, QStringLiteral("-inf")));
  EXPECT_TRUE(Values().Items(range).rangeMinValue.GetIsMin());
  EXPECT_EQ(f.edAxisValueMin->text(), QStringLiteral("-INF"));
  // Unreadable text records nothing.
  f.edAxisValueDefault->setText(QStringLiteral("middle"));
  EXPECT_FALSE(Commit(*f.edAxisValueDefault));
  ASSERT_TRUE(Type(*f.edAxisValueDefault, QStringLiteral("450")));
  EXPECT_DOUBLE_EQ(Values().Items(range).axisCombinations.Items(0).value, 450);
  QTest::mouseClick(f.cbAxisValueElidable, Qt::LeftButton);
  EXPECT_TRUE(Values().Items(range).Elidable);
  f.SetData();
  EXPECT_EQ(Cell(*f.lvAxisValues, range, 4), QStringLiteral("Elided"));
  // The format list records at once: a linked value shows its linked field.
  f.cbAxisValueFormat->setCurrentIndex(2);
  // Setting the index from code does not send activated, the signal of a choice made by the user,
  // so it is sent by hand. Item 2 is the third entry and stores format 3.
  emit f.cbAxisValueFormat->activated(2);
  EXPECT_EQ(Values().Items(range).format, 3);
  f.SetData();
  EXPECT_TRUE(f.edAxisValueLinked->isEnabled());
  EXPECT_FALSE(f.edAxisValueMin->isEnabled());
  // Four steps since the last count: minimum, default value, elidable switch and format. The
  // unreadable text in between added none.
  EXPECT_EQ(Steps(), steps + 4);

  // The elided fallback name is the font's.
  ASSERT_TRUE(Type(*f.edElidedFallbackName, QStringLiteral("Roman")));
  EXPECT_EQ(fDocument->FontContainer().StyleAttributes().ElidedFallbackNames.DefaultName(), "Roman");
  EXPECT_EQ(Steps(), steps + 5);

  // Two values selected: nothing to edit.
  ClickListRows(*f.lvAxisValues, {0, range});
  EXPECT_FALSE(f.cbAxisValueFormat->isEnabled());
  EXPECT_FALSE(f.edAxisValueName->isEnabled());
  EXPECT_FALSE(f.edAxisValueDefault->isEnabled());
  EXPECT_TRUE(f.btnAxisValuesDelete->isEnabled());
  TChangedFontData change;
  EXPECT_FALSE(f.DetermineChangedFontData(f.edAxisValueDefault, change));
  Click(f.btnAxisValuesDelete);
  // The added value raised the number by one and deleting the two selected ones takes two away,
  // which leaves one less than the font had.
  EXPECT_EQ(Values().Count(), stored - 1);

  // Generating from the axes gives values on both axes.
  steps = Steps();
  // The first entry of the button's menu; its values count as one step no matter how many are
  // made.
  Run([&] { f.btnAxisValuesGenerate->menu()->actions()[0]->trigger(); });
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(RowCount(*f.lvAxisValues), Values().Count());
  SavePicture(f, "font_properties_axes_tab.png");
}

// A multi-axis value holds a list of pairs, each with an axis and a position. The pairs have a
// list and commands of their own, and the single fields for axis and value do not apply.
TEST_F(FontPropertiesAxes, MultiAxisCombinationsAddModifyAndDeleteAsOneStepEach) {
  TFontPropertiesFrame& f = *fFrame;
  // The first answer of the dialog is a position on the Width axis, which the font lacks, so it is
  // added here.
  Run([&] { fDocument->ActionFontAxesAdd("wdth"); });
  Run([&] { f.mnuAxisValuesAdd->actions()[3]->trigger(); });
  const int multi = ValueRow(4);
  ASSERT_GE(multi, 0);
  ClickListRows(*f.lvAxisValues, {multi});
  EXPECT_EQ(f.stAxisValueCards->currentWidget(), f.crdAxisValueMulti);
  EXPECT_FALSE(f.cbAxisValueAxis->isEnabled());
  EXPECT_FALSE(f.edAxisValueDefault->isEnabled());
  TStatAxisValue& value = Values().Items(multi);
  // How many pairs a new value starts with is not assumed; later counts are taken relative to this
  // one.
  const int pairs = value.axisCombinations.Count();
  ASSERT_EQ(RowCount(*f.lvAxisValueMulti), pairs);
  EXPECT_TRUE(f.btnAxisValueMultiAdd->isEnabled());

  // The stored item indexes are stale; the command renumbers them first.
  for (int i = 0; i < Values().Count(); ++i) Values().Items(i).ItemIndex = 100 + i;
  int steps = Steps();
  fHost.DialogsDouble.CombinationAnswer = {"wdth", 75.5};
  Click(f.btnAxisValueMultiAdd);
  EXPECT_EQ(fHost.DialogsDouble.Calls.back(), "combination new");
  ASSERT_EQ(value.axisCombinations.Count(), pairs + 1);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(TagToString(value.axisCombinations.Items(pairs).axis->AxisTag), "wdth");
  EXPECT_DOUBLE_EQ(value.axisCombinations.Items(pairs).value, 75.5);
  ASSERT_EQ(RowCount(*f.lvAxisValueMulti), pairs + 1);
  EXPECT_EQ(Cell(*f.lvAxisValueMulti, pairs, 1), QStringLiteral("75.5"));

  ClickListRows(*f.lvAxisValueMulti, {pairs});
  EXPECT_TRUE(f.btnAxisValueMultiModify->isEnabled());
  fHost.DialogsDouble.CombinationAnswer = {"wght", 600};
  Click(f.btnAxisValueMultiModify);
  // The dialog must start from the axis the pair has now, which is Width, before the answer turns
  // it into Weight.
  EXPECT_EQ(fHost.DialogsDouble.Calls.back(), "combination wdth");
  EXPECT_EQ(TagToString(value.axisCombinations.Items(pairs).axis->AxisTag), "wght");
  EXPECT_DOUBLE_EQ(value.axisCombinations.Items(pairs).value, 600);
  EXPECT_EQ(Steps(), steps + 2);

  // A cancelled dialog changes nothing.
  fHost.DialogsDouble.Confirm = false;
  // The double still fills in an axis and a value here, so the unchanged step count shows that the
  // panel ignores the answer of a cancelled dialog.
  Click(f.btnAxisValueMultiAdd);
  EXPECT_EQ(Steps(), steps + 2);
  fHost.DialogsDouble.Confirm = true;

  ClickListRows(*f.lvAxisValueMulti, {pairs});
  Click(f.btnAxisValueMultiDelete);
  EXPECT_EQ(value.axisCombinations.Count(), pairs);
  EXPECT_EQ(Steps(), steps + 3);
  // Takes back the deletion, the change and the addition in that order, which leads to the number
  // of pairs at the start.
  fDocument->PerformUndo(3);
  EXPECT_EQ(value.axisCombinations.Count(), pairs);
  f.SetData();
  // Two values selected: the pairs cannot be edited.
  ClickListRows(*f.lvAxisValues, {0, multi});
  EXPECT_FALSE(f.btnAxisValueMultiAdd->isEnabled());
  // With two values selected it would be unclear whose pairs to show, so the list is empty.
  EXPECT_EQ(RowCount(*f.lvAxisValueMulti), 0);
}

// ---- the Instances tab, on Inter's variable font

class FontPropertiesInstances : public FontPropertiesMasters {
protected:
  void SetUp() override {
    FontPropertiesMasters::SetUp();
    // As in the axes fixture, a skip in the base SetUp does not end this function.
    if (IsSkipped()) return;
    fFrame->pcMain->setCurrentWidget(fFrame->pnlInstances);
    // The tests use the instances 0 to 3 by index.
    ASSERT_GE(Instances().Count(), 4);
  }
  TVarInstances& Instances() { return fDocument->FontContainer().VarInstances(); }
  TStatAxisValues& Values() { return fDocument->FontContainer().StyleAttributes().StatAxisValues; }
  // The list row that shows instance aIndex.
  int RowOf(int aIndex) {
    // The list can be sorted, so a row is not an index. Each row carries the index of its
    // instance, and this searches for it. Tests go through here to select an instance, whatever
    // order is shown.
    QTreeView& list = *fFrame->lvInstances;
    for (int row = 0; row < RowCount(list); ++row)
      if (RowItem(list, row) == aIndex) return row;
    return -1;
  }
  void SelectInstances(std::initializer_list<int> aIndexes) {
    std::vector<int> rows;
    // The rows are looked up before the first click. The first click then replaces the selection
    // and the others add to it with Ctrl.
    for (int index : aIndexes) rows.push_back(RowOf(index));
    QTreeView& list = *fFrame->lvInstances;
    bool first = true;
    for (int row : rows) {
      QTest::mouseClick(list.viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                        RowPoint(list, row));
      first = false;
    }
  }
  // Chooses an item of a list as the user does; the main window commits it
  // when the focus leaves.
  bool Choose(QComboBox& aCombo, int aItem) {
    aCombo.setCurrentIndex(aItem);
    return Commit(aCombo);
  }
  std::vector<double> ColumnValues(int aColumn) {
    std::vector<double> values;
    QTreeView& list = *fFrame->lvInstances;
    // Reads the numbers as shown, from top to bottom. Text that is no number would come out as 0,
    // so this is meant for the axis columns.
    for (int row = 0; row < RowCount(list); ++row) values.push_back(Cell(list, row, aColumn).toDouble());
    return values;
  }
};

// Edits one instance first, then two whose values differ. The weight class is a list that also
// takes typed numbers, so both ways of entering a value are tried.
TEST_F(FontPropertiesInstances, ListNamesLocationAndWeightClassOfTheSelectedInstances) {
  TFontPropertiesFrame& f = *fFrame;
  EXPECT_EQ(f.pcMain->tabText(f.pcMain->indexOf(f.pnlInstances)),
            QStringLiteral("%1 Instances").arg(Instances().Count()));
  ASSERT_EQ(RowCount(*f.lvInstances), Instances().Count());
  // Two fixed columns and one for each of the two axes, weight and slant.
  ASSERT_EQ(ColumnCount(*f.lvInstances), 4);
  EXPECT_EQ(HeaderText(*f.lvInstances, 2), QStringLiteral("wght"));
  EXPECT_EQ(Cell(*f.lvInstances, RowOf(0), 1),
            QString::fromStdString(Instances()[0].StyleName.DefaultName()));

  // The style name and the location: one step each.
  SelectInstances({1});
  EXPECT_EQ(f.edInstanceName->text(), QString::fromStdString(Instances()[1].StyleName.DefaultName()));
  int steps = Steps();
  ASSERT_TRUE(Type(*f.edInstanceName, QStringLiteral("Hairline")));
  EXPECT_EQ(Instances()[1].StyleName.DefaultName(), "Hairline");
  EXPECT_EQ(Cell(*f.lvInstances, RowOf(1), 1), QStringLiteral("Hairline"));
  const TAxisPanels& rows = f.fInstancesAxisLocationBox->AxisPanels();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0]->Edit().isVisible());
  for (TAxisPanel* row : rows)
    EXPECT_NE(std::find(fHost.Added.begin(), fHost.Added.end(), &row->Edit()), fHost.Added.end());
  ASSERT_TRUE(Type(rows[0]->Edit(), QStringLiteral("250")));
  EXPECT_DOUBLE_EQ(Instances()[1].Coordinates[0], 250);
  EXPECT_EQ(Steps(), steps + 2);
  // The "..." of a name edits the first selected instance's names.
  QTest::mouseClick(f.btnInstanceName, Qt::LeftButton);
  // The double keeps the instance it was called with. It must be the selected one inside the font,
  // which tells the panel's call apart from one for the font's own names.
  EXPECT_EQ(fHost.DialogsDouble.Instance, &Instances()[1]);

  // Weight classes 400 and 700: "Multiple"; an item sets both, a typed
  // number is kept as typed.
  Instances()[2].WeightClass = 400;
  Instances()[3].WeightClass = 700;
  f.SetData();
  SelectInstances({2, 3});
  QComboBox& weight = *f.cbInstanceWeightClass;
  EXPECT_TRUE(weight.currentText().isEmpty());
  EXPECT_EQ(weight.lineEdit()->placeholderText(), QStringLiteral("Multiple"));
  // The two weights differ, so the list shows no text and leaving it records nothing, the same
  // rule as for the boxes of the masters.
  EXPECT_FALSE(Commit(weight));
  steps = Steps();
  ASSERT_TRUE(Choose(weight, weight.findText(QStringLiteral("700 - Bold"))));
  EXPECT_EQ(Instances()[2].WeightClass, 700);
  EXPECT_EQ(Instances()[3].WeightClass, 700);
  EXPECT_EQ(weight.currentText(), QStringLiteral("700 - Bold"));
  weight.setEditText(QStringLiteral("450"));
  ASSERT_TRUE(Commit(weight));
  EXPECT_EQ(Instances()[2].WeightClass, 450);
  // 450 is not in the list, so no item is current and the text stands by itself. Rounding it to a
  // listed class would lose what was typed.
  EXPECT_EQ(weight.currentIndex(), -1);
  EXPECT_EQ(weight.currentText(), QStringLiteral("450"));
  weight.setEditText(QStringLiteral("bold"));
  EXPECT_FALSE(Commit(weight));
  // Two steps: the chosen 700 and the typed 450. The word "bold" is no number and is refused.
  EXPECT_EQ(Steps(), steps + 2);
  // Width class: the item of the class.
  ASSERT_TRUE(Choose(*f.cbInstanceWidthClass, 2));
  // The items count from 0 and the classes from 1, so item 2 is class 3.
  EXPECT_EQ(Instances()[3].WidthClass, 3);
  EXPECT_EQ(f.cbInstanceWidthClass->currentText(), QStringLiteral("Condensed"));

  // A double click with one instance selected makes its place current.
  SelectInstances({3});
  QTest::mouseDClick(f.lvInstances->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(*f.lvInstances, RowOf(3)));
  EXPECT_EQ(fHost.ActiveInstance, &Instances()[3]);
  f.resize(460, 1800);
  SavePicture(f, "font_properties_instances_tab.png");
}

// The lists for the family subclass and the PANOSE digits depend on another value, so changing the
// class or the family kind must relabel and refill them. The same digits can also be typed in one
// box, in decimal or hexadecimal.
TEST_F(FontPropertiesInstances, FamilyClassAndPanoseFollowTheirTablesAndTheHexSwitch) {
  TFontPropertiesFrame& f = *fFrame;
  // The class is in the high byte and the subclass in the low one, so class 1 with subclass 15 is
  // 256 + 15 = 271.
  Instances()[0].FamilyClass = (1 << 8) | 15;
  Instances()[0].Panose = TPanose{};
  Instances()[0].Panose.FamilyType = 2;
  f.SetData();
  SelectInstances({0});
  EXPECT_EQ(f.cbFamilyClass->currentText(), QStringLiteral("OldStyle Serifs"));
  EXPECT_EQ(f.cbFamilySubclass->currentText(), QStringLiteral("Miscellaneous"));
  // Ten entries, yet the subclass shown is 15: the numbers have gaps, so the position in the list
  // is not the subclass.
  EXPECT_EQ(f.cbFamilySubclass->count(), 10);
  // Class 8, then its "Miscellaneous": subclass 15.
  ASSERT_TRUE(Choose(*f.cbFamilyClass, 8));
  EXPECT_EQ(Instances()[0].FamilyClass >> 8, 8);
  ASSERT_EQ(f.cbFamilySubclass->count(), 12);
  // Entry 11, the last of the twelve, stores subclass 15 and leaves the class in the high byte
  // alone: 8 * 256 + 15 = 2063.
  ASSERT_TRUE(Choose(*f.cbFamilySubclass, 11));
  EXPECT_EQ(Instances()[0].FamilyClass, (8 << 8) | 15);
  EXPECT_EQ(f.cbFamilySubclass->currentText(), QStringLiteral("Miscellaneous"));

  // Family kind 2: Latin Text captions and list sizes.
  struct TDigit {
    // Counted from 1 as in the PANOSE standard; the arrays of labels and lists start at 0, hence
    // the minus one below.
    int Digit;
    const char* Caption;
    int Items;
  };
  auto checkDigits = [&](std::initializer_list<TDigit> aDigits) {
    for (const TDigit& d : aDigits) {
      SCOPED_TRACE(d.Digit);
      EXPECT_EQ(f.lblPanoseDigits[static_cast<size_t>(d.Digit - 1)]->text(), QString::fromLatin1(d.Caption));
      EXPECT_EQ(f.cbPanoseDigits[static_cast<size_t>(d.Digit - 1)]->count(), d.Items);
    }
  };
  checkDigits({{1, "Family Kind", 6}, {2, "Serif Style", 16}, {4, "Proportion", 10}, {8, "Letterform", 16}});
  EXPECT_EQ(f.edPanose->text(), QStringLiteral("2-0-0-0-0-0-0-0-0-0"));
  // Choosing family kind 3 relabels and refills the other lists (digit 4
  // of Latin Hand Written is its spacing: proportional or monospaced).
  ASSERT_TRUE(Choose(*f.cbPanoseDigits[0], 3));
  EXPECT_EQ(Instances()[0].Panose.FamilyType, 3);
  checkDigits({{2, "Tool Kind", 10}, {4, "Spacing", 4}, {5, "Aspect Ratio", 7}, {6, "Contrast", 10},
               {10, "X-ascent", 7}});
  // Written directly this time, so the lists must also follow the family kind on a refresh and not
  // only when it is chosen.
  Instances()[0].Panose.FamilyType = 5;
  f.SetData();
  checkDigits({{3, "Weight", 2}, {4, "Spacing", 4}, {7, "Aspect R. of Char. 119", 10}});

  // Hexadecimal: Serif Style 11 reads "B"; "2-b-6" stores 2, 11, 6 and
  // zeros.
  Instances()[0].Panose.FamilyType = 2;
  Instances()[0].Panose.SerifStyle = 11;
  f.SetData();
  f.sbInstances->ensureWidgetVisible(f.cbPanoseHex);
  // On its box: the check box is wider than its text.
  QTest::mouseClick(f.cbPanoseHex, Qt::LeftButton, Qt::NoModifier, QPoint(6, f.cbPanoseHex->height() / 2));
  // The switch is kept in the application's settings and not in the font, and it changes the typed
  // box and the lists alike.
  EXPECT_TRUE(fHost.Settings().PanoseValueHexadecimal);
  EXPECT_EQ(f.edPanose->text(), QStringLiteral("2-B-0-0-0-0-0-0-0-0"));
  EXPECT_EQ(f.cbPanoseDigits[1]->currentText(), QStringLiteral("B - Normal Sans"));
  const int steps = Steps();
  // Small letters are accepted, and the seven digits that were not typed become 0. The result
  // replaces all ten digits as one step.
  ASSERT_TRUE(Type(*f.edPanose, QStringLiteral("2-b-6")));
  const TPanose& p = Instances()[0].Panose;
  EXPECT_EQ(p.FamilyType, 2);
  EXPECT_EQ(p.SerifStyle, 11);
  EXPECT_EQ(p.Weight, 6);
  EXPECT_EQ(p.Proportion, 0);
  EXPECT_EQ(p.XHeight, 0);
  EXPECT_EQ(Steps(), steps + 1);
  // A digit list records its digit.
  ASSERT_TRUE(Choose(*f.cbPanoseDigits[3], 9));
  EXPECT_EQ(Instances()[0].Panose.Proportion, 9);

  // Two instances with different values: "Multiple".
  Instances()[1].Panose = TPanose{};
  f.SetData();
  SelectInstances({0, 1});
  EXPECT_TRUE(f.edPanose->text().isEmpty());
  EXPECT_EQ(f.edPanose->placeholderText(), QStringLiteral("Multiple"));
}

// The list sorts itself by the clicked column. The test makes sure that the order survives a
// refresh which adds a column, and that selecting and deleting still hit the right instance in a
// sorted list.
TEST_F(FontPropertiesInstances, TheOwnSortSurvivesNewAxisColumnsAndTheCommandsFollowTheFont) {
  TFontPropertiesFrame& f = *fFrame;
  QHeaderView& header = *f.lvInstances->header();
  auto sorted = [&](bool aAscending) {
    const std::vector<double> values = ColumnValues(2);
    // Walking the values backward turns the check for rising order into one for falling order;
    // equal neighbors are fine in both directions.
    return aAscending ? std::is_sorted(values.begin(), values.end())
                      : std::is_sorted(values.rbegin(), values.rend());
  };
  // Sends the header's signal in place of a click. The first click on a column sorts upward, and
  // each further one turns the order around, so the third leaves it rising for the checks below.
  emit header.sectionClicked(2);
  EXPECT_TRUE(sorted(true));
  EXPECT_EQ(header.sortIndicatorSection(), 2);
  emit header.sectionClicked(2);
  EXPECT_TRUE(sorted(false));
  emit header.sectionClicked(2);
  ASSERT_TRUE(sorted(true));
  // Rows follow their instances, not their positions.
  SelectInstances({0});
  EXPECT_TRUE(Instances()[0].Selected);
  EXPECT_EQ(f.edInstanceName->text(), QString::fromStdString(Instances()[0].StyleName.DefaultName()));

  // A new axis column: still sorted by "wght".
  fDocument->ActionFontAxesAdd("wdth");
  f.SetData();
  // The new axis takes a column of its own after the others. The weight column keeps its place,
  // and the sort has to stay with it.
  ASSERT_EQ(ColumnCount(*f.lvInstances), 5);
  EXPECT_EQ(header.sortIndicatorSection(), 2);
  EXPECT_EQ(HeaderText(*f.lvInstances, 2), QStringLiteral("wght"));
  EXPECT_TRUE(sorted(true));
  // By style name: natural order.
  emit header.sectionClicked(1);
  QStringList names;
  for (int row = 0; row < RowCount(*f.lvInstances); ++row) names << Cell(*f.lvInstances, row, 1);
  // Compares neighbors with the natural order, in which numbers inside a name count as numbers.
  for (int i = 1; i < names.size(); ++i)
    EXPECT_LE(NaturalCompareText(names[i - 1].toStdString(), names[i].toStdString()), 0);

  // Commands: add at the shown layer, delete the selection; one step each.
  EXPECT_TRUE(f.btnInstancesGenerate->isEnabled());
  // A new instance takes its place from the layer the host shows, so the host is given one first.
  fHost.Layer = &Masters()[DefaultIndex()];
  const int count = Instances().Count();
  int steps = Steps();
  QTest::mouseClick(f.btnInstancesAdd, Qt::LeftButton);
  f.SetData();
  EXPECT_EQ(Instances().Count(), count + 1);
  EXPECT_EQ(RowCount(*f.lvInstances), count + 1);
  // The new instance is the last one in the font, so its index is the former count; its row
  // depends on the sort.
  SelectInstances({count});
  QTest::mouseClick(f.btnInstancesDelete, Qt::LeftButton);
  f.SetData();
  EXPECT_EQ(Instances().Count(), count);
  EXPECT_EQ(Steps(), steps + 2);
}

// The five lists and their selection operations: a refresh selects the
// rows of the model's selected items (the instances list through its
// rows' item, as it is sorted), and a click selects exactly the clicked
// row's item in the model.
TEST_F(FontPropertiesInstances, EachListsSelectionFollowsTheModelAndAClickTheList) {
  TFontPropertiesFrame& f = *fFrame;
  TVariationAxes& axes = fDocument->FontContainer().VariationAxes();
  TFontMasters& masters = Masters();
  // A multi-axis value with two pairs, for the pairs list.
  f.pcMain->setCurrentWidget(f.pnlAxes);
  Values().ClearSelection();
  f.mnuAxisValuesAdd->actions()[3]->trigger();
  f.SetData();
  const int multiRow = Values().Count() - 1;
  TStatAxisValue& multi = Values().Items(multiRow);
  ASSERT_EQ(multi.format, 4);
  ClickListRows(*f.lvAxisValues, {multiRow});
  // Two pairs are added through the dialog, because the loop needs at least two rows in each list
  // to tell the first from the last.
  for (const auto& answer : {std::pair<std::string, double>{"wght", 300}, {"slnt", -5}}) {
    fHost.DialogsDouble.CombinationAnswer = answer;
    QTest::mouseClick(f.btnAxisValueMultiAdd, Qt::LeftButton);
    f.SetData();
  }
  ASSERT_GE(multi.axisCombinations.Count(), 2);
  // The instances sorted by weight, heaviest first: rows are not indexes.
  f.SortInstancesBy(2);
  f.SortInstancesBy(2);
  ASSERT_NE(RowItem(*f.lvInstances, 0), 0);

  struct TList {
    const char* Name;
    QWidget* Tab;
    QTreeView* View;
    std::function<int()> Count;
    std::function<bool(int)> Selected;
    std::function<void(int, bool)> Select;
  };
  // The order matters: the pairs list shows the pairs of the selected multi-axis value, and the
  // turn of the axis values changes that selection. It therefore has to come after the pairs.
  const TList lists[] = {
      {"axes", f.pnlAxes, f.lvAxes, [&] { return axes.Count(); }, [&](int i) { return axes.Items(i).Selected(); },
       [&](int i, bool on) { axes.Items(i).SetSelected(on); }},
      {"masters", f.pnlMasters, f.lvMasters, [&] { return masters.Count(); }, [&](int i) { return masters[i].Selected(); },
       [&](int i, bool on) { masters[i].SetSelected(on); }},
      {"instances", f.pnlInstances, f.lvInstances, [&] { return Instances().Count(); },
       [&](int i) { return Instances()[i].Selected; }, [&](int i, bool on) { Instances()[i].Selected = on; }},
      {"pairs", f.pnlAxes, f.lvAxisValueMulti, [&] { return multi.axisCombinations.Count(); },
       [&](int i) { return multi.axisCombinations.Items(i).Selected; },
       [&](int i, bool on) { multi.axisCombinations.Items(i).Selected = on; }},
      {"axis values", f.pnlAxes, f.lvAxisValues, [&] { return Values().Count(); },
       [&](int i) { return Values().Items(i).Selected; }, [&](int i, bool on) { Values().Items(i).Selected = on; }},
  };
  for (const TList& list : lists) {
    SCOPED_TRACE(list.Name);
    f.pcMain->setCurrentWidget(list.Tab);
    const int count = list.Count();
    ASSERT_GE(count, 2);
    ASSERT_EQ(RowCount(*list.View), count);
    // Model to list: the first and the last item.
    for (int i = 0; i < count; ++i) list.Select(i, i == 0 || i == count - 1);
    f.SetData();
    for (int row = 0; row < count; ++row) {
      // In the sorted instances list, row and item differ, so the expectation is stated for the
      // item behind the row.
      const int item = RowItem(*list.View, row);
      EXPECT_EQ(list.View->selectionModel()->isSelected(list.View->model()->index(row, 0)), item == 0 || item == count - 1)
          << "row " << row;
    }
    // List to model: a click on the second row.
    ClickListRows(*list.View, {1});
    const int clicked = RowItem(*list.View, 1);
    // Looks at every item and not just the clicked one, so a selection left over from the first
    // half would fail here.
    for (int i = 0; i < count; ++i) EXPECT_EQ(list.Selected(i), i == clicked) << "item " << i;
  }
  // (The pairs list shows the single selected multi-axis value's pairs.)
  EXPECT_TRUE(Values().Items(1).Selected);
}

// What the three tabs edit reaches the exported font: each edit is one
// step, and undoing the steps one by one gives each earlier export back, as
// fontTools reads it.
TEST_F(FontPropertiesInstances, TabEditsReachTheExportedFontAndUndoRestoresIt) {
  using TFields = std::map<std::string, std::string>;
  TFontPropertiesFrame& f = *fFrame;
  TTempFolder folder("vc-font-properties-tabs");
  const std::string file = folder.Path() + "/out.ttf";
  // Exports the document as it stands and returns the fields the script prints. The same file is
  // written again each time, so the result is read before the next export.
  auto exported = [&] {
    TIniFileTTFExportOptions options(fDocument->Project().ExportSettings(), "options.ttf");
    TOpenTypeExporter exporter(fDocument->FontContainer(), options, nullptr);
    exporter.ExportToFile(file);
    const TOracleResult dump = RunOracle("dialogs_qt/oracle/font_properties_tabs_fields.py", {file});
    EXPECT_EQ(dump.Status, 0);
    TFields fields;
    for (const std::string& line : dump.Lines()) fields[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    return fields;
  };
  // The STAT values and fvar instances as lists (the export orders the
  // instances its own way).
  auto listed = [](const TFields& aFields, const std::string& aPrefix) {
    std::vector<std::string> values;
    // Takes the keys made of the prefix and a digit, such as "instance0". For the prefix "stat"
    // this leaves out "statValues", which is a count and not one of the values.
    for (const auto& [key, value] : aFields)
      if (key.rfind(aPrefix, 0) == 0 && key.size() > aPrefix.size() && std::isdigit(static_cast<unsigned char>(key[aPrefix.size()])))
        values.push_back(value);
    return values;
  };
  auto countOf = [](const std::vector<std::string>& aValues, const std::string& aStart) {
    // Counts the entries that begin with the text, so a check can leave out the end of a line that
    // it does not care about.
    return std::count_if(aValues.begin(), aValues.end(), [&](const std::string& v) { return v.rfind(aStart, 0) == 0; });
  };
  auto addValue = [&](int aFormat) {
    f.pcMain->setCurrentWidget(f.pnlAxes);
    Values().ClearSelection();
    // The menu counts from zero and the formats from one. The selection was cleared before, so the
    // new value is not selected together with an old one.
    f.mnuAxisValuesAdd->actions()[aFormat - 1]->trigger();
    f.SetData();
    return true;
  };
  // Set by the step that adds the range and read by later ones, which see it because the functions
  // capture it by reference.
  int range = -1;
  struct TStep {
    const char* What;
    std::function<bool()> Do;
    // Checks the export after the step against the one before it.
    std::function<void(const TFields& aBefore, const TFields& aAfter)> Check;
  };
  // The steps build on each other and must stay in this order: the range is added, named, opened
  // downward, given a maximum and marked elidable, and each check expects what the earlier steps
  // left behind.
  const TStep steps[] = {
      {"instance renamed",
       [&] {
         SelectInstances({0});
         return Type(*f.edInstanceName, QStringLiteral("Hairline"));
       },
       [&](const TFields& aBefore, const TFields& aAfter) {
         const std::vector<std::string> instances = listed(aAfter, "instance");
         EXPECT_EQ(std::count(instances.begin(), instances.end(), "Hairline slnt:0 wght:100"), 1);
         EXPECT_EQ(std::count(instances.begin(), instances.end(), "Thin slnt:0 wght:100"), 0);
         EXPECT_EQ(instances.size(), listed(aBefore, "instance").size());
       }},
      {"range value added",
       [&] {
         addValue(2);
         range = Values().Count() - 1;
         return true;
       },
       [&](const TFields& aBefore, const TFields& aAfter) {
         EXPECT_EQ(countOf(listed(aAfter, "stat"), "format 2"), countOf(listed(aBefore, "stat"), "format 2") + 1);
         EXPECT_EQ(aAfter.at("statValues"), "12");
       }},
      {"range value named",
       [&] {
         ClickListRows(*f.lvAxisValues, {range});
         return Type(*f.edAxisValueName, QStringLiteral("Any Weight"));
       },
       [&](const TFields&, const TFields& aAfter) {
         EXPECT_EQ(countOf(listed(aAfter, "stat"), "format 2 flags 0 name Any Weight axis 0"), 1);
       }},
      {"range open below", [&] { return Type(*f.edAxisValueMin, QStringLiteral("-INF")); },
       [&](const TFields&, const TFields& aAfter) {
         // The open lower end is exported as -32768, the lowest whole number a 16.16 value can
         // hold.
         EXPECT_EQ(countOf(listed(aAfter, "stat"), "format 2 flags 0 name Any Weight axis 0 range -32768 "), 1);
       }},
      {"range maximum", [&] { return Type(*f.edAxisValueMax, QStringLiteral("450")); },
       [&](const TFields&, const TFields& aAfter) {
         const std::vector<std::string> stat = listed(aAfter, "stat");
         // The three numbers are minimum, nominal value and maximum. The 400 in the middle was not
         // typed; it comes with the new value.
         EXPECT_EQ(std::count(stat.begin(), stat.end(), "format 2 flags 0 name Any Weight axis 0 range -32768 400 450"), 1);
       }},
      {"range elidable",
       [&] {
         QTest::mouseClick(f.cbAxisValueElidable, Qt::LeftButton);
         f.SetData();
         return true;
       },
       [&](const TFields&, const TFields& aAfter) {
         const std::vector<std::string> stat = listed(aAfter, "stat");
         // The elidable switch shows up as flag 2 while everything else on the line stays the
         // same.
         EXPECT_EQ(std::count(stat.begin(), stat.end(), "format 2 flags 2 name Any Weight axis 0 range -32768 400 450"), 1);
       }},
      {"elided fallback name", [&] { return Type(*f.edElidedFallbackName, QStringLiteral("Roman")); },
       [&](const TFields&, const TFields& aAfter) { EXPECT_EQ(aAfter.at("elided"), "Roman"); }},
      {"typo ascender of the default master",
       [&] {
         f.pcMain->setCurrentWidget(f.pnlMasters);
         ClickRows({DefaultIndex()});
         return Type(Box("edMasterTypoAscender"), QStringLiteral("2800"));
       },
       [&](const TFields&, const TFields& aAfter) { EXPECT_EQ(aAfter.at("sTypoAscender"), "2800"); }},
      {"gasp ranges generated",
       [&] {
         QTest::mouseClick(f.btnGaspDefault, Qt::LeftButton);
         f.SetData();
         return true;
       },
       [&](const TFields&, const TFields& aAfter) {
         ASSERT_EQ(aAfter.count("gasp"), 1u);
         EXPECT_FALSE(aAfter.at("gasp").empty());
       }},
  };
  // exports[0] is the untouched font and exports[i] the result after step i - 1, which the loops
  // below rely on.
  std::vector<TFields> exports = {exported()};
  ASSERT_EQ(exports[0].at("statValues"), "11");
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.What);
    const int before = Steps();
    ASSERT_TRUE(step.Do());
    EXPECT_EQ(Steps(), before + 1);
    exports.push_back(exported());
    // The check gets the export before the step too, so it can ask for one more range value than
    // before instead of a fixed number.
    step.Check(exports[exports.size() - 2], exports.back());
  }
  // Undoes from the last step to the first. Each export has to equal the one taken at that point
  // on the way up in all fields, so a step that restores too little or too much is found by name.
  for (size_t i = exports.size() - 1; i > 0; --i) {
    SCOPED_TRACE(steps[i - 1].What);
    fDocument->PerformUndo(1);
    EXPECT_EQ(exported(), exports[i - 1]);
  }
}

// A static export of one instance carries what its Instances tab sets in
// OS/2 and what the Masters tab sets in hhea; each edit is one step, and
// undoing it gives the export before it back.
TEST_F(FontPropertiesInstances, StaticInstanceExportCarriesEachEditAndEachUndo) {
  TFontPropertiesFrame& f = *fFrame;
  TTempFolder folder("vc-font-properties-static");
  int instance = -1;
  for (int i = 0; i < Instances().Count(); ++i) {
    // Includes one instance and leaves the others out, so each export makes a single file. If the
    // font had no instance of this name, the assertion below would stop the test.
    Instances()[i].Include = Instances()[i].StyleName.DefaultName() == "Semi Bold";
    if (Instances()[i].Include) instance = i;
  }
  ASSERT_GE(instance, 0);
  int run = 0;
  auto exported = [&] {
    // Each export goes to a numbered folder of its own. With a shared folder, files of an earlier
    // run would be counted again.
    const std::string out = folder.Path() + "/" + std::to_string(run++);
    std::filesystem::create_directories(out);
    TIniFileTTFExportOptions options(fDocument->Project().ExportSettings(), "options.ttf");
    options.ExportVar = TExportVar::evAllInstances;
    TOpenTypeExporter exporter(fDocument->FontContainer(), options, nullptr);
    exporter.ExportToFolder(out);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(out)) files.push_back(entry.path().string());
    std::map<std::string, std::string> fields;
    EXPECT_EQ(files.size(), 1u);
    // Without exactly one file there is nothing certain to read, so the fields stay empty and the
    // comparisons after it fail.
    if (files.size() != 1) return fields;
    const TOracleResult dump = RunOracle("dialogs_qt/oracle/font_properties_tabs_fields.py", {files[0]});
    EXPECT_EQ(dump.Status, 0);
    for (const std::string& line : dump.Lines()) fields[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    EXPECT_EQ(fields.count("instance0"), 0u) << "a static font has no fvar";
    return fields;
  };
  // Expected names the fields an edit should change. The rest of the export must stay as it was
  // before the edit.
  struct TEdit {
    const char* What;
    std::function<bool()> Do;
    std::map<std::string, std::string> Expected;
  };
  // The order matters here as well: the subclass list depends on the class chosen before it, and
  // the fifth PANOSE digit is set on top of the four typed ones. The line gap comes last because
  // it moves to another tab.
  const TEdit edits[] = {
      {"typed weight class",
       [&] {
         f.cbInstanceWeightClass->setEditText(QStringLiteral("450"));
         return Commit(*f.cbInstanceWeightClass);
       },
       {{"usWeightClass", "450"}}},
      {"chosen weight class",
       [&] { return Choose(*f.cbInstanceWeightClass, f.cbInstanceWeightClass->findText(QStringLiteral("700 - Bold"))); },
       {{"usWeightClass", "700"}}},
      {"family class", [&] { return Choose(*f.cbFamilyClass, 8); }, {{"sFamilyClass", "8:0"}}},
      {"family subclass", [&] { return Choose(*f.cbFamilySubclass, 11); }, {{"sFamilyClass", "8:15"}}},
      {"typed PANOSE", [&] { return Type(*f.edPanose, QStringLiteral("2-11-6-9")); },
       {{"panose", "2 11 6 9 0 0 0 0 0 0"}}},
      {"PANOSE digit", [&] { return Choose(*f.cbPanoseDigits[4], 3); }, {{"panose", "2 11 6 9 3 0 0 0 0 0"}}},
      {"line gap of every master",
       [&] {
         f.pcMain->setCurrentWidget(f.pnlMasters);
         // Every master row, the first plainly, the others with Ctrl.
         QTreeView& list = *f.lvMasters;
         for (int row = 0; row < RowCount(list); ++row)
           QTest::mouseClick(list.viewport(), Qt::LeftButton, row == 0 ? Qt::NoModifier : Qt::ControlModifier,
                             RowPoint(list, row));
         return Type(Box("edMasterLineGap"), QStringLiteral("120"));
       },
       {{"hheaLineGap", "120"}}},
  };
  SelectInstances({instance});
  std::vector<std::map<std::string, std::string>> exports = {exported()};
  EXPECT_EQ(exports[0].at("usWeightClass"), "600");
  EXPECT_EQ(exports[0].at("hheaLineGap"), "0");
  for (const TEdit& edit : edits) {
    SCOPED_TRACE(edit.What);
    const int steps = Steps();
    ASSERT_TRUE(edit.Do());
    f.SetData();
    EXPECT_EQ(Steps(), steps + 1);
    // Starts from the previous export and replaces the named fields, so an edit that also changed
    // another field would fail the comparison.
    std::map<std::string, std::string> expected = exports.back();
    for (const auto& [key, value] : edit.Expected) expected[key] = value;
    exports.push_back(exported());
    EXPECT_EQ(exports.back(), expected);
  }
  for (size_t i = exports.size() - 1; i > 0; --i) {
    SCOPED_TRACE(edits[i - 1].What);
    fDocument->PerformUndo(1);
    EXPECT_EQ(exported(), exports[i - 1]);
  }
}

// A font without axes has room for one instance. The list is emptied first so that both sides of
// the rule can be seen.
TEST_F(FontPropertiesFrame, AStaticFontWithOneInstanceCanNeitherAddNorDeleteOne) {
  TFontPropertiesFrame& f = *fFrame;
  TVarInstances& instances = fDocument->FontContainer().VarInstances();
  // Without an instance one can be added; with one, neither command.
  while (instances.Count() > 0) instances.DeleteInstance(0);
  f.SetData();
  EXPECT_TRUE(f.btnInstancesAdd->isEnabled());
  EXPECT_FALSE(f.btnInstancesGenerate->isEnabled());
  // The instance is selected, so the delete button cannot be disabled for want of a selection; it
  // is disabled because it is the font's one instance.
  instances.AddInstance()->Selected = true;
  f.SetData();
  EXPECT_EQ(f.pcMain->tabText(f.pcMain->indexOf(f.pnlInstances)), QStringLiteral("1 Instance"));
  EXPECT_FALSE(f.btnInstancesAdd->isEnabled());
  EXPECT_FALSE(f.btnInstancesDelete->isEnabled());
  EXPECT_FALSE(f.btnInstancesGenerate->isEnabled());
  // No axes, so there are no columns beyond the two fixed ones.
  EXPECT_EQ(ColumnCount(*f.lvInstances), 2);
}

TEST_F(FontPropertiesFrame, AStaticFontWithItsMasterCannotAddAnother) {
  TFontPropertiesFrame& f = *fFrame;
  const int masters = fDocument->FontContainer().FontMasters().Count();
  // Written so that it holds for a font with or without a master: adding is allowed exactly when
  // there is none.
  EXPECT_EQ(f.btnMastersAdd->isEnabled(), masters == 0);
  EXPECT_EQ(ColumnCount(*f.lvMasters), 2);
  // The caption uses the singular for one master and the number with the plural otherwise,
  // including zero.
  EXPECT_EQ(f.pcMain->tabText(f.pcMain->indexOf(f.pnlMasters)),
            masters == 1 ? QStringLiteral("1 Master") : QStringLiteral("%1 Masters").arg(masters));
}

}  // namespace
}  // namespace vc

#include "font_properties_frame_test.moc"
