#pragma once
// The value readers of the font properties panel: each turns what a control
// shows (its text, a list's item index, a check state, a box's value) into
// a change record for the font document. They know nothing of widgets, so
// the panel's tabs share them and tests run them as tables.
//
// Every reader starts from the record as it is given (the panel resets it
// first) and returns whether it set it. A reader that cannot read its input
// leaves the record unset (FontProperty stays ufpUndefined): an unreadable
// number records nothing rather than 0. Number texts are read with the
// decimal separator the caller passes (the panel passes the user's).
//
// The display side lives here too where it is pure: how a name list shows
// in an edit and its "..." button, the LONGDATETIME range the date pickers
// accept, and the rise/run label of an angle box.

#include <cstdint>
#include <optional>
#include <string>

#include "fontdata/combinedproperties.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_records.h"

namespace vc {

class TSingleNameList;

// Seconds from 1904-01-01 00:00 (LONGDATETIME) to 1970-01-01 00:00 UTC.
inline constexpr int64_t kLongDateTimeUnixOffset = 2082844800;
// The latest LONGDATETIME the panel shows (9999-12-31 23:59:59 UTC).
inline constexpr int64_t kLongDateTimeShownMax = 255485145599;

// ---- readers ------------------------------------------------------------

// fptText: the text as typed (no trimming).
bool ReadTextValue(TUniversalFontProperty aProperty, const std::string& aText, TChangedFontData& aRecord);

// The text of a number box or edit read as a number with aSeparator;
// nothing when it is empty or unreadable (a box showing "Multiple" is
// empty).
std::optional<double> ReadNumberText(const std::string& aText, char aSeparator);

// fptInteger: the box's text as a whole number (a number with decimals is
// rounded, halves to even); nothing when unreadable or out of the 64-bit
// range.
bool ReadIntegerValue(TUniversalFontProperty aProperty, const std::string& aText, char aSeparator,
                      TChangedFontData& aRecord);

// fptFloat: the text as a number; nothing when unreadable.
bool ReadNumberValue(TUniversalFontProperty aProperty, const std::string& aText, char aSeparator,
                     TChangedFontData& aRecord);

// fptFixed: "-INF" / "INF" (any case, trimmed) give the smallest and the
// largest 16.16 value, other texts their number in 16.16; nothing when
// unreadable or outside -32768 ... 32767.99998.
bool ReadFixedValue(TUniversalFontProperty aProperty, const std::string& aText, char aSeparator,
                    TChangedFontData& aRecord);

// The angle of a text of the form "a/b" (two integers around "/", each
// trimmed): 0 when a is 0, 90 when b is 0, else -atan(a / b) in degrees.
std::optional<double> AngleFromRatioText(const std::string& aText);

// fptFloat: the angle of an "a/b" text, else the box's value; nothing when
// that value is NaN (the box shows "Multiple").
bool ReadAngleValue(TUniversalFontProperty aProperty, const std::string& aText, double aBoxValue,
                    TChangedFontData& aRecord);

// ufpFontRevision, fptFixed: the major box's integer value and the minor
// box's three decimals (0 ... 999, else fraction 0); nothing when the
// major text is unreadable. An unreadable minor text counts as 0.
bool ReadRevisionValue(const std::string& aMajorText, const std::string& aMinorText, TChangedFontData& aRecord);

// fptInteger: the LONGDATETIME of a moment given as seconds since
// 1970-01-01 00:00 UTC (the pickers' local date and time converted to UTC
// by the caller), rounded to whole seconds.
bool ReadTimestampValue(TUniversalFontProperty aProperty, double aUnixSecondsUtc, TChangedFontData& aRecord);

// ufpFontEmbedding, fptInteger: item 0 Installable = 0, 1 Editable = 8,
// 2 Preview & Print = 4, 3 Restricted = 2, plus 0x100 for "No subsetting"
// and 0x200 for "Bitmap embedding only"; nothing when no item is chosen.
bool ReadEmbeddingValue(int aItemIndex, bool aNoSubsetting, bool aBitmapOnly, TChangedFontData& aRecord);
// The item of a fsType value: bit 3 Editable, else bit 2 Preview & Print,
// else bit 1 Restricted, else Installable.
int EmbeddingItemOf(int32_t aFsType);

// ufpInstanceWeightClass, fptInteger: the trimmed text cut at its first
// blank, as an integer ("700 (Bold)" gives 700); nothing when unreadable.
bool ReadWeightClassValue(const std::string& aText, TChangedFontData& aRecord);

// ufpInstanceWidthClass, fptInteger: item index + 1; nothing below item 0.
bool ReadWidthClassValue(int aItemIndex, TChangedFontData& aRecord);

// ufpInstancePanose, fptPanose: the trimmed text cut at "-" nine times from
// the left (the rest is the tenth part); each part an integer (with aHex
// hexadecimal), 0 when unreadable, negative or above 255; missing parts 0.
// Nothing for an empty text.
bool ReadPanoseTextValue(const std::string& aText, bool aHex, TChangedFontData& aRecord);
// "%d-%d-..." or upper-case "%X-%X-..." of the ten digits.
std::string PanoseText(const TPanose& aPanose, bool aHex);

// ufpInstancePanoseField, fptInteger: the item index as the value of digit
// aDigit (1 ... 10, in Index); nothing below item 0.
bool ReadPanoseDigitValue(int aDigit, int aItemIndex, TChangedFontData& aRecord);

// ufpInstanceFamilyClassification, fptRanges: cell 0 the class (its item
// index), cell 1 the subclass: its item index, 15 for the "Miscellaneous"
// entry, -1 when no subclass is chosen. Nothing when no class is chosen.
bool ReadFamilyClassValue(int aClassIndex, int aSubclassIndex, bool aMiscellaneous, TChangedFontData& aRecord);

// ---- display ------------------------------------------------------------

// How a name shows in its edit and "..." button.
struct TNameDisplay {
  bool EditEnabled = false;
  bool ButtonEnabled = false;
  std::string Text;
  std::string Hint;
  std::string ButtonText = "...";
};

// A single font-wide name list: the default (1033) text; with a default
// entry the button reads "+n" for the n other entries (or "..."), without
// one but with entries the hint is "<Localized>" and the button counts all
// entries. Edit and button are enabled.
TNameDisplay NameListDisplay(const TSingleNameList& aNames);
// A name combined over a selection: none disables both; single enables
// both; same enables the edit only; multiple leaves the edit empty with the
// hint "Multiple and Localized" (when any item has other languages) or
// "Multiple". The button reads "+n" for n non-default languages.
TNameDisplay CombinedNameDisplay(const TCombinedName& aName);

// The seconds since 1970-01-01 UTC the pickers show for a LONGDATETIME:
// zero, negative or later than kLongDateTimeShownMax show 1904-01-01.
int64_t ShownUnixSeconds(int64_t aLongDateTime);

// The label beside an angle box: the angle of an "a/b" text ("0.#####"),
// else "p / q" for the closest fraction to tan(-value) with terms up to
// the units per em clamped to 1000 ... 32767; empty when the box is
// disabled, its value NaN or 0, or beyond 60 degrees either way.
std::string AngleRiseRunText(const std::string& aText, double aBoxValue, bool aEnabled, int32_t aUnitsPerEm,
                             char aSeparator);

}  // namespace vc
