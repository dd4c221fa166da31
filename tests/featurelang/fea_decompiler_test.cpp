// The feature-file writer against real fonts and feaLib: the text compiles
// back onto the font, and the rebuilt layout shapes as the original under
// hb-shape; and the writer's texts for small feature sets of every rule
// form.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "featurelang/decompiler/otlf_decompiler.h"
#include "featurelang/decompiler/otlf_decompiler_fea.h"
#include "featurelang/fea/fea_tokens.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/model_test_support.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc {
namespace {

// A font read from a file, the garbage collector off while it lives.
class TImportedFont {
public:
  explicit TImportedFont(const std::string& aPath) {
    TGarbageCollector::SetActive(false);
    testing::EnsureReferenceData();
    fFont = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(fFont.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aPath);
  }
  ~TImportedFont() {
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  TFontContainer& operator*() const { return *fFont; }
  TFontContainer* operator->() const { return fFont.get(); }

private:
  std::unique_ptr<TFontContainer> fFont;
};

std::string WriteFea(TFontContainer& aFont) {
  TFEADecompiler writer(&aFont.FeatureSet(), aFont.DisplayName(), "");
  writer.SetGeneratedOn("2026-01-01 12:00");
  writer.SetAppVersion("16.0.0.0");
  return writer.DecompileAll();
}

void SaveText(const std::string& aPath, const std::string& aText) {
  const std::string temporary = aPath + ".part";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << aText;
  }
  std::filesystem::rename(temporary, aPath);
}

std::vector<uint8_t> ProjectBytes(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamEx(stream);
  return stream.Bytes();
}

// ---- real fonts through feaLib and hb-shape --------------------------------------

struct TRoundTripCase {
  const char* Font;
};

class FEARoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

TEST_P(FEARoundTrip, CompilesBackAndShapesAsTheOriginal) {
  const std::string source = GetParam().Font;
  VC_REQUIRE_FILE(source);
  VC_REQUIRE_FILE("/usr/bin/hb-shape");
  testing::TTempFolder folder{"vc-fea-roundtrip"};
  TImportedFont font(source);
  const std::vector<uint8_t> before = ProjectBytes(font->FeatureSet());
  const std::string text = WriteFea(*font);
  // Writing leaves the set as it was.
  EXPECT_EQ(ProjectBytes(font->FeatureSet()), before);
  const std::string fea = folder.Path() + "/features.fea";
  SaveText(fea, text);
  if (const char* keep = getenv("VC_KEEP_FEA")) SaveText(keep, text);
  // The model's glyph names, which the text uses, may differ from the
  // names fontTools reads.
  std::string names;
  for (int32_t i = 0; i < font->Count(); ++i) names += font->Items(i)->Name() + "\n";
  SaveText(folder.Path() + "/names.txt", names);
  const testing::TOracleResult result = testing::RunOracle(
      "featurelang/oracle/fea_roundtrip.py",
      {source, fea, folder.Path() + "/rebuilt.ttf", testing::OracleScriptPath("featurelang/oracle/fea_strings.txt"),
       folder.Path() + "/names.txt"});
  ASSERT_EQ(result.Status, 0) << result.Output;
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{"compiled", "done"}));
}

