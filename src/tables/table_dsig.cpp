/*
 * Loads and saves a bare signature table header, going through a scratch stream when writing.
 */
#include "tables/table_dsig.h"

namespace vc {

TTableDSIG::TTableDSIG(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("DSIG"), "TTableDSIG"); }

void TTableDSIG::LoadFromStream(TStream& aStream) {
  // The fields are read straight into the members, so the length is checked first.
  aStream.CheckRemaining(8);
  TableVersionNumber = ReadUInt32BE(aStream);
  NumSigs = ReadUInt16BE(aStream);
  Flag = ReadUInt16BE(aStream);
}

void TTableDSIG::SaveToStream(TStream& aStream) const {
  TMemoryStream table;
  WriteUInt32BE(table, TableVersionNumber);
  WriteUInt16BE(table, 0);
  WriteUInt16BE(table, Flag);
  table.SaveToStream(aStream);
}

}  // namespace vc
