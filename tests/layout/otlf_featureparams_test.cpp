/*
 * Checks how the parameters of the size, stylistic set and character variant features are read
 * from fonts, matched with name records, written back and kept in project streams. The reference
 * is a fixture that an external script prints as text lines; ParseLines sorts them into raw
 * tables, decoded fields and names. ReadFixture feeds these to a TFeatureParams, AddToName writes
 * them into the features of a set and a name table, and Decode has the script read the written
 * bytes. Name IDs may differ between the two sides, so they are compared through the strings
 * behind them.
 */
#include "layout/otlf_featureparams.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/oracle.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/table_name.h"
#include "layout/binary/otlf_reader.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/utils_garbagecollector.h"
#include "layout/otlf_featureset_scripts.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

const char* const kOracle = "layout/oracle/featureparams_oracle.py";

// Takes two digits per byte, so "0104" gives 1 and 4. A single digit left at the end is dropped,
// and text that is not hexadecimal makes stoi throw.
std::vector<uint8_t> FromHex(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Prints the whole buffer, high digit first, and not just what follows the current position.
std::string ToHex(TMemoryStream& aStream) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  const auto* data = static_cast<const uint8_t*>(aStream.Memory());
  for (int64_t i = 0; i < aStream.Size(); ++i) {
    hex += digits[data[i] >> 4];
    hex += digits[data[i] & 15];
  }
  return hex;
}

// Replaces the content and rewinds, since writing leaves the position at the end and the loaders
// read from where the stream stands.
void Fill(TMemoryStream& aStream, const std::vector<uint8_t>& aBytes) {
  aStream.Clear();
  if (!aBytes.empty()) aStream.WriteBuffer(aBytes.data(), int64_t(aBytes.size()));
  aStream.SetPosition(0);
}

// Field name -> value of one feature, as the oracle prints them.
using TFields = std::map<std::string, std::string>;
// Name ID -> language -> text.
using TNames = std::map<int, std::map<int, std::string>>;

// The maps have different keys: Tables goes by table tag such as GSUB, Params and Fields by
// feature tag such as cv01. Params holds the raw bytes of the same features whose decoded values
// are in Fields.
struct TFixture {
  std::map<std::string, std::vector<uint8_t>> Tables;
  std::map<std::string, std::vector<uint8_t>> Params;
  std::map<std::string, TFields> Fields;
  TNames Names;
};

// The first word of a line decides how the rest is read; lines of another kind are ignored.
void ParseLines(const std::vector<std::string>& aLines, TFixture& aFixture) {
  for (const std::string& line : aLines) {
    std::istringstream in(line);
    std::string kind, tag;
    in >> kind;
    if (kind == "feature") {
      std::string hex;
      in >> tag >> hex;
      aFixture.Params[tag] = FromHex(hex);
    } else if (kind == "field") {
      std::string field, value;
      in >> tag >> field;
      // A value may contain blanks, so the rest of the line is taken whole. It still starts with
      // the blank that ended the field name, which substr(1) removes.
      std::getline(in, value);
      aFixture.Fields[tag][field] = value.empty() ? value : value.substr(1);
    } else if (kind == "table") {
      std::string hex;
      in >> tag >> hex;
      aFixture.Tables[tag] = FromHex(hex);
    } else if (kind == "name") {
      int id = 0, language = 0;
      std::string hex;
      in >> id >> language >> hex;
      // The text travels as hex, so blanks and line breaks inside a name cannot disturb the
      // splitting into words.
      const std::vector<uint8_t> text = FromHex(hex);
      aFixture.Names[id][language] = std::string(text.begin(), text.end());
    }
  }
}

// The static is filled on the first call and shared by the later ones, so a failing script status
// is reported in whichever test asks first.
const TFixture& FeaLibFixture() {
  static const TFixture fixture = [] {
    const testing::TOracleResult result = testing::RunOracleCached(kOracle, {"build"});
    EXPECT_EQ(result.Status, 0);
    TFixture parsed;
    ParseLines(result.Lines(), parsed);
    return parsed;
  }();
  return fixture;
}

