// The designer's lookup pages driven as a user drives them: the window
// opened through the document over DejaVu Sans or over a small fixture font
// built by feaLib, lookups chosen in the tree, controls found by name.
// The frame: page by lookup kind, the subtable box, the flags row, clearing
// a subtable or a lookup. The pair page: plain and advanced values, the
// filter, the arrow keys left to right and right to left, Pair Pos
// Format 1. The single page: which value fields a subtable enables, the
// filter, deleting the last record. The hosted visual view: drags edit
// through the page (and Undo after OK takes them back), the pages' masks
// and Lock boxes hold; the toolbar's anchor centring, anchor cloud and
// settings. The oracle: pairs kerned on the pair page, exported, shape
// under HarfBuzz with the new advances.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "designer/opentypedesigner_gpos_activemark.h"
#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/opentypedesigner_gpos_activesingle.h"
#include "designer/opentypedesigner_guisettings.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/kerning_new_pair_frm.h"
#include "designer/qt/masters_list.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_pages.h"
#include "designer/qt/opentypedesigner_settings_frm.h"
#include "designer/qt/page_chained.h"
#include "designer/qt/page_mark.h"
#include "designer/qt/page_pair.h"
#include "designer/qt/page_reverse.h"
#include "designer/qt/page_simple.h"
#include "designer/qt/page_single.h"
#include "designer/qt/select_lookup_table_frm.h"
#include "designer/qt/visual_glyph_view.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/font_masters.h"

namespace vc::testing {
namespace {

// Box glyphs; an RTL pair lookup under arab; a pair lookup of three
// subtables (class pairs: feaLib merges glyph pairs across a break); a
// single adjustment of advances only and one of a zero value; a
// mark-to-base lookup over two anchor classes (and a mark in no lookup),
// a mark-to-ligature lookup on a three-component ligature, a cursive
// lookup.
const char* const kFixtureGlyphs = "A=41 B=42 V=56 I=49 beh=628 alef=627 acutemark=301 dotmark=323 ringmark=30A AVI";
// The blocks' order matters to the tests. feaLib numbers lookups in the order they are written,
// and several tests take the first lookup of a kind without a predicate, so SingleAdvance must
// stay before SingleZero and PairThree before PairRtl. The counts and values are asserted too:
// three single records, three pair subtables, V-A at -70.
const char* const kFixtureFeatures = R"(
languagesystem DFLT dflt; languagesystem latn dflt; languagesystem arab dflt;
lookup SingleAdvance { pos A 30; pos B -20; pos V 40; } SingleAdvance;
lookup SingleZero { pos I <0 0 0 0>; } SingleZero;
lookup PairThree { pos [A B] V -80; subtable; pos [V I] A -70; subtable; pos [A B] [A B] -10; } PairThree;
lookup PairRtl { lookupflag RightToLeft; pos beh alef -50; } PairRtl;
feature kern { lookup SingleAdvance; lookup SingleZero; lookup PairThree; } kern;
feature kern { script arab; lookup PairRtl; } kern;
markClass acutemark <anchor 250 700> @TOP;
markClass dotmark <anchor 250 0> @BOTTOM;
lookup MarkBase { pos base [A B] <anchor 250 700> mark @TOP <anchor 250 -50> mark @BOTTOM; } MarkBase;
lookup MarkLig { pos ligature AVI <anchor 100 700> mark @TOP ligComponent <anchor 250 700> mark @TOP
                 ligComponent <anchor 400 700> mark @TOP; } MarkLig;
lookup Cursive { lookupflag RightToLeft; pos cursive beh <anchor 0 100> <anchor 500 100>;
                 pos cursive alef <anchor 0 100> <anchor 500 100>; } Cursive;
feature mark { lookup MarkBase; lookup MarkLig; } mark;
feature curs { script arab; lookup Cursive; } curs;
feature liga { sub A V I by AVI; } liga;
table GDEF { GlyphClassDef [A B V I beh alef], [AVI], [acutemark dotmark ringmark], ; LigatureCaretByPos AVI 166 333; } GDEF;
)";

// The font is built once per process, on the first call, because the path is a function-local
// static. The folder is static as well, so it outlives the lambda and the file stays on disk for
// later tests. If the build throws, the path stays uninitialised and the next caller runs the
// lambda again.
const std::string& FixtureFont() {
  static const std::string path = [] {
    static TTempFolder folder("vc-lookup-pages");
    const std::string file = folder.Path() + "/fixture.ttf";
    const TOracleResult made = RunOracle("layout/oracle/fea_fixture.py", {file, kFixtureGlyphs, kFixtureFeatures});
    // An exception is used because an ASSERT macro returns without a value and so cannot stand in
    // a function that answers a string. The test that asked for the font fails with this text.
    if (made.Status != 0) throw std::runtime_error("the fixture font was not built");
    return file;
  }();
  return path;
}

// GoogleTest makes a new fixture object for each test, so Settings starts at its defaults and Doc
// starts empty. A test calls Load first and then Open, which dereferences Doc. Whatever must be
// checked after the window has closed is read from Doc, since the form's own feature set is only
// reachable inside aDrive.
class LookupPages : public ::testing::Test {
protected:
  // The hook is installed in shared state, not in the fixture, and works on this fixture's
  // Settings. TearDown sets it back to null so that a later test cannot reach the Settings object
  // of a finished one.
  void SetUp() override { InstallOpenTypeDesignerForm(nullptr, Settings); }
  void TearDown() override { DocumentForms().OpenTypeDesignerForm = nullptr; }

  void Load(const std::string& aPath) { Doc = LoadDocument(aPath); }

  // Opens the designer over the loaded font and runs aDrive in its modal
  // loop; aDrive closes it (a window left open is cancelled after 30 s).
  void Open(const std::function<void(TOpenTypeDesignerForm&)>& aDrive) { OpenDesigner(*Doc, aDrive); }

  // The first lookup of aKind whose subtables satisfy aWanted.
  static TAbstractFeatureSetLookup* FindLookup(TOpenTypeFeatureSet& aSet, TLookupKind aKind,
                                               const std::function<bool(TAbstractFeatureSetLookup&)>& aWanted = {}) {
    // The kind is compared before the predicate runs, and predicates rely on that: one of them
    // casts the subtables to TGPOSPairLookupSub, which is only right for a pair lookup. An empty
    // aWanted accepts the first lookup of the kind. The result follows the order of the set's
    // lookup list.
    for (TAbstractFeatureSetLookup* l : aSet.Lookups())
      if (l->GetLookupKind() == aKind && (!aWanted || aWanted(*l))) return l;
    return nullptr;
  }

  // The choice goes through the features tree, so the form receives it the way it receives a
  // user's click, and the assertion then checks that the form followed. A failed ASSERT leaves
  // only this helper; the calling lambda continues with its next statement.
  static void Select(TOpenTypeDesignerForm& aForm, TAbstractFeatureSetLookup* aLookup) {
    aForm.FeaturesFrame().Tree().SetActiveLookupInLookupsCategory(aLookup);
    ASSERT_EQ(aForm.ActiveLookup(), aLookup);
  }

  template <class T>
  static T* Child(QWidget& aForm, const char* aName) {
    // findChild searches the whole widget tree below aForm by object name and type, so a control
    // is found on whichever page it sits. A wrong name or a wrong type gives null, and the
    // expectation prints the name. EXPECT is needed here because the function returns a value.
    T* w = aForm.findChild<T*>(QString::fromLatin1(aName));
    EXPECT_TRUE(w) << aName;
    return w;
  }

  // Ends the modal loop from inside aDrive with the rejected result, which hands nothing to the
  // document. Tests that want their edits applied click btnOK instead.
  static void Cancel(TOpenTypeDesignerForm& aForm) { aForm.done(QDialog::Rejected); }

  // The old text is selected first so that the typed keys replace it. No Enter and no change of
  // focus follows, yet callers read the model at once: the pages take the value while it is typed.
  // Typing -95 therefore passes through -9 before it arrives at -95.
  static void TypeValue(QDoubleSpinBox& aField, const QString& aText) {
    aField.setFocus();
    aField.selectAll();
    QTest::keyClicks(&aField, aText);
  }

  // The row is scrolled into view first, because a click on a rectangle outside the viewport would
  // miss it. The click goes to the viewport and not to the list, since visualItemRect answers
  // viewport coordinates.
  static void ClickRow(QListWidget& aList, int aRow) {
    aList.scrollToItem(aList.item(aRow));
    QTest::mouseClick(aList.viewport(), Qt::LeftButton, {}, aList.visualItemRect(aList.item(aRow)).center());
  }

  // Settings is declared before Doc, so Doc is destroyed first. The designer works on this very
  // object and not on a copy: the toolbar test changes it after SetUp and reads the toolbar's
  // changes back from it.
  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
};

// ---------------------------------------------------------------- the frame

TEST(LookupPagesFrame, PageByLookupKind) {
  // The table holds both sides of the mapping: kinds with a page of their own and kinds that fall
  // to lpNone. Chained context lookups have a page while the plain context kinds have none, and
  // the mark, ligature and cursive attachments share one page, which is why captions are tested
  // separately below.
  const std::map<TLookupKind, TLookupPage> pages = {
      {lkUnknown, lpNone},
      {lkGPOSSingleAdjustment, lpSingle},
      {lkGPOSPairAdjustment, lpPair},
      {lkGPOSMarkToBase, lpMark},
      {lkGPOSMarkToMark, lpMark},
      {lkGPOSChainedContext, lpChainedContext},
      {lkGPOSMarkToLigature, lpMark},
      {lkGPOSCursive, lpMark},
      {lkGPOSContext, lpNone},
      {9, lpNone},
      {10, lpNone},
      {lkGSUBSingle, lpSimple},
      {lkGSUBMultiple, lpSimple},
      {lkGSUBAlternate, lpSimple},
      {lkGSUBLigature, lpSimple},
      {lkGSUBChainedContext, lpChainedContext},
      {lkGSUBContext, lpNone},
      {lkGSUBReverseChainingContext, lpReverse},
      {lkExtension, lpNone},
  };
  // The kind is printed through int so that a failure shows a readable number whatever integer
  // type the kind is.
  for (const auto& [kind, page] : pages) EXPECT_EQ(LookupPageOf(kind), page) << int(kind);
  EXPECT_EQ(MarkPageCaptions(lkGPOSMarkToMark).GroupFirst, "First Mark");
  EXPECT_TRUE(MarkPageCaptions(lkGPOSMarkToLigature).ComponentIndex);
  EXPECT_FALSE(MarkPageCaptions(lkGPOSCursive).ComponentIndex);
}

// The guard raises the counter when it is made. Its destructor lowers the counter and empties both
// sets of requested updates. The throw inside the try block makes that destructor run during stack
// unwinding, so the checks after the catch see the state a failed refresh leaves behind.
TEST(LookupPagesFrame, RefreshGuardClearsAndLowersAlsoWhenTheRefreshThrows) {
  TActiveGPOSPairData state(nullptr);
  int counter = 0;
  // The updates are requested before the guard exists, so it is the guard that has to empty both
  // sets for the checks after the catch to hold.
  state.ForceRepaint();
  state.ForceRebuildPairListBox();
  try {
    TViewRefreshGuard guard(counter, state);
    EXPECT_EQ(counter, 1);
    throw std::runtime_error("refresh failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(counter, 0);
  EXPECT_TRUE(state.RequiredUpdatesUI().Empty());
  EXPECT_TRUE(state.RequiredAdditionalUpdatesUI().Empty());
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -80.5 gives -80. The drag tests
  // compute their expected values with std::nearbyint, which rounds the same way in the default
  // mode, so the two must stay in step.
  EXPECT_EQ(RoundValue(2.5), 2);
  EXPECT_EQ(RoundValue(3.5), 4);
  EXPECT_EQ(RoundValue(-80.5), -80);
}

TEST_F(LookupPages, EveryLookupShowsItsPageAndVisitingWritesNothing) {
  Load(kDejaVuSans);
  Open([&](TOpenTypeDesignerForm& f) {
    // The flags are copied before the first selection. Selecting a lookup fills the check boxes,
    // and a box that wrote its state back while being filled would change the flags; the second
    // loop over the lookups compares against this copy.
    std::vector<TOTLFLookupFlags> flags;
    for (TAbstractFeatureSetLookup* l : f.FeatureSet().Lookups()) flags.push_back(l->Flags());
    std::set<int> seen;
    for (TAbstractFeatureSetLookup* l : f.FeatureSet().Lookups()) {
      Select(f, l);
      const int count = l->SubTables().Count();
      // A lookup without subtables has nothing to edit and shows the empty page whatever its kind,
      // so the expected page depends on the count as well as on the kind. The flags row follows
      // the page: it is disabled exactly when the empty page is shown.
      const int expected = count > 0 ? LookupPageOf(l->GetLookupKind()) : lpNone;
      EXPECT_EQ(f.pcEditor->currentIndex(), expected) << l->Name();
      seen.insert(expected);
      EXPECT_EQ(f.lblSubtables->text().toStdString(),
                std::to_string(count) + (count == 1 ? " subtable" : " subtables"));
      EXPECT_EQ(f.cmbSubTable->count(), count);
      EXPECT_EQ(f.cbRightToLeft->isEnabled(), expected != lpNone);
      EXPECT_EQ(f.cbRightToLeft->isChecked(), (l->Flags() & lfRightToLeft) != 0);
      EXPECT_EQ(f.cbIgnoreMarks->isChecked(), (l->Flags() & lfIgnoreMarks) != 0);
      // Panel14 carries the hosted glyph view. It is shown on the four pages that display glyphs
      // in it and hidden on the chained, reverse and empty pages. isVisibleTo asks about the panel
      // relative to the form, so it does not depend on the form itself being on screen.
      EXPECT_EQ(f.Panel14->isVisibleTo(&f),
                expected == lpSingle || expected == lpPair || expected == lpMark || expected == lpSimple);
    }
    // Keeps the loop from passing on too little: the font has to bring at least one pair, one
    // simple and one mark lookup with subtables, or the comparisons above would have covered fewer
    // pages than intended.
    EXPECT_TRUE(seen.count(lpPair) && seen.count(lpSimple) && seen.count(lpMark));
    // Filling the boxes wrote nothing back.
    size_t i = 0;
    for (TAbstractFeatureSetLookup* l : f.FeatureSet().Lookups()) EXPECT_EQ(l->Flags(), flags[i++]) << l->Name();
    // The document compares the form's feature set with its own content. After a visit to each
    // lookup it must still report no change, since a false report would turn a look around into an
    // edit.
    EXPECT_FALSE(Doc->OpenTypeDesignerChanges(f.FeatureSet()));
    Cancel(f);
  });
}

TEST_F(LookupPages, FlagsRowKeepsOtherBitsAndTheFilterSet) {
  Load(kDejaVuSans);
  Open([&](TOpenTypeDesignerForm& f) {
    TAbstractFeatureSetLookup* pair = FindLookup(f.FeatureSet(), lkGPOSPairAdjustment);
    ASSERT_TRUE(pair);
    // A mark-attachment type stays when Right to Left is ticked.
    pair->SetFlags(static_cast<TOTLFLookupFlags>((pair->Flags() & ~lfRightToLeft) | 0x0300));
    // The flags are set before the lookup is selected, so the row is filled from the altered
    // value. The mark-attachment type sits in the high byte: 0x0300 becomes 0x0301 when Right to
    // Left is ticked and 0x0300 again when it is cleared, and the 0xFF00 mask looks at that byte
    // alone.
    Select(f, pair);
    QTest::mouseClick(f.cbRightToLeft, Qt::LeftButton);
    EXPECT_EQ(pair->Flags() & 0xFF00, 0x0300);
    EXPECT_TRUE(pair->Flags() & lfRightToLeft);
    // In a right-to-left pair the first glyph stands on the right. The left box therefore shows
    // the second glyph, and its caption changes with the flag at once, without selecting the
    // lookup again.
    EXPECT_EQ(Child<QLabel>(f, "lblFirstGlyph")->text(), "&Second:");
    QTest::mouseClick(f.cbRightToLeft, Qt::LeftButton);
    EXPECT_FALSE(pair->Flags() & lfRightToLeft);
    EXPECT_EQ(Child<QLabel>(f, "lblFirstGlyph")->text(), "&First:");
    // The filtering set: a class, then None.
    ASSERT_GT(f.cbMarkFilter->count(), 1);
    EXPECT_EQ(f.cbMarkFilter->itemText(0), "None");
    // Row 0 is the None entry and carries no class, so the loop starts at 1. The other rows keep
    // their glyph class as a void pointer in the item data. One-glyph classes are not offered as a
    // filtering set.
    for (int row = 1; row < f.cbMarkFilter->count(); ++row)
      EXPECT_FALSE(static_cast<TGlyphClass*>(f.cbMarkFilter->itemData(row).value<void*>())->IsSingleClass());
    f.cbMarkFilter->setCurrentIndex(1);
    // Changing the index from code does not emit activated, which Qt sends only for a user's
    // choice. The tests emit it by hand after each setCurrentIndex on a combo box; without it the
    // form would show the new row and not act on it.
    emit f.cbMarkFilter->activated(1);
    EXPECT_EQ(pair->FilterClass(), f.cbMarkFilter->itemData(1).value<void*>());
    // Choosing a class does two things that belong together: it stores the class in the lookup and
    // raises the flag that announces a filtering set. The class alone would not show in the
    // lookup's flags.
    EXPECT_TRUE(pair->Flags() & lfUseMarkFilteringSet);
    f.cbMarkFilter->setCurrentIndex(0);
    emit f.cbMarkFilter->activated(0);
    EXPECT_EQ(pair->FilterClass(), nullptr);
    // Going back to None takes the class away and still leaves the high byte alone, so the
    // mark-attachment type has survived both the check box and the filter box.
    EXPECT_EQ(pair->Flags() & 0xFF00, 0x0300);
    Cancel(f);
  });
}

TEST_F(LookupPages, SubtableBoxAndClearing) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    // The count tells PairThree from PairRtl, which has a single subtable. The subtables are not
    // merged on loading, so the three groups of the fixture can be addressed by index.
    TAbstractFeatureSetLookup* three = FindLookup(f.FeatureSet(), lkGPOSPairAdjustment, [](auto& l) {
      return l.SubTables().Count() == 3;
    });
    ASSERT_TRUE(three);
    Select(f, three);
    EXPECT_EQ(f.lblSubtables->text(), "3 subtables");
    EXPECT_EQ(f.cmbSubTable->currentIndex(), 0);
    EXPECT_EQ(f.ActiveLookupSub(), three->SubTables()[0]);
    // Choosing the second subtable shows its pair.
    f.cmbSubTable->setCurrentIndex(1);
    emit f.cmbSubTable->activated(1);
    EXPECT_EQ(f.ActiveLookupSub(), three->SubTables()[1]);
    ASSERT_EQ(f.PairPage().lbKerningPairs->count(), 1);
    // Clear Subtable: No keeps it, Yes empties it.
    {
      // The script object answers the message boxes opened while it lives and records their texts.
      // The braces limit it to one click, so the next block can bring another answer.
      TScriptedMessages no({mrNo});
      QTest::mouseClick(f.btnClearSubTable, Qt::LeftButton);
      ASSERT_EQ(no.Messages.size(), 1u);
      EXPECT_EQ(no.Messages[0], "Are you sure you want to clear the subtable?");
    }
    EXPECT_EQ(f.PairPage().lbKerningPairs->count(), 1);
    {
      TScriptedMessages yes({mrYes});
      QTest::mouseClick(f.btnClearSubTable, Qt::LeftButton);
    }
    // Clearing a subtable removes its records and keeps the subtable itself: the same object stays
    // at index 1 and stays active, only its list is empty. With no pair selected the kerning field
    // has nothing to write to and is disabled.
    EXPECT_EQ(f.PairPage().lbKerningPairs->count(), 0);
    EXPECT_EQ(f.ActiveLookupSub(), three->SubTables()[1]);
    EXPECT_FALSE(f.PairPage().seKerning->isEnabled());
    // Clearing the lookup from the tree: one empty subtable, active.
    {
      TScriptedMessages no({mrNo});
      f.TreeClearLookup(three);
    }
    // Answering No leaves the three subtables in place, although the second one has already been
    // emptied: an empty subtable still counts.
    EXPECT_EQ(three->SubTables().Count(), 3);
    {
      TScriptedMessages yes({mrYes});
      f.TreeClearLookup(three);
      EXPECT_EQ(yes.Messages, std::vector<std::string>{"Are you sure you want to clear this lookup table?"});
    }
    // Clearing the lookup does not leave it at zero subtables. One empty subtable takes the place
    // of the three and becomes the active one, so the pair page stays open and a new pair has
    // somewhere to go.
    ASSERT_EQ(three->SubTables().Count(), 1);
    EXPECT_EQ(f.ActiveLookupSub(), three->SubTables()[0]);
    EXPECT_EQ(f.lblSubtables->text(), "1 subtable");
    EXPECT_EQ(f.pcEditor->currentIndex(), lpPair);
    // A lookup without subtables shows the empty page.
    three->Clear();
    // The lookup was emptied directly in the model, which tells the form nothing. The tree's
    // change handler is called by hand so that the form binds to the lookup again and notices that
    // no subtable is left.
    f.TreeLookupChange(nullptr, three);
    EXPECT_EQ(f.lblSubtables->text(), "0 subtables");
    EXPECT_EQ(f.pcEditor->currentIndex(), lpNone);
    EXPECT_FALSE(f.cmbSubTable->isEnabled());
    EXPECT_FALSE(f.btnClearSubTable->isEnabled());
    EXPECT_FALSE(f.cbRightToLeft->isEnabled());
    Cancel(f);
  });
}

