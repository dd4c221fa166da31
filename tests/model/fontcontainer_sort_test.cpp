// The glyph sorts of the font container: the recommended-order keys, the
// comparers of special glyphs, names and code points, and the six orders on
// DejaVu Sans against a Python sort of what fontTools reads
// (oracle/glyph_sort_orders.py), also from a reordered glyph list; colour
// layers of AmiriQuranColored follow their colour glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/oracle.h"
#include "model/fontcontainer.h"
#include "model/glyph_container_list.h"
#include "model/glyph_name_algebra.h"
#include "model_test_support.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_textconv.h"
#include "tables/open_type_importer.h"
#include "support/requires.h"

namespace vc {
namespace {

using SB = TGlyphSortBy;

// The DejaVu order test asserts that this file exists, while the undo test passes over a path that
// is not installed.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kAmiri = "/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf";

// Base of the tests that build small fonts by hand. GoogleTest makes a new fixture object for each
// test, so glyph indexes start at 0 again every time, and several expected values rest on the
// order in which a test adds its glyphs. The collector is off while a test body holds raw glyph
// pointers.
class FontContainerSort : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override {
    TGarbageCollector::SetActive(false);
    fFont.GlobalMetrics().fUnitsPerEm = 1000;
    fFont.ForceDefaultInstance();
  }
  // A test left early can leave update brackets open, even nested ones. They are closed one level
  // at a time before the collector is switched on again.
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }

  // A glyph with the name and code points, in its own bracket.
  TGlyphContainer* Add(const std::string& aName, std::vector<int32_t> aCodePoints = {},
                       TGlyphOpenTypeType aType = TGlyphOpenTypeType::gotAuto) {
    // The glyph goes to the end of the list, so the n-th call makes glyph n - 1, and tests rely on
    // that index. Code points are mapped through the index of the glyph just added. With gotAuto
    // the type setter is not called at all.
    fFont.BeginUpdate();
    TGlyphContainer* g = fFont.AddGlyph();
    g->SetName(aName);
    for (int32_t cp : aCodePoints) fFont.AddCharacter(cp, g->GlyphIndex());
    if (aType != TGlyphOpenTypeType::gotAuto) g->SetOTType(aType);
    fFont.EndUpdate();
    return g;
  }
  // Names in list order. Inside an open bracket this order can already differ from the stored
  // glyph indexes.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (TGlyphContainer* g : fFont.List()) names.push_back(g->Name());
    return names;
  }

  TFontContainer fFont;
};

// The importer only borrows the font and ends with this function; the caller owns the result. The
// tests here switch the collector off before they call it.
std::unique_ptr<TFontContainer> Import(const std::string& aFile) {
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aFile);
  return font;
}

