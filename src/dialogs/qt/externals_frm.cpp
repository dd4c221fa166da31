/*
 * Edits the titles and locations of three external programs in three identical groups. Initialize
 * keeps a pointer to the settings and fills the edits; Finalize writes the trimmed texts back
 * through that pointer, so the settings object must still exist then. A browse button leads
 * through Browse to TakeBrowsedFile, which changes only the edits, so nothing reaches the settings
 * before Finalize.
 */
#include "dialogs/qt/externals_frm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "dialogs/qt/dialog_buttons.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/form_utils.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

constexpr int kHelpContext = 236;

// The settings fields of group i: title, location.
std::pair<std::string*, std::string*> Fields(TAppSettings& aSettings, int aIndex) {
  // Every index other than 0 and 1 gives the third pair, so callers must keep to 0 to 2. The
  // pointers lead into aSettings itself, which lets one loop read or write all six fields.
  switch (aIndex) {
    case 0:
      return {&aSettings.ExternalsTitle1, &aSettings.ExternalsLocation1};
    case 1:
      return {&aSettings.ExternalsTitle2, &aSettings.ExternalsLocation2};
    default:
      return {&aSettings.ExternalsTitle3, &aSettings.ExternalsLocation3};
  }
}

}  // namespace

TExternalsForm::TExternalsForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("ExternalsForm"));
  setWindowTitle(QStringLiteral("Configure Externals"));
  ApplySystemFont(*this, 0);

  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 3; ++i) {
    // Captions and object names count from 1 while Groups counts from 0, so Groups[0] holds
    // edTitle1 and edLocation1.
    const QString n = QString::number(i + 1);
    TGroup& g = Groups[static_cast<size_t>(i)];
    g.Box = new QGroupBox(QStringLiteral(" External %1 ").arg(n), this);
    g.Box->setObjectName(QStringLiteral("gbExternal") + n);
    auto* grid = new QGridLayout(g.Box);
    auto* titleLabel = new QLabel(QStringLiteral("Title:"), g.Box);
    titleLabel->setObjectName(QStringLiteral("lblTitle") + n);
    g.Title = new QLineEdit(g.Box);
    g.Title->setObjectName(QStringLiteral("edTitle") + n);
    titleLabel->setBuddy(g.Title);
    auto* locationLabel = new QLabel(QStringLiteral("Location:"), g.Box);
    locationLabel->setObjectName(QStringLiteral("lblLocation") + n);
    g.Location = new QLineEdit(g.Box);
    g.Location->setObjectName(QStringLiteral("edLocation") + n);
    locationLabel->setBuddy(g.Location);
    g.Browse = new QToolButton(g.Box);
    g.Browse->setObjectName(QStringLiteral("btnBrowse") + n);
    g.Browse->setToolTip(QStringLiteral("Browse"));
    g.Browse->setText(QStringLiteral("..."));
    // dm can be null, and the button then has just its "..." text.
    if (dm) AssignImageList(*g.Browse, dm->ilIcons16, icons::kOpen);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(g.Title, 0, 1, 1, 2);
    grid->addWidget(locationLabel, 1, 0);
    grid->addWidget(g.Location, 1, 1);
    grid->addWidget(g.Browse, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(g.Box);
    // The index is captured by value, because the loop variable is gone by the time the button is
    // clicked.
    connect(g.Browse, &QToolButton::clicked, this, [this, i] { Browse(i); });
  }

  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  // Programs on this system carry no extension of their own.
  OpenDialog->setNameFilters({QStringLiteral("Programs (*)")});

  auto* buttons = MakeDialogButtons(*this, btnOK, btnCancel, btnHelp);
  btnHelp->setProperty("HelpContext", kHelpContext);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(460, sizeHint().height());

  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TExternalsForm::Initialize(TAppSettings& aSettings) {
  fSettings = &aSettings;
  for (int i = 0; i < 3; ++i) {
    const auto [title, location] = Fields(aSettings, i);
    Groups[static_cast<size_t>(i)].Title->setText(QString::fromStdString(*title));
    Groups[static_cast<size_t>(i)].Location->setText(QString::fromStdString(*location));
  }
}

// Without an earlier Initialize there are no settings to write to, and the call does nothing.
void TExternalsForm::Finalize() {
  if (!fSettings) return;
  for (int i = 0; i < 3; ++i) {
    const auto [title, location] = Fields(*fSettings, i);
    *title = Groups[static_cast<size_t>(i)].Title->text().trimmed().toStdString();
    *location = Groups[static_cast<size_t>(i)].Location->text().trimmed().toStdString();
  }
}

// Replaces both texts, even a title the user typed. For "/opt/tools/view.old.sh" the title becomes
// "view.old", as completeBaseName cuts only the last suffix. A bad index or an empty name changes
// nothing.
void TExternalsForm::TakeBrowsedFile(int aIndex, const std::string& aFileName) {
  if (aIndex < 0 || aIndex > 2 || aFileName.empty()) return;
  TGroup& g = Groups[static_cast<size_t>(aIndex)];
  const QString path = QString::fromStdString(aFileName);
  g.Location->setText(path);
  g.Title->setText(QFileInfo(path).completeBaseName());
}

// Starts in the folder of the group's current location if that folder exists. Otherwise the dialog
// keeps the directory it already has, which may come from another group, as all three share one
// OpenDialog.
void TExternalsForm::Browse(int aIndex) {
  const QString location = Groups[static_cast<size_t>(aIndex)].Location->text().trimmed();
  const QString folder = location.isEmpty() ? QString() : QFileInfo(location).absolutePath();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) OpenDialog->setDirectory(folder);
  OpenDialog->selectFile(QString());
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  TakeBrowsedFile(aIndex, OpenDialog->selectedFiles().first().toStdString());
}

// windowHandle() is null until the native window exists, so the screen watch is connected here and
// not in the constructor.
void TExternalsForm::showEvent(QShowEvent* aEvent) {
  TQMBaseDialog::showEvent(aEvent);
  if (!dm) return;
  const auto replace = [this] { ReplaceButtonImageLists(*this, dm->GetScaledIcons(ScalePercentage(*this), true)); };
  replace();
  // The form can be shown more than once. The flag keeps screenChanged from being connected again,
  // while the icons are refreshed on each show.
  if (!fScreenWatched && windowHandle()) {
    fScreenWatched = true;
    connect(windowHandle(), &QWindow::screenChanged, this, replace);
  }
}

}  // namespace vc
