// The four small value dialogs of the font properties: the code-page and
// Unicode range check lists (sorting, bit numbers, every bit through OK),
// the axis-value pair on Inter's axes and the gasp range.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <array>
#include <string>

#include "dialogs/qt/add_gasp_frm.h"
#include "dialogs/qt/axis_value_multi_frm.h"
#include "dialogs/qt/code_page_range_frm.h"
#include "dialogs/qt/range_check_list.h"
#include "dialogs/qt/unicode_range_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "fontdata/os2_range_names.h"
#include "model/fontcontainer.h"
#include "model/gasp_ranges.h"
#include "runtime/kbl_dialogs.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

// Looks a row up by the bit number stored under Qt::UserRole, since a list sorted by name has no
// fixed relation between row and bit. Gives null when no row carries the bit, so the tests that
// click a single item assert it first.
QListWidgetItem* ItemOfBit(QListWidget& aList, int aBit) {
  for (int i = 0; i < aList.count(); ++i)
    if (aList.item(i)->data(Qt::UserRole).toInt() == aBit) return aList.item(i);
  return nullptr;
}

// Ticks an item as a user does: a click on its check box.
void ClickCheck(QListWidget& aList, QListWidgetItem& aItem) {
  // visualItemRect answers in viewport coordinates, so the row has to be scrolled into view before
  // its rectangle is of use for a click.
  aList.scrollToItem(&aItem);
  const QRect r = aList.visualItemRect(&aItem);
  // The box sits at the left end of the row: with a row 20 pixels high the click lands 12 pixels
  // in. The row's centre would hit the text, which selects the row but leaves the check state
  // alone.
  QTest::mouseClick(aList.viewport(), Qt::LeftButton, {}, QPoint(r.left() + r.height() / 2 + 2, r.center().y()));
}

TEST(CodePageRangeDialog, SortedCaseInsensitivelyWithTheirBits) {
  TCodePageRangeForm form;
  // The first word holds bits 0 to 31 and the second bits 32 to 63, so the top bit of the second
  // word is bit 63 (32 + 31).
  form.CodePageRanges = {0x00000001u, 0x80000000u};  // Latin 1, US
  form.Initialize(true);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Code Page Range Settings");
  ASSERT_EQ(form.clbRanges->count(), 64);
  // Comparing each neighbouring pair is enough to prove the order of the whole list; equal names
  // are allowed.
  for (int i = 1; i < form.clbRanges->count(); ++i)
    EXPECT_LE(QString::compare(form.clbRanges->item(i - 1)->text(), form.clbRanges->item(i)->text(),
                               Qt::CaseInsensitive),
              0);
  // Case-insensitive: "Macintosh ..." before "MS-DOS ..." (a plain code-unit
  // order puts the capital S first).
  const auto row = [&](const QString& aText) {
    for (int i = 0; i < form.clbRanges->count(); ++i)
      if (form.clbRanges->item(i)->text() == aText) return i;
    return -1;
  };
  EXPECT_LT(row("Macintosh Character Set (US Roman)"), row("MS-DOS Baltic"));
  EXPECT_EQ(ItemOfBit(*form.clbRanges, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(ItemOfBit(*form.clbRanges, 63)->checkState(), Qt::Checked);
  EXPECT_EQ(ItemOfBit(*form.clbRanges, 1)->checkState(), Qt::Unchecked);

  // The item named for bit 40 sets bit 8 of Range2.
  QListWidgetItem* item = ItemOfBit(*form.clbRanges, 40);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().toStdString(), kCodePageRangeNames[40]);
  ClickCheck(*form.clbRanges, *item);
  EXPECT_EQ(item->checkState(), Qt::Checked);
  testing::SavePicture(form, "code_page_ranges.png");
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), mrOk);
  EXPECT_EQ(form.CodePageRanges[0], 0x00000001u);
  // 0x80000000 with 1 << 8 added: the preset bit 63 survives beside the new bit 40, and bit 0
  // stays in the first word. OK must keep the ticks the user did not touch.
  EXPECT_EQ(form.CodePageRanges[1], 0x80000100u);
}

