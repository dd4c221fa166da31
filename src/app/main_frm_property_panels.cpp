/*
 * Builds five tool panels, places each in a named dock of the main window and serves as the host
 * through which they read and change whatever is active. Install wires everything once: the
 * panels, their docks, the commits of their controls and a single refresh callback. After that,
 * the callback pushes model state into the panels according to the kinds of change, and a
 * control's commit travels back to the glyph controller, the document or the main window. Commits
 * are dropped while the window is filling its panels. A flag shared with the callbacks tells them
 * when this object is gone.
 */
#include "app/main_frm_property_panels.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/main_frm.h"
#include "app/main_frm_layers_panel.h"
#include "dialogs/qt/font_properties_dialogs.h"
#include "dialogs/qt/font_properties_frame.h"
#include "document/true_type_font_manager.h"
#include "editor/qt/controller_glyph.h"
#include "layout/otlf_anchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layer_new.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frames_anchormanager.h"
#include "views/qt/frames_glyphproperties.h"
#include "views/qt/transform_panel.h"
#include "views/qt/variationaxis.h"

namespace vc {

namespace {

using C = TModelChange;

// The product of two change sets is their intersection. {mcGlyph, mcMaster} against {mcAny,
// mcGlyph} leaves mcGlyph and gives true; an empty set meets nothing. mcAny is an ordinary member
// here and matches only itself, so each set of the refresh that should react to it has to list it.
bool Meets(TModelChanges aChanges, TModelChanges aWhen) { return !(aChanges * aWhen).Empty(); }

// The panel in the dock, in a scroll area in place of the design-time
// content: like the other docks it may be squeezed to nothing, so it never
// makes the main window larger.
void PlaceInDock(TMainFormVellumcraft& aMain, const char* aDock, QWidget& aPanel) {
  // Docks are found by object name. Without the dock the panel simply stays without a parent, and
  // the destructor of its owner still deletes it.
  auto* dock = aMain.findChild<QDockWidget*>(QString::fromLatin1(aDock));
  if (!dock) return;
  // A panel that is itself a scroll area goes into the dock directly; wrapping it would nest two
  // scroll areas.
  auto* scroller = qobject_cast<QScrollArea*>(&aPanel);
  if (scroller) {
    scroller->setMinimumSize(1, 1);
    QWidget* content = dock->widget();
    dock->setWidget(scroller);
    delete content;
    return;
  }
  scroller = new QScrollArea;
  scroller->setObjectName(aPanel.objectName() + QStringLiteral("Scroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setMinimumSize(1, 1);
  scroller->setWidget(&aPanel);
  // QDockWidget does not delete the widget it replaces, so the old content is fetched before the
  // swap and deleted after it. An empty dock gives null, which delete accepts.
  QWidget* content = dock->widget();
  dock->setWidget(scroller);
  delete content;
}

// Calls its function when the watched widget is shown.
class TOnShow final : public QObject {
public:
  TOnShow(QObject* aParent, std::function<void()> aShown) : QObject(aParent), fShown(std::move(aShown)) {}
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    // The event is only observed: the base class returns false, so the watched widget still
    // receives it.
    if (aEvent->type() == QEvent::Show) fShown();
    return QObject::eventFilter(aWatched, aEvent);
  }

private:
  std::function<void()> fShown;
};

// One object is the host of four panels, so a single override such as FontManager answers several
// interfaces at once. The variation box has no host interface and reports through callbacks that
// Install sets.
class TPropertyPanels final : public TMainPropertyPanels,
                              public ITransformPanelHost,
                              public IGlyphPropertiesHost,
                              public IAnchorsPanelHost,
                              public IFontPropertiesHost {
public:
  explicit TPropertyPanels(TMainFormVellumcraft& aMain) : fMain(aMain), fActive(aMain) {}
  // The panels go first: they call their hosts (this) until they are gone.
  ~TPropertyPanels() override {
    *fAlive = false;
    // Deleting a docked panel also takes it out of its Qt parent, so the dock does not delete it
    // again. This relies on the docks still being there: the object must be destroyed before the
    // window's child widgets are, or these pointers would refer to panels already deleted. The
    // dialogs are a member and go after this body, so the font properties panel never outlives
    // them.
    delete fFontProperties;
    delete fAnchors;
    delete fGlyphProperties;
    delete fVariations;
    delete fTransform;
  }

  void Install();

  // These accessors dereference pointers that are null until Install has made the panels.
  TTransformPanel& TransformPanel() override { return *fTransform; }
  TVariationBox& VariationBox() override { return *fVariations; }
  TGlyphPropertiesFrame& GlyphProperties() override { return *fGlyphProperties; }
  TAnchorManagerFrame& AnchorManager() override { return *fAnchors; }
  TFontPropertiesFrame& FontProperties() override { return *fFontProperties; }
  void SetFontPropertiesDialogs(IFontPropertiesDialogs* aDialogs) override { fFontDialogs = aDialogs; }

  // ---- IFontPropertiesHost (FontManager and IsAvailableAt below)
  int32_t Counter() override { return fMain.ActiveFormInfo().Counter(); }
  void CommitPendingEdit() override { fMain.CommitCheck(true); }
  TAppSettings& Settings() override { return fMain.Settings(); }
  IFontPropertiesDialogs* Dialogs() override { return fFontDialogs; }
  void FillAddMasterPopup(QMenu& aMenu) override { fMain.FillAddMasterPopup(aMenu); }
  void SetMaster(TFontMaster& aMaster) override { fMain.SetMaster(&aMaster); }
  void SetVarInstance(const TVarInstance& aInstance) override { fMain.SetVarInstance(aInstance); }
  TBaseLayer* ActiveBaseLayer() override { return fActive.BaseLayer(); }
  void InvalidateActiveFont() override { fMain.InvalidateActiveFont(); }
  // Controls that the panel adds on its own are not covered by the loop in Install, so they are
  // registered here, and the key handling is set again for the whole panel.
  void CommitControlsAdded(const std::vector<QWidget*>& aControls) override {
    for (QWidget* control : aControls) RegisterFontPropertiesCommit(control);
    fMain.SetAllGenericKeyPress(*fFontProperties);
  }

  // ---- ITransformPanelHost
  bool GlyphWindowActive() override {
    TFrameGlyph* frame = fActive.FrameGlyph();
    return frame && frame->ValidGlyph();
  }
  // Without an active glyph window the transform panel gets neutral answers: an unknown mode,
  // default metrics, and requests that do nothing.
  TElementSelectionMode SelectionMode() override {
    TFrameGlyph* frame = fActive.FrameGlyph();
    return frame ? frame->ControllerGlyph().SelectionMode() : TElementSelectionMode::smUnknown;
  }
  TSelectionMetrics CalcSelectionMetrics(TWorkingPoint aWorkingPoint) override {
    TFrameGlyph* frame = fActive.FrameGlyph();
    return frame ? frame->ControllerGlyph().CalcSelectionMetrics(aWorkingPoint) : TSelectionMetrics{};
  }
  void ApplyTransform(const TTransformRequest& aRequest) override {
    if (TFrameGlyph* frame = fActive.FrameGlyph()) frame->ControllerGlyph().ApplyTransform(aRequest);
  }

  bool ArtworkSelected() override {
    TFrameGlyph* frame = fActive.FrameGlyph();
    return frame && frame->ControllerGlyph().SelectedArtworkItem();
  }
  void ApplyArtworkTransform(const TTransformRequest& aRequest) override {
    if (TFrameGlyph* frame = fActive.FrameGlyph()) frame->ControllerGlyph().ApplyArtworkTransform(aRequest);
  }

  // ---- IGlyphPropertiesHost and IAnchorsPanelHost
  TTrueTypeFontManager* FontManager() override { return fActive.FontManager(); }
  TGlyphContainer* SelectedGlyph() override { return fActive.SelectedGlyph(); }
  // An active glyph window decides alone: when its glyph is not valid the result is null, not the
  // layer of the form. The cast also gives null when the active layer is of another type. The form
  // is asked only when there is no glyph window.
  TGlyphLayerNew* Layer() override {
    if (TFrameGlyph* frame = fActive.FrameGlyph())
      return frame->ValidGlyph() ? dynamic_cast<TGlyphLayerNew*>(frame->ControllerGlyph().ActiveLayer()) : nullptr;
    return fMain.ActiveFormInfo().GetLayer();
  }
  TBaseLayer* BaseLayer() override { return fActive.BaseLayer(); }
  void SyncActiveSelection() override { fMain.ActiveFormInfo().SyncActiveSelection(); }
  void SyncSelectedGlyph() override { fMain.ActiveFormInfo().SyncSelectedGlyph(); }
  // The main window makes the name from the code points, or a code point
  // from the name, as the panel's boxes read now.
  void GenerateName() override {
    fMain.FramePropertiesGenerateName(BoxText("edName"), BoxText("edCodePoints"));
  }
  void GenerateCodePoint() override {
    // When no code point results, the box is emptied, so the one of an earlier name does not stay
    // beside the new name.
    if (!fMain.FramePropertiesGenerateCodePoint(BoxText("edName")))
      if (auto* box = fGlyphProperties->findChild<QLineEdit*>(QStringLiteral("edCodePoints"))) box->clear();
  }
  // Gives an empty string when the box is not found or the panel does not exist yet;
  // fGlyphProperties is still null while the panel's own constructor runs.
  std::string BoxText(const char* aName) const {
    auto* box = fGlyphProperties ? fGlyphProperties->findChild<QLineEdit*>(QString::fromLatin1(aName)) : nullptr;
    return box ? box->text().toStdString() : std::string();
  }

  // Lets a caller that kept an earlier Counter() find out whether that form is still the active
  // one. Availability is tested first, so the counter is not read without it.
  bool IsAvailableAt(int32_t aCounter) override {
    return fActive.IsAvailable() && fMain.ActiveFormInfo().Counter() == aCounter;
  }
  // Null unless the auxiliary layer of the active glyph window really is a design helper layer.
  TGlyphLayerDesignHelper* HelperLayer() override {
    TFrameGlyph* frame = fActive.FrameGlyph();
    return frame ? dynamic_cast<TGlyphLayerDesignHelper*>(frame->ControllerGlyph().AuxiliaryLayer()) : nullptr;
  }
  void ShowAddAnchor(TGlyphContainer& aGlyph, TBaseLayer& aLayer, int32_t aX, int32_t aY) override;
  void EditAnchor(TGlyphContainer& aGlyph, TFontMaster& aMaster, const TAnchorViewEntry& aEntry, int32_t aX,
                  int32_t aY) override;
  void ShowAnchorManager() override {
    if (TTrueTypeFontManager* document = fActive.FontManager()) document->ShowAnchorManager();
  }
  void ModifyAnchor(const TChangeAnchor& aChange) override {
    if (TTrueTypeFontManager* document = fActive.FontManager())
      document->ModifyAnchor(*aChange.Glyph, *aChange.Master, aChange.Entry.AnchorClassIndex, aChange.Entry.Mark,
                             aChange.Entry.ComponentIndex, aChange.X, aChange.Y);
  }
  void ToggleShowAnchors() override { Trigger("acViewShowAnchors"); }
  void ToggleLockAnchors() override { Trigger("acViewLockAnchors"); }

private:
  // Runs the window's own command, so the panel and the menu share one code path. A name without
  // an action does nothing.
  void Trigger(const char* aAction) {
    if (QAction* action = fMain.Action(aAction)) action->trigger();
  }
  void RegisterCommit(QWidget* aControl, std::function<void()> aCommit);
  // One change record per commit: the document compares it with the font
  // and records a step only when something changes.
  void RegisterFontPropertiesCommit(QWidget* aControl);
  void RefreshVariations();
  void RefreshGlyphProperties();
  void VariationCoordinatesChanged(const TVarCoordinates& aCoordinates);

  TMainFormVellumcraft& fMain;
  // Asked anew in each call; no document, frame or layer is kept in this class, so a switch to
  // another window is followed at once.
  TMainLayersPanelHost fActive;
  TTransformPanel* fTransform = nullptr;
  TVariationBox* fVariations = nullptr;
  TGlyphPropertiesFrame* fGlyphProperties = nullptr;
  TAnchorManagerFrame* fAnchors = nullptr;
  TFontPropertiesFrame* fFontProperties = nullptr;
  // The program's own dialogs, owned here. fFontDialogs is what the panel is given and points
  // either to these or to a replacement that is not owned.
  std::unique_ptr<TFontPropertiesDialogs> fProgramFontDialogs;
  IFontPropertiesDialogs* fFontDialogs = nullptr;
  // The glyph properties panel skipped a refresh while hidden.
  bool fGlyphPropertiesStale = false;
  // Callbacks hold a copy of this pointer and test the flag before they touch the object. The flag
  // itself lives until the last copy is gone, so the test works after the destructor has set it to
  // false.
  std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

void TPropertyPanels::RegisterCommit(QWidget* aControl, std::function<void()> aCommit) {
  // A spin box's inner line edit may hold the focus in its place.
  auto guarded = [this, commit = std::move(aCommit)] {
    // Tested when the commit runs, not when it is registered. A commit that arrives while the
    // panels are being filled would only write back values just read from the model.
    if (!fMain.UpdatingPanels()) commit();
  };
  fMain.RegisterControlCommit(aControl, guarded);
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(aControl))
    if (QLineEdit* inner = spin->findChild<QLineEdit*>()) fMain.RegisterControlCommit(inner, guarded);
}

void TPropertyPanels::RegisterFontPropertiesCommit(QWidget* aControl) {
  // The document is looked up at commit time, so the change goes to the font active then. The
  // panel fills the record for this one control, and a false result ends the commit without
  // reaching the document.
  RegisterCommit(aControl, [this, aControl] {
    TChangedFontData change;
    TTrueTypeFontManager* document = fActive.FontManager();
    if (document && fFontProperties->DetermineChangedFontData(aControl, change))
      document->ActionFontPropertyChange(change);
  });
}

void TPropertyPanels::Install() {
  TAppSettings& settings = fMain.Settings();

  fTransform = new TTransformPanel(*this);
  PlaceInDock(fMain, "dpTransform", *fTransform);
  // Both values are loaded before the toggled handlers are connected, so restoring the settings
  // does not write them back. Later, a move from one radio button to another fires toggled for
  // both; each handler reads the whole choice, and the last one leaves the chosen point.
  fTransform->SetWorkingPoint(settings.TransformWorkingPoint);
  fTransform->SetLockAspectRatio(settings.TransformLockAspectRatio);
  // The reference point and the lock go to the settings as they change.
  for (QRadioButton* button : fTransform->findChildren<QRadioButton*>())
    QObject::connect(button, &QRadioButton::toggled, fTransform,
                     [this, &settings] { settings.TransformWorkingPoint = fTransform->GetWorkingPoint(); });
  QObject::connect(fTransform->findChild<QCheckBox*>(QStringLiteral("cbTransformLockAspectRatio")),
                   &QCheckBox::toggled, fTransform, [&settings](bool aOn) { settings.TransformLockAspectRatio = aOn; });
  for (QWidget* box : fTransform->Boxes()) RegisterCommit(box, [this, box] { fTransform->ApplyBox(box); });
  fMain.SetAllGenericKeyPress(*fTransform);

  fVariations = new TVariationBox;
  fVariations->setObjectName(QStringLiteral("VariationBox1"));
  PlaceInDock(fMain, "dpVariations", *fVariations);
  fVariations->OnCoordinatesChanged = [this](QObject*, const TVarCoordinates& aCoordinates) {
    VariationCoordinatesChanged(aCoordinates);
  };
  fVariations->OnSmartCoordinatesChanged = [this](QObject*, const TVarCoordinates& aCoordinates) {
    fMain.VariationBoxSmartCoordinatesChanged(aCoordinates);
  };

  fGlyphProperties = new TGlyphPropertiesFrame(*this);
  PlaceInDock(fMain, "dpGlyphProperties", *fGlyphProperties);
  for (QWidget* control : fGlyphProperties->CommitControls())
    RegisterCommit(control, [this, control] { fGlyphProperties->CommitControl(control); });
  fMain.SetAllGenericKeyPress(*fGlyphProperties);
  // Combining the properties walks the whole selection, so a hidden panel
  // only notes that it is behind and catches up when it is shown again
  // (its dock opened, or its tab made current).
  fGlyphProperties->installEventFilter(new TOnShow(fGlyphProperties, [this, alive = fAlive] {
    // A panel that missed nothing while hidden keeps its content and skips the walk over the
    // selection.
    if (*alive && fGlyphPropertiesStale) RefreshGlyphProperties();
  }));

  fAnchors = new TAnchorManagerFrame(*this);
  PlaceInDock(fMain, "dpAnchors", *fAnchors);

  // Made before the panel, so Dialogs() already has an answer when the panel's constructor runs.
  fProgramFontDialogs = std::make_unique<TFontPropertiesDialogs>(&settings);
  fFontDialogs = fProgramFontDialogs.get();
  fFontProperties = new TFontPropertiesFrame(*this);
  PlaceInDock(fMain, "dpFontProperties", *fFontProperties);
  for (QWidget* control : fFontProperties->CommitControls()) RegisterFontPropertiesCommit(control);
  fMain.SetAllGenericKeyPress(*fFontProperties);
  fFontProperties->Initialize();
  fFontProperties->ReinitDPIAwareness();

  // The callback sorts the kinds of change itself. For {mcCoordinates} the font properties get the
  // lighter RefreshData, the transform panel, variations and anchors are updated, and the glyph
  // properties are left alone.
  fMain.AddPanelRefresh({}, [this, alive = fAlive](TModelChanges aChanges) {
    if (!*alive) return;
    if (Meets(aChanges, {C::mcAny, C::mcFontProperties}))
      fFontProperties->SetData();
    else
      fFontProperties->RefreshData();
    fTransform->UpdateTransformPanel();
    if (Meets(aChanges, {C::mcAny, C::mcGlyph, C::mcCoordinates, C::mcMaster, C::mcGlyphSelection,
                         C::mcElementSelection}))
      RefreshVariations();
    if (Meets(aChanges, {C::mcAny, C::mcGlyph, C::mcMaster, C::mcGlyphSelection})) RefreshGlyphProperties();
    // The argument is true only when the element selection is the sole change:
    // {mcElementSelection} gives true, {mcElementSelection, mcGlyph} gives false.
    if (Meets(aChanges, {C::mcAny, C::mcFontProperties, C::mcGlyph, C::mcCoordinates, C::mcMaster,
                         C::mcGlyphSelection, C::mcElementSelection}))
      fAnchors->SetData(aChanges == TModelChanges{C::mcElementSelection});
  });
}

void TPropertyPanels::RefreshGlyphProperties() {
  auto* dock = fMain.findChild<QDockWidget*>(QStringLiteral("dpGlyphProperties"));
  // The caption is brought up to date before the test for a hidden dock, so it is right even when
  // the content waits.
  if (dock) fMain.UpdatePanelCaption(*dock, "Glyph Properties");
  // Relative to the main window, so a window not shown yet still fills it.
  if (dock && !dock->isVisibleTo(&fMain)) {
    fGlyphPropertiesStale = true;
    return;
  }
  fGlyphPropertiesStale = false;
  fGlyphProperties->SetData();
}

void TPropertyPanels::RefreshVariations() {
  TTrueTypeFontManager* document = fActive.FontManager();
  TBaseLayer* layer = fActive.BaseLayer();
  // The tuple has meaning only together with the axes of its own font, so both a document and a
  // layer are needed; otherwise the box is cleared of data.
  if (document && layer)
    fVariations->SetData(layer->Tuple(), &document->FontContainer().VariationAxes());
  else
    fVariations->HideData();
  fVariations->HideSmartData();
}

void TPropertyPanels::VariationCoordinatesChanged(const TVarCoordinates& aCoordinates) {
  TTrueTypeFontManager* document = fActive.FontManager();
  if (!document || !fActive.IsAvailable()) return;
  TFontContainer& font = document->FontContainer();
  TFontMaster* master = nullptr;
  // Coordinates at which a master is found switch to that master's layer. Others are turned into a
  // tuple, which goes to the active glyph window or, without one, to the active form.
  if (font.FontMasters().FindByCoordinates(aCoordinates, master) && master) {
    fActive.UpdateLayer(master);
  } else {
    TVarTuple tuple;
    font.VariationAxes().SetTuple(tuple, aCoordinates);
    if (TFrameGlyph* frame = fActive.FrameGlyph())
      frame->UpdateTupleEx(tuple);
    else
      fMain.ActiveFormInfo().UpdateTupleEx(tuple);
  }
  // Reports coordinates only, a kind of change that does not make the panel refresh combine the
  // glyph properties again.
  fMain.UpdateMenuAndToolWindows({C::mcCoordinates});
}

void TPropertyPanels::ShowAddAnchor(TGlyphContainer& aGlyph, TBaseLayer& aLayer, int32_t aX, int32_t aY) {
  // The document runs its dialog and adds the anchor (to the edited helper
  // layer when one is edited).
  if (TTrueTypeFontManager* document = fActive.FontManager()) document->ShowAddAnchor(aGlyph, aLayer, TPoint{aX, aY});
}

void TPropertyPanels::EditAnchor(TGlyphContainer& aGlyph, TFontMaster& aMaster, const TAnchorViewEntry& aEntry,
                                 int32_t aX, int32_t aY) {
  if (TTrueTypeFontManager* document = fActive.FontManager())
    document->EditAnchor(aGlyph, aMaster, aEntry.AnchorClassIndex, aEntry.Mark, aEntry.ComponentIndex, aX, aY);
}

}  // namespace

std::unique_ptr<TMainPropertyPanels> InstallPropertyPanels(TMainFormVellumcraft& aMain) {
  // Install runs on the finished object, because each panel given this host may call it from its
  // own constructor. The caller owns the result and must release it while the docks still exist.
  auto panels = std::make_unique<TPropertyPanels>(aMain);
  panels->Install();
  return panels;
}

}  // namespace vc
