// The document's STAT value, metrics and gasp commands: one row per
// command of what it records (type and target from the record's header,
// the step title, what it changed); then real fonts changed through the
// property, name, STAT, metrics and gasp actions and exported, read back
// with fontTools, and exported again after undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "document/font_actions_names.h"
#include "document/font_actions_properties.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "property_actions_test_support.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "support/requires.h"

namespace vc {
namespace testing {
namespace {

using P = TUniversalFontProperty;

// The document's newest undo step: its type, target, title and data block.
struct TNewestStep {
  // The initial values are placeholders that NewestStep overwrites. Only Data can keep its initial
  // state, which is empty, when the record has no data block.
  TActionType Type = TActionType::atFontPropertyChange;
  TSelectionTarget Target = TSelectionTarget::stFontGlyphs;
  std::string Title;
  std::vector<uint8_t> Data;
};

// Decodes the header of the newest record field by field. The reads must keep the order and widths
// in which the record is written, since a skipped or resized field shifts all that follow. The
// undo list must not be empty, because its last entry is dereferenced at once.
TNewestStep NewestStep(TTrueTypeFontManager& aDoc) {
  TNewestStep step;
  // The bytes are kept in one local vector, because the stream and the iterators that cut out the
  // data block must refer to the same buffer.
  const std::vector<uint8_t> bytes =
      aDoc.UndoRedoRepeat().UndoList().Last()->GetUndoRedoRepeatItem(0)->Restore()->Bytes();
  TBytesStream s(bytes);
  // The type is taken from the low byte of a 16-bit word. The mask drops the high byte, so 0x0105
  // would give 0x05.
  step.Type = static_cast<TActionType>(ReadUInt16(s) & 0xFF);
  step.Target = static_cast<TSelectionTarget>(ReadUInt8(s));
  // These three booleans and the two integers after them are read only to bring the stream to the
  // data offset.
  ReadBoolean(s);
  ReadBoolean(s);
  ReadBoolean(s);
  ReadInt32(s);
  ReadInt32(s);
  const int32_t data = ReadInt32(s);
  // The number is an offset from the start of the record, not a length. The block runs from there
  // to the end, and zero or less leaves Data empty.
  if (data > 0) step.Data.assign(bytes.begin() + data, bytes.end());
  step.Title = aDoc.UndoRedoRepeat().GetCurrentUndoName();
  return step;
}

class PropertyCommands : public ActionTest {
protected:
  TMadeVariableFont f;
  // Bound to a list inside f, so it must stay declared after f: members are initialized in the
  // order of their declaration.
  TStatAxisValues& values = f.Font.StyleAttributes().StatAxisValues;
};

// Runs each command from the same starting state, compares the recorded step with the row, checks
// the change in the font and then undoes it.
TEST_F(PropertyCommands, EachCommandRecordsItsActionTitleAndChange) {
  TVariationAxes& axes = f.Font.VariationAxes();
  // The rows rely on this order: index 0 is a plain value on one axis, index 1 a combination of
  // two axis and value pairs.
  f.Font.AddAxisValue(&axes[0], 700, "Bold", false);
  f.Font.AddAxisValueCombi(&axes[0], 700, &axes[1], 125, "Bold Wide", false);
  struct TRow {
    const char* Command;
    std::function<void(TTrueTypeFontManager&)> Run;
    TActionType Type;
    const char* Title;
    // Called while the change is still in place. A failing ASSERT inside it leaves only the
    // lambda, so the loop still reaches its undo.
    std::function<void()> Check;
  };
  using T = TActionType;
  TFontContainer& font = f.Font;
  const TRow rows[] = {
      {"ActionFontAxisValuesAdd", [](TTrueTypeFontManager& d) { d.ActionFontAxisValuesAdd(3); },
       T::atFontAxisValuesAdd, "Add Axis Value",
       [&] {
         // Two values exist beforehand, so the new one is the third, at index 2. The count is
         // asserted first because the next lines index that entry.
         ASSERT_EQ(values.Count(), 3);
         EXPECT_EQ(values.Items(2).format, 3);
         EXPECT_EQ(values.Items(2).linkedValue, 900);
       }},
      {"ActionFontAxisValuesDelete",
       [&](TTrueTypeFontManager& d) {
         // The command takes no index and deletes what is selected. Of the two values, one is
         // left.
         SelectOnly(values, {0});
         d.ActionFontAxisValuesDelete();
       },
       T::atFontAxisValuesDelete, "Delete Axis Values", [&] { EXPECT_EQ(values.Count(), 1); }},
      {"ActionFontAxisValuesGenerate", [](TTrueTypeFontManager& d) { d.ActionFontAxisValuesGenerate(true); },
       T::atFontAxisValuesGenerate, "Generate Axis Values",
       [&] { EXPECT_NE(values.Items(0).ValueNames.DefaultName(), "Bold"); }},
      {"ActionFontAxisValuesMultiAdd",
       [&](TTrueTypeFontManager& d) { d.ActionFontAxisValuesMultiAdd(1, axes[2], 36); }, T::atFontAxisValuesMultiAdd,
       "Add Axis Value Combination",
       [&] {
         // The combination starts with two pairs, so the added one is at index 2. Its axis is
         // compared by address: it must be the font's own axis object.
         ASSERT_EQ(values.Items(1).axisCombinations.Count(), 3);
         EXPECT_EQ(values.Items(1).axisCombinations.Items(2).axis, &axes[2]);
       }},
      {"ActionFontAxisValuesMultiChange",
       [&](TTrueTypeFontManager& d) {
         // Two levels of choice are at work: the argument 1 names the axis value, while the
         // Selected flag names the pair inside it.
         values.Items(1).axisCombinations.Items(0).Selected = true;
         d.ActionFontAxisValuesMultiChange(1, axes[2], 20);
       },
       T::atFontAxisValuesMultiChange, "Change Axis Value Combination",
       [&] {
         // Both halves of the pair are replaced. It was the first axis at 700 and becomes the
         // third axis at 20.
         EXPECT_EQ(values.Items(1).axisCombinations.Items(0).axis, &axes[2]);
         EXPECT_EQ(values.Items(1).axisCombinations.Items(0).value, 20);
       }},
      {"ActionFontAxisValuesMultiDelete",
       [&](TTrueTypeFontManager& d) {
         values.Items(1).axisCombinations.Items(1).Selected = true;
         d.ActionFontAxisValuesMultiDelete(1);
       },
       T::atFontAxisValuesMultiDelete, "Delete Axis Value Combinations",
       [&] { EXPECT_EQ(values.Items(1).axisCombinations.Count(), 1); }},
      {"ActionFontMastersCalc", [](TTrueTypeFontManager& d) { d.ActionFontMastersCalc(TCalcProperty::cpMetricsCapx); },
       T::atFontMastersCalc, "Calculate Cap Height and x-Height",
       [&] { EXPECT_EQ(f.Bold->Metrics().f_cpht, 720); }},
      {"ActionFontGaspRangesGenerate", [](TTrueTypeFontManager& d) { d.ActionFontGaspRangesGenerate(); },
       T::atFontGaspRange, "Gasp Range", [&] { EXPECT_EQ(font.GaspRanges().Count(), 3); }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    const int before = f.Doc.UndoRedoRepeat().UndoCount();
    row.Run(f.Doc);
    // Exactly one step must be added. The check is fatal because NewestStep would otherwise decode
    // an older step, or none.
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), before + 1);
    const TNewestStep step = NewestStep(f.Doc);
    EXPECT_EQ(step.Type, row.Type);
    EXPECT_EQ(step.Target, TSelectionTarget::stFont);
    EXPECT_EQ(step.Title, row.Title);
    row.Check();
    // Takes the row's change back, so the next row finds the same two axis values again.
    f.Doc.PerformUndo(1);
  }
}

TEST_F(PropertyCommands, GaspCommandsSetTheirFields) {
  f.Doc.ActionFontGaspRangesGenerate();
  // Generating gives three ranges and this adds a fourth. It is found at index 1, not at the end,
  // so the list does not follow the order of adding.
  f.Doc.ActionFontGaspRangeAdd(12, 7);
  TGaspRanges& ranges = f.Font.GaspRanges();
  ASSERT_EQ(ranges.Count(), 4);
  EXPECT_EQ(ranges[1].RangeMaxPPEM, 12);
  EXPECT_EQ(ranges[1].RangeGaspBehavior, 7);
  SelectOnly(f.Font.FontMasters(), {0});
  f.Doc.ActionFontGaspRangeChange(2, 20, 3);
  EXPECT_EQ(ranges[2].RangeMaxPPEM, 20);
  EXPECT_EQ(ranges[2].RangeGaspBehavior, 3);
  // The flags are set by hand so that only the first range goes. Clearing the second matters,
  // since it would be deleted too if it were still selected. The range with 12 then moves to index
  // 0.
  ranges[0].Selected = true;
  ranges[1].Selected = false;
  f.Doc.ActionFontGaspRangeDelete();
  EXPECT_EQ(ranges.Count(), 3);
  EXPECT_EQ(ranges[0].RangeMaxPPEM, 12);
  // Three ranges are left, with indexes 0 to 2, so the 3 passed next is the first index beyond
  // them.
  const int steps = f.Doc.UndoRedoRepeat().UndoCount();
  f.Doc.ActionFontGaspRangeChange(3, 20, 3);  // outside the ranges: nothing
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), steps);
}

