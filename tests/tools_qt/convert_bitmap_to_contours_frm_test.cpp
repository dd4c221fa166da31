// The raster import dialog and the image loaders, driven offscreen: zoom
// limits and zoom input, the small-image hint, the preview following the
// options, vector files, drops, the clipboard, and storing defaults.

#include "tools/qt/convert_bitmap_to_contours_frm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <fstream>

#include "platform/file_io.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "support/temp_folder.h"
#include "tools/bitmap_to_contours_conversion_unit.h"
#include "tools/qt/graphics_utils_ex.h"

namespace vc {
namespace {

// Starts the one QApplication that the widgets and the clipboard need, then drives the import
// dialog and the loaders through the ImportDialog fixture. The fixture collects message boxes in a
// list and gives each test its own settings and temporary folder. Forms opened in one test share
// those settings, so what one form stores is what the next one reads. The tests call
// RefreshTracingPreview and SmallImageTimer themselves instead of waiting for the dialog's timers.
class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "vc_test_tools_qt";
    static char* argv[] = {name, nullptr};
    fApp = new QApplication(argc, argv);
    // The forms install the translated Qt dialogs once per process; done
    // here first, so that each test's own dialog function stays in place.
    InstallQtLocalization();
  }
  void TearDown() override { delete fApp; }

private:
  QApplication* fApp = nullptr;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Message boxes are answered at once, so no test blocks on a modal window, and their texts are
// kept in fMessages in the order shown.
class ImportDialog : public ::testing::Test {
protected:
  void SetUp() override {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      fMessages.push_back(aMessage);
      return 1;
    });
  }
  void TearDown() override {
    // The installed function captures this fixture and would write to a destroyed object if it
    // outlived the test. The other two hooks may capture a test's local variables.
    SetMessageDlgFunction(nullptr);
    SetImportSmallImageWarning(nullptr);
    SetGraphicsBeepHook(nullptr);
  }
  // A PNG of a black bar (aBarWidth wide, centred) on white.
  std::string Png(const std::string& aName, int w, int h, int aBarWidth = 10) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // For a 100 x 100 image and a bar of 20 this inks columns 40 to 59 and rows 25 to 74.
    p.fillRect(w / 2 - aBarWidth / 2, h / 4, aBarWidth, h / 2, Qt::black);
    // Painting must end before the image is saved.
    p.end();
    const std::string path = fFolder.Path() + "/" + aName;
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
  }
  // The highest number of dark pixels in one row, which for a single bar is its width; 0 when
  // nothing is dark.
  static int InkWidth(const QLabel& aPreview) {
    const QImage image = aPreview.pixmap().toImage();
    int best = 0;
    for (int y = 0; y < image.height(); ++y) {
      int n = 0;
      for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
      best = std::max(best, n);
    }
    return best;
  }
  TAppSettings fSettings;
  testing::TTempFolder fFolder;
  std::vector<std::string> fMessages;
};