TEST_F(LookupPages, CodeEditorSlotReplacesTheLookup) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    TAbstractFeatureSetLookup* pair = FindLookup(f.FeatureSet(), lkGPOSPairAdjustment);
    Select(f, pair);
    {
      // The slot is a replaceable function that the action calls. With a null slot the action
      // answers with a message and opens nothing. The slot is shared by the whole process, so this
      // test must put the real editor back before it ends.
      CodeEditorSlot() = nullptr;
      TScriptedMessages messages;
      f.acCodeEditor->trigger();
      EXPECT_EQ(messages.Messages, std::vector<std::string>{"Not available yet."});
    }
    // An editor that is cancelled changes nothing.
    int opened = 0;
    // A default-constructed output carries no lookup, which is what a cancelled editor returns.
    // The counter shows that the editor was really called, so the unchanged set afterwards is the
    // result of the cancel and not of an action that did nothing.
    CodeEditorSlot() = [&](const TCodeEditorInput& aInput) {
      EXPECT_EQ(aInput.Lookup, pair);
      ++opened;
      return TCodeEditorOutput{};
    };
    f.acCodeEditor->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f.ActiveLookup(), pair);
    EXPECT_FALSE(Doc->OpenTypeDesignerChanges(f.FeatureSet()));
    // OK: the editor's lookup takes the old one's place everywhere and
    // becomes active; the old one is gone.
    const int32_t index = f.FeatureSet().Lookups().IndexOf(pair);
    // Declared outside the lambda because the new lookup is made inside the editor call and
    // compared after it. The lambda captures it by reference.
    TAbstractFeatureSetLookup* built = nullptr;
    CodeEditorSlot() = [&](const TCodeEditorInput& aInput) {
      built = aInput.FeatureSet.CloneLookup(aInput.Lookup);
      auto* sub = static_cast<TGPOSPairLookupSub*>(built->SubTables()[0]);
      // The clone is given the unusual advance -123 on its first pair. The spin edit showing that
      // number later proves that the page was bound to the new lookup and not left on the old one.
      sub->Items()[0]->LayersFirst().Items(0).Value().SetXAdvance(-123);
      return TCodeEditorOutput{built, {}};
    };
    f.acCodeEditor->trigger();
    // The real editor goes back into the slot here, before the locals captured by reference go out
    // of scope. A later call through the old lambda would use dead references.
    CodeEditorSlot() = ExecuteCodeEditor;
    ASSERT_TRUE(built);
    EXPECT_EQ(f.ActiveLookup(), built);
    EXPECT_EQ(f.FeatureSet().Lookups().IndexOf(built), index);
    // From here on the old pointer serves only as a value to search for. The lookup it pointed to
    // has been replaced and must not be dereferenced.
    EXPECT_FALSE(f.FeatureSet().Lookups().Contains(pair));
    EXPECT_EQ(f.pcEditor->currentIndex(), lpPair);
    EXPECT_EQ(f.PairPage().seKerning->value(), -123);
    Cancel(f);
  });
}

TEST_F(LookupPages, ManagersAndTreeRequestsRebindThePage) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    const auto three = [&] {
      return FindLookup(f.FeatureSet(), lkGPOSPairAdjustment, [](auto& l) { return l.SubTables().Count() >= 3; });
    };
    TAbstractFeatureSetLookup* lookup = three();
    ASSERT_TRUE(lookup);
    Select(f, lookup);
    TPairPage& page = f.PairPage();
    // Compares the page's list with the subtable's records pointer by pointer and in order, and
    // with the number of rows in the box. A page that kept records of a replaced subtable would
    // fail here even if the texts looked the same.
    const auto listedAreOf = [&](TAbstractFeatureSetLookupSub* aSub) {
      auto* sub = static_cast<TGPOSPairLookupSub*>(aSub);
      std::vector<TGPOSPair*> items(sub->Items().begin(), sub->Items().end());
      return page.Listed() == items && static_cast<int>(items.size()) == page.lbKerningPairs->count();
    };
    // The subtable manager: a new subtable, the box refilled at the first.
    {
      // The scripted text answers the name prompt that a new subtable brings up. It must be in
      // place before the manager opens, since the prompt is modal.
      TScriptedInputs inputs({std::string("Extra")});
      // DriveModal gets two callables: the first works inside the dialog, the second opens it. The
      // opening call does not return until the dialog has closed, so the driving steps cannot
      // simply be written after it.
      DriveModal(
          [](QWidget& aDialog) {
            aDialog.findChild<QAction*>("acNewLookup")->trigger();
            QTest::mouseClick(aDialog.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
          },
          [&] { QTest::mouseClick(f.spbManageSubtables, Qt::LeftButton); });
    }
    ASSERT_EQ(lookup->SubTables().Count(), 4);
    EXPECT_EQ(f.lblSubtables->text(), "4 subtables");
    EXPECT_EQ(f.cmbSubTable->count(), 4);
    // The new subtable is the fourth, yet the first one is active: the manager may have reordered
    // or removed subtables, so the form starts again from the top and does not keep its former
    // place.
    EXPECT_EQ(f.ActiveLookupSub(), lookup->SubTables()[0]);
    // Break Classes: the class pair becomes glyph pairs, listed afresh.
    f.TreeBreakClasses(lookup);
    // The first subtable holds one class pair, [A B] with V. Breaking the classes gives one record
    // for each combination, 2 x 1 = 2, namely A V and B V. The old record no longer stands for the
    // subtable, so the list must be filled again.
    EXPECT_EQ(static_cast<TGPOSPairLookupSub*>(lookup->SubTables()[0])->Items().Count(), 2);
    EXPECT_TRUE(listedAreOf(f.ActiveLookupSub()));
    f.TreeAutoClass(lookup);
    EXPECT_TRUE(listedAreOf(f.ActiveLookupSub()));
    // The class manager's OK replaces the set's content: the page works on
    // the new objects at the same places.
    f.cmbSubTable->setCurrentIndex(1);
    emit f.cmbSubTable->activated(1);
    // The position is remembered because the manager's OK replaces the lookup objects, and the old
    // pointer cannot find the new one. The second subtable was chosen before so that keeping the
    // place differs from falling back to the first.
    const int32_t index = f.FeatureSet().Lookups().IndexOf(lookup);
    DriveModal([](QWidget& aDialog) { QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton); },
               [&] { f.acClassManager->trigger(); });
    // From here the variable names the new object at the same position. Its former value must not
    // be used again.
    lookup = f.FeatureSet().Lookups()[index];
    ASSERT_EQ(f.ActiveLookup(), lookup);
    ASSERT_EQ(f.ActiveLookupSub(), lookup->SubTables()[1]);
    EXPECT_EQ(f.cmbSubTable->currentIndex(), 1);
    EXPECT_TRUE(listedAreOf(f.ActiveLookupSub()));
    TypeValue(*page.seKerning, "-44");
    // The typed value is read through the page's own list, which has just been shown to match the
    // new subtable. An edit that still went to the replaced objects would leave this record at its
    // old value.
    EXPECT_EQ(page.Listed()[0]->LayersFirst().Items(0).Value().XAdvance(), -44);
    // Cancel keeps everything.
    DriveModal(
        [](QWidget& aDialog) { QTest::mouseClick(aDialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton); },
        [&] { f.acClassManager->trigger(); });
    EXPECT_EQ(f.ActiveLookup(), lookup);
    // At the default master the layer delete does nothing.
    const int layers = page.Listed()[0]->LayersFirst().Count();
    // The base master has no layer of its own to give up, so the action must leave the count as it
    // is.
    f.acLayerDelete->trigger();
    EXPECT_EQ(page.Listed()[0]->LayersFirst().Count(), layers);
    // The picker: a chosen glyph gives its one-glyph class.
    TGlyphClass* picked = nullptr;
    // PickGlyphOrClass answers in two ways: the return value says whether the user confirmed, and
    // the class comes back through the reference. Both are asserted before the class is used.
    bool ok = false;
    DriveModal(
        [](QWidget& aDialog) {
          auto* list = aDialog.findChild<QListWidget*>("lbGlyphs");
          const QList<QListWidgetItem*> found = list->findItems("B", Qt::MatchExactly);
          ASSERT_FALSE(found.isEmpty());
          list->setCurrentItem(found[0]);
          QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        },
        [&] { ok = f.PickGlyphOrClass(picked, false); });
    ASSERT_TRUE(ok);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->Glyphs().Count(), 1);
    EXPECT_EQ(picked->Glyphs()[0]->Name(), "B");
    f.done(QDialog::Rejected);
  });
}