TEST_F(PropertyCommands, EditsThatDoNotFitMakeNoStep) {
  // Added on the font itself, not through a document command, so the undo count is still 0 when
  // the commands run.
  f.Font.AddAxisValue(&f.Font.VariationAxes()[0], 700, "Bold", false);
  TVariationAxis foreign;
  // The axis is a local object that is not in the font's axis list. The two calls after it use
  // indexes outside the list, which holds one value: 5 is past the end and -1 before the start.
  f.Doc.ActionFontAxisValuesMultiAdd(0, foreign, 1);
  f.Doc.ActionFontAxisValuesMultiChange(5, f.Font.VariationAxes()[0], 1);
  f.Doc.ActionFontAxisValuesMultiDelete(-1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
}

// ---- property changes and localized names --------------------------------------

TEST_F(PropertyCommands, CurrentValuesMakeNoStepAndNewValuesOne) {
  TGlobalMetrics& g = f.Font.GlobalMetrics();
  g.fNameCopyright.SetDefaultName("(c) Made");
  // The tag is compared in its padded form, so both "ab  " and "ab" count as the current value in
  // the rows below.
  g.fVendID = TTag("ab");
  g.fFontEmbedding = 8;
  g.SetLastResort(false);
  g.fUseTypoMetrics = true;
  g.fDataDlng.clear();
  // Zeroed because the unicode range row leaves the data as Change builds it, and that has to
  // equal the font's state.
  g.fUnicodeRange1 = g.fUnicodeRange2 = g.fUnicodeRange3 = g.fUnicodeRange4 = 0;
  // A font has two code page words. The row for them sets word 2 and still expects no step, so
  // only words 0 and 1 take part in the comparison.
  g.fCodePageRange1 = g.fCodePageRange2 = 0;
  f.Font.AddAxisValue(&f.Font.VariationAxes()[0], 700, "Bold", false);
  // Properties of masters, axes, axis values and instances apply to the selected items. The
  // current values in the rows belong to these items, such as "Bold" for instance 1.
  SelectOnly(f.Font.FontMasters(), {0});
  SelectOnly(f.Font.VariationAxes(), {0});
  SelectOnly(values, {0});
  SelectOnly(f.Font.VarInstances(), {1});
  struct TRow {
    P Property;
    // Current fills in the value the font already has, New a different one. The first must leave
    // the undo list alone, the second must add one step.
    std::function<void(TChangedFontData&)> Current;
    std::function<void(TChangedFontData&)> New;
  };
  // These helpers return a filler for the data. They capture by value because their parameters are
  // gone by the time the filler runs.
  auto text = [](const char* aText) { return [aText](TChangedFontData& d) { d.ValueText = aText; }; };
  auto integer = [](int64_t aValue) { return [aValue](TChangedFontData& d) { d.ValueInteger = aValue; }; };
  auto boolean = [](bool aValue) { return [aValue](TChangedFontData& d) { d.ValueBoolean = aValue; }; };
  // The index picks the axis of a location: real(14, 2) sets 14 on the third axis.
  auto real = [](double aValue, int32_t aIndex = 0) {
    return [aValue, aIndex](TChangedFontData& d) {
      d.ValueDouble = aValue;
      d.Index = aIndex;
    };
  };
  const TRow rows[] = {
      {P::ufpFontCopyright, text("(c) Made"), text("(c) Other")},
      {P::ufpFontUnitsPerEm, integer(1000), integer(2048)},
      {P::ufpFontRevision, [&](TChangedFontData& d) { d.ValueFixed = g.fFontRevision; },
       [&](TChangedFontData& d) { d.ValueFixed = {g.fFontRevision.Minor, int16_t(g.fFontRevision.Major + 1)}; }},
      {P::ufpFontEmbedding, integer(8), integer(4)},
      {P::ufpFontVendorID, text("ab  "), text("abc")},
      {P::ufpFontVendorID, text("ab"), text("ba")},
      {P::ufpFontUnicodeCharacterRanges, [](TChangedFontData&) {},
       [](TChangedFontData& d) { SetRangeWord(d, 3, 1); }},
      {P::ufpFontCodePageRanges, [](TChangedFontData& d) { SetRangeWord(d, 2, 1); },
       [](TChangedFontData& d) { SetRangeWord(d, 1, 1); }},
      {P::ufpFontLastResort, boolean(false), boolean(true)},
      {P::ufpFontUseTypoMetrics, boolean(true), boolean(false)},
      {P::ufpFontDesignLanguages, text(""), text("Latn")},
      {P::ufpAxisTag, text("wght"), text("WGHT")},
      {P::ufpAxisName, text("Weight"), text("Heaviness")},
      {P::ufpAxisHidden, boolean(false), boolean(true)},
      {P::ufpAxisValueFormat, integer(1), integer(2)},
      {P::ufpAxisValueName, text("Bold"), text("Heavy")},
      {P::ufpAxisValueDefault, real(700), real(650)},
      {P::ufpMasterName, text("Regular"), text("Book")},
      {P::ufpMasterCapHeight, integer(700), integer(701)},
      {P::ufpMasterTypoAscender, integer(800), integer(801)},
      {P::ufpMasterAscender, integer(900), integer(901)},
      {P::ufpMasterLocation, real(14, 2), real(15, 2)},
      {P::ufpMasterIncludeMetrics, boolean(true), boolean(false)},
      {P::ufpMasterNote, text(""), text("note")},
      {P::ufpInstanceInclude, boolean(true), boolean(false)},
      {P::ufpInstanceName, text("Bold"), text("Black")},
      {P::ufpInstanceWeightClass, integer(700), integer(800)},
      {P::ufpInstanceLocation, real(900, 0), real(850, 0)},
      {P::ufpInstancePanoseField, integer(0), integer(1)},
      {P::ufpInstanceFamilyClassification,
       [](TChangedFontData& d) { SetRangeWord(d, 1, 0xFFFFFFFFu); },
       [](TChangedFontData& d) { SetRangeWord(d, 0, 8); }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(UniversalFontPropertyToString(row.Property));
    TChangedFontData data = Change(row.Property);
    // The integer helper leaves Index alone, so the panose field has to be chosen here, and again
    // for the changed data below.
    if (row.Property == P::ufpInstancePanoseField) data.Index = 3;
    row.Current(data);
    const int before = f.Doc.UndoRedoRepeat().UndoCount();
    f.Doc.ActionFontPropertyChange(data);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), before);
    // Starts from fresh data, so nothing filled in by Current can leak into the new value.
    TChangedFontData changed = Change(row.Property);
    if (row.Property == P::ufpInstancePanoseField) changed.Index = 3;
    row.New(changed);
    f.Doc.ActionFontPropertyChange(changed);
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), before + 1);
    EXPECT_EQ(NewestStep(f.Doc).Title, "Set " + UniversalFontPropertyToString(row.Property));
    f.Doc.PerformUndo(1);
  }
  // An undefined property records nothing. The count of 0 also shows that every row's step was
  // undone.
  f.Doc.ActionFontPropertyChange(Change(P::ufpUndefined));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
}

