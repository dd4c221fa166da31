// The window's commands on the active document's font: the Font menu, the
// Tools commands that open the document's dialogs, the project's grid,
// guideline, metrics and snap switches, and the option dialogs of the grid,
// guidelines and metrics.

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QSignalBlocker>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/grid_settings.h"
#include "model/guide_line_settings.h"
#include "model/metrics_settings.h"
#include "model/vellumcraft_project.h"
#include "runtime/kbl_language_manager.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "views/qt/font_overview.h"
#include "views/qt/font_overview_selection.h"

namespace vc {

namespace {

const TSnippetRec MastersAddNewEmpty{"MastersAddNewEmpty", "New Empty Master"};
const TSnippetRec MastersCopyFromCurrentLocation{"MastersCopyFromCurrentLocation", "Copy from Current Location"};
// The %s receives the font's name in FillAddMasterPopup, so a translation has to keep it: a font
// named "Demo" gives "All from Demo".
const TSnippetRec MastersAddAllFrom{"MastersAddAllFrom", "All from %s"};

}  // namespace

// Takes a fresh snapshot on each call and hands out the font only if the document reports it as
// available. Null therefore means no active document, an unavailable font or no font manager, and
// callers treat all three alike by doing nothing.
TTrueTypeFontManager* TMainFormVellumcraft::ActiveDocumentFont() const {
  IActionDocument* document = ActionDocument();
  if (!document) return nullptr;
  TMenuStateSnapshot state;
  document->ReadMenuState(state);
  return state.FontAvailable ? document->DocumentFontManager() : nullptr;
}

void TMainFormVellumcraft::ConnectFontActions() {
  using M = TTrueTypeFontManager;
  // A command of the active document's font; aBracket runs it inside the
  // ignore bracket (dialogs and long commands).
  auto font = [this](const char* aName, bool aBracket, std::function<void(M&)> aRun) {
    // The font is looked up when the command fires, so one connection serves whichever document is
    // active then. The function is moved into the handler because aRun ends with this call.
    Connect(aName, [this, aBracket, run = std::move(aRun)] {
      TTrueTypeFontManager* document = ActiveDocumentFont();
      if (!document) return;
      // The bracketed lambda borrows run by reference, so it is meant to be called during
      // RunIgnoringControlChanges and not to be stored.
      if (aBracket)
        RunIgnoringControlChanges([&run, document] { run(*document); });
      else
        run(*document);
    });
  };

  // ---- the Font menu
  font("acFontInsertCharacter", false, [](M& m) { m.ShowAddCharacter(-1); });
  // Bound to the overview instead of going through the font helper, because the command lives on
  // the overview's selection. With a glyph window active it does nothing.
  Connect("acFontInsertGlyphs", [this] {
    if (TFrameFont* overview = ActiveOverview(); overview && overview->Selection())
      overview->Selection()->ShowInsertGlyphs();
  });
  Connect("acFontProperties", [this] {
    // Shown and raised, also when it is visible already.
    dpFontProperties->show();
    dpFontProperties->raise();
  });
  font("acFontInformation", false, [this](M& m) {
    // The result is a glyph index or a negative number. Index 0 is a real glyph, so the test has
    // to be >= 0; a negative result leaves the selection alone.
    const int32_t glyph = m.ShowProperties();
    if (glyph >= 0) SelectGlyph(glyph);
  });
  font("acFontOpenTypeDesigner", true, [](M& m) { m.ShowOpenTypeDesigner(false); });
  font("acFontAnchorManager", false, [this](M& m) {
    m.ShowAnchorManager();
    UpdateActiveGlyphForms();
  });
  font("acFontUVS", false, [](M& m) { m.ShowUVS(); });
  font("acFontValidate", true, [](M& m) { m.ShowProblemReport(); });
  font("acFontTestTTFOTF", true, [](M& m) { m.TestFontDesktop(); });
  font("acFontTestWOFF", true, [](M& m) { m.TestFontWOFF(); });
  font("acFontInstall", true, [](M& m) { m.InstallFont(); });

  // ---- the Tools commands on the font
  font("acToolsAutoMetrics", true, [](M& m) { m.ShowAutoMetrics(); });
  font("acToolsAutoKern", true, [](M& m) { m.ShowAutoKern(); });
  // The two glyph name commands share one method, and the flag picks between editing (true) and
  // search and replace (false).
  font("acToolsGlyphNamesEdit", false, [](M& m) { m.ChangeGlyphNames(true); });
  font("acToolsGlyphNamesSearchReplace", false, [](M& m) { m.ChangeGlyphNames(false); });
  font("acToolsExportGlyphProperties", false, [](M& m) { m.ExportGlyphProperties(); });
  font("acToolsTags", false, [](M& m) { m.ShowTagsForm(); });
  font("acToolsAutoUpdateMetrics", false, [this](M& m) {
    m.ToggleAutoUpdateLinkedMetrics();
    UpdateMenuAndToolWindows({TModelChange::mcMenu});
  });

  // ---- the project's switches: each flips one, repaints the active font's
  // glyph windows (snap to guidelines repaints nothing) and refreshes.
  struct TSwitch {
    const char* Name;
    bool Repaint;
    // Reads the setting and writes back its opposite, so running a switch twice restores the first
    // state.
    std::function<void(TVellumcraftProject&)> Flip;
  };
  const TSwitch switches[] = {
      {"acViewShowGrid", true, [](TVellumcraftProject& p) { p.Grid().SetVisible(!p.Grid().Visible()); }},
      {"acViewSnapToGrid", true, [](TVellumcraftProject& p) { p.Grid().SetSnapToGrid(!p.Grid().SnapToGrid()); }},
      {"acViewShowGuidelines", true,
       [](TVellumcraftProject& p) { p.GuideLines().SetShowGuideLines(!p.GuideLines().ShowGuideLines()); }},
      {"acViewLockGuidelines", true,
       [](TVellumcraftProject& p) { p.GuideLines().SetLockGuideLines(!p.GuideLines().LockGuideLines()); }},
      {"acViewSnapToGuidelines", false,
       [](TVellumcraftProject& p) { p.GuideLines().SetSnapGuideLines(!p.GuideLines().SnapGuideLines()); }},
      {"acViewShowMetrics", true, [](TVellumcraftProject& p) { p.Metrics().SetVisible(!p.Metrics().Visible()); }},
      {"acViewLockMetrics", true, [](TVellumcraftProject& p) { p.Metrics().SetLocked(!p.Metrics().Locked()); }},
      {"acViewPointsSnapTo", true, [](TVellumcraftProject& p) { p.SetElementsSnapTo(!p.ElementsSnapTo()); }},
      {"acBackgroundSnapTo", true, [](TVellumcraftProject& p) { p.SetBackgroundSnapTo(!p.BackgroundSnapTo()); }},
  };
  // Flag and function are copied into the handler because the table is local to this function. The
  // order inside matters: the flip comes first, so the repaint and the menu refresh both see the
  // new value. If the grid is visible, the command hides it, the glyph windows repaint, and the
  // menu is refreshed last.
  for (const TSwitch& item : switches)
    font(item.Name, false, [this, repaint = item.Repaint, flip = item.Flip](M& m) {
      flip(m.Project());
      if (repaint) UpdateActiveGlyphForms();
      UpdateMenuAndToolWindows({TModelChange::mcMenu});
    });

  // ---- the option dialogs on the active font's project settings
  auto options = [this, font](const char* aName, std::function<bool(TVellumcraftProject&)> aShow) {
    // Passing true runs the dialog inside the ignore bracket. A false result ends the command
    // without repainting or refreshing, which covers both a dialog that reports no change and one
    // that is not installed.
    font(aName, true, [this, show = std::move(aShow)](M& m) {
      if (!show(m.Project())) return;
      UpdateActiveGlyphForms();
      UpdateMenuAndToolWindows({TModelChange::mcMenu});
    });
  };
  options("acToolsGridOptions", [this](TVellumcraftProject& p) {
    // The option dialogs are functions installed from outside and may be unset. In that case the
    // user is told, and the false result stops the repaint in the helper above. The metrics and
    // guideline dialogs follow the same pattern.
    if (!fViewOptionDialogs.GridOptions) {
      ReportFormNotAvailable();
      return false;
    }
    return fViewOptionDialogs.GridOptions(p.Grid());
  });
  options("acToolsMetricsOptions", [this](TVellumcraftProject& p) {
    if (!fViewOptionDialogs.MetricsOptions) {
      ReportFormNotAvailable();
      return false;
    }
    return fViewOptionDialogs.MetricsOptions(p.Metrics());
  });
  options("acToolsGuideLinesOptions", [this](TVellumcraftProject& p) {
    if (!fViewOptionDialogs.GuideLinesOptions) {
      ReportFormNotAvailable();
      return false;
    }
    return fViewOptionDialogs.GuideLinesOptions(p.GuideLines());
  });
}

// ---- the add-master popup

void TMainFormVellumcraft::FillAddMasterPopup(QMenu& aItem) {
  // Silences the menu's own signals until this method returns. The actions are separate objects,
  // so their triggered signals are not affected.
  const QSignalBlocker quiet(aItem);
  aItem.clear();
  QObject::connect(aItem.addAction(QString::fromStdString(TranslateSnippet(MastersAddNewEmpty))),
                   &QAction::triggered, this, [this] { DoAddNewMaster(); });
  QObject::connect(aItem.addAction(QString::fromStdString(TranslateSnippet(MastersCopyFromCurrentLocation))),
                   &QAction::triggered, this, [this] { DoAddNewMasterFromLayer(); });
  aItem.addSeparator();
  for (IFontDocumentPanel* panel : fFontPanels) {
    TTrueTypeFontManager* document = panel ? panel->PanelFontManager() : nullptr;
    if (!document) continue;
    TFontContainer& font = document->FontContainer();
    const std::string fontName = font.GlobalMetrics().fFontName.DefaultName();
    TFontMasters& masters = font.FontMasters();
    // The item remembers only the address of its master. DoAddMaster looks that address up among
    // the open fonts before using it, because the font may have been closed since the popup was
    // filled.
    auto masterItem = [this](QMenu& aMenu, const QString& aCaption, const TFontMaster* aMaster) {
      QAction* item = aMenu.addAction(aCaption);
      QObject::connect(item, &QAction::triggered, this, [this, aMaster] { DoAddMaster(aMaster); });
    };
    // A font with one master gets a single item made of font name and master name, as a submenu
    // would offer just one choice. A font with three gets a submenu holding the "All from" item, a
    // separator and the three masters.
    if (masters.Count() == 1) {
      masterItem(aItem,
                 QString::fromStdString(fontName) + ' ' + QString::fromStdString(masters.Items(0).GetName()).trimmed(),
                 &masters.Items(0));
      continue;
    }
    QMenu* sub = aItem.addMenu(QString::fromStdString(fontName));
    QAction* all = sub->addAction(QString::fromStdString(TranslateSnippetFmt(MastersAddAllFrom, {fontName})));
    QObject::connect(all, &QAction::triggered, this, [this, container = &font] { DoAddMasters(container); });
    sub->addSeparator();
    for (int i = 0; i < masters.Count(); ++i)
      masterItem(*sub, QString::fromStdString(masters.Items(i).GetName()).trimmed(), &masters.Items(i));
  }
}

// The four popup commands all end in ActionFontMastersAdd and differ in which arguments are null:
// none given for an empty master, container and tuple for the current location, container and
// master for one existing master, and the container alone for all masters of a font.
void TMainFormVellumcraft::DoAddNewMaster() {
  if (TTrueTypeFontManager* document = ActiveDocumentFont()) document->ActionFontMastersAdd(nullptr, nullptr, nullptr);
}

// The source container is the active font's own, and the layer's tuple supplies the location.
// Without an active layer there is no location to copy, so nothing is added.
void TMainFormVellumcraft::DoAddNewMasterFromLayer() {
  TTrueTypeFontManager* document = ActiveDocumentFont();
  TBaseLayer* layer = fActiveFormInfo ? fActiveFormInfo->BaseLayer() : nullptr;
  if (!document || !layer) return;
  document->ActionFontMastersAdd(&document->FontContainer(), nullptr, layer->GetTuple());
}

// The target is the font active at the moment of the click, which need not be the one that was
// active when the popup was filled.
void TMainFormVellumcraft::DoAddMaster(const TFontMaster* aMaster) {
  TTrueTypeFontManager* document = ActiveDocumentFont();
  if (!document) return;
  // The master of an open font, in panel and master order; one no longer
  // there adds nothing.
  for (IFontDocumentPanel* panel : fFontPanels) {
    TTrueTypeFontManager* source = panel ? panel->PanelFontManager() : nullptr;
    if (!source) continue;
    TFontMasters& masters = source->FontContainer().FontMasters();
    // Masters are compared by address, so two with the same name are still told apart, and aMaster
    // itself is never dereferenced. The return after the match also ends the search through the
    // panels, so the master is added once.
    for (int i = 0; i < masters.Count(); ++i)
      if (&masters.Items(i) == aMaster) {
        document->ActionFontMastersAdd(&source->FontContainer(), &masters.Items(i), nullptr);
        return;
      }
  }
}

// Looks the container up by address in the same way as DoAddMaster, so a font closed in the
// meantime matches no panel and adds nothing.
void TMainFormVellumcraft::DoAddMasters(const TFontContainer* aFont) {
  TTrueTypeFontManager* document = ActiveDocumentFont();
  if (!document) return;
  for (IFontDocumentPanel* panel : fFontPanels) {
    TTrueTypeFontManager* source = panel ? panel->PanelFontManager() : nullptr;
    if (source && &source->FontContainer() == aFont) {
      document->ActionFontMastersAdd(&source->FontContainer(), nullptr, nullptr);
      return;
    }
  }
}

}  // namespace vc
