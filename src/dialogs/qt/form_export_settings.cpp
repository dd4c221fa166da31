/*
 * Edits the export options of a project on two pages, desktop and web, built by the same code and
 * told apart by their TPage data. Values go from the project's export settings through LoadPage
 * into the controls and back through SavePage, mostly as list positions. In between, UpdateGui
 * brings dependent controls and the output path in line with the chosen lists, and fUpdating keeps
 * its own changes from starting it again. The constructor loads, the caller then picks a style
 * with Initialize, and accept checks the path, saves and closes.
 */
#include "dialogs/qt/form_export_settings.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "dialogs/qt/subsets_frm.h"
#include "export/open_type_exporter.h"
#include "fontdata/fontconfig_files.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "platform/file_io.h"
#include "runtime/application_settings.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_meminifileex.h"
#include "runtime/utils_numbers.h"

namespace vc {

const TSnippetRec FormFontExportDesktop{"FormFontExportDesktop", "Export as Desktop Font (ttf/otf)"};
const TSnippetRec FormFontExportWeb{"FormFontExportWeb", "Export as Web Font (woff/woff2)"};

namespace {

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// The dialog can be built many times, but its snippets are registered once per run; the
// constructor does it first, so that Initialize can translate them.
void RegisterExportSettingsTexts() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterSnippet(FormFontExportDesktop);
    RegisterSnippet(FormFontExportWeb);
  });
}

// The part up to and including the last "/" ("" for a bare name).
std::string FolderPart(const std::string& aPath) {
  const size_t cut = aPath.rfind('/');
  // "/out/Demo.ttf" gives "/out/"; with NamePart's "Demo.ttf" the two add up to the whole path
  // again.
  return cut == std::string::npos ? std::string() : aPath.substr(0, cut + 1);
}

// The part after the last "/".
std::string NamePart(const std::string& aPath) {
  const size_t cut = aPath.rfind('/');
  return cut == std::string::npos ? aPath : aPath.substr(cut + 1);
}

// "/out//" becomes "/out"; a lone "/" stays, since an empty string would no longer name the root.
std::string WithoutTrailingSlash(std::string aPath) {
  while (aPath.size() > 1 && aPath.back() == '/') aPath.pop_back();
  return aPath;
}

std::string WithTrailingSlash(const std::string& aPath) {
  return aPath.empty() || aPath.back() == '/' ? aPath : aPath + "/";
}

// The path with the extension of its name part replaced (or added).
std::string ChangeExtension(const std::string& aPath, const std::string& aExtension) {
  const std::string name = NamePart(aPath);
  // Only the name part is searched, so a dot in a folder name does not matter, and a leading dot
  // starts no extension. With ".otf", "/v1.2/Demo" becomes "/v1.2/Demo.otf", "Demo.b.ttf" becomes
  // "Demo.b.otf" and ".demo" becomes ".demo.otf".
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return FolderPart(aPath) + stem + aExtension;
}

bool IsFolder(const std::string& aPath) { return !aPath.empty() && platform::DirectoryExists(aPath); }

// A list's position from the stored value: the stored value when it is one
// of the list's positions; no selection otherwise (such a key is left as
// stored when the dialog saves).
void SetPosition(QComboBox* aList, int aValue) { aList->setCurrentIndex(aValue >= 0 && aValue < aList->count() ? aValue : -1); }

// The order of aItems is part of the stored format, since the settings hold positions; an item put
// in the middle would change what stored numbers mean. The width comes from 30 characters and not
// from the texts, so UpdatePage can rename an item without resizing the window.
QComboBox* MakeList(QWidget* aParent, const std::string& aName, const std::vector<const char*>& aItems) {
  auto* list = new QComboBox(aParent);
  list->setObjectName(Q(aName));
  for (const char* item : aItems) list->addItem(item);
  list->setMinimumContentsLength(30);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return list;
}

QLabel* MakeLabel(QWidget* aParent, const std::string& aName, const char* aText, QWidget* aBuddy) {
  auto* label = new QLabel(aText, aParent);
  label->setObjectName(Q(aName));
  label->setBuddy(aBuddy);
  return label;
}

