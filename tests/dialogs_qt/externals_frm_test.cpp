// The externals dialog as a user fills it: the six fields come from the
// settings and go back trimmed (blanks only become empty); browsing puts the
// chosen program into the location and its name without extension into the
// title, over a title typed before, and starts in the location's folder;
// cancelling the browse changes nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "dialogs/qt/externals_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "runtime/application_settings.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using testing::DriveModal;

void TypeInto(QLineEdit& aEdit, const QString& aText) {
  aEdit.setFocus();
  aEdit.selectAll();
  if (aText.isEmpty())
    QTest::keyClick(&aEdit, Qt::Key_Backspace);
  else
    QTest::keyClicks(&aEdit, aText);
}

TEST(ExternalsForm, FieldsComeFromTheSettingsAndGoBackTrimmed) {
  TAppSettings settings;
  settings.ExternalsTitle1 = "Inspector";
  settings.ExternalsLocation1 = "/usr/bin/inspector";
  settings.ExternalsTitle3 = "Old";
  settings.ExternalsLocation3 = "/opt/old";
  TExternalsForm form;
  form.Initialize(settings);
  form.show();
  EXPECT_EQ(form.findChild<QLineEdit*>("edTitle1")->text(), "Inspector");
  EXPECT_EQ(form.findChild<QLineEdit*>("edLocation1")->text(), "/usr/bin/inspector");
  EXPECT_EQ(form.findChild<QLineEdit*>("edTitle2")->text(), "");
  struct TCase {
    const char* Edit;
    const char* Typed;
  } cases[] = {{"edTitle1", "  Inspector 2 "}, {"edTitle2", "   "},         {"edLocation2", "\t/opt/tool  "},
               {"edTitle3", ""},              {"edLocation3", "   "}};
  for (const TCase& c : cases) TypeInto(*form.findChild<QLineEdit*>(c.Edit), QString::fromUtf8(c.Typed));
  form.Finalize();
  EXPECT_EQ(settings.ExternalsTitle1, "Inspector 2");
  EXPECT_EQ(settings.ExternalsLocation1, "/usr/bin/inspector");
  EXPECT_EQ(settings.ExternalsTitle2, "");
  EXPECT_EQ(settings.ExternalsLocation2, "/opt/tool");
  EXPECT_EQ(settings.ExternalsTitle3, "");
  EXPECT_EQ(settings.ExternalsLocation3, "");
  // What is typed is kept as typed, shell syntax included.
  TypeInto(*form.findChild<QLineEdit*>("edLocation1"), "/opt/a b; $(rm -rf x)/tool");
  form.Finalize();
  EXPECT_EQ(settings.ExternalsLocation1, "/opt/a b; $(rm -rf x)/tool");
}

TEST(ExternalsForm, BrowsingFillsLocationAndTitleFromTheChosenProgram) {
  testing::TTempFolder folder("vc-externals");
  const std::string tools = folder.Path() + "/tools";
  std::filesystem::create_directories(tools);
  const std::string program = tools + "/font-check.v2.sh";
  std::ofstream(program) << "#!/bin/sh\n";
  TAppSettings settings;
  settings.ExternalsLocation2 = tools + "/previous";
  TExternalsForm form;
  form.Initialize(settings);
  form.show();
  TypeInto(*form.Groups[1].Title, "My own title");

  // Cancelled: nothing changes.
  QString startFolder;
  DriveModal(
      [&](QWidget& aModal) {
        auto* dialog = qobject_cast<QFileDialog*>(&aModal);
        ASSERT_NE(dialog, nullptr);
        startFolder = dialog->directory().absolutePath();
        dialog->reject();
      },
      [&] { QTest::mouseClick(form.findChild<QToolButton*>("btnBrowse2"), Qt::LeftButton); });
  EXPECT_EQ(startFolder.toStdString(), tools);
  EXPECT_EQ(form.Groups[1].Title->text(), "My own title");
  EXPECT_EQ(form.Groups[1].Location->text().toStdString(), tools + "/previous");

  // Chosen: the path, and the name without folder and extension.
  DriveModal(
      [&](QWidget& aModal) {
        auto* dialog = qobject_cast<QFileDialog*>(&aModal);
        ASSERT_NE(dialog, nullptr);
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        dialog->selectFile(QString::fromStdString(program));
        QMetaObject::invokeMethod(dialog, "accept");
      },
      [&] { QTest::mouseClick(form.findChild<QToolButton*>("btnBrowse2"), Qt::LeftButton); });
  EXPECT_EQ(form.Groups[1].Location->text().toStdString(), program);
  EXPECT_EQ(form.Groups[1].Title->text(), "font-check.v2");
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  form.Finalize();
  EXPECT_EQ(settings.ExternalsTitle2, "font-check.v2");
  EXPECT_EQ(settings.ExternalsLocation2, program);
  form.grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / "vc-externals.png").string()));
}

}  // namespace
}  // namespace vc