TEST_F(PropertyCommands, CombinedValuesDecideOverSeveralItems) {
  SelectOnly(f.Font.FontMasters(), {0, 2});  // cap heights 700 and 720
  // 700 is already the value of the first master but not of the other, so the edit counts as a
  // change. Once both have 700, the same edit makes no step.
  TChangedFontData cap = Change(P::ufpMasterCapHeight);
  cap.ValueInteger = 700;
  f.Doc.ActionFontPropertyChange(cap);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(f.Bold->Metrics().f_cpht, 700);
  f.Doc.ActionFontPropertyChange(cap);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);

  SelectOnly(f.Font.VarInstances(), {0, 1});  // "Regular" and "Bold"
  // The text stays empty. Over two different names that is not taken as an edit, so the count
  // remains 1, while "Book" raises it to 2.
  TChangedFontData name = Change(P::ufpInstanceName);
  f.Doc.ActionFontPropertyChange(name);  // clearing a mixed field
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  name.ValueText = "Book";
  f.Doc.ActionFontPropertyChange(name);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 2);

  // The same data sent twice gives two steps, from 2 to 4, since no current value can hold them
  // back.
  TChangedFontData hinting = Change(P::ufpMasterHinting);  // never compared
  f.Doc.ActionFontPropertyChange(hinting);
  f.Doc.ActionFontPropertyChange(hinting);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 4);
  // Only the index is set and the value stays as Change made it. Over the two selected instances
  // this still records a step, the fifth.
  TChangedFontData panose = Change(P::ufpInstancePanoseField);
  panose.Index = 0;
  f.Doc.ActionFontPropertyChange(panose);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 5);
}

