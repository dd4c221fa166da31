// The transform script editor driven as a user drives it: the range boxes
// for static and variable fonts, adding from the tree by button and double
// click, the page of the previous entry stored on every change of entry,
// removing and moving entries, the angle sign, code points in the user's
// notation, the dependent fields, OK storing the page being edited, the
// kinds without settings kept through a save, Clear's question, dropped
// and damaged script files, and the script kept between two uses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialogs/qt/transform_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_numbers.h"
#include "support/requires.h"
#include "tools/transform_features_effects.h"
#include "tools/transform_features_glyph.h"
#include "tools/transform_features_metrics.h"
#include "tools/transform_features_outline.h"
#include "tools/transform_program.h"

namespace vc {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// Reads in binary mode, so that comparing two files compares their exact bytes. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces any earlier content. The stream closes on return, so the file is complete before the
// form reads it.
void WriteAll(const std::string& aPath, const std::string& aText) {
  std::ofstream out(aPath, std::ios::binary);
  out << aText;
}

// A script file of the given operation elements.
std::string ScriptText(const std::string& aOperations) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data><TransformScript>" + aOperations +
         "</TransformScript></Data>\n";
}

// Drives one form at a time through real mouse and key events. Entries reads what the script list
// shows and Script what the operations say of themselves, so comparing the two shows whether the
// list still matches the program behind it.
class TransformFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(fDir);
    // Messages are recorded and answered at once, so no box waits for a user. A question that
    // offers Yes gets fAnswer, any other message gets OK.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons aButtons, int) {
      fMessages.push_back(aMessage);
      return aButtons.Contains(TMsgDlgBtn::mbYes) ? fAnswer : static_cast<int>(mrOk);
    });
    std::string stored;
    // Removes the script kept from an earlier use, so that a test starts with an empty one.
    // Removing a file that does not exist is no error.
    TSystemUtils::GetDataPath("", "CurrentTransformProgram.xml", stored);
    fs::remove(stored);
  }
  void TearDown() override {
    // The form goes first, while the message function, which captures this fixture, is still in
    // place.
    fForm.reset();
    SetMessageDlgFunction({});
    // One test switches the notation to 0; setting it back keeps that from reaching the tests
    // after it.
    SetCodePointNotation(1);
    fs::remove_all(fDir);
  }

  // Replaces the form of an earlier call. The new form is constructed before the old one is
  // destroyed, but it is initialized after that. The glyph count and the font are set before
  // Initialize because the range boxes are filled from them.
  TTransformForm& Open(int32_t aSelected = 0, TFontContainer* aFont = nullptr) {
    fForm = std::make_unique<TTransformForm>(fSettings);
    fForm->SelectedGlyphListCount = aSelected;
    fForm->fFontContainer = aFont ? aFont : &fFont;
    fForm->Initialize();
    fForm->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(fForm.get()));
    return *fForm;
  }

  // Searches all levels of the tree and expects the caption exactly once. A missing caption fails
  // the test and gives null.
  QTreeWidgetItem* Node(const std::string& aCaption) {
    const QList<QTreeWidgetItem*> found =
        fForm->tvAvailableFeatures->findItems(QString::fromStdString(aCaption), Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1) << aCaption;
    return found.isEmpty() ? nullptr : found.first();
  }
  QPoint NodePoint(QTreeWidgetItem* aNode) {
    // The item is scrolled into view first, since the rectangle is in viewport coordinates and a
    // click outside the viewport would miss it.
    fForm->tvAvailableFeatures->scrollToItem(aNode);
    return fForm->tvAvailableFeatures->visualItemRect(aNode).center();
  }
  void ClickNode(const std::string& aCaption) {
    // An item view takes its mouse events through its viewport, so the click is sent there and not
    // to the tree itself.
    QTest::mouseClick(fForm->tvAvailableFeatures->viewport(), Qt::LeftButton, {}, NodePoint(Node(aCaption)));
  }
  void DoubleClickNode(const std::string& aCaption) {
    QTest::mouseDClick(fForm->tvAvailableFeatures->viewport(), Qt::LeftButton, {}, NodePoint(Node(aCaption)));
  }
  // Picks the operation in the tree and presses the add button.
  void Add(const std::string& aCaption) {
    ClickNode(aCaption);
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(fForm->sbAdd->isEnabled()) << aCaption;
    QTest::mouseClick(fForm->sbAdd, Qt::LeftButton);
  }
  QPoint EntryPoint(int aRow) { return fForm->lbProgram->visualItemRect(fForm->lbProgram->item(aRow)).center(); }
  void ClickEntry(int aRow) { QTest::mouseClick(fForm->lbProgram->viewport(), Qt::LeftButton, {}, EntryPoint(aRow)); }
  void Type(QWidget* aEdit, const std::string& aText) {
    aEdit->setFocus();
    // Ctrl+A selects the old content, so the typed text replaces it whatever the field held.
    QTest::keyClick(aEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(aEdit, QString::fromStdString(aText));
  }
  // Pages are told apart by object name, which does not depend on their order in the stack.
  std::string Page() const { return fForm->pcFeatureSettings->currentWidget()->objectName().toStdString(); }
  V Entries() const {
    V texts;
    for (int i = 0; i < fForm->lbProgram->count(); ++i) texts.push_back(fForm->lbProgram->item(i)->text().toStdString());
    return texts;
  }
  // Builds the texts from the program itself, not from the list widget.
  V Script() const {
    V texts;
    const TTransformProgram& program = *fForm->TransformProgram();
    for (int i = 0; i < program.Count(); ++i) texts.push_back(program.Get(i)->ToShortString());
    return texts;
  }
  template <class T>
  T& Op(int aIndex) {
    // The entry at aIndex must be a T. The value returned is the stored operation, so a test can
    // see whether an edit is still only in the page's controls.
    auto* op = dynamic_cast<T*>(fForm->TransformProgram()->Get(aIndex));
    EXPECT_NE(op, nullptr);
    return *op;
  }
  // Drops aUrls on the script list with the given offered actions.
  bool Drop(const QList<QUrl>& aUrls, Qt::DropActions aActions = Qt::CopyAction) {
    // The enter event comes before the drop, as in a real drag. Both are sent synchronously, so
    // the data may live on the stack.
    QMimeData data;
    data.setUrls(aUrls);
    QWidget* viewport = fForm->lbProgram->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, aActions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, aActions, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    // The drop counts as taken only if it was accepted and its final action is a copy.
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
  }

  TAppSettings fSettings;
  TFontContainer fFont;
  std::unique_ptr<TTransformForm> fForm;
  V fMessages;
  int fAnswer = mrYes;
  // The process number in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::string fDir = (fs::temp_directory_path() / ("vc-transform-" + std::to_string(getpid()))).string();
};

