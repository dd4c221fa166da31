// The document's clipboard commands between documents of one process, on
// the offscreen system clipboard: glyph copy and paste with the options a
// paste chooses, the glyph and contour streams, members, the contour paste
// with and without the component's glyph, the checks of posted data, the
// colour SVG and the vector imports behind their slots.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "clipboard_test_support.h"
#include "document/clipboard_import_slots.h"
#include "document/font_actions_paste.h"
#include "document_test_support.h"
#include "geometry/outline_contours.h"
#include "glyph_list_test_support.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/utils_serialization.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

// The options of the last glyph paste, read as the paste action starts.
struct TPasteSeen {
  int Count = 0;
  bool SameFont = false;
  double Scale = 0;
  TPasteDestination Destination = TPasteDestination::pdNewGlyphs;
  uint64_t GlyphFlags = 0, MetricsFlags = 0;
  std::string Name;
};

class TSeenPaste : public TActionFontGlyphsFromStream {
public:
  TSeenPaste(TFontContainer* aFont, TActionType aType, TSelectionTarget aTarget, TPasteSeen& aSeen)
      : TActionFontGlyphsFromStream(aFont, aType, aTarget), fSeen(aSeen) {}
  void Prepare() override {
    ++fSeen.Count;
    fSeen.SameFont = fSameFont;
    fSeen.Scale = fScale;
    fSeen.Destination = fPasteDestination;
    fSeen.GlyphFlags = fGlyphPropertyFlags.Bits();
    fSeen.MetricsFlags = fMetricsPropertyFlags.Bits();
    fSeen.Name = Name();
    TActionFontGlyphsFromStream::Prepare();
  }

private:
  TPasteSeen& fSeen;
};

void WatchPastes(TTrueTypeFontManager& aDoc, TPasteSeen& aSeen) {
  aDoc.SetActionFactory([&aSeen](TFontContainer* aFont, TActionType aType, TSelectionTarget aTarget) {
    if (aType == TActionType::atFontGlyphsFromStream)
      return std::unique_ptr<TActionBase>(new TSeenPaste(aFont, aType, aTarget, aSeen));
    return CreateActionOfType(aFont, aType, aTarget);
  });
}

void Select(TTrueTypeFontManager& aDoc, std::initializer_list<int32_t> aGlyphs) {
  aDoc.SelectedGlyphList().Clear();
  for (int32_t g : aGlyphs) aDoc.SelectedGlyphList().SetSelected(g, true);
}

int Steps(TTrueTypeFontManager& aDoc) { return aDoc.UndoRedoRepeat().UndoCount(); }
std::string Title(TTrueTypeFontManager& aDoc) {
  return aDoc.UndoRedoRepeat().UndoList().Last()->GetUndoRedoRepeatNameUI();
}

std::vector<uint8_t> OutlineBytes(TGlyphLayerNew& aLayer) {
  TMemoryStream s;
  aLayer.SaveOutlineToUniversalStream(s);
  return s.Bytes();
}

// A box font document showing its Regular master.
struct TBoxDocument {
  TBoxFont Box;
  explicit TBoxDocument(int32_t aCount = 4) : Box(aCount) {
    Box.Doc.SelectedLayerInstance().Assign(Box.Font.LayerInstance());
  }
  TTestDocument& Doc() { return Box.Doc; }
  TGlyphLayerNew& Layer(int32_t aGlyph) { return *Box.Glyph(aGlyph).Layers()->FindByMaster(Box.Regular); }
};

uint32_t U32(const std::vector<uint8_t>& b, size_t aAt) {
  return uint32_t(b.at(aAt)) | uint32_t(b.at(aAt + 1)) << 8 | uint32_t(b.at(aAt + 2)) << 16 |
         uint32_t(b.at(aAt + 3)) << 24;
}

class ClipboardCommands : public ClipboardTest {
protected:
  void SetUp() override {
    ClipboardTest::SetUp();
    EnsureReferenceData();
    TGarbageCollector::SetActive(false);
  }
  void TearDown() override {
    TGarbageCollector::SetActive(true);
    ClipboardTest::TearDown();
  }
};

