// The controller's outline summary of real glyphs against fontTools' reading
// of the same glyf records (tests/editor/oracle/glyf_counts.py).

#include <gtest/gtest.h>

#include <string>

#include "editor_qt/controller_test_support.h"
#include "editor_qt/painter_test_support.h"
#include "model/glyphcontainer.h"
#include "support/oracle.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

// Imports the font, shows each sampled glyph in a controller and compares its status text with the
// summary the script computed from the same file.
TEST(ControllerOracle, OutlineSummaryOfEvery25thDejaVuGlyph) {
  TTrueTypeFontManager document;
  TOpenTypeImporter importer(&document.FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(kDejaVuSans);
  TRecordingWindow window;
  TRecordingFontFrame frame;
  TRecordingCommands commands(document);
  TGlyphEditPainter painter(nullptr);
  TGlyphSelectionHelper helper(document, commands);
  TControllerGlyph controller(&frame, &window, document, helper, painter);
  // The controller takes the window in its constructor, so the link back can only be set
  // afterwards.
  window.Controller = &controller;
  controller.UpdateActiveLayer();

  const TOracleResult r = RunOracle("editor/oracle/glyf_counts.py", {kDejaVuSans, "25"});
  ASSERT_EQ(r.Status, 0);
  const std::vector<std::string> lines = r.Lines();
  // Guards against a script that prints little or nothing, which would let the loop pass without
  // checking glyphs.
  ASSERT_GT(lines.size(), 200u);
  for (const std::string& line : lines) {
    // A line holds the glyph index, a tab and the expected summary.
    const size_t tab = line.find('\t');
    const int32_t index = std::stoi(line.substr(0, tab));
    TGlyphContainer* glyph = document.FontContainer().Items(index);
    controller.SetGlyphContainer(glyph);
    EXPECT_EQ(controller.StatusGlyphInfo(), glyph->Name() + " -->      " + line.substr(tab + 1)) << index;
  }
  // Runs while the window, helper and painter still exist.
  controller.SetAvailable(false);
}

}  // namespace
}  // namespace vc::testing