TEST_F(TransformFormTest, RangeBoxesFollowTheSelectionAndTheFontKind) {
  Open(0);
  // With no glyph selected there is nothing to choose between, so the box is fixed on "All".
  EXPECT_EQ(fForm->cbRangeGlyphs->currentText(), "All");
  EXPECT_FALSE(fForm->cbRangeGlyphs->isEnabled());
  // The fixture's own font gives no choice of layers: box and label are hidden and the target
  // falls back to the active layer.
  EXPECT_FALSE(fForm->cbRangeLayers->isVisible());
  EXPECT_FALSE(fForm->lblRangeLayers->isVisible());
  EXPECT_EQ(fForm->GetTarget(), TSelectionTarget::stActiveLayer);
  EXPECT_EQ(Page(), "tsNone");
  EXPECT_EQ(fForm->windowTitle(), "Transform Wizard");
  EXPECT_TRUE(fForm->btnHelp->isHidden());

  VC_REQUIRE_FILE(testing::kInterVar);
  std::unique_ptr<TFontContainer> inter = testing::ImportFont(testing::kInterVar);
  Open(3, inter.get());
  // Three selected glyphs make "Selected" the first choice, and the box can now be changed.
  EXPECT_EQ(fForm->cbRangeGlyphs->currentText(), "Selected");
  EXPECT_TRUE(fForm->cbRangeGlyphs->isEnabled());
  ASSERT_TRUE(fForm->cbRangeLayers->isVisible());
  // Ties the position of an item in the layer box to the target it stands for, so reordering the
  // items would be noticed.
  for (const auto& [item, target] : {std::pair{0, TSelectionTarget::stActiveLayer},
                                     std::pair{1, TSelectionTarget::stVisibleLayers},
                                     std::pair{2, TSelectionTarget::stAllLayers}}) {
    fForm->cbRangeLayers->setCurrentIndex(item);
    EXPECT_EQ(fForm->GetTarget(), target) << item;
  }
}

