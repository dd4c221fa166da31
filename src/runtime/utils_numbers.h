#pragma once
// Number and code-point texts: the user's code-point notation, the
// locale-independent number form and the user's display form, and integer
// parsing with the "$" and "0x" hexadecimal prefixes.

#include <cstdint>
#include <string>

namespace vc {

// ---- integer texts -------------------------------------------------------

// Reads a decimal integer with an optional sign, or a hexadecimal one with a
// leading "$", "0x" or "0X" (after the sign). Blanks around it are not allowed.
bool TryStrToInt(const std::string& aText, int32_t& aValue);
bool TryStrToInt64(const std::string& aText, int64_t& aValue);
int32_t StrToIntDef(const std::string& aText, int32_t aDefault);
std::string Trim(const std::string& aText);

// ---- code points -------------------------------------------------------

// Notations: 0 decimal, 1 "$" and hexadecimal, 2 "0x" and hexadecimal,
// 3 plain hexadecimal. The current one starts as 1.
uint8_t GetCodePointNotation();
void SetCodePointNotation(uint8_t aNotation);

// Upper-case hexadecimal with 2, 4, 6 or 8 digits.
std::string HexDigitsFor(int64_t aValue);
std::string CodePointToStrEx(uint8_t aNotation, int64_t aValue);
std::string CodePointToStr(int64_t aValue);
std::string CodePointRangeToStr(uint8_t aNotation, int64_t aFirst, int64_t aLast);
// -1 when the text is not a number.
int32_t CodePointFromStrEx(uint8_t aNotation, const std::string& aText);
int32_t CodePointFromStr(const std::string& aText);
std::string IntToStrOrEmpty(int64_t aValue);

// ---- real numbers ------------------------------------------------------

// "0.##########" with "." as decimal separator.
std::string FloatToStrInvariant(double aValue);
// The user's decimal separator with "0.#####" (precise) or "0.##".
std::string FloatToDisplayStr(double aValue, bool aPrecise);
// Formats with up to aDecimals decimals, trailing zeros dropped, no thousands
// separators, the given decimal separator.
std::string FormatFloatDecimals(double aValue, int aDecimals, char aDecimalSeparator);

// The user's decimal separator (from the C library's numeric locale).
char UserDecimalSeparator();
// The user's time separator (from the C library's time locale: the
// character after the hour in its time format; ':' when it has none).
char UserTimeSeparator();

bool TryStrToFloatLocal(const std::string& aText, double& aValue);
// The trimmed text read with aSeparator as decimal separator (a text that
// also holds "." is refused when the separator is another character).
bool TryStrToFloatWithSeparator(const std::string& aText, char aSeparator, double& aValue);
double StrToFloatDefLocal(const std::string& aText, double aDefault);
bool TryStrToFloatInvariant(const std::string& aText, double& aValue);
// Raises EConvertError "'<text>' is not a valid floating point value".
double StrToFloatInvariant(const std::string& aText);
double StrToFloatDefInvariant(const std::string& aText, double aDefault);

// ---- pixel densities ----------------------------------------------------

// aLength * aPixelsPerInch / 96, rounded (halves to even).
int32_t ScaleToPPI(int32_t aLength, int32_t aPixelsPerInch);
double ScaleToPPIFloat(double aLength, int32_t aPixelsPerInch);
// a * b / c rounded half away from zero, as a multiply-divide; -1 when c is 0.
int32_t MulDivInt(int32_t a, int32_t b, int32_t c);

// ---- export options ----------------------------------------------------

// Bit 0 or bit 2 of the glyph flags.
bool GlyphIsExported(uint16_t aFlags);
// Stored "instances" value <-> position in the variable-export list
// (1 -> 1, 2 -> 2, 3 -> 4, 4 -> 3, else 0); its own inverse.
int32_t ExportVarFromIni(int32_t aValue);
uint8_t ExportVarFromIniByte(int32_t aValue);

}  // namespace vc