// Compares whole path components after links and ".." are resolved, so "/usr/share/fonts2" is not
// under "/usr/share/fonts": "fonts2" differs from "fonts". The root folder itself counts as under
// it. An empty root or a path that cannot be resolved gives false.
bool UnderFolder(const std::string& aFolder, const std::string& aRoot) {
  if (aRoot.empty()) return false;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(aFolder, ec);
  if (ec) return false;
  const std::filesystem::path root = std::filesystem::weakly_canonical(aRoot, ec);
  if (ec) return false;
  auto f = folder.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f) {
    if (r->empty()) continue;  // a trailing "/" of the root
    if (f == folder.end() || *f != *r) return false;
  }
  return true;
}

}  // namespace

// Covers the personal font folder, FontsFolderEx and the installed folders listed, each with what
// lies below it. IsUsableExportFolder uses the answer to keep such folders from being proposed as
// a place for exports.
bool InFontFolder(const std::string& aFolder) {
  if (aFolder.empty()) return false;
  if (TSystemUtils::InFontsFolder(aFolder)) return true;
  if (UnderFolder(aFolder, TSystemUtils::PersonalFontsFolder()) || UnderFolder(aFolder, TSystemUtils::FontsFolderEx()))
    return true;
  for (const std::string& dir : ListInstalledFontFolders())
    if (UnderFolder(aFolder, dir)) return true;
  return false;
}

TExportSettingsForm::TExportSettingsForm(TVellumcraftProject& aProject, TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner),
      fProject(aProject),
      fFont(*aProject.FontContainer()),
      fSettings(aProject.ExportSettings()),
      fAppSettings(aSettings) {
  // fFont and fSettings refer into aProject, which must have a font container and outlive the
  // dialog; aAppSettings is still written in the destructor.
  RegisterExportSettingsTexts();
  setObjectName("ExportSettingsForm");
  setWindowTitle("Font Export Settings");
  ApplySystemFont(*this, 0);

  pcTabs = new QTabWidget(this);
  pcTabs->setObjectName("pcTabs");
  // Web and Section come before BuildPage, which names the controls by Web and builds the version
  // list for the web page only; LoadPage and SavePage find their values by Section.
  Desktop.Web = false;
  Desktop.Section = "options.ttf";
  Web.Web = true;
  Web.Section = "options.woff";
  BuildPage(Desktop);
  BuildPage(Web);
  Desktop.Sheet->setObjectName("tsDesktop");
  Web.Sheet->setObjectName("tsWeb");
  pcTabs->addTab(Desktop.Sheet, "Desktop Font (ttf/otf)");
  pcTabs->addTab(Web.Sheet, "Web Font (woff/woff2)");

  btnSubsets = new QPushButton("Subsets...", this);
  btnSubsets->setObjectName("btnSubsets");
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  btnHelp->hide();  // no help system yet
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSubsets);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcTabs);
  layout->addLayout(buttons);
  // The window follows the size of its contents, so it closes up when LoadSettings hides rows.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnOK, &QPushButton::clicked, this, &TExportSettingsForm::accept);
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnSubsets, &QPushButton::clicked, this, [this] { EditSubsets(); });

  LoadSettings();
}

TExportSettingsForm::~TExportSettingsForm() {
  // The page is remembered in the settings style only; the export styles choose it themselves and
  // would overwrite the user's last one.
  if (fStyle == TExportSettingsFormStyle::esfsSettings) fAppSettings.ExportSettingsPage = pcTabs->currentIndex();
}

