// Pasting glyphs from a glyph data stream. The stream is written here by a
// test writer of its header table over the model's own stream members (the
// glyph copy that writes it in the program lands elsewhere; see
// glyph_data_stream_writer.h). Destinations,
// the round trip (the font comes back byte for byte), names before layers,
// anchor classes the paste brings, a loader that raises midway (nothing
// changes), and damaged streams: truncated, offsets past the end, list
// counts unlike the glyph count and seeded byte flips, each pasting or
// raising EReadException with the font unchanged and no step recorded.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "document/font_actions_paste.h"
#include "document_test_support.h"
#include "glyph_data_stream_writer.h"
#include "glyph_list_test_support.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

using GP = TGlyphPropertyFlag;

// The plain paste's flags (the shown layer only).
const TGlyphPropertyFlags kPlain{GP::gpNoteTagExport, GP::gpOutline,      GP::gpOutlineDecomposed, GP::gpBackground,
                                 GP::gpMetrics,       GP::gpExpressions,  GP::gpAnchors,           GP::gpOutlineColor,
                                 GP::gpHelperLayers,  GP::gpPathDecorations, GP::gpActiveLayer};
const TMetricsPropertyFlags kMetrics{TMetricsPropertyFlag::mpLSB, TMetricsPropertyFlag::mpAW,
                                     TMetricsPropertyFlag::mpTSB, TMetricsPropertyFlag::mpAH};

std::vector<uint8_t> OutlineBytes(TGlyphContainer& aGlyph, TFontMaster* aMaster) {
  TMemoryStream s;
  aGlyph.Layers()->FindByMaster(aMaster)->SaveOutlineToStream(s);
  return s.Bytes();
}

struct TPaste {
  TPasteDestination Destination = TPasteDestination::pdSelection;
  TGlyphPropertyFlags Flags = kPlain;
  TCharacterPropertyFlag Characters = TCharacterPropertyFlag::cpfNone;
  bool SameFont = false;
};

class PasteGlyphsTest : public ActionTest {
protected:
  TBoxFont fSource{8};
  TBoxFont fTarget{12};
  std::unique_ptr<TActionFontGlyphsFromStream> Action(TMemoryStream& aStream, const TPaste& aPaste = {}) {
    auto action = std::make_unique<TActionFontGlyphsFromStream>(&fTarget.Font, TActionType::atFontGlyphsFromStream,
                                                                TSelectionTarget::stFont);
    action->fStreamGlyphData = &aStream;
    action->fSameFont = aPaste.SameFont;
    action->fPasteDestination = aPaste.Destination;
    action->fGlyphPropertyFlags = aPaste.Flags;
    action->fMetricsPropertyFlags = kMetrics;
    action->fCharacterPropertyFlag = aPaste.Characters;
    return action;
  }
  static std::unique_ptr<TMemoryStream> Stream(const std::vector<uint8_t>& aBytes) {
    auto s = std::make_unique<TMemoryStream>();
    if (!aBytes.empty()) s->WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
    s->SetPosition(0);
    return s;
  }
};

TEST_F(PasteGlyphsTest, DestinationsBySelection) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Sources, Selected;
    std::vector<int32_t> Expected;  // per target glyph 0..11: the source glyph pasted into it, -1 none
  };
  const TCase cases[] = {
      {"one source onto five glyphs", {1}, {2, 3, 4, 5, 6}, {-1, -1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1}},
      {"three sources at index 10 of 12", {1, 2, 3}, {10}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 2}},
      {"five sources onto two", {1, 2, 3, 4, 5}, {3, 8}, {-1, -1, -1, 1, -1, -1, -1, -1, 2, -1, -1, -1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBoxFont target(12);
    TActionSteps steps(target.Font);
    for (int32_t g : c.Selected) steps.Selection.SetSelected(g, true);
    std::vector<std::vector<uint8_t>> outlines;
    for (int32_t g = 0; g < 12; ++g) outlines.push_back(OutlineBytes(target.Glyph(g), target.Regular));
    auto stream = Stream(GlyphDataStream(fSource.Font, c.Sources).Bytes);
    TActionFontGlyphsFromStream action(&target.Font, TActionType::atFontGlyphsFromStream, TSelectionTarget::stFont);
    action.fStreamGlyphData = stream.get();
    action.fGlyphPropertyFlags = kPlain;
    action.fMetricsPropertyFlags = kMetrics;
    const TRoundTrip trip = FontRoundTrip(steps, target.Font, action);
    steps.Replay(trip.Undo2);
    EXPECT_EQ(target.Font.Count(), 12);
    for (int32_t g = 0; g < 12; ++g) {
      const int32_t source = c.Expected[static_cast<size_t>(g)];
      const std::vector<uint8_t> now = OutlineBytes(target.Glyph(g), target.Regular);
      const std::vector<uint8_t> want =
          source < 0 ? outlines[static_cast<size_t>(g)] : OutlineBytes(fSource.Glyph(source), fSource.Regular);
      EXPECT_TRUE(now == want) << "glyph " << g << (source < 0 ? " unchanged" : " pasted");
      EXPECT_EQ(target.Glyph(g).Name(), "g" + std::to_string(g)) << "names are not taken";
    }
  }
}