// One call serves all five kinds of names, and the property decides which action type is recorded.
// The steps are not undone, so the names can be read back afterwards.
TEST_F(PropertyCommands, LocalizedNamesRouteByTheirRange) {
  TSingleNameList names;
  names.AddName(1036, "Nom");
  SelectOnly(f.Font.VariationAxes(), {1});
  const std::pair<P, TActionType> rows[] = {
      {P::ufpFontCopyright, TActionType::atFontSetSingleName},
      {P::ufpAxisName, TActionType::atFontAxesSetSingleName},
      {P::ufpAxisValueName, TActionType::atFontAxisValuesSetSingleName},
      {P::ufpMasterName, TActionType::atFontMastersSetSingleName},
      {P::ufpInstanceName, TActionType::atFontInstancesSetSingleName},
  };
  for (const auto& [property, type] : rows) {
    SCOPED_TRACE(UniversalFontPropertyToString(property));
    const int before = f.Doc.UndoRedoRepeat().UndoCount();
    f.Doc.ActionFontSetSingleName(property, names);
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), before + 1);
    EXPECT_EQ(NewestStep(f.Doc).Type, type);
  }
  EXPECT_EQ(f.Font.GlobalMetrics().fNameCopyright.NameByLanguage(1036), "Nom");
  EXPECT_EQ(f.Font.VariationAxes()[1].Names.NameByLanguage(1036), "Nom");
  // The list passed in has a name for language 1036 only, so the axis ends up without a default
  // name.
  EXPECT_EQ(f.Font.VariationAxes()[1].Names.DefaultName(), "");
  f.Doc.ActionFontSetSingleName(P::ufpUndefined, names);
  // Still the five steps of the rows: the undefined property added none.
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 5);
}

