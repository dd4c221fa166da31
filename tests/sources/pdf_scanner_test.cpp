// The content-stream scanner: operators, their classes and operands over
// page descriptions, with the byte classes and skipping rules at the edges.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pdf_test_support.h"
#include "sources/content_stack.h"

namespace vc::pdf {
namespace {

// Feeds page descriptions to TContentStack and checks the operators, their types and the operands
// it holds at each stop. One helper binds a stream, calls GoToNextOperator until it returns false
// and writes each stop as text for the case tables. Type names come from an array indexed by the
// enum value, so its order must follow TOperatorType. The remaining tests call the stack and
// character functions directly and put a time limit on very long inputs.
const char* TypeName(TOperatorType aType) {
  static const char* const names[] = {
      "otUnknown", "otNotSupported", "otBeginTextObject", "otEndTextObject", "otDo", "otsh", "otClip",
      "otGraphicsStateSave", "otGraphicsStateRestore", "otGraphicsStateOther", "otColorOther",
      "otMarkedContentOther", "otTranslate", "otScale", "otRotate", "otConcat", "otRectangle", "otMove", "otLine",
      "otCurve", "otRCurve", "otCurveV", "otCurveY", "otClosePath", "otFillPath", "otPathPaintingOther"};
  return names[static_cast<int>(aType)];
}

// "word:type[operands bottom first]" per operator, separated by spaces.
std::string Scan(const std::string& aText, bool aRelativeCurve = false) {
  TBytesStream stream(aText);
  TContentStack scanner;
  scanner.ProcessRelativeCurve = aRelativeCurve;
  scanner.SetStream(stream);
  std::string out;
  while (scanner.GoToNextOperator()) {
    if (!out.empty()) out += ' ';
    out += scanner.TheOperator() + ":" + TypeName(scanner.TheOperatorType()) + "[";
    for (int32_t i = 0; i < scanner.NumberOfItems(); ++i) out += (i > 0 ? " " : "") + test::PdfNumber(scanner.Item(i));
    out += "]";
  }
  // After the last operator the scanner must have cleared its word and used up the input, also
  // when nothing was found.
  EXPECT_TRUE(scanner.TheOperator().empty());
  EXPECT_TRUE(scanner.EndOfStream());
  return out;
}

// Each number is followed by a blank, so an operator can be appended directly; the expected text
// has to drop the last blank.
std::string Numbers(int aCount) {
  std::string s;
  for (int i = 1; i <= aCount; ++i) s += std::to_string(i) + " ";
  return s;
}

TEST(PdfContentScanner, OperatorsOperandsAndSkippedSyntax) {
  // Text that contains a NUL byte is built with an explicit length, since a plain literal would
  // end there.
  struct Case {
    const char* Name;
    std::string Text;
    std::string Expected;
  };
  // If the section were not skipped, "1 2 m" would be reported as a move and the open parenthesis
  // would start a string that swallows the "l" line.
  const std::string binary = std::string("%%BeginBinary: 10\n") + "\x01\xff 1 2 m (\n%x\n" + "%%EndBinary\n5 5 l\n";
  // An operator is reported only once a byte follows it, so "10 20 m" alone gives nothing. A
  // malformed number such as "1.5.3" is dropped without disturbing the next operand. A string ends
  // at its first unescaped ")", so in "(a(b)c)" the "c" is read as a curve. "[" empties the stack:
  // 7 is lost, while 3, 2 and 0 reach "d". The stack holds 48 operands, and a 49th clears it
  // instead of pushing out the oldest.
  const Case cases[] = {
      {"move then newline", "10 20 m\n", "m:otMove[10 20]"},
      {"word at the very end", "10 20 m", ""},
      {"two numbers in one token", "1.5.3 2 l\n", "l:otLine[2]"},
      {"escaped parenthesis", "(a\\)b) 5 6 l\n", "l:otLine[5 6]"},
      {"nested string ends early", "(a(b)c) 5 6 l\n", "c:otCurve[] l:otLine[5 6]"},
      {"name operand", "/GS0 gs\n", "gs:otGraphicsStateOther[]"},
      {"array empties the stack", "7 [3 2] 0 d\n", "d:otGraphicsStateOther[3 2 0]"},
      {"marked content dictionary", "/P <</MCID 0>> BDC\n", "BDC:otMarkedContentOther[]"},
      {"binary section", binary, "l:otLine[5 5]"},
      {"binary section never closed", "%%BeginBinary\n1 2 m\n3 4 l\n", ""},
      {"48 operands kept", Numbers(48) + "m\n", "m:otMove[" + Numbers(48).substr(0, Numbers(48).size() - 1) + "]"},
      {"49 operands empty the stack", Numbers(49) + "m\n", "m:otMove[]"},
      {"comment", "% 1 2 m\n3 4 l\n", "l:otLine[3 4]"},
      {"hex and empty hex strings", "<41 42> 1 <> 2 m\n", "m:otMove[1 2]"},
      {"ascii85 string with a bracket inside", "<~a>b~> 1 2 m\n", "m:otMove[1 2]"},
      {"unterminated string", "1 2 (abc m\n", ""},
      {"exponent and sign", "1e2 -.5 +3 m\n", "m:otMove[100 -0.5 3]"},
      {"word starting with a digit is dropped", "2x 3 l\n", "l:otLine[3]"},
      {"delimiter right after an operator", "1 2 l[3]0 d q/GS0 gs\n",
       "l:otLine[1 2] d:otGraphicsStateOther[3 0] q:otGraphicsStateSave[] gs:otGraphicsStateOther[]"},
      {"string right after an operator", "BT/F1 12 Tf(l m c)Tj ET\n",
       "BT:otBeginTextObject[] Tf:otNotSupported[12] Tj:otNotSupported[] ET:otEndTextObject[]"},
      {"upper-case variants and fills", "1 2 3 4 5 6 C 1 2 L 1 2 3 4 V 1 2 3 4 Y F f* 4 M W* n\n",
       "C:otCurve[1 2 3 4 5 6] L:otLine[1 2] V:otCurveV[1 2 3 4] Y:otCurveY[1 2 3 4] F:otFillPath[] "
       "f*:otFillPath[] M:otGraphicsStateOther[4] W*:otClip[] n:otPathPaintingOther[]"},
      {"transforms and rectangles", "1 0 0 1 5 5 cm 1 2 3 4 re 2 2 scale 45 rotate 3 3 translate\n",
       "cm:otConcat[1 0 0 1 5 5] re:otRectangle[1 2 3 4] scale:otScale[2 2] rotate:otRotate[45] "
       "translate:otTranslate[3 3]"},
      {"operator starting characters", "'a \"b *c @d _e\n",
       "'a:otNotSupported[] \"b:otNotSupported[] *c:otNotSupported[] @d:otNotSupported[] _e:otNotSupported[]"},
      {"control characters around a word", std::string("1 \x01m\x01 ", 6), "m:otMove[1]"},
      {"tabs and form feeds separate", std::string("1\t2\fm\x00", 6), "m:otMove[1 2]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.Text), c.Expected) << c.Name;

  // The flag makes only upper-case "C" relative; "c" stays an ordinary curve.
  EXPECT_EQ(Scan("1 2 3 4 5 6 C 1 2 3 4 5 6 c\n", true), "C:otRCurve[1 2 3 4 5 6] c:otCurve[1 2 3 4 5 6]");
}

TEST(PdfContentScanner, StackAndLineHelpers) {
  TBytesStream stream(std::string("ab\r\ncd  \n\t"));
  TContentStack scanner;
  scanner.SetStream(stream);
  // Popping an empty stack gives 0 and must not take the count below zero.
  EXPECT_EQ(scanner.Pop(), 0.0);
  EXPECT_EQ(scanner.NumberOfItems(), 0);
  scanner.Push(1);
  scanner.Push(2);
  EXPECT_EQ(scanner.Pop(), 2.0);
  // The line comes back without its end, and the LeftTrim that follows clears whatever is left of
  // "\r\n".
  EXPECT_EQ(scanner.GoToEOL(), "ab");
  scanner.LeftTrim();
  EXPECT_EQ(scanner.PeekNextChar(), 'c');
  EXPECT_EQ(scanner.GetNextChar(), 'c');
  // Blanks at the end of a line are kept.
  EXPECT_EQ(scanner.GoToEOL(), "d  ");
  scanner.LeftTrim();
  // LeftTrim stops at a tab, so the tab is still there to be read.
  EXPECT_EQ(scanner.GetNextChar(), '\t');
  EXPECT_TRUE(scanner.EndOfStream());
  // Reading past the end gives 0 and does not move the offset, which stays at the length, 10.
  EXPECT_EQ(scanner.GetNextChar(), 0);
  EXPECT_EQ(scanner.Offset(), 10);
  // Binding a stream empties the stack.
  scanner.SetStream(stream);
  // The 1 pushed at the start was never popped, so a zero count can only come from the rebinding.
  EXPECT_EQ(scanner.NumberOfItems(), 0);
}

TEST(PdfContentScanner, LongRunsAreScannedOnce) {
  // 10 MB of operands without an operator, one long comment, one long
  // string and a binary section that never closes: each is one linear pass.
  const std::string numbers = [] {
    // About two million operands, so the stack overflows and empties again and again before the
    // end.
    std::string s;
    s.reserve(10 << 20);
    while (s.size() < (10u << 20)) s += "12.5 ";
    return s;
  }();
  const std::string texts[] = {numbers, "%" + std::string(10 << 20, 'x') + "\n1 2 m\n",
                               "(" + std::string(10 << 20, 'x') + ") 1 2 m\n",
                               "%%BeginBinary\n" + std::string(10 << 20, 'q')};
  // Paired with texts by index; the first and last inputs hold no complete operator.
  const std::string expected[] = {"", "m:otMove[1 2]", "m:otMove[1 2]", ""};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Scan(texts[i]), expected[i]) << i;
  // The limit covers all four scans. One pass over 10 MB fits easily, while rescanning from each
  // position would take around 10^14 steps.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace vc::pdf
