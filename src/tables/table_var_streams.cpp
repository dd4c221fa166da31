/*
 * Ties seven raw-byte table classes to their tags. Each constructor passes its tag to
 * TStreamTable, then has CheckTableTag test it against the one tag the class accepts, so a
 * mismatch surfaces at construction. The classes add no reading or writing code here.
 */
#include "tables/table_var_streams.h"

namespace vc {

TTableSTAT::TTableSTAT(const TTag& aTag) : TStreamTable(aTag) { CheckTableTag(TTag("STAT"), "TTableSTAT"); }

TTableAvar::TTableAvar(const TTag& aTag) : TStreamTable(aTag) { CheckTableTag(TTag("avar"), "TTableAvar"); }

TTableFvar::TTableFvar(const TTag& aTag) : TStreamTable(aTag) { CheckTableTag(TTag("fvar"), "TTableFvar"); }

TTableGvar::TTableGvar(const TTag& aTag) : TStreamTable(aTag) { CheckTableTag(TTag("gvar"), "TTableGvar"); }

TTableMVAR::TTableMVAR(const TTag& aTag) : TStreamTable(aTag) { CheckTableTag(TTag("MVAR"), "TTableMVAR"); }

TTableHVAR::TTableHVAR(const TTag& aTag) : TStreamTable(aTag) { CheckTableTag(TTag("HVAR"), "TTableHVAR"); }

TTableVVAR::TTableVVAR(const TTag& aTag) : TStreamTable(aTag) { CheckTableTag(TTag("VVAR"), "TTableVVAR"); }

}  // namespace vc
