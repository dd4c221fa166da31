/*
 * Builds a modal warning box and turns its outcome into go-on decisions and updated settings
 * switches. A confirmation translates its texts and passes them with its switch to AskYesNo, which
 * returns at once when the switch is off and otherwise runs ShowWideWarning. That function creates
 * the form on the stack, fills it, executes it and reads the check box before the form is
 * destroyed. The small-image hint calls ShowWideWarning directly, because it has no decision to
 * return.
 */
#include "dialogs/qt/wide_warning_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <mutex>

#include "runtime/application_settings.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

// The first string of a record is its key, the second the English text. A text added here also
// needs an entry in the list in RegisterWideWarningTexts.
const TSnippetRec DialogsConfirmOpenFontsCaption{"Dialogs.ConfirmOpenFontsCaption", "Confirm open fonts"};
const TSnippetRec DialogsConfirmOpenFontsMessage{"Dialogs.ConfirmOpenFontsMessage",
                                                 "You are about to open %d files. Do you want to continue?"};
const TSnippetRec DialogsConfirmCloseCaption{"Dialogs.ConfirmCloseCaption", "Confirm close"};
const TSnippetRec DialogsConfirmCloseMessage{"Dialogs.ConfirmCloseMessage",
                                             "Are you sure you want to close this dialog without saving changes?"};
const TSnippetRec DialogsConfirmDeleteAnchorsCaption{"Dialogs.ConfirmDeleteAnchorsCaption", "Confirm delete anchor"};
const TSnippetRec DialogsConfirmDeleteAnchorsMessage{
    "Dialogs.ConfirmDeleteAnchorsMessage",
    "You are about to delete one or more anchors used by OpenType layout features. Do you want to continue?"};

namespace {

void RegisterWideWarningTexts() {
  // The constructor and the confirmations all call this, so the flag lets the loop run just once
  // per process.
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TSnippetRec* s : {&DialogsConfirmOpenFontsCaption, &DialogsConfirmOpenFontsMessage,
                                 &DialogsConfirmCloseCaption, &DialogsConfirmCloseMessage,
                                 &DialogsConfirmDeleteAnchorsCaption, &DialogsConfirmDeleteAnchorsMessage})
      RegisterSnippet(*s);
  });
}

// The buttons' width at 96 dpi and the gap between the two.
constexpr int kButtonWidth = 75;
constexpr int kButtonGap = 8;

// Yes/No answers: anything but Yes is No; Yes keeps the show-again flag.
bool AskYesNo(QWidget* aOwner, bool& aSwitch, const TSnippetRec& aCaption, const std::string& aMessage) {
  // A switch that is off counts as Yes: the caller goes on without a box.
  if (!aSwitch) return true;
  const TWideWarningResult r = ShowWideWarning(aOwner, TranslateSnippet(aCaption), aMessage, true);
  // The switch is written only after Yes. Ticking the box and then pressing Escape gives mrCancel,
  // so the action is refused and the warning stays on.
  if (r.ModalResult != mrYes) return false;
  aSwitch = r.ShowAgain;
  return true;
}

}  // namespace

