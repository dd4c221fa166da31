/*
 * Checks the registry that maps table tags to factory functions: looking a tag up, creating a
 * table through it, adding and removing an entry, and the tag check in a table class's
 * constructor.
 */
#include "tables/font_table_registry.h"

#include <gtest/gtest.h>

#include "fontdata/table_name.h"

namespace vc {
namespace {

TEST(FontTableRegistry, KnownTagsMakeTheirClassAndUnknownTagsNothing) {
  std::unique_ptr<TFontTable> name = CreateFontTableByTag(TTag("name"));
  ASSERT_NE(name, nullptr);
  EXPECT_NE(dynamic_cast<TTableName*>(name.get()), nullptr);
  EXPECT_EQ(name->TableTag(), TTag("name"));

  // Tags are case-sensitive, and a tag no class stands for answers null.
  EXPECT_EQ(FindFontTableFactory(TTag("NAME")), nullptr);
  EXPECT_EQ(CreateFontTableByTag(TTag("zzzz")), nullptr);
}

TEST(FontTableRegistry, RegisteringAddsAndRemovesAClass) {
  const TTag tag("Zreg");
  ASSERT_EQ(FindFontTableFactory(tag), nullptr);
  // The tag is one that the check above shows to be free, so no real entry is replaced.
  RegisterFontTableFactory(tag, &CreateFontTable<TStreamTable>);
  std::unique_ptr<TFontTable> table = CreateFontTableByTag(tag);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->TableTag(), tag);
  // A null factory removes the entry and leaves the registry as it was found.
  RegisterFontTableFactory(tag, nullptr);
  EXPECT_EQ(FindFontTableFactory(tag), nullptr);
}

TEST(FontTableRegistry, ClassesCheckTheirTag) {
  EXPECT_THROW(TTableName(TTag("post")), FontException);
  // EXPECT_THROW shows the type alone, so the construction is repeated to read the message.
  try {
    TTableName table(TTag("post"));
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Creating Fonttable TTableName with tag post");
  }
}

}  // namespace
}  // namespace vc
