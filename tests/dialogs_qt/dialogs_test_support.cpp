/*
 * Sets up the one QApplication of the test process and lets tests import fonts, operate modal
 * dialogs and wait for background work. Opening a modal dialog blocks the caller, so DriveModal
 * acts from a timer inside the dialog's event loop, and ChooseInFileDialog builds on it. PumpUntil
 * serves waits that have no dialog.
 */
#include "dialogs_qt/dialogs_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QCheckBox>
#include <QTest>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

#include "model/fontcontainer.h"
#include "model/model_test_support.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "runtime/threading_threadex.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

class DialogsEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps references to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "vc_test_dialogs_qt";
    static char* argv[] = {name, nullptr};
    EnsureReferenceData();  // also points the settings and data folders at a temporary folder
    fApp = new QApplication(argc, argv);
    TGarbageCollector::SetActive(false);
    InstallQtLocalization();
    fDm = new Tdm;
  }
  void TearDown() override {
    // Goes before the application, the reverse of the order of creation.
    delete fDm;
    delete fApp;
  }

private:
  QApplication* fApp = nullptr;
  Tdm* fDm = nullptr;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new DialogsEnvironment);

}  // namespace

std::unique_ptr<TFontContainer> ImportFont(const std::string& aPath) {
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  return font;
}

void DriveModal(const std::function<void(QWidget&)>& aDrive, const std::function<void()>& aOpen) {
  bool driven = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && clock.elapsed() < 5000) return;
    // Stopped before aDrive runs, because aDrive may open a nested event loop in which the timer
    // would fire again and drive twice.
    poll.stop();
    if (!modal) {
      ADD_FAILURE() << "no modal dialog appeared";
      return;
    }
    driven = true;
    aDrive(*modal);
  });
  poll.start();
  aOpen();
  // Reached with the timer still running when aOpen returned without a modal dialog being caught;
  // driven is then false and the test fails.
  poll.stop();
  EXPECT_TRUE(driven);
}

void ChooseInFileDialog(QAbstractButton* aButton, const std::string& aPath,
                        const std::function<void(QFileDialog&)>& aSeen) {
  DriveModal(
      [&](QWidget& aModal) {
        auto* dialog = qobject_cast<QFileDialog*>(&aModal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        if (aSeen) aSeen(*dialog);
        if (aPath.empty()) {
          dialog->reject();
          return;
        }
        // A focused name field would keep its text over the chosen file.
        if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
        dialog->selectFile(QString::fromStdString(aPath));
        // Invoked by name because QFileDialog::accept is protected.
        QMetaObject::invokeMethod(dialog, "accept");
      },
      [&] { QTest::mouseClick(aButton, Qt::LeftButton); });
}

void ClickCheckBox(QCheckBox* aBox) { QTest::mouseClick(aBox, Qt::LeftButton, {}, QPoint(8, aBox->height() / 2)); }

void SavePicture(QWidget& aWidget, const std::string& aName) {
  aWidget.grab().save(QDir::temp().filePath(QString::fromStdString(aName)));
}

bool PumpUntil(const std::function<bool()>& aDone, int aMilliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!aDone()) {
    // Checked only after aDone has said no, so a condition that already holds succeeds even with a
    // limit of 0.
    if (timer.elapsed() > aMilliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (TMainThreadSynchronizer::WaitForPending(10)) TMainThreadSynchronizer::CheckSynchronize();
  }
  return true;
}

}  // namespace vc::testing
