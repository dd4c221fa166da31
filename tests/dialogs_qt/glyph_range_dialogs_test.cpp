// The glyph-range dialogs driven through the document's slots as a user
// drives them: Paste Special's control states and the words they give,
// Insert Glyphs' pages, ranges, repeated names, limits, malformed lines,
// positions and name completion, the glyph picker's selection rules and
// filters, and Used By on a composite fixture and on DejaVu Sans.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <set>
#include <sstream>

#include "dialogs/qt/glyph_range_dialogs.h"
#include "dialogs/qt/insert_glyphs_frm.h"
#include "dialogs/qt/paste_special_frm.h"
#include "dialogs/qt/select_composite_glyph_member_frm.h"
#include "dialogs/qt/used_by_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "document/clipboard_import_slots.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "fontdata/glyph_tags.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/utils_numbers.h"
#include "support/oracle.h"
#include "views/qt/glyph_list_view.h"

namespace vc {
namespace {

using GP = TGlyphPropertyFlag;
using V = std::vector<std::string>;

// Message boxes answered at once, their texts kept.
struct TShownMessages {
  // Texts in the order the boxes came up, so a test can compare the whole list and catch a surplus
  // message as well as a missing one.
  std::vector<std::string> Shown;
  TShownMessages() {
    // The handler is global and captures this object, so it must not stay set longer than the
    // object lives; the destructor puts an empty function in its place. Returning 1 answers at
    // once, without a box that would block the test.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Shown.push_back(aMessage);
      return 1;
    });
  }
  ~TShownMessages() { SetMessageDlgFunction({}); }
};

// Looks a child up by object name, for tests that see the dialog as a plain QWidget. A missing
// child is recorded as a failure and null is still returned, because EXPECT, unlike ASSERT, does
// not leave the function.
template <class T>
T* Find(QWidget& aForm, const char* aName) {
  T* widget = aForm.findChild<T*>(aName);
  EXPECT_NE(widget, nullptr) << aName;
  return widget;
}

// Clicks 8 pixels from the left edge, not in the middle: a check box or radio button reacts on its
// indicator and label, and in a widget stretched wider than its text the centre can lie outside
// both.
void Click(QWidget* aWidget) { QTest::mouseClick(aWidget, Qt::LeftButton, {}, QPoint(8, aWidget->height() / 2)); }

// Sets a check box by clicking it when it is not as wanted.
void SetBox(QCheckBox* aBox, bool aChecked) {
  // Going through a click runs the same handlers a user would set off, which setChecked on a box
  // already in that state would not. The ASSERT below leaves this helper, not the test that called
  // it.
  if (aBox->isChecked() != aChecked) Click(aBox);
  ASSERT_EQ(aBox->isChecked(), aChecked) << aBox->objectName().toStdString();
}

// ---------------------------------------------------------------- paste special

// Every data box on but the name and the OT class, code points off.
void FullSettings(TAppSettings& aSettings) {
  // Setting is a pointer to a member of TAppSettings, so the loop turns on the setting behind
  // every box of the table. The name and class settings have to be switched off after it, or the
  // loop would turn them on again.
  for (const TPasteGlyphBox& box : kPasteGlyphBoxes) aSettings.*box.Setting = true;
  aSettings.PasteSpecialGlyphName = false;
  aSettings.PasteSpecialGlyphOTType = false;
  aSettings.PasteSpecialAllLayers = true;
  aSettings.PasteSpecialCodepoints = false;
  // Two metric boxes are stored as checked; with the metrics group on, the form reports them as
  // 0x05.
  aSettings.PasteSpecialMetricsOption = 0x01 | 0x04;
}

