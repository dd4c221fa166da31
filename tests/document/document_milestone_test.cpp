// The editor's main road in the document: one point of "A" in DejaVu Sans
// moved is one undo step that takes the instructions of "A" and of every
// composite using it; undo brings them back exactly, redo takes them again.
// The instructions are checked against fontTools' reading of the font.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

// DejaVu Sans with its own glyph names, its default master shown.
void OpenDejaVuSans(TFontContainer& aFont) {
  {
    TOpenTypeImporter importer(&aFont);
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
  }
  aFont.LayerInstance().SetLayer(aFont.FontMasters().DefaultMaster());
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
  OpenDejaVuSans(font);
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

// The step's walk for the instructions to take visits the glyphs that hold
// a state and those placing them; it takes what the walk over every glyph
// takes (the same record), also inside an open bracket where a glyph has
// just come to place the moved one.
TEST_F(DocumentMilestone, TheStepTakesTheInstructionsTheWalkOverEveryGlyphTakes) {
  VC_REQUIRE_FILE(kDejaVuSans);
  struct TStep {
    std::vector<uint8_t> Record;
    std::vector<std::string> Taken;  // glyphs whose instructions went, by name
    bool KnewStates = false;         // the font could name its glyphs with states
  };
  // One move of a point of "A" in a freshly opened font; aBefore runs in an
  // open bracket before it; aEverything: a change first that the font
  // cannot name by glyph.
  auto step = [&](const std::function<void(TFontContainer&)>& aBefore, bool aEverything) {
    TTrueTypeFontManager doc;
    TFontContainer& font = doc.FontContainer();
    OpenDejaVuSans(font);
    TGlyphContainer* a = GlyphByName(font, "A");
    doc.SetSelectedGlyph(*a);
    auto moveAPoint = [&] {
      TGlyphLayerNew& layer = *a->Layers()->DefaultMaster();
      layer.GetSelection().ClearSelections();
      layer.GetSelection().AddPointSelection(0, 0);
      TActionOutlineMovePoints move(&font, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
      move.fOffset = {10, 0};
      EXPECT_TRUE(doc.PerformSelectionAction(move));
    };
    // Settled as after the first edit of the opened font, taken back.
    moveAPoint();
    doc.PerformUndo(1);
    std::vector<std::vector<uint8_t>> hinting;
    for (TGlyphContainer* g : font.List()) hinting.push_back(Instructions(*g->Layers()->DefaultMaster()));
    font.BeginUpdate();
    if (aBefore) aBefore(font);
    if (aEverything) {
      // A rename (here taken back) is a change the font walks every glyph for.
      TGlyphContainer* c = GlyphByName(font, "C");
      c->SetName("C.renamed");
      c->SetName("C");
    }
    TStep result;
    std::vector<TGlyphContainer*> states;
    result.KnewStates = font.GlyphsWithStates(states);
    moveAPoint();
    font.EndUpdate(true);
    result.Record = NewestUndoRecord(doc);
    for (int32_t g = 0; g < font.Count(); ++g)
      if (!hinting[size_t(g)].empty() && Instructions(*font.Items(g)->Layers()->DefaultMaster()).empty())
        result.Taken.push_back(font.Items(g)->Name());
    std::sort(result.Taken.begin(), result.Taken.end());
    return result;
  };
  const TOracleResult dump = RunOracleCached("document/oracle/dependent_instructions.py", {kDejaVuSans, "A"});
  ASSERT_EQ(dump.Status, 0);
  std::vector<std::string> dependants;
  const nlohmann::json parsed = nlohmann::json::parse(dump.Output);
  for (const auto& [name, hex] : parsed.items())
    if (!hex.get<std::string>().empty()) dependants.push_back(name);
  std::vector<std::string> withB = dependants;
  withB.push_back("B");
  std::sort(dependants.begin(), dependants.end());
  std::sort(withB.begin(), withB.end());

  struct TCase {
    const char* Name;
    std::function<void(TFontContainer&)> Before;
    const std::vector<std::string>& Taken;
  };
  const TCase cases[] = {
      {"a move alone", nullptr, dependants},
      {"B placing A since an edit in the open bracket",
       [](TFontContainer& f) {
         TOutlineBase& b = GlyphByName(f, "B")->Layers()->DefaultMaster()->Outline();
         b.AddGlyphMember(GlyphByName(f, "A"));
         b.Changed();
       },
       withB},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TStep narrow = step(c.Before, false);
    const TStep everything = step(c.Before, true);
    EXPECT_TRUE(narrow.KnewStates);
    EXPECT_FALSE(everything.KnewStates);
    EXPECT_EQ(narrow.Taken, c.Taken);
    EXPECT_EQ(everything.Taken, c.Taken);
    EXPECT_TRUE(narrow.Record == everything.Record);
    EXPECT_EQ(ParseRecord(narrow.Record).Hinting.size(), c.Taken.size());
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
