#include "dialogs/qt/font_test_frm.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include <filesystem>

#include "dialogs_qt/dialogs_test_support.h"
#include "runtime/application_settings.h"
#include "support/oracle.h"
#include "support/private_fonts.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

std::string RunTool(const QString& aProgram, const QStringList& aArgs) {
  QProcess process;
  process.start(aProgram, aArgs);
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput()).toStdString();
}

std::string FcFamilies() { return RunTool(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")}); }

class FontTestWindow : public ::testing::Test {
protected:
  void SetUp() override { setenv("XDG_DATA_HOME", fs::path(fonts.Folder()).parent_path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }
  std::unique_ptr<TFontTestForm> Open() {
    auto form = std::make_unique<TFontTestForm>(settings);
    form->TheFontName = "DejaVu Sans";
    form->SamplesFileName = work.Path() + "/TextSamples.dat";
    form->Initialize();
    form->show();
    return form;
  }
  static void Wheel(QWidget* aWidget, int aDelta, Qt::KeyboardModifiers aModifiers) {
    const QPointF at(aWidget->width() / 2.0, aWidget->height() / 2.0);
    QWheelEvent event(at, aWidget->mapToGlobal(at), {}, QPoint(0, aDelta), Qt::NoButton, aModifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(aWidget, &event);
  }
  testing::TPrivateFonts fonts;
  testing::TTempFolder work{"vc-font-test"};
  TAppSettings settings;
};

TEST_F(FontTestWindow, SamplesSizeAndStylesPersist) {
  {
    auto form = Open();
    // First use: the six built-in samples, "Default" shown.
    ASSERT_EQ(form->cbSamples->count(), 6);
    EXPECT_EQ(form->cbSamples->currentText(), "Default");
    EXPECT_TRUE(form->meText->toPlainText().startsWith(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabc")));
    EXPECT_EQ(form->meText->font().pointSize(), 24);
    EXPECT_EQ(form->lblInfo->text().toStdString(),
              "While this Test Font dialog is open, you can also use your font in other software. The font has a "
              "temporary name: DejaVu Sans");
    // One typed character makes the text a free one.
    QTest::keyClick(form->meText, Qt::Key_X);
    EXPECT_EQ(form->cbSamples->currentIndex(), -1);
    EXPECT_EQ(form->TextSamples().ItemIndex(), -1);
    // A size outside 4 ... 512 leaves the font as it is.
    form->edSize->selectAll();
    QTest::keyClicks(form->edSize, "600");
    QTest::keyClick(form->edSize, Qt::Key_Return);
    EXPECT_EQ(form->edSize->value(), 600);
    EXPECT_EQ(form->meText->font().pointSize(), 24);
    form->edSize->selectAll();
    QTest::keyClicks(form->edSize, "30");
    QTest::keyClick(form->edSize, Qt::Key_Return);
    EXPECT_EQ(form->meText->font().pointSize(), 30);
    // Ctrl + wheel: one point per step, anywhere in the window; a plain
    // wheel is the controls' own.
    Wheel(form->meText->viewport(), 120, Qt::ControlModifier);
    Wheel(form->cbSamples, 120, Qt::ControlModifier);
    EXPECT_EQ(form->edSize->value(), 32);
    Wheel(form->meText->viewport(), -120, Qt::ControlModifier);
    EXPECT_EQ(form->edSize->value(), 31);
    Wheel(form->meText->viewport(), -120, {});
    EXPECT_EQ(form->edSize->value(), 31);
    form->acUnderline->trigger();
    form->acRightToLeft->trigger();
    EXPECT_TRUE(form->meText->font().underline());
    testing::SavePicture(*form, "vc-font-test.png");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    form->Finalize();
  }
  EXPECT_EQ(settings.PreviewFontSize, 31);
  EXPECT_TRUE(settings.FontTestUnderline);
  EXPECT_FALSE(settings.FontTestStrikeThrough);
  EXPECT_TRUE(settings.FontTestRightToLeftReadingOrder);
  auto form = Open();
  EXPECT_EQ(form->cbSamples->currentIndex(), -1);
  EXPECT_TRUE(form->meText->toPlainText().startsWith(QStringLiteral("xABCDEF")));
  EXPECT_EQ(form->meText->font().pointSize(), 31);
  EXPECT_TRUE(form->meText->font().underline());
  EXPECT_TRUE(form->acRightToLeft->isChecked());
  // Choosing a sample shows it.
  form->cbSamples->setCurrentIndex(2);
  emit form->cbSamples->activated(2);
  EXPECT_TRUE(form->meText->toPlainText().startsWith(QStringLiteral("The quick brown fox")));
  EXPECT_EQ(form->TextSamples().ItemIndex(), 2);
  // Add to Text Samples: titled with the first 20 characters.
  form->acAddToSamples->trigger();
  EXPECT_EQ(form->cbSamples->count(), 7);
  EXPECT_EQ(form->cbSamples->currentText(), "The quick brown fox ");
}

TEST_F(FontTestWindow, TemporaryResourceAndPrinting) {
  // DejaVu Sans under a family and PostScript name of its own.
  const std::string source = work.Path() + "/VL10001.ttf";
  ASSERT_EQ(testing::RunOracle("dialogs/oracle/make_fonts.py",
                               {"rename", testing::kDejaVuSans, source, "1,6,16", "VCFontTest"})
                .Status,
            0);
  const auto appFamilies = [] {
    QStringList families;
    for (const QString& family : QFontDatabase::families())
      if (family == QStringLiteral("VCFontTest")) families << family;
    return families;
  };
  TTemporaryFontResources resources;
  EXPECT_FALSE(resources.SetTemporaryFontResource(work.Path() + "/missing.ttf", true));
  EXPECT_TRUE(appFamilies().isEmpty());
  ASSERT_TRUE(resources.SetTemporaryFontResource(source, true));
  const std::string copy = resources.InstalledCopy(source);
  EXPECT_EQ(fs::path(copy).parent_path().parent_path(), fs::path(fonts.Folder()));
  EXPECT_NE(FcFamilies().find("VCFontTest"), std::string::npos);
  EXPECT_EQ(appFamilies().size(), 1);

  auto form = std::make_unique<TFontTestForm>(settings);
  form->TheFontName = "VCFontTest";
  form->SamplesFileName = work.Path() + "/TextSamples.dat";
  form->Initialize();
  form->show();
  EXPECT_EQ(QFontInfo(form->meText->font()).family(), "VCFontTest");
  const std::string pdf = work.Path() + "/test.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  form->PrintTo(printer);
  EXPECT_EQ(printer.docName(), "Vellumcraft -- Testing font");
  const std::string embedded = RunTool(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)});
  EXPECT_NE(embedded.find("VCFontTest"), std::string::npos) << embedded;
  form.reset();

  EXPECT_TRUE(resources.SetTemporaryFontResource(source, false));
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(FcFamilies().find("VCFontTest"), std::string::npos);
  EXPECT_TRUE(appFamilies().isEmpty());
  EXPECT_FALSE(resources.SetTemporaryFontResource(source, false));
}

}  // namespace
}  // namespace vc