// If the script prints no field for the tag, the result is an empty map, which the size comparison
// in the calling test catches.
TFields Decode(const std::string& aTag, TMemoryStream& aParams) {
  const testing::TOracleResult result = testing::RunOracle(kOracle, {"decode", aTag, ToHex(aParams)});
  EXPECT_EQ(result.Status, 0);
  TFixture parsed;
  ParseLines(result.Lines(), parsed);
  return parsed.Fields[aTag];
}

// Collects one string per language from the platform 3, encoding 1 records. A name table without
// that platform gives an empty map, the same as an ID that no language uses.
std::map<int, std::string> StringsAt(const TTableName& aName, int aId) {
  std::map<int, std::string> strings;
  const TNamePlatformList* windows = aName.GetPlatform(3, 1);
  if (!windows) return strings;
  for (const auto& language : windows->NameLanguageList) {
    std::string text;
    if (language->GetNameString(uint16_t(aId), text)) strings[language->LanguageID] = text;
  }
  return strings;
}

int Field(const TFields& aFields, const std::string& aName) { return std::stoi(aFields.at(aName)); }

// Reads every FeatureParams table of the fixture and offers every name
// record, as the font reader and the importer do.
void ReadFixture(const TFixture& aFixture, TFeatureParams& aParams) {
  // The tables come first because a name record is only accepted for an ID that a table has
  // already announced.
  for (const auto& [tag, bytes] : aFixture.Params) {
    TMemoryStream stream;
    Fill(stream, bytes);
    aParams.LoadFromFontStream(TOpenTypeFeatureTagRec(MakeOTTag(tag)), stream);
  }
  for (const auto& [id, languages] : aFixture.Names)
    for (const auto& [language, text] : languages) aParams.ProcessNaming(language, id, text);
}

// In these lists NameID holds a role and not an ID of the name table: 0 for the size subfamily,
// the set number for stylistic sets, and for variants 1 label, 2 tooltip, 3 sample text and 100 +
// k for parameter label k.
std::map<int, std::string> RoleStrings(const TNameInfoList& aNames, int aRole) {
  std::map<int, std::string> strings;
  for (int i = 0; i < aNames.Count(); ++i)
    if (aNames.Items(i).NameID == aRole) strings[aNames.Items(i).LanguageID] = aNames.Items(i).NameString;
  return strings;
}

TEST(FeatureParams, ReadsTheFeaLibFontsTablesAndNames) {
  const TFixture& fixture = FeaLibFixture();
  ASSERT_EQ(fixture.Params.size(), 3u);
  TFeatureParams params;
  ReadFixture(fixture, params);

  const TFeatureParamOpticalSize& size = params.OpticalSize();
  // Sizes are in tenths of a point: 100 is 10 pt, and the range runs from above 8 pt up to and
  // including 13.9 pt.
  EXPECT_EQ(size.DesignSize, 100);
  EXPECT_EQ(size.SubfamilyValue, 3);
  EXPECT_EQ(size.RangeStartAfter, 80);
  EXPECT_EQ(size.RangeEndAt, 139);
  EXPECT_EQ(RoleStrings(size.Names, 0), fixture.Names.at(Field(fixture.Fields.at("size"), "SubfamilyNameID")));

  // The script's font decides the ID, so it is taken from the decoded field. Ids counts from 0
  // while the role in Names is the set number, so ss01 is Ids entry 0 but role 1.
  const int ss01 = Field(fixture.Fields.at("ss01"), "UINameID");
  EXPECT_EQ(params.StylisticSets().Ids.Get(0), ss01);
  EXPECT_EQ(RoleStrings(params.StylisticSets().Names, 1), fixture.Names.at(ss01));
  EXPECT_TRUE(params.StylisticSets().IncludesStylisticSet(1));
  EXPECT_FALSE(params.StylisticSets().IncludesStylisticSet(2));

  const TCharacterVariant& cv = params.CharacterVariants().Items(0);
  const TFields& cvFields = fixture.Fields.at("cv01");
  EXPECT_TRUE(cv.IsAvailable);
  EXPECT_EQ(cv.Characters.Items(), (std::vector<int32_t>{0x61, 0x1D41A}));
  EXPECT_EQ(RoleStrings(cv.Names, 1), fixture.Names.at(Field(cvFields, "FeatUILabelNameID")));
  EXPECT_EQ(RoleStrings(cv.Names, 2), fixture.Names.at(Field(cvFields, "FeatUITooltipTextNameID")));
  EXPECT_EQ(RoleStrings(cv.Names, 3), fixture.Names.at(Field(cvFields, "SampleTextNameID")));
  // The table stores only the first label's ID; the others follow it without gaps, so label k is
  // found at first + k.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(RoleStrings(cv.Names, 100 + k), fixture.Names.at(Field(cvFields, "FirstParamUILabelNameID") + k));
  // Variants are counted from 0, unlike the sets above: 1 means cv02, and 99 lies past the last
  // one, cv99, at index 98.
  EXPECT_FALSE(params.CharacterVariants().IncludesCharacterVariant(1));
  EXPECT_FALSE(params.CharacterVariants().IncludesCharacterVariant(99));
}

