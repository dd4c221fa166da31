// The masters and layers panel beside a glyph window on DejaVu Sans "o" (two
// contours), driven as a user drives it: clicks and Ctrl+clicks on the
// tree's rows select elements in the window, the window's selection moves
// the tree's focus without coming back, marks toggle in place, and the
// toolbar and context commands change the document; a stale tree paints
// blank rows. The main window is a double (ILayersPanelHost).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>

#include "../editor_qt/controller_test_support.h"
#include "document/document_glyph_edit_commands.h"
#include "document/true_type_font_manager.h"
#include "editor/qt/controller_glyph.h"
#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/font_palettes.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "overview_test_support.h"
#include "views_qt_test_support.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/qt/forms_smartaxis.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frames_layers.h"
#include "support/requires.h"

namespace vc {
namespace {

using namespace vc::testing;
using K = TLayerNodeKind;

// Offers the panel a real document, glyph frame and command object, while counting repaints and
// refreshes and recording image imports. With Frame null it reports the font form active and has
// no glyph or layer.
class TLayersHostDouble : public ILayersPanelHost {
public:
  TActiveForm ActiveForm() override { return Frame ? TActiveForm::tafGlyph : TActiveForm::tafFont; }
  bool IsAvailable() override { return true; }
  // The panel compares this with the value it last saw; raising Count without a refresh makes its
  // tree stale.
  int32_t Counter() override { return Count; }
  TTrueTypeFontManager* FontManager() override { return Document; }
  TAppSettings& Settings() override { return App; }
  TGlyphContainer* SelectedGlyph() override { return Frame ? Frame->GlyphContainer() : nullptr; }
  TBaseLayer* BaseLayer() override { return Frame ? Frame->ControllerGlyph().BaseLayerInstance().Layer() : nullptr; }
  TFrameGlyph* FrameGlyph() override { return Frame; }
  IGlyphEditCommands* GlyphEditCommands() override { return Commands; }
  void UpdateLayer(TBaseLayer* aLayer) override {
    if (Frame) Frame->UpdateLayer(aLayer);
  }
  void UpdateActiveGlyphForms() override { ++Repaints; }
  void RefreshMenusAndPanels(TModelChanges) override { ++Refreshes; }
  void FillAddOutlineLayerPopup(QMenu&) override {}
  void ToggleCompatibility(TCompatibilityOption) override {}
  void ShowAddColorGlyphMember(int32_t) override {}
  void ImportFromBackground(TFrameGlyph&, const QImage& aBitmap, double aMultiplier, const TPoint& aPosition) override {
    Imports.push_back(aBitmap);
    ImportPositions.push_back(aPosition);
    // The traced image is expected at one pixel per unit, so its size can be read directly as font
    // units.
    EXPECT_EQ(aMultiplier, 1.0);
  }

  TTrueTypeFontManager* Document = nullptr;
  TFrameGlyph* Frame = nullptr;
  IGlyphEditCommands* Commands = nullptr;
  TAppSettings App;
  int32_t Count = 1;
  int Repaints = 0;
  int Refreshes = 0;
  std::vector<QImage> Imports;
  std::vector<TPoint> ImportPositions;
};

// Error messages shown while it lives, recorded instead of shown.
class TRecordedMessages {
public:
  // Replaces the process-wide message function, so a message box cannot block the test. The lambda
  // holds this object's address, hence the destructor has to remove it. Returning 1 stands for the
  // button pressed.
  TRecordedMessages() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Messages.push_back(aMessage);
      return 1;
    });
  }
  ~TRecordedMessages() { SetMessageDlgFunction({}); }
  std::vector<std::string> Messages;
};

// Encodes in memory to the bytes an artwork item stores, so tests need no image file.
std::vector<uint8_t> Png(const QImage& aImage) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  aImage.save(&buffer, "PNG");
  return std::vector<uint8_t>(data.begin(), data.end());
}

// QImage::fromData finds the format from the bytes and yields a null image when they cannot be
// decoded.
QImage Decode(const TReferenceArtworkItem& aItem) {
  const std::vector<uint8_t>& b = aItem.ImageData.Bytes();
  return QImage::fromData(b.data(), static_cast<int>(b.size()));
}

