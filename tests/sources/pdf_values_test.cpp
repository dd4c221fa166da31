// PDF object syntax: values read at a byte index (numbers, references,
// strings, names, arrays, dictionaries, streams), the keyed lookups and
// the small readers the document loader builds on.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf_test_support.h"
#include "runtime/utils_exceptions.h"
#include "sources/ps_document_values.h"

namespace vc::pdf {
namespace {

// The dump of the value at index 0 and the index after it ("dump@end"),
// "!" for a value that fails, or the error message.
std::string Read(const std::string& aText) {
  TBytesStream stream(aText);
  int64_t offset = 0;
  TObjectValue value;
  try {
    // Failure comes in two forms: false for text that is no value, and an exception for a number
    // out of range.
    if (!ReadValue(stream, offset, value)) return "!";
  } catch (const EReadException& e) {
    return std::string("error: ") + e.what();
  }
  // The end index shows how much was consumed, for instance that "12  0 R" was read as the number
  // 12 and not as a reference.
  return test::DumpPdfValue(value) + "@" + std::to_string(offset);
}

// Nested(2, "7") is "[[7]]". It probes the depth limit: 64 levels are read, 65 make the whole
// value fail.
std::string Nested(int aDepth, const std::string& aInner) {
  return std::string(static_cast<size_t>(aDepth), '[') + aInner + std::string(static_cast<size_t>(aDepth), ']');
}

TEST(PdfValues, ValueTable) {
  struct Case {
    std::string Text;
    std::string Expected;
  };
  // A reference needs single blanks between its parts and a proper end after "R"; otherwise just
  // the first number is taken. The whole part of a number must fit in 32 bits, even if a fraction
  // follows. A dictionary entry whose value cannot be read is kept as "?" and ends the dictionary
  // there. In the stream case with "\r\n", the dictionary ends at 16 and the data starts at 25;
  // the end index stays at 16, because the data is located but not read. A lone "\r" after
  // "stream" is not accepted, so the value stays a dictionary.
  const Case cases[] = {
      // numbers and references
      {"12 0 R", "12 0 R@6"},
      {"12  0 R", "12@2"},
      {"12 0\nR", "12@2"},
      {"12 0 Rx", "12@2"},
      {"-1.5", "-1.5@4"},
      {".25 ", "0.25@3"},
      {"4.", "4.0@2"},
      {"-.5", "-0.5@3"},
      {"-", "!"},
      {".", "!"},
      {"+1", "!"},
      {"1.5.3", "5.3@5"},
      {"595.2755905512", "595.2755905512@14"},
      {"0.1234567890123456789012345", "0.1234567890123@27"},
      {"2147483647", "2147483647@10"},
      {"-2147483648", "-2147483648@11"},
      {"2147483648", "error: Number too large at offset 0"},
      {"12345678901", "error: Number too large at offset 0"},
      {"12345678901.5", "error: Number too large at offset 0"},
      {"<< /A 12345678901 >>", "error: Number too large at offset 6"},
      // strings and names
      {"()", "()@2"},
      {"(a(b)c)", "(a(b)c)@7"},
      {"(a\\)b)", "(a\\)@4"},
      {"<48656C6C6F>", "(48656C6C6F)@12"},
      {"(cut", "(cut)@4"},
      {"/Name/Next", "/Name@5"},
      {"/ x", "!"},
      {"true false", "true@4"},
      {"false", "false@5"},
      {"tru", "!"},
      {"null", "null@4"},
      {"nul", "!"},
      // arrays
      {"[1 2.5 /N (s) [3] <</K true>> 4 0 R]", "[1 2.5 /N (s) [3] <</K true>> 4 0 R]@36"},
      {"[]", "[]@2"},
      {"[1 % note\n2]", "[1 ?]@3"},
      {"[1 2", "[1 2]@4"},
      {Nested(64, "7"), Nested(64, "7") + "@" + std::to_string(64 * 2 + 1)},
      {Nested(65, "7"), "!"},
      {"<< /A " + Nested(65, "") + " /B 1 >>", "!"},
      // dictionaries and streams
      {"<< /Type /Page /Parent 3 0 R /Rotate 0 >>", "<</Type /Page /Parent 3 0 R /Rotate 0>>@41"},
      {"<< /A 1 /B null /C 2 >>", "<</A 1 /B null /C 2>>@23"},
      {"<< /A 1 /B nul /C 2 >>", "<</A 1 /B ?>>@11"},
      {"<</A<</B 1>>/C[]>>", "<</A <</B 1>> /C []>>@18"},
      {"<< % comment\n/A 1 >>", "<</A 1>>@20"},
      {"<< /Length 10 >>\nstream\r\n0123456789", "<</Length 10>>stream@25@16"},
      {"<< /Length 10 >>\nstream\n0123456789", "<</Length 10>>stream@24@16"},
      {"<< /Length 10 >>\nstream\r0123456789", "<</Length 10>>@16"},
      {"<< /Length 10 >> streamx\n", "<</Length 10>>@16"},
      {"<< /A 1", "<</A 1>>@7"},
      {"<< /A /B /C (x) /A [1] /A [2] >>", "<</A /B /C (x) /A [1] /A [2]>>@32"},
  };
  // The cut keeps the deeply nested cases from flooding a failure message.
  for (const Case& c : cases) EXPECT_EQ(Read(c.Text), c.Expected) << c.Text.substr(0, 60);
}

// Takes the place of a document for integer lookups that follow references. It returns a pointer
// into its own map, so the resolver must outlive any use of the result.
class TMapResolver : public IPdfObjectResolver {
public:
  std::map<int32_t, TObjectValue> Objects;
  const TObjectValue* ResolveObject(const TObjectInfo& aObject) override {
    const auto it = Objects.find(aObject.ObjectID);
    // The test groups as (not found or generation not 0), so the iterator is not dereferenced when
    // it is at the end.
    return it == Objects.end() || aObject.GenerationID != 0 ? nullptr : &it->second;
  }
};

TEST(PdfValues, DictionaryLookups) {
  // Repeated keys stay as separate entries. The typed lookups below skip entries of another type,
  // and which of the matching ones wins depends on the lookup.
  TBytesStream stream(std::string("<< /Type /Page /Parent 3 0 R /Rotate 0 /Type /Pages /K [1] /K [2] /K /Name "
                                  "/D << /X 1 >> /D << /Y 2 >> /N null /L 7 0 R /M 8 0 R /Z 9 1 R >>"));
  int64_t offset = 0;
  TObjectValue value;
  // Must stop the test on failure, as the dictionary is dereferenced next.
  ASSERT_TRUE(ReadValue(stream, offset, value));
  const TDictionary& d = *value.ValueDictionary();
  // The dictionary refers to the very stream it was read from, not to a copy.
  EXPECT_EQ(&d.DocumentStream(), &stream);

  std::string name = "old";
  EXPECT_TRUE(d.ValueAsName("Type", name));
  EXPECT_EQ(name, "Pages");  // the last name entry
  EXPECT_TRUE(d.ValueAsName("K", name));
  EXPECT_EQ(name, "Name");
  // Keys are case-sensitive, and a failed name lookup clears the output.
  EXPECT_FALSE(d.ValueAsName("type", name));
  EXPECT_EQ(name, "");

  // Starts from a value that is neither result, so that the reset to {-1, -1} on failure is
  // visible.
  TObjectInfo ref{5, 5};
  EXPECT_TRUE(d.ValueAsIndirectReference("Parent", ref));
  EXPECT_EQ(ref, (TObjectInfo{3, 0}));
  EXPECT_FALSE(d.ValueAsIndirectReference("Rotate", ref));
  EXPECT_EQ(ref, (TObjectInfo{-1, -1}));

  const TArrayObject* array = nullptr;
  EXPECT_TRUE(d.ValueAsArray("K", array));  // the first array entry
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->Values(0).ValueNumeric.ValueAsInteger, 1);
  EXPECT_FALSE(d.ValueAsArray("N", array));
  // A failed array lookup leaves the caller's pointer as it was, unlike the dictionary lookup
  // below, which sets it to null.
  EXPECT_EQ(array->Values(0).ValueNumeric.ValueAsInteger, 1);

