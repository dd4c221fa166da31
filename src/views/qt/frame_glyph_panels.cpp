// The glyph window's tool panels (measure, free draw, pen tool) and its
// context panel at the bottom of the canvas (path decoration, anchor,
// smart component sliders, stroke attributes). The editor decides what is
// shown; the panels preview changes without an undo step and commit each
// edit as one document step.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <limits>

#include "document/true_type_font_manager.h"
#include "editor/qt/free_draw.h"
#include "editor/qt/qmc_paint_box.h"
#include "geometry/composite_member.h"
#include "model/glyphcontainer.h"
#include "outline/base_glyph_layer.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/utils_exceptionhandler.h"
#include "variation/ds_location.h"
#include "views/qt/frame_glyph.h"

namespace vc {

namespace {

using GM = TGlyphMode;

// The three free draw modes count as one state, so GlyphModeChanged sees no end of free drawing
// when the mode steps from GM_FreeDrawStart to GM_FreeDrawStarted, and the brush bar stays up.
bool IsFreeDrawMode(GM aMode) {
  return aMode == GM::GM_FreeDrawStart || aMode == GM::GM_FreeDrawStarted || aMode == GM::GM_FreeDrawRestart;
}

// Sets a flag for the scope, also through an exception.
struct TGuard {
  // The old value is put back rather than false, which lets guards nest: ShowStrokeInfo holds
  // fUpdatingContextInfo while WriteStrokePanel guards it again, and when the inner guard ends the
  // flag is still true for the rest of the outer scope.
  explicit TGuard(bool& aFlag) : fFlag(aFlag), fOld(aFlag) { fFlag = true; }
  ~TGuard() { fFlag = fOld; }
  bool& fFlag;
  bool fOld;
};

// Hands every event of the watched object to a function; true swallows it.
class TPanelEventHook : public QObject {
public:
  // The parent owns the hook, so one installed on its own parent lives exactly as long as the
  // widget it watches and needs no separate delete.
  TPanelEventHook(QObject* aParent, std::function<bool(QEvent*)> aHook) : QObject(aParent), fHook(std::move(aHook)) {}
  bool eventFilter(QObject*, QEvent* aEvent) override { return fHook(aEvent); }

private:
  std::function<bool(QEvent*)> fHook;
};

// Runs a handler; its refusal goes to the application's handler.
void Guarded(const std::function<void()>& aRun) {
  // Qt does not support exceptions that travel out of a slot or event handler into its event loop,
  // so the handlers that reach the controller or the document run through here. What is caught is
  // std::exception and its descendants; another thrown type passes through.
  try {
    aRun();
  } catch (const std::exception& e) {
    TExceptionHandler::HandleApplicationException(e);
  }
}

QLabel* Label(QWidget* aParent, const char* aName, const QString& aText) {
  auto* label = new QLabel(aText, aParent);
  label->setObjectName(QString::fromLatin1(aName));
  return label;
}

// The position in this list is the number of the TCapKind value: WriteStrokePanel casts the kind
// to an item index and ReadStrokePanel casts it back. A changed order would show one cap and store
// another.
const char* const kCapNames[] = {"Butt", "Round", "Inset Round", "Square", "Calligraphic"};

QComboBox* Combo(QWidget* aParent, const char* aName, std::initializer_list<const char*> aItems) {
  auto* combo = new QComboBox(aParent);
  combo->setObjectName(QString::fromLatin1(aName));
  for (const char* item : aItems) combo->addItem(QString::fromUtf8(item));
  return combo;
}

// A number box without value shows "Multiple" (its minimum, below the range).
void SetMultiple(QDoubleSpinBox& aBox, bool aMultiple, double aValue) {
  // The order matters in both branches. The minimum drops to -1 first because setValue(-1) would
  // otherwise be clamped to 0, and Qt shows the special text when the value equals the minimum. On
  // the way back the text is cleared first, so a real 0 is shown as a number. These calls can emit
  // valueChanged, so callers hold fUpdatingContextInfo.
  if (aMultiple) {
    aBox.setMinimum(-1);
    aBox.setSpecialValueText(QStringLiteral("Multiple"));
    aBox.setValue(-1);
  } else {
    aBox.setSpecialValueText(QString());
    aBox.setMinimum(0);
    aBox.setValue(aValue);
  }
}

// The special text is the mark, not the value: a box that has just been stepped from -1 to 0 still
// counts as "Multiple" until SetMultiple clears the text.
bool HoldsNumber(const QDoubleSpinBox& aBox) { return aBox.specialValueText().isEmpty(); }

}  // namespace

// ---- tool panels

void TFrameGlyph::BuildToolPanels() {
  // Measure bar: position, size, distance, angle.
  // A bar of its own over the canvas (the window's colours, a frame), each
  // reading after its caption and separated from the next.
  auto* measureFrame = new QFrame(PaintBox1);
  measureFrame->setFrameShape(QFrame::StyledPanel);
  pnlMeasure = measureFrame;
  pnlMeasure->setObjectName("pnlMeasure");
  pnlMeasure->setAutoFillBackground(true);
  pnlMeasure->setBackgroundRole(QPalette::Window);
  auto* measure = new QHBoxLayout(pnlMeasure);
  measure->setContentsMargins(6, 2, 6, 2);
  lblMeasureXY = Label(pnlMeasure, "lblMeasureXY", "(-, -)");
  lblMeasureWH = Label(pnlMeasure, "lblMeasureWH", "(-, -)");
  lblMeasureD = Label(pnlMeasure, "lblMeasureD", "0");
  lblMeasureA = Label(pnlMeasure, "lblMeasureA", "0");
  // The pairs tie each reading to its caption and fix the order from left to right. The labels are
  // made before the loop because SetMeasureInfo writes to them by member name later.
  const std::pair<QLabel*, const char*> readings[] = {
      {lblMeasureXY, "Position"}, {lblMeasureWH, "Size"}, {lblMeasureD, "Length"}, {lblMeasureA, "Angle"}};
  // A separator goes in front of each reading but the first, so four readings get three bevels and
  // none stands at an end.
  bool first = true;
  for (const auto& [label, caption] : readings) {
    if (!first) {
      auto* bevel = new QFrame(pnlMeasure);
      bevel->setFrameShape(QFrame::VLine);
      bevel->setFrameShadow(QFrame::Sunken);
      measure->addWidget(bevel);
    }
    first = false;
    auto* name = new QLabel(QString::fromLatin1(caption) + QLatin1Char(':'), pnlMeasure);
    name->setForegroundRole(QPalette::PlaceholderText);
    measure->addWidget(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setToolTip(QString::fromLatin1(caption));
    measure->addWidget(label);
  }
  pnlMeasure->hide();

  // Free-draw bar.
  pnlFreeDraw = new QWidget(PaintBox1);
  pnlFreeDraw->setObjectName("pnlFreeDraw");
  auto* draw = new QHBoxLayout(pnlFreeDraw);
  draw->addWidget(Label(pnlFreeDraw, "lblBrushWidth", "Brush width"));
  seBrushWidth = new QSpinBox(pnlFreeDraw);
  seBrushWidth->setObjectName("seBrushWidth");
  // The range comes before the value: a new QSpinBox runs from 0 to 99, so a stored width of 200
  // would be cut to 99 if it were set first. The handler is connected further down, so loading the
  // setting does not report a width change.
  seBrushWidth->setRange(1, 512);
  seBrushWidth->setValue(fFontManager.AppSettings().FreeDrawBrushWidth);
  draw->addWidget(seBrushWidth);
  btnFreeDrawDeleteLast = new QPushButton(QStringLiteral("Delete last stroke"), pnlFreeDraw);
  btnFreeDrawDeleteLast->setObjectName("btnFreeDrawDeleteLast");
  btnFreeDrawConvert = new QPushButton(QStringLiteral("Convert to contours"), pnlFreeDraw);
  btnFreeDrawConvert->setObjectName("btnFreeDrawConvert");
  draw->addWidget(btnFreeDrawDeleteLast);
  draw->addWidget(btnFreeDrawConvert);
  pnlFreeDraw->hide();
  connect(seBrushWidth, &QSpinBox::valueChanged, this, [this](int aValue) {
    if (fController && fController->Available() && OnBrushWidthChanged) OnBrushWidthChanged(aValue);
  });
  // The two buttons are enabled by UpdateToolPanels, which asks the controller whether the sketch
  // is empty.
  connect(btnFreeDrawDeleteLast, &QPushButton::clicked, this, [this] { Guarded([this] { fController->FreeDrawUndo(); }); });
  // Convert has no call of its own for the contours. It asks the controller for GM_None, and the
  // mode change that follows is what takes this bar down in GlyphModeChanged.
  connect(btnFreeDrawConvert, &QPushButton::clicked, this,
          [this] { Guarded([this] { fController->SetGlyphMode(GM::GM_None); }); });

  // Pen-tool bar.
  tbNewContour = new QToolBar(PaintBox1);
  tbNewContour->setObjectName("tbNewContour");
  tbNewContour->setToolButtonStyle(Qt::ToolButtonTextOnly);
  btnNewContourApply = tbNewContour->addAction(QStringLiteral("Apply"));
  btnNewContourApply->setObjectName("btnNewContourApply");
  btnNewContourBack = tbNewContour->addAction(QStringLiteral("Back"));
  btnNewContourBack->setObjectName("btnNewContourBack");
  QAction* cancel = tbNewContour->addAction(QStringLiteral("Cancel"));
  cancel->setObjectName("btnNewContourCancel");
  connect(btnNewContourApply, &QAction::triggered, this,
          [this] { Guarded([this] { fController->ApplyNewUserDefinedContour(); }); });
  connect(btnNewContourBack, &QAction::triggered, this,
          [this] { Guarded([this] { fController->ApplyBackNewUserDefinedContour(); }); });
  // Cancel drops back to GM_None without calling ApplyNewUserDefinedContour, then resets the
  // canvas cursor. If the mode change throws, Guarded ends the handler and the cursor is left as
  // it was.
  connect(cancel, &QAction::triggered, this, [this] {
    Guarded([this] {
      fController->SetGlyphMode(GM::GM_None);
      SetCanvasCursor(crDefault, false);
    });
  });
  // Without mouse tracking Qt delivers MouseMove only while a button is held, and the hook below
  // would miss the pointer passing over the bar.
  tbNewContour->setMouseTracking(true);
  tbNewContour->installEventFilter(new TPanelEventHook(tbNewContour, [this](QEvent* aEvent) {
    // Moving over the bar asks for the contour preview again, since the canvas gets no move events
    // while the pointer is on a child widget. The hook returns false, so the toolbar still handles
    // the event itself.
    if (aEvent->type() == QEvent::MouseMove) Guarded([this] { fController->ApplyPreviewNewUserDefinedContour(); });
    return false;
  }));
  tbNewContour->hide();
  // Drawing a stroke or placing a point need not change the mode, so GlyphModeChanged alone would
  // leave the buttons' enabled state stale. This is registered last, when the widgets it touches
  // exist.
  fController->SetOnAppliedUserAction([this] { UpdateToolPanels(); });
}

// Mode changes can still arrive while the window is being torn down, and the early return keeps
// them away from the panels and callbacks. Otherwise the bars are shown to match the new mode,
// placed, and their buttons updated before OnTextToolChange is told.
void TFrameGlyph::GlyphModeChanged(TGlyphMode aOldMode, TGlyphMode aNewMode) {
  if (fDestroying) return;
  if (IsFreeDrawMode(aOldMode) && !IsFreeDrawMode(aNewMode)) {
    // The canvas takes the focus before the bar is hidden. Hiding a widget that holds the focus,
    // such as the brush width box, makes Qt pass it to the next widget in the focus chain, and key
    // presses would no longer reach the canvas.
    PaintBox1->setFocus(Qt::OtherFocusReason);
    pnlFreeDraw->hide();
  }
  if (aNewMode == GM::GM_TextToolStart) PaintBox1->setFocus(Qt::OtherFocusReason);
  if (ResetToolBar) ResetToolBar(this);
  pnlMeasure->setVisible(aNewMode == GM::GM_MeasureStart || aNewMode == GM::GM_MeasureStarted);
  tbNewContour->setVisible(aNewMode == GM::GM_UserDefinedContour);
  pnlFreeDraw->setVisible(IsFreeDrawMode(aNewMode));
  // The three bars share the top left corner without overlapping, because a mode shows at most one
  // of them. The size is adjusted before the move, and raise puts the bar above its siblings on
  // the canvas.
  const int gap = ScaleToPPI(8);
  for (QWidget* panel : {static_cast<QWidget*>(pnlMeasure), static_cast<QWidget*>(pnlFreeDraw),
                         static_cast<QWidget*>(tbNewContour)})
    if (panel->isVisible()) {
      panel->adjustSize();
      panel->move(gap, gap);
      panel->raise();
    }
  UpdateToolPanels();
  if (OnTextToolChange) OnTextToolChange(this);
}

void TFrameGlyph::UpdateToolPanels() {
  // The delete button stands for the whole set of tool widgets: while it is null they have not
  // been built, and there is nothing to update.
  if (!btnFreeDrawDeleteLast) return;
  const bool sketch = !fController->FreeDrawIsEmpty();
  btnFreeDrawDeleteLast->setEnabled(sketch);
  btnFreeDrawConvert->setEnabled(sketch);
  // The pen takes a point back from one point on and closes a contour
  // from three.
  const int32_t pen = fController->NewTrueTypeContour().Count();
  // With two points placed, Back is enabled and Apply is not; the third point enables Apply.
  btnNewContourBack->setEnabled(pen >= 1);
  btnNewContourApply->setEnabled(pen >= 3);
}

void TFrameGlyph::SetMeasureInfo(const std::string& aPosition, const std::string& aSize, const std::string& aDistance,
                                 const std::string& aAngle) {
  lblMeasureXY->setText(QString::fromStdString(aPosition));
  lblMeasureWH->setText(QString::fromStdString(aSize));
  lblMeasureD->setText(QString::fromStdString(aDistance));
  lblMeasureA->setText(QString::fromStdString(aAngle));
  // The bar grows with its readings instead of cutting them.
  if (pnlMeasure->isVisible() && pnlMeasure->size() != pnlMeasure->sizeHint()) pnlMeasure->adjustSize();
}

void TFrameGlyph::FreeDrawGlobalInc() {
  // Setting the box emits valueChanged, so OnBrushWidthChanged hears of the new width before the
  // layer makes its own change. Going through the box keeps the number shown and the width
  // reported the same.
  seBrushWidth->setValue(seBrushWidth->value() + 1);
  fController->FreeDrawLayer().GlobalInc();
  InvalidateGlyph();
}

void TFrameGlyph::FreeDrawGlobalDec() {
  seBrushWidth->setValue(seBrushWidth->value() - 1);
  fController->FreeDrawLayer().GlobalDec();
  InvalidateGlyph();
}

// ---- the context panel

void TFrameGlyph::BuildContextPanel() {
  pnlContextInfo = new QWidget(PaintBox1);
  pnlContextInfo->setObjectName("pnlContextInfo");
  pnlContextInfo->setAutoFillBackground(true);
  QPalette palette = pnlContextInfo->palette();
  // The fixed light grey has an effect because autoFillBackground is set above; a plain child
  // widget would otherwise leave its background unpainted.
  palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  pnlContextInfo->setPalette(palette);
  auto* layout = new QVBoxLayout(pnlContextInfo);
  layout->setContentsMargins(0, 0, 0, 0);
  // The explicit hide is needed: showing a parent also shows the children that were not hidden
  // themselves, so all four sub-panels would appear together. A hidden one takes no room in the
  // layout, which lets ShowContextInfo pick one by visibility alone.
  const auto sub = [&](const char* aName) {
    auto* w = new QWidget(pnlContextInfo);
    w->setObjectName(QString::fromLatin1(aName));
    layout->addWidget(w);
    w->hide();
    return w;
  };

  // Path decoration.
  pnlInfoDecoration = sub("pnlInfoDecoration");
  auto* deco = new QHBoxLayout(pnlInfoDecoration);
  // The one-row panels are 30 pixels high: the style's default margins
  // would leave their boxes a third of their height.
  const int rowMargin = ScaleToPPI(2);
  deco->setContentsMargins(2 * rowMargin, rowMargin, 2 * rowMargin, rowMargin);
  lblDecoName = Label(pnlInfoDecoration, "lblDecoName", QString());
  deco->addWidget(lblDecoName);
  auto* change = new QToolButton(pnlInfoDecoration);
  change->setObjectName("btnDecoChange");
  change->setText(QStringLiteral("..."));
  deco->addWidget(change);
  deco->addWidget(Label(pnlInfoDecoration, "lblDecoScale", "Scale:"));
  // Each entry carries the address of the member pointer, so the loop can create the box and store
  // it in the member. Range and start value are set before the connection, so the initial 100%
  // does not reach UpdateDecoration.
  for (auto [box, name] : {std::pair{&seDecoScaleX, "seDecoScaleX"}, std::pair{&seDecoScaleY, "seDecoScaleY"}}) {
    *box = new QSpinBox(pnlInfoDecoration);
    (*box)->setObjectName(QString::fromLatin1(name));
    (*box)->setRange(-1000, 1000);
    (*box)->setValue(100);
    (*box)->setSuffix(QStringLiteral("%"));
    (*box)->setMinimumWidth((*box)->sizeHint().width());
    deco->addWidget(*box);
    connect(*box, &QSpinBox::valueChanged, this, [this] {
      if (!fUpdatingContextInfo) Guarded([this] { UpdateDecoration(); });
    });
  }
  // Buttons 0 to 3 stand for the options 0, 1, 2 and 4, as mapped in ShowDecorationInfo and
  // UpdateDecoration. A button moved here has to move in both of those.
  const char* const alignNames[] = {"btnDecoAlignOut", "btnDecoAlignIn", "btnDecoAlignMid", "btnDecoAlignNone"};
  const char* const alignTexts[] = {"←", "→", "↔", "×"};
  for (int i = 0; i < 4; ++i) {
    btnDecoAlign[i] = new QToolButton(pnlInfoDecoration);
    btnDecoAlign[i]->setObjectName(QString::fromLatin1(alignNames[i]));
    btnDecoAlign[i]->setText(QString::fromUtf8(alignTexts[i]));
    btnDecoAlign[i]->setCheckable(true);
    btnDecoAlign[i]->setAutoExclusive(true);
    deco->addWidget(btnDecoAlign[i]);
    // The signal is clicked and not toggled: toggled would also fire for the button that goes up,
    // giving two document steps for one choice.
    connect(btnDecoAlign[i], &QToolButton::clicked, this, [this] {
      if (!fUpdatingContextInfo) Guarded([this] { UpdateDecoration(); });
    });
  }
  btnDecoAlign[0]->setChecked(true);
  auto* source = new QPushButton(QStringLiteral("Source"), pnlInfoDecoration);
  source->setObjectName("btnDecoSource");
  auto* remove = new QPushButton(QStringLiteral("Remove"), pnlInfoDecoration);
  remove->setObjectName("btnDecoRemove");
  deco->addWidget(source);
  deco->addWidget(remove);
  connect(change, &QToolButton::clicked, this, [this] { Guarded([this] { fController->ChangePathDecorationGlyph(); }); });
  // The contour and node index are read from the members at the time of the click, so the buttons
  // act on the decoration that ShowDecorationInfo showed last.
  connect(source, &QPushButton::clicked, this, [this] {
    Guarded([this] { fController->GoToPathDecorationSourceAt(fContextDecoContourIndex, fContextDecoNodeIndex); });
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    Guarded([this] {
      // SyncNeeded comes before the document action here, as it does before the other fFontManager
      // actions in these panels. Keep the pair in this order.
      SyncNeeded();
      fFontManager.ActionRemovePathDecoration(fContextDecoContourIndex, fContextDecoNodeIndex);
    });
  });

  // Anchor.
  pnlInfoAnchor = sub("pnlInfoAnchor");
  auto* anchor = new QHBoxLayout(pnlInfoAnchor);
  anchor->setContentsMargins(2 * rowMargin, rowMargin, 2 * rowMargin, rowMargin);
  lblAnchorName = Label(pnlInfoAnchor, "lblAnchorName", QString());
  lblAnchorType = Label(pnlInfoAnchor, "lblAnchorType", QString());
  lblAnchorType->setStyleSheet(QStringLiteral("color: grey"));
  anchor->addWidget(lblAnchorName);
  anchor->addWidget(lblAnchorType);
  for (auto [box, name, caption] : {std::tuple{&seAnchorX, "seAnchorX", "X:"}, std::tuple{&seAnchorY, "seAnchorY", "Y:"}}) {
    anchor->addWidget(Label(pnlInfoAnchor, "", caption));
    *box = new QSpinBox(pnlInfoAnchor);
    (*box)->setObjectName(QString::fromLatin1(name));
    (*box)->setRange(-16384, 16384);
    anchor->addWidget(*box);
    // editingFinished comes on Enter or when the box loses the focus, so typing 120 moves the
    // anchor once and not through 1, 12 and 120. Both coordinates are sent, whichever box was
    // edited.
    connect(*box, &QSpinBox::editingFinished, this, [this] {
      if (!fUpdatingContextInfo)
        Guarded([this] { fController->UpdateAnchorPosition(seAnchorX->value(), seAnchorY->value()); });
    });
  }

  // Smart component: rows of sliders made when needed.
  pnlInfoSmart = sub("pnlInfoSmart");
  // This sub-panel has no layout. The name sits at a fixed place in the top 24 pixels, and
  // EnsureSmartSlider puts its rows below by hand.
  lblSmartName = Label(pnlInfoSmart, "lblSmartName", QString());
  lblSmartName->move(ScaleToPPI(8), ScaleToPPI(4));

  // Stroke attributes.
  pnlInfoStroke = sub("pnlInfoStroke");
  auto* stroke = new QHBoxLayout(pnlInfoStroke);
  cbStroked = new QCheckBox(QStringLiteral("Stroked"), pnlInfoStroke);
  cbStroked->setObjectName("cbStroked");
  stroke->addWidget(cbStroked);
  for (auto [box, name, caption] :
       {std::tuple{&edStrokeWidth, "edStrokeWidth", "W:"}, std::tuple{&edStrokeHeight, "edStrokeHeight", "H:"}}) {
    stroke->addWidget(Label(pnlInfoStroke, "", caption));
    *box = new QDoubleSpinBox(pnlInfoStroke);
    (*box)->setObjectName(QString::fromLatin1(name));
    (*box)->setDecimals(0);
    (*box)->setRange(0, 16384);
    stroke->addWidget(*box);
    QDoubleSpinBox* self = *box;
    connect(self, &QDoubleSpinBox::valueChanged, this, [this, self] {
      if (fUpdatingContextInfo) return;
      // The user has entered something in a box that showed "Multiple". Stepping up from -1 gives
      // 0 and typing gives, say, 25; either way the box turns into a plain number box with that
      // value. The guard keeps the signals of this switch from starting a second preview inside
      // the first.
      if (!HoldsNumber(*self)) {
        const double value = std::max(self->value(), 0.0);
        TGuard guard(fUpdatingContextInfo);
        SetMultiple(*self, false, value);
      }
      Guarded([this] { PreviewStroke(); });
    });
    // Typing previews at each change and the commit waits for the end of the edit. Leaving the box
    // untouched also ends up here, and CommitStroke then returns because no preview is pending.
    connect(self, &QDoubleSpinBox::editingFinished, this, [this] { Guarded([this] { CommitStroke(); }); });
  }
  cbStrokeFill = new QCheckBox(QStringLiteral("Fill"), pnlInfoStroke);
  cbStrokeFill->setObjectName("cbStrokeFill");
  stroke->addWidget(cbStrokeFill);
  stroke->addWidget(Label(pnlInfoStroke, "", "Pos:"));
  cbStrokePos = Combo(pnlInfoStroke, "cbStrokePos", {"Left", "Center", "Right"});
  stroke->addWidget(cbStrokePos);
  stroke->addWidget(Label(pnlInfoStroke, "", "Start:"));
  cbStrokeCapStart = Combo(pnlInfoStroke, "cbStrokeCapStart", {});
  stroke->addWidget(cbStrokeCapStart);
  stroke->addWidget(Label(pnlInfoStroke, "", "End:"));
  cbStrokeCapEnd = Combo(pnlInfoStroke, "cbStrokeCapEnd", {});
  stroke->addWidget(cbStrokeCapEnd);
  for (QComboBox* caps : {cbStrokeCapStart, cbStrokeCapEnd})
    for (const char* cap : kCapNames) caps->addItem(QString::fromLatin1(cap));
  connect(cbStroked, &QCheckBox::clicked, this, [this] {
    if (!fUpdatingContextInfo) Guarded([this] { StrokedClick(); });
  });
  connect(cbStrokeFill, &QCheckBox::clicked, this, [this] {
    if (fUpdatingContextInfo) return;
    // Grey stands for elements that differ. Once the user has chosen, the box must alternate
    // between on and off, or later clicks would pass through grey again.
    cbStrokeFill->setTristate(false);
    Guarded([this] {
      PreviewStroke();
      CommitStroke();
    });
  });
  for (QComboBox* combo : {cbStrokePos, cbStrokeCapStart, cbStrokeCapEnd})
    connect(combo, &QComboBox::activated, this, [this, combo] {
      if (fUpdatingContextInfo) return;
      combo->setPlaceholderText(QString());
      // ReadStrokePanel hands this on as PosEdited, which tells a position the user picked from
      // one that was merely displayed.
      if (combo == cbStrokePos) fStrokePosEdited = true;
      Guarded([this] {
        PreviewStroke();
        CommitStroke();
      });
    });
  pnlContextInfo->hide();
}

void TFrameGlyph::PlaceContextPanel() {
  if (!pnlContextInfo || !pnlContextInfo->isVisible()) return;
  // At a scale of 1, a canvas 1000 wide and a hint of 300 give a panel 420 wide at x = 290. On a
  // canvas 380 wide the panel shrinks to 380 at x = 0. The height has to be set before this runs,
  // since the vertical place is counted up from the bottom edge.
  pnlContextInfo->setFixedWidth(std::min(PaintBox1->width(), std::max(pnlContextInfo->sizeHint().width(), ScaleToPPI(420))));
  pnlContextInfo->move((PaintBox1->width() - pnlContextInfo->width()) / 2,
                       PaintBox1->height() - pnlContextInfo->height() - ScaleToPPI(8));
  pnlContextInfo->raise();
}

void TFrameGlyph::ShowContextInfo(uint8_t aKind) {
  // Kinds 1 to 4 are the positions in this array plus one, and 0 matches none, so every sub-panel
  // is hidden. The heights for kinds 3 and 4 are not set here but in ShowSmartInfo and
  // ShowStrokeInfo, which know the contents.
  QWidget* const panels[] = {pnlInfoDecoration, pnlInfoAnchor, pnlInfoSmart, pnlInfoStroke};
  for (int i = 0; i < 4; ++i) panels[i]->setVisible(aKind == i + 1);
  if (aKind == 0) {
    // Edits still in preview are committed before the panel goes; otherwise the glyph would keep a
    // change that has no undo step.
    CommitSmartSliders();
    CommitStroke();
    pnlContextInfo->hide();
    return;
  }
  // At least the row's own height, so nothing in it is cut.
  if (aKind == 1 || aKind == 2)
    pnlContextInfo->setFixedHeight(std::max(ScaleToPPI(30), panels[aKind - 1]->sizeHint().height()));
  pnlContextInfo->show();
  PlaceContextPanel();
}

void TFrameGlyph::HideContextInfo() {
  CommitSmartSliders();
  pnlContextInfo->hide();
}

void TFrameGlyph::ShowDecorationInfo(const std::string& aName, TPathDecorationType, double aScaleX, double aScaleY,
                                     int32_t aAlign, int32_t aContourIndex, int32_t aNodeIndex) {
  // Writing the boxes emits valueChanged, and without the guard showing a decoration would at once
  // send it back to the document as an edit.
  TGuard guard(fUpdatingContextInfo);
  fContextDecoContourIndex = aContourIndex;
  fContextDecoNodeIndex = aNodeIndex;
  lblDecoName->setText(QString::fromStdString(aName));
  // Rounding is needed because a scale of 0.29 times 100 is slightly below 29 in floating point,
  // and a plain cast would show 28%.
  seDecoScaleX->setValue(static_cast<int>(std::lround(aScaleX * 100)));
  seDecoScaleY->setValue(static_cast<int>(std::lround(aScaleY * 100)));
  // Options 0, 1, 2 and 4 are the four buttons; another value downs none.
  const int button = aAlign == 4 ? 3 : aAlign >= 0 && aAlign <= 2 ? aAlign : -1;
  // An exclusive group refuses to release its last checked button, so exclusivity is off while the
  // states are written. That allows no button to be down when the option has none of its own.
  for (QToolButton* b : btnDecoAlign) b->setAutoExclusive(false);
  for (int i = 0; i < 4; ++i) btnDecoAlign[i]->setChecked(i == button);
  for (QToolButton* b : btnDecoAlign) b->setAutoExclusive(true);
}

void TFrameGlyph::UpdateDecoration() {
  // The checked button gives the options, so the fourth sends 4. With no button down the action
  // gets 0. The percentages go back to factors below, 150 becoming 1.5.
  int32_t options = -1;
  const int32_t values[] = {0, 1, 2, 4};
  for (int i = 0; i < 4; ++i)
    if (btnDecoAlign[i]->isChecked()) options = values[i];
  if (options < 0) options = 0;
  SyncNeeded();
  fFontManager.ActionUpdatePathDecoration(fContextDecoContourIndex, fContextDecoNodeIndex, seDecoScaleX->value() / 100.0,
                                          seDecoScaleY->value() / 100.0, options);
}

void TFrameGlyph::ShowAnchorInfo(const std::string& aName, bool aIsMark, int32_t aX, int32_t aY) {
  TGuard guard(fUpdatingContextInfo);
  lblAnchorName->setText(QString::fromStdString(aName));
  lblAnchorType->setText(aIsMark ? QStringLiteral("mark") : QStringLiteral("base"));
  seAnchorX->setValue(aX);
  seAnchorY->setValue(aY);
}

// ---- smart component sliders

void TFrameGlyph::EnsureSmartSlider(int32_t aRow) {
  // Rows are added and never removed here, so row i keeps its widgets for every component shown
  // later. The connections capture the index and not a reference to the row, because push_back may
  // move the vector's contents. The widgets belong to pnlInfoSmart.
  while (static_cast<int32_t>(fSmartSliders.size()) <= aRow) {
    const auto i = static_cast<int32_t>(fSmartSliders.size());
    TSmartSliderInfo row;
    // Each row takes 52 pixels below the 24 of the name, so row 1 starts at 76. ShowSmartInfo
    // computes the panel height from the same two numbers, and they have to change together.
    const int top = ScaleToPPI(24 + 52 * i);
    const int width = std::max(pnlInfoSmart->width(), ScaleToPPI(420));
    row.SliderLabel = new QLabel(pnlInfoSmart);
    row.SliderLabel->move(ScaleToPPI(16), top + ScaleToPPI(4));
    row.Trackbar = new QSlider(Qt::Horizontal, pnlInfoSmart);
    row.Trackbar->setObjectName(QStringLiteral("SmartTrackBar%1").arg(i));
    // For a width of 420 at a scale of 1 the slider runs from 8 to 311 and the number box from 319
    // to 404, which leaves 8 pixels between them and 16 at the right.
    row.Trackbar->setGeometry(ScaleToPPI(8), top + ScaleToPPI(24), width - ScaleToPPI(85 + 32), ScaleToPPI(24));
    row.Trackbar->setTickPosition(QSlider::NoTicks);
    row.Edit = new QDoubleSpinBox(pnlInfoSmart);
    row.Edit->setObjectName(QStringLiteral("SmartEdit%1").arg(i));
    row.Edit->setGeometry(width - ScaleToPPI(85 + 16), top + ScaleToPPI(24), ScaleToPPI(85), ScaleToPPI(24));
    row.Edit->setDecimals(4);
    row.Edit->setAlignment(Qt::AlignRight);
    connect(row.Trackbar, &QSlider::valueChanged, this, [this, i] { Guarded([this, i] { SmartSliderChange(i, true); }); });
    // The end of a thumb drag commits.
    connect(row.Trackbar, &QSlider::sliderReleased, this, [this] { Guarded([this] { CommitSmartSliders(); }); });
    connect(row.Edit, &QDoubleSpinBox::valueChanged, this, [this, i] { Guarded([this, i] { SmartSliderChange(i, false); }); });
    connect(row.Edit, &QDoubleSpinBox::editingFinished, this, [this] {
      if (fSmartDragging) Guarded([this] { CommitSmartSliders(); });
    });
    fSmartSliders.push_back(row);
  }
}

void TFrameGlyph::ShowSmartInfo(TCompositeMember* aMember, int32_t aElementIndex) {
  if (!aMember) return;
  // The pending edit has to be committed while fSmartElementIndex and the sliders still describe
  // the old component. After the next lines the commit would write to the new one.
  if (fSmartDragging && aElementIndex != fSmartElementIndex) CommitSmartSliders();
  TGuard guard(fUpdatingContextInfo);
  fSmartElementIndex = aElementIndex;
  auto* glyph = dynamic_cast<TGlyphContainer*>(aMember->GetGlyph());
  const TSmartAxes* axes = glyph ? &glyph->SmartAxes() : nullptr;
  const TVarCoordinates& current = aMember->SmartCoordinates();
  // During a drag the member holds preview values, so taking them now would lose the starting
  // point that CommitSmartSliders needs for its step.
  if (!fSmartDragging) fSmartOriginalCoordinates.Assign(current);
  lblSmartName->setText(QStringLiteral("  ") + QString::fromStdString(glyph ? glyph->Name() : std::string()));
  lblSmartName->adjustSize();
  fSmartAxisCount = axes ? axes->Count() : 0;
  for (int32_t i = 0; i < fSmartAxisCount; ++i) {
    EnsureSmartSlider(i);
    const TSmartAxis& axis = axes->Items(i);
    // A member may have fewer coordinates than its glyph has axes. With three axes and one
    // coordinate, the second and third sliders start at their axis defaults.
    const double value = i < current.Count() ? current[i] : axis.DefaultValue();
    TSmartSliderInfo& row = fSmartSliders[static_cast<size_t>(i)];
    row.SliderLabel->setText(QString::fromStdString(
        SmartSliderCaption(axis.Name(), axis.MinValue(), axis.MaxValue(), axis.DefaultValue())));
    row.SliderLabel->adjustSize();
    row.Range = SmartSliderRange(axis.MinValue(), axis.MaxValue());
    // The range goes first, because a slider clamps its value to the range it has at that moment,
    // and a reused row still has the range of the axis it showed before.
    row.Trackbar->setRange(row.Range.Min, row.Range.Max);
    row.Trackbar->setValue(SmartSliderPosition(row.Range, value));
    row.Edit->setRange(axis.MinValue(), axis.MaxValue());
    row.Edit->setValue(value);
    for (QWidget* w : {static_cast<QWidget*>(row.SliderLabel), static_cast<QWidget*>(row.Trackbar),
                       static_cast<QWidget*>(row.Edit)})
      w->show();
  }
  // Rows beyond the axis count are left over from a component with more axes. They are hidden for
  // reuse, and SmartSliderValues leaves them out by stopping at fSmartAxisCount.
  for (size_t i = static_cast<size_t>(fSmartAxisCount); i < fSmartSliders.size(); ++i)
    for (QWidget* w : {static_cast<QWidget*>(fSmartSliders[i].SliderLabel),
                       static_cast<QWidget*>(fSmartSliders[i].Trackbar), static_cast<QWidget*>(fSmartSliders[i].Edit)})
      w->hide();
  const int height = ScaleToPPI(24 + 52 * fSmartAxisCount);
  pnlInfoSmart->setFixedHeight(height);
  pnlContextInfo->setFixedHeight(height);
  PlaceContextPanel();
}

void TFrameGlyph::SmartSliderChange(int32_t aRow, bool aFromTrack) {
  // The slider and the number box write to each other, and each write emits its own signal. The
  // flag ends that loop after one round and also blocks the signals raised while ShowSmartInfo
  // fills the rows.
  if (fUpdatingContextInfo) return;
  if (aRow < 0 || aRow >= static_cast<int32_t>(fSmartSliders.size())) return;
  {
    TGuard guard(fUpdatingContextInfo);
    TSmartSliderInfo& row = fSmartSliders[static_cast<size_t>(aRow)];
    if (aFromTrack) {
      if (row.Trackbar->minimum() < row.Trackbar->maximum())
        row.Edit->setValue(SmartSliderValue(row.Range, row.Trackbar->value(), row.Edit->minimum(), row.Edit->maximum()));
    } else if (row.Edit->maximum() > row.Edit->minimum()) {
      // The value's share of its range is carried over to the slider: 50 in a range of 0 to 200
      // gives t = 0.25, which on a slider from 0 to 100 is position 25. The check above keeps an
      // axis with equal ends from dividing by zero.
      const double t = (row.Edit->value() - row.Edit->minimum()) / (row.Edit->maximum() - row.Edit->minimum());
      row.Trackbar->setValue(static_cast<int>(std::lround(t * (row.Trackbar->maximum() - row.Trackbar->minimum()))) +
                             row.Trackbar->minimum());
    }
  }
  // From here on the glyph shows coordinates that no document step holds yet. CommitSmartSliders
  // clears the flag.
  fSmartDragging = true;
  ApplySmartPreview(SmartSliderValues());
}

// The values come from the number boxes and not from the sliders, so a typed value keeps its
// decimals instead of snapping to the slider's whole positions.
std::vector<float> TFrameGlyph::SmartSliderValues() const {
  std::vector<float> values;
  for (int32_t i = 0; i < fSmartAxisCount && i < static_cast<int32_t>(fSmartSliders.size()); ++i)
    values.push_back(static_cast<float>(fSmartSliders[static_cast<size_t>(i)].Edit->value()));
  return values;
}

namespace {

// The smart component at aElementIndex of the shown layer, or null.
TCompositeMember* SmartMember(TControllerGlyph& aController, int32_t aElementIndex) {
  // The member is looked up by index on each call instead of being kept as a pointer, since the
  // layer or its elements may have changed between two edits. A missing layer, an index out of
  // range or an element that is no component all give null, which callers take as nothing to do.
  TBaseGlyphLayer* layer = aController.ActiveLayer();
  if (!layer) return nullptr;
  TOutlineElements& elements = layer->Outline().Elements();
  if (aElementIndex < 0 || aElementIndex >= elements.Count()) return nullptr;
  TOutlineComponent* component = elements[aElementIndex]->AsComponent();
  return component ? &component->Component() : nullptr;
}

TVarCoordinates CoordinatesOf(const std::vector<float>& aValues) {
  TVarCoordinates c;
  for (float v : aValues) c.Add(v);
  return c;
}

}  // namespace

void TFrameGlyph::ApplySmartPreview(const std::vector<float>& aValues) {
  if (TCompositeMember* member = SmartMember(*fController, fSmartElementIndex)) {
    member->SetSmartCoordinates(CoordinatesOf(aValues));
    InvalidateGlyph();
  }
}

void TFrameGlyph::CommitSmartSliders() {
  if (!fSmartDragging) return;
  // The flag is cleared before the action runs, so a call that comes back here while the document
  // updates finds nothing pending and cannot commit twice. The slider values are read next, before
  // an update can rewrite the boxes.
  fSmartDragging = false;
  const TVarCoordinates values = CoordinatesOf(SmartSliderValues());
  // The coordinates before the edit come back first: the step records the
  // change from them.
  if (TCompositeMember* member = SmartMember(*fController, fSmartElementIndex))
    member->SetSmartCoordinates(fSmartOriginalCoordinates);
  SyncNeeded();
  fFontManager.ActionSmartCoordinates(fSmartElementIndex, values);
  // The committed values are the base of the next edit: after a step from 0 to 30, a drag to 50 is
  // recorded from 30 and not from 0.
  fSmartOriginalCoordinates.Assign(values);
}

// ---- stroke attributes

void TFrameGlyph::ShowStrokeInfo(const std::vector<int32_t>& aIndices) {
  if (aIndices.empty()) return;
  // An edit of the previous selection is finished before the index list is replaced, since
  // CommitStroke writes through that list.
  CommitStroke();
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  if (!layer) return;
  TGuard guard(fUpdatingContextInfo);
  fStrokeElementIndices = aIndices;
  fStrokeOriginalAttrs.clear();
  TOutlineElements& elements = layer->Outline().Elements();
  // An index outside the layer still adds an entry with default attributes. fStrokeElementIndices
  // and fStrokeOriginalAttrs are matched by position, and a skipped entry would shift the
  // attributes of the elements after it.
  for (int32_t index : aIndices)
    fStrokeOriginalAttrs.push_back(index >= 0 && index < elements.Count() ? elements[index]->StrokeAttrs()
                                                                          : TStrokeAttrs::Default());
  fStrokePosEdited = false;
  WriteStrokePanel(StrokePanelOf(fStrokeOriginalAttrs));
  pnlContextInfo->setFixedHeight(ScaleToPPI(56));
  PlaceContextPanel();
}

void TFrameGlyph::WriteStrokePanel(const TStrokePanelState& aState) {
  TGuard guard(fUpdatingContextInfo);
  const auto tri = [](QCheckBox& aBox, TCheckState aCheck, bool aGreyAllowed) {
    aBox.setTristate(aGreyAllowed);
    aBox.setCheckState(aCheck == TCheckState::csGrey      ? Qt::PartiallyChecked
                       : aCheck == TCheckState::csChecked ? Qt::Checked
                                                          : Qt::Unchecked);
  };
  tri(*cbStroked, aState.Stroked, aState.StrokedGreyAllowed);
  // A missing width means the elements do not share one, and the box shows "Multiple". The 0 from
  // value_or merely fills the argument, which SetMultiple ignores in that case.
  SetMultiple(*edStrokeWidth, !aState.Width, aState.Width.value_or(0));
  SetMultiple(*edStrokeHeight, !aState.Height, aState.Height.value_or(0));
  // Qt shows the placeholder text of a combo box when its index is -1, so the two calls together
  // display "Multiple" without adding it as an item the user could choose.
  const auto item = [](QComboBox& aCombo, std::optional<int32_t> aItem) {
    aCombo.setPlaceholderText(aItem ? QString() : QStringLiteral("Multiple"));
    aCombo.setCurrentIndex(aItem ? *aItem : -1);
  };
  item(*cbStrokePos, aState.PosItem);
  item(*cbStrokeCapStart, aState.CapStart ? std::optional<int32_t>(static_cast<int32_t>(*aState.CapStart)) : std::nullopt);
  item(*cbStrokeCapEnd, aState.CapEnd ? std::optional<int32_t>(static_cast<int32_t>(*aState.CapEnd)) : std::nullopt);
  tri(*cbStrokeFill, aState.Fill, aState.FillGreyAllowed);
  const bool details = aState.DetailsEnabled();
  for (QWidget* w : {static_cast<QWidget*>(edStrokeWidth), static_cast<QWidget*>(edStrokeHeight),
                     static_cast<QWidget*>(cbStrokePos), static_cast<QWidget*>(cbStrokeCapStart),
                     static_cast<QWidget*>(cbStrokeCapEnd), static_cast<QWidget*>(cbStrokeFill)})
    w->setEnabled(details);
}

// This is the inverse of WriteStrokePanel: a box on "Multiple" or a combo box without an item
// leaves its field empty, so BuildStrokeAttrs can tell a mixed value from a chosen 0.
TStrokePanelState TFrameGlyph::ReadStrokePanel() const {
  TStrokePanelState s;
  const auto tri = [](const QCheckBox& aBox) {
    return aBox.checkState() == Qt::PartiallyChecked ? TCheckState::csGrey
           : aBox.checkState() == Qt::Checked        ? TCheckState::csChecked
                                                     : TCheckState::csUnchecked;
  };
  s.Stroked = tri(*cbStroked);
  s.StrokedGreyAllowed = cbStroked->isTristate();
  if (HoldsNumber(*edStrokeWidth)) s.Width = edStrokeWidth->value();
  if (HoldsNumber(*edStrokeHeight)) s.Height = edStrokeHeight->value();
  if (cbStrokePos->currentIndex() >= 0) s.PosItem = cbStrokePos->currentIndex();
  s.PosEdited = fStrokePosEdited;
  if (cbStrokeCapStart->currentIndex() >= 0) s.CapStart = static_cast<TCapKind>(cbStrokeCapStart->currentIndex());
  if (cbStrokeCapEnd->currentIndex() >= 0) s.CapEnd = static_cast<TCapKind>(cbStrokeCapEnd->currentIndex());
  s.Fill = tri(*cbStrokeFill);
  s.FillGreyAllowed = cbStrokeFill->isTristate();
  return s;
}

void TFrameGlyph::StrokedClick() {
  // A click out of the grey state checks the box.
  const bool checked = cbStroked->checkState() != Qt::Unchecked;
  TStrokePanelState state = ReadStrokePanel();
  // The click is applied to a copy of the panel's state and written back before the preview,
  // because PreviewStroke and CommitStroke read the widgets again and would miss a change held in
  // the local state.
  StrokedClicked(state, checked);
  WriteStrokePanel(state);
  PreviewStroke();
  CommitStroke();
}

void TFrameGlyph::ApplyStrokeAttrsQuiet(const std::vector<TStrokeAttrs>& aAttrs) {
  TBaseGlyphLayer* layer = fController->ActiveLayer();
  if (!layer) return;
  TOutlineElements& elements = layer->Outline().Elements();
  // Entry k of the attributes belongs to entry k of the index list, and the loop stops at the
  // shorter of the two. Each index is checked again because elements may have gone since the panel
  // was filled. An element keeps its own mask.
  for (size_t k = 0; k < fStrokeElementIndices.size() && k < aAttrs.size(); ++k) {
    const int32_t index = fStrokeElementIndices[k];
    if (index >= 0 && index < elements.Count())
      elements[index]->SetAttributesQuiet(elements[index]->Mask(), aAttrs[k]);
  }
  InvalidateGlyph();
}

void TFrameGlyph::PreviewStroke() {
  if (fUpdatingContextInfo || fStrokeElementIndices.empty()) return;
  fStrokeDragging = true;
  const TStrokePanelState state = ReadStrokePanel();
  std::vector<TStrokeAttrs> attrs;
  // Each preview starts from the attributes before the edit, not from the last preview, so steps
  // do not build on each other: typing 1 and then 12 gives what 12 alone would give.
  for (const TStrokeAttrs& original : fStrokeOriginalAttrs) attrs.push_back(BuildStrokeAttrs(original, state));
  ApplyStrokeAttrsQuiet(attrs);
}

void TFrameGlyph::CommitStroke() {
  if (!fStrokeDragging) return;
  fStrokeDragging = false;
  if (fStrokeElementIndices.empty()) return;
  // The panel is read before the action runs, since an update of the document may refill it. The
  // new attributes are built from the saved originals, so putting those back on the elements
  // afterwards does not affect them.
  const TStrokePanelState state = ReadStrokePanel();
  std::vector<TStrokeAttrs> attrs;
  for (const TStrokeAttrs& original : fStrokeOriginalAttrs) attrs.push_back(BuildStrokeAttrs(original, state));
  // The step records the change from the attributes before the edit.
  ApplyStrokeAttrsQuiet(fStrokeOriginalAttrs);
  SyncNeeded();
  fFontManager.ActionStrokeAttrs(fStrokeElementIndices, attrs);
  // The committed attributes become the originals, so a second edit of the same selection is built
  // on them and undone back to them.
  fStrokeOriginalAttrs = attrs;
}

}  // namespace vc