TEST_F(PasteGlyphsTest, NewGlyphsAreAppendedAndRemovedAgain) {
  TActionSteps steps(fTarget.Font);
  steps.Selection.SetSelected(4, true);
  auto stream = Stream(GlyphDataStream(fSource.Font, {5, 6, 7}).Bytes);
  TPaste paste;
  paste.Destination = TPasteDestination::pdNewGlyphs;
  paste.Flags = kPlain + TGlyphPropertyFlags{GP::gpfName};
  auto action = Action(*stream, paste);
  const TRoundTrip trip = FontRoundTrip(steps, fTarget.Font, *action);
  // Font data: six offsets (added glyphs first), the changed glyphs.
  const std::vector<uint8_t>& data = trip.Performed.Record.Data;
  int32_t added, changed;
  std::memcpy(&added, data.data(), 4);
  std::memcpy(&changed, data.data() + 4, 4);
  int32_t addedCount, changedCount;
  std::memcpy(&addedCount, data.data() + added, 4);
  std::memcpy(&changedCount, data.data() + changed, 4);
  EXPECT_EQ(addedCount, 3);
  EXPECT_EQ(changedCount, 0);
  EXPECT_EQ(fTarget.Font.Count(), 12);
  steps.Replay(trip.Undo2);
  ASSERT_EQ(fTarget.Font.Count(), 15);
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(steps.Selection.GetSelected(12 + k));
    EXPECT_TRUE(OutlineBytes(fTarget.Glyph(12 + k), fTarget.Regular) ==
                OutlineBytes(fSource.Glyph(5 + k), fSource.Regular));
  }
  // Same names as glyphs 5, 6, 7 of the target: made unique.
  EXPECT_NE(fTarget.Glyph(12).Name(), "g5");
  EXPECT_EQ(fTarget.Glyph(12).Name().rfind("g5", 0), 0u) << fTarget.Glyph(12).Name();
}

TEST_F(PasteGlyphsTest, NamesAreInPlaceBeforeComponentsAreRead) {
  fSource.Font.BeginUpdate();
  fSource.Glyph(6).SetName("base");
  fSource.Glyph(7).SetName("comp");
  fSource.Glyph(7).Layers()->FindByMaster(fSource.Regular)->Outline().AddGlyphMember(&fSource.Glyph(6));
  fSource.Font.EndUpdate();
  auto stream = Stream(GlyphDataStream(fSource.Font, {7, 6}).Bytes);  // the composite first
  TActionSteps steps(fTarget.Font);
  TPaste paste;
  paste.Destination = TPasteDestination::pdNewGlyphs;
  // Every layer, components as components.
  paste.Flags = kPlain - TGlyphPropertyFlags{GP::gpActiveLayer, GP::gpOutlineDecomposed} +
                TGlyphPropertyFlags{GP::gpfName, GP::gpAllLayers};
  auto action = Action(*stream, paste);
  const TRoundTrip trip = FontRoundTrip(steps, fTarget.Font, *action);
  steps.Replay(trip.Undo2);
  ASSERT_EQ(fTarget.Font.Count(), 14);
  TGlyphContainer& comp = fTarget.Glyph(12);
  ASSERT_EQ(comp.Name(), "comp");
  ASSERT_EQ(fTarget.Glyph(13).Name(), "base");
  TOutlineComponent* component = nullptr;
  TOutlineElements& elements = comp.Layers()->FindByMaster(fTarget.Regular)->Outline().Elements();
  ASSERT_TRUE(elements.FindFirstComponent(component));
  EXPECT_EQ(component->Component().GetGlyph(), &fTarget.Glyph(13));
}