// A copy from DejaVu Sans (2048 units per em) pasted into Noto Sans (1000):
// a composite with its component and a glyph with anchors arrive in one
// step "Paste Glyphs" with the options of a plain paste between static
// fonts.
TEST_F(ClipboardCommands, GlyphPasteBetweenRealFontsScalesAndChoosesTheActiveLayer) {
  const char* kNoto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  VC_REQUIRE_FILE(kDejaVuSans);
  VC_REQUIRE_FILE(kNoto);
  auto source = ImportFont(kDejaVuSans);
  auto target = ImportFont(kNoto);
  for (TTrueTypeFontManager* d : {static_cast<TTrueTypeFontManager*>(source.get()),
                                  static_cast<TTrueTypeFontManager*>(target.get())})
    d->SelectedLayerInstance().SetLayer(d->FontContainer().FontMasters().DefaultMaster());
  TGlyphContainer* aacute = GlyphByName(source->FontContainer(), "Aacute");
  TGlyphContainer* a = GlyphByName(source->FontContainer(), "A");
  ASSERT_TRUE(aacute && a);
  Select(*source, {a->GlyphIndex(), aacute->GlyphIndex()});
  source->CopySelectedGlyphs();
  EXPECT_EQ(ClipboardGetText(), std::optional<std::string>("A\r\nAacute\r\n"));

  TPasteSeen seen;
  WatchPastes(*target, seen);
  TGlyphContainer* targetA = GlyphByName(target->FontContainer(), "A");
  TGlyphContainer* targetB = GlyphByName(target->FontContainer(), "B");
  Select(*target, {targetA->GlyphIndex(), targetB->GlyphIndex()});
  TClipboardMessages messages;
  target->PasteSelectedGlyphs(false);
  EXPECT_TRUE(messages.Shown.empty());
  ASSERT_EQ(seen.Count, 1);
  EXPECT_FALSE(seen.SameFont);
  EXPECT_EQ(seen.Scale, 0.48828125);
  EXPECT_EQ(seen.GlyphFlags, 0x3FEAu);
  EXPECT_EQ(seen.MetricsFlags, 45u);
  EXPECT_EQ(seen.Destination, TPasteDestination::pdSelection);
  ASSERT_EQ(Steps(*target), 1);
  EXPECT_EQ(Title(*target), "Paste Glyphs");
  // The pasted "B" now holds the composite, scaled to the new em.
  const TDoubleRect pasted = targetB->MainOutline()->BoundingBox();
  const TDoubleRect original = aacute->MainOutline()->BoundingBox();
  EXPECT_NEAR(pasted.Bottom, original.Bottom * 0.48828125, 1.0);
}

// Inter into a second copy of Inter: two variable fonts, so every layer
// travels, at scale 1, and the pasted glyph's master layers equal the
// copied ones.
TEST_F(ClipboardCommands, GlyphPasteBetweenVariableFontsTakesAllLayers) {
  VC_REQUIRE_FILE(kInterVar);
  auto source = ImportFont(kInterVar);
  auto target = ImportFont(kInterVar);
  for (TTrueTypeFontManager* d : {static_cast<TTrueTypeFontManager*>(source.get()),
                                  static_cast<TTrueTypeFontManager*>(target.get())})
    d->SelectedLayerInstance().SetLayer(d->FontContainer().FontMasters().DefaultMaster());
  TGlyphContainer* from = source->FontContainer().Items(source->FontContainer().GlyphIndexByCodepoint('A'));
  TGlyphContainer* to = target->FontContainer().Items(target->FontContainer().GlyphIndexByCodepoint('B'));
  ASSERT_TRUE(from && to);
  Select(*source, {from->GlyphIndex()});
  source->CopySelectedGlyphs();
  TPasteSeen seen;
  WatchPastes(*target, seen);
  Select(*target, {to->GlyphIndex()});
  target->PasteSelectedGlyphs(false);
  ASSERT_EQ(seen.Count, 1);
  EXPECT_EQ(seen.GlyphFlags, 0x3FE9u);
  EXPECT_EQ(seen.Scale, 1.0);
  EXPECT_FALSE(seen.SameFont);
  ASSERT_EQ(to->Layers()->MasterCount(), from->Layers()->MasterCount());
  for (int32_t m = 0; m < source->FontContainer().FontMasters().Count(); ++m) {
    TGlyphLayerMaster* a = from->Layers()->FindByMaster(&source->FontContainer().FontMasters()[m]);
    TGlyphLayerMaster* b = to->Layers()->FindByMaster(&target->FontContainer().FontMasters()[m]);
    ASSERT_EQ(a == nullptr, b == nullptr) << m;
    if (a) {
      EXPECT_EQ(OutlineBytes(*b), OutlineBytes(*a)) << m;
    }
  }
}

