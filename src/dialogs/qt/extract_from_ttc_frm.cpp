/*
 * Runs a two-page wizard that picks fonts out of a collection file, then extracts them with a
 * worker thread object. SetFilename and Initialize prepare the first page; Next reads the font
 * list and shows it with check boxes; Finish copies the ticks into the Selected flags and makes
 * sure that the destination folder exists. ExecuteExtractFromTTC drives this sequence and starts
 * the extraction once the wizard is accepted. The collection has to outlive the thread object,
 * which works on it by reference and hooks its progress callback into it.
 */
#include "dialogs/qt/extract_from_ttc_frm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "dialogs/qt/dialog_buttons.h"
#include "dialogs/qt/form_export_settings.h"
#include "runtime/application_settings.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dialogs_progress.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// The picture: one sheet fanned out into three.
QPixmap ExtractPicture(const QPalette& aPalette, int aWidth, int aHeight) {
  QPixmap picture = WizardBand(aPalette, aWidth, aHeight);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 220), 2));
  // The sheet size follows from the width in integer arithmetic: with aWidth 120, w is 240 / 5 =
  // 48 and h is 192 / 3 = 64.
  const int w = aWidth * 2 / 5, h = w * 4 / 3;
  // Draws from back to front. Sheet 2 lies furthest to the right and down with alpha 60, sheet 1
  // has 100 and sheet 0 in front has 140, so the front sheet looks the most solid.
  for (int i = 2; i >= 0; --i) {
    const QRectF sheet(aWidth * 0.2 + i * aWidth * 0.1, aHeight * 0.2 + i * aWidth * 0.12, w, h);
    p.setBrush(QColor(255, 255, 255, 60 + 40 * (2 - i)));
    p.drawRoundedRect(sheet, 4, 4);
  }
  return picture;
}

// The buddy gets the focus when the label's mnemonic is pressed, for example Alt+S for "&Source
// file:".
QLabel* BuddyLabel(const char* aName, const char* aText, QWidget* aBuddy, QWidget* aParent) {
  auto* label = new QLabel(aText, aParent);
  label->setObjectName(aName);
  label->setBuddy(aBuddy);
  return label;
}

