// The masters and layers tree built from a font of three masters: master
// order for the whole font and for one glyph, a master listed for its
// anchors alone, element captions and numbering, helper and smart layers,
// artwork shown on every master, colour members in the active palette, the
// SVG node; focus matching and the actions a focus offers.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/font_palettes.h"
#include "model/layerspanel_persistence.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "outline/glyph_layer_new.h"
#include "variation/ds_location.h"
#include "views/layerspanel_model.h"
#include "views_test_support.h"

namespace vc::testing {
namespace {

using V = std::vector<std::string>;
using K = TLayerNodeKind;

// Builds one font whose glyph A has a different kind of content in each master, then checks the
// tree that the panel's model makes of it. Regular holds four elements and a helper layer, Light
// an empty layer, and Bold just an anchor. The tests add axes, artwork, colours or SVG data to A
// first and call BuildTree afterwards, then read the nodes through the root children or the flat
// list. Expected child positions, such as 4 for the helper layer, follow from the order in which
// SetUp adds things. The last test replaces this font with an imported one and compares the nodes
// with a JSON file.
class LayersPanelModel : public ViewsFont {
protected:
  // The base SetUp runs first because Master(), Glyph() and fFont are used right after it. The
  // masters are added as Regular, Bold, Light, an order that differs from the glyph's own, so the
  // tests can tell the two apart.
  void SetUp() override {
    ViewsFont::SetUp();
    Regular = &Master();
    Regular->SetName("Regular");
    Bold = fFont.FontMasters().AddMaster();
    Bold->SetName("Bold");
    Light = fFont.FontMasters().AddMaster();
    Light->SetName("Light");
    B = Glyph("b");
    // An axis of its own is what makes components of this glyph read "b (smart)".
    B->SmartAxes().Add()->SetName("Slant");
    A = Glyph("a", {}, true);
    TGlyphLayers& layers = *A->Layers();
    // Regular: a component, a masked contour, a component placing a glyph
    // the font does not have, another component of b.
    TOutlineElements& elements = A->MainOutline()->Elements();
    elements.AddComponent()->Component().SetGlyph(B);
    AddBox(*A->MainOutline());
    // The box just added is element 1, after the component at 0, so this line has to follow
    // AddBox.
    elements.Items(1)->SetMask(true);
    elements.AddComponent()->Component().GlyphIndexOrg = 999;
    elements.AddComponent()->Component().SetGlyph(B);
    Sketch = layers.AddHelper(Regular, "Sketch");
    AddBox(Sketch->Outline());
    // The glyph's layers list Light before Bold; Bold has anchors only.
    layers.ForceMaster(Light, false);
    // The anchor is the only thing A has in Bold; no layer is made for that master.
    TAnchorClass* top = fFont.FeatureSet().AnchorClasses().CreateClass("top");
    fFont.FeatureSet().Anchors().ForceAnchor(A, top, false, 0, Bold);
  }
  std::vector<std::string> RootNames(const TLayersPanelModel& aModel) {
    V names;
    for (const auto& node : aModel.RootChildren()) names.push_back(node->fDisplayName);
    return names;
  }
  static V Names(const TLayerNode& aNode) {
    V names;
    for (const auto& child : aNode.Children()) names.push_back(child->fDisplayName);
    return names;
  }
  // The limits are passed as minimum, default, maximum, in the axis's own units. The axis always
  // goes to glyph A.
  TSmartAxis* AddAxis(const std::string& aName, double aMin, double aDefault, double aMax) {
    TSmartAxis* axis = A->SmartAxes().Add();
    axis->SetName(aName);
    axis->SetMinValue(aMin);
    axis->SetDefaultValue(aDefault);
    axis->SetMaxValue(aMax);
    return axis;
  }
  // The tuple is normalized, one number per axis in the order the axes were added: -1 is the
  // minimum, 0 the default, 1 the maximum. Ownership moves into Add, so the returned pointer, not
  // the emptied local one, is what callers can use.
  TGlyphLayerSmart* AddSmart(TFontMaster* aMaster, const std::string& aName, TVarTuple aTuple) {
    auto layer = std::make_unique<TGlyphLayerSmart>(A->Layers());
    layer->SetMaster(aMaster);
    layer->SetName(aName);
    layer->SmartTuple().Assign(aTuple);
    return static_cast<TGlyphLayerSmart*>(A->Layers()->Add(std::move(layer)));
  }
  // A null master makes the item appear under every master.
  TReferenceArtworkItem* AddArtwork(TFontMaster* aMaster, const std::string& aName) {
    auto item = std::make_unique<TReferenceArtworkItem>(aMaster);
    item->Name = aName;
    return A->EditReferenceArtwork().Add(std::move(item));
  }
  // Plain pointers to objects reached through fFont. SetUp assigns them anew for each test, and
  // nothing here deletes them.
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  TFontMaster* Light = nullptr;
  TGlyphContainer* A = nullptr;
  TGlyphContainer* B = nullptr;
  TGlyphLayerDesignHelper* Sketch = nullptr;
};

TEST_F(LayersPanelModel, MastersOfTheFontAndOfTheGlyphWindow) {
  TLayersPanelModel model;
  model.BuildTree(&fFont, A, true);
  EXPECT_EQ(RootNames(model), (V{"Regular", "Bold", "Light"}));
  // With false the glyph decides: masters that have a layer come in layer order, and Bold follows
  // for its anchor. With true the font's order is used.
  model.BuildTree(&fFont, A, false);
  ASSERT_EQ(RootNames(model), (V{"Regular", "Light", "Bold"}));
  // The cast is unchecked. It relies on the ASSERT above, which has shown that there are three
  // roots and that the third is Bold.
  auto* bold = static_cast<TLayerNodeMaster*>(model.RootChildren()[2].get());
  EXPECT_EQ(bold->fOutlineLayer, nullptr);
  EXPECT_TRUE(bold->fHasAnchors);
  EXPECT_EQ(bold->CompatibilityText(), "");
  EXPECT_EQ(model.FindMasterNode(Light), model.RootChildren()[1].get());
  // The masters of this font share one location: the first one wins.
  EXPECT_EQ(model.FindMasterNodeByTuple(Bold->Tuple()), model.RootChildren()[0].get());
  // No master sits at this location, and the search returns null rather than the nearest one.
  EXPECT_EQ(model.FindMasterNodeByTuple(TVarTuple{0.5, 0.5, 0.5}), nullptr);
  // Without a glyph: the masters of the full font, or nothing; no font: empty.
  model.BuildTree(&fFont, nullptr, false);
  EXPECT_TRUE(model.RootChildren().empty());
  // Without a font the tree is empty, even though a glyph is passed and all masters are asked for.
  model.BuildTree(nullptr, A, true);
  EXPECT_EQ(model.FlatCount(), 0);
}

TEST_F(LayersPanelModel, ElementsHelpersAndArtworkUnderTheirMasters) {
  AddArtwork(Light, "light sketch");
  AddArtwork(nullptr, "everywhere");
  // Visibility and opacity are set before the build, since the nodes below are expected to show
  // these values.
  Sketch->LayerVisible = false;
  Sketch->LayerOpacity = 0.25;
  TLayersPanelModel model;
  model.BuildTree(&fFont, A, false);
  const TLayerNode& regular = *model.RootChildren()[0];
  // The box is element 1 in Regular and element 0 in the helper layer, yet both are captioned
  // "Contour 1": contours are counted from one, apart from their element index. The component with
  // the missing glyph has no name to show and gets a number instead.
  EXPECT_EQ(Names(regular),
            (V{"b (smart)", "Contour 1 (4 pts) (mask)", "Component 2", "b (smart)", "Sketch", "everywhere"}));
  const TLayerNode& sketch = *regular.Children()[4];
  // Guards the static_cast two lines down, which would be undefined for a node of another type.
  ASSERT_EQ(sketch.Kind(), K::lnkHelperLayer);
  EXPECT_FALSE(sketch.fVisible);
  EXPECT_EQ(static_cast<const TLayerNodeHelperLayer&>(sketch).fOpacity, 0.25);
  EXPECT_EQ(Names(sketch), V{"Contour 1 (4 pts)"});
  // Items without a master are listed under every master.
  EXPECT_EQ(Names(*model.RootChildren()[1]), (V{"light sketch", "everywhere"}));
  // Pre-order flat list: a node, then its children.
  EXPECT_EQ(Names(*model.RootChildren()[2]), V{"everywhere"});
  // Regular, its 6 children and the helper's contour, then Light with 2 children and Bold with 1:
  // 13 nodes.
  ASSERT_EQ(model.FlatCount(), 1 + 6 + 1 + 1 + 2 + 1 + 1);
  // Index 0 is Regular, 1 to 4 are its elements, 5 is the helper layer, 6 the helper's contour.
  // Only then does the walk return to Regular's last child, at 7.
  EXPECT_EQ(model.NodeAtFlatIndex(6)->fDisplayName, "Contour 1 (4 pts)");
  EXPECT_EQ(model.NodeAtFlatIndex(7)->fDisplayName, "everywhere");
  EXPECT_EQ(model.FlatIndexOf(&sketch), 5);
  // An index off either end gives null, so callers need no range check of their own but must test
  // the result.
  EXPECT_EQ(model.NodeAtFlatIndex(-1), nullptr);
  EXPECT_EQ(model.NodeAtFlatIndex(model.FlatCount()), nullptr);
}

TEST_F(LayersPanelModel, SmartComponentGroupsAndCaptions) {
  AddAxis("Width", 0, 50, 100);
  AddAxis("Weight", 100, 400, 700);
  AddSmart(Regular, "", {0.0, 0.0});
  AddSmart(Regular, "Bold", {0.0, 1.0});
  // Width is 50 - 1 * 50 = 0 and Weight is 400 - 0.5 * 300 = 250, the values its caption shows
  // below.
  AddSmart(Regular, "", {-1.0, -0.5});
  TLayersPanelModel model;
  model.BuildTree(&fFont, A, false);
  EXPECT_EQ(RootNames(model), (V{"Regular", "Light", "Bold", "Smart Component"}));
  EXPECT_EQ(Names(*model.RootChildren()[3]), (V{"Width [0 - 100] (50)", "Weight [100 - 700] (400)"}));
  // Every master gets its smart-layer group, empty or not.
  for (int i = 0; i < 3; ++i) {
    const TLayerNode* group = FindByKind(model.RootChildren()[i]->Children(), K::lnkSmartLayerGroup);
    ASSERT_TRUE(group) << i;
    EXPECT_EQ(group->fDisplayName, "Smart layers");
    EXPECT_EQ(group->Children().size(), i == 0 ? 3u : 0u);
    if (i == 0) {
      // An unnamed layer is captioned by its axis values, a named one by its name with the values
      // in brackets. Axes at their default are left out, and a layer with all axes at the default
      // reads "Default".
      EXPECT_EQ(Names(*group), (V{"Default", "Bold [Weight=700]", "Width=0, Weight=250"}));
    }
  }
  auto* regular = static_cast<TLayerNodeMaster*>(model.RootChildren()[0].get());
  EXPECT_TRUE(regular->AvailableActions().Contains(TLayerNodeAction::lnaAddSmartLayer));
}

// Member 0 uses entry 1, so its swatch is 0xFF112234 with palette 0 active and 0xFFAA0001 with
// palette 1. The second member uses the foreground entry and is checked by its index alone.
TEST_F(LayersPanelModel, ColorMembersTakeTheActivePalette) {
  TPalettesList& palettes = fFont.Palettes();
  for (TAlphaColor first : {0xFF112233u, 0xFFAA0000u}) {
    TFontPalette& palette = palettes.Add();
    palette.Add(first);
    palette.Add(first + 1);
  }
  A->EditColorGlyphs().Add(B, 1);
  A->EditColorGlyphs().Add(B, kForegroundPaletteEntry);
  for (int32_t active : {0, 1}) {
    SCOPED_TRACE(active);
    // Chosen before the build, as the swatch colour is stored in the node.
    fFont.SetColorPaletteIndex(active);
    TLayersPanelModel model;
    model.BuildTree(&fFont, A, false);
    // The colour group is searched among the roots: it stands beside the masters, not below one.
    const TLayerNode* group = FindByKind(model.RootChildren(), K::lnkColorGroup);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->fDisplayName, "Color Layers");
    ASSERT_EQ(group->Children().size(), 2u);
    auto* first = static_cast<const TLayerNodeColorGlyph*>(group->Children()[0].get());
    EXPECT_EQ(first->fGlyphName, "b");
    EXPECT_EQ(first->fPaletteColor, palettes.Items(active).Colors(1));
    EXPECT_EQ(static_cast<const TLayerNodeColorGlyph*>(group->Children()[1].get())->fMemberIndex, 1);
  }
}

TEST_F(LayersPanelModel, SvgNodeCaptionsAndActions) {
  struct TCase {
    int64_t Bytes;
    const char* Text;
  };
  // The unit is chosen from the byte count before rounding. 1048575 is still below a megabyte, so
  // it is divided by 1024 and its 1023.999 prints as "1024.0 KB".
  for (const TCase& c : {TCase{0, "0 B"}, TCase{1023, "1023 B"}, TCase{1024, "1.0 KB"}, TCase{1048575, "1024.0 KB"},
                         TCase{1048576, "1.0 MB"}})
    EXPECT_EQ(LayerSizeText(c.Bytes), c.Text) << c.Bytes;
  // Spaces are enough here, because the caption depends on the size and not on valid SVG.
  const std::string svg(1023, ' ');
  A->EditColorSVGDocument().Write(svg.data(), static_cast<int64_t>(svg.size()));
  TLayersPanelModel model;
  model.BuildTree(&fFont, A, false);
  auto* node = static_cast<TLayerNodeSVG*>(FindByKind(model.RootChildren(), K::lnkSVG));
  ASSERT_TRUE(node);
  EXPECT_EQ(node->fDisplayName, "SVG Color (1023 B)");
  EXPECT_FALSE(node->fExpanded);
  EXPECT_FALSE(node->AvailableActions().Contains(TLayerNodeAction::lnaConvertCOLRtoSVG));
  auto* regular = static_cast<TLayerNodeMaster*>(model.RootChildren()[0].get());
  // The glyph already has an SVG document, so its master does not offer to add one.
  EXPECT_FALSE(regular->AvailableActions().Contains(TLayerNodeAction::lnaAddSVGColor));
}

// In the third case the contour and the glyph mismatch give one M between them, so four issues
// make three letters. In the last, seven issues from both sets give seven letters.
TEST_F(LayersPanelModel, CompatibilityLetters) {
  using I = TLayerCompatibilityIssue;
  using X = TLayerCompatibilityIssueExtended;
  struct TCase {
    TInterpolationIssues Issues;
    TInterpolationIssuesExtended Extended;
    const char* Text;
  };
  const TCase cases[] = {
      {{}, {}, ""},
      {{I::lciOutlineGlyphMismatch}, {}, "M"},
      {{I::lciOutlines, I::lciOutlineContourMismatch, I::lciOutlineGlyphMismatch}, {X::lciAnchors}, "OMA"},
      {{I::lciOutlineGlyphMatrix, I::lciOutlineNodeType, I::lciOutlineContourFlavour},
       {X::lciOutlineAngles, X::lciOutlineGlyphSwapped, X::lciOutlineContourStart, X::lciOutlineContourDirection},
       "FNTDSWC"},
  };
  TLayersPanelModel model;
  model.BuildTree(&fFont, A, false);
  auto* regular = static_cast<TLayerNodeMaster*>(model.RootChildren()[0].get());
  for (const TCase& c : cases) {
    // The issues are written straight into the node, so no incompatible outlines have to be drawn.
    // The text is worked out from both fields at each call, which lets one node serve all cases.
    regular->fCompatibilityIssues = c.Issues;
    regular->fCompatibilityIssuesExtended = c.Extended;
    EXPECT_EQ(regular->CompatibilityText(), c.Text);
  }
}

TEST_F(LayersPanelModel, FocusMatchesNodesAndOffersCommonActions) {
  TLayersPanelModel model;
  model.BuildTree(&fFont, A, false);
  const TLayerNode& regular = *model.RootChildren()[0];
  const TLayerNode& sketch = *regular.Children()[4];
  // Lists the focused nodes in flat order. Children of the helper layer get a prefix, since their
  // captions alone would not tell which parent they belong to.
  auto focused = [&] {
    V names;
    for (int32_t i = 0; i < model.FlatCount(); ++i)
      if (model.IsNodeFocused(model.NodeAtFlatIndex(i)))
        names.push_back(model.NodeAtFlatIndex(i)->Parent() == &sketch ? "Sketch/" + model.NodeAtFlatIndex(i)->fDisplayName
                                                                      : model.NodeAtFlatIndex(i)->fDisplayName);
    return names;
  };
  EXPECT_TRUE(focused().empty());
  EXPECT_TRUE(model.FocusedAvailableActions().Empty());
  // A contour focus also reports the component of the same parent, never
  // the helper's element of the same index.
  model.SetFocusToElements(Regular, nullptr, {1, 0}, TLayerFocusKind::lfkContour);
  EXPECT_EQ(model.FocusState().ElementIndex, 1);
  EXPECT_EQ(focused(), (V{"b (smart)", "Contour 1 (4 pts) (mask)"}));
  // With both nodes focused, the actions offered equal the component's own set.
  EXPECT_EQ(model.FocusedAvailableActions(), regular.Children()[0]->AvailableActions());
  // Element 0 of the helper layer is a contour, but it matches in spite of the component kind.
  // Regular's own element 0 stays out because the layer differs.
  model.SetFocusToElement(Regular, Sketch, 0, TLayerFocusKind::lfkComponent);
  EXPECT_EQ(focused(), V{"Sketch/Contour 1 (4 pts)"});
  model.SetFocusToHelperLayer(Regular, Sketch);
  EXPECT_EQ(focused(), V{"Sketch"});
  EXPECT_TRUE(model.FocusedAvailableActions().Contains(TLayerNodeAction::lnaSwapWithForeground));
  // Focusing the layer itself drops the element index set just before.
  EXPECT_TRUE(model.SelectedElementIndices().empty());
  model.SetFocusToMaster(Light);
  EXPECT_EQ(focused(), V{"Light"});
  // An empty list is allowed: the index becomes -1 and no node matches, not even the master.
  model.SetFocusToElements(Regular, nullptr, {}, TLayerFocusKind::lfkContour);
  EXPECT_EQ(model.FocusState().ElementIndex, -1);
  EXPECT_TRUE(focused().empty());
  // The focus survives a rebuild: it names font objects, not nodes.
  model.SetFocusToMaster(Bold);
  model.BuildTree(&fFont, A, true);
  EXPECT_EQ(focused(), V{"Bold"});
  // Every change is reported when a handler listens.
  std::vector<TLayersPanelChangeKind> changes;
  // Attached only now, so the focus changes and builds above are not in the list. The handler
  // writes to a local vector by reference.
  model.OnChange = [&](const TLayersPanelChange& aChange) { changes.push_back(aChange.Kind); };
  model.ClearFocus();
  model.RefreshColorGlyphs();
  EXPECT_EQ(changes, (std::vector<TLayersPanelChangeKind>{TLayersPanelChangeKind::lpckSelectionChanged,
                                                          TLayersPanelChangeKind::lpckRebuilt}));
}

// A COLRv0/CPAL font made by fontTools (tests/views/oracle/colr_palettes.py):
// the colour members and their swatches are the layers and colours ttx
// dumps, for each palette made the active one.
TEST(LayersPanelColorOracle, MembersAndSwatchesMatchTheFontsTables) {
  EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  const std::string data = std::string(VC_SOURCE_DIR) + "/tests/views/data/colr_two_palettes";
  std::ifstream in(data + ".json");
  const nlohmann::json expected = nlohmann::json::parse(in);
  TFontContainer font;
  TOpenTypeImporter importer(&font);
  // Glyph names must stay as the font has them, because the JSON file refers to glyphs by name.
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(data + ".ttf");
  TGlyphContainer* base = nullptr;
  // The glyph comes back through the second argument; the null it starts with lets the ASSERT
  // notice a failed search.
  font.GlyphByName(expected.at("base").get<std::string>(), base);
  ASSERT_NE(base, nullptr);
  const nlohmann::json& layers = expected.at("layers");
  const nlohmann::json& palettes = expected.at("palettes");
  // The loop uses the palette number as an index into the JSON list too, so the two counts have to
  // agree first.
  ASSERT_EQ(font.Palettes().Count(), static_cast<int32_t>(palettes.size()));
  for (int32_t active = 0; active < font.Palettes().Count(); ++active) {
    SCOPED_TRACE(active);
    font.SetColorPaletteIndex(active);
    TLayersPanelModel model;
    model.BuildTree(&font, base, false);
    const TLayerNode* group = FindByKind(model.RootChildren(), K::lnkColorGroup);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Children().size(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
      auto* member = static_cast<const TLayerNodeColorGlyph*>(group->Children()[i].get());
      EXPECT_EQ(member->fGlyphName, layers[i].at("glyph").get<std::string>());
      const int entry = layers[i].at("entry").get<int>();
      // The expected colour is looked up by active palette, then by the layer's entry, so a swatch
      // taken from the wrong palette fails when the colours differ.
      EXPECT_EQ(member->fPaletteColor, palettes[static_cast<size_t>(active)][static_cast<size_t>(entry)].get<uint32_t>())
          << member->fGlyphName;
    }
  }
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc::testing
