// Property changes of the font, its masters, axes, STAT axis values and
// named instances: one table of cases per kind, every case through the
// round trip (perform, undo, redo, undo restore the font exactly), then
// the records, the selections a replay restores, the notifications and the
// changes Perform refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "document/font_actions_names.h"
#include "document/font_actions_properties.h"
#include "property_actions_test_support.h"

namespace vc {
namespace testing {
namespace {

using P = TUniversalFontProperty;

// Googletest builds a new fixture for each test, so a test may leave the font changed, selected or
// with undo steps without touching the next one. Inside a test the state does carry over, which is
// why loops over cases undo their own step before the next case starts.
class PropertyActions : public ActionTest {
protected:
  // Must be declared before steps, which is built from f.Font: members are constructed in
  // declaration order and destroyed in reverse.
  TMadeVariableFont f;
  TActionSteps steps{f.Font};

  // Ends with the change undone, so the new value is no longer in the font when this returns.
  // Tests compare Before and After or read the record in the result, then call Redo when they want
  // to look at the value itself.
  template <class TAction>
  TRoundTrip Run(TActionType aType, const TChangedFontData& aData) {
    auto action = NewAction<TAction>(f.Font, aType);
    action->fChangedFontData = aData;
    return RoundTrip(steps, f.Font, *action);
  }
  // Performs once and leaves the change in the font. The result tells whether a step was recorded
  // and holds the record, which a test can decode byte by byte, damage, or hand to steps.Replay.
  template <class TAction>
  TActionSteps::TPerformed Perform(TActionType aType, const TChangedFontData& aData) {
    auto action = NewAction<TAction>(f.Font, aType);
    action->fChangedFontData = aData;
    return steps.Perform(*action);
  }
  // The font after a perform that the round trip left undone: performed
  // again, for the checks of the new value.
  template <class TAction>
  void Redo(TActionType aType, const TChangedFontData& aData) {
    // A failing ASSERT returns from Redo alone, so the calling test goes on with its checks after
    // the failure is reported. It also requires this function to return void.
    ASSERT_TRUE((Perform<TAction>(aType, aData).Recorded));
  }
};

// ---- font properties ---------------------------------------------------------

struct TFontCase {
  // Name is shown in the failure trace, Fill puts the input into the change data, and Check reads
  // the font after Redo has applied that data.
  const char* Name;
  std::function<void(TChangedFontData&)> Fill;
  std::function<void(TFontContainer&)> Check;
};

TEST_F(PropertyActions, FontPropertiesSetTheirValueAndUndoExactly) {
  TGlobalMetrics& g = f.Font.GlobalMetrics();
  g.fFontName.SetDefaultName("Made");
  g.fNameCopyright.AddName(1031, "Urheberrecht");
  const P names[] = {P::ufpFontName,       P::ufpFontCopyright,  P::ufpFontTrademark,
                     P::ufpFontDescription, P::ufpFontLicense,    P::ufpFontLicenseURL,
                     P::ufpFontVendor,      P::ufpFontVendorURL,  P::ufpFontDesigner,
                     P::ufpFontDesignerURL, P::ufpFontSample,     P::ufpFontVarPostScriptPrefix,
                     P::ufpFontElidedFallbackName};
  std::vector<std::pair<P, TFontCase>> cases;
  for (P p : names) {
    // The property's number makes each text different, so a value written to another property's
    // name list fails the comparison. The accented letter takes a character outside ASCII through
    // the record and back.
    const std::string text = "Name " + std::to_string(int(p)) + " \u00e9";
    // Text and property are captured by value because the lambdas run in the loop further down,
    // long after these loop variables are gone.
    cases.push_back({p, {"name", [text](TChangedFontData& d) { d.ValueText = text; },
                         [p, text](TFontContainer& font) {
                           EXPECT_EQ(NameListOf(font, p)->DefaultName(), text);
                           if (p == P::ufpFontCopyright) {  // the other languages stay
                             EXPECT_EQ(NameListOf(font, p)->NameByLanguage(1031), "Urheberrecht");
                           }
                         }}});
  }
  // Pairs an input with the value the font is to hold afterwards. The two differ when the input
  // lies outside 16 to 16384: 8 is raised to 16, 20000 is lowered to 16384, and 2048 passes
  // unchanged.
  auto upem = [](int64_t v, int32_t expected) {
    return TFontCase{"upem", [v](TChangedFontData& d) { d.ValueInteger = v; },
                     [expected](TFontContainer& font) { EXPECT_EQ(font.GlobalMetrics().fUnitsPerEm, expected); }};
  };
  cases.push_back({P::ufpFontUnitsPerEm, upem(8, 16)});
  cases.push_back({P::ufpFontUnitsPerEm, upem(20000, 16384)});
  cases.push_back({P::ufpFontUnitsPerEm, upem(2048, 2048)});
  // ValueFixed holds the fraction in 65536ths first and the whole part second: 0x8000 / 65536 =
  // 0.5, plus 3, gives 3.5.
  cases.push_back({P::ufpFontRevision,
                   {"revision", [](TChangedFontData& d) { d.ValueFixed = {0x8000, 3}; },
                    [](TFontContainer& font) { EXPECT_EQ(font.GlobalMetrics().fFontRevision.GetValue(), 3.5); }}});
  // The number needs more than 32 bits, so a time stamp narrowed to an int32 on its way to the
  // font or through the record would fail here.
  cases.push_back({P::ufpFontCreated,
                   {"created", [](TChangedFontData& d) { d.ValueInteger = 0x123456789AB; },
                    [](TFontContainer& font) { EXPECT_EQ(font.GlobalMetrics().fCreated, 0x123456789AB); }}});
  // A negative time stamp is kept as it is, without clamping to zero.
  cases.push_back({P::ufpFontModified,
                   {"modified", [](TChangedFontData& d) { d.ValueInteger = -5; },
                    [](TFontContainer& font) { EXPECT_EQ(font.GlobalMetrics().fModified, -5); }}});
  // 0x100000004 has bit 32 set above a low word of 4. The font takes the low word, so the check
  // expects 4.
  cases.push_back({P::ufpFontEmbedding,
                   {"embedding: low 32 bits", [](TChangedFontData& d) { d.ValueInteger = 0x100000004; },
                    [](TFontContainer& font) { EXPECT_EQ(font.GlobalMetrics().fFontEmbedding, 4); }}});
  // The tag is stored without padding when it is set. Undo treats short tags differently, as
  // UnitsPerEmUndoIsExactAndAVendorTagUndoesBlankPadded shows.
  cases.push_back({P::ufpFontVendorID,
                   {"vendor: two characters stay two", [](TChangedFontData& d) { d.ValueText = "ab"; },
                    [](TFontContainer& font) { EXPECT_EQ(font.GlobalMetrics().fVendID.Raw(), "ab"); }}});
  cases.push_back({P::ufpFontVendorID,
                   {"vendor: cut at four", [](TChangedFontData& d) { d.ValueText = "QMARKS"; },
                    [](TFontContainer& font) { EXPECT_EQ(font.GlobalMetrics().fVendID.Raw(), "QMAR"); }}});
  cases.push_back({P::ufpFontUnicodeCharacterRanges,
                   {"unicode ranges",
                    [](TChangedFontData& d) {
                      // The words run from 0x80000001 to 0x80000004. Each has its top bit set,
                      // which would expose a sign or width mistake, and each differs, which would
                      // expose swapped fields.
                      for (size_t i = 0; i < 4; ++i) SetRangeWord(d, i, 0x80000001u + uint32_t(i));
                      d.ValueRanges[4] = 0xEE;  // a high half is no part of the word
                    },
                    [](TFontContainer& font) {
                      const TGlobalMetrics& m = font.GlobalMetrics();
                      EXPECT_EQ(m.fUnicodeRange1, 0x80000001u);
                      EXPECT_EQ(m.fUnicodeRange2, 0x80000002u);
                      EXPECT_EQ(m.fUnicodeRange3, 0x80000003u);
                      EXPECT_EQ(m.fUnicodeRange4, 0x80000004u);
                    }}});
  // Code pages use words 0 and 1. Word 2 is filled with 7 to show that it goes nowhere:
  // fUnicodeRange3 must still be 0, which also relies on the Unicode range case before it having
  // been undone.
  cases.push_back({P::ufpFontCodePageRanges,
                   {"code pages",
                    [](TChangedFontData& d) {
                      SetRangeWord(d, 0, 0xA0000001u);
                      SetRangeWord(d, 1, 0x00010002u);
                      SetRangeWord(d, 2, 7);
                    },
                    [](TFontContainer& font) {
                      EXPECT_EQ(font.GlobalMetrics().fCodePageRange1, 0xA0000001u);
                      EXPECT_EQ(font.GlobalMetrics().fCodePageRange2, 0x00010002u);
                      EXPECT_EQ(font.GlobalMetrics().fUnicodeRange3, 0u);
                    }}});
  cases.push_back({P::ufpFontLastResort,
                   {"last resort", [](TChangedFontData& d) { d.ValueBoolean = true; },
                    [](TFontContainer& font) { EXPECT_TRUE(font.GlobalMetrics().GetLastResort()); }}});
  cases.push_back({P::ufpFontDesignLanguages,
                   {"dlng", [](TChangedFontData& d) { d.ValueText = "Latn, Cyrl"; },
                    [](TFontContainer& font) { EXPECT_EQ(font.GlobalMetrics().fDataDlng, "Latn, Cyrl"); }}});
  cases.push_back({P::ufpFontSupportedLanguages,
                   {"slng", [](TChangedFontData& d) { d.ValueText = "Grek"; },
                    [](TFontContainer& font) { EXPECT_EQ(font.GlobalMetrics().fDataSlng, "Grek"); }}});
  // The loop below expects a difference between Before and After, so the input has to differ from
  // what the font starts with. That is why this case sets false while the last resort case sets
  // true.
  cases.push_back({P::ufpFontUseTypoMetrics,
                   {"typo metrics", [](TChangedFontData& d) { d.ValueBoolean = false; },
                    [](TFontContainer& font) { EXPECT_FALSE(font.GlobalMetrics().fUseTypoMetrics); }}});

  // Each case goes through the round trip, has its record's first field compared with the
  // property, is performed again for its check, and is then undone. A new case must therefore
  // change the font, and must not rely on the result of an earlier one.
  for (const auto& [property, c] : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + UniversalFontPropertyToString(property));
    TChangedFontData data = Change(property);
    c.Fill(data);
    const TRoundTrip r = Run<TActionFontPropertyChange>(TActionType::atFontPropertyChange, data);
    // This ASSERT sits in the test body itself, so a change that was not recorded ends the whole
    // test before the record is read.
    ASSERT_TRUE(r.Performed.Recorded);
    TBytesStream s(r.Performed.Record.Data);
    EXPECT_EQ(ReadInt32(s), int32_t(property));
    EXPECT_NE(r.Before, r.After);
    Redo<TActionFontPropertyChange>(TActionType::atFontPropertyChange, data);
    c.Check(f.Font);
    // Takes back the one step Redo added. The round trip before it has already undone its own.
    f.Doc.PerformUndo(1);
  }
}

TEST_F(PropertyActions, NamesAndCaptions) {
  auto action = NewAction<TActionFontPropertyChange>(f.Font, TActionType::atFontPropertyChange);
  action->fChangedFontData = Change(P::ufpFontUnitsPerEm);
  EXPECT_EQ(action->GetName(), "Set Font Units per Em");
  // One action object is given two properties in turn. The name has to follow the data held when
  // GetName is called, not the data present when the action was created. Nothing is performed
  // here.
  auto masters = NewAction<TActionFontMastersPropertyChange>(f.Font, TActionType::atFontMastersPropertyChange);
  masters->fChangedFontData = Change(P::ufpMasterHinting);
  EXPECT_EQ(masters->GetName(), "Set Master Hinting");
  masters->fChangedFontData = Change(P::ufpMasterNote);
  EXPECT_EQ(masters->GetName(), "Set Master Note");
}

// Two properties whose old values do not fit the limits for new ones. Units per em come back
// unclamped: the new value 8 becomes 16, yet the old 20000 returns as 20000. A vendor tag is
// recorded with four characters, so "ab" returns as "ab" and two blanks.
TEST_F(PropertyActions, UnitsPerEmUndoIsExactAndAVendorTagUndoesBlankPadded) {
  TGlobalMetrics& g = f.Font.GlobalMetrics();
  TChangedFontData upem = Change(P::ufpFontUnitsPerEm);
  upem.ValueInteger = 8;
  // Written straight to the field because the action would have lowered it to 16384.
  g.fUnitsPerEm = 20000;  // outside the limit: undo restores it as recorded
  auto p = Perform<TActionFontPropertyChange>(TActionType::atFontPropertyChange, upem);
  EXPECT_EQ(g.fUnitsPerEm, 16);
  steps.Replay(p.Record);
  EXPECT_EQ(g.fUnitsPerEm, 20000);

  TChangedFontData vendor = Change(P::ufpFontVendorID);
  vendor.ValueText = "ab";
  Perform<TActionFontPropertyChange>(TActionType::atFontPropertyChange, vendor);
  // The second change is the one under test: its record holds the old tag, which is the "ab"
  // stored by the first change.
  vendor.ValueText = "WXYZ";
  p = Perform<TActionFontPropertyChange>(TActionType::atFontPropertyChange, vendor);
  TBytesStream s(p.Record.Data);
  // Skips the property number, so that the next read starts at the old value.
  ReadInt32(s);
  EXPECT_EQ(ReadUnicodeString(s), "ab  ");
  steps.Replay(p.Record);
  EXPECT_EQ(g.fVendID.Raw(), "ab  ");
}

// Covers values this action has no case for: undefined, the two range markers, and an axis
// property that belongs to another action. The record is then the property number alone, 4 bytes
// with no old value, and the font stays as it was.
TEST_F(PropertyActions, OtherPropertiesRecordOnlyTheFrame) {
  for (P p : {P::ufpUndefined, P::ufpFontFirst, P::ufpFontLast, P::ufpAxisTag}) {
    const TRoundTrip r = Run<TActionFontPropertyChange>(TActionType::atFontPropertyChange, Change(p));
    EXPECT_EQ(r.Performed.Record.Data.size(), 4u);
    EXPECT_EQ(r.Before, r.After);
  }
}

// ---- master properties -------------------------------------------------------

TEST_F(PropertyActions, MasterMetricsOfTheSelectedMastersUndoExactly) {
  // The metric properties by their MVAR value tags (the extended ones by
  // their fields).
  const std::pair<P, const char*> tags[] = {
      {P::ufpMasterTypoAscender, "hasc"},       {P::ufpMasterTypoDescender, "hdsc"},
      {P::ufpMasterTypoLineGap, "hlgp"},        {P::ufpMasterWinAscent, "hcla"},
      {P::ufpMasterWinDescent, "hcld"},         {P::ufpMasterCapHeight, "cpht"},
      {P::ufpMasterxHeight, "xhgt"},            {P::ufpMasterCaretOffset, "hcof"},
      {P::ufpMasterVertTypoAscender, "vasc"},   {P::ufpMasterVertTypoDescender, "vdsc"},
      {P::ufpMasterVertTypoLineGap, "vlgp"},    {P::ufpMasterVertCaretOffset, "vcof"},
      {P::ufpMasterSubscriptXSize, "sbxs"},     {P::ufpMasterSubscriptYSize, "sbys"},
      {P::ufpMasterSubscriptXOffset, "sbxo"},   {P::ufpMasterSubscriptYOffset, "sbyo"},
      {P::ufpMasterSuperscriptXSize, "spxs"},   {P::ufpMasterSuperscriptYSize, "spys"},
      {P::ufpMasterSuperscriptXOffset, "spxo"}, {P::ufpMasterSuperscriptYOffset, "spyo"},
      {P::ufpMasterStrikeoutPosition, "stro"},  {P::ufpMasterStrikeoutSize, "strs"},
      {P::ufpMasterUnderlinePosition, "undo"},  {P::ufpMasterUnderlineThickness, "unds"},
      {P::ufpMasterAscender, nullptr},          {P::ufpMasterDescender, nullptr},
      {P::ufpMasterLineGap, nullptr}};
  // Indexes 1 and 2 are Light and Bold. Regular, index 0, stays unselected and serves as the
  // master that must not change.
  SelectOnly(f.Font.FontMasters(), {1, 2});
  for (const auto& [property, tag] : tags) {
    SCOPED_TRACE(UniversalFontPropertyToString(property));
    TChangedFontData data = Change(property);
    // Bit 32 lies outside the int32 metric and must be dropped, leaving 123 plus the property's
    // number. That sum differs for each property, so a value landing in a neighbouring metric is
    // noticed.
    data.ValueInteger = 0x100000000 + 123 + int(property);
    const TRoundTrip r = Run<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, data);
    EXPECT_NE(r.Before, r.After);
    Redo<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, data);
    for (TFontMaster* m : {f.Light, f.Bold}) {
      // A tag leads to the value in Metrics(). Without one the metric is a field of MetricsEx(),
      // and the last branch takes whatever is neither ascender nor descender, so another untagged
      // property added to the table needs its own branch here.
      const int32_t value = tag ? m->Metrics().Value(TTag(tag))
                            : property == P::ufpMasterAscender  ? m->MetricsEx().fAscender
                            : property == P::ufpMasterDescender ? m->MetricsEx().fDescender
                                                                : m->MetricsEx().fLineGap;
      EXPECT_EQ(value, 123 + int(property));
    }
    EXPECT_NE(f.Regular->Metrics().Value(TTag("hasc")), 123 + int(P::ufpMasterTypoAscender));
    f.Doc.PerformUndo(1);
  }
}