// ---- exports read back with fontTools -----------------------------------------

class PropertyExports : public ActionTest {
protected:
  // Receives the exported fonts and also serves as the configuration root for the test.
  TTempFolder fFolder;
  void SetUp() override {
    ActionTest::SetUp();
    // XDG_CONFIG_HOME is the base folder for user configuration. Pointing it into the temporary
    // folder keeps the settings of whoever runs the tests from affecting an export. The final 1
    // replaces a value that is already set.
    setenv("XDG_CONFIG_HOME", (fFolder.Path() + "/config").c_str(), 1);
  }
  // Exports the font's present state with default options into memory, then writes it under the
  // given name and returns what Write gives back, which is used as the path for the oracle.
  std::string Export(TFontContainer& aFont, const std::string& aName) {
    TCustomTTFExportOptions options;
    TOpenTypeExporter exporter(aFont, options, nullptr);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    return fFolder.Write(aName, stream.Bytes());
  }
  static std::vector<std::string> Values(const std::string& aFont) {
    const TOracleResult r = RunOracle("document/oracle/property_exports.py", {"values", aFont});
    // A failed script is reported with its output but does not stop the test here, as gtest's
    // fatal assertions cannot be used in a function that returns a value.
    EXPECT_EQ(r.Status, 0) << r.Output;
    return r.Lines();
  }
  static std::string Same(const std::string& a, const std::string& b) {
    const TOracleResult r = RunOracle("document/oracle/property_exports.py", {"same", a, b});
    EXPECT_EQ(r.Status, 0) << r.Output;
    // Without output the result is an empty string, so a comparison with "same" fails cleanly
    // instead of indexing an empty list.
    return r.Lines().empty() ? "" : r.Lines()[0];
  }
  // Each expected line must be present word for word. Order is ignored and extra lines pass, so a
  // test that needs an exact number has to count for itself.
  static void ExpectLines(const std::vector<std::string>& aLines, const std::vector<std::string>& aExpected) {
    for (const std::string& line : aExpected)
      EXPECT_TRUE(std::find(aLines.begin(), aLines.end(), line) != aLines.end()) << "missing: " << line;
  }
  // Builds and performs the action directly, without going through ActionFontPropertyChange. Every
  // property from ufpFontLast on gets the masters' action, so use this for font and master
  // properties only, not for those of axes or instances.
  static void Property(TTrueTypeFontManager& aDoc, const TChangedFontData& aData) {
    std::unique_ptr<TActionBase> action;
    if (aData.FontProperty < P::ufpFontLast)
      action = CreateActionOfType(&aDoc.FontContainer(), TActionType::atFontPropertyChange, TSelectionTarget::stFont);
    else
      action =
          CreateActionOfType(&aDoc.FontContainer(), TActionType::atFontMastersPropertyChange, TSelectionTarget::stFont);
    // The cast is unchecked and relies on both action types sharing this base. The data must be in
    // place before the action is performed.
    static_cast<TActionFontPropertyChangeGeneric&>(*action).fChangedFontData = aData;
    aDoc.PerformSelectionAction(*action);
  }
  static void Text(TTrueTypeFontManager& aDoc, P aProperty, const std::string& aText) {
    TChangedFontData data = Change(aProperty);
    data.ValueText = aText;
    Property(aDoc, data);
  }
};