TEST_F(LookupPages, MasterLayersOnlyAtANonDefaultMaster) {
  Load("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");
  Open([&](TOpenTypeDesignerForm& f) {
    TFontMasters& masters = Doc->FontContainer().FontMasters();
    ASSERT_GT(masters.Count(), 1);
    // The lookup needs a subtable with a pair in it. An empty one would select correctly and leave
    // no record whose layers could be counted.
    TAbstractFeatureSetLookup* pair = FindLookup(f.FeatureSet(), lkGPOSPairAdjustment, [](auto& l) {
      return l.SubTables().Count() > 0 && l.ItemCount() > 0;
    });
    ASSERT_TRUE(pair);
    Select(f, pair);
    TPairPage& page = f.PairPage();
    ASSERT_FALSE(page.Listed().empty());
    // currentRow is -1 when no row is current, and std::max turns that into the first pair, so the
    // index is valid as long as the list is not empty, which the line above has asserted.
    TGPOSPair* selected = page.Listed()[static_cast<size_t>(std::max(0, page.lbKerningPairs->currentRow()))];
    const int layers = selected->LayersFirst().Count();
    // At the default master neither adds nor deletes anything new.
    f.acLayerDelete->trigger();
    EXPECT_EQ(selected->LayersFirst().Count(), layers);
    // At another master: delete its own layer (when there is one), add it back.
    const int row = &masters.Items(0) == masters.DefaultMaster() ? 1 : 0;
    // Row holds the index of a master other than the default: 1 when the default comes first, 0
    // otherwise. The masters are clicked in their tree, because the form takes its base layer from
    // that selection.
    QTest::mouseClick(f.vstMasters->viewport(), Qt::LeftButton, {},
                      f.vstMasters->visualItemRect(f.vstMasters->topLevelItem(row)).center());
    // Confirms that rows in the tree and entries in the font's master list run in the same order.
    // The later steps add and delete layers for the master shown here.
    ASSERT_EQ(f.BaseLayerInstance().Layer(), &masters.Items(row));
    f.acLayerDelete->trigger();
    // The pair may or may not have had a layer of its own for this master. Deleting lowers the
    // count by one in the first case and leaves it alone in the second, hence the comparison with
    // <=. After it the pair surely has none, so the add below must give exactly one more.
    const int without = selected->LayersFirst().Count();
    EXPECT_LE(without, layers);
    f.acLayerAdd->trigger();
    EXPECT_EQ(selected->LayersFirst().Count(), without + 1);
    // Which field is enabled depends on whether the selected pair is shown as plain kerning or
    // with the advanced fields. One of the two must accept input once the layer exists.
    EXPECT_TRUE(page.seKerning->isEnabled() || page.seLeftXAdvance->isEnabled());
    Cancel(f);
  });
}

// ---------------------------------------------------------------- the pair page

TEST_F(LookupPages, PairPageValuesFilterAndFormat) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    TAbstractFeatureSetLookup* three = FindLookup(f.FeatureSet(), lkGPOSPairAdjustment, [](auto& l) {
      return l.SubTables().Count() == 3;
    });
    Select(f, three);
    TPairPage& page = f.PairPage();
    auto* sub = static_cast<TGPOSPairLookupSub*>(three->SubTables()[0]);
    // The record in the model is held directly, so the values typed on the page can be checked
    // without going through the controls that show them.
    TGPOSPair* pair = sub->Items()[0];
    ASSERT_EQ(page.lbKerningPairs->count(), 1);
    // Plain kerning: the kerning value only.
    EXPECT_TRUE(page.pnlPairBasic->isVisibleTo(&page));
    EXPECT_FALSE(page.pnlPairAdvanced->isVisibleTo(&page));
    EXPECT_TRUE(page.cbPairShowAdvanced->isVisibleTo(&page));
    EXPECT_EQ(page.seKerning->value(), -80);
    EXPECT_EQ(Child<QComboBox>(f, "cmbPairLeft")->currentText(), "A");
    EXPECT_EQ(Child<QComboBox>(f, "cmbPairRight")->currentText(), "V");
    // The masks say which values the visual view may change by a drag. In plain kerning only the
    // first glyph's advance is open, the same value that the kerning field writes.
    EXPECT_TRUE(page.MaskLeft().XAdvance);
    EXPECT_FALSE(page.MaskRight().XAdvance);
    TypeValue(*page.seKerning, "-95");
    EXPECT_EQ(pair->LayersFirst().Items(0).Value().XAdvance(), -95);
    // Advanced: eight fields; a second-glyph value leaves plain kerning.
    QTest::mouseClick(page.cbPairShowAdvanced, Qt::LeftButton);
    EXPECT_TRUE(page.pnlPairAdvanced->isVisibleTo(&page));
    EXPECT_FALSE(page.pnlPairBasic->isVisibleTo(&page));
    EXPECT_EQ(page.seLeftXAdvance->value(), -95);
    EXPECT_FALSE(page.lblPairWarning->isVisibleTo(&page));
    EXPECT_EQ(page.lblPairValuesLeft->text(), "First");
    // The plain panel has a single field and could not show a value on the second glyph. So the
    // page stays on the advanced fields, hides the box that would switch back and shows the
    // warning. Typing 0 afterwards makes the pair plain kerning again.
    TypeValue(*page.seRightXAdvance, "12");
    EXPECT_FALSE(page.cbPairShowAdvanced->isVisibleTo(&page));
    EXPECT_TRUE(page.pnlPairAdvanced->isVisibleTo(&page));
    EXPECT_TRUE(page.lblPairWarning->isVisibleTo(&page));
    EXPECT_TRUE(page.MaskRight().XAdvance);
    TypeValue(*page.seRightXAdvance, "0");
    // A filter naming no glyph: empty list, no pair; a glyph of a class.
    QTest::keyClicks(page.edFilterPair, "zzz");
    // On this page a filter that names no glyph empties the list, unlike on the single page, where
    // such a filter leaves the full list. With no row the page has no current pair and the delete
    // action is off.
    EXPECT_EQ(page.lbKerningPairs->count(), 0);
    EXPECT_EQ(f.PairPage().Listed().size(), 0u);
    EXPECT_FALSE(page.acPairDelete->isEnabled());
    page.edFilterPair->clear();
    ASSERT_EQ(page.lbKerningPairs->count(), 1);
    EXPECT_TRUE(page.acPairDelete->isEnabled());
    // Pair Pos Format 1: the subtable's flag and a new preview.
    int previews = 0;
    // The hook captures a local counter by reference, so it is set back to null once the count has
    // been checked.
    f.OnUpdatePreview = [&] { ++previews; };
    EXPECT_TRUE(f.cbPairPosFormat1->isEnabled());
    // Format 1 is a property of the subtable and not a bit of the lookup. The flags are copied
    // here to show that ticking the box leaves them alone, although it sits near the flag boxes.
    const TOTLFLookupFlags flags = three->Flags();
    QTest::mouseClick(f.cbPairPosFormat1, Qt::LeftButton);
    EXPECT_TRUE(sub->PairPosFormat1());
    EXPECT_EQ(three->Flags(), flags);
    // At least one preview is required; more than one refresh for a click would be harmless, so
    // the exact number is left open.
    EXPECT_GE(previews, 1);
    f.OnUpdatePreview = nullptr;
    // The single page disables it again.
    Select(f, FindLookup(f.FeatureSet(), lkGPOSSingleAdjustment));
    EXPECT_FALSE(f.cbPairPosFormat1->isEnabled());
    Cancel(f);
  });
}

TEST_F(LookupPages, PairArrowKeysLeftToRightAndRightToLeft) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    // One row of the key table: the key, its modifiers and the change expected in the advance.
    struct Key {
      Qt::Key Key;
      Qt::KeyboardModifiers Modifiers;
      int Step;
    };
    // The plain key moves by 10, Shift makes it ten times larger, Ctrl ten times smaller, and both
    // together cancel out to 10 again. Starting from -80 the seven keys lead through -70, 30, 31,
    // 41, 31 and -69 to -70.
    const Key keys[] = {{Qt::Key_Right, Qt::NoModifier, 10},
                        {Qt::Key_Right, Qt::ShiftModifier, 100},
                        {Qt::Key_Right, Qt::ControlModifier, 1},
                        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 10},
                        {Qt::Key_Left, Qt::NoModifier, -10},
                        {Qt::Key_Left, Qt::ShiftModifier, -100},
                        {Qt::Key_Left, Qt::ControlModifier, -1}};
    // The first pass finds PairThree and the second PairRtl, told apart by the Right to Left flag.
    // The keys and steps are the same in both: Right adds to the advance whichever way the text
    // runs.
    for (const bool rtl : {false, true}) {
      TAbstractFeatureSetLookup* lookup = FindLookup(f.FeatureSet(), lkGPOSPairAdjustment, [&](auto& l) {
        return ((l.Flags() & lfRightToLeft) != 0) == rtl;
      });
      ASSERT_TRUE(lookup);
      Select(f, lookup);
      TPairPage& page = f.PairPage();
      auto* sub = static_cast<TGPOSPairLookupSub*>(lookup->SubTables()[0]);
      TGPOSPair* pair = sub->Items()[0];
      // A reference into the record and not a copy, so it shows each change as the keys make it.
      // It stays valid because nothing in the loop replaces the layer.
      const TOTGPOSValue& first = pair->LayersFirst().Items(0).Value();
      EXPECT_EQ(page.lblPairValuesLeft->text(), rtl ? "Second" : "First");
      EXPECT_EQ(Child<QLabel>(f, "lblSecondGlyph")->text(), rtl ? "&First:" : "&Second:");
      page.lbKerningPairs->setFocus();
      const int row = page.lbKerningPairs->currentRow();
      for (const Key& k : keys) {
        // The value is copied to an int before the key is pressed. Reading it through the
        // reference afterwards would already give the new number.
        const int before = first.XAdvance();
        QTest::keyClick(page.lbKerningPairs, k.Key, k.Modifiers);
        EXPECT_EQ(first.XAdvance(), before + k.Step) << rtl << " " << k.Key << " " << int(k.Modifiers);
        // Right to left the first glyph also has to be shifted by the amount its advance changes,
        // or the gap would open on the wrong side. The page keeps placement equal to advance after
        // each key: an advance of -40 comes with a placement of -40.
        if (rtl) {
          EXPECT_EQ(first.XPlacement(), first.XAdvance());
        }
        // The arrow keys go to the kerning and must not move the selection, which a list widget
        // would otherwise do with them. If the row changed, the next key would alter another pair.
        EXPECT_EQ(page.lbKerningPairs->currentRow(), row);
        EXPECT_EQ(page.seKerning->value(), first.XAdvance());
      }
      // Nothing may have been written to the second glyph. Its value format stays 0, and for that
      // reason the pair still counts as plain kerning and the basic panel remains in view, also
      // right to left, where a placement was added.
      EXPECT_EQ(pair->GetValueFormatsSecond(), 0);
      EXPECT_TRUE(page.pnlPairBasic->isVisibleTo(&page)) << rtl;
      // Typed right to left: the first glyph's advance and placement.
      TypeValue(*page.seKerning, "-33");
      EXPECT_EQ(first.XAdvance(), -33);
      EXPECT_EQ(first.XPlacement(), rtl ? -33 : 0);
      // Without a pair the keys are still consumed.
      QTest::keyClicks(page.edFilterPair, "zzz");
      // The filter has emptied the list, so there is no current pair. The key is sent all the same
      // and the record that was selected before must keep -33.
      page.lbKerningPairs->setFocus();
      QTest::keyClick(page.lbKerningPairs, Qt::Key_Right);
      EXPECT_EQ(first.XAdvance(), -33);
      // The filter is emptied before the next pass, which would otherwise select its lookup with
      // no pair in the list.
      page.edFilterPair->clear();
    }
    SavePicture(f, "vc_designer_pair_page.png");
    Cancel(f);
  });
}

// ---------------------------------------------------------------- the single page

TEST_F(LookupPages, SinglePageFieldsFilterAndDelete) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    // Three records identify SingleAdvance; SingleZero has only one.
    TAbstractFeatureSetLookup* advances = FindLookup(f.FeatureSet(), lkGPOSSingleAdjustment, [](auto& l) {
      return l.ItemCount() == 3;
    });
    ASSERT_TRUE(advances);
    Select(f, advances);
    TSinglePage& page = f.SinglePage();
    EXPECT_EQ(f.pcEditor->currentIndex(), lpSingle);
    ASSERT_EQ(page.lbKerningSingle->count(), 3);
    // Advances only: one field enabled while "Disable Unused Settings" is ticked.
    const auto enabled = [&] {
      // The order of the four results is X advance, Y advance, X placement, Y placement. The
      // expected vectors below use the same order.
      return std::vector<bool>{page.seSingleXAdvance->isEnabled(), page.seSingleYAdvance->isEnabled(),
                               page.seSingleXPlacement->isEnabled(), page.seSingleYPlacement->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(page.Mask().XAdvance);
    EXPECT_FALSE(page.Mask().XPlacement);
    QTest::mouseClick(page.cbSingleHideUnused, Qt::LeftButton);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    QTest::mouseClick(page.cbSingleHideUnused, Qt::LeftButton);
    // Typing writes the rounded value.
    ClickRow(*page.lbKerningSingle, 1);
    // The address of the stored value is taken before typing, so the check reads the record
    // itself. A page that only updated its spin edit would leave it unchanged.
    const TOTGPOSValue* value = &f.SinglePage().Listed()[1]->Layers().Items(0).Value();
    TypeValue(*page.seSingleXAdvance, "77");
    EXPECT_EQ(value->XAdvance(), 77);
    // Filter: by name, by one character's code point, naming nothing.
    QTest::keyClicks(page.edFilterSingle, "V");
    ASSERT_EQ(page.lbKerningSingle->count(), 1);
    EXPECT_EQ(page.cmbSingle->currentText(), "V");
    page.edFilterSingle->clear();
    QTest::keyClicks(page.edFilterSingle, "zzz");
    // A filter that names nothing is ignored here and the three records stay listed.
    EXPECT_EQ(page.lbKerningSingle->count(), 3);
    page.edFilterSingle->clear();
    // A subtable without value formats enables all four.
    Select(f, FindLookup(f.FeatureSet(), lkGPOSSingleAdjustment, [](auto& l) { return l.ItemCount() == 1; }));
    // SingleZero stores a value of four zeros, so no value format is set. Taken strictly this
    // would disable each field and the record could never get a value, so a subtable without
    // formats opens all four even with the box ticked.
    ASSERT_EQ(page.lbKerningSingle->count(), 1);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    // Deleting the last record disables everything.
    page.lbKerningSingle->setFocus();
    // The key is sent to the list, which handles Delete itself. The focus was set first, as it
    // would be for a user who has just clicked the row.
    QTest::keyClick(page.lbKerningSingle, Qt::Key_Delete);
    EXPECT_EQ(page.lbKerningSingle->count(), 0);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(page.seSingleXAdvance->value(), 0);
    EXPECT_FALSE(page.acSingleDelete->isEnabled());
    // Adding stays possible on an empty list, since it needs a subtable and not a selected record.
    EXPECT_TRUE(page.acSingleAdd->isEnabled());
    Cancel(f);
  });
}

// ---------------------------------------------------------------- the mark page

