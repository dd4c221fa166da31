#pragma once
// The table classes by tag: which class stands for a table of a font file.
//
// The importer creates every table it reads through this map, and the table
// container uses it to make tables it needs. Tags are case-sensitive ("OS/2",
// "cvt "); a tag without a class answers null, and such a table is kept as
// raw bytes by the caller. The map starts with the classes of the table
// library; libraries that own other table classes register them at start.

#include <memory>

#include "fontdata/table_base.h"

namespace vc {

// The factory of the class registered for aTag; null when none is.
TFontTableFactory FindFontTableFactory(const TTag& aTag);

// Adds the class of a tag, or replaces the one registered for it.
void RegisterFontTableFactory(const TTag& aTag, TFontTableFactory aFactory);

// A new, empty table object of the class registered for aTag; null when none is.
std::unique_ptr<TFontTable> CreateFontTableByTag(const TTag& aTag);

}  // namespace vc