TEST_F(PropertyExports, NotoSansNamesOS2HeadAndGaspExportAsSetAndUndoToTheFormerExport) {
  VC_REQUIRE_FILE(kNotoSans);
  std::unique_ptr<TTestDocument> doc = ImportFont(kNotoSans);
  TFontContainer& font = doc->FontContainer();
  // Exported before the first change, as the reference for the comparison after undo.
  const std::string before = Export(font, "before.ttf");

  TSingleNameList copyright;
  copyright.AddName(1033, "Copyright Test");
  copyright.AddName(1031, "Urheberrecht Test");
  auto names = NewAction<TActionFontSetSingleName>(font, TActionType::atFontSetSingleName);
  names->fFontProperty = P::ufpFontCopyright;
  // The action is given a pointer, so the list must stay alive until the action has been
  // performed.
  names->fSingleNameList = &copyright;
  doc->PerformSelectionAction(*names);
  Text(*doc, P::ufpFontTrademark, "Trademark Test");
  Text(*doc, P::ufpFontDesigner, "Designer Test");
  Text(*doc, P::ufpFontVendorURL, "https://example.org/vendor");
  Text(*doc, P::ufpFontLicense, "License Test");
  Text(*doc, P::ufpFontVendorID, "ab");
  TChangedFontData embedding = Change(P::ufpFontEmbedding);
  embedding.ValueInteger = 4;
  Property(*doc, embedding);
  TChangedFontData pages = Change(P::ufpFontCodePageRanges);
  // The oracle prints these words in decimal: 0x20000003 is 536870915 and 0x80000000 is
  // 2147483648.
  SetRangeWord(pages, 0, 0x20000003u);
  SetRangeWord(pages, 1, 0x80000000u);
  Property(*doc, pages);
  TChangedFontData unicode = Change(P::ufpFontUnicodeCharacterRanges);
  // Each word gets a different value, so a swapped order would show: 7 shifted by 0 to 3 gives 7,
  // 14, 28 and 56.
  for (size_t i = 0; i < 4; ++i) SetRangeWord(unicode, i, 0x00000007u << i);
  Property(*doc, unicode);
  TChangedFontData upem = Change(P::ufpFontUnitsPerEm);
  upem.ValueInteger = 2000;
  Property(*doc, upem);
  TChangedFontData revision = Change(P::ufpFontRevision);
  // The minor part comes first and counts in 65536ths. 0x8000 is one half, so with major 2 the
  // exported revision reads 2.50000.
  revision.ValueFixed = {0x8000, 2};
  Property(*doc, revision);
  // The ascender is a master property and needs a selected master. The default one is chosen, and
  // its value is expected in the exported OS/2 table.
  SelectOnly(font.FontMasters(), {font.FontMasters().DefaultMaster()->ItemIndex()});
  TChangedFontData ascender = Change(P::ufpMasterTypoAscender);
  ascender.ValueInteger = 1111;
  Property(*doc, ascender);
  doc->ActionFontGaspRangesGenerate();
  doc->ActionFontGaspRangeAdd(12, 7);
  const int steps = doc->UndoRedoRepeat().UndoCount();
  ASSERT_EQ(steps, 14);

  const std::vector<std::string> changed = Values(Export(font, "changed.ttf"));
  ExpectLines(changed, {"name 0 3 1033 Copyright Test", "name 0 3 1031 Urheberrecht Test",
                        "name 7 3 1033 Trademark Test", "name 9 3 1033 Designer Test",
                        "name 11 3 1033 https://example.org/vendor", "name 13 3 1033 License Test",
                        "os2 achVendID \"ab  \"", "os2 fsType 4", "os2 ulCodePageRange1 536870915",
                        "os2 ulCodePageRange2 2147483648", "os2 sTypoAscender 1111", "head fontRevision 2.50000", "head unitsPerEm 2000",
                        "os2 ulUnicodeRange1 7", "os2 ulUnicodeRange2 14", "os2 ulUnicodeRange3 28",
                        "os2 ulUnicodeRange4 56",
                        "gasp 8 10", "gasp 12 7", "gasp 17 5", "gasp 65535 15"});
  // ExpectLines would accept further gasp lines, so their number is checked separately.
  EXPECT_EQ(std::count_if(changed.begin(), changed.end(), [](const std::string& l) { return l.rfind("gasp", 0) == 0; }),
            4);

  // Takes back all 14 steps at once. The new export must then match the one made before the first
  // change.
  doc->PerformUndo(steps);
  EXPECT_EQ(Same(before, Export(font, "undone.ttf")), "same");
}

