// The editor's main road in the document: one point of "A" in DejaVu Sans
// moved is one undo step that takes the instructions of "A" and of every
// composite using it; undo brings them back exactly, redo takes them again.
// The instructions are checked against fontTools' reading of the font.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "document/font_actions_points.h"
#include "document_test_support.h"
#include "support/oracle.h"
#include "tables/open_type_importer.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

std::vector<uint8_t> FromHex(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

class DocumentMilestone : public ActionTest {};

TEST_F(DocumentMilestone, MovingOnePointOfAIsOneStepWithItsDependentsHinting) {
  VC_REQUIRE_FILE(kDejaVuSans);
  const TOracleResult dump = RunOracleCached("document/oracle/dependent_instructions.py", {kDejaVuSans, "A"});
  ASSERT_EQ(dump.Status, 0);
  std::map<std::string, std::vector<uint8_t>> expected;
  const nlohmann::json parsed = nlohmann::json::parse(dump.Output);
  for (const auto& [name, hex] : parsed.items())
    expected[name] = FromHex(hex.get<std::string>());
  ASSERT_GT(expected.size(), 10u);

  TTrueTypeFontManager doc;
  TFontContainer& font = doc.FontContainer();
  {
    TOpenTypeImporter importer(&font);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
  }
  font.LayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  TGlyphContainer* a = GlyphByName(font, "A");
  ASSERT_NE(a, nullptr);
  auto instructionsNow = [&] {
    std::map<std::string, std::vector<uint8_t>> now;
    for (const auto& entry : expected) {
      TGlyphContainer* glyph = GlyphByName(font, entry.first);
      if (glyph) now[entry.first] = Instructions(*glyph->Layers()->DefaultMaster());
    }
    return now;
  };
  ASSERT_EQ(instructionsNow(), expected);
  int hinted = 0;
  for (const auto& entry : expected) hinted += !entry.second.empty();
  ASSERT_GT(hinted, 1);

  doc.SetSelectedGlyph(*a);
  TGlyphLayerNew& layer = *a->Layers()->DefaultMaster();
  layer.GetSelection().ClearSelections();
  layer.GetSelection().AddPointSelection(0, 0);
  const std::vector<uint8_t> before = Snapshot(font, doc.SelectedGlyphList());
  TActionOutlineMovePoints move(&font, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
  move.fOffset = {10, 0};
  ASSERT_TRUE(doc.PerformSelectionAction(move));
  EXPECT_EQ(doc.UndoRedoRepeat().UndoCount(), 1);
  const std::vector<uint8_t> after = Snapshot(font, doc.SelectedGlyphList());
  for (const auto& [name, bytes] : instructionsNow()) EXPECT_TRUE(bytes.empty()) << name;
  EXPECT_EQ(ParseRecord(NewestUndoRecord(doc)).Hinting.size(), static_cast<size_t>(hinted));

  doc.PerformUndo(1);
  EXPECT_EQ(instructionsNow(), expected);
  EXPECT_TRUE(Snapshot(font, doc.SelectedGlyphList()) == before);
  const TParsedRecord redo = ParseRecord(NewestRedoRecord(doc));
  ASSERT_EQ(redo.Hinting.size(), static_cast<size_t>(hinted));
  for (const TParsedRecord::THinting& h : redo.Hinting) EXPECT_TRUE(h.Bytes.empty());

  doc.PerformRedo(1);
  for (const auto& [name, bytes] : instructionsNow()) EXPECT_TRUE(bytes.empty()) << name;
  EXPECT_TRUE(Snapshot(font, doc.SelectedGlyphList()) == after);
}

}  // namespace
}  // namespace testing
}  // namespace vc
