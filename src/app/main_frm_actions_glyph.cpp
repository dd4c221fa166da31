// The main window's commands on the active glyph window: the glyph window
// as the Edit commands, undo and the refresh reach it, the Glyph menu, the
// glyph and alignment toolbars, the drawing tools, the selection modes,
// glyph navigation and zoom. Each command calls one operation of the window,
// its controller or its selection helper; while an overview is active the
// glyph-window commands stay disabled.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "document/true_type_font_manager.h"
#include "editor/qt/controller_glyph.h"
#include "editor/glyph_selection_helper_base.h"
#include "editor/qt/qmc_paint_box.h"
#include "fontdata/glyph_tags.h"
#include "fontdata/var_tuple.h"
#include "geometry/composite_member.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/frame_glyph.h"

namespace vc {

namespace {

using GM = TGlyphMode;
using SM = TElementSelectionMode;

// The commands that only a glyph window carries out; the others of the
// Glyph menu also reach the overview's command layer.
const char* const kGlyphWindowCommands[] = {
    "acGlyphInsertPoints", "acGlyphDecomposeMask", "acGlyphDecomposeStroke", "acGlyphPathDecorationDecompose",
    "acGlyphPathDecorationAddCorner", "acGlyphPathDecorationAddCap", "acGlyphPathDecorationGoToSource",
    "acGlyphPathDecorationRemove", "acGlyphChangeDirection", "acGlyphCurveOn", "acGlyphCurveOff",
    "acBackgroundAddTo", "btnFlip", "btnMirror", "btnRotateLeft", "btnRotateRight", "btnPointsForceG1",
    "btnPointsForceAlign", "btnPointsForceHarmonize", "btnPointsForceRound", "btnBringToFront", "btnSendToBack",
    "btnBringForward", "btnSendBackward", "btnAlignLeft", "btnAlignCenter", "btnAlignRight", "btnAlignTop",
    "btnAlignMiddle", "btnAlignBottom", "btnDistributeHorizontally", "btnDistributeVertically"};

// The active glyph window as the window's commands reach it.
class TGlyphActionDocument : public IActionDocument {
public:
  // aZoomTool: the zoom button that picked the zoom tool (0 none, 1 in,
  // 2 out); aPaste: the window's paste into the glyph window (inside its
  // bracket).
  TGlyphActionDocument(TFrameGlyph& aFrame, std::function<int()> aZoomTool, std::function<void()> aPaste)
      : fFrame(aFrame), fZoomTool(std::move(aZoomTool)), fPaste(std::move(aPaste)) {}

