// The classes of the metric, profile, OS/2, metadata and raw variation
// tables: made by tag, checking their tag, and the raw tables keeping their
// bytes.

#include "tables/table_var_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "table_metrics_test_support.h"
#include "tables/font_table_registry.h"
#include "tables/table_dsig.h"
#include "tables/table_hmtx.h"
#include "tables/table_loca.h"
#include "tables/table_maxp.h"
#include "tables/table_meta.h"
#include "tables/table_os2.h"
#include "tables/table_vhea.h"
#include "tables/table_vmtx.h"

namespace vc {
namespace {

using testing::ExpectFontException;
using testing::LoadBytes;
using testing::SavedBytes;

// Turns the constructor of T into a callable, so that classes with no common factory can sit in
// one case list. The object is dropped at once; what matters is whether building it raises.
template <class T>
std::function<void(const TTag&)> Maker() {
  return [](const TTag& aTag) { T table(aTag); };
}

TEST(MetricTableClasses, MadeByTagAndCheckingTheirTag) {
  // The macro takes the class name text and the cast from the same token, so the expected message
  // cannot drift from the class being tested.
  const struct {
    const char* Tag;
    const char* ClassName;
    std::function<void(const TTag&)> Make;
    std::function<bool(const TFontTable*)> IsClass;
  } cases[] = {
#define VC_CASE(tag, T) {tag, #T, Maker<T>(), [](const TFontTable* t) { return dynamic_cast<const T*>(t) != nullptr; }}
      VC_CASE("hmtx", TTableHmtx), VC_CASE("vhea", TTableVhea), VC_CASE("vmtx", TTableVmtx),
      VC_CASE("loca", TTableLoca), VC_CASE("maxp", TTableMaxp), VC_CASE("OS/2", TTableOS_2),
      VC_CASE("meta", TTableMeta), VC_CASE("DSIG", TTableDSIG), VC_CASE("STAT", TTableSTAT),
      VC_CASE("avar", TTableAvar), VC_CASE("fvar", TTableFvar), VC_CASE("gvar", TTableGvar),
      VC_CASE("MVAR", TTableMVAR), VC_CASE("HVAR", TTableHVAR), VC_CASE("VVAR", TTableVVAR),
#undef VC_CASE
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tag);
    const std::unique_ptr<TFontTable> table = CreateFontTableByTag(TTag(c.Tag));
    // A null result ends the test here, before the pointer is used below.
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(c.IsClass(table.get()));
    EXPECT_EQ(table->TableTag(), TTag(c.Tag));
    // The tag glyf belongs to none of the cases, so every constructor in the list has to refuse
    // it, naming its own class.
    ExpectFontException([&] { c.Make(TTag("glyf")); }, std::string("Creating Fonttable ") + c.ClassName + " with tag glyf");
  }
}

TEST(MetricTableClasses, VariationTablesKeepTheirBytes) {
  std::string bytes;
  // As 37 is odd, the first 256 steps give every byte value once, zero and those above 0x7F
  // included: 0, 37, 74 and so on, with step 7 wrapping from 259 to 3.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>((i * 37) & 0xFF);
  TTableGvar gvar;
  LoadBytes(gvar, bytes);
  EXPECT_EQ(SavedBytes(gvar), bytes);
  TTableAvar avar;
  // Empty input is valid for a raw table and saves as empty again.
  LoadBytes(avar, "");
  EXPECT_EQ(SavedBytes(avar), "");
}

}  // namespace
}  // namespace vc