TEST_F(LookupPages, MarkPageCaptionsAnchorsAndNavigation) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    TMarkPage& page = f.MarkPage();
    const auto label = [&](const char* aName) { return Child<QLabel>(f, aName)->text().toStdString(); };
    // Captions and the component index by kind.
    struct Case {
      TLookupKind Kind;
      const char *First, *Second, *BoxFirst, *BoxSecond;
      bool Index, Anchor;
    };
    // The cases run through three kinds that share the page. For cursive attachment the first side
    // is the exit and the second the entry, and neither an anchor class nor a component applies,
    // so both boxes are hidden. Only the ligature shows the component index.
    const Case cases[] = {{lkGPOSMarkToBase, "Base", "Mark", "Base", "Mark", false, true},
                          {lkGPOSMarkToLigature, "Ligature", "Mark", "Ligature", "Mark", true, true},
                          {lkGPOSCursive, "Exit", "Entry", "Exit", "Entry", false, false}};
    for (const Case& c : cases) {
      TAbstractFeatureSetLookup* lookup = FindLookup(f.FeatureSet(), c.Kind);
      ASSERT_TRUE(lookup) << int(c.Kind);
      Select(f, lookup);
      EXPECT_EQ(f.pcEditor->currentIndex(), lpMark);
      EXPECT_EQ(label("lblMarkGroupFirst"), c.First);
      EXPECT_EQ(label("lblMarkValuesSecond"), c.Second);
      EXPECT_EQ(label("lblMarkFirst"), c.BoxFirst);
      EXPECT_EQ(label("lblMarkSecond"), c.BoxSecond);
      EXPECT_EQ(page.cmbMarkCompIndex->isVisibleTo(&page), c.Index) << int(c.Kind);
      EXPECT_EQ(page.cmbAnchor->isVisibleTo(&page), c.Anchor) << int(c.Kind);
      // There is a single panel with the glyph view, and it moves from page to page. Its parent
      // shows which page holds it now; the pair test checks the same against the pair page's area.
      EXPECT_EQ(f.Panel14->parentWidget(), page.pnlMarkVisualArea);
    }
    // The ligature: components 1 to 3; choosing 2 shows component 1.
    Select(f, FindLookup(f.FeatureSet(), lkGPOSMarkToLigature));
    // The fixture's ligature AVI has three components. The box counts them from 1 for the reader
    // while its index starts at 0, so index 2 reads "3". The X values 100, 250 and 400 tell the
    // components apart.
    ASSERT_EQ(page.cmbMarkCompIndex->count(), 3);
    EXPECT_EQ(page.cmbMarkCompIndex->itemText(2), "3");
    EXPECT_EQ(page.seMarkLeftX->value(), 100);
    page.cmbMarkCompIndex->setCurrentIndex(1);
    emit page.cmbMarkCompIndex->activated(1);
    EXPECT_EQ(page.seMarkLeftX->value(), 250);
    // The edit is made on the middle component. Moving on to the third shows its own 400, and
    // coming back shows 260, so the value was stored for that component alone and not just left
    // standing in the field.
    TypeValue(*page.seMarkLeftX, "260");
    page.cmbMarkCompIndex->setCurrentIndex(2);
    emit page.cmbMarkCompIndex->activated(2);
    EXPECT_EQ(page.seMarkLeftX->value(), 400);
    page.cmbMarkCompIndex->setCurrentIndex(1);
    emit page.cmbMarkCompIndex->activated(1);
    EXPECT_EQ(page.seMarkLeftX->value(), 260);

    // Mark to base: anchors of the selected pair of classes.
    Select(f, FindLookup(f.FeatureSet(), lkGPOSMarkToBase));
    // The lookup has one base class [A B] and two mark classes of one glyph each. That gives one
    // row on the left, two on the right, and two glyphs to choose from in the left glyph box.
    ASSERT_EQ(page.ListedFirst().size(), 1u);
    ASSERT_EQ(page.ListedSecond().size(), 2u);
    EXPECT_TRUE(page.acMarkClassEditFirst->isEnabled());    // [A B]
    EXPECT_FALSE(page.acMarkClassEditSecond->isEnabled());  // one mark glyph
    EXPECT_EQ(page.cmbMarkLeft->count(), 2);
    EXPECT_GE(page.cmbAnchor->currentIndex(), 0);
    // Remembered so that the return to this mark class can be checked after the other one has been
    // shown.
    const int topX = static_cast<int>(page.seMarkLeftX->value());
    EXPECT_TRUE(page.seMarkLeftX->isEnabled());
    EXPECT_TRUE(page.AnchorsEditable());
    EXPECT_TRUE(page.LockSecond());
    // Choosing the other mark class takes its anchor class.
    const int anchorBefore = page.cmbAnchor->currentIndex();
    // The second mark class belongs to another anchor class, so the anchor box must follow the
    // row. The Y value of -50 is the base's lower anchor; a page that kept the upper anchor class
    // would still show 700.
    ClickRow(*page.lbKerningMarkRight, 1);
    EXPECT_NE(page.cmbAnchor->currentIndex(), anchorBefore);
    EXPECT_EQ(page.seMarkLeftY->value(), -50);
    ClickRow(*page.lbKerningMarkRight, 0);
    EXPECT_EQ(page.seMarkLeftX->value(), topX);
    // All Same (asked) copies A's base anchor to B.
    TypeValue(*page.seMarkLeftY, "720");
    {
      // A's anchor has just been set to 720. With No nothing is copied, and B below still shows
      // 700. This also proves that the two glyphs of the class have separate anchors although the
      // feature text gave them one.
      TScriptedMessages no({mrNo});
      QTest::mouseClick(page.btnMarkSameFirst, Qt::LeftButton);
      EXPECT_EQ(no.Messages, std::vector<std::string>{"Are you sure you want to set all values for the first items?"});
    }
    page.cmbMarkLeft->setCurrentIndex(1);
    emit page.cmbMarkLeft->activated(1);
    EXPECT_EQ(page.seMarkLeftY->value(), 700);
    page.cmbMarkLeft->setCurrentIndex(0);
    emit page.cmbMarkLeft->activated(0);
    {
      TScriptedMessages yes({mrYes});
      // A must be the current glyph when the button is pressed, since its values are the ones
      // copied. That is why the left box was set back to index 0 before this block.
      QTest::mouseClick(page.btnMarkSameFirst, Qt::LeftButton);
    }
    page.cmbMarkLeft->setCurrentIndex(1);
    emit page.cmbMarkLeft->activated(1);
    EXPECT_EQ(page.cmbMarkLeft->currentText(), "B");
    EXPECT_EQ(page.seMarkLeftY->value(), 720);
    // NULL: a null anchor, fields at 0 and disabled.
    QTest::mouseClick(page.cbAnchorFirstNULL, Qt::LeftButton);
    EXPECT_TRUE(page.cbAnchorFirstNULL->isChecked());
    EXPECT_EQ(page.seMarkLeftY->value(), 0);
    EXPECT_FALSE(page.seMarkLeftY->isEnabled());
    // A null anchor has no position to move, so the page also closes it to drags in the view and
    // not only to typing.
    EXPECT_FALSE(page.AnchorsEditable());
    // "Next >" walks every combination of glyphs from the first.
    ClickRow(*page.lbKerningMarkRight, 0);
    page.cmbMarkLeft->setCurrentIndex(0);
    emit page.cmbMarkLeft->activated(0);
    std::set<std::string> seen;
    // Two bases and two marks give 2 x 2 = 4 combinations, so 20 clicks leave ample room, and the
    // set drops repeats. The null anchor set above does not take B out of the walk.
    for (int step = 0; step < 20; ++step) {
      seen.insert(page.cmbMarkLeft->currentText().toStdString() + "+" + page.cmbMarkRight->currentText().toStdString());
      QTest::mouseClick(page.btnMarkNext, Qt::LeftButton);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A+acutemark", "A+dotmark", "B+acutemark", "B+dotmark"}));
    SavePicture(f, "vc_designer_mark_page.png");
    Cancel(f);
  });
}

TEST_F(LookupPages, MarkPageNewMarkClassPairingAndAnchorManager) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    TMarkPage& page = f.MarkPage();
    TAbstractFeatureSetLookup* lookup = FindLookup(f.FeatureSet(), lkGPOSMarkToBase);
    Select(f, lookup);
    // A new mark class is paired with the anchor class in use; choosing
    // another pairs it with that one.
    const int anchor = page.cmbAnchor->currentIndex();
    ASSERT_GE(anchor, 0);
    ASSERT_GT(page.cmbAnchor->count(), 1);
    // The next anchor class, wrapping at the end: with two classes index 0 gives 1 and index 1
    // gives 0. The count was asserted to be above 1, so the result differs from the current one.
    const int other = (anchor + 1) % page.cmbAnchor->count();
    // ringmark is the glyph to pick because no lookup of the fixture uses it, so adding it makes a
    // new mark class and cannot collide with one already listed.
    DriveModal(
        [](QWidget& aDialog) {
          auto* list = aDialog.findChild<QListWidget*>("lbGlyphs");
          const QList<QListWidgetItem*> found = list->findItems("ringmark", Qt::MatchExactly);
          ASSERT_FALSE(found.isEmpty());
          list->setCurrentItem(found[0]);
          QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        },
        [&] { page.acMarkAddSecond->trigger(); });
    ASSERT_EQ(page.ListedSecond().size(), 3u);
    EXPECT_EQ(page.cmbMarkRight->currentText(), "ringmark");
    EXPECT_EQ(page.cmbAnchor->currentIndex(), anchor);
    page.cmbAnchor->setCurrentIndex(other);
    emit page.cmbAnchor->activated(other);
    // Leaving the row and coming back makes the page read the pairing from the model again. The
    // first row must show its own anchor class in between, or the box would only be keeping its
    // last state.
    ClickRow(*page.lbKerningMarkRight, 0);
    EXPECT_NE(page.cmbAnchor->currentIndex(), other);
    ClickRow(*page.lbKerningMarkRight, 2);
    EXPECT_EQ(page.cmbMarkRight->currentText(), "ringmark");
    EXPECT_EQ(page.cmbAnchor->currentIndex(), other);
    // The anchor manager: closing the window drops its edits, Close keeps
    // them and the page works on the new content.
    const int32_t index = f.FeatureSet().Lookups().IndexOf(lookup);
    const QString first = page.cmbAnchor->itemText(0);
    // The order of the passes matters. The first drops the rename, so the second still finds the
    // old name and can rename it for good. Each pass checks both names, since the new one may
    // appear only when the old one is gone.
    for (const bool keep : {false, true}) {
      TScriptedInputs inputs({std::string("Upper")});
      DriveModal(
          [keep](QWidget& aDialog) {
            aDialog.findChild<QAction*>("acRename")->trigger();
            if (keep) QTest::mouseClick(aDialog.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
            else aDialog.close();
          },
          [&] { QTest::mouseClick(page.spbAnchorManager, Qt::LeftButton); });
      EXPECT_EQ(page.cmbAnchor->findText("Upper") >= 0, keep);
      EXPECT_EQ(page.cmbAnchor->findText(first) >= 0, !keep);
    }
    // Close has replaced the set's content, so the pointer taken at the start is out of date. The
    // lookup is found again by the position stored before the manager was opened.
    ASSERT_EQ(f.ActiveLookup(), f.FeatureSet().Lookups()[index]);
    EXPECT_EQ(page.ListedSecond().size(), 3u);
    ClickRow(*page.lbKerningMarkRight, 1);
    // A last edit shows that the page writes to the new content. The row is clicked first, so its
    // anchor and no other takes the value.
    TypeValue(*page.seMarkLeftX, "111");
    EXPECT_EQ(page.seMarkLeftX->value(), 111);
    Cancel(f);
  });
}

// ---------------------------------------------------------------- the oracle

// ---------------------------------------------------------------- the hosted visual view

// A drag on the view of the pair page is an edit of the page: the pair's
// kerning, the spin edit and the preview follow at once; OK hands it to the
// document as one step that Undo takes back.
TEST_F(LookupPages, ViewDragOnThePairPageEditsThePairAndUndoRestoresIt) {
  Load(FixtureFont());
  // The same search is used on three sets: the designer's own while the window is open, the
  // document's after OK, and the document's after Undo. The records are different objects each
  // time, so a pointer from one stage must not be carried over to the next.
  const auto pairOf = [](TOpenTypeFeatureSet& aSet) -> TGPOSPair* {
    TAbstractFeatureSetLookup* three =
        FindLookup(aSet, lkGPOSPairAdjustment, [](auto& l) { return l.SubTables().Count() == 3; });
    return three ? static_cast<TGPOSPairLookupSub*>(three->SubTables()[0])->Items()[0] : nullptr;
  };
  // Kept outside the window's lambda because the document is compared with it after the window has
  // closed.
  int dragged = 0;
  Open([&](TOpenTypeDesignerForm& f) {
    TGPOSPair* pair = pairOf(f.FeatureSet());
    ASSERT_TRUE(pair);
    Select(f, FindLookup(f.FeatureSet(), lkGPOSPairAdjustment, [](auto& l) { return l.SubTables().Count() == 3; }));
    TPairPage& page = f.PairPage();
    TVisualGlyphView& view = f.VisualView();
    EXPECT_EQ(f.Panel14->parentWidget(), page.pnlPairVisualArea);
    EXPECT_TRUE(view.isVisible());
    // The view has no data of its own here. It works on the state object of the current page,
    // which is how a drag reaches the same pair that the spin edit shows.
    EXPECT_EQ(view.State(), f.CurrentPageState());
    EXPECT_EQ(f.pbKerningMark, view.pbKerningMark);
    QWidget& box = *Child<QWidget>(f, "pbKerningMark");
    // The drag starts in the middle and goes 20 pixels to the left, so a box wider than 100 keeps
    // it inside.
    ASSERT_GT(box.width(), 100);
    // The view's scroll bar moves the drawing.
    ASSERT_TRUE(view.RenderNow());
    // The origin is worked out while drawing, so a render has to come before each reading.
    // Scrolling by 30 moves the window over the drawing to the right, and the drawing itself 30
    // pixels to the left.
    const int origin = view.GlyphLeftOriginCanvas().X;
    f.ScrollBarWidth->setValue(f.ScrollBarWidth->value() + 30);
    EXPECT_EQ(f.Viewport().Horizontal.Position, f.ScrollBarWidth->value());
    ASSERT_TRUE(view.RenderNow());
    EXPECT_EQ(view.GlyphLeftOriginCanvas().X, origin - 30);
    int previews = 0;
    f.OnUpdatePreview = [&] { ++previews; };
    // Plain kerning: a drag anywhere; 20 pixels to the left.
    DragOn(box, {box.width() / 2, box.height() / 2}, {-20, 0});
    // Pixels become font units by dividing by the zoom factor, rounded to a whole number. At a
    // factor of 0.5, for example, 20 pixels to the left are -40 units and the pair goes from -80
    // to -120. The check after it makes sure that the drag did not round to nothing.
    dragged = -80 + static_cast<int>(std::nearbyint(-20 / f.ActualZoomFactor()));
    EXPECT_LT(dragged, -80);
    EXPECT_EQ(pair->LayersFirst().Items(0).Value().XAdvance(), dragged);
    EXPECT_EQ(page.seKerning->value(), dragged);
    EXPECT_GE(previews, 1);
    // The hook refers to a counter of this lambda and is removed before the events are processed
    // and the window closes.
    f.OnUpdatePreview = nullptr;
    QApplication::processEvents();
    SavePicture(f, "vc_designer_pair_view.png");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  // The record is looked up again in the document's set, because the one edited in the window
  // belonged to the designer's set.
  TGPOSPair* applied = pairOf(Doc->FontContainer().FeatureSet());
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->LayersFirst().Items(0).Value().XAdvance(), dragged);
  // Scrolling, dragging and closing with OK make one undo step and not one per mouse move, so a
  // single Undo brings back -80.
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  Doc->PerformUndo(1);
  TGPOSPair* restored = pairOf(Doc->FontContainer().FeatureSet());
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->LayersFirst().Items(0).Value().XAdvance(), -80);
}

