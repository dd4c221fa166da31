// The designer's proofing and explorer windows, opened from the features
// frame's toolbar over DejaVu Sans as a user opens them: stepping through
// the trace, compacting, filtering by glyphs picked in the picture, and
// where-used searches with their filters and pointing.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <set>

#include "designer/opentypedesigner_gpos_activepair.h"
#include "designer/qt/flat_tree_model.h"
#include "designer/qt/frames_features.h"
#include "designer/qt/featuresettree.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "designer/qt/opentypedesigner_preview.h"
#include "designer/qt/opentypedesigner_proofing_frm.h"
#include "designer/qt/opentypedesigner_search_frm.h"
#include "designer_qt/designer_qt_test_support.h"
#include "document/document_forms.h"
#include "document/true_type_font_manager.h"
#include "layout/otlf_explorer.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_debug.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "tables/open_type_importer.h"
#include "views/qt/preview_paint_box.h"

namespace vc::testing {
namespace {

using TProofing = TOpenTypeDesignerProofingForm;

// The button a toolbar shows for aAction.
QToolButton* ButtonOf(QToolBar& aBar, QAction* aAction) {
  // Null when the action is not on this bar. The expectation is not fatal, so Click checks the
  // pointer before using it.
  auto* b = qobject_cast<QToolButton*>(aBar.widgetForAction(aAction));
  EXPECT_TRUE(b) << aAction->objectName().toStdString();
  return b;
}

// Goes through the real button rather than triggering the action, so a disabled or missing button
// shows up as a step that did nothing.
void Click(QToolBar& aBar, QAction* aAction) {
  if (QToolButton* b = ButtonOf(aBar, aAction)) QTest::mouseClick(b, Qt::LeftButton);
}

// The shown trace nodes in the view's order.
std::vector<const TOTLFDebugBase*> ShownNodes(const TFlatTreeModel& aModel) {
  // Node number 0 means "none": passed in, it asks for the first shown node, and as a result it
  // ends the walk. The cast below is unchecked and fits only the proofing window's model; the
  // explorer fills the same model class with other items.
  std::vector<const TOTLFDebugBase*> nodes;
  for (int32_t n = aModel.NextShown(0); n; n = aModel.NextShown(n))
    nodes.push_back(static_cast<const TOTLFDebugBase*>(aModel.Item(n)));
  return nodes;
}

template <class T>
int CountOf(const std::vector<const TOTLFDebugBase*>& aNodes) {
  // dynamic_cast also matches derived classes, so asking for TOTLFDebugActionBase counts the
  // actions of all kinds together.
  int count = 0;
  for (const TOTLFDebugBase* n : aNodes) count += dynamic_cast<const T*>(n) != nullptr;
  return count;
}

// Every node of a trace below aNode, depth first.
void Collect(const TOTLFDebugBase& aNode, std::vector<const TOTLFDebugBase*>& aOut) {
  // Only TOTLFDebugActions nodes have children, so others end the recursion. The starting node
  // itself is not added.
  if (const auto* actions = dynamic_cast<const TOTLFDebugActions*>(&aNode))
    for (const auto& child : actions->Actions()) {
      aOut.push_back(child.get());
      Collect(*child, aOut);
    }
}

// A pixel of the picture on aGlyph's ink (as the run hit-tests it).
QPoint InkOf(const TGlyphRun& aRun, TGlyphPositioning& aGlyph) {
  // Scans the outline's box row by row and compares addresses, so a pixel where the run reports an
  // overlapping neighbour is passed over.
  const TDoubleRect& box = aGlyph.OutlineBoundingBox();
  for (int y = static_cast<int>(box.Top); y <= static_cast<int>(box.Bottom); ++y)
    for (int x = static_cast<int>(box.Left); x <= static_cast<int>(box.Right); ++x)
      if (aRun.GlyphAtPos(x, y, true) == &aGlyph) return {x, y};
  ADD_FAILURE() << "no ink of " << aGlyph.GlyphName();
  return {};
}

// Takes the first match in run order. A miss adds a failure and gives null, so callers assert the
// result before using it.
TGlyphPositioning* GlyphNamed(const TGlyphRun& aRun, const std::string& aName) {
  for (int32_t s = 0; s < aRun.Count(); ++s)
    for (int32_t g = 0; g < aRun.Items(s)->Count(); ++g)
      if (aRun.Items(s)->Items(g)->GlyphName() == aName) return aRun.Items(s)->Items(g);
  ADD_FAILURE() << "no glyph " << aName;
  return nullptr;
}

// The picture has pixels darker than its background.
bool HasInk(const QImage& aImage) {
  if (aImage.isNull()) return false;
  // The top left pixel is taken as background. A pixel counts only when more than 60 grey levels
  // darker: on white (255) that means 194 or less, so faint smoothing is not mistaken for ink.
  const QRgb background = aImage.pixel(0, 0);
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = 0; x < aImage.width(); ++x)
      if (qGray(aImage.pixel(x, y)) + 60 < qGray(background)) return true;
  return false;
}

// Each test has its own document and settings, so a changed check mark or feature set cannot leak
// into the next test. Closing the designer is part of each test's drive, and the checks on stored
// settings come after it.
class DesignerToolWindows : public ::testing::Test {
protected:
  void SetUp() override {
    Doc = std::make_unique<TTrueTypeFontManager>();
    TOpenTypeImporter importer(&Doc->FontContainer());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
    Doc->Project().SetState(TVLProjectState::psProjectFromFont);
    Doc->Project().SetFileName(kDejaVuSans);
    // Chosen to exercise both tables: "fi" becomes a ligature by substitution, and "AV" is a pair
    // for kerning. The tests below expect the output /A/V/space/fi from it.
    Settings.OpenTypeDesignerPreviewSampleText = "AV fi";
    InstallOpenTypeDesignerForm(nullptr, Settings);
  }
  // The slot is global and outlives the fixture, so it is emptied before Settings goes away; a
  // later document would otherwise reach a form set up with destroyed settings.
  void TearDown() override { DocumentForms().OpenTypeDesignerForm = nullptr; }

