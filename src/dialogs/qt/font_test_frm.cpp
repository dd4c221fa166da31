/*
 * Shows an editable text in a font that has been made usable by name, and keeps the settings and
 * text samples that go with it. TFontTestHost adds the font file through TTemporaryFontResources
 * and runs a TFontTestForm through Initialize, exec and Finalize. In the form, changes of size and
 * style meet in ApplyFont, while the sample list and the editor both write to fTextSamples;
 * fFilling marks changes made by the code so that they are not taken for the user's. Samples stay
 * in memory until Finalize writes them, and the placement is saved by the destructor.
 */
#include "dialogs/qt/font_test_frm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "dialogs/qt/font_install_wizard_frm.h"
#include "dialogs/qt/sample_text_frm.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

const TSnippetRec kInfoColor{"GlobalFontTestInfoColor",
                             "Unfortunately this test dialog does not support color fonts yet. For now use the "
                             "Preview panel (F8) or test your font as web font (CTRL-F5)."};
const TSnippetRec kInfoBasic{"GlobalFontTestInfoBasic",
                             "While this Test Font dialog is open, you can also use your font in other software. "
                             "The font has a temporary name: %s"};

QAction* MakeAction(QObject* aParent, const char* aName, const char* aText) {
  auto* action = new QAction(QString::fromUtf8(aText), aParent);
  action->setObjectName(QString::fromLatin1(aName));
  return action;
}

// Asks for its width but may be narrower: the window's minimum size never
// includes the gap.
class TToolbarSpacer final : public QWidget {
public:
  explicit TToolbarSpacer(QWidget* aParent) : QWidget(aParent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  void SetWidth(int aWidth) {
    // updateGeometry makes the toolbar lay itself out again, so an unchanged width stops here;
    // UpdateSpacerWidth runs on each resize of the toolbar.
    if (aWidth == fWidth) return;
    fWidth = aWidth;
    updateGeometry();
  }
  QSize sizeHint() const override { return {fWidth, 1}; }
  QSize minimumSizeHint() const override { return {0, 0}; }

private:
  int fWidth = 0;
};

// Splits the edited text by the samples' own rule, so that TextEdited can compare the result with
// a stored sample line by line.
std::vector<std::string> Lines(const QTextEdit& aEdit) { return SplitSampleLines(aEdit.toPlainText().toStdString()); }

}  // namespace

// ---- the window ----------------------------------------------------------------------

