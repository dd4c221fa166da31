// The CFF2 reader on small tables built here (structure errors, hint masks,
// subroutines, blends at masters with fractional scalars, Font DICT
// selection, closing points), on a variable CFF2 font built by fontTools
// and on static CFF2 conversions of a real CFF font, both against fontTools'
// drawing of the same glyphs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "../support/oracle.h"
#include "../support/temp_folder.h"
#include "open_type_importer_test_support.h"
#include "table_font_files.h"
#include "tables/cff/cff2_importer.h"
#include "var_import_support.h"
#include "variation/item_variation_store.h"
#include "variation/variation_region.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::PointsOf;
using testing::TLayerPoints;
using testing::TupleText;

// ---- building tables -------------------------------------------------------

std::string U8(int v) { return std::string(1, static_cast<char>(v & 0xFF)); }
// Big-endian, and since U8 masks each byte, a negative value comes out in two's complement:
// U16(-107) gives FF 95, which N relies on for biased subroutine numbers.
std::string U16(int v) { return U8(v >> 8) + U8(v); }
std::string U32(uint32_t v) { return U16(int(v >> 16)) + U16(int(v & 0xFFFF)); }

// Charstring pieces: integers (16-bit form), 16.16 values, operators.
std::string N(int v) { return U8(28) + U16(v); }
// The prefix byte 255 marks a 16.16 operand, rounded here to the nearest 1/65536. Fx(10.5) is
// 688128, so the bytes are FF 00 0A 80 00.
std::string Fx(double v) { return U8(255) + U32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536)))); }
// Two-byte operators are passed as 3072 plus their second byte, because 3072 is 12 * 256: Op(3072
// + 36) gives 0C 24, while Op(17) stays the single byte 11.
std::string Op(int v) { return v >= 3072 ? U8(12) + U8(v - 3072) : U8(v); }
std::string Ns(std::initializer_list<int> aValues) {
  std::string s;
  for (int v : aValues) s += N(v);
  return s;
}
// DICT integer, always 5 bytes so that offsets can be computed up front.
std::string D(int v) { return U8(29) + U32(static_cast<uint32_t>(v)); }

// An empty INDEX is just its four-byte count, with no offset size and no offsets. The fixed offset
// size makes the INDEX's length depend on the item sizes alone, which TCFF2Build::Bytes needs to
// place tables before their offsets are known.
std::string Index(const std::vector<std::string>& aItems, int aOffSize = 4) {
  std::string s = U32(static_cast<uint32_t>(aItems.size()));
  if (aItems.empty()) return s;
  s += U8(aOffSize);
  // Offsets count from 1 and there is one more of them than there are items, the last marking the
  // end: items of 3 and 2 bytes give 1, 4, 6.
  uint32_t offset = 1;
  auto put = [&](uint32_t o) {
    for (int k = aOffSize - 1; k >= 0; --k) s += U8(int(o >> (8 * k)));
  };
  put(offset);
  for (const std::string& item : aItems) put(offset += static_cast<uint32_t>(item.size()));
  for (const std::string& item : aItems) s += item;
  return s;
}

// Describes a small CFF2 table that a test fills in and may damage on purpose. Bytes lays the
// parts out in a fixed order: header, Top DICT, global subroutines, charstrings, Font DICTs,
// FDSelect, Private DICT, local subroutines, store. All non-empty Font DICTs point at the same
// Private DICT.
struct TCFF2Build {
  std::vector<std::string> CharStrings;
  std::vector<std::string> LocalSubrs;
  std::vector<std::string> GlobalSubrs;
  std::string PrivateExtra;  // more Private DICT entries
  std::string TopExtra;      // more Top DICT entries
  std::string Store;         // an item variation store; none when empty
  std::string FDSelect;      // none when empty
  int FontDICTs = 1;
  bool FirstFontDICTEmpty = false;
  // Only the header byte changes with this value; Bytes still lays the table out with a five-byte
  // header.
  int HeaderSize = 5;