TEST_F(TransformFormTest, TreeOffersTheGroupsAndAddsOnlyOperations) {
  Open();
  QTreeWidget& tree = *fForm->tvAvailableFeatures;
  V groups;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) groups.push_back(tree.topLevelItem(i)->text(0).toStdString());
  EXPECT_EQ(groups, (V{"Characters and Glyphs", "Outlines", "Metrics", "Effects", "Other"}));
  V outlines;
  for (int i = 0; i < tree.topLevelItem(1)->childCount(); ++i)
    outlines.push_back(tree.topLevelItem(1)->child(i)->text(0).toStdString());
  EXPECT_EQ(outlines, (V{"Position", "Move", "Rotate", "Scale", "Mirror", "Skew", "On/Off Curve", "Join Contours",
                         "Optimize", "Fix Contour Direction", "Round X/Y Coordinates"}));
  // These two kinds are not offered in the tree, although a script file may hold them;
  // KindsWithoutSettingsLoadAndSaveUnchanged covers that.
  EXPECT_TRUE(tree.findItems("Left Side Bearing", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
  EXPECT_TRUE(tree.findItems("Random On/Off Curve", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());

  // A group caption is not an operation: the add button stays off and a double click adds nothing.
  ClickNode("Outlines");
  EXPECT_FALSE(fForm->sbAdd->isEnabled());
  DoubleClickNode("Outlines");
  EXPECT_EQ(fForm->lbProgram->count(), 0);
  EXPECT_FALSE(fForm->sbSave->isEnabled());

  // The single click only selects and the double click adds, so the two together must give exactly
  // one entry.
  ClickNode("Complete Composites");
  DoubleClickNode("Complete Composites");
  ASSERT_EQ(fForm->lbProgram->count(), 1);
  EXPECT_EQ(Page(), "tsGlyphCompleteComposites");
  EXPECT_EQ(fForm->cbCompleteCompositesMechanism->currentText(), "Auto");
  EXPECT_EQ(Op<TTransformFeatureGlyphCompleteComposites>(0).Mechanism, 0);
  EXPECT_TRUE(fForm->sbSave->isEnabled());
  EXPECT_TRUE(fForm->sbRemove->isEnabled());
  // A sole entry has no neighbour to change places with.
  EXPECT_FALSE(fForm->sbMoveUp->isEnabled());
  EXPECT_FALSE(fForm->sbMoveDown->isEnabled());
}

TEST_F(TransformFormTest, AddingStoresThePreviousPageAndRemovingSelectsTheNeighbour) {
  Open();
  Add("Move");
  ASSERT_EQ(Page(), "tsOutlinesMove");
  Type(fForm->seOutlinesMoveHorizontal, "40");
  // Nothing reaches the operation before another entry is chosen.
  EXPECT_EQ(Op<TTransformFeatureOutlineMove>(0).Horizontal, 0);
  // Adding makes another entry current, and that change is what stores the 40 typed on the Move
  // page.
  Add("Scale");
  EXPECT_EQ(Page(), "tsOutlinesScale");
  EXPECT_EQ(Op<TTransformFeatureOutlineMove>(0).Horizontal, 40);
  EXPECT_EQ(Entries(), Script());
  EXPECT_EQ(fForm->lbProgram->currentRow(), 1);
  Add("Bold");
  EXPECT_EQ(Entries(), Script());
  ASSERT_EQ(Script().size(), 3u);

  // Moving keeps the operation; the list follows the script.
  ClickEntry(0);
  EXPECT_EQ(Page(), "tsOutlinesMove");
  EXPECT_EQ(fForm->seOutlinesMoveHorizontal->value(), 40);
  // The script goes from Move, Scale, Bold to Scale, Move, Bold, and the selection moves along to
  // row 1.
  QTest::mouseClick(fForm->sbMoveDown, Qt::LeftButton);
  EXPECT_EQ(fForm->lbProgram->currentRow(), 1);
  EXPECT_EQ(fForm->TransformProgram()->Get(1)->Feature(), TFeature::fOutlineMove);
  EXPECT_EQ(Entries(), Script());
  // The second move gives Scale, Bold, Move. The entry is now last, so only the way up stays open.
  QTest::mouseClick(fForm->sbMoveDown, Qt::LeftButton);
  EXPECT_FALSE(fForm->sbMoveDown->isEnabled());
  EXPECT_TRUE(fForm->sbMoveUp->isEnabled());
  EXPECT_EQ(fForm->TransformProgram()->Get(2)->Feature(), TFeature::fOutlineMove);
  // The moved entry's edits still reach it.
  Type(fForm->seOutlinesMoveVertical, "-7");
  // Choosing another entry stores the page. The -7 must go to index 2, where the operation is now,
  // and not to the row it had before.
  ClickEntry(0);
  EXPECT_EQ(Op<TTransformFeatureOutlineMove>(2).Vertical, -7);
  EXPECT_EQ(Entries(), Script());

  // A double click removes the entry; the one at its place is shown.
  QTest::mouseDClick(fForm->lbProgram->viewport(), Qt::LeftButton, {}, EntryPoint(0));
  ASSERT_EQ(Script().size(), 2u);
  EXPECT_EQ(fForm->lbProgram->currentRow(), 0);
  EXPECT_EQ(Page(), "tsEffectsBold");
  EXPECT_EQ(Entries(), Script());
  // Removing the last entry selects the new last one.
  ClickEntry(1);
  // Move was the last entry. No entry follows to take its row, so the selection steps back to
  // Bold.
  QTest::mouseClick(fForm->sbRemove, Qt::LeftButton);
  EXPECT_EQ(fForm->lbProgram->currentRow(), 0);
  EXPECT_EQ(Page(), "tsEffectsBold");
  QTest::mouseClick(fForm->sbRemove, Qt::LeftButton);
  EXPECT_EQ(fForm->lbProgram->count(), 0);
  EXPECT_EQ(fForm->TransformProgram()->Count(), 0);
  EXPECT_EQ(Page(), "tsNone");
  // An empty script has nothing to remove, move or save, while loading and clearing stay
  // available.
  for (QToolButton* b : {fForm->sbRemove, fForm->sbMoveUp, fForm->sbMoveDown, fForm->sbSave})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(fForm->sbLoad->isEnabled());
  EXPECT_TRUE(fForm->sbClear->isEnabled());
}

TEST_F(TransformFormTest, AnglesAreStoredNegatedAndOkStoresThePageBeingEdited) {
  const std::string file = fDir + "/angles.xml";
  // The two elements give one angle of each sign, so the change of sign is seen both ways: 15 is
  // shown as -15 and -12 as 12.
  WriteAll(file, ScriptText("<OutlineRotate><Angle2>15</Angle2></OutlineRotate>"
                            "<EffectsItalic><Angle>-12</Angle></EffectsItalic>"));
  Open();
  fForm->LoadProgram(file);
  EXPECT_EQ(Page(), "tsOutlinesRotate");
  EXPECT_DOUBLE_EQ(fForm->seOutlinesRotateAngle->value(), -15);
  EXPECT_EQ(fForm->seOutlinesRotateAngle->decimals(), 4);
  ClickEntry(1);
  EXPECT_DOUBLE_EQ(fForm->seEffectsItalicAngle->value(), 12);

  Add("Rotate");
  Type(fForm->seOutlinesRotateAngle, "30");
  // No other entry is chosen after typing, so the -30 can reach the operation only if OK itself
  // stores the page.
  QTest::mouseClick(fForm->btnOk, Qt::LeftButton);
  EXPECT_EQ(fForm->result(), mrOk);
  EXPECT_DOUBLE_EQ(Op<TTransformFeatureOutlineRotate>(2).Angle, -30);
  // The entry's text in the list is renewed as well when the page is stored.
  EXPECT_EQ(fForm->lbProgram->item(2)->text().toStdString(), Op<TTransformFeatureOutlineRotate>(2).ToShortString());
}

TEST_F(TransformFormTest, CodePointsShowInTheUsersNotationAndAreStoredInHex) {
  const std::string file = fDir + "/codes.xml";
  WriteAll(file, ScriptText("<GlyphOverrideRange><Characters>$41-$43, $20AC</Characters></GlyphOverrideRange>"));
  // Notation 0 shows decimal numbers: $41 becomes 65, $43 becomes 67 and $20AC becomes 8364.
  SetCodePointNotation(0);
  Open();
  fForm->LoadProgram(file);
  ASSERT_EQ(Page(), "tsGlyphOverrideRangeByCodepoints");
  EXPECT_EQ(fForm->edGlyphOverrideRangeCharacters->text().toStdString(), "65-67, 8364");
  // Adding an entry stores the first page, which turns its decimal text back into the same hex
  // text the file had.
  Add("Insert Characters");
  EXPECT_EQ(Op<TTransformFeatureGlyphOverrideRangeByCodepoints>(0).Characters, "$41-$43, $20AC");

  // Validate folds repetitions and runs, in the same notation, and counts.
  Type(fForm->edGlyphInsertCharactersCharacters, "97 98 99 97 100");
  QTest::mouseClick(fForm->findChild<QPushButton*>("btnGlyphInsertCharactersValidate"), Qt::LeftButton);
  EXPECT_EQ(fForm->edGlyphInsertCharactersCharacters->text().toStdString(), "97-100");
  EXPECT_EQ(fMessages, V{"Number of characters: 4"});

  // A text that does not parse keeps the dialog open on OK and the old value.
  fMessages.clear();
  // "zz" is no number, so the whole text is refused, although the 97 before it is good.
  Type(fForm->edGlyphInsertCharactersCharacters, "97 zz");
  QTest::mouseClick(fForm->btnOk, Qt::LeftButton);
  EXPECT_EQ(fMessages.size(), 1u);
  EXPECT_TRUE(fForm->isVisible());
  // Still empty: the "97-100" that Validate wrote went into the field only, and the failed OK
  // stored nothing.
  EXPECT_EQ(Op<TTransformFeatureGlyphInsertCharacters>(1).Characters, "");
  // After the text is corrected, the same dialog can be confirmed. 97 is $61 and 100 is $64.
  Type(fForm->edGlyphInsertCharactersCharacters, "97-100");
  QTest::mouseClick(fForm->btnOk, Qt::LeftButton);
  EXPECT_EQ(fForm->result(), mrOk);
  EXPECT_EQ(Op<TTransformFeatureGlyphInsertCharacters>(1).Characters, "$61-$64");
}

TEST_F(TransformFormTest, DependentFieldsFollowTheirSelectors) {
  const std::string file = fDir + "/dependent.xml";
  // The values are chosen to differ from one entry to the next, so that fields are seen both
  // enabled and disabled straight after loading.
  WriteAll(file, ScriptText("<OutlinePosition><Coverage>1</Coverage><AroundCorner>8</AroundCorner></OutlinePosition>"
                            "<OutlineScale><AroundType>3</AroundType></OutlineScale>"
                            "<MetricsBearings><LeftSideType>3</LeftSideType></MetricsBearings>"));
  Open();
  fForm->LoadProgram(file);
  // Right after the entry is shown.
  EXPECT_TRUE(fForm->seOutlinesPositionHorizontal->isEnabled());
  EXPECT_FALSE(fForm->seOutlinesPositionVertical->isEnabled());
  // Corner 8 in the file is the right bottom button. The state is read as a property because the
  // button is looked up as a plain widget.
  EXPECT_TRUE(fForm->findChild<QWidget*>("rbOutlinesPositionRightBottom")->property("checked").toBool());
  // Changing the coverage from 1 to 2 swaps the two fields: horizontal goes off and vertical comes
  // on.
  fForm->cbOutlinesPositionCoverage->setCurrentIndex(2);
  EXPECT_FALSE(fForm->seOutlinesPositionHorizontal->isEnabled());
  EXPECT_TRUE(fForm->seOutlinesPositionVertical->isEnabled());

  ClickEntry(1);
  EXPECT_TRUE(fForm->OutlinesScaleAround.CornerPanel->isEnabled());
  EXPECT_FALSE(fForm->OutlinesScaleAround.FixedPanel->isEnabled());
  // The corner is clicked before the type is changed, because click does nothing on a disabled
  // button.
  fForm->OutlinesScaleAround.Corner->button(0)->click();
  fForm->OutlinesScaleAround.Type->setCurrentIndex(2);
  EXPECT_FALSE(fForm->findChild<QWidget*>("rbOutlinesScaleMiddle")->isEnabled());
  EXPECT_TRUE(fForm->OutlinesScaleAround.XPos->isEnabled());
  // Leaving the entry stores its page. Corner 0 is stored too, even though type 2 has disabled the
  // corner buttons by then.
  ClickEntry(2);
  EXPECT_EQ(Op<TTransformFeatureOutlineScale>(1).AroundType, 2);
  EXPECT_EQ(Op<TTransformFeatureOutlineScale>(1).AroundCorner, 0);
  // This value was stored earlier, when the click on entry 1 left the position page.
  EXPECT_EQ(Op<TTransformFeatureOutlinePosition>(0).Coverage, 2);
  // The left side has type 3 from the file, which turns its field off; the right side was not
  // given and stays editable.
  EXPECT_FALSE(fForm->edMetricsBearingsLeft->isEnabled());
  EXPECT_TRUE(fForm->edMetricsBearingsRight->isEnabled());

  // The width takes decimals only as a percentage, and is stored rounded.
  Add("Width");
  EXPECT_EQ(fForm->edMetricsWidthWidth->decimals(), 0);
  // The type has to come first: a spin box without decimals would round 62.6 by itself, and the
  // rounding on storing would go unseen.
  fForm->cbMetricsWidthType->setCurrentIndex(3);
  EXPECT_EQ(fForm->edMetricsWidthWidth->decimals(), 4);
  fForm->edMetricsWidthWidth->setValue(62.6);
  // Choosing another entry stores the width, and 62.6 becomes 63.
  ClickEntry(0);
  EXPECT_EQ(Op<TTransformFeatureMetricsWidth>(3).Width, 63);
}

TEST_F(TransformFormTest, KindsWithoutSettingsLoadAndSaveUnchanged) {
  const std::string file = fDir + "/hidden.xml";
  {
    // The file is written by the program class itself, so an unchanged script must come out byte
    // for byte the same when it is saved again.
    TTransformProgram program;
    program.Add(CreateTransformFeature(TFeature::fMetricsLeftSideBearing));
    program.Add(CreateTransformFeature(TFeature::fEffectsRandomOnOffCurve));
    program.Add(CreateTransformFeature(TFeature::fEffectsBold));
    program.SaveToFile(file);
  }
  const std::string original = ReadAll(file);
  Open();
  fForm->LoadProgram(file);
  ASSERT_EQ(Page(), "tsMetricsLeftSideBearing");
  auto* label = fForm->pcFeatureSettings->currentWidget()->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "<No Settings>");
  ClickEntry(1);
  EXPECT_EQ(Page(), "tsEffectsRandomOnOffCurve");
  // With these clicks all three entries have been shown and left once, so the page of each has
  // been stored back before the script is saved.
  ClickEntry(2);
  ClickEntry(0);
  const std::string saved = fDir + "/saved.xml";
  fForm->SaveProgram(saved);
  EXPECT_EQ(ReadAll(saved), original);
}

TEST_F(TransformFormTest, ClearAsksAndClearsOnlyOnYes) {
  Open();
  Add("Move");
  Add("Inverse");
  // The first question is answered No, which must leave both operations in place.
  fAnswer = mrNo;
  QTest::mouseClick(fForm->sbClear, Qt::LeftButton);
  EXPECT_EQ(fMessages, V{"Are you sure you want to clear this script?"});
  EXPECT_EQ(Script().size(), 2u);
  fAnswer = mrYes;
  QTest::mouseClick(fForm->sbClear, Qt::LeftButton);
  EXPECT_EQ(fForm->TransformProgram()->Count(), 0);
  EXPECT_EQ(fForm->lbProgram->count(), 0);
  EXPECT_EQ(Page(), "tsNone");
  EXPECT_FALSE(fForm->sbSave->isEnabled());
  // Nothing stale is stored afterwards.
  Add("Mirror");
  EXPECT_EQ(Entries(), Script());
}

TEST_F(TransformFormTest, DroppedLocalFilesLoadAndDamagedOnesKeepTheScript) {
  const std::string good = fDir + "/good.xml";
  WriteAll(good, ScriptText("<OutlineMove><Horizontal>12</Horizontal></OutlineMove><EffectsInverse/>"));
  Open();
  // Gives the form a script that the good file has to replace and the refused drops have to leave
  // alone.
  Add("Skew");
  // Only a local file offered for copying is taken.
  EXPECT_FALSE(Drop({QUrl("https://example.org/good.xml")}));
  // The same good file is refused here only because the drag offers a move and no copy.
  EXPECT_FALSE(Drop({QUrl::fromLocalFile(QString::fromStdString(good))}, Qt::MoveAction));
  EXPECT_EQ(Script().size(), 1u);
  // The file replaces the script instead of adding to it: Skew is gone and the two operations of
  // the file are there.
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(good))}));
  EXPECT_EQ(fForm->lblProgram->text(), "Script (good.xml)");
  ASSERT_EQ(Script().size(), 2u);
  EXPECT_EQ(Op<TTransformFeatureOutlineMove>(0).Horizontal, 12);
  EXPECT_EQ(Page(), "tsOutlinesMove");
  EXPECT_EQ(Entries(), Script());

  const V before = Script();
  // Four kinds of damage: text cut off inside the TransformScript start tag, a document type that
  // declares an entity, an unknown element, and an angle that is no number. In the third, the
  // first operation is good, so it shows that nothing is taken over from a file that fails later
  // on.
  const std::string damaged[] = {
      ScriptText("<OutlineMove><Horizontal>1</Horizontal></OutlineMove>").substr(0, 60),
      "<?xml version=\"1.0\"?>\n<!DOCTYPE Data [<!ENTITY e \"x\">]><Data><TransformScript><OutlineMove>"
      "<Horizontal>&e;</Horizontal></OutlineMove></TransformScript></Data>",
      ScriptText("<OutlineMove><Horizontal>3</Horizontal></OutlineMove><OutlineMove><Sideways>1</Sideways>"
                 "</OutlineMove>"),
      ScriptText("<OutlineRotate><Angle>abc</Angle></OutlineRotate>")};
  for (const std::string& text : damaged) {
    const std::string file = fDir + "/damaged.xml";
    WriteAll(file, text);
    // Cleared for each file, so that one message per damaged file can be checked.
    fMessages.clear();
    Drop({QUrl::fromLocalFile(QString::fromStdString(file))});
    ASSERT_EQ(fMessages.size(), 1u) << text;
    // The message has to contain the full path, so the user learns which file failed.
    EXPECT_NE(fMessages[0].find(file), std::string::npos) << fMessages[0];
    EXPECT_EQ(Script(), before) << text;
    EXPECT_EQ(Entries(), before) << text;
    // The label still names the file that the kept script came from.
    EXPECT_EQ(fForm->lblProgram->text(), "Script (good.xml)");
  }
  // The kept script is still edited normally.
  ClickEntry(1);
  ClickEntry(0);
  EXPECT_EQ(Page(), "tsOutlinesMove");
}

