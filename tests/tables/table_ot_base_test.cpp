/*
 * Tests the table class that holds undecoded bytes, and the rule that a small table class accepts
 * its own tag and raises on another. The first test moves bytes in by the two routes, a full load
 * and a window copy, and reads them back by saving. The second drives a list of constructors with
 * right and wrong tags, then asks the registry for the same tags, so that class, tag and registry
 * entry have to agree.
 */
#include "tables/table_ot_base.h"

#include <gtest/gtest.h>

#include <functional>

#include "tables/font_table_registry.h"
#include "tables/table_colr.h"
#include "tables/table_cpal.h"
#include "tables/table_gasp.h"
#include "tables/table_head.h"
#include "tables/table_hhea.h"
#include "tables/table_post.h"
#include "tables/table_svg.h"
#include "tables/table_tsiv.h"
#include "table_test_support.h"

namespace vc {
namespace {

using testing::Load;
using testing::Saved;

TEST(TableOTBase, HoldsRawBytes) {
  TTableOTBase table(TTag("CFF2"));
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(Saved(table), "");

  // Loading takes the whole stream whatever its position.
  TBytesStream source(std::string("\x01\x02\x03\x04", 4));
  source.SetPosition(2);
  table.LoadFromStream(source);
  EXPECT_FALSE(table.IsEmpty());
  EXPECT_EQ(Saved(table), std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(table.Data().Position(), 0);

  // CopyFrom takes a window from the position and leaves the stream after it.
  TBytesStream file(std::string("headGSUBtail"));
  file.SetPosition(4);
  table.CopyFrom(file, 4);
  EXPECT_EQ(Saved(table), "GSUB");
  EXPECT_EQ(file.Position(), 8);
  // The stream is 12 bytes long and stands at 8, so four bytes remain and a request for five
  // raises. The earlier "GSUB" has to survive the failed copy.
  EXPECT_THROW(table.CopyFrom(file, 5), EReadException);
  EXPECT_EQ(Saved(table), "GSUB");

  // glyf keeps its bytes the same way, as a stream table.
  TTableGlyf glyf;
  Load(glyf, "abc");
  EXPECT_EQ(Saved(glyf), "abc");
}

TEST(SmallTables, ClassesCheckTheirTag) {
  struct TCase {
    const char* ClassName;
    const char* OwnTag;
    // A constructor cannot be stored as a function pointer, so each case wraps one in a lambda
    // that builds the object and drops it.
    std::function<void(const TTag&)> Create;
  };
  const TCase cases[] = {
      {"TTableGSUB", "GSUB", [](const TTag& t) { TTableGSUB x(t); }},
      {"TTableGPOS", "GPOS", [](const TTag& t) { TTableGPOS x(t); }},
      {"TTableGDEF", "GDEF", [](const TTag& t) { TTableGDEF x(t); }},
      {"TTableGlyf", "glyf", [](const TTag& t) { TTableGlyf x(t); }},
      {"TTableGasp", "gasp", [](const TTag& t) { TTableGasp x(t); }},
      {"TTableHead", "head", [](const TTag& t) { TTableHead x(t); }},
      {"TTableHhea", "hhea", [](const TTag& t) { TTableHhea x(t); }},
      {"TTablePost", "post", [](const TTag& t) { TTablePost x(t); }},
      {"TTableCOLR", "COLR", [](const TTag& t) { TTableCOLR x(t); }},
      {"TTableCPAL", "CPAL", [](const TTag& t) { TTableCPAL x(t); }},
      {"TTableSVG", "SVG ", [](const TTag& t) { TTableSVG x(t); }},
  };
  for (const TCase& c : cases) {
    EXPECT_NO_THROW(c.Create(TTag(c.OwnTag))) << c.ClassName;
    // The registry makes the class for its own tag.
    std::unique_ptr<TFontTable> made = CreateFontTableByTag(TTag(c.OwnTag));
    ASSERT_NE(made, nullptr) << c.OwnTag;
    EXPECT_EQ(made->TableTag(), TTag(c.OwnTag));
    for (const char* wrong : {"GPOS", "SVG", "cmap"}) {
      // GPOS is both a case and one of the wrong tags; without this skip its own constructor would
      // succeed and be reported as a failure.
      if (TTag(wrong) == TTag(c.OwnTag)) continue;
      try {
        c.Create(TTag(wrong));
        ADD_FAILURE() << c.ClassName << " accepted " << wrong;
      } catch (const FontException& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Creating Fonttable ") + c.ClassName + " with tag " + wrong);
      }
    }
  }
  // The raw holder and TSIV take any tag; CFF2 is held raw.
  EXPECT_NO_THROW(TTableOTBase(TTag("zzzz")));
  EXPECT_NO_THROW(TTableTSIV(TTag("TSIV")));
  // The temporary owner lives until the whole comparison ends, so the raw pointer is still valid
  // when it is cast and checked.
  EXPECT_NE(dynamic_cast<TTableOTBase*>(CreateFontTableByTag(TTag("CFF2")).get()), nullptr);
  EXPECT_NE(dynamic_cast<TTableTSIV*>(CreateFontTableByTag(TTag("TSIV")).get()), nullptr);
}

}  // namespace
}  // namespace vc