TEST_F(ImportDialog, ZoomLimitAndZoomInput) {
  TConvertBitmapToContoursForm form(fSettings);
  form.SetFilename(Png("big.png", 4000, 4000, 400));
  EXPECT_TRUE(form.lblResize->text().isEmpty());  // 100 % stays
  form.edZoomFactor->setEditText("400%");
  form.ApplyZoomText();
  form.RefreshTracingPreview();
  // 400% would make the image 16,000 pixels wide; the factor is cut to 1.9, which gives 7,600.
  EXPECT_EQ(form.lblResize->text().toStdString(), "Too large; using 190%");
  EXPECT_DOUBLE_EQ(form.UsedZoomFactor(), 1.9);

  TConvertBitmapToContoursForm small(fSettings);
  // The rows build on each other, as a refused text leaves the previous factor in force: "500%",
  // "0" and "abc" keep the 2.5 set by "250", and "-5" keeps 0.8. The percent sign is optional and
  // spaces around the number are ignored.
  const struct {
    const char* Text;
    double Factor;
  } rows[] = {{"250", 2.5}, {"500%", 2.5}, {"0", 2.5}, {"abc", 2.5}, {" 80% ", 0.8}, {"-5", 0.8}};
  for (const auto& row : rows) {
    QTest::keyClicks(small.edZoomFactor->lineEdit(), "");
    small.edZoomFactor->setEditText(row.Text);
    // Return takes the path of real keyboard input, where the form above called ApplyZoomText
    // directly.
    QTest::keyClick(small.edZoomFactor->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(small.ActualZoomFactor(), row.Factor) << row.Text;
  }
  // A refused text shows the factor again.
  EXPECT_EQ(small.edZoomFactor->currentText().toStdString(), "80.00%");
}

TEST_F(ImportDialog, SmallImageHintOnceAndNotWhenEnlarged) {
  int shown = 0;
  SetImportSmallImageWarning([&](QWidget*, const std::string& aTitle, const std::string&) {
    EXPECT_EQ(aTitle, "Small image detected");
    ++shown;
    return false;  // "Don't show this warning again"
  });
  {
    TConvertBitmapToContoursForm form(fSettings);
    form.SetFilename(Png("small.png", 150, 300));
    EXPECT_TRUE(form.tmrSmallImage.isActive());
    form.SmallImageTimer();
    // The first call turned the setting off through the false answer, so this one must stay
    // silent.
    form.SmallImageTimer();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(fSettings.WarnImportSmallImage);
  }
  // Switched on again, so that only the 200% zoom can explain why no hint appears.
  fSettings.WarnImportSmallImage = true;
  TConvertBitmapToContoursForm enlarged(fSettings);
  enlarged.edZoomFactor->setEditText("200%");
  enlarged.ApplyZoomText();
  enlarged.SetFilename(Png("small.png", 150, 300));
  enlarged.SmallImageTimer();
  EXPECT_EQ(shown, 1);
  // Without a warning installed the hint is skipped.
  SetImportSmallImageWarning(nullptr);
  TConvertBitmapToContoursForm plain(fSettings);
  plain.SetFilename(Png("small.png", 150, 300));
  plain.SmallImageTimer();
  // A hint that couldn't be shown mustn't count as the user declining it.
  EXPECT_TRUE(fSettings.WarnImportSmallImage);
}

TEST_F(ImportDialog, PreviewFollowsErodeAndDilate) {
  TConvertBitmapToContoursForm form(fSettings);
  form.Initialize();
  form.SetFilename(Png("bar.png", 100, 100, 20));
  EXPECT_EQ(InkWidth(*form.imDest), 20);
  EXPECT_TRUE(form.btnGenerate->isEnabled());
  form.cbDilateErode->setCurrentIndex(1);  // Dilate
  form.nbErode->setValue(2);
  // Changing an option only starts this timer; the preview is redrawn when it fires, or by the
  // direct call below.
  EXPECT_TRUE(form.tmApply.isActive());
  form.RefreshTracingPreview();
  // Dilating widens the light area, so the dark bar loses 2 pixels on each side: 20 - 2 * 2 = 16.
  // Eroding does the reverse and gives 24.
  EXPECT_EQ(InkWidth(*form.imDest), 16);
  form.cbDilateErode->setCurrentIndex(2);  // Erode
  form.RefreshTracingPreview();
  EXPECT_EQ(InkWidth(*form.imDest), 24);
  // The generated contours are as wide as the preview.
  TBitmapToContours tracer;
  tracer.ConversionBitmapOrg() = form.SourcePicture();
  form.ConfigureTracer(tracer, true);
  form.rgImportMode->button(1)->click();
  // Configured a second time so that the tracer takes over the import mode just clicked.
  form.ConfigureTracer(tracer, true);
  ASSERT_EQ(tracer.ExecuteWithoutMultiThreadingEx(), TProgressThreadState::tfCompleted);
  // Contour coordinates are scaled by the multiplier, so the 24 pixels are scaled the same way
  // before comparing.
  EXPECT_DOUBLE_EQ(tracer.CountoursBoundingRectangle().GetWidth(), 24 * tracer.Multiplier());
}

TEST_F(ImportDialog, FilesDropsAndClipboard) {
  TConvertBitmapToContoursForm form(fSettings);
  // No such file exists, so the refusal rests on the extension, whatever its case.
  EXPECT_FALSE(form.LoadImageFile(fFolder.Path() + "/drawing.SVG"));
  ASSERT_EQ(fMessages.size(), 1u);
  // rfind from position 0 is a starts-with test, leaving the rest of the message free.
  EXPECT_EQ(fMessages[0].rfind("You can't load vector based images here.", 0), 0u);
  EXPECT_TRUE(form.SourcePicture().Empty());

  // A dropped broken PNG shows the reader's error; nothing is loaded.
  const std::string good = Png("good.png", 64, 64);
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(good, bytes));
  const std::string broken = fFolder.Path() + "/broken.png";
  // Half the bytes keep the PNG header intact, so the file is recognised and fails only while its
  // pixels are decoded.
  ASSERT_TRUE(platform::WriteFileAtomic(broken, bytes.substr(0, bytes.size() / 2)));
  // The result tells whether a local file was found among the URLs, not whether it loaded: the web
  // address is passed over and the broken file still gives true.
  EXPECT_TRUE(form.DropFiles({QUrl("https://example.org/a.png"), QUrl::fromLocalFile(QString::fromStdString(broken))}));
  EXPECT_EQ(fMessages.size(), 2u);
  EXPECT_TRUE(form.SourcePicture().Empty());
  EXPECT_FALSE(form.DropFiles({QUrl("https://example.org/a.png")}));
  form.DropFiles({QUrl::fromLocalFile(QString::fromStdString(good)), QUrl::fromLocalFile(QString::fromStdString(broken))});
  EXPECT_EQ(form.SourcePicture().Width, 64);
  // No new message means the second file was never tried: only the first local file of a drop is
  // used.
  EXPECT_EQ(fMessages.size(), 2u);

  // The clipboard: without a picture, one beep and false.
  int beeps = 0;
  SetGraphicsBeepHook([&] { ++beeps; });
  QApplication::clipboard()->setText("no picture");
  TBitmap32 pasted;
  EXPECT_FALSE(PasteFromClipboard(pasted));
  EXPECT_EQ(beeps, 1);
  QImage picture(30, 20, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QApplication::clipboard()->setImage(picture);
  ASSERT_TRUE(PasteFromClipboard(pasted));
  EXPECT_EQ(pasted.Width, 30);
  EXPECT_EQ(pasted.Pixel(3, 3), 0xFFFFFFFFu);  // drawn on white
}

TEST_F(ImportDialog, LoadersRefuseDamagedAndHugeImages) {
  TBitmap32 b;
  EXPECT_THROW(LoadImageToBitmap(fFolder.Path() + "/missing.png", b), EReadException);
  // A PNG header declaring 100,000 x 100,000 pixels.
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(Png("tiny.png", 4, 4), bytes));
  // Writes v with the high byte first, as PNG stores numbers: 100000 becomes 00 01 86 A0.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = char((v >> (24 - 8 * k)) & 0xFF);
  };
  // Width and height follow the 8-byte signature and the 4-byte length and 4-byte type of the
  // first chunk, hence offsets 16 and 20.
  put32(16, 100000);
  put32(20, 100000);
  const std::string huge = fFolder.Path() + "/huge.png";
  ASSERT_TRUE(platform::WriteFileAtomic(huge, bytes));
  EXPECT_THROW(LoadImageToBitmap(huge, b), EReadException);
  // Other formats by content: a TIFF named .png still loads.
  QImage tiff(12, 8, QImage::Format_RGB32);
  tiff.fill(Qt::black);
  const std::string tiffPath = fFolder.Path() + "/really-a-tiff.png";
  ASSERT_TRUE(tiff.save(QString::fromStdString(tiffPath), "TIFF"));
  LoadImageToBitmap(tiffPath, b);
  EXPECT_EQ(b.Width, 12);
  EXPECT_EQ(b.Pixel(0, 0), 0xFF000000u);
}