// Builds a document, a glyph window on "o" and the layers panel, joined through the host double.
// Each test imports the font anew, so changes need no undoing afterwards.
class LayersPanel : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    fDocument = ImportDocument(kDejaVuSans);
    TFontContainer& font = fDocument->FontContainer();
    Regular = font.FontMasters().DefaultMaster();
    // The default master becomes the active layer first, because the glyph frame below takes its
    // layer from this instance.
    font.LayerInstance().SetLayer(Regular);
    font.GlyphByName("o", fGlyph);
    ASSERT_NE(fGlyph, nullptr);
    fCommands = std::make_unique<TDocumentGlyphEditCommands>(*fDocument);
    fGlyphPanel = std::make_unique<TDockPanelGlyph>(*fDocument, *fCommands, &fFontFrame);
    fGlyphPanel->resize(500, 400);
    fFrame = fGlyphPanel->FrameGlyph();
    fFrame->UpdateLayer(font.LayerInstance().Layer());
    fFrame->SetGlyphContainer(fGlyph);
    fGlyphPanel->show();
    // Clicks and grabbed pixels depend on a laid-out, visible widget, so both windows must be
    // exposed before a test uses them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fGlyphPanel.get()));
    fFrame->Initialize(TGlyphDrawMode::gdmMonochrome);
    fHost.Document = fDocument.get();
    fHost.Frame = fFrame;
    fHost.Commands = fCommands.get();
    fPanel = std::make_unique<TFrameLayers>();
    fPanel->resize(360, 420);
    fPanel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fPanel.get()));
    // Comes last, since the panel reads document, frame and commands through the host and these
    // must already be set.
    fPanel->SetData(&fHost);
  }
  void TearDown() override {
    // Users go before what they use: the panel reaches the glyph frame through the host, the glyph
    // window refers to the commands and document, and the commands refer to the document.
    fPanel.reset();
    fGlyphPanel.reset();
    fCommands.reset();
    fDocument.reset();
  }

  // The index is not checked, and the pointer is borrowed from the model. Tests look nodes up
  // again after an action that may rebuild the tree.
  TLayerNode* Root(int aIndex) { return fPanel->Model().RootChildren()[static_cast<size_t>(aIndex)].get(); }
  TLayerNode* Child(TLayerNode* aNode, int aIndex) { return aNode->Children()[static_cast<size_t>(aIndex)].get(); }
  QRect Cell(const TLayerNode* aNode, int aColumn = 0) {
    // visualRect gives viewport coordinates, which is why clicks and grabs also address the
    // viewport and not the tree itself.
    return fPanel->Tree()->visualRect(fPanel->ItemModel()->IndexOf(aNode, aColumn));
  }
  void Click(const TLayerNode* aNode, Qt::KeyboardModifiers aModifiers = Qt::NoModifier, int aColumn = 0) {
    const QRect cell = Cell(aNode, aColumn);
    // A hidden or collapsed row has no valid rectangle. The assertion leaves just this helper; the
    // calling test carries on with a recorded failure.
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(fPanel->Tree()->viewport(), Qt::LeftButton, aModifiers, cell.center());
  }
  std::vector<int32_t> Selected(TBaseGlyphLayer& aLayer) {
    // Keeps the order of the selection items, so comparisons with this result check order as well
    // as content.
    std::vector<int32_t> indices;
    for (const TElementSelectionItem& item : aLayer.GetSelection().ElementSelection().Items())
      indices.push_back(item.ElementIndex);
    return indices;
  }
  TGlyphLayerMaster& MasterLayer() { return *fGlyph->Layers()->FindByMaster(Regular); }
  void Trigger(const char* aName) {
    QAction* action = fPanel->Action(aName);
    // A missing name fails here, whereas a disabled action passes silently and does nothing; tests
    // notice that through the expectations that follow.
    ASSERT_NE(action, nullptr) << aName;
    action->trigger();
  }
  // Accepts the next modal dialog after aEdit ran on it.
  template <class TForm>
  void AcceptNextDialog(std::function<void(TForm&)> aEdit) {
    // Must be queued before the dialog opens: opening it blocks the caller, and the timer then
    // fires inside the dialog's own event loop. The callback is copied into the lambda, but what
    // it captures by reference has to live until the dialog closes.
    QTimer::singleShot(0, [aEdit] {
      auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      if (aEdit) aEdit(*form);
      form->accept();
    });
  }
  int32_t UndoCount() { return fDocument->UndoRedoRepeat().UndoCount(); }
  TReferenceArtworkItem* AddArtwork(const QImage& aImage, const TCM& aMatrix) {
    // The item is tied to the default master, the one the panel shows for "o".
    auto item = std::make_unique<TReferenceArtworkItem>(Regular);
    item->Name = "scan";
    const std::vector<uint8_t> bytes = Png(aImage);
    item->ImageData.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    item->Matrix = aMatrix;
    TReferenceArtworkItem* added = fGlyph->EditReferenceArtwork().Add(std::move(item));
    // The item was added behind the panel's back, so the tree needs a rebuild before NodeOf can
    // find it. The returned pointer stays owned by the glyph.
    fPanel->RebuildTree();
    return added;
  }
  TLayerNode* NodeOf(const void* aObject) {
    // Matches by the address of the font object a node stands for, which survives a rebuild where
    // a node pointer may not. Returns null when no node in the flat list carries it.
    for (int32_t i = 0; i < fPanel->Model().FlatCount(); ++i)
      if (fPanel->Model().NodeAtFlatIndex(i)->fDataObject == aObject) return fPanel->Model().NodeAtFlatIndex(i);
    return nullptr;
  }

  // Declared first and so destroyed last, which keeps the dependency order of TearDown even if a
  // test ends early.
  std::unique_ptr<TTrueTypeFontManager> fDocument;
  std::unique_ptr<TDocumentGlyphEditCommands> fCommands;
  TRecordingFontFrame fFontFrame;
  std::unique_ptr<TDockPanelGlyph> fGlyphPanel;
  TFrameGlyph* fFrame = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  TFontMaster* Regular = nullptr;
  TLayersHostDouble fHost;
  std::unique_ptr<TFrameLayers> fPanel;
};