  // Sizes are worked out first and offsets second, which is possible because the DICT integers
  // written by D take five bytes whatever their value. Nothing is cached, so a test can change a
  // field and call this again.
  std::string Bytes() const {
    // Has to match the entries appended to top below: 5 + 1 for the charstrings, 5 + 2 for the
    // Font DICT array, 5 + 2 for FDSelect and 5 + 1 for the store. Without the optional parts it
    // is 13. A mismatch would shift every offset that follows.
    const int topLength = 5 + 1 + 5 + 2 + (FDSelect.empty() ? 0 : 7) + (Store.empty() ? 0 : 6) +
                          static_cast<int>(TopExtra.size());
    const std::string global = Index(GlobalSubrs);
    const std::string charStrings = Index(CharStrings);
    const std::string locals = LocalSubrs.empty() ? "" : Index(LocalSubrs);
    // The six bytes are the Subrs entry, a five-byte integer and its operator, written only when
    // there are local subroutines.
    const int privateLength = static_cast<int>(PrivateExtra.size()) + (locals.empty() ? 0 : 6);
    // The Font DICT INDEX's size does not depend on the offsets it holds.
    const std::string fontDICT0 = D(privateLength) + D(0) + Op(18);
    std::vector<std::string> fontDICTs(static_cast<size_t>(FontDICTs), fontDICT0);
    // The empty item keeps its place in the INDEX, so the other Font DICTs keep their numbers. It
    // also makes the INDEX shorter, so it is cleared before the sizes are taken.
    if (FirstFontDICTEmpty) fontDICTs[0].clear();
    // With no extras and no global subroutines this is 5 + 13 + 4 = 22.
    const int charStringsAt = 5 + topLength + static_cast<int>(global.size());
    const int fdArrayAt = charStringsAt + static_cast<int>(charStrings.size());
    const int fdSelectAt = fdArrayAt + static_cast<int>(Index(fontDICTs).size());
    const int privateAt = fdSelectAt + static_cast<int>(FDSelect.size());
    const int storeAt = privateAt + privateLength + static_cast<int>(locals.size());
    // The placeholders are replaced by entries of the same 11 bytes, so the offsets computed above
    // still hold. An emptied Font DICT has to stay empty.
    for (auto& f : fontDICTs)
      if (!f.empty()) f = D(privateLength) + D(privateAt) + Op(18);
    std::string top = D(charStringsAt) + Op(17) + D(fdArrayAt) + Op(3072 + 36);
    if (!FDSelect.empty()) top += D(fdSelectAt) + Op(3072 + 37);
    if (!Store.empty()) top += D(storeAt) + Op(24);
    // Extra entries come after the valid ones, so a test can repeat an operator, such as 17, with
    // a bad operand.
    top += TopExtra;
    std::string privateDICT = PrivateExtra;
    // The Subrs offset counts from the start of the Private DICT, not of the table, so the DICT's
    // own length points just past it.
    if (!locals.empty()) privateDICT += D(privateLength) + Op(19);
    std::string s = U8(2) + U8(0) + U8(HeaderSize) + U16(static_cast<int>(top.size()));
    s += top + global + charStrings + Index(fontDICTs) + FDSelect + privateDICT + locals;
    // The Top DICT offset leads to this 16-bit length, not to the store itself, which begins two
    // bytes later.
    if (!Store.empty()) s += U16(static_cast<int>(Store.size())) + Store;
    return s;
  }
};