  // The designer with the default features, its proofing window shown from
  // the features frame's toolbar.
  void OpenProofing(const std::function<void(TOpenTypeDesignerForm&, TProofing&)>& aDrive) {
    OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
      TOpenTypeDesignerPreview& p = f.Preview();
      p.cbFeatures->setCurrentIndex(TOpenTypeDesignerPreview::fcDefault);
      // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user,
      // so the signal is sent by hand to make the preview react.
      emit p.cbFeatures->activated(TOpenTypeDesignerPreview::fcDefault);
      TProofing& w = f.ProofingForm();
      EXPECT_FALSE(w.isVisible());
      // Hidden, it keeps no tree and draws nothing.
      EXPECT_EQ(w.Model().NodeCount(), 0);
      EXPECT_TRUE(w.imPreview->Image().isNull());
      Click(*f.FeaturesFrame().SpTBXToolbar1, f.FeaturesFrame().acProofing);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
      EXPECT_GT(w.Model().NodeCount(), 0);
      aDrive(f, w);
      // The same button hides the window again. A failed ASSERT inside aDrive leaves only that
      // function, so this clean-up and the closing of the designer still run.
      Click(*f.FeaturesFrame().SpTBXToolbar1, f.FeaturesFrame().acProofing);
      EXPECT_FALSE(w.isVisible());
      f.done(QDialog::Rejected);
    });
  }

  // Declared before Doc and so destroyed after it. The proofing window writes its check marks back
  // here when the designer closes.
  TAppSettings Settings;
  std::unique_ptr<TTrueTypeFontManager> Doc;
};