TEST_F(TransformFormTest, FinalizeKeepsTheScriptForTheNextUse) {
  Open();
  Add("Scale");
  Type(fForm->seOutlinesScaleHorizontal, "50");
  Add("Comments");
  Type(fForm->mmOtherCommentsContent, "halve");
  // The Comments page is still being edited, so its text is stored by OK and not by a change of
  // entry.
  QTest::mouseClick(fForm->btnOk, Qt::LeftButton);
  ASSERT_EQ(fForm->result(), mrOk);
  fForm->Finalize();
  // Copied now, because Script reads the current form and the next Open replaces it.
  const V confirmed = Script();
  EXPECT_EQ(Op<TTransformFeatureOtherComments>(1).Content, "halve");

  // The new form gets the script back from what Finalize kept, and shows the first entry.
  Open();
  EXPECT_EQ(Script(), confirmed);
  EXPECT_EQ(Entries(), confirmed);
  EXPECT_EQ(Page(), "tsOutlinesScale");
  EXPECT_DOUBLE_EQ(fForm->seOutlinesScaleHorizontal->value(), 50);
  // Cancel writes nothing.
  QTest::mouseClick(fForm->sbRemove, Qt::LeftButton);
  // Finalize is not called on this path, so the removal stays in the discarded form and the next
  // one has both entries again.
  fForm->reject();
  Open();
  EXPECT_EQ(Script(), confirmed);
}

