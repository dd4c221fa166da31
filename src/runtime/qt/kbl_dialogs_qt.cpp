/*
 * Builds message boxes from a set of button kinds and turns the pressed button back into a modal
 * result. Each button carries its kind as a dynamic property, written on creation and read after
 * the dialog closes, so the result does not depend on Qt's own button codes. Calls from other
 * threads are passed to the application's thread. InstallQtDialogs plugs these dialogs and a text
 * prompt into the toolkit-independent runtime.
 */
#include "runtime/qt/kbl_dialogs_qt.h"

#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QThread>

#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_system.h"

namespace vc {
namespace {

constexpr const char* kKindProperty = "vcButtonKind";

QMessageBox::StandardButton StandardButtonOf(TMsgDlgBtn aButton) {
  switch (aButton) {
    case TMsgDlgBtn::mbYes: return QMessageBox::Yes;
    case TMsgDlgBtn::mbNo: return QMessageBox::No;
    case TMsgDlgBtn::mbOK: return QMessageBox::Ok;
    case TMsgDlgBtn::mbCancel: return QMessageBox::Cancel;
    case TMsgDlgBtn::mbAbort: return QMessageBox::Abort;
    case TMsgDlgBtn::mbRetry: return QMessageBox::Retry;
    case TMsgDlgBtn::mbIgnore: return QMessageBox::Ignore;
    case TMsgDlgBtn::mbNoToAll: return QMessageBox::NoToAll;
    case TMsgDlgBtn::mbYesToAll: return QMessageBox::YesToAll;
    case TMsgDlgBtn::mbHelp: return QMessageBox::Help;
    case TMsgDlgBtn::mbClose: return QMessageBox::Close;
    case TMsgDlgBtn::mbAll: break;  // Qt has no standard button for it
  }
  // Tells the builder to make a button of its own.
  return QMessageBox::NoButton;
}

QString TitleOf(TMsgDlgType aType) {
  switch (aType) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
  }
  // Custom dialogs carry the application's name as title.
  return QCoreApplication::applicationName();
}

QMessageBox::Icon IconOf(TMsgDlgType aType) {
  switch (aType) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

std::unique_ptr<QMessageBox> CreateMessageDlgTranslated(const std::string& aMessage, TMsgDlgType aType,
                                                        TMsgDlgButtons aButtons, QWidget* aParent) {
  auto box = std::make_unique<QMessageBox>(aParent);
  box->setWindowTitle(TitleOf(aType));
  box->setIcon(IconOf(aType));
  box->setText(QString::fromStdString(aMessage));
  // Plain text shows markup characters in a message literally.
  box->setTextFormat(Qt::PlainText);
  const TButtonCaptions captions = LanguageManager().GetCustomButtonCaptions(aButtons);
  const TMsgDlgBtn defaultKind = DefaultButtonOf(aButtons);
  // Counts only the kinds in the set, unlike i: captions has one entry per contained kind, in enum
  // order. With two kinds in the set, the first found takes captions[0] and the second
  // captions[1].
  size_t caption = 0;
  for (int i = 0; i < kMsgDlgBtnCount; ++i) {
    const auto kind = static_cast<TMsgDlgBtn>(i);
    if (!aButtons.Contains(kind)) continue;
    QAbstractButton* button;
    if (const QMessageBox::StandardButton standard = StandardButtonOf(kind); standard != QMessageBox::NoButton)
      button = box->addButton(standard);
    else
      button = box->addButton(QString(), QMessageBox::AcceptRole);
    button->setText(QString::fromStdString(captions[caption++]));
    // Must be set on each button, since one without it is reported as -1 and would end as
    // mrCancel.
    button->setProperty(kKindProperty, i);
    if (kind == defaultKind)
      if (auto* push = qobject_cast<QPushButton*>(button)) box->setDefaultButton(push);
  }
  return box;
}

int ButtonKindOf(const QAbstractButton* aButton) {
  if (!aButton) return -1;
  const QVariant v = aButton->property(kKindProperty);
  return v.isValid() ? v.toInt() : -1;
}

int ModalResultOf(const QMessageBox& aBox) {
  // clickedButton is null when the box closed without a button; ButtonKindOf maps that to -1.
  const int kind = ButtonKindOf(aBox.clickedButton());
  return kind < 0 ? mrCancel : ModalResultOfButton(static_cast<TMsgDlgBtn>(kind));
}

int MessageDlgTranslatedQt(const std::string& aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons, int) {
  // Runs on the application's thread in both paths, so the active window is looked up and the
  // widgets are created there.
  auto show = [&]() -> int {
    auto box = CreateMessageDlgTranslated(aMessage, aType, aButtons, QApplication::activeWindow());
    box->exec();
    return ModalResultOf(*box);
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return mrNone;
  // Must be a direct call: a blocking queued call to the current thread would wait for itself
  // forever.
  if (QThread::currentThread() == app->thread()) return show();
  int result = mrNone;
  // Capturing by reference works because the caller blocks until show has returned, so its locals
  // and arguments stay alive. The application's thread must be processing events, or the wait does
  // not end.
  QMetaObject::invokeMethod(app, [&] { result = show(); }, Qt::BlockingQueuedConnection);
  return result;
}

void InstallQtDialogs() {
  SetMessageDlgFunction(MessageDlgTranslatedQt);
  SetInputQueryFunction([](const std::string& aCaption, const std::string& aPrompt, std::string& aValue) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(aCaption),
                                               QString::fromStdString(aPrompt), QLineEdit::Normal,
                                               QString::fromStdString(aValue), &ok);
    // Cancelling leaves the caller's value as it was.
    if (ok) aValue = text.toStdString();
    return ok;
  });
  TSystemUtils::SetErrorMessageHook([](const std::string& aMessage) { ShowErrorMessage(aMessage); });
}

}  // namespace vc
