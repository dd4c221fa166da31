// The masters and layers panel's toolbar, context menu and commands. Most
// commands call one command of the font document (one undo step); the
// marks, the properties of helper layers and artwork, and adding or
// removing artwork write the font objects directly and mark the project
// changed so that closing asks to save.

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "document/font_actions_layer_structure.h"
#include "document/glyph_edit_commands.h"
#include "document/true_type_font_manager.h"
#include "editor/qt/controller_glyph.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "model/qt/layer_drawing.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/streams_stream.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/qt/forms_artworkproperties.h"
#include "views/qt/forms_layerproperties.h"
#include "views/qt/forms_smartaxis.h"
#include "views/qt/forms_smartlayerproperties.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/frames_layers.h"

namespace vc {

namespace {

using K = TLayerNodeKind;
using A = TLayerNodeAction;

// Longest side, in design units, of the box that acConvertArtworkToContoursExecute still renders;
// the test there is a strict "greater than", so a side of exactly 32768 passes.
constexpr double kMaxConvertSide = 32768;

QIcon ThemeIcon(const char* aName) { return QIcon::fromTheme(QString::fromLatin1(aName)); }

// Encodes through an in-memory buffer, so artwork made from the clipboard or a glyph is stored as
// encoded file bytes, just like artwork read from disk.
std::vector<uint8_t> PngBytes(const QImage& aImage) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  aImage.save(&buffer, "PNG");
  return std::vector<uint8_t>(data.begin(), data.end());
}

// Replaces the whole stored image. An empty vector leaves the stream cleared and skips Write,
// because data() of an empty vector may be null.
void SetImageData(TReferenceArtworkItem& aItem, const std::vector<uint8_t>& aBytes) {
  aItem.ImageData.Clear();
  if (!aBytes.empty()) aItem.ImageData.Write(aBytes.data(), static_cast<int64_t>(aBytes.size()));
}

// The decoded image data: the reader refuses images above 256 MB; a failure
// raises with the reader's message.
QImage DecodeOrRaise(const TReferenceArtworkItem& aItem) {
  const std::vector<uint8_t>& bytes = aItem.ImageData.Bytes();
  // This constructor copies the bytes, so the reader works on its own buffer and not on the item's
  // stream.
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The limit counts megabytes of decoded pixels, not of the encoded file: 8192 by 8192 pixels at
  // four bytes each come to 256 MB. In Qt the setting is static, so it holds for other readers in
  // the process as well.
  reader.setAllocationLimit(256);
  QImage image = reader.read();
  // The message has to come from this same reader, while it is alive.
  // acConvertArtworkToContoursExecute catches the exception and shows the text to the user.
  if (image.isNull()) throw Exception(reader.errorString().toStdString());
  return image;
}

// The position of aHelper in the glyph's layer list, -1 when it is not there.
int32_t HelperIndex(TGlyphContainer& aGlyph, const TGlyphLayerDesignHelper* aHelper) {
  // The index counts all layers of the glyph, not just the helpers, and the helper commands of the
  // font document are given it in that form. Only addresses are compared, so aHelper is not
  // dereferenced.
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (layers.Items(i) == aHelper) return i;
  return -1;
}

}  // namespace

// ---- actions, toolbar, context menu --------------------------------------------

QAction* TFrameLayers::Action(const std::string& aName) const {
  // Looks first among the actions made by CreateActions, then among entries that exist only in the
  // context menu, such as miCtxAddSmartAxis and the named separators. Callers here use the result
  // without a null test, so the name must match the object name exactly.
  const QString name = QString::fromStdString(aName);
  for (QAction* action : acActions)
    if (action->objectName() == name) return action;
  for (QAction* action : pmContextMenu->actions())
    if (action->objectName() == name) return action;
  return nullptr;
}

// Must run before CreateToolbar and CreateContextMenu, which fetch these actions by name. Both
// place the same QAction objects, so a check mark, text or enabled state set once shows wherever
// the action appears.
void TFrameLayers::CreateActions() {
  // Makes one named action, owned by the frame, and records it for Action(). The returned pointer
  // lets the caller add an icon or make it checkable.
  auto make = [this](const char* aName, const char* aCaption, const char* aHint, std::function<void()> aRun) {
    auto* action = new QAction(QString::fromUtf8(aCaption), this);
    action->setObjectName(QString::fromLatin1(aName));
    // Without a hint, Qt derives the tooltip from the caption.
    if (aHint) action->setToolTip(QString::fromUtf8(aHint));
    // Passing the frame as context object ends the connection when the frame is destroyed, so the
    // captured pointer is not used after that.
    connect(action, &QAction::triggered, this, [aRun = std::move(aRun)] { aRun(); });
    acActions.push_back(action);
    return action;
  };
  // Reads fFontManager when the action is triggered, not when it is created, so the actions follow
  // the current document and do nothing while there is none.
  auto document = [this] { return fFontManager; };
  make("acLayerInterpolate", "Interpolate", "Re-interpolate", [this, document] {
    if (document()) document()->ActionFontMastersInterpolate();
  })->setIcon(ThemeIcon("view-refresh"));
  make("acLayerDeleteLayer", "Delete", "Delete selected item", [this] { acDeleteExecute(); })
      ->setIcon(ThemeIcon("list-remove"));
  QAction* across = make("acLayerEditAcrossLayers", "Edit Across Layers", "Edit across layers",
                         [this] { acEditAcrossLayersExecute(); });
  // Qt flips the check mark of a checkable action before it emits triggered; the handler then sets
  // the mark again from the setting, which is the value that counts.
  across->setCheckable(true);
  across->setIcon(ThemeIcon("emblem-shared"));
  // Builds the handler for one compatibility option. After the toggle, UpdateActionStates reads
  // all five options back from the project, which corrects the mark Qt flipped by itself and shows
  // options that changed along with this one. Only the visible option also repaints the masters
  // tree.
  auto compat = [this](TCompatibilityOption aOption, bool aRepaint) {
    return [this, aOption, aRepaint] {
      if (fHost) fHost->ToggleCompatibility(aOption);
      UpdateActionStates();
      if (aRepaint) vstMasters->viewport()->update();
    };
  };
  QAction* show = make("acLayerShowCompatibility", "Show Compatibility", "Show compatibility issues",
                       compat(TCompatibilityOption::copVisible, true));
  show->setCheckable(true);
  show->setIcon(ThemeIcon("dialog-warning"));
  make("acLayerCompShowIncompatible", "Show Incompatible Masters", "Show incompatible masters",
       compat(TCompatibilityOption::copIncompatible, false))
      ->setCheckable(true);
  make("acLayerCompShowAllMasters", "Show All Masters", "Show all masters",
       compat(TCompatibilityOption::copAllMasters, false))
      ->setCheckable(true);
  make("acLayerCompShowAllConnections", "Show All Connections", "Show all connections",
       compat(TCompatibilityOption::copAllConnections, false))
      ->setCheckable(true);
  make("acLayerCompOffset", "Offset Masters", "Use offset", compat(TCompatibilityOption::copOffset, false))
      ->setCheckable(true);
  make("acLayerMakeCompatible", "Make Compatible", "Make layers compatible", [this, document] {
    if (document()) document()->ActionFontMastersMakeCompatible();
  })->setIcon(ThemeIcon("tools-wizard"));
  make("acLayerFixKinks", "Fix Kinks", "Fix interpolation kinks", [this, document] {
    if (document()) document()->ActionFontMastersFixKinks();
  });
  make("acAddRefArtworkFromFile", "Add Reference Artwork From File...", "Add reference artwork from file",
       [this] { acAddRefArtworkFromFileExecute(); });
  make("acAddRefArtworkFromClipboard", "Add Reference Artwork From Clipboard", "Add reference artwork from clipboard",
       [this] { acAddRefArtworkFromClipboardExecute(); });
  make("acAddRefArtworkFromGlyph", "Add Reference Artwork From Glyph",
       "Create reference artwork from current glyph outline", [this] { acAddRefArtworkFromGlyphExecute(); });
  make("acConvertArtworkToContours", "Convert to Contours", "Convert reference artwork to outline contours",
       [this] { acConvertArtworkToContoursExecute(); });
  make("acArtworkProperties", "Properties...", "Edit artwork properties (opacity, single color)",
       [this] { acPropertiesExecute(); });
  make("acAddHelperLayer", "Add Helper Layer", "Add helper layer", [this] { acAddHelperLayerExecute(); });
  make("acAddColorMember", "Add Color Member", "Add color glyph member", [this] { acAddColorMemberExecute(); });
  make("acCopyToBackground", "Copy to Background", nullptr, [this] { acCopyToBackgroundExecute(); });
  make("acSwapWithBackground", "Swap with Background", nullptr, [this] { acSwapWithBackgroundExecute(); });
  make("acClearBackground", "Clear Background", nullptr, [this] { acClearBackgroundExecute(); });
  make("acDuplicate", "Duplicate", "Duplicate selected item", [this] { acDuplicateExecute(); });
  make("acOrderBringToFront", "Bring to Front", nullptr, [this] { OrderExecute(TOrderAction::oaBringToFront); });
  make("acOrderBringForward", "Bring Forward", "Bring item forward",
       [this] { OrderExecute(TOrderAction::oaBringForward); })
      ->setIcon(ThemeIcon("arrow-up"));
  make("acOrderSendBackward", "Send Backward", "Send item backward",
       [this] { OrderExecute(TOrderAction::oaSendBackward); })
      ->setIcon(ThemeIcon("arrow-down"));
  make("acOrderSendToBack", "Send to Back", nullptr, [this] { OrderExecute(TOrderAction::oaSendToBack); });
  // The two radio entries exclude each other through ToggleCompatibility.
}

