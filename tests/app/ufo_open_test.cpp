// UFO sources in the running program: File > Open… of a UFO's
// metainfo.plist docks the font (glyph names and code points as ufoLib2
// reads them, the cells drawn), a features.fea that does not compile gives
// one warning, a UFO without mark or cursive features gets them from its
// anchors, and damaged UFOs are refused with the file and line while
// the open document and its undo history stay as they were. Tools > Sort
// Glyphs > From File… takes the order of a lib.plist (Undo restores it),
// and Tools > Import Artwork… reads a .glif into a glyph in one step.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "main_window_font_fixture.h"
#include "editor/qt/controller_glyph.h"
#include "editor/qt/qmc_paint_box.h"
#include "fontdata/character_selection.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "outline/base_glyph_layer.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using namespace vc::testing;

// Runs UFO opening, sorting by a lib file and artwork import through the main window, then checks
// the font model, the tab count and the undo count. An opened UFO gets its own tab, so those tests
// take the font from the current dock panel, while sorting and the refusal checks look at the
// fixture's document. File dialog answers are queued before an action is triggered. Where a change
// may arrive later, the test waits for a count or a glyph name to change before it reads the rest.
const std::string kDamaged = std::string(VC_TEST_DATA_DIR) + "/sources/damaged/";
const std::string kGlif = std::string(VC_TEST_DATA_DIR) + "/sources/glif/";

class UfoInTheProgram : public TMainWindowWithFont {
protected:
  // Returns a copy of the names in index order, so a list taken earlier stays comparable after the
  // font has been reordered.
  std::vector<std::string> Order(TFontContainer& aFont) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < aFont.Count(); ++i) names.push_back(aFont.Items(i)->GlyphName());
    return names;
  }
};

TEST_F(UfoInTheProgram, FileOpenDocksTheUfoAsUfoLib2ReadsIt) {
  TTempFolder files("vc-ufo-open");
  const std::string ufo = files.Path() + "/DejaVuSub.ufo";
  ASSERT_EQ(RunOracle("sources/oracle/make_ufo.py", {kMainWindowDejaVuSans, ufo, "300"}).Status, 0);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // dump script and the import read the folder. The lone semicolon is the 14th character of the
  // second line, which is the position (2: 14) expected in the warning.
  std::ofstream(ufo + "/features.fea") << "feature liga {\n  sub f i by ;\n} liga;\n";
  const TOracleResult dump = RunOracle("sources/oracle/dump_ufo.py", {ufo});
  ASSERT_EQ(dump.Status, 0);
  // Holds one entry for each glyph and one for each of its code points, such as "A" and "A 0041".
  // Being a multiset, it also shows a glyph or code point that was read twice.
  std::multiset<std::string> expected;
  std::string current;
  for (const std::string& line : dump.Lines()) {
    // The name runs from offset 6 to the next space: "glyph A 600" gives find() = 7 and a length
    // of 1. Without a second space the length is huge and substr takes the rest of the line. The
    // unicode lines that follow belong to this name.
    if (line.rfind("glyph ", 0) == 0) current = line.substr(6, line.find(' ', 6) - 6);
    else if (line.rfind("  unicode ", 0) == 0) expected.insert(current + " " + line.substr(10));
    if (line.rfind("glyph ", 0) == 0) expected.insert(current);
  }

  // Has to exist before the file is opened, because the warning raised during the import is read
  // from it afterwards.
  TScriptedDocumentUI ui;
  const int tabs = Tabs().count();
  OpenWithDialog(ufo + "/metainfo.plist");
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == tabs + 1; }, 60000));
  auto* panel = qobject_cast<TDockPanelFont*>(Documents().currentWidget());
  ASSERT_NE(panel, nullptr);
  TFontContainer& font = panel->FontManager()->FontContainer();
  std::multiset<std::string> got;
  for (int32_t i = 0; i < font.Count(); ++i) {
    TGlyphContainer& glyph = *font.Items(i);
    got.insert(glyph.GlyphName());
    for (int32_t c = 0; c < glyph.CodePoints().Count(); ++c)
      got.insert(glyph.GlyphName() + " " + SafeFormat("%.4X", {glyph.CodePoints()[c]}));
  }
  EXPECT_EQ(got, expected);
  // The multisets compare without regard to order, so the place of the first glyph needs its own
  // check.
  EXPECT_EQ(font.Items(0)->GlyphName(), ".notdef");
  ASSERT_EQ(ui.WideWarnings.size(), 1u);
  EXPECT_EQ(ui.WideWarnings[0].rfind("Source imported with warnings\n- features.fea could not be compiled: ", 0), 0u)
      << ui.WideWarnings[0];
  // The rule without its replacement fails where the replacement is missing.
  EXPECT_NE(ui.WideWarnings[0].find("(2: 14): Syntax error: Unexpected \";\""), std::string::npos)
      << ui.WideWarnings[0];
  for (const std::string& m : fMessages.Messages) EXPECT_EQ(m.find("Not available yet."), std::string::npos) << m;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
  const QImage image = panel->grab().toImage();
  image.save(QDir::temp().filePath("vc-ufo-open.png"));
  // Drawn cells: dark glyph pixels in the overview.
  EXPECT_GT(DarkPixels(image), 500);
}