TEST_F(LayersPanel, TreeSelectionSelectsElementsOfOneLayerInTheWindow) {
  ASSERT_EQ(fPanel->Model().RootChildren().size(), 1u);
  TLayerNode* master = Root(0);
  ASSERT_EQ(master->Children().size(), 2u);
  // rfind with position 0 tests for a prefix; the rest of the caption is left open.
  EXPECT_EQ(master->Children()[0]->fDisplayName.rfind("Contour 1 (", 0), 0u);
  Click(Child(master, 0));
  Click(Child(master, 1), Qt::ControlModifier);
  // Contour 0 was clicked first and contour 1 added with Ctrl, yet the layer is expected to list 1
  // before 0.
  EXPECT_EQ(Selected(MasterLayer()), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(fPanel->Model().FocusState().Kind, TLayerFocusKind::lfkContour);

  // "Copy to Background" on the master: a helper "Background", focused.
  Click(master);
  fPanel->ContextMenuPopup();
  EXPECT_EQ(fPanel->Action("acCopyToBackground")->text().toStdString(), "Copy Foreground to New Layer");
  Trigger("acCopyToBackground");
  TLayerNode* helper = FindByKind(Root(0)->Children(), K::lnkHelperLayer);
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->fDisplayName, "Background");
  EXPECT_TRUE(fPanel->Model().IsNodeFocused(helper));
  // Focusing the helper in the tree also has to make it the window's auxiliary layer, or editing
  // there would still address the master.
  EXPECT_EQ(fFrame->ControllerGlyph().AuxiliaryLayer(), static_cast<TLayerNodeHelperLayer*>(helper)->fHelperLayer);

  // A master contour, then a helper contour: only the clicked node's layer.
  Click(Child(Root(0), 0));
  // Looked up again because the click may have replaced the nodes.
  helper = FindByKind(Root(0)->Children(), K::lnkHelperLayer);
  Click(Child(helper, 1), Qt::ControlModifier);
  auto* helperLayer = static_cast<TLayerNodeHelperLayer*>(helper)->fHelperLayer;
  EXPECT_EQ(fFrame->ControllerGlyph().AuxiliaryLayer(), helperLayer);
  // The Ctrl+click crosses from master to helper, so contour 0 of the master drops out and contour
  // 1 of the helper remains, both in the layer and in the model.
  EXPECT_EQ(Selected(*helperLayer), std::vector<int32_t>{1});
  EXPECT_EQ(fPanel->Model().SelectedElementIndices(), std::vector<int32_t>{1});

  testing::SaveImage(fPanel->grab().toImage(), "layers_panel.png");
}