  // Fills the snapshot in stages: font, glyph, then layer and selection. Each early return leaves
  // the later fields as the caller handed them in, so a field belongs below the test that makes
  // its source valid.
  void ReadMenuState(TMenuStateSnapshot& aState) const override {
    aState.Kind = TActiveForm::tafGlyph;
    IActiveFontFrame* font = fFrame.FrameFont();
    // The order of the tests matters. The font pointer is checked before it is used, and
    // ControllerAvailable is asked before ControllerGlyph is called below.
    aState.FontAvailable = font && font->Available() && fFrame.ControllerAvailable();
    if (!aState.FontAvailable) return;
    TControllerGlyph& c = fFrame.ControllerGlyph();
    TFontContainer& container = fFrame.FontManager().FontContainer();
    aState.GlyphCount = container.Count();
    for (int i = 0; i < container.Tags().Count(); ++i)
      aState.TagDescriptions.push_back(container.Tags().Items(i).TagDescription());
    aState.ValidGlyph = fFrame.ValidGlyph();
    aState.GlyphMode = c.GlyphMode();
    aState.ActualZoomFactor = fFrame.ActualZoomFactor();
    aState.AutoCenterAndZoom = c.AutoCenterAndZoomGlyph;
    // Both zoom buttons put the controller into the same mode, GM_ZoomInStart, so GlyphMode cannot
    // tell them apart. The number from fZoomTool does: 1 for in, 2 for out, and with 0 both flags
    // are false.
    aState.ZoomInTool = fZoomTool() == 1;
    aState.ZoomOutTool = fZoomTool() == 2;
    // These hold for any available font, so they are set before the test for a valid glyph.
    aState.EditCommands = aState.ClipboardCommands = aState.CanFind = aState.CanCompleteComposites = true;
    if (!aState.ValidGlyph) return;
    const int32_t index = fFrame.GlyphIndex();
    // Both flags can be true at once: in a font with one glyph the index is 0 and GlyphCount - 1
    // is 0 as well.
    aState.IsFirstGlyph = index <= 0;
    aState.IsLastGlyph = index >= aState.GlyphCount - 1;
    aState.ValidLayer = fFrame.ValidLayer();
    TBaseGlyphLayer* layer = c.ActiveLayer();
    // The layer pointer is tested along with ValidLayer because everything below reads through it.
    if (!aState.ValidLayer || !layer) return;
    aState.InColorEditMode = c.InColorEditMode();
    aState.ActiveLayerIsMaster = c.ActiveLayerIsMaster();
    aState.SelectionMode = c.SelectionMode();
    aState.GlyphType = layer->Outline().GlyphType();
    aState.ElementCount = layer->Outline().Elements().Count();
    aState.SelectedElements = c.NumberOfSelectedElements();
    const TElementSelection& elements = layer->GetSelection().ElementSelection();
    // The index is filled in only for a selection of exactly one element. With none or several the
    // field keeps its earlier value, so readers must look at SelectedElements too.
    if (elements.Count() == 1) aState.SelectedElementIndex = elements[0].ElementIndex;
    aState.SelectedPoints = c.NumberOfSelectedPoints();
    // The window is asked about a decoration only when one point is selected; with any other
    // number the flag is false without a call.
    aState.DecorationAtSelectedPoint = aState.SelectedPoints == 1 && fFrame.SelectedPointHasDecoration();
    TGlyphContainer* glyph = fFrame.GlyphContainer();
    aState.ColorMemberCount = glyph->ColorGlyphs().Count();
    aState.SelectedColorMembers = c.NumberOfSelectedColorGlyphs();
    const TElementSelection& members = layer->GetSelection().ColorGlyphSelection();
    // Same rule as for the elements: an index is given only when a single colour member is
    // selected.
    if (members.Count() == 1) aState.SelectedColorIndex = members[0].ElementIndex;
    aState.CanDelete = c.CanDelete();
    aState.HasSelection = fFrame.HasSelection();
    aState.AllowCut = c.AllowCutToClipboard();
    aState.AllowCopy = c.AllowCopyToClipboard();
    // An outline or an image on the clipboard is enough to allow pasting.
    aState.AllowPaste = c.AllowPasteOutlineFromClipboard() || c.AllowPasteImageFromClipboard();
  }
  TTrueTypeFontManager* DocumentFontManager() const override { return &fFrame.FontManager(); }
  void PerformUndo(int32_t aCount) override { fFrame.PerformUndo(aCount); }
  void PerformRedo(int32_t aCount) override { fFrame.PerformRedo(aCount); }
  // The integer argument is not used for a glyph window, and commands without a case here do
  // nothing.
  void EditCommand(TEditCommand aCommand, int32_t) override {
    TControllerGlyph& c = fFrame.ControllerGlyph();
    switch (aCommand) {
      case TEditCommand::ecCut: fFrame.CutSelection(); break;
      case TEditCommand::ecCopy: fFrame.CopySelection(); break;
      // Paste goes through the callback, which ends in FrameGlyphPaste and its bracket. Calling
      // PasteSelection on the frame directly would bypass that bracket.
      case TEditCommand::ecPaste: fPaste(); break;
      case TEditCommand::ecDelete:
        // Only where the drawing area has the focus.
        if (QWidget* canvas = fFrame.PaintBox(); canvas && canvas->hasFocus())
          c.DeleteSelection();
        break;
      case TEditCommand::ecSelectAll: c.SelectAll(); break;
      case TEditCommand::ecClearSelection: c.DeselectSelection(); break;
      case TEditCommand::ecInvertSelection: fFrame.InvertSelection(); break;
      default: break;
    }
  }
  void Find(const std::string& aQuery, TSearchFields aFields, TSearchFlags aFlags, TSearchScope,
            TSearchPerformAction aAction) override {
    fFrame.Find(aQuery, aFields, aFlags, aAction);
  }
  void CompleteComposites(TCompleteCompositesAction aAction) override {
    // Exactly the window's glyph, whatever the overview selected.
    if (!fFrame.ValidGlyph()) return;
    // CompleteComposites takes no glyph argument; the glyph is handed over through the font's
    // selected glyph list. The list is therefore emptied and given this one glyph before the call,
    // and nothing here puts the former selection back.
    TTrueTypeFontManager& font = fFrame.FontManager();
    font.SelectedGlyphList().Clear();
    font.SelectedGlyphList().SelectSingleGlyph(fFrame.GlyphIndex());
    font.CompleteComposites(aAction);
  }

private:
  // A plain reference without ownership. The object must be gone before the frame is, which
  // GlyphWindowClosed takes care of by resetting fGlyphDocument.
  TFrameGlyph& fFrame;
  std::function<int()> fZoomTool;
  std::function<void()> fPaste;
};

}  // namespace

// ---- the active glyph window

TFrameGlyph* TMainFormVellumcraft::ActiveGlyphWindow() const {
  // Null means that no active form is recorded, that the active document is not a glyph window, or
  // that the frame is of another class. Callers have to test the result, and should ask again for
  // each command instead of keeping the pointer.
  if (!fActiveFormInfo) return nullptr;
  IActiveGlyphFrame* frame = nullptr;
  if (!fActiveFormInfo->IfGlyph(frame)) return nullptr;
  return dynamic_cast<TFrameGlyph*>(frame);
}

// Keeps one adapter and reuses it while the same frame asks for it. A call with another frame
// destroys the previous adapter, so the returned pointer, which the main window owns, must not be
// stored by callers.
IActionDocument* TMainFormVellumcraft::GlyphActionDocument(TFrameGlyph& aFrame) {
  if (!fGlyphDocument || fGlyphDocumentFrame != &aFrame) {
    // The first callback looks at fGlyphZoomButton when it is called, not when the adapter is
    // built, so a reused adapter still reports the current zoom button.
    fGlyphDocument = std::make_unique<TGlyphActionDocument>(aFrame, [this] {
      return fGlyphZoomButton == Action("btnZoomIn") ? 1 : fGlyphZoomButton == Action("btnZoomOut") ? 2 : 0;
    }, [this, frame = &aFrame] { FrameGlyphPaste(*frame); });
    // Remembered beside the adapter because the next call compares addresses to decide whether it
    // can be reused. The two members have to change together.
    fGlyphDocumentFrame = &aFrame;
  }
  return fGlyphDocument.get();
}

void TMainFormVellumcraft::ActivateGlyphWindow(TFrameGlyph& aFrame) {
  if (fDestroyingDocuments || !fActiveFormInfo) return;
  // PostActivate follows only when BeginActivate returns true. During the destruction of the
  // documents the test above stops the whole step.
  if (fActiveFormInfo->BeginActivate(static_cast<IActiveGlyphFrame*>(&aFrame))) PostActivate();
}

void TMainFormVellumcraft::GlyphWindowClosed(TFrameGlyph& aFrame) {
  // The adapter holds a reference to this frame, so it is dropped first, even when no active form
  // info exists. Clearing the remembered address also keeps a later frame at the same address from
  // being taken for this one.
  if (fGlyphDocumentFrame == &aFrame) {
    fGlyphDocument.reset();
    fGlyphDocumentFrame = nullptr;
  }
  if (!fActiveFormInfo) return;
  // Read before Closed is called, since that call tells the info that the window is gone and the
  // record may no longer name it.
  const bool active = fActiveFormInfo->RecordedFrameGlyph() == &aFrame;
  fActiveFormInfo->Closed(static_cast<IActiveGlyphFrame*>(&aFrame));
  // Only closing the active window calls for a new activation; closing one in the background
  // leaves the active document alone. While documents or the application are being torn down
  // nothing is activated.
  if (active && !fDestroyingDocuments && !QCoreApplication::closingDown()) PostActivate();
}

// ---- commands

void TMainFormVellumcraft::FrameGlyphPaste(TFrameGlyph& aFrame) {
  RunIgnoringControlChanges([&aFrame] { aFrame.PasteSelection(); });
}

// Passes new coordinates on only when exactly one element is selected and it is a component whose
// glyph is a smart component. Each test guards the access after it, and any failure ends the call
// without a change.
void TMainFormVellumcraft::VariationBoxSmartCoordinatesChanged(const TVarCoordinates& aCoordinates) {
  if (!fActiveFormInfo || !fActiveFormInfo->IsAvailable()) return;
  TFrameGlyph* frame = ActiveGlyphWindow();
  if (!frame) return;
  TBaseGlyphLayer* layer = frame->ControllerGlyph().ActiveLayer();
  if (!layer) return;
  const TElementSelection& chosen = layer->GetSelection().ElementSelection();
  if (chosen.Count() != 1) return;
  const int32_t index = chosen.ElementIndex(0);
  TOutlineElements& elements = layer->Outline().Elements();
  // The index comes from the selection, not from the element list, so it is checked against the
  // list before Items uses it.
  if (!elements.ValidIndex(index) || elements.Items(index)->ElementType() != TElementType::etComponent) return;
  TOutlineComponent* component = elements.Items(index)->AsComponent();
  const IComponentGlyph* glyph = component ? component->Component().GetGlyph() : nullptr;
  if (!glyph || !glyph->IsSmartComponent()) return;
  // The document's selection follows the window's before the step.
  frame->SyncNeeded();
  // The component is named by its index alone, so the font manager has to be looking at the same
  // glyph; that is why the synchronisation comes first.
  frame->FontManager().ActionSmartCoordinates(index, aCoordinates);
}

// Derives the check marks from the controller's mode instead of from a clicked button. In
// GM_KnifeStart, for example, btnMSIKnife ends up checked and the other buttons handled here do
// not.
void TMainFormVellumcraft::ResetDrawingToolButtons() {
  TFrameGlyph* frame = ActiveGlyphWindow();
  if (!frame) return;
  const GM mode = frame->ControllerGlyph().GlyphMode();
  // These seven are cleared whatever the mode is; the five after them follow the mode.
  for (const char* n : {"btnZoomIn", "btnZoomOut", "btnFreehand", "btnHand", "btnFreeDraw", "btnNewRectangle",
                        "btnNewEllipse"})
    Action(n)->setChecked(false);
  Action("btnMeasure")->setChecked(mode == GM::GM_MeasureStart);
  Action("btnSelection")->setChecked(mode == GM::GM_None);
  Action("btnMSIKnife")->setChecked(mode == GM::GM_KnifeStart);
  Action("btnPaintBucket")->setChecked(mode == GM::GM_PaintBucket);
  Action("acDrawingTextTool")->setChecked(mode == GM::GM_TextToolStarted);
  // With mcMenu alone the refresh stops after the menu items and the caption, so the tool panels
  // are not rebuilt for a change of tool.
  UpdateMenuAndToolWindows({TModelChange::mcMenu});
}

// A first click picks the zoom tool, and a second click on the same button zooms. With aForce, as
// the zoom keys use it, the zoom happens on the first call.
void TMainFormVellumcraft::DoGlyphZoom(bool aZoomIn, bool aForce) {
  TFrameGlyph* frame = ActiveGlyphWindow();
  if (!frame) return;
  for (const char* n : {"btnFreehand", "btnMeasure", "btnSelection", "btnHand", "btnZoomIn", "btnZoomOut"})
    Action(n)->setChecked(false);
  QAction* button = Action(aZoomIn ? "btnZoomIn" : "btnZoomOut");
  TControllerGlyph& c = frame->ControllerGlyph();
  // The second click on the same zoom button zooms at once.
  const bool again = c.GlyphMode() == GM::GM_ZoomInStart && fGlyphZoomButton == button;
  // Set after the loop above has cleared both zoom buttons, so that only the one just used is left
  // checked.
  button->setChecked(true);
  if (aForce || again) {
    // The factors are reciprocal: 100 percent becomes 125 percent, and 125 times 0.8 gives 100
    // again, so one step in and one step out cancel.
    frame->ZoomByFactor(aZoomIn ? 1.25 : 0.8);
  } else {
    c.SetGlyphMode(GM::GM_ZoomInStart);
  }
  // Stored only after the comparison above; storing it earlier would make every click look like a
  // second one.
  fGlyphZoomButton = button;
  UpdateMenuAndToolWindows({TModelChange::mcMenu});
}

// Binds the commands to action names. The handlers look up the active window when they run, so one
// set of connections serves all glyph windows and nothing has to be reconnected when the active
// one changes.
void TMainFormVellumcraft::ConnectGlyphWindowActions() {
  // A command on the active glyph window; nothing while another document is
  // active.
  auto glyph = [this](const char* aName, std::function<void(TFrameGlyph&)> aRun) {
    // The callable is moved into the handler because the handler runs long after this function has
    // returned.
    Connect(aName, [this, run = std::move(aRun)] {
      if (TFrameGlyph* frame = ActiveGlyphWindow()) run(*frame);
    });
  };
  // A command on the active document: the overview's command layer or the
  // glyph window; aBracket runs it inside the ignore bracket.
  auto document = [this](const char* aName, std::function<void(TFontOverViewFrmSelectionHelper&)> aOverview,
                         std::function<void(TFrameGlyph&)> aGlyph, bool aBracket) {
    Connect(aName, [this, overview = std::move(aOverview), run = std::move(aGlyph), aBracket] {
      // Holds the two callables by reference, so it must run before the enclosing handler returns
      // and may not be queued for later.
      auto command = [this, &overview, &run] {
        // The glyph window comes first. The overview is tried only when no glyph window is active,
        // and then only if it has a selection helper; otherwise the command does nothing.
        if (TFrameGlyph* frame = ActiveGlyphWindow()) {
          run(*frame);
        } else if (TFrameFont* font = ActiveOverview(); font && font->Selection()) {
          overview(*font->Selection());
        }
      };
      // The bracket is asked for by acGlyphInsertComponent, acToolsImportImage and acToolsSaveSVG;
      // the other commands bound through this helper run without it.
      if (aBracket)
        RunIgnoringControlChanges(command);
      else
        command();
    });
  };
  using F = TFrameGlyph;
  using O = TFontOverViewFrmSelectionHelper;
  document("acGlyphInsertComponent", [](O& o) { o.AddCompositeGlyphMember(); },
           [](F& f) { f.AddCompositeGlyphMember(); }, true);
  document("acGlyphDecomposeComponents", [](O& o) { o.Decompose(); }, [](F& f) { f.Decompose(); }, false);
  document("acGlyphDecomposePathDecorations", [](O& o) { o.DecomposePathDecorations(); },
           [](F& f) { f.DecomposePathDecorations(); }, false);
  document("acGlyphFlattenOutlines", [](O& o) { o.FlattenOutlines(); }, [](F& f) { f.FlattenOutlines(); }, false);
  document("acGlyphCustomFormula", [](O& o) { o.CustomFormula(); }, [](F& f) { f.CustomFormula(); }, false);
  document("acGlyphClearGlyph", [](O& o) { o.MakeGlyphsEmpty(); }, [](F& f) { f.MakeEmpty(); }, false);
  document("acGlyphConvertContoursQuadratic",
           [](O& o) { o.SelectedGlyphsConvertGlyphOutlines(TBezierCurve::bcQuadraticTTF); },
           [](F& f) { f.ConvertGlyphOutlines(TBezierCurve::bcQuadraticTTF); }, false);
  document("acGlyphConvertContoursCubic", [](O& o) { o.SelectedGlyphsConvertGlyphOutlines(TBezierCurve::bcCubicCFF); },
           [](F& f) { f.ConvertGlyphOutlines(TBezierCurve::bcCubicCFF); }, false);
  document("acGlyphOptimizeContours", [](O& o) { o.OptimizeContours(); }, [](F& f) { f.Selection().OptimizeContours(); },
           false);
  const std::pair<const char*, TMSIOperation> operations[] = {{"acGlyphMSIContoursMerge", TMSIOperation::opUnion},
                                                              {"acGlyphMSIContoursIntersect", TMSIOperation::opIntersection},
                                                              {"acGlyphMSIContoursExclusion", TMSIOperation::opExclusion}};
  // The operation is copied into each lambda. The loop names refer to elements of a local array,
  // which is gone by the time a command is triggered.
  for (const auto& [name, operation] : operations)
    document(name, [op = operation](O& o) { o.ContoursOperation(op); },
             [op = operation](F& f) { f.Selection().ContoursOperation(op); }, false);
  document("acBackgroundSetAs", [](O& o) { o.SetAsBackground(); }, [](F& f) { f.SetAsBackground(); }, false);
  document("acBackgroundClear", [](O& o) { o.ClearBackground(); }, [](F& f) { f.ClearBackground(); }, false);
  document("acBackgroundSwap", [](O& o) { o.SwapWithBackground(); }, [](F& f) { f.SwapWithBackground(); }, false);
  document("acToolsImportImage", [](O& o) { o.ImportImage(); }, [](F& f) { f.ImportImage(); }, true);
  document("acToolsSaveSVG", [](O& o) { o.SaveSVG(); }, [](F& f) { f.SaveSVG(); }, true);
  document("acToolsGlyphTransformer", [](O& o) { o.Transform(); }, [](F& f) { f.Selection().Transform(); }, false);

  // The commands from here on have no counterpart in the overview. One that should be disabled
  // outside a glyph window also has to be listed in kGlyphWindowCommands, because
  // RestrictGlyphWindowCommands works from that list and not from these connections.
  glyph("acGlyphInsertPoints", [](F& f) { f.AddSelectedPoints(); });
  glyph("acGlyphDecomposeMask", [](F& f) { f.Selection().ActionDecomposeMask(); });
  glyph("acGlyphDecomposeStroke", [](F& f) { f.Selection().ActionDecomposeStroke(); });
  glyph("acGlyphPathDecorationDecompose", [](F& f) { f.ControllerGlyph().DecomposeSelectedCornerDecoration(); });
  glyph("acGlyphChangeDirection", [](F& f) { f.ChangeSelectedContoursDirection(); });
  glyph("acGlyphCurveOn", [](F& f) { f.ChangeSelectedPointsCurveKind(true); });
  glyph("acGlyphCurveOff", [](F& f) { f.ChangeSelectedPointsCurveKind(false); });
  glyph("acBackgroundAddTo", [](F& f) { f.AddToBackground(); });
  glyph("acGlyphPathDecorationRemove", [](F& f) { f.RemoveSelectedPointDecoration(); });
  // The decoration commands of the glyph window's element menu: each acts on
  // the selected on-curve point and does nothing without one.
  glyph("acGlyphPathDecorationAddCorner",
        [](F& f) { f.ControllerGlyph().AddPathDecoration(TPathDecorationType::pdCorner); });
  glyph("acGlyphPathDecorationAddCap", [](F& f) { f.ControllerGlyph().AddPathDecoration(TPathDecorationType::pdCap); });
  glyph("acGlyphPathDecorationGoToSource", [](F& f) { f.ControllerGlyph().GoToPathDecorationSource(); });
  // Printing a glyph: the document says whether it can.
  glyph("acFilePrint", [](F& f) { f.PrintGlyph(); });

  // The glyph and alignment toolbars.
  glyph("btnFlip", [](F& f) { f.ControllerGlyph().TransformFlip(); });
  glyph("btnMirror", [](F& f) { f.ControllerGlyph().TransformMirror(); });
  glyph("btnRotateLeft", [](F& f) { f.RotateSelection(90); });
  glyph("btnRotateRight", [](F& f) { f.RotateSelection(-90); });
  glyph("btnPointsForceG1", [](F& f) { f.SelectedPointsForceG1(); });
  glyph("btnPointsForceAlign", [](F& f) { f.SelectedPointsForceAlign(); });
  glyph("btnPointsForceHarmonize", [](F& f) { f.SelectedPointsHarmonize(); });
  glyph("btnPointsForceRound", [](F& f) { f.SelectedPointsRound(); });
  glyph("btnBringToFront", [](F& f) { f.ObjectBringtoFront(); });
  glyph("btnSendToBack", [](F& f) { f.ObjectSendtoBack(); });
  glyph("btnBringForward", [](F& f) { f.ObjectBringForward(); });
  glyph("btnSendBackward", [](F& f) { f.ObjectSendBackward(); });
  const std::pair<const char*, TAlignAction> aligns[] = {
      {"btnAlignLeft", TAlignAction::aaAlignLeft},     {"btnAlignCenter", TAlignAction::aaAlignCenter},
      {"btnAlignRight", TAlignAction::aaAlignRight},   {"btnAlignTop", TAlignAction::aaAlignTop},
      {"btnAlignMiddle", TAlignAction::aaAlignMiddle}, {"btnAlignBottom", TAlignAction::aaAlignBottom}};
  for (const auto& [name, align] : aligns) glyph(name, [align = align](F& f) { f.ActionAlign(align); });
  glyph("btnDistributeHorizontally", [](F& f) { f.ActionDistribute(TDistributeAction::daHorizontally); });
  glyph("btnDistributeVertically", [](F& f) { f.ActionDistribute(TDistributeAction::daVertically); });

  // The drawing tools: each button shows whether it is the tool in use.
  const char* const toolButtons[] = {"btnFreehand", "btnZoomIn",   "btnZoomOut",  "btnPaintBucket",
                                     "btnMeasure",  "btnSelection", "btnHand",    "btnMSIKnife",
                                     "btnFreeDraw", "btnNewRectangle", "btnNewEllipse"};
  // Wraps a drawing tool: starts it in the active glyph window, then brings the buttons in line
  // with it. The array is copied into the handler, and its pointers stay valid because they point
  // to string literals.
  auto tool = [this, toolButtons](const char* aName, std::function<void(TFrameGlyph&)> aRun) {
    QAction* sender = Action(aName);
    Connect(aName, [this, sender, toolButtons, run = std::move(aRun)] {
      TFrameGlyph* frame = ActiveGlyphWindow();
      if (!frame) return;
      run(*frame);
      // Checks the button that was used and clears the others. A sender outside the list, such as
      // btnNewContour or miInsertContour, matches none, so all eleven buttons end up unchecked.
      for (const char* n : toolButtons) Action(n)->setChecked(Action(n) == sender);
      // Forgets the last zoom button, so that the next click on either one picks the zoom tool
      // again and does not zoom at once.
      fGlyphZoomButton = nullptr;
      UpdateMenuAndToolWindows({TModelChange::mcMenu});
    });
  };
  tool("btnSelection", [](F& f) { f.ControllerGlyph().SetGlyphMode(GM::GM_None); });
  tool("btnHand", [](F& f) { f.ControllerGlyph().SetGlyphMode(GM::GM_HandStart); });
  tool("btnFreehand", [](F& f) { f.ControllerGlyph().SetGlyphMode(GM::GM_FreehandStart); });
  tool("btnMeasure", [](F& f) { f.ControllerGlyph().SetGlyphMode(GM::GM_MeasureStart); });
  tool("btnMSIKnife", [](F& f) { f.ControllerGlyph().SetGlyphMode(GM::GM_KnifeStart); });
  tool("btnPaintBucket", [this](F& f) {
    f.ControllerGlyph().SetGlyphMode(GM::GM_PaintBucket);
    // The dock is found by its object name; without it the command just sets the mode. After show,
    // raise is still needed to bring a dock that shares a tab group to the front.
    if (QDockWidget* palette = findChild<QDockWidget*>(QStringLiteral("dpPalette"))) {
      palette->show();
      palette->raise();
    }
  });
  tool("btnNewContour", [](F& f) { f.NewUserDefinedContour(); });
  tool("miInsertContour", [](F& f) { f.NewUserDefinedContour(); });
  tool("btnFreeDraw", [](F& f) { f.NewFreeDraw(); });
  tool("miInsertFreeDraw", [](F& f) { f.NewFreeDraw(); });
  tool("btnNewRectangle", [](F& f) { f.ControllerGlyph().StartNewRectangle(); });
  tool("btnNewEllipse", [](F& f) { f.ControllerGlyph().StartNewEllipse(); });
  glyph("acDrawingTextTool", [](F& f) { f.ControllerGlyph().SetGlyphMode(GM::GM_TextToolStarted); });

  // Selection modes and the colour layer being edited.
  const std::pair<const char*, SM> modes[] = {{"btnContour", SM::smElement},
                                              {"btnPoint", SM::smPoint},
                                              {"acViewColorModeMono", SM::smElement},
                                              {"acViewColorModeCOLR", SM::smColorCOLR},
                                              {"acViewColorModeSVG", SM::smColorSVG}};
  for (const auto& [name, mode] : modes) glyph(name, [mode = mode](F& f) { f.ControllerGlyph().SetSelectionMode(mode); });
  for (const auto& [name, mode] : {std::pair{"acViewModeContour", SM::smElement}, std::pair{"acViewModePoint", SM::smPoint}})
    glyph(name, [this, mode = mode](F& f) {
      // The mode is set before the refresh because the refresh reads it back from the controller.
      // The commands in the loop above do not ask for a refresh here.
      f.ControllerGlyph().SetSelectionMode(mode);
      UpdateMenuAndToolWindows({TModelChange::mcMenu});
    });

  // Navigation, inside the edit-commit bracket.
  glyph("btnPreviousGlyph", [this](F& f) {
    // Runs while the glyph being left is still the current one. After the step, an edit still open
    // would meet a different glyph.
    CommitCheck(false);
    f.ControllerGlyph().GlyphPrevious();
  });
  glyph("btnNextGlyph", [this](F& f) {
    CommitCheck(false);
    f.ControllerGlyph().GlyphNext();
  });

  // The glyph's tag by Ctrl+1 ... Ctrl+5.
  for (int i = 1; i <= 5; ++i) {
    // The names count from 1 and the tags from 0: acHiddenTag3 calls GlyphTagClick(2). The string
    // lives for one pass of the loop, so Connect must not keep the bare pointer.
    const std::string name = "acHiddenTag" + std::to_string(i);
    glyph(name.c_str(), [i](F& f) { f.GlyphTagClick(i - 1); });
  }

  // Zoom: the buttons pick the tool first, the keys zoom at once.
  Connect("btnZoomIn", [this] { DoGlyphZoom(true, false); });
  Connect("btnZoomOut", [this] { DoGlyphZoom(false, false); });
  Connect("acViewZoomIn", [this] { DoGlyphZoom(true, true); });
  Connect("acViewZoomOut", [this] { DoGlyphZoom(false, true); });
  glyph("acViewZoomReset", [this](F& f) {
    TControllerGlyph& c = f.ControllerGlyph();
    // With automatic centring on, the command only switches it off and leaves the view as it
    // stands. With it off, the glyph is centred and zoomed once, and the flag stays off.
    if (c.AutoCenterAndZoomGlyph)
      c.AutoCenterAndZoomGlyph = false;
    else
      c.CenterAndZoomGlyph();
    UpdateMenuAndToolWindows({TModelChange::mcMenu});
  });
  glyph("acViewZoomToSelection", [](F& f) { f.ControllerGlyph().ZoomToSelection(0.75); });
  // The zoom box: a percentage; another text beeps and shows the zoom again.
  auto applyZoom = [this](TFrameGlyph& aFrame) {
    const double value = ParseZoomFactor(edZoomFactor->currentText().toStdString());
    // A negative value marks text that could not be read as a zoom. The box then gets the window's
    // actual factor back, and the view is not touched.
    if (value < 0) {
      QApplication::beep();
      edZoomFactor->setEditText(QString::fromStdString(FormatZoomFactor(aFrame.ActualZoomFactor(), false)));
      return;
    }
    // The zoom is set before the refresh, since ReadMenuState reads the actual factor from the
    // window for the menu state.
    aFrame.SetActualZoomFactor(value, true);
    UpdateMenuAndToolWindows({TModelChange::mcMenu});
  };
  // Handles an entry the user picks. The lambda takes applyZoom by value, as the local one ends
  // with this function, and passing this as context ends the connection along with the main
  // window.
  connect(edZoomFactor, &QComboBox::textActivated, this, [this, applyZoom] {
    if (TFrameGlyph* frame = ActiveGlyphWindow()) applyZoom(*frame);
  });
  edZoomFactor->installEventFilter(new TEventHook(edZoomFactor, [this, applyZoom](QEvent* aEvent) {
    if (aEvent->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    TFrameGlyph* frame = ActiveGlyphWindow();
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are tested.
    // Other keys, and any key without an active glyph window, go on to the box as usual.
    if (!frame || (key != Qt::Key_Return && key != Qt::Key_Enter)) return false;
    applyZoom(*frame);
    // Returning true ends the key press here, so the combo box does not handle the same Return a
    // second time.
    return true;
  }));
}

// Adjusts the derived state before it is applied, so it has to run between DeriveMenuState and
// ApplyMenuState, as UpdateMenuItems does.
void TMainFormVellumcraft::RestrictGlyphWindowCommands(TMenuState& aState) const {
  // Enabled is an optional value, so the test in this loop finds commands for which no rule has
  // decided. A command that a rule has set to false does have a value and stays disabled.
  if (ActiveGlyphWindow()) {
    // Commands that have no rule of their own are there whenever a glyph
    // window is: without this they kept the overview's disabled state.
    for (const char* n : kGlyphWindowCommands)
      if (!aState.Items.count(n) || !aState.Items[n].Enabled) aState.Enable(n, true);
    return;
  }
  // Without a glyph window the value is overwritten outright, whatever a rule has set before.
  for (const char* n : kGlyphWindowCommands) aState.Enable(n, false);
}

}  // namespace vc
