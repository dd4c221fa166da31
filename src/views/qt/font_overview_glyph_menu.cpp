#include "views/qt/font_overview_glyph_menu.h"

#include <QKeySequence>

#include "document/true_type_font_manager.h"
#include "fontdata/glyph_tags.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"
#include "views/qt/glyph_list_view.h"

namespace vc {

namespace {

// The items whose command is wired; every other item stays disabled.
bool Wired(const QString& aName) {
  static const QStringList names = {"miSelectAll",        "miClearSelection",    "miCaptionAuto",
                                    "miCaptionGlyphName", "miCaptionGlyphIndex", "miCaptionCodePoints",
                                    "miCaptionUnicodeNames"};
  return names.contains(aName);
}

}  // namespace

TGlyphCellMenu::TGlyphCellMenu(TFrameFont& aFrame, QWidget* aParent) : QMenu(aParent), fFrame(aFrame) {
  setObjectName("pmGlyph");
  Item(this, "miEdit", "&Edit");
  addSeparator();
  Item(this, "miCut", "Cu&t");
  Item(this, "miCopy", "&Copy");
  Item(this, "miPaste", "&Paste");
  Item(this, "miDelete", "&Delete");
  Item(this, "miRemoveCodePoints", "&Remove Code-point(s)");
  addSeparator();
  Item(this, "miColorize", "&Colorize to Selected Color");
  Item(this, "miColrToMono", "Convert COLR to Monochrome");
  Item(this, "miColrToSvg", "Convert COLR to SVG");
  Item(this, "miDecolorize", "&Decolorize");
  addSeparator();
  QMenu* composites = addMenu("Co&mplete Composites");
  composites->setObjectName("miCompleteComposites");
  Item(composites, "miCompositesAuto", "&Auto");
  Item(composites, "miCompositesAnchor", "Anchor &Based");
  Item(composites, "miCompositesAnchorEx", "Anchor Based &Reposition");
  Item(composites, "miCompositesCC", "&Composite Data");
  QMenu* attach = addMenu("Auto Attach");
  attach->setObjectName("miAutoAttach");
  Item(attach, "miAutoAttachEnable", "&Enable");
  Item(attach, "miAutoAttachDisable", "&Disable");
  Item(this, "miUsedBy", "Used B&y...");
  addSeparator();
  QMenu* captions = addMenu("Captions");
  captions->setObjectName("miCaptions");
  struct TCaptionItem {
    const char* Name;
    const char* Caption;
    bool Auto;
    TGlyphCaptionType Type;
  };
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
    connect(a, &QAction::triggered, this, [this, isAuto, type] { SetCaption(isAuto, type); });
  }
  QMenu* exports = addMenu("Include in Exports");
  exports->setObjectName("miIncludeExports");
  Item(exports, "miExportsAll", "&All Exports");
  Item(exports, "miExportsNone", "&None");
  Item(exports, "miExportsDesktop", "&Desktop");
  Item(exports, "miExportsWeb", "&Web");
  fTagMenu = addMenu("T&ag");
  fTagMenu->setObjectName("miTag");
  Item(fTagMenu, "miTagNone", "(None)")->setData(-1);
  fTagMenu->addSeparator();
  for (int i = 0; i < 5; ++i) {
    QAction* a = Item(fTagMenu, "", "Tag");
    a->setObjectName(QString("miTag%1").arg(i));
    a->setData(i);
    a->setShortcut(QKeySequence(QString("CTRL+%1").arg(i + 1)));
    a->setCheckable(true);
  }
  fTagMenu->addSeparator();
  Item(fTagMenu, "miTagCustom", "Custom...")->setData(-1);
  connect(fTagMenu, &QMenu::aboutToShow, this, [this] { UpdateTagItems(); });
  addSeparator();
  connect(Item(this, "miSelectAll", "&Select All"), &QAction::triggered, this,
          [this] { fFrame.Selection()->SelectAll(); });
  connect(Item(this, "miClearSelection", "C&lear Selection"), &QAction::triggered, this,
          [this] { fFrame.Selection()->DeselectSelection(); });
  addSeparator();
  Item(this, "miImportImage", "&Import Image...");
  QMenu* classes = addMenu("OT Class");
  classes->setObjectName("miOTClass");
  Item(classes, "miOTClassAuto", "&Automatic");
  Item(classes, "miOTClassUnassigned", "&Unassigned");
  Item(classes, "miOTClassBase", "&Base");
  Item(classes, "miOTClassLigature", "&Ligature");
  Item(classes, "miOTClassMark", "&Mark");
  Item(classes, "miOTClassComponent", "&Component");
  addSeparator();
  Item(this, "miGlyphProperties", "Glyp&h Properties")->setCheckable(true);
  connect(this, &QMenu::aboutToShow, this, [this] { UpdateItems(); });
}

QAction* TGlyphCellMenu::Item(QMenu* aMenu, const char* aName, const char* aCaption) {
  QAction* a = aMenu->addAction(QString::fromUtf8(aCaption));
  a->setObjectName(aName);
  a->setEnabled(Wired(aName));
  return a;
}

void TGlyphCellMenu::SetCaption(bool aAuto, int aType) {
  TAppSettings& settings = fFrame.Host().Settings();
  settings.GlyphCaptionAuto = aAuto;
  if (!aAuto) settings.GlyphCaptionType = static_cast<TGlyphCaptionType>(aType);
  if (fFrame.UpdateAllOverviewForms) fFrame.UpdateAllOverviewForms();
}

void TGlyphCellMenu::UpdateItems() {
  const TAppSettings& settings = fFrame.Host().Settings();
  const auto check = [this](const char* aName, bool aValue) {
    if (QAction* a = findChild<QAction*>(aName)) a->setChecked(aValue);
  };
  const bool automatic = settings.GlyphCaptionAuto;
  const TGlyphCaptionType type = settings.GlyphCaptionType;
  check("miCaptionAuto", automatic);
  check("miCaptionGlyphName", !automatic && type == TGlyphCaptionType::gctGlyphName);
  check("miCaptionGlyphIndex", !automatic && type == TGlyphCaptionType::gctGlyphIndex);
  check("miCaptionCodePoints", !automatic && type == TGlyphCaptionType::gctCodePoint);
  check("miCaptionUnicodeNames", !automatic && type == TGlyphCaptionType::gctUnicodeName);
}

void TGlyphCellMenu::UpdateTagItems() {
  TFontContainer* font = fFrame.FontManager() ? &fFrame.FontManager()->FontContainer() : nullptr;
  TGlyphListView& list = *fFrame.GlyphListView();
  TGlyphContainer* only = nullptr;
  if (list.SelectedCount() == 1) only = list.CellGlyph(list.SelectedItems().front());
  for (QAction* a : fTagMenu->actions()) {
    const int tag = a->data().isValid() ? a->data().toInt() : -2;
    if (tag < 0 || !a->isCheckable()) continue;
    if (font && tag < font->Tags().Count())
      a->setText(QString::fromStdString(font->Tags().Items(tag).TagDescription()).replace("&", "&&"));
    a->setChecked(only && only->TagObject().TagType() == TTagType::ttIndex && only->TagObject().TagIndex() == tag);
  }
}

}  // namespace vc