// Between two variable fonts every layer travels; the font id and the
// copy state decide "same font"; a source below 16 units per em is not
// scaled.
TEST_F(ClipboardCommands, PasteOptionsFollowTheSource) {
  TBoxDocument a, b;
  TPasteSeen seenA, seenB;
  WatchPastes(a.Doc(), seenA);
  WatchPastes(b.Doc(), seenB);
  Select(a.Doc(), {1});
  a.Doc().CopySelectedGlyphs();
  Select(b.Doc(), {2});
  b.Doc().PasteSelectedGlyphs(false);
  EXPECT_EQ(seenB.GlyphFlags, 0x3FE9u);
  EXPECT_FALSE(seenB.SameFont);
  EXPECT_EQ(seenB.Scale, 1.0);

  Select(a.Doc(), {2});
  a.Doc().PasteSelectedGlyphs(false);
  EXPECT_TRUE(seenA.SameFont);
  // The paste closed an undo group: the copy is stale now.
  a.Doc().PasteSelectedGlyphs(false);
  EXPECT_FALSE(seenA.SameFont);
  EXPECT_EQ(seenA.Count, 2);

  a.Box.Font.GlobalMetrics().fUnitsPerEm = 8;
  Select(a.Doc(), {1});
  a.Doc().CopySelectedGlyphs();
  b.Box.Font.GlobalMetrics().fUnitsPerEm = 2000;
  b.Doc().PasteSelectedGlyphs(false);
  EXPECT_EQ(seenB.Scale, 1.0);
  a.Box.Font.GlobalMetrics().fUnitsPerEm = 16;
  a.Doc().CopySelectedGlyphs();
  b.Doc().PasteSelectedGlyphs(false);
  EXPECT_EQ(seenB.Scale, 125.0);
}

// The glyph stream of two glyphs: the header, the names in UTF-16LE, and
// five tables of (n + 1) x 4 bytes, each followed by its records in glyph
// order, each record the model's own stream of that part.
TEST_F(ClipboardCommands, GlyphStreamLayout) {
  TBoxDocument a;
  Select(a.Doc(), {2, 1});
  TMemoryStream s;
  WriteInt32(s, 0x55);  // the stream need not start at 0
  a.Doc().SaveSelectedGlyphsToStream(s);
  std::vector<uint8_t> all = s.Bytes();
  const std::vector<uint8_t> b(all.begin() + 4, all.end());
  EXPECT_EQ(U32(b, 0), 2u);
  EXPECT_EQ(U32(b, 4), 28u);
  const std::vector<uint8_t> names = {2, 0, 0, 0, 2, 0, 0, 0, 'g', 0, '1', 0, 2, 0, 0, 0, 'g', 0, '2', 0};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 28, b.begin() + 48), names);

  TFontContainer& font = a.Box.Font;
  using TWriter = std::function<void(TGlyphContainer&, TStream&)>;
  const TWriter writers[5] = {
      [](TGlyphContainer& g, TStream& o) { g.SaveGlyphDataToStream(o); },
      [&](TGlyphContainer& g, TStream& o) { g.SaveInstanceToUniversalStream(o, a.Box.Regular); },
      [&](TGlyphContainer& g, TStream& o) { g.Layers()->SaveToUniversalStream(o, font.VariationAxes()); },
      [&](TGlyphContainer& g, TStream& o) { font.FeatureSet().Anchors().SaveToUniversalStream(o, &g); },
      [](TGlyphContainer& g, TStream& o) { g.Layers()->SaveAuxiliaryToUniversalStream(o); },
  };
  uint32_t expectedTable = 48;
  for (int section = 0; section < 5; ++section) {
    SCOPED_TRACE(section);
    const uint32_t table = U32(b, 8 + 4 * size_t(section));
    EXPECT_EQ(table, expectedTable);
    EXPECT_EQ(U32(b, table), 2u);
    uint32_t next = table + 12;
    for (int k = 0; k < 2; ++k) {
      const uint32_t record = U32(b, table + 4 + 4 * size_t(k));
      EXPECT_EQ(record, next);
      TMemoryStream own;
      writers[section](*font.Items(k + 1), own);
      EXPECT_EQ(std::vector<uint8_t>(b.begin() + record, b.begin() + record + long(own.Size())), own.Bytes());
      next = record + uint32_t(own.Size());
    }
    expectedTable = next;
  }
  EXPECT_EQ(expectedTable, b.size());
}