// Builds the toolbar from the shared actions, so CreateActions must have run. The buttons get
// object names of their own, apart from those of the actions they show.
void TFrameLayers::CreateToolbar() {
  auto* add = new QToolButton(tbMasters);
  add->setObjectName(QStringLiteral("miToolbarAdd"));
  add->setText(QStringLiteral("Add"));
  add->setToolTip(QStringLiteral("Add item"));
  add->setIcon(ThemeIcon("list-add"));
  add->setPopupMode(QToolButton::InstantPopup);
  auto* addMenu = new QMenu(add);
  miAddLayer = addMenu->addMenu(QStringLiteral("Add Layer"));
  miAddLayer->setObjectName(QStringLiteral("miAddLayer"));
  miAddLayer->setToolTip(QStringLiteral("Add outline layer"));
  // The submenu is filled anew each time it opens, so its entries suit the current state of the
  // host. Without the clear, entries from earlier openings would pile up.
  connect(miAddLayer, &QMenu::aboutToShow, this, [this] {
    miAddLayer->clear();
    if (fHost) fHost->FillAddOutlineLayerPopup(*miAddLayer);
  });
  addMenu->addSeparator();
  addMenu->addAction(Action("acAddRefArtworkFromFile"));
  addMenu->addAction(Action("acAddRefArtworkFromClipboard"));
  addMenu->addAction(Action("acAddHelperLayer"));
  addMenu->addSeparator();
  addMenu->addAction(Action("acAddColorMember"));
  add->setMenu(addMenu);
  tbMasters->addWidget(add);
  QAction* del = Action("acLayerDeleteLayer");
  tbMasters->addAction(del);
  // widgetForAction returns the button the toolbar created for the action, so it can be asked only
  // after addAction.
  tbMasters->widgetForAction(del)->setObjectName(QStringLiteral("miToolbarDelete"));
  tbMasters->addSeparator();
  QAction* across = Action("acLayerEditAcrossLayers");
  tbMasters->addAction(across);
  tbMasters->widgetForAction(across)->setObjectName(QStringLiteral("miLayerEditAcrossLayers"));
  // Makes a split button: a click on the main part runs the default action, the arrow opens the
  // menu with the listed actions.
  auto combo = [this](const char* aName, const char* aDefault, std::initializer_list<const char*> aItems) {
    auto* button = new QToolButton(tbMasters);
    button->setObjectName(QString::fromLatin1(aName));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // The button takes its icon, text, tooltip and check state from the default action and follows
    // later changes, so UpdateActionStates need not know the button.
    button->setDefaultAction(Action(aDefault));
    auto* menu = new QMenu(button);
    for (const char* item : aItems) menu->addAction(Action(item));
    button->setMenu(menu);
    tbMasters->addWidget(button);
  };
  combo("miLayerShowCompatibility", "acLayerShowCompatibility",
        {"acLayerCompOffset", "acLayerCompShowAllMasters", "acLayerCompShowIncompatible",
         "acLayerCompShowAllConnections"});
  combo("miLayerMakeCompatible", "acLayerMakeCompatible", {"acLayerMakeCompatible", "acLayerFixKinks"});
  for (const char* name : {"acOrderBringForward", "acOrderSendBackward", "acLayerInterpolate"}) {
    QAction* action = Action(name);
    tbMasters->addAction(action);
    // Adding 2 to the pointer skips the "ac" prefix: "acOrderBringForward" becomes
    // "miLayerOrderBringForward", and "acLayerInterpolate" becomes "miLayerLayerInterpolate".
    const std::string item = std::string("miLayer") + (name + 2);
    tbMasters->widgetForAction(action)->setObjectName(QString::fromStdString(item));
  }
}