// Each row stores settings, builds the form from them, optionally acts as the user, and then names
// the three words the form must give.
TEST(PasteSpecialForm, ControlStatesGiveTheirWords) {
  // Stored runs before the form exists and User after it is shown. User may be empty, for a row
  // that checks what the stored settings give by themselves.
  struct TRow {
    const char* Name;
    std::function<void(TAppSettings&)> Stored;
    std::function<void(TPasteSpecialForm&)> User;
    uint16_t Glyph;
    uint8_t Metrics;
    int32_t Character;
  };
  // The rows differ from 0x3FE9 by the bits of the control they touch. Turning all layers off
  // swaps bit 0x01 for 0x02 (0x3FEA), outline off clears both bits of 0x0060 (0x3F89), and the
  // name box adds 0x0004 (0x3FED). The character word is 0 while code points are off, and also
  // when the stored option is 5, which selects no choice; stored option 1 gives 2.
  const TRow rows[] = {
      {"everything but name and class", FullSettings, {}, 0x3FE9, 0x05, 0},
      {"all layers off", FullSettings, [](TPasteSpecialForm& f) { SetBox(f.cbAllLayers, false); }, 0x3FEA, 0x05, 0},
      {"outline off drops decompose", FullSettings,
       [](TPasteSpecialForm& f) { SetBox(f.GlyphBox(GP::gpOutline), false); }, 0x3FE9 & ~0x0060, 0x05, 0},
      {"metrics off", FullSettings, [](TPasteSpecialForm& f) { SetBox(f.GlyphBox(GP::gpMetrics), false); },
       0x3FE9 & ~0x0100, 0, 0},
      {"code points without a choice", [](TAppSettings& s) { FullSettings(s); s.PasteSpecialCodepointsOption = 5; },
       [](TPasteSpecialForm& f) { SetBox(f.cbCodepoints, true); }, 0x3FE9, 0x05, 0},
      {"code points overrule", [](TAppSettings& s) { FullSettings(s); s.PasteSpecialCodepointsOption = 1; },
       [](TPasteSpecialForm& f) { SetBox(f.cbCodepoints, true); }, 0x3FE9, 0x05, 2},
      {"code points add, by click", FullSettings,
       [](TPasteSpecialForm& f) {
         // Has to come before the radio button: the code point panel is disabled while this box is
         // off, and a disabled button ignores the click, which would leave the word without the 3
         // expected here.
         SetBox(f.cbCodepoints, true);
         Click(f.rbAddCodepoints);
       },
       0x3FE9, 0x05, 3},
      {"name and all metric boxes", FullSettings,
       [](TPasteSpecialForm& f) {
         // Four more metric boxes join the stored pair, so the metrics word grows from 0x05 to
         // 0x3F.
         SetBox(f.GlyphBox(GP::gpfName), true);
         for (auto flag : {TMetricsPropertyFlag::mpRSB, TMetricsPropertyFlag::mpTSB, TMetricsPropertyFlag::mpBSB,
                           TMetricsPropertyFlag::mpAH})
           SetBox(f.MetricsBox(flag), true);
       },
       0x3FED, 0x3F, 0},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // Fresh settings for each row, declared before the form that is built on them, so they outlive
    // it and no row sees what an earlier one stored.
    TAppSettings settings;
    row.Stored(settings);
    TPasteSpecialForm form(settings);
    form.Initialize(false);
    form.show();
    if (row.User) row.User(form);
    EXPECT_EQ(form.GetPasteGlyphOption(), row.Glyph);
    EXPECT_EQ(form.GetPasteMetricsOption(), row.Metrics);
    EXPECT_EQ(form.GetPasteCharacterOption(), row.Character);
    // The document's sets carry the same bits.
    const TPasteSpecialChoice choice = form.Choice();
    // Choice() is what the document receives. Comparing raw bits ties its sets to the three words
    // above, so a flag renumbered on one side shows up here.
    EXPECT_EQ(choice.GlyphOptions.Bits(), row.Glyph);
    EXPECT_EQ(choice.MetricsOptions.Bits(), row.Metrics);
    EXPECT_EQ(static_cast<int32_t>(choice.CharacterOption), row.Character);
  }
}

TEST(PasteSpecialForm, PanelsFollowTheirBoxesAndMetricsOffIsStored) {
  TAppSettings settings;
  FullSettings(settings);
  // Stored destination 2 opens as "same name" with non-matching glyphs added. The clicks further
  // down turn it into new glyphs that ignore matching ones, which Finalize stores as 4.
  settings.PasteSpecialDestination = 2;
  {
    // The inner block ends this form's life before the settings are read and a second form is
    // built on them.
    TPasteSpecialForm form(settings);
    form.Initialize(true);
    form.show();
    EXPECT_TRUE(form.rbGlyphsSameName->isChecked());
    EXPECT_TRUE(form.cbAddNonMatching->isChecked());
    EXPECT_EQ(form.GetPasteDestination(), TPasteDestination::pdGlyphsSameNameAndNonMatching);
    EXPECT_FALSE(form.cbIgnoreMatching->isEnabled());
    // The two destination buttons each own one option box: choosing new glyphs disables the add
    // box and enables the ignore box, which must be enabled before it can be clicked.
    Click(form.rbNewGlyphs);
    EXPECT_FALSE(form.cbAddNonMatching->isEnabled());
    EXPECT_TRUE(form.cbIgnoreMatching->isEnabled());
    SetBox(form.cbIgnoreMatching, true);
    EXPECT_EQ(form.GetPasteDestination(), TPasteDestination::pdNewGlyphsAndIgnoreMatching);
    EXPECT_FALSE(form.pnlCodepoints->isEnabled());
    EXPECT_TRUE(form.GlyphBox(GP::gpOutlineDecomposed)->isEnabled());
    SetBox(form.GlyphBox(GP::gpOutline), false);
    EXPECT_FALSE(form.GlyphBox(GP::gpOutlineDecomposed)->isEnabled());
    EXPECT_TRUE(form.pnlMetrics->isEnabled());
    SetBox(form.GlyphBox(GP::gpMetrics), false);
    EXPECT_FALSE(form.pnlMetrics->isEnabled());
    EXPECT_FALSE(form.MetricsBox(TMetricsPropertyFlag::mpORG)->isVisible());
    testing::SavePicture(form, "paste_special.png");
    // Nothing calls this for a form used without the slot, so the test does; the settings checked
    // after the block are the ones it writes.
    form.Finalize();
  }
  EXPECT_EQ(settings.PasteSpecialDestination, 4);
  // Individual metric boxes are stored through the group: with the group off the mask is written
  // as 0, whatever the boxes show. Decompose is handled differently and keeps its own state while
  // outline is off.
  EXPECT_EQ(settings.PasteSpecialMetricsOption, 0);
  EXPECT_FALSE(settings.PasteSpecialOutlineData);
  EXPECT_TRUE(settings.PasteSpecialOutlineDecompose);  // the box kept its state
  // The next opening starts with every metric box unchecked.
  settings.PasteSpecialMetrics = true;
  TPasteSpecialForm again(settings);
  again.Initialize(false);
  // The group itself is on again, but the stored mask is 0, so no single metric box may come up
  // checked.
  for (const TPasteMetricsBox& box : kPasteMetricsBoxes)
    EXPECT_FALSE(again.MetricsBox(box.Flag)->isChecked()) << box.Caption;
}