// The stop is held in the complete run as the InternalIndex of a trace node, with -1 for no
// breakpoint. The output text and the picture show the run as it stood at that node, which is how
// the test tells a stop before the ligature (f/i) from one after it (fi).
TEST_F(DesignerToolWindows, ProofingStepsThroughTheTraceAndOffEitherEnd) {
  OpenProofing([&](TOpenTypeDesignerForm& f, TProofing& w) {
    TGlyphRun& complete = f.Preview().GlyphRunComplete();
    // No breakpoint: the picture is the finished run.
    EXPECT_EQ(w.edPreviewOutput->text(), f.Preview().edPreviewOutput->text());
    EXPECT_EQ(w.edPreviewOutput->text().toStdString(), "/A/V/space/fi");
    EXPECT_TRUE(HasInk(w.imPreview->Image()));

    // Restart: stopped at the first node, nothing substituted yet.
    Click(*w.tbMain, w.acRestart);
    // Taken after the restart, as the first shown node is the one the restart must stop at; the
    // assertion protects the front() calls below.
    const std::vector<const TOTLFDebugBase*> shown = ShownNodes(w.Model());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(complete.BreakPointIndex(), shown.front()->InternalIndex());
    EXPECT_EQ(w.edPreviewOutput->text().toStdString(), "/A/V/space/f/i");
    // Back from the first node stays there.
    Click(*w.tbMain, w.acPreviousMatch);
    Click(*w.tbMain, w.acPreviousLookup);
    EXPECT_EQ(complete.BreakPointIndex(), shown.front()->InternalIndex());

    // Forward lookup by lookup: each stop is a lookup row, current and at
    // the breakpoint, and the designer shows that lookup.
    int32_t last = complete.BreakPointIndex();
    for (int step = 0; step < 3; ++step) {
      Click(*w.tbMain, w.acNextLookup);
      const TOTLFDebugBase* current = w.CurrentNode();
      ASSERT_TRUE(current && TProofing::IsLookupNode(*current));
      EXPECT_EQ(current->BreakPointState(), TBreakPointState::bpsAtBreakPoint);
      // Strictly greater, so a button that stays on the same lookup fails; the first step is
      // measured from the restart's own stop.
      EXPECT_GT(current->InternalIndex(), last);
      last = current->InternalIndex();
      // The cast relies on the IsLookupNode assertion above; the designer must have followed the
      // trace to this very lookup object.
      EXPECT_EQ(f.ActiveLookup(), static_cast<const TOTLFDebugLookup*>(current)->Lookup());
    }
    SavePicture(w, "vc_designer_proofing_stepping.png");

    // The ligature action chosen with Space stops right after it.
    const TOTLFDebugBase* liga = nullptr;
    for (const TOTLFDebugBase* n : ShownNodes(w.Model()))
      if (const auto* s = dynamic_cast<const TOTLFDebugActionSubstitution*>(n); s && s->GlyphOutput() &&
                                                                               s->GlyphOutput()->GlyphName() == "fi")
        liga = n;
    ASSERT_TRUE(liga);
    int32_t ligaNode = 0;
    // The tree is addressed by node numbers, not by trace pointers, so a second walk finds the
    // number that belongs to the ligature action.
    for (int32_t n = w.Model().NextShown(0); n; n = w.Model().NextShown(n))
      if (w.Model().Item(n) == liga) ligaNode = n;
    // Space acts on the current row of the focused tree, so both must be set before the key is
    // sent.
    w.vstProofing->setCurrentIndex(w.Model().IndexOf(ligaNode));
    w.vstProofing->setFocus();
    QTest::keyClick(w.vstProofing, Qt::Key_Space);
    EXPECT_EQ(complete.BreakPointIndex(), liga->InternalIndex());
    // The breakpoint carries the action's own index, yet its effect is already in the output:
    // after the restart the text ended in /f/i, now it ends in /fi.
    EXPECT_EQ(w.edPreviewOutput->text().toStdString(), "/A/V/space/fi");
    EXPECT_EQ(f.ActiveLookup()->GetLookupKind(), lkGSUBLigature);

    // From the last action forward: no breakpoint, the finished run.
    const std::vector<const TOTLFDebugBase*> all = ShownNodes(w.Model());
    // The loop has no early exit, so it keeps the last action in the view's order.
    const TOTLFDebugBase* lastAction = nullptr;
    for (const TOTLFDebugBase* n : all)
      if (TProofing::IsActionNode(*n)) lastAction = n;
    ASSERT_TRUE(lastAction);
    w.SetBreakPoint(lastAction);
    EXPECT_EQ(complete.BreakPointIndex(), lastAction->InternalIndex());
    Click(*w.tbMain, w.acNextMatch);
    // The two ends differ: stepping back from the first node stays there, while stepping on from
    // the last action clears the breakpoint.
    EXPECT_EQ(complete.BreakPointIndex(), -1);
    EXPECT_EQ(w.edPreviewOutput->text(), f.Preview().edPreviewOutput->text());
    SavePicture(w, "vc_designer_proofing_window.png");
  });
}

