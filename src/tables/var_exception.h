#pragma once
// The exception the variation-table reader and writer raise for tables that
// contradict the font (axis or glyph counts, axes a STAT record names that the
// font does not have). It ends the import or export it is raised in.

#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EVARException, Exception)

}  // namespace vc