// Each of the four changes first makes its own round trip on an otherwise unchanged master. The
// loop at the end then performs them one on top of another, and the checks read the combined
// result.
TEST_F(PropertyActions, MasterNameNoteItalicAngleAndLocation) {
  SelectOnly(f.Font.FontMasters(), {2});
  TChangedFontData name = Change(P::ufpMasterName);
  name.ValueText = "Black";
  Run<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, name);
  TChangedFontData note = Change(P::ufpMasterNote);
  note.ValueText = "heavier";
  Run<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, note);
  TChangedFontData angle = Change(P::ufpMasterItalicAngle);
  angle.ValueDouble = -11.5;
  Run<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, angle);
  TChangedFontData location = Change(P::ufpMasterLocation);
  // For a location, Index picks the axis, here the second one, and ValueDouble is the master's new
  // coordinate on it.
  location.Index = 1;
  location.ValueDouble = 130.5;
  Run<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, location);
  for (const TChangedFontData* d : {&name, &note, &angle, &location})
    Redo<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, *d);
  // 130.5 is exact in binary, so comparing with a float literal needs no tolerance. The same holds
  // for 20.25 in the instance test.
  EXPECT_EQ(f.Bold->Coordinates()[1], 130.5f);
  EXPECT_EQ(f.Font.VariationAxes()[1].maxValue, 130.5);  // the axis range follows the masters
  // Bold now sits at the axis maximum, which moved to 130.5 with it, so its normalized coordinate
  // is 1.
  EXPECT_DOUBLE_EQ(f.Bold->Tuple()[1], 1);
  EXPECT_DOUBLE_EQ(f.Bold->MetricsEx().fItalicAngle, -11.5);
  EXPECT_EQ(f.Bold->GetName(), "Black");
  EXPECT_EQ(f.Bold->Note(), "heavier");
}

