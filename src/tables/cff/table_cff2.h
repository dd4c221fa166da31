#pragma once
// The `CFF2` table. Read, it keeps the raw bytes for the CFF2 reader of the
// font importer (TTableOTBase); written, it builds the whole table from the
// font model through the CFF2 writer (TCFF2Exporter): the exporter sets the
// font and its default master after creating the table.

#include <string>
#include <vector>

#include "tables/table_ot_base.h"

namespace vc {

class TFontContainer;
class TFontMaster;

class TTableCFF2 : public TTableOTBase {
public:
  // Raises FontException "Creating Fonttable TTableCFF2 with tag <tag>" for
  // any tag but "CFF2".
  explicit TTableCFF2(const TTag& aTag = TTag("CFF2"));

  // The font written and its default master (neither owned).
  TFontContainer* FontContainer() const { return fFontContainer; }
  void SetFontContainer(TFontContainer* aFontContainer) { fFontContainer = aFontContainer; }
  TFontMaster* DefaultMaster() const { return fDefaultMaster; }
  void SetDefaultMaster(TFontMaster* aDefaultMaster) { fDefaultMaster = aDefaultMaster; }

  // Writes the table the CFF2 writer builds from the font at aStream's
  // position; Data plays no part. Raises FontException when no font was
  // set, and passes the writer's errors on (nothing written then).
  void SaveToStream(TStream& aStream) const override;
  // The writer's warnings of the last SaveToStream (glyphs written without
  // variations).
  const std::vector<std::string>& Warnings() const { return fWarnings; }

private:
  TFontContainer* fFontContainer = nullptr;
  TFontMaster* fDefaultMaster = nullptr;
  mutable std::vector<std::string> fWarnings;
};

}  // namespace vc