// The GSUB and GPOS readers hand the parameters to the set as they meet
// them; the result equals reading the FeatureParams tables directly.
TEST(FeatureParams, TableReadersFillTheSetsParameters) {
  const TFixture& fixture = FeaLibFixture();
  // The collector stays off for the whole inner block, so the readers and the font are destroyed
  // before it is switched on again.
  TGarbageCollector::SetActive(false);
  {
    TFontContainer font;
    font.BeginUpdate();
    for (const char* name : {".notdef", "a", "a.alt"}) font.AddGlyph()->SetName(name);
    font.EndUpdate(false);
    TGSUBOpenTypeFeatureSetReader gsub(font.FeatureSet());
    TGPOSOpenTypeFeatureSetReader gpos(font.FeatureSet());
    for (const auto& [reader, tag] : {std::pair<TOpenTypeFeatureSetReader*, const char*>{&gsub, "GSUB"}, {&gpos, "GPOS"}}) {
      TOpenTypeFeatureFontStream stream;
      const std::vector<uint8_t>& table = fixture.Tables.at(tag);
      stream.WriteBuffer(table.data(), int64_t(table.size()));
      stream.SetPosition(0);
      reader->LoadFromStream(stream);
    }
    // Names are offered after both tables have been read, in the same order as in ReadFixture.
    for (const auto& [id, languages] : fixture.Names)
      for (const auto& [language, text] : languages) font.FeatureSet().FeatureParams().ProcessNaming(language, id, text);
    TFeatureParams direct;
    ReadFixture(fixture, direct);
    // The project stream serves as the means of comparison: equal bytes mean equal saved
    // parameters. The ID and the availability flag are then checked directly as well.
    TMemoryStream ours, theirs;
    font.FeatureSet().FeatureParams().SaveToProjectStream(ours);
    direct.SaveToProjectStream(theirs);
    EXPECT_TRUE(SameStreamContent(ours, theirs));
    EXPECT_EQ(font.FeatureSet().FeatureParams().StylisticSets().Ids.Get(0), direct.StylisticSets().Ids.Get(0));
    EXPECT_TRUE(font.FeatureSet().FeatureParams().CharacterVariants().Items(0).IsAvailable);
  }
  TGarbageCollector::SetActive(true);
}

