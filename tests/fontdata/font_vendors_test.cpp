/*
 * Exercises a table that maps four-character vendor IDs to names, filled from text, a file, a
 * stream or single additions. A load discards earlier rows, takes the usable lines and then lays
 * fixed rows over them, so a fixed name beats a loaded one. Lookups compare the ID exactly, while
 * the sort order ignores case.
 */
#include "fontdata/font_vendors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "reference_test_support.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

TEST(FontVendors, ParsesLines) {
  TFontVendors vendors;
  // Four IDs survive: ZZZZ, AB, QM and ABCD. The byte order mark must go first, or the first
  // comment line would not start with its semicolon.
  vendors.LoadFromText(
      "\xEF\xBB\xBF; Registered vendors\n"
      "ZZZZ\tLast &amp; Co &amp; Sons\n"
      "AB    Two letters\n"
      "nospace\n"
      "  ; indented comment\n"
      "QM  \tSomeone else\n"
      "ABCD\tFirst name\n"
      "ABCD\tSecond name\n");
  // Only the first entity is decoded; the second stays as written.
  EXPECT_EQ(vendors.GetVendor("ZZZZ"), "Last & Co &amp; Sons");
  EXPECT_EQ(vendors.GetVendor("AB  "), "Two letters");
  // Stored IDs are padded with blanks to four characters, but the lookup does not pad its
  // argument.
  EXPECT_EQ(vendors.GetVendor("AB"), "");
  EXPECT_EQ(vendors.GetVendor("ABCD"), "Second name");
  EXPECT_EQ(vendors.GetVendor("QM  "), "Quillmark / Made with Vellumcraft");
  EXPECT_EQ(vendors.GetVendor("qm  "), "");
  EXPECT_EQ(vendors.IndexOf("nosp"), -1);
  // Four loaded rows and the eight fixed ones, QM among both.
  EXPECT_EQ(vendors.Count(), 4 + 8 - 1);
  for (int32_t i = 1; i < vendors.Count(); ++i) {
    std::string a = vendors.Get(i - 1).Id, b = vendors.Get(i).Id;
    std::transform(a.begin(), a.end(), a.begin(), ::toupper);
    std::transform(b.begin(), b.end(), b.begin(), ::toupper);
    EXPECT_LE(a, b);
  }
}

TEST(FontVendors, AddOrReplace) {
  TFontVendors vendors;
  vendors.AddOrReplaceVendor("   ", "blank");
  EXPECT_EQ(vendors.Count(), 0);
  vendors.AddOrReplaceVendor("ABCDEF", "long");
  // Longer IDs are cut to four characters, shorter ones padded.
  EXPECT_EQ(vendors.Get(0).Id, "ABCD");
  vendors.AddOrReplaceVendor("X", "short");
  EXPECT_EQ(vendors.Get(1).Id, "X   ");
  vendors.AddOrReplaceVendor("X   ", "replaced");
  EXPECT_EQ(vendors.Count(), 2);
  EXPECT_EQ(vendors.GetVendor("X   "), "replaced");
}

TEST(FontVendors, BuiltinListAndFiles) {
  TFontVendors vendors;
  vendors.LoadFromFile(testing::ResourceFile("vendor.txt"));
  EXPECT_GT(vendors.Count(), 40);
  EXPECT_EQ(vendors.GetVendor("B&H "), "Bigelow & Holmes");
  EXPECT_EQ(vendors.GetVendor("QM  "), "Quillmark / Made with Vellumcraft");
  EXPECT_THROW(vendors.LoadFromFile("/nonexistent/vendor.dat"), Exception);

  TBytesStream stream(std::string("TEST\tA test vendor\r\n"));
  vendors.LoadFromStream(stream);
  EXPECT_EQ(vendors.GetVendor("TEST"), "A test vendor");
  // One streamed row plus the eight fixed ones; the rows of vendor.txt are gone.
  EXPECT_EQ(vendors.Count(), 9);
}

}  // namespace
}  // namespace vc
