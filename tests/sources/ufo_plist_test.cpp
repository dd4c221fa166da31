// The property-list value readers and the dictionary walker: one table of
// value elements, each read by one reader into a text, or the exact message
// of its refusal with the file and line it names.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/utils_clock.h"
#include "runtime/utils_format.h"
#include "sources/ufo_test_support.h"

namespace vc {
namespace {

// Records the pairs a walker is handed.
class TRecordingDict : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;
  // Collects the calls in the order in which they arrive, so one text shows the start, each pair
  // and the end.
  std::string fLog;

protected:
  void BeginDict() override { fLog += "begin;"; }
  void EndDict() override { fLog += "end"; }
  // Logs the key's text but only the element name of the value, so a string x under a gives
  // "a=string;". The value itself is not read.
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override {
    fLog += NodeText(aKey) + "=" + aValue.name() + ";";
  }
};

using TRead = std::function<std::string(TUFOImporter&, pugi::xml_node)>;

// One element, the reader to try on it and the outcome. As Expected may be a result or a message,
// a case that should fail needs no separate test.
struct TValueCase {
  const char* Name;
  std::string Value;  // the element, on line 3 of values.plist
  TRead Read;
  std::string Expected;  // the result, or the message
};

void PrintTo(const TValueCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

const std::string kAt = " in values.plist, line 3";

// Returns a reader with the flag fixed. It is captured by value because the reader is kept in the
// case table long after this call has returned.
TRead Integer(bool aAllowNegative) {
  return [aAllowNegative](TUFOImporter& i, pugi::xml_node n) { return std::to_string(i.ReadInteger(n, aAllowNegative)); };
}
// Accepts real as well as integer. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
// 4. The sign is judged after rounding: -0.4 becomes 0 and passes even where negatives are
// refused, while -1.5 does not.
TRead Rounded(bool aAllowNegative) {
  return [aAllowNegative](TUFOImporter& i, pugi::xml_node n) {
    return std::to_string(i.ReadRoundedInteger(n, aAllowNegative));
  };
}
const TRead kNumber = [](TUFOImporter& i, pugi::xml_node n) { return SafeFormat("%g", {i.ReadNumber(n)}); };
const TRead kString = [](TUFOImporter& i, pugi::xml_node n) { return i.ReadString(n); };
// The text has red, green, blue and alpha from 0 to 1; the result has alpha in the top byte.
// "1,0,0,1" gives FFFF0000, and 0.5 becomes 80 in hex. A component above 1 counts as 0 and is not
// cut down to 1, so "1.5,0,0,1" gives FF000000.
const TRead kColor = [](TUFOImporter& i, pugi::xml_node n) { return SafeFormat("%.8X", {i.ReadColor(n)}); };
const TRead kBitMask = [](TUFOImporter& i, pugi::xml_node n) { return SafeFormat("%.8X", {i.ReadBitMask(n)}); };
// Bit n lands in word n / 32 at position n % 32: 31 is the top bit of the first word, 32 the
// lowest bit of the second and 127 the top bit of the fourth. Four words end at 127, so 128 is
// refused even when aHigh is 200.
TRead BitSet(int32_t aLow, int32_t aHigh) {
  return [aLow, aHigh](TUFOImporter& i, pugi::xml_node n) {
    const auto w = i.ReadBitSet(n, aLow, aHigh);
    return SafeFormat("%.8X %.8X %.8X %.8X", {w[0], w[1], w[2], w[3]});
  };
}
const TRead kThreeIntegers = [](TUFOImporter& i, pugi::xml_node n) {
  // Starts with a stray 9, so a reader that appended to the list instead of replacing it would
  // print "9 1 2". With too few integers the reader throws, and the three elements are not
  // touched.
  std::vector<int32_t> list{9};
  i.ReadIntegerArray(n, list, 3);
  return SafeFormat("%d %d %d", {list[0], list[1], list[2]});
};
const TRead kNumberList = [](TUFOImporter& i, pugi::xml_node n) {
  std::vector<float> list;
  i.ReadNumberList(n, list);
  std::string text;
  for (float v : list) text += SafeFormat("%g;", {double(v)});
  return text;
};
const TRead kDate = [](TUFOImporter& i, pugi::xml_node n) {
  // In this format mm is the month and nn the minutes, so 13:05:09 has to come back from the nn
  // field.
  return TClock::Format("yyyy-mm-dd hh:nn:ss", i.ReadDateTime(n));
};
const TRead kDict = [](TUFOImporter& i, pugi::xml_node n) {
  // The walker is tied to the importer, so its refusals carry the file and line. When Process
  // throws, the log is lost and the case sees only the message.
  TRecordingDict dict(&i);
  dict.Process(n);
  return dict.fLog;
};

// The integer cases sit at the edges of 32 bits: -2147483648 is read and 2147483648 is refused.
// For strings, the outer blanks are trimmed and each line break, whether LF, CR or both, becomes
// CR LF.
const std::vector<TValueCase> kValueCases = {
    {"DictPairs", "<dict><key>a</key><string>x</string><key>b</key><array/></dict>", kDict, "begin;a=string;b=array;end"},
    {"EmptyDict", "<dict/>", kDict, "begin;end"},
    {"OddDict", "<dict><key>a</key></dict>", kDict, "Not an even number of nodes in dict" + kAt},
    {"DictFirstChildString", "<dict><string>a</string><string>b</string></dict>", kDict, "key not found" + kAt},
    {"NotADict", "<array/>", kDict, "dict not found" + kAt},
    {"RealTwoAndAHalf", "<real>2.5</real>", Rounded(false), "2"},
    {"RealThreeAndAHalf", "<real>3.5</real>", Rounded(false), "4"},
    {"RealNearZeroNotNegative", "<real>-0.4</real>", Rounded(false), "0"},
    {"RealNegativeRefused", "<real>-1.5</real>", Rounded(false), "Negative integer value not allowed: real - -1.5" + kAt},
    {"RoundedInteger", "<integer>-7</integer>", Rounded(true), "-7"},
    {"RoundedRefusesString", "<string>1</string>", Rounded(true), "Expecting an integer or real: string - 1" + kAt},
    {"IntegerFromReal", "<real>3</real>", Integer(true), "Expecting an integer: real - 3" + kAt},
    {"IntegerNegativeRefused", "<integer>-1</integer>", Integer(false), "Negative integer value not allowed: integer - -1" + kAt},
    {"IntegerTwoToThe31Refused", "<integer>2147483648</integer>", Integer(true), "Expecting a value: integer - 2147483648" + kAt},
    {"IntegerLowest", "<integer>-2147483648</integer>", Integer(true), "-2147483648"},
    {"IntegerText", "<integer>12a</integer>", Integer(true), "Expecting a value: integer - 12a" + kAt},
    {"RealHugeRounded", "<real>3e9</real>", Rounded(true), "Expecting a value: real - 3e9" + kAt},
    {"NumberNaNRefused", "<real>nan</real>", kNumber, "Expecting a value: real - nan" + kAt},
    {"NumberOverflowRefused", "<real>1e400</real>", kNumber, "Expecting a value: real - 1e400" + kAt},
    {"NumberFromInteger", "<integer>12</integer>", kNumber, "12"},
    {"NumberFromString", "<string>1</string>", kNumber, "Expecting a value: string - 1" + kAt},
    {"BitSetOutOfRange", "<array><integer>3</integer><integer>16</integer></array>", BitSet(0, 15),
     "Bit number out of range: 16" + kAt},
    {"BitSetWords", "<array><integer>31</integer><integer>32</integer><integer>127</integer></array>", BitSet(0, 127),
     "80000000 00000001 00000000 80000000"},
    {"BitSetBoundAbove127", "<array><integer>128</integer></array>", BitSet(0, 200), "Bit number out of range: 128" + kAt},
    {"BitSetNotArray", "<integer>1</integer>", BitSet(0, 15), "Expecting bit numbers: integer - 1" + kAt},
    {"BitMask", "<array><integer>0</integer><integer>31</integer></array>", kBitMask, "80000001"},
    {"BitMaskNegative", "<array><integer>-1</integer></array>", kBitMask,
     "Negative integer value not allowed: integer - -1" + kAt},
    {"ColorOpaqueRed", "<string>1,0,0,1</string>", kColor, "FFFF0000"},
    {"ColorComponentAboveOne", "<string>1.5,0,0,1</string>", kColor, "FF000000"},
    {"ColorHalves", "<string> 0.5 , 0.25,1,0.5</string>", kColor, "808040FF"},
    {"ColorThreeParts", "<string>1,0,0</string>", kColor, "Expecting a value: string - 1,0,0" + kAt},
    {"StringCrLf", "<string>  two\nwords </string>", kString, "two\r\nwords"},
    {"StringLineBreaks", "<string>a\r\nb\rc</string>", kString, "a\r\nb\r\nc"},
    {"StringFromInteger", "<integer>1</integer>", kString, "Expecting a string: integer - 1" + kAt},
    {"IntegerArray", "<array><integer>1</integer><integer>2</integer><integer>3</integer></array>", kThreeIntegers,
     "1 2 3"},
    {"IntegerArrayShort", "<array><integer>1</integer></array>", kThreeIntegers, "Expecting 3 integers" + kAt},
    {"IntegerArrayNotArray", "<dict/>", kThreeIntegers, "Expecting array of integers: dict - " + kAt},
    {"NumberList", "<string>1 -2.5  3e2</string>", kNumberList, "1;-2.5;300;"},
    {"NumberListBad", "<string>1 x</string>", kNumberList, "Expecting a value: string - 1 x" + kAt},
    {"DateTime", "<string>2020/02/29 13:05:09</string>", kDate, "2020-02-29 13:05:09"},
    {"DateTimeNoLeapDay", "<string>2021/02/29 13:05:09</string>", kDate,
     "'2021/02/29 13:05:09' is not a valid date and time" + kAt},
    {"DateTimeNotString", "<integer>1</integer>", kDate, "Expecting a string: integer - 1" + kAt},
};

class PlistValues : public ::testing::TestWithParam<TValueCase> {};

TEST_P(PlistValues, ReadOrRefuse) {
  const TValueCase& c = GetParam();
  testing::TUFOFixture f;
  const std::string path = f.Ufo() + "/values.plist";
  testing::WriteText(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + c.Value +
                               "\n</plist>\n");
  // Must live as long as the node given to the reader, because pugixml nodes only point into their
  // document.
  pugi::xml_document doc;
  // Stands outside the try block, so a document that fails to load breaks the test instead of
  // passing for a reader's refusal.
  f.importer.LoadDocument(path, doc);
  std::string result;
  try {
    // The document element is plist, and its first child is the value under test.
    result = c.Read(f.importer, doc.document_element().first_child());
  } catch (const Exception& e) {
    result = e.Message();
  }
  EXPECT_EQ(result, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlistValues, ::testing::ValuesIn(kValueCases),
                         [](const ::testing::TestParamInfo<TValueCase>& aInfo) { return aInfo.param.Name; });

TEST(PlistValues, TrueTextAndRange) {
  // Only the exact lower-case text counts as true; there is no folding of case and no reading of
  // numbers.
  EXPECT_TRUE(TBaseXML::IsTrueText("true"));
  EXPECT_FALSE(TBaseXML::IsTrueText("True"));
  EXPECT_FALSE(TBaseXML::IsTrueText("1"));
  testing::TUFOFixture f;
  // The upper bound belongs to the range, and an accepted value is returned unchanged.
  EXPECT_EQ(f.importer.CheckRange(5, 0, 5), 5);
  try {
    f.importer.CheckRange(6, 0, 5);
    ADD_FAILURE() << "out of range accepted";
  } catch (const EUFOException& e) {
    // No node is passed here, so the message ends after the range, without a file or line.
    EXPECT_EQ(e.Message(), "Integer out of range: 6 [0-5]");
  }
}

// A walker that is not the importer raises the general exception class,
// without a file; the importer's messages use EUFOException.
TEST(PlistValues, ExceptionClassIsTheCallers) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<real>x</real>"));
  // A plain reader with no importer behind it, so it knows no file name to add to the message.
  TBaseXML reader;
  try {
    reader.ReadNumber(doc.first_child());
    ADD_FAILURE() << "read";
  } catch (const EUFOException&) {
    // The handler for the importer's class comes first because the general class would catch it
    // too, and the wrong type would then go unnoticed.
    ADD_FAILURE() << "a plain reader raised the importer's class";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Expecting a value: real - x");
  }
}

}  // namespace
}  // namespace vc