// Our tables, decompiled by fontTools, carry the fixture's values, and the
// strings behind our name IDs are the fixture's, role by role.
TEST(FeatureParams, WritesTablesFontToolsReadsLikeTheFixture) {
  const TFixture& fixture = FeaLibFixture();
  TFeatureParams params;
  ReadFixture(fixture, params);
  TOpenTypeFeatureSet set(nullptr);
  // AddToName fills the features present in the set, so the three of the fixture have to be added
  // first.
  for (const char* tag : {"size", "ss01", "cv01"}) set.AddFeature(MakeOTTag(tag), false);
  TTableName name;
  name.SetNameString(3, 1, 1033, 1, "Family");
  // Occupies 256, the first ID open to font-specific names, so the new names have to go elsewhere
  // and this one must survive.
  name.SetNameString(3, 1, 1033, 256, "taken before");
  params.AddToName(name, set.Features());
  EXPECT_EQ(StringsAt(name, 1), (std::map<int, std::string>{{1033, "Family"}}));
  EXPECT_EQ(StringsAt(name, 256), (std::map<int, std::string>{{1033, "taken before"}}));

  // Fields listed here hold name IDs. The numbers depend on which IDs were free, so only the
  // strings they lead to can be compared.
  const std::map<std::string, std::vector<std::string>> idFields = {
      {"size", {"SubfamilyNameID"}},
      {"ss01", {"UINameID"}},
      {"cv01", {"FeatUILabelNameID", "FeatUITooltipTextNameID", "SampleTextNameID"}}};
  for (int i = 0; i < set.Features().Count(); ++i) {
    TOpenTypeFeature* feature = set.Features()[i];
    const std::string tag = FeatureTagToTrimmedString(feature->Tag());
    SCOPED_TRACE(tag);
    const TFields ours = Decode(tag, feature->FeatureParams());
    const TFields& theirs = fixture.Fields.at(tag);
    ASSERT_EQ(ours.size(), theirs.size());
    for (const auto& [field, value] : theirs) {
      const auto& ids = idFields.at(tag);
      const bool isId = std::find(ids.begin(), ids.end(), field) != ids.end() || field == "FirstParamUILabelNameID";
      if (!isId) {
        EXPECT_EQ(ours.at(field), value) << field;
        continue;
      }
      // This field stands for a run of consecutive IDs, one for each named parameter, so each
      // string in the run is compared; other ID fields stand for a single name.
      const int count = field == "FirstParamUILabelNameID" ? Field(theirs, "NumNamedParameters") : 1;
      for (int k = 0; k < count; ++k)
        EXPECT_EQ(StringsAt(name, Field(ours, field) + k), fixture.Names.at(Field(theirs, field) + k)) << field;
    }
  }
}

TEST(FeatureParams, ParameterLabelsGetARunOfFreeIds) {
  TFeatureParams params;
  TCharacterVariant& cv = params.CharacterVariants().Items(1);
  // Labels 1 and 2 only: no label 0 to anchor the run.
  cv.Names.AddName(1033, 101, "Second");
  // The highest role, 102, sets the length of the run: labels 0 to 2 make three, although label 0
  // has no text.
  cv.Names.AddName(1033, 102, "Third");
  cv.Names.AddName(1033, 1, "Label");
  TOpenTypeFeatureSet set(nullptr);
  set.AddFeature(MakeOTTag("cv02"), false);
  TTableName name;
  name.SetNameString(3, 1, 1033, 1, "Family");
  name.SetNameString(3, 1, 1033, 2, "Regular");
  // The label takes 256, which leaves 257 and 258 free before this name. The run needs three IDs
  // in a row, so it cannot start at 257 and moves on to 260.
  name.SetNameString(3, 1, 1033, 259, "in the way");
  params.AddToName(name, set.Features());

  EXPECT_EQ(cv.FeatUiLabelNameId, 256);
  EXPECT_EQ(cv.NumberOfNamedParameters, 3);
  EXPECT_EQ(cv.FirstParamUiLabelNamedId, 260);
  EXPECT_EQ(StringsAt(name, 1).at(1033), "Family");
  EXPECT_EQ(StringsAt(name, 2).at(1033), "Regular");
  EXPECT_EQ(StringsAt(name, 259).at(1033), "in the way");
  // 260 stays reserved for the missing label 0. Without the gap, "Second" would move to the place
  // of the first label.
  EXPECT_TRUE(StringsAt(name, 260).empty());
  EXPECT_EQ(StringsAt(name, 261).at(1033), "Second");
  EXPECT_EQ(StringsAt(name, 262).at(1033), "Third");
  TMemoryStream& bytes = set.Features()[0]->FeatureParams();
  // Seven 16-bit values: format 0, label 0x0100 (256), no tooltip, no sample text, three
  // parameters, first parameter label 0x0104 (260) and no characters.
  EXPECT_EQ(ToHex(bytes), "0000010000000000000301040000");
}

