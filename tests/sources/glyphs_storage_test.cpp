// The .glyphs writer's value tree: every value kind, the quoting and
// escapes the readers accept, the number pattern and the key order, as the
// exact text a dictionary renders.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/name_data_types.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_exceptions.h"
#include "sources/glyphs_decompiler.h"
#include "sources/glyphs_storage.h"
#include "sources/glyphs_writer_test_support.h"

namespace vc {
namespace {

// Renders small value trees and compares the exact text. A row's Fill puts entries into a fresh
// dictionary, Export writes them out, and Bars turns the result into the form that Text is written
// in. A new row in kTextCases becomes a test of its own without further code. The plain tests at
// the end cover what a row can't express: a raised exception, the line breaks of the finished
// file, and lists filled with rendered entries.
struct TTextCase {
  const char* Name;
  std::function<void(TGlyphsDictionaryBase&)> Fill;
  std::string Text;  // the dictionary's text with "|" for CR LF
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TTextCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const TTextCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

using testing::Bars;

class GlyphsText : public ::testing::TestWithParam<TTextCase> {};

TEST_P(GlyphsText, RendersTheDictionary) {
  TGlyphsDictionaryBase dict;
  GetParam().Fill(dict);
  std::string text;
  dict.Export(text);
  // Bars replaces only CR LF, so a bare LF inside a value stays visible as \n in the expected
  // text.
  EXPECT_EQ(Bars(text), GetParam().Text);
  // Rendering again gives the same text.
  std::string again;
  dict.Export(again);
  EXPECT_EQ(again, text);
}

// For single-precision values, which AddPair's double rows don't cover. The dictionary takes the
// entry over, so the returned pointer is only borrowed from it.
TGlyphsStorageDoubles* Doubles(TGlyphsDictionaryBase& d, const char* aKey, std::vector<float> aValues, bool aTuple) {
  auto* entry = d.Add(std::make_unique<TGlyphsStorageDoubles>(aKey));
  entry->fValues = std::move(aValues);
  entry->fAsTuple = aTuple;
  return entry;
}

const TTextCase kTextCases[] = {
    {"EmptyDictionary", [](TGlyphsDictionaryBase&) {}, "{|}"},
    {"EmptyListOfDictionaries", [](TGlyphsDictionaryBase& d) { d.AddList("a"); }, "{|a = (||);|}"},
    {"EmptyNodeList", [](TGlyphsDictionaryBase& d) { d.Add(std::make_unique<TGlyphsStorageNodes>("nodes")); },
     "{|nodes = (||);|}"},
    {"EmptyIntegerListAndTuple",
     [](TGlyphsDictionaryBase& d) {
       // With no items the list form still breaks the line after its bracket, giving "(|)", while
       // the tuple form closes at once as "()".
       TIntegerList none;
       d.AddPair("list", none, false);
       d.AddPair("tuple", none, true);
     },
     "{|list = (|);|tuple = ();|}"},
    {"EmptyString", [](TGlyphsDictionaryBase& d) { d.AddPair("s", ""); }, "{|s = \"\";|}"},
    {"EmptyStringList", [](TGlyphsDictionaryBase& d) { d.AddNameValueStrings("n", {}); },
     "{|name = n;|value = (|);|}"},
    {"BareNames",
     [](TGlyphsDictionaryBase& d) {
       d.AddPair("a", "A.sc_2/x");
       d.AddPair("b", "wght");
     },
     "{|a = A.sc_2/x;|b = wght;|}"},
    {"QuotedByTheOldRule",
     [](TGlyphsDictionaryBase& d) {
       // A hyphen, a blank, "#", ";" or a leading digit forces quotes. A digit further in does
       // not: "A.sc_2/x" in the row above stays bare.
       d.AddPair("a", "x-height");
       d.AddPair("b", "a b");
       d.AddPair("c", "#x");
       d.AddPair("d", "1abc");
       d.AddPair("e", "a;b");
     },
     "{|a = \"x-height\";|b = \"a b\";|c = \"#x\";|d = \"1abc\";|e = \"a;b\";|}"},
    {"QuotedForTheReaders",
     [](TGlyphsDictionaryBase& d) {
       d.AddPair("a", "a,b");
       d.AddPair("b", "a\"b");
       // The two UTF-8 bytes of one letter are written unchanged; being outside ASCII only brings
       // the quotes.
       d.AddPair("c", "\xC3\xA9");
       d.AddPair("d", "a\\b");
       d.AddPair("e", "one\ntwo");
       d.AddPair("f", "it's");
       d.AddPair("g", "@class");
       d.AddPair("h", "[x]");
     },
     "{|a = \"a,b\";|b = \"a\\\"b\";|c = \"\xC3\xA9\";|d = \"a\\\\b\";|e = \"one\ntwo\";|f = \"it's\";|"
     "g = \"@class\";|h = \"[x]\";|}"},
    {"AlwaysQuoted",
     [](TGlyphsDictionaryBase& d) {
       // Unlike AddPair, this quotes even a plain word such as "x". Backslashes and quotes inside
       // are escaped the same way.
       d.AddPairBackslash("a", "sub a by b;");
       d.AddPairBackslash("b", "x");
       d.AddPairBackslash("c", "\\Uacute \"q\"");
     },
     "{|a = \"sub a by b;\";|b = \"x\";|c = \"\\\\Uacute \\\"q\\\"\";|}"},
    {"KeysByTheSameRule",
     [](TGlyphsDictionaryBase& d) {
       // Keys are sorted by their raw text, not by the quoted form. A quote (0x22) sorts before
       // "." (0x2E), so sorting the written text would put "400" ahead of .formatVersion.
       d.AddPair("400", 1);
       d.AddPair(".formatVersion", 3);
       d.AddPair("Variable Font", 2);
     },
     "{|.formatVersion = 3;|\"400\" = 1;|\"Variable Font\" = 2;|}"},
    {"KeyOrder",
     [](TGlyphsDictionaryBase& d) {
       // The order is by character code: "." 0x2E, "2" 0x32, "A" 0x41, "L" 0x4C, "n" 0x6E.
       // Capitals therefore come before small letters, and the first key added ends up last.
       d.AddPair("name", 1);
       d.AddPair("Location", 2);
       d.AddPair("Axis", 3);
       d.AddPair("2", 4);
       d.AddPair(".a", 5);
     },
     "{|.a = 5;|\"2\" = 4;|Axis = 3;|Location = 2;|name = 1;|}"},
    {"EqualKeysKeepTheirOrder",
     [](TGlyphsDictionaryBase& d) {
       // A repeated key adds another entry and replaces nothing, so the sort has to be stable: b
       // keeps 1, 3, 5.
       d.AddPair("b", 1);
       d.AddPair("a", 2);
       d.AddPair("b", 3);
       d.AddPair("a", 4);
       d.AddPair("b", 5);
     },
     "{|a = 2;|a = 4;|b = 1;|b = 3;|b = 5;|}"},
    {"KeysInUtf16Order",
     [](TGlyphsDictionaryBase& d) {
       // U+FF21 is the single unit FF21, and U+1F600 starts with D83D, which is smaller and goes
       // first. Comparing the UTF-8 bytes would reverse them, as EF is below F0.
       d.AddPair("\xEF\xBC\xA1", 1);      // U+FF21
       d.AddPair("\xF0\x9F\x98\x80", 2);  // U+1F600, a surrogate pair
     },
     "{|\"\xF0\x9F\x98\x80\" = 2;|\"\xEF\xBC\xA1\" = 1;|}"},
    {"MasterIds",
     [](TGlyphsDictionaryBase& d) {
       // Three digits are a minimum width: 5 is padded to m005, while 1234 keeps all four.
       d.AddMasterID("a", 0);
       d.AddMasterID("b", 5);
       d.AddMasterID("c", 123);
       d.AddMasterID("d", 1234);
     },
     "{|a = m000;|b = m005;|c = m123;|d = m1234;|}"},
    {"Numbers",
     [](TGlyphsDictionaryBase& d) {
       // At most three decimals are written, and trailing zeros go together with a bare decimal
       // point.
       d.AddPair("a", 2.0);
       d.AddPair("b", 400.0);
       d.AddPair("c", 1.0 / 3);
       d.AddPair("d", -12.25);
       // Rounds to zero and must lose its sign too, or the text would read "-0". Row h checks the
       // same for a negative zero.
       d.AddPair("e", -0.0004);
       d.AddPair("f", 0.0005);
       d.AddPair("g", 2.0005);
       d.AddPair("h", -0.0);
       // Rounding carries into the whole part: 0.9996 becomes 1.000 and is written as 1.
       d.AddPair("i", 0.9996);
       d.AddPair("j", -1234567.8915);
       d.AddPair("k", 1e-9);
     },
     "{|a = 2;|b = 400;|c = 0.333;|d = -12.25;|e = 0;|f = 0.001;|g = 2.001;|h = 0;|i = 1;|j = -1234567.892;|"
     "k = 0;|}"},
    {"SinglePrecisionLists",
     [](TGlyphsDictionaryBase& d) {
       // 0.1f widened to double is about 0.10000000149; the three-decimal rounding brings it back
       // to 0.1.
       Doubles(d, "list", {0.1f, 2.0f}, false);
       Doubles(d, "tuple", {1.5f, 0.5f}, true);
       d.AddTuple2("pair", 12, -30);
     },
     "{|list = (|0.1,|2|);|pair = (12,-30);|tuple = (1.5,0.5);|}"},
    {"IntegerListOverLines",
     [](TGlyphsDictionaryBase& d) { d.AddNameValueBits("fsType", 0x0Cu); }, "{|name = fsType;|value = (|2,|3|);|}"},
    {"NoBitsSet", [](TGlyphsDictionaryBase& d) { d.AddNameValueBits("fsType", 0); }, "{|name = fsType;|value = (|);|}"},
    {"StringListItemsQuoted",
     [](TGlyphsDictionaryBase& d) { d.AddNameValueStrings("glyphOrder", {"A", "a-cy", ".notdef"}); },
     "{|name = glyphOrder;|value = (|A,|\"a-cy\",|.notdef|);|}"},
    {"NestedDictionaryAndList",
     [](TGlyphsDictionaryBase& d) {
       d.AddPairDict("attr")->AddPair("mask", 1);
       TGlyphsStorageList* list = d.AddList("l");
       // List items are separated by a comma and a line break, with no comma after the last. The
       // second, empty dictionary still takes its place as "{|}".
       list->AddDict()->AddPair("x", 1);
       list->AddDict();
     },
     "{|attr = {|mask = 1;|};|l = (|{|x = 1;|},|{|}|);|}"},
    {"BooleansTagsAndOptionals",
     [](TGlyphsDictionaryBase& d) {
       d.AddPair("t", true);
       d.AddPair("f", false);
       // The tag is filled up with blanks to four characters, and those blanks then force the
       // quotes.
       d.AddPair("tag", TTag("wg"));
       // An optional pair is left out when its value equals the given default, so o1 vanishes and
       // o2 (6 against 5) is written.
       d.AddPairOptional("o1", 5, 5);
       d.AddPairOptional("o2", 6, 5);
       // Empty text is left out here, whereas AddPair writes it as "".
       d.AddPairOptional("o3", std::string());
       d.AddPairOptional("o4", 1.5, 1.5);
       d.AddPairOptional("o5", TVarCoordinates{});
       d.AddPairOptional("o6", TVarCoordinates{100.0f, 0.25f});
     },
     "{|f = 0;|o2 = 6;|o6 = (|100,|0.25|);|t = 1;|tag = \"wg  \";|}"},
    {"Dates",
     [](TGlyphsDictionaryBase& d) {
       d.AddDateTime("a", LongDateTimeToDateTime(0));
       // 3786912000 is 43830 days of 86400 seconds, and 3661 adds one hour, one minute and one
       // second.
       d.AddDateTime("b", LongDateTimeToDateTime(3786912000LL + 3661));  // 2024-01-01 01:01:01
       // Days counted from 1899-12-30, with the time as a fraction: .5 is noon.
       d.AddDateTime("c", 45658.5);                                       // 2025-01-01 12:00:00
     },
     "{|a = \"1904-01-01 00:00:00\";|b = \"2024-01-01 01:01:01\";|c = \"2025-01-01 12:00:00\";|}"},
    {"ListValuesByLanguage",
     [](TGlyphsDictionaryBase& d) {
       TSingleNameList names;
       // 1033 is written as dflt and not as a language of its own; 1031 becomes deu. The expected
       // text has no entry for 1041.
       names.AddName(1033, "Sans");
       names.AddName(1031, "Grotesk");
       names.AddName(1041, "J");
       TGlyphsStorageList* list = d.AddList("properties");
       list->AddDictValues("familyNames", names);
       // An empty name list adds no dictionary at all, and neither does the empty value below.
       list->AddDictValues("none", TSingleNameList());
       list->AddDictValue("designerURL", "https://x.example/a b");
       list->AddDictValue("empty", "");
     },
     "{|properties = (|{|key = familyNames;|values = (|{|language = dflt;|value = Sans;|},|{|language = deu;|"
     "value = Grotesk;|}|);|},|{|key = designerURL;|value = \"https://x.example/a b\";|}|);|}"},
};

// gtest accepts only letters, digits and underscores in these names, and they must be unique,
// which binds the Name of a new row.
INSTANTIATE_TEST_SUITE_P(Cases, GlyphsText, ::testing::ValuesIn(kTextCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The plain tests run as GlyphsText, the rows as Cases/GlyphsText, so a filter of GlyphsText.*
// skips the table.
TEST(GlyphsText, NumbersThatAreNotFiniteRaise) {
  EXPECT_THROW(GlyphsFloatToStr(std::numeric_limits<double>::quiet_NaN()), FontException);
  EXPECT_THROW(GlyphsFloatToStr(std::numeric_limits<double>::infinity()), FontException);
}

TEST(GlyphsText, FileTextMakesEveryLineBreakCrLf) {
  // A lone LF and a lone CR each become CR LF, even inside quotes, but an existing CR LF must
  // count as one break and not be doubled.
  EXPECT_EQ(GlyphsFileText("{\r\na = \"x\ny\rz\r\n\";\r\n}"), "{\r\na = \"x\r\ny\r\nz\r\n\";\r\n}");
  EXPECT_EQ(GlyphsFileText("{\r\n}"), "{\r\n}");
}

TEST(GlyphsText, RenderedListEntriesReadAsKeptOnes) {
  TGlyphsDictionaryBase kept, rendered;
  TGlyphsStorageList* a = kept.AddList("glyphs");
  TGlyphsStorageList* b = rendered.AddList("glyphs");
  for (const char* name : {"b", "a"}) {
    a->AddDict()->AddPair("glyphname", name);
    auto dict = std::make_unique<TGlyphsDictionaryBase>();
    dict->AddPair("glyphname", name);
    // The dictionary is moved into the call, so it has to be complete by then; a kept entry can
    // still be filled after AddDict.
    b->AddRendered(std::move(dict));
  }
  std::string t1, t2;
  kept.Export(t1);
  rendered.Export(t2);
  EXPECT_EQ(t1, t2);
  // Equal texts alone would also pass if both lists came out empty; the count shows that rendered
  // entries are still counted.
  EXPECT_EQ(b->Count(), 2);
}

}  // namespace
}  // namespace vc