TWideWarningForm::TWideWarningForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  RegisterWideWarningTexts();
  setObjectName("WideWarningForm");
  setWindowTitle("Warning");
  ApplySystemFont(*this, 0);

  lblMessage = new QLabel(this);
  lblMessage->setObjectName("lblMessage");
  lblMessage->setWordWrap(true);
  lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Plain text keeps characters such as "<" in a message from being read as markup.
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->setMinimumSize(380, 100);

  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName("pnlBottom");
  cbDontShowAgain = new QCheckBox("Don't show this warning again", pnlBottom);
  cbDontShowAgain->setObjectName("cbDontShowAgain");
  btnYes = new QPushButton("&Yes", pnlBottom);
  btnYes->setObjectName("btnYes");
  // Enter answers Yes as long as no other button has the focus.
  btnYes->setDefault(true);
  btnNo = new QPushButton("&No", pnlBottom);
  btnNo->setObjectName("btnNo");
  for (QPushButton* b : {btnYes, btnNo}) b->setFixedWidth(kButtonWidth);

  // The message starts at 80 pixels, where a 16-pixel margin and the icon
  // end.
  auto* top = new QHBoxLayout;
  top->setContentsMargins(80, 16, 16, 8);
  top->addWidget(lblMessage, 1);
  // The pair of buttons is centred on the middle of the window, the gap
  // between them on it; one button alone is centred.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kButtonGap);
  buttons->addStretch(1);
  buttons->addWidget(btnYes);
  buttons->addWidget(btnNo);
  buttons->addStretch(1);
  auto* bottom = new QVBoxLayout(pnlBottom);
  bottom->setContentsMargins(16, 4, 16, 12);
  bottom->addWidget(cbDontShowAgain);
  bottom->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The stretch factor gives extra window height to the message, while the button panel keeps its
  // own.
  layout->addLayout(top, 1);
  layout->addWidget(pnlBottom);
  resize(464, 168);

  // The one-button form reuses this button with the OK text, so OK also ends the dialog with
  // mrYes.
  connect(btnYes, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(btnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
  connect(cbDontShowAgain, &QCheckBox::toggled, this, [this](bool aChecked) { btnNo->setEnabled(!aChecked); });
}

// Call this after MessageString and DlgType are set and before the form is shown, once per form:
// each call with an icon type creates another image label.
void TWideWarningForm::Initialize() {
  lblMessage->setText(QString::fromStdString(MessageString));
  QStyle::StandardPixmap icon;
  switch (DlgType) {
    case TMsgDlgType::mtWarning: icon = QStyle::SP_MessageBoxWarning; break;
    case TMsgDlgType::mtError: icon = QStyle::SP_MessageBoxCritical; break;
    case TMsgDlgType::mtInformation: icon = QStyle::SP_MessageBoxInformation; break;
    case TMsgDlgType::mtConfirmation: icon = QStyle::SP_MessageBoxQuestion; break;
    // Other types get the message without an icon; the text keeps its 80-pixel left margin.
    default: return;
  }
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  auto* image = new QLabel(this);
  image->setObjectName("Image");
  image->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
  // The image is placed by hand, outside the layouts. Starting at 16, it stays clear of the text
  // at 80 for icon sizes up to 80 - 16 = 64 pixels.
  image->setGeometry(16, 16, size, size);
}

// QDialog sends Escape and the close box here, and its own version would end with
// QDialog::Rejected. This path still works while the ticked box has "&No" disabled.
void TWideWarningForm::reject() { done(mrCancel); }

void TWideWarningForm::showEvent(QShowEvent* aEvent) {
  // Only the sign of MessageBeepType counts: 0 and 5 give the same beep.
  if (MessageBeepType >= 0) QApplication::beep();
  TQMBaseDialog::showEvent(aEvent);
}

TWideWarningResult ShowWideWarning(QWidget* aOwner, const std::string& aTitle, const std::string& aMessage,
                                   bool aYesNo) {
  TWideWarningForm form(aOwner);
  // Translated first, so that the texts given here are not replaced.
  form.Localize();
  form.setWindowTitle(QString::fromStdString(aTitle));
  if (!aYesNo) {
    // Layouts skip hidden widgets, so the two stretches centre the remaining button.
    form.btnNo->hide();
    form.btnYes->setText(QString::fromStdString(TranslateSnippet(MsgDlgButtonSnippet(TMsgDlgBtn::mbOK))));
  }
  // Initialize copies MessageString into the label, so the text has to be set first. DlgType keeps
  // its default, which gives the warning icon.
  form.MessageString = aMessage;
  form.Initialize();
  TWideWarningResult result;
  result.ModalResult = form.exec();
  result.ShowAgain = !form.cbDontShowAgain->isChecked();
  return result;
}

bool ConfirmOpenFiles(QWidget* aOwner, TAppSettings& aSettings, int aCount) {
  // 9 files open without a question; 10 is the first count that asks.
  if (aCount < 10) return true;
  // The message is translated while the arguments for AskYesNo are built, before the form's
  // constructor would register the texts.
  RegisterWideWarningTexts();
  return AskYesNo(aOwner, aSettings.WarnWhenOpening10OrMoreFonts, DialogsConfirmOpenFontsCaption,
                  TranslateSnippetFmt(DialogsConfirmOpenFontsMessage, {aCount}));
}

bool ConfirmCloseOpenTypeDesigner(QWidget* aOwner, TAppSettings& aSettings) {
  RegisterWideWarningTexts();
  return AskYesNo(aOwner, aSettings.WarnBeforeCloseOpenTypeDesigner, DialogsConfirmCloseCaption,
                  TranslateSnippet(DialogsConfirmCloseMessage));
}

bool ConfirmDeleteAnchorsUsedByLayout(TAppSettings& aSettings) {
  RegisterWideWarningTexts();
  // With no active window in the application this is null, and the box opens without an owner.
  return AskYesNo(QApplication::activeWindow(), aSettings.WarnBeforeAnchorDelete, DialogsConfirmDeleteAnchorsCaption,
                  TranslateSnippet(DialogsConfirmDeleteAnchorsMessage));
}

void ShowImportSmallImageWarning(QWidget* aOwner, TAppSettings& aSettings) {
  if (!aSettings.WarnImportSmallImage) return;
  // The caption and message are literals, passed on without TranslateSnippet.
  const TWideWarningResult r = ShowWideWarning(
      aOwner, "Small image detected",
      "Tracing imported bitmaps usually works better with a larger source image, but if you don't have a larger "
      "source image, try the Resize option to increase the size of the bitmap used for tracing.",
      false);
  // ModalResult is ignored: unlike in AskYesNo, ticking the box and pressing Escape does turn the
  // warning off.
  aSettings.WarnImportSmallImage = r.ShowAgain;
}

}  // namespace vc