TEST_F(UfoInTheProgram, AnchorsWithoutMarkFeaturesGetThemBuilt) {
  TTempFolder files("vc-ufo-anchors");
  const std::string font = files.Path() + "/fixture.ttf", ufo = files.Path() + "/Marks.ufo";
  ASSERT_EQ(RunOracle("featurelang/oracle/mark_fixture.py", {"make", font}).Status, 0);
  // acutecomb carries the top anchor both as a mark and as a base, so other marks can stack on it.
  // That is what calls for the mkmk lookup beside the mark lookup that joins the marks to a.
  ASSERT_EQ(RunOracle("featurelang/oracle/mark_fixture.py",
                      {"ufo", font, ufo, "a:top:base:0:250:500", "acutecomb:top:mark:0:-30:450",
                       "acutecomb:top:base:0:-30:700", "gravecomb:top:mark:0:20:440"})
                .Status,
            0);
  const int tabs = Tabs().count();
  OpenWithDialog(ufo + "/metainfo.plist");
  ASSERT_TRUE(WaitFor([&] { return Tabs().count() == tabs + 1; }, 60000));
  auto* panel = qobject_cast<TDockPanelFont*>(Documents().currentWidget());
  ASSERT_NE(panel, nullptr);
  TOpenTypeFeatureSet& set = panel->FontManager()->FontContainer().FeatureSet();
  std::vector<std::string> reached;
  // Walks from the features to their lookups, so a lookup that no feature refers to would not
  // appear in the list.
  for (TOpenTypeFeature* feature : set.Features())
    for (TAbstractFeatureSetLookup* lookup : feature->Lookups())
      reached.push_back(OTTagBytes(feature->Tag().Signature) + " " + lookup->Name());
  std::sort(reached.begin(), reached.end());
  // Several features can share a tag and a lookup, which gives equal entries. unique drops only
  // neighbouring duplicates, hence the sort before it.
  reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
  // The marks are typed by their code points (the lib's categories come
  // later in an import); the fixture's named variants give the ccmp forms.
  EXPECT_EQ(reached, (std::vector<std::string>{"ccmp arab_ccmp_mark_stacked", "ccmp latn_ccmp_tocap",
                                               "ccmp latn_ccmp_tocase", "ccmp latn_ccmp_todotless",
                                               "mark latn_mark_top", "mkmk latn_mkmk_top"}));
}