TFontTestForm::TFontTestForm(TAppSettings& aSettings, QWidget* aOwner, TFormPlacementHooks aPlacement)
    : TQMBaseDialog(aOwner), fSettings(aSettings), fPlacement(std::move(aPlacement)) {
  setObjectName(QStringLiteral("FontTestForm"));
  setWindowTitle(QStringLiteral("Test Font"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  ApplySystemFont(*this, 0);
  const int ppi = logicalDpiY();

  tbMain = new QToolBar(this);
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setFloatable(false);
  tbMain->setMovable(false);
  edSize = new QSpinBox(tbMain);
  edSize->setObjectName(QStringLiteral("edSize"));
  // Any number may be typed; only 4 to 512 changes the size.
  edSize->setRange(1, 99999);
  // The size follows a finished entry, not every digit of it.
  edSize->setKeyboardTracking(false);
  edSize->setFixedWidth(ScaleFromScreenPPI(64, ppi));
  tbMain->addWidget(edSize);
  acUnderline = MakeAction(this, "acUnderline", "Underline");
  acUnderline->setCheckable(true);
  acStrikeOut = MakeAction(this, "acStrikeOut", "Strike-through");
  acStrikeOut->setCheckable(true);
  tbMain->addAction(acUnderline);
  tbMain->addAction(acStrikeOut);
  cbSamples = new QComboBox(tbMain);
  cbSamples->setObjectName(QStringLiteral("cbSamples"));
  cbSamples->setEditable(false);
  cbSamples->setMinimumContentsLength(20);
  tbMain->addWidget(cbSamples);
  tbSpacer = new TToolbarSpacer(tbMain);
  tbSpacer->setObjectName(QStringLiteral("tbSpacer"));
  tbMain->addWidget(tbSpacer);
  acPrint = MakeAction(this, "acPrint", "Print");
  acPrint->setToolTip(QStringLiteral("Print"));
  tbMain->addAction(acPrint);
  tbMain->addSeparator();
  acClose = MakeAction(this, "acClose", "Close");
  tbMain->addAction(acClose);

  meText = new QTextEdit(this);
  meText->setObjectName(QStringLiteral("meText"));
  meText->setAcceptRichText(false);
  meText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  meText->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("sbInfo"));
  status->setSizeGripEnabled(false);
  lblInfo = new QLabel(status);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  // A long line is cut, it does not widen the window.
  lblInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status->addWidget(lblInfo, 1);

  pmText = new QMenu(this);
  pmText->setObjectName(QStringLiteral("pmText"));
  acAddToSamples = MakeAction(this, "acAddToSamples", "&Add to Text Samples");
  acCut = MakeAction(this, "acCut", "Cu&t");
  acCut->setShortcut(QKeySequence::Cut);
  acCopy = MakeAction(this, "acCopy", "&Copy");
  acCopy->setShortcut(QKeySequence::Copy);
  acPaste = MakeAction(this, "acPaste", "&Paste");
  acPaste->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
  acPrintMenu = MakeAction(this, "acPrintMenu", "Print...");
  acDelete = MakeAction(this, "acDelete", "&Delete");
  acSelectAll = MakeAction(this, "acSelectAll", "&Select All");
  acSelectAll->setShortcut(QKeySequence::SelectAll);
  acRightToLeft = MakeAction(this, "acRightToLeft", "&Right to Left Reading Order");
  acRightToLeft->setCheckable(true);
  acEditSamples = MakeAction(this, "acEditSamples", "&Edit Text Samples");
  pmText->addAction(acAddToSamples);
  pmText->addSeparator();
  for (QAction* action : {acCut, acCopy, acPaste}) pmText->addAction(action);
  pmText->addSeparator();
  pmText->addAction(acPrintMenu);
  pmText->addSeparator();
  pmText->addAction(acDelete);
  pmText->addAction(acSelectAll);
  pmText->addSeparator();
  pmText->addAction(acRightToLeft);
  pmText->addSeparator();
  pmText->addAction(acEditSamples);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tbMain);
  layout->addWidget(meText, 1);
  layout->addWidget(status);
  resize(ScaleFromScreenPPI(700, ppi), ScaleFromScreenPPI(450, ppi));

  connect(edSize, &QSpinBox::valueChanged, this, [this] { ApplyFont(); });
  connect(acUnderline, &QAction::toggled, this, [this] { ApplyFont(); });
  connect(acStrikeOut, &QAction::toggled, this, [this] { ApplyFont(); });
  connect(cbSamples, &QComboBox::activated, this, [this](int aIndex) { SampleChosen(aIndex); });
  connect(meText, &QTextEdit::textChanged, this, [this] { TextEdited(); });
  connect(acPrint, &QAction::triggered, this, [this] { Print(); });
  connect(acPrintMenu, &QAction::triggered, this, [this] { Print(); });
  connect(acClose, &QAction::triggered, this, [this] { done(mrOk); });
  connect(acAddToSamples, &QAction::triggered, this, [this] { AddToSamples(); });
  connect(acEditSamples, &QAction::triggered, this, [this] { EditSamples(); });
  connect(acCut, &QAction::triggered, meText, &QTextEdit::cut);
  connect(acCopy, &QAction::triggered, meText, &QTextEdit::copy);
  connect(acPaste, &QAction::triggered, meText, &QTextEdit::paste);
  // textCursor() returns a copy, but removing its selection edits the document it belongs to, so
  // no setTextCursor is needed.
  connect(acDelete, &QAction::triggered, this, [this] { meText->textCursor().removeSelectedText(); });
  connect(acSelectAll, &QAction::triggered, meText, &QTextEdit::selectAll);
  connect(acRightToLeft, &QAction::toggled, this, [this](bool aOn) { SetRightToLeft(aOn); });
  connect(meText, &QWidget::customContextMenuRequested, this, [this](const QPoint& aPos) {
    const bool selection = meText->textCursor().hasSelection();
    acCut->setEnabled(selection);
    acCopy->setEnabled(selection);
    acDelete->setEnabled(selection);
    pmText->popup(meText->mapToGlobal(aPos));
  });
  // The pictures (freedesktop theme icons through the icon module), the
  // lists chosen for the window's density.
  if (dm) {
    AssignImageList(*tbMain, dm->ilIcons24);
    const std::pair<QAction*, int> pictures[] = {
        {acUnderline, icons::kUnderline}, {acStrikeOut, icons::kStrikeOut}, {acPrint, icons::kPrint},
        {acAddToSamples, icons::kPlus},   {acCut, icons::kCut},             {acCopy, icons::kCopy},
        {acPaste, icons::kPaste},         {acPrintMenu, icons::kPrint},     {acDelete, icons::kDeleteRed},
        {acEditSamples, icons::kEdit}};
    for (const auto& [action, index] : pictures) AssignImageList(*action, dm->ilIcons16, index);
  }
  ReinitDPIAwareness(ppi);
  // Two filters: tbMain's brings the resizes for the spacer, the application's lets Ctrl with the
  // wheel be caught over a child widget before the child gets the event.
  tbMain->installEventFilter(this);
  qApp->installEventFilter(this);
}