// The view drags only what the page has enabled: the single page's
// "Disable Unused Settings" keeps a placement drag off an advance-only
// subtable; the mark page's second "Lock" box keeps the mark in place.
TEST_F(LookupPages, ViewDragsOnlyWhatThePageEnables) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    TVisualGlyphView& view = f.VisualView();
    QWidget& box = *view.pbKerningMark;
    // Turns a drag distance in pixels into font units with the same division and rounding that the
    // view's edits are expected to use. The zoom is read on each call, so it fits the page shown
    // at that moment.
    const auto steps = [&](int aPixels) { return static_cast<int>(std::nearbyint(aPixels / f.ActualZoomFactor())); };

    Select(f, FindLookup(f.FeatureSet(), lkGPOSSingleAdjustment));
    TSinglePage& single = f.SinglePage();
    // A cast to a reference throws when the type does not fit, so the test fails here if the view
    // still holds another page's state.
    auto& singleState = dynamic_cast<TActiveGPOSSingleData&>(*view.State());
    ASSERT_TRUE(singleState.ValidSingle());
    const auto values = [&] {
      const TOTGPOSValue& v = *singleState.Value();
      return std::vector<int>{v.XAdvance(), v.YAdvance(), v.XPlacement(), v.YPlacement()};
    };
    // A copy of the four numbers, not of the record, so it can be compared after the drags.
    const std::vector<int> start = values();
    const auto dragGlyph = [&](QPoint aBy, Qt::KeyboardModifiers aModifiers) {
      // Drawing first is necessary: the position of the glyph on the canvas comes from the last
      // render, and the press has to land on the glyph itself.
      ASSERT_TRUE(view.RenderNow());
      DragOn(box, PixelOnGlyph(box, f.Viewport(), singleState.Layer(), view.GlyphLeftOriginCanvas()), aBy, aModifiers);
    };
    ASSERT_TRUE(single.cbSingleHideUnused->isChecked());
    EXPECT_FALSE(single.Mask().AnyPlacement());
    EXPECT_FALSE(single.seSingleYPlacement->isEnabled());
    dragGlyph({0, 12}, Qt::ControlModifier);  // no placement: the advance, which a vertical drag keeps
    EXPECT_EQ(values(), start);
    QTest::mouseClick(single.cbSingleHideUnused, Qt::LeftButton);
    ASSERT_TRUE(single.seSingleYPlacement->isEnabled());
    dragGlyph({0, 12}, Qt::ControlModifier);
    // Pixels count downwards and font units upwards, so dragging 12 pixels down lowers the Y
    // placement. The other three values must stay as they were, which shows that the drag touches
    // the placement in one direction only.
    EXPECT_EQ(values(), (std::vector<int>{start[0], start[1], start[2], start[3] - steps(12)}));
    EXPECT_EQ(single.seSingleYPlacement->value(), start[3] - steps(12));

    Select(f, FindLookup(f.FeatureSet(), lkGPOSMarkToBase));
    TMarkPage& mark = f.MarkPage();
    auto& markState = dynamic_cast<TActiveGPOSMarkData&>(*view.State());
    ASSERT_TRUE(markState.ValueRight() && markState.LayerRight());
    ASSERT_TRUE(mark.AnchorsEditable());
    // The coordinates are copied as numbers because the anchor itself changes during the drags.
    const TViewPoint second{markState.ValueRight()->XCoord(), markState.ValueRight()->YCoord()};
    const auto dragMark = [&] {
      ASSERT_TRUE(view.RenderNow());
      DragOn(box, PixelOnGlyph(box, f.Viewport(), markState.LayerRight(), view.GlyphRightOriginCanvas()), {10, 0});
    };
    // The lock is ticked from the start. The same drag is made twice, first locked and then
    // unlocked, so the difference in the result can only come from the box.
    ASSERT_TRUE(mark.cbAnchorSecondLock->isChecked());
    dragMark();
    EXPECT_EQ(markState.ValueRight()->XCoord(), second.X);
    QTest::mouseClick(mark.cbAnchorSecondLock, Qt::LeftButton);
    dragMark();
    // The mark is placed so that its anchor meets the base's anchor. Moving the glyph to the right
    // therefore moves the anchor to the left within the glyph, which is why the sign is reversed:
    // at a zoom of 0.5, 10 pixels to the right take 20 units off the X value.
    EXPECT_EQ(markState.ValueRight()->XCoord(), second.X - steps(10));
    EXPECT_EQ(mark.seMarkRightX->value(), second.X - steps(10));
    Cancel(f);
  });
}

// The toolbar: "Center to anchor" centres the mark page's anchor, "Anchor
// Cloud" draws the other marks of the class and takes them away again,
// "&Settings" opens the visual editor's settings, whose OK redraws.
TEST_F(LookupPages, ToolbarCentresTheAnchorTogglesTheCloudAndOpensTheSettings) {
  Load(kDejaVuSans);
  // Set before the window opens, so that the button starts unticked and the first picture has
  // neither cloud nor grid. The later pictures are compared with that one.
  Settings.KerningShowAnchorCloud = false;
  Settings.KerningShowGridLines = false;
  Open([&](TOpenTypeDesignerForm& f) {
    TVisualGlyphView& view = f.VisualView();
    const auto action = [&](const char* aName) { return Child<QAction>(*f.tbMain, aName); };
    // Draws at once and answers the picture, without waiting for a paint event. EXPECT is used
    // because the lambda returns the image.
    const auto paint = [&] {
      EXPECT_TRUE(view.RenderNow());
      return view.Bitmap();
    };
    // No anchor outside the mark page: nothing moves.
    Select(f, FindLookup(f.FeatureSet(), lkGPOSPairAdjustment));
    const int across = f.ScrollBarWidth->value();
    // The pair page has no anchor to centre on, so the action must leave the scroll bar where it
    // is and not jump to some leftover position.
    action("acZoomAnchor")->trigger();
    EXPECT_EQ(f.ScrollBarWidth->value(), across);

    // A mark lookup without subtables would show the empty page, so one with content is asked for.
    Select(f, FindLookup(f.FeatureSet(), lkGPOSMarkToBase, [](auto& l) { return l.SubTables().Count() > 0; }));
    ASSERT_EQ(f.pcEditor->currentIndex(), lpMark);
    action("acZoomAnchor")->trigger();
    paint();
    // The anchor has to land in the middle of the view in both directions. One pixel of play is
    // allowed, since the middle of an odd width falls between two pixels.
    EXPECT_NEAR(view.AnchorObject().Position().X, view.pbKerningMark->width() / 2.0, 1.0);
    EXPECT_NEAR(view.AnchorObject().Position().Y, view.pbKerningMark->height() / 2.0, 1.0);

    QAction* cloud = action("acAnchorCloud");
    EXPECT_FALSE(cloud->isChecked());
    const QImage off = paint();
    // Counts the pixels whose blue exceeds their red by more than 40, which leaves out black,
    // white and grey. The cloud is recognised by this shade, so its exact colour need not be
    // known.
    const auto bluish = [](const QImage& aImage) {
      int n = 0;
      for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
          if (const QRgb c = aImage.pixel(x, y); qBlue(c) > qRed(c) + 40) ++n;
      return n;
    };
    cloud->trigger();
    EXPECT_TRUE(Settings.KerningShowAnchorCloud);
    EXPECT_TRUE(cloud->isChecked());
    QApplication::processEvents();
    SavePicture(f, "vc_designer_anchor_cloud.png");
    // The margin of 100 pixels keeps a few tinted edge pixels from being taken for the other
    // marks.
    EXPECT_GT(bluish(paint()), bluish(off) + 100);
    cloud->trigger();
    EXPECT_FALSE(Settings.KerningShowAnchorCloud);
    EXPECT_FALSE(cloud->isChecked());
    // The whole picture is compared, pixel by pixel. Switching the cloud off must bring back
    // exactly the first drawing, with the position and the zoom untouched.
    EXPECT_EQ(paint(), off);

    // Settings: the visual editor's page only; OK turns the grid on.
    const auto gridPixels = [&](const QImage& aImage) {
      // QColor::fromRgb ignores the alpha part and makes the colour opaque, so it can be compared
      // directly with the pixels of the drawing.
      const QRgb grid = QColor::fromRgb(f.GUISettings().GridColor()).rgb();
      int n = 0;
      for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
          if (aImage.pixel(x, y) == grid) ++n;
      return n;
    };
    EXPECT_FALSE(f.GUISettings().GridEnabled());
    // The action opens the settings as a modal dialog, so the ticking and the OK are done from
    // inside it. The cast to a reference makes the test fail if another dialog came up.
    DriveModal(
        [](QWidget& aDialog) {
          auto& d = dynamic_cast<TFormOpenTypeDesignerSettings&>(aDialog);
          EXPECT_EQ(d.pcTabs->currentWidget(), d.tsVisualEditor);
          EXPECT_FALSE(d.cbShowGrid->isChecked());
          QTest::mouseClick(d.cbShowGrid, Qt::LeftButton);
          QTest::mouseClick(d.btnOK, Qt::LeftButton);
        },
        [&] { action("acSettings")->trigger(); });
    EXPECT_TRUE(Settings.KerningShowGridLines);
    EXPECT_TRUE(f.GUISettings().GridEnabled());
    // The picture without a grid serves as the base, since some of its pixels may have the grid's
    // colour by chance. The increase must exceed the height of the view, which is more than one
    // full vertical line.
    EXPECT_GT(gridPixels(paint()), gridPixels(off) + view.pbKerningMark->height());
    Cancel(f);
  });
}

TEST_F(LookupPages, PairsKernedOnThePageShapeWithTheNewAdvances) {
  Load(kDejaVuSans);
  Settings.OpenTypeDesignerPairKindFirst = 2;  // glyphs
  Settings.OpenTypeDesignerPairKindSecond = 2;
  Open([&](TOpenTypeDesignerForm& f) {
    TGlyphContainer* glyphV = nullptr;
    TGlyphContainer* glyphA = nullptr;
    ASSERT_TRUE(f.FontContainer().GlyphByName("V", glyphV));
    ASSERT_TRUE(f.FontContainer().GlyphByName("A", glyphA));
    // The lookup holding the V-A class pair.
    TAbstractFeatureSetLookup* kern = FindLookup(f.FeatureSet(), lkGPOSPairAdjustment, [&](auto& l) {
      // The cast is right because FindLookup has already tested the kind. The pair must have a
      // real class on its first side, so a pair of single glyphs V and A does not satisfy the
      // search.
      for (TAbstractFeatureSetLookupSub* s : l.SubTables())
        for (TGPOSPair* p : static_cast<TGPOSPairLookupSub*>(s)->Items())
          if (!p->ClassFirst()->IsSingleClass() && p->ClassFirst()->Glyphs().Contains(glyphV) &&
              p->ClassSecond()->Glyphs().Contains(glyphA))
            return true;
      return false;
    });
    ASSERT_TRUE(kern);
    Select(f, kern);
    TPairPage& page = f.PairPage();
    // The search does not say which subtable holds the pair, so the subtables are shown one after
    // the other as a user would do it. The loop stops at the first hit and leaves that subtable
    // active with the pair selected.
    for (int i = 0; i < f.cmbSubTable->count(); ++i) {
      f.cmbSubTable->setCurrentIndex(i);
      emit f.cmbSubTable->activated(i);
      QTest::keyClicks(page.edFilterPair, "V");
      bool found = false;
      for (size_t row = 0; row < page.Listed().size() && !found; ++row) {
        TGPOSPair* p = page.Listed()[row];
        // The filter narrows the list to pairs with V but does not say on which side V stands, so
        // both classes are checked for each row.
        if (!p->ClassSecond()->Glyphs().Contains(glyphA) || !p->ClassFirst()->Glyphs().Contains(glyphV)) continue;
        ClickRow(*page.lbKerningPairs, static_cast<int>(row));
        found = true;
      }
      // The filter is cleared after the row has been chosen. The checks below read the kerning of
      // the chosen pair, so the selection has to survive the refilled list.
      page.edFilterPair->clear();
      if (found) break;
    }
    ASSERT_TRUE(page.seKerning->isVisibleTo(&page));
    EXPECT_EQ(page.seKerning->value(), -131);
    TypeValue(*page.seKerning, "-80");
    QApplication::processEvents();
    SavePicture(*page.lbKerningPairs, "vc_designer_pair_list.png");

    // A new pair I-I (I is in no pair) through the dialog, kerned by -80.
    DriveModal(
        [](QWidget& aDialog) {
          auto& d = dynamic_cast<TKerningNewPairForm&>(aDialog);
          // Both lists are handled alike: the row is scrolled into view before it is clicked,
          // since the list of a full font is much longer than its window. OK is enabled only once
          // a glyph is chosen on each side, which the assertion after the loop checks.
          for (QListWidget* list : {d.lbGlyphsLeft, d.lbGlyphsRight}) {
            const QList<QListWidgetItem*> found = list->findItems("I", Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty());
            list->scrollToItem(found[0]);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
          }
          ASSERT_TRUE(d.btnOK->isEnabled());
          QTest::mouseClick(d.btnOK, Qt::LeftButton);
        },
        [&] { page.acPairAdd->trigger(); });
    ASSERT_TRUE(f.PairPage().Listed().size() > 0);
    EXPECT_EQ(Child<QComboBox>(f, "cmbPairLeft")->currentText(), "I");
    EXPECT_EQ(Child<QComboBox>(f, "cmbPairRight")->currentText(), "I");
    // A new pair is selected at once and starts without kerning, so the value typed next belongs
    // to it.
    EXPECT_EQ(page.seKerning->value(), 0);
    TypeValue(*page.seKerning, "-80");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });

  TTempFolder out("vc-lookup-pages-oracle");
  const std::string file = out.Path() + "/kerned.ttf";
  TCustomTTFExportOptions options;
  // The glyphs are kept whether or not something refers to them, so the shaped text does not
  // depend on what the exporter would leave out.
  options.ExcludeUnusedGlyphs = false;
  TOpenTypeExporter exporter(Doc->FontContainer(), options, nullptr);
  exporter.ExportToFile(file);
  // The shaper prints one line per glyph with the advance as its last field, so the text after the
  // last space is the number wanted. An empty output gives -1, which no expected advance equals,
  // and the test goes on to report it.
  const auto firstAdvance = [&](const char* aText) {
    const TOracleResult shaped = RunOracle("layout/oracle/shape_oracle.py", {file, "Latn", "ltr", "", "", aText});
    EXPECT_EQ(shaped.Status, 0);
    const std::vector<std::string> lines = shaped.Lines();
    if (lines.empty()) return -1;
    return std::stoi(lines[0].substr(lines[0].rfind(' ') + 1));
  };
  EXPECT_EQ(firstAdvance("II"), 524);
  EXPECT_EQ(firstAdvance("VA"), 1321);
}

// ---------------------------------------------------------------- the substitution pages

