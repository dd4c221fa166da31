// The new-pair, new-substitution and new-single dialogs driven by clicks
// and typing over DejaVu Sans' feature set: direction, existing entries,
// filters that keep or lose the selection, and the single dialog's
// refusals.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

#include "designer/qt/kerning_new_pair_frm.h"
#include "designer/qt/kerning_new_single_frm.h"
#include "designer/qt/list_box_glyph_painter.h"
#include "designer_qt/designer_qt_test_support.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"

namespace vc::testing {
namespace {

// Opens the dialogs on real lookup subtables, clicks list rows by their text and checks labels,
// selections, the OK button, messages and stored settings. PairDialog bundles a shown dialog with
// its own settings, while one feature set, made in the suite's set-up, is shared by the tests
// through a static, so a pair added by one test stays for those after it. FirstSubTable picks the
// subtable a dialog works on by dynamic type and an optional condition. It returns null when
// nothing fits, which callers check before use.
template <class TSub>
TSub* FirstSubTable(TOpenTypeFeatureSet& aSet, const std::function<bool(TSub&)>& aWanted = nullptr) {
  for (TAbstractFeatureSetLookup* l : aSet.Lookups())
    for (TAbstractFeatureSetLookupSub* s : l->SubTables())
      if (auto* sub = dynamic_cast<TSub*>(s); sub && (!aWanted || aWanted(*sub))) return sub;
  return nullptr;
}

// Clicks the row showing aText; false when none does.
bool ClickRow(QListWidget& aList, const QString& aText) {
  // MatchExactly compares case as well, so "A" does not find the row "a".
  const QList<QListWidgetItem*> found = aList.findItems(aText, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  // A row outside the view has a rectangle outside the viewport, and a click at its centre would
  // miss it.
  aList.scrollToItem(found[0]);
  QTest::mouseClick(aList.viewport(), Qt::LeftButton, {}, aList.visualItemRect(found[0]).center());
  // Reports the selection itself, so a click that reached no row also counts as a failure.
  return found[0]->isSelected();
}

// Empties the field and then sends one key at a time, so the edit passes through the empty text
// and every prefix. For "acute" it holds "", "a", "ac" and so on before the final filter.
void Type(QLineEdit& aEdit, const QString& aText) {
  aEdit.selectAll();
  QTest::keyClick(&aEdit, Qt::Key_Delete);
  QTest::keyClicks(&aEdit, aText);
}

// "-" stands for no selection, so a missing item shows up as a failed comparison instead of a null
// access.
std::string NameOf(const TKernListBoxItem* aItem) { return aItem ? aItem->Name() : "-"; }

// Settings is declared before Form and so outlives it. The dialog writes its filters back there in
// Finalize.
struct PairDialog {
  PairDialog(TAbstractFeatureSetLookupSub* aSub, TTextDirection aDirection) {
    Form = std::make_unique<TKerningNewPairForm>(nullptr, Settings, &SharedFont(kDejaVuSans), Set.get(), aSub);
    Form->TextDirection = aDirection;
    // The kinds go in before Initialize, so both lists start with glyph rows that ClickRow can
    // find by glyph name.
    Settings.OpenTypeDesignerPairKindFirst = 2;  // glyphs
    Settings.OpenTypeDesignerPairKindSecond = 2;
    Form->Initialize();
    Form->show();
    QApplication::processEvents();
  }
  QListWidget& Left() { return *Form->findChild<QListWidget*>("lbGlyphsLeft"); }
  QListWidget& Right() { return *Form->findChild<QListWidget*>("lbGlyphsRight"); }
  QPushButton& OK() { return *Form->findChild<QPushButton*>("btnOK"); }
  std::string Info() { return Form->findChild<QLabel*>("lblInformation")->text().toStdString(); }
  std::string Label(const char* aName) { return Form->findChild<QLabel*>(aName)->text().toStdString(); }

  // Static because the suite fills it once. It must be set before a PairDialog is constructed,
  // since the constructor hands Set.get() to the form.
  static inline std::unique_ptr<TOpenTypeFeatureSet> Set;
  TAppSettings Settings;
  std::unique_ptr<TKerningNewPairForm> Form;
};

class NewEntryDialogs : public ::testing::Test {
protected:
  static void SetUpTestSuite() { PairDialog::Set = WorkingCopy(kDejaVuSans); }
  // Frees the copy when the suite ends, not at static destruction.
  static void TearDownTestSuite() { PairDialog::Set.reset(); }
  TOpenTypeFeatureSet& Set() { return *PairDialog::Set; }
};

// A pair of two one-glyph classes, as glyph names.
std::pair<std::string, std::string> SinglePair(TGPOSPairLookupSub& aSub) {
  // Takes the first fitting pair, or two empty strings when there is none, so callers test
  // first.empty(). A class paired with itself is passed over, because swapping its sides would
  // change nothing and the direction could not be checked.
  for (const TGPOSPair* p : aSub.Items())
    if (p->ClassFirst()->IsSingleClass() && p->ClassSecond()->IsSingleClass() &&
        p->ClassFirst()->Glyphs().Count() == 1 && p->ClassSecond()->Glyphs().Count() == 1 &&
        p->ClassFirst() != p->ClassSecond())
      return {p->ClassFirst()->Glyphs()[0]->Name(), p->ClassSecond()->Glyphs()[0]->Name()};
  return {};
}

TEST_F(NewEntryDialogs, PairDialogOrdersByDirectionAndRefusesExistingPairs) {
  TGPOSPairLookupSub* sub = FirstSubTable<TGPOSPairLookupSub>(Set());
  ASSERT_NE(sub, nullptr);
  // The test needs a glyph-to-glyph pair. When the subtable has none, T with o is added, and the
  // second SinglePair call below then finds it.
  if (SinglePair(*sub).first.empty()) {
    // A pair of two one-glyph classes, as glyph-to-glyph kerning is held.
    TGlyphContainer* t = nullptr;
    TGlyphContainer* o = nullptr;
    ASSERT_TRUE(SharedFont(kDejaVuSans).GlyphByName("T", t) && SharedFont(kDejaVuSans).GlyphByName("o", o));
    sub->Items().Add(new TGPOSPair(&Set(), Set().GlyphClasses().ForceByGlyph(t), Set().GlyphClasses().ForceByGlyph(o)));
  }
  const auto [first, second] = SinglePair(*sub);

  struct TCase {
    const char* Name;
    TTextDirection Direction;
    const char* LeftLabel;
    const char* RightLabel;
  };
  // The same clicks run in both directions. Only the labels and the logical order are expected to
  // change.
  for (const TCase& c : {TCase{"left to right", TTextDirection::tdLeftToRight, "&First:", "&Second:"},
                         TCase{"right to left", TTextDirection::tdRightToLeft, "&Second:", "&First:"}}) {
    SCOPED_TRACE(c.Name);
    PairDialog d(sub, c.Direction);
    EXPECT_EQ(d.Form->windowTitle().toStdString(), "New Pair Adjustment");
    EXPECT_EQ(d.Label("lblLeft"), c.LeftLabel);
    EXPECT_EQ(d.Label("lblRight"), c.RightLabel);
    // Each list starts at its first row.
    EXPECT_EQ(d.Left().currentRow(), 0);
    EXPECT_EQ(d.Right().currentRow(), 0);
    // A on the left and B on the right: logical order by direction.
    ASSERT_TRUE(ClickRow(d.Left(), "A"));
    ASSERT_TRUE(ClickRow(d.Right(), "B"));
    // GetLeftSelected returns the logically first glyph, not the one in the left list. With A
    // clicked on the left and B on the right, right to left gives B as first and A as second.
    const bool rtl = c.Direction == TTextDirection::tdRightToLeft;
    EXPECT_EQ(NameOf(d.Form->GetLeftSelected()), rtl ? "B" : "A");
    EXPECT_EQ(NameOf(d.Form->GetRightSelected()), rtl ? "A" : "B");
    // The edit fields follow the lists as seen, so they read A and B in both directions.
    EXPECT_EQ(d.Form->findChild<QLineEdit*>("edLeftGlyph")->text().toStdString(), "A");
    EXPECT_EQ(d.Form->findChild<QLineEdit*>("edRightGlyph")->text().toStdString(), "B");
    // An existing pair of one-glyph classes, chosen as glyphs, is refused
    // (placed by the direction).
    ASSERT_TRUE(ClickRow(d.Left(), QString::fromStdString(rtl ? second : first)));
    ASSERT_TRUE(ClickRow(d.Right(), QString::fromStdString(rtl ? first : second)));
    EXPECT_FALSE(d.OK().isEnabled());
    EXPECT_EQ(d.Info(), "The current selection already exists.");
    // The reverse order is a new pair (unless it is kerned too).
    ASSERT_TRUE(ClickRow(d.Left(), "I"));
    ASSERT_TRUE(ClickRow(d.Right(), "I"));
    EXPECT_TRUE(d.OK().isEnabled());
    EXPECT_EQ(d.Info(), "");
  }
}

TEST_F(NewEntryDialogs, PairDialogFiltersKeepTheSelectionWhileListed) {
  TGPOSPairLookupSub* sub = FirstSubTable<TGPOSPairLookupSub>(Set());
  ASSERT_NE(sub, nullptr);
  PairDialog d(sub, TTextDirection::tdLeftToRight);
  ASSERT_TRUE(ClickRow(d.Left(), "Aacute"));
  QLineEdit& filter = *d.Form->findChild<QLineEdit*>("edFilterLeft");
  // "Aacute" contains "acute", so its row stays listed and the selection has to survive the
  // refill.
  Type(filter, "acute");
  EXPECT_EQ(NameOf(d.Form->GetLeftSelected()), "Aacute");
  EXPECT_LT(d.Left().count(), 100);
  for (int i = 0; i < d.Left().count(); ++i) EXPECT_TRUE(d.Left().item(i)->text().contains("acute"));
  // The selection no longer listed: the first row.
  Type(filter, "grave");
  ASSERT_GT(d.Left().count(), 0);
  EXPECT_EQ(d.Left().currentRow(), 0);
  // Checks that the reported item moved along with the current row and is not the old Aacute.
  EXPECT_EQ(NameOf(d.Form->GetLeftSelected()), d.Left().item(0)->text().toStdString());
  // Nothing matches: empty list, OK off, no information.
  Type(filter, "zzzz");
  EXPECT_EQ(d.Left().count(), 0);
  EXPECT_EQ(d.Form->GetLeftSelected(), nullptr);
  EXPECT_FALSE(d.OK().isEnabled());
  EXPECT_EQ(d.Info(), "");
  EXPECT_EQ(d.Form->findChild<QLineEdit*>("edLeftGlyph")->text().toStdString(), "");
  // The Kind and the filters are remembered after OK.
  d.Form->findChild<QComboBox*>("cbKindRight")->setCurrentIndex(1);
  // Called directly because OK is off while the left list is empty. The settings are stored all
  // the same.
  d.Form->Finalize();
  // With left to right, the left filter is stored as First and the right kind as Second.
  EXPECT_EQ(d.Settings.OpenTypeDesignerPairFilterFirst, "zzzz");
  EXPECT_EQ(d.Settings.OpenTypeDesignerPairKindSecond, 1);
  // Classes only: every row is a class.
  for (int i = 0; i < d.Right().count(); ++i) EXPECT_TRUE(d.Right().item(i)->text().startsWith('@'));
  SavePicture(*d.Form, "kerning_new_pair.png");
}

TEST_F(NewEntryDialogs, SubstitutionDialogRefusesAnExistingInput) {
  TAbstractGSUBSimpleLookupSub* sub = FirstSubTable<TAbstractGSUBSimpleLookupSub>(
      Set(), [](TAbstractGSUBSimpleLookupSub& s) {
        // The first entry must have exactly one input that stands for a single glyph, so that its
        // name is a row in the glyph list.
        return s.Items().Count() > 0 && s.Items()[0]->Input().Count() == 1 && s.Items()[0]->Input()[0]->IsSingleClass();
      });
  ASSERT_NE(sub, nullptr);
  const std::string input = sub->Items()[0]->Input()[0]->Glyphs()[0]->Name();
  PairDialog d(sub, TTextDirection::tdRightToLeft);  // no effect on substitutions
  EXPECT_EQ(d.Form->windowTitle().toStdString(), "New Substitution");
  EXPECT_EQ(d.Label("lblLeft"), "&Input:");
  EXPECT_EQ(d.Label("lblRight"), "&Output:");
  ASSERT_TRUE(ClickRow(d.Left(), QString::fromStdString(input)));
  // The output is an arbitrary glyph, since the refusal depends on the input alone.
  ASSERT_TRUE(ClickRow(d.Right(), "A"));
  // Right to left would swap a pair, but here the left list is still reported as the input.
  EXPECT_EQ(NameOf(d.Form->GetLeftSelected()), input);
  EXPECT_FALSE(d.OK().isEnabled());
  EXPECT_EQ(d.Info(), "The current selection already exists.");
}

TEST_F(NewEntryDialogs, SingleDialogRefusesWhatItsSubtablesHold) {
  TAppSettings settings;
  settings.OpenTypeDesignerSingleKind = 0;
  // Builds a condition for FirstSubTable. Both lists must hold something, because the cases below
  // index Marks()[0] and Bases()[0].
  const auto ofKind = [](TLookupKind aKind) {
    return [aKind](TGPOSXXXLookupSub& s) {
      return s.Parent()->GetLookupKind() == aKind && s.Marks().Count() > 0 && s.Bases().Count() > 0;
    };
  };
  TGPOSXXXLookupSub* mark = FirstSubTable<TGPOSXXXLookupSub>(Set(), ofKind(lkGPOSMarkToBase));
  ASSERT_NE(mark, nullptr);
  // Precondition of the third case: a base class that was also in the mark list would be refused
  // there.
  ASSERT_FALSE(mark->Marks().Contains(mark->Bases()[0]));
  // DejaVu's mark-to-mark subtable attaches a class of marks to itself: the
  // one class object is its base and its mark list.
  TGPOSXXXLookupSub* markToMark = FirstSubTable<TGPOSXXXLookupSub>(Set(), ofKind(lkGPOSMarkToMark));
  ASSERT_NE(markToMark, nullptr);
  ASSERT_TRUE(markToMark->Marks().Contains(markToMark->Bases()[0]));
  // A single subtable adjusting one class.
  TGPOSSingleLookupSub* single = FirstSubTable<TGPOSSingleLookupSub>(Set());
  // An empty Message means the dialog must accept. A null Sub means the mark-to-base subtable is
  // used.
  struct TCase {
    const char* Name;
    TGlyphClass* Choose;
    bool SetSingle, SetMark, SetBase;
    const char* Message;
    TGPOSXXXLookupSub* Sub = nullptr;
  };
  std::vector<TCase> cases = {
      {"mark held", mark->Marks()[0], false, true, false, "This mark glyph/group already exists."},
      {"base held", mark->Bases()[0], false, false, true, "This base glyph/group already exists."},
      {"base class in the mark check", mark->Bases()[0], false, true, false, ""},
      {"class in both lists", markToMark->Bases()[0], false, true, false, "This mark glyph/group already exists.",
       markToMark},
  };
  // The single case is added only when such a subtable with an entry exists. The other cases run
  // either way.
  if (single && single->Items().Count() > 0)
    cases.push_back({"single held", single->Items()[0]->GlyphClass(), true, false, false,
                     "This glyph/group already exists."});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKerningNewSingleForm form(nullptr, settings, &SharedFont(kDejaVuSans), &Set());
    // Each case sets one of the three subtables and leaves the others null, which selects the
    // check that OK makes.
    form.fSubSingle = c.SetSingle ? single : nullptr;
    TGPOSXXXLookupSub* sub = c.Sub ? c.Sub : mark;
    form.fSubMark = c.SetMark ? sub : nullptr;
    form.fSubBase = c.SetBase ? sub : nullptr;
    form.Initialize(TKerningNewSingleFormStyle::knsfSingleEntry, false, false);
    form.SetSelected(c.Choose);
    // Without a selection OK would complain about that instead, and the case would not reach the
    // check for existing entries.
    ASSERT_NE(form.GetSelected(), nullptr);
    form.show();
    // Created before the click so that it collects what OK reports.
    TScriptedMessages messages;
    QTest::mouseClick(form.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    // A refusal leaves the dialog open. Acceptance shows no message and ends with mrOk.
    if (*c.Message) {
      EXPECT_EQ(messages.Messages, std::vector<std::string>{c.Message});
      EXPECT_TRUE(form.isVisible());
    } else {
      EXPECT_TRUE(messages.Messages.empty());
      EXPECT_EQ(form.result(), mrOk);
    }
  }
}

TEST_F(NewEntryDialogs, SingleDialogWithoutSelectionSaysSoAndDoubleClickAccepts) {
  TAppSettings settings;
  // Stored before the dialog exists, so the list is already empty when it opens and OK has nothing
  // to accept.
  settings.OpenTypeDesignerSingleFilter = "zzzz";
  TKerningNewSingleForm form(nullptr, settings, &SharedFont(kDejaVuSans), &Set());
  form.SetGlyphType(TFilterGlyphType::fgtMark);
  form.Initialize(TKerningNewSingleFormStyle::knsfItemSelect, false, false);
  form.show();
  EXPECT_EQ(form.windowTitle().toStdString(), "Select Glyph or Class");
  EXPECT_EQ(form.findChild<QComboBox*>("cbGlyphType")->currentText().toStdString(), "Mark");
  QListWidget& list = *form.findChild<QListWidget*>("lbGlyphs");
  EXPECT_EQ(list.count(), 0);
  {
    TScriptedMessages messages;
    QTest::mouseClick(form.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    EXPECT_EQ(messages.Messages, std::vector<std::string>{"No item selected."});
  }
  // Replaces the Mark glyph type set above before the new filter is typed.
  form.findChild<QComboBox*>("cbGlyphType")->setCurrentIndex(0);
  Type(*form.findChild<QLineEdit*>("edFilter"), "acute");
  ASSERT_GT(list.count(), 0);
  // Nothing was selected in the empty list, so the refill has to choose the first row itself.
  EXPECT_EQ(list.currentRow(), 0);
  // Stores the filter but leaves the form usable, and the double click below works on the same
  // dialog.
  form.Finalize();
  EXPECT_EQ(settings.OpenTypeDesignerSingleFilter, "acute");
  SavePicture(form, "kerning_new_single.png");
  // The rows are drawn by the designer's class painter.
  auto* painter = qobject_cast<TListBoxGlyphPainterSingleGroup*>(list.itemDelegate());
  ASSERT_NE(painter, nullptr);
  EXPECT_GT(painter->DrawnRows(), 0);
  const QRect row = list.visualItemRect(list.item(0));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
  // OK is not pressed again here, so mrOk can only come from the double click.
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(form.result(), mrOk);
}

}  // namespace
}  // namespace vc::testing
