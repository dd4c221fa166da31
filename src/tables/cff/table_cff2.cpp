/*
 * Ties the CFF2 tag to a writer run: each save builds a fresh writer from the font and default
 * master set beforehand.
 */
#include "tables/cff/table_cff2.h"

#include "runtime/utils_exceptions.h"
#include "tables/cff/cff2_exporter.h"

namespace vc {

TTableCFF2::TTableCFF2(const TTag& aTag) : TTableOTBase(aTag) { CheckTableTag(TTag("CFF2"), "TTableCFF2"); }

void TTableCFF2::SaveToStream(TStream& aStream) const {
  if (!fFontContainer) RaiseFontException("CFF2: no font to write");
  TCFF2Exporter writer(*fFontContainer, fDefaultMaster);
  // Emptied first, so a write that raises leaves no warnings from an earlier save.
  fWarnings.clear();
  writer.SaveToStream(aStream);
  fWarnings = writer.Warnings();
}

}  // namespace vc