TFontTestForm::~TFontTestForm() {
  qApp->removeEventFilter(this);
  // fShown keeps a form that was created but never shown from overwriting the stored placement
  // with its default size.
  if (fShown && fPlacement.Save) fPlacement.Save(*this);
}

void TFontTestForm::showEvent(QShowEvent* aEvent) {
  if (!fShown) {
    fShown = true;
    if (fPlacement.Load) fPlacement.Load(*this);
  }
  TQMBaseDialog::showEvent(aEvent);
  FollowScreenDensity(*this, [this] { ReinitDPIAwareness(logicalDpiY()); });
}

void TFontTestForm::ReinitDPIAwareness(int aPixelsPerInch) {
  if (dm) {
    // The icon scale is a percentage of 96 pixels per inch: 144 gives 100 * 144 / 96 = 150.
    const int scale = MulDivInt(100, aPixelsPerInch, 96);
    ReplaceFormImageLists(*this, dm->GetScaledIcons(scale, true), dm->GetScaledIcons(scale, false));
  }
  edSize->setFixedWidth(ScaleFromScreenPPI(64, aPixelsPerInch));
  UpdateSpacerWidth();
}

// What the toolbar leaves after the items before the spacer and the three
// after it (Print, the separator, Close), each with the toolbar's item
// spacing. Taken from the items' wanted widths, as the toolbar lays them
// out, so it holds while the toolbar is being resized; an item not laid
// out (moved into the toolbar's overflow menu) counts as 50 pixels.
void TFontTestForm::UpdateSpacerWidth() {
  const QLayout* layout = tbMain->layout();
  const int spacing = layout ? layout->spacing() : 0;
  const QMargins margins = layout ? layout->contentsMargins() : QMargins();
  // Example with a contents width of 700, margins of 2 and 2, spacing 4 and seven items whose
  // widths add up to 400: used = 4 + 400 + 7 * 4 = 432, and the spacer gets 268.
  int used = margins.left() + margins.right();
  for (QAction* item : tbMain->actions()) {
    QWidget* widget = tbMain->widgetForAction(item);
    // The spacer must not count itself, or its width would feed back into the result. Leaving it
    // out also makes the number of spacings right: eight items, spacer included, have seven gaps.
    if (widget == tbSpacer) continue;
    used += (widget && !widget->isHidden() ? widget->sizeHint().width() : 50) + spacing;
  }
  static_cast<TToolbarSpacer*>(tbSpacer)->SetWidth(std::max(0, tbMain->contentsRect().width() - used));
}