TEST(PasteSpecialForm, CancelStoresNothingThroughTheSlot) {
  TAppSettings settings;
  FullSettings(settings);
  TDocumentFormsRestorer restore;
  InstallGlyphRangeDialogs(settings, nullptr, {});
  TPasteSpecialChoice choice;
  // Starts as true so that the false expected after Cancel has to come from the slot.
  bool answer = true;
  // DriveModal runs its second argument, which opens the dialog and blocks, and lets the first
  // work on the dialog while it is open.
  testing::DriveModal(
      [](QWidget& aForm) {
        SetBox(Find<QCheckBox>(aForm, "cbAllLayers"), false);
        Click(Find<QPushButton>(aForm, "btnCancel"));
      },
      [&] { answer = PasteSpecialDialog()(false, choice); });
  EXPECT_FALSE(answer);
  // The box was switched off in the dialog, but Cancel left the stored setting as it was.
  EXPECT_TRUE(settings.PasteSpecialAllLayers);
  testing::DriveModal([](QWidget& aForm) { Click(Find<QPushButton>(aForm, "btnOK")); },
                      [&] { answer = PasteSpecialDialog()(false, choice); });
  EXPECT_TRUE(answer);
  // The second opening is accepted untouched. Had the cancelled change survived, the layer bits
  // would make this 0x3FEA.
  EXPECT_EQ(choice.GlyphOptions.Bits(), 0x3FE9u);
  EXPECT_EQ(choice.MetricsOptions.Bits(), 0x05u);
  // The installed dialog works on the settings local to this test, so the global slot is emptied
  // before they go out of scope.
  RegisterPasteSpecialDialog({});
}

// ---------------------------------------------------------------- insert glyphs

