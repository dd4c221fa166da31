#pragma once
// The importer's compiler of the VOLT project a TrueType font keeps in its
// TSIV table: the table's lines compiled with the VOLT compiler over the
// importer's empty feature set, glyphs taken by their ids and the VOLT
// glyph names copied. On success the compiled set goes into that set and
// the declared glyph types, ligature counts and names into the font being
// imported; on failure both stay as they were.
//
//   TVOLTSourceCompiler compiler;
//   RegisterVOLTSourceCompiler(&compiler);   // every import from now on
//   ...
//   RegisterVOLTSourceCompiler(nullptr);

#include <string>
#include <vector>

#include "tables/open_type_importer.h"

namespace vc {

class TVOLTSourceCompiler : public IVOLTSourceCompiler {
public:
  bool CompileFeatureSet(const std::vector<std::string>& aSource, TOpenTypeFeatureSet& aTarget,
                         std::vector<std::string>& aMessages) override;
};

}  // namespace vc
