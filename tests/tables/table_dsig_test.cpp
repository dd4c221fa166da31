// DSIG: a signed table loads its header and saves without signatures.

#include "tables/table_dsig.h"

#include <gtest/gtest.h>

#include "table_metrics_test_support.h"

namespace vc {
namespace {

using testing::LoadBytes;
using testing::SavedBytes;
using testing::TBytes;

TEST(TableDSIG, SavesTheHeaderWithoutSignatures) {
  TTableDSIG table;
  EXPECT_EQ(SavedBytes(table), TBytes().U32(1).U16(0).U16(0).Str());

  // One signature record and its block.
  LoadBytes(table, TBytes().U32(1).U16(1).U16(1).U32(1).U32(12).U32(20).U32(0).U32(4).Text("sig!"));
  EXPECT_EQ(table.NumSigs, 1);
  EXPECT_EQ(table.Flag, 1);
  EXPECT_EQ(SavedBytes(table), TBytes().U32(1).U16(0).U16(1).Str());

  EXPECT_THROW(LoadBytes(table, TBytes().U32(2).U16(0)), EReadException);
  EXPECT_EQ(table.TableVersionNumber, 1u);
}

}  // namespace
}  // namespace vc
