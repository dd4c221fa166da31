#pragma once
// The `TSIV` table: the source of a layout project kept inside a font, read
// as text lines for the importer to compile. It is never written back.

#include "fontdata/table_base.h"
#include "runtime/utils_serialization.h"

namespace vc {

class TTableTSIV : public TFontTable {
public:
  // Any tag.
  explicit TTableTSIV(const TTag& aTag = TTag("TSIV")) : TFontTable(aTag) {}

  const TStringList& Data() const { return fData; }
  TStringList& Data() { return fData; }

  // Replaces Data with the text from the position of aStream to its end:
  // UTF-8 or UTF-16 (either order) after a byte-order mark, else
  // Windows-1252; lines end at CR, LF or CR LF, and a final line end adds no
  // line.
  void LoadFromStream(TStream& aStream) override;
  // Writes nothing: aStream is left unchanged.
  void SaveToStream(TStream& aStream) const override;

private:
  TStringList fData;
};

}  // namespace vc