// Creates one menu that holds the entries for all kinds of node. Nothing is chosen here;
// ContextMenuPopup shows, hides and renames the entries for the focused node each time.
void TFrameLayers::CreateContextMenu() {
  pmContextMenu = new QMenu(this);
  pmContextMenu->setObjectName(QStringLiteral("pmContextMenu"));
  auto add = [this](const char* aName) { pmContextMenu->addAction(Action(aName)); };
  // Separators are named and kept in members because each must be hidden together with the group
  // of entries it belongs to.
  auto separator = [this](const char* aName) {
    QAction* s = pmContextMenu->addSeparator();
    s->setObjectName(QString::fromLatin1(aName));
    return s;
  };
  add("acCopyToBackground");
  add("acSwapWithBackground");
  add("acClearBackground");
  miCtxSep1 = separator("miCtxSep1");
  add("acAddHelperLayer");
  add("acAddColorMember");
  // The two smart entries live only in this menu and not in acActions, so they are reached through
  // their members or through the second loop of Action().
  miCtxAddSmartAxis = pmContextMenu->addAction(QStringLiteral("Add Smart Axis..."), this, [this] { acAddSmartAxisExecute(); });
  miCtxAddSmartAxis->setObjectName(QStringLiteral("miCtxAddSmartAxis"));
  miCtxAddSmartLayer =
      pmContextMenu->addAction(QStringLiteral("Add Smart Layer..."), this, [this] { acAddSmartLayerExecute(); });
  miCtxAddSmartLayer->setObjectName(QStringLiteral("miCtxAddSmartLayer"));
  add("acAddRefArtworkFromFile");
  add("acAddRefArtworkFromClipboard");
  add("acAddRefArtworkFromGlyph");
  add("acConvertArtworkToContours");
  miCtxSep2 = separator("miCtxSep2");
  add("acDuplicate");
  add("acLayerDeleteLayer");
  miCtxSep3 = separator("miCtxSep3");
  add("acOrderBringToFront");
  add("acOrderBringForward");
  add("acOrderSendBackward");
  add("acOrderSendToBack");
  miCtxSep4 = separator("miCtxSep4");
  add("acArtworkProperties");
  fMiCtxSVGSep = separator("miCtxSVGSep");
  // aKind is the case number in SvgCommand; the two places must be changed together.
  auto svg = [this](const char* aName, const char* aCaption, int aKind) {
    QAction* item = pmContextMenu->addAction(QString::fromUtf8(aCaption), this, [this, aKind] { SvgCommand(aKind); });
    item->setObjectName(QString::fromLatin1(aName));
    return item;
  };
  fMiCtxSVGAdd = svg("miCtxSVGAdd", "Add SVG Color...", 0);
  fMiCtxSVGEdit = svg("miCtxSVGEdit", "Edit SVG...", 1);
  // Shares kind 0 with the Add entry: both read an SVG file into the glyph, and only the caption
  // and the condition for showing them differ.
  fMiCtxSVGLoad = svg("miCtxSVGLoad", "Load SVG...", 0);
  fMiCtxSVGSave = svg("miCtxSVGSave", "Save SVG...", 2);
  fMiCtxSVGConvertCOLR = svg("miCtxSVGConvertCOLR", "Convert COLR to SVG", 3);
  fMiCtxSVGDelete = svg("miCtxSVGDelete", "Delete SVG", 4);
}

// Brings check marks and enabled states in line with the settings, the project and the focus.
// Three cases decide the enabled states: no selected glyph, a font with more than one master, and
// a font with at most one.
void TFrameLayers::UpdateActionStates() {
  const bool acrossLayers = fHost && fHost->Settings().EditAcrossLayers;
  Action("acLayerEditAcrossLayers")->setChecked(acrossLayers);
  // With no document there are no options to read, so the compatibility marks stay as they were.
  if (fFontManager) {
    const TCompatibilityOptions options = fFontManager->Project().ShowCompatibility();
    Action("acLayerShowCompatibility")->setChecked(options.Contains(TCompatibilityOption::copVisible));
    Action("acLayerCompShowAllMasters")->setChecked(options.Contains(TCompatibilityOption::copAllMasters));
    Action("acLayerCompShowIncompatible")->setChecked(options.Contains(TCompatibilityOption::copIncompatible));
    Action("acLayerCompShowAllConnections")->setChecked(options.Contains(TCompatibilityOption::copAllConnections));
    Action("acLayerCompOffset")->setChecked(options.Contains(TCompatibilityOption::copOffset));
  }
  const TLayerFocusState& focus = fModel->FocusState();
  // True when a color glyph member has the focus. Interpolating, adding an outline layer and
  // making compatible work on masters and are off in that case.
  const bool f = focus.Kind == TLayerFocusKind::lfkColorGlyph;
  const bool variable = fFontManager && fFontManager->FontContainer().FontMasters().Count() > 1;
  QAction* interpolate = Action("acLayerInterpolate");
  QAction* del = Action("acLayerDeleteLayer");
  QAction* compatible = Action("acLayerMakeCompatible");
  const int roots = static_cast<int>(fModel->RootChildren().size());
  if (!fHost || !fHost->SelectedGlyph()) {
    interpolate->setEnabled(false);
    miAddLayer->setEnabled(false);
    del->setEnabled(false);
    compatible->setEnabled(false);
  } else if (variable) {
    // Interpolation needs exactly one selected row; with none or several the button is off.
    interpolate->setEnabled(vstMasters->selectionModel()->selectedRows().size() == 1 && !f);
    miAddLayer->setEnabled(!f);
    del->setEnabled(true);
    compatible->setEnabled(!f);
  } else {
    interpolate->setEnabled(false);
    // Without variation a glyph takes an outline layer here only while the tree has no root nodes,
    // that is, as long as it has none to show.
    miAddLayer->setEnabled(roots == 0);
    compatible->setEnabled(false);
    const TLayerNode* node = FocusedNode();
    // A lone root cannot be deleted while the focus is on the root itself. With two or more roots,
    // or with the focus on something below or beside the master (color member, helper, artwork,
    // contour, component, smart axis or smart layer), deleting is allowed.
    del->setEnabled(f || roots >= 2 || focus.Kind == TLayerFocusKind::lfkHelperLayer ||
                    focus.Kind == TLayerFocusKind::lfkReferenceArtwork || focus.Kind == TLayerFocusKind::lfkContour ||
                    focus.Kind == TLayerFocusKind::lfkComponent ||
                    (node && (node->Kind() == K::lnkSmartAxis || node->Kind() == K::lnkSmartExtreme)));
  }
  const TLayerNode* node = FocusedNode();
  // These four lines stand outside the three cases because the node itself knows whether it can
  // move. With no focused node the set is empty, which turns all four order actions off.
  const TLayerNodeActions actions = node ? node->AvailableActions() : TLayerNodeActions{};
  Action("acOrderBringToFront")->setEnabled(actions.Contains(A::lnaBringToFront));
  Action("acOrderBringForward")->setEnabled(actions.Contains(A::lnaBringForward));
  Action("acOrderSendBackward")->setEnabled(actions.Contains(A::lnaSendBackward));
  Action("acOrderSendToBack")->setEnabled(actions.Contains(A::lnaSendToBack));
}