void TFontTestForm::Initialize() {
  fFilling = true;
  if (ShowColorWarning) {
    lblInfo->setText(Q(TranslateSnippet(kInfoColor)));
    lblInfo->setStyleSheet(QStringLiteral("color: red"));
  } else {
    lblInfo->setText(Q(TranslateSnippetFmt(kInfoBasic, {TheFontName})));
  }
  edSize->setValue(fSettings.PreviewFontSize);
  acRightToLeft->setChecked(fSettings.FontTestRightToLeftReadingOrder);
  // setChecked sends toggled only when the state changes. With a stored false the action is
  // already unchecked, so the direction is set here directly.
  SetRightToLeft(fSettings.FontTestRightToLeftReadingOrder);
  acUnderline->setChecked(fSettings.FontTestUnderline);
  acStrikeOut->setChecked(fSettings.FontTestStrikeThrough);
  if (SamplesFileName.empty()) SamplesFileName = TTextSamples::DefaultFileName();
  fTextSamples.LoadFromFile(SamplesFileName);
  if (fTextSamples.Count() == 0) fTextSamples.RebuildTextSamples();
  FillSamples();
  ShowText(fTextSamples.CurrentText);
  fFilling = false;
  // Needed although the size and style signals call ApplyFont: when the stored values equal the
  // controls' initial ones no signal comes, and the font name would not be set.
  ApplyFont();
}

// The settings go first, so that a samples file that cannot be written does not cost them. The
// error is shown and not passed on to the caller.
void TFontTestForm::Finalize() {
  fSettings.PreviewFontSize = edSize->value();
  fSettings.FontTestUnderline = acUnderline->isChecked();
  fSettings.FontTestStrikeThrough = acStrikeOut->isChecked();
  fSettings.FontTestRightToLeftReadingOrder = acRightToLeft->isChecked();
  try {
    fTextSamples.SaveToFile(SamplesFileName.empty() ? TTextSamples::DefaultFileName() : SamplesFileName);
  } catch (const std::exception& e) {
    // Edited samples would be lost without a word.
    ShowErrorMessage(e.what());
  }
}

void TFontTestForm::FillSamples() {
  // The former value is restored at the end, not false, since Initialize calls this while it holds
  // fFilling itself.
  const bool filling = fFilling;
  fFilling = true;
  cbSamples->clear();
  for (int i = 0; i < fTextSamples.Count(); ++i) cbSamples->addItem(Q(fTextSamples.TextSample(i).Title));
  cbSamples->setPlaceholderText(Q(fTextSamples.CurrentTitle));
  cbSamples->setCurrentIndex(fTextSamples.ItemIndex());
  fFilling = filling;
}