TEST(CodePageRangeDialog, EveryBitRoundTripsAndCancelKeepsTheRanges) {
  // A fresh form for each bit, compared as a whole array, shows a bit that lands in the wrong
  // place as well as one that is lost. Bit 33, for example, must give {0, 2}.
  for (int bit = 0; bit < 64; ++bit) {
    TCodePageRangeForm form;
    // The argument alternates with the bit number; the ranges written by OK must not depend on it.
    form.Initialize(bit % 2 == 0);
    ItemOfBit(*form.clbRanges, bit)->setCheckState(Qt::Checked);
    form.btnOK->click();
    std::array<uint32_t, 2> expected{};
    SetRangeBit(expected, bit, true);
    EXPECT_EQ(form.CodePageRanges, expected) << "bit " << bit;
  }
  TCodePageRangeForm form;
  // 5 and 6 are bits 0, 2, 33 and 34. All rows are unticked below, so a dialog that wrote its
  // state on Escape would leave {0, 0} here.
  form.CodePageRanges = {5, 6};
  form.Initialize(false);
  form.show();
  for (int i = 0; i < 64; ++i) form.clbRanges->item(i)->setCheckState(Qt::Unchecked);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.result(), mrCancel);
  EXPECT_EQ(form.CodePageRanges, (std::array<uint32_t, 2>{5, 6}));
}

TEST(UnicodeRangeDialog, NamesFollowTheVersionAndEveryBitRoundTrips) {
  const QString reserved = QString::fromUtf8(kReservedUnicodeSubRanges.data(), kReservedUnicodeSubRanges.size());
  for (int version = 0; version <= 4; ++version) {
    TUnicodeRangeForm form;
    form.OS2Version = version;
    form.Initialize(false);
    ASSERT_EQ(form.clbRanges->count(), 128);
    EXPECT_EQ(form.clbRanges->currentRow(), 0);
    int named = 0;
    for (int bit = 0; bit < 128; ++bit) {
      const QListWidgetItem* item = form.clbRanges->item(bit);
      // With this Initialize argument the row number equals the bit number. The lookup by
      // item(n.Bit) further down relies on it.
      EXPECT_EQ(item->data(Qt::UserRole).toInt(), bit);
      EXPECT_EQ(item->toolTip(), item->text());
      if (item->text() != reserved) ++named;
    }
    // The count and the loop after it complete each other: the loop proves that each named bit
    // shows its name, the count that no other row has one.
    EXPECT_EQ(static_cast<size_t>(named), UnicodeRangeNames(version).size()) << "version " << version;
    for (const TUnicodeRangeName& n : UnicodeRangeNames(version))
      EXPECT_EQ(form.clbRanges->item(n.Bit)->text().toStdString(), n.Name);
  }
  // Every bit, a reserved one of version 1 too, is written on OK.
  for (int bit = 0; bit < 128; ++bit) {
    TUnicodeRangeForm form;
    // bit % 5 runs through versions 0 to 4 and bit % 2 through both Initialize arguments, so all
    // ten pairs occur within the 128 bits.
    form.OS2Version = bit % 5;
    form.UnicodeRanges = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    form.Initialize(bit % 2 == 1);
    ItemOfBit(*form.clbRanges, bit)->setCheckState(Qt::Unchecked);
    form.btnOK->click();
    // The reverse of the code-page test: all bits start set and one is cleared, so a bit the
    // dialog fails to load or write back shows up. Bit 100 is bit 4 of the fourth word (3 * 32 +
    // 4), which must become 0xFFFFFFEF.
    std::array<uint32_t, 4> expected = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    SetRangeBit(expected, bit, false);
    EXPECT_EQ(form.UnicodeRanges, expected) << "bit " << bit;
  }
}