// Prepares the menu for the focused node. An entry is hidden when the node does not offer the
// action, and grayed when it is offered but something it needs, such as a glyph or an image, is
// absent. With no node the set is empty and all commands are hidden.
void TFrameLayers::ContextMenuPopup() {
  const TLayerNode* node = FocusedNode();
  const TLayerNodeActions a = node ? node->AvailableActions() : TLayerNodeActions{};
  const bool g = fGlyph != nullptr;
  auto set = [](QAction* aAction, bool aVisible, bool aEnabled) {
    aAction->setVisible(aVisible);
    aAction->setEnabled(aEnabled);
  };
  QAction* copy = Action("acCopyToBackground");
  set(copy, a.Contains(A::lnaCopyForegroundToNewLayer) || a.Contains(A::lnaCopyForegroundHere), true);
  // One entry serves two uses, so its text is set on each call; copying to a new layer wins if a
  // node offers both. acCopyToBackgroundExecute makes the matching choice from the node's kind.
  copy->setText(a.Contains(A::lnaCopyForegroundToNewLayer) ? QStringLiteral("Copy Foreground to New Layer")
                                                            : QStringLiteral("Copy Foreground Here"));
  QAction* swap = Action("acSwapWithBackground");
  set(swap, a.Contains(A::lnaSwapWithForeground), true);
  swap->setText(QStringLiteral("Swap with Foreground"));
  QAction* clear = Action("acClearBackground");
  set(clear, a.Contains(A::lnaClear), true);
  clear->setText(QStringLiteral("Clear"));
  // isVisible reads the flag just set on the action, so it gives the right answer before the menu
  // is on screen.
  miCtxSep1->setVisible(copy->isVisible() || swap->isVisible() || clear->isVisible());

  set(Action("acAddHelperLayer"), a.Contains(A::lnaAddHelperLayer), g);
  set(Action("acAddColorMember"), a.Contains(A::lnaAddColorMember), g);
  set(miCtxAddSmartAxis, a.Contains(A::lnaAddSmartAxis), g);
  set(miCtxAddSmartLayer, a.Contains(A::lnaAddSmartLayer), g);
  const bool artwork = a.Contains(A::lnaAddReferenceArtwork);
  set(Action("acAddRefArtworkFromFile"), artwork, g);
  // The clipboard is looked at each time the menu is prepared, since other programs can change it
  // in between. The command tests it again for the same reason.
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  set(Action("acAddRefArtworkFromClipboard"), artwork, g && clip && clip->hasImage());
  set(Action("acAddRefArtworkFromGlyph"), artwork, g);
  // The kind is tested first, which makes the static cast valid; the order of the two operands
  // must stay. The command later asks the item itself whether it has an image.
  const bool artworkWithImage = node && node->Kind() == K::lnkReferenceArtwork &&
                                static_cast<const TLayerNodeReferenceArtwork*>(node)->fHasImage;
  set(Action("acConvertArtworkToContours"), a.Contains(A::lnaConvertArtworkToContours), g && artworkWithImage);
  miCtxSep2->setVisible(a.Contains(A::lnaAddHelperLayer) || a.Contains(A::lnaAddColorMember) ||
                        a.Contains(A::lnaAddSmartAxis) || a.Contains(A::lnaAddSmartLayer) || artwork ||
                        a.Contains(A::lnaConvertArtworkToContours));
  set(Action("acDuplicate"), a.Contains(A::lnaDuplicate), g);
  // Only visibility is set for delete and the four order actions. Their enabled state comes from
  // UpdateActionStates, so that must have run for the current focus.
  Action("acLayerDeleteLayer")->setVisible(a.Contains(A::lnaDelete));
  Action("acOrderBringToFront")->setVisible(a.Contains(A::lnaBringToFront));
  Action("acOrderBringForward")->setVisible(a.Contains(A::lnaBringForward));
  Action("acOrderSendBackward")->setVisible(a.Contains(A::lnaSendBackward));
  Action("acOrderSendToBack")->setVisible(a.Contains(A::lnaSendToBack));
  // Bring to Front stands for the whole order group here.
  miCtxSep3->setVisible(a.Contains(A::lnaBringToFront));
  QAction* properties = Action("acArtworkProperties");
  set(properties, a.Contains(A::lnaProperties), true);
  // The master kind is only a filler when there is no node; the text below tests for the missing
  // node first.
  const K kind = node ? node->Kind() : K::lnkMaster;
  properties->setText(!node                         ? QStringLiteral("Properties...")
                      : kind == K::lnkSmartAxis     ? QStringLiteral("Smart Axis Properties...")
                      : kind == K::lnkSmartExtreme  ? QStringLiteral("Smart Layer Properties...")
                      : kind == K::lnkHelperLayer   ? QStringLiteral("Helper Layer Properties...")
                                                    : QStringLiteral("Properties..."));
  miCtxSep4->setVisible(properties->isVisible());
  set(fMiCtxSVGAdd, a.Contains(A::lnaAddSVGColor), g);
  set(fMiCtxSVGEdit, a.Contains(A::lnaEditSVG), g);
  set(fMiCtxSVGLoad, a.Contains(A::lnaLoadSVG), g);
  set(fMiCtxSVGSave, a.Contains(A::lnaSaveSVG), g);
  set(fMiCtxSVGConvertCOLR, a.Contains(A::lnaConvertCOLRtoSVG), g);
  set(fMiCtxSVGDelete, a.Contains(A::lnaDeleteSVG), g);
  fMiCtxSVGSep->setVisible(fMiCtxSVGAdd->isVisible() || fMiCtxSVGEdit->isVisible() || fMiCtxSVGLoad->isVisible() ||
                           fMiCtxSVGSave->isVisible() || fMiCtxSVGConvertCOLR->isVisible() ||
                           fMiCtxSVGDelete->isVisible());
}

// ---- commands ------------------------------------------------------------------

void TFrameLayers::FocusLastHelper(TFontMaster* aMaster) {
  if (!fGlyph) return;
  TGlyphLayers& layers = *fGlyph->Layers();
  for (int32_t i = layers.Count() - 1; i >= 0; --i) {
    TGlyphLayerNew* layer = layers.Items(i);
    // The kind test has to come before the cast below, as the list holds master and smart layers
    // too.
    if (layer->LayerKind() == TGlyphLayerKind::glkHelper && layer->MasterRef() == aMaster) {
      fModel->SetFocusToHelperLayer(aMaster, static_cast<TGlyphLayerDesignHelper*>(layer));
      return;
    }
  }
}

