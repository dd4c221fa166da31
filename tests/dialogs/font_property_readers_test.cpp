// The font properties panel's value readers as tables: what each makes of
// a control's text, item or state, and what it refuses (no record at all,
// never a silent 0). Also the pure display rules of names, dates and the
// rise/run label.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "dialogs/font_property_readers.h"
#include "fontdata/name_data_types.h"

namespace vc {
namespace {

using P = TUniversalFontProperty;
using T = TFontPropertyType;
// Stands for a numeric box that holds no value: ReadAngleValue refuses it when the text is no
// fraction either, and AngleRiseRunText answers it with an empty label.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Slots are 8 bytes apart and the word is the first four bytes of its slot, lowest byte first, so
// slot 1 covers bytes 8 to 11. Widening each byte to uint32_t before the shift keeps a high bit in
// the fourth byte from landing in the sign bit of an int.
uint32_t Word(const TChangedFontData& aRecord, size_t aSlot) {
  uint32_t word = 0;
  for (size_t b = 0; b < 4; ++b) word |= uint32_t(aRecord.ValueRanges[8 * aSlot + b]) << (8 * b);
  return word;
}

struct TReaderCase {
  const char* Name;
  // The generic lambdas in the table are instantiated with TChangedFontData through these
  // signatures. The bool result tells whether a record was made.
  std::function<bool(TChangedFontData&)> Read;
  // nullopt: the reader must leave the record unset.
  std::optional<std::function<void(const TChangedFontData&)>> Check;
};

TEST(FontPropertyReaders, EachReaderFillsItsFieldOrRecordsNothing) {
  // Angle rows pass the text first and the box's number second. A text of the form rise/run wins
  // and is recorded as minus its arctangent, so "1/5" gives -11.3099 and the 3 is ignored; a zero
  // run gives 90. Text that is no fraction falls back to the number, as "abc" does with -7.5. For
  // the readers that take a list item, -1 means nothing is selected and yields no record.
  const TReaderCase cases[] = {
      {"text keeps blanks", [](auto& r) { return ReadTextValue(P::ufpFontName, " Sans ", r); },
       [](const auto& r) {
         // Text is the one value kept verbatim; the numeric rows below accept surrounding blanks
         // but drop them.
         EXPECT_EQ(r.PropertyType, T::fptText);
         EXPECT_EQ(r.ValueText, " Sans ");
       }},
      {"integer 12", [](auto& r) { return ReadIntegerValue(P::ufpFontUnitsPerEm, " 12 ", '.', r); },
       [](const auto& r) {
         EXPECT_EQ(r.PropertyType, T::fptInteger);
         EXPECT_EQ(r.ValueInteger, 12);
       }},
      {"integer abc", [](auto& r) { return ReadIntegerValue(P::ufpFontUnitsPerEm, "abc", '.', r); }, std::nullopt},
      {"integer Multiple (empty)", [](auto& r) { return ReadIntegerValue(P::ufpFontUnitsPerEm, "", '.', r); },
       std::nullopt},
      {"number 1,5 German", [](auto& r) { return ReadNumberValue(P::ufpAxisValueDefault, "1,5", ',', r); },
       [](const auto& r) {
         // The separator is an argument, so the result does not hang on the locale of the machine
         // running the test. With ',' the text "1.5" is refused rather than read as 15 or cut to
         // 1.
         EXPECT_EQ(r.PropertyType, T::fptFloat);
         EXPECT_DOUBLE_EQ(r.ValueDouble, 1.5);
       }},
      {"number 1.5 C", [](auto& r) { return ReadNumberValue(P::ufpAxisValueDefault, "1.5", '.', r); },
       [](const auto& r) { EXPECT_DOUBLE_EQ(r.ValueDouble, 1.5); }},
      {"number 1.5 German", [](auto& r) { return ReadNumberValue(P::ufpAxisValueDefault, "1.5", ',', r); },
       std::nullopt},
      {"number garbage", [](auto& r) { return ReadNumberValue(P::ufpAxisValueLinked, "1x", '.', r); }, std::nullopt},
      {"fixed -inf", [](auto& r) { return ReadFixedValue(P::ufpAxisValueMin, "-inf", '.', r); },
       [](const auto& r) {
         // Infinity maps to the ends of the 16.16 range instead of being refused. The lowest value
         // is -32768 with no fraction.
         EXPECT_EQ(r.PropertyType, T::fptFixed);
         EXPECT_EQ(r.ValueFixed.Major, -32768);
         EXPECT_EQ(r.ValueFixed.Minor, 0);
       }},
      {"fixed INF", [](auto& r) { return ReadFixedValue(P::ufpAxisValueMax, " INF ", '.', r); },
       [](const auto& r) {
         // The upper end is 32767 plus 65535/65536, and the word is matched in either case. A
         // finite number beyond that range, such as 40000, is refused and not clamped.
         EXPECT_EQ(r.ValueFixed.Major, 32767);
         EXPECT_EQ(r.ValueFixed.Minor, 0xFFFF);
       }},
      {"fixed 0.5", [](auto& r) { return ReadFixedValue(P::ufpAxisValueMax, "0.5", '.', r); },
       [](const auto& r) {
         // Minor counts in 1/65536 steps: 0.5 * 65536 = 32768 = 0x8000.
         EXPECT_EQ(r.ValueFixed.Major, 0);
         EXPECT_EQ(r.ValueFixed.Minor, 0x8000);
       }},
      {"fixed x", [](auto& r) { return ReadFixedValue(P::ufpAxisValueMax, "x", '.', r); }, std::nullopt},
      {"fixed too large", [](auto& r) { return ReadFixedValue(P::ufpAxisValueMax, "40000", '.', r); }, std::nullopt},
      {"angle 1/5", [](auto& r) { return ReadAngleValue(P::ufpMasterItalicAngle, "1/5", 3, r); },
       [](const auto& r) { EXPECT_NEAR(r.ValueDouble, -11.3099, 1e-4); }},
      {"angle 0/7", [](auto& r) { return ReadAngleValue(P::ufpMasterItalicAngle, "0/7", 3, r); },
       [](const auto& r) { EXPECT_EQ(r.ValueDouble, 0); }},
      {"angle 3/0", [](auto& r) { return ReadAngleValue(P::ufpMasterItalicAngle, "3/0", 3, r); },
       [](const auto& r) { EXPECT_EQ(r.ValueDouble, 90); }},
      {"angle blanks", [](auto& r) { return ReadAngleValue(P::ufpMasterItalicAngle, " 2 / 4 ", 3, r); },
       [](const auto& r) { EXPECT_NEAR(r.ValueDouble, -26.5651, 1e-4); }},
      {"angle abc takes the box", [](auto& r) { return ReadAngleValue(P::ufpMasterItalicAngle, "abc", -7.5, r); },
       [](const auto& r) { EXPECT_EQ(r.ValueDouble, -7.5); }},
      {"angle Multiple", [](auto& r) { return ReadAngleValue(P::ufpMasterItalicAngle, "", kNaN, r); }, std::nullopt},
      {"revision 1.5", [](auto& r) { return ReadRevisionValue("1", "5", r); },
       [](const auto& r) {
         EXPECT_EQ(r.FontProperty, P::ufpFontRevision);
         EXPECT_EQ(r.ValueFixed.Major, 1);
         // The minor text counts thousandths, not decimal digits: 5 * 65536 / 1000 = 327.68,
         // rounded to 328. "1.5" typed here is therefore 1.005 as a fixed number.
         EXPECT_EQ(r.ValueFixed.Minor, 328);
       }},
      {"revision minor 1000", [](auto& r) { return ReadRevisionValue("1", "1000", r); },
       [](const auto& r) { EXPECT_EQ(r.ValueFixed.Minor, 0); }},
      {"revision no major", [](auto& r) { return ReadRevisionValue("", "5", r); }, std::nullopt},
      {"timestamp", [](auto& r) { return ReadTimestampValue(P::ufpFontCreated, 0.6, r); },
       [](const auto& r) { EXPECT_EQ(r.ValueInteger, 2082844801); }},
      {"embedding Restricted + both", [](auto& r) { return ReadEmbeddingValue(3, true, true, r); },
       [](const auto& r) {
         EXPECT_EQ(r.FontProperty, P::ufpFontEmbedding);
         // The item supplies the low bits and the two flags are or'ed in: item 3 is 2, the first
         // flag 0x100, the second 0x200. Items 1 and 2 give 8 and 4 in the rows below, so item
         // order runs against bit order.
         EXPECT_EQ(r.ValueInteger, 0x302);
       }},
      {"embedding Editable", [](auto& r) { return ReadEmbeddingValue(1, false, false, r); },
       [](const auto& r) { EXPECT_EQ(r.ValueInteger, 8); }},
      {"embedding Preview + no subsetting", [](auto& r) { return ReadEmbeddingValue(2, true, false, r); },
       [](const auto& r) { EXPECT_EQ(r.ValueInteger, 0x104); }},
      {"embedding no item", [](auto& r) { return ReadEmbeddingValue(-1, true, false, r); }, std::nullopt},
      {"weight class", [](auto& r) { return ReadWeightClassValue(" 700 (Bold)", r); },
       [](const auto& r) {
         EXPECT_EQ(r.FontProperty, P::ufpInstanceWeightClass);
         // Only the leading number counts and the label after it is ignored; "Bold" alone has no
         // number and is refused. The width class comes from a zero-based item instead, so item 4
         // is recorded as 5.
         EXPECT_EQ(r.ValueInteger, 700);
       }},
      {"weight class text", [](auto& r) { return ReadWeightClassValue("Bold", r); }, std::nullopt},
      {"width class", [](auto& r) { return ReadWidthClassValue(4, r); },
       [](const auto& r) { EXPECT_EQ(r.ValueInteger, 5); }},
      {"width class none", [](auto& r) { return ReadWidthClassValue(-1, r); }, std::nullopt},
      {"family class none", [](auto& r) { return ReadFamilyClassValue(-1, 3, false, r); }, std::nullopt},
      {"family class 8 Miscellaneous", [](auto& r) { return ReadFamilyClassValue(8, 5, true, r); },
       [](const auto& r) {
         // Class and subclass travel together as two words of one ranges record, which is why Word
         // is needed to look at them.
         EXPECT_EQ(r.PropertyType, T::fptRanges);
         EXPECT_EQ(Word(r, 0), 8u);
         // With the last argument true the subclass is recorded as 15, whatever the item 5 would
         // have given. A missing subclass still makes a record, holding -1, while a missing class
         // refuses the whole value.
         EXPECT_EQ(Word(r, 1), 15u);
       }},
      {"family class without subclass", [](auto& r) { return ReadFamilyClassValue(3, -1, false, r); },
       [](const auto& r) { EXPECT_EQ(static_cast<int32_t>(Word(r, 1)), -1); }},
      {"PANOSE hex 2-b-6", [](auto& r) { return ReadPanoseTextValue("2-b-6", true, r); },
       [](const auto& r) {
         EXPECT_EQ(r.PropertyType, T::fptPanose);
         // Hex "b" is 11, and the seven parts not typed become 0. The parentheses keep the macro
         // from splitting the braced list at its commas. In the rows below a part that is no byte,
         // such as 256, "x" or an empty one, also becomes 0 without shifting its neighbours.
         EXPECT_EQ(r.ValuePanose, (TPanose{2, 11, 6, 0, 0, 0, 0, 0, 0, 0}));
       }},
      {"PANOSE eleven parts", [](auto& r) { return ReadPanoseTextValue("1-2-3-4-5-6-7-8-9-10-11", false, r); },
       [](const auto& r) { EXPECT_EQ(r.ValuePanose, (TPanose{1, 2, 3, 4, 5, 6, 7, 8, 9, 0})); }},
      {"PANOSE unreadable parts", [](auto& r) { return ReadPanoseTextValue("256-x--1-4", false, r); },
       [](const auto& r) { EXPECT_EQ(r.ValuePanose, (TPanose{0, 0, 0, 1, 4, 0, 0, 0, 0, 0})); }},
      {"PANOSE empty", [](auto& r) { return ReadPanoseTextValue("  ", false, r); }, std::nullopt},
      {"PANOSE digit", [](auto& r) { return ReadPanoseDigitValue(3, 6, r); },
       [](const auto& r) {
         // A single digit is recorded under its own property, with Index naming the position among
         // the ten, so the other nine are not part of the record.
         EXPECT_EQ(r.FontProperty, P::ufpInstancePanoseField);
         EXPECT_EQ(r.ValueInteger, 6);
         EXPECT_EQ(r.Index, 3);
       }},
      {"PANOSE digit unset", [](auto& r) { return ReadPanoseDigitValue(3, -1, r); }, std::nullopt},
  };
  for (const TReaderCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh record for each case, so that the check for ufpUndefined below cannot be met or
    // broken by what an earlier reader wrote.
    TChangedFontData record;
    const bool read = c.Read(record);
    if (c.Check) {
      EXPECT_TRUE(read);
      // Also covers rows whose own check looks only at the value: a reader that returns true must
      // have named its property.
      EXPECT_NE(record.FontProperty, P::ufpUndefined);
      (*c.Check)(record);
    } else {
      EXPECT_FALSE(read);
      // Returning false is not enough; a caller looking at the record alone must find it unset
      // too.
      EXPECT_EQ(record.FontProperty, P::ufpUndefined);
    }
  }
}

TEST(FontPropertyReaders, EmbeddingItemsAndPanoseTextRoundTrip) {
  // Bit 3 wins over bit 2, bit 2 over bit 1; the other bits choose nothing.
  const std::pair<int32_t, int> items[] = {{0, 0}, {12, 1}, {4, 2}, {6, 2}, {2, 3}, {0x300, 0}, {0x30A, 1}};
  // The inverse of ReadEmbeddingValue's item mapping. 12 has bits 3 and 2 set and gives item 1, 6
  // has bits 2 and 1 and gives item 2; 0x300 holds only the two flags and gives item 0.
  for (const auto& [fsType, item] : items) EXPECT_EQ(EmbeddingItemOf(fsType), item) << fsType;

  // 11 and 255 are written differently in decimal and hex, and 255 is the largest value a byte
  // holds.
  const TPanose panose{2, 11, 6, 3, 5, 4, 2, 2, 4, 255};
  EXPECT_EQ(PanoseText(panose, false), "2-11-6-3-5-4-2-2-4-255");
  // Hex digits are upper case and not padded to two places.
  EXPECT_EQ(PanoseText(panose, true), "2-B-6-3-5-4-2-2-4-FF");
  for (bool hex : {false, true}) {
    TChangedFontData record;
    // Writer and reader must be given the same hex flag. The assertion ends the test on a refusal,
    // since the comparison after it would then look at an unset record.
    ASSERT_TRUE(ReadPanoseTextValue(PanoseText(panose, hex), hex, record));
    EXPECT_EQ(record.ValuePanose, panose);
  }
}

TEST(FontPropertyReaders, NameListsShowTheirDefaultAndCountTheOthers) {
  struct TCase {
    const char* Name;
    // Pairs of language id and text; 1033 is the default language here.
    std::vector<std::pair<int32_t, std::string>> Entries;
    std::string Text, Hint, Button;
  };
  const TCase cases[] = {
      {"empty", {}, "", "", "..."},
      {"default only", {{1033, "Sans"}}, "Sans", "", "..."},
      {"default and two", {{1033, "Sans"}, {1031, "Serifenlos"}, {1036, "Sans FR"}}, "Sans", "", "+2"},
      {"localized only", {{1031, "Serifenlos"}, {1036, "Sans FR"}}, "", "<Localized>", "+2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSingleNameList names;
    for (const auto& [language, text] : c.Entries) names.AddName(language, text);
    const TNameDisplay d = NameListDisplay(names);
    EXPECT_TRUE(d.EditEnabled);
    EXPECT_TRUE(d.ButtonEnabled);
    EXPECT_EQ(d.Text, c.Text);
    EXPECT_EQ(d.Hint, c.Hint);
    // The count leaves the default name out: three entries with 1033 among them show "+2", and so
    // do two entries without it.
    EXPECT_EQ(d.ButtonText, c.Button);
  }
}

TEST(FontPropertyReaders, CombinedNamesFollowTheirState) {
  using S = TCombinedProperty;
  struct TCase {
    S State;
    int32_t Others;
    bool Edit, Button;
    std::string Text, Hint, ButtonText;
  };
  const TCase cases[] = {
      {S::cpNone, 0, false, false, "", "", "..."},
      {S::cpSingle, 0, true, true, "Bold", "", "..."},
      {S::cpSingle, 3, true, true, "Bold", "", "+3"},
      {S::cpSame, 0, true, false, "Bold", "", "..."},
      {S::cpMultiple, 0, true, false, "", "Multiple", "..."},
      {S::cpMultiple, 2, true, false, "", "Multiple and Localized", "+2"},
  };
  for (const TCase& c : cases) {
    // Folds state and count into one number for the failure message; the last digit is the count,
    // which stays below 10 in this table.
    SCOPED_TRACE(static_cast<int>(c.State) * 10 + c.Others);
    TCombinedName name;
    name.fCombined = c.State;
    // Set for every state, so the rows expecting an empty text prove that cpNone and cpMultiple
    // hide a value that is present.
    name.fValue = "Bold";
    name.fNonDefaultCount = c.Others;
    const TNameDisplay d = CombinedNameDisplay(name);
    EXPECT_EQ(d.EditEnabled, c.Edit);
    EXPECT_EQ(d.ButtonEnabled, c.Button);
    EXPECT_EQ(d.Text, c.Text);
    EXPECT_EQ(d.Hint, c.Hint);
    EXPECT_EQ(d.ButtonText, c.ButtonText);
  }
}

TEST(FontPropertyReaders, DatesOutsideTheShownRangeStartIn1904AndAnglesShowRiseOverRun) {
  // Seconds since 1904 go in and Unix seconds come out, so the start of 1904 is minus the offset.
  // ReadTimestampValue goes the other way: 0.6 is rounded to 1 and the offset of 2082844800 added.
  EXPECT_EQ(ShownUnixSeconds(0), -kLongDateTimeUnixOffset);
  EXPECT_EQ(ShownUnixSeconds(-5), -kLongDateTimeUnixOffset);
  EXPECT_EQ(ShownUnixSeconds(kLongDateTimeShownMax + 1), -kLongDateTimeUnixOffset);
  // The upper limit itself is still shown; only values past it fall back to 1904.
  EXPECT_EQ(ShownUnixSeconds(kLongDateTimeShownMax), kLongDateTimeShownMax - kLongDateTimeUnixOffset);
  EXPECT_EQ(ShownUnixSeconds(kLongDateTimeUnixOffset + 86400), 86400);

  struct TCase {
    const char* Text;
    double Value;
    bool Enabled;
    int32_t UnitsPerEm;
    const char* Label;  // null: a fraction close to tan(-value)
  };
  // A fraction in the text gets its angle as label and the value is ignored, as the 0 beside "1/5"
  // shows. A plain angle gets a fraction: 45 becomes "-1 / 1" because the sign flips. The label
  // stays empty for no value, for 0, for 61 and for a disabled control.
  const TCase cases[] = {
      {"1/5", 0, true, 2048, "-11.30993"},  // the angle the reader would record
      {"-12", -12, true, 2048, nullptr},
      {"", kNaN, true, 2048, ""},
      {"0", 0, true, 2048, ""},
      {"61", 61, true, 2048, ""},
      {"-12", -12, false, 2048, ""},
      {"45", 45, true, 100, "-1 / 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::string label = AngleRiseRunText(c.Text, c.Value, c.Enabled, c.UnitsPerEm, '.');
    if (!c.Label) {
      int p = 0, q = 0;
      // Both numbers must parse before the division below makes sense, hence the assertion.
      ASSERT_EQ(std::sscanf(label.c_str(), "%d / %d", &p, &q), 2) << label;
      EXPECT_LE(std::abs(q), 2048);
      // Checks the ratio rather than one exact pair, so any fraction close enough passes within
      // the denominator limit of 2048, the row's units per em. For -12 the target is tan(12
      // degrees), about 0.21256. The cast prevents an integer division.
      EXPECT_NEAR(double(p) / q, std::tan(-c.Value * M_PI / 180), 1e-6);
    } else {
      EXPECT_EQ(label, c.Label);
    }
  }
}

}  // namespace
}  // namespace vc