TEST_F(FontContainerSort, RecommendedKeys) {
  struct TCase {
    std::string Name;
    std::vector<int32_t> CodePoints;
    std::string Key;
    TGlyphOpenTypeType Type = TGlyphOpenTypeType::gotAuto;
  };
  // U+1109A decomposes into U+11099 and a combining mark, so its expected key holds the UTF-8 text
  // of U+11099 ahead of its own distinguishing part.
  const std::string kaithi = Utf8OfCodePoint(0x11099);
  // The order of the rows is part of the expectations. Keys of glyphs without a better place carry
  // their index as six hex digits: zzz_f is row 17 (000011), _mymark row 36 (000024), foo row 48
  // (000030) and mark2 row 49 (000031). A row inserted before them changes these keys. Number keys
  // use hex too: U+32B1 is the circled 36 and gives 000024, U+3248 is the circled 10 and gives
  // 00000A.
  const std::vector<TCase> cases = {
      {".notdef", {}, "10-1"},
      {".null", {}, "10-2"},
      {"NULL", {}, "10-2"},
      {"nonmarkingreturn", {}, "10-3"},
      {"CR", {13}, "10-3"},
      {"space", {32}, "10-4--0"},
      {"A", {0x41}, "20-latn-10--0-A"},
      {"a", {0x61}, "20-latn-11--0-a"},
      {"Aacute", {0xC1}, "20-latn-10--0-A-Aacute"},
      {"Acircumflexacute", {0x1EA4}, "20-latn-10--0-A-Acircumflexacute"},  // two levels down to A
      {"B", {0x42}, "20-latn-10--0-B"},
      {"f", {0x66}, "20-latn-11--0-f"},
      {"i", {0x69}, "20-latn-11--0-i"},
      {"a.sc", {}, "20-latn-10-sc-1-A"},  // the capital of the part
      {"f_f_i", {}, "20-latn-11--0-f-2-20-latn-11--0-f-2-20-latn-11--0-i"},
      {"f_f_i.ss02", {}, "20-latn-11-ss02-2-f-2-20-latn-11-ss02-2-f-2-20-latn-11-ss02-2-i"},
      {"f_zzz", {}, "20-latn-11--0-f"},
      {"zzz_f", {}, "90-000011-2-20-latn-11--0-f"},
      {"idotaccent.sc", {}, "20-latn-10-sc-1-I"},  // read as i
      {"I", {0x49}, "20-latn-10--0-I"},
      {"one", {0x31}, "30--0-1-num-10-000031"},
      {"one.ss01", {}, "30-ss01-1-1-num-10-000031"},
      {"onesuperior", {0xB9}, "31--0-1-num-20-000001"},
      {"foursuperior", {0x2074}, "31--0-1-num-20-000004"},
      {"onesubscript", {0x2081}, "32--0-1-num-22-000001"},
      {"onehalf", {0xBD}, "35--0-1-num-30-0007D0"},
      {"oneeighth", {0x215B}, "35--0-1-num-30-001F41"},
      {"uni2460", {0x2460}, "38--0-1-num-40-000001"},
      {"uni32B1", {0x32B1}, "38--0-1-num-40-000024"},
      {"uni2776", {0x2776}, "38--0-1-num-42-000001"},
      {"uni278A", {0x278A}, "38--0-1-num-46-000001"},
      {"uni2488", {0x2488}, "38--0-1-num-52-000001"},
      {"uni3248", {0x3248}, "38--0-1-num-54-00000A"},
      {"uni2167", {0x2167}, "38--0-1-num-90-002167"},  // a letter number without a row
      {"acutecomb", {0x301}, "25-mark--0-000301", TGlyphOpenTypeType::gotMark},
      {"gravecomb", {0x300}, "60-dunno-35--0-2-cp-000300"},  // not typed a mark: category 30 + 5
      {"_mymark", {}, "26-mark-000024", TGlyphOpenTypeType::gotMark},  // no name parts
      {"uni02B0", {0x2B0}, "28-mod--0-0002B0"},
      {"ring", {0x2DA}, "29-mod--0-0002DA"},
      {"uni0416", {0x416}, "40-cyrl-10--0-\xD0\x96"},
      {"Delta", {0x394}, "42-grek-10--0-\xCE\x94"},
      {"uni05D0", {0x5D0}, "44-hebr-13--0-\xD7\x90"},
      {"uni0627", {0x627}, "46-arab-13--0-\xD8\xA7"},
      {"uni0E01", {0xE01}, "70-thai-13--0-\xE0\xB8\x81"},
      {"exclam", {0x21}, "60-dunno-47--0-2-cp-000021"},
      {"uni0378", {0x378}, "60-dunno-85"},  // no entry in the database
      {"u1D400", {0x1D400}, "60-dunno-10--0"},  // above U+FFFF without decomposition
      {"u1109A", {0x1109A}, "70-kthi-13--0-" + kaithi + "-dddha-kthi"},  // decomposition written whole
      {"foo", {}, "90-000030"},
      {"mark2", {}, "90-000031", TGlyphOpenTypeType::gotMark},  // its own part, unmapped
  };
  // The whole font is built before the first key is asked for, because a key can lean on other
  // glyphs: a.sc takes the capital A and f_f_i the keys of f and i. Adding in row order also makes
  // Items(i) the glyph of cases[i].
  for (const TCase& c : cases) Add(c.Name, c.CodePoints, c.Type);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_EQ(fFont.GlyphSortKey(*fFont.Items(static_cast<int32_t>(i))), cases[i].Key);
  }
  // A and Aacute before B.
  EXPECT_LT(CompareUtf16Order("20-latn-10--0-A-1-A-6_", "20-latn-10--0-A-Aacute-1-Aacute-8_"), 0);
  // The first difference is A against B right after the shared start, so nothing that follows the
  // A, such as -Aacute, can push an accented form behind B.
  EXPECT_LT(CompareUtf16Order("20-latn-10--0-A-Aacute", "20-latn-10--0-B"), 0);
}