// Shows the layout the other record checks count on: property number, Index, the list of selected
// items, then one old value per listed item in list order. With three masters the list takes 16
// bytes, a count and three indexes, so the old values begin at byte 24.
TEST_F(PropertyActions, CapHeightOfThreeMastersRecordsThreeValuesAndUndoSelectsThem) {
  SelectOnly(f.Font.FontMasters(), {0, 1, 2});
  TChangedFontData data = Change(P::ufpMasterCapHeight);
  data.ValueInteger = 650;
  const auto p = Perform<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, data);
  TBytesStream s(p.Record.Data);
  EXPECT_EQ(ReadInt32(s), int32_t(P::ufpMasterCapHeight));
  EXPECT_EQ(ReadInt32(s), 0);
  TIntegerList listed;
  listed.LoadFromStream(s);
  EXPECT_EQ(listed.Items(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(ReadInt32(s), 700);
  EXPECT_EQ(ReadInt32(s), 710);
  EXPECT_EQ(ReadInt32(s), 720);
  // Nothing may follow the third value. A surplus field would shift whatever a replay reads after
  // it.
  EXPECT_EQ(s.Position(), s.Size());
  for (TFontMaster* m : {f.Regular, f.Light, f.Bold}) EXPECT_EQ(m->Metrics().f_cpht, 650);
  // The selection is changed on purpose before the replay. Undo must go by the list in the record,
  // not by the current selection, or Regular and Bold would keep 650.
  SelectOnly(f.Font.FontMasters(), {1});
  steps.Replay(p.Record);
  EXPECT_EQ(Selected(f.Font.FontMasters()), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(f.Regular->Metrics().f_cpht, 700);
  EXPECT_EQ(f.Bold->Metrics().f_cpht, 720);
}

// The closest fraction run/rise to tan(-angle) with both terms within the
// limit, found by trying every rise.
std::pair<int, int> ClosestSlope(double aAngle, int aLimit) {
  // A positive angle gives a negative run, since the tangent is taken of the negated angle. The
  // division by 180 turns degrees into radians.
  const double t = std::tan(-aAngle * M_PI / 180);
  // Rise 1 and run 0, an upright caret, is what remains if no rise yields a run within the limit.
  std::pair<int, int> best{1, 0};
  double error = 1e300;
  for (int rise = 1; rise <= aLimit; ++rise) {
    // For a given rise the nearest whole run is the best one, so trying each rise once covers the
    // useful fractions.
    const int run = static_cast<int>(std::lround(t * rise));
    if (std::abs(run) > aLimit) continue;
    const double e = std::fabs(double(run) / rise - t);
    // A later fraction has to be better by more than rounding noise. Equal fractions such as -1/2
    // and -2/4 thus keep the first one found, which has the smaller terms.
    if (e < error - 1e-15) {
      error = e;
      best = {rise, run};
    }
  }
  return best;
}

TEST_F(PropertyActions, CaretSlopesFromAnAngle) {
  SelectOnly(f.Font.FontMasters(), {0});
  const std::pair<int, int> expected = ClosestSlope(12, 1000);
  // Guards the helper itself: -193/908 is about -0.21256, as is tan(-12°). If the search were
  // altered together with the action, this fixed pair would still tell.
  EXPECT_EQ(expected, (std::pair<int, int>{908, -193}));  // committed: the search's own answer
  // The pointers to members let one body check both the horizontal and the vertical fields, in the
  // order rise, run.
  for (const auto& [property, rise, run] :
       {std::tuple{P::ufpMasterCaretSlope, &TVariationMetrics::f_hcrs, &TVariationMetrics::f_hcrn},
        std::tuple{P::ufpMasterVertCaretSlope, &TVariationMetrics::f_vcrs, &TVariationMetrics::f_vcrn}}) {
    TChangedFontData data = Change(property);
    data.ValueDouble = 12;
    Run<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, data);
    Redo<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, data);
    EXPECT_EQ(f.Regular->Metrics().*rise, expected.first);
    EXPECT_EQ(f.Regular->Metrics().*run, expected.second);
    // 75 degrees yields the upright slope 1 and 0, not a fraction near tan(-75°), which is about
    // -3.73. It is performed on top of the 12 degree slope, so the old pair has to be replaced in
    // both fields.
    data.ValueDouble = 75;
    Redo<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, data);
    EXPECT_EQ(f.Regular->Metrics().*rise, 1);
    EXPECT_EQ(f.Regular->Metrics().*run, 0);
    // Two steps, one for each Redo in this pass. Run leaves none behind.
    f.Doc.PerformUndo(2);
  }
}