void TExportSettingsForm::BuildPage(TPage& aPage) {
  const std::string k = aPage.Web ? "WOFF" : "TTF";
  auto* sheet = new QWidget;
  aPage.Sheet = sheet;
  aPage.cbExport = MakeList(sheet, "cb" + k + "Export",
                            {"Variable font", "Statics from Masters", "Statics from Instances",
                             "Statics from Axis Values", "Current layer"});
  aPage.lblExport = MakeLabel(sheet, "lbl" + k + "Export", "Export", aPage.cbExport);
  if (aPage.Web) {
    aPage.cbVersion = MakeList(sheet, "cbWOFFVersion", {"V. 1 and 2", "Version 1", "Version 2"});
    aPage.lblVersion = MakeLabel(sheet, "lblWOFFVersion", "Version", aPage.cbVersion);
  }
  aPage.cbOutlineFormat = MakeList(sheet, "cb" + k + "OutlineFormat", {"TrueType", "CFF (PostScript)"});
  aPage.lblOutlineFormat = MakeLabel(sheet, "lbl" + k + "OutlineFormat", "Outline Format", aPage.cbOutlineFormat);
  aPage.cbComponents = MakeList(sheet, "cb" + k + "Components",
                                {"No change", "Decompose overlapping", "Decompose scaled (recommended)",
                                 "Decompose overlapping and scaled", "Decompose all"});
  aPage.lblComponents = MakeLabel(sheet, "lbl" + k + "Components", "Components", aPage.cbComponents);
  aPage.cbContours = MakeList(sheet, "cb" + k + "Contours", {"No change", "Remove overlap"});
  aPage.lblContours = MakeLabel(sheet, "lbl" + k + "Contours", "Contours", aPage.cbContours);
  aPage.cbColor = MakeList(sheet, "cb" + k + "Color",
                           {"No", "COLR (layered glyphs)", "SVG without color palettes", "SVG with color palettes",
                            "Both COLR and SVG"});
  aPage.lblColor = MakeLabel(sheet, "lbl" + k + "Color", "Color", aPage.cbColor);
  aPage.cbGlyphNames =
      MakeList(sheet, "cb" + k + "GlyphNames", {"No", "Regenerate for release", "Use current glyph names"});
  aPage.lblGlyphNames = MakeLabel(sheet, "lbl" + k + "GlyphNames", "Glyph Names", aPage.cbGlyphNames);
  aPage.cbHinting = MakeList(sheet, "cb" + k + "Hinting", {"No", "Auto hinting", "Keep original"});
  aPage.lblHinting = MakeLabel(sheet, "lbl" + k + "Hinting", "Hinting", aPage.cbHinting);
  aPage.cbOpenContours = MakeList(sheet, "cb" + k + "OpenContours",
                                  {"Close", "Exclude (recommended)", "Single stroke", "Double stroke"});
  aPage.lblOpenContours = MakeLabel(sheet, "lbl" + k + "OpenContours", "Open Contours", aPage.cbOpenContours);
  aPage.edOutputPath = new QLineEdit(sheet);
  aPage.edOutputPath->setObjectName(Q("ed" + k + "OutputPath"));
  aPage.lblOutputPath = MakeLabel(sheet, "lbl" + k + "OutputPath", "Output Folder", aPage.edOutputPath);
  aPage.btnOutputPath = new QToolButton(sheet);
  aPage.btnOutputPath->setObjectName(Q("btn" + k + "OutputPath"));
  aPage.btnOutputPath->setText("...");
  aPage.cbExistingFiles = MakeList(sheet, "cb" + k + "ExistingFiles",
                                   {"Rename existing files", "Overwrite existing files",
                                    "Skip export if existing file found", "Force unique file names"});
  aPage.lblExistingFiles = MakeLabel(sheet, "lbl" + k + "ExistingFiles", "Existing Files", aPage.cbExistingFiles);

  auto* grid = new QGridLayout(sheet);
  grid->setColumnStretch(1, 1);
  int row = 0;
  auto add = [&](QLabel* aLabel, QWidget* aControl) {
    // The desktop page has no version list; its null label skips the row without leaving a gap.
    if (!aLabel) return;
    grid->addWidget(aLabel, row, 0);
    grid->addWidget(aControl, row, 1, 1, 2);
    ++row;
  };
  add(aPage.lblExport, aPage.cbExport);
  add(aPage.lblVersion, aPage.cbVersion);
  add(aPage.lblOutlineFormat, aPage.cbOutlineFormat);
  add(aPage.lblComponents, aPage.cbComponents);
  add(aPage.lblContours, aPage.cbContours);
  add(aPage.lblColor, aPage.cbColor);
  add(aPage.lblGlyphNames, aPage.cbGlyphNames);
  add(aPage.lblHinting, aPage.cbHinting);
  add(aPage.lblOpenContours, aPage.cbOpenContours);
  grid->addWidget(aPage.lblOutputPath, row, 0);
  grid->addWidget(aPage.edOutputPath, row, 1);
  grid->addWidget(aPage.btnOutputPath, row, 2);
  ++row;
  add(aPage.lblExistingFiles, aPage.cbExistingFiles);
  grid->setRowStretch(row, 1);

  // Every list but the names, the hinting and the version recomputes the
  // page.
  for (QComboBox* list : {aPage.cbExport, aPage.cbOutlineFormat, aPage.cbComponents, aPage.cbContours,
                          aPage.cbColor, aPage.cbOpenContours, aPage.cbExistingFiles})
    connect(list, &QComboBox::currentIndexChanged, this, [this] { UpdateGui(); });
  TPage* page = &aPage;
  connect(aPage.btnOutputPath, &QToolButton::clicked, this, [this, page] { Browse(*page); });
}