TEST_F(FontContainerSort, ComparersAndSpecialGlyphs) {
  // This glyph has to be added first: it has neither name nor code point and gets rank 0 through
  // its index 0.
  TGlyphContainer* unnamed = Add("");
  TGlyphContainer* letter = Add("A", {0x41});
  // 0x41 + 100 is U+00A5, not a space, so rank 3 can come only from the name, and the capitals
  // show that case is ignored. The .notdef on U+0050 likewise ranks by name, whereas carriage and
  // zeroctl rank by their code points 13 and 0.
  TGlyphContainer* space = Add("SPACE", {0x41 + 100});
  TGlyphContainer* notdef = Add(".notdef", {0x50});
  TGlyphContainer* cr = Add("CR");
  TGlyphContainer* crMapped = Add("carriage", {13});
  TGlyphContainer* zero = Add("zeroctl", {0});
  EXPECT_EQ(TFontContainer::GetSpecialGlyphRank(*unnamed), 0) << "unmapped glyph 0";
  EXPECT_EQ(TFontContainer::GetSpecialGlyphRank(*letter), -1);
  EXPECT_EQ(TFontContainer::GetSpecialGlyphRank(*space), 3);
  EXPECT_EQ(TFontContainer::GetSpecialGlyphRank(*notdef), 0);
  EXPECT_EQ(TFontContainer::GetSpecialGlyphRank(*cr), -1) << "CR is special only on U+000D";
  EXPECT_EQ(TFontContainer::GetSpecialGlyphRank(*crMapped), 2);
  EXPECT_EQ(TFontContainer::GetSpecialGlyphRank(*zero), 1);
  // The name alone is enough for the sort key, unlike for the rank above, which is -1 for the same
  // unmapped glyph.
  EXPECT_EQ(TFontContainer::SpecialNameSortKey(*cr), "10-3");

  // Handled is false when neither glyph is special; the caller then has to compare them by its own
  // rule, and Result is not looked at. One special glyph is enough to settle a pair, and it goes
  // first.
  struct TPair {
    TGlyphContainer* A;
    TGlyphContainer* B;
    bool Handled;
    int32_t Result;
  };
  for (const TPair& p : std::vector<TPair>{{letter, cr, false, 0},
                                           {space, letter, true, -1},
                                           {letter, space, true, 1},
                                           {space, notdef, true, 1},
                                           {notdef, unnamed, true, 1},  // rank 0 both: by index
                                           {crMapped, space, true, -1},
                                           {zero, crMapped, true, -1},
                                           {space, space, true, 0},
                                           {letter, letter, false, 0}}) {
    SCOPED_TRACE(p.A->Name() + " / " + p.B->Name());
    // 7 is not among the expected results, so a comparer that reports a pair as handled without
    // writing its result fails the check below.
    int32_t result = 7;
    EXPECT_EQ(TFontContainer::CompareSpecialGlyphs(*p.A, *p.B, result), p.Handled);
    if (p.Handled) {
      EXPECT_EQ(result, p.Result);
    }
  }
  EXPECT_EQ(TFontContainer::CompareGlyphNames(*letter, *unnamed), -1) << "named first";
  EXPECT_EQ(TFontContainer::CompareGlyphNames(*unnamed, *letter), 1);
  // Both glyphs are named, so the names decide: CR comes after A.
  EXPECT_EQ(TFontContainer::CompareGlyphNames(*cr, *letter), 1);
}