INSTANTIATE_TEST_SUITE_P(Fonts, FEARoundTrip,
                         ::testing::Values(TRoundTripCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                                           TRoundTripCase{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
                                           TRoundTripCase{"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
                                           TRoundTripCase{"/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf"},
                                           TRoundTripCase{"/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf"}),
                         [](const auto& aInfo) {
                           std::string name = std::filesystem::path(aInfo.param.Font).stem().string();
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(FEAVariable, NamedLocationsAndVariableValues) {
  const std::string source = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
  VC_REQUIRE_FILE(source);
  TImportedFont font(source);
  const std::vector<uint8_t> before = ProjectBytes(font->FeatureSet());
  const std::string text = WriteFea(*font);
  if (const char* keep = getenv("VC_KEEP_FEA")) SaveText(keep, text);
  EXPECT_EQ(ProjectBytes(font->FeatureSet()), before);
  // One location per master, the default marked; values that vary name
  // the masters' locations.
  EXPECT_NE(text.find("# Named locations"), std::string::npos);
  EXPECT_NE(text.find(" # Default\r\n"), std::string::npos);
  const size_t location = text.find("locationDef ");
  ASSERT_NE(location, std::string::npos);
  const size_t at = text.find(" @", location);
  const std::string name = text.substr(at + 2, text.find(';', at) - at - 2);
  EXPECT_NE(text.find(" @" + name + ":"), std::string::npos) << name;
}

// ---- small feature sets: the writer's text ----------------------------------------

// The text after the language systems (classes, mark classes, lookups,
// features, GDEF), with "\r\n" shown as "\n".
std::string Body(const std::string& aText) {
  std::string text;
  for (char c : aText)
    if (c != '\r') text += c;
  const size_t systems = text.find("# Languagesystem definitions");
  if (systems == std::string::npos) return text;
  const size_t after = text.find("\n\n", text.find("languagesystem ", systems));
  return after == std::string::npos ? text : text.substr(after + 2);
}

struct TGoldenCase {
  const char* Name;
  const char* Glyphs;
  const char* Features;
  const char* Expected;
};

class FEAGolden : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(FEAGolden, WritesTheExpectedText) {
  const TGoldenCase& golden = GetParam();
  testing::TTempFolder folder{"vc-fea-golden"};
  const std::string font = folder.Path() + "/fixture.ttf";
  const testing::TOracleResult made =
      testing::RunOracle("layout/oracle/fea_fixture.py", {font, golden.Glyphs, golden.Features});
  ASSERT_EQ(made.Status, 0) << made.Output;
  TImportedFont imported(font);
  const std::string text = WriteFea(*imported);
  if (getenv("VC_PRINT_FEA")) printf("=== %s\n%s=== end\n", golden.Name, Body(text).c_str());
  EXPECT_EQ(Body(text), golden.Expected);
  // One line break ends the document.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_NE(text.substr(text.size() - 4), "\r\n\r\n");
}

constexpr const char* kLatin = "a=61 b=62 c=63 d=64 f=66 i=69 fi A=41 V=56 acutemark sub";

INSTANTIATE_TEST_SUITE_P(
    Forms, FEAGolden,
    ::testing::Values(
        TGoldenCase{"SimpleSubstitutions", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "feature liga { sub f i by fi; } liga;\n"
                    "feature ccmp { sub fi by f i; sub a by b; } ccmp;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature liga { # Standard Ligatures\n"
                    "    sub f i by fi;\n"
                    "} liga;\n"
                    "\n"
                    "feature ccmp { # Glyph Composition / Decomposition\n"
                    "    sub a by b;\n"
                    "    sub fi by f i;\n"
                    "} ccmp;\n"},
        TGoldenCase{"Pairs", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "@L = [a b c d f];\n"
                    "feature kern { pos A V -80; pos @L A <10 0 20 0>; } kern;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "@KernClass_a = [a-d f];\n"
                    "@KernClass_A = [A];\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature kern { # Kerning\n"
                    "    pos A V -80;\n"
                    "    subtable;\n"
                    "    pos @KernClass_a @KernClass_A <10 0 20 0>;\n"
                    "} kern;\n"},
        TGoldenCase{"MarkToBase", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "markClass acutemark <anchor 0 700> @top;\n"
                    "feature mark { pos base [a b] <anchor 250 500> mark @top; } mark;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "@M2B_B__a = [a b];\n"
                    "\n"
                    "markClass acutemark <anchor 0 700> @Anchor_1;\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature mark { # Mark Positioning\n"
                    "    pos base a <anchor 250 500> mark @Anchor_1;\n"
                    "    pos base b <anchor 250 500> mark @Anchor_1;\n"
                    "} mark;\n"
                    "\n"
                    "@BASE = [a b];\n"
                    "@MARK = [acutemark];\n"
                    "\n"
                    "table GDEF {\n"
                    "    GlyphClassDef @BASE,, @MARK,;\n"
                    "} GDEF;\n"},
        TGoldenCase{"ContextAndFlags", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "lookup AtoB { sub a by b; } AtoB;\n"
                    "feature calt { lookupflag IgnoreMarks; ignore sub c a'; sub a' lookup AtoB d; } calt;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "#\n"
                    "# Global lookup definitions\n"
                    "#\n"
                    "\n"
                    "lookup SingleSubstitution1 { # GSUB lookup type SingleSubstitution\n"
                    "    sub a by b;\n"
                    "} SingleSubstitution1;\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature calt { # Contextual Alternates\n"
                    "    lookupflag IgnoreMarks;\n"
                    "    ignore sub c a';\n"
                    "    sub a' lookup SingleSubstitution1 d;\n"
                    "} calt;\n"},
        TGoldenCase{"Languages", kLatin,
                    "languagesystem DFLT dflt; languagesystem latn dflt; languagesystem latn TRK;\n"
                    "languagesystem latn NLD;\n"
                    "feature locl { script latn; language TRK exclude_dflt; sub i by b; } locl;\n"
                    "feature liga { sub f i by fi; script latn; sub a by b; language NLD; sub c by d; } liga;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "#\n"
                    "# Global lookup definitions\n"
                    "#\n"
                    "\n"
                    "lookup SingleSubstitution1 { # GSUB lookup type SingleSubstitution\n"
                    "    sub i by b;\n"
                    "} SingleSubstitution1;\n"
                    "\n"
                    "lookup Ligature1 { # GSUB lookup type Ligature\n"
                    "    sub f i by fi;\n"
                    "} Ligature1;\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature locl { # Localized Forms\n"
                    "    script latn; # Latin\n"
                    "        language TRK; # Turkish\n"
                    "            lookup SingleSubstitution1;\n"
                    "} locl;\n"
                    "\n"
                    "feature liga { # Standard Ligatures\n"
                    "    lookup Ligature1;\n"
                    "    script latn; # Latin\n"
                    "        sub a by b;\n"
                    "\n"
                    "        language NLD; # Dutch\n"
                    "            sub c by d;\n"
                    "\n"
                    "        language TRK exclude_dflt; # Turkish\n"
                    "            lookup Ligature1;\n"
                    "} liga;\n"},
        TGoldenCase{"Alternates", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "feature salt { sub a from [b c d]; } salt;\n"
                    "feature aalt { feature salt; } aalt;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature aalt { # Access All Alternates\n"
                    "    sub a from [b c d];\n"
                    "} aalt;\n"
                    "\n"
                    "feature salt { # Stylistic Alternates\n"
                    "    sub a from [b c d];\n"
                    "} salt;\n"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    MoreForms, FEAGolden,
    ::testing::Values(
        TGoldenCase{"VerticalValues", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "feature vkrn { pos A V <0 0 0 -30>; pos a b <0 0 25 0>; } vkrn;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature vkrn { # Vertical Kerning\n"
                    "    pos a b <0 0 25 0>;\n"
                    "    subtable;\n"
                    "    pos A V -30;\n"
                    "} vkrn;\n"},
        TGoldenCase{"CursiveAndLigatureMarks", "a=61 b=62 fi acutemark",
                    "languagesystem DFLT dflt;\n"
                    "markClass acutemark <anchor 0 700> @top;\n"
                    "feature curs { lookupflag RightToLeft; pos cursive a <anchor 0 0> <anchor 500 100>;\n"
                    "  pos cursive b <anchor NULL> <anchor 400 0>; } curs;\n"
                    "feature mark { pos ligature fi <anchor 100 600> mark @top ligComponent <anchor 400 650> mark @top; } mark;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "markClass acutemark <anchor 0 700> @Anchor_1;\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature curs { # Cursive Positioning\n"
                    "    lookupflag RightToLeft;\n"
                    "    pos cursive a <anchor 0 0> <anchor 500 100>;\n"
                    "    pos cursive b <anchor NULL> <anchor 400 0>;\n"
                    "} curs;\n"
                    "\n"
                    "feature mark { # Mark Positioning\n"
                    "    pos ligature fi\n"
                    "        <anchor 100 600> mark @Anchor_1\n"
                    "        ligComponent\n"
                    "        <anchor 400 650> mark @Anchor_1;\n"
                    "} mark;\n"
                    "\n"
                    "@LIGA = [fi];\n"
                    "@MARK = [acutemark];\n"
                    "\n"
                    "table GDEF {\n"
                    "    GlyphClassDef , @LIGA, @MARK,;\n"
                    "} GDEF;\n"},
        TGoldenCase{"ReverseChaining", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "feature rclt { rsub a [b c]' d by f; } rclt;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature rclt { # Required Contextual Alternates\n"
                    "    rsub a b' d by f;\n"
                    "    rsub a c' d by f;\n"
                    "} rclt;\n"},
        TGoldenCase{"FlagsReusedInsideAScript", kLatin,
                    "languagesystem DFLT dflt; languagesystem latn dflt;\n"
                    "feature liga { script latn; lookupflag IgnoreMarks; sub f i by fi; } liga;\n"
                    "feature calt { script latn; lookupflag IgnoreMarks; sub a by b; } calt;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature liga { # Standard Ligatures\n"
                    "    lookupflag IgnoreMarks;\n"
                    "    sub f i by fi;\n"
                    "} liga;\n"
                    "\n"
                    "feature calt { # Contextual Alternates\n"
                    "    lookupflag IgnoreMarks;\n"
                    "    sub a by b;\n"
                    "} calt;\n"},
        TGoldenCase{"StylisticSetNames", kLatin,
                    "languagesystem DFLT dflt;\n"
                    "feature ss01 { featureNames { name \"Round \\0022a\\0022\"; name 3 1 0x0407 \"Rund\"; };\n"
                    "  sub a by b; } ss01;\n",
                    "#\n"
                    "# Global glyph class definitions\n"
                    "#\n"
                    "\n"
                    "#\n"
                    "# Feature definitions\n"
                    "#\n"
                    "\n"
                    "feature ss01 { # Stylistic Set 1\n"
                    "    featureNames {\n"
                    "        name 3 1 0x0407 \"Rund\"; # German - Germany\n"
                    "        name \"Round \\0022a\\0022\"; # English - United States\n"
                    "    };\n"
                    "    sub a by b;\n"
                    "} ss01;\n"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// ---- names that cannot be written ----------------------------------------------------

TEST(FEANames, KeywordsAreEscapedAndSyntaxCharactersRaise) {
  testing::TTempFolder folder{"vc-fea-names"};
  const std::string font = folder.Path() + "/fixture.ttf";
  const testing::TOracleResult made = testing::RunOracle(
      "layout/oracle/fea_fixture.py",
      {font, "a=61 b=62 c=63", "languagesystem DFLT dflt; feature liga { sub a b by c; } liga;"});
  ASSERT_EQ(made.Status, 0) << made.Output;
  struct TNameCase {
    const char* Name;
    const char* Written;  // nullptr: the writer raises naming it
  };
  const TNameCase cases[] = {
      {"sub", "\\sub"},      {"\xC3\xA9.sc", "\xC3\xA9.sc"}, {"a;b", nullptr}, {"a}", nullptr},
      {"a\tb", nullptr},     {"a\x7f", nullptr},             {"include(x)", nullptr},
      {"x#y", nullptr},      {"b", nullptr},  // the name of another glyph
  };
  for (const TNameCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TImportedFont imported(font);
    TGlyphContainer* glyph = imported->Items(1);  // a
    ASSERT_EQ(glyph->Name(), "a");
    glyph->SetName(test.Name);
    const std::vector<uint8_t> before = ProjectBytes(imported->FeatureSet());
    if (test.Written) {
      const std::string text = WriteFea(*imported);
      EXPECT_NE(text.find("sub " + std::string(test.Written) + " b by c;"), std::string::npos) << text;
    } else {
      try {
        WriteFea(*imported);
        ADD_FAILURE() << "no error";
      } catch (const EDecompileException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The name \"" + std::string(test.Name) + "\" cannot be written as feature-file text.");
      }
    }
    // Also a writer that raised leaves the set as it was.
    EXPECT_EQ(ProjectBytes(imported->FeatureSet()), before);
  }
}

TEST(FEANames, ClassesThatWouldBeWrittenAlikeStayApart) {
  EXPECT_EQ(TFEADecompiler::QuoteName(" a b "), "a_b");
  EXPECT_EQ(TFEADecompiler::QuoteName("Feature"), "\\Feature");
  testing::TTempFolder folder{"vc-fea-classes"};
  const std::string font = folder.Path() + "/fixture.ttf";
  const testing::TOracleResult made = testing::RunOracle(
      "layout/oracle/fea_fixture.py",
      {font, "a=61 b=62 c=63 d=64", "languagesystem DFLT dflt; @X = [a b]; @Y = [c d];\n"
                                    "feature kern { pos @X @Y -20; } kern;"});
  ASSERT_EQ(made.Status, 0) << made.Output;
  TImportedFont imported(font);
  std::vector<TGlyphClass*> classes;
  for (TGlyphClass* glyphClass : imported->FeatureSet().GlyphClasses())
    if (!glyphClass->IsSingleClass()) classes.push_back(glyphClass);
  ASSERT_EQ(classes.size(), 2u);
  classes[0]->SetName("a b");
  classes[1]->SetName("a_b");
  const std::string text = WriteFea(*imported);
  EXPECT_NE(text.find("@a_b = [a b];"), std::string::npos) << text;
  EXPECT_NE(text.find("@a_b_2 = [c d];"), std::string::npos) << text;
  // The model keeps its names.
  EXPECT_EQ(classes[1]->Name(), "a_b");
  // A line break in a class name would start a statement of its own.
  classes[0]->SetName("x\r\nfeature");
  EXPECT_THROW(WriteFea(*imported), EDecompileException);
}

// ---- the frame -------------------------------------------------------------------

// A writer of lines only, for the frame's line model.
class TLineWriter : public TAbstractOpenTypeDecompiler {
public:
  TLineWriter() : TAbstractOpenTypeDecompiler(nullptr, "", "") {}
  std::function<void(TLineWriter&)> Body;
  void Line(const std::string& aText) { WriteLine(aText); }
  void Empty() { EmptyLine(); }
  void Cancel() { CancelEmptyLine(); }
  void In() { Indent(); }
  void Out() { Unindent(); }
  void Finish() { FinishOutput(); }

protected:
  void DecompileGPOSSingle(TAbstractFeatureSetLookupSub*, int32_t) override {}
  void DecompileGPOSPair(TAbstractFeatureSetLookupSub*, int32_t) override {}
  void DecompileGPOSCursive(TAbstractFeatureSetLookupSub*, int32_t) override {}
  void DecompileGPOSMarkAttachment(TAbstractFeatureSetLookupSub*, int32_t) override {}
  void DecompileGPOSContext(TAbstractFeatureSetLookupSub*, int32_t) override {}
  void DecompileGSUBContext(TAbstractFeatureSetLookupSub*, int32_t) override {}
  void DecompileGSUBReverseChain(TAbstractFeatureSetLookupSub*, int32_t) override {}
  void DecompileFeatureSetBody() override { Body(*this); }
};

TEST(FEAFrame, LineModel) {
  struct TLineCase {
    const char* Name;
    std::function<void(TLineWriter&)> Body;
    const char* Expected;
  };
  const TLineCase cases[] = {
      {"two empty-line requests give one", [](TLineWriter& w) { w.Line("a"); w.Empty(); w.Empty(); w.Line("b"); },
       "a\r\n\r\nb"},
      {"a cancelled request gives none", [](TLineWriter& w) { w.Line("a"); w.Empty(); w.Cancel(); w.Line("b"); },
       "a\r\nb"},
      {"finishing writes the last break and drops a trailing request",
       [](TLineWriter& w) { w.Line("a"); w.Empty(); w.Finish(); }, "a\r\n"},
      {"indentation", [](TLineWriter& w) { w.In(); w.In(); w.Line("a"); w.Out(); w.Line("b"); w.Out(); w.Finish(); },
       "    a\r\n  b\r\n"},
  };
  for (const TLineCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TLineWriter writer;
    writer.Body = test.Body;
    EXPECT_EQ(writer.DecompileAll(), test.Expected);
  }
}

TEST(FEAFrame, EmptySetAndLanguagesWithoutWriter) {
  testing::TTempFolder folder{"vc-fea-empty"};
  const std::string font = folder.Path() + "/fixture.ttf";
  const testing::TOracleResult made =
      testing::RunOracle("layout/oracle/fea_fixture.py", {font, "a=61", "languagesystem DFLT dflt;"});
  ASSERT_EQ(made.Status, 0) << made.Output;
  TImportedFont imported(font);
  imported->FeatureSet().Clear(true);
  TFEADecompiler writer(&imported->FeatureSet(), "Fixture Regular", "(c) one\r\ntwo");
  writer.SetGeneratedOn("2026-01-01 12:00");
  writer.SetAppVersion("16.0.0.0");
  EXPECT_EQ(writer.DecompileAll(),
            "###\r\n# OpenType Layout feature definitions\r\n"
            "# Format: OpenType feature file specification version 1.27\r\n"
            "# Generated on: 2026-01-01 12:00\r\n# Generated by: Vellumcraft 16.0.0.0\r\n"
            "# Font name: Fixture Regular\r\n# Font copyright: (c) one two\r\n#\r\n# Totals:\r\n"
            "# Language systems: 0\r\n# GSUB lookups: 0\r\n# GSUB features: 0\r\n# GPOS lookups: 0\r\n"
            "# GPOS features: 0\r\n\r\n#\r\n# Languagesystem definitions\r\n#\r\n\r\n#\r\n"
            "# Feature definitions\r\n#\r\n");
  TOpenTypeDecompiler front;
  // The feature-definition writer gives no text for an empty set; the VOLT
  // writer its glyphs and closing lines.
  EXPECT_EQ(front.DecompileFeatureSet(TOpenTypeCompilerType::dcOTLFD, imported->FeatureSet(), "", ""), "");
  const std::string volt = front.DecompileFeatureSet(TOpenTypeCompilerType::dcVOLT, imported->FeatureSet(), "", "");
  EXPECT_EQ(volt.substr(0, 10), "DEF_GLYPH ");
  EXPECT_EQ(volt.substr(volt.size() - 37), "\r\n\r\nCOMPILER_USEEXTENSIONLOOKUPS\r\nEND");
}

TEST(FEAFrame, OneLookupAloneCarriesItsMarkClasses) {
  testing::TTempFolder folder{"vc-fea-lookup"};
  const std::string font = folder.Path() + "/fixture.ttf";
  const testing::TOracleResult made = testing::RunOracle(
      "layout/oracle/fea_fixture.py",
      {font, "a=61 b=62 acutemark",
       "languagesystem DFLT dflt;\nmarkClass acutemark <anchor 0 700> @top;\n"
       "feature mark { lookupflag UseMarkFilteringSet [acutemark]; pos base a <anchor 250 500> mark @top; } mark;\n"});
  ASSERT_EQ(made.Status, 0) << made.Output;
  TImportedFont imported(font);
  ASSERT_EQ(imported->FeatureSet().Lookups().Count(), 1);
  TOpenTypeDecompiler front;
  std::string text;
  for (char c : front.DecompileLookup(TOpenTypeCompilerType::dcFEA, *imported->FeatureSet().Lookups()[0]))
    if (c != '\r') text += c;
  EXPECT_EQ(text,
            "lookup MarkToBase1 { # GPOS lookup type MarkToBase\n"
            "    lookupflag UseMarkFilteringSet @MarkFilteringSet_acutemark;\n"
            "    markClass acutemark <anchor 0 700> @Anchor_1;\n"
            "\n"
            "    pos base a <anchor 250 500> mark @Anchor_1;\n"
            "} MarkToBase1;");  // a lookup alone ends without a line break
  EXPECT_EQ(front.DecompileLookup(TOpenTypeCompilerType::dcVOLT, *imported->FeatureSet().Lookups()[0]),
            "DEF_LOOKUP \"MarkToBase1\" PROCESS_BASE PROCESS_MARKS MARK_GLYPH_SET \"MarkFilteringSet_acutemark\" "
            "DIRECTION LTR\r\nAS_POSITION\r\nATTACH GLYPH \"a\"\r\nTO GLYPH \"acutemark\" AT ANCHOR \"Anchor_1\"\r\n"
            "END_ATTACH\r\nEND_POSITION");
}

TEST(FEATokens, KeywordsIgnoreCase) {
  EXPECT_TRUE(IsFEAKeyword("markClass"));
  EXPECT_TRUE(IsFEAKeyword("MARKCLASS"));
  EXPECT_TRUE(IsFEAKeyword("Feature"));
  EXPECT_TRUE(IsFEAKeyword("includeDFLT"));
  EXPECT_FALSE(IsFEAKeyword("marks"));
  EXPECT_FALSE(IsFEAKeyword("name"));
  EXPECT_FALSE(IsFEAKeyword(""));
  EXPECT_EQ(FEAKeywordText(TFEAKeyword::kwmarkClass), "markClass");
  EXPECT_EQ(FEAKeywordText(TFEAKeyword::kwincludeDFLT), "includeDFLT");
}

}  // namespace
}  // namespace vc