void Inform(const std::string& aText) {
  MessageDlgTranslated(aText, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

}  // namespace

// ---- the worker -----------------------------------------------------------------------

TExportFromTTCThread::TExportFromTTCThread(TTrueTypeCollection& aCollection, std::string aSourceFileName,
                                           std::string aDestFolder, std::string aDestFilePrefix)
    : TProgressThreadEx("TExportFromTTCThread", true),
      fCollection(aCollection),
      fSourceFileName(std::move(aSourceFileName)),
      fDestFolder(std::move(aDestFolder)),
      fDestFilePrefix(std::move(aDestFilePrefix)) {
  // Both hooks refer to this object, so they must not stay in the collection after it is gone; the
  // destructor clears them.
  fCollection.CallingThread = this;
  fCollection.OnProgress = [this](TObjectEx*, const std::string& aText, int32_t aPercent) {
    UpdateProgress(aText, aPercent, false);
  };
}

// DestroyThread comes first because DoWork uses the collection and its hooks. It is also called
// here and not left to the base class, since the strings that DoWork passes on are destroyed
// before a base destructor runs.
TExportFromTTCThread::~TExportFromTTCThread() {
  DestroyThread();
  fCollection.CallingThread = nullptr;
  fCollection.OnProgress = nullptr;
}

void TExportFromTTCThread::DoWork() {
  // The choice of fonts is not a parameter: NextClick has left it in the Selected flags of the
  // collection's font list.
  fCollection.SaveExtractedTrueTypeFontsToFileFromFile(fSourceFileName, fDestFolder, fDestFilePrefix);
}

// ---- the wizard ----------------------------------------------------------------------------

TExtractFromTTCForm::TExtractFromTTCForm(TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fSettings(aSettings) {
  setObjectName(QStringLiteral("ExtractFromTTCForm"));
  setWindowTitle(QStringLiteral("Extract Fonts from OpenType Font Collection Wizard"));
  ApplySystemFont(*this, 0);
  const int ppi = logicalDpiY();

  pcPages = new QStackedWidget(this);
  pcPages->setObjectName(QStringLiteral("pcPages"));

  tsTrueTypeCollection = new QWidget(pcPages);
  tsTrueTypeCollection->setObjectName(QStringLiteral("tsTrueTypeCollection"));
  {
    edSourceFile = new QLineEdit(tsTrueTypeCollection);
    edSourceFile->setObjectName(QStringLiteral("edSourceFile"));
    btnSourceFile = new QToolButton(tsTrueTypeCollection);
    btnSourceFile->setObjectName(QStringLiteral("btnSourceFile"));
    btnSourceFile->setText(QStringLiteral("..."));
    edDestinationFolder = new QLineEdit(tsTrueTypeCollection);
    edDestinationFolder->setObjectName(QStringLiteral("edDestinationFolder"));
    btnDestinationFolder = new QToolButton(tsTrueTypeCollection);
    btnDestinationFolder->setObjectName(QStringLiteral("btnDestinationFolder"));
    btnDestinationFolder->setText(QStringLiteral("..."));
    edDestinationPrefix = new QLineEdit(tsTrueTypeCollection);
    edDestinationPrefix->setObjectName(QStringLiteral("edDestinationPrefix"));
    auto* layout = new QVBoxLayout(tsTrueTypeCollection);
    // Adds one field to the page: the label on top, then the edit with its browse button beside
    // it. The prefix has nothing to browse for and passes nullptr.
    const auto row = [&](const char* aName, const char* aText, QLineEdit* aEdit, QToolButton* aButton) {
      layout->addWidget(BuddyLabel(aName, aText, aEdit, tsTrueTypeCollection));
      auto* line = new QHBoxLayout;
      line->addWidget(aEdit, 1);
      if (aButton) line->addWidget(aButton);
      layout->addLayout(line);
    };
    row("lblSourceFile", "&Source file:", edSourceFile, btnSourceFile);
    row("lblDestinationFolder", "&Destination folder:", edDestinationFolder, btnDestinationFolder);
    row("lblDestinationPrefix", "Destination &file prefix:", edDestinationPrefix, nullptr);
    layout->addStretch(1);
  }
  tsTrueTypeFonts = new QWidget(pcPages);
  tsTrueTypeFonts->setObjectName(QStringLiteral("tsTrueTypeFonts"));
  {
    lvFonts = new QTreeWidget(tsTrueTypeFonts);
    lvFonts->setObjectName(QStringLiteral("lvFonts"));
    lvFonts->setColumnCount(2);
    lvFonts->setHeaderLabels({QStringLiteral("Font Name"), QStringLiteral("Filename")});
    lvFonts->setRootIsDecorated(false);
    lvFonts->setAllColumnsShowFocus(true);
    lvFonts->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stops the texts from being edited. The check boxes still work, as they depend on the item
    // flags and not on the edit triggers.
    lvFonts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFonts->header()->resizeSection(0, ScaleFromScreenPPI(151, ppi));
    lvFonts->header()->resizeSection(1, ScaleFromScreenPPI(140, ppi));
    auto* layout = new QVBoxLayout(tsTrueTypeFonts);
    layout->addWidget(BuddyLabel("lblFonts", "Fonts:", lvFonts, tsTrueTypeFonts));
    layout->addWidget(lvFonts, 1);
  }
  pcPages->addWidget(tsTrueTypeCollection);
  pcPages->addWidget(tsTrueTypeFonts);

  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setNameFilters({QStringLiteral("All Font Collections (*.ttc *.otc)"),
                              QStringLiteral("OpenType Font Collections (*.otc)"),
                              QStringLiteral("TrueType Collections (*.ttc)")});
  FolderDialog = new QFileDialog(this);
  FolderDialog->setObjectName(QStringLiteral("FolderDialog"));
  FolderDialog->setOption(QFileDialog::DontUseNativeDialog);
  FolderDialog->setOption(QFileDialog::ShowDirsOnly);
  FolderDialog->setFileMode(QFileDialog::Directory);

  // This call creates the four buttons, so the connections that use them have to come after it.
  MakeWizardFrame(*this, ExtractPicture(palette(), ScaleFromScreenPPI(120, ppi), ScaleFromScreenPPI(300, ppi)),
                  pcPages, btnBack, btnNext, btnCancel, btnHelp);
  resize(ScaleFromScreenPPI(560, ppi), ScaleFromScreenPPI(340, ppi));

  connect(btnNext, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(btnBack, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSourceFile, &QToolButton::clicked, this, [this] { BrowseSource(); });
  connect(btnDestinationFolder, &QToolButton::clicked, this, [this] { BrowseDestination(); });
  // The source alone decides while it is typed; a change of the
  // destination runs the whole test.
  connect(edSourceFile, &QLineEdit::textChanged, this, [this] {
    // An empty destination does not disable Next here, but Finish tests the folder again before
    // the wizard closes.
    uint32_t faces = 0;
    btnNext->setEnabled(TTrueTypeCollection::IsValidTrueTypeCollection(edSourceFile->text().toStdString(), faces));
  });
  connect(edDestinationFolder, &QLineEdit::textChanged, this, [this] { UpdateNext(); });
}

TExtractFromTTCForm::~TExtractFromTTCForm() = default;

// Derives the destination from the source: "/home/me/Sample.ttc" gives the folder "/home/me" and
// the prefix "Sample_". An empty name gives an empty folder and the prefix "_". Each setText that
// changes a text also runs the edit's textChanged handler, which may switch Next on or off in
// between, so the closing UpdateNext settles its state.
void TExtractFromTTCForm::SetFilename(const std::string& aValue) {
  FFilename = aValue;
  edSourceFile->setText(Q(aValue));
  const QFileInfo file(Q(aValue));
  std::string folder = aValue.empty() ? std::string() : file.absolutePath().toStdString();
  // When InFontFolder reports the source's folder as a font folder, the user's documents folder is
  // proposed instead.
  if (!folder.empty() && InFontFolder(folder))
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  edDestinationFolder->setText(Q(folder));
  edDestinationPrefix->setText(file.completeBaseName() + QStringLiteral("_"));
  UpdateNext();
}

void TExtractFromTTCForm::Initialize() {
  pcPages->setCurrentWidget(tsTrueTypeCollection);
  btnBack->hide();
}

std::string TExtractFromTTCForm::DestinationFolder() const { return edDestinationFolder->text().toStdString(); }

std::string TExtractFromTTCForm::DestinationPrefix() const { return edDestinationPrefix->text().toStdString(); }

// The source is tested for being empty first, so no file check is made without a name.
void TExtractFromTTCForm::UpdateNext() {
  const std::string source = edSourceFile->text().toStdString();
  uint32_t faces = 0;
  btnNext->setEnabled(!source.empty() && TTrueTypeCollection::IsValidTrueTypeCollection(source, faces) &&
                      !edDestinationFolder->text().isEmpty());
}

// One button serves both pages, and the current page decides the step: on the first it loads the
// font list and becomes Finish, on the second it checks the input and closes the wizard.
void TExtractFromTTCForm::NextClick() {
  if (pcPages->currentWidget() == tsTrueTypeCollection) {
    // The edit may have changed since SetFilename, so the name is taken again; it must be the file
    // whose fonts are listed next.
    FFilename = edSourceFile->text().toStdString();
    // Reading the font list can fail even though the validity check enabled Next. The error is
    // shown with the file name, and the wizard stays on the first page.
    try {
      TheTrueTypeCollection.ExtractFontInfoFromFile(FFilename);
    } catch (const std::exception& e) {
      ShowErrorMessage(std::string(e.what()) + "\n\n" + FFilename);
      return;
    }
    pcPages->setCurrentWidget(tsTrueTypeFonts);
    btnNext->setText(Q(TranslateSnippet(GlobalTextFinish)));
    btnBack->show();
    // The user can go back and come here again, so the rows of the earlier visit are dropped
    // first.
    lvFonts->clear();
    TGeneralFontInfoList& faces = TheTrueTypeCollection.FontInfoList();
    const QString prefix = edDestinationPrefix->text();
    for (int i = 0; i < faces.Count(); ++i) {
      auto* row = new QTreeWidgetItem(lvFonts);
      row->setText(0, Q(faces.GetGeneralFontInfo(i)->FullFontName()));
      // With the prefix "Sample_" the second font is shown as "Sample_1.ttf". This is display text
      // only, as the thread is given the prefix and not these names.
      row->setText(1, prefix + QString::number(i) + QStringLiteral(".ttf"));
      row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      row->setCheckState(0, Qt::Checked);
    }
    // A collection without fonts leaves Finish disabled.
    btnNext->setEnabled(lvFonts->topLevelItemCount() > 0);
    return;
  }
  // Finish.
  TGeneralFontInfoList& faces = TheTrueTypeCollection.FontInfoList();
  bool any = false;
  // Row i belongs to font i, because the rows were added in list order and are not sorted. The
  // second bound keeps topLevelItem from returning null should the two counts differ.
  for (int i = 0; i < faces.Count() && i < lvFonts->topLevelItemCount(); ++i) {
    const bool ticked = lvFonts->topLevelItem(i)->checkState(0) == Qt::Checked;
    faces.GetGeneralFontInfo(i)->Selected = ticked;
    any = any || ticked;
  }
  if (!any) {
    Inform("No fonts selected.");
    return;
  }
  const std::string folder = DestinationFolder();
  std::error_code ec;
  // The overloads with an error_code report failure without throwing. The folder is then tested
  // again, so one message covers an empty name, a failed creation and a path that names a file.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    Inform("The destination folder is invalid.");
    return;
  }
  // Nothing is extracted yet; ExecuteExtractFromTTC starts the work after exec returns.
  done(QDialog::Accepted);
}

// Undoes what NextClick changed on the buttons. UpdateNext is needed because an empty font list
// may have disabled Next. Ticks are not kept: going forward again rebuilds the list with every
// font checked.
void TExtractFromTTCForm::BackClick() {
  pcPages->setCurrentWidget(tsTrueTypeCollection);
  btnNext->setText(Q(TranslateSnippet(GlobalTextNext)));
  btnBack->hide();
  UpdateNext();
}

// SetFilename also rewrites the destination folder and the prefix, so choosing a file replaces
// what the user typed there. If the dialog is cancelled, the edits and the remembered folder stay
// as they are.
void TExtractFromTTCForm::BrowseSource() {
  OpenDialog->setDirectory(Q(fSettings.OpenDialogInitialDirExtractFromTTC));
  OpenDialog->selectFile(QString());
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  const QString chosen = OpenDialog->selectedFiles().first();
  fSettings.OpenDialogInitialDirExtractFromTTC = QFileInfo(chosen).absolutePath().toStdString();
  SetFilename(chosen.toStdString());
}

void TExtractFromTTCForm::BrowseDestination() {
  FolderDialog->setDirectory(edDestinationFolder->text());
  if (FolderDialog->exec() != QDialog::Accepted || FolderDialog->selectedFiles().isEmpty()) return;
  // A changed text triggers the textChanged handler, which runs UpdateNext, so no separate call is
  // needed.
  edDestinationFolder->setText(FolderDialog->selectedFiles().first());
}

// The form stays alive after exec, so its edits can still be read for the thread's arguments. The
// thread object is declared after the form and is therefore destroyed before it, which lets its
// destructor unhook itself from the form's collection in time.
void ExecuteExtractFromTTC(QWidget* aOwner, TAppSettings& aSettings, const std::string& aFileName) {
  TExtractFromTTCForm form(aSettings, aOwner);
  form.SetFilename(aFileName);
  form.Initialize();
  if (form.exec() != QDialog::Accepted) return;
  TExportFromTTCThread thread(form.Collection(), form.Filename(), form.DestinationFolder(), form.DestinationPrefix());
  ExecuteWithProgressDialog(aOwner, &thread, "Extracting fonts");
}

}  // namespace vc