TEST_F(DesignerToolWindows, ProofingCompactHidesSubtablesRulesAndInfoButNoAction) {
  OpenProofing([&](TOpenTypeDesignerForm& f, TProofing& w) {
    std::vector<const TOTLFDebugBase*> trace;
    // The expected numbers come from the run's own trace, not from the window's model, so a node
    // the model loses cannot vanish from both sides of the comparison.
    Collect(f.Preview().GlyphRunComplete().DebugRoot(), trace);
    int expectedSubs = 0;
    for (const TOTLFDebugBase* n : trace)
      if (dynamic_cast<const TOTLFDebugLookupSub*>(n)) {
        const auto* lookup = dynamic_cast<const TOTLFDebugLookup*>(n->Parent());
        // A subtable row is expected in the full view unless it is the only subtable of its
        // lookup. A lookup with three traced subtables adds 3, one with a single subtable adds 0.
        expectedSubs += !(lookup && lookup->Lookup()->SubTables().Count() == 1);
      }
    const int actions = CountOf<TOTLFDebugActionBase>(trace);
    // Without at least one action, the later comparisons of action counts would hold trivially.
    ASSERT_GT(actions, 0);

    // Compact is on with fresh settings, so the window opens in that state and the first list
    // needs no click.
    ASSERT_TRUE(w.acCompact->isChecked());
    std::vector<const TOTLFDebugBase*> compact = ShownNodes(w.Model());
    EXPECT_EQ(CountOf<TOTLFDebugLookupSub>(compact), 0);
    EXPECT_EQ(CountOf<TOTLFDebugContextRule>(compact), 0);
    for (const TOTLFDebugBase* n : compact)
      if (const auto* info = dynamic_cast<const TOTLFDebugInfo*>(n)) {
        EXPECT_NE(info->MessageType(), TOTLFDebugMessageType::dmtInfo) << info->DisplayName();
      }
    EXPECT_EQ(CountOf<TOTLFDebugActionBase>(compact), actions);
    // Children of a skipped subtable hang under its lookup.
    for (int32_t n = w.Model().NextShown(0); n; n = w.Model().NextShown(n))
      if (dynamic_cast<const TOTLFDebugActionPair*>(static_cast<const TOTLFDebugBase*>(w.Model().Item(n)))) {
        // The view's parent is looked up through the model index, as the parent in the trace would
        // still be the skipped subtable.
        const int32_t parent = w.Model().NodeOf(w.Model().IndexOf(n).parent());
        EXPECT_TRUE(TProofing::IsLookupNode(*static_cast<const TOTLFDebugBase*>(w.Model().Item(parent))));
      }

    Click(*w.tbMain, w.acCompact);
    const std::vector<const TOTLFDebugBase*> full = ShownNodes(w.Model());
    EXPECT_EQ(CountOf<TOTLFDebugLookupSub>(full), expectedSubs);
    EXPECT_EQ(CountOf<TOTLFDebugActionBase>(full), actions);
    // Guards the case where expectedSubs is 0: rules or plain information rows must then account
    // for the difference.
    EXPECT_GT(full.size(), compact.size());
  });
  // The window's check marks are stored when it goes.
  EXPECT_FALSE(Settings.OpenTypeProofingCompact);
  // The filter mark was not touched, so it must come back unchanged. Both checks stand after
  // OpenProofing has returned, since the marks are written only as the window goes.
  EXPECT_TRUE(Settings.OpenTypeProofingFilter);
}

