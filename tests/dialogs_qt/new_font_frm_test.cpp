// The new-font dialog as a user fills it: the family name is trimmed and
// OK waits for a non-blank one, the style gives the subfamily number, and
// the outlines choice starts from the setting and is stored by Finalize.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/qt/new_font_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "runtime/application_settings.h"

namespace vc {
namespace {

using testing::DriveModal;

// The radio button of the named group whose caption is aCaption.
QRadioButton* Radio(QWidget& aForm, const char* aGroup, const char* aCaption) {
  auto* group = aForm.findChild<QGroupBox*>(aGroup);
  if (!group) return nullptr;
  for (QRadioButton* r : group->findChildren<QRadioButton*>())
    if (r->text() == QString::fromUtf8(aCaption)) return r;
  return nullptr;
}

// Clicks the radio button on its indicator, as a user does.
void ClickRadio(QWidget& aForm, const char* aGroup, const char* aCaption) {
  QRadioButton* radio = Radio(aForm, aGroup, aCaption);
  ASSERT_NE(radio, nullptr) << aCaption;
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
  EXPECT_TRUE(radio->isChecked()) << aCaption;
}

TEST(NewFontForm, BlankNamesDisableOKAndTheNameComesBackTrimmed) {
  TAppSettings settings;
  TNewTrueTypeFontForm form;
  form.Initialize(settings);
  bool accepted = false;
  DriveModal(
      [&](QWidget& aForm) {
        auto* name = aForm.findChild<QLineEdit*>("edFamilyName");
        auto* ok = aForm.findChild<QPushButton*>("btnOK");
        ASSERT_TRUE(name && ok);
        EXPECT_EQ(name->text(), "My Font");
        // The dialog takes the focus once its window is active, which a loaded
        // machine may take a moment to report.
        EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }, 5000));
        EXPECT_TRUE(ok->isEnabled());
        name->selectAll();
        QTest::keyClicks(name, "   ");
        EXPECT_FALSE(ok->isEnabled());
        // Enter on a disabled OK closes nothing.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(aForm.isVisible());
        QTest::keyClicks(name, "Sans  ");
        EXPECT_TRUE(ok->isEnabled());
        ClickRadio(aForm, "rgFontStyle", "Bold Italic");
        QTest::mouseClick(Radio(aForm, "rgOutlineFormat", "&CFF / PostScript (cubic)"), Qt::LeftButton);
        testing::SavePicture(aForm, "vc-new-font.png");
        QTest::mouseClick(ok, Qt::LeftButton);
      },
      [&] { accepted = form.exec() == QDialog::Accepted; });
  ASSERT_TRUE(accepted);
  EXPECT_EQ(form.Generated_FontFamilyName, "Sans");
  EXPECT_EQ(form.edFamilyName->text(), "Sans");
  EXPECT_EQ(form.Generated_FontSubfamilyName, "Bold Italic");
  EXPECT_EQ(form.GetFontSubfamily(), 4);
  EXPECT_TRUE(form.rbCFF->isChecked());
}

TEST(NewFontForm, EachStyleGivesItsSubfamily) {
  const struct {
    const char* Caption;
    int Subfamily;
  } cases[] = {{"Regular", 1}, {"Italic", 2}, {"Bold", 3}, {"Bold Italic", 4}};
  TAppSettings settings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Caption);
    TNewTrueTypeFontForm form;
    form.Initialize(settings);
    DriveModal(
        [&](QWidget& aForm) {
          ClickRadio(aForm, "rgFontStyle", c.Caption);
          QTest::keyClick(aForm.findChild<QLineEdit*>("edFamilyName"), Qt::Key_Return);
        },
        [&] { EXPECT_EQ(form.exec(), QDialog::Accepted); });
    EXPECT_EQ(form.Generated_FontSubfamilyName, c.Caption);
    EXPECT_EQ(form.GetFontSubfamily(), c.Subfamily);
  }
  TNewTrueTypeFontForm unknown;
  unknown.Generated_FontSubfamilyName = "Black";
  EXPECT_EQ(unknown.GetFontSubfamily(), 1);
}

TEST(NewFontForm, OutlinesChoiceStartsFromTheSettingAndIsRemembered) {
  TAppSettings settings;
  ASSERT_FALSE(settings.NewFontIncludeOutlines);
  {
    TNewTrueTypeFontForm form;
    // The form's own default is "Include outlines"; the setting overrides it.
    EXPECT_TRUE(form.rbIncludeOutlines->isChecked());
    form.Initialize(settings);
    EXPECT_TRUE(form.rbDontIncludeOutlines->isChecked());
    DriveModal(
        [&](QWidget& aForm) {
          ClickRadio(aForm, "rgPredefinedOutlines", "Include outlines");
          QTest::mouseClick(aForm.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        },
        [&] { EXPECT_EQ(form.exec(), QDialog::Accepted); });
    form.Finalize();
    EXPECT_TRUE(settings.NewFontIncludeOutlines);
  }
  TNewTrueTypeFontForm again;
  again.Initialize(settings);
  EXPECT_TRUE(again.rbIncludeOutlines->isChecked());
  // The outline format is not remembered.
  EXPECT_TRUE(again.rbTrueType->isChecked());
  // Escape cancels.
  DriveModal([&](QWidget& aForm) { QTest::keyClick(&aForm, Qt::Key_Escape); },
             [&] { EXPECT_EQ(again.exec(), QDialog::Rejected); });
}

}  // namespace
}  // namespace vc
