#include "tables/cff/cff_charstrings.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tables/cff_test_support.h"

namespace vc {
namespace {

using testing::OutlineText;

// Charstring bytes from text: integers, "0x.." raw bytes and operator names.
std::vector<uint8_t> Assemble(const std::string& aText) {
  static const char* const kNames[] = {
      "hstem",   "vstem",     "vmoveto",  "rlineto",   "hlineto",   "vlineto",   "rrcurveto", "callsubr", "return",
      "endchar", "hstemhm",   "hintmask", "cntrmask",  "rmoveto",   "hmoveto",   "vstemhm",   "rcurveline",
      "rlinecurve", "vvcurveto", "hhcurveto", "callgsubr", "vhcurveto", "hvcurveto", "dotsection", "and", "or",
      "not",     "abs",       "add",      "sub",       "div",       "neg",       "eq",        "drop",     "put",
      "get",     "ifelse",    "random",   "mul",       "sqrt",      "dup",       "exch",      "index",    "roll",
      "hflex",   "flex",      "hflex1",   "flex1"};
  TMemoryStream s;
  std::istringstream in(aText);
  for (std::string tok; in >> tok;) {
    if (tok.rfind("0x", 0) == 0) {
      WriteUInt8(s, std::stoi(tok, nullptr, 16));
      continue;
    }
    bool found = false;
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (tok != kNames[i]) continue;
      uint8_t code = 0;
      bool escaped = false;
      Type2OperatorBytes(static_cast<TType2Operator>(i), code, escaped);
      if (escaped) WriteUInt8(s, 12);
      WriteUInt8(s, code);
      found = true;
    }
    if (!found) WriteCharStringInteger(s, std::stoi(tok));
  }
  return s.Bytes();
}

// A font set with one entry whose glyphs, local and global subroutines are
// given as charstring text.
struct TTestFont {
  TCFFFont Font;
  TCFFFontEntry* Entry = Font.AddEntry();

  TTestFont(const std::vector<std::string>& aGlyphs, const std::vector<std::string>& aLocal = {},
            const std::vector<std::string>& aGlobal = {}) {
    auto fill = [](TCFFStreamIndex& aIndex, const std::vector<std::string>& aItems) {
      for (const std::string& text : aItems) {
        const std::vector<uint8_t> b = Assemble(text);
        aIndex.AddItem().WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
      }
    };
    fill(Entry->CharStrings(), aGlyphs);
    fill(Entry->SubRoutines(), aLocal);
    fill(Font.SubrsGlobal(), aGlobal);
    Entry->SubRoutines().CalculateBias(2);
    Font.SubrsGlobal().CalculateBias(2);
  }