void TExportSettingsForm::LoadSettings() {
  // Without the guard, the first list to be set would run UpdateGui on a half-loaded page, which
  // could rewrite the path or reset a list too early. The one UpdateGui at the end sees all values
  // in place.
  const bool wasUpdating = fUpdating;
  fUpdating = true;
  // A font that is not variable gives a single file, so there is nothing to choose. The export
  // list is only hidden: its stored position is still loaded and saved.
  if (!fFont.IsVariable()) {
    Desktop.lblExport->hide();
    Desktop.cbExport->hide();
    // The web page's first row shows the version instead.
    auto* grid = static_cast<QGridLayout*>(Web.Sheet->layout());
    // The version list moves up into row 0 beside the export label, which gets the new text and
    // the list as its buddy, so that the label's keyboard focus goes to the visible control. The
    // list's own label is hidden.
    Web.lblExport->setText("Version");
    Web.lblExport->setBuddy(Web.cbVersion);
    Web.cbExport->hide();
    Web.lblVersion->hide();
    grid->removeWidget(Web.cbVersion);
    grid->addWidget(Web.cbVersion, 0, 1, 1, 2);
    btnSubsets->hide();
  }
  LoadPage(Desktop);
  LoadPage(Web);
  if (!fFont.HasOpenContours())
    for (TPage* page : {&Desktop, &Web}) {
      page->lblOpenContours->hide();
      page->cbOpenContours->hide();
    }
  fUpdating = wasUpdating;
  UpdateGui();
}

void TExportSettingsForm::LoadPage(TPage& aPage) {
  const std::string& s = aPage.Section;
  SetPosition(aPage.cbExport, ExportVarFromIni(fSettings.ReadInteger(s, "instances", 0)));
  SetPosition(aPage.cbOutlineFormat, fSettings.ReadInteger(s, "outlinefmt", 0));
  // The last argument applies when the key is missing: here 2 is "Decompose scaled (recommended)",
  // and 1 for the open contours is "Exclude (recommended)".
  SetPosition(aPage.cbComponents, fSettings.ReadInteger(s, "components", 2));
  SetPosition(aPage.cbContours, fSettings.ReadInteger(s, "contours", 0));
  SetPosition(aPage.cbColor, fSettings.ReadInteger(s, "color", 0));
  SetPosition(aPage.cbGlyphNames, fSettings.ReadInteger(s, "psnames", 0));
  SetPosition(aPage.cbHinting, fSettings.ReadInteger(s, "hinting", 0));
  SetPosition(aPage.cbOpenContours, fSettings.ReadInteger(s, "opencontours", 1));
  SetPosition(aPage.cbExistingFiles, fSettings.ReadInteger(s, "files", 0));
  if (aPage.cbVersion) SetPosition(aPage.cbVersion, fSettings.ReadInteger(s, "versions", 0));
  std::string path = fSettings.ReadString(s, "path", {});
  const std::string fileName = fSettings.ReadString(s, "filename", {});
  // A stored file name counts for a single-file export only, which is why cbExport is set before.
  // Otherwise the folder is used, and with none stored the one last used in a save dialog;
  // UpdatePage turns a folder into a file path where one is needed.
  if (!fileName.empty() && IsSingleFileExport(aPage))
    path = fileName;
  else if (path.empty())
    path = fAppSettings.SaveDialogInitialDirNew;
  aPage.edOutputPath->setText(Q(path));
}