// A store over one axis with the regions given (start, peak, end) and one
// subtable per list of region indexes.
std::string Store(const std::vector<std::array<double, 3>>& aRegions, const std::vector<std::vector<int>>& aSubtables) {
  TItemVariationStore store;
  for (const auto& r : aRegions)
    store.VariationRegionList().Add(std::make_unique<TVariationRegion>(TVarTuple{r[0]}, TVarTuple{r[1]}, TVarTuple{r[2]}));
  for (const auto& regions : aSubtables) {
    // The subtables get region indexes but no delta rows: in CFF2 the deltas are operands of blend
    // in the charstrings, and a subtable only says which regions they belong to.
    TItemVariationDataSubtable& subtable = store.AddSubtable();
    for (int index : regions) subtable.RegionIndexes().Add(index);
  }
  TMemoryStream s;
  store.SaveToStream(s, 1);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// A font with one axis (wght 100 ... 400 ... 900), its default master and
// aGlyphs glyphs with a default master layer each.
struct TFontWithAxis {
  explicit TFontWithAxis(int aGlyphs) {
    TVariationAxis* axis = Font.VariationAxes().AddVariationAxis(-1);
    axis->InitByTag(TTag("wght"));
    // Tests address masters by normalised values, not by these: 100 is -1, 400 is 0, 900 is 1, and
    // 0.5 stands for 650.
    axis->minValue = 100, axis->defaultValue = 400, axis->maxValue = 900;
    Font.VariationAxes().RebuildIds();
    // The glyph count is set before a table is read. A table with more charstrings than this is
    // refused, as StructureErrors checks.
    Font.SetGlyphCount(aGlyphs);
    Font.ForceDefaultInstance();
    // The default master is fetched after ForceDefaultInstance, and each glyph has its layer there
    // before Read runs.
    for (int i = 0; i < aGlyphs; ++i) Font.Items(i)->Layers()->AddMaster(Font.FontMasters().DefaultMaster());
  }
  // Each call uses a new importer on the same font. Exceptions pass through to the caller, where
  // MessageOf turns them into text.
  void Read(const std::string& aTable) {
    TCFF2Importer reader(Font);
    auto s = testing::TableStream(aTable);
    reader.LoadFromCFF2Table(*s);
  }
  // Takes a normalised axis value and gives nullptr when no master sits there.
  TFontMaster* Master(double aValue) {
    TFontMaster* m = nullptr;
    return Font.FontMasters().FindByTuple(TVarTuple{aValue}, m) ? m : nullptr;
  }
  // "x,y[c] ..." of glyph aGlyph's layer at the master at aValue, contours
  // separated by "|".
  std::string Points(int aGlyph, double aValue = 0) {
    const TGlyphLayerMaster* layer = Font.Items(aGlyph)->Layers()->FindByMaster(Master(aValue));
    // This differs from the empty text of a layer without contours, so a test expecting "" also
    // proves that the layer exists.
    if (!layer) return "no layer";
    std::string text;
    for (const auto& element : layer->Outline().Elements()) {
      const auto* path = dynamic_cast<const TOutlinePath*>(element.get());
      if (!path) continue;
      if (!text.empty()) text += "|";
      const TContour& c = path->Contour();
      for (int i = 0; i < c.Count(); ++i)
        text += (i ? " " : "") + testing::Num(c[i]->Coordinate.X) + "," + testing::Num(c[i]->Coordinate.Y) +
                (c[i]->OnCurve ? "" : "c");
    }
    return text;
  }
  TFontContainer Font;
};

// Gives "" when nothing is thrown, so one comparison can check for success or for an exact
// message. Exceptions not derived from Exception go on to the test framework.
std::string MessageOf(const std::function<void()>& aRun) {
  try {
    aRun();
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

// ---- structure ---------------------------------------------------------------

TEST(CFF2Importer, StructureErrors) {
  // A valid charstring, a move to 0,0 and a line to 10,0, so that each case below breaks only the
  // part it changes.
  const std::string line = Ns({0, 0}) + Op(21) + Ns({10, 0}) + Op(5);
  struct Case {
    const char* name;
    std::function<void(TCFF2Build&)> change;
    const char* message;
  };
  // In the sheared matrix the second operand is 1 where an unsheared one has 0. The nibbles B and
  // F make a real holding only an exponent sign; 1 and F make the real 1, which no offset may be.
  // The first FDSelect range starts at glyph 1 and leaves glyph 0 uncovered, while a sentinel of 0
  // already excludes glyph 0. The last case declares one stem pair and ends before the mask byte
  // that it requires.
  const std::vector<Case> cases = {
      {"header size 4", [](TCFF2Build& b) { b.HeaderSize = 4; }, "Invalid CFF2 header"},
      {"more charstrings than glyphs", [&](TCFF2Build& b) { b.CharStrings.push_back(line); }, "Glyph count mismatch"},
      {"sheared matrix", [](TCFF2Build& b) { b.TopExtra = D(1) + D(1) + D(0) + D(1) + D(0) + D(0) + Op(3072 + 7); },
       "Invalid matrix"},
      {"real that is no number", [](TCFF2Build& b) { b.TopExtra = U8(30) + U8(0xBF) + Op(17); }, "Invalid CFFReal E"},
      {"real offset", [](TCFF2Build& b) { b.TopExtra = U8(30) + U8(0x1F) + Op(17); },
       "Stack contains float, expect Integer"},
      {"FDSelect format 2", [](TCFF2Build& b) { b.FDSelect = U8(2) + U8(0); }, "Invalid FontDICTSelect Format"},
      {"FDSelect range from glyph 1", [](TCFF2Build& b) { b.FDSelect = U8(3) + U16(1) + U16(1) + U8(0) + U16(1); },
       "TFontDICTSelect.GetFontDICTIndex failed"},
      {"glyph past the FDSelect sentinel", [](TCFF2Build& b) { b.FDSelect = U8(3) + U16(1) + U16(0) + U8(0) + U16(0); },
       "Glyph index 0 out of bounds"},
      {"callsubr without local subroutines",
       [](TCFF2Build& b) { b.CharStrings[0] = Ns({0}) + Op(10); }, "No subroutine for callsubr"},
      {"rmoveto with one operand", [](TCFF2Build& b) { b.CharStrings[0] = Ns({5}) + Op(21); },
       "Stack index out of bounds (1)"},
      {"blend without a store", [](TCFF2Build& b) { b.CharStrings[0] = Ns({1, 1}) + Op(16); }, "vsindex 0"},
      {"hintmask past the charstring", [](TCFF2Build& b) { b.CharStrings[0] = Ns({1, 2}) + Op(1) + Op(19); },
       "ends too early"},
  };
  for (const Case& c : cases) {
    TFontWithAxis f(1);
    TCFF2Build b;
    b.CharStrings = {line};
    c.change(b);
    // Part of the message is enough. If the table is read without an exception the text is "" and
    // the search fails too. The second read, for the failure text, runs only when the check has
    // failed.
    EXPECT_NE(MessageOf([&] { f.Read(b.Bytes()); }).find(c.message), std::string::npos)
        << c.name << ": " << MessageOf([&] { f.Read(b.Bytes()); });
  }
  // An offset size of 5 in the global subroutine INDEX.
  TCFF2Build b;
  b.CharStrings = {line};
  // An empty INDEX has no offset size byte to damage, so it needs an item.
  b.GlobalSubrs = {line};
  std::string bytes = b.Bytes();
  // Byte 4 is the low half of the Top DICT length, enough here since the length is 13. The INDEX
  // then starts at 18, and its offset size follows the four-byte count, at 22.
  const size_t globalAt = 5 + static_cast<uint8_t>(bytes[4]);
  bytes[globalAt + 4] = 5;
  TFontWithAxis f(1);
  EXPECT_EQ(MessageOf([&] { f.Read(bytes); }), "Invalid INDEX OffsetSize");
}

// ---- charstrings at the default master -------------------------------------

TEST(CFF2Importer, PathsAndHints) {
  struct Case {
    const char* name;
    std::string charString;
    const char* points;
  };
  // A last point equal to the first is dropped: 10,60 with -40 upwards returns to 10,20, which is
  // not listed again. In flex1 the first five deltas add up to 50,1, so the last operand is
  // horizontal and y returns to the starting 0. Nine stem pairs need two mask bytes; the second,
  // 0x15, is also the code of rmoveto, so reading one byte too few would run it as an operator.
  const std::vector<Case> cases = {
      {"lines, not closed", Ns({10, 20}) + Op(21) + Ns({30, 0, 0, 40}) + Op(5), "10,20 40,20 40,60"},
      {"line back to the start", Ns({10, 20}) + Op(21) + Ns({30, 40, -30}) + Op(6) + Ns({-40}) + Op(7),
       "10,20 40,20 40,60 10,60"},
      {"curve back to the start", Ns({0, 0}) + Op(21) + Ns({100, 0, 50, 50, -150, -50}) + Op(8),
       "0,0 100,0c 150,50c"},
      {"hvcurveto with a last shift", Ns({0}) + Op(22) + Ns({10, 20, 30, 40, 5}) + Op(31), "0,0 10,0c 30,30c 35,70"},
      {"vhcurveto, two curves", Ns({0}) + Op(4) + Ns({10, 20, 30, 40, 50, 60, 70, 80}) + Op(30),
       "0,0 0,10c 20,40c 60,40 110,40c 170,110c 170,190"},
      {"hhcurveto with a first dy", Ns({0}) + Op(22) + Ns({5, 10, 20, 30, 40}) + Op(27), "0,0 10,5c 30,35c 70,35"},
      {"vvcurveto with a first dx", Ns({0}) + Op(4) + Ns({5, 10, 20, 30, 40}) + Op(26), "0,0 5,10c 25,40c 25,80"},
      {"rcurveline", Ns({0, 0}) + Op(21) + Ns({10, 0, 10, 10, 0, 10, 5, 5}) + Op(24), "0,0 10,0c 20,10c 20,20 25,25"},
      {"rlinecurve", Ns({0, 0}) + Op(21) + Ns({5, 5, 10, 0, 10, 10, 0, 10}) + Op(25), "0,0 5,5 15,5c 25,15c 25,25"},
      {"flex1, horizontal", Ns({0, 0}) + Op(21) + Ns({10, 1, 10, 1, 10, 1, 10, -1, 10, -1, 10}) + Op(3072 + 37),
       "0,0 10,1c 20,2c 30,3 40,2c 50,1c 60,0"},
      {"hflex", Ns({0, 0}) + Op(21) + Ns({10, 10, 5, 10, 10, 10, 10}) + Op(3072 + 34),
       "0,0 10,0c 20,5c 30,5 40,5c 50,0c 60,0"},
      {"hints and masks read past (2 pairs: one mask byte)",
       Ns({0, 10, 20, 10}) + Op(1) + Op(19) + U8(0xFF) + Ns({0, 0}) + Op(21) + Ns({10, 10}) + Op(5), "0,0 10,10"},
      {"9 pairs: two mask bytes",
       Ns({0, 1, 2, 1, 4, 1, 6, 1, 8, 1}) + Op(18) + Ns({0, 1, 2, 1, 4, 1, 6, 1}) + Op(23) + Op(20) + U8(0x31) +
           U8(0x15) + Ns({0, 0}) + Op(21) + Ns({10, 10}) + Op(5),
       "0,0 10,10"},
      {"implicit vstem before the mask: 8 + 1 pairs",
       Ns({0, 1, 2, 1, 4, 1, 6, 1, 8, 1, 10, 1, 12, 1, 14, 1}) + Op(18) + Ns({20, 5}) + Op(19) + U8(0x31) +
           U8(0x15) + Ns({0, 0}) + Op(21) + Ns({10, 10}) + Op(5),
       "0,0 10,10"},
      {"two contours, a moveto alone drawing nothing",
       Ns({0, 0}) + Op(21) + Ns({5, 0}) + Op(21) + Ns({10}) + Op(6) + Ns({20, 0}) + Op(21) + Ns({0, 10}) + Op(5),
       "5,0 15,0|35,0 35,10"},
  };
  for (const Case& c : cases) {
    TFontWithAxis f(1);
    TCFF2Build b;
    b.CharStrings = {c.charString};
    ASSERT_EQ(MessageOf([&] { f.Read(b.Bytes()); }), "") << c.name;
    EXPECT_EQ(f.Points(0), c.points) << c.name;
  }
}

TEST(CFF2Importer, SubroutinesAndBias) {
  // Subroutine i draws a line of length i + 1; the glyph calls subroutine
  // aTarget through the bias of aCount subroutines.
  for (const auto& [count, bias] : {std::pair{1239, 107}, {1240, 1131}}) {
    TCFF2Build b;
    for (int i = 0; i < count; ++i) b.LocalSubrs.push_back(Ns({i + 1, 0}) + Op(5));
    // The operand is the subroutine index minus the bias, which the reader adds back.
    b.CharStrings = {Ns({0, 0}) + Op(21) + Ns({count - 1 - bias}) + Op(10)};
    TFontWithAxis f(1);
    f.Read(b.Bytes());
    EXPECT_EQ(f.Points(0), "0,0 " + std::to_string(count) + ",0") << count;
  }
  // Global subroutines nest: depth d calls depth d + 1; ten levels run,
  // eleven raise.
  for (const int levels : {10, 11}) {
    // Each level draws one unit before calling the next, so the points show how deep the calls
    // went. So few subroutines have the bias 107: the glyph calls index 0 with -107, and
    // subroutine i calls the next with i + 1 - 107.
    TCFF2Build b;
    for (int i = 0; i < levels; ++i)
      b.GlobalSubrs.push_back(i + 1 < levels ? Ns({1, 0}) + Op(5) + Ns({i + 1 - 107}) + Op(29) : Ns({1, 0}) + Op(5));
    b.CharStrings = {Ns({0, 0}) + Op(21) + Ns({-107}) + Op(29)};
    TFontWithAxis f(1);
    const std::string message = MessageOf([&] { f.Read(b.Bytes()); });
    if (levels == 10) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(f.Points(0), "0,0 1,0 2,0 3,0 4,0 5,0 6,0 7,0 8,0 9,0 10,0");
    } else {
      EXPECT_EQ(message, "Subroutine stack limit exceeded 10");
    }
  }
  // A subroutine that calls itself ends at the depth limit.
  TCFF2Build b;
  b.GlobalSubrs = {Ns({-107}) + Op(29)};
  b.CharStrings = {Ns({-107}) + Op(29)};
  TFontWithAxis f(1);
  EXPECT_EQ(MessageOf([&] { f.Read(b.Bytes()); }), "Subroutine stack limit exceeded 10");
}

// ---- blends and masters ------------------------------------------------------

TEST(CFF2Importer, BlendsAtMasters) {
  // Regions (0,1,1), (0,0.5,1) and (0.25,0.5,0.75); subtable 0 uses the first
  // two, subtable 1 all three. Masters come at every start, peak and end.
  TCFF2Build b;
  // The distinct starts, peaks and ends are 0, 0.25, 0.5, 0.75 and 1, which are the five masters
  // expected below.
  b.Store = Store({{0, 1, 1}, {0, 0.5, 1}, {0.25, 0.5, 0.75}}, {{0, 1}, {0, 1, 2}});
  // Glyph 0: a blend of two values over subtable 0 (7 operands with the
  // count), one delta a 16.16 value. Glyph 1: vsindex 1 in the charstring.
  // Glyph 2: vsindex 1 from the Private DICT of its Font DICT; empty glyph 3.
  b.CharStrings = {
      Ns({100, 200}) + Fx(10.5) + Ns({20, 0, 40, 2}) + Op(16) + Op(21) + Ns({10, 0}) + Op(5),
      Ns({1}) + Op(15) + Ns({0, 100, 10, 20, 30, 1}) + Op(16) + Op(21) + Ns({10, 0}) + Op(5),
      Ns({0, 100, 10, 20, 30, 1}) + Op(16) + Op(21) + Ns({10, 0}) + Op(5),
      ""};
  b.FontDICTs = 3;
  // Font DICT 0 has no Private DICT and no glyph selects it. A reader that ignored FDSelect and
  // took the first one would find no vsindex for glyph 2.
  b.FirstFontDICTEmpty = true;
  b.PrivateExtra = D(1) + Op(22);
  // Format 0 has one byte per glyph after the format byte: glyphs 0, 1 and 3 use Font DICT 1 and
  // glyph 2 uses Font DICT 2.
  b.FDSelect = U8(0) + U8(1) + U8(1) + U8(2) + U8(1);
  // Font DICT 1 and 2 share the Private DICT with vsindex 1; glyph 0 sets
  // vsindex 0 itself.
  b.CharStrings[0] = Ns({0}) + Op(15) + b.CharStrings[0];
  TFontWithAxis f(4);
  f.Read(b.Bytes());

  std::vector<std::string> tuples;
  for (int m = 0; m < f.Font.FontMasters().Count(); ++m) tuples.push_back(TupleText(*f.Font.FontMasters()[m].GetTuple()));
  // Sorted because the order in which the reader adds masters is not under test. Sorting as text
  // works here since the values are non-negative and have equal width.
  std::sort(tuples.begin(), tuples.end());
  EXPECT_EQ(tuples, (std::vector<std::string>{"0.0000", "0.2500", "0.5000", "0.7500", "1.0000"}));

  // Scalars (r0, r1, r2) at 0.25: (0.25, 0.5, 0); 0.5: (0.5, 1, 1); 0.75:
  // (0.75, 0.5, 0); 1: (1, 0, 0).
  struct Case {
    double at;
    const char* glyph0;
    const char* glyph1;
  };
  // Glyph 0 at 0.25: x is 100 + 0.25 * 10.5 + 0.5 * 20 = 112.625 and y is 200 + 0.5 * 40 = 220.
  // Glyph 1 at 0.5: only y is blended, 100 + 0.5 * 10 + 20 + 30 = 155. The line's own deltas are
  // not blended, so its length stays 10 at every master.
  for (const Case& c : {Case{0, "100,200 110,200", "0,100 10,100"}, {0.25, "112.625,220 122.625,220", "0,112.5 10,112.5"},
                        {0.5, "125.25,240 135.25,240", "0,155 10,155"}, {0.75, "117.875,220 127.875,220", "0,117.5 10,117.5"},
                        {1, "110.5,200 120.5,200", "0,110 10,110"}}) {
    EXPECT_EQ(f.Points(0, c.at), c.glyph0) << c.at;
    EXPECT_EQ(f.Points(1, c.at), c.glyph1) << c.at;
    EXPECT_EQ(f.Points(2, c.at), c.glyph1) << c.at;
    EXPECT_EQ(f.Points(3, c.at), "") << c.at;
  }
}

TEST(CFF2Importer, ClosingPointDroppedOnlyWhereEveryMasterRepeatsIt) {
  // Contour 1 returns to its start in every master; contour 2 only at the
  // default (its last line's delta moves it off the start elsewhere).
  TCFF2Build b;
  // One region peaking at 1 gives two masters, 0 and 1, with the deltas fully applied at the
  // second.
  b.Store = Store({{0, 1, 1}}, {{0}});
  // The last line of contour 2 is -100,-100 with deltas 10 and 0. It ends at 200,0 in the default
  // and at 210,0 at 1. The point is kept in both, so the masters still have the same number of
  // points. The second move counts from 0,0, the end of contour 1, although that point is dropped.
  b.CharStrings = {Ns({0, 0}) + Op(21) + Ns({100, 0, 0, 100, -100, -100}) + Op(5) + Ns({200, 0}) + Op(21) +
                   Ns({100, 0, 0, 100}) + Op(5) + Ns({-100, -100, 10, 0, 2}) + Op(16) + Op(5)};
  TFontWithAxis f(1);
  f.Read(b.Bytes());
  EXPECT_EQ(f.Points(0, 0), "0,0 100,0 100,100|200,0 300,0 300,100 200,0");
  EXPECT_EQ(f.Points(0, 1), "0,0 100,0 100,100|200,0 300,0 300,100 210,0");
  // Without a store only the default master is read.
  TCFF2Build plain;
  plain.CharStrings = {Ns({0, 0}) + Op(21) + Ns({100, 0, 0, 100}) + Op(5)};
  TFontWithAxis g(1);
  g.Read(plain.Bytes());
  EXPECT_EQ(g.Font.FontMasters().Count(), 1);
  EXPECT_EQ(g.Points(0), "0,0 100,0 100,100");
}

// ---- fonts against fontTools -------------------------------------------------

// Compares every glyph of every master with a cff2_glyphs_dump.py output.
void CompareWithDump(TFontContainer& aFont, const std::string& aDump, bool aWidths) {
  TFontMaster* master = nullptr;
  int differences = 0;
  for (const std::string& line : testing::TOracleResult{0, aDump}.Lines()) {
    if (line.rfind("L ", 0) == 0) {
      master = nullptr;
      // Masters are matched by their printed tuple, so both sides have to round coordinates to the
      // same number of decimals.
      for (int m = 0; m < aFont.FontMasters().Count(); ++m)
        if (TupleText(*aFont.FontMasters()[m].GetTuple()) == line.substr(2)) master = &aFont.FontMasters()[m];
      ASSERT_NE(master, nullptr) << line;
      continue;
    }
    int glyph = 0;
    double width = 0;
    // One byte larger than the 65535 characters that sscanf may store, which leaves room for the
    // terminator.
    char contours[1 << 16];
    if (std::sscanf(line.c_str(), "P %d %lf %65535s", &glyph, &width, contours) != 3) continue;
    const TGlyphLayerMaster* layer = aFont.Items(glyph)->Layers()->FindByMaster(master);
    ASSERT_NE(layer, nullptr) << glyph;
    const TLayerPoints p = PointsOf(*layer);
    std::vector<double> expected;
    std::vector<bool> on;
    // The dump writes "-" for a glyph without contours, since %s needs at least one character.
    // Splitting at both separators gives one flat list of points, in the same form as PointsOf.
    if (std::string(contours) != "-")
      for (char* part = std::strtok(contours, ";|"); part; part = std::strtok(nullptr, ";|")) {
        double x = 0, y = 0;
        char kind = 0;
        std::sscanf(part, "%lf,%lf,%c", &x, &y, &kind);
        expected.push_back(x), expected.push_back(y), on.push_back(kind == 'o');
      }
    // The sizes are compared first, so the loop below never indexes past either list.
    bool same = on.size() == p.X.size() && (!aWidths || std::abs(layer->Metrics().AdvanceWidth() - width) < 1e-6);
    for (size_t k = 0; same && k < p.X.size(); ++k)
      same = std::abs(p.X[k] - expected[2 * k]) <= 0.001 && std::abs(p.Y[k] - expected[2 * k + 1]) <= 0.001 &&
             p.On[k] == on[k];
    // Differences are all counted but only the first five are printed, so one fault touching many
    // glyphs does not flood the log.
    if (!same && ++differences <= 5)
      ADD_FAILURE() << "glyph " << glyph << " at " << TupleText(*master->GetTuple()) << ": " << p.X.size()
                    << " points, advance " << layer->Metrics().AdvanceWidth() << "; expected " << line.substr(0, 300);
  }
  EXPECT_EQ(differences, 0);
}

// The masters, every glyph at every master and MVAR's x-height of the
// variable CFF2 fixture.
void CheckVariableFixture(TFontContainer& aFont, const std::string& aFile) {
  const auto dump = vc::testing::RunOracleCached("tables/oracle/cff2_glyphs_dump.py", {aFile});
  ASSERT_EQ(dump.Status, 0);
  const auto model = vc::testing::RunOracleCached("tables/oracle/var_import_dump.py", {aFile});
  ASSERT_EQ(model.Status, 0);
  std::set<std::string> expected, tuples;
  for (const std::string& line : model.Lines())
    if (line.rfind("T ", 0) == 0) expected.insert(line.substr(2));
  for (int m = 0; m < aFont.FontMasters().Count(); ++m) tuples.insert(TupleText(*aFont.FontMasters()[m].GetTuple()));
  // Compared as sets, so the order of the masters does not matter.
  EXPECT_EQ(tuples, expected);
  CompareWithDump(aFont, dump.Output, true);
  // MVAR's x-height at each master, through the store.
  for (int m = 0; m < aFont.FontMasters().Count(); ++m) {
    const TFontMaster& master = aFont.FontMasters()[m];
    const std::string t = TupleText(*master.GetTuple());
    // A straight line from 520 to 540 would give 526.67 at 0.3333, so the 530 there shows that the
    // intermediate region is applied. Masters not named here expect 515.
    const int expectedXHeight = t == "-1.0000,0.0000" ? 500 : t == "0.0000,0.0000" ? 520 : t == "0.3333,0.0000" ? 530
                                : t == "1.0000,0.0000" ? 540 : 515;
    EXPECT_EQ(master.Metrics().f_xhgt, expectedXHeight) << t;
  }
}

TEST(CFF2ImporterFonts, VariableFixtureAgainstFontTools) {
  const std::string file = std::string(VC_TEST_DATA_DIR) + "/tables/var-cff2.otf";
  const testing::TTableBytes tables = testing::ReadFontTables(file);
  testing::TVarImportFixture f;
  // The base tables come first, then the outlines, and the variation tables last.
  f.LoadBase(tables);
  f.LoadCFF2(tables);
  f.LoadVariations(tables, true);
  EXPECT_TRUE(f.Importer.Warnings().empty());
  CheckVariableFixture(f.Font, file);
}

// The font importer reads CFF2 outlines in its outline step and the
// variation tables after the advances: the same model, post's names.
TEST(CFF2ImporterFonts, VariableFixtureThroughTheFontImporter) {
  const std::string file = std::string(VC_TEST_DATA_DIR) + "/tables/var-cff2.otf";
  testing::TImport import;
  ASSERT_EQ(import.Run(testing::FileBytes(file)), "");
  // The first warning is only evaluated when the check fails, and then there is at least one.
  EXPECT_TRUE(import.Importer.Warnings().empty()) << import.Importer.Warnings().front();
  EXPECT_TRUE(import.Importer.FontWasCFF());
  EXPECT_EQ(import.Importer.Version().Major, 0x4F54);
  CheckVariableFixture(import.Font, file);
  const auto dump = vc::testing::RunOracleCached("tables/oracle/cff2_glyphs_dump.py", {file});
  ASSERT_EQ(dump.Status, 0) << dump.Output;
  // Counted so that a dump with no or too few name lines fails instead of passing with nothing
  // compared.
  int named = 0;
  for (const std::string& line : dump.Lines()) {
    int glyph = 0;
    char name[256];
    if (std::sscanf(line.c_str(), "N %d %255s", &glyph, name) != 2) continue;
    EXPECT_EQ(import.Font.Items(glyph)->Name(), name) << glyph;
    ++named;
  }
  EXPECT_EQ(named, import.Font.Count());
}

// Static CFF2 versions of Cantarell Regular and of the CID-keyed CJK
// subset (Font DICTs and FDSelect kept): every glyph as fontTools draws it,
// and point for point as our CFF reader reads the source font.
TEST(CFF2ImporterFonts, StaticConversionsAgainstFontTools) {
  const std::vector<std::string> fonts = {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
                                          std::string(VC_TEST_DATA_DIR) + "/tables/cff/cjk_subset.otf"};
  for (const std::string& source : fonts) {
    // A font that is not installed is passed over without a failure, so the other one is still
    // checked.
    if (!::vc::testing::Installed(source)) continue;
    SCOPED_TRACE(source);
    testing::TTempFolder temp;
    const std::string file = temp.Path() + "/static-cff2.otf";
    const auto made = vc::testing::RunOracle("tables/oracle/cff2_static.py", {source, file});
    ASSERT_EQ(made.Status, 0) << made.Output;
    const auto dump = vc::testing::RunOracle("tables/oracle/cff2_glyphs_dump.py", {file});
    ASSERT_EQ(dump.Status, 0);
    const testing::TTableBytes tables = testing::ReadFontTables(file);
    testing::TVarImportFixture f;
    f.LoadBase(tables);
    f.LoadCFF2(tables);
    CompareWithDump(f.Font, dump.Output, true);

    // The source font goes through the whole importer, which gives a second reference that does
    // not depend on fontTools' drawing.
    testing::TImport cff;
    ASSERT_EQ(cff.Run(testing::FileBytes(source)), "");
    // Stops here on unequal counts, because the loop uses the same index in both fonts.
    ASSERT_EQ(cff.Font.Count(), f.Font.Count());
    int differences = 0;
    for (int32_t g = 0; g < f.Font.Count(); ++g) {
      const TLayerPoints ours = PointsOf(*f.Font.Items(g)->Layers()->DefaultMaster());
      const TLayerPoints read = PointsOf(*cff.Font.Items(g)->Layers()->DefaultMaster());
      // Equal sizes and equal on-curve flags are required before coordinates are compared, which
      // also keeps the loop within both lists.
      bool same = ours.X.size() == read.X.size() && ours.On == read.On;
      for (size_t k = 0; same && k < ours.X.size(); ++k)
        same = std::abs(ours.X[k] - read.X[k]) <= 0.001 && std::abs(ours.Y[k] - read.Y[k]) <= 0.001;
      if (!same && ++differences <= 5)
        ADD_FAILURE() << "glyph " << g << ": " << ours.X.size() << " points from CFF2, " << read.X.size() << " from CFF";
    }
    EXPECT_EQ(differences, 0);
  }
}

}  // namespace
}  // namespace vc