  std::string Draw(int aGlyph = 0, const TCFFStandardCodeLookup& aLookup = {}) {
    TCFFContourSink sink;
    Entry->CharStrings().GetGlyphOutline(aGlyph, sink, aLookup);
    return OutlineText(sink);
  }
};

// The text of glyph 0, or "raises <message>".
std::string DrawText(const std::string& aGlyph, const std::vector<std::string>& aLocal = {},
                const TCFFStandardCodeLookup& aLookup = {}) {
  TTestFont f({aGlyph}, aLocal);
  try {
    return f.Draw(0, aLookup);
  } catch (const Exception& e) {
    return std::string("raises ") + e.ClassName() + " " + e.Message();
  }
}

TEST(CFFCharStringReader, WidthsAndCompositesByOperandCount) {
  const TCFFStandardCodeLookup lookup = [](int32_t code) { return code == 30 ? 5 : code == 40 ? 6 : -1; };
  struct TCase {
    const char* Glyph;
    const char* Expected;
  };
  const TCase cases[] = {
      {"100 50 rmoveto endchar", "100 50 1"},
      {"500 100 50 rmoveto endchar", "100 50 1"},
      {"500 30 hmoveto endchar", "30 0 1"},
      {"30 hmoveto endchar", "30 0 1"},
      {"500 30 vmoveto endchar", "0 30 1"},
      {"1 2 3 hmoveto", "raises FontException Problem!"},
      {"500 10 20 hstem 5 5 rmoveto endchar", "5 5 1"},
      {"10 20 30 40 endchar", "c 5 0 0|c 6 10 20"},
      {"999 10 20 30 40 endchar", "c 5 0 0|c 6 10 20"},
      {"999 endchar", ""},
      {"1 2 endchar", "raises FontException Expected empty stack but still 2 items left"},
      {"10 20 40 99 endchar", "raises FontException CFF - Can't create composite for encodings 99 and 40."},
      // Lines, and the closing point dropped when it repeats the start.
      {"0 0 rmoveto 100 hlineto 100 vlineto -100 hlineto -100 vlineto endchar", "0 0 1 100 0 1 100 100 1 0 100 1"},
      {"10 hmoveto 10 20 30 vlineto 5 5 rmoveto endchar", "10 0 1 10 10 1 30 10 1 30 40 1|35 45 1"},
      {"0 0 rmoveto 10 20 30 40 50 60 rrcurveto endchar", "0 0 1 10 20 0 40 60 0 90 120 1"},
      // vvcurveto with 5 operands moves the first control point sideways.
      {"0 0 rmoveto 7 10 20 30 40 vvcurveto endchar", "0 0 1 7 10 0 27 40 0 27 80 1"},
      {"0 0 rmoveto 7 10 20 30 40 hhcurveto endchar", "0 0 1 10 7 0 30 37 0 70 37 1"},
      {"0 0 rmoveto 10 20 30 40 5 hvcurveto endchar", "0 0 1 10 0 0 30 30 0 35 70 1"},
      {"0 0 rmoveto 10 20 30 40 10 20 30 40 vhcurveto endchar",
       "0 0 1 0 10 0 20 40 0 60 40 1 70 40 0 90 70 0 90 110 1"},
      {"0 0 rmoveto 1 2 3 4 5 6 7 8 rcurveline endchar", "0 0 1 1 2 0 4 6 0 9 12 1 16 20 1"},
      {"0 0 rmoveto 1 2 3 4 5 6 7 8 rlinecurve endchar", "0 0 1 1 2 1 4 6 0 9 12 0 16 20 1"},
      // A 16.16 operand: 1.5 rounds to 2.
      {"0 0 rmoveto 0xFF 0x00 0x01 0x80 0x00 0 rlineto endchar", "0 0 1 2 0 1"},
      // Hint masks: 3 stem pairs and 2 implicit vertical pairs need one mask
      // byte each time; the byte 0x0E would end the glyph if it were read.
      {"0 10 20 10 40 10 hstemhm 0 10 20 10 hintmask 0x0E 5 5 rmoveto hintmask 0x0E 10 hlineto endchar",
       "5 5 1 15 5 1"},
      {"0 10 cntrmask 0x0E 5 5 rmoveto endchar", "5 5 1"},
      {"0 10 20 10 40 10 hstemhm 0 10 hintmask", "raises EReadException CFF data ends too early"},
      {"0 0 rmoveto 0x1C 0x01", "raises EReadException CFF data ends too early"},
      {"1 2 add", "raises FontException Arithmetic Operators not implemented yet!"},
      {"1 2 eq", "raises FontException Conditional Operators not implemented yet!"},
      {"7 3 put 3 get 0 rmoveto endchar", "7 0 1"},
      {"-5 abs 0 rmoveto endchar", "5 0 1"},
      {"7 32 put", "raises EReadException Damaged CFF charstring: put outside the transient array"},
      {"-1 get", "raises EReadException Damaged CFF charstring: get outside the transient array"},
      // Reserved codes and dotsection leave the operands alone.
      {"0 0x02 0x0C 0x01 dotsection 5 rmoveto endchar", "0 5 1"},
  };
  for (const TCase& c : cases) EXPECT_EQ(DrawText(c.Glyph, {}, lookup), c.Expected) << c.Glyph;
}

TEST(CFFCharStringReader, SubroutinesNestTenDeepWithTheirOwnCursors) {
  // A call continues after itself with the subroutine's current point.
  EXPECT_EQ(DrawText("0 0 rmoveto -107 callsubr 5 hlineto endchar", {"10 20 rlineto return"}), "0 0 1 10 20 1 15 20 1");
  // A subroutine that ends the glyph.
  EXPECT_EQ(DrawText("0 0 rmoveto -107 callsubr 99 hlineto", {"10 hlineto endchar"}), "0 0 1 10 0 1");
  std::vector<std::string> chain;
  for (int i = 0; i < 11; ++i) chain.push_back(std::to_string(i - 106) + " callsubr return");
  chain.push_back("1 hlineto return");
  // Subroutine i calls i + 1: starting at 2 nests 10 deep, at 1 nests 11 deep.
  EXPECT_EQ(DrawText("0 0 rmoveto -105 callsubr endchar", chain), "0 0 1 1 0 1");
  EXPECT_EQ(DrawText("0 0 rmoveto -106 callsubr endchar", chain),
            "raises EReadException Damaged CFF charstring: subroutines nest too deeply");
  EXPECT_EQ(DrawText("-107 callsubr", {"-107 callsubr return"}),
            "raises EReadException Damaged CFF charstring: subroutines nest too deeply");
  // Ten levels of four calls each would run 4^9 subroutines.
  std::vector<std::string> fan;
  for (int i = 0; i < 9; ++i) {
    const std::string call = std::to_string(i + 1 - 107) + " callsubr ";
    fan.push_back(call + call + call + call + "return");
  }
  fan.push_back("return");
  EXPECT_EQ(DrawText("-107 callsubr", fan), "raises EReadException Damaged CFF charstring: too many operators");
  EXPECT_EQ(DrawText("-106 callsubr", {"return"}),
            "raises EReadException Damaged CFF charstring: subroutine number outside its INDEX");
  EXPECT_EQ(DrawText("0 callgsubr"), "raises EReadException Damaged CFF charstring: subroutine number outside its INDEX");

  TTestFont f({"0 0 rmoveto -107 callgsubr endchar"}, {}, {"3 vlineto return"});
  EXPECT_EQ(f.Draw(), "0 0 1 0 3 1");
  EXPECT_THROW(f.Draw(1), EListError);
}

TEST(CFFCharStringReader, FlexFormsDrawTwoCurves) {
  struct TCase {
    const char* Glyph;
    const char* Expected;
  };
  const TCase cases[] = {
      {"0 0 rmoveto 1 2 3 4 5 6 7 8 9 10 11 12 50 flex endchar",
       "0 0 1 1 2 0 4 6 0 9 12 1 16 20 0 25 30 0 36 42 1"},
      {"0 0 rmoveto 10 20 5 30 40 50 60 hflex endchar", "0 0 1 10 0 0 30 5 0 60 5 1 100 5 0 150 0 0 210 0 1"},
      {"0 0 rmoveto 1 2 3 4 5 6 7 8 9 hflex1 endchar", "0 0 1 1 2 0 4 6 0 9 6 1 15 6 0 22 14 0 31 0 1"},
      // flex1 ends level with the start along its longer direction.
      {"0 0 rmoveto 10 1 10 1 10 1 10 1 10 1 10 flex1 endchar",
       "0 0 1 10 1 0 20 2 0 30 3 1 40 4 0 50 5 0 60 0 1"},
      {"0 0 rmoveto 1 10 1 10 1 10 1 10 1 10 10 flex1 endchar",
       "0 0 1 1 10 0 2 20 0 3 30 1 4 40 0 5 50 0 0 60 1"},
  };
  for (const TCase& c : cases) EXPECT_EQ(DrawText(c.Glyph), c.Expected) << c.Glyph;
}

TEST(CFFCharStringReader, ContoursAreTransformedByTheGlyphMatrix) {
  TTestFont f({"100 50 rmoveto 10 hlineto endchar"});
  f.Entry->Matrix2 = {2, 0, 1, 0, 0.5, 0, 0, 0, 1};
  EXPECT_EQ(f.Draw(), "201 25 1 221 25 1");
}

// Writes aContours with the given width and entry widths; the bytes.
std::vector<uint8_t> WriteGlyph(const TOutlineContours& aContours, double aWidth, int aDefault = 0, int aNominal = 0,
                                bool aCFF2 = false) {
  TCFFFont font;
  TCFFFontEntry* entry = font.AddEntry();
  entry->fDefaultWidthX = aDefault;
  entry->fNominalWidthX = aNominal;
  TCFFCharString writer(&font, entry);
  writer.SetIsCFF2(aCFF2);
  TMemoryStream s;
  writer.SaveOutline(s, aContours, aWidth);
  return s.Bytes();
}

TContour* AddContour(TOutlineContours& aContours, const std::vector<std::tuple<double, double, bool>>& aPoints,
                     TBezierCurve aCurve = TBezierCurve::bcCubicCFF) {
  auto* c = new TContour(aCurve);
  for (auto [x, y, on] : aPoints) c->AddNewCoordinatePoint({x, y}, on);
  aContours.Add(c);
  return c;
}

TEST(CFFCharStringWriter, SquareWidthsAndCFF2Forms) {
  TOutlineContours square;
  AddContour(square, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  EXPECT_EQ(WriteGlyph(square, 0), (std::vector<uint8_t>{139, 4, 239, 239, 39, 7, 14}));
  // A width equal to defaultWidthX is left out; any other is written as the
  // difference to nominalWidthX, before the first operands.
  EXPECT_EQ(WriteGlyph(square, 500, 500, 100), (std::vector<uint8_t>{139, 4, 239, 239, 39, 7, 14}));
  EXPECT_EQ(WriteGlyph(square, 600, 500, 100), (std::vector<uint8_t>{248, 136, 139, 4, 239, 239, 39, 7, 14}));
  TOutlineContours empty;
  EXPECT_EQ(WriteGlyph(empty, 0), (std::vector<uint8_t>{14}));
  EXPECT_EQ(WriteGlyph(empty, 250), (std::vector<uint8_t>{247, 142, 14}));
  EXPECT_EQ(WriteGlyph(empty, 250, 0, 0, true), (std::vector<uint8_t>{}));
  EXPECT_EQ(WriteGlyph(square, 600, 0, 0, true), (std::vector<uint8_t>{139, 4, 239, 239, 39, 7}));
  // A last point that repeats the first is written as a line to it; the
  // closing segment after it is never written.
  TOutlineContours repeated;
  AddContour(repeated, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}, {0, 0, true}});
  EXPECT_EQ(WriteGlyph(repeated, 0), (std::vector<uint8_t>{139, 4, 239, 239, 39, 39, 7, 14}));
  TOutlineContours far;
  AddContour(far, {{0, 0, true}, {40000, 0, true}});
  try {
    WriteGlyph(far, 0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Can't store this value 40000");
  }
}

// Writes contours, reads the charstring back: the points come back as given
// (the first one on-curve).
std::string WriteAndRead(const TOutlineContours& aContours, std::vector<uint8_t>* aBytes = nullptr) {
  TTestFont f({});
  TCFFCharString writer(&f.Font, f.Entry);
  TMemoryStream& item = f.Entry->CharStrings().AddItem();
  writer.SaveOutline(item, aContours, 321);
  if (aBytes) *aBytes = item.Bytes();
  return f.Draw(0);
}

TEST(CFFCharStringWriter, OperatorsMergeIntoRunsOfAtMost48Operands) {
  TOutlineContours staircase;
  std::vector<std::tuple<double, double, bool>> steps{{0, 0, true}};
  for (int i = 1; i <= 30; ++i) steps.emplace_back(10 * ((i + 1) / 2), 10 * (i / 2), true);
  AddContour(staircase, steps);
  std::vector<uint8_t> bytes;
  const std::string text = WriteAndRead(staircase, &bytes);
  // Width, moveto, one hlineto run of 30 operands, endchar.
  EXPECT_EQ(bytes.size(), 2u + 2u + 30u + 1u + 1u);
  TCFFContourSink expected;
  expected.BeginContour();
  for (auto [x, y, on] : steps) expected.AddPoint({x, y}, on);
  EXPECT_EQ(text, OutlineText(expected));

  // 9 curves: 8 in one rrcurveto of 48 operands, then a second rrcurveto.
  TOutlineContours wave;
  std::vector<std::tuple<double, double, bool>> pts{{0, 0, true}};
  for (int i = 0; i < 9; ++i) {
    const double x = 30.0 * i;
    pts.insert(pts.end(), {{x + 10, 20, false}, {x + 20, 20, false}, {x + 30, 0, true}});
  }
  pts.emplace_back(270, -50, true);
  AddContour(wave, pts);
  const std::string waveText = WriteAndRead(wave, &bytes);
  int rrcurvetos = 0;
  for (uint8_t b : bytes) rrcurvetos += b == 8;
  EXPECT_EQ(rrcurvetos, 2);
  TCFFContourSink expectedWave;
  expectedWave.BeginContour();
  for (auto [x, y, on] : pts) expectedWave.AddPoint({x, y}, on);
  EXPECT_EQ(waveText, OutlineText(expectedWave));
}

TEST(CFFCharStringWriter, StartsOnAnOnCurvePointAndConvertsQuadraticCopies) {
  TOutlineContours contours;
  // Starts with the controls of the curve that closes the contour.
  TContour* cubic = AddContour(contours, {{60, 100, false}, {0, 100, false}, {0, 0, true}, {100, 0, true}});
  TContour* quad = AddContour(contours, {{200, 0, true}, {300, 0, false}, {300, 100, true}},
                              TBezierCurve::bcQuadraticTTF);
  // The quadratic contour is written as a cubic one, in reverse order.
  const std::string text = WriteAndRead(contours);
  EXPECT_EQ(text, "0 0 1 100 0 1 60 100 0 0 100 0|200 0 1 300 100 1 300 33 0 267 0 0");
  // The contours given are unchanged.
  EXPECT_FALSE(cubic->Items(0)->OnCurve);
  EXPECT_EQ(quad->BezierCurve(), TBezierCurve::bcQuadraticTTF);
  EXPECT_EQ(quad->Count(), 3);
}

}  // namespace
}  // namespace vc