TEST(FeatureParams, ExportEdgeCases) {
  TFeatureParams params;
  // SubfamilyValue is left at 0, so of these settings only the design size may reach the table, as
  // 0x0078. The range end is checked again after the export, which must not alter the parameters
  // themselves.
  params.OpticalSize().DesignSize = 120;
  params.OpticalSize().RangeStartAfter = 90;
  params.OpticalSize().RangeEndAt = 140;
  params.OpticalSize().Names.AddName(1033, 0, "Text");
  TCharacterVariant& cv = params.CharacterVariants().Items(0);
  cv.Characters.Add(0x41);  // characters but no names: nothing written
  TOpenTypeFeatureSet set(nullptr);
  TOpenTypeFeature* size = set.AddFeature(MakeOTTag("size"), false);
  TOpenTypeFeature* ss02 = set.AddFeature(MakeOTTag("ss02"), false);
  TOpenTypeFeature* cv01 = set.AddFeature(MakeOTTag("cv01"), false);
  // Marker bytes show that a feature with nothing to export keeps the table it had instead of
  // having it emptied.
  const std::vector<uint8_t> keep = {0xAB, 0xCD};
  Fill(ss02->FeatureParams(), keep);
  Fill(cv01->FeatureParams(), keep);
  TTableName name;
  params.AddToName(name, set.Features());
  // SubfamilyValue 0: no subfamily name and a zero range.
  EXPECT_EQ(ToHex(size->FeatureParams()), "00780000000000000000");
  EXPECT_EQ(name.PlatformCount(), 0);
  EXPECT_EQ(params.OpticalSize().RangeEndAt, 140);
  EXPECT_EQ(ToHex(ss02->FeatureParams()), "abcd");
  EXPECT_EQ(ToHex(cv01->FeatureParams()), "abcd");
}