TEST(UnicodeRangeDialog, AReservedVersionOneBitCanBeChecked) {
  TUnicodeRangeForm form;
  form.OS2Version = 1;
  form.Initialize(true);
  form.show();
  QListWidgetItem* item = ItemOfBit(*form.clbRanges, 57);  // no name in version 1
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().toStdString(), kReservedUnicodeSubRanges);
  ClickCheck(*form.clbRanges, *item);
  testing::SavePicture(form, "unicode_ranges.png");
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  // 57 - 32 = 25: the tick goes to the second word even though the row has no name in this
  // version.
  EXPECT_EQ(form.UnicodeRanges, (std::array<uint32_t, 4>{0, 1u << 25, 0, 0}));
}

// Imports the font once for the suite. The static pointer owns it after release(), so
// TearDownTestSuite has to delete it; the dialogs get pointers to its axes and must not outlive
// it.
class AxisValueDialog : public ::testing::Test {
protected:
  static void SetUpTestSuite() { sFont = testing::ImportFont(testing::kInterVar).release(); }
  static void TearDownTestSuite() {
    delete sFont;
    sFont = nullptr;
  }
  static TFontContainer* sFont;
};

TFontContainer* AxisValueDialog::sFont = nullptr;

TEST_F(AxisValueDialog, WithoutAnAxisTheFirstAtItsDefaultAndAGivenPairUnchanged) {
  TVariationAxes& axes = sFont->VariationAxes();
  // The second dialog below takes Items(1), so the test stops here if the font has fewer than two
  // axes.
  ASSERT_GE(axes.Count(), 2);
  EXPECT_EQ(AxisValueMultiItemText(axes.Items(0)), "Weight (100 - 900)");

  TAxisValueMultiForm fresh;
  // The axis list has to be set before Initialize, which fills the combo box from it. The chosen
  // pair is read back after Finalize.
  fresh.VariationAxes = &axes;
  fresh.Initialize();
  fresh.show();
  EXPECT_EQ(fresh.cbAxis->count(), axes.Count());
  EXPECT_EQ(fresh.cbAxis->currentIndex(), 0);
  // 400 is the default of the weight axis, not its lower end 100.
  EXPECT_EQ(fresh.edValue->value(), 400);
  EXPECT_EQ(fresh.edValue->decimals(), 4);
  testing::SavePicture(fresh, "axis_value_multi.png");
  QTest::mouseClick(fresh.btnOK, Qt::LeftButton);
  fresh.Finalize();
  // Compares addresses: the result points to the font's own axis, not to a copy.
  EXPECT_EQ(fresh.VariationAxis, &axes.Items(0));
  EXPECT_EQ(fresh.Value, 400);

  TAxisValueMultiForm given;
  given.VariationAxes = &axes;
  given.VariationAxis = &axes.Items(1);
  given.Value = 75.5;
  given.Initialize();
  EXPECT_EQ(given.cbAxis->currentIndex(), 1);
  // The expected text goes through QLocale because the spin box uses the local decimal separator:
  // "75.5000" or "75,5000".
  EXPECT_EQ(given.edValue->text(), QLocale().toString(75.5, 'f', 4));
  given.btnOK->click();
  given.Finalize();
  EXPECT_EQ(given.VariationAxis, &axes.Items(1));
  // An exact comparison works because 75.5 has an exact binary form and fits into the four
  // decimals of the edit.
  EXPECT_EQ(given.Value, 75.5);

  // An axis the list does not hold: nothing selected, and none after OK.
  TVariationAxis stranger;
  TAxisValueMultiForm other;
  other.VariationAxes = &axes;
  other.VariationAxis = &stranger;
  other.Initialize();
  EXPECT_EQ(other.cbAxis->currentIndex(), -1);
  // The pointer to the unknown axis must not come back: with index -1 Finalize sets it to null.
  other.Finalize();
  EXPECT_EQ(other.VariationAxis, nullptr);
}