class InsertGlyphs : public ::testing::Test {
protected:
  // Builds a font of twelve named glyphs: ".notdef" is 0, "A" is 1 and "K" is 11, so a glyph
  // appended to it gets index 12. The additions are bracketed by one update, and the dialogs are
  // installed on the fixture's own settings.
  void SetUp() override {
    TFontContainer& font = Font();
    font.GlobalMetrics().fUnitsPerEm = 1000;
    font.ForceDefaultInstance();
    font.BeginUpdate();
    for (const char* name : {".notdef", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"})
      font.AddGlyph()->SetName(name);
    font.EndUpdate(false);
    InstallGlyphRangeDialogs(fSettings, nullptr, {});
  }
  // The paste slot is emptied while fSettings, which the installed dialogs were given, is still
  // alive.
  void TearDown() override { RegisterPasteSpecialDialog({}); }
  TFontContainer& Font() { return fDocument.FontContainer(); }
  V Names() {
    V names;
    for (int32_t g = 0; g < Font().Count(); ++g) names.push_back(Font().Items(g)->Name());
    return names;
  }
  // Opens the dialog through the document, lets aDrive work on it, and
  // returns whether the dialog was still open after aDrive (then it is
  // cancelled).
  bool Run(const std::function<void(TFormInsertGlyphs&)>& aDrive) {
    // Filled in while the dialog is open and returned after the modal call has ended. True means
    // OK was refused or not clicked.
    bool stayed = false;
    testing::DriveModal(
        [&](QWidget& aModal) {
          // Casting to a reference throws if some other dialog came up, instead of driving the
          // wrong form.
          auto& form = dynamic_cast<TFormInsertGlyphs&>(aModal);
          aDrive(form);
          // Read before the Cancel click, since that hides the form too. An accepted form is
          // already hidden here; one still open has to be cancelled or the modal call would not
          // return.
          stayed = form.isVisible();
          if (stayed) Click(form.btnCancel);
        },
        [&] { fDocument.ShowInsertGlyphs(); });
    return stayed;
  }
  // Switches to the name page first, so that the range box and the text are worked on in the
  // visible page. The text replaces whatever the editor held.
  static void TypeNames(TFormInsertGlyphs& aForm, const QString& aText, bool aRanges) {
    aForm.pcPages->setCurrentWidget(aForm.tsByName);
    SetBox(aForm.cbNameRanges, aRanges);
    aForm.mmGlyphNames->setText(aText);
  }

  // Members are destroyed in reverse order: the document goes first, then the settings and the
  // message handler, and this restorer last, after everything that could still use the forms.
  TDocumentFormsRestorer fRestore;
  TShownMessages fMessages;
  TAppSettings fSettings;
  TTrueTypeFontManager fDocument;
};

TEST_F(InsertGlyphs, StoredPageOutsideThePagesOpensTheNamePage) {
  // Pairs of stored page and page shown: 1 is a real page and is kept, while 5 and -1 lie outside
  // the pages and both fall back to 0.
  for (auto [stored, page] : {std::pair{5, 0}, std::pair{1, 1}, std::pair{-1, 0}}) {
    fSettings.InsertGlyphsPage = stored;
    // The init capture makes a copy because a structured binding cannot be captured by name in
    // C++17. OK is not clicked, so Run cancels each dialog and adds no glyphs.
    Run([page = page](TFormInsertGlyphs& aForm) { EXPECT_EQ(aForm.pcPages->currentIndex(), page); });
  }
}

TEST_F(InsertGlyphs, RangesRepeatsAndOrderOfTheNames) {
  struct TRow {
    const char* Text;
    bool Ranges;
    V Added;
  };
  // With ranges off a hyphen is part of the name, so "a.sc-c.sc" is one glyph. With ranges on, the
  // letter counts up from a to c while the shared ".sc" stays. A repeated name keeps its first
  // place: "a, b, a" gives a and b. Empty lines give nothing.
  const TRow rows[] = {
      {"a.sc-c.sc", false, {"a.sc-c.sc"}},
      {"a.sc-c.sc", true, {"a.sc", "b.sc", "c.sc"}},
      {"a\nb\na", false, {"a", "b"}},
      {"a, b, a", true, {"a", "b"}},
      {"x\nA\n\ny", false, {"x", "y"}},  // a name already in the font is not added again
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Text);
    const V before = Names();
    const bool stayed = Run([&](TFormInsertGlyphs& aForm) {
      TypeNames(aForm, row.Text, row.Ranges);
      Click(aForm.btnOk);
    });
    EXPECT_FALSE(stayed);
    // The new names go behind the existing ones, in the order typed, at the position the dialog
    // starts with.
    V expected = before;
    expected.insert(expected.end(), row.Added.begin(), row.Added.end());
    EXPECT_EQ(Names(), expected);
    // One undo step must take back all names of the insertion, and it also gives the next row the
    // same twelve glyphs to start from.
    fDocument.PerformUndo(1);
    EXPECT_EQ(Names(), before);
  }
  EXPECT_FALSE(fSettings.InsertGlyphsRanges);  // as the last opening left it
}

TEST_F(InsertGlyphs, PositionsAroundTheSelection) {
  // Glyphs 4 and 9 selected: before goes to 4, after to 5 (after the first).
  struct TRow {
    int Item;
    int32_t Index;
  };
  // Item 0 inserts at the start, item 1 at the end (12), item 2 before the first selected glyph
  // (4) and item 3 directly after it (5). If item 3 counted from the last selected glyph, it would
  // give 10.
  for (const TRow& row : {TRow{0, 0}, TRow{1, 12}, TRow{2, 4}, TRow{3, 5}}) {
    SCOPED_TRACE(row.Item);
    // Selected anew for every row, so that the position does not depend on what the previous
    // insertion and undo left selected.
    fDocument.SelectedGlyphList().Clear();
    fDocument.SelectedGlyphList().SetSelected(4, true);
    fDocument.SelectedGlyphList().SetSelected(9, true);
    Run([&](TFormInsertGlyphs& aForm) {
      TypeNames(aForm, "new", false);
      aForm.cbNameInsert->setCurrentIndex(row.Item);
      Click(aForm.btnOk);
    });
    EXPECT_EQ(Font().GlyphIndexByName("new"), row.Index);
    fDocument.PerformUndo(1);
    // A negative index is how the font reports a name it does not have, here because the undo
    // removed the glyph.
    EXPECT_LT(Font().GlyphIndexByName("new"), 0);
  }
  // The position used by the last accepted dialog is remembered, which is item 3 of the last row.
  EXPECT_EQ(fSettings.InsertGlyphsCB1, 3);
}

TEST_F(InsertGlyphs, RefusalsKeepTheDialogOpen) {
  struct TRow {
    const char* Name;
    std::function<void(TFormInsertGlyphs&)> Fill;
    std::string Message;
  };
  // The number row asks for 65,524 on top of 12 glyphs, 65,536 in all and one more than allowed.
  // "u10000-u1FFFF" counts in hexadecimal and would give 65,536 names; this also passes the glyph
  // limit, but the expansion limit is the one reported.
  const TRow rows[] = {
      {"names that all exist", [](TFormInsertGlyphs& f) { TypeNames(f, "A B\nC", true); },
       "All of the glyph names already exist in the font. None will be added."},
      {"nothing typed", [](TFormInsertGlyphs& f) { TypeNames(f, "", false); },
       "All of the glyph names already exist in the font. None will be added."},
      {"too many by number",
       [](TFormInsertGlyphs& f) {
         f.pcPages->setCurrentWidget(f.tsByNumber);
         f.seNumberOfGlyphs->setValue(65524);
       },
       "A font can hold at most 65,535 glyphs."},
      {"a range past the expansion limit", [](TFormInsertGlyphs& f) { TypeNames(f, "u10000-u1FFFF", true); },
       "A name range gives more than 10000 names; insert it in smaller ranges."},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // Emptied for each row, so the comparison below accepts exactly one message, the one belonging
    // to this row.
    fMessages.Shown.clear();
    EXPECT_TRUE(Run([&](TFormInsertGlyphs& aForm) {
      row.Fill(aForm);
      Click(aForm.btnOk);
    }));
    EXPECT_EQ(fMessages.Shown, V{row.Message});
    // A refusal must leave the font alone: still the twelve glyphs from SetUp.
    EXPECT_EQ(Font().Count(), 12);
  }
}

TEST_F(InsertGlyphs, NamesPastTheGlyphLimitAreRefused) {
  // 65,530 glyphs: six new names would make 65,536, five fit.
  Font().BeginUpdate();
  while (Font().Count() < 65530) Font().AddGlyph();
  Font().EndUpdate(false);
  // The range gives six names, 10000 to 10005 with both ends included. The limit therefore has to
  // be checked on the expanded names, not on the single line typed.
  EXPECT_TRUE(Run([](TFormInsertGlyphs& aForm) {
    TypeNames(aForm, "u10000-u10005", true);
    Click(aForm.btnOk);
  }));
  EXPECT_EQ(fMessages.Shown, V{"A font can hold at most 65,535 glyphs."});
  EXPECT_EQ(Font().Count(), 65530);
  // Five fit: the dialog closes with them.
  std::optional<TInsertGlyphsFormResult> taken;
  // This time the form is opened directly and not through the document, so its result can be
  // inspected and no glyphs are added. 65,530 + 5 is 65,535, exactly the limit.
  testing::DriveModal(
      [](QWidget& aModal) {
        auto& form = dynamic_cast<TFormInsertGlyphs&>(aModal);
        TypeNames(form, "u10000-u10004", true);
        Click(form.btnOk);
      },
      [&] { taken = DocumentForms().FormInsertGlyphs({Font()}); });
  // An empty optional would mean the dialog was refused and then closed without a result; ASSERT
  // keeps the next line from reading it.
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->GlyphNames.size(), 5u);
}