TEST_F(PasteGlyphsTest, AnAnchorClassTheSourceBringsIsRemovedByUndo) {
  fSource.Font.BeginUpdate();
  TAnchorClass* top = fSource.Font.FeatureSet().AnchorClasses().CreateClass("topmost");
  TOTGPOSAnchor* anchor = fSource.Font.FeatureSet().Anchors().ForceAnchor(&fSource.Glyph(2), top, false, 0, fSource.Regular);
  anchor->SetXCoord(120);
  anchor->SetYCoord(640);
  fSource.Font.EndUpdate();
  auto stream = Stream(GlyphDataStream(fSource.Font, {2}).Bytes);
  TActionSteps steps(fTarget.Font);
  steps.Selection.SetSelected(3, true);
  auto action = Action(*stream);
  const int32_t classes = fTarget.Font.FeatureSet().AnchorClasses().Count();
  const TRoundTrip trip = FontRoundTrip(steps, fTarget.Font, *action);
  EXPECT_EQ(fTarget.Font.FeatureSet().AnchorClasses().Count(), classes);
  steps.Replay(trip.Undo2);
  TAnchorClass* pasted = fTarget.Font.FeatureSet().AnchorClasses().FindClass("topmost");
  ASSERT_NE(pasted, nullptr);
  TOTGPOSAnchor* found = fTarget.Font.FeatureSet().Anchors().ForceAnchor(&fTarget.Glyph(3), pasted, false, 0, fTarget.Regular);
  EXPECT_EQ(found->XCoord(), 120);
  EXPECT_EQ(found->YCoord(), 640);
}

TEST_F(PasteGlyphsTest, ALoaderRaisingMidwayChangesNothing) {
  TStreamParts parts = GlyphDataStream(fSource.Font, {1, 2, 3});
  // Glyph 2's instance record points at bytes no reader accepts.
  std::vector<uint8_t>& bytes = parts.Bytes;
  const int32_t garbage = static_cast<int32_t>(bytes.size());
  bytes.insert(bytes.end(), 64, 0xFF);
  std::memcpy(&bytes[static_cast<size_t>(parts.Offsets[2]) + 4 + 2 * 4], &garbage, 4);
  auto stream = Stream(bytes);
  TActionSteps steps(fTarget.Font);
  for (int32_t g : {4, 5, 6}) {
    steps.Selection.SetSelected(g, true);
    SetInstructions(*fTarget.Glyph(g).Layers()->FindByMaster(fTarget.Regular), {0xB0, 0x01, 0x2C});
  }
  const std::vector<uint8_t> before = Snapshot(fTarget.Font, TSelectedGlyphList());
  const int undoCount = steps.Doc().UndoRedoRepeat().UndoCount();
  TPaste paste;
  paste.Characters = TCharacterPropertyFlag::cpfAdd;
  auto action = Action(*stream, paste);
  EXPECT_THROW(steps.Perform(*action), EReadException);
  EXPECT_EQ(steps.Doc().UndoRedoRepeat().UndoCount(), undoCount);
  EXPECT_TRUE(Snapshot(fTarget.Font, TSelectedGlyphList()) == before)
      << SnapshotDifference(Snapshot(fTarget.Font, TSelectedGlyphList()), before);
  for (int32_t g : {4, 5, 6}) {
    EXPECT_EQ(Instructions(*fTarget.Glyph(g).Layers()->FindByMaster(fTarget.Regular)),
              (std::vector<uint8_t>{0xB0, 0x01, 0x2C}));
    EXPECT_EQ(fTarget.Font.GlyphIndexByCodepoint(0xE000 + g), g);
  }
}

