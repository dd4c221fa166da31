/*
 * Describes every lookup kind in one constant table giving its name, OpenType table, LookupType
 * and icon slot, and answers conversions by searching it. The tests for GPOS, GSUB and context
 * kinds use fixed numbers instead of the table, so the two must agree when a kind is added or
 * changed.
 */
#include "layout/otlf_lookuptypes.h"

namespace vc {

namespace {

enum class TLookupTable : uint8_t { ltNone, ltGPOS, ltGSUB };

struct TLookupKindRow {
  TLookupKind Kind;
  const char* Name;
  TLookupTable Table;
  uint16_t LookupType;
  int32_t IconSlot;
};

constexpr int32_t cDefaultIconSlot = 3;

// Kind and LookupType run in different orders: kind 4 is GPOS type 6, while kind 6 is GPOS type 5.
// Kinds 0 and 255 belong to neither table and carry type 0.
constexpr TLookupKindRow cLookupKinds[] = {
    {lkUnknown, "Unknown", TLookupTable::ltNone, 0, 3},
    {lkGPOSSingleAdjustment, "SingleAdjustment", TLookupTable::ltGPOS, 1, 4},
    {lkGPOSPairAdjustment, "PairAdjustment", TLookupTable::ltGPOS, 2, 5},
    {lkGPOSMarkToBase, "MarkToBase", TLookupTable::ltGPOS, 4, 6},
    {lkGPOSMarkToMark, "MarkToMark", TLookupTable::ltGPOS, 6, 7},
    {lkGPOSChainedContext, "ChainedContextPositioning", TLookupTable::ltGPOS, 8, 10},
    {lkGPOSMarkToLigature, "MarkToLigature", TLookupTable::ltGPOS, 5, 8},
    {lkGPOSCursive, "CursiveAttachment", TLookupTable::ltGPOS, 3, 9},
    {lkGPOSContext, "ContextPositioning", TLookupTable::ltGPOS, 7, 3},
    {lkGSUBSingle, "SingleSubstitution", TLookupTable::ltGSUB, 1, 11},
    {lkGSUBMultiple, "MultipleSubstitution", TLookupTable::ltGSUB, 2, 12},
    {lkGSUBAlternate, "Alternate", TLookupTable::ltGSUB, 3, 13},
    {lkGSUBLigature, "Ligature", TLookupTable::ltGSUB, 4, 14},
    {lkGSUBChainedContext, "ChainingContext", TLookupTable::ltGSUB, 6, 15},
    {lkGSUBContext, "Context", TLookupTable::ltGSUB, 5, 3},
    {lkGSUBReverseChainingContext, "ReverseChainingContext", TLookupTable::ltGSUB, 8, 3},
    {lkExtension, "Extension", TLookupTable::ltNone, 0, 3},
};

const TLookupKindRow* FindKind(TLookupKind aKind) {
  for (const TLookupKindRow& row : cLookupKinds)
    if (row.Kind == aKind) return &row;
  return nullptr;
}

// The table must match too, because the same LookupType number exists in both. Kind 14 is GSUB
// type 4, so asking for its GPOS type gives 0 and not 4, which would mean mark-to-base.
uint16_t TypeInTable(TLookupKind aKind, TLookupTable aTable) {
  const TLookupKindRow* row = FindKind(aKind);
  return row && row->Table == aTable ? row->LookupType : 0;
}

}  // namespace

void LookupTypeToString(TLookupKind aKind, std::string& aName) {
  if (const TLookupKindRow* row = FindKind(aKind)) aName = row->Name;
}

std::string LookupTypeToString(TLookupKind aKind) {
  std::string name;
  LookupTypeToString(aKind, name);
  return name;
}

// Kinds 9 and 10 fall between the GPOS and GSUB ranges and belong to neither.
bool IsGPOSLookupKind(TLookupKind aKind) { return aKind >= 1 && aKind <= 8; }

bool IsGSUBLookupKind(TLookupKind aKind) { return aKind >= 11 && aKind <= 17; }

bool IsContextLookupKind(TLookupKind aKind) {
  return aKind == lkGPOSChainedContext || aKind == lkGPOSContext || aKind == lkGSUBChainedContext ||
         aKind == lkGSUBContext;
}

bool IsContextOrReverseLookupKind(TLookupKind aKind) {
  return IsContextLookupKind(aKind) || aKind == lkGSUBReverseChainingContext;
}

bool IsUnknownLookupKind(TLookupKind aKind) { return aKind == lkUnknown; }

uint16_t GPOSLookupKindToType(TLookupKind aKind) { return TypeInTable(aKind, TLookupTable::ltGPOS); }

uint16_t GSUBLookupKindToType(TLookupKind aKind) { return TypeInTable(aKind, TLookupTable::ltGSUB); }

// The choice rests on the GPOS range alone, so a GPOS kind numbered outside 1 to 8 would be
// reported as GSUB with type 0.
void LookupKindToTableType(TLookupKind aKind, bool& aIsGSUB, uint16_t& aLookupType) {
  aIsGSUB = !IsGPOSLookupKind(aKind);
  aLookupType = aIsGSUB ? GSUBLookupKindToType(aKind) : GPOSLookupKindToType(aKind);
}

uint16_t LookupKindToLookupType(TLookupKind aKind) {
  return IsGPOSLookupKind(aKind) ? GPOSLookupKindToType(aKind) : GSUBLookupKindToType(aKind);
}

int32_t OTLFImageIndex(int32_t aSlot) { return aSlot + 180; }

// Pair adjustment has slot 5 and gives 185; a value without a row, such as 9, gives 183.
int32_t LookupKindImageIndex(TLookupKind aKind) {
  const TLookupKindRow* row = FindKind(aKind);
  return OTLFImageIndex(row ? row->IconSlot : cDefaultIconSlot);
}

}  // namespace vc