TEST_F(InsertGlyphs, MalformedLinesInsertOneStepThatUndoes) {
  const V before = Names();
  // Three hundred characters, to show that a long name goes into the font uncut.
  const std::string longName(300, 'x');
  const bool stayed = Run([&](TFormInsertGlyphs& aForm) {
    TypeNames(aForm, QString::fromStdString("=\na=b+\na-\n" + longName), false);
    Click(aForm.btnNameInsertGlyphsNamesCheck);  // Validate counts the four lines
    Click(aForm.btnOk);
  });
  EXPECT_FALSE(stayed);
  ASSERT_EQ(fMessages.Shown.size(), 1u);
  EXPECT_EQ(fMessages.Shown[0], "The number of new glyph names is 4");
  // Validate counted four lines, but three glyphs arrive: "=" has no name before the sign and
  // gives none, "a=b+" gives the part before it, "a", and "a-" stays whole because ranges are off.
  V expected = before;
  for (const std::string& name : {std::string("a"), std::string("a-"), longName}) expected.push_back(name);
  EXPECT_EQ(Names(), expected);
  // All three glyphs form a single undo step, so one undo brings the old list back.
  EXPECT_EQ(fDocument.UndoRedoRepeat().UndoCount(), 1);
  fDocument.PerformUndo(1);
  EXPECT_EQ(Names(), before);
}

TEST_F(InsertGlyphs, ValidateRewritesExpandedRanges) {
  Run([&](TFormInsertGlyphs& aForm) {
    TypeNames(aForm, "A-C x", true);
    // Validate writes its expansion back into the editor, one name to a line, including names that
    // the font already has.
    Click(aForm.btnNameInsertGlyphsNamesCheck);
    EXPECT_EQ(aForm.mmGlyphNames->text(), "A\nB\nC\nx");
  });
  // Four names are listed but A, B and C are in the font already, so only x counts as new. The
  // dialog stays open and Run cancels it.
  EXPECT_EQ(fMessages.Shown, V{"The number of new glyph names is 1"});
}

TEST_F(InsertGlyphs, CompletionListsMatchingNamesAndInsertsTheName) {
  Run([&](TFormInsertGlyphs& aForm) {
    TGlyphNamesEditor& editor = *aForm.mmGlyphNames;
    const QStringList items = editor.CompletionItems("A");
    // ASSERT inside the lambda leaves just the lambda; Run carries on and still closes the dialog.
    ASSERT_FALSE(items.isEmpty());
    bool sawAacute = false;
    for (const QString& item : items) {
      EXPECT_TRUE(item.startsWith('A')) << item.toStdString();
      // An entry shows the name followed by its character code in brackets, here for U+00C1.
      sawAacute = sawAacute || item.toStdString() == "Aacute (" + CodePointToStr(0xC1) + ")";
    }
    EXPECT_TRUE(sawAacute);
    // The prefix is matched with its case: "a" must not bring up names that start with "A".
    for (const QString& item : editor.CompletionItems("a")) EXPECT_TRUE(item.startsWith('a'));
    EXPECT_TRUE(editor.CompletionItems("Zzzznothing").isEmpty());
    // Typed by the user: "x Aacut", Ctrl+Space, Enter.
    editor.setFocus();
    QTest::keyClicks(&editor, "x Aacut");
    QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(editor.isListActive());
    testing::SavePicture(aForm, "insert_glyphs.png");
    // Return takes the entry from the list. Only the word being typed is completed, so "x " stays
    // in front, and the bracketed code of the entry is not inserted.
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.text(), "x Aacute");
    // A "." opens the list too.
    QTest::keyClicks(&editor, " A.");
    EXPECT_TRUE(editor.isListActive());
    // Closes the list again before Run clicks Cancel on the form.
    QTest::keyClick(&editor, Qt::Key_Escape);
  });
}

// ---------------------------------------------------------------- composite fixture

