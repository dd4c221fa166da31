/*
 * Builds the context menu of the glyph cells and keeps its state current. The constructor creates
 * each item through Item and connects most of them through On, which runs a command only while the
 * frame has a font manager and a selection helper. Opening the menu runs UpdateItems, and opening
 * the tag submenu runs UpdateTagItems. UpdateItems finds its items by object name, so a renamed
 * item must be renamed there too.
 */
#include "views/qt/font_overview_glyph_menu.h"

#include <QKeySequence>

#include <iterator>
#include <utility>

#include "document/true_type_font_manager.h"
#include "fontdata/glyph_tags.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/forms_layerproperties.h"
#include "views/qt/glyph_list_view.h"

namespace vc {

namespace {

// Items whose command does not exist yet stay disabled (none now).
bool NotWired(const QString&) { return false; }

// Navy, the colour the custom tag dialog starts with.
constexpr TColor kCustomTagPreset = 0x800000;

}  // namespace

TGlyphCellMenu::TGlyphCellMenu(TFrameFont& aFrame, QWidget* aParent) : QMenu(aParent), fFrame(aFrame) {
  setObjectName("pmGlyph");
  On(Item(this, "miEdit", "&Edit"), [this] { fFrame.EditSelectedGlyphs(); });
  addSeparator();
  On(Item(this, "miCut", "Cu&t"), [this] { Helper().Cut(); });
  On(Item(this, "miCopy", "&Copy"), [this] { Helper().Copy(); });
  On(Item(this, "miPaste", "&Paste"), [this] { fFrame.Host().FrameFontPaste(); });
  On(Item(this, "miDelete", "&Delete"), [this] { Helper().Delete(); });
  On(Item(this, "miRemoveCodePoints", "&Remove Code-point(s)"), [this] { Helper().CharacterDelete(); });
  addSeparator();
  // The colours are applied before the draw mode is looked at, because the host switches to colour
  // only if it is available.
  On(Item(this, "miColorize", "&Colorize to Selected Color"), [this] {
    Helper().Colorize();
    ColorDrawModeAfter(TGlyphDrawMode::gdmMonochrome);
  });
  On(Item(this, "miColrToMono", "Convert COLR to Monochrome"), [this] { Helper().ColrToMono(); });
  On(Item(this, "miColrToSvg", "Convert COLR to SVG"), [this] {
    Helper().ColrToSvg();
    ColorDrawModeAfter(TGlyphDrawMode::gdmMonochrome);
  });
  // The condition differs from the two commands above: a view in monochrome stays as it is, and
  // only the COLR mode leads to a new choice.
  On(Item(this, "miDecolorize", "&Decolorize"), [this] {
    Helper().Decolorize();
    ColorDrawModeAfter(TGlyphDrawMode::gdmColorCOLR);
  });
  addSeparator();
  QMenu* composites = addMenu("Co&mplete Composites");
  composites->setObjectName("miCompleteComposites");
  // The position in the list below becomes the TCompleteCompositesAction value: Auto is 0, Anchor
  // Based 1, Reposition 2 and Composite Data 3. Moving or inserting an item changes which action
  // the others run.
  int completeAction = 0;
  for (QAction* a : {Item(composites, "miCompositesAuto", "&Auto"), Item(composites, "miCompositesAnchor", "Anchor &Based"),
                     Item(composites, "miCompositesAnchorEx", "Anchor Based &Reposition"),
                     Item(composites, "miCompositesCC", "&Composite Data")}) {
    const auto action = static_cast<TCompleteCompositesAction>(completeAction++);
    On(a, [this, action] { Helper().CompleteComposites(action); });
  }
  QMenu* attach = addMenu("Auto Attach");
  attach->setObjectName("miAutoAttach");
  On(Item(attach, "miAutoAttachEnable", "&Enable"), [this] { Helper().CompositesAutoAttach(true); });
  On(Item(attach, "miAutoAttachDisable", "&Disable"), [this] { Helper().CompositesAutoAttach(false); });
  On(Item(this, "miUsedBy", "Used B&y..."), [this] {
    // A negative index means there is no glyph to go to, and the selection is left alone.
    const int32_t index = Helper().ShowUsedBy();
    if (index >= 0) fFrame.SelectGlyph(index);
  });
  addSeparator();
  QMenu* captions = addMenu("Captions");
  captions->setObjectName("miCaptions");
  struct TCaptionItem {
    const char* Name;
    const char* Caption;
    bool Auto;
    TGlyphCaptionType Type;
  };
  // The type in the Automatic row is only a filler, since SetCaption ignores the type when its
  // first argument is true.
  for (const TCaptionItem& c : {TCaptionItem{"miCaptionAuto", "&Automatic", true, TGlyphCaptionType::gctGlyphName},
                                TCaptionItem{"miCaptionGlyphName", "&Glyph Name", false, TGlyphCaptionType::gctGlyphName},
                                TCaptionItem{"miCaptionGlyphIndex", "Glyph &Index", false, TGlyphCaptionType::gctGlyphIndex},
                                TCaptionItem{"miCaptionCodePoints", "&Code-points", false, TGlyphCaptionType::gctCodePoint},
                                TCaptionItem{"miCaptionUnicodeNames", "&Unicode Names", false,
                                             TGlyphCaptionType::gctUnicodeName}}) {
    QAction* a = Item(captions, c.Name, c.Caption);
    a->setCheckable(true);
    const bool isAuto = c.Auto;
    const int type = static_cast<int>(c.Type);
    // Connected without On: captions are an application setting and can be changed with no
    // document open.
    connect(a, &QAction::triggered, this, [this, isAuto, type] { SetCaption(isAuto, type); });
  }
  QMenu* exports = addMenu("Include in Exports");
  exports->setObjectName("miIncludeExports");
  // Counted by position like the composites: All is 0, None 1, Desktop 2 and Web 3. IncludeExports
  // receives just this number, so the order of the items matters.
  int exportTag = 0;
  for (QAction* a : {Item(exports, "miExportsAll", "&All Exports"), Item(exports, "miExportsNone", "&None"),
                     Item(exports, "miExportsDesktop", "&Desktop"), Item(exports, "miExportsWeb", "&Web")}) {
    const int32_t tag = exportTag++;
    On(a, [this, tag] { Helper().IncludeExports(tag); });
  }
  fTagMenu = addMenu("T&ag");
  fTagMenu->setObjectName("miTag");
  QAction* none = Item(fTagMenu, "miTagNone", "(None)");
  // A negative value makes UpdateTagItems pass over this item, so its caption stays fixed.
  none->setData(-1);
  On(none, [this] { Helper().Tag(-1, true, TSelectionTarget::stGlyphs); });
  fTagMenu->addSeparator();
  // Names and data count from 0, shortcuts from 1: for i = 2 the item is miTag2, carries 2 and
  // answers to Ctrl+3. The text "Tag" is a placeholder until UpdateTagItems puts in the font's own
  // description.
  for (int i = 0; i < 5; ++i) {
    QAction* a = Item(fTagMenu, "", "Tag");
    a->setObjectName(QString("miTag%1").arg(i));
    a->setData(i);
    a->setShortcut(QKeySequence(QString("CTRL+%1").arg(i + 1)));
    a->setCheckable(true);
    On(a, [this, i] { Helper().Tag(i, true, TSelectionTarget::stGlyphs); });
  }
  fTagMenu->addSeparator();
  QAction* custom = Item(fTagMenu, "miTagCustom", "Custom...");
  custom->setData(-1);
  On(custom, [this] {
    // The dialog changes this local copy, so it opens with the preset each time. If it returns
    // false, the glyphs keep their tags.
    TColor color = kCustomTagPreset;
    if (ChooseLayerDialogColor(this, color)) Helper().CustomTagColor(ColorToARGB(color), TSelectionTarget::stGlyphs);
  });
  // Tag names belong to the font and may change between two openings, so they are read just before
  // the submenu appears.
  connect(fTagMenu, &QMenu::aboutToShow, this, [this] { UpdateTagItems(); });
  addSeparator();
  connect(Item(this, "miSelectAll", "&Select All"), &QAction::triggered, this,
          [this] { fFrame.Selection()->SelectAll(); });
  connect(Item(this, "miClearSelection", "C&lear Selection"), &QAction::triggered, this,
          [this] { fFrame.Selection()->DeselectSelection(); });
  addSeparator();
  On(Item(this, "miImportImage", "&Import Image..."), [this] { Helper().ImportImage(); });
  QMenu* classes = addMenu("OT Class");
  classes->setObjectName("miOTClass");
  using O = TGlyphOpenTypeType;
  const std::pair<const char*, const char*> classItems[] = {
      {"miOTClassAuto", "&Automatic"}, {"miOTClassUnassigned", "&Unassigned"}, {"miOTClassBase", "&Base"},
      {"miOTClassLigature", "&Ligature"}, {"miOTClassMark", "&Mark"}, {"miOTClassComponent", "&Component"}};
  // Entry i here belongs to entry i of classItems. The loop runs over classItems, so a caption
  // added without a type would read past the end of this array.
  const O classTypes[] = {O::gotAuto, O::gotUnassigned, O::gotBase, O::gotLigature, O::gotMark, O::gziZavionent};
  for (size_t i = 0; i < std::size(classItems); ++i) {
    const O type = classTypes[i];
    On(Item(classes, classItems[i].first, classItems[i].second), [this, type] { Helper().SetType(type); });
  }
  addSeparator();
  QAction* properties = Item(this, "miGlyphProperties", "Glyp&h Properties");
  // Qt flips the check mark on a click by itself; UpdateItems sets it again from the panel's real
  // visibility at the next popup.
  properties->setCheckable(true);
  On(properties, [this] { fFrame.Host().ShowGlyphPropertiesPanel(); });
  connect(this, &QMenu::aboutToShow, this, [this] { UpdateItems(); });
}

QAction* TGlyphCellMenu::Item(QMenu* aMenu, const char* aName, const char* aCaption) {
  QAction* a = aMenu->addAction(QString::fromUtf8(aCaption));
  a->setObjectName(aName);
  a->setEnabled(!NotWired(aName));
  return a;
}

// The test is made when the action fires, not when the menu is built, as the document can come and
// go in between. It is also needed because the tag shortcuts can fire without the popup, and so
// without UpdateItems having run.
void TGlyphCellMenu::On(QAction* aAction, std::function<void()> aRun) {
  connect(aAction, &QAction::triggered, this, [this, aRun = std::move(aRun)] {
    if (fFrame.FontManager() && fFrame.Selection()) aRun();
  });
}

// Valid only while the frame has a selection helper; commands connected through On have that
// checked for them.
TFontOverViewFrmSelectionHelper& TGlyphCellMenu::Helper() { return *fFrame.Selection(); }

void TGlyphCellMenu::ColorDrawModeAfter(TGlyphDrawMode aWhen) {
  if (fFrame.Host().Settings().GlyphDrawMode == aWhen) fFrame.Host().SetDrawModeToColorIfAvailable();
}

// Choosing Automatic leaves the stored type untouched: with gctCodePoint set, only
// GlyphCaptionAuto changes. The setting is shared, so all overview forms are told to update, not
// just this one.
void TGlyphCellMenu::SetCaption(bool aAuto, int aType) {
  TAppSettings& settings = fFrame.Host().Settings();
  settings.GlyphCaptionAuto = aAuto;
  if (!aAuto) settings.GlyphCaptionType = static_cast<TGlyphCaptionType>(aType);
  if (fFrame.UpdateAllOverviewForms) fFrame.UpdateAllOverviewForms();
}

void TGlyphCellMenu::UpdateItems() {
  const TAppSettings& settings = fFrame.Host().Settings();
  // findChild also searches the submenus, and an unknown name is skipped. setChecked does not emit
  // triggered, so setting a mark here runs no command.
  const auto check = [this](const char* aName, bool aValue) {
    if (QAction* a = findChild<QAction*>(aName)) a->setChecked(aValue);
  };
  // The stored type counts only when automatic is off, so exactly one mark can show: with
  // automatic on and gctGlyphIndex stored, only miCaptionAuto is checked.
  const bool automatic = settings.GlyphCaptionAuto;
  const TGlyphCaptionType type = settings.GlyphCaptionType;
  check("miCaptionAuto", automatic);
  check("miCaptionGlyphName", !automatic && type == TGlyphCaptionType::gctGlyphName);
  check("miCaptionGlyphIndex", !automatic && type == TGlyphCaptionType::gctGlyphIndex);
  check("miCaptionCodePoints", !automatic && type == TGlyphCaptionType::gctCodePoint);
  check("miCaptionUnicodeNames", !automatic && type == TGlyphCaptionType::gctUnicodeName);
  check("miGlyphProperties", fFrame.Host().GlyphPropertiesPanelVisible());

  const TFontOverViewFrmSelectionHelper* helper = fFrame.Selection();
  // Without a document the helper is null, and the items that depend on a selection are disabled.
  const bool any = helper && helper->Count() > 0;
  const auto enable = [this](const char* aName, bool aValue) {
    if (QAction* a = findChild<QAction*>(aName)) a->setEnabled(aValue && !NotWired(aName));
  };
  for (const char* name : {"miEdit", "miCut", "miCopy", "miDelete", "miRemoveCodePoints"}) enable(name, any);
  // Disabling the QMenu also greys its entry in the parent menu, so its four items need no
  // handling of their own.
  if (QMenu* composites = findChild<QMenu*>("miCompleteComposites")) composites->setEnabled(any);
  // Paste and image import have conditions of their own in the helper and do not depend on the
  // selected count tested here.
  enable("miPaste", helper && helper->AllowPasteFromClipboard());
  enable("miImportImage", helper && helper->AllowImportImage());
  // Used By: the selected glyphs are flagged, and the item is there when
  // some glyph places one of them.
  enable("miUsedBy", fFrame.Selection() && fFrame.Selection()->PrepareUsedBy());
}

void TGlyphCellMenu::UpdateTagItems() {
  TFontContainer* font = fFrame.FontManager() ? &fFrame.FontManager()->FontContainer() : nullptr;
  TGlyphListView& list = *fFrame.GlyphListView();
  TGlyphContainer* only = nullptr;
  // A check mark stands for the tag of one glyph. With none or several selected, only stays null
  // and all tag items are unchecked.
  if (list.SelectedCount() == 1) only = list.CellGlyph(list.SelectedItems().front());
  for (QAction* a : fTagMenu->actions()) {
    // Separators carry no data and get -2, while None and Custom carry -1; only the numbered items
    // from 0 up pass the next test.
    const int tag = a->data().isValid() ? a->data().toInt() : -2;
    if (tag < 0 || !a->isCheckable()) continue;
    // The font may have fewer tags than the menu has items, so the count is tested before Items is
    // called. Ampersands are doubled because Qt takes a single one as a mnemonic: "R&D" is set as
    // "R&&D" and shows as "R&D".
    if (font && tag < font->Tags().Count())
      a->setText(QString::fromStdString(font->Tags().Items(tag).TagDescription()).replace("&", "&&"));
    // The tag type is compared as well as the index, so a glyph whose tag is not of the index kind
    // checks no item. This also undoes the mark Qt toggled on the last click.
    a->setChecked(only && only->TagObject().TagType() == TTagType::ttIndex && only->TagObject().TagIndex() == tag);
  }
}

}  // namespace vc
