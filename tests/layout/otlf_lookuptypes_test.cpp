/*
 * Runs the lookup kind functions over all 256 values a byte can hold and compares each result with
 * one expectation table. A value found in the table is held to its row, and the others to a
 * default row with no name, no table, type 0 and icon slot 3. Names, predicates, type conversions
 * and icon index are thus tested from the same row, so a new kind needs a row here before the loop
 * accepts it.
 */
#include "layout/otlf_lookuptypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vc {
namespace {

// lookupType is the number within the table named beside it, so 1 occurs under both 'P' and 'S'.
// It is 0 where the table is '-'.
struct TKindRow {
  const char* name;
  char table;  // 'P' GPOS, 'S' GSUB, '-' neither
  uint16_t lookupType;
  int32_t iconSlot;
};

// Every defined kind; all other values are no kind.
const std::map<int, TKindRow> cKinds = {
    {0, {"Unknown", '-', 0, 3}},
    {1, {"SingleAdjustment", 'P', 1, 4}},
    {2, {"PairAdjustment", 'P', 2, 5}},
    {3, {"MarkToBase", 'P', 4, 6}},
    {4, {"MarkToMark", 'P', 6, 7}},
    {5, {"ChainedContextPositioning", 'P', 8, 10}},
    {6, {"MarkToLigature", 'P', 5, 8}},
    {7, {"CursiveAttachment", 'P', 3, 9}},
    {8, {"ContextPositioning", 'P', 7, 3}},
    {11, {"SingleSubstitution", 'S', 1, 11}},
    {12, {"MultipleSubstitution", 'S', 2, 12}},
    {13, {"Alternate", 'S', 3, 13}},
    {14, {"Ligature", 'S', 4, 14}},
    {15, {"ChainingContext", 'S', 6, 15}},
    {16, {"Context", 'S', 5, 3}},
    {17, {"ReverseChainingContext", 'S', 8, 3}},
    {255, {"Extension", '-', 0, 3}},
};

TEST(LookupKinds, EveryByteValue) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const auto kind = static_cast<TLookupKind>(value);
    const auto it = cKinds.find(value);
    const TKindRow row = it != cKinds.end() ? it->second : TKindRow{"", '-', 0, 3};

    EXPECT_EQ(LookupTypeToString(kind), row.name);
    // The overload with an output string must leave it alone for an undefined value such as 9,
    // while 0 and 255 have rows and overwrite it.
    std::string kept = "as passed";
    LookupTypeToString(kind, kept);
    EXPECT_EQ(kept, it != cKinds.end() ? std::string(row.name) : "as passed");

    EXPECT_EQ(IsGPOSLookupKind(kind), row.table == 'P');
    EXPECT_EQ(IsGSUBLookupKind(kind), row.table == 'S');
    EXPECT_EQ(IsUnknownLookupKind(kind), value == 0);
    const bool context = value == 5 || value == 8 || value == 15 || value == 16;
    EXPECT_EQ(IsContextLookupKind(kind), context);
    EXPECT_EQ(IsContextOrReverseLookupKind(kind), context || value == 17);

    EXPECT_EQ(GPOSLookupKindToType(kind), row.table == 'P' ? row.lookupType : 0);
    EXPECT_EQ(GSUBLookupKindToType(kind), row.table == 'S' ? row.lookupType : 0);
    EXPECT_EQ(LookupKindToLookupType(kind), row.lookupType);
    bool isGSUB = false;
    uint16_t type = 0xFFFF;
    LookupKindToTableType(kind, isGSUB, type);
    // Kinds of neither table also report true here, so 0, 9 and 255 all give isGSUB true with type
    // 0. The flag alone does not prove a GSUB kind.
    EXPECT_EQ(isGSUB, row.table != 'P');
    EXPECT_EQ(type, row.lookupType);

    // Kind 1 has slot 4 and so image 184; kinds 8, 16 and 17 share image 183 with Unknown.
    EXPECT_EQ(LookupKindImageIndex(kind), 180 + row.iconSlot);
  }
  // Icon slots count from 0 at image 180 (slot 1 is the shaping trace root).
  EXPECT_EQ(OTLFImageIndex(1), 181);
}

}  // namespace
}  // namespace vc