// Three special names sit on misleading code points: by code point alone nonmarkingreturn (U+0041)
// and .null (U+0042) would follow space, and .notdef (U+007A) would follow x. Their ranks 0 to 3
// bring them to the front instead. Glyph 0 is x, which is mapped and so not special by its index.
// The unmapped glyphs come last, index 1 before index 6.
TEST_F(FontContainerSort, CodePointOrderPutsSpecialGlyphsFirst) {
  Add("x", {0x78});
  Add("unmapped1");
  Add("space", {0x20});
  Add("a", {0x61});
  Add("nonmarkingreturn", {0x41});
  Add(".notdef", {0x7A});
  Add("unmapped6");
  Add(".null", {0x42});
  fFont.SortGlyphs(SB::gsbCodepoint);
  EXPECT_EQ(Names(), (std::vector<std::string>{".notdef", ".null", "nonmarkingreturn", "space", "a", "x", "unmapped1",
                                               "unmapped6"}));
}

// The underscore, U+005F, lies between the capitals and the small letters, so its place after a, A
// and B shows that letters are folded to capitals and not to small ones. U+1F600 begins with the
// UTF-16 unit D83D, which is less than E000. A lone surrogate is no scalar value and therefore
// joins the unmapped glyph at the end, index 0 before index 3.
TEST_F(FontContainerSort, AlphanumericOrderFoldsAsciiCaseAndPutsNonScalarsLast) {
  Add("surrogate", {0xD800});
  Add("pua", {0xE000});
  Add("emoji", {0x1F600});
  Add("unmapped");
  Add("a", {0x61});
  Add("underscore", {0x5F});
  Add("A", {0x41});
  Add("B", {0x42});
  Add("zero", {0x30});
  fFont.SortGlyphs(SB::gsbAlphanumeric);
  // a and A compare equal and keep their index order; "_" after the
  // letters; U+1F600 before U+E000 in UTF-16; the surrogate and the
  // unmapped glyph by index.
  EXPECT_EQ(Names(), (std::vector<std::string>{"zero", "a", "A", "B", "underscore", "emoji", "pua", "surrogate",
                                               "unmapped"}));
}

TEST_F(FontContainerSort, UnencodedColourLayerFollowsItsGlyph) {
  TGlyphContainer* layer = Add("A.layer");  // unencoded, sorts late ("90-")
  TGlyphContainer* coloured = Add("B.layer");
  Add("C", {0x43});
  TGlyphContainer* a = Add("A", {0x41});
  Add("B", {0x42});
  TGlyphContainer* aAlt = Add("A.alt");  // shares A's group
  // The colour layers refer to glyphs by pointer, so they are added after the glyphs they name
  // exist.
  fFont.BeginUpdate();
  a->EditColorGlyphs().Add(layer, 0);
  a->EditColorGlyphs().Add(a, 0);  // itself: not moved
  aAlt->EditColorGlyphs().Add(coloured, 1);  // B of A.alt is A, which has layers
  fFont.EndUpdate();
  fFont.SortGlyphs(SB::gsbRecommended);
  // Suffixed glyphs follow the unsuffixed capitals ("-0" before "alt").
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "A.layer", "B.layer", "B", "C", "A.alt"}));
  // The sort name is the key of A, a tag, the layer's own name and its index from before the sort,
  // here 0. The tag 3 sorts behind the 1 that an ordinary glyph's sort name carries, so the layer
  // follows A itself but stays ahead of B.
  EXPECT_EQ(layer->SortName(), "20-latn-10--0-A-3-A.layer-0_");
}