TEST_F(PropertyExports, InterStatValuesAndAPerMasterCapHeight) {
  VC_REQUIRE_FILE(kInterVar);
  std::unique_ptr<TTestDocument> doc = ImportFont(kInterVar);
  TFontContainer& font = doc->FontContainer();
  const std::string before = Export(font, "before.ttf");
  // Adds one STAT value of format 2 and one of format 3. In the lines expected below, format 2
  // shows its nominal value 400 with the range 100 to 900, and format 3 shows 400 linked to 900.
  doc->ActionFontAxisValuesAdd(2);
  doc->ActionFontAxisValuesAdd(3);
  TFontMasters& masters = font.FontMasters();
  // The heaviest upright master: at the weight axis's end, where an
  // instance at weight 900 reads its values alone.
  int32_t black = -1;
  // Looks at primary masters whose second coordinate is 0 and keeps the one with the largest first
  // coordinate. With equal weights the earlier master stays, because the comparison is strict.
  for (int32_t i = 0; i < masters.Count(); ++i)
    if (masters[i].IsPrimary() && masters[i].Coordinates()[1] == 0 &&
        (black < 0 || masters[i].Coordinates()[0] > masters[black].Coordinates()[0]))
      black = i;
  // Stops if no master matched, since -1 would be used as an index next.
  ASSERT_GE(black, 0);
  ASSERT_EQ(masters[black].Coordinates()[0], font.VariationAxes()[0].DesignSpaceMax());
  SelectOnly(masters, {black});
  TChangedFontData cap = Change(P::ufpMasterCapHeight);
  cap.ValueInteger = 1700;
  Property(*doc, cap);
  const std::string changed = Export(font, "changed.ttf");
  ExpectLines(Values(changed), {"stat 2 wght 0 \"New\" 400 100 900", "stat 3 wght 0 \"New\" 400 900"});
  // Reads the cap height at the location of the changed master. Away from it other masters would
  // contribute, and the result need not be exactly 1700.
  const TOracleResult r = RunOracle("document/oracle/property_exports.py", {"capheight", changed, "wght=900", "slnt=0"});
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"1700"}));
  // Two added axis values and one cap height make three steps.
  doc->PerformUndo(3);
  EXPECT_EQ(Same(before, Export(font, "undone.ttf")), "same");
}