// Flips an application setting, not a value of the document, so there is no undo step and the
// project is not marked changed.
void TFrameLayers::acEditAcrossLayersExecute() {
  if (!fHost) return;
  TAppSettings& settings = fHost->Settings();
  settings.EditAcrossLayers = !settings.EditAcrossLayers;
  Action("acLayerEditAcrossLayers")->setChecked(settings.EditAcrossLayers);
  RepaintGlyphWindows();
}

// Deletes whatever has the focus, with a path for each kind of node. Where an object is about to
// go, the model's focus and the editor's references are moved off it first, and the tree is
// rebuilt last.
void TFrameLayers::acDeleteExecute() {
  if (!fFontManager) return;
  TLayerNode* node = FocusedNode();
  if (!node) {
    fFontManager->ActionFontMastersDeleteLayer();
    return;
  }
  switch (node->Kind()) {
    case K::lnkColorGlyph:
      if (!fGlyph) return;
      // The delete command receives only the glyph index, not the node, so the panel's selection
      // has to be passed on before it runs.
      PushColorSelection();
      fFontManager->DeleteSelectedColorGlyphs(GlyphIndex());
      break;
    case K::lnkContour:
    case K::lnkComponent:
      // Contours and components are deleted through the editor's own command, which works on the
      // selected elements and is given no node. The editor is synchronized before that.
      if (fFrameGlyph) fFrameGlyph->SyncNeeded();
      if (IGlyphEditCommands* commands = fHost->GlyphEditCommands()) commands->DeleteSelectedElements();
      break;
    case K::lnkHelperLayer: {
      auto* helper = static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer;
      // The position is looked up before anything changes; a helper no longer in the list ends the
      // command with the focus untouched.
      const int32_t index = fGlyph && helper ? HelperIndex(*fGlyph, helper) : -1;
      if (index < 0) return;
      // The focus goes back to the master while the helper still exists; otherwise the model would
      // keep pointing at a layer that is gone.
      fModel->SetFocusToMaster(FocusedMaster());
      // The editor may be showing another helper, so its auxiliary layer is cleared only if it is
      // the one being deleted.
      if (fFrameGlyph && fFrameGlyph->ControllerGlyph().AuxiliaryLayer() == helper)
        fFrameGlyph->ControllerGlyph().ClearAuxiliaryLayer();
      // An undo step of its own: the helper indexes earlier steps replay
      // stay right.
      fFontManager->ActionGlyphLayerDeleteHelper(GlyphIndex(), index);
      ApplyFocusToEditor();
      RebuildTree();
      break;
    }
    case K::lnkReferenceArtwork: {
      TReferenceArtworkItem* item = static_cast<TLayerNodeReferenceArtwork*>(node)->Item();
      if (!fGlyph || !item) return;
      TReferenceArtworkItems& items = fGlyph->EditReferenceArtwork();
      int found = -1;
      // Finds the position by address, because Delete takes an index and two artworks may well
      // have equal names or images.
      for (int i = 0; i < items.Count(); ++i)
        if (&items.Items(i) == item) found = i;
      if (found < 0) return;
      fModel->SetFocusToMaster(FocusedMaster());
      // The editor keeps a plain pointer to the selected artwork, so it must be reset before the
      // item is deleted.
      if (fFrameGlyph && fFrameGlyph->ControllerGlyph().fSelectedArtworkItem == item)
        fFrameGlyph->ControllerGlyph().fSelectedArtworkItem = nullptr;
      items.Delete(found);
      MarkModified();
      ApplyFocusToEditor();
      RebuildTree();
      break;
    }
    case K::lnkSmartAxis: {
      if (!fGlyph) return;
      const TSmartAxes& axes = fGlyph->SmartAxes();
      // The command takes the axis position. The loop returns straight after it, since both the
      // axis list and the node are out of date by then.
      for (int i = 0; i < axes.Count(); ++i)
        if (&axes.Items(i) == static_cast<TLayerNodeSmartAxis*>(node)->Axis()) {
          fFontManager->ActionSmartDeleteAxis(GlyphIndex(), i);
          RebuildTree();
          return;
        }
      break;
    }
    case K::lnkSmartExtreme:
      if (!fGlyph) return;
      // Cleared whichever layer it shows, unlike the helper case, so the editor holds no smart
      // layer when this one is removed.
      if (fFrameGlyph) fFrameGlyph->ControllerGlyph().ClearAuxiliaryLayer();
      fFontManager->ActionSmartDeleteLayer(GlyphIndex(), static_cast<TLayerNodeSmartLayer*>(node)->SmartLayer());
      RebuildTree();
      break;
    // Masters and the remaining kinds go to the same command that runs when nothing has the focus.
    default: fFontManager->ActionFontMastersDeleteLayer(); break;
  }
}

// Adds a helper to the focused master and moves the focus to it. The new layer is found again
// through its master, as no pointer to it is taken from the command.
void TFrameLayers::acAddHelperLayerExecute() {
  TFontMaster* master = FocusedMaster();
  if (!fGlyph || !fFontManager || !master) return;
  fFontManager->ActionGlyphLayerAddHelper(GlyphIndex(), master, "");
  FocusLastHelper(master);
  RebuildTree();
  ApplyFocusToEditor();
}

void TFrameLayers::acAddColorMemberExecute() {
  if (!fGlyph || !fHost) return;
  fHost->ShowAddColorGlyphMember(GlyphIndex());
  // Runs whether or not a member was added, as no result is taken from the host.
  if (fFrameGlyph) fFrameGlyph->ControllerGlyph().SelectGlyph(fGlyph);
}

// On a helper layer the foreground is copied into that layer; on any other node a new helper named
// "Background" is made for the master and gets the focus.
void TFrameLayers::acCopyToBackgroundExecute() {
  TFontMaster* master = FocusedMaster();
  // The foreground is the master's own layer in this glyph, so without one there is nothing to
  // copy.
  if (!fGlyph || !fFontManager || !master || !fGlyph->Layers()->FindByMaster(master)) return;
  TLayerNode* node = FocusedNode();
  if (node && node->Kind() == K::lnkHelperLayer) {
    const int32_t index = HelperIndex(*fGlyph, static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer);
    if (index < 0) return;
    fFontManager->ActionGlyphLayerCopyToHelper(GlyphIndex(), index);
    RebuildTree();
    return;
  }
  fFontManager->ActionGlyphLayerCopyToNewHelper(GlyphIndex(), master, "Background");
  FocusLastHelper(master);
  RebuildTree();
  ApplyFocusToEditor();
}

