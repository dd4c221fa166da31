#pragma once
// Which lookup class stands for which lookup kind.
//
// The feature set creates lookups by kind (project streams store a lookup's
// kind, the designer adds lookups of a chosen kind) and the binary reader by
// table and OpenType LookupType; the two keys differ for context lookups,
// which the model keeps as chained context lookups. Both tables are filled
// from one explicit list of rows in otlf_lookup_classes.cpp, which every
// lookup unit extends with its own rows; tests may put their own classes in
// for a while (TLookupClassOverride) and the table is restored after them.

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/otlf_featureset_lookups.h"

namespace vc {

// The virtual constructor of a lookup class: a new lookup of aFeatureSet.
using TLookupClass = std::unique_ptr<TAbstractFeatureSetLookup> (*)(TOpenTypeFeatureSet* aFeatureSet);

// One row of the tables: the class made for an internal kind (Kind, 0 when
// the row is only for the reader) and for a table's OpenType LookupType
// (Type, 0 when the row is only for the kind; Type 0 with ReaderRow set is
// the class of LookupTypes no other row names).
struct TLookupClassRow {
  TLookupKind Kind = 0;
  TLookupType Table = TLookupType::ltGSUB;
  uint16_t Type = 0;
  bool ReaderRow = false;
  TLookupClass Create = nullptr;
};

// True for the kinds the feature set creates lookups of: 1 to 7, 11 to 15
// and 17 (context kinds 8 and 16 are made as chained context lookups, the
// extension and unknown kinds never by kind).
bool IsCreatableLookupKind(TLookupKind aKind);

// The class of an internal kind. Raises EFeatureSetException
// "Unsupported Lookup type "<low byte>"" for a kind that is not creatable or
// has no class yet.
TLookupClass LookupClassOfKind(TLookupKind aKind);
// The class the binary reader makes for a GPOS (GSUB) LookupType: the row of
// that type, else the table's unknown-lookup row; nullptr while neither is
// registered.
TLookupClass GPOSLookupClassOfType(uint16_t aType);
TLookupClass GSUBLookupClassOfType(uint16_t aType);

// The rows in force: the built-in list, then any rows added by an override.
const std::vector<TLookupClassRow>& LookupClassRows();

// Adds rows in front of those in force for the life of the object (later
// rows of the same key lose to them), restoring the table afterwards.
class TLookupClassOverride {
public:
  explicit TLookupClassOverride(std::vector<TLookupClassRow> aRows);
  ~TLookupClassOverride();
  TLookupClassOverride(const TLookupClassOverride&) = delete;
  TLookupClassOverride& operator=(const TLookupClassOverride&) = delete;

private:
  std::vector<TLookupClassRow> fSaved;
};

}  // namespace vc
