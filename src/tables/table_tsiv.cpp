/*
 * Loading decodes the bytes to text before splitting them into lines; saving writes nothing.
 */
#include "tables/table_tsiv.h"

#include "fontdata/reference_text.h"

namespace vc {

void TTableTSIV::LoadFromStream(TStream& aStream) {
  fData = SplitLines(DecodeTextBytes(ReadStreamBytes(aStream), TDefaultTextEncoding::teAnsi));
}

void TTableTSIV::SaveToStream(TStream&) const {}

}  // namespace vc