// Pastes aBytes onto glyphs 1, 2, 3 of a fresh four-glyph font through the
// document command; true when it pasted (undone again), false when it
// raised EReadException; either way the font must be as before.
class TDamagedPaste {
public:
  TDamagedPaste() : fSteps(fFont.Font) {}
  bool Paste(const std::vector<uint8_t>& aBytes) {
    for (int32_t g : {1, 2, 3}) fSteps.Selection.SetSelected(g, true);
    if (fBefore.empty()) fBefore = Snapshot(fFont.Font, TSelectedGlyphList());
    auto stream = std::make_unique<TMemoryStream>();
    if (!aBytes.empty()) stream->WriteBuffer(aBytes.data(), static_cast<int64_t>(aBytes.size()));
    stream->SetPosition(0);
    const int undoCount = fSteps.Doc().UndoRedoRepeat().UndoCount();
    bool pasted = true;
    try {
      fSteps.Doc().ActionFontGlyphsFromStream("Paste", *stream, false, 1, TPasteDestination::pdSelection,
                                              kPlain + TGlyphPropertyFlags{GP::gpfName}, kMetrics,
                                              TCharacterPropertyFlag::cpfAdd);
    } catch (const EReadException&) {
      pasted = false;
    }
    if (pasted) {
      EXPECT_EQ(fSteps.Doc().UndoRedoRepeat().UndoCount(), undoCount + 1);
      fSteps.Doc().PerformUndo(1);
    } else {
      EXPECT_EQ(fSteps.Doc().UndoRedoRepeat().UndoCount(), undoCount);
    }
    const std::vector<uint8_t> now = Snapshot(fFont.Font, TSelectedGlyphList());
    EXPECT_TRUE(now == fBefore) << (pasted ? "after the undo: " : "after the raise: ")
                                << SnapshotDifference(now, fBefore);
    return pasted;
  }
  TFontContainer& Font() { return fFont.Font; }

private:
  TBoxFont fFont{4};
  TActionSteps fSteps;
  std::vector<uint8_t> fBefore;
};