// Replaces the editor's content without it counting as an edit: TextEdited returns at once, so
// CurrentText and the list selection stay as they are. The undo history goes with the old text.
void TFontTestForm::ShowText(const std::vector<std::string>& aLines) {
  const bool filling = fFilling;
  fFilling = true;
  meText->setPlainText(Q(JoinSampleLines(aLines)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  QTextCursor cursor = meText->textCursor();
  cursor.movePosition(QTextCursor::Start);
  meText->setTextCursor(cursor);
  fFilling = filling;
}

void TFontTestForm::ApplyFont() {
  // Starts from the editor's present font, so that a size outside 4 to 512 keeps the last accepted
  // one: after 24, typing 600 leaves the text at 24 points.
  QFont font = meText->font();
  font.setFamilies({Q(TheFontName)});
  const int size = edSize->value();
  if (size >= 4 && size <= 512) font.setPointSize(size);
  font.setUnderline(acUnderline->isChecked());
  font.setStrikeOut(acStrikeOut->isChecked());
  meText->setFont(font);
  meText->document()->setDefaultFont(font);
}

void TFontTestForm::SetRightToLeft(bool aValue) {
  // The document's option turns the paragraphs, the widget's layout direction turns the editor
  // itself, scroll bar included; both have to change together. PrintTo copies the option, so the
  // print follows the screen.
  QTextOption option = meText->document()->defaultTextOption();
  option.setTextDirection(aValue ? Qt::RightToLeft : Qt::LeftToRight);
  option.setAlignment(aValue ? Qt::AlignRight : Qt::AlignLeft);
  meText->document()->setDefaultTextOption(option);
  meText->setLayoutDirection(aValue ? Qt::RightToLeft : Qt::LeftToRight);
}

void TFontTestForm::SampleChosen(int aIndex) {
  if (fFilling) return;
  fTextSamples.SetItemIndex(aIndex);
  ShowText(fTextSamples.CurrentText);
}

void TFontTestForm::TextEdited() {
  if (fFilling) return;
  const std::vector<std::string> text = Lines(*meText);
  if (cbSamples->currentIndex() >= 0) {
    const int index = cbSamples->currentIndex();
    fFilling = true;
    // textChanged may also come without a change of the words, for example on formatting; the
    // comparison keeps the sample selected then. A real edit clears the placeholder first, so that
    // index -1 shows an empty box and not the old title.
    if (text != fTextSamples.TextSample(index).Text) {
      cbSamples->setPlaceholderText(QString());
      cbSamples->setCurrentIndex(-1);
      fTextSamples.SetItemIndex(-1);
    } else {
      fTextSamples.SetItemIndex(index);
    }
    fFilling = false;
    fTextSamples.CurrentTitle =
        cbSamples->currentIndex() >= 0 ? cbSamples->currentText().toStdString() : std::string();
  }
  fTextSamples.CurrentText = text;
}

void TFontTestForm::AddToSamples() {
  const std::vector<std::string> text = Lines(*meText);
  // The title is the first 20 UTF-16 units of the trimmed text: "The quick brown fox jumps" gives
  // "The quick brown fox ", the last blank included. The sample itself keeps the text untrimmed.
  const std::u16string units = Utf8ToUtf16(Trim(JoinSampleLines(text)));
  fTextSamples.Add(Utf16ToUtf8(units.substr(0, 20)), text);
  fTextSamples.SetItemIndex(fTextSamples.Count() - 1);
  FillSamples();
}

void TFontTestForm::EditSamples() {
  TSampleTextForm editor(this);
  // The editor works on a copy, so leaving it by anything but OK changes nothing here.
  editor.TheTextSamples = fTextSamples;
  editor.Initialize();
  if (editor.exec() != mrOk) return;
  editor.Finalize();
  fTextSamples = editor.TheTextSamples;
  FillSamples();
  // With a sample selected, its text may have been changed in the editor and is shown anew;
  // without one, the user's own text stays in the window.
  if (cbSamples->currentIndex() >= 0) {
    fTextSamples.SetItemIndex(cbSamples->currentIndex());
    ShowText(fTextSamples.CurrentText);
  }
}

void TFontTestForm::PrintTo(QPrinter& aPrinter) const {
  aPrinter.setDocName(QStringLiteral("Vellumcraft -- Testing font"));
  // A document of its own is laid out for the printer's page, so the one on the screen is not
  // touched. Font and text option are copied because a new QTextDocument starts with defaults.
  QTextDocument document;
  document.setDefaultFont(meText->font());
  document.setDefaultTextOption(meText->document()->defaultTextOption());
  document.setPlainText(meText->toPlainText());
  document.print(&aPrinter);
}

void TFontTestForm::Print() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintTo(printer);
}

bool TFontTestForm::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == tbMain && aEvent->type() == QEvent::Resize) UpdateSpacerWidth();
  if (aEvent->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(aEvent);
    auto* widget = qobject_cast<QWidget*>(aWatched);
    // Only widgets of this very window count, so dialogs opened over it scroll as usual. The
    // application filter also sees events sent to the QWindow behind the window; these are no
    // QWidget and pass.
    if ((wheel->modifiers() & Qt::ControlModifier) && widget && widget->window() == this) {
      const int delta = wheel->angleDelta().y();
      // One point per wheel event whatever its size: a delta of 240 adds 1, -120 takes 1 off.
      // setValue stops at the box's range. Returning true, also for a delta of 0, keeps the text
      // from scrolling.
      if (delta != 0) edSize->setValue(edSize->value() + (delta > 0 ? 1 : -1));
      return true;
    }
  }
  return TQMBaseDialog::eventFilter(aWatched, aEvent);
}

// ---- temporary font resources -----------------------------------------------------------------

TTemporaryFontResources::~TTemporaryFontResources() {
  while (!fResources.empty()) SetTemporaryFontResource(fResources.begin()->first, false);
}