// ".notdef", "A", "acute", "Aacute" (A + acute), "Aacute.sc" (Aacute),
// "B" (tagged), "a"; the last two carry no components.
class CompositeFont : public ::testing::Test {
protected:
  // All glyphs are named first because the components are attached by looking names up. The result
  // is a chain of two levels: "Aacute.sc" holds "Aacute", which holds "A", so tests can tell
  // direct users from indirect ones. Tag 1 on "B" gives the tag filter something to drop.
  void SetUp() override {
    fFont.GlobalMetrics().fUnitsPerEm = 1000;
    fFont.ForceDefaultInstance();
    fFont.BeginUpdate();
    for (const char* name : {".notdef", "A", "acute", "Aacute", "Aacute.sc", "B", "a"}) fFont.AddGlyph()->SetName(name);
    Place(Glyph("Aacute"), Glyph("A"));
    Place(Glyph("Aacute"), Glyph("acute"));
    Place(Glyph("Aacute.sc"), Glyph("Aacute"));
    Glyph("B")->EditTagObject().SetTagIndex(1);
    fFont.EndUpdate(false);
  }
  // Callers use the result without a check, so pass a name that SetUp created.
  TGlyphContainer* Glyph(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    fFont.GlyphByName(aName, glyph);
    return glyph;
  }
  // Adds one component per call to what the glyph already has; "Aacute" gets its two parts from
  // two calls.
  static void Place(TGlyphContainer* aUser, TGlyphContainer* aPlaced) {
    aUser->MainOutline()->Elements().AddComponent()->Component().SetGlyph(aPlaced);
  }
  // Reads the cells, not the font, so glyphs that are hidden or filtered out are missing from the
  // result.
  static V CellNames(TGlyphListView& aList) {
    V names;
    for (int32_t i = 0; i < aList.CellCount(); ++i) names.push_back(aList.CellGlyph(i)->Name());
    return names;
  }
  // Runs the picker slot; aDrive works on the open picker.
  std::optional<TSelectCompositeGlyphMemberFormResult> Pick(TGlyphMemberFormStyle aStyle,
                                                             const std::vector<int32_t>& aHidden,
                                                             const std::function<void(TSelectCompositeGlyphMemberForm&)>& aDrive) {
    // Stays empty when the picker is cancelled, which the tests use to tell a cancelled picker
    // from an accepted one.
    std::optional<TSelectCompositeGlyphMemberFormResult> result;
    TSelectCompositeGlyphMemberFormInput input{nullptr, fFont, TOpenContours::ocClose, aStyle, {}, aHidden};
    testing::DriveModal([&](QWidget& aModal) { aDrive(dynamic_cast<TSelectCompositeGlyphMemberForm&>(aModal)); },
                        [&] { result = DocumentForms().SelectCompositeGlyphMemberForm(input); });
    return result;
  }
  // Searches by name because a cell's position is not its glyph index once glyphs are hidden or
  // filtered. A name without a cell is a test failure, not a silent miss.
  static void ClickCell(TGlyphListView& aList, const std::string& aName, Qt::KeyboardModifiers aModifiers = {}) {
    for (int32_t i = 0; i < aList.CellCount(); ++i)
      if (aList.CellGlyph(i)->Name() == aName) {
        // The click goes to the viewport, which is the widget that receives mouse events in a
        // scrolling view and the one the item rectangle is measured in.
        QTest::mouseClick(aList.viewport(), Qt::LeftButton, aModifiers, aList.GetItemRect(i).center());
        return;
      }
    ADD_FAILURE() << "no cell " << aName;
  }

  TDocumentFormsRestorer fRestore;
  TFontContainer fFont;
};

TEST_F(CompositeFont, PickerSelectionFollowsTheStyle) {
  TAppSettings settings;
  InstallGlyphRangeDialogs(settings, nullptr, {});
  // The same three clicks are made in every style. The single style must hand back one glyph, the
  // other three styles all three.
  for (auto [style, count] : {std::pair{TGlyphMemberFormStyle::gmfsCompositeMemberSingle, 1u},
                              std::pair{TGlyphMemberFormStyle::gmfsCompositeMemberMultiple, 3u},
                              std::pair{TGlyphMemberFormStyle::gmfsColorSelection, 3u},
                              std::pair{TGlyphMemberFormStyle::gmfsKerningGroup, 3u}}) {
    SCOPED_TRACE(static_cast<int>(style));
    const auto result = Pick(style, {}, [](TSelectCompositeGlyphMemberForm& aForm) {
      TGlyphListView& list = *aForm.fGlyphListView;
      ClickCell(list, "A");
      ClickCell(list, "acute", Qt::ControlModifier);
      ClickCell(list, "B", Qt::ControlModifier);
      QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);  // select all only where several are allowed
      // In the single style neither the Ctrl clicks nor Ctrl+A may extend the selection beyond one
      // glyph.
      if (!aForm.fGlyphListView->MultiSelect()) {
        EXPECT_EQ(list.SelectedCount(), 1);
      } else {
        // Ctrl+A took all glyphs, so the selection is emptied and the three clicks repeated to
        // reach the expected count. In between, an empty selection must disable OK.
        list.ClearSelection();
        EXPECT_FALSE(aForm.btnOK->isEnabled());
        ClickCell(list, "A");
        ClickCell(list, "acute", Qt::ControlModifier);
        ClickCell(list, "B", Qt::ControlModifier);
      }
      Click(aForm.btnOK);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Glyphs.size(), count);
  }
  RegisterPasteSpecialDialog({});
}

