#pragma once
// One entry of the Unicode character database with the category tests the
// validation uses.

#include <cstdint>
#include <string>

#include "runtime/utils_exceptions.h"

namespace vc {

enum class TGeneralCategory : uint8_t {
  gcUppercaseLetter, gcLowercaseLetter, gcTitlecaseLetter, gcModifierLetter, gcOtherLetter,
  gcNonspacingMark, gcSpacingMark, gcEnclosingMark, gcDecimalNumber, gcLetterNumber, gcOtherNumber,
  gcConnectorPunctuation, gcDashPunctuation, gcOpenPunctuation, gcClosePunctuation,
  gcInitialPunctuation, gcFinalPunctuation, gcOtherPunctuation, gcMathSymbol, gcCurrencySymbol,
  gcModifierSymbol, gcOtherSymbol, gcSpaceSeparator, gcLineSeparator, gcParagraphSeparator, gcControl,
  gcFormat, gcSurrogate, gcPrivateUse, gcUnassigned
};

enum class TBidiClass : uint8_t {
  bcUnknown, bcLeftToRight, bcRightToLeft, bcArabicLetter, bcEuropeanNumber, bcEuropeanSeparator,
  bcEuropeanTerminator, bcArabicNumber, bcCommonSeparator, bcNonspacingMark, bcBoundaryNeutral,
  bcParagraphSeparator, bcSegmentSeparator, bcWhiteSpace, bcOtherNeutral, bcLeftToRightEmbedding,
  bcLeftToRightOverride, bcRightToLeftEmbedding, bcRightToLeftOverride, bcPopDirectionalFormat,
  bcLeftToRightIsolate, bcRightToLeftIsolate, bcFirstStrongIsolate, bcPopDirectionalIsolate
};

enum class TDecompositionType : uint8_t {
  dtNone, dtCanonical, dtFont, dtNoBreak, dtInitial, dtMedial, dtFinal, dtIsolated, dtCircle,
  dtSuperscript, dtSubscript, dtVertical, dtWide, dtNarrow, dtSmall, dtSquare, dtFraction,
  dtCompatibility
};

class TUnicodeMapping {
public:
  int32_t UnicodeValue = 0;
  std::string UnicodeName;
  int32_t CanonicalCombiningClass = 0;
  TGeneralCategory GeneralCategory = TGeneralCategory::gcUnassigned;
  TBidiClass BidiClass = TBidiClass::bcUnknown;
  TDecompositionType DecompositionType = TDecompositionType::dtNone;
  int32_t DecompositionMapping1 = 0;
  int32_t DecompositionMapping2 = 0;
  int32_t DecompositionMapping3 = 0;
  int32_t DecompositionMapping4 = 0;
  int32_t UppercaseMapping = 0;
  int32_t LowercaseMapping = 0;

  bool IsControl() const { return GeneralCategory == TGeneralCategory::gcControl; }
  bool IsLowerCase() const { return GeneralCategory == TGeneralCategory::gcLowercaseLetter; }
  bool RequiresZeroAW() const { return GeneralCategory == TGeneralCategory::gcNonspacingMark; }
  bool RequiresPositiveAW() const;
};

}  // namespace vc