void TExportSettingsForm::Initialize(TExportSettingsFormStyle aStyle) {
  // Translated first, so that the captions set here stay.
  Localize();
  // Also decides later which page accept checks and whether the destructor stores the page.
  fStyle = aStyle;
  switch (aStyle) {
    case TExportSettingsFormStyle::esfsExportFont:
    case TExportSettingsFormStyle::esfsExportWebfont:
      pcTabs->tabBar()->hide();
      pcTabs->setCurrentIndex(aStyle == TExportSettingsFormStyle::esfsExportFont ? 0 : 1);
      break;
    case TExportSettingsFormStyle::esfsSettings: {
      pcTabs->tabBar()->show();
      const int page = fAppSettings.ExportSettingsPage;
      // A stored page outside the tabs falls back to the first: with two tabs, 2 or -1 gives 0.
      pcTabs->setCurrentIndex(page >= 0 && page < pcTabs->count() ? page : 0);
      break;
    }
  }
  ApplyCaptions();
}

void TExportSettingsForm::ApplyCaptions() {
  switch (fStyle) {
    case TExportSettingsFormStyle::esfsExportFont:
      setWindowTitle(Q(TranslateSnippet(FormFontExportDesktop)));
      btnOK->setText(Q(TranslateSnippet(GlobalTextExport)));
      break;
    case TExportSettingsFormStyle::esfsExportWebfont:
      setWindowTitle(Q(TranslateSnippet(FormFontExportWeb)));
      btnOK->setText(Q(TranslateSnippet(GlobalTextExport)));
      break;
    case TExportSettingsFormStyle::esfsSettings:
      break;
  }
}

void TExportSettingsForm::LanguageChanged(const std::string&) {
  ApplyCaptions();
  UpdateGui();
}

bool TExportSettingsForm::IsSingleFileExport(const TPage& aPage) const {
  if (!fFont.IsVariable()) return true;
  // Positions 0 ("Variable font") and 4 ("Current layer") give one file; 1 to 3 give a set of
  // statics and need a folder. No selection, -1, is treated like a folder export too.
  const int position = aPage.cbExport->currentIndex();
  return position == 0 || position == 4;
}

bool TExportSettingsForm::IsUsableExportFolder(const std::string& aFolder) const {
  return IsFolder(aFolder) && !InFontFolder(aFolder);
}

