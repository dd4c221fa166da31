#pragma once
// The `meta` table: the design-language (`dlng`) and supported-language
// (`slng`) texts of a font. Other metadata maps are not kept.
//
// The texts are UTF-8 here and in the file. A loaded table always becomes
// version 1 with flags 0; it is empty, and not worth writing, when both
// texts are.

#include <cstdint>
#include <string>

#include "fontdata/table_base.h"

namespace vc {

class TGlobalMetrics;

class TTableMeta : public TFontTable {
public:
  // Maps longer than this are skipped on load.
  static constexpr uint32_t kMaxMapLength = 10000;

  // Raises FontException "Creating Fonttable TTableMeta with tag <tag>" for
  // any tag but "meta".
  explicit TTableMeta(const TTag& aTag = TTag("meta"));

  // 1 for each of the two texts that is not empty.
  int NumDataMaps() const { return (fDataDlng.empty() ? 0 : 1) + (fDataSlng.empty() ? 0 : 1); }
  bool IsEmpty() const override { return NumDataMaps() == 0; }

  // Reads the maps of a version 1 table at the position of aStream (offsets
  // count from there): the `dlng` and `slng` texts of at most 10000 bytes,
  // a later map of a tag replacing an earlier one, invalid UTF-8 becoming
  // U+FFFD; any other version gives empty texts. Raises EReadException,
  // leaving the table as it was, when the header or the map records do not
  // fit the stream or a map's data leaves it.
  void LoadFromStream(TStream& aStream) override;
  // Writes the header, a map record for each non-empty text (`dlng` first)
  // and the texts' bytes back to back, at the position of aStream.
  void SaveToStream(TStream& aStream) const override;

  // Copy the two texts into or out of the global metrics' fDataDlng and
  // fDataSlng.
  void GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const;
  void GlobalMetricsExport(const TGlobalMetrics& aGlobalMetrics);

  uint32_t fVersion = 1;
  uint32_t fFlags = 0;
  std::string fDataDlng;
  std::string fDataSlng;
};

}  // namespace vc
