// The anchors panel over Amiri (fonts-hosny-amiri), driven through its
// tree and toolbar: its rows are the mark-to-base anchors fontTools reads
// from the font's GPOS, selecting rows sets the glyph's anchor selection,
// cells edit X and Y after the tree's edit has ended, and the toolbar
// follows the selection and the layer. The main window is a double.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>

#include <set>
#include <sstream>
#include <tuple>

#include "../support/oracle.h"
#include "document/true_type_font_manager.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_selection.h"
#include "overview_test_support.h"
#include "runtime/utils_exceptions.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/qt/frames_anchormanager.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";

// Dialog requests are recorded instead of opened, but ModifyAnchor also forwards to the real
// document. A cell edit in a test therefore changes the imported font and leaves a real undo step.
class TAnchorsHostDouble : public IAnchorsPanelHost {
public:
  int32_t Counter() override { return Count; }
  // A counter taken before Count was raised no longer matches, which is how a test makes the
  // panel's rows stale.
  bool IsAvailableAt(int32_t aCounter) override { return aCounter == Count; }
  TTrueTypeFontManager* FontManager() override { return Document; }
  TGlyphContainer* SelectedGlyph() override { return Glyph; }
  TBaseLayer* BaseLayer() override { return Layer; }
  TGlyphLayerDesignHelper* HelperLayer() override { return nullptr; }
  void ShowAddAnchor(TGlyphContainer&, TBaseLayer&, int32_t aX, int32_t aY) override { Adds.push_back({aX, aY}); }
  void EditAnchor(TGlyphContainer&, TFontMaster&, const TAnchorViewEntry& aEntry, int32_t, int32_t) override {
    Edits.push_back(aEntry);
  }
  void ShowAnchorManager() override {}
  void ToggleShowAnchors() override {}
  void ToggleLockAnchors() override {}
  void ModifyAnchor(const TChangeAnchor& aChange) override {
    Modified.push_back(aChange);
    // The throw comes after recording and before the document is touched, so a failed edit is
    // still visible in Modified while the anchor keeps its value.
    if (!Failure.empty()) throw Exception(Failure);
    Document->ModifyAnchor(*aChange.Glyph, *aChange.Master, aChange.Entry.AnchorClassIndex, aChange.Entry.Mark,
                           aChange.Entry.ComponentIndex, aChange.X, aChange.Y);
  }

  int32_t Count = 1;
  // The pointers are borrowed: the document belongs to the suite, and the glyph and layer belong
  // to the document.
  TTrueTypeFontManager* Document = nullptr;
  TGlyphContainer* Glyph = nullptr;
  TBaseLayer* Layer = nullptr;
  // Empty lets edits through; other text becomes the message of the exception that ModifyAnchor
  // throws.
  std::string Failure;
  std::vector<TPoint> Adds;
  std::vector<TAnchorViewEntry> Edits;
  std::vector<TChangeAnchor> Modified;
};