// The first usable folder wins: the text, the project's folder, the one last used. The Documents
// folder is the last resort and is taken without a test. A file path in aText is no folder and
// falls through to the project's.
std::string TExportSettingsForm::GetStartFolder(const std::string& aText) const {
  const std::string text = WithoutTrailingSlash(aText);
  if (IsUsableExportFolder(text)) return text;
  const std::string projectFolder = WithoutTrailingSlash(FolderPart(fProject.FileName()));
  if (IsUsableExportFolder(projectFolder)) return projectFolder;
  if (IsUsableExportFolder(fAppSettings.SaveDialogInitialDirNew)) return fAppSettings.SaveDialogInitialDirNew;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

void TExportSettingsForm::UpdateGui() {
  if (fUpdating) return;
  fUpdating = true;
  UpdatePage(Desktop);
  UpdatePage(Web);
  fUpdating = false;
}

void TExportSettingsForm::UpdatePage(TPage& aPage) {
  const bool variableChosen = fFont.IsVariable() && aPage.cbExport->currentIndex() == 0;
  const QString cff = variableChosen ? QStringLiteral("CFF2 (PostScript)") : QStringLiteral("CFF (PostScript)");
  // Variable fonts carry PostScript outlines as CFF2, static ones as CFF. The item is renamed in
  // place, so its position, which is what gets stored, stays 1.
  if (aPage.cbOutlineFormat->itemText(1) != cff) aPage.cbOutlineFormat->setItemText(1, cff);
  const bool asCFF = aPage.cbOutlineFormat->currentIndex() == 1;
  const std::string extension = aPage.Web ? ".woff2" : asCFF ? ".otf" : ".ttf";

  const std::string text = aPage.edOutputPath->text().toStdString();
  if (IsSingleFileExport(aPage)) {
    aPage.lblOutputPath->setText("Output File");
    // A folder gets a file name: "/out", with CalcFileName giving "Demo" and TrueType chosen,
    // becomes "/out/Demo.ttf". A later switch to CFF finds a file path and makes it
    // "/out/Demo.otf". On the web page an entered name stays, so a chosen .woff ending is kept.
    if (IsFolder(text)) {
      aPage.edOutputPath->setText(Q(WithTrailingSlash(text) + fFont.CalcFileName() + extension));
    } else if (!aPage.Web && !text.empty() && !NamePart(text).empty()) {
      aPage.edOutputPath->setText(Q(ChangeExtension(text, extension)));
    }
  } else {
    aPage.lblOutputPath->setText("Output Folder");
    // The way back to a folder: "/out/Demo.ttf" becomes "/out/". Text that names no existing
    // folder is taken for a file path, so its last part goes.
    if (!text.empty() && !IsFolder(text) && !NamePart(text).empty()) aPage.edOutputPath->setText(Q(FolderPart(text)));
  }

  if (variableChosen) {
    // Removing overlaps could leave the masters of a variable font with contours that no longer
    // match. The list is also set back to 0, so that "No change" is what gets saved.
    aPage.cbContours->setEnabled(false);
    aPage.cbContours->setCurrentIndex(0);
    aPage.cbGlyphNames->setEnabled(true);
  } else {
    aPage.cbContours->setEnabled(true);
    // Static CFF offers no choice of names, variable CFF2 does. The list is only disabled and
    // keeps its position.
    aPage.cbGlyphNames->setEnabled(!asCFF);
  }
  if (asCFF) {
    // CFF outlines hold no composite glyphs, so there is nothing to choose. The reset to 0 is not
    // undone when TrueType is chosen again.
    aPage.cbComponents->setEnabled(false);
    aPage.cbComponents->setCurrentIndex(0);
  } else {
    aPage.cbComponents->setEnabled(true);
  }
  aPage.cbHinting->setEnabled(!asCFF || fFont.IsSymbol());
}

void TExportSettingsForm::SaveSettings() {
  fSettings.BeginUpdate();
  SavePage(Desktop);
  SavePage(Web);
  fSettings.WriteInteger("", "version", 2);
  fSettings.EndUpdate();
}

void TExportSettingsForm::SavePage(const TPage& aPage) {
  const std::string& s = aPage.Section;
  auto write = [&](const char* aKey, const QComboBox* aList, bool aExportVar = false) {
    const int position = aList->currentIndex();
    if (position < 0) return;  // a stored value the list does not offer stays
    // LoadPage and this line use the same function, so ExportVarFromIni has to be its own inverse
    // for a position to come back unchanged.
    fSettings.WriteInteger(s, aKey, aExportVar ? ExportVarFromIni(position) : position);
  };
  if (aPage.cbVersion) write("versions", aPage.cbVersion);
  write("instances", aPage.cbExport, true);
  write("outlinefmt", aPage.cbOutlineFormat);
  write("components", aPage.cbComponents);
  write("contours", aPage.cbContours);
  write("color", aPage.cbColor);
  write("psnames", aPage.cbGlyphNames);
  write("hinting", aPage.cbHinting);
  write("opencontours", aPage.cbOpenContours);
  const std::string text = aPage.edOutputPath->text().toStdString();
  // "/out/Demo.ttf" is stored as path "/out" and filename "/out/Demo.ttf", the latter with its
  // folder, because LoadPage shows it as it is. For a folder the filename is emptied, or LoadPage
  // would prefer an old one.
  if (IsSingleFileExport(aPage) && !NamePart(text).empty() && !IsFolder(text)) {
    fSettings.WriteString(s, "path", WithoutTrailingSlash(FolderPart(text)));
    fSettings.WriteString(s, "filename", text);
  } else {
    fSettings.WriteString(s, "path", text);
    fSettings.WriteString(s, "filename", "");
  }
  write("files", aPage.cbExistingFiles);
}

// The file itself need not exist, but its folder must. A bare "Demo.ttf" has the folder part ""
// and is refused. An existing folder given for a single-file export passes by the second test.
bool TExportSettingsForm::CheckOutputPath(const TPage& aPage) {
  const std::string text = aPage.edOutputPath->text().toStdString();
  if (IsSingleFileExport(aPage) && !NamePart(text).empty() && !IsFolder(text)) {
    if (IsFolder(FolderPart(text))) return true;
    MessageDlgTranslated("Please provide a valid output file path.", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
  }
  if (IsFolder(text)) return true;
  MessageDlgTranslated("Please provide a valid output folder.", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  return false;
}

// QDialog sends Escape and the close box here, so they give the same result as the Cancel button.
void TExportSettingsForm::reject() { done(mrCancel); }

void TExportSettingsForm::accept() {
  bool valid = true;
  // Only the page being exported is checked; in the settings style valid stays true.
  if (fStyle == TExportSettingsFormStyle::esfsExportFont) valid = CheckOutputPath(Desktop);
  if (fStyle == TExportSettingsFormStyle::esfsExportWebfont) valid = CheckOutputPath(Web);
  // Saved before the result of the check is looked at, so the entries are already stored when a
  // refused path keeps the dialog open.
  SaveSettings();
  if (!valid) return;
  // The folders were chosen by the user in this run: the export may
  // overwrite files there when the settings say so.
  for (const char* section : {"options.ttf", "options.woff"}) {
    const std::string folder = fSettings.ReadString(section, "path", {});
    if (IsFolder(folder)) ConfirmExportFolder(folder);
  }
  done(mrOk);
}

void TExportSettingsForm::Browse(TPage& aPage) {
  const std::string text = aPage.edOutputPath->text().toStdString();
  if (IsSingleFileExport(aPage)) {
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (aPage.Web) {
      dialog.setWindowTitle("Export Web Font");
      dialog.setNameFilters({"Web Font (*.woff *.woff2)", "WOFF (*.woff)", "WOFF2 (*.woff2)"});
      dialog.setDefaultSuffix("woff2");
    } else if (aPage.cbOutlineFormat->currentIndex() == 1) {
      dialog.setWindowTitle("Export Font");
      dialog.setNameFilters({"OpenType Font (*.otf)"});
      dialog.setDefaultSuffix("otf");
    } else {
      dialog.setWindowTitle("Export Font");
      dialog.setNameFilters({"TrueType Font (*.ttf)"});
      dialog.setDefaultSuffix("ttf");
    }
    const std::string folder = WithoutTrailingSlash(FolderPart(text));
    // When the folder of the entered path is usable, the dialog opens there with the name filled
    // in; otherwise it opens in a fallback folder with no name.
    if (IsUsableExportFolder(folder)) {
      dialog.setDirectory(Q(folder));
      dialog.selectFile(Q(NamePart(text)));
    } else {
      dialog.setDirectory(Q(GetStartFolder(text)));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string chosen = dialog.selectedFiles().first().toStdString();
    fAppSettings.SaveDialogInitialDirNew = WithoutTrailingSlash(FolderPart(chosen));
    aPage.edOutputPath->setText(Q(chosen));
  } else {
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(Q(GetStartFolder(text)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string chosen = dialog.selectedFiles().first().toStdString();
    if (!IsFolder(chosen)) return;
    fAppSettings.SaveDialogInitialDirNew = chosen;
    aPage.edOutputPath->setText(Q(chosen));
  }
  // The chosen name may have another ending than the outline format asks for; on the desktop page
  // UpdatePage corrects it.
  UpdateGui();
}

void TExportSettingsForm::EditSubsets() {
  TSubsetsForm form(this);
  form.Initialize(fFont);
  if (form.exec() != mrOk) return;
  form.Finalize();
  // The subsets go to the font at once and do not wait for this dialog's OK, so Cancel here does
  // not take them back.
  fFont.VariableFonts().Assign(form.VariableFonts());
}

}  // namespace vc