TEST_F(FontContainerSort, OneIndexDispatchKeepingIndexesUntilTheBracketCloses) {
  // Counts the font changes that report new glyph indexes. The other callbacks are pure interface
  // duties and stay empty.
  class TCounter : public IFontContainerEventListener {
  public:
    void BeginDispatch(TFontContainerEventManager&) override {}
    void EndDispatch(TFontContainerEventManager&) override {}
    void FontChanged(TFontContainerEventManager&, TFontChangeStates s) override {
      if (s.Contains(TFontChangeState::fsIndexes)) ++Indexes;
    }
    void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx&) override {}
    void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
    void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx&) override {}
    void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
    void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
    void GlyphSyncSelection(TFontContainerEventManager&) override {}
    int Indexes = 0;
  };
  Add("b", {0x62});
  TGlyphContainer* a = Add("a", {0x61});
  auto counter = std::make_shared<TCounter>();
  fFont.AddListener(counter);
  // A sort moves the list at once, but the glyphs keep their stored indexes until the outermost
  // bracket closes. Two sorts in this bracket therefore lead to one renumbering and one dispatch.
  fFont.BeginUpdate();
  fFont.SortGlyphs(SB::gsbCodepoint);
  EXPECT_EQ(a->GlyphIndex(), 1) << "old index inside the bracket";
  EXPECT_EQ(fFont.Items(0), a);
  fFont.SortGlyphs(SB::gsbName);
  fFont.EndUpdate();
  EXPECT_EQ(a->GlyphIndex(), 0);
  EXPECT_EQ(counter->Indexes, 1);
  // Without an outer bracket the sort reports its index change by itself, which brings the count
  // to 2.
  fFont.SortGlyphs(SB::gsbGlyphType);
  EXPECT_EQ(counter->Indexes, 2);
  fFont.RemoveListener(counter.get());
}

TEST_F(FontContainerSort, GlyphListSortsByGlyphName) {
  Add("B", {0x42});
  TGlyphContainer* one = Add("one", {0x31});
  TGlyphContainer* a = Add("a", {0x61});
  TGlyphContainer* outside = Add("A", {0x41});
  // A leftover sort name on a glyph outside the list, planted so that the last check can see it
  // cleared.
  outside->SetSortName("stale");
  TGlyphContainerList list;
  list.Add(a);
  list.Add(fFont.Items(0));
  list.Add(one);
  list.SortByGlyphName(fFont);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0]->Name(), "B");
  EXPECT_EQ(list[1]->Name(), "a");
  EXPECT_EQ(list[2]->Name(), "one");
  // The key 20-latn-11--0-a is followed by the tag 1, the glyph's name and its font index 2. B
  // sorts ahead with 20-latn-10 and one behind with 30.
  EXPECT_EQ(a->SortName(), "20-latn-11--0-a-1-a-2_");
  EXPECT_EQ(outside->SortName(), "") << "glyphs not listed are cleared";
}

// ---------------------------------------------------------------- DejaVu Sans

std::vector<int64_t> StableOrder(TFontContainer& aFont) {
  // Indexes are renumbered by a sort, so glyphs are told apart by their stable ids. Two results
  // are equal when the same glyphs stand in the same order.
  std::vector<int64_t> ids;
  for (TGlyphContainer* g : aFont.List()) ids.push_back(g->StableId());
  return ids;
}