// Picks aPath in the file dialog aButton opens (cancels it when aPath is
// empty); aSeen gets the folder the dialog started in.
void ChooseFile(QAbstractButton* aButton, const std::string& aPath, std::string* aSeen = nullptr) {
  testing::ChooseInFileDialog(aButton, aPath, [&](QFileDialog& aDialog) {
    // The filter is checked whenever a dialog opens, for loading and saving alike.
    EXPECT_EQ(aDialog.nameFilters(), QStringList{QStringLiteral("Transform Script Files (*.xml)")});
    if (aSeen) *aSeen = aDialog.directory().absolutePath().toStdString();
  });
}

TEST_F(TransformFormTest, LoadAndSaveButtonsGoThroughTheFileDialogs) {
  const std::string saveDir = fDir + "/saved", loadDir = fDir + "/loaded";
  fs::create_directories(saveDir);
  fs::create_directories(loadDir);
  // Set before the form opens, so the first dialog can be expected to start in this folder.
  fSettings.OpenDialogInitialDirTransform = saveDir;
  Open();
  EXPECT_FALSE(fForm->sbSave->isEnabled());
  Add("Scale");
  Type(fForm->seOutlinesScaleHorizontal, "50");
  Add("Move");
  ASSERT_TRUE(fForm->sbSave->isEnabled());
  // Save: the page being edited is stored first; the label and the
  // setting follow the file; a cancelled dialog writes nothing.
  ChooseFile(fForm->sbSave, "");
  // Cancelling must not leave even an empty file behind.
  EXPECT_TRUE(fs::is_empty(saveDir));
  std::string started;
  ClickEntry(1);
  // The 25 is only in the field when Save is pressed, so finding it in the file shows that the
  // page was stored first.
  Type(fForm->seOutlinesMoveHorizontal, "25");
  ChooseFile(fForm->sbSave, saveDir + "/halve", &started);
  EXPECT_EQ(started, saveDir);
  const std::string saved = saveDir + "/halve.xml";
  ASSERT_TRUE(fs::exists(saved)) << "the default extension";
  EXPECT_EQ(fForm->lblProgram->text().toStdString(), "Script (halve.xml)");
  // The file is read into a separate program, so the check does not depend on the state of the
  // form.
  TTransformProgram written;
  written.LoadFromFile(saved);
  ASSERT_EQ(written.Count(), 2);
  EXPECT_DOUBLE_EQ(dynamic_cast<TTransformFeatureOutlineScale*>(written.Get(0))->Horizontal, 50);
  EXPECT_EQ(dynamic_cast<TTransformFeatureOutlineMove*>(written.Get(1))->Horizontal, 25);

  // Load: a file from another folder replaces the script; the folder is
  // the next start; a damaged file keeps the script and names the file.
  const std::string other = loadDir + "/rotate.xml";
  WriteAll(other, ScriptText("<OutlineRotate><Angle2>15</Angle2></OutlineRotate>"));
  ChooseFile(fForm->sbLoad, other, &started);
  // Loading starts where the last save went; the setting changes to the other folder only once a
  // file there has been chosen.
  EXPECT_EQ(started, saveDir);
  EXPECT_EQ(fSettings.OpenDialogInitialDirTransform, loadDir);
  ASSERT_EQ(Script().size(), 1u);
  // The stored angle keeps the sign it has in the file; the change of sign belongs to the field on
  // the page.
  EXPECT_DOUBLE_EQ(Op<TTransformFeatureOutlineRotate>(0).Angle, 15);
  EXPECT_EQ(fForm->lblProgram->text().toStdString(), "Script (rotate.xml)");
  EXPECT_EQ(Page(), "tsOutlinesRotate");
  const std::string damaged = loadDir + "/damaged.xml";
  WriteAll(damaged, ScriptText("<OutlineRotate><Angle2>abc</Angle2></OutlineRotate>"));
  // The dialog starts in the folder of the last file loaded. The damaged file then leaves script
  // and label as they were.
  ChooseFile(fForm->sbLoad, damaged, &started);
  EXPECT_EQ(started, loadDir);
  ASSERT_EQ(fMessages.size(), 1u);
  EXPECT_NE(fMessages[0].find(damaged), std::string::npos) << fMessages[0];
  EXPECT_EQ(Entries(), Script());
  ASSERT_EQ(Script().size(), 1u);
  EXPECT_DOUBLE_EQ(Op<TTransformFeatureOutlineRotate>(0).Angle, 15);
  EXPECT_EQ(fForm->lblProgram->text().toStdString(), "Script (rotate.xml)");
  // A cancelled open changes nothing either.
  ChooseFile(fForm->sbLoad, "");
  EXPECT_EQ(Script().size(), 1u);
}

TEST_F(TransformFormTest, GlyphNameValidateButtonsCountAgainstTheFont) {
  TFontContainer font;
  font.Init(false, 0);
  // The five names are what the counts in the table are measured against.
  for (const char* name : {"A", "B", "C", "D", "E"}) font.AddGlyph()->SetName(name);
  Open(0, &font);
  // One case of the table: the page and controls to use, the state wanted for the ranges box, the
  // text put in, and the text and message expected afterwards.
  struct TRow {
    const char* Case;
    const char* Operation;
    const char* Memo;
    const char* Button;
    bool Ranges;
    const char* Input;
    const char* Rewritten;
    const char* Message;
  };
  // In the first case A-C finds A, B and C, which makes 3, while zzz finds nothing. Empty lines
  // and lines of spaces are dropped from the memo. When names are inserted without ranges, "B-D"
  // is itself a name, so it counts as new along with newglyph, which makes 2. With ranges it
  // stands for B, C and D, which all exist, so only newglyph remains.
  const TRow rows[] = {
      {"a range and a missing name", "Override Range by Glyph Names", "mmGlyphOverrideRangeGlyphNames",
       "btnGlyphOverrideRangeGlyphNamesValidate", false, "A-C\n\n  \nzzz", "A-C\nzzz",
       "The number of found glyphs is 3"},
      {"nothing matches", "Override Range by Glyph Names", "mmGlyphOverrideRangeGlyphNames",
       "btnGlyphOverrideRangeGlyphNamesValidate", false, "zzz\nqqq", "zzz\nqqq",
       "None of the glyph names match with the font. None will be selected."},
      {"new names, a range taken as a name", "Insert Glyphs", "mmGlyphInsertGlyphsNames",
       "btnGlyphInsertGlyphsNamesValidate", false, "A\nnewglyph\nB-D", "A\nnewglyph\nB-D",
       "The number of new glyph names is 2"},
      {"new names, ranges expanded", "Insert Glyphs", "mmGlyphInsertGlyphsNames", "btnGlyphInsertGlyphsNamesValidate",
       true, "A\nnewglyph\nB-D", "A\nnewglyph\nB-D", "The number of new glyph names is 1"},
      {"every name exists", "Insert Glyphs", "mmGlyphInsertGlyphsNames", "btnGlyphInsertGlyphsNamesValidate", false,
       "A\n\nB", "A\nB", "All of the glyph names already exist in the font. None will be added."},
  };
  for (const TRow& row : rows) {
    // Adds a further entry for each case, which brings up the page whose memo and button are used.
    Add(row.Operation);
    auto* memo = fForm->findChild<QPlainTextEdit*>(row.Memo);
    ASSERT_NE(memo, nullptr) << row.Case;
    // The box is visible on the Insert Glyphs page only, so the other cases skip it. It is clicked
    // only when its state differs, since a click toggles it.
    if (fForm->cbGlyphInsertGlyphsRanges->isVisible() && fForm->cbGlyphInsertGlyphsRanges->isChecked() != row.Ranges)
      testing::ClickCheckBox(fForm->cbGlyphInsertGlyphsRanges);
    memo->setPlainText(QString::fromUtf8(row.Input));
    fMessages.clear();
    QTest::mouseClick(fForm->findChild<QPushButton*>(row.Button), Qt::LeftButton);
    EXPECT_EQ(fMessages, V{row.Message}) << row.Case;
    EXPECT_EQ(memo->toPlainText().toStdString(), row.Rewritten) << row.Case;
  }
  // Without a font the buttons do nothing.
  fForm->fFontContainer = nullptr;
  fMessages.clear();
  QTest::mouseClick(fForm->findChild<QPushButton*>("btnGlyphInsertGlyphsNamesValidate"), Qt::LeftButton);
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(TransformFormTest, DensityChangeRenewsTheFontAndTheIcons) {
  // The shared data module has to exist before the form is opened.
  ASSERT_NE(dm, nullptr);
  Open();
  const int ppi = fForm->logicalDpiY();
  const int basePixels = fForm->font().pixelSize();
  // A font set in points reports a pixel size of -1, which would make the scaled sizes below
  // meaningless.
  ASSERT_GT(basePixels, 0);
  struct TRow {
    int Ppi;
    int ButtonIcon;
  };
  // Icons of 16 pixels grow with the density: 32 at double and 24 at one and a half times. The
  // last row returns to the starting density, which shows that repeated changes do not add up.
  for (const TRow& row : {TRow{ppi * 2, 32}, TRow{ppi * 3 / 2, 24}, TRow{ppi, 16}}) {
    fForm->ReinitDPIAwareness(row.Ppi);
    // The size is expected from the starting size and not from the previous row: 12 pixels at 96
    // would become 18 at 144.
    EXPECT_EQ(fForm->font().pixelSize(), MulDivInt(basePixels, row.Ppi, ppi)) << row.Ppi;
    // The controls take the form's font.
    EXPECT_EQ(fForm->lbProgram->font().pixelSize(), fForm->font().pixelSize()) << row.Ppi;
    EXPECT_EQ(fForm->sbAdd->iconSize(), QSize(row.ButtonIcon, row.ButtonIcon)) << row.Ppi;
  }
}

}  // namespace
}  // namespace vc