// Box glyphs; every simple substitution kind (the single one under liga,
// so that hb-shape applies it by default), a single substitution of two
// subtables only called from context lookups, a chained substitution of
// three rules nesting it, a reverse chaining substitution, a chained
// positioning lookup nesting a pair adjustment.
const char* const kGsubGlyphs = "a=61 b=62 c=63 d=64 e=65 x=78 y=79 z=7A A=41 V=56 a.sc b.sc a.alt1 a.alt2 c_d";
// The tests find these lookups by kind and number of subtables, so SingleXY needs its break to
// differ from SingleSc. SingleXY is in no feature and acts only when a chained rule calls it.
// SingleSc is written before the context lookups and so has already turned b into b.sc when they
// run.
const char* const kGsubFeatures = R"(
languagesystem DFLT dflt; languagesystem latn dflt;
lookup SingleSc { sub a by a.sc; sub b by b.sc; } SingleSc;
lookup SingleXY { sub x by y; subtable; sub y by z; } SingleXY;
lookup Multiple { sub c by d e; } Multiple;
lookup Alternate { sub a from [a.alt1 a.alt2]; } Alternate;
lookup Ligature { sub c d by c_d; } Ligature;
lookup Chained { sub [a b] x' lookup SingleXY e; sub d x' lookup SingleXY; sub e y' lookup SingleXY z; } Chained;
lookup Reverse { rsub a x' d by y; } Reverse;
lookup PairVA { pos A V -80; } PairVA;
lookup ChainedPos { pos A' lookup PairVA V'; } ChainedPos;
feature liga { lookup SingleSc; lookup Ligature; } liga;
feature ss01 { lookup Multiple; } ss01;
feature salt { lookup Alternate; } salt;
feature calt { lookup Chained; lookup Reverse; } calt;
feature kern { lookup ChainedPos; } kern;
)";

// Built once per process like the other fixture, but in a folder of its own, so both fonts can
// exist side by side when the tests run in one process.
const std::string& GsubFixtureFont() {
  static const std::string path = [] {
    static TTempFolder folder("vc-lookup-pages-gsub");
    const std::string file = folder.Path() + "/gsub.ttf";
    const TOracleResult made = RunOracle("layout/oracle/fea_fixture.py", {file, kGsubGlyphs, kGsubFeatures});
    if (made.Status != 0) throw std::runtime_error("the substitution fixture font was not built");
    return file;
  }();
  return path;
}

// A one-glyph class shows as the bare glyph name and a named class with a leading @, so the result
// can be compared with what a user types. An empty entry in the list becomes "(none)" and keeps
// its place, so the number of names equals the number of entries.
std::vector<std::string> ClassNamesOf(const TGlyphClassReferenceList& aList) {
  std::vector<std::string> names;
  for (const TGlyphClass* c : aList) names.push_back(c ? c->DisplayName() : "(none)");
  return names;
}

// The glyph names hb-shape gives aText in the font (its default features).
std::string ShapedNames(const std::string& aFont, const char* aText) {
  // The answer is one line with a slash before each name, such as /a.sc/b.sc/c. Exported fonts
  // carry no glyph names, so for them the same line shows glyph ids, such as /gid11/gid12/gid3.
  const TOracleResult shaped = RunOracle("designer_qt/oracle/hb_shape_names.py", {aFont, aText});
  EXPECT_EQ(shaped.Status, 0);
  const std::vector<std::string> lines = shaped.Lines();
  return lines.empty() ? std::string() : lines[0];
}

TEST_F(LookupPages, SimplePageTypedNamesOutputBoxAndSelection) {
  Load(GsubFixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    TSimplePage& page = f.SimplePage();
    TGlyphClassList& classes = f.FeatureSet().GlyphClasses();
    // Ligature: every input name, one output; the input grows by "Add...".
    Select(f, FindLookup(f.FeatureSet(), lkGSUBLigature));
    ASSERT_EQ(f.pcEditor->currentIndex(), lpSimple);
    ASSERT_EQ(page.Listed().size(), 1u);
    // The record is held directly, so the tests below can tell what was stored from what the edit
    // box shows.
    TGSUBSimpleItem* item = page.Listed()[0];
    EXPECT_EQ(page.edSubInput->text(), "c d");
    EXPECT_EQ(page.edSubOutput->text(), "c_d");
    EXPECT_FALSE(page.cbSubSingleOutput->isVisibleTo(&page));
    // A ligature takes several glyphs in and gives one out. So the input offers adding and the
    // output replacing, and the opposite actions are off. For multiple substitution further down
    // it is the output that can grow.
    EXPECT_TRUE(page.acSubSingleInputAdd->isEnabled());
    EXPECT_FALSE(page.acSubSingleInputReplace->isEnabled());
    EXPECT_TRUE(page.acSubSingleOutputReplace->isEnabled());
    EXPECT_FALSE(page.acSubSingleOutputAdd->isEnabled());
    // The normal caption colour is read before the first wrong entry, as a theme may use any
    // colour. The valid entry later must bring back exactly this one.
    const QColor normal = page.lblSubInput2->palette().color(QPalette::WindowText);
    // The entry is taken when the focus leaves the edit box, so the helper types the text and then
    // moves to the list. This differs from the number fields, which write while the user types.
    TypeAndLeave(*page.edSubInput, *page.lbSubSingle, "a b");
    EXPECT_EQ(ClassNamesOf(item->Input()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(page.edSubInput->text(), "a b");
    // Names that are neither a class nor a glyph: red caption, the hint,
    // nothing made and nothing changed; a valid entry restores the caption.
    const int32_t classCount = classes.Count();
    for (const QString& bad : {QString("a;b"), QString("\"a b"), QString(10000, QChar('q')), QString("a nosuch"),
                               QString("a,,b"), QString()}) {
      // The six entries fail in different ways: a wrong separator, a quote left open, a very long
      // name, one known name followed by an unknown one, two commas in a row, and nothing at all.
      // The entry with one good name shows that the list is taken as a whole or not at all.
      TypeAndLeave(*page.edSubInput, *page.lbSubSingle, bad);
      EXPECT_EQ(page.lblSubInput2->palette().color(QPalette::WindowText), QColor(Qt::red)) << bad.left(20).toStdString();
      EXPECT_TRUE(page.lblSimpleHintInput->isVisibleTo(&page));
      EXPECT_EQ(page.lblSimpleHintInput->text(), "Incorrect glyph names and/or glyph classes");
      EXPECT_EQ(ClassNamesOf(item->Input()), (std::vector<std::string>{"a", "b"}));
      // Looking up a name must not create a class for it. The count is compared after each wrong
      // entry, so a stray class would show at the entry that made it.
      EXPECT_EQ(classes.Count(), classCount);
    }
    // Quotes around a name and a comma between names are accepted, and the stored names are the
    // same as for a plain list with spaces.
    TypeAndLeave(*page.edSubInput, *page.lbSubSingle, "\"c\", d");
    EXPECT_EQ(page.lblSubInput2->palette().color(QPalette::WindowText), normal);
    EXPECT_FALSE(page.lblSimpleHintInput->isVisibleTo(&page));
    EXPECT_EQ(ClassNamesOf(item->Input()), (std::vector<std::string>{"c", "d"}));
    // The picker appends to the input, replaces the output.
    const auto pick = [](const char* aName, const std::function<void()>& aOpen) {
      DriveModal(
          [aName](QWidget& aDialog) {
            auto* list = aDialog.findChild<QListWidget*>("lbGlyphs");
            const QList<QListWidgetItem*> found = list->findItems(aName, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << aName;
            list->setCurrentItem(found[0]);
            QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
          },
          aOpen);
    };
    // The input still holds c and d from the typed entry, and the picked e goes to the end. The
    // output is replaced and does not grow, because a ligature has a single result.
    pick("e", [&] { page.acSubSingleInputAdd->trigger(); });
    EXPECT_EQ(ClassNamesOf(item->Input()), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(page.edSubInput->text(), "c d e");
    pick("z", [&] { page.acSubSingleOutputReplace->trigger(); });
    EXPECT_EQ(ClassNamesOf(item->Output()), (std::vector<std::string>{"z"}));
    EXPECT_EQ(page.edSubOutput->text(), "z");

    // A class of two glyphs, named as the user names classes.
    TGlyphClass* low = classes.ForceByName("LOW");
    TGlyphContainer* glyphA = nullptr;
    TGlyphContainer* glyphB = nullptr;
    ASSERT_TRUE(f.FontContainer().GlyphByName("a", glyphA));
    ASSERT_TRUE(f.FontContainer().GlyphByName("b", glyphB));
    low->Glyphs().Add(glyphA);
    low->Glyphs().Add(glyphB);
    // The glyphs go in the same order as in the other class, a before b. A substitution between
    // classes pairs them by position, so the output box below reads a -> a.sc and b -> b.sc.
    TGlyphClass* sc = classes.ForceByName("SC");
    for (const char* name : {"a.sc", "b.sc"}) {
      TGlyphContainer* g = nullptr;
      ASSERT_TRUE(f.FontContainer().GlyphByName(name, g));
      sc->Glyphs().Add(g);
    }

    // Multiple: a class as the last input is refused; an empty output is
    // taken with a warning.
    Select(f, FindLookup(f.FeatureSet(), lkGSUBMultiple));
    // The variable is set again because it still points to the ligature's record. Each later block
    // does the same after it has selected another lookup.
    item = page.Listed()[0];
    EXPECT_EQ(page.edSubOutput->text(), "d e");
    EXPECT_TRUE(page.acSubSingleOutputAdd->isEnabled());
    // The class exists, so the names are correct and the hint is a different one: multiple
    // substitution needs a single glyph as its input. The refused entry leaves c in the record.
    TypeAndLeave(*page.edSubInput, *page.lbSubSingle, "@LOW");
    EXPECT_EQ(page.lblSimpleHintInput->text(),
              "The input is not valid for this lookup. Click the Help button for more information.");
    EXPECT_EQ(ClassNamesOf(item->Input()), (std::vector<std::string>{"c"}));
    TypeAndLeave(*page.edSubOutput, *page.lbSubSingle, "");
    // The empty output is stored in spite of the hint. For the input an empty text counts as an
    // error, so the two boxes do not share the rule for an empty entry.
    EXPECT_EQ(item->Output().Count(), 0);
    EXPECT_TRUE(page.lblSimpleHintOutput->isVisibleTo(&page));
    EXPECT_EQ(page.lblSimpleHintOutput->text(), "Avoid using multiple substitution for deletion.");

    // Single over classes: every glyph pair in the output box; choosing
    // one shows it.
    Select(f, FindLookup(f.FeatureSet(), lkGSUBSingle, [](auto& l) { return l.SubTables().Count() == 1; }));
    EXPECT_TRUE(page.cbSubSingleOutput->isVisibleTo(&page));
    ASSERT_GE(page.Listed().size(), 1u);
    item = page.Listed()[0];
    // The input is typed first and the output second. Between the two steps the rule has a class
    // on one side and a single glyph on the other, and only the state after both is checked for
    // its pairs.
    TypeAndLeave(*page.edSubInput, *page.lbSubSingle, "@LOW");
    TypeAndLeave(*page.edSubOutput, *page.lbSubSingle, "@SC");
    EXPECT_EQ(ClassNamesOf(item->Input()), (std::vector<std::string>{"@LOW"}));
    ASSERT_EQ(page.cbSubSingleOutput->count(), 2);
    EXPECT_EQ(page.cbSubSingleOutput->itemText(0), "a -> a.sc");
    EXPECT_EQ(page.cbSubSingleOutput->itemText(1), "b -> b.sc");
    // The box only selects which glyph pair is shown. Its index must stay at 1 afterwards, so
    // acting on the choice may not refill the box and fall back to the first entry.
    page.cbSubSingleOutput->setCurrentIndex(1);
    emit page.cbSubSingleOutput->activated(1);
    EXPECT_EQ(page.cbSubSingleOutput->currentIndex(), 1);

    // Alternate: every alternate, the current one selected.
    Select(f, FindLookup(f.FeatureSet(), lkGSUBAlternate));
    ASSERT_EQ(page.cbSubSingleOutput->count(), 2);
    EXPECT_EQ(page.cbSubSingleOutput->itemText(0), "a.alt1");
    EXPECT_EQ(page.cbSubSingleOutput->itemText(1), "a.alt2");
    EXPECT_EQ(page.cbSubSingleOutput->currentIndex(), 0);
    EXPECT_EQ(page.edSubOutput->text(), "a.alt1 a.alt2");

    // A click on the selected rule does not refresh the page.
    Select(f, FindLookup(f.FeatureSet(), lkGSUBSingle, [](auto& l) { return l.SubTables().Count() == 2; }));
    // The subtable break in SingleXY puts x by y alone in the first subtable, so there is a single
    // row and it is already selected.
    ASSERT_EQ(page.lbSubSingle->count(), 1);
    int refreshes = 0;
    // The counter is attached after the selection, so the refresh caused by showing the page is
    // not counted. The click on the current row must add none.
    f.OnRefreshPage = [&] { ++refreshes; };
    ClickRow(*page.lbSubSingle, 0);
    EXPECT_EQ(refreshes, 0);
    f.OnRefreshPage = nullptr;
    Cancel(f);
  });
}

TEST_F(LookupPages, SubstitutionsAddedEditedAndDeletedOnThePageExportAndUndo) {
  Load(GsubFixtureFont());
  TTempFolder out("vc-lookup-pages-gsub-oracle");
  // The state before the edits, for comparison with both exports below. The ligature of c and d
  // does not take part, since the text has no d.
  EXPECT_EQ(ShapedNames(GsubFixtureFont(), "abc"), "/a.sc/b.sc/c");
  Open([&](TOpenTypeDesignerForm& f) {
    TSimplePage& page = f.SimplePage();
    Select(f, FindLookup(f.FeatureSet(), lkGSUBSingle, [](auto& l) { return l.SubTables().Count() == 1; }));
    ASSERT_EQ(page.Listed().size(), 2u);
    // A new rule c -> z through the dialog (Insert on the list).
    DriveModal(
        [](QWidget& aDialog) {
          auto& d = dynamic_cast<TKerningNewPairForm&>(aDialog);
          // Each list is paired with the glyph to choose in it: c as the input on the left, z as
          // the output on the right.
          const std::pair<QListWidget*, const char*> choices[] = {{d.lbGlyphsLeft, "c"}, {d.lbGlyphsRight, "z"}};
          for (const auto& [list, name] : choices) {
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << name;
            list->scrollToItem(found[0]);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
          }
          ASSERT_TRUE(d.btnOK->isEnabled());
          QTest::mouseClick(d.btnOK, Qt::LeftButton);
        },
        [&] {
          // The key is pressed inside the opening callable because Insert brings up the modal
          // dialog, and the call does not return until the dialog has closed.
          page.lbSubSingle->setFocus();
          QTest::keyClick(page.lbSubSingle, Qt::Key_Insert);
        });
    // The new rule is listed third and is selected, so the two edit boxes show it without a click.
    ASSERT_EQ(page.Listed().size(), 3u);
    EXPECT_EQ(page.edSubInput->text(), "c");
    EXPECT_EQ(page.edSubOutput->text(), "z");
    // b -> y instead of b.sc; a's rule deleted.
    ClickRow(*page.lbSubSingle, 1);
    ASSERT_EQ(page.edSubInput->text(), "b");
    // The rule for b is edited before the rule for a is deleted. Deleting row 0 first would move b
    // to row 0 and leave the new rule c in row 1.
    TypeAndLeave(*page.edSubOutput, *page.lbSubSingle, "y");
    EXPECT_EQ(ClassNamesOf(page.Listed()[1]->Output()), (std::vector<std::string>{"y"}));
    ClickRow(*page.lbSubSingle, 0);
    ASSERT_EQ(page.edSubInput->text(), "a");
    QTest::keyClick(page.lbSubSingle, Qt::Key_Delete);
    ASSERT_EQ(page.Listed().size(), 2u);
    QApplication::processEvents();
    SavePicture(f, "vc_designer_simple_page.png");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  // Glyph ids: a 1, b 2, c 3, y 7, z 8, a.sc 11, b.sc 12 (the export keeps no names).
  EXPECT_EQ(ShapedNames(ExportDocument(*Doc, out, "edited.ttf"), "abc"), "/gid1/gid7/gid8");
  // One edit, one insertion and one deletion make a single undo step, since the document receives
  // them together on OK. After Undo the export shapes as the fixture did, with ids 11, 12 and 3.
  ASSERT_EQ(Doc->UndoRedoRepeat().UndoCount(), 1);
  Doc->PerformUndo(1);
  EXPECT_EQ(ShapedNames(ExportDocument(*Doc, out, "undone.ttf"), "abc"), "/gid11/gid12/gid3");
}

TEST_F(LookupPages, ChainedPageListsRulesAndNestedLookups) {
  Load(GsubFixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    TChainedPage& page = f.ChainedPage();
    TAbstractFeatureSetLookup* chained = FindLookup(f.FeatureSet(), lkGSUBChainedContext);
    ASSERT_TRUE(chained);
    Select(f, chained);
    ASSERT_EQ(f.pcEditor->currentIndex(), lpChainedContext);
    EXPECT_EQ(page.lblChainTables->text(), "Substitution Tables");
    auto* sub = static_cast<TAbstractContextBaseLookupSub*>(f.ActiveLookupSub());
    // At least one rule is asked for and not three: the three rules of the fixture may be spread
    // over several subtables, and only the first subtable is shown here.
    ASSERT_GE(sub->Rules().Count(), 1);
    EXPECT_EQ(page.lblRules->text().toStdString(), std::to_string(sub->Rules().Count()) + " rules");
    EXPECT_EQ(page.cbChainRules->count(), sub->Rules().Count());
    // The boxes are compared with this record. The pointer is fetched again further down, after
    // other lookups have been shown.
    TContextRule* rule = sub->Rules()[0];
    ASSERT_EQ(page.lbChainInput->count(), rule->Input().Count());
    ASSERT_EQ(page.lbChainSubst->count(), rule->SubstTables().Count());
    ASSERT_GE(page.lbChainSubst->count(), 1);
    EXPECT_TRUE(page.acSubstSelect->isEnabled());

    // Backtrack: a class added goes to the end of the displayed list,
    // selected; the first row cannot move up, moving it down swaps.
    const int backtrack = page.lbChainBack->count();
    // Chooses one glyph in the picker by its exact name and confirms. The ASSERT only leaves the
    // inner lambda, which then never clicks OK, and the message names the glyph it did not find.
    const auto pick = [&](const char* aName, const std::function<void()>& aOpen) {
      DriveModal(
          [aName](QWidget& aDialog) {
            auto* list = aDialog.findChild<QListWidget*>("lbGlyphs");
            const QList<QListWidgetItem*> found = list->findItems(aName, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << aName;
            list->setCurrentItem(found[0]);
            QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
          },
          aOpen);
    };
    QAction* backAdd = Child<QAction>(f, "acBacktrackAdd");
    pick("z", [&] { backAdd->trigger(); });
    ASSERT_EQ(page.lbChainBack->count(), backtrack + 1);
    EXPECT_EQ(page.lbChainBack->currentRow(), backtrack);
    // The rule stores its backtrack in the reverse of the displayed order, nearest glyph first.
    // The glyph added at the bottom of the list is therefore entry 0 in the model, and a row r
    // stands for entry count - 1 - r.
    EXPECT_EQ(rule->BackTrack()[0]->DisplayName(), "z");
    pick("e", [&] { backAdd->trigger(); });
    ClickRow(*page.lbChainBack, 0);
    EXPECT_FALSE(Child<QAction>(f, "acBacktrackMoveUp")->isEnabled());
    EXPECT_TRUE(Child<QAction>(f, "acBacktrackMoveDown")->isEnabled());
    const std::string first = rule->BackTrack()[rule->BackTrack().Count() - 1]->DisplayName();
    const std::string second = rule->BackTrack()[rule->BackTrack().Count() - 2]->DisplayName();
    // With the two additions the list reads class, z, e and the model e, z, class. Moving row 0
    // down gives the list z, class, e and the model e, class, z: the last two entries of the model
    // change places, and the selection follows the moved class to row 1.
    Child<QAction>(f, "acBacktrackMoveDown")->trigger();
    EXPECT_EQ(rule->BackTrack()[rule->BackTrack().Count() - 1]->DisplayName(), second);
    EXPECT_EQ(rule->BackTrack()[rule->BackTrack().Count() - 2]->DisplayName(), first);
    EXPECT_EQ(page.lbChainBack->currentRow(), 1);
    // "Edit Class" for a real class only.
    EXPECT_EQ(page.acBacktrackClassEdit->isEnabled(), first.front() == '@');
    // Row 2 holds e, the glyph added last. It is a one-glyph class, so there is no named class to
    // open.
    ClickRow(*page.lbChainBack, 2);
    EXPECT_FALSE(page.acBacktrackClassEdit->isEnabled());

    // Sequence Index changes only the selected record.
    TAbstractFeatureSetLookup* nested = rule->SubstTables()[0]->Table();
    Select(f, FindLookup(f.FeatureSet(), lkGSUBSingle, [&](auto& l) { return &l == nested; }));
    GoToNestedLookup(f, chained);
    ASSERT_EQ(f.ActiveLookup(), chained);
    // The rule is read again from the active subtable, since the form has shown another lookup in
    // the meantime and been led back here.
    rule = static_cast<TAbstractContextBaseLookupSub*>(f.ActiveLookupSub())->Rules()[0];
    ClickRow(*page.lbChainSubst, 0);
    EXPECT_TRUE(page.seSequenceIndex->isEnabled());
    // Typed by hand and not with TypeValue, because that helper takes a QDoubleSpinBox and this
    // field is of another type. The steps are the same: focus, select the old text, type over it.
    page.seSequenceIndex->setFocus();
    page.seSequenceIndex->selectAll();
    QTest::keyClicks(page.seSequenceIndex, "2");
    EXPECT_EQ(rule->SubstTables()[0]->Sequence(), 2);
    // A second nested lookup through the picker: neither GPOS lookups nor
    // the lookup itself are offered.
    DriveModal(
        [&](QWidget& aDialog) {
          auto& picker = dynamic_cast<TSelectLookupTableForm&>(aDialog);
          for (int row = 0; row < picker.lbLookupTables->count(); ++row) {
            TAbstractFeatureSetLookup* offered = picker.LookupAt(row);
            EXPECT_TRUE(offered->IsGSUB()) << offered->DisplayName();
            EXPECT_NE(offered, chained);
          }
          // Choosing is done in a loop of its own after the checks, so the offered lookups have
          // been examined in full before one is selected.
          for (int row = 0; row < picker.lbLookupTables->count(); ++row)
            if (picker.LookupAt(row)->GetLookupKind() == lkGSUBMultiple) picker.lbLookupTables->item(row)->setSelected(true);
          QTest::mouseClick(picker.btnOK, Qt::LeftButton);
        },
        [&] { Child<QAction>(f, "acSubstAdd")->trigger(); });
    ASSERT_EQ(rule->SubstTables().Count(), 2);
    // The new record goes to the end and starts at sequence index 0, while the first keeps its 2.
    // The two following edits are checked on both records, so a value that went to the wrong one
    // would show.
    EXPECT_EQ(rule->SubstTables()[0]->Sequence(), 2);
    EXPECT_EQ(rule->SubstTables()[1]->Table()->GetLookupKind(), lkGSUBMultiple);
    ClickRow(*page.lbChainSubst, 1);
    EXPECT_EQ(page.seSequenceIndex->value(), 0);
    page.seSequenceIndex->setFocus();
    page.seSequenceIndex->selectAll();
    QTest::keyClicks(page.seSequenceIndex, "1");
    EXPECT_EQ(rule->SubstTables()[1]->Sequence(), 1);
    EXPECT_EQ(rule->SubstTables()[0]->Sequence(), 2);
    // "Go to" shows the nested lookup on the simple page.
    ClickRow(*page.lbChainSubst, 1);
    page.acSubstSelect->trigger();
    EXPECT_EQ(f.ActiveLookup()->GetLookupKind(), lkGSUBMultiple);
    EXPECT_EQ(f.pcEditor->currentIndex(), lpSimple);
    Select(f, chained);
    // "Open in Code Editor": the editor's lookup replaces the nested one in
    // the record; the chained lookup stays the designer's.
    TAbstractFeatureSetLookup* built = nullptr;
    // Stands in for the editor: it must be given the nested lookup and not the chained one that is
    // active. It returns an unchanged clone, which is enough to see the exchange, because the
    // clone is a different object.
    CodeEditorSlot() = [&](const TCodeEditorInput& aInput) {
      EXPECT_EQ(aInput.Lookup, nested);
      built = aInput.FeatureSet.CloneLookup(aInput.Lookup);
      return TCodeEditorOutput{built, {}};
    };
    ClickRow(*page.lbChainSubst, 0);
    page.acSubstCodeEditor->trigger();
    CodeEditorSlot() = ExecuteCodeEditor;
    ASSERT_TRUE(built);
    EXPECT_EQ(f.ActiveLookup(), chained);
    // The record now points to the new lookup, and the set no longer contains the old one. The
    // active lookup remains the chained one, since the edit was started from its list. The old
    // pointer is only compared from here on.
    EXPECT_EQ(rule->SubstTables()[0]->Table(), built);
    EXPECT_FALSE(f.FeatureSet().Lookups().Contains(nested));
    EXPECT_EQ(page.lbChainSubst->item(0)->text().toStdString(), built->DisplayName());
    QApplication::processEvents();
    SavePicture(f, "vc_designer_chained_page.png");

    // The rule manager: a rule added, then every rule deleted; the first
    // subtable is shown after it.
    sub = static_cast<TAbstractContextBaseLookupSub*>(f.ActiveLookupSub());
    // The count before the manager is opened; the manager's new rule must add exactly one to it.
    const int32_t rules = sub->Rules().Count();
    {
      TScriptedInputs inputs({std::string("Extra")});
      DriveModal(
          [](QWidget& aDialog) {
            QTest::mouseClick(aDialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
            QTest::mouseClick(aDialog.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
          },
          [&] { QTest::mouseClick(page.spbManageChainRules, Qt::LeftButton); });
    }
    ASSERT_EQ(f.ActiveLookupSub(), chained->SubTables()[0]);
    // The subtable is fetched again after each visit to the rule manager, because its content may
    // have been rebuilt and the old pointer cannot be relied on.
    sub = static_cast<TAbstractContextBaseLookupSub*>(f.ActiveLookupSub());
    EXPECT_EQ(sub->Rules().Count(), rules + 1);
    EXPECT_EQ(page.cbChainRules->count(), rules + 1);
    {
      // Both answers are scripted before the manager opens, as its questions appear while it is
      // being driven. The first row is made current before Select All, so the list has a selection
      // to extend.
      TScriptedMessages answers({mrYes, mrYes});
      DriveModal(
          [](QWidget& aDialog) {
            aDialog.findChild<QListWidget*>("lbRules")->setCurrentRow(0);
            aDialog.findChild<QAction*>("acEditSelectAll")->trigger();
            QTest::mouseClick(aDialog.findChild<QPushButton*>("btnDelete"), Qt::LeftButton);
            QTest::mouseClick(aDialog.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
          },
          [&] { QTest::mouseClick(page.spbManageChainRules, Qt::LeftButton); });
    }
    sub = static_cast<TAbstractContextBaseLookupSub*>(f.ActiveLookupSub());
    ASSERT_EQ(sub->Rules().Count(), 0);
    EXPECT_EQ(page.lblRules->text(), "0 rules");
    EXPECT_EQ(page.lbChainInput->count(), 0);
    EXPECT_EQ(page.lbChainSubst->count(), 0);
    // Without a rule there is nothing to add a glyph or a nested lookup to, so these actions are
    // off. The excluded input belongs to the subtable and not to a rule, so it can still be
    // edited, and the manager stays open for making a new rule.
    for (const char* name : {"acBacktrackAdd", "acInputAdd", "acLookaheadAdd", "acSubstAdd", "acInputDelete",
                             "acSubstSelect"})
      EXPECT_FALSE(Child<QAction>(f, name)->isEnabled()) << name;
    EXPECT_TRUE(page.spbManageChainRules->isEnabled());
    EXPECT_TRUE(Child<QAction>(f, "acInputExclAdd")->isEnabled());
    pick("a", [&] { Child<QAction>(f, "acInputExclAdd")->trigger(); });
    ASSERT_EQ(sub->InputExcl().Count(), 1);
    EXPECT_EQ(page.lbChainInputExcl->count(), 1);

    // A chained positioning lookup offers no substitution lookup.
    TAbstractFeatureSetLookup* positioning = FindLookup(f.FeatureSet(), lkGPOSChainedContext);
    ASSERT_TRUE(positioning);
    Select(f, positioning);
    EXPECT_EQ(page.lblChainTables->text(), "Positioning Tables");
    DriveModal(
        [&](QWidget& aDialog) {
          // The list for a positioning lookup must not be empty, since the fixture has other
          // positioning lookups and the loop would otherwise check nothing. The lookup itself is
          // left out, as it could call itself without end.
          auto& picker = dynamic_cast<TSelectLookupTableForm&>(aDialog);
          EXPECT_GE(picker.lbLookupTables->count(), 1);
          for (int row = 0; row < picker.lbLookupTables->count(); ++row) {
            EXPECT_TRUE(picker.LookupAt(row)->IsGPOS());
            EXPECT_NE(picker.LookupAt(row), positioning);
          }
          QTest::mouseClick(picker.btnCancel, Qt::LeftButton);
        },
        [&] { Child<QAction>(f, "acSubstAdd")->trigger(); });
    Cancel(f);
  });
}

TEST_F(LookupPages, ReversePageNestsSingleSubstitutionsOnce) {
  Load(GsubFixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    TReversePage& page = f.ReversePage();
    TAbstractFeatureSetLookup* reverse = FindLookup(f.FeatureSet(), lkGSUBReverseChainingContext);
    ASSERT_TRUE(reverse);
    Select(f, reverse);
    ASSERT_EQ(f.pcEditor->currentIndex(), lpReverse);
    auto* sub = static_cast<TGSUBRevChainingContextLookupSub*>(f.ActiveLookupSub());
    EXPECT_EQ(page.lbRevChainedBackTrack->count(), sub->Rule().BackTrack().Count());
    EXPECT_EQ(page.lbRevChainedLookahead->count(), sub->Rule().LookAhead().Count());
    // The number of nested lookups at the start. The lookup added later has this number as its
    // index, which is how it is found, checked and deleted again.
    const int nested = page.lbRevChainSubst->count();
    EXPECT_EQ(nested, sub->Rule().SubstTables().Count());
    EXPECT_EQ(page.acRevSubstSelect->isEnabled(), nested > 0);
    // Offered: single substitutions not nested yet, each once.
    const auto offered = [&](bool aChooseFirst) {
      // Opens the picker, notes what it offers and either takes the first entry or cancels. With
      // an empty list it cancels even when asked to choose, so the dialog ends in either case. The
      // answer is what was offered before the choice.
      std::vector<TAbstractFeatureSetLookup*> lookups;
      DriveModal(
          [&](QWidget& aDialog) {
            auto& picker = dynamic_cast<TSelectLookupTableForm&>(aDialog);
            for (int row = 0; row < picker.lbLookupTables->count(); ++row) lookups.push_back(picker.LookupAt(row));
            if (aChooseFirst && !lookups.empty()) {
              picker.lbLookupTables->item(0)->setSelected(true);
              QTest::mouseClick(picker.btnOK, Qt::LeftButton);
            } else {
              QTest::mouseClick(picker.btnCancel, Qt::LeftButton);
            }
          },
          [&] { Child<QAction>(f, "acRevSubstAdd")->trigger(); });
      return lookups;
    };
    std::vector<TAbstractFeatureSetLookup*> already;
    for (const TContextSubstTable* record : sub->Rule().SubstTables()) already.push_back(record->Table());
    // The counters are brought up to date first, so that the numbers kept as a reference come from
    // a full count and not from whatever the set held until now.
    f.FeatureSet().UpdateReferenceCounters();
    std::map<TAbstractFeatureSetLookup*, int32_t> uses;
    for (TAbstractFeatureSetLookup* l : f.FeatureSet().Lookups()) uses[l] = l->RefCount();
    // The page keeps the counts current: a recount changes nothing.
    const auto countsAreCurrent = [&] {
      // The numbers are copied before the recount, which overwrites them. Any difference means
      // that an action of the page changed a nested lookup without adjusting its counter.
      std::map<TAbstractFeatureSetLookup*, int32_t> shown;
      for (TAbstractFeatureSetLookup* l : f.FeatureSet().Lookups()) shown[l] = l->RefCount();
      f.FeatureSet().UpdateReferenceCounters();
      for (TAbstractFeatureSetLookup* l : f.FeatureSet().Lookups()) EXPECT_EQ(l->RefCount(), shown[l]) << l->Name();
    };
    const std::vector<TAbstractFeatureSetLookup*> before = offered(true);
    ASSERT_FALSE(before.empty());
    countsAreCurrent();
    EXPECT_GT(before[0]->RefCount(), uses[before[0]]);
    for (TAbstractFeatureSetLookup* l : before) {
      EXPECT_EQ(l->GetLookupKind(), lkGSUBSingle);
      EXPECT_EQ(std::count(already.begin(), already.end(), l), 0);
    }
    ASSERT_EQ(page.lbRevChainSubst->count(), nested + 1);
    EXPECT_EQ(sub->Rule().SubstTables()[nested]->Table(), before[0]);
    const std::vector<TAbstractFeatureSetLookup*> after = offered(false);
    // The lookup nested a moment ago is no longer offered, so the list is one shorter than before.
    // This call cancels and leaves the rule as it is.
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), before[0]), 0);
    // Removes the added record again. The counter of that lookup must return to its first value,
    // so adding and deleting cancel each other out.
    ClickRow(*page.lbRevChainSubst, nested);
    Child<QAction>(f, "acRevSubstDelete")->trigger();
    EXPECT_EQ(page.lbRevChainSubst->count(), nested);
    countsAreCurrent();
    EXPECT_EQ(before[0]->RefCount(), uses[before[0]]);
    // Nests the first offered lookup once more. The list is the same as the first time, so it is
    // the same lookup again, and the "Go to" check at the end relies on it being there.
    offered(true);
    // A backtrack class goes to the end of the displayed list, selected.
    const int backtrack = page.lbRevChainedBackTrack->count();
    DriveModal(
        [](QWidget& aDialog) {
          auto* list = aDialog.findChild<QListWidget*>("lbGlyphs");
          const QList<QListWidgetItem*> found = list->findItems("e", Qt::MatchExactly);
          ASSERT_FALSE(found.isEmpty());
          list->setCurrentItem(found[0]);
          QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        },
        [&] { Child<QAction>(f, "acRevBackTrackAdd")->trigger(); });
    ASSERT_EQ(page.lbRevChainedBackTrack->count(), backtrack + 1);
    EXPECT_EQ(page.lbRevChainedBackTrack->currentRow(), backtrack);
    // As on the chained page, the last row of the list is entry 0 of the stored backtrack. The new
    // class is in the last row, so it cannot be moved down.
    EXPECT_EQ(sub->Rule().BackTrack()[0]->DisplayName(), "e");
    EXPECT_FALSE(Child<QAction>(f, "acRevBackTrackMoveDown")->isEnabled());
    QApplication::processEvents();
    SavePicture(f, "vc_designer_reverse_page.png");
    // "Go to" shows the nested lookup on the simple page.
    ClickRow(*page.lbRevChainSubst, nested);
    page.acRevSubstSelect->trigger();
    EXPECT_EQ(f.ActiveLookup(), before[0]);
    EXPECT_EQ(f.pcEditor->currentIndex(), lpSimple);
    Cancel(f);
  });
}

TEST_F(LookupPages, ContextRulesEditedOnThePagesShapeAsEdited) {
  Load(GsubFixtureFont());
  // Three texts before the edits. The chained rule needs z after y, so ey stays as it is and eyz
  // changes. The reverse rule needs a before x, so bxd changes only its b, through the small
  // capitals.
  EXPECT_EQ(ShapedNames(GsubFixtureFont(), "ey"), "/e/y");
  EXPECT_EQ(ShapedNames(GsubFixtureFont(), "eyz"), "/e/z/z");
  EXPECT_EQ(ShapedNames(GsubFixtureFont(), "bxd"), "/b.sc/x/d");
  Open([&](TOpenTypeDesignerForm& f) {
    // The chained rule e y' z loses its lookahead.
    TAbstractFeatureSetLookup* chained = FindLookup(f.FeatureSet(), lkGSUBChainedContext);
    // The rule with z as its lookahead is looked for, because the subtable and position it gets on
    // loading are not fixed by the test.
    Select(f, chained);
    TChainedPage& page = f.ChainedPage();
    bool found = false;
    for (int i = 0; i < f.cmbSubTable->count() && !found; ++i) {
      f.cmbSubTable->setCurrentIndex(i);
      emit f.cmbSubTable->activated(i);
      auto* sub = static_cast<TAbstractContextBaseLookupSub*>(f.ActiveLookupSub());
      for (int r = 0; r < sub->Rules().Count() && !found; ++r) {
        TContextRule* rule = sub->Rules()[r];
        // The lookahead tells the three rules apart: one has e, one has none and the third has z.
        // The count is checked first, since an empty lookahead has no entry 0.
        if (rule->LookAhead().Count() != 1 || rule->LookAhead()[0]->DisplayName() != "z") continue;
        page.cbChainRules->setCurrentIndex(r);
        emit page.cbChainRules->activated(r);
        ClickRow(*page.lbChainAhead, 0);
        Child<QAction>(f, "acLookaheadDelete")->trigger();
        EXPECT_EQ(rule->LookAhead().Count(), 0);
        EXPECT_EQ(page.lbChainAhead->count(), 0);
        found = true;
      }
    }
    // Without this check the loop could end without a match and the export below would be the
    // first thing to fail.
    EXPECT_TRUE(found);
    // The reverse rule a x' d loses its backtrack.
    Select(f, FindLookup(f.FeatureSet(), lkGSUBReverseChainingContext));
    // The single entry is the a of the fixture's reverse rule. With it gone, the rule applies to
    // any x that is followed by d.
    TReversePage& reverse = f.ReversePage();
    ASSERT_EQ(reverse.lbRevChainedBackTrack->count(), 1);
    ClickRow(*reverse.lbRevChainedBackTrack, 0);
    Child<QAction>(f, "acRevBackTrackDelete")->trigger();
    EXPECT_EQ(reverse.lbRevChainedBackTrack->count(), 0);
    EXPECT_FALSE(Child<QAction>(f, "acRevBackTrackDelete")->isEnabled());
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  TTempFolder out("vc-lookup-pages-context-oracle");
  const std::string file = ExportDocument(*Doc, out, "context.ttf");
  // Glyph ids: b 2, d 4, e 5, y 7, z 8, b.sc 12.
  EXPECT_EQ(ShapedNames(file, "ey"), "/gid5/gid8");
  EXPECT_EQ(ShapedNames(file, "bxd"), "/gid12/gid7/gid4");
}

TEST_F(LookupPages, SingleAdjustmentSetOnThePageShapesWithTheNewAdvance) {
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    Select(f, FindLookup(f.FeatureSet(), lkGPOSSingleAdjustment));
    TSinglePage& page = f.SinglePage();
    QTest::keyClicks(page.edFilterSingle, "V");
    // One row is left and it is the record for V, so the field shows the fixture's 40. The typed
    // -120 replaces this number and is not added to it.
    ASSERT_EQ(page.Listed().size(), 1u);
    ASSERT_TRUE(page.seSingleXAdvance->isEnabled());
    EXPECT_EQ(page.seSingleXAdvance->value(), 40);
    TypeValue(*page.seSingleXAdvance, "-120");
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
  });
  TTempFolder out("vc-lookup-pages-single-oracle");
  const std::string file = ExportDocument(*Doc, out, "single.ttf");
  const TOracleResult shaped = RunOracle("layout/oracle/shape_oracle.py", {file, "Latn", "ltr", "", "", "VA"});
  ASSERT_EQ(shaped.Status, 0);
  const std::vector<std::string> lines = shaped.Lines();
  // Two glyphs give two lines, the first for V. The expected advance is 500 - 120 - 70 = 310, so
  // the single adjustment and the pair kerning both have to be in the exported font.
  ASSERT_EQ(lines.size(), 2u);
  // V: 500 - 120; A keeps its +30 (the pair kerning V-A -70 too).
  EXPECT_EQ(std::stoi(lines[0].substr(lines[0].rfind(' ') + 1)), 500 - 120 - 70);
}

}  // namespace
}  // namespace vc::testing

// ---------------------------------------------------------------- the lists' context menu

namespace vc::testing {
namespace {

// The captions of the visible entries of the open context menu ("-" for a
// disabled one's prefix).
std::vector<std::string> MenuEntries(QMenu& aMenu) {
  // Separators and hidden entries are left out, so the result holds what a user could read, in
  // menu order. An entry that is greyed out gets a minus in front, as in "-Move Up", which lets
  // one comparison check captions, order and state.
  std::vector<std::string> entries;
  for (QAction* a : aMenu.actions())
    if (!a->isSeparator() && a->isVisible()) entries.push_back((a->isEnabled() ? "" : "-") + a->text().toStdString());
  return entries;
}

// A right press on aList's row aRow (below the last row for -1), which
// opens the menu; answers it.
QMenu& RightClick(TOpenTypeDesignerForm& aForm, QListWidget& aList, int aRow) {
  // For a real row the point is the middle of its rectangle, after scrolling. For -1 it is a spot
  // just above the lower edge of the viewport, which is below the last row only while the list is
  // short enough to leave free space there.
  QPoint at;
  if (aRow >= 0) {
    aList.scrollToItem(aList.item(aRow));
    at = aList.visualItemRect(aList.item(aRow)).center();
  } else {
    at = QPoint(5, aList.viewport()->height() - 3);
  }
  // Only the press is sent, as it is the press that opens the menu. The menu is then found by name
  // under the form and is expected to be open before the caller gets a reference to it.
  QTest::mousePress(aList.viewport(), Qt::RightButton, {}, at);
  auto* menu = aForm.findChild<QMenu*>("pmContext");
  EXPECT_TRUE(menu && menu->isVisible());
  return *menu;
}

void ChooseEntry(QMenu& aMenu, const char* aCaption) {
  // The entry is clicked at its place in the menu and not triggered in code, so a greyed entry
  // would not act. The function returns after the click, because the chosen action may already
  // have changed the page and the menu. A caption that is not found is reported as a failure.
  for (QAction* a : aMenu.actions())
    if (a->isVisible() && a->text() == QString::fromUtf8(aCaption)) {
      QTest::mouseClick(&aMenu, Qt::LeftButton, {}, aMenu.actionGeometry(a).center());
      return;
    }
  ADD_FAILURE() << "no entry " << aCaption;
}

}  // namespace

TEST_F(LookupPages, ListContextMenuEntriesFollowTheListAndActOnTheClickedRow) {
  using E = std::vector<std::string>;
  // The expected entries for the first row of a nested-lookup list with at least two rows: it
  // cannot move up, but it can move down.
  const E nested = {"Go to", "Open in Code Editor", "Add...", "Delete", "-Move Up", "Move Down"};
  Load(GsubFixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    TChainedPage& chained = f.ChainedPage();
    TAbstractFeatureSetLookup* chain = FindLookup(f.FeatureSet(), lkGSUBChainedContext);
    Select(f, chain);
    ASSERT_GE(chained.lbChainSubst->count(), 1);
    // A press below the last row selects none: nothing to delete or move.
    QMenu* menu = &RightClick(f, *chained.lbChainBack, -1);
    // The click on free space has taken the selection away, and the actions follow: what needs a
    // row is greyed, while adding is still possible.
    EXPECT_EQ(chained.lbChainBack->currentRow(), -1);
    EXPECT_EQ(MenuEntries(*menu), (E{"-Edit Class", "Add...", "-Delete", "-Move Up", "-Move Down"}));
    menu->close();
    // The lists of excluded glyphs are on the second tab, which has to be in front for a click to
    // reach them. They have no order to keep, so their menu offers neither moving nor class
    // editing.
    chained.PageControl1->setCurrentIndex(1);
    menu = &RightClick(f, *chained.lbChainAheadExcl, -1);
    EXPECT_EQ(MenuEntries(*menu), (E{"Add...", "-Delete"}));
    menu->close();
    chained.PageControl1->setCurrentIndex(0);
    // On a nested lookup: every entry; "Go to" goes to the row clicked.
    chained.lbChainSubst->setCurrentRow(-1);
    // The selection was removed before the click, so the row can only have become current through
    // the right press itself.
    menu = &RightClick(f, *chained.lbChainSubst, 0);
    EXPECT_EQ(chained.lbChainSubst->currentRow(), 0);
    // The first row moves down only when there is a second one.
    const auto nestedAt0 = [&](int aRows) {
      E expected = nested;
      if (aRows < 2) expected.back() = "-Move Down";
      return expected;
    };
    EXPECT_EQ(MenuEntries(*menu), nestedAt0(chained.lbChainSubst->count()));
    // Read before the entry is chosen, because "Go to" leaves the page and the list then no longer
    // has this selection.
    TAbstractFeatureSetLookup* target = chained.fSubst->SelectedLookup();
    ChooseEntry(*menu, "Go to");
    EXPECT_EQ(f.ActiveLookup(), target);
    EXPECT_EQ(f.pcEditor->currentIndex(), lpSimple);
    // Lists without actions show no entry.
    menu = &RightClick(f, *f.SimplePage().lbSubSingle, 0);
    // The menu does open over this list but contains no visible entry. The same holds for the
    // reverse page's backtrack list further down.
    EXPECT_TRUE(MenuEntries(*menu).empty());
    menu->close();

    TReversePage& reverse = f.ReversePage();
    Select(f, FindLookup(f.FeatureSet(), lkGSUBReverseChainingContext));
    ASSERT_GE(reverse.lbRevChainSubst->count(), 1);
    menu = &RightClick(f, *reverse.lbRevChainSubst, 0);
    EXPECT_EQ(MenuEntries(*menu), nestedAt0(reverse.lbRevChainSubst->count()));
    menu->close();
    menu = &RightClick(f, *reverse.lbRevChainedBackTrack, -1);
    EXPECT_TRUE(MenuEntries(*menu).empty());
    menu->close();
    Cancel(f);
  });

  // The other fixture replaces the document only after the first window has closed, as that window
  // worked on the old one.
  Load(FixtureFont());
  Open([&](TOpenTypeDesignerForm& f) {
    // The pair list: "Delete" removes the row clicked.
    Select(f, FindLookup(f.FeatureSet(), lkGPOSPairAdjustment, [](auto& l) { return l.SubTables().Count() == 3; }));
    TPairPage& pair = f.PairPage();
    ASSERT_EQ(pair.lbKerningPairs->count(), 1);
    pair.lbKerningPairs->setCurrentRow(-1);
    QMenu* menu = &RightClick(f, *pair.lbKerningPairs, 0);
    EXPECT_EQ(MenuEntries(*menu), (E{"Add...", "Delete"}));
    ChooseEntry(*menu, "Delete");
    // Both the list and the subtable have to be empty: the first shows that the page was
    // refreshed, the second that the record was removed from the model.
    EXPECT_EQ(pair.lbKerningPairs->count(), 0);
    EXPECT_EQ(f.ActiveLookupSub()->ItemCount(), 0);
    // The mark lists: "Edit Class" first.
    Select(f, FindLookup(f.FeatureSet(), lkGPOSMarkToBase));
    menu = &RightClick(f, *f.MarkPage().lbKerningMarkLeft, 0);
    const E mark = MenuEntries(*menu);
    ASSERT_EQ(mark.size(), 3U);
    // The comparison with '-' gives 0 or 1, and this is the position from which the caption is
    // read: "-Edit Class" starts at 1 and "Edit Class" at 0. The check is for the name and place
    // of the entry, whether or not the clicked row has a class to edit.
    EXPECT_EQ(mark[0].substr(mark[0].front() == '-'), "Edit Class");
    EXPECT_EQ(E(mark.begin() + 1, mark.end()), (E{"Add...", "Delete"}));
    menu->close();
    Select(f, FindLookup(f.FeatureSet(), lkGPOSSingleAdjustment));
    menu = &RightClick(f, *f.SinglePage().lbKerningSingle, 0);
    EXPECT_EQ(MenuEntries(*menu), (E{"Add...", "Delete"}));
    menu->close();
    Cancel(f);
  });
}

}  // namespace vc::testing