TEST_F(UfoInTheProgram, DamagedUfosAreRefusedWithFileAndLine) {
  const int tabs = Tabs().count();
  const int steps = Undo().UndoCount();
  const std::vector<std::string> order = Order(Document().FontContainer());
  const struct {
    const char* Ufo;
    const char* Message;
  } cases[] = {
      {"odd-dict.ufo", "Not an even number of nodes in dict in fontinfo.plist, line 3"},
      {"escape-layer.ufo", "Invalid layer folder: ../x in layercontents.plist, line 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ufo);
    TShownExceptions shown;
    // Messages left from the previous case would otherwise be counted in this one.
    fMessages.Messages.clear();
    OpenWithDialog(kDamaged + c.Ufo + "/metainfo.plist");
    // A refusal changes no count that could be waited for, so the event loop gets a fixed time in
    // which a late message or an unwanted tab can show up.
    QTest::qWait(50);
    std::vector<std::string> told = shown.Messages;
    // The refusal may be reported as a shown exception or as a message box; joining both lists
    // demands exactly one report, whichever way it came.
    told.insert(told.end(), fMessages.Messages.begin(), fMessages.Messages.end());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.Message), std::string::npos) << told[0];
    EXPECT_EQ(Tabs().count(), tabs);
    EXPECT_EQ(Undo().UndoCount(), steps);
    EXPECT_EQ(Order(Document().FontContainer()), order);
  }
}

TEST_F(UfoInTheProgram, SortFromALibFileAndUndo) {
  TTempFolder files("vc-ufo-sort");
  const std::string lib = files.Path() + "/lib.plist";
  // The order names only C and A, so the checks after sorting look at the first two places and
  // leave the rest open.
  std::ofstream(lib) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "<key>public.glyphOrder</key><array><string>C</string><string>A</string></array>\n"
                        "</dict>\n</plist>\n";
  TFontContainer& font = Document().FontContainer();
  const std::vector<std::string> before = Order(font);
  const int steps = Undo().UndoCount();
  {
    TScriptedDocumentUI ui;
    // The answer is queued before the trigger, since the action asks for the file while it runs.
    ui.OpenAnswers.push_back(lib);
    QAction* sort = fWindow->Action("acToolsSortFromFile");
    ASSERT_NE(sort, nullptr);
    ASSERT_TRUE(WaitFor([&] { return sort->isEnabled(); }));
    sort->trigger();
  }
  ASSERT_TRUE(WaitFor([&] { return font.Items(0)->GlyphName() == "C"; }));
  EXPECT_EQ(font.Items(1)->GlyphName(), "A");
  EXPECT_EQ(Undo().UndoCount(), steps + 1);
  fWindow->Action("acEditUndo")->trigger();
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps; }));
  // Compares the complete order, so glyphs that the lib file does not name must be back in their
  // places too.
  EXPECT_EQ(Order(font), before);
}

TEST_F(UfoInTheProgram, AGlifFileImportsAsArtworkInOneStep) {
  // The space glyph starts without contours, so whatever is counted later comes from the import.
  TFrameGlyph* frame = OpenByDoubleClick("space");
  ASSERT_NE(frame, nullptr);
  // Fetches the active layer anew on each call, so the same lambda serves before the import, after
  // it and after the undo. Elements that are not paths add nothing.
  const auto contours = [&] {
    int n = 0;
    TOutlineElements& elements = frame->ControllerGlyph().ActiveLayer()->Outline().Elements();
    for (int32_t i = 0; i < elements.Count(); ++i) n += elements[i]->AsPath() ? 1 : 0;
    return n;
  };
  ASSERT_EQ(contours(), 0);
  const int steps = Undo().UndoCount();
  {
    TScriptedDocumentUI ui;
    ui.OpenAnswers.push_back(kGlif + "two-contours.glif");
    QAction* action = fWindow->Action("acToolsImportImage");
    ASSERT_TRUE(WaitFor([&] { return action->isEnabled(); }));
    action->trigger();
  }
  // Read without waiting: the import has to be finished when trigger returns.
  EXPECT_EQ(contours(), 2);
  // Both contours arrive under a single undo step, so one undo must bring the count from 2 back to
  // 0.
  EXPECT_EQ(Undo().UndoCount(), steps + 1);
  for (const std::string& m : fMessages.Messages) ADD_FAILURE() << m;
  frame->grab().save(QDir::temp().filePath("vc-ufo-glif-artwork.png"));
  fWindow->Action("acEditUndo")->trigger();
  ASSERT_TRUE(WaitFor([&] { return Undo().UndoCount() == steps; }));
  EXPECT_EQ(contours(), 0);
}

}  // namespace
}  // namespace vc
