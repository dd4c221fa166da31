#pragma once
// The variation tables that a font keeps as raw bytes between import and
// export: `STAT`, `avar`, `fvar`, `gvar`, `MVAR`, `HVAR` and `VVAR`.
//
// Each class is a TStreamTable fixed to its tag; the variation import
// decodes the bytes, and the variation-table writer fills them. Loading and
// saving copy the bytes unchanged.

#include "fontdata/table_base.h"

namespace vc {

// Each constructor raises FontException "Creating Fonttable <class> with
// tag <tag>" for any tag but its own.

class TTableSTAT : public TStreamTable {
public:
  explicit TTableSTAT(const TTag& aTag = TTag("STAT"));
};

class TTableAvar : public TStreamTable {
public:
  explicit TTableAvar(const TTag& aTag = TTag("avar"));
};

class TTableFvar : public TStreamTable {
public:
  explicit TTableFvar(const TTag& aTag = TTag("fvar"));
};

class TTableGvar : public TStreamTable {
public:
  explicit TTableGvar(const TTag& aTag = TTag("gvar"));
};

class TTableMVAR : public TStreamTable {
public:
  explicit TTableMVAR(const TTag& aTag = TTag("MVAR"));
};

class TTableHVAR : public TStreamTable {
public:
  explicit TTableHVAR(const TTag& aTag = TTag("HVAR"));
};

class TTableVVAR : public TStreamTable {
public:
  explicit TTableVVAR(const TTag& aTag = TTag("VVAR"));
};

}  // namespace vc