// Exchanges the master's layer with the focused helper, so both must exist. The foreground changes
// too, hence the repaint of the glyph windows.
void TFrameLayers::acSwapWithBackgroundExecute() {
  TFontMaster* master = FocusedMaster();
  TLayerNode* node = FocusedNode();
  if (!fGlyph || !fFontManager || !master || !fGlyph->Layers()->FindByMaster(master)) return;
  if (!node || node->Kind() != K::lnkHelperLayer) return;
  const int32_t index = HelperIndex(*fGlyph, static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer);
  if (index < 0) return;
  fFontManager->ActionGlyphLayerSwapWithHelper(GlyphIndex(), index);
  RebuildTree();
  RepaintGlyphWindows();
}

// Empties the helper but leaves the layer in the list; acDeleteExecute removes it altogether. No
// master layer is needed here, unlike copying and swapping.
void TFrameLayers::acClearBackgroundExecute() {
  TLayerNode* node = FocusedNode();
  if (!fGlyph || !fFontManager || !node || node->Kind() != K::lnkHelperLayer) return;
  const int32_t index = HelperIndex(*fGlyph, static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer);
  if (index < 0) return;
  fFontManager->ActionGlyphLayerClearHelper(GlyphIndex(), index);
  RebuildTree();
}

void TFrameLayers::acDuplicateExecute() {
  TLayerNode* node = FocusedNode();
  // The node is asked again even though the menu hides the entry, because the action can be
  // triggered without ContextMenuPopup having run.
  if (!fGlyph || !fFontManager || !node || !node->AvailableActions().Contains(A::lnaDuplicate)) return;
  switch (node->Kind()) {
    case K::lnkHelperLayer: {
      const int32_t index = HelperIndex(*fGlyph, static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer);
      if (index >= 0) fFontManager->ActionGlyphLayerDuplicateHelper(GlyphIndex(), index, "");
      break;
    }
    case K::lnkSmartExtreme:
      fFontManager->ActionSmartDuplicateLayer(GlyphIndex(), static_cast<TLayerNodeSmartLayer*>(node)->SmartLayer());
      break;
    case K::lnkReferenceArtwork:
      fFontManager->ActionDuplicateReferenceArtwork(fGlyph, static_cast<TLayerNodeReferenceArtwork*>(node)->Item());
      break;
    default: break;
  }
  RebuildTree();
}

// Moves the focused item within its own kind of list. Color members and outline elements go
// through the editor's commands and work on the selection; artwork is passed to the document as an
// item.
void TFrameLayers::OrderExecute(TOrderAction aAction) {
  TLayerNode* node = FocusedNode();
  if (!node || !fFontManager) return;
  switch (node->Kind()) {
    case K::lnkColorGlyph:
      // ColorGlyphOrder gets the glyph and the direction but no member, so the selection must be
      // handed over first.
      PushColorSelection();
      if (IGlyphEditCommands* commands = fHost->GlyphEditCommands()) commands->ColorGlyphOrder(GlyphIndex(), aAction);
      break;
    case K::lnkReferenceArtwork:
      fFontManager->ReferenceArtworkOrder(fGlyph, static_cast<TLayerNodeReferenceArtwork*>(node)->Item(), aAction);
      RepaintGlyphWindows();
      break;
    case K::lnkContour:
    case K::lnkComponent:
      if (fFrameGlyph) fFrameGlyph->SyncNeeded();
      if (IGlyphEditCommands* commands = fHost->GlyphEditCommands()) commands->ActionOutlineElementsOrder(aAction);
      break;
    default: break;
  }
  // After the move the focus is taken anew from the editor, and only then is the tree rebuilt, so
  // that the moved item can be found at its new place.
  DeriveFocusFromEditor();
  RebuildTree();
}

// Opens the dialog that fits the node. The dialogs write into the live object and return whether
// the change was accepted; nothing is marked, recorded or rebuilt if they return false.
void TFrameLayers::acPropertiesExecute() {
  TLayerNode* node = FocusedNode();
  if (!node) return;
  bool ok = false;
  switch (node->Kind()) {
    case K::lnkReferenceArtwork:
      if (TReferenceArtworkItem* item = static_cast<TLayerNodeReferenceArtwork*>(node)->Item())
        ok = EditArtworkProperties(this, *item);
      if (ok) {
        MarkModified();
        RebuildTree();
      }
      break;
    case K::lnkHelperLayer:
      if (TGlyphLayerDesignHelper* helper = static_cast<TLayerNodeHelperLayer*>(node)->fHelperLayer)
        ok = ExecuteLayerProperties(this, *helper);
      if (ok) {
        MarkModified();
        RebuildTree();
      }
      break;
    case K::lnkSmartAxis:
    case K::lnkSmartExtreme: {
      if (!fGlyph || !fFontManager) return;
      // The dialog edits the live axis or layer, so the state for undo has to be saved before it
      // opens. Saving it afterwards would record the new values as the old ones.
      auto before = std::make_unique<TMemoryStream>();
      TActionSmartStructure::StaticSaveSmartState(*fGlyph, *before);
      if (node->Kind() == K::lnkSmartAxis) {
        TSmartAxis* axis = static_cast<TLayerNodeSmartAxis*>(node)->Axis();
        ok = axis && ExecuteSmartAxis(this, *axis);
      } else {
        TGlyphLayerSmart* layer = static_cast<TLayerNodeSmartLayer*>(node)->SmartLayer();
        ok = layer && ExecuteSmartLayerProperties(this, *layer, fGlyph->SmartAxes());
      }
      // The saved state is dropped, not restored, so this relies on the dialogs leaving the object
      // unchanged when they return false.
      if (!ok) return;
      fFontManager->ActionSmartEditProperties(GlyphIndex(), std::move(before));
      // The edit may have changed axis ranges or layer positions, so an interpolator set up from
      // the earlier values must not be used again.
      fGlyph->Layers()->InvalidateSmartInterpolator();
      RebuildTree();
      break;
    }
    default: return;
  }
  if (ok && fFrameGlyph) RepaintGlyphWindows();
}

// The axis belongs to this method until the dialog is accepted; on cancel the unique_ptr frees it
// and the glyph is not touched.
void TFrameLayers::acAddSmartAxisExecute() {
  if (!fGlyph || !fFontManager) return;
  auto axis = std::make_unique<TSmartAxis>();
  // Starting values for the dialog: a range of 0 to 100 with the default in the middle.
  axis->SetMinValue(0);
  axis->SetDefaultValue(50);
  axis->SetMaxValue(100);
  const int count = fGlyph->SmartAxes().Count();
  // The first axis is proposed as "Width"; later ones are numbered by position, so with one axis
  // present the next is "Axis 2".
  axis->SetName(count == 0 ? "Width" : "Axis " + std::to_string(count + 1));
  if (!ExecuteSmartAxis(this, *axis)) return;
  fFontManager->ActionSmartAddAxis(GlyphIndex(), std::move(axis));
  RebuildTree();
}