TEST(FontContainerSortFonts, DejaVuOrdersMatchPythonSortsAlsoFromAReorderedList) {
  testing::EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  ASSERT_TRUE(std::filesystem::exists(kDejaVu));
  std::unique_ptr<TFontContainer> font = Import(kDejaVu);
  const int32_t n = font->Count();
  // The file's glyph index of each glyph, by stable id.
  std::map<int64_t, int32_t> fileIndex;
  // Has to be filled before the first sort, while a glyph's place in the list is still its place
  // in the file.
  for (int32_t i = 0; i < n; ++i) fileIndex[font->Items(i)->StableId()] = i;
  auto fileOrder = [&] {
    std::vector<int32_t> order;
    for (TGlyphContainer* g : font->List()) order.push_back(fileIndex[g->StableId()]);
    return order;
  };

  for (const int32_t stride : {1, 7919}) {
    SCOPED_TRACE(stride);
    // The script gets the same stride, so both sides sort from the same starting list. That
    // matters wherever equal keys are settled by index.
    const auto run = testing::RunOracleCached("model/oracle/glyph_sort_orders.py", {kDejaVu, std::to_string(stride)});
    ASSERT_EQ(run.Status, 0);
    const nlohmann::json oracle = nlohmann::json::parse(run.Output);
    // The program reads a few standard post names in its own spelling
    // (post row 172 "nbspace" where fontTools says "nonbreakingspace"):
    // the sorts are compared on fontTools' names.
    int renamed = 0;
    font->BeginUpdate();
    for (TGlyphContainer* g : font->List()) {
      const std::string name = oracle["names"][static_cast<size_t>(fileIndex[g->StableId()])];
      if (g->Name() != name) {
        g->SetName(name);
        ++renamed;
      }
    }
    font->EndUpdate();
    // Names set in the first round persist, so the second round finds nothing left to rename.
    EXPECT_LE(renamed, 3);
    // The start: the file's glyph i at i * stride mod n.
    auto arrange = [&] {
      // Places are computed from the file index and not from the current position, so the start is
      // the same whatever the previous sort left behind. With n = 10 and stride 7919, glyphs 0, 1,
      // 2 and 3 go to 0, 9, 8 and 7. Setting the reorder indexes moves nothing; the sort after the
      // bracket does.
      font->BeginUpdate();
      for (TGlyphContainer* g : font->List())
        g->SetGlyphReorderIndex(static_cast<int32_t>((int64_t{fileIndex[g->StableId()]} * stride) % n));
      font->EndUpdate();
      font->SortGlyphs(SB::gsbGlyphReorderIndex);
    };
    for (const auto& [kind, key] : std::vector<std::pair<SB, std::string>>{{SB::gsbCodepoint, "codepoint"},
                                                                          {SB::gsbName, "name"},
                                                                          {SB::gsbGlyphType, "type"},
                                                                          {SB::gsbAlphanumeric, "alphanumeric"}}) {
      SCOPED_TRACE(key);
      arrange();
      font->SortGlyphs(kind);
      const std::vector<int32_t> ours = fileOrder(), theirs = oracle[key].get<std::vector<int32_t>>();
      EXPECT_EQ(ours, theirs);
      // Names the first glyph that differs, which is easier to use than two printed lists of
      // thousands of numbers. The shorter length bounds the loop in case the lists differ in size.
      for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        if (ours[i] != theirs[i]) {
          ADD_FAILURE() << "first difference at " << i << ": " << font->Items(static_cast<int32_t>(i))->Name()
                        << ", fontTools has file glyph " << theirs[i] << " there";
          break;
        }
    }
    // The recommended order is not compared glyph by glyph; its first four places and the
    // relations between precomposed letters and their bases are checked instead.
    arrange();
    font->SortGlyphs(SB::gsbRecommended);
    const std::vector<int32_t> order = fileOrder();
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 4), (std::vector<int32_t>{0, 1, 2, 3}))
        << ".notdef, .null, nonmarkingreturn, space";
    // The inverse of the order, from file glyph to sorted place: an order of 2, 0, 1 gives the
    // positions 1, 2, 0.
    std::vector<int32_t> position(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) position[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    int checked = 0;
    for (const auto& row : oracle["precomposed"]) {
      // The base has to stand before the glyph and the glyph before next. A negative next means
      // that there is no second relation to check.
      const int32_t glyph = row[0], base = row[1], next = row[2];
      EXPECT_LT(position[static_cast<size_t>(base)], position[static_cast<size_t>(glyph)]) << glyph;
      if (next >= 0) {
        EXPECT_LT(position[static_cast<size_t>(glyph)], position[static_cast<size_t>(next)]) << glyph;
      }
      ++checked;
    }
    // Keeps the loop from passing on an empty or nearly empty list.
    EXPECT_GT(checked, 400);
    // Sorting the sorted font again changes nothing.
    const std::vector<int64_t> sorted = StableOrder(*font);
    font->SortGlyphs(SB::gsbRecommended);
    if (stride == 1) {
      EXPECT_EQ(StableOrder(*font), sorted);
    }
  }
  TGarbageCollector::SetActive(true);
}

// Undo and redo of a sort as the command records them: inside the sort's
// bracket every glyph, in the new order, writes its stored index (still
// the one before the sort); undo gives each glyph that value as reorder
// index and sorts by it, writing the indexes again for redo. The record is
// kept here in the glyph-order stream's form (one index per glyph in list
// order).
class TIndexCounter : public IFontContainerEventListener {
public:
  void BeginDispatch(TFontContainerEventManager&) override {}
  void EndDispatch(TFontContainerEventManager&) override {}
  void FontChanged(TFontContainerEventManager&, TFontChangeStates s) override {
    if (s.Contains(TFontChangeState::fsIndexes)) ++Indexes;
  }
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphSyncSelection(TFontContainerEventManager&) override {}
  int Indexes = 0;
};

