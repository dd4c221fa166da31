// The main window's Tools and Help commands: the font document's sorting,
// naming and conversion, the outside programs, the options, externals and
// collection dialogs, help, the maker's pages and the about box.

#include "app/main_frm_tools_help.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "app/dialogs_about.h"
#include "app/dialogs_richview.h"
#include "app/help_contents.h"
#include "app/main_frm.h"
#include "app/qmc_panel.h"
#include "app/shell_helpers.h"
#include "app/sysinfo.h"
#include "dialogs/qt/externals_frm.h"
#include "dialogs/qt/extract_from_ttc_frm.h"
#include "dialogs/qt/options_frm.h"
#include "document/true_type_font_manager.h"
#include "platform/file_io.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/vcl_language_extended.h"
#include "runtime/utils_format.h"

namespace vc {

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const without one would stay private to this unit and other users could not link to it.
const char* const kConvertToSymbolQuestion =
    "The symbol font format is legacy, and only the first 224 characters will be accessible, so better avoid it. "
    "Besides you can add icons, symbols, and emoji to Unicode fonts. Do you want to continue anyway?";

namespace {

const TSnippetRec DialogsConvertToSymbol{"Dialogs.ConvertToSymbolFont", kConvertToSymbolQuestion};

void NotAvailableYet() {
  MessageDlgTranslated(TranslateSnippet(GlobalTextNotAvailableYet), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

// A regular file the user may execute.
bool IsExecutableFile(const std::string& aPath) {
  // stat follows symbolic links, so a link to a program counts as the program. S_ISREG keeps
  // folders out, which usually carry the execute bit too and would pass the access test alone.
  struct stat st {};
  return !aPath.empty() && stat(aPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(aPath.c_str(), X_OK) == 0;
}

}  // namespace

void RegisterShellTextObjects() {
  // Every window that connects its actions comes through here, while the text classes are
  // registered for the whole process, so the flag lets just the first call through.
  static std::once_flag once;
  std::call_once(once, [] {
    // The first function is the type test. The getter and setter after it cast without checking,
    // so they may run only on objects that test accepted.
    RegisterTextObjectClass({[](const QObject* o) { return qobject_cast<const TQmcPanel*>(o) != nullptr; },
                             [](const QObject* o) { return static_cast<const TQmcPanel*>(o)->Caption; },
                             [](QObject* o, const QString& s) { static_cast<TQmcPanel*>(o)->Caption = s; }});
  });
}

// Meant to run one time per window: each call adds another launcher button and another developer
// menu.
void TMainFormVellumcraft::ConnectToolsHelpActions() {
  RegisterShellTextObjects();
  RegisterSystemInfoSections();

  // The font document's own commands.
  auto withFont = [this](auto aCommand) {
    // The document is looked up when the command fires, not when it is connected, so one
    // connection serves whichever document is active then. With no document, or one without a
    // font, the command silently does nothing.
    return [this, aCommand] {
      IActionDocument* document = ActionDocument();
      TTrueTypeFontManager* font = document ? document->DocumentFontManager() : nullptr;
      if (font) aCommand(*font);
    };
  };
  Connect("acToolsConvertFontToUnicode", withFont([this](TTrueTypeFontManager& aFont) {
            aFont.ConvertToUnicode();
            UpdateMenuAndToolWindows({TModelChange::mcMenu});
          }));
  Connect("acToolsConvertFontToSymbol", withFont([this](TTrueTypeFontManager& aFont) {
            if (MessageDlgTranslated(TranslateSnippet(DialogsConvertToSymbol), TMsgDlgType::mtConfirmation,
                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrNo)
              return;
            aFont.ConvertToSymbol();
            UpdateMenuAndToolWindows({TModelChange::mcMenu});
          }));
  using S = TGlyphSortBy;
  const std::pair<const char*, S> sorts[] = {{"acToolsSortRecommended", S::gsbRecommended},
                                             {"acToolsSortUnicode", S::gsbCodepoint},
                                             {"acToolsSortName", S::gsbName},
                                             {"acToolsSortGlyphType", S::gsbGlyphType},
                                             {"acToolsSortAlpha", S::gsbAlphanumeric}};
  // The init-capture copies the sort key into the handler, which outlives the loop; before C++20 a
  // lambda cannot capture a structured binding directly.
  for (const auto& [name, by] : sorts)
    Connect(name, withFont([by = by](TTrueTypeFontManager& aFont) { aFont.SortGlyphs(by); }));
  Connect("acToolsSortFromFile", withFont([](TTrueTypeFontManager& aFont) { aFont.SortGlyphsFromFile(); }));
  Connect("acToolsGlyphNamesClear", withFont([](TTrueTypeFontManager& aFont) { aFont.ClearGlyphNames(); }));
  Connect("acToolsGlyphNamesGenerate", withFont([](TTrueTypeFontManager& aFont) { aFont.GenerateGlyphNames(); }));

  // Dialogs of the program.
  fToolsDialogs.ShowOptions = [this](int aPage) {
    // The form works on fSettings itself, which is why leaving it by anything but OK has to call
    // RestoreSettings. That path returns early, so the windows are refreshed only after accepted
    // changes.
    TOptionsForm form(fSettings, this);
    form.Initialize();
    form.SelectPage(aPage);
    if (form.exec() != mrOk) {
      form.RestoreSettings();
      return;
    }
    form.Finalize();
    SavePreviewText();
    RefillPreviewTexts();
    UpdateAllGlyphForms();
    UpdateMenuAndToolWindows({TModelChange::mcAny});
  };
  // The result tells the caller whether the settings were accepted; the menu command rebuilds the
  // externals items only on true.
  fToolsDialogs.ConfigureExternals = [this] {
    TExternalsForm form(this);
    form.Initialize(fSettings);
    if (form.exec() != mrOk) return false;
    form.Finalize();
    return true;
  };
  fToolsDialogs.ExtractFromCollection = [this](const std::string& aFileName) {
    ExecuteExtractFromTTC(this, fSettings, aFileName);
  };
  Connect("acToolsExtractFromTTC", [this] { ExtractFromCollection({}); });
  Connect("acToolsOptions", [this] { ShowOptions(-1); });
  Connect("acToolsConfigureExternals", [this] {
    // The hook is tested and called at each trigger, so one that is replaced or cleared after this
    // set-up takes effect without reconnecting.
    if (!fToolsDialogs.ConfigureExternals) {
      NotAvailableYet();
      return;
    }
    if (fToolsDialogs.ConfigureExternals()) UpdateExternalsMenu();
  });

  // Outside programs.
  Connect("acToolsLaunchShelfkeeper", [this] { LaunchExternalFile(TSystemUtils::GetShelfkeeperExeFileName()); });
  Connect("acToolsLaunchFontsFolder", [] { TSystemUtils::LaunchWindowsFontsFolder(); });
  Connect("acToolsLaunchCharacterMap", [] { TSystemUtils::LaunchCharMap(); });
  // The number is part of the action's name and also the one-based index for LaunchCustomExternal,
  // captured by value because the loop variable is gone when the action fires.
  for (int i = 1; i <= 3; ++i)
    Connect(("acToolsLaunchCustom" + std::to_string(i)).c_str(), [this, i] { LaunchCustomExternal(i); });

  // Help.
  Connect("acHelpContents", [] { ShowHelpContents(); });
  Connect("acHelpUserManual", [] { TSystemUtils::OpenUserManualPDF(); });
  Connect("acHelpQuillmarkWebSite", [] { OpenMakerWebPage(0); });
  Connect("acHelpOnlineSupport", [] { OpenMakerWebPage(7); });
  Connect("acHelpAbout", [this] { TAbstractAboutDialog::ShowModalEx<TAboutDialog>(AboutCredits(), this); });

  // The font manager's launcher shows only when it is installed; its
  // shortcut stays with the window either way.
  const bool shelfkeeper = platform::FileExists(TSystemUtils::GetShelfkeeperExeFileName());
  if (QAction* launch = Action("acToolsLaunchShelfkeeper")) {
    if (auto* tools = findChild<QToolBar*>(QStringLiteral("tbTools"))) {
      auto* button = new QToolButton(tools);
      button->setObjectName(QStringLiteral("btnLaunchShelfkeeper"));
      button->setDefaultAction(launch);
      // Must follow setDefaultAction, which copies the action's own text onto the button and would
      // overwrite this one.
      button->setText(QStringLiteral("Launch Shelfkeeper"));
      // The visibility is set on the action that addWidget returns, since a tool bar shows and
      // hides its widgets through their actions; hiding the button itself would not last.
      tools->addWidget(button)->setVisible(shelfkeeper);
      fActionWidgets.insert(button->objectName(), button);
    }
    // removeAction only takes the action out of this menu and does not delete it, so the window
    // can still use it.
    if (!shelfkeeper)
      if (auto* externals = findChild<QMenu*>(QStringLiteral("miToolsLaunchExternals")))
        externals->removeAction(launch);
  }

  // The developer menu: hidden, and nothing shows it.
  auto* devTools = new QMenu(QStringLiteral("Developer Tools"), this);
  devTools->setObjectName(QStringLiteral("miDevTools"));
  // A submenu's entry is shown or hidden through its menuAction, not through the menu widget.
  devTools->menuAction()->setVisible(false);

  // Brings the custom items in line with the stored settings from the start, before the externals
  // dialog has been used.
  UpdateExternalsMenu();
}

// Common entry for the options dialog; aPage goes to the hook unchanged.
void TMainFormVellumcraft::ShowOptions(int aPage) {
  if (!fToolsDialogs.ShowOptions) {
    NotAvailableYet();
    return;
  }
  fToolsDialogs.ShowOptions(aPage);
}

void TMainFormVellumcraft::ExtractFromCollection(const std::string& aFileName) {
  if (!fToolsDialogs.ExtractFromCollection) {
    NotAvailableYet();
    return;
  }
  fToolsDialogs.ExtractFromCollection(aFileName);
}

void TMainFormVellumcraft::LaunchExternalFile(const std::string& aFileName) { TSystemUtils::LaunchExternal(aFileName); }

// aIndex counts from 1: 2 reads locations[1], which is ExternalsLocation2. An index outside 1 to
// 3, or an entry without a location, is ignored without a message.
void TMainFormVellumcraft::LaunchCustomExternal(int aIndex) {
  const std::string* locations[] = {&fSettings.ExternalsLocation1, &fSettings.ExternalsLocation2,
                                    &fSettings.ExternalsLocation3};
  const std::string* titles[] = {&fSettings.ExternalsTitle1, &fSettings.ExternalsTitle2, &fSettings.ExternalsTitle3};
  if (aIndex < 1 || aIndex > 3) return;
  const std::string& location = *locations[aIndex - 1];
  if (location.empty()) return;
  // A program starts with an argument vector of its own path: no shell
  // sees the text.
  if (IsExecutableFile(location)) {
    // The message names the program by its title: with the title "Editor" it reads "Can not open
    // Editor.", and with an empty title "Can not open external application."
    if (!TSystemUtils::ExecuteApplication(location, ""))
      TSystemUtils::ShowErrorMessage(SafeFormat(
          "Can not open %s.", {titles[aIndex - 1]->empty() ? std::string("external application") : *titles[aIndex - 1]}));
    return;
  }
  // Whatever is not an executable file, such as a document or a folder, is passed on to be opened
  // from outside.
  LaunchExternalFile(location);
}

// Each pair holds the location first and the title second. A location with no title still gives a
// visible item; a title with no location does not.
void TMainFormVellumcraft::UpdateExternalsMenu() {
  const std::pair<const std::string*, const std::string*> items[] = {
      {&fSettings.ExternalsLocation1, &fSettings.ExternalsTitle1},
      {&fSettings.ExternalsLocation2, &fSettings.ExternalsTitle2},
      {&fSettings.ExternalsLocation3, &fSettings.ExternalsTitle3}};
  // The array counts from 0 and the action names from 1, so items[0] belongs to
  // acToolsLaunchCustom1. An action that is not found is skipped and the others are still updated.
  for (int i = 0; i < 3; ++i) {
    QAction* item = Action("acToolsLaunchCustom" + std::to_string(i + 1));
    if (!item) continue;
    item->setVisible(!items[i].first->empty());
    // Without a title the item keeps its own caption.
    if (!items[i].second->empty()) item->setText(QString::fromStdString(*items[i].second));
  }
}

void TMainFormVellumcraft::ShowWelcomeDialog() {
  // show() returns at once, so the form is made on the heap; a local one would be destroyed as
  // this method ends.
  auto* welcome = new TWelcomeForm(fSettings, this);
  welcome->Initialize();
  welcome->show();
}

}  // namespace vc
