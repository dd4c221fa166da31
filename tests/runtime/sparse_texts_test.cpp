// The texts most objects leave empty: reads without storage, storage made by
// the first text set and given back when every text is empty again, copies
// that do not share.

#include <gtest/gtest.h>

#include <string>

#include "runtime/sparse_texts.h"

namespace vc {
namespace {

TEST(SparseTexts, SetClearAndCopyKeepEveryTextApart) {
  TSparseTexts<3> texts;
  EXPECT_TRUE(texts.Empty());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], "");

  // An empty text on an object without storage makes none.
  texts.Set(1, "");
  EXPECT_TRUE(texts.Empty());

  texts.Set(2, "base()");
  EXPECT_FALSE(texts.Empty());
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(texts[2], "base()");

  TSparseTexts<3> copy = texts;
  copy.Set(2, "A+10");
  copy.Set(0, "=B");
  EXPECT_EQ(texts[2], "base()");
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(copy[2], "A+10");
  EXPECT_FALSE(copy == texts);
  copy = texts;
  EXPECT_TRUE(copy == texts);

  // The last text emptied gives the storage back; an empty copy is empty.
  texts.Set(2, "");
  EXPECT_TRUE(texts.Empty());
  EXPECT_FALSE(copy.Empty());
  copy = texts;
  EXPECT_TRUE(copy.Empty());
  EXPECT_TRUE(copy == texts);
}

TEST(SparseTexts, ArraysTakenWhole) {
  struct TCase {
    const char* Name;
    TSparseTexts<3>::TArray Texts;
    bool Empty;
  };
  const TCase cases[] = {
      {"all empty", {"", "", ""}, true},
      {"first", {"a", "", ""}, false},
      {"last", {"", "", "c"}, false},
      {"all", {"a", "b", "c"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // From empty texts and over texts set before.
    for (const bool before : {false, true}) {
      TSparseTexts<3> texts;
      if (before) texts.Set(1, "old");
      TSparseTexts<3>::TArray taken = c.Texts;
      texts = std::move(taken);
      EXPECT_EQ(texts.Empty(), c.Empty);
      for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], c.Texts[i]) << i;
    }
  }
  TSparseTexts<3> texts;
  texts.Set(0, "a");
  texts.Clear();
  EXPECT_TRUE(texts.Empty());
  EXPECT_EQ(texts[0], "");
}

}  // namespace
}  // namespace vc
