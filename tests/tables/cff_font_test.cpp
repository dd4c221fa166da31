/*
 * Builds small CFF tables byte by byte, loads them through TTableCFF and checks what comes out or
 * which exception is raised. DICT text becomes bytes, MakeCFF lays header, INDEXes and named
 * pieces out and resolves their offsets, and Load or LoadError runs the reader on the result. The
 * remaining tests go the other way and write INDEXes, encodings, Private DICTs and whole tables,
 * some compared to the byte. INDEXes in the test tables come from the class under test, so a fault
 * in its writer shows up in reader tests too.
 */
#include "tables/cff/cff_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "tables/cff/cff_charstrings.h"
#include "tables/cff/table_cff.h"
#include "tables/cff_test_support.h"
#include "tables/font_table_registry.h"

namespace vc {
namespace {

using TBytes = std::vector<uint8_t>;
using TOffsets = std::map<std::string, int32_t>;

// DICT bytes from text: integers, "r<real>", "op<code>" or "op12.<code>",
// and "@piece" / "#piece" for a piece's offset / size as 5-byte integers.
TBytes Dict(const std::string& aText, const TOffsets& aOffsets = {}, const TOffsets& aSizes = {}) {
  TMemoryStream s;
  // Offsets and sizes take five bytes whatever their value, so a DICT keeps its length when a
  // placeholder 0 is replaced by the real offset. MakeCFF relies on this.
  auto fixed = [&s](int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    const uint8_t b[5] = {29, uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
    s.WriteBuffer(b, 5);
  };
  std::istringstream in(aText);
  for (std::string t; in >> t;) {
    // Has to be tested before plain "op": std::stoi stops at the dot, so "op12.30" would otherwise
    // lose its second byte and write only 12.
    if (t.rfind("op12.", 0) == 0) {
      WriteUInt8(s, 12);
      WriteUInt8(s, std::stoi(t.substr(5)));
    } else if (t.rfind("op", 0) == 0) {
      WriteUInt8(s, std::stoi(t.substr(2)));
    } else if (t[0] == 'r') {
      WriteDictReal(s, std::stod(t.substr(1)));
    } else if (t[0] == '@' || t[0] == '#') {
      const TOffsets& m = t[0] == '@' ? aOffsets : aSizes;
      const auto it = m.find(t.substr(1));
      // A piece without an entry yet counts as 0. That is the normal state in the first pass of
      // MakeCFF, and it stays so for a name that no piece carries.
      fixed(it == m.end() ? 0 : it->second);
    } else {
      WriteDictInteger(s, std::stoi(t));
    }
  }
  return s.Bytes();
}

TBytes Index(const std::vector<TBytes>& aItems) {
  TCFFStreamIndex index(nullptr, nullptr);
  for (const TBytes& b : aItems) index.AddItem().WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
  TMemoryStream s;
  index.SaveToStream(s);
  return s.Bytes();
}

TBytes Str(const std::string& a) { return TBytes(a.begin(), a.end()); }

TBytes Concat(std::initializer_list<TBytes> aParts) {
  TBytes r;
  for (const TBytes& p : aParts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// A whole table: header, Name INDEX, a Top DICT INDEX with aTopDict, the
// String INDEX, an empty Global Subr INDEX, then the named pieces; "@piece"
// in the Top DICT and in pieces made by functions resolve to offsets.
using TPiece = std::function<TBytes(const TOffsets& aOffsets, const TOffsets& aSizes)>;
// The first pass measures and the second writes the real values. Since offsets have a fixed width,
// the layout of both passes is the same, and a piece may refer to one placed after it. With "@cs
// op17" and no strings, the header takes 4 bytes, the Name INDEX 9, the Top DICT INDEX 5 + 6 = 11
// and the two empty INDEXes 2 each, so "cs" lies at 28 and the second pass writes 29 0 0 0 28 17.
TBytes MakeCFF(const std::string& aTopDict, const std::vector<std::pair<std::string, TPiece>>& aPieces,
               const std::vector<std::string>& aStrings = {}) {
  TOffsets offsets, sizes;
  TBytes table;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<TBytes> strings;
    for (const std::string& s : aStrings) strings.push_back(Str(s));
    table = Concat({{1, 0, 4, 4}, Index({Str("Test")}), Index({Dict(aTopDict, offsets, sizes)}), Index(strings), Index({})});
    for (const auto& [name, make] : aPieces) {
      const TBytes piece = make(offsets, sizes);
      // Taken before the piece is appended, so it is the piece's start counted from the first
      // header byte.
      offsets[name] = static_cast<int32_t>(table.size());
      sizes[name] = static_cast<int32_t>(piece.size());
      table.insert(table.end(), piece.begin(), piece.end());
    }
  }
  return table;
}

// The closure holds its own copy of the bytes, because callers pass temporaries and MakeCFF calls
// it twice.
TPiece Fixed(const TBytes& aBytes) {
  return [aBytes](const TOffsets&, const TOffsets&) { return aBytes; };
}

// Units per em are set before loading, as the expected glyph matrices depend on them. The stream
// ends with this function while tests go on to draw glyphs, so the table must not need it after
// loading.
std::unique_ptr<TTableCFF> Load(const TBytes& aTable, int32_t aUnitsPerEm = 1000) {
  auto table = std::make_unique<TTableCFF>(TTag("CFF "));
  table->SetUnitsPerEm(aUnitsPerEm);
  TBytesStream s(aTable);
  table->LoadFromStream(s);
  return table;
}

// Gives "loads", or the class name and the message of the exception, so that a case pins down the
// type raised as well as its text. Anything not derived from Exception passes through and fails
// the test.
std::string LoadError(const TBytes& aTable) {
  try {
    Load(aTable);
    return "loads";
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + " " + e.Message();
  }
}

// The four header bytes, then four INDEXes that are each just a zero two-byte count: 4 + 4 * 2 =
// 12 bytes.
const TBytes kEmptySet = {1, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(CFFFont, HeaderAndFontSetChecks) {
  struct TCase {
    TBytes Table;
    const char* Expected;
  };
  // Major version 0 is accepted and 2 refused. A header size of 5 is honoured by skipping the
  // extra byte 99, while 3 is too small for the header itself. The ten-byte case lacks the count
  // of the last INDEX. In the last case the offsets 1 and 9 claim 8 data bytes where one is left.
  const TCase cases[] = {
      {kEmptySet, "loads"},
      {{0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0}, "loads"},
      {{1, 0, 5, 4, 99, 0, 0, 0, 0, 0, 0, 0, 0}, "loads"},
      {{2, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0}, "Exception Invalid CFF header"},
      {{1, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, "Exception Invalid CFF header"},
      {{1, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0}, "Exception Invalid CFF header"},
      {{1, 0, 4, 4, 0, 0, 0, 0, 0, 0}, "EReadException CFF data ends too early"},
      {Concat({{1, 0, 4, 4}, Index({Str("A")}), Index({}), Index({}), Index({})}),
       "Exception Invalid CFF data, name index count does not match top dictionary count"},
      // INDEX damage: offset size, first offset, descending offsets, data past the end.
      {{1, 0, 4, 4, 0, 1, 0, 1, 1, 0, 0, 0, 0}, "EReadException Damaged CFF data: INDEX offset size outside 1..4"},
      {{1, 0, 4, 4, 0, 1, 5, 1, 1, 0, 0, 0, 0}, "EReadException Damaged CFF data: INDEX offset size outside 1..4"},
      {{1, 0, 4, 4, 0, 1, 1, 0, 2, 65, 0, 0, 0, 0}, "EReadException Damaged CFF data: INDEX does not start at offset 1"},
      {{1, 0, 4, 4, 0, 2, 1, 1, 3, 2, 65, 66, 0, 0, 0, 0},
       "EReadException Damaged CFF data: INDEX offsets descend"},
      {{1, 0, 4, 4, 0, 1, 1, 1, 9, 65}, "EReadException Damaged CFF data: INDEX runs past the data"},
  };
  for (const TCase& c : cases) EXPECT_EQ(LoadError(c.Table), c.Expected);

  // An empty font set: no first font, no glyphs, no names.
  auto table = Load(kEmptySet);
  EXPECT_EQ(table->FirstFont(), nullptr);
  EXPECT_EQ(table->GlyphCount(), 0);
  EXPECT_EQ(table->GetGlyphName(0), "");
  // A failed load leaves what was loaded before.
  TBytesStream bad(TBytes{2, 0, 4, 4});
  auto loaded = Load(MakeCFF("@cs op17", {{"cs", Fixed(Index({{14}}))}}));
  ASSERT_EQ(loaded->GlyphCount(), 1);
  EXPECT_THROW(loaded->LoadFromStream(bad), Exception);
  EXPECT_EQ(loaded->CFFFont().Count(), 1);
  EXPECT_EQ(loaded->CFFFont().GetItem(0)->GlyphCount(), 1);
}

TEST(CFFFont, IndexOffsetSizesAndBiases) {
  struct TCase {
    int Items;
    int Bytes;
    int OffSize;
  };
  // The expected offset size steps up slightly before the last offset needs it. Offsets start at
  // 1, so 251 data bytes end at offset 252, which would fit one byte, yet two are expected; 65534
  // bytes end at 65535 and are expected to take three.
  for (const TCase& c : {TCase{5, 250, 1}, TCase{5, 251, 2}, TCase{1, 65533, 2}, TCase{1, 65534, 3}}) {
    std::vector<TBytes> items(static_cast<size_t>(c.Items), TBytes(static_cast<size_t>(c.Bytes / c.Items)));
    // The first item takes the remainder of the division so that the data has exactly c.Bytes
    // bytes: for 251 in 5 items, 251 - 50 * 4 = 51 and four items of 50.
    items[0].resize(static_cast<size_t>(c.Bytes - c.Bytes / c.Items * (c.Items - 1)));
    const TBytes index = Index(items);
    EXPECT_EQ(index[2], c.OffSize) << c.Bytes;
    // Two count bytes and the offset size, then one offset more than there are items, then the
    // data: 3 + 6 * 1 + 250 = 259 for the first case.
    EXPECT_EQ(index.size(), 3u + static_cast<size_t>((c.Items + 1) * c.OffSize + c.Bytes));
  }
  EXPECT_EQ(Index({}), (TBytes{0, 0}));

  struct TBias {
    int Count;
    int Bias;
  };
  // The counts sit on both sides of each step of the Type 2 subroutine bias, at 1240 and at 33900.
  // The same subroutines get bias 0 when CalculateBias is given 1.
  for (const TBias& b : {TBias{0, 107}, TBias{1239, 107}, TBias{1240, 1131}, TBias{33899, 1131}, TBias{33900, 32768}}) {
    TCFFSubroutines subrs(nullptr, nullptr);
    for (int i = 0; i < b.Count; ++i) subrs.AddItem();
    subrs.CalculateBias(2);
    EXPECT_EQ(subrs.Bias(), b.Bias) << b.Count;
    subrs.CalculateBias(1);
    EXPECT_EQ(subrs.Bias(), 0);
  }
  TCFFStringIndex strings(nullptr, nullptr);
  // 70000 is more than the two-byte count of an INDEX can hold (65535). The strings must differ
  // from one another, or AddUnique would merge them and the limit would not be reached.
  std::vector<std::string> many(70000, "x");
  for (size_t i = 0; i < many.size(); ++i) strings.AddUnique("s" + std::to_string(i));
  TMemoryStream s;
  try {
    strings.SaveToStream(s);
    FAIL();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Too many items to store");
  }
}

// A CID-keyed font: 12 glyphs, two Font DICTs with their own Private DICTs
// and local subroutines, FDSelect (at the end of the table) and charset as
// given.
TBytes CIDFont(const TBytes& aFDSelect, const TBytes& aCharset, const std::string& aTopMatrix = "",
               const std::string& aFDMatrix = "") {
  // Each glyph moves to 0 0, calls a subroutine and ends. With fewer than 1240 subroutines the
  // bias is 107, so the operand -107 calls local subroutine 0.
  std::vector<TBytes> glyphs;
  for (int g = 0; g < 12; ++g) glyphs.push_back(Dict("0 0 op21 -107 op10 op14"));
  // The order of the pieces matters. A Subrs offset counts from the start of its Private DICT, so
  // "#priv0 op19" is right only while "subrs0" directly follows "priv0", and likewise for the
  // second pair. "fdselect" stays last so that a truncated one runs into the end of the table and
  // not into another piece.
  return MakeCFF(
      "0 0 0 op12.30 " + aTopMatrix + " @charset op15 @charstrings op17 @fdarray op12.36 @fdselect op12.37",
      {{"charset", Fixed(aCharset)},
       {"charstrings", Fixed(Index(glyphs))},
       {"fdarray",
        [aFDMatrix](const TOffsets& o, const TOffsets& s) {
          return Index({Dict(aFDMatrix + " #priv0 @priv0 op18", o, s), Dict(aFDMatrix + " #priv1 @priv1 op18", o, s)});
        }},
       {"priv0", [](const TOffsets& o, const TOffsets& s) { return Dict("r0.5 op12.9 #priv0 op19", o, s); }},
       {"subrs0", Fixed(Index({Dict("10 op6 op11")}))},
       {"priv1", [](const TOffsets& o, const TOffsets& s) { return Dict("#priv1 op19", o, s); }},
       {"subrs1", Fixed(Index({Dict("20 op7 op11")}))},
       {"fdselect", Fixed(aFDSelect)}});
}

TEST(CFFFont, CIDKeyedFontsSelectTheirFontDicts) {
  // Two ranges: Font DICT 0 from glyph 0, Font DICT 1 from glyph 10, and 12 as the end, equal to
  // the glyph count.
  const TBytes format3 = {3, 0, 2, 0, 0, 0, 0, 10, 1, 0, 12};
  const TBytes charset1 = {1, 0, 1, 10};  // CIDs 1..11
  auto table = Load(CIDFont(format3, charset1));
  TCFFFontEntry* entry = table->FirstFont();
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->IsCIDFont());
  ASSERT_EQ(entry->FDArray().EntryCount(), 2);
  EXPECT_EQ(entry->FDSelect().Items(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
  EXPECT_DOUBLE_EQ(entry->FDArray().GetItem(0)->fBlueScale, 0.5);
  EXPECT_EQ(table->GetGlyphName(0), ".notdef");
  EXPECT_EQ(table->GetGlyphName(1), "cid1");
  EXPECT_EQ(table->GetGlyphName(11), "cid11");
  // Each glyph runs the subroutine of its own Font DICT.
  TCFFContourSink a, b;
  // Glyphs 9 and 10 lie on either side of the range boundary. Their charstrings are equal, so only
  // the chosen subroutine can make one line horizontal by 10 and the other vertical by 20.
  table->GetGlyphOutlines(9, a);
  table->GetGlyphOutlines(10, b);
  EXPECT_EQ(testing::OutlineText(a), "0 0 1 10 0 1");
  EXPECT_EQ(testing::OutlineText(b), "0 0 1 0 20 1");

  // A format 0 charset of a CID-keyed font holds CIDs; format 0 FDSelect.
  TBytes charset0 = {0};
  // Glyph 0 is not stored, so the list starts with glyph 1. CIDs are 100 + g, which tells a stored
  // CID from a glyph index: glyph 3 must be "cid103".
  for (int g = 1; g < 12; ++g) charset0.insert(charset0.end(), {0, uint8_t(100 + g)});
  TBytes fdselect0 = {0};
  for (int g = 0; g < 12; ++g) fdselect0.push_back(g % 2);
  table = Load(CIDFont(fdselect0, charset0));
  EXPECT_EQ(table->GetGlyphName(3), "cid103");
  EXPECT_EQ(table->FirstFont()->FDSelect().GetItem(3), 1);

  struct TCase {
    TBytes FDSelect;
    const char* Expected;
  };
  // The font has 12 glyphs and Font DICTs 0 and 1. Format 0 therefore fails when its last byte is
  // 2 or when there are fewer than 12 bytes, and format 3 fails with an end of 11, a first range
  // at glyph 1, or an end of 5 after a range starting at 10.
  const TCase damaged[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, "EReadException Damaged CFF data: FDSelect names a Font DICT outside the FDArray"},
      {{0, 0, 0}, "EReadException CFF data ends too early"},
      {{3, 0, 1, 0, 0, 0, 0, 11}, "EReadException Damaged CFF data: FDSelect does not cover every glyph"},
      {{3, 0, 1, 0, 1, 0, 0, 12}, "EReadException Damaged CFF data: FDSelect does not start at glyph 0"},
      {{3, 0, 2, 0, 0, 0, 0, 10, 1, 0, 5}, "EReadException Damaged CFF data: FDSelect ranges descend"},
      {{3, 0, 9, 0, 0, 0, 0, 12}, "EReadException CFF data ends too early"},
      {{4, 0}, "Exception Unsupported FDSelect format!"},
  };
  for (const TCase& c : damaged) EXPECT_EQ(LoadError(CIDFont(c.FDSelect, charset1)), c.Expected);
}

TEST(CFFFont, FontDictMatricesApplyBeforeTheTopDicts) {
  const TBytes fdselect = {3, 0, 1, 0, 0, 0, 0, 12};
  const TBytes charset = {1, 0, 1, 10};
  struct TCase {
    std::string Top;
    std::string FD;
    int32_t UnitsPerEm;
    TCM Expected;
  };
  const std::string m1000 = "r0.001 0 0 r0.001 0 0 op12.7";
  // Without any matrix the result is the identity even at 2048 units per em; a given 0.001 is
  // scaled to 2.048. The last case fixes the order: the Font DICT gives x = 0.001x + 0.0005y, the
  // Top DICT doubles it, and times 1000 that is 2x + 1y. The reverse order would give 0.5 for y.
  const TCase cases[] = {
      {"", "", 2048, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"1 0 0 1 0 0 op12.7", m1000, 1000, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"", m1000, 2048, {2.048, 0, 0, 0, 2.048, 0, 0, 0, 1}},
      {m1000, "", 1000, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"2 0 0 1 0 0 op12.7", "r0.001 0 r0.0005 r0.001 0 0 op12.7", 1000, {2, 1, 0, 0, 1, 0, 0, 0, 1}},
  };
  for (const TCase& c : cases) {
    auto table = Load(CIDFont(fdselect, charset, c.Top, c.FD), c.UnitsPerEm);
    const TCM& m = table->FirstFont()->GlyphMatrix(5);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[size_t(i)], c.Expected[size_t(i)], 1e-9) << c.Top << " / " << c.FD;
  }
  // A name-keyed font: FontMatrix 0.001 at 1000 units per em is the identity.
  auto named = Load(MakeCFF(m1000 + " @cs op17", {{"cs", Fixed(Index({{14}}))}}));
  EXPECT_EQ(named->FirstFont()->Matrix2, (TCM{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(CFFFont, CharsetsNameGlyphs) {
  std::vector<TBytes> glyphs(300, TBytes{14});
  // The strings "first" and "second" get SIDs 391 and 392, right after the standard strings. For
  // the predefined charsets 0, 1 and 2 the operand is no offset, so the "charset" piece is stored
  // but not referred to.
  auto load = [&](const std::string& aCharset, const TBytes& aData, int aGlyphs) {
    std::vector<TBytes> g(glyphs.begin(), glyphs.begin() + aGlyphs);
    return Load(MakeCFF(aCharset + " op15 @cs op17", {{"charset", Fixed(aData)}, {"cs", Fixed(Index(g))}},
                        {"first", "second"}));
  };
  // Predefined charsets: ISOAdobe by SID, Expert and ExpertSubset by their
  // lists; glyphs past their end have no names.
  auto iso = load("0", {}, 300);
  EXPECT_EQ(iso->GetGlyphName(1), "space");
  EXPECT_EQ(iso->GetGlyphName(228), "zcaron");
  EXPECT_EQ(iso->GetGlyphName(229), "");
  auto expert = load("1", {}, 3);
  EXPECT_EQ(expert->GetGlyphName(2), "exclamsmall");
  auto subset = load("2", {}, 88);
  EXPECT_EQ(subset->GetGlyphName(86), "commainferior");
  EXPECT_EQ(subset->GetGlyphName(87), "");
  // Stored charsets name glyphs by SID; SIDs past the String INDEX are empty.
  auto format0 = load("@charset", {0, 0, 1, 1, 136, 1, 135, 1, 137}, 5);
  EXPECT_EQ(format0->FirstFont()->CharSet().Names(),
            (std::vector<std::string>{".notdef", "space", "second", "first", ""}));
  // The first range covers SIDs 391 and 392. The second starts at 34 ("A") and claims six glyphs
  // where only three are left, so it has to be cut off at the glyph count.
  auto format2 = load("@charset", {2, 1, 135, 0, 1, 0, 34, 0, 5}, 6);
  EXPECT_EQ(format2->FirstFont()->CharSet().Names(),
            (std::vector<std::string>{".notdef", "first", "second", "A", "B", "C"}));
  EXPECT_EQ(LoadError(MakeCFF("@charset op15 @cs op17", {{"cs", Fixed(Index(glyphs))}, {"charset", Fixed({0, 0})}})),
            "EReadException CFF data ends too early");
  // Offsets outside the table, CID entries without ROS, bad DICT bytes.
  EXPECT_EQ(LoadError(MakeCFF("99999 op17", {})), "EReadException Damaged CFF data: CharStrings offset outside the table");
  EXPECT_EQ(LoadError(MakeCFF("5 99999 op18", {})), "EReadException Damaged CFF data: Private DICT offset outside the table");
  EXPECT_EQ(LoadError(MakeCFF("@p op12.36", {})),
            "Exception CFF font not marked containing CID data, yet an FDSelect operator exists");
  EXPECT_EQ(LoadError(MakeCFF("1 op12.39", {})), "FontException Wrong DICT bytes 12 39");
  EXPECT_EQ(LoadError(MakeCFF("#p @p op18", {{"p", Fixed({22})}})), "FontException Wrong DICT byte 22");
  EXPECT_EQ(LoadError(MakeCFF("#p @p op18", {{"p", Fixed({139, 139, 12, 40})}})), "FontException Wrong DICT bytes 12 40");
  // The byte 134 is the operand 134 - 139 = -5, so this Subrs offset is negative and must be
  // refused.
  EXPECT_EQ(LoadError(MakeCFF("#p @p op18", {{"p", Fixed({134, 19})}})),
            "EReadException Damaged CFF data: Subrs offset outside the table");
  // Operands left at the end of a DICT are ignored.
  EXPECT_EQ(LoadError(MakeCFF("@cs op17 5 6", {{"cs", Fixed(Index({{14}}))}})), "loads");
}

TEST(CFFFont, StringIDsAreSharedAndStandardStringsKeepTheirs) {
  // Standard strings occupy SIDs 0 to 390, so the first new string gets 391. Equal strings share
  // an SID, with case taken into account, and an SID outside the known range reads as an empty
  // string.
  TCFFFont font;
  EXPECT_EQ(font.SetStringBySID("space"), 1);
  EXPECT_EQ(font.SetStringBySID("Semibold"), 390);
  EXPECT_EQ(font.SetStringBySID("My Font"), 391);
  EXPECT_EQ(font.SetStringBySID("other"), 392);
  EXPECT_EQ(font.SetStringBySID("My Font"), 391);
  EXPECT_EQ(font.SetStringBySID("my font"), 393);
  EXPECT_EQ(font.GetStringBySID(392), "other");
  EXPECT_EQ(font.GetStringBySID(394), "");
  EXPECT_EQ(font.GetStringBySID(-1), "");
}

TEST(CFFFont, EncodingKeepsOnlyItsFormatAndWritesAnEmptyOne) {
  TCFFFont font;
  TCFFEncoding& encoding = font.AddEntry()->Encoding();
  // Only the format byte is consumed, which leaves the cursor at 1. Saving afterwards writes
  // format 0 with no codes, although format 1 was read.
  const uint8_t data[] = {1, 2, 65, 66};
  TCFFCursor cursor(data, sizeof data);
  encoding.LoadFromData(cursor);
  EXPECT_EQ(encoding.Format(), 1);
  EXPECT_EQ(cursor.Position(), 1u);
  TCFFCursor empty(data, 0);
  EXPECT_THROW(encoding.LoadFromData(empty), EReadException);
  TMemoryStream out;
  encoding.SaveToStream(out);
  ASSERT_EQ(out.Size(), 2);
  EXPECT_EQ(out.Memory()[0], 0);
  EXPECT_EQ(out.Memory()[1], 0);
}

TEST(CFFFont, WritingNeedsExactlyOneFontAndWritesDefaultPrivateDict) {
  TCFFFont font;
  TMemoryStream out;
  for (int entries : {0, 2}) {
    // Drops the entries of the previous round, so the font holds exactly the count being tried.
    font.Clear();
    for (int i = 0; i < entries; ++i) font.AddEntry();
    try {
      font.SaveToStream(out);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "OpenType fonts with CFF based outlines require exactly one font!");
    }
    EXPECT_EQ(out.Size(), 0);
  }
  font.Clear();
  TCFFFontEntry* entry = font.AddEntry();
  TMemoryStream priv;
  entry->SavePrivateDict(priv);
  EXPECT_EQ(priv.Bytes(), (TBytes{0x7C, 0x8B, 0x06}));
  // Without glyphs to write nothing reaches the output.
  EXPECT_THROW(font.SaveToStream(out), Exception);
  EXPECT_EQ(out.Size(), 0);
}

TEST(CFFFont, TableClassChecksItsTagAndAppendsWhatItWrites) {
  try {
    TTableCFF table(TTag("CFF2"));
    FAIL();
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Creating Fonttable TTableCFF with tag CFF2");
  }
  std::unique_ptr<TFontTable> made = CreateFontTableByTag(TTag("CFF "));
  ASSERT_NE(dynamic_cast<TTableCFF*>(made.get()), nullptr);
  EXPECT_FALSE(made->IsEmpty());

  // Supplies a single closed square of side 100 as on-curve points, in the order up, right, down.
  // The order matters, because the charstring bytes expected below follow from it.
  class TOneSquare : public ICFFGlyphSource {
  public:
    int32_t GlyphCount() const override { return 1; }
    double GlyphOutline(int32_t, TOutlineContours& aContours) override {
      auto* c = new TContour(TBezierCurve::bcCubicCFF);
      for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 100.0}, {100.0, 100.0}, {100.0, 0.0}})
        c->AddNewCoordinatePoint({x, y}, true);
      aContours.Add(c);
      return 0;
    }
  } square;
  TTableCFF table(TTag("CFF "));
  TCFFFontEntry* entry = table.CFFFont().AddEntry();
  entry->fFontName = "Sq";
  entry->Matrix2 = {0.001, 0, 0, 0, 0.001, 0, 0, 0, 1};
  entry->CharSet().Add(".notdef");
  // The entry is given a plain pointer, so the source has to live until the table is saved.
  entry->SetGlyphSource(&square);
  TMemoryStream out;
  // Four foreign bytes ahead of the table show that saving appends at the stream's position and
  // does not start over at 0.
  WriteUInt32BE(out, 0xDEADBEEF);
  table.SaveToStream(out);
  ASSERT_GT(out.Size(), 4);
  EXPECT_EQ(out.Memory()[4], 1);  // major version, after what the stream held
  // The charstring is the square of the golden bytes, and the Private DICT
  // the default one at the end.
  const TBytes bytes = out.Bytes();
  // Operands are the byte minus 139: a vertical move by 0, then 100, 100 and -100 for one vlineto
  // that alternates vertical and horizontal, then endchar. The fourth side is not stored, since
  // closing the contour draws it.
  const TBytes square7 = {139, 4, 239, 239, 39, 7, 14};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), square7.begin(), square7.end()), bytes.end());
  EXPECT_EQ(TBytes(bytes.end() - 3, bytes.end()), (TBytes{0x7C, 0x8B, 0x06}));
}

}  // namespace
}  // namespace vc