TEST(FeatureParams, RefusesWhatTheTableCannotHoldBeforeWriting) {
  struct TCase {
    const char* What;
    std::vector<int32_t> Characters;
  };
  // Characters are stored as 24-bit code points behind a 16-bit count. A list of 65536 entries is
  // one more than the count can express, even though each character in it is valid.
  const std::vector<TCase> cases = {
      {"code point above U+10FFFF", {0x41, 0x110000}},
      {"negative code point", {-1}},
      {"more than 65535 characters", std::vector<int32_t>(65536, 0x41)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TFeatureParams params;
    // ss01 is valid and comes before the faulty cv05. If the check ran only when cv05 is written,
    // ss01's table or name would already be there, which the three checks after the throw rule
    // out.
    params.StylisticSets().Names.AddName(1033, 1, "Set one");
    TCharacterVariant& cv = params.CharacterVariants().Items(4);
    cv.Names.AddName(1033, 1, "Label");
    for (const int32_t character : c.Characters) cv.Characters.Add(character);
    TOpenTypeFeatureSet set(nullptr);
    set.AddFeature(MakeOTTag("ss01"), false);
    set.AddFeature(MakeOTTag("cv05"), false);
    TTableName name;
    EXPECT_THROW(params.AddToName(name, set.Features()), EWriteException);
    EXPECT_EQ(name.PlatformCount(), 0);
    EXPECT_EQ(set.Features()[0]->FeatureParams().Size(), 0);
    EXPECT_EQ(set.Features()[1]->FeatureParams().Size(), 0);
  }
}

TEST(FeatureParams, ReadingFromFontsKeepsTheFirstTableAndMatchesNames) {
  TFeatureParams params;
  TMemoryStream stream;
  Fill(stream, {0x00, 0x00, 0x01, 0x04});  // ss03 names id 260
  params.LoadFromFontStream(TOpenTypeFeatureTagRec(MakeOTTag("ss03")), stream);
  Fill(stream, {0x00, 0x00, 0x01, 0x05});  // a second ss03 table
  params.LoadFromFontStream(TOpenTypeFeatureTagRec(MakeOTTag("ss03")), stream);
  // The first ss03 table wins: the ID stays 260, and that is why a name with ID 261 is refused
  // below.
  EXPECT_EQ(params.StylisticSets().Ids.Get(2), 260);
  EXPECT_TRUE(params.ProcessNaming(1033, 260, "Swash"));
  EXPECT_TRUE(params.ProcessNaming(1031, 260, "Schwung"));
  EXPECT_FALSE(params.ProcessNaming(1033, 261, "other"));
  EXPECT_FALSE(params.ProcessNaming(1033, 0, "copyright"));
  EXPECT_EQ(RoleStrings(params.StylisticSets().Names, 3),
            (std::map<int, std::string>{{1031, "Schwung"}, {1033, "Swash"}}));
  EXPECT_EQ(params.StylisticSets().Names.Count(), 2);
  EXPECT_EQ(params.OpticalSize().Names.Count(), 0);

  // A cv table cut anywhere raises and leaves the variant as it was.
  const std::vector<uint8_t> cv = {0, 0, 1, 0, 1, 1, 1, 2, 0, 1, 1, 3, 0, 2, 0, 0, 0x61, 0x01, 0xD4, 0x1A};
  // The whole table has 20 bytes: seven 16-bit values and two 3-byte characters. Cuts from 14 on
  // leave the fixed part complete and fail in the characters, so nothing may be stored before all
  // of it has been read.
  for (size_t cut = 0; cut < cv.size(); ++cut) {
    Fill(stream, std::vector<uint8_t>(cv.begin(), cv.begin() + long(cut)));
    EXPECT_THROW(params.LoadFromFontStream(TOpenTypeFeatureTagRec(MakeOTTag("cv07")), stream), EReadException);
    EXPECT_FALSE(params.CharacterVariants().Items(6).IsAvailable);
    EXPECT_EQ(params.CharacterVariants().Items(6).Characters.Count(), 0);
  }
  // The failed attempts must not count as a first table, or this complete one would be ignored.
  Fill(stream, cv);
  params.LoadFromFontStream(TOpenTypeFeatureTagRec(MakeOTTag("cv07")), stream);
  EXPECT_EQ(params.CharacterVariants().Items(6).FirstParamUiLabelNamedId, 259);
  EXPECT_EQ(params.CharacterVariants().Items(6).Characters.Items(), (std::vector<int32_t>{0x61, 0x1D41A}));
}

// Fills the object it is given and returns the same one, so a call can be chained. Index 98 is
// cv99, the last variant, and 0x10FFFF is the highest code point.
TFeatureParams& FilledParams(TFeatureParams& aParams) {
  aParams.OpticalSize().DesignSize = 100;
  aParams.OpticalSize().SubfamilyValue = 2;
  aParams.OpticalSize().RangeStartAfter = 80;
  aParams.OpticalSize().RangeEndAt = 139;
  aParams.OpticalSize().Names.AddName(1033, 0, "Caption");
  aParams.StylisticSets().Names.AddName(1033, 4, "Four");
  aParams.CharacterVariants().Items(98).Names.AddName(1031, 100, "Eins");
  aParams.CharacterVariants().Items(98).Characters.Add(0x10FFFF);
  return aParams;
}

// Saved bytes stand in for a comparison of two parameter objects throughout the tests below.
std::string ProjectBytes(const TFeatureParams& aParams) {
  TMemoryStream stream;
  aParams.SaveToProjectStream(stream);
  return ToHex(stream);
}

TEST(FeatureParams, ProjectStreamRoundTripAndDamage) {
  TFeatureParams source;
  FilledParams(source);
  TMemoryStream stream;
  source.SaveToProjectStream(stream);
  // Size block: four big-endian values, then the name list.
  EXPECT_EQ(ToHex(stream).substr(0, 16), "00640002005000" "8b");
  TFeatureParams copy;
  stream.SetPosition(0);
  copy.LoadFromProjectStream(stream);
  // The loader has to consume exactly what was saved, or data stored after this block would be
  // misread.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(ProjectBytes(copy), ProjectBytes(source));

  TFeatureParams assigned;
  assigned.Assign(source);
  EXPECT_EQ(ProjectBytes(assigned), ProjectBytes(source));
  assigned.Clear();
  EXPECT_EQ(ProjectBytes(assigned), ProjectBytes(TFeatureParams()));

  const std::string before = ProjectBytes(copy);
  std::vector<uint8_t> bytes(static_cast<const uint8_t*>(stream.Memory()),
                             static_cast<const uint8_t*>(stream.Memory()) + stream.Size());
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    TMemoryStream truncated;
    Fill(truncated, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
    TFeatureParams other;
    // 7 differs from the 100 in the stream, so a load that took over the size block and then
    // failed further on would show.
    FilledParams(other).OpticalSize().DesignSize = 7;
    const std::string otherBefore = ProjectBytes(other);
    EXPECT_THROW(other.LoadFromProjectStream(truncated), EReadException) << cut;
    EXPECT_EQ(ProjectBytes(other), otherBefore);
  }
  EXPECT_EQ(ProjectBytes(copy), before);
}

TEST(FeatureParams, OlderProjectFormReadsVariantsOnlyAfterTheMarker) {
  TFeatureParams source;
  FilledParams(source);
  for (const uint16_t marker : {uint16_t(1244), uint16_t(1243)}) {
    SCOPED_TRACE(marker);
    TMemoryStream stream;
    WriteByte(stream, 1);
    source.OpticalSize().SaveToStream(stream);
    WriteByte(stream, 1);
    source.StylisticSets().SaveToStream(stream);
    WriteByte(stream, 1);
    WriteUInt16BE(stream, marker);
    if (marker == 1244) source.CharacterVariants().SaveToStream(stream);
    // Reading this value back after the load proves that the loader stopped at the end of its
    // block for both markers.
    WriteInteger(stream, 0x5A5A5A5A);  // what follows the block
    stream.SetPosition(0);
    TFeatureParams target;
    // Variant 0 shows whether variants were replaced. With 1244 the stream's own take over and
    // this one is gone; with 1243 none follow, and it has to stay.
    target.CharacterVariants().Items(0).Names.AddName(1033, 1, "kept");
    target.LoadFromProjectStreamFC13(stream);
    EXPECT_EQ(ReadInteger(stream), 0x5A5A5A5A);
    EXPECT_EQ(target.OpticalSize().DesignSize, 100);
    EXPECT_TRUE(target.StylisticSets().IncludesStylisticSet(4));
    EXPECT_EQ(target.CharacterVariants().IncludesCharacterVariant(98), marker == 1244);
    EXPECT_EQ(target.CharacterVariants().IncludesCharacterVariant(0), marker != 1244);
  }
}

TEST(FeatureParams, FeatureFileBlocksHoldTheContentOfTheirType) {
  TOpenTypeFeatureSet set(nullptr);
  TFeatureParamList list(&set);
  TFeatureParam* first = list.AddFeatureParam(&set, "swsh");
  TFeatureParam* second = list.AddFeatureParam(&set, "swsh");
  // Two blocks may share a name; the search then returns the one added last. It also minds upper
  // and lower case.
  EXPECT_EQ(list.FindByName("swsh"), second);
  EXPECT_EQ(list.FindByName("SWSH"), nullptr);
  EXPECT_EQ(first->FeatureParamType(), TFeatureParamType::fptUnknown);
  EXPECT_FALSE(first->Empty());
  // A block holds content of one type at a time: setting another type creates that content, and
  // the accessor of the former type returns null.
  first->SetFeatureParamType(TFeatureParamType::fptcvar);
  EXPECT_NE(first->CharacterVariant(), nullptr);
  first->SetFeatureParamType(TFeatureParamType::fptsize);
  EXPECT_EQ(first->CharacterVariant(), nullptr);
  EXPECT_NE(first->OpticalSize(), nullptr);
  first->SetFeatureParamType(TFeatureParamType::fptsset);
  EXPECT_NE(first->StylisticSet(), nullptr);
  EXPECT_EQ(first->OpticalSize(), nullptr);
}

TEST(FeatureParams, FeatureSetCopiesAndClearsItsParameters) {
  TOpenTypeFeatureSet source(nullptr), target(nullptr);
  FilledParams(source.FeatureParams());
  // The source holds values in all three groups, so a group missed by the copy or by the later
  // Clear would change the saved bytes.
  target.AssignVL14(source);
  EXPECT_EQ(ProjectBytes(target.FeatureParams()), ProjectBytes(source.FeatureParams()));
  target.Clear(false);
  EXPECT_EQ(ProjectBytes(target.FeatureParams()), ProjectBytes(TFeatureParams()));
}

}  // namespace
}  // namespace vc