TEST_F(PropertyActions, IncludeMetricsOffAndOnUndoesWithTheMastersOwnMetrics) {
  // Takes Bold's metrics as bytes before anything changes. Comparing serialized data at the end
  // covers whatever the two project streams hold, without naming each field.
  TMemoryStream own;
  f.Bold->Metrics().SaveToProjectStream(own);
  f.Bold->MetricsEx().SaveToProjectStream(own);
  // Regular is selected along with Bold to show that one selection can have two outcomes: Bold
  // stops being primary while the default master keeps that state.
  SelectOnly(f.Font.FontMasters(), {0, 2});
  TChangedFontData off = Change(P::ufpMasterIncludeMetrics);
  off.ValueBoolean = false;
  const TRoundTrip r = Run<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, off);
  // The round trip above ended undone, so the change is performed again to stay in effect, and its
  // record is kept for the replay further down.
  const auto offStep = Perform<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, off);
  EXPECT_TRUE(f.Regular->IsPrimary());  // the default master stays primary
  EXPECT_FALSE(f.Bold->IsPrimary());
  SelectOnly(f.Font.FontMasters(), {2});
  TChangedFontData on = off;
  on.ValueBoolean = true;
  const TRoundTrip again = Run<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, on);
  const auto onStep = Perform<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, on);
  EXPECT_TRUE(f.Bold->IsPrimary());
  // The steps are replayed in reverse order, the later one first. After it Bold is without its own
  // metrics again, the state in which the record of the first step was made.
  steps.Replay(onStep.Record);
  EXPECT_FALSE(f.Bold->IsPrimary());
  steps.Replay(offStep.Record);
  EXPECT_TRUE(f.Bold->IsPrimary());
  TMemoryStream restored;
  f.Bold->Metrics().SaveToProjectStream(restored);
  f.Bold->MetricsEx().SaveToProjectStream(restored);
  EXPECT_EQ(restored.Bytes(), own.Bytes());
}

