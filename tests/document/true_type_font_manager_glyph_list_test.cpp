// The document's glyph-list commands: each records one step of its action
// type and target, titled as the command says, with its arguments in the
// action; the guards that record nothing.

#include <gtest/gtest.h>

#include "document/font_actions_glyph_list.h"
#include "document_test_support.h"
#include "glyph_list_test_support.h"
#include "model/selected_glyph_list.h"
#include "runtime/kbl_dialogs.h"

namespace vc {
namespace testing {
namespace {

// Messages shown while it lives.
struct TShownMessages {
  // Message texts in the order they were displayed, so a test can check how many dialogs a command
  // raised.
  std::vector<std::string> Shown;
  TShownMessages() {
    // The handler captures this, so it must not outlive the object. It answers 1 at once, which
    // lets a command that asks something go on without a user.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Shown.push_back(aMessage);
      return 1;
    });
  }
  // Installing an empty function drops the handler before Shown is destroyed; otherwise a later
  // message would write to a dead object.
  ~TShownMessages() { SetMessageDlgFunction({}); }
};

class GlyphListCommands : public ActionTest {
protected:
  // A fresh font of six glyphs, indices 0 to 5, for each test. The expected counts and indices in
  // the tests build on that six.
  TBoxFont fBox{6};
  void SetUp() override {
    ActionTest::SetUp();
    // The document takes over the font's layer instance before any command runs, on top of what
    // the base fixture sets up.
    Doc().SelectedLayerInstance().Assign(fBox.Font.LayerInstance());
  }
  TTestDocument& Doc() { return fBox.Doc; }
  // Replaces the selection instead of adding to it, so an empty list leaves nothing selected.
  void Select(std::initializer_list<int32_t> aGlyphs) {
    Doc().SelectedGlyphList().Clear();
    for (int32_t g : aGlyphs) Doc().SelectedGlyphList().SetSelected(g, true);
  }
  int Steps() { return Doc().UndoRedoRepeat().UndoCount(); }
  // Reads the newest undo entry, so at least one step must have been recorded before the call.
  std::string Title() { return Doc().UndoRedoRepeat().UndoList().Last()->GetUndoRedoRepeatNameUI(); }
  TParsedRecord Record() { return ParseRecord(NewestUndoRecord(Doc())); }
};

TEST_F(GlyphListCommands, EachCommandRecordsItsActionStep) {
  // The lambdas in the table capture these locals by reference, so they have to stay in scope
  // until the loop has run every case.
  TIntegerList codePoints;
  codePoints.Add(0x61);
  const TStringList formulas = {"pair=g1+g2"};
  TSelectedGlyphList members;
  members.SetSelected(1, true);
  // One command with the step it should leave behind. An empty Title skips the title comparison,
  // and a null Check means only the step itself is verified.
  struct TCase {
    const char* Name;
    std::function<void()> Run;
    TActionType Type;
    TSelectionTarget Target;
    std::string Title;
    std::function<void()> Check;
  };
  // Every expectation assumes the untouched six-glyph font with glyph 2 selected. Deleting leaves
  // 5 glyphs, adding one character puts it at index 6, and inserting 2 glyphs gives 8.
  const TCase cases[] = {
      {"colorize", [&] { Doc().ActionGlyphColorize(); }, TActionType::atGlyphColorize, TSelectionTarget::stGlyphs,
       "Glyph 2 (g2) - Colorize", [&] { EXPECT_EQ(fBox.Glyph(2).ColorGlyphs().Count(), 1); }},
      {"COLR to SVG", [&] { Doc().ActionGlyphCOLRtoSVG(); }, TActionType::atGlyphCOLRtoSVG,
       TSelectionTarget::stGlyphs, "", nullptr},
      {"COLR to mono", [&] { Doc().ActionGlyphCOLRtoMono(); }, TActionType::atGlyphCOLRtoMono,
       TSelectionTarget::stGlyphs, "", nullptr},
      {"custom formula", [&] { Doc().ActionGlyphCustomFormula("g1+g3"); }, TActionType::atGlyphCustomFormula,
       TSelectionTarget::stGlyphs, "",
       [&] { EXPECT_EQ(fBox.Glyph(2).MainOutline()->NumberOfComponentsElements(), 2); }},
      {"type", [&] { Doc().ActionGlyphType(TGlyphOpenTypeType::gotLigature); }, TActionType::atGlyphTypeChange,
       TSelectionTarget::stGlyphs, "", [&] { EXPECT_EQ(fBox.Glyph(2).OTType(), TGlyphOpenTypeType::gotLigature); }},
      {"tag index", [&] { Doc().ActionGlyphTagIndex(3, true, TSelectionTarget::stGlyphs); },
       TActionType::atTagChange, TSelectionTarget::stGlyphs, "",
       [&] { EXPECT_EQ(fBox.Glyph(2).TagObject().TagIndex(), 3); }},
      {"tag colour on the layer", [&] { Doc().ActionGlyphTagCustom(0xFF00FF00, TSelectionTarget::stActiveLayer); },
       TActionType::atTagChange, TSelectionTarget::stActiveLayer, "",
       [&] { EXPECT_EQ((*fBox.Glyph(2).Layers())[0]->TagObject().TagColor(), 0xFF00FF00u); }},
      {"delete", [&] { Doc().DeleteSelectedGlyphs(); }, TActionType::atFontDeleteGlyphs, TSelectionTarget::stFont,
       "Delete Glyphs", [&] { EXPECT_EQ(fBox.Font.Count(), 5); }},
      {"turn into component", [&] { Doc().ActionTurnIntoComponent("piece"); },
       TActionType::atFontTurnElementsIntoComponent, TSelectionTarget::stFont, "Turn Elements into Component",
       [&] { EXPECT_EQ(fBox.Glyph(3).Name(), "piece"); }},
      {"add characters", [&] { Doc().ActionFontAddCharacters(codePoints, "Add Characters"); },
       TActionType::atFontAddCharacters, TSelectionTarget::stFont, "Add Characters",
       [&] { EXPECT_EQ(fBox.Font.GlyphIndexByCodepoint(0x61), 6); }},
      {"insert by number", [&] { Doc().ActionFontGlyphNew(TInsertGlyphTarget::igtAfter, 2); },
       TActionType::atFontGlyphNew, TSelectionTarget::stFont, "Insert Glyphs by Number",
       [&] { EXPECT_EQ(fBox.Font.Count(), 8); }},
      {"insert by name", [&] { Doc().ActionFontFormulaNew(1, formulas); }, TActionType::atFontFormulaNew,
       TSelectionTarget::stFont, "Insert Glyphs by Name", [&] { EXPECT_EQ(fBox.Glyph(1).Name(), "pair"); }},
      {"note", [&] { Doc().ActionGlyphPropertyChange(TGlyphProperty::gpNote, std::string("hello")); },
       TActionType::atGlyphPropertyChange, TSelectionTarget::stGlyphs, "Glyph 2 (g2) - Set Glyph Note",
       [&] { EXPECT_EQ(fBox.Glyph(2).GlyphNote(), "hello"); }},
      {"ligature count", [&] { Doc().ActionGlyphPropertyChange(TGlyphProperty::gpLigaCount, 3); },
       TActionType::atGlyphPropertyChange, TSelectionTarget::stGlyphs, "",
       [&] { EXPECT_EQ(fBox.Glyph(2).LigaCompCount(), 3); }},
      {"auto attach", [&] { Doc().CompositesAutoAttach(true); }, TActionType::atGlyphAutoAttach,
       TSelectionTarget::stGlyphs, "", [&] { EXPECT_TRUE(fBox.Glyph(2).AutoAttach()); }},
      {"add glyph members", [&] { Doc().ActionAddGlyphMembers(members, "Add Composite Glyph Members"); },
       TActionType::atOutlineAddGlyphMembers, TSelectionTarget::stAllLayers, "Add Composite Glyph Members",
       [&] { EXPECT_EQ(fBox.Glyph(2).MainOutline()->NumberOfComponentsElements(), 1); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Selected again for each case, because a command may change the selection and the expected
    // titles name glyph 2.
    Select({2});
    const int before = Steps();
    c.Run();
    // Fatal on purpose: without a new step, the record and title read below would belong to an
    // earlier one, and the undo would revert the wrong thing.
    ASSERT_EQ(Steps(), before + 1);
    const TParsedRecord record = Record();
    // The parsed record holds type and target as plain numbers, so the enums are cast to the same
    // widths before comparing.
    EXPECT_EQ(record.Type, static_cast<uint16_t>(c.Type));
    EXPECT_EQ(record.Target, static_cast<uint8_t>(c.Target));
    if (!c.Title.empty()) {
      EXPECT_EQ(Title(), c.Title);
    }
    if (c.Check) c.Check();
    // Reverts the command so the next case starts from six glyphs again; an undone delete, for
    // instance, is what lets the next added character land at index 6.
    Doc().PerformUndo(1);
  }
}

TEST_F(GlyphListCommands, GuardsRecordNothing) {
  TShownMessages messages;
  // Taken before the font is prepared, so the later comparisons also show that the direct edits
  // below add no undo step.
  const int before = Steps();
  Select({});
  Doc().DeleteSelectedGlyphs();
  fBox.Font.BeginUpdate();
  fBox.Font.AddDefaultPalette();
  // Makes glyph 4 depend on glyph 1, which is what blocks the deletion further down.
  fBox.Glyph(4).EditColorGlyphs().Add(&fBox.Glyph(1), 0);
  // Gives glyph 2 a known note, so that setting the same text later is a change to nothing.
  fBox.Glyph(2).SetGlyphNote("same");
  fBox.Font.EndUpdate();
  Select({1});
  Doc().DeleteSelectedGlyphs();  // glyph 4 paints with glyph 1
  // The total covers both delete calls: the one with an empty selection stays silent, and the
  // refused one shows a single message.
  EXPECT_EQ(messages.Shown.size(), 1u);
  Select({2, 3});
  Doc().ActionGlyphPropertyChange(TGlyphProperty::gpName, std::string("x"));  // two glyphs
  Select({2});
  // From here each call passes the value glyph 2 already has: its name, its note, and the ligature
  // count it reports. None of them may leave a step.
  Doc().ActionGlyphPropertyChange(TGlyphProperty::gpName, std::string("g2"));
  Doc().ActionGlyphPropertyChange(TGlyphProperty::gpNote, std::string("same"));
  Doc().ActionGlyphPropertyChange(TGlyphProperty::gpLigaCount, fBox.Glyph(2).LigaCompCountUsed());
  EXPECT_EQ(Steps(), before);
  // A string value for this property is rejected with an exception instead of being ignored, and
  // the step count is checked again to show that the throw leaves no half-recorded step.
  EXPECT_THROW(Doc().ActionGlyphPropertyChange(TGlyphProperty::gpAW, std::string("500")), FontException);
  EXPECT_EQ(Steps(), before);
  // Still six glyphs, so neither delete call removed anything.
  EXPECT_EQ(fBox.Font.Count(), 6);
}

}  // namespace
}  // namespace testing
}  // namespace vc
