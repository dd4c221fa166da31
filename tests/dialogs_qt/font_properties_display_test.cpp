// How the font properties panel shows combined values, one table per kind
// of control over the four states (none, single, same, multiple). Each row
// starts from a control left in another state, as a refresh finds it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "dialogs/qt/font_properties_display.h"

namespace vc {
namespace {

using S = TCombinedProperty;
// The order matters: row i of each table below holds what is expected for kStates[i].
constexpr S kStates[] = {S::cpNone, S::cpSingle, S::cpSame, S::cpMultiple};

// What an edit should look like after a refresh; Hint is its placeholder text.
struct TEditShown {
  bool Enabled;
  const char* Text;
  const char* Hint;
};

// Spoils all three properties that ExpectShown reads, so a display function that forgets to set
// one is caught.
void Dirty(QLineEdit& aEdit) {
  aEdit.setEnabled(false);
  aEdit.setText(QStringLiteral("stale"));
  aEdit.setPlaceholderText(QStringLiteral("stale"));
}

void ExpectShown(const QLineEdit& aEdit, const TEditShown& aShown) {
  EXPECT_EQ(aEdit.isEnabled(), aShown.Enabled);
  EXPECT_EQ(aEdit.text().toStdString(), aShown.Text);
  EXPECT_EQ(aEdit.placeholderText().toStdString(), aShown.Hint);
}

TEST(FontPropertiesDisplay, EditsAndNumberBoxes) {
  const TEditShown strings[] = {{false, "", ""}, {true, "Bold", ""}, {true, "Bold", ""}, {true, "", "Multiple"}};
  const TEditShown numbers[] = {{false, "", ""}, {true, "-12.5", ""}, {true, "-12.5", ""}, {true, "", "Multiple"}};
  // A read-only box is never enabled. It still shows a common value, but gives no "Multiple" hint
  // for differing ones.
  const TEditShown readOnly[] = {{false, "", ""}, {false, "7", ""}, {false, "7", ""}, {false, "", ""}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    QLineEdit edit;
    Dirty(edit);
    // The value is filled in for all four states, so the none and multiple rows also prove that it
    // is ignored there.
    ShowCombinedString(edit, TCombinedString{kStates[i], "Bold"});
    ExpectShown(edit, strings[i]);
    Dirty(edit);
    ShowCombinedNumber(edit, TCombinedDouble{kStates[i], -12.5}, false);
    ExpectShown(edit, numbers[i]);
    Dirty(edit);
    ShowCombinedNumber(edit, TCombinedInteger{kStates[i], 7}, true);
    ExpectShown(edit, readOnly[i]);
  }
}

TEST(FontPropertiesDisplay, MemosCombosAndCheckBoxes) {
  // One row holds the expectations for three kinds of control, as they share the enabled state.
  struct TRow {
    bool Enabled;
    const char* MemoText;
    int Item;  // of the index combo with offset 1
    Qt::CheckState Check;
  };
  // Value 2 with offset 1 selects item 3, the last of four. Differing values select nothing and
  // leave the check box half ticked.
  const TRow rows[] = {{false, "", -1, Qt::Unchecked},
                       {true, "Note", 3, Qt::Checked},
                       {true, "Note", 3, Qt::Checked},
                       {true, "", -1, Qt::PartiallyChecked}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TRow& row = rows[i];
    QPlainTextEdit memo(QStringLiteral("stale"));
    ShowCombinedMemo(memo, TCombinedString{kStates[i], "Note"}, false);
    EXPECT_EQ(memo.isEnabled(), row.Enabled);
    EXPECT_EQ(memo.toPlainText().toStdString(), row.MemoText);
    // The hint is there for multiple values and absent in the other three states.
    EXPECT_EQ(memo.placeholderText().isEmpty(), kStates[i] != S::cpMultiple);
    // With the last argument true the memo is disabled and emptied in each state, even where a
    // common value exists.
    ShowCombinedMemo(memo, TCombinedString{kStates[i], "Note"}, true);
    EXPECT_FALSE(memo.isEnabled());
    EXPECT_TRUE(memo.toPlainText().isEmpty());

    QComboBox list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    list.setCurrentIndex(0);
    ShowCombinedComboIndex(list, TCombinedInteger{kStates[i], 2}, 1);
    EXPECT_EQ(list.isEnabled(), row.Enabled);
    EXPECT_EQ(list.currentIndex(), row.Item);
    EXPECT_EQ(list.placeholderText().isEmpty(), kStates[i] != S::cpMultiple);
    // An item beyond the list shows none.
    ShowCombinedComboIndex(list, TCombinedInteger{kStates[i], 9}, 1);
    // 9 + 1 = 10 lies past the four items.
    EXPECT_EQ(list.currentIndex(), -1);

    QComboBox text;
    text.setEditable(true);
    text.addItem(QStringLiteral("wght"));
    text.setCurrentIndex(0);
    // "opsz" is not in the list, so it can appear only as edit text, with no item selected.
    ShowCombinedComboString(text, TCombinedString{kStates[i], "opsz"});
    EXPECT_EQ(text.isEnabled(), row.Enabled);
    EXPECT_EQ(text.currentIndex(), -1);
    EXPECT_EQ(text.currentText().toStdString(), HasCommonValue(kStates[i]) ? "opsz" : "");

    QCheckBox check;
    check.setChecked(false);
    ShowCombinedCheck(check, TCombinedBoolean{kStates[i], true});
    EXPECT_EQ(check.isEnabled(), row.Enabled);
    EXPECT_EQ(check.checkState(), row.Check);
  }
}

// The button shows "+" and the number of other names, or "..." when there are none or nothing is
// selected.
TEST(FontPropertiesDisplay, NamesAndTheirButtons) {
  struct TRow {
    int32_t Others;
    bool Edit, Button;
    const char* Text;
    const char* Hint;
    const char* ButtonText;
  };
  // The button is enabled only for a single selection. With multiple values it still shows the
  // count, "+1", but stays disabled, and the count also adds "and Localized" to the hint. In the
  // none row the count of 4 is ignored.
  const TRow rows[] = {{4, false, false, "", "", "..."},
                       {4, true, true, "Bold", "", "+4"},
                       {0, true, false, "Bold", "", "..."},
                       {1, true, false, "", "Multiple and Localized", "+1"}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    QLineEdit edit;
    QToolButton button;
    Dirty(edit);
    TCombinedName name;
    name.fCombined = kStates[i];
    name.fValue = "Bold";
    name.fNonDefaultCount = rows[i].Others;
    ShowCombinedName(edit, button, name);
    ExpectShown(edit, {rows[i].Edit, rows[i].Text, rows[i].Hint});
    EXPECT_EQ(button.isEnabled(), rows[i].Button);
    EXPECT_EQ(button.text().toStdString(), rows[i].ButtonText);
  }
}

}  // namespace
}  // namespace vc
