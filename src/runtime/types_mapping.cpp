#include "runtime/types_mapping.h"

namespace vc {

bool TUnicodeMapping::RequiresPositiveAW() const {
  using G = TGeneralCategory;
  switch (GeneralCategory) {
    case G::gcUppercaseLetter: case G::gcLowercaseLetter: case G::gcTitlecaseLetter:
    case G::gcOtherLetter: case G::gcSpacingMark: case G::gcDecimalNumber: case G::gcLetterNumber:
    case G::gcOtherNumber: case G::gcConnectorPunctuation: case G::gcDashPunctuation:
    case G::gcOpenPunctuation: case G::gcClosePunctuation: case G::gcInitialPunctuation:
    case G::gcFinalPunctuation: case G::gcMathSymbol: case G::gcCurrencySymbol: case G::gcOtherSymbol:
    case G::gcSpaceSeparator:
      return true;
    default:
      return false;
  }
}

}  // namespace vc