// The glyph-order undo record of the font as it stands.
std::vector<uint8_t> WriteOrder(TFontContainer& aFont) {
  TMemoryStream record;
  aFont.SaveGlyphOrderToStream(record);
  return record.Bytes();
}

// Restores a written order in one bracket and returns the order to write
// for the way back.
std::vector<uint8_t> RestoreOrder(TFontContainer& aFont, const std::vector<uint8_t>& aOrder) {
  // Example: x, y, z with indexes 0, 1, 2 sorted to z, x, y gives the record 2, 0, 1. Afterwards
  // z, x, y are numbered 0, 1, 2. Restoring hands z, x, y the values 2, 0, 1, and the sort brings
  // back x, y, z.
  aFont.BeginUpdate();
  TBytesStream record(aOrder);
  aFont.RestoreGlyphOrderFromStream(record);
  aFont.SortGlyphs(SB::gsbGlyphReorderIndex);
  // Must be written before the bracket closes, while the indexes are still the old ones: in the
  // example 1, 2, 0, which leads back to z, x, y. After EndUpdate the record would read 0, 1, 2
  // and restoring it would move nothing.
  std::vector<uint8_t> back = WriteOrder(aFont);
  aFont.EndUpdate();
  return back;
}

TEST(FontContainerSortFonts, UndoAndRedoRestoreBothOrders) {
  testing::EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  for (const std::string& path : {kDejaVu, kAmiri}) {
    if (!::vc::testing::Installed(path)) continue;
    SCOPED_TRACE(path);
    std::unique_ptr<TFontContainer> font = Import(path);
    auto counter = std::make_shared<TIndexCounter>();
    font->AddListener(counter);
    // A scrambled start: the file's glyph i at i * stride mod n.
    const int64_t n = font->Count();
    // Multiplying by the stride is a permutation only if stride and n share no factor. If n were
    // 7919, i * 7919 mod n would be 0 for every glyph; the other prime, 7907, takes over in that
    // case.
    const int64_t stride = std::gcd(n, int64_t{7919}) == 1 ? 7919 : 7907;
    std::map<int64_t, int64_t> fileIndex;
    for (TGlyphContainer* g : font->List()) fileIndex[g->StableId()] = g->GlyphIndex();
    // Only stores reorder indexes; the list moves when it is next sorted by them.
    auto scramble = [&](int64_t aStride) {
      font->BeginUpdate();
      for (TGlyphContainer* g : font->List())
        g->SetGlyphReorderIndex(static_cast<int32_t>(fileIndex[g->StableId()] * aStride % n));
      font->EndUpdate();
    };
    for (const SB kind : {SB::gsbRecommended, SB::gsbCodepoint, SB::gsbName, SB::gsbGlyphType,
                          SB::gsbAlphanumeric, SB::gsbGlyphReorderIndex}) {
      SCOPED_TRACE(static_cast<int>(kind));
      // Each kind starts from the scrambled list (the reorder-index sort
      // goes back to the file's order).
      scramble(stride);
      font->SortGlyphs(SB::gsbGlyphReorderIndex);
      // Stores the file's order as reorder indexes without sorting. The last kind in the list
      // sorts by exactly these, and without this step it would find the list already in order and
      // change nothing.
      scramble(1);
      const std::vector<int64_t> original = StableOrder(*font);
      const int before = counter->Indexes;
      // The outer bracket holds the renumbering back, so the record can still be written with the
      // indexes from before the sort.
      font->BeginUpdate();
      font->SortGlyphs(kind);
      std::vector<uint8_t> undo = WriteOrder(*font);
      font->EndUpdate();
      const std::vector<int64_t> sorted = StableOrder(*font);
      // If the sort moved nothing, the undo and redo checks below would pass without proving
      // anything.
      EXPECT_NE(sorted, original);
      std::vector<uint8_t> redo = RestoreOrder(*font, undo);
      EXPECT_EQ(StableOrder(*font), original);
      undo = RestoreOrder(*font, redo);
      EXPECT_EQ(StableOrder(*font), sorted);
      // Uses the record that the redo wrote, so a restore is shown to give a usable way back
      // again.
      RestoreOrder(*font, undo);
      EXPECT_EQ(StableOrder(*font), original);
      // The count starts after the scrambling; the four brackets are the sort, the undo, the redo
      // and the second undo.
      EXPECT_EQ(counter->Indexes - before, 4) << "one index dispatch per bracket";
    }
    font->RemoveListener(counter.get());
  }
  TGarbageCollector::SetActive(true);
}

