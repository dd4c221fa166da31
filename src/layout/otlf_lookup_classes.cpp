/*
 * Keeps one process-wide list of rows that maps either an internal lookup kind or a table with its
 * OpenType LookupType to the function that creates the lookup. Both kinds of query scan that list
 * from the front and take the first usable row, so position decides between rows with the same
 * key. An override exploits this by putting its rows in front for its lifetime and then putting
 * the earlier list back.
 */
#include "layout/otlf_lookup_classes.h"

#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_extension_lookups.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_marklig.h"
#include "layout/lookups/otlf_gsub_alternate.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_ligature.h"
#include "layout/lookups/otlf_gsub_multiple.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"

namespace vc {

namespace {

// The built-in rows: each lookup unit adds the rows of its classes here.
std::vector<TLookupClassRow> BuiltInRows() {
  using T = TLookupType;
  // ReaderRow separates the two keys: a kind row also has Type 0, and without the flag it would
  // pass for its table's unknown-lookup row. No two built-in rows share a key, so their order
  // among themselves has no effect.
  return {
      {lkGSUBSingle, T::ltGSUB, 0, false, &TGSUBSingleLookup::New},
      {0, T::ltGSUB, 1, true, &TGSUBSingleLookup::New},
      {lkGSUBMultiple, T::ltGSUB, 0, false, &TGSUBMultipleLookup::New},
      {0, T::ltGSUB, 2, true, &TGSUBMultipleLookup::New},
      {lkGSUBAlternate, T::ltGSUB, 0, false, &TGSUBAlternateLookup::New},
      {0, T::ltGSUB, 3, true, &TGSUBAlternateLookup::New},
      // Context lookups are made as chained context lookups by kind.
      {lkGPOSChainedContext, T::ltGPOS, 0, false, &TGPOSChainedContextLookup::New},
      {0, T::ltGPOS, 7, true, &TGPOSContextLookup::New},
      {0, T::ltGPOS, 8, true, &TGPOSChainedContextLookup::New},
      {lkGSUBChainedContext, T::ltGSUB, 0, false, &TGSUBChainedContextLookup::New},
      {0, T::ltGSUB, 5, true, &TGSUBContextLookup::New},
      {0, T::ltGSUB, 6, true, &TGSUBChainedContextLookup::New},
      {lkGSUBReverseChainingContext, T::ltGSUB, 0, false, &TGSUBRevChainingContextLookup::New},
      {0, T::ltGSUB, 8, true, &TGSUBRevChainingContextLookup::New},
      {lkGSUBLigature, T::ltGSUB, 0, false, &TGSUBLigatureLookup::New},
      {0, T::ltGSUB, 4, true, &TGSUBLigatureLookup::New},
      {lkGPOSSingleAdjustment, T::ltGPOS, 0, false, &TGPOSSingleLookup::New},
      {0, T::ltGPOS, 1, true, &TGPOSSingleLookup::New},
      {lkGPOSPairAdjustment, T::ltGPOS, 0, false, &TGPOSPairLookup::New},
      {0, T::ltGPOS, 2, true, &TGPOSPairLookup::New},
      {lkGPOSCursive, T::ltGPOS, 0, false, &TGPOSCursiveLookup::New},
      {0, T::ltGPOS, 3, true, &TGPOSCursiveLookup::New},
      {lkGPOSMarkToBase, T::ltGPOS, 0, false, &TGPOSMarkToXXXLookup::New},
      {0, T::ltGPOS, 4, true, &TGPOSMarkToXXXLookup::New},
      {lkGPOSMarkToLigature, T::ltGPOS, 0, false, &TGPOSMarkToLigatureLookup::New},
      {0, T::ltGPOS, 5, true, &TGPOSMarkToLigatureLookup::New},
      {lkGPOSMarkToMark, T::ltGPOS, 0, false, &TGPOSMarkToMarkLookup::New},
      {0, T::ltGPOS, 6, true, &TGPOSMarkToMarkLookup::New},
      // Extension and unknown lookups exist only while a binary table is read.
      {0, T::ltGSUB, 7, true, &TGSUBExtensionLookup::New},
      {0, T::ltGSUB, 0, true, &TGSUBUnknownLookup::New},
      {0, T::ltGPOS, 9, true, &TGPOSExtensionLookup::New},
      {0, T::ltGPOS, 0, true, &TGPOSUnknownLookup::New},
  };
}

// The list is built on the first call, so it can be used during static initialization elsewhere.
// The reference is mutable because overrides replace the contents.
std::vector<TLookupClassRow>& Rows() {
  static std::vector<TLookupClassRow> rows = BuiltInRows();
  return rows;
}

// Two passes let an exact type win wherever it stands, so an override's Type 0 row in front cannot
// hide the built-in types. GSUB type 4 finds the ligature row in the first pass; GSUB type 9 has
// no row and gets TGSUBUnknownLookup from the second. Rows with a null Create are passed over.
TLookupClass OfType(TLookupType aTable, uint16_t aType) {
  for (const TLookupClassRow& row : Rows())
    if (row.ReaderRow && row.Table == aTable && row.Type == aType && row.Create) return row.Create;
  for (const TLookupClassRow& row : Rows())
    if (row.ReaderRow && row.Table == aTable && row.Type == 0 && row.Create) return row.Create;
  return nullptr;
}

}  // namespace

bool IsCreatableLookupKind(TLookupKind aKind) {
  return (aKind >= 1 && aKind <= 7) || (aKind >= 11 && aKind <= 15) || aKind == 17;
}

// The kind is checked before the rows are searched, so adding a row for kind 8 or 16 does not make
// it creatable. A creatable kind without a usable row leaves the loop and reaches the same
// exception.
TLookupClass LookupClassOfKind(TLookupKind aKind) {
  if (IsCreatableLookupKind(aKind))
    for (const TLookupClassRow& row : Rows())
      if (!row.ReaderRow && row.Kind == aKind && row.Create) return row.Create;
  throw EFeatureSetException(Format("Unsupported Lookup type \"%d\"", {aKind & 0xFF}));
}

TLookupClass GPOSLookupClassOfType(uint16_t aType) { return OfType(TLookupType::ltGPOS, aType); }

TLookupClass GSUBLookupClassOfType(uint16_t aType) { return OfType(TLookupType::ltGSUB, aType); }

const std::vector<TLookupClassRow>& LookupClassRows() { return Rows(); }

// The current list is copied before it is replaced. Nested overrides therefore stack, and must end
// in reverse order of creation for each to restore the right list.
TLookupClassOverride::TLookupClassOverride(std::vector<TLookupClassRow> aRows) : fSaved(Rows()) {
  aRows.insert(aRows.end(), fSaved.begin(), fSaved.end());
  Rows() = std::move(aRows);
}

TLookupClassOverride::~TLookupClassOverride() { Rows() = std::move(fSaved); }

}  // namespace vc