// Prepares a smart layer, lets the user edit it and only then hands it to the undoable command. At
// least one axis is required, because a smart layer is placed by its values on the axes.
void TFrameLayers::acAddSmartLayerExecute() {
  if (!fGlyph || !fFontManager || fGlyph->SmartAxes().Count() == 0) return;
  // The layer belongs to the master that owns the focused node; when there is none, the font's
  // default master is used.
  TFontMaster* master = OwningMaster(FocusedNode());
  if (!master) master = fFontManager->FontContainer().FontMasters().DefaultMaster();
  TGlyphLayers& layers = *fGlyph->Layers();
  auto layer = std::make_unique<TGlyphLayerSmart>(&layers);
  layer->SetMaster(master);
  // The tuple needs one value per axis, in axis order: a glyph with two axes starts at (0, 0), and
  // the dialog lets the user move it.
  for (int i = 0; i < fGlyph->SmartAxes().Count(); ++i) layer->SmartTuple().Add(0.0);
  // The new layer starts as a copy of the master's outline and metrics, or of the default layer's
  // if this master has none in the glyph. With neither, it starts empty.
  TGlyphLayerMaster* source = layers.FindByMaster(master);
  if (!source) source = layers.DefaultMaster();
  if (source) {
    layer->Outline().Assign(source->Outline());
    layer->Metrics().Assign(source->Metrics());
  }
  if (!ExecuteSmartLayerProperties(this, *layer, fGlyph->SmartAxes())) return;
  fFontManager->ActionSmartAddLayer(GlyphIndex(), std::move(layer));
  RebuildTree();
}

// Shared end of the three commands that add artwork. It takes ownership of the item and needs a
// current glyph, which the callers have already checked.
void TFrameLayers::AddArtwork(std::unique_ptr<TReferenceArtworkItem> aItem) {
  fGlyph->EditReferenceArtwork().Add(std::move(aItem));
  MarkModified();
  RebuildTree();
  RepaintGlyphWindows();
}

void TFrameLayers::acAddRefArtworkFromFileExecute() {
  TFontMaster* master = FocusedMaster();
  if (!fGlyph || !master) return;
  const std::string file =
      OnOpenPictureFile ? OnOpenPictureFile()
                        : QFileDialog::getOpenFileName(this, QStringLiteral("Add Reference Artwork"), QString(),
                                                       QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.svg);;All files (*)"))
                              .toStdString();
  if (file.empty()) return;
  QFile input(QString::fromStdString(file));
  // A file that cannot be opened ends the command before anything is added.
  if (!input.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = input.readAll();
  const QFileInfo info(QString::fromStdString(file));
  auto item = std::make_unique<TReferenceArtworkItem>(master);
  item->Name = info.fileName().toStdString();
  const QString ext = info.suffix().toLower();
  // The format follows the lowercased extension, not the content: "scan.JPEG" is stored as JPG,
  // and an unlisted one such as "scan.tif" as PNG. Converting to contours looks at this field only
  // to refuse SVG; the image reader tells raster formats from the data.
  item->Format = ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") ? TReferenceArtworkFormat::rafJPG
                 : ext == QLatin1String("bmp")                              ? TReferenceArtworkFormat::rafBMP
                 : ext == QLatin1String("svg")                              ? TReferenceArtworkFormat::rafSVG
                                                                            : TReferenceArtworkFormat::rafPNG;
  // The bytes of the file are kept as they are and not decoded here, so a damaged image shows up
  // only when something decodes it.
  SetImageData(*item, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  AddArtwork(std::move(item));
}

void TFrameLayers::acAddRefArtworkFromClipboardExecute() {
  TFontMaster* master = FocusedMaster();
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  if (!fGlyph || !master || !clip || !clip->hasImage()) return;
  // The cast yields a null image if the clipboard's data cannot be turned into a QImage; the next
  // line then stops.
  const QImage image = qvariant_cast<QImage>(clip->imageData());
  if (image.isNull()) return;
  auto item = std::make_unique<TReferenceArtworkItem>(master);
  item->Name = "Clipboard";
  item->Format = TReferenceArtworkFormat::rafPNG;
  SetImageData(*item, PngBytes(image));
  AddArtwork(std::move(item));
}

// Draws the active layer into a transparent image and places that image exactly over the outline,
// through a matrix that undoes the drawing scale.
void TFrameLayers::acAddRefArtworkFromGlyphExecute() {
  TFontMaster* master = FocusedMaster();
  if (!fGlyph || !fFrameGlyph || !master) return;
  TBaseGlyphLayer* layer = fFrameGlyph->ControllerGlyph().ActiveLayer();
  if (!layer || layer->Outline().Elements().Count() == 0) return;
  const TDoubleRect box = layer->Outline().BoundingBox();
  const double w = box.Right - box.Left;
  const double h = box.Top - box.Bottom;
  const double width = w, height = std::fabs(h);
  // An outline without width or height, such as a single straight vertical line, has no area to
  // draw.
  if (width <= 0 || height <= 0) return;
  const double maxY = std::max(box.Top, box.Bottom);
  const double minY = std::min(box.Top, box.Bottom);
  // Limits the longer side to 2000 pixels and otherwise draws one pixel per unit. A box of 4000 by
  // 1000 gives s = 0.5 and an image of 2000 by 500; one of 700 by 500 keeps s = 1.
  const double s = (width >= 2000 || height >= 2000) ? 2000 / std::max(width, height) : 1;
  QImage image(static_cast<int>(std::nearbyint(width * s)), static_cast<int>(std::nearbyint(height * s)),
               QImage::Format_ARGB32_Premultiplied);
  // A side that rounds to 0, for instance a box 0.3 units wide, gives a null image, as does one
  // that cannot be allocated.
  if (image.isNull()) return;
  image.fill(Qt::transparent);
  TOutlineDrawOptions options;
  options.InitEx(96);
  options.FillOutline = true;
  options.DrawLine = true;
  options.FillBackground = false;
  options.ShowNodes = false;
  options.ShowBackground = false;
  // Fill and line share one color, so the edge does not stand out from the interior.
  options.FillColor = 0xFF808080u;
  options.LineColor = 0xFF808080u;
  TOutlinePositionScaleTransformData data;
  data.Layer = master;
  data.Scale = s;
  // Shifts the drawing so that the left edge of the box falls on column 0 and its top on row 0.
  // With a top of 700 and s = 0.5 the baseline lies at row 350.
  data.Origin.X = static_cast<float>(-box.Left * s);
  data.Origin.Y = static_cast<float>(maxY * s);
  {
    // The braces end the canvas before the image is encoded, so nothing is still painting on it at
    // that point.
    TOutlineCanvas canvas(image);
    // A layer of this class goes through the flattened drawing; other layers are drawn by the
    // general function.
    if (auto* concrete = dynamic_cast<TGlyphLayerNew*>(layer))
      DrawFlattenedOnBitmap(*concrete, canvas, options, data);
    else
      DrawOnBitmap(*layer, canvas, options, data);
  }
  auto item = std::make_unique<TReferenceArtworkItem>(master);
  item->Name = "From Glyph";
  item->Format = TReferenceArtworkFormat::rafPNG;
  item->Opacity = 0.5;
  SetImageData(*item, PngBytes(image));
  // Maps image pixels back to design units, with y counted up from the image's bottom edge. With s
  // = 0.5, a left edge of 50 and minY = -200, pixel (10, 0) lands at (70, -200), as 10 / 0.5 + 50
  // = 70.
  item->Matrix = TCM{1 / s, 0, box.Left, 0, 1 / s, minY, 0, 0, 1};
  AddArtwork(std::move(item));
}

// Renders the artwork as its matrix places it, upright in design units, and hands the result to
// the host for tracing. The artwork item itself is only read and stays in the glyph.
void TFrameLayers::acConvertArtworkToContoursExecute() {
  TLayerNode* node = FocusedNode();
  if (!fGlyph || !fFrameGlyph || !fHost || !node || node->Kind() != K::lnkReferenceArtwork) return;
  TReferenceArtworkItem* item = static_cast<TLayerNodeReferenceArtwork*>(node)->Item();
  if (!item || !item->HasImage()) return;
  if (item->Format == TReferenceArtworkFormat::rafSVG) {
    ShowErrorMessage(
        "Convert Artwork to Contours does not currently support SVG reference artwork. Save the SVG to a raster "
        "format (PNG/JPG/BMP) and re-import to vectorise it.");
    return;
  }
  QImage image;
  try {
    // Corrupt or oversized data raises here, and the user gets the reader's reason instead of an
    // empty result.
    image = DecodeOrRaise(*item);
  } catch (const std::exception& e) {
    ShowErrorMessage(std::string("Could not decode reference-artwork image data: ") + e.what());
    return;
  }
  const TCM& m = item->Matrix;
  const double w = image.width();
  const double h = image.height();
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // All four corners are needed because the matrix may rotate or slant. A quarter turn with x = -v
  // and y = u takes a 200 by 100 image to a box from -100 to 0 across and 0 to 200 up.
  const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int i = 0; i < 4; ++i) {
    const double x = m[0] * corners[i][0] + m[1] * corners[i][1] + m[2];
    const double y = m[3] * corners[i][0] + m[4] * corners[i][1] + m[5];
    // The first corner sets all four limits. Starting from the zeros above instead would stretch
    // the box to the origin: artwork from 300 to 500 would seem to begin at 0.
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  // The design plane holds +-16384 units: a larger box would ask for an
  // image of gigabytes.
  if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY) ||
      maxX - minX > kMaxConvertSide || maxY - minY > kMaxConvertSide) {
    // The test for finite values must stay beside the size tests: comparisons with NaN are false,
    // so a broken matrix would pass them and reach the conversion to int.
    ShowErrorMessage("The reference artwork is too large to convert (over 32768 units).");
    return;
  }
  // One pixel stands for one design unit, so the size of the target is the size of the placed box.
  // A box that rounds to nothing in either direction is dropped on the next line.
  const int W = static_cast<int>(std::nearbyint(maxX - minX));
  const int H = static_cast<int>(std::nearbyint(maxY - minY));
  if (W <= 0 || H <= 0) return;
  QImage target(W, H, QImage::Format_ARGB32_Premultiplied);
  if (target.isNull()) return;
  target.fill(Qt::transparent);
  {
    // Image pixel (u, r) lands at (x' - minX, H - (y' - minY)) with (x', y')
    // the placement of (u, h - r).
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // QTransform takes the two x factors and two y factors in column order, and image rows run
    // downward, hence the minus signs. At scale 2 with offset (10, 20), a 100 by 50 image gives H
    // = 100 and both shifts come to 0, so pixel (100, 50) lands at (200, 100).
    painter.setTransform(QTransform(m[0], -m[3], -m[1], m[4], m[1] * h + m[2] - minX, H - m[4] * h - m[5] + minY));
    painter.drawImage(QPointF(0, 0), image);
  }
  // The target has its own origin, so the lower left corner of the box, rounded to whole units,
  // goes along to tell where it lay in the design.
  fHost->ImportFromBackground(*fFrameGlyph, target, 1.0,
                              TPoint{static_cast<int32_t>(std::nearbyint(minX)), static_cast<int32_t>(std::nearbyint(minY))});
}