// Copy in one document, paste into the selected glyphs of another: their
// outlines become the copied ones, their names stay; undo restores them.
TEST_F(ClipboardCommands, GlyphCopyAndPasteRoundTrip) {
  TBoxDocument a, b;
  Select(a.Doc(), {2, 3});
  a.Doc().CopySelectedGlyphs();
  for (const char* mime : {"application/x-vellumcraft-font-identification", "application/x-vellumcraft-selection",
                           "application/x-vellumcraft-glyph-data"})
    EXPECT_FALSE(Posted(mime).empty()) << mime;
  // Two glyphs selected: no single layer, so no contour, EPS or SVG data.
  EXPECT_FALSE(ClipboardHasFormat(kClipboardContourData));
  EXPECT_FALSE(ClipboardHasSVG());
  const std::vector<uint8_t> before0 = OutlineBytes(b.Layer(0));
  Select(b.Doc(), {0, 1});
  b.Doc().PasteSelectedGlyphs(false);
  EXPECT_EQ(OutlineBytes(b.Layer(0)), OutlineBytes(a.Layer(2)));
  EXPECT_EQ(OutlineBytes(b.Layer(1)), OutlineBytes(a.Layer(3)));
  EXPECT_EQ(b.Box.Glyph(0).Name(), "g0");
  b.Doc().PerformUndo(1);
  EXPECT_EQ(OutlineBytes(b.Layer(0)), before0);

  // One glyph selected: its layer also goes as contours, EPS and SVG.
  Select(a.Doc(), {1});
  a.Doc().CopySelectedGlyphs();
  EXPECT_TRUE(ClipboardHasFormat(kClipboardContourData));
  EXPECT_TRUE(ClipboardHasEPS());
  EXPECT_TRUE(ClipboardHasSVG());
  EXPECT_TRUE(Posted("image/x-inkscape-svg") == Posted("image/svg+xml"));
}

// Names that are not unique are made unique on the clipboard only.
TEST_F(ClipboardCommands, CopiedNamesAreUniqueOnTheClipboardOnly) {
  TBoxDocument a;
  a.Box.Glyph(0).SetName("a");
  a.Box.Glyph(1).SetName("a");
  a.Box.Glyph(2).SetName("a.1");
  Select(a.Doc(), {0, 1, 2});
  a.Doc().CopySelectedGlyphs();
  EXPECT_EQ(a.Box.Glyph(0).Name(), "a");
  EXPECT_EQ(a.Box.Glyph(1).Name(), "a");
  EXPECT_EQ(a.Box.Glyph(2).Name(), "a.1");
  TMemoryStream data;
  ASSERT_TRUE(ClipboardGetStream(data, kClipboardGlyphData));
  data.SetPosition(28);
  TStringList names;
  LoadStringsFromStream(names, data);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
  const std::string text = ClipboardGetText().value_or("");
  EXPECT_EQ(text, names[0] + "\r\n" + names[1] + "\r\n" + names[2] + "\r\n");
}

// Pasting as members: within the font by index, in another font by the
// names it has; colour members into the single selected glyph.
TEST_F(ClipboardCommands, PasteAsMembers) {
  TBoxDocument a, b;
  b.Box.Glyph(2).SetName("other");
  Select(a.Doc(), {1, 2});
  a.Doc().CopySelectedGlyphs();

  auto components = [](TGlyphLayerNew& aLayer) {
    std::vector<std::string> names;
    TOutlineElements& e = aLayer.Outline().Elements();
    for (int32_t i = 0; i < e.Count(); ++i)
      if (auto* c = dynamic_cast<TOutlineComponent*>(e.Items(i))) names.push_back(c->Component().GetGlyph()->GlyphName());
    return names;
  };
  Select(b.Doc(), {3});
  b.Doc().PasteSelectedGlyphsToGlyph(false);
  EXPECT_EQ(components(b.Layer(3)), (std::vector<std::string>{"g1"}));
  EXPECT_EQ(Title(b.Doc()), "Paste Glyph Members");

  Select(a.Doc(), {0});
  a.Doc().PasteSelectedGlyphsToGlyph(false);
  EXPECT_EQ(components(a.Layer(0)), (std::vector<std::string>{"g1", "g2"}));

  b.Box.Glyph(1).SetName("none");
  const int steps = Steps(b.Doc());
  b.Doc().PasteSelectedGlyphsToGlyph(false);
  EXPECT_EQ(Steps(b.Doc()), steps);

  Select(a.Doc(), {3});
  a.Doc().PasteSelectedGlyphsToGlyph(true);
  EXPECT_EQ(a.Box.Glyph(3).ColorGlyphs().Count(), 2);
  EXPECT_EQ(Title(a.Doc()), "Glyph 3 - Paste Color Glyph Members");
}

