/*
 * Moves whole tables between streams and a private memory stream without interpreting their bytes;
 * the constructors tie each concrete class to its tag.
 */
#include "tables/table_ot_base.h"

#include "runtime/streams_substream.h"

namespace vc {

void TTableOTBase::LoadFromStream(TStream& aStream) {
  // The source is read into a separate buffer first, so fData is cleared only after the read has
  // succeeded.
  TMemoryStream copy;
  copy.LoadFromStream(aStream);
  aStream.Seek(0, TSeekOrigin::soEnd);
  fData.Clear();
  copy.SaveToStream(fData);
  fData.SetPosition(0);
}

void TTableOTBase::CopyFrom(TStream& aStream, int64_t aLength) {
  if (aLength < 0) throw EReadException("Stream read error");
  aStream.CheckRemaining(aLength);
  const int64_t start = aStream.Position();
  TSubStream window(aStream, start, aLength);
  LoadFromStream(window);
  // Set explicitly, since loading through the window need not leave aStream there: from position
  // 100 with length 40, it ends at 140.
  aStream.SetPosition(start + aLength);
}

void TTableOTBase::SaveToStream(TStream& aStream) const { fData.SaveToStream(aStream); }

TTableGSUB::TTableGSUB(const TTag& aTag) : TTableOTBase(aTag) { CheckTableTag(TTag("GSUB"), "TTableGSUB"); }

TTableGPOS::TTableGPOS(const TTag& aTag) : TTableOTBase(aTag) { CheckTableTag(TTag("GPOS"), "TTableGPOS"); }

TTableGDEF::TTableGDEF(const TTag& aTag) : TTableOTBase(aTag) { CheckTableTag(TTag("GDEF"), "TTableGDEF"); }

TTableGlyf::TTableGlyf(const TTag& aTag) : TStreamTable(aTag) { CheckTableTag(TTag("glyf"), "TTableGlyf"); }

}  // namespace vc