TEST_F(PasteGlyphsTest, DamagedStreamsRaiseAndChangeNothing) {
  const TStreamParts valid = GlyphDataStream(fSource.Font, {1, 2, 3});
  TDamagedPaste paste;
  ASSERT_TRUE(paste.Paste(valid.Bytes));
  auto withInt32 = [&](size_t aAt, int32_t aValue) {
    std::vector<uint8_t> b = valid.Bytes;
    std::memcpy(&b[aAt], &aValue, 4);
    return b;
  };
  const int32_t size = static_cast<int32_t>(valid.Bytes.size());
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  const std::vector<TCase> cases = {
      {"empty", {}},
      {"header cut short", std::vector<uint8_t>(valid.Bytes.begin(), valid.Bytes.begin() + 20)},
      {"lists cut off", std::vector<uint8_t>(valid.Bytes.begin(), valid.Bytes.begin() + valid.Offsets[3])},
      {"last list cut short", std::vector<uint8_t>(valid.Bytes.begin(), valid.Bytes.end() - 2)},
      {"names offset past the end", withInt32(4, size + 100)},
      {"glyph list offset negative", withInt32(8, -8)},
      {"layer offset past the end", withInt32(static_cast<size_t>(valid.Offsets[3]) + 4, size)},
      {"glyph count above the lists'", withInt32(0, 4)},
      {"glyph count below the lists'", withInt32(0, 2)},
      {"huge glyph count", withInt32(0, 0x7FFFFFFF)},
      {"instance list count unlike the glyph count", withInt32(static_cast<size_t>(valid.Offsets[2]), 2)},
      {"names count unlike the glyph count", withInt32(static_cast<size_t>(valid.Offsets[0]), 5)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(paste.Paste(c.Bytes));
  }
}

TEST_F(PasteGlyphsTest, SeededByteFlipsPasteOrRaise) {
  const TStreamParts valid = GlyphDataStream(fSource.Font, {1, 2, 3});
  TDamagedPaste paste;
  std::mt19937 random(20261228);
  std::uniform_int_distribution<size_t> at(0, valid.Bytes.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  int raised = 0;
  for (int run = 0; run < 5000 && !HasFailure(); ++run) {
    std::vector<uint8_t> bytes = valid.Bytes;
    bytes[at(random)] ^= static_cast<uint8_t>(1u << bit(random));
    SCOPED_TRACE(run);
    if (!paste.Paste(bytes)) ++raised;
  }
  EXPECT_GT(raised, 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc

namespace vc {
namespace testing {
namespace {

// DejaVu Sans glyphs (2048 units per em) pasted into a font imported from
// fontTools' scaleUpem copy at 1000: points, advances and anchors equal
// that copy's own within a unit.
TEST_F(PasteGlyphsTest, PastingBetweenUnitsPerEmScalesLikeFontTools) {
  VC_REQUIRE_FILE(kDejaVuSans);
  TTempFolder folder;
  const std::string scaled = folder.Path() + "/scaled.ttf";
  const TOracleResult r = RunOracle("document/oracle/scale_upem_copy.py", {kDejaVuSans, scaled, "1000"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  TFontContainer& source = *ImportedFont(kDejaVuSans);
  std::unique_ptr<TTestDocument> target = ImportFont(scaled);
  std::unique_ptr<TTestDocument> expected = ImportFont(scaled);
  TFontContainer& into = target->FontContainer();
  TFontContainer& reference = expected->FontContainer();
  ASSERT_EQ(into.GlobalMetrics().fUnitsPerEm, 1000);
  const std::vector<std::string> names = {"A", "a", "o", "g", "period", "ampersand", "acutecomb"};
  std::vector<int32_t> glyphs;
  for (const std::string& name : names) {
    TGlyphContainer* glyph = GlyphByName(source, name);
    ASSERT_NE(glyph, nullptr) << name;
    glyphs.push_back(glyph->GlyphIndex());
  }
  auto stream = Stream(GlyphDataStream(source, glyphs).Bytes);
  TActionSteps steps(into);
  // Outlines first changed, so a paste that takes nothing shows.
  into.BeginUpdate();
  for (const std::string& name : names) GlyphByName(into, name)->MainOutline()->MoveOutline(37, 0);
  into.EndUpdate();
  TActionFontGlyphsFromStream action(&into, TActionType::atFontGlyphsFromStream, TSelectionTarget::stFont);
  action.fStreamGlyphData = stream.get();
  action.fScale = 1000.0 / 2048;
  action.fPasteDestination = TPasteDestination::pdGlyphsSameName;
  action.fGlyphPropertyFlags = kPlain;
  action.fMetricsPropertyFlags = kMetrics;
  ASSERT_TRUE(steps.Perform(action).Recorded);

  int anchorsCompared = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TGlyphContainer& got = *GlyphByName(into, name);
    TGlyphContainer& want = *GlyphByName(reference, name);
    TOutlineBase& a = *got.MainOutline();
    TOutlineBase& b = *want.MainOutline();
    ASSERT_EQ(a.NumberOfPoints(), b.NumberOfPoints());
    for (int32_t p = 0; p < a.NumberOfPoints(); ++p) {
      TTrueTypePoint *pa = nullptr, *pb = nullptr;
      ASSERT_TRUE(a.Elements().GetNode(p, pa) && b.Elements().GetNode(p, pb));
      EXPECT_NEAR(pa->Coordinate.X, pb->Coordinate.X, 1.0) << "point " << p;
      EXPECT_NEAR(pa->Coordinate.Y, pb->Coordinate.Y, 1.0) << "point " << p;
    }
    EXPECT_EQ(a.NumberOfComponentsElements(), b.NumberOfComponentsElements());
    EXPECT_NEAR(got.DefaultMetrics()->AdvanceWidth(), want.DefaultMetrics()->AdvanceWidth(), 1.0);
    const TAnchorClassList& classes = reference.FeatureSet().AnchorClasses();
    for (int c = 0; c < classes.Count(); ++c)
      for (bool mark : {false, true}) {
        const TOTGPOSAnchor* wanted = reference.FeatureSet().Anchors().FindAnchor(
            &want, classes.Items(c), mark, 0, reference.FontMasters().DefaultMaster());
        if (!wanted) continue;
        TAnchorClass* same = into.FeatureSet().AnchorClasses().FindClass(classes.Items(c)->Name());
        ASSERT_NE(same, nullptr);
        const TOTGPOSAnchor* pasted =
            into.FeatureSet().Anchors().FindAnchor(&got, same, mark, 0, into.FontMasters().DefaultMaster());
        ASSERT_NE(pasted, nullptr) << classes.Items(c)->Name();
        EXPECT_NEAR(pasted->XCoord(), wanted->XCoord(), 1) << classes.Items(c)->Name();
        EXPECT_NEAR(pasted->YCoord(), wanted->YCoord(), 1) << classes.Items(c)->Name();
        ++anchorsCompared;
      }
  }
  EXPECT_GT(anchorsCompared, 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc
