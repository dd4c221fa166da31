// The VOLT project writer: its text for small feature sets of every lookup
// form, the lookup names it makes, the lines standing for what VOLT cannot
// say, names it must refuse, the report, and real fonts whose text
// fontTools' VOLT parser reads with the model's counts.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "featurelang/decompiler/otlf_decompiler.h"
#include "featurelang/decompiler/otlf_decompiler_volt.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "support/decompiler_fixture.h"
#include "support/file_whole.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using test::Lines;
using test::NameLikeTheSample;
using test::NameObjects;
using test::ProjectBytes;
using test::TFixtureFont;

// A new writer is made for each call, so no state of an earlier run can reach the text. The result
// keeps the CR LF line ends that the writer produces; callers pass it through Lines when they
// compare with "\n".
std::string Write(TOpenTypeFeatureSet& aSet) {
  TVOLTDecompiler writer(&aSet, "", "");
  return writer.DecompileAll();
}

// Writes one lookup without the glyph, script and group definitions around it. One lookup of the
// model can give several DEF_LOOKUP blocks here, as the contextual cases show.
std::string WriteLookup(TOpenTypeFeatureSet& aSet, TAbstractFeatureSetLookup* aLookup) {
  TVOLTDecompiler writer(&aSet, "", "");
  return Lines(writer.DecompileLookup(aLookup));
}

// The text from the first line that starts with aFrom (empty when none).
std::string From(const std::string& aText, const std::string& aFrom) {
  // The added line break lets the first line match in the same way as later ones. It also shifts
  // the text by one, so a match at position at begins its line at at + 1.
  const std::string text = "\n" + aText;
  const size_t at = text.find("\n" + aFrom);
  return at == std::string::npos ? "" : text.substr(at + 1);
}

// The lines that start with aPrefix, each ended by "\n".
std::string LinesStarting(const std::string& aText, const std::string& aPrefix) {
  std::string out;
  size_t begin = 0;
  // CR LF or LF ends a line (the text may be shown with Lines already).
  std::string text;
  // Only a CR directly before an LF is dropped; a lone CR stays in its line and would show up in a
  // comparison.
  for (size_t i = 0; i < aText.size(); ++i)
    if (!(aText[i] == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n')) text += aText[i];
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    // A last line without a line break still counts. begin then becomes size + 1, which ends the
    // loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(begin, end - begin);
    // With start position 0, rfind can match only at the beginning of the line, so a prefix
    // further inside the line does not count.
    if (line.rfind(aPrefix, 0) == 0) out += line + "\n";
    begin = end + 1;
  }
  return out;
}

// What fontTools' VOLT parser reads from aText (volt_counts.py).
testing::TOracleResult ParseWithVoltLib(const std::string& aText) {
  // The folder object lives until the parser run has returned, so the file is there while the
  // script reads it. Callers test Status for 0 before they use the output.
  testing::TTempFolder folder("vc-volt-writer");
  const std::string path = folder.Path() + "/font.vtp";
  testing::WriteFileWhole(path, aText);
  return testing::RunOracle("featurelang/oracle/volt_counts.py", {path});
}

// The same counts, group members and lookup names from the model: what the
// writer is to put into the text.
std::string ModelCounts(TOpenTypeFeatureSet& aSet, const std::vector<std::string>& aLookupNames) {
  std::string groups;
  int32_t groupCount = 0;
  // Groups are looked up under the names the writer gives them, not under the model's own. The two
  // differ when class names are equal apart from case.
  const auto names = TVOLTDecompiler::UniqueClassNames(aSet);
  for (const TGlyphClass* glyphClass : aSet.GlyphClasses()) {
    // A class of a single glyph is written as that glyph and not as a group, so it must not be
    // counted.
    if (glyphClass->IsSingleClass()) continue;
    ++groupCount;
    std::vector<std::string> members;
    for (int32_t i = 0; i < glyphClass->Glyphs().Count(); ++i) members.push_back(glyphClass->Glyphs()[i]->Name());
    // Members are compared as a sorted set: a glyph that is in the class twice is listed once, and
    // the order within the class does not matter here.
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    groups += "group " + names.at(glyphClass) + ":";
    for (const std::string& member : members) groups += " " + member;
    groups += "\n";
  }
  // Only the default master's layer is counted, since the text holds one position for an anchor.
  // An anchor set without such a layer adds nothing.
  int32_t anchors = 0;
  const TGlyphAnchors& store = aSet.Anchors();
  for (int i = 0; i < store.Count(); ++i) {
    const TVarAnchorSetList& sets = store.Items(i).VarAnchorSetList();
    for (int s = 0; s < sets.Count(); ++s)
      if (const TVarAnchorLayerPrimary* layer = sets.Items(s).AnchorsLayers().DefaultMaster())
        anchors += layer->Anchors().Count();
  }
  std::string out = "glyphs " + std::to_string(aSet.FontContainer()->Count()) + "\n";
  out += "groups " + std::to_string(groupCount) + "\n";
  out += "lookups " + std::to_string(aLookupNames.size()) + "\n";
  out += "anchors " + std::to_string(anchors) + "\n";
  out += "scripts " + std::to_string(aSet.Scripts().Count()) + "\n";
  out += groups;
  for (const std::string& name : aLookupNames) out += "lookup " + name + "\n";
  return out;
}

// ---- the sample -----------------------------------------------------------------------

constexpr const char* kSampleGlyphs = "A=41 B=42 V=56";
// The pair is made from a class, which gives a class-format subtable; this is why the sample's
// VOLT lookup carries the suffix "_PPF2".
constexpr const char* kSampleFeatures =
    "languagesystem latn dflt;\n"
    "@caps = [A B];\n"
    "feature kern { pos @caps V -80; } kern;\n";

// The sample's model: unused classes the importer made removed.
void MakeSample(TOpenTypeFeatureSet& aSet) {
  // The naming comes first, as the loop below decides by the name "caps" which class remains.
  NameLikeTheSample(aSet);
  // The fixture has no glyph classes table: the glyphs become base glyphs.
  for (int32_t i = 0; i < aSet.FontContainer()->Count(); ++i)
    aSet.FontContainer()->Items(i)->SetOTType(TGlyphOpenTypeType::gotBase);
  // The loop runs from the end because RemoveClass shortens the list; running forward would skip
  // the class after each removed one. Classes of a single glyph stay, whatever their name.
  for (int32_t i = aSet.GlyphClasses().Count() - 1; i >= 0; --i) {
    TGlyphClass* glyphClass = aSet.GlyphClasses()[i];
    if (!glyphClass->IsSingleClass() && glyphClass->Name() != "caps") aSet.RemoveClass(glyphClass);
  }
}

// The whole text is compared, line ends included, so a changed blank or a moved section fails here
// first. The same model then goes through the parser, and its only lookup is written alone.
TEST(VOLTWriter, WritesTheSampleByteForByte) {
  TFixtureFont font(kSampleGlyphs, kSampleFeatures);
  ASSERT_TRUE(font.Made()) << font.Output();
  MakeSample(font.Set());
  const std::vector<uint8_t> before = ProjectBytes(font.Set());
  TOpenTypeDecompiler door;
  TDecompileReport report;
  // A leftover entry is put in on purpose. The report is expected to be empty after the run, so
  // the run has to reset the report it is given and not just add to it.
  report.AddSet("left from before");
  const std::string text = door.DecompileFeatureSet(TOpenTypeCompilerType::dcVOLT, font.Set(), "", "", &report);
  // Setting VC_PRINT_VOLT prints the text, which helps when the expected string has to be compared
  // by eye.
  if (getenv("VC_PRINT_VOLT")) printf("%s\n", Lines(text).c_str());
  // The fixture's glyphs come first (the sample shows one of them).
  EXPECT_EQ(text,
            "DEF_GLYPH \".notdef\" ID 0 TYPE BASE END_GLYPH\r\n"
            "DEF_GLYPH \"A\" ID 1 UNICODE 65 TYPE BASE END_GLYPH\r\n"
            "DEF_GLYPH \"B\" ID 2 UNICODE 66 TYPE BASE END_GLYPH\r\n"
            "DEF_GLYPH \"V\" ID 3 UNICODE 86 TYPE BASE END_GLYPH\r\n"
            "\r\n"
            "DEF_SCRIPT NAME \"Latin\" TAG \"latn\"\r\n"
            "DEF_LANGSYS NAME \"Default\" TAG \"dflt\"\r\n"
            "DEF_FEATURE NAME \"Kerning\" TAG \"kern\"\r\n"
            " LOOKUP \"pairs_PPF2\"\r\n"
            "END_FEATURE\r\n"
            "END_LANGSYS\r\n"
            "END_SCRIPT\r\n"
            "\r\n"
            "DEF_GROUP \"caps\"\r\n"
            "  ENUM GLYPH \"A\" GLYPH \"B\" END_ENUM\r\n"
            "END_GROUP\r\n"
            "\r\n"
            "DEF_LOOKUP \"pairs_PPF2\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\r\n"
            "AS_POSITION\r\n"
            "ADJUST_PAIR\r\n"
            " FIRST GROUP \"caps\"\r\n"
            " SECOND GLYPH \"V\"\r\n"
            " 1 1 BY POS ADV -80 END_POS POS END_POS\r\n"
            "END_ADJUST\r\n"
            "END_POSITION\r\n"
            "COMPILER_USEEXTENSIONLOOKUPS\r\n"
            "END");
  EXPECT_TRUE(report.Empty()) << report.ToText();
  // Writing must not change the model: its project bytes are the same before and after. Many tests
  // below repeat this check.
  EXPECT_EQ(ProjectBytes(font.Set()), before);
  // fontTools reads it as written.
  const testing::TOracleResult parsed = ParseWithVoltLib(text);
  ASSERT_EQ(parsed.Status, 0) << parsed.Output;
  EXPECT_EQ(parsed.Output, ModelCounts(font.Set(), {"pairs_PPF2"}));
  // One lookup alone: its VOLT lookup only.
  EXPECT_EQ(WriteLookup(font.Set(), font.Set().Lookups()[0]),
            "DEF_LOOKUP \"pairs_PPF2\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\nAS_POSITION\nADJUST_PAIR\n"
            " FIRST GROUP \"caps\"\n SECOND GLYPH \"V\"\n 1 1 BY POS ADV -80 END_POS POS END_POS\nEND_ADJUST\n"
            "END_POSITION");
}

// ---- glyph definitions -------------------------------------------------------------------

TEST(VOLTWriter, GlyphDefinitions) {
  // Item 0 of the container is .notdef, so the glyphs named here have the indices 1 to 5. The
  // number after "=" is a code point in hexadecimal; "fi", "c" and "cmark" have none.
  TFixtureFont font("a=61 b=62 fi c cmark", "");
  ASSERT_TRUE(font.Made()) << font.Output();
  TFontContainer& glyphs = *font;
  glyphs.Items(1)->CodePoints().Add(0x41);  // a: U+0061 and U+0041
  glyphs.Items(2)->SetOTType(TGlyphOpenTypeType::gotBase);
  glyphs.Items(3)->SetOTType(TGlyphOpenTypeType::gotLigature);
  glyphs.Items(3)->SetLigaCompCount(2);
  glyphs.Items(4)->SetOTType(TGlyphOpenTypeType::gotUnassigned);
  glyphs.Items(5)->SetOTType(TGlyphOpenTypeType::gotMark);
  const std::string text = Write(font.Set());
  // One code point is written in decimal, as 98 for 0x62. Two or more are written as a quoted list
  // in hexadecimal, in their stored order, so U+0061 comes before the added U+0041. An unassigned
  // glyph has no TYPE at all.
  EXPECT_EQ(LinesStarting(text, "DEF_GLYPH"),
            "DEF_GLYPH \".notdef\" ID 0 END_GLYPH\n"
            "DEF_GLYPH \"a\" ID 1 UNICODEVALUES \"U+0061,U+0041\" END_GLYPH\n"
            "DEF_GLYPH \"b\" ID 2 UNICODE 98 TYPE BASE END_GLYPH\n"
            "DEF_GLYPH \"fi\" ID 3 TYPE LIGATURE COMPONENTS 2 END_GLYPH\n"
            "DEF_GLYPH \"c\" ID 4 END_GLYPH\n"
            "DEF_GLYPH \"cmark\" ID 5 TYPE MARK END_GLYPH\n");
  // A ligature of one component is written without COMPONENTS, where the count of 2 above was
  // written.
  glyphs.Items(3)->SetLigaCompCount(1);
  glyphs.Items(4)->SetOTType(TGlyphOpenTypeType::gziZavionent);
  const std::string changed = LinesStarting(Write(font.Set()), "DEF_GLYPH");
  EXPECT_NE(changed.find("DEF_GLYPH \"fi\" ID 3 TYPE LIGATURE END_GLYPH\n"), std::string::npos) << changed;
  EXPECT_NE(changed.find("DEF_GLYPH \"c\" ID 4 TYPE COMPONENT END_GLYPH\n"), std::string::npos) << changed;
  // A set without scripts, classes and lookups: the glyphs and the closing
  // lines; fontTools reads the code points of "a" back.
  EXPECT_EQ(From(Lines(text), "DEF_GLYPH \"cmark\""),
            "DEF_GLYPH \"cmark\" ID 5 TYPE MARK END_GLYPH\n\nCOMPILER_USEEXTENSIONLOOKUPS\nEND");
  const testing::TOracleResult parsed = ParseWithVoltLib(text);
  ASSERT_EQ(parsed.Status, 0) << parsed.Output;
  EXPECT_EQ(parsed.Lines()[0], "glyphs 6");
}

// ---- lookup names of lookups with several subtables -------------------------------------------

TEST(VOLTWriter, SubtableNames) {
  // The subtable statement splits the feature into two pair subtables: the glyph pair A V becomes
  // the first format and the class pair the second. That gives the suffixes "_PPF1" and "_PPF2" in
  // the cases.
  TFixtureFont font(kSampleGlyphs,
                    "languagesystem latn dflt;\n"
                    "@caps = [A B];\n"
                    "feature kern { pos A V -10; subtable; pos @caps V -80; } kern;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  TAbstractFeatureSetLookup* lookup = font.Set().Lookups()[0];
  ASSERT_EQ(lookup->SubTables().Count(), 2);
  // The lookup's name decides which subtable names may stay: one that holds "kern\" is used as it
  // is, and another is replaced by "kern\" and a number. So "kern2" is replaced, as the backslash
  // is missing, while "x kern\b" stays though it does not begin with the lookup's name.
  lookup->SetName("kern");
  struct TNameCase {
    const char* First;
    const char* Second;
    const char* Line;
  };
  const TNameCase cases[] = {
      {"Subtable 1", "Subtable 2", " LOOKUP \"kern\\1_PPF1\" LOOKUP \"kern\\2_PPF2\""},
      {"kern\\a", "kern\\b", " LOOKUP \"kern\\a_PPF1\" LOOKUP \"kern\\b_PPF2\""},
      {"kern", "kern2", " LOOKUP \"kern\\1_PPF1\" LOOKUP \"kern\\2_PPF2\""},
      // Case counts.
      {"Kern\\a", "x kern\\b", " LOOKUP \"kern\\1_PPF1\" LOOKUP \"x kern\\b_PPF2\""},
  };
  // Both subtables are renamed in each round, so no name of the case before is left. The feature's
  // reference line and the DEF_LOOKUP lines are checked against the same expected names, since a
  // reference to an undefined lookup would break the project.
  for (const TNameCase& c : cases) {
    lookup->SubTables()[0]->SetName(c.First);
    lookup->SubTables()[1]->SetName(c.Second);
    const std::string text = Write(font.Set());
    const std::string feature = From(Lines(text), "DEF_FEATURE");
    EXPECT_EQ(feature.substr(0, feature.find("\nEND_FEATURE")), std::string("DEF_FEATURE NAME \"F1\" TAG \"kern\"\n") + c.Line)
        << c.First;
    // The definitions carry the same names.
    std::string definitions;
    for (const std::string& name : {std::string(c.Line)}) definitions = name;
    const std::string headers = LinesStarting(text, "DEF_LOOKUP");
    std::string expected;
    size_t at = 0;
    while ((at = definitions.find(" LOOKUP ", at)) != std::string::npos) {
      // The 8 steps over " LOOKUP " and lands on the opening quote. The name is then taken with
      // both quotes, so that "kern\1_PPF1" can go straight into the expected header.
      at += 8;
      const size_t end = definitions.find('"', at + 1);
      expected += "DEF_LOOKUP " + definitions.substr(at, end + 1 - at) + " PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n";
    }
    EXPECT_EQ(headers, expected) << c.First;
  }
  // A pair subtable kept as glyph pairs is of the first format.
  auto* classes = dynamic_cast<TGPOSPairLookupSub*>(lookup->SubTables()[1]);
  // The subtable still has the name "x kern\b" from the last case. Only its format changes, and
  // the suffix goes from "_PPF2" to "_PPF1", so the suffix follows the format that is set and not
  // the rules the subtable was made from.
  classes->SetPairPosFormat1(true);
  EXPECT_NE(Write(font.Set()).find("\"x kern\\b_PPF1\""), std::string::npos);
}

// ---- contextual lookups -------------------------------------------------------------------

constexpr const char* kContextGlyphs = "a=61 b=62 c=63 d=64 e=65 x=78";

// One contextual rule set and the exact text it must give. Features is put after a languagesystem
// line, and its one feature has to be calt, because the test takes the contextual lookup from the
// set's first feature.
struct TContextCase {
  const char* Name;
  const char* Features;
  // Subtable names to give the contextual lookup "ctx" (empty: keep
  // "Subtable N").
  std::vector<std::string> SubTableNames;
  const char* Expected;  // the lookup alone
  const char* Reported;  // the report's entry for ctx, or ""
};

class VOLTContext : public ::testing::TestWithParam<TContextCase> {};

// The fixture's lookups are named: the contextual lookup of feature calt
// "ctx", every other "L<n>" by position.
TEST_P(VOLTContext, WritesTheRulesAsVOLTLookups) {
  // Runs a case in two ways: the contextual lookup alone, and the whole feature set with a report.
  // The text of the first must be found unchanged inside the second.
  const TContextCase& c = GetParam();
  TFixtureFont font(kContextGlyphs, std::string("languagesystem DFLT dflt;\n") + c.Features);
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  TAbstractFeatureSetLookup* context = nullptr;
  // Nested lookups can be contextual too, as in the case NestedContextual. The one wanted is
  // therefore the lookup that is also the first of the feature, not simply the first contextual
  // one.
  for (TAbstractFeatureSetLookup* lookup : font.Set().Lookups())
    if (IsContextLookupKind(lookup->GetLookupKind()) && font.Set().Features()[0]->Lookups().Count() > 0 &&
        font.Set().Features()[0]->Lookups()[0] == lookup)
      context = lookup;
  ASSERT_NE(context, nullptr);
  context->SetName("ctx");
  // Names beyond the number of subtables are ignored, and subtables beyond the number of names
  // keep theirs.
  for (size_t i = 0; i < c.SubTableNames.size() && i < size_t(context->SubTables().Count()); ++i)
    context->SubTables()[int32_t(i)]->SetName(c.SubTableNames[i]);
  const std::vector<uint8_t> before = ProjectBytes(font.Set());
  const std::string alone = WriteLookup(font.Set(), context);
  if (getenv("VC_PRINT_VOLT")) printf("=== %s\n%s\n", c.Name, alone.c_str());
  EXPECT_EQ(alone, c.Expected);
  // The feature line names the same VOLT lookups, without the texts.
  TOpenTypeDecompiler door;
  TDecompileReport report;
  const std::string text = Lines(door.DecompileFeatureSet(TOpenTypeCompilerType::dcVOLT, font.Set(), "", "", &report));
  // The feature's expected references are built from the DEF_LOOKUP lines of the lookup written
  // alone. When one contextual lookup becomes "ctx\1" and "ctx\2", the feature has to name both,
  // in the same order.
  std::string references;
  for (const std::string& header : {LinesStarting(alone, "DEF_LOOKUP")}) {
    size_t at = 0;
    while ((at = header.find("DEF_LOOKUP ", at)) != std::string::npos) {
      // The 11 steps over "DEF_LOOKUP " to the opening quote; both quotes stay with the name.
      at += 11;
      const size_t end = header.find('"', at + 1);
      references += " LOOKUP " + header.substr(at, end + 1 - at);
    }
  }
  EXPECT_NE(text.find("DEF_FEATURE NAME \"F1\" TAG \"calt\"\n" + references + "\nEND_FEATURE"), std::string::npos)
      << text;
  EXPECT_NE(text.find(alone), std::string::npos);
  const std::vector<std::string> expectedReport =
      std::string(c.Reported).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Reported};
  EXPECT_EQ(report.LookupEntries("ctx"), expectedReport) << report.ToText();
  EXPECT_EQ(ProjectBytes(font.Set()), before);
  // Only texts without a reported loss go to the parser. The others contain "Bummer" lines, which
  // are not VOLT statements.
  if (expectedReport.empty()) {
    const testing::TOracleResult parsed = ParseWithVoltLib(Write(font.Set()));
    EXPECT_EQ(parsed.Status, 0) << parsed.Output;
  }
}

constexpr const char* kSubB = "lookup L1 { sub a by b; } L1;\n";

// The last argument names each test after its case, so a Name must be unique and made of letters
// and digits. In MergedSuffix, "ctx\x_1" becomes "ctx\x" and "ctx_3" becomes "ctx", while
// "other_2" has nothing of the lookup's name left and takes the first counter value, "ctx\1",
// although it is the second subtable. In SequenceAboveZero the nested lookup acts on the second
// input glyph, sequence index 1, which is refused. A refusal is written in place of the statements
// it stands for, and the context lines before it stay.
INSTANTIATE_TEST_SUITE_P(
    Rules, VOLTContext,
    ::testing::Values(
        // b: one rule with a record is named like the lookup.
        TContextCase{"OneRule", "lookup L1 { sub a by b; } L1;\nfeature calt { sub c a' lookup L1 d; } calt;\n",
                     {},
                     "DEF_LOOKUP \"ctx\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "IN_CONTEXT\nLEFT GLYPH \"c\"\nRIGHT GLYPH \"d\"\nEND_CONTEXT\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION",
                     ""},
        // e: names that are no VOLT names are numbered by the running counter.
        TContextCase{"Numbered",
                     "lookup L1 { sub a by b; } L1;\n"
                     "feature calt { sub c a' lookup L1; sub d a' lookup L1; } calt;\n",
                     {"a", "b"},
                     "DEF_LOOKUP \"ctx\\1\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "IN_CONTEXT\nLEFT GLYPH \"c\"\nEND_CONTEXT\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION\n"
                     "DEF_LOOKUP \"ctx\\2\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "IN_CONTEXT\nLEFT GLYPH \"d\"\nEND_CONTEXT\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION",
                     ""},
        // d: subtable names that begin with the lookup's name stay.
        TContextCase{"SubtableNames",
                     "lookup L1 { sub a by b; } L1;\n"
                     "feature calt { sub c a' lookup L1; subtable; sub d a' lookup L1; } calt;\n",
                     {"ctx\\1", "ctx\\2"},
                     "DEF_LOOKUP \"ctx\\1\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "IN_CONTEXT\nLEFT GLYPH \"c\"\nEND_CONTEXT\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION\n"
                     "DEF_LOOKUP \"ctx\\2\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "IN_CONTEXT\nLEFT GLYPH \"d\"\nEND_CONTEXT\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION",
                     ""},
        // c: a merged subtable's "_<n>" suffix goes when what stays begins
        // with the lookup's name; the counter serves only the names that
        // need it.
        TContextCase{"MergedSuffix",
                     "lookup L1 { sub a by b; } L1;\n"
                     "feature calt { sub c a' lookup L1; subtable; sub d a' lookup L1; subtable; sub e a' lookup L1; } calt;\n",
                     {"ctx\\x_1", "other_2", "ctx_3"},
                     "DEF_LOOKUP \"ctx\\x\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "IN_CONTEXT\nLEFT GLYPH \"c\"\nEND_CONTEXT\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION\n"
                     "DEF_LOOKUP \"ctx\\1\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "IN_CONTEXT\nLEFT GLYPH \"d\"\nEND_CONTEXT\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION\n"
                     "DEF_LOOKUP \"ctx\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "IN_CONTEXT\nLEFT GLYPH \"e\"\nEND_CONTEXT\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION",
                     ""},
        // a: an exception and the rule of the same input share one lookup.
        TContextCase{"ExceptionMerged",
                     "lookup L1 { sub a by b; } L1;\n"
                     "feature calt { ignore sub a' d; sub c a' lookup L1; } calt;\n",
                     {},
                     "DEF_LOOKUP \"ctx\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "EXCEPT_CONTEXT\nRIGHT GLYPH \"d\"\nEND_CONTEXT\n"
                     "IN_CONTEXT\nLEFT GLYPH \"c\"\nEND_CONTEXT\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION",
                     ""},
        TContextCase{"ExceptionNotMatching",
                     "lookup L1 { sub a by b; } L1;\n"
                     "feature calt { ignore sub a' d; sub c' lookup L1; } calt;\n",
                     {},
                     "DEF_LOOKUP \"ctx\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "EXCEPT_CONTEXT\nRIGHT GLYPH \"d\"\nEND_CONTEXT\n"
                     "Bummer; VOLT does not support non-matching exceptions within a contextual lookup\n"
                     "DEF_LOOKUP \"ctx\\1\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION",
                     kReportContextRule},
        TContextCase{"TwoRecords",
                     "lookup L1 { sub a by b; } L1;\n"
                     "feature calt { sub a' lookup L1 a' lookup L1; } calt;\n",
                     {},
                     "DEF_LOOKUP \"ctx\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "Bummer; VOLT does not support multiple substitution lookups within a contextual lookup",
                     kReportContextRule},
        TContextCase{"SequenceAboveZero",
                     "lookup L1 { sub a by b; } L1;\n"
                     "feature calt { sub c' a' lookup L1; } calt;\n",
                     {},
                     "DEF_LOOKUP \"ctx\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "Bummer; VOLT does not support sequence > 0 within a contextual lookup",
                     kReportContextRule},
        TContextCase{"NestedContextual",
                     "lookup L1 { sub a by b; } L1;\n"
                     "lookup L2 { sub a' lookup L1 d; } L2;\n"
                     "feature calt { sub c a' lookup L2; } calt;\n",
                     {},
                     "DEF_LOOKUP \"ctx\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n"
                     "IN_CONTEXT\nLEFT GLYPH \"c\"\nEND_CONTEXT\n"
                     "Bummer; VOLT does not support nested contextual lookups within a contextual lookup",
                     kReportContextRule}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// The texts that need a nested lookup the feature-file fixture cannot make.
TEST(VOLTWriter, NestedLookupsOfSeveralOrEmptySubtables) {
  TFixtureFont font(kContextGlyphs,
                    "languagesystem DFLT dflt;\n"
                    "lookup L1 { sub a by b; } L1;\n"
                    "feature calt { sub c a' lookup L1; } calt;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  TAbstractFeatureSetLookup* context = font.Set().Features()[0]->Lookups()[0];
  ASSERT_TRUE(IsContextLookupKind(context->GetLookupKind()));
  auto* sub = dynamic_cast<TAbstractContextBaseLookupSub*>(context->SubTables()[0]);
  // The rule does not hold the substitution itself but a record that points to the nested lookup.
  // Editing that lookup below therefore changes what the contextual lookup gives.
  TContextSubstTable* record = sub->Rules()[0]->SubstTables()[0];
  TAbstractFeatureSetLookup* single = record->Table();
  ASSERT_NE(single, nullptr);
  ASSERT_EQ(single->GetLookupKind(), lkGSUBSingle);
  // Both texts share this beginning, because the context is written before the nested lookup is
  // examined and refused.
  const std::string head = "DEF_LOOKUP \"" + context->Name() +
                           "\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\nIN_CONTEXT\nLEFT GLYPH \"c\"\nEND_CONTEXT\n";
  // A single empty subtable.
  auto* items = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(single->SubTables()[0]);
  ASSERT_NE(items, nullptr);
  // The subtable stays and only its items go, which gives one empty subtable.
  items->Items().Clear();
  EXPECT_EQ(WriteLookup(font.Set(), context),
            head + "Bummer; VOLT does not support empty lookups within a contextual lookup");
  // Two subtables.
  single->AddSubTable();
  EXPECT_EQ(WriteLookup(font.Set(), context),
            head + "Bummer; VOLT does not support lookups with multiple subtables within a contextual lookup");
}

// A lookup is left out of the text only when rules call it and no feature does. Here L1 is called
// by a rule and by liga, L2 by nothing, and L3 is the contextual lookup of calt.
TEST(VOLTWriter, LookupsCalledOnlyFromRulesAreNotWrittenAlone) {
  TFixtureFont font(kContextGlyphs,
                    "languagesystem DFLT dflt;\n"
                    "lookup L1 { sub a by b; } L1;\n"
                    "lookup L2 { sub d by e; } L2;\n"
                    "feature calt { sub c a' lookup L1; } calt;\n"
                    "feature liga { lookup L1; } liga;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  ASSERT_EQ(font.Set().Lookups().Count(), 3);
  TOpenTypeFeature* liga = nullptr;
  for (TOpenTypeFeature* feature : font.Set().Features())
    if (FeatureTagToString(feature->Tag()) == "liga") liga = feature;
  ASSERT_NE(liga, nullptr);
  const std::string simple = " PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\n";
  // L1 serves a feature too; L2 serves nothing and is written as well.
  EXPECT_EQ(LinesStarting(Write(font.Set()), "DEF_LOOKUP"),
            "DEF_LOOKUP \"L1\"" + simple + "DEF_LOOKUP \"L2\"" + simple + "DEF_LOOKUP \"L3\"" + simple);
  // Only the rule calls L1 now; the feature's line stays, empty.
  liga->Lookups().Clear();
  const std::string text = Lines(Write(font.Set()));
  EXPECT_EQ(LinesStarting(text, "DEF_LOOKUP"), "DEF_LOOKUP \"L2\"" + simple + "DEF_LOOKUP \"L3\"" + simple);
  // The two line breaks before END_FEATURE are the reference line with nothing in it.
  EXPECT_NE(text.find("DEF_FEATURE NAME \"" + liga->Name() + "\" TAG \"liga\"\n\nEND_FEATURE"), std::string::npos)
      << text;
}

// ---- flags, values, names and the report -------------------------------------------------------------

TEST(VOLTWriter, LookupFlags) {
  TFixtureFont font(kSampleGlyphs, kSampleFeatures);
  ASSERT_TRUE(font.Made()) << font.Output();
  MakeSample(font.Set());
  TAbstractFeatureSetLookup* lookup = font.Set().Lookups()[0];
  TGlyphClass* caps = font.Set().GlyphClasses().GetClassByNameCI("caps");
  ASSERT_NE(caps, nullptr);
  struct TFlagCase {
    TOTLFLookupFlags Flags;
    bool Filter;
    const char* Flagged;
    std::vector<std::string> Reported;
  };
  // The bits are those of the OpenType lookup flag: 1 right to left, 2 ignore base glyphs, 4
  // ignore ligatures, 8 ignore marks, 0x10 use a mark filtering set, and the high byte a mark
  // attachment class, 3 in the last case. VOLT has no word for ligatures or the attachment class,
  // so these two leave the header as for flag 0 and appear in the report alone.
  const TFlagCase cases[] = {
      {0x0000, false, " PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR", {}},
      {0x0002 | 0x0001, false, " SKIP_BASE PROCESS_MARKS ALL DIRECTION RTL", {}},
      {0x0008, false, " PROCESS_BASE SKIP_MARKS DIRECTION LTR", {}},
      {0x0010, true, " PROCESS_BASE PROCESS_MARKS MARK_GLYPH_SET \"caps\" DIRECTION LTR", {}},
      {0x0004, false, " PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR", {kReportIgnoreLigatures}},
      {0x0300, false, " PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR", {kReportMarkAttachmentType}},
  };
  for (const TFlagCase& c : cases) {
    // The same lookup serves all cases, so flags and filter class are both set in each round; a
    // filter class left from the fourth case would otherwise remain.
    lookup->SetFlags(c.Flags);
    lookup->SetFilterClass(c.Filter ? caps : nullptr);
    TOpenTypeDecompiler door;
    TDecompileReport report;
    const std::string text = Lines(door.DecompileLookup(TOpenTypeCompilerType::dcVOLT, *lookup, &report));
    // Only the header line is compared. It has the VOLT name "pairs_PPF2", while the report goes
    // by the model's lookup name "pairs".
    EXPECT_EQ(text.substr(0, text.find('\n')), std::string("DEF_LOOKUP \"pairs_PPF2\"") + c.Flagged) << c.Flags;
    EXPECT_EQ(report.LookupEntries("pairs"), c.Reported) << c.Flags;
  }
}

TEST(VOLTWriter, SingleAdjustmentAndYAdvance) {
  // A value record in a feature file is x placement, y placement, x advance, y advance. For A, <5
  // 0 -80 30> gives ADV -80 and DX 5, the 0 is left out, and the 30 has no VOLT form and becomes
  // the "Bummer" text. V with a value of 0 keeps an empty POS. The three different values come out
  // as three VOLT lookups, "L1\1" to "L1\3".
  TFixtureFont font(kSampleGlyphs,
                    "languagesystem latn dflt;\n"
                    "feature kern { pos A <5 0 -80 30>; pos B <0 -7 0 0>; pos V 0; } kern;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  TAbstractFeatureSetLookup* lookup = font.Set().Lookups()[0];
  TOpenTypeDecompiler door;
  TDecompileReport report;
  EXPECT_EQ(Lines(door.DecompileLookup(TOpenTypeCompilerType::dcVOLT, *lookup, &report)),
            "DEF_LOOKUP \"L1\\1\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\nAS_POSITION\nADJUST_SINGLE\n"
            " GLYPH \"A\" BY POS ADV -80 Bummer; no support for YAdvance DX 5 END_POS\n"
            "END_ADJUST\nEND_POSITION\n"
            "DEF_LOOKUP \"L1\\2\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\nAS_POSITION\nADJUST_SINGLE\n"
            " GLYPH \"B\" BY POS DY -7 END_POS\n"
            "END_ADJUST\nEND_POSITION\n"
            "DEF_LOOKUP \"L1\\3\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR\nAS_POSITION\nADJUST_SINGLE\n"
            " GLYPH \"V\" BY POS END_POS\n"
            "END_ADJUST\nEND_POSITION");
  // The report is kept under the model's name L1, not under "L1\1", where the y advance was met.
  EXPECT_EQ(report.LookupEntries("L1"), std::vector<std::string>{kReportYAdvance});
}

TEST(VOLTWriter, GroupNamesEqualWithoutRegardToCaseAreMadeUnique) {
  TFixtureFont font(kSampleGlyphs,
                    "languagesystem latn dflt;\n"
                    "@one = [A B]; @two = [B V];\n"
                    "feature kern { pos @one V -80; pos @two A -20; } kern;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  // The number of groups is not fixed: the model may hold more classes than the two written in the
  // features, so the test works with two or more.
  std::vector<TGlyphClass*> groups;
  for (TGlyphClass* glyphClass : font.Set().GlyphClasses())
    if (!glyphClass->IsSingleClass()) groups.push_back(glyphClass);
  ASSERT_GE(groups.size(), 2u);
  groups[0]->SetName("caps");
  groups[1]->SetName("Caps");
  // A third group takes the name "caps_1" in advance. The second group's first free name is then
  // "Caps_2" instead of "Caps_1", because the test for a free name also ignores case.
  if (groups.size() > 2) groups[2]->SetName("caps_1");
  const std::vector<uint8_t> before = ProjectBytes(font.Set());
  const std::string text = Lines(Write(font.Set()));
  const std::string expectedSecond = groups.size() > 2 ? "Caps_2" : "Caps_1";
  EXPECT_NE(text.find("DEF_GROUP \"caps\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DEF_GROUP \"" + expectedSecond + "\"\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("DEF_GROUP \"Caps\"\n"), std::string::npos) << text;
  // The lookup has to use the new name as well, or it would refer to a group that is not defined
  // under that name.
  EXPECT_NE(text.find(" GROUP \"" + expectedSecond + "\""), std::string::npos) << text;
  // The classes keep their names, also after a run that raised.
  EXPECT_EQ(groups[1]->Name(), "Caps");
  EXPECT_EQ(ProjectBytes(font.Set()), before);
  // A tab in the feature's name makes the run raise. The bytes are taken again after this
  // renaming, so the comparison at the end shows just what the failed run did to the model.
  font.Set().Features()[0]->SetName("bad\tname");
  const std::vector<uint8_t> named = ProjectBytes(font.Set());
  EXPECT_THROW(Write(font.Set()), EDecompileException);
  EXPECT_EQ(groups[1]->Name(), "Caps");
  EXPECT_EQ(ProjectBytes(font.Set()), named);
}

TEST(VOLTWriter, NamesVOLTCannotHoldRaise) {
  TFixtureFont font(kSampleGlyphs, kSampleFeatures);
  ASSERT_TRUE(font.Made()) << font.Output();
  MakeSample(font.Set());
  TGlyphClass* caps = font.Set().GlyphClasses().GetClassByNameCI("caps");
  TGlyphContainer* a = (*font).Items(1);
  // Exactly one of Class and Glyph is set in each case; the other is null and is passed over when
  // names are set and restored.
  struct TBadName {
    TGlyphClass* Class;
    TGlyphContainer* Glyph;
    const char* Name;
  };
  // A quote would end the quoted name early, and tabs and line breaks are refused as well. The
  // glyph case and the class cases show that both kinds of name are checked.
  const TBadName cases[] = {{nullptr, a, "a\"b"}, {caps, nullptr, "caps\tx"}, {caps, nullptr, "caps\"x"},
                            {caps, nullptr, "x\r\n"}};
  for (const TBadName& c : cases) {
    // The old name is put back at the end of the round. Without that, the next case would raise
    // because of this one's name and prove nothing.
    const std::string oldName = c.Class ? c.Class->Name() : c.Glyph->Name();
    if (c.Class) c.Class->SetName(c.Name);
    if (c.Glyph) c.Glyph->SetName(c.Name);
    const std::vector<uint8_t> named = ProjectBytes(font.Set());
    TOpenTypeDecompiler door;
    TDecompileReport report;
    try {
      door.DecompileFeatureSet(TOpenTypeCompilerType::dcVOLT, font.Set(), "", "", &report);
      ADD_FAILURE() << "no error for " << c.Name;
    } catch (const EDecompileException& e) {
      // The message repeats the name exactly as it is, control characters included.
      EXPECT_EQ(std::string(e.what()),
                std::string("The name \"") + c.Name + "\" cannot be written as feature-definition text.");
    }
    EXPECT_EQ(ProjectBytes(font.Set()), named);
    if (c.Class) c.Class->SetName(oldName);
    if (c.Glyph) c.Glyph->SetName(oldName);
  }
  // A blank is fine between quotes.
  caps->SetName("small caps");
  EXPECT_NE(Write(font.Set()).find("DEF_GROUP \"small caps\""), std::string::npos);
}

// ---- attachments and anchors ------------------------------------------------------------------

constexpr const char* kMarkGlyphs = "a=61 b=62 f=66 i=69 fi acutemark gravemark";

TEST(VOLTWriter, AttachmentsAndAnchors) {
  // Cursive anchors are given as entry, then exit. So f has only an exit and i only an entry, and
  // a NULL anchor is expected to give no DEF_ANCHOR line.
  TFixtureFont font(kMarkGlyphs,
                    "languagesystem DFLT dflt;\n"
                    "markClass acutemark <anchor 0 700> @top;\n"
                    "markClass gravemark <anchor -20 0> @bottom;\n"
                    "feature mark { pos base [a b] <anchor 250 500> mark @top <anchor 0 -10> mark @bottom; } mark;\n"
                    "feature curs { pos cursive f <anchor NULL> <anchor 500 0>; pos cursive i <anchor 0 0> <anchor NULL>; } curs;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  const std::vector<uint8_t> before = ProjectBytes(font.Set());
  const std::string text = Write(font.Set());
  if (getenv("VC_PRINT_VOLT")) printf("%s\n", Lines(text).c_str());
  EXPECT_EQ(ProjectBytes(font.Set()), before);
  const std::string mark = From(Lines(text), "ATTACH");
  // The anchor names are made by the writer, "Anchor_1" for the class @top and "Anchor_2" for
  // @bottom. The definitions below must use the same names, on the mark glyphs with "MARK_" in
  // front.
  EXPECT_EQ(mark.substr(0, mark.find("END_ATTACH")),
            "ATTACH GROUP \"C1\"\nTO GLYPH \"acutemark\" AT ANCHOR \"Anchor_1\" GLYPH \"gravemark\" AT ANCHOR \"Anchor_2\"\n");
  EXPECT_NE(Lines(text).find("ATTACH_CURSIVE\nEXIT GLYPH \"f\"\nENTER GLYPH \"i\"\nEND_ATTACH"), std::string::npos);
  // By glyph, then by anchor class; a set anchor at 0 0 has no DX or DY.
  EXPECT_EQ(LinesStarting(text, "DEF_ANCHOR"),
            "DEF_ANCHOR \"Anchor_1\" ON 1 GLYPH a COMPONENT 1 AT POS DX 250 DY 500 END_POS END_ANCHOR\n"
            "DEF_ANCHOR \"Anchor_2\" ON 1 GLYPH a COMPONENT 1 AT POS DY -10 END_POS END_ANCHOR\n"
            "DEF_ANCHOR \"Anchor_1\" ON 2 GLYPH b COMPONENT 1 AT POS DX 250 DY 500 END_POS END_ANCHOR\n"
            "DEF_ANCHOR \"Anchor_2\" ON 2 GLYPH b COMPONENT 1 AT POS DY -10 END_POS END_ANCHOR\n"
            "DEF_ANCHOR \"exit\" ON 3 GLYPH f COMPONENT 1 AT POS DX 500 END_POS END_ANCHOR\n"
            "DEF_ANCHOR \"entry\" ON 4 GLYPH i COMPONENT 1 AT POS END_POS END_ANCHOR\n"
            "DEF_ANCHOR \"MARK_Anchor_1\" ON 6 GLYPH acutemark COMPONENT 1 AT POS DY 700 END_POS END_ANCHOR\n"
            "DEF_ANCHOR \"MARK_Anchor_2\" ON 7 GLYPH gravemark COMPONENT 1 AT POS DX -20 END_POS END_ANCHOR\n");
  // A glyph name with a blank cannot stand without quotes.
  (*font).Items(1)->SetName("a b");
  // DEF_ANCHOR writes the glyph name bare, so "a b" would read as two words. In a set without
  // anchors, names stand between quotes.
  EXPECT_THROW(Write(font.Set()), EDecompileException);
  (*font).Items(1)->SetName("a");
  // This is the text written before the renaming, so the failed run has no part in it.
  const testing::TOracleResult parsed = ParseWithVoltLib(text);
  ASSERT_EQ(parsed.Status, 0) << parsed.Output;
}

// ---- reverse chaining --------------------------------------------------------------------------

TEST(VOLTWriter, ReverseChaining) {
  // In the rule, c is the glyph before, a the input, d the glyph after and b the replacement. They
  // come out as LEFT, SUB, RIGHT and WITH, and REVERSAL in the header marks the direction of
  // processing.
  TFixtureFont font(kContextGlyphs,
                    "languagesystem DFLT dflt;\n"
                    "feature rclt { rsub c a' d by b; } rclt;\n");
  ASSERT_TRUE(font.Made()) << font.Output();
  NameObjects(font.Set());
  TAbstractFeatureSetLookup* reverse = font.Set().Features()[0]->Lookups()[0];
  ASSERT_EQ(reverse->GetLookupKind(), lkGSUBReverseChainingContext);
  reverse->SetName("rev");
  const std::string alone = WriteLookup(font.Set(), reverse);
  EXPECT_EQ(alone,
            "DEF_LOOKUP \"rev\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR REVERSAL\n"
            "IN_CONTEXT\nLEFT GLYPH \"c\"\nRIGHT GLYPH \"d\"\nEND_CONTEXT\n"
            "AS_SUBSTITUTION\nSUB GLYPH \"a\"\nWITH GLYPH \"b\"\nEND_SUB\nEND_SUBSTITUTION");
  const testing::TOracleResult parsed = ParseWithVoltLib(Write(font.Set()));
  EXPECT_EQ(parsed.Status, 0) << parsed.Output;
  // A nested lookup other than a single substitution.
  auto* sub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(reverse->SubTables()[0]);
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->Rule().SubstTables().Count(), 1);
  // The record now points to the reverse lookup itself, which is not a single substitution. The
  // writer must refuse it by its kind; following it would lead back to the same rule.
  sub->Rule().SubstTables()[0]->SetTable(reverse);
  TOpenTypeDecompiler door;
  TDecompileReport report;
  EXPECT_EQ(Lines(door.DecompileLookup(TOpenTypeCompilerType::dcVOLT, *reverse, &report)),
            "DEF_LOOKUP \"rev\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR REVERSAL\n"
            "IN_CONTEXT\nLEFT GLYPH \"c\"\nRIGHT GLYPH \"d\"\nEND_CONTEXT\n"
            "AS_SUBSTITUTION\nReverse chaining context substitution requires a single substitution lookup");
  // The text breaks off after AS_SUBSTITUTION with a plain sentence, so the report is where a
  // caller learns of the loss.
  EXPECT_EQ(report.LookupEntries("rev"), std::vector<std::string>{kReportReverseChaining});
}

// ---- real fonts through fontTools' parser -----------------------------------------------------

// The VOLT lookup names the text defines, in order (from its DEF_LOOKUP
// lines).
std::vector<std::string> DefinedLookups(const std::string& aText) {
  // Reads the names back from the written text, without quotes. They include the names the writer
  // made for split lookups, which the model does not hold.
  std::vector<std::string> names;
  const std::string headers = LinesStarting(aText, "DEF_LOOKUP \"");
  size_t at = 0;
  while ((at = headers.find("DEF_LOOKUP \"", at)) != std::string::npos) {
    // The 12 steps over DEF_LOOKUP, the blank and the opening quote, so the name begins exactly at
    // this position.
    at += 12;
    const size_t end = headers.find('"', at);
    names.push_back(headers.substr(at, end - at));
    at = end;
  }
  return names;
}

class VOLTRealFonts : public ::testing::TestWithParam<const char*> {};

TEST_P(VOLTRealFonts, FontToolsReadsTheModelsCounts) {
  const std::string source = GetParam();
  // The font comes from the system and may be absent, so this has to stand before the font is
  // opened.
  VC_REQUIRE_FILE(source);
  test::TOpenedFont font(source);
  TOpenTypeFeatureSet& set = font->FeatureSet();
  const std::vector<uint8_t> before = ProjectBytes(set);
  TOpenTypeDecompiler door;
  TDecompileReport report;
  const std::string text = door.DecompileFeatureSet(TOpenTypeCompilerType::dcVOLT, set, "", "", &report);
  EXPECT_EQ(ProjectBytes(set), before);
  // This is an assertion and not an expectation because the parser could not read a text with such
  // lines; the report is shown instead, as it names the lookups concerned.
  ASSERT_EQ(text.find("Bummer"), std::string::npos) << report.ToText();
  const testing::TOracleResult parsed = ParseWithVoltLib(text);
  ASSERT_EQ(parsed.Status, 0) << parsed.Output;
  // Every VOLT lookup the feature lines name is defined.
  const std::vector<std::string> defined = DefinedLookups(text);
  // Glyphs, groups, anchors and scripts are counted in the model. The lookup names come from the
  // text itself, so for lookups this proves that the parser finds the same definitions in the same
  // order, not that the model's lookups are all there.
  EXPECT_EQ(parsed.Output, ModelCounts(set, defined));
  std::set<std::string> definedSet(defined.begin(), defined.end());
  const std::string features = Lines(text);
  size_t at = 0;
  // The search text begins with a blank, so it finds the references in feature lines but not
  // DEF_LOOKUP, where an underscore stands before the word. The 9 steps over the blank, the word,
  // the next blank and the quote.
  while ((at = features.find(" LOOKUP \"", at)) != std::string::npos) {
    at += 9;
    const size_t end = features.find('"', at);
    EXPECT_EQ(definedSet.count(features.substr(at, end - at)), 1u) << features.substr(at, end - at);
  }
}

// The file's path cannot be a test name, so FontFileTestName makes one from it.
INSTANTIATE_TEST_SUITE_P(Fonts, VOLTRealFonts,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"),
                         [](const auto& aInfo) { return test::FontFileTestName(aInfo.param); });

TEST(VOLTWriter, ReportOnAFontWithSeveralMasters) {
  const std::string source = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
  VC_REQUIRE_FILE(source);
  test::TOpenedFont font(source);
  TOpenTypeFeatureSet& set = font->FeatureSet();
  TOpenTypeDecompiler door;
  TDecompileReport volt;
  TDecompileReport otlfd;
  const std::vector<uint8_t> before = ProjectBytes(set);
  // Both runs use the same feature set and separate reports, so the two lists of lookups can be
  // compared directly.
  door.DecompileFeatureSet(TOpenTypeCompilerType::dcVOLT, set, "", "", &volt);
  door.DecompileFeatureSet(TOpenTypeCompilerType::dcOTLFD, set, "", "", &otlfd);
  EXPECT_EQ(ProjectBytes(set), before);
  // Both writers name the same lookups for their masters' values.
  const auto mastersOf = [](const TDecompileReport& aReport) {
    // The names are kept in the order of the report. The comparison below therefore asks for the
    // same lookups in the same order.
    std::vector<std::string> names;
    for (const TDecompileReport::TLookupEntry& entry : aReport.Lookups())
      if (std::find(entry.second.begin(), entry.second.end(), kReportOtherMasters) != entry.second.end())
        names.push_back(entry.first);
    return names;
  };
  // Two empty lists would be equal too, so the comparison means something only when at least one
  // lookup has values for other masters.
  ASSERT_FALSE(mastersOf(volt).empty());
  EXPECT_EQ(mastersOf(volt), mastersOf(otlfd));
  // The entry about feature variations belongs to the whole set and not to a lookup. It is asked
  // for only when the font has such variations.
  if (set.Variations().Count() > 0) {
    EXPECT_NE(std::find(volt.SetEntries().begin(), volt.SetEntries().end(), kReportFeatureVariations),
              volt.SetEntries().end());
  }
}

}  // namespace
}  // namespace vc