// A contour and a component copied from one font: into a font with the
// component's glyph it stays a component; into one without, it arrives as
// its decomposed path with that path's mask. One step each; a cut deletes
// what it copied.
TEST_F(ClipboardCommands, ContourCopyAndPasteKeepsOrDecomposesComponents) {
  TBoxDocument a, withGlyph, without;
  without.Box.Glyph(0).SetName("x0");
  TGlyphLayerNew& source = a.Layer(2);
  TOutlineComponent* component = source.Outline().Elements().AddComponent();
  component->Component().SetGlyph(&a.Box.Glyph(0));
  source.Outline().Elements().Items(0)->SetMask(true);
  a.Layer(0).Outline().Elements().Items(0)->SetMask(true);
  // A decoration on the path's third node travels with it.
  TPathDecoration* decoration = source.EditPathDecorations().Add();
  decoration->NodeId = source.Outline().Elements().Items(0)->AsPath()->Contour().Items(2)->NodeId();
  decoration->Glyph = &a.Box.Glyph(3);
  decoration->ScaleX = 0.5;
  source.GetSelection().ElementSelection().AddSelection(1);
  source.GetSelection().ElementSelection().AddSelection(0);
  Select(a.Doc(), {2});
  a.Doc().CopySelectedContours();
  EXPECT_EQ(source.GetSelection().ElementSelection().ElementIndex(0), 0);  // sorted
  EXPECT_EQ(ClipboardGetText(), std::optional<std::string>("Font Data"));
  EXPECT_TRUE(ClipboardHasEPS());

  struct TCase {
    TBoxDocument* Target;
    std::vector<bool> Components, Masks;
  };
  const TCase cases[] = {{&withGlyph, {false, true}, {true, false}}, {&without, {false, false}, {true, true}}};
  for (const TCase& c : cases) {
    Select(c.Target->Doc(), {1});
    TOutlineElements& e = c.Target->Layer(1).Outline().Elements();
    const int32_t before = e.Count();
    c.Target->Doc().PasteSelectedContours();
    ASSERT_EQ(e.Count(), before + 2);
    EXPECT_EQ(Title(c.Target->Doc()), "Glyph 1 (g1) - Paste Glyph Contours");
    for (int32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(e.Items(before + i)->ElementType() == TElementType::etComponent, c.Components[size_t(i)]) << i;
      EXPECT_EQ(e.Items(before + i)->Mask(), c.Masks[size_t(i)]) << i;
    }
    const TPathDecorations& decorations = c.Target->Layer(1).PathDecorations();
    ASSERT_EQ(decorations.Count(), 1);
    TContour* contour = nullptr;
    int32_t contourIndex = -1, nodeIndex = -1;
    ASSERT_TRUE(TPathDecorations::Resolve(decorations[0], &c.Target->Layer(1), contour, contourIndex, nodeIndex));
    EXPECT_EQ(contourIndex, before);
    EXPECT_EQ(nodeIndex, 2);
    EXPECT_EQ(decorations[0]->ScaleX, 0.5);
    EXPECT_EQ(decorations[0]->GlyphName(), "g3");
  }
  withGlyph.Doc().PerformUndo(1);
  EXPECT_EQ(withGlyph.Layer(1).Outline().Elements().Count(), 1);
  EXPECT_EQ(withGlyph.Layer(1).PathDecorations().Count(), 0);
  // The decomposed path is g0's box.
  TOutlineElements& decomposed = without.Layer(1).Outline().Elements();
  TMemoryStream expected, got;
  a.Layer(0).Outline().Elements().SaveElementToStreamUniversal(expected, 0);
  decomposed.SaveElementToStreamUniversal(got, decomposed.Count() - 1);
  EXPECT_EQ(got.Bytes(), expected.Bytes());

  const int32_t count = source.Outline().Elements().Count();
  a.Doc().CutSelectedContours();
  EXPECT_EQ(source.Outline().Elements().Count(), count - 2);
  EXPECT_EQ(Title(a.Doc()), "Cut Contours");
  // Two glyphs selected: the copy writes nothing and the cut deletes nothing.
  Select(a.Doc(), {1, 2});
  const int steps = Steps(a.Doc());
  a.Doc().CutSelectedContours();
  EXPECT_EQ(Steps(a.Doc()), steps);
}