// Adds or removes one file, its name being the key. Adding goes folder, copy, Qt registration,
// font cache; a step that fails takes back the folder and registration made before it, though a
// personal font folder created on the way stays. The entry is made last, so fResources holds
// complete additions only.
bool TTemporaryFontResources::SetTemporaryFontResource(const std::string& aFileName, bool aAdd) {
  std::error_code ec;
  const std::string fonts = TSystemUtils::PersonalFontsFolder();
  if (!aAdd) {
    const auto found = fResources.find(aFileName);
    if (found == fResources.end()) return false;
    // A copy, because the entry goes first. aFileName may be the map's own key, as in the
    // destructor, and must not be read after the erase. Erasing before the steps that can fail
    // also lets the destructor's loop end.
    const TResource resource = found->second;
    fResources.erase(found);
    if (resource.FontId >= 0) QFontDatabase::removeApplicationFont(resource.FontId);
    fs::remove_all(resource.Folder, ec);
    try {
      RefreshFontCache(fonts);
    } catch (const std::exception&) {
      return false;
    }
    return !ec;
  }
  // No count is kept: a second add of the same file answers false, and the host turns that into an
  // exception.
  if (!fs::is_regular_file(aFileName, ec) || fResources.count(aFileName)) return false;
  if (!fs::is_directory(fonts, ec)) {
    fs::create_directories(fonts, ec);
    fs::permissions(fonts, fs::perms(0755), ec);
  }
  // mkdtemp writes random characters over the six X in place, so pattern holds the real folder
  // name afterwards. One folder per font keeps two files of the same name apart and lets removal
  // delete the folder whole.
  std::string pattern = (fs::path(fonts) / "vc-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return false;
  TResource resource;
  resource.Folder = pattern;
  resource.Copy = (fs::path(pattern) / fs::path(aFileName).filename()).string();
  fs::permissions(pattern, fs::perms(0755), ec);
  if (!fs::copy_file(aFileName, resource.Copy, ec)) {
    fs::remove_all(pattern, ec);
    return false;
  }
  resource.FontId = QFontDatabase::addApplicationFont(Q(resource.Copy));
  if (resource.FontId < 0) {
    fs::remove_all(pattern, ec);
    return false;
  }
  try {
    RefreshFontCache(fonts);
  } catch (const std::exception&) {
    QFontDatabase::removeApplicationFont(resource.FontId);
    fs::remove_all(pattern, ec);
    return false;
  }
  fResources[aFileName] = resource;
  return true;
}

std::string TTemporaryFontResources::InstalledCopy(const std::string& aFileName) const {
  const auto found = fResources.find(aFileName);
  return found == fResources.end() ? std::string() : found->second.Copy;
}

// ---- the host ----------------------------------------------------------------------------

TFontTestHost::TFontTestHost(TAppSettings& aSettings, QWidget* aOwner, TFormPlacementHooks aPlacement)
    : fSettings(aSettings), fOwner(aOwner), fPlacement(std::move(aPlacement)) {}

// A refusal stops the caller here, since Qt would show a missing family in a substitute font.
void TFontTestHost::AddFontResource(const std::string& aFileName) {
  if (!fResources.SetTemporaryFontResource(aFileName, true))
    throw Exception("The font " + aFileName + " could not be made available for testing.");
}

void TFontTestHost::RemoveFontResource(const std::string& aFileName) {
  fResources.SetTemporaryFontResource(aFileName, false);
}

void TFontTestHost::ShowFontTest(const std::string& aCaption, const std::string& aFontName, bool aShowColorWarning) {
  {
    // The block destroys the form, which saves its placement, before the owner is raised.
    TFontTestForm form(fSettings, fOwner, fPlacement);
    form.TheFontName = aFontName;
    form.setWindowTitle(Q(aCaption));
    form.ShowColorWarning = aShowColorWarning;
    form.Initialize();
    form.exec();
    form.Finalize();
  }
  if (fOwner) {
    fOwner->raise();
    fOwner->activateWindow();
  }
}

void InstallFontTestHost(TAppSettings& aSettings, QWidget* aOwner) {
  auto* host = new TFontTestHost(aSettings, aOwner, FormPlacementHooks("Test Window", true));
  RegisterFontTestHost(host);
  // The end of aOwner deletes the host, and with it go the fonts still added. The check leaves a
  // host that was registered later in place.
  QObject::connect(aOwner, &QObject::destroyed, [host] {
    if (FontTestHost() == host) RegisterFontTestHost(nullptr);
    delete host;
  });
}

}  // namespace vc