  const TDictionary* sub = &d;
  EXPECT_TRUE(d.ValueAsDictionary("D", sub));
  ASSERT_NE(sub, nullptr);
  // The last dictionary entry wins, as for names, while for arrays it is the first.
  EXPECT_EQ(sub->Entries(0).Key(), "Y");
  EXPECT_FALSE(d.ValueAsDictionary("N", sub));
  EXPECT_EQ(sub, nullptr);

  TMapResolver resolver;
  // Two values in one text: object 7 is the 42 at index 0, object 8 the string at index 3.
  TBytesStream objects(std::string("42 (text)"));
  int64_t o = 0;
  ASSERT_TRUE(ReadValue(objects, o, resolver.Objects[7]));
  o = 3;
  ASSERT_TRUE(ReadValue(objects, o, resolver.Objects[8]));
  int32_t n = -5;
  EXPECT_TRUE(d.ValueAsInteger("Rotate", n, resolver));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(d.ValueAsInteger("L", n, resolver));  // resolved
  EXPECT_EQ(n, 42);
  // Reset so that the final check proves the three failed lookups left n alone.
  n = -5;
  EXPECT_FALSE(d.ValueAsInteger("M", n, resolver));  // a string
  EXPECT_FALSE(d.ValueAsInteger("Z", n, resolver));  // no such generation
  EXPECT_FALSE(d.ValueAsInteger("N", n, resolver));  // null counts as absent
  EXPECT_EQ(n, -5);
}

TEST(PdfValues, Readers) {
  // One text is read through the shared index i. From the comment at 35 onwards each call starts
  // where the one before stopped, so the steps cannot be reordered.
  TBytesStream s(std::string("12 0 obj\n<< /Root 1 0 R /RootX 2 >>%c\r \tx abc/Nm 5 0 R"));
  int64_t i = 0;
  TObjectInfo info;
  EXPECT_TRUE(ReadObjectHeader(s, i, info));
  EXPECT_EQ(info, (TObjectInfo{12, 0}));
  EXPECT_EQ(i, 8);
  // The key must end where the name ends: /RootX is not /Root.
  int64_t k = i;
  EXPECT_TRUE(FindDictionaryKey(s, k, "/RootX"));
  // On success the index is left on the slash of the key, not after it.
  EXPECT_EQ(k, 24);
  k = i;
  EXPECT_TRUE(FindDictionaryKey(s, k, "/Root"));
  EXPECT_EQ(k, 12);
  k = 20;
  // "/Roo" is only the start of a longer name. A failed search does not move the index.
  EXPECT_FALSE(FindDictionaryKey(s, k, "/Roo"));
  EXPECT_EQ(k, 20);
  TBytesStream only(std::string("<< /A << /RootX 1 >> /Root 2 >>"));
  k = 0;
  EXPECT_TRUE(FindDictionaryKey(only, k, "/Root"));
  // The search passes the longer /RootX at 9 and goes on to the key at 21.
  EXPECT_EQ(k, 21);

  // The last argument picks the direction, true being forwards. Start positions outside the stream
  // are clamped, so -40 searches from 0 and 1000 from the end.
  EXPECT_EQ(FindInStream(s, 0, "obj", true), 5);
  EXPECT_EQ(FindInStream(s, -40, "12", true), 0);
  EXPECT_EQ(FindInStream(s, 1000, "R", false), s.GetSize() - 1);
  EXPECT_EQ(FindInStream(s, 10, "obj", false), 5);
  // The match at 5 lies after the start, so a backward search from 4 misses it.
  EXPECT_EQ(FindInStream(s, 4, "obj", false), -1);
  EXPECT_EQ(FindInStream(s, 0, "missing", true), -1);
  EXPECT_TRUE(MatchAt(s, 3, "0 obj"));
  EXPECT_FALSE(MatchAt(s, s.GetSize() - 1, "R "));

  i = 35;
  EXPECT_TRUE(SkipComment(s, i));
  // The comment ends before the "\r", which is left for the whitespace calls.
  EXPECT_EQ(i, 37);
  // SkipSpace does not accept "\r". SkipWhitespace takes the whole run "\r \t" at once and returns
  // false when there is nothing to skip.
  EXPECT_FALSE(SkipSpace(s, i));
  EXPECT_TRUE(SkipWhitespace(s, i));
  EXPECT_FALSE(SkipWhitespace(s, i));
  std::string text;
  EXPECT_TRUE(ReadPrintableText(s, i, text, 1));
  EXPECT_EQ(text, "x");
  EXPECT_TRUE(SkipSpace(s, i));
  EXPECT_TRUE(ReadToken(s, i, text));
  // A token ends at the slash, so the name that follows is left to ReadName, which returns it
  // without the slash.
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(ReadName(s, i, text));
  EXPECT_EQ(text, "Nm");
  EXPECT_TRUE(ReadIndirectReference(s, i, info));
  EXPECT_EQ(info, (TObjectInfo{5, 0}));
  EXPECT_EQ(i, s.GetSize());
  EXPECT_FALSE(ReadToken(s, i, text));

  TBytesStream digits(std::string("007x 99999999999"));
  i = 0;
  int32_t n = 0;
  EXPECT_TRUE(ReadDigits(digits, i, n));
  EXPECT_EQ(n, 7);
  // i now stands on "x": no digit, so the result is false. Too many digits, as at index 5, throw
  // instead.
  EXPECT_FALSE(ReadDigits(digits, i, n));
  i = 5;
  EXPECT_THROW(ReadDigits(digits, i, n), EReadException);
}

TEST(PdfValues, StreamDataMustLieInTheFile) {
  TBytesStream s(std::string("<< /Length 4 >>\nstream\nabcd"));
  int64_t i = 0;
  TObjectValue value;
  ASSERT_TRUE(ReadValue(s, i, value));
  TMemoryStream data;
  // The length comes from the caller, not from the dictionary. The data starts at 23, so 4 bytes
  // end exactly at the file size of 27, and 5 would pass it.
  CopyStreamData(s, value, 4, data);
  EXPECT_EQ(test::TextOf(data), "abcd");
  try {
    CopyStreamData(s, value, 5, data);
    FAIL() << "no error";
  } catch (const EReadException& e) {
    EXPECT_STREQ(e.what(), "Stream extends past the end of the file at offset 23");
  }
}

}  // namespace
}  // namespace vc::pdf
