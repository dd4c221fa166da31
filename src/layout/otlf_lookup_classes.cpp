#include "layout/otlf_lookup_classes.h"

#include "layout/otlf_featureset.h"

namespace vc {

namespace {

// The built-in rows: each lookup unit adds the rows of its classes here.
std::vector<TLookupClassRow> BuiltInRows() { return {}; }

std::vector<TLookupClassRow>& Rows() {
  static std::vector<TLookupClassRow> rows = BuiltInRows();
  return rows;
}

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

TLookupClass LookupClassOfKind(TLookupKind aKind) {
  if (IsCreatableLookupKind(aKind))
    for (const TLookupClassRow& row : Rows())
      if (!row.ReaderRow && row.Kind == aKind && row.Create) return row.Create;
  throw EFeatureSetException(Format("Unsupported Lookup type \"%d\"", {aKind & 0xFF}));
}

TLookupClass GPOSLookupClassOfType(uint16_t aType) { return OfType(TLookupType::ltGPOS, aType); }

TLookupClass GSUBLookupClassOfType(uint16_t aType) { return OfType(TLookupType::ltGSUB, aType); }

const std::vector<TLookupClassRow>& LookupClassRows() { return Rows(); }

TLookupClassOverride::TLookupClassOverride(std::vector<TLookupClassRow> aRows) : fSaved(Rows()) {
  aRows.insert(aRows.end(), fSaved.begin(), fSaved.end());
  Rows() = std::move(aRows);
}

TLookupClassOverride::~TLookupClassOverride() { Rows() = std::move(fSaved); }

}  // namespace vc