TEST_F(PropertyActions, MasterHintingRecordsOnlyTheFrame) {
  SelectOnly(f.Font.FontMasters(), {1, 2});
  const TRoundTrip r =
      Run<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, Change(P::ufpMasterHinting));
  EXPECT_EQ(r.Before, r.After);
  // Property number, Index and list count at 4 bytes each, then 8 bytes for two master indexes: 20
  // bytes and no old values, in line with a change that leaves the font as it was.
  EXPECT_EQ(r.Performed.Record.Data.size(), 4u + 4u + 4u + 8u);
}

// ---- axis, axis-value and instance properties ----------------------------------

TEST_F(PropertyActions, ThreeAxesRenamedAndATagCutAtFour) {
  TVariationAxes& axes = f.Font.VariationAxes();
  SelectOnly(axes, {0, 1, 2});
  TChangedFontData name = Change(P::ufpAxisName);
  name.ValueText = "Axis";
  const TRoundTrip r = Run<TActionFontAxesPropertyChange>(TActionType::atFontAxesPropertyChange, name);
  TBytesStream s(r.Performed.Record.Data);
  // Skips the property number and Index, 8 bytes, and the list of three axes, 4 + 3 * 4 = 16
  // bytes. The old names follow in list order.
  s.SetPosition(8 + 16);
  EXPECT_EQ(ReadUnicodeString(s), "Weight");
  EXPECT_EQ(ReadUnicodeString(s), "Width");
  EXPECT_EQ(ReadUnicodeString(s), "Optical Size");
  Redo<TActionFontAxesPropertyChange>(TActionType::atFontAxesPropertyChange, name);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(axes[i].Names.DefaultName(), "Axis");
  f.Doc.PerformUndo(1);

  SelectOnly(axes, {1});
  // These cases are judged by the round trip alone. The tag and the ordering are performed again
  // below because their stored values differ from the input.
  const std::pair<P, std::function<void(TChangedFontData&)>> cases[] = {
      {P::ufpAxisTag, [](TChangedFontData& d) { d.ValueText = "WIDTHS"; }},
      {P::ufpAxisOrdering, [](TChangedFontData& d) { d.ValueInteger = 0x10002; }},
      {P::ufpAxisHidden, [](TChangedFontData& d) { d.ValueBoolean = true; }},
      {P::ufpAxisDiscrete, [](TChangedFontData& d) { d.ValueBoolean = true; }},
      {P::ufpAxisMapping, [](TChangedFontData& d) { d.ValueText = "75 80 | 100 100 | 125 120"; }},
  };
  for (const auto& [property, fill] : cases) {
    TChangedFontData data = Change(property);
    fill(data);
    Run<TActionFontAxesPropertyChange>(TActionType::atFontAxesPropertyChange, data);
  }
  TChangedFontData tag = Change(P::ufpAxisTag);
  tag.ValueText = "WIDTHS";
  Redo<TActionFontAxesPropertyChange>(TActionType::atFontAxesPropertyChange, tag);
  // Six characters are cut to the first four.
  EXPECT_EQ(axes[1].AxisTag.Raw(), "WIDT");
  TChangedFontData ordering = Change(P::ufpAxisOrdering);
  ordering.ValueInteger = 0x10002;
  Redo<TActionFontAxesPropertyChange>(TActionType::atFontAxesPropertyChange, ordering);
  // The ordering keeps the low 16 bits: 0x10002 becomes 2.
  EXPECT_EQ(axes[1].axisOrdering, 2);
}