// Runs the SVG entries of the context menu by the numbers given in CreateContextMenu; an unknown
// number does nothing.
void TFrameLayers::SvgCommand(int aKind) {
  switch (aKind) {
    case 0:  // add, load
      if (fGlyph && fFontManager) fFontManager->ColorSVGLoadFromFile(GlyphIndex());
      break;
    case 1:  // edit
      if (fFrameGlyph && fGlyph && fFontManager)
        if (IGlyphWindowDialogs* dialogs = GlyphWindowDialogs()) {
          // The dialog gets a copy of the text, so the glyph's document stays as it is unless the
          // edit is accepted.
          const std::vector<uint8_t>& bytes = fGlyph->ColorSVGDocument().Bytes();
          std::string svg(bytes.begin(), bytes.end());
          if (dialogs->EditSvgText(svg)) {
            TMemoryStream stream;
            // Clearing the text leaves the stream empty, which gives the loader the same input as
            // the delete command.
            if (!svg.empty()) stream.Write(svg.data(), static_cast<int64_t>(svg.size()));
            // Writing leaves the position at the end; without going back to 0 the loader would
            // start behind the text.
            stream.SetPosition(0);
            fFontManager->ColorSVGLoadFromStream(GlyphIndex(), stream);
            RebuildTree();
          }
        }
      break;
    case 2:  // save
      if (fGlyph && fFontManager) fFontManager->ColorSVGSaveToFile(GlyphIndex());
      break;
    case 3:  // convert COLR
      // Brings the editor in step before its command converts the color layers.
      if (fFrameGlyph) fFrameGlyph->SyncNeeded();
      if (fFontManager && fHost)
        if (IGlyphEditCommands* commands = fHost->GlyphEditCommands()) commands->ActionGlyphCOLRtoSVG();
      break;
    case 4: {  // delete
      if (!fGlyph || !fFontManager) return;
      // Deleting is done by loading an empty stream, so it takes the same path through the
      // document as an edit.
      TMemoryStream empty;
      fFontManager->ColorSVGLoadFromStream(GlyphIndex(), empty);
      RebuildTree();
      RepaintGlyphWindows();
      break;
    }
    default: break;
  }
}

}  // namespace vc