TEST_F(CompositeFont, PickerNeverOffersAUserOfTheGlyphAndFilters) {
  TAppSettings settings;
  InstallGlyphRangeDialogs(settings, nullptr, {});
  // What the document hides for members of "A": every glyph that uses it.
  std::vector<int32_t> hidden;
  // UsesGlyph counts "A" itself and follows components through other glyphs: "A", "Aacute" and
  // "Aacute.sc" are hidden, the last through "Aacute". Placing any of them in "A" would make the
  // glyph contain itself.
  for (int32_t g = 0; g < fFont.Count(); ++g)
    if (fFont.Items(g)->UsesGlyph(Glyph("A")->GlyphIndex())) hidden.push_back(g);
  const auto picked = Pick(TGlyphMemberFormStyle::gmfsCompositeMemberSingle, hidden,
                           [&](TSelectCompositeGlyphMemberForm& aForm) {
                             TGlyphListView& list = *aForm.fGlyphListView;
                             EXPECT_EQ(aForm.windowTitle(), "Select Composite Glyph Member");
                             EXPECT_EQ(CellNames(list), (V{".notdef", "acute", "B", "a"}));
                             // No Tag, then Filter by Tag.
                             aForm.cbTags->setCurrentIndex(1);
                             // Setting the index from code does not send activated, which Qt
                             // reserves for a choice by the user, so the signal is sent by hand.
                             emit aForm.cbTags->activated(1);
                             EXPECT_EQ(CellNames(list), (V{".notdef", "acute", "a"}));
                             aForm.cbTags->setCurrentIndex(0);
                             emit aForm.cbTags->activated(0);
                             EXPECT_EQ(CellNames(list), (V{".notdef", "acute", "B", "a"}));
                             // A filter with blanks round it filters as trimmed (ignoring case).
                             QTest::keyClicks(aForm.cbPostscriptName, " a ");
                             // "A" and "Aacute" would match this text as well, yet they stay away:
                             // the filter works on what is left after hiding.
                             EXPECT_EQ(CellNames(list), (V{"acute", "a"}));
                             testing::SavePicture(aForm, "picker.png");
                             ClickCell(list, "acute");
                             Click(aForm.btnOK);
                           });
  ASSERT_TRUE(picked.has_value());
  // The answer holds glyph indices, not cell positions: "acute" is the first cell in the filtered
  // list but glyph 2 in the font.
  EXPECT_EQ(picked->Glyphs, std::vector<int32_t>{Glyph("acute")->GlyphIndex()});
  // A click then Cancel hands back nothing.
  const auto cancelled = Pick(TGlyphMemberFormStyle::gmfsCompositeMemberMultiple, {},
                              [](TSelectCompositeGlyphMemberForm& aForm) {
                                EXPECT_EQ(aForm.windowTitle(), "Select Composite Glyph Member(s)");
                                ClickCell(*aForm.fGlyphListView, "B");
                                Click(aForm.btnCancel);
                              });
  EXPECT_FALSE(cancelled.has_value());
  RegisterPasteSpecialDialog({});
}

TEST_F(CompositeFont, PickerRestoresPlacementAndZoom) {
  TAppSettings settings;
  QRect stored;
  int loads = 0;
  // Stand in for the program's own window placement. A default QRect is not valid, so the first
  // opening keeps the form's own geometry and later ones get what the save hook stored.
  TFormPlacementHooks hooks{[&](QWidget& aForm) {
                              ++loads;
                              if (stored.isValid()) aForm.setGeometry(stored);
                            },
                            [&](QWidget& aForm) { stored = aForm.geometry(); }};
  InstallGlyphRangeDialogs(settings, nullptr, hooks);
  Pick(TGlyphMemberFormStyle::gmfsCompositeMemberMultiple, {}, [](TSelectCompositeGlyphMemberForm& aForm) {
    aForm.setGeometry(40, 50, 610, 470);
    // One step in changes the list's zoom to 33, the value that the settings and the second
    // opening must both show.
    aForm.fGlyphListView->ZoomGrid(TZoomAction::zaZoomIn);
    Click(aForm.btnCancel);
  });
  // The form was cancelled, yet placement and zoom are kept: they belong to the window, not to the
  // choice.
  EXPECT_EQ(stored.size(), QSize(610, 470));
  EXPECT_EQ(settings.SelectCompositeFontZoom, 33);
  Pick(TGlyphMemberFormStyle::gmfsCompositeMemberMultiple, {}, [&](TSelectCompositeGlyphMemberForm& aForm) {
    EXPECT_EQ(aForm.geometry(), stored);
    EXPECT_EQ(aForm.fGlyphListView->FontZoomFactor(), 33);
    Click(aForm.btnCancel);
  });
  // The load hook ran once per opening.
  EXPECT_EQ(loads, 2);
  RegisterPasteSpecialDialog({});
}

// ---------------------------------------------------------------- used by

V UsedByRows(TFontContainer& aFont, const std::vector<int32_t>& aGlyphs) {
  // Declared before the form, which keeps a pointer to it, so that it is destroyed after the form.
  // The pointer has to be set before Initialize, which fills the list from the selection.
  TSelectedGlyphList selected;
  for (int32_t g : aGlyphs) selected.SetSelected(g, true);
  TUsedByForm form(aFont);
  form.SelectedGlyphList = &selected;
  form.Initialize();
  V rows;
  for (int i = 0; i < form.lbGlyphs->count(); ++i) rows.push_back(form.lbGlyphs->item(i)->text().toStdString());
  return rows;
}