TEST_F(ImportDialog, InitializeAndStoreDefaults) {
  fSettings.ImportImageErode = -3;
  fSettings.ImportImageThreshold = 300;  // clamped
  fSettings.ImportImageResize = 2.0;
  fSettings.ImportImageBitmapPositionOrigin = TBitmapPositionOrigin::bpoMidMid;
  {
    TConvertBitmapToContoursForm form(fSettings);
    form.Initialize();
    // The sign of the stored value selects the operation and its magnitude fills the spin box: -3
    // shows as "Dilate" with 3, and ErodeValue puts the sign back.
    EXPECT_EQ(form.cbDilateErode->currentText().toStdString(), "Dilate");
    EXPECT_EQ(form.nbErode->value(), 3);
    EXPECT_EQ(form.ErodeValue(), -3);
    EXPECT_EQ(form.TrackBarThreshold->value(), 255);
    EXPECT_TRUE(form.rbOrigins[4]->isChecked());
    EXPECT_EQ(form.edZoomFactor->currentText().toStdString(), "200.00%");
    form.cbDilateErode->setCurrentIndex(2);
    form.nbThreshold->setValue(100);
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);  // "Use as default" off: nothing stored
  }
  EXPECT_EQ(fSettings.ImportImageErode, -3);
  // With "Use as default" checked both buttons store the options, Cancel included. The erode
  // values 4 and 5 differ so that the second pass can't succeed on what the first one left in the
  // settings.
  for (QString button : {"btnCancel", "btnGenerate"}) {
    TConvertBitmapToContoursForm form(fSettings);
    form.Initialize();
    form.SetFilename(Png("bar.png", 50, 50));  // "Generate" is enabled by the first preview
    form.cbDilateErode->setCurrentIndex(2);
    form.nbErode->setValue(button == "btnCancel" ? 4 : 5);
    form.nbThreshold->setValue(100);
    form.rbOrigins[0]->setChecked(true);
    form.cbDefault->setChecked(true);
    QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    EXPECT_EQ(fSettings.ImportImageErode, button == "btnCancel" ? 4 : 5);
    EXPECT_EQ(fSettings.ImportImageThreshold, 100);
    EXPECT_EQ(fSettings.ImportImageResize, 2.0);  // the chosen factor
    // Origin button 0 stands for the top left, as button 4 stood for the middle above.
    EXPECT_EQ(fSettings.ImportImageBitmapPositionOrigin, TBitmapPositionOrigin::bpoLeftTop);
  }
}

}  // namespace
}  // namespace vc