TEST(FontContainerSortFonts, AmiriColourLayersFollowTheirGlyphs) {
  VC_REQUIRE_FILE(kAmiri);
  testing::EnsureReferenceData();
  TGarbageCollector::SetActive(false);
  std::unique_ptr<TFontContainer> font = Import(kAmiri);
  // The layer glyphs of one colour glyph only, unmapped, with the B of the
  // rule (the glyph its name's first part names, else itself) coloured.
  std::map<TGlyphContainer*, int> users;
  // Counts the references from other glyphs; a glyph listing itself as a layer is not counted. Two
  // layers of one glyph that name the same glyph count as two.
  for (TGlyphContainer* g : font->List())
    for (int32_t k = 0; k < g->ColorGlyphs().Count(); ++k)
      if (g->ColorGlyphs().Items(k).fGlyph != g) ++users[g->ColorGlyphs().Items(k).fGlyph];
  std::map<TGlyphContainer*, std::string> expected;  // layer glyph: B's key
  std::map<TGlyphContainer*, TGlyphContainer*> baseOf;
  for (TGlyphContainer* g : font->List()) {
    if (g->ColorGlyphs().Count() == 0) continue;
    // The glyph named by the first name part without its suffix stands in for g, as A does for
    // A.alt. If there is no such glyph, g itself is the base.
    TGlyphContainer* base = g;
    const TComplexGlyphName name(g->Name());
    if (!name.Ligatures().empty()) {
      TGlyphContainer* found = nullptr;
      if (font->GlyphByName(name.LigatureWithoutSuffix(0), found)) base = found;
    }
    if (base->ColorGlyphs().Count() == 0) continue;
    for (int32_t k = 0; k < g->ColorGlyphs().Count(); ++k) {
      TGlyphContainer* layer = g->ColorGlyphs().Items(k).fGlyph;
      // A glyph that is its own layer, has a code point or is referenced more than once has no
      // single owner to follow and is left out.
      if (layer == g || layer->MapCount() > 0 || users[layer] != 1) continue;
      // Taken before the sort, because a key can contain the glyph's index, as in 90-000030, and
      // the sort renumbers the glyphs. The sort names checked below are built from the indexes
      // before the sort.
      expected[layer] = font->GlyphSortKey(*base);
      baseOf[layer] = base;
    }
  }
  // Without a lower bound an empty map would let the loop below pass unchecked.
  EXPECT_GE(expected.size(), 500u);
  font->SortGlyphs(SB::gsbRecommended);
  for (const auto& [layer, key] : expected) {
    SCOPED_TRACE(layer->Name());
    // rfind from position 0 tests for a prefix: the base's key, then the tag 3 that marks a layer.
    ASSERT_EQ(layer->SortName().rfind(key + "-3-", 0), 0u) << layer->SortName();
    // Everything from B to the layer glyph belongs to B's key.
    const int32_t from = baseOf[layer]->GlyphIndex(), to = layer->GlyphIndex();
    ASSERT_LT(from, to);
    // Covers the base up to the glyph before the layer, whose own prefix was checked above. The
    // added hyphen keeps a key that merely starts with the same letters from matching.
    for (int32_t i = from; i < to; ++i) ASSERT_EQ(font->Items(i)->SortName().rfind(key + "-", 0), 0u);
  }
  TGarbageCollector::SetActive(true);
}

}  // namespace
}  // namespace vc