TEST_F(DesignerToolWindows, ProofingFiltersByPickedGlyphsUntilANewBreakpoint) {
  OpenProofing([&](TOpenTypeDesignerForm& f, TProofing& w) {
    // The breakpoint run is the one drawn in the picture, so glyphs for hit-testing and picking
    // must come from it and not from the complete run.
    TGlyphRun& run = f.Preview().GlyphRunBreakpoint();
    // The size of the unfiltered list, kept for the check at the end that nothing stays hidden.
    const int32_t total = static_cast<int32_t>(ShownNodes(w.Model()).size());
    // Nodes that touched aGlyph, each with its parents shown.
    const auto shownFor = [&](std::initializer_list<TGlyphPositioning*> aGlyphs) {
      // The expected set is the union of the actions recorded on the glyphs, so an action that
      // touched two of them counts once. Only action rows are compared; the parents shown above
      // them are left out, since a filter keeps them merely for structure.
      std::set<int32_t> involved;
      for (TGlyphPositioning* g : aGlyphs)
        for (int32_t i = 0; i < g->Actions().Count(); ++i) involved.insert(g->Actions().Items(i)->InternalIndex());
      std::set<int32_t> actions;
      for (const TOTLFDebugBase* n : ShownNodes(w.Model()))
        if (TProofing::IsActionNode(*n)) actions.insert(n->InternalIndex());
      return actions == involved;
    };

    // Filter off: a click picks nothing.
    Click(*w.tbMain, w.acFilter);
    // The filter starts on, so the first click switches it off; the assertion makes sure the next
    // steps test the state they mean to.
    ASSERT_FALSE(w.acFilter->isChecked());
    TGlyphPositioning* a = GlyphNamed(run, "A");
    ASSERT_TRUE(a);
    QTest::mouseClick(w.imPreview, Qt::LeftButton, {}, InkOf(run, *a));
    EXPECT_TRUE(w.FilterList().empty());
    EXPECT_TRUE(w.Model().AllShown());

    // Filter on: one glyph, then a rectangle over "fi" with Shift adds.
    Click(*w.tbMain, w.acFilter);
    QTest::mouseClick(w.imPreview, Qt::LeftButton, {}, InkOf(run, *a));
    ASSERT_EQ(w.FilterList().size(), 1u);
    EXPECT_TRUE(shownFor({a}));
    // The picked glyph is drawn in the highlight colour.
    const QPoint ink = InkOf(run, *a);
    const QColor picked = w.imPreview->Image().pixelColor(ink);
    EXPECT_GT(picked.red(), 150) << picked.name().toStdString();
    EXPECT_LT(picked.green(), 100) << picked.name().toStdString();
    EXPECT_LT(static_cast<int32_t>(ShownNodes(w.Model()).size()), total);
    TGlyphPositioning* fi = GlyphNamed(run, "fi");
    ASSERT_TRUE(fi);
    // The glyph's cell rather than its ink: the drag selects by rectangle, so it needs no pixel on
    // the outline.
    const QRect cell(QPoint(static_cast<int>(fi->fLeft), static_cast<int>(fi->fTop)),
                     QPoint(static_cast<int>(fi->fRight), static_cast<int>(fi->fBottom)));
    // A 6 by 6 pixel rectangle around the centre, small enough to stay within the one glyph. With
    // the centre at (100, 40) the button goes down at (97, 37) and up at (103, 43).
    DragOn(*w.imPreview, cell.center() - QPoint(3, 3), QPoint(6, 6), Qt::ShiftModifier);
    ASSERT_EQ(w.FilterList().size(), 2u);
    EXPECT_TRUE(shownFor({a, fi}));
    // Without Shift a rectangle replaces the choice.
    DragOn(*w.imPreview, cell.center() - QPoint(3, 3), QPoint(6, 6));
    ASSERT_EQ(w.FilterList().size(), 1u);
    EXPECT_EQ(w.FilterList().front(), fi);
    EXPECT_TRUE(shownFor({fi}));
    SavePicture(w, "vc_designer_proofing_filtered.png");

    // Ctrl with the wheel over the picture steps the size.
    const int size = w.seFontSize->value();
    // An angle delta of 120 is one notch of a usual mouse wheel, so the size must grow by exactly
    // one step.
    QWheelEvent wheel(QPointF(10, 10), w.imPreview->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.imPreview, &wheel);
    EXPECT_EQ(w.seFontSize->value(), size + 1);

    // A new breakpoint empties the choice and shows every node again.
    Click(*w.tbMain, w.acRestart);
    EXPECT_TRUE(w.FilterList().empty());
    EXPECT_TRUE(w.Model().AllShown());
    // The trace covers the whole run wherever the breakpoint stands, so the count matches the one
    // taken before the restart.
    EXPECT_EQ(static_cast<int32_t>(ShownNodes(w.Model()).size()), total);
  });
}