TEST_F(LayersPanel, WindowSelectionMovesTheTreeFocusWithoutFeedback) {
  // Both counters are taken before the change, so the later comparisons cover just the effect of
  // SyncSelection.
  const int syncs = fPanel->EditorSyncCount();
  const int refreshes = fHost.Refreshes;
  // Selects directly in the layer, as the window would, leaving the tree unaware until
  // SyncSelection.
  MasterLayer().GetSelection().AddElementSelection(1);
  fPanel->SyncSelection();
  const QModelIndexList rows = fPanel->Tree()->selectionModel()->selectedRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(fPanel->ItemModel()->Node(rows[0]), Child(Root(0), 1));
  EXPECT_EQ(fPanel->FocusedNode(), Child(Root(0), 1));
  // An unchanged count shows that moving the tree's selection from code did not travel back to the
  // editor, which could otherwise loop or overwrite the window's selection.
  EXPECT_EQ(fPanel->EditorSyncCount(), syncs) << "the tree pushed its selection back";
  EXPECT_EQ(fHost.Refreshes, refreshes);
  EXPECT_EQ(Selected(MasterLayer()), std::vector<int32_t>{1});
}

TEST_F(LayersPanel, LayerChangeStepsOverGroupsToTheNextMaster) {
  TFontContainer& font = fDocument->FontContainer();
  TFontMaster* bold = font.FontMasters().AddMaster();
  bold->SetName("Bold");
  // The new master needs a layer in this glyph as well, or the tree would have no second master to
  // step to.
  fGlyph->Layers()->ForceMaster(bold, false);
  fGlyph->Layers()->AddHelper(Regular, "Sketch");
  fGlyph->SmartAxes().Add()->SetName("Width");
  fPanel->RebuildTree();
  // The roots are Regular, Bold and the smart group, in that order.
  ASSERT_EQ(fPanel->Model().RootChildren().size(), 3u);
  EXPECT_EQ(Root(2)->Kind(), K::lnkSmartGroup);
  // Stepping starts from a child of the first master, so the search has to find the owning master
  // before moving on.
  Click(FindByKind(Root(0)->Children(), K::lnkHelperLayer));
  EXPECT_EQ(fPanel->LayerChange(TLayerChange::lcNext), bold);
  EXPECT_TRUE(fPanel->Model().IsNodeFocused(Root(1)));
  // No master follows Bold: the smart group is passed over and the result is null, without
  // wrapping round to Regular.
  EXPECT_EQ(fPanel->LayerChange(TLayerChange::lcNext), nullptr);
  // From an axis inside the group, the nearest master backwards is Bold.
  Click(Child(Root(2), 0));
  EXPECT_EQ(fPanel->LayerChange(TLayerChange::lcPrevious), bold);
}

