#pragma once
// The `DSIG` table as this program keeps it: the 8-byte header of a
// signature table, without signatures. A font the program writes is not
// signed, so a saved table claims no signature whatever was loaded.

#include <cstdint>

#include "fontdata/table_base.h"

namespace vc {

class TTableDSIG : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableDSIG with tag <tag>" for
  // any tag but "DSIG". A new table is version 1 with no signatures.
  explicit TTableDSIG(const TTag& aTag = TTag("DSIG"));

  // Reads version, signature count and flags at the position of aStream;
  // the signature records are not read. Raises EReadException, leaving the
  // table as it was, when fewer than 8 bytes remain.
  void LoadFromStream(TStream& aStream) override;
  // Writes the header with the version and flags and a signature count of
  // 0, at the position of aStream.
  void SaveToStream(TStream& aStream) const override;

  uint32_t TableVersionNumber = 1;
  // The count of the loaded table; never written.
  uint16_t NumSigs = 0;
  uint16_t Flag = 0;
};

}  // namespace vc