TEST_F(CompositeFont, UsedByListsDirectUsersAndPicksOnClick) {
  // "Aacute.sc" contains "A" only by way of "Aacute" and is not listed: a single level of use
  // counts.
  EXPECT_EQ(UsedByRows(fFont, {Glyph("A")->GlyphIndex()}), V{"Aacute"});
  // Users of the selected glyphs are joined, and a selected glyph can be listed itself: "Aacute"
  // is here as a user of "acute".
  EXPECT_EQ(UsedByRows(fFont, {Glyph("Aacute")->GlyphIndex(), Glyph("acute")->GlyphIndex()}),
            (V{"Aacute", "Aacute.sc"}));
  EXPECT_EQ(UsedByRows(fFont, {Glyph("B")->GlyphIndex()}), V{});

  TSelectedGlyphList selected;
  selected.SetSelected(Glyph("acute")->GlyphIndex(), true);
  TAppSettings settings;
  InstallGlyphRangeDialogs(settings, nullptr, {});
  struct TRow {
    const char* Name;
    std::function<void(TUsedByForm&)> Drive;
    int32_t Answer;
  };
  const int32_t aacute = Glyph("Aacute")->GlyphIndex();
  // Row 0 of the list is "Aacute", the only direct user of "acute". An answer of -1 means no glyph
  // was picked; a double click picks and accepts without OK.
  const TRow rows[] = {
      {"OK without a click", [](TUsedByForm& f) { Click(f.btnOK); }, -1},
      {"click then OK",
       [](TUsedByForm& f) {
         QTest::mouseClick(f.lbGlyphs->viewport(), Qt::LeftButton, {}, f.lbGlyphs->visualItemRect(f.lbGlyphs->item(0)).center());
         Click(f.btnOK);
       },
       aacute},
      {"click then Cancel",
       [](TUsedByForm& f) {
         QTest::mouseClick(f.lbGlyphs->viewport(), Qt::LeftButton, {}, f.lbGlyphs->visualItemRect(f.lbGlyphs->item(0)).center());
         Click(f.btnCancel);
       },
       -1},
      {"double click",
       [](TUsedByForm& f) {
         const QPoint at = f.lbGlyphs->visualItemRect(f.lbGlyphs->item(0)).center();
         QTest::mouseClick(f.lbGlyphs->viewport(), Qt::LeftButton, {}, at);
         QTest::mouseDClick(f.lbGlyphs->viewport(), Qt::LeftButton, {}, at);
       },
       aacute},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // -2 is neither a glyph index nor the -1 for no pick, so an opening that never ran cannot pass
    // for an answer.
    int32_t answer = -2;
    testing::DriveModal([&](QWidget& aModal) { row.Drive(dynamic_cast<TUsedByForm&>(aModal)); },
                        [&] {
                          const auto result = DocumentForms().UsedByForm({fFont, selected});
                          // A cancelled form gives no result, which is folded into the same -1
                          // that OK without a click leads to.
                          answer = result ? result->NewSelectedGlyph : -1;
                        });
    EXPECT_EQ(answer, row.Answer);
  }
  RegisterPasteSpecialDialog({});
}

TEST(UsedByForm, LongNamesAreCutAtTheEndWithoutAnEllipsis) {
  const QFont font("DejaVu Sans", 10);
  const QFontMetrics metrics(font);
  const QString name = "a_very_long_glyph_name_that_cannot_fit.alternate";
  // Covers no room at all, a single pixel, cuts within the name, an exact fit and room to spare.
  // With width 0 the cut text must be empty.
  for (int width : {0, 1, metrics.horizontalAdvance("a_very"), 100, metrics.horizontalAdvance(name),
                    metrics.horizontalAdvance(name) + 50}) {
    SCOPED_TRACE(width);
    const QString cut = CutTextToWidth(name, metrics, width);
    EXPECT_TRUE(name.startsWith(cut));
    EXPECT_FALSE(cut.contains(QChar(0x2026)));
    EXPECT_LE(metrics.horizontalAdvance(cut), width);
    // One more character would not fit.
    if (cut.size() < name.size()) {
      // Together with the width check above, this makes the cut the longest beginning of the name
      // that fits, not just one that fits.
      EXPECT_GT(metrics.horizontalAdvance(name.left(cut.size() + 1)), width);
    }
  }
}

TEST(UsedByForm, DejaVuUsersOfAMatchTheGlyfComponents) {
  auto font = testing::ImportFont(testing::kDejaVuSans);
  const std::string oracle =
      testing::RunOracle("dialogs_qt/oracle/glyph_users.py", {testing::kDejaVuSans, "A"}).Output;
  V expected;
  std::istringstream lines(oracle);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) expected.push_back(line);
  // Without this, a script that printed nothing would agree with an empty list and the test would
  // prove nothing.
  ASSERT_FALSE(expected.empty());
  // Order counts as well as content: the rows must come in the order in which the script prints
  // the glyphs.
  EXPECT_EQ(UsedByRows(*font, {font->GlyphIndexByName("A")}), expected);

  // The rows as shown: a narrow list cuts the long names.
  TSelectedGlyphList selected;
  selected.SetSelected(font->GlyphIndexByName("A"), true);
  TUsedByForm form(*font);
  form.SelectedGlyphList = &selected;
  form.Initialize();
  form.resize(260, 300);
  form.show();
  testing::SavePicture(form, "used_by.png");
}

}  // namespace
}  // namespace vc