// A STAT value of each of the formats 1 to 3 on the weight axis.
void AddValues(TFontContainer& aFont) {
  // The tests address these values by position in the order they are added: 0 is the single value,
  // 1 the range, 2 the linked one.
  TVariationAxis* weight = &aFont.VariationAxes()[0];
  aFont.AddAxisValue(weight, 400, "Regular", true);
  aFont.AddAxisValueRange(weight, 100, 300, 500, "Light", false);
  aFont.AddAxisValueLinked(weight, 400, 700, "Regular", false);
}

TEST_F(PropertyActions, AxisValuePropertiesOfTheSelectedValues) {
  AddValues(f.Font);
  TStatAxisValues& values = f.Font.StyleAttributes().StatAxisValues;
  // Values 0 and 2 have different formats, yet each property below is written to both. The format
  // does not limit which fields a change can reach.
  SelectOnly(values, {0, 2});
  struct TCase {
    P Property;
    std::function<void(TChangedFontData&)> Fill;
    std::function<void(TStatAxisValue&)> Check;
  };
  // Besides the plain values, three inputs are converted: format 0x20004 keeps its low 16 bits and
  // becomes 4, axis index 2 becomes a pointer to that axis of the font, and the fixed number
  // {0x4000, 150} reads as 150 + 0.25.
  const TCase cases[] = {
      {P::ufpAxisValueFormat, [](TChangedFontData& d) { d.ValueInteger = 0x20004; },
       [](TStatAxisValue& v) { EXPECT_EQ(v.format, 4); }},
      {P::ufpAxisValueName, [](TChangedFontData& d) { d.ValueText = "Book"; },
       [](TStatAxisValue& v) { EXPECT_EQ(v.ValueNames.DefaultName(), "Book"); }},
      {P::ufpAxisValueAxis, [](TChangedFontData& d) { d.ValueInteger = 2; },
       [&](TStatAxisValue& v) { EXPECT_EQ(v.axisCombinations.Items(0).axis, &f.Font.VariationAxes()[2]); }},
      {P::ufpAxisValueMin, [](TChangedFontData& d) { d.ValueFixed = {0x4000, 150}; },
       [](TStatAxisValue& v) { EXPECT_EQ(v.rangeMinValue.GetValue(), 150.25); }},
      {P::ufpAxisValueDefault, [](TChangedFontData& d) { d.ValueDouble = 450.5; },
       [](TStatAxisValue& v) { EXPECT_EQ(v.axisCombinations.Items(0).value, 450.5); }},
      {P::ufpAxisValueMax, [](TChangedFontData& d) { d.ValueFixed = {0, 850}; },
       [](TStatAxisValue& v) { EXPECT_EQ(v.rangeMaxValue.GetValue(), 850); }},
      {P::ufpAxisValueLinked, [](TChangedFontData& d) { d.ValueDouble = 800; },
       [](TStatAxisValue& v) { EXPECT_EQ(v.linkedValue, 800); }},
      {P::ufpAxisValueElidable, [](TChangedFontData& d) { d.ValueBoolean = false; },
       [](TStatAxisValue& v) { EXPECT_FALSE(v.Elidable); }},
      {P::ufpAxisValueOlderSiblingFont, [](TChangedFontData& d) { d.ValueBoolean = true; },
       [](TStatAxisValue& v) { EXPECT_TRUE(v.OlderSiblingFont); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UniversalFontPropertyToString(c.Property));
    TChangedFontData data = Change(c.Property);
    c.Fill(data);
    const TRoundTrip r = Run<TActionFontAxisValuesPropertyChange>(TActionType::atFontAxisValuesPropertyChange, data);
    EXPECT_NE(r.Before, r.After);
    Redo<TActionFontAxisValuesPropertyChange>(TActionType::atFontAxisValuesPropertyChange, data);
    // Items 0 and 2 are the selected ones, so both must show the new value after a single perform.
    c.Check(values.Items(0));
    c.Check(values.Items(2));
    f.Doc.PerformUndo(1);
  }
}

TEST_F(PropertyActions, InstancePropertiesOfTheSelectedInstances) {
  TVarInstances& instances = f.Font.VarInstances();
  SelectOnly(instances, {0, 1});
  TChangedFontData weight = Change(P::ufpInstanceWeightClass);
  // As with the metrics, bit 32 is dropped and 350 remains.
  weight.ValueInteger = 0x100000000 + 350;
  const TRoundTrip r = Run<TActionFontInstancesPropertyChange>(TActionType::atFontInstancesPropertyChange, weight);
  TBytesStream s(r.Performed.Record.Data);
  // 8 bytes of property number and Index, then 12 for the list: a count and two instance indexes.
  // What follows is the old weight class of each instance.
  s.SetPosition(8 + 12);
  EXPECT_EQ(ReadInt32(s), 400);
  EXPECT_EQ(ReadInt32(s), 700);
  Redo<TActionFontInstancesPropertyChange>(TActionType::atFontInstancesPropertyChange, weight);
  EXPECT_EQ(instances[0].WeightClass, 350);
  EXPECT_EQ(instances[1].WeightClass, 350);
  // Clears the selection so that finding 0 and 1 selected after the undo can only come from the
  // record.
  SelectOnly(instances, {});
  f.Doc.PerformUndo(1);
  EXPECT_EQ(Selected(instances), (std::vector<int32_t>{0, 1}));

  // From here on only instance 1 is selected, and the loop at the end checks that one.
  SelectOnly(instances, {1});
  struct TCase {
    P Property;
    std::function<void(TChangedFontData&)> Fill;
    std::function<void(TVarInstance&)> Check;
  };
  // Index means different things here. For a location it is the axis, counted from 0. For a Panose
  // field it is the byte counted from 1, so 3 changes the third byte, and 0x108 is stored as its
  // low byte 8.
  std::vector<TCase> cases = {
      {P::ufpInstanceInclude, [](TChangedFontData& d) { d.ValueBoolean = false; },
       [](TVarInstance& i) { EXPECT_FALSE(i.Include); }},
      {P::ufpInstanceLocation, [](TChangedFontData& d) { d.Index = 2, d.ValueDouble = 20.25; },
       [](TVarInstance& i) { EXPECT_EQ(i.Coordinates[2], 20.25f); }},
      {P::ufpInstanceWidthClass, [](TChangedFontData& d) { d.ValueInteger = 3; },
       [](TVarInstance& i) { EXPECT_EQ(i.WidthClass, 3); }},
      {P::ufpInstancePanose,
       [](TChangedFontData& d) { d.ValuePanose = {2, 11, 6, 4, 3, 5, 4, 4, 2, 4}; },
       [](TVarInstance& i) { EXPECT_EQ(i.Panose, (TPanose{2, 11, 6, 4, 3, 5, 4, 4, 2, 4})); }},
      {P::ufpInstancePanoseField, [](TChangedFontData& d) { d.Index = 3, d.ValueInteger = 0x108; },
       [](TVarInstance& i) { EXPECT_EQ(i.Panose, (TPanose{0, 0, 8, 0, 0, 0, 0, 0, 0, 0})); }},
      {P::ufpInstanceFamilyClassification,
       [](TChangedFontData& d) {
         // Word 0 is the class and word 1 the subclass, combined as 8 * 256 + 2 = 2050. In the
         // next case a subclass of 0xFFFFFFFF adds nothing, leaving 8 * 256 = 2048.
         SetRangeWord(d, 0, 8);
         SetRangeWord(d, 1, 2);
       },
       [](TVarInstance& i) { EXPECT_EQ(i.FamilyClass, 2050); }},
      {P::ufpInstanceFamilyClassification,
       [](TChangedFontData& d) {
         SetRangeWord(d, 0, 8);
         SetRangeWord(d, 1, 0xFFFFFFFFu);
       },
       [](TVarInstance& i) { EXPECT_EQ(i.FamilyClass, 2048); }},
  };
  // Walks the numeric order of the enumeration: the instance name, then the run from the
  // typographic family to the compatible full name. A property inserted within that run joins the
  // test by itself and must then have a name list that NameListOf can find.
  for (int32_t p = int32_t(P::ufpInstanceName); p <= int32_t(P::ufpInstanceCompatibleFull); ++p) {
    if (p > int32_t(P::ufpInstanceName) && p < int32_t(P::ufpInstanceTypographicFamily)) continue;
    const P property = static_cast<P>(p);
    const std::string text = "Text " + std::to_string(p);
    cases.push_back({property, [text](TChangedFontData& d) { d.ValueText = text; },
                     [property, text](TVarInstance& i) { EXPECT_EQ(NameListOf(i, property)->DefaultName(), text); }});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(UniversalFontPropertyToString(c.Property));
    TChangedFontData data = Change(c.Property);
    c.Fill(data);
    const TRoundTrip r = Run<TActionFontInstancesPropertyChange>(TActionType::atFontInstancesPropertyChange, data);
    EXPECT_NE(r.Before, r.After);
    Redo<TActionFontInstancesPropertyChange>(TActionType::atFontInstancesPropertyChange, data);
    c.Check(instances[1]);
    f.Doc.PerformUndo(1);
  }
}

// Panose bytes are numbered 1 to 10, so 0 and 11 are the nearest numbers outside. Unlike a
// location with an unfit Index, which is refused, this change is still recorded and leaves a step
// to undo.
TEST_F(PropertyActions, PanoseBytesOutsideOneToTenChangeNothingButRecordThePanose) {
  TVarInstances& instances = f.Font.VarInstances();
  instances[0].Panose = {2, 11, 5, 2, 4, 5, 4, 2, 2, 4};
  SelectOnly(instances, {0});
  for (int32_t index : {0, 11}) {
    TChangedFontData data = Change(P::ufpInstancePanoseField);
    data.Index = index;
    data.ValueInteger = 9;
    const auto p = Perform<TActionFontInstancesPropertyChange>(TActionType::atFontInstancesPropertyChange, data);
    TBytesStream s(p.Record.Data);
    // With one instance the list takes 8 bytes, so the old Panose begins at byte 16.
    s.SetPosition(8 + 8);
    EXPECT_EQ(ReadPanose(s), (TPanose{2, 11, 5, 2, 4, 5, 4, 2, 2, 4}));
    EXPECT_EQ(instances[0].Panose, (TPanose{2, 11, 5, 2, 4, 5, 4, 2, 2, 4}));
    f.Doc.PerformUndo(1);
  }
}

// Counts the axis notifications of the font's dispatches.
class TAxesListener final : public IFontContainerEventListener {
public:
  int Axes = 0;
  void BeginDispatch(TFontContainerEventManager&) override {}
  void EndDispatch(TFontContainerEventManager&) override {}
  void FontChanged(TFontContainerEventManager&, TFontChangeStates aStates) override {
    // Adds one for a notification that includes the axes, whatever other states it carries.
    if (aStates.Contains(TFontChangeState::fsAxes)) ++Axes;
  }
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx&) override {}
  void GlyphSyncSelection(TFontContainerEventManager&) override {}
};