// The full contour stream of a path and a component: version, count, each
// element with its block of decomposed elements, the masks, and an empty
// decoration list.
TEST_F(ClipboardCommands, ContourStreamLayout) {
  TBoxDocument a;
  TGlyphLayerNew& layer = a.Layer(2);
  layer.Outline().Elements().AddComponent()->Component().SetGlyph(&a.Box.Glyph(0));
  layer.GetSelection().ElementSelection().AddSelection(0);
  layer.GetSelection().ElementSelection().AddSelection(1);
  TMemoryStream s;
  a.Doc().SaveSelectedContoursToStream(s, layer);

  TMemoryStream expected;
  WriteInt32(expected, 11);
  WriteCardinal(expected, 2);
  layer.Outline().Elements().SaveElementToStreamUniversal(expected, 0);
  WriteCardinal(expected, 4);
  WriteCardinal(expected, 0);
  layer.Outline().Elements().SaveElementToStreamUniversal(expected, 1);
  TMemoryStream box;
  a.Layer(0).Outline().Elements().SaveElementToStreamUniversal(box, 0);
  WriteCardinal(expected, 4 + box.Size() + 1);
  WriteCardinal(expected, 1);
  box.SaveToStream(expected);
  WriteUInt8(expected, 0);
  WriteUInt8(expected, 0);
  WriteUInt8(expected, 0);
  WriteCardinal(expected, 0);
  EXPECT_EQ(s.Bytes(), expected.Bytes());
}

// Posted contour data: another version is refused with its message, a
// zero count does nothing, damage gives the invalid-data message; none of
// them records a step.
TEST_F(ClipboardCommands, PostedContourDataIsChecked) {
  TBoxDocument a;
  Select(a.Doc(), {1});
  struct TCase {
    std::vector<uint8_t> Bytes;
    const char* Message;
  };
  const TCase cases[] = {
      {{12, 0, 0, 0, 1, 0, 0, 0}, "The clipboard contains data that is not supported with this version."},
      {{11, 0, 0, 0, 0, 0, 0, 0}, nullptr},
      {{11, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0}, "The clipboard contains invalid data."},
      {{11, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}, "The clipboard contains invalid data."},
      {{11, 0}, "The clipboard contains invalid data."},
  };
  for (const TCase& c : cases) {
    Post("application/x-vellumcraft-contour-data", c.Bytes);
    TClipboardMessages messages;
    a.Doc().PasteSelectedContours();
    EXPECT_EQ(Steps(a.Doc()), 0);
    if (c.Message)
      EXPECT_EQ(messages.Shown, (std::vector<std::string>{c.Message}));
    else
      EXPECT_TRUE(messages.Shown.empty());
  }
}

// Posted glyph data: a missing or short identification, another version,
// a selection naming glyphs the font lacks.
TEST_F(ClipboardCommands, PostedGlyphDataIsChecked) {
  TBoxDocument a;
  Select(a.Doc(), {1});
  const std::string invalid = "The clipboard contains invalid data.";
  const std::string version = "The clipboard contains data that is not supported with this version.";
  auto post = [](const std::vector<uint8_t>& aIdentification, const std::vector<uint8_t>& aSelection) {
    auto* data = new QMimeData;
    auto set = [&](const char* aMime, const std::vector<uint8_t>& aBytes) {
      if (!aBytes.empty()) data->setData(aMime, QByteArray(reinterpret_cast<const char*>(aBytes.data()), qsizetype(aBytes.size())));
    };
    set("application/x-vellumcraft-font-identification", aIdentification);
    set("application/x-vellumcraft-selection", aSelection);
    set("application/x-vellumcraft-glyph-data", {1, 0, 0, 0});
    QGuiApplication::clipboard()->setMimeData(data);
  };
  TMemoryStream own;
  a.Doc().SaveFontIdentificationToStream(own);
  const std::vector<uint8_t> sameFont = own.Bytes();
  struct TCase {
    std::vector<uint8_t> Identification, Selection;
    bool AsMembers;
    std::string Message;
  };
  const TCase cases[] = {
      {{}, {}, false, invalid},
      {{8, 0, 0, 0, 1, 2, 3, 4, 0xE8, 3, 0}, {}, false, version},
      {{7, 0, 0, 0, 1, 2}, {}, false, invalid},
      {sameFont, {}, false, invalid},  // the glyph data is damaged
      {sameFont, {7, 0, 0, 0, 1, 0, 0, 0, 99, 0, 0, 0}, true, invalid},
      {sameFont, {7, 0, 0, 0, 0xFF, 0xFF, 0, 0}, true, invalid},
      {sameFont, {6, 0, 0, 0, 0, 0, 0, 0}, true, version},
  };
  for (const TCase& c : cases) {
    post(c.Identification, c.Selection);
    TClipboardMessages messages;
    if (c.AsMembers)
      a.Doc().PasteSelectedGlyphsToGlyph(false);
    else
      a.Doc().PasteSelectedGlyphs(false);
    EXPECT_EQ(messages.Shown, (std::vector<std::string>{c.Message}));
    EXPECT_EQ(Steps(a.Doc()), 0);
  }
}