TEST_F(LayersPanel, MarksWriteTheFontObjectsWithoutUndoAndMarkTheProject) {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(Qt::red);
  // The identity matrix leaves the artwork at its own size at the origin.
  TReferenceArtworkItem* item = AddArtwork(image, TCM{1, 0, 0, 0, 1, 0, 0, 0, 1});
  TLayerNode* node = NodeOf(item);
  ASSERT_NE(node, nullptr);
  // The setup may already have marked the project, so the flag is cleared to make the later check
  // prove that the marks set it.
  fDocument->Project().ClearDirtyAfterLoad();
  const int32_t steps = UndoCount();
  const int repaints = fHost.Repaints;
  Click(node, Qt::NoModifier, TLayersItemModel::colVisibility);
  EXPECT_FALSE(item->Visible);
  Click(node, Qt::NoModifier, TLayersItemModel::colLock);
  EXPECT_TRUE(item->Locked);
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_TRUE(fDocument->Project().IsDirty());
  // At least one repaint is required, not an exact number, because the two clicks may each cause
  // several.
  EXPECT_GT(fHost.Repaints, repaints);
  // The master's colour through the colour column; a node without the
  // action leaves the click to the tree.
  fPanel->OnChooseColor = [](TColor& aColor) {
    aColor = MakeRGB(0x10, 0x20, 0x30);
    return true;
  };
  Click(Root(0), Qt::NoModifier, TLayersItemModel::colColor);
  // The stored value is alpha, red, green and blue from high to low byte: the chosen 10, 20, 30
  // come back with a full alpha of FF.
  EXPECT_EQ(Regular->Color(), 0xFF102030u);
  Click(Child(Root(0), 0), Qt::NoModifier, TLayersItemModel::colVisibility);
  // The contour has no visibility mark, so the click must fall through and focus the row as a
  // normal click does.
  EXPECT_EQ(fPanel->Model().FocusState().Kind, TLayerFocusKind::lfkContour);
}

// Dark pixels in the name cell of aNode's row.
int Ink(TFrameLayers& aPanel, const QRect& aCell) {
  // grab() renders at once, so no event loop turn is needed before counting. The cell is in
  // viewport coordinates and thus indexes the image directly.
  const QImage shot = aPanel.Tree()->viewport()->grab().toImage();
  int dark = 0;
  // QRect's bottom and right are inclusive, hence the <= in both loops.
  for (int y = aCell.top(); y <= aCell.bottom(); ++y)
    for (int x = aCell.left(); x <= aCell.right(); ++x)
      if (qGray(shot.pixel(x, y)) < 100) ++dark;
  return dark;
}

TEST_F(LayersPanel, AStaleTreePaintsBlankRowsUntilTheRefresh) {
  // A selected row's highlight could count as dark pixels, so the selection is removed before
  // measuring.
  fPanel->Tree()->clearSelection();
  const QRect cell = Cell(Child(Root(0), 0));
  EXPECT_GT(Ink(*fPanel, cell), 20) << "thumbnail and caption";
  // The tree still holds nodes of the earlier counter value; painting must not touch them, since
  // their objects may be gone.
  ++fHost.Count;
  fPanel->Tree()->viewport()->update();
  // Exactly zero: neither caption nor thumbnail may appear for a stale row.
  EXPECT_EQ(Ink(*fPanel, cell), 0);
  fPanel->RefreshData();
  EXPECT_GT(Ink(*fPanel, cell), 20);
}

TEST_F(LayersPanel, DeleteInAStaticFontAndUndoableDeletions) {
  Click(Root(0));
  // The font's one master cannot be deleted from here, while a contour in it can.
  EXPECT_FALSE(fPanel->Action("acLayerDeleteLayer")->isEnabled());
  Click(Child(Root(0), 0));
  EXPECT_TRUE(fPanel->Action("acLayerDeleteLayer")->isEnabled());

  // A helper deleted from the panel comes back with undo.
  fGlyph->Layers()->AddHelper(Regular, "Sketch");
  fPanel->RebuildTree();
  Click(FindByKind(Root(0)->Children(), K::lnkHelperLayer));
  Trigger("acLayerDeleteLayer");
  EXPECT_EQ(FindByKind(Root(0)->Children(), K::lnkHelperLayer), nullptr);
  EXPECT_EQ(fGlyph->Layers()->Count(), 1);
  fDocument->PerformUndo(1);
  EXPECT_EQ(fGlyph->Layers()->Count(), 2);

  // So does a smart layer.
  auto axis = std::make_unique<TSmartAxis>();
  axis->SetName("Width");
  // The axis has to exist before the smart layer, whose tuple holds one value for it.
  fDocument->ActionSmartAddAxis(fGlyph->GlyphIndex(), std::move(axis));
  auto layer = std::make_unique<TGlyphLayerSmart>(fGlyph->Layers());
  layer->SetMaster(Regular);
  layer->SmartTuple().Add(1.0);
  fDocument->ActionSmartAddLayer(fGlyph->GlyphIndex(), std::move(layer));
  fPanel->RebuildTree();
  // The smart layer hangs in a group below its master, not directly among the master's children.
  TLayerNode* group = FindByKind(Root(0)->Children(), K::lnkSmartLayerGroup);
  ASSERT_TRUE(group && group->Children().size() == 1);
  Click(Child(group, 0));
  Trigger("acLayerDeleteLayer");
  // Master and helper remain; undo brings the count back to 3.
  EXPECT_EQ(fGlyph->Layers()->Count(), 2);
  fDocument->PerformUndo(1);
  EXPECT_EQ(fGlyph->Layers()->Count(), 3);
}

TEST_F(LayersPanel, AddSmartAxisProposesTheNextName) {
  // With no axis the proposal is "Width"; after that the number is the axis count plus one, so one
  // existing axis gives "Axis 2" and two give "Axis 3". Each accepted dialog adds the axis the
  // next round counts.
  for (const char* expected : {"Width", "Axis 2", "Axis 3"}) {
    std::string proposed;
    // Reads the name without changing it, so accepting stores the proposal itself. Capturing by
    // reference works because trigger() returns after the dialog has closed.
    AcceptNextDialog<TFormSmartAxis>([&](TFormSmartAxis& aForm) { proposed = aForm.edName->text().toStdString(); });
    fPanel->ContextMenuPopup();
    fPanel->findChild<QAction*>("miCtxAddSmartAxis")->trigger();
    EXPECT_EQ(proposed, expected);
  }
  EXPECT_EQ(fGlyph->SmartAxes().Count(), 3);
  EXPECT_EQ(fGlyph->SmartAxes().Items(2).Name(), "Axis 3");
  EXPECT_EQ(fGlyph->SmartAxes().Items(2).DefaultValue(), 50);
  // Cancelled, nothing is added.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  // Closing the dialog from the queued timer counts as a cancel, so the count stays at 3.
  fPanel->findChild<QAction*>("miCtxAddSmartAxis")->trigger();
  EXPECT_EQ(fGlyph->SmartAxes().Count(), 3);
}

TEST_F(LayersPanel, ArtworkFromAWideGlyphIsScaledDownAndPlacedBack) {
  TOutlineBase& outline = MasterLayer().Outline();
  // The "o" is replaced by a plain box from (100, -200) to (4100, 800), whose size of 4000 by 1000
  // makes the scaling easy to check.
  outline.Clear();
  auto box = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  box->AddNewPointDouble(100, -200, true);
  box->AddNewPointDouble(100, 800, true);
  box->AddNewPointDouble(4100, 800, true);
  box->AddNewPointDouble(4100, -200, true);
  box->SetClosed(true);
  outline.Elements().AddPath(std::move(box));
  fPanel->RebuildTree();
  Click(Root(0));
  Trigger("acAddRefArtworkFromGlyph");
  ASSERT_EQ(fGlyph->ReferenceArtwork().Count(), 1);
  TReferenceArtworkItem& item = fGlyph->EditReferenceArtwork().Items(0);
  EXPECT_EQ(item.Name, "From Glyph");
  EXPECT_EQ(item.Opacity, 0.5);
  const QImage image = Decode(item);
  // The width of 4000 is halved to 2000, and the height follows from 1000 to 500 to keep the
  // proportions.
  EXPECT_EQ(image.size(), QSize(2000, 500));
  // The image's centre lies inside the box, so it must be opaque; the next line checks its mid
  // grey.
  EXPECT_EQ(qAlpha(image.pixel(1000, 250)), 255);
  EXPECT_EQ(QColor(image.pixel(1000, 250)).red(), 0x80);
  // Scale 2 undoes the halving and the offset is the box's lower left corner: pixel column 2000
  // maps to 2000 * 2 + 100 = 4100, and row 500 to 500 * 2 - 200 = 800.
  EXPECT_EQ(item.Matrix[0], 2);
  EXPECT_EQ(item.Matrix[4], 2);
  EXPECT_EQ(item.Matrix[2], 100);
  EXPECT_EQ(item.Matrix[5], -200);
  EXPECT_NE(NodeOf(&item), nullptr);
}