TEST_F(PropertyActions, IncludeNotifiesTheAxesOnPerformOnlyALocationEveryTime) {
  // Shared ownership keeps the counter readable here while the font also holds the listener.
  auto listener = std::make_shared<TAxesListener>();
  f.Font.AddListener(listener);
  SelectOnly(f.Font.VarInstances(), {0});
  TChangedFontData include = Change(P::ufpInstanceInclude);
  const auto p = Perform<TActionFontInstancesPropertyChange>(TActionType::atFontInstancesPropertyChange, include);
  EXPECT_EQ(listener->Axes, 1);
  // Replay returns the record for the opposite direction, so replaying that one performs the
  // change again. The count stays at 1 through both.
  const TActionRecord redo = steps.Replay(p.Record);
  steps.Replay(redo);
  EXPECT_EQ(listener->Axes, 1);
  f.Doc.PerformUndo(1);
  TChangedFontData location = Change(P::ufpInstanceLocation);
  location.ValueDouble = 500;
  const auto l = Perform<TActionFontInstancesPropertyChange>(TActionType::atFontInstancesPropertyChange, location);
  steps.Replay(steps.Replay(l.Record));
  // One from the include change, one from performing the location, and two from its undo and redo.
  // The PerformUndo of the include step in between added none.
  EXPECT_EQ(listener->Axes, 4);
  f.Font.RemoveListener(listener.get());
}

