/*
 * Follows the 32-bit offset of an Extension subtable and loads the real subtable into one inner
 * lookup, which the extension lookup owns. Each load checks the header's type before asking for
 * the inner lookup, then adds a subtable there and fills it from the same stream.
 */
#include "layout/lookups/otlf_extension_lookups.h"

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/otlf_featureset.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

TLookupSubClass TAbstractExtensionLookup::GetSubTableClass() const { return &TAbstractExtensionLookupSub::New; }

TAbstractFeatureSetLookup* TAbstractExtensionLookup::ForceTable(uint16_t aType) {
  if (!fTable) {
    const TLookupClass create = GetLookupClass(aType);
    // Nothing is stored here, so a later subtable can still decide the type.
    if (!create) return nullptr;
    fTable = create(FeatureSet());
    fInnerType = aType;
  }
  return fTable.get();
}

void TAbstractExtensionLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  auto* parent = dynamic_cast<TAbstractExtensionLookup*>(Parent());
  if (!parent) throw EOTLFTableReaderException("Extension subtable outside an extension lookup");
  // The offset counts from the format field, not from the end of the header.
  const int64_t start = aStream.Position();
  ReadUInt16BE(aStream);  // format: only 1 is defined
  const uint16_t type = ReadUInt16BE(aStream);
  const uint32_t offset = ReadUInt32BE(aStream);
  if (type == parent->ExtensionType())
    throw EOTLFTableReaderException(Format("Extension subtable aims at another extension (type %d)", {int32_t{type}}));
  // Checked first because ForceTable ignores its argument once a table exists.
  if (parent->Table() && parent->InnerType() != type)
    throw EOTLFTableReaderException(Format("Extension subtable of lookup type %d in an extension of type %d",
                                           {int32_t{type}, int32_t{parent->InnerType()}}));
  TAbstractFeatureSetLookup* inner = parent->ForceTable(type);
  if (!inner || inner->IsUnknown()) return;
  // With start 100 and size 150, offset 49 passes and 50 raises.
  if (static_cast<int64_t>(offset) >= aStream.Size() - start)
    throw EReadException(Format("Extension offset %d lies outside the table", {static_cast<int64_t>(offset)}));
  aStream.SetPosition(start + offset);
  TAbstractFeatureSetLookupSub* sub = inner->AddSubTable();
  try {
    sub->LoadFromFontStream(aStream);
  } catch (...) {
    inner->SubTables().Remove(sub);
    throw;
  }
  // Ending at 180 with start 100 and offset 20 adds 60.
  parent->AddOrgStreamSize(aStream.Position() - start - offset);
}

}  // namespace vc
