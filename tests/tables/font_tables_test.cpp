/*
 * Checks the container that owns a font's tables, kept sorted by tag, and the writing order
 * derived from it. The writing order is a second list over the same tables, built on request from
 * a list of tags; its items hold a table pointer and a directory index, so the changes tested here
 * must empty it. Small helpers turn both lists into tag strings, which the tests compare with
 * literal lists.
 */
#include "tables/font_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/lists_integerlist.h"

namespace vc {
namespace {

// A table whose emptiness the test decides; RemoveEmptyParts empties it
// when asked to.
class TTestTable : public TStreamTable {
 public:
  explicit TTestTable(const TTag& aTag, bool aEmpty = false, bool aEmptyAfterParts = false)
      : TStreamTable(aTag), fEmpty(aEmpty), fEmptyAfterParts(aEmptyAfterParts) {}
  bool IsEmpty() const override { return fEmpty; }
  // IsEmpty() may change its answer here, so a container that asked it before this call would keep
  // a table that ends up empty.
  void RemoveEmptyParts() override {
    if (fEmptyAfterParts) fEmpty = true;
  }

 private:
  bool fEmpty;
  bool fEmptyAfterParts;
};

std::vector<std::string> Tags(const TFontTables& aTables) {
  std::vector<std::string> tags;
  // Raw() gives the tag as it was passed in: a table made with "cvt" reads back without padding.
  for (int i = 0; i < aTables.Count(); ++i) tags.push_back(aTables.Get(i)->TableTag().Raw());
  return tags;
}

std::vector<std::string> OrderTags(const TFontTables& aTables) {
  std::vector<std::string> tags;
  const TPreferredTableOffsetOrder& order = aTables.PreferredTableOffsetOrder();
  for (int i = 0; i < order.Count(); ++i) {
    const TPreferredTableOffsetOrderItem& item = order.Get(i);
    // Every item names its table's directory slot.
    EXPECT_EQ(aTables.Get(item.OffsetTableIndex), item.FontTable);
    // TagToString pads to four characters, so a table made with "cvt" shows up as "cvt " here,
    // unlike in Tags().
    tags.push_back(TagToString(item.FontTable->TableTag()));
  }
  return tags;
}

TFontTables& Fill(TFontTables& aTables, const std::vector<std::string>& aTags) {
  for (const std::string& tag : aTags) aTables.Add(std::make_unique<TTestTable>(TTag(tag)));
  return aTables;
}

TEST(FontTables, TablesStayInDirectoryOrder) {
  TFontTables tables;
  // Sorting goes by character code, which puts capitals before small letters: "OS/2" comes before
  // "cmap".
  Fill(tables, {"glyf", "OS/2", "cmap", "GPOS", "cvt", "CFF ", "loca"});
  EXPECT_EQ(Tags(tables), (std::vector<std::string>{"CFF ", "GPOS", "OS/2", "cmap", "cvt", "glyf", "loca"}));
}

TEST(FontTables, DuplicateTagIsRefusedAndStaysWithTheCaller) {
  TFontTables tables;
  Fill(tables, {"cmap", "cvt ", "head"});
  TFontTable* first = tables.TableByName(TTag("cmap"));
  // "cmap" equals the stored tag as written, while "cvt" equals the stored "cvt " only once
  // padded. The message quotes the tag without the padding.
  for (const char* tag : {"cmap", "cvt"}) {
    // Refused tables stay with the caller, whether held as the base class or a derived one.
    std::unique_ptr<TFontTable> second = std::make_unique<TTestTable>(TTag(tag));
    auto derived = std::make_unique<TTestTable>(TTag(tag));
    TFontTable* raw = second.get();
    // Converting a unique_ptr of the derived class to one of the base class makes a temporary that
    // takes the table over and would destroy it on the throw. The next line checks that this does
    // not happen.
    EXPECT_THROW(tables.Add(std::move(derived)), FontException);
    EXPECT_NE(derived, nullptr);
    try {
      tables.Add(std::move(second));
      ADD_FAILURE() << "duplicate " << tag << " accepted";
    } catch (const FontException& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Table ") + tag + " already exists!");
    }
    EXPECT_EQ(second.get(), raw);
  }
  EXPECT_EQ(tables.Count(), 3);
  EXPECT_EQ(tables.TableByName(TTag("cmap")), first);
  // A null table raises the list's error type, not the FontException of a duplicate.
  EXPECT_THROW(tables.Add(nullptr), EListError);
}

TEST(FontTables, LookUpDeleteAndExtractByPaddedTag) {
  TFontTables tables;
  Fill(tables, {"cvt ", "fpgm", "prep", "head"});
  TFontTable* cvt = tables.TableByName(TTag("cvt"));
  ASSERT_NE(cvt, nullptr);
  EXPECT_EQ(cvt->TableTag().Raw(), "cvt ");
  EXPECT_EQ(tables.TableByName(TTag("CVT ")), nullptr);
  // The index is the sorted place, not the order of adding: cvt, fpgm, head, prep.
  EXPECT_EQ(tables.IndexOfTag(TTag("prep")), 3);

  std::unique_ptr<TFontTable> extracted = tables.ExtractTableByName(TTag("cvt"));
  EXPECT_EQ(extracted.get(), cvt);
  EXPECT_EQ(tables.ExtractTableByName(TTag("cvt")), nullptr);
  // Deleting a tag that is not there changes nothing and raises nothing; extracting one, as above,
  // answers null.
  tables.DeleteTableByName(TTag("zzzz"));
  tables.DeleteTableByName(TTag("fpgm"));
  EXPECT_EQ(Tags(tables), (std::vector<std::string>{"head", "prep"}));
  std::unique_ptr<TFontTable> first = tables.Extract(0);
  EXPECT_EQ(first->TableTag().Raw(), "head");
  tables.Delete(0);
  EXPECT_EQ(tables.Count(), 0);
  // The list is empty by now, so index 0 is out of range as well.
  for (int bad : {-1, 0, 1}) {
    EXPECT_THROW(tables.Get(bad), EListError);
    EXPECT_THROW(tables.Delete(bad), EListError);
    EXPECT_THROW(tables.Extract(bad), EListError);
  }
}

TEST(FontTables, WritingOrderFromTagList) {
  struct TCase {
    std::vector<std::string> List;
    std::vector<std::string> Order;
  };
  // Listed tables come first, in the order of the list, and the rest follow in tag order. A
  // repeated entry counts once and a tag without a table is skipped: kern, glyf, zzzz puts only
  // glyf in front.
  const TCase cases[] = {
      {{}, {"GPOS", "OS/2", "cmap", "cvt ", "glyf", "head"}},
      {{"head", "OS/2", "head", "cmap"}, {"head", "OS/2", "cmap", "GPOS", "cvt ", "glyf"}},
      {{"kern", "glyf", "zzzz"}, {"glyf", "GPOS", "OS/2", "cmap", "cvt ", "head"}},
      // Entries must be the four-character tag exactly.
      {{"cvt", "HEAD", "cvt "}, {"cvt ", "GPOS", "OS/2", "cmap", "glyf", "head"}},
  };
  TFontTables tables;
  Fill(tables, {"head", "cvt", "glyf", "OS/2", "cmap", "GPOS"});
  for (const TCase& c : cases) {
    // The same container is used for each case, so a call must replace the earlier order and not
    // add to it.
    tables.InitialisePreferredTableOffsetOrder(c.List);
    EXPECT_EQ(OrderTags(tables), c.Order);
  }
}

TEST(FontTables, EveryChangeEmptiesTheWritingOrder) {
  using TChange = void (*)(TFontTables&);
  // The tables sort as cmap, glyf, head, so Delete(0) takes cmap and Extract(1) takes glyf.
  // RemoveEmptyTables finds nothing to remove here and still has to empty the order.
  const TChange changes[] = {
      [](TFontTables& t) { t.Add(std::make_unique<TTestTable>(TTag("name"))); },
      [](TFontTables& t) { t.Delete(0); },
      [](TFontTables& t) { t.Extract(1); },
      [](TFontTables& t) { t.DeleteTableByName(TTag("glyf")); },
      [](TFontTables& t) { t.ExtractTableByName(TTag("head")); },
      [](TFontTables& t) { t.RemoveEmptyTables(); },
      [](TFontTables& t) { t.Clear(); },
  };
  for (TChange change : changes) {
    TFontTables tables;
    Fill(tables, {"head", "glyf", "cmap"});
    tables.InitialisePreferredTableOffsetOrder({"glyf"});
    // Without this check an order that was never built would pass the test.
    ASSERT_EQ(tables.PreferredTableOffsetOrder().Count(), 3);
    change(tables);
    EXPECT_EQ(tables.PreferredTableOffsetOrder().Count(), 0);
  }
}

TEST(FontTables, RemoveEmptyTablesAsksForEmptyPartsFirst) {
  TFontTables tables;
  tables.Add(std::make_unique<TTestTable>(TTag("head")));
  tables.Add(std::make_unique<TTestTable>(TTag("GSUB"), true));
  tables.Add(std::make_unique<TTestTable>(TTag("cmap"), false, true));
  tables.RemoveEmptyTables();
  EXPECT_EQ(Tags(tables), (std::vector<std::string>{"head"}));

  // Two empty neighbours: a loop that stepped on after a removal would pass over the second one,
  // which has moved into the freed index.
  TFontTables allEmpty;
  allEmpty.Add(std::make_unique<TTestTable>(TTag("GPOS"), true));
  allEmpty.Add(std::make_unique<TTestTable>(TTag("GDEF"), true));
  allEmpty.RemoveEmptyTables();
  EXPECT_EQ(allEmpty.Count(), 0);
}

}  // namespace
}  // namespace vc