TEST_F(LayersPanel, ConvertToContoursTracesThePlacedImageOrRefuses) {
  TRecordedMessages messages;
  QImage image(100, 50, QImage::Format_ARGB32);
  image.fill(Qt::black);
  // Turned by 90 degrees: x' = -y + 300, y' = x + 100.
  TReferenceArtworkItem* item = AddArtwork(image, TCM{0, -1, 300, 1, 0, 100, 0, 0, 1});
  Click(NodeOf(item));
  Trigger("acConvertArtworkToContours");
  ASSERT_EQ(fHost.Imports.size(), 1u);
  const QImage& traced = fHost.Imports[0];
  EXPECT_EQ(traced.size(), QSize(50, 100));
  EXPECT_EQ(fHost.ImportPositions[0], (TPoint{250, 100}));
  // The outermost pixel on each side is skipped, since rotation may leave the edge partly
  // transparent. Each inner pixel adds 1 when its alpha is above 128.
  int covered = 0;
  for (int y = 1; y < 99; ++y)
    for (int x = 1; x < 49; ++x) covered += qAlpha(traced.pixel(x, y)) > 128;
  EXPECT_EQ(covered, 48 * 98) << "the rotated image covers its box within one unit";

  struct TCase {
    const char* Title;
    std::function<void(TReferenceArtworkItem&)> Damage;
    const char* Message;
  };
  // Each case damages a fresh artwork item in one way and names the start of the message expected
  // for it. In the first, 100 pixels scaled by 1000 give 100000 units, well past the limit of
  // 32768.
  const TCase cases[] = {
      {"scaled past the plane", [](TReferenceArtworkItem& a) { a.Matrix = TCM{1000, 0, 0, 0, 1000, 0, 0, 0, 1}; },
       "The reference artwork is too large to convert (over 32768 units)."},
      {"damaged bytes",
       [](TReferenceArtworkItem& a) {
         // The valid bytes are removed first, so that the junk is all the decoder sees.
         a.ImageData.Clear();
         // Starts like a PNG file but has no image behind it, so the format is recognised and
         // decoding fails. sizeof also counts the terminating zero, which does no harm here.
         const char junk[] = "\x89PNG\r\n\x1a\nnot really";
         a.ImageData.Write(junk, sizeof junk);
       },
       "Could not decode reference-artwork image data: "},
      {"SVG", [](TReferenceArtworkItem& a) { a.Format = TReferenceArtworkFormat::rafSVG; },
       "Convert Artwork to Contours does not currently support SVG reference artwork."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Title);
    TReferenceArtworkItem* other = AddArtwork(image, TCM{1, 0, 0, 0, 1, 0, 0, 0, 1});
    c.Damage(*other);
    // Cleared per case, so the size check below counts this case's messages alone.
    messages.Messages.clear();
    // A damaged image paints an empty thumbnail.
    fPanel->Tree()->viewport()->grab();
    Click(NodeOf(other));
    Trigger("acConvertArtworkToContours");
    ASSERT_EQ(messages.Messages.size(), 1u);
    // Compared as a prefix because the decoding message goes on after its colon; the full text is
    // printed on failure.
    EXPECT_EQ(messages.Messages[0].rfind(c.Message, 0), 0u) << messages.Messages[0];
    // Still the one import from the rotated image: a refused item must not reach the host.
    EXPECT_EQ(fHost.Imports.size(), 1u);
  }
}