// Seeded byte flips and cuts of real glyph and contour blocks, posted and
// pasted: each either pastes, or refuses with a message and no step; no
// crash, no read past the data (the sanitizers watch).
TEST_F(ClipboardCommands, DamagedBlocksAreRefusedCleanly) {
  TBoxDocument a, b;
  TGlyphLayerNew& layer = a.Layer(2);
  layer.Outline().Elements().AddComponent()->Component().SetGlyph(&a.Box.Glyph(0));
  layer.GetSelection().ElementSelection().AddSelection(0);
  layer.GetSelection().ElementSelection().AddSelection(1);
  Select(a.Doc(), {2});
  a.Doc().CopySelectedContours();
  const std::vector<uint8_t> contours = Posted("application/x-vellumcraft-contour-data");
  Select(a.Doc(), {1, 2});
  a.Doc().CopySelectedGlyphs();
  const std::vector<uint8_t> identification = Posted("application/x-vellumcraft-font-identification");
  const std::vector<uint8_t> glyphs = Posted("application/x-vellumcraft-glyph-data");
  ASSERT_FALSE(contours.empty());
  ASSERT_FALSE(glyphs.empty());

  std::mt19937 random(20261228);
  Select(b.Doc(), {1, 3});
  for (int round = 0; round < 120; ++round) {
    const bool glyphBlock = round % 2 == 0;
    std::vector<uint8_t> bytes = glyphBlock ? glyphs : contours;
    if (round % 3 == 0) {
      bytes.resize(random() % bytes.size());
    } else {
      for (int flips = 0; flips < 1 + int(random() % 4); ++flips)
        bytes[random() % bytes.size()] ^= uint8_t(1u << (random() % 8));
    }
    auto* data = new QMimeData;
    data->setData("application/x-vellumcraft-font-identification",
                  QByteArray(reinterpret_cast<const char*>(identification.data()), qsizetype(identification.size())));
    data->setData(glyphBlock ? "application/x-vellumcraft-glyph-data" : "application/x-vellumcraft-contour-data",
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    const int steps = Steps(b.Doc());
    TClipboardMessages messages;
    try {
      if (glyphBlock)
        b.Doc().PasteSelectedGlyphs(false);
      else
        b.Doc().PasteSelectedContours();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "round " << round << ": " << e.what();
    }
    if (!messages.Shown.empty()) {
      EXPECT_EQ(Steps(b.Doc()), steps) << "round " << round;
    }
  }
}

// Cutting glyphs copies them and deletes them as one step.
TEST_F(ClipboardCommands, CutGlyphsCopiesThenDeletes) {
  TBoxDocument a;
  Select(a.Doc(), {1});
  const int32_t count = a.Box.Font.Count();
  a.Doc().CutSelectedGlyphs();
  EXPECT_EQ(a.Box.Font.Count(), count - 1);
  EXPECT_EQ(Title(a.Doc()), "Cut Glyphs");
  EXPECT_TRUE(ClipboardHasFormat(kClipboardGlyphData));
  a.Doc().SelectedGlyphList().Clear();
  a.Doc().CutSelectedGlyphs();
  EXPECT_EQ(Steps(a.Doc()), 1);
}

// The colour SVG document travels under the SVG names and back as one step
// "Edit SVG"; an empty document copies nothing.
TEST_F(ClipboardCommands, ColourSvgCopyAndImport) {
  TBoxDocument a;
  TMemoryStream previous;
  WriteInt32(previous, 1);
  {
    TClipboardBracket bracket;
    ClipboardPutStream(previous, kClipboardSelection);
  }
  a.Doc().CopyGlyphAsColor(1);
  EXPECT_TRUE(ClipboardHasFormat(kClipboardSelection));
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1" height="1"/></svg>)";
  a.Box.Glyph(1).EditColorSVGDocument().WriteBuffer(svg.data(), int64_t(svg.size()));
  a.Doc().CopyGlyphAsColor(1);
  EXPECT_FALSE(ClipboardHasFormat(kClipboardSelection));
  EXPECT_EQ(Posted("image/svg+xml"), std::vector<uint8_t>(svg.begin(), svg.end()));

  const std::string other = R"(<svg xmlns="http://www.w3.org/2000/svg"/>)";
  Post("image/x-inkscape-svg", std::vector<uint8_t>(other.begin(), other.end()));
  a.Doc().ImportGlyphColorFromClipBoard(2);
  ASSERT_EQ(Steps(a.Doc()), 1);
  EXPECT_EQ(Title(a.Doc()), "Glyph 2 (g2) - Edit SVG");
  const TMemoryStream& document = a.Box.Glyph(2).ColorSVGDocument();
  EXPECT_EQ(std::string(document.Bytes().begin(), document.Bytes().end()), other);
  Post("application/pdf", {'%'});
  a.Doc().ImportGlyphColorFromClipBoard(2);
  EXPECT_EQ(Steps(a.Doc()), 1);
}

// The vector imports choose SVG, then EPS, then PDF, hand the data to the
// installed reader and add what it found as one step "Import Vector Data";
// without a reader they say so and change nothing.
TEST_F(ClipboardCommands, VectorImportsUseTheInstalledReaders) {
  TBoxDocument a;
  Select(a.Doc(), {1});
  std::vector<std::string> used;
  auto square = [](TOutlineContours& aContours) {
    auto* c = new TContour(TBezierCurve::bcQuadraticTTF);
    c->SetClosed(true);
    for (auto [x, y] : {std::pair{100, 100}, {100, 200}, {200, 200}, {200, 100}}) c->AddNewPointDouble(x, y, true);
    aContours.Add(c);
  };
  auto post = [](std::initializer_list<const char*> aMimes) {
    auto* data = new QMimeData;
    for (const char* mime : aMimes) data->setData(mime, QByteArray(mime));
    QGuiApplication::clipboard()->setMimeData(data);
  };
  {
    TClipboardMessages messages;
    post({"image/svg+xml"});
    a.Doc().ImportGlyphOutlineFromClipBoard();
    EXPECT_EQ(messages.Shown, (std::vector<std::string>{"Not available yet."}));
    EXPECT_EQ(Steps(a.Doc()), 0);
  }
  RegisterSVGContoursReader([&](TStream& aData, TOutlineContours& aContours) {
    used.push_back("svg " + std::to_string(aData.Size()));
    square(aContours);
  });
  auto document = [&](const char* aKind, bool aValid) {
    return [&used, aKind, aValid](TStream& aData, TVectorDocument& aDocument) {
      used.push_back(std::string(aKind) + " " + std::to_string(aData.Size()));
      aDocument.ValidBoundingBox = aValid;
      WriteInt32(aDocument.Contents, 5);
    };
  };
  RegisterEPSDocumentReader(document("eps", true));
  RegisterPDFDocumentReader(document("pdf", false));
  RegisterVectorContentsConverter(
      [&](TStream& aContents, TOutlineContours& aContours, const TDoubleRect&, bool) {
        used.push_back("contents " + std::to_string(aContents.Size()));
        square(aContours);
      });
  TClipboardMessages messages;
  post({"application/pdf", "image/svg+xml"});
  a.Doc().ImportGlyphOutlineFromClipBoard();
  post({"application/pdf", "application/postscript"});
  a.Doc().ImportGlyphOutlineFromClipBoard();
  post({"application/pdf"});
  a.Doc().ImportGlyphOutlineFromClipBoard();
  RegisterSVGContoursReader({});
  RegisterEPSDocumentReader({});
  RegisterPDFDocumentReader({});
  RegisterVectorContentsConverter({});
  EXPECT_EQ(used, (std::vector<std::string>{"svg 13", "eps 22", "contents 4", "pdf 15"}));
  EXPECT_EQ(messages.Shown,
            (std::vector<std::string>{"Vector data format is either not valid or contains unsupported features."}));
  EXPECT_EQ(Steps(a.Doc()), 2);
  EXPECT_EQ(Title(a.Doc()), "Import Vector Data");
  EXPECT_EQ(a.Layer(1).Outline().Elements().Count(), 3);
}

}  // namespace
}  // namespace testing
}  // namespace vc