TEST(GaspRangeDialog, LimitsCaptionsAndFlags) {
  TGaspRanges none;
  TGaspRanges three;
  three.AddGaspRange(8, 2);
  three.AddGaspRange(16, 0x1F);  // bit 4 is no flag of the dialog
  three.AddGaspRange(0xFFFF, 15);
  struct Case {
    const char* Name;
    const TGaspRanges* Ranges;
    int Index;
    int32_t PresetLimit;
    const char* Caption;
    int32_t Limit;
    bool LimitEditable;
    int32_t Flags;
  };
  // Index -1 inserts, any other index edits that range. The preset limit counts only when
  // inserting after existing ranges; editing takes the limit of the range itself, as the presets
  // of 0 show. The limit is locked at 0xFFFF for the first range of a font and for the last one.
  const Case cases[] = {
      {"first range of a font", &none, -1, 20, "Insert Range", 0xFFFF, false, 0},
      {"new range after others", &three, -1, 20, "Insert Range", 20, true, 0},
      {"first of several", &three, 0, 0, "Edit Range", 8, true, 2},
      {"middle, flags above bit 3", &three, 1, 0, "Edit Range", 16, true, 0x0F},
      {"last of several", &three, 2, 0, "Edit Range", 0xFFFF, false, 15},
  };
  for (const Case& c : cases) {
    TAddGaspForm form;
    form.GaspRanges = c.Ranges;
    form.GaspRangeIndex = c.Index;
    form.RangeMaxPPEM = c.PresetLimit;
    form.Initialize();
    form.show();
    EXPECT_EQ(form.windowTitle(), c.Caption) << c.Name;
    EXPECT_EQ(form.edUpperLimit->value(), c.Limit) << c.Name;
    // A QSpinBox stops at 99 unless told otherwise, which would cut the larger limits.
    EXPECT_EQ(form.edUpperLimit->maximum(), 0xFFFF) << c.Name;
    EXPECT_EQ(form.edUpperLimit->isEnabled(), c.LimitEditable) << c.Name;
    EXPECT_EQ(form.cbGridfitting->isChecked(), (c.Flags & 1) != 0) << c.Name;
    EXPECT_EQ(form.cbGrayscale->isChecked(), (c.Flags & 2) != 0) << c.Name;
    EXPECT_EQ(form.cbSymmetricGridfit->isChecked(), (c.Flags & 4) != 0) << c.Name;
    EXPECT_EQ(form.cbSymmetricSmoothing->isChecked(), (c.Flags & 8) != 0) << c.Name;
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    form.Finalize();
    EXPECT_EQ(form.RangeMaxPPEM, c.Limit) << c.Name;
    // An untouched dialog must hand back what it showed. For the middle range 0x1F comes back as
    // 0x0F, since only the four check boxes make up the result.
    EXPECT_EQ(form.RangeGaspBehavior, c.Flags) << c.Name;
  }

  // Typed and ticked as a user does.
  TAddGaspForm form;
  form.GaspRanges = &three;
  form.GaspRangeIndex = 0;
  form.Initialize();
  form.show();
  // Without the selection the typed digits would join the 8 already in the field.
  form.edUpperLimit->selectAll();
  QTest::keyClicks(form.edUpperLimit, "12");
  // The range starts with flags 2, so only grayscale is ticked. This click adds 8 and the next one
  // takes the 2 away, which leaves 8.
  QTest::mouseClick(form.cbSymmetricSmoothing, Qt::LeftButton);
  QTest::mouseClick(form.cbGrayscale, Qt::LeftButton);
  testing::SavePicture(form, "gasp_range.png");
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), mrOk);
  form.Finalize();
  EXPECT_EQ(form.RangeMaxPPEM, 12);
  EXPECT_EQ(form.RangeGaspBehavior, 8);
  EXPECT_EQ(three.Items(0).RangeMaxPPEM, 8);  // the dialog changes no range
}

}  // namespace
}  // namespace vc