class AnchorsPanel : public ::testing::Test {
protected:
  // The oracle run and the font import happen once and are shared by the whole suite. A test that
  // changes an anchor must undo it, or later tests compare against altered coordinates.
  static void SetUpTestSuite() {
    sOracle = RunOracleCached(VC_SOURCE_DIR "/tests/views_qt/oracle/markbase_anchors.py", {kAmiri});
    // Ownership moves to the raw static pointer, which TearDownTestSuite deletes.
    sDocument = ImportDocument(kAmiri).release();
  }
  static void TearDownTestSuite() {
    delete sDocument;
    sDocument = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so a missing oracle result shows
    // its output instead of a chain of empty comparisons.
    ASSERT_EQ(sOracle.Status, 0) << sOracle.Output;
    fHost.Document = sDocument;
    fHost.Layer = sDocument->FontContainer().FontMasters().DefaultMaster();
    fFrame = std::make_unique<TAnchorManagerFrame>(fHost);
    fFrame->OnEditError = [this](const std::string& aMessage) { Errors.push_back(aMessage); };
    fFrame->resize(320, 300);
    fFrame->show();
  }
  // The oracle's anchors by glyph name.
  std::vector<std::pair<std::string, std::set<std::tuple<std::string, int, int>>>> Expected() const {
    // The oracle prints words separated by white space: "glyph" and a name open a group, and each
    // following triple is a kind with X and Y. For example, "glyph g Base 10 20 Mark 5 6" gives
    // one entry "g" holding two tuples. The first word must be "glyph", because a triple is added
    // to the last group opened.
    std::vector<std::pair<std::string, std::set<std::tuple<std::string, int, int>>>> result;
    std::istringstream lines(sOracle.Output);
    std::string word;
    while (lines >> word) {
      if (word == "glyph") {
        result.emplace_back();
        lines >> result.back().first;
        continue;
      }
      int x = 0, y = 0;
      lines >> x >> y;
      // Being a set, the group ignores print order and merges identical anchors, which matches how
      // the rows are collected for comparison.
      result.back().second.insert({word, x, y});
    }
    return result;
  }
  TGlyphContainer* Show(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    sDocument->FontContainer().GlyphByName(aName, glyph);
    EXPECT_NE(glyph, nullptr) << aName;
    // The host must offer the new glyph before SetData runs, since the panel asks the host for the
    // selected glyph.
    fHost.Glyph = glyph;
    if (glyph) glyph->ClearAnchorSelection();
    // A new counter value before SetData presents the switch as a changed document state, and
    // SetData then brings the rows up to date with it.
    ++fHost.Count;
    fFrame->SetData(false);
    return glyph;
  }
  void SelectRows(std::initializer_list<int> aRows) {
    QItemSelection rows;
    QAbstractItemModel* model = fFrame->Tree().model();
    // Columns 0 to 3 are selected together, so each requested row counts as a full row in
    // selectedRows().
    for (int r : aRows) rows.select(model->index(r, 0), model->index(r, 3));
    fFrame->Tree().selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    fFrame->UpdateActions();
  }
  QString Cell(int aRow, int aColumn) {
    return fFrame->Tree().model()->index(aRow, aColumn).data().toString();
  }

  static TOracleResult sOracle;
  static TTrueTypeFontManager* sDocument;
  TAnchorsHostDouble fHost;
  // Declared after fHost, so the frame is destroyed before the host it was constructed with.
  std::unique_ptr<TAnchorManagerFrame> fFrame;
  std::vector<std::string> Errors;
};
TOracleResult AnchorsPanel::sOracle;
TTrueTypeFontManager* AnchorsPanel::sDocument = nullptr;

TEST_F(AnchorsPanel, RowsOfABaseAndAMarkGlyphAreTheFontsMarkToBaseAnchors) {
  const auto expected = Expected();
  ASSERT_EQ(expected.size(), 2u);
  for (const auto& [name, anchors] : expected) {
    Show(name);
    std::set<std::tuple<std::string, int, int>> shown;
    QAbstractItemModel* model = fFrame->Tree().model();
    // Rows of other kinds are left out, because the oracle lists mark-to-base anchors alone. The
    // comparison below is on equality, so both a lost and an invented anchor fail.
    for (int r = 0; r < model->rowCount(); ++r)
      if (Cell(r, 1) == "Base" || Cell(r, 1) == "Mark")
        shown.insert({Cell(r, 1).toStdString(), Cell(r, 2).toInt(), Cell(r, 3).toInt()});
    EXPECT_EQ(shown, anchors) << name;
    for (int r = 0; r < model->rowCount(); ++r) EXPECT_FALSE(Cell(r, 0).isEmpty()) << name << " row " << r;
  }
}