TEST_F(PropertyExports, HorizontalMetricsEqualADirectCalculationAndUndoExactly) {
  VC_REQUIRE_FILE(kNotoSans);
  std::unique_ptr<TTestDocument> doc = ImportFont(kNotoSans);
  const std::string before = Export(doc->FontContainer(), "before.ttf");
  doc->ActionFontMastersCalc(TCalcProperty::cpMetricsHorizontal);
  ASSERT_EQ(NewestStep(*doc).Title, "Calculate Metrics for Horizontal Writing Mode");
  const std::string calculated = Export(doc->FontContainer(), "calculated.ttf");
  // A second, fresh import is calculated without the action, so the two exports can differ only
  // through what the action adds or leaves out.
  std::unique_ptr<TTestDocument> direct = ImportFont(kNotoSans);
  direct->FontContainer().PerformMetricsHorizontal();
  EXPECT_EQ(Same(calculated, Export(direct->FontContainer(), "direct.ttf")), "same");
  // Guards the comparison above: if the calculation changed nothing, matching exports would prove
  // nothing, and neither would the undo below.
  EXPECT_NE(Same(before, calculated), "same");
  doc->PerformUndo(1);
  EXPECT_EQ(Same(before, Export(doc->FontContainer(), "undone.ttf")), "same");
}

}  // namespace
}  // namespace testing
}  // namespace vc