TEST_F(LayersPanel, PropertiesOfAHelperLayerMarkTheProject) {
  TGlyphLayerDesignHelper* helper = fGlyph->Layers()->AddHelper(Regular, "Sketch");
  // Three decimals are chosen on purpose, to show what the dialog does to a value the user leaves
  // untouched.
  helper->LayerOpacity = 0.374;
  fPanel->RebuildTree();
  Click(NodeOf(helper));
  fPanel->ContextMenuPopup();
  EXPECT_EQ(fPanel->Action("acArtworkProperties")->text().toStdString(), "Helper Layer Properties...");
  fDocument->Project().ClearDirtyAfterLoad();
  const int32_t steps = UndoCount();
  // Queued before Trigger, which blocks while the dialog is open. It goes through the real OK
  // button, so the dialog's own handling of the input is exercised as well.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit*>("edName")->setText("Trace");
    QTest::mouseClick(form->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  });
  Trigger("acArtworkProperties");
  EXPECT_EQ(helper->Name, "Trace");
  // Just the name was typed, but the opacity comes back rounded to two decimals: 0.374 becomes
  // 0.37.
  EXPECT_DOUBLE_EQ(helper->LayerOpacity, 0.37);
  EXPECT_EQ(NodeOf(helper)->fDisplayName, "Trace");
  // Helper properties are written directly, so no undo step appears, yet the project must still
  // ask to be saved.
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_TRUE(fDocument->Project().IsDirty());
}


TEST_F(LayersPanel, ColourMembersPickTheirEntryAsAStepAndLeaveColourModeWithTheGlyph) {
  TFontContainer& font = fDocument->FontContainer();
  TFontPalette& palette = font.Palettes().Add();
  // Entry 0 is opaque red and entry 1 opaque green; the member below starts on entry 0.
  palette.Add(0xFFFF0000u);
  palette.Add(0xFF00FF00u);
  TGlyphContainer* c = nullptr;
  font.GlyphByName("c", c);
  ASSERT_NE(c, nullptr);
  // Makes "o" a colour glyph with "c" as its one member, which is what brings the colour group
  // into the tree.
  fGlyph->EditColorGlyphs().Add(c, 0);
  fPanel->RebuildTree();
  TLayerNode* group = FindByKind(fPanel->Model().RootChildren(), K::lnkColorGroup);
  ASSERT_TRUE(group && group->Children().size() == 1);
  Click(Child(group, 0));
  // Focusing a colour member switches the whole window to selecting colour layers.
  EXPECT_EQ(fFrame->ControllerGlyph().SelectionMode(), TElementSelectionMode::smColorCOLR);
  // The picker in "Other": a different entry is one undoable step.
  int32_t offered = -1;
  // Replaces the palette dialog: it notes the entry offered as current, picks entry 1 and reports
  // acceptance.
  fPanel->OnPickPaletteEntry = [&](const TFontPalette&, int32_t aCurrent, int32_t& aResult) {
    offered = aCurrent;
    aResult = 1;
    return true;
  };
  const int32_t steps = UndoCount();
  // The group is searched afresh, because the earlier click may have rebuilt the tree.
  Click(Child(FindByKind(fPanel->Model().RootChildren(), K::lnkColorGroup), 0), Qt::NoModifier,
        TLayersItemModel::colOther);
  // The initial -1 would remain if the picker had not been called, so 0 proves both the call and
  // the entry passed in.
  EXPECT_EQ(offered, 0);
  EXPECT_EQ(fGlyph->ColorGlyphs().Items(0).fPaletteEntryIndex, 1);
  EXPECT_EQ(UndoCount(), steps + 1);
  // Another glyph without members: back to element selection.
  fFrame->SetGlyphContainer(c);
  fPanel->SetData(&fHost);
  EXPECT_EQ(fFrame->ControllerGlyph().SelectionMode(), TElementSelectionMode::smElement);
  EXPECT_EQ(FindByKind(fPanel->Model().RootChildren(), K::lnkColorGroup), nullptr);
}

}  // namespace
}  // namespace vc