TEST_F(PropertyActions, ChangesWhoseIndexDoesNotFitAreRefused) {
  AddValues(f.Font);
  // Leaves value 1 without an axis entry, for the last two refusals below.
  f.Font.StyleAttributes().StatAxisValues.Items(1).axisCombinations.Clear();
  SelectOnly(f.Font.FontMasters(), {0, 1});
  SelectOnly(f.Font.VarInstances(), {0});
  SelectOnly(f.Font.StyleAttributes().StatAxisValues, {0});
  TChangedFontData location = Change(P::ufpMasterLocation);
  // The font has three axes, numbered 0 to 2, so 3 is the first index past the end. The instance
  // case tries the other side with -1, and the axis change of a STAT value tries 3 again.
  location.Index = 3;
  EXPECT_FALSE((Perform<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, location).Recorded));
  location.FontProperty = P::ufpInstanceLocation;
  location.Index = -1;
  EXPECT_FALSE(
      (Perform<TActionFontInstancesPropertyChange>(TActionType::atFontInstancesPropertyChange, location).Recorded));
  TChangedFontData axis = Change(P::ufpAxisValueAxis);
  axis.ValueInteger = 3;
  EXPECT_FALSE(
      (Perform<TActionFontAxisValuesPropertyChange>(TActionType::atFontAxisValuesPropertyChange, axis).Recorded));
  SelectOnly(f.Font.StyleAttributes().StatAxisValues, {0, 1});  // value 1 has no first axis entry
  // Axis 1 exists and value 0 could take it, so a refusal here is due to value 1 alone. One
  // selected value that does not fit stops the change for the whole selection.
  axis.ValueInteger = 1;
  for (P p : {P::ufpAxisValueAxis, P::ufpAxisValueDefault}) {
    axis.FontProperty = p;
    EXPECT_FALSE(
        (Perform<TActionFontAxisValuesPropertyChange>(TActionType::atFontAxisValuesPropertyChange, axis).Recorded));
  }
  // A refused change must leave no step behind. Setting up the values and selections above does
  // not count as one either.
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
}

TEST_F(PropertyActions, ReplaysOfIndexesThatDoNotFitRaiseTheMisfit) {
  SelectOnly(f.Font.FontMasters(), {2});
  TChangedFontData location = Change(P::ufpMasterLocation);
  location.ValueDouble = 800;
  auto p = Perform<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, location);
  TActionRecord damaged = p.Record;
  // Bytes 0 to 3 hold the property number and 4 to 7 the Index. With three axes, 7 names none of
  // them, and the replay must throw rather than reach past the coordinates.
  damaged.Data[4] = 7;  // the recorded Index
  EXPECT_THROW(steps.Replay(damaged), FontException);
  p = Perform<TActionFontMastersPropertyChange>(TActionType::atFontMastersPropertyChange, location);
  damaged = p.Record;
  // Bytes 8 to 11 hold the list count, so byte 12 begins the first listed index. The font has
  // three masters, and 9 is none of them.
  damaged.Data[12] = 9;  // the listed master
  EXPECT_THROW(steps.Replay(damaged), FontException);
}

}  // namespace
}  // namespace testing
}  // namespace vc
