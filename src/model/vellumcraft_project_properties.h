#pragma once
// The reader of the naming section of older project files (TFontNaming):
// the font's names as they were stored before they moved into the global
// metrics and the named instances. The font container creates one for a
// single LoadFromStream call while it reads such a section and hands it
// the font's global metrics and default instance.

#include <cstdint>

#include "fontdata/name_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TGlobalMetrics;
class TSingleNameList;
class TStream;
class TVarInstance;

class TFontNaming : public TObjectEx {
public:
  // Reads the section: a 32-bit version v; from v 3 on the name records
  // (their naming-template tags brought to the current form up to v 4);
  // from v 4 on one ignored byte; from v 1 on full name, family and
  // copyright; from v 2 on nineteen further names; from v 7 on the two
  // palette names and the variable PostScript name prefix. Each text
  // becomes the default-language name of its list in aGlobalMetrics or
  // aVarInstance; then every list takes the languages of the name records
  // of its name ID (FillFromCustom; ID 15 is not taken). Raises
  // EReadException on a short or damaged section; the records, metrics and
  // instance are unchanged then.
  void LoadFromStream(TStream& aStream, TGlobalMetrics& aGlobalMetrics, TVarInstance& aVarInstance);

  // Forces, in record order, the text of every record with name ID aNameID
  // into aSingleNameList under the record's language.
  void FillFromCustom(TSingleNameList& aSingleNameList, int32_t aNameID) const;

  const TNameInfoList& NameInfoList() const { return fNameInfoList; }

private:
  TNameInfoList fNameInfoList;
};

}  // namespace vc
