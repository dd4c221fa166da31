// .glyphs sources in the running program: File > Open… of the DejaVu Sans
// fixture (a file and its package's fontinfo.plist) docks one font each,
// glyphs and masters as glyphsLib reads them, the overview drawn; a source
// whose feature code does not compile opens without those features and
// shows the error once, with its line and column; damaged sources dock
// nothing and leave the open document and its undo history as they were.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "main_window_font_fixture.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "variation/font_masters.h"

namespace vc {
namespace {

using namespace vc::testing;

const std::string kFixtures = std::string(VC_TEST_DATA_DIR) + "/sources/glyphs/";
const std::string kDamaged = std::string(VC_TEST_DATA_DIR) + "/sources/damaged/";

class GlyphsInTheProgram : public TMainWindowWithFont {
protected:
  // Looks through the messages collected so far, so an empty list passes; call it after the open
  // it is to judge and before the list is cleared.
  void ExpectNoNotAvailable() {
    for (const std::string& m : fMessages.Messages) EXPECT_EQ(m.find("Not available yet."), std::string::npos) << m;
  }
  // Counts the tabs before opening, since success means exactly one more than that. The result is
  // null if the tab does not appear in time or the current tab is no font panel; otherwise it
  // points into the panel's own font manager, not to a copy.
  TFontContainer* OpenAndDock(const std::string& aFile) {
    const int tabs = Tabs().count();
    OpenWithDialog(aFile);
    if (!WaitFor([&] { return Tabs().count() == tabs + 1; }, 60000)) return nullptr;
    auto* panel = qobject_cast<TDockPanelFont*>(Documents().currentWidget());
    return panel ? &panel->FontManager()->FontContainer() : nullptr;
  }
};

TEST_F(GlyphsInTheProgram, FileOpenDocksTheFileAndThePackage) {
  // The expected count comes from the single file only; the package is held to the same number, so
  // both fixtures must describe the same glyphs.
  const TOracleResult oracle = RunOracle("sources/oracle/glyphs_font_dump.py", {kFixtures + "dejavu-sans-v3.glyphs"});
  ASSERT_EQ(oracle.Status, 0);
  int oracleGlyphs = 0;
  // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0.
  // The space in the prefix keeps a line starting with "glyphs" out of the count.
  for (const std::string& line : oracle.Lines()) oracleGlyphs += line.rfind("glyph ", 0) == 0;
  for (const std::string& file :
       {kFixtures + "dejavu-sans-v3.glyphs", kFixtures + "dejavu-sans.glyphspackage/fontinfo.plist"}) {
    SCOPED_TRACE(file);
    TFontContainer* font = OpenAndDock(file);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Count(), oracleGlyphs);
    EXPECT_EQ(font->FontMasters().Count(), 1);
    EXPECT_NE(font->FeatureSet().Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag("kern"))), nullptr);
    ExpectNoNotAvailable();
  }
  // The current tab is now the package's, the last one opened, so the drawing check covers that
  // font.
  auto* panel = qobject_cast<TDockPanelFont*>(Documents().currentWidget());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
  const QImage image = panel->grab().toImage();
  image.save(QDir::temp().filePath("vc-glyphs-open.png"));
  EXPECT_GT(DarkPixels(image), 200);
}

TEST_F(GlyphsInTheProgram, FeatureCodeThatDoesNotCompileIsShownOnce) {
  TTempFolder files("vc-glyphs-open");
  // The feature code lacks the semicolon that ends a substitution rule, while glyphs A and B both
  // exist, so the rule's glyph names are not what fails.
  const std::string source = files.Write("bad-features.glyphs",
                "{\n.formatVersion = 3;\nfamilyName = Bad;\nfontMaster = ({id = m1; name = Regular;});\n"
                "unitsPerEm = 1000;\nversionMajor = 1;\nversionMinor = 0;\n"
                "features = ({tag = liga; code = \"sub A A by B\";});\n"
                "glyphs = ({glyphname = A; unicode = 65; layers = ({layerId = m1; width = 600; shapes = ({nodes = "
                "((0,0,l),(300,700,l),(600,0,l));});});},{glyphname = B; layers = ({layerId = m1; width = 600;});});\n}\n");
  TShownExceptions shown;
  fMessages.Messages.clear();
  TFontContainer* font = OpenAndDock(source);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Count(), 2);
  EXPECT_EQ(font->FeatureSet().Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag("liga"))), nullptr);
  // Shown exceptions and message boxes are joined before counting, so an error reported once
  // through each would give 2 and fail.
  std::vector<std::string> told = shown.Messages;
  told.insert(told.end(), fMessages.Messages.begin(), fMessages.Messages.end());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Feature code of the .glyphs source could not be compiled: "), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("[Error] ("), std::string::npos) << told[0];
}

TEST_F(GlyphsInTheProgram, DamagedSourcesDockNothing) {
  const int tabs = Tabs().count();
  const int steps = Undo().UndoCount();
  const int32_t glyphs = Document().FontContainer().Count();
  for (const char* file : {"cut.glyphs", "bad-utf8.glyphs"}) {
    SCOPED_TRACE(file);
    // A new recorder and a cleared list for each file keep the first file's error from satisfying
    // the check for the second.
    TShownExceptions shown;
    fMessages.Messages.clear();
    OpenWithDialog(kDamaged + file);
    // There is no change to wait for when nothing should dock, so a fixed pause gives a late tab
    // time to show up before the counts are compared.
    QTest::qWait(50);
    std::vector<std::string> told = shown.Messages;
    told.insert(told.end(), fMessages.Messages.begin(), fMessages.Messages.end());
    EXPECT_GE(told.size(), 1u);
    EXPECT_EQ(Tabs().count(), tabs);
    EXPECT_EQ(Undo().UndoCount(), steps);
    EXPECT_EQ(Document().FontContainer().Count(), glyphs);
    ExpectNoNotAvailable();
  }
}

}  // namespace
}  // namespace vc