TEST_F(DesignerToolWindows, ExplorerFindsWhereAGlyphIsUsedFiltersAndPoints) {
  OpenDesigner(*Doc, [&](TOpenTypeDesignerForm& f) {
    TOpenTypeDesignerSearchForm& w = f.SearchForm();
    Click(*f.FeaturesFrame().SpTBXToolbar1, f.FeaturesFrame().acExplorer);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle().toStdString(), "OpenType Explorer");
    // Empty search text: an empty tree.
    EXPECT_EQ(w.Model().NodeCount(), 0);
    // Walks only shown rows, so hidden ones are missing from the result. It is called afresh after
    // each change, as the model may have been rebuilt.
    const auto shownTexts = [&] {
      std::vector<std::string> texts;
      for (int32_t n = w.Model().NextShown(0); n; n = w.Model().NextShown(n))
        texts.push_back(static_cast<const TOTLFExplorerBase*>(w.Model().Item(n))->DisplayName());
      return texts;
    };
    // Lists lookups in tree order and keeps repeats, so comparing two results also checks the
    // order.
    const auto shownLookups = [&] {
      std::vector<const TAbstractFeatureSetLookup*> lookups;
      for (int32_t n = w.Model().NextShown(0); n; n = w.Model().NextShown(n))
        if (const auto* l = dynamic_cast<const TOTLFExplorerLookup*>(static_cast<const TOTLFExplorerBase*>(w.Model().Item(n))))
          lookups.push_back(l->Lookup());
      return lookups;
    };

    w.edSearch->setFocus();
    QTest::keyClicks(w.edSearch->lineEdit(), "nosuchglyph");
    // A failed search is itself a row in the tree, and the only one. No wait stands between typing
    // and checking, so the search must run as the text changes.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Info: Search string not found"});

    // clear() emits textChanged but not textEdited, so the tree has to follow changes made by code
    // as well as typed ones.
    w.edSearch->lineEdit()->clear();
    EXPECT_EQ(w.Model().NodeCount(), 0);
    QTest::keyClicks(w.edSearch->lineEdit(), "f");
    // The baseline for the rest of the test: the list must return once the filters are off and
    // again after the window is reopened.
    const std::vector<const TAbstractFeatureSetLookup*> all = shownLookups();
    bool gsub = false, gpos = false;
    for (const TAbstractFeatureSetLookup* l : all) {
      gsub = gsub || l->IsGSUB();
      gpos = gpos || l->IsGPOS();
    }
    // Both kinds must be present, or the filter checks below would pass with nothing to hide.
    ASSERT_TRUE(gsub && gpos) << all.size();
    SavePicture(w, "vc_designer_explorer_window.png");

    // Each filter hides its lookups; all three leave no lookup entry.
    Click(*w.tbMain, w.acFilterGSUB);
    for (const TAbstractFeatureSetLookup* l : shownLookups()) EXPECT_FALSE(l->IsGSUB()) << l->Name();
    EXPECT_FALSE(shownLookups().empty());
    // Each click toggles. This one switches the GSUB filter off again so that GPOS is tested
    // alone; it is then switched back on and the context filter added, which leaves all three on
    // for the empty list.
    Click(*w.tbMain, w.acFilterGSUB);
    Click(*w.tbMain, w.acFilterGPOS);
    for (const TAbstractFeatureSetLookup* l : shownLookups()) EXPECT_FALSE(l->IsGPOS()) << l->Name();
    Click(*w.tbMain, w.acFilterGSUB);
    Click(*w.tbMain, w.acFilterContext);
    EXPECT_TRUE(shownLookups().empty());
    EXPECT_FALSE(shownTexts().empty());  // the groups and the class entries stay
    for (QAction* a : {w.acFilterGSUB, w.acFilterGPOS, w.acFilterContext}) Click(*w.tbMain, a);
    // The loop above has toggled all three off, and the full list must be back in its original
    // order.
    EXPECT_EQ(shownLookups(), all);

    // Focusing a lookup entry selects that lookup in the Lookups category.
    int32_t entry = 0;
    // Stops at the first GPOS lookup, as the condition also tests entry.
    for (int32_t n = w.Model().NextShown(0); n && !entry; n = w.Model().NextShown(n))
      if (const auto* l = dynamic_cast<const TOTLFExplorerLookup*>(static_cast<const TOTLFExplorerBase*>(w.Model().Item(n)));
          l && l->Lookup()->IsGPOS())
        entry = n;
    ASSERT_TRUE(entry);
    // The lookup is remembered before the click, so the checks compare with the layout object and
    // not with a tree row.
    const TAbstractFeatureSetLookup* chosen =
        static_cast<const TOTLFExplorerLookup*>(static_cast<const TOTLFExplorerBase*>(w.Model().Item(entry)))->Lookup();
    // visualRect() answers in viewport coordinates, so the click is sent to the viewport and not
    // to the tree view itself.
    const QRect row = w.vstExplorer->visualRect(w.Model().IndexOf(entry));
    QTest::mouseClick(w.vstExplorer->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(f.ActiveLookup(), chosen);
    EXPECT_EQ(f.FeaturesFrame().Tree().GetActiveLookup(), chosen);
    // No feature is active, which tells the entry in the Lookups category from the same lookup
    // listed under a feature.
    EXPECT_EQ(f.FeaturesFrame().GetActiveFeature(), nullptr);
    // A pair entry also points the pair page at its pair.
    int32_t pairEntry = 0;
    for (int32_t n = w.Model().NextShown(0); n && !pairEntry; n = w.Model().NextShown(n))
      if (dynamic_cast<const TOTLFExplorerGPOSPair*>(static_cast<const TOTLFExplorerBase*>(w.Model().Item(n))))
        pairEntry = n;
    ASSERT_TRUE(pairEntry);
    // This item is read again after the click, so pointing at an entry must leave the tree's items
    // in place.
    const auto* pairItem = static_cast<const TOTLFExplorerGPOSPair*>(w.Model().Item(pairEntry));
    // A row scrolled out of sight has a rectangle outside the viewport and the click would miss
    // it.
    w.vstExplorer->scrollTo(w.Model().IndexOf(pairEntry));
    QTest::mouseClick(w.vstExplorer->viewport(), Qt::LeftButton, {},
                      w.vstExplorer->visualRect(w.Model().IndexOf(pairEntry)).center());
    auto* pairState = dynamic_cast<TActiveGPOSPairData*>(f.CurrentPageState());
    // The page state is of this type only while a pair page is open, so a null here means the
    // click led to another page.
    ASSERT_TRUE(pairState);
    // Compares addresses: the page must point at the very pair of the entry, not at one with equal
    // values.
    EXPECT_EQ(pairState->Pair(), pairItem->fGPOSPair);

    // Hidden, the designer's updates keep nothing; showing rebuilds.
    Click(*f.FeaturesFrame().SpTBXToolbar1, f.FeaturesFrame().acExplorer);
    EXPECT_FALSE(w.isVisible());
    // An update cycle while the window is hidden must not fill the tree; the count of 0 also shows
    // that hiding dropped the old content.
    f.BeginUpdate();
    f.EndUpdate(true);
    EXPECT_EQ(w.Model().NodeCount(), 0);
    Click(*f.FeaturesFrame().SpTBXToolbar1, f.FeaturesFrame().acExplorer);
    // The search text "f" outlives hiding, so the rebuilt tree lists the same lookups without
    // typing again.
    EXPECT_EQ(shownLookups(), all);
    // Not reached when an ASSERT above returns early; OpenDesigner then closes the form itself.
    f.done(QDialog::Rejected);
  });
}

}  // namespace
}  // namespace vc::testing