TEST_F(AnchorsPanel, SelectedRowsBecomeTheGlyphsAnchorSelection) {
  TGlyphContainer* glyph = Show(Expected()[0].first);
  ASSERT_GE(fFrame->View().size(), 2u);
  QAction* edit = fFrame->Action("acEdit");
  QAction* del = fFrame->Action("acDeleteAnchor");
  EXPECT_TRUE(fFrame->Action("acAddAnchor")->isEnabled());
  EXPECT_FALSE(del->isEnabled());
  SelectRows({0});
  EXPECT_EQ(glyph->AnchorSelection().Count(), 1);
  EXPECT_TRUE(edit->isEnabled());
  SelectRows({0, 1});
  ASSERT_EQ(glyph->AnchorSelection().Count(), 2);
  // An anchor is identified by class index, mark and component index together, so the check uses
  // all three and not the row number.
  for (int r = 0; r < 2; ++r) {
    const TAnchorViewEntry& e = fFrame->View()[static_cast<size_t>(r)].Entry;
    EXPECT_TRUE(glyph->AnchorSelection().AnchorSelectionExists(e.AnchorClassIndex, e.Mark, e.ComponentIndex));
  }
  // Editing needs a single anchor, while deleting accepts several.
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_TRUE(del->isEnabled());
  // Rebuilding keeps the rows selected as the glyph says.
  fFrame->SetData(true);
  EXPECT_EQ(fFrame->Tree().selectionModel()->selectedRows().size(), 2);
  // Another document made active: the rows are stale and nothing acts.
  ++fHost.Count;
  // The counter moved without a SetData, so the rows still belong to the earlier value.
  fFrame->UpdateActions();
  EXPECT_FALSE(fFrame->Action("acAddAnchor")->isEnabled());
  // Called directly because a disabled action would not trigger; this exercises the check inside
  // the handler.
  fFrame->acAddAnchorExecute();
  EXPECT_TRUE(fHost.Adds.empty());
}

TEST_F(AnchorsPanel, CellsApplyChangedIntegersAfterTheEditOnly) {
  TGlyphContainer* glyph = Show(Expected()[0].first);
  ASSERT_FALSE(fFrame->View().empty());
  // A copy, not a reference, since applying an edit may rebuild the view while the old X and Y are
  // still needed.
  const TAnchorViewRow row = fFrame->View()[0];
  QAbstractItemModel* model = fFrame->Tree().model();
  EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
  for (const std::string& same : {std::string("abc"), std::string(), std::to_string(row.X)}) {
    model->setData(model->index(0, 2), QString::fromStdString(same));
    // Edits are applied from the event loop, so a wrongly posted one would have to arrive here.
    QApplication::processEvents();
  }
  EXPECT_TRUE(fHost.Modified.empty()) << "a non-number or the same value posts nothing";

  model->setData(model->index(0, 3), QStringLiteral("123"));
  EXPECT_TRUE(fHost.Modified.empty()) << "applied after the tree's edit";
  QApplication::processEvents();
  ASSERT_EQ(fHost.Modified.size(), 1u);
  EXPECT_EQ(fHost.Modified[0].X, row.X);
  EXPECT_EQ(fHost.Modified[0].Y, 123);
  TOTGPOSAnchor* anchor = sDocument->FontContainer().FeatureSet().Anchors().FindAnchor(
      glyph, row.Entry.AnchorClassIndex, row.Entry.Mark, row.Entry.ComponentIndex, fHost.Layer);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->YCoord(), 123);
  // Undoing also restores the shared document for the tests that follow.
  sDocument->UndoRedoRepeat().PerformUndo();
  EXPECT_EQ(anchor->YCoord(), row.Y) << "one undo step";
}

TEST_F(AnchorsPanel, AFailedEditIsReportedAndTheRowsShowTheRealValue) {
  Show(Expected()[0].first);
  ASSERT_FALSE(fFrame->View().empty());
  const int32_t before = fFrame->View()[0].X;
  fHost.Failure = "The anchor could not be moved";
  QAbstractItemModel* model = fFrame->Tree().model();
  // The offset guarantees a changed value; an equal one would post nothing and never reach the
  // failure.
  model->setData(model->index(0, 2), QString::number(before + 40));
  QApplication::processEvents();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "The anchor could not be moved");
  EXPECT_EQ(Cell(0, 2).toInt(), before);
}

TEST_F(AnchorsPanel, EditAndAddGoToTheDocumentsDialogs) {
  Show(Expected()[0].first);
  ASSERT_FALSE(fFrame->View().empty());
  SelectRows({0});
  // The current index is set besides the selection, so that the row to edit is unambiguous.
  fFrame->Tree().setCurrentIndex(fFrame->Tree().model()->index(0, 0));
  fFrame->Action("acEdit")->trigger();
  ASSERT_EQ(fHost.Edits.size(), 1u);
  EXPECT_EQ(fHost.Edits[0], fFrame->View()[0].Entry);
  fFrame->Action("acAddAnchor")->trigger();
  ASSERT_EQ(fHost.Adds.size(), 1u);
  EXPECT_EQ(fHost.Adds[0], (TPoint{0, 0}));
}

}  // namespace
}  // namespace vc
