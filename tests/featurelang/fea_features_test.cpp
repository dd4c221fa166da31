// Feature blocks of feature files compiled from text into the glyph set
// font: each case compares a dump of the features per language system, the
// lookups they hold, the feature parameters and the feature variations with
// the messages and their positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "featurelang/fea/fea_compiler.h"
#include "featurelang/framework/otlf_compiler.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "runtime/utils_garbagecollector.h"
#include "support/export_check.h"
#include "support/fea_harness.h"
#include "support/model_bytes.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"
#include "support/test_font.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

// Lookup names go through the parser's own StripTempPrefix, so the expected texts can hold names
// such as "Ligature1" or "L". The lookup list and the feature lists both print names through this
// helper, which is what lets a lookup be matched with the features that hold it.
std::string Name(const TAbstractFeatureSetLookup* aLookup) { return TFEAParser::StripTempPrefix(aLookup->Name()); }

// Writes one bracket per class, so a sequence and a class stay apart: "sub f i" gives "[f] [i]",
// two classes of one glyph, while "sub [a b c]" gives "[a b c]", one class of three. An empty list
// gives an empty string.
std::string Classes(const TGlyphClassReferenceList& aList) {
  std::string out;
  for (int32_t i = 0; i < aList.Count(); ++i) out += (i ? " [" : "[") + test::ClassGlyphs(aList[i]) + "]";
  return out;
}

// Gives the tag with the lookups in the feature's own order, as in "aalt(Alternate1
// SingleSubstitution1)". That order can differ from the order of the lookup list, where
// SingleSubstitution1 stands first in the same case. A feature without lookups still prints its
// brackets, as "size()".
std::string FeatureText(const TOpenTypeFeature* aFeature) {
  std::string out = OTTagToUnicodeText(aFeature->Tag().Signature) + "(";
  for (int32_t l = 0; l < aFeature->Lookups().Count(); ++l) out += (l ? " " : "") + Name(aFeature->Lookups()[l]);
  return out + ")";
}

// Writes NameID/LanguageID=text for each name, with a space before it, so callers append the
// result straight after a word and an empty list adds nothing. The language is in decimal: 0x407
// in a feature text comes out as 1031, and a name given without a language as 1033.
std::string Names(const TNameInfoList& aNames) {
  std::string out;
  for (int32_t i = 0; i < aNames.Count(); ++i) {
    const TNameInfo& name = aNames.Items(i);
    out += " " + std::to_string(name.NameID) + "/" + std::to_string(name.LanguageID) + "=" + name.NameString;
  }
  return out;
}

// Lookups with their substitutions (other rules by type only), the
// features per language system, the variations and the parameters.
std::string Dump(TOpenTypeFeatureSet& aSet) {
  std::string out;
  // Lookups are listed in the order of the set, whether or not a feature uses them, so a lookup
  // left over from an ignored variation is visible in the dump.
  for (TAbstractFeatureSetLookup* lookup : aSet.Lookups()) {
    out += Name(lookup) + " " + lookup->LookupTypeDescription() + "\n";
    // A subtable that is not a simple substitution fails the cast and adds nothing; a chaining
    // context therefore shows just its name and type, as in "ChainingContext1 ChainingContext".
    for (int32_t s = 0; s < lookup->SubTables().Count(); ++s)
      if (auto* simple = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->SubTables()[s]))
        for (TGSUBSimpleItem* item : simple->Items())
          out += "  " + Classes(item->Input()) + " > " + Classes(item->Output()) + "\n";
  }
  for (TOpenTypeFeatureScript* script : aSet.Scripts())
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) {
      // The default language is recognised by its flag and written as "dflt". Other language tags
      // are trimmed, since a tag has four characters and "TRK" is stored with a blank at its end.
      out += OTTagToUnicodeText(script->Tag().Signature) + "/" +
             (aLanguage->IsDefault() ? std::string("dflt") : OTTagToTrimmedString(aLanguage->Tag().Signature)) + ":";
      // A language system without features still gets its line, so an empty feature block shows as
      // "DFLT/dflt:" with nothing behind the colon.
      for (int32_t f = 0; f < aLanguage->Features().Count(); ++f) out += " " + FeatureText(aLanguage->Features()[f]);
      out += "\n";
    });
  // One line per variation: the conditions with their axis and range, then each replaced feature
  // with its replacement. The casts to int cut off fractions, so condition values in the cases
  // should be whole numbers, such as "wght 600..900".
  for (TOpenTypeFeatureVariation* variation : aSet.Variations()) {
    out += "variation";
    for (const TVarCondition* condition : variation->Conditions())
      out += " " + condition->Axis->AxisTag.Raw() + " " + std::to_string(static_cast<int>(condition->MinValue)) + ".." +
             std::to_string(static_cast<int>(condition->MaxValue));
    out += ":";
    for (const TVarFeatureSubstitution* pair : variation->Substitutions())
      out += " " + FeatureText(pair->FeatureFrom) + " -> " + FeatureText(pair->FeatureTo);
    out += "\n";
  }
  // The parameters belong to the whole set, not to one language system, so they come once, after
  // the features. Parts without content are left out, which keeps them from turning up in the
  // dumps of unrelated cases.
  TFeatureParams& params = aSet.FeatureParams();
  const TFeatureParamOpticalSize& size = params.OpticalSize();
  // Names alone are enough to print the size line, even with a design size of 0. A size feature
  // without either prints no such line.
  if (size.DesignSize || size.Names.Count())
    out += "size " + std::to_string(size.DesignSize) + " " + std::to_string(size.SubfamilyValue) + " " +
           std::to_string(size.RangeStartAfter) + " " + std::to_string(size.RangeEndAt) + Names(size.Names) + "\n";
  if (params.StylisticSets().Names.Count()) out += "ss" + Names(params.StylisticSets().Names) + "\n";
  // The list of character variants counts from 0 and the feature tags from 1, so the entry at
  // index 0 is printed as "cv1". Entries that hold nothing are passed over, which is why an empty
  // cvParameters block leaves no trace here.
  for (int32_t v = 0; v < params.CharacterVariants().Count(); ++v) {
    const TCharacterVariant& variant = params.CharacterVariants().Items(v);
    if (variant.IsEmpty()) continue;
    out += "cv" + std::to_string(v + 1) + Names(variant.Names) + " chars";
    for (int32_t c = 0; c < variant.Characters.Count(); ++c) out += " " + std::to_string(variant.Characters[c]);
    out += "\n";
  }
  return out;
}

// What one compile leaves behind, reduced to text, so that it outlives the font, the compiler and
// the feature set it was taken from.
struct TRun {
  TCompileStatus Status;
  std::string Dump;
  std::string Reports;
};

// Compiles one text into a newly opened font, so no case can see lookups, names or locations of
// the case before it. With aVariable the font first gets a weight axis; without one, a text naming
// wght is answered with "Axis wght not found".
TRun Compile(const std::string& aText, bool aVariable = false) {
  test::TOpenedFont font;
  if (aVariable) test::MakeWeightVariable(*font);
  TFEACompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  // The set may be null, in which case the dump stays empty. It is declared after the font and the
  // compiler and so is destroyed before them, and the dump is made while the three still exist.
  std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(aText);
  return {compiler.CompileStatus(), set ? Dump(*set) : std::string(), test::FEAReports(capture)};
}

// One feature text with the dump and the messages expected from it. The members point to string
// literals, so a case can be copied freely.
struct TCase {
  const char* Text;
  const char* Dump;  // empty when the compile failed
  const char* Reports;
};

// Runs the cases one after the other. The checks are EXPECT, not ASSERT, so a case that differs
// does not hide the ones after it, and the feature text is printed with the failure to tell which
// case it was.
void RunCases(const std::vector<TCase>& aCases, bool aVariable = false) {
  for (const TCase& c : aCases) {
    const TRun run = Compile(c.Text, aVariable);
    // For a failed compile the dump is replaced by an empty string, whatever set came back, so
    // what a failing compile leaves half built is not part of the expectation. The messages are
    // compared in full in both outcomes.
    EXPECT_EQ(run.Status == TCompileStatus::csFailed ? std::string() : run.Dump, c.Dump) << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Text;
  }
}

// Covers what may stand around and inside a plain feature block. Positions are line and column,
// both counted from 1: in "feature liga { sub f i by f_i; } liga; languagesystem" the late keyword
// is the 40th character, hence "(1: 40)".
TEST(FEAFeatures, Blocks) {
  // Watch which faults end the compile. A closing tag that is another valid tag (ligb) gives a
  // hint and the opening tag counts, but liga2 is no tag at all and fails. useExtension is a
  // warning on aalt and an error on liga. An unknown feature tag or an unknown axis warns and the
  // rules are kept. With exclude_dflt, latn/TRK holds its own lookup and not the default one.
  RunCases({
      {"feature liga { sub f i by f_i; } liga;",
       "Ligature1 Ligature\n"
       "  [f] [i] > [f_i]\n"
       "DFLT/dflt: liga(Ligature1)\n",
       ""},
      {"languagesystem DFLT dflt; languagesystem latn dflt; languagesystem latn TRK;\n"
       "feature smcp { sub a by a.sc; script latn; language TRK exclude_dflt; sub b by b.sc; } smcp;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.sc]\n"
       "SingleSubstitution2 SingleSubstitution\n"
       "  [b] > [b.sc]\n"
       "DFLT/dflt: smcp(SingleSubstitution1)\n"
       "latn/dflt: smcp(SingleSubstitution1)\n"
       "latn/TRK: smcp(SingleSubstitution2)\n",
       ""},
      {"feature liga { sub f i by f_i; } liga; languagesystem latn dflt;",
       "",
       "[Error] (1: 40): Syntax error: \"languagesystem\" must be defined before feature blocks\n"},
      {"feature abcd { sub a by b; } abcd;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [b]\n"
       "DFLT/dflt: abcd(SingleSubstitution1)\n",
       "[Warning] (1: 9): \"abcd\" is not a known feature tag\n"},
      {"feature liga { sub f i by f_i; } ligb;",
       "Ligature1 Ligature\n"
       "  [f] [i] > [f_i]\n"
       "DFLT/dflt: liga(Ligature1)\n",
       "[Hint] (1: 34): Feature tag mismatch \"liga\" vs \"ligb\"\n"},
      {"feature liga { sub f i by f_i; } liga2;",
       "",
       "[Error] (1: 34): Syntax error: \"liga2\" is not a valid <feature tag> identifier\n"},
      {"feature aalt useExtension { sub a by b; } aalt;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [b]\n"
       "DFLT/dflt: aalt(SingleSubstitution1)\n",
       "[Warning] (1: 14): useExtension is silently ignored \"aalt\"\n"},
      {"feature liga useExtension { sub f i by f_i; } liga;",
       "",
       "[Error] (1: 14): Syntax error: useExtension not allowed in feature declaration \"liga\"\n"},
      {"feature kern { } kern;",
       "DFLT/dflt:\n",
       "[Warning] (1: 9): Empty feature declared\n"},
      {"feature kern { subs a by b; } kern;",
       "",
       "[Error] (1: 16): Syntax error: Unexpected \"subs\"\n"},
      {"feature kern { parameters 10 0; } kern;",
       "",
       "[Error] (1: 16): Syntax error: The parameters statement is only supported in the optical size feature (size)\n"},
      {"feature liga { sub f i by f_i; } liga\n"
       "feature calt { } calt;",
       "",
       "[Error] (2: 1): Syntax error: \";\" expected but keyword \"feature\" found\n"},
      {"feature liga { locationDef wght=400u @reg; sub f i by f_i; } liga;",
       "Ligature1 Ligature\n"
       "  [f] [i] > [f_i]\n"
       "DFLT/dflt: liga(Ligature1)\n",
       "[Warning] (1: 28): Axis wght not found\n"},
  });
}

// Covers the parameters of size, ssXX and cvXX features. A block with parameters in the wrong kind
// of feature fails, and so does a substitution in size; names for a platform other than 3 are
// skipped with a warning, and a block left empty by that also gets the "Empty FeatureParams"
// warning.
TEST(FEAFeatures, SizeAndParameters) {
  // A design size with a decimal point is stored in tenths: 10.0 gives 100, 9.96 gives 99.6 and is
  // rounded to 100, 10.25 gives 102.5 and ends as 102. A whole number is taken as tenths already,
  // so 100 stays 100. The bound applies after scaling: 7000.0 would be 70000, above 65535. With
  // subfamily 0 the range may be left out, with 3 it may not. In cv01 the second parameter label
  // gets name 101 after 100, and the repeated character 98 is kept once.
  RunCases({
      {"feature size { parameters 10.0 3 80 139; sizemenuname \"Text\"; sizemenuname 3 1 0x407 \"Textgr\\00f6\\00dfe\"; } size;",
       "DFLT/dflt: size()\n"
       "size 100 3 80 139 0/1033=Text 0/1031=Textgröße\n",
       ""},
      {"feature size { parameters 9.96 0; } size;",
       "DFLT/dflt: size()\n"
       "size 100 0 0 0\n",
       ""},
      {"feature size { parameters 10.25 0; } size;",
       "DFLT/dflt: size()\n"
       "size 102 0 0 0\n",
       ""},
      {"feature size { parameters 100 0 0 0; } size;",
       "DFLT/dflt: size()\n"
       "size 100 0 0 0\n",
       ""},
      {"feature size { parameters 10.0 0 0 0; } size;",
       "DFLT/dflt: size()\n"
       "size 100 0 0 0\n",
       ""},
      {"feature size { parameters 10.0 3 80; } size;",
       "",
       "[Error] (1: 36): Syntax error: Unexpected \";\"\n"},
      {"feature size { parameters 10.0 x; } size;",
       "",
       "[Error] (1: 32): Syntax error: Unexpected \"x\"\n"},
      {"feature size { parameters 7000.0 0; } size;",
       "",
       "[Error] (1: 27): Syntax error: Value out of bounds (0..65535)\n"},
      {"feature size { parameters 10.0 0; sizemenuname 1 0 0 \"Mac\"; } size;",
       "DFLT/dflt: size()\n"
       "size 100 0 0 0\n",
       "[Warning] (1: 35): Ignoring obsolete name platform; only Windows platform (3) is used\n"},
      {"feature size { sizemenuname 3 1 0x409; } size;",
       "",
       "[Error] (1: 38): Syntax error: Unexpected \";\"\n"},
      {"feature size { sub a by b; } size;",
       "",
       "[Error] (1: 16): Syntax error: Unexpected keyword \"sub\"\n"},
      {"feature ss01 { featureNames { name \"Alt a\"; name 1 0 0 \"Mac\"; }; sub a by a.alt; } ss01;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "DFLT/dflt: ss01(SingleSubstitution1)\n"
       "ss 1/1033=Alt a\n",
       "[Warning] (1: 45): Ignoring obsolete name platform; only Windows platform (3) is used\n"},
      {"feature ss02 { featureNames { name 1 0 0 \"Mac\"; }; sub a by a.alt; } ss02;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "DFLT/dflt: ss02(SingleSubstitution1)\n",
       "[Warning] (1: 31): Ignoring obsolete name platform; only Windows platform (3) is used\n"
       "[Warning] (1: 16): Empty FeatureParams declared\n"},
      {"feature cv01 { cvParameters { FeatUILabelNameID { name \"Label\"; }; ParamUILabelNameID { name \"P0\"; };\n"
       "ParamUILabelNameID { name 3 1 0x407 \"P1\"; }; Character 0x61 98 98; }; sub a by a.alt; } cv01;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "DFLT/dflt: cv01(SingleSubstitution1)\n"
       "cv1 1/1033=Label 100/1033=P0 101/1031=P1 chars 97 98\n",
       ""},
      {"feature cv02 { cvParameters { }; sub a by a.alt; } cv02;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "DFLT/dflt: cv02(SingleSubstitution1)\n",
       "[Warning] (1: 16): Empty FeatureParams declared\n"},
      {"feature cv01 { cvParameters { SampleTextNameID { name \"x\"; } Character 0x61; }; } cv01;",
       "",
       "[Error] (1: 72): Syntax error: Unexpected \"0x61\"\n"},
      {"feature cv01 { cvParameters { Character 0x110000; }; } cv01;",
       "",
       "[Error] (1: 31): Syntax error: Value out of bounds (0..1114111)\n"},
      {"feature ss01 { cvParameters { }; } ss01;",
       "",
       "[Error] (1: 16): Syntax error: Unexpected \"cvParameters\"\n"},
      {"feature liga { featureNames { name \"x\"; }; } liga;",
       "",
       "[Error] (1: 16): Syntax error: Unexpected \"featureNames\"\n"},
      {"feature ss01 { featureNames { nam \"x\"; }; } ss01;",
       "",
       "[Error] (1: 31): Syntax error: Unexpected \"nam\"\n"},
  });
}

// Covers how aalt gathers its alternates. Rules written in the aalt block come first, then those
// of the named features. A glyph with one alternate goes into a single substitution, a glyph with
// several into an alternate lookup. These lookups stand at the head of the lookup list even where
// the aalt block is the last one in the text.
TEST(FEAFeatures, Aalt) {
  // In the first case "a" meets a.alt and b.sc in salt and a.sc in ss01, so it has three
  // alternates in that order, while "b" has just b.sc. In the second, "c" collects d from the aalt
  // block, x from the class rule of smcp and c.sc from lookup L. Single substitutions behind a
  // contextual rule count as well; ligatures do not, and an aalt left with nothing is not created.
  // Two aalt blocks add up to one feature.
  RunCases({
      {"feature aalt { feature salt; feature ss01; } aalt;\n"
       "feature salt { sub a from [a.alt b.sc]; } salt;\n"
       "feature ss01 { sub a by a.sc; sub b by b.sc; } ss01;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [b] > [b.sc]\n"
       "Alternate1 Alternate\n"
       "  [a] > [a.alt] [b.sc] [a.sc]\n"
       "Alternate2 Alternate\n"
       "  [a] > [a.alt] [b.sc]\n"
       "SingleSubstitution2 SingleSubstitution\n"
       "  [a] > [a.sc]\n"
       "  [b] > [b.sc]\n"
       "DFLT/dflt: aalt(Alternate1 SingleSubstitution1) salt(Alternate2) ss01(SingleSubstitution2)\n",
       ""},
      {"lookup L { sub c by c.sc; } L;\n"
       "feature smcp { sub [a b c] by [x y]; lookup L; } smcp;\n"
       "feature aalt { sub c by d; feature smcp; } aalt;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [x]\n"
       "  [b] > [y]\n"
       "Alternate1 Alternate\n"
       "  [c] > [d] [x] [c.sc]\n"
       "L SingleSubstitution\n"
       "  [c] > [c.sc]\n"
       "SingleSubstitution2 SingleSubstitution\n"
       "  [a b c] > [x y]\n"
       "DFLT/dflt: smcp(SingleSubstitution2 L) aalt(Alternate1 SingleSubstitution1)\n",
       ""},
      {"feature aalt { feature calt; feature liga; } aalt;\n"
       "feature calt { sub a' b by a.alt; } calt; feature liga { sub f i by f_i; } liga;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "SingleSubstitution2 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "ChainingContext1 ChainingContext\n"
       "Ligature1 Ligature\n"
       "  [f] [i] > [f_i]\n"
       "DFLT/dflt: aalt(SingleSubstitution1) calt(ChainingContext1) liga(Ligature1)\n",
       "[Hint] (2: 33): Identical lookups found \"InlineLookup1\" and \"InlineLookup3\"\n"},
      {"feature aalt { feature liga; } aalt; feature liga { sub f i by f_i; } liga;",
       "Ligature1 Ligature\n"
       "  [f] [i] > [f_i]\n"
       "DFLT/dflt: liga(Ligature1)\n",
       ""},
      {"feature aalt { sub a by b; } aalt; feature aalt { feature smcp; sub c by d; } aalt;\n"
       "feature smcp { sub a by a.sc; } smcp;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [c] > [d]\n"
       "Alternate1 Alternate\n"
       "  [a] > [b] [a.sc]\n"
       "SingleSubstitution2 SingleSubstitution\n"
       "  [a] > [a.sc]\n"
       "DFLT/dflt: aalt(Alternate1 SingleSubstitution1) smcp(SingleSubstitution2)\n",
       ""},
      {"languagesystem DFLT dflt; languagesystem latn dflt;\n"
       "feature aalt { sub a from [b c]; } aalt;",
       "Alternate1 Alternate\n"
       "  [a] > [b] [c]\n"
       "DFLT/dflt: aalt(Alternate1)\n"
       "latn/dflt: aalt(Alternate1)\n",
       ""},
      {"feature aalt { feature aalt; } aalt;",
       "",
       "[Error] (1: 24): Syntax error: Can not include aalt feature to itself; all single and alternate substitutions will be added\n"},
      {"feature aalt { anchorDef 1 2 A; @c = [a b]; sub @c by c; } aalt;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [c]\n"
       "  [b] > [c]\n"
       "DFLT/dflt: aalt(SingleSubstitution1)\n",
       "[Warning] (1: 16): Suspicious place to define a named anchor\n"
       "[Hint] (1: 16): Unreferenced named anchor \"A\"\n"},
      {"feature aalt { lookup L { sub a by b; } L; } aalt;",
       "",
       "[Error] (1: 16): Syntax error: Unexpected keyword \"lookup\"\n"},
      {"feature aalt { featureNames { }; } aalt;",
       "",
       "[Error] (1: 16): Syntax error: Unexpected \"featureNames\"\n"},
      {"feature aalt { sub a by a; } aalt;",
       "DFLT/dflt:\n",
       "[Warning] (1: 16): Possible useless entry as input and output are the same: a\n"},
      {"feature smcp { sub a by a.sc; } smcp;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.sc]\n"
       "DFLT/dflt: smcp(SingleSubstitution1)\n",
       ""},
  });
}

// Covers variation blocks in a font with a weight axis. A variation replaces a feature, so it
// needs one to replace: without an rvrn block an empty rvrn() is put into the language system and
// paired with the block's lookups.
TEST(FEAFeatures, Variations) {
  // The second case has three language systems but two pairs, because DFLT/dflt and latn/dflt hold
  // the same lookups and latn/TRK holds one more. Both pairs lead to the same replacement, which
  // lists the block's lookups and none of the feature's. An axis the font lacks drops the
  // condition, and a set with no condition left drops the variation, though its lookup stays in
  // the list. An undefined condition set is an error instead.
  RunCases({
      {"conditionset heavy { wght 600 900; } heavy;\n"
       "variation rvrn heavy { sub a by a.alt; } rvrn;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "DFLT/dflt: rvrn()\n"
       "variation wght 600..900: rvrn() -> rvrn(SingleSubstitution1)\n",
       ""},
      {"languagesystem DFLT dflt; languagesystem latn dflt; languagesystem latn TRK;\n"
       "conditionset heavy { wght 600 900; } heavy;\n"
       "lookup L { sub b by b.sc; } L;\n"
       "feature rvrn { sub a by a.sc; script latn; language TRK; sub c by c.sc; } rvrn;\n"
       "variation rvrn heavy { lookup L; sub a by a.alt; } rvrn;",
       "L SingleSubstitution\n"
       "  [b] > [b.sc]\n"
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.sc]\n"
       "SingleSubstitution2 SingleSubstitution\n"
       "  [c] > [c.sc]\n"
       "SingleSubstitution3 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "DFLT/dflt: rvrn(SingleSubstitution1)\n"
       "latn/dflt: rvrn(SingleSubstitution1)\n"
       "latn/TRK: rvrn(SingleSubstitution1 SingleSubstitution2)\n"
       "variation wght 600..900: rvrn(SingleSubstitution1) -> rvrn(L SingleSubstitution3) rvrn(SingleSubstitution1 SingleSubstitution2) -> rvrn(L SingleSubstitution3)\n",
       ""},
      {"conditionset heavy { opsz 10 20; } heavy;\n"
       "variation rvrn heavy { sub a by a.alt; } rvrn;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "DFLT/dflt:\n",
       "[Warning] (1: 22): Axis opsz not found\n"
       "[Warning] (2: 16): Condition set \"heavy\" has no usable condition; variation ignored\n"},
      {"conditionset heavy { wght 600 900; } heavy;\n"
       "variation rvrn heavy { language TRK; sub a by a.alt; } rvrn;",
       "",
       "[Error] (2: 24): Syntax error: language statement without an active script\n"},
      {"variation rvrn heavy { sub a by a.alt; } rvrn;",
       "",
       "[Error] (1: 16): Syntax error: Condition set \"heavy\" not defined\n"},
      {"conditionset heavy { wght 600 900; } heavy;\n"
       "variation rvrn heavy { sub a by a.alt; } rvrm;",
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [a.alt]\n"
       "DFLT/dflt: rvrn()\n"
       "variation wght 600..900: rvrn() -> rvrn(SingleSubstitution1)\n",
       "[Hint] (2: 42): Feature tag mismatch \"rvrn\" vs \"rvrm\"\n"},
  }, true);
}

// Metric statements as the table blocks hand them over: "mN VALUE;" sets
// metric N; "locationDef" statements stand between them. The result lists
// the recorded changes by master.
std::string RunMetrics(test::TFEAHarnessParser& p) {
  // The word "eof" in the text ends the loop, so each text for this reader has to contain it as
  // its last token. The step moves on by one token and then reads the pivot again, which means
  // that a statement has to be left with the pivot on its closing token, not behind it.
  for (TFEAToken* token = p.Pivot(); token->Value() != "eof"; token = (p.Walker().NextCheckEOF(), p.Pivot())) {
    // Whatever is not a locationDef is taken as a metric, and its number is read from the second
    // character on: "m20" sets metric 20. A token without digits there would make stoi throw.
    if (token->IsKeyword(TFEAKeyword::kwlocationDef)) p.ParseLocationDef();
    else p.ParseMetricValue(token, std::stoi(token->Value().substr(1)));
  }
  // The changes are listed in the order they were recorded, so the expected texts also fix that
  // order, for instance that a new master is added before the first value that belongs to it.
  std::string out;
  for (const TCompilerFontChange& change : p.FontChanges()->Entries()) {
    // An added master has no metric of its own and gets a different line. Its coordinate on the
    // first axis is printed by std::to_string with six decimals, as in "700.000000".
    if (change.Kind == TCompilerFontChangeKind::fcAddMaster) {
      out += "add '" + change.Master->Name() + "' at " + std::to_string(change.Master->Coordinates().Get(0)) + "\n";
      continue;
    }
    // A master without a name leaves the part before the colon empty, as in ":20=5".
    out += change.Master->Name() + ":" +
           std::to_string(change.Metric) + "=" + std::to_string(change.Value) + "\n";
  }
  return out;
}

// Covers the metric values a compile records. A bare value goes to both masters of the font; in
// brackets, a value without a location goes to the default master and the others to the master at
// their location, recorded in the order of the text. A location named by locationDef gives its
// name to the master it adds, and a later literal for the same location finds that master:
// wght=700u after @bold records "bold:21=-190".
TEST(FEAFeatures, MetricValues) {
  const TCase cases[] = {
      {"m4 250; eof", "Regular:4=250\nBlack:4=250\n", ""},
      {"m20 (800 wght=900u:820); eof", "Regular:20=800\nBlack:20=820\n", ""},
      {"locationDef wght=900u @bold; m21 (@bold:-220 -200); eof", "Black:21=-220\nRegular:21=-200\n", ""},
      {"m20 (800 800); eof", "", "[Error] (1: 10): Syntax error: \"Can not set value for default instance twice\" expected but \"800\" found\n"},
      {"m20 40000; eof", "", "[Error] (1: 5): Syntax error: Value out of bounds (-32768..32767)\n"},
      {"m20 $x; eof", "Regular:20=0\nBlack:20=0\n", "[Warning] (1: 5): Ignore unoffical fea code \"$x\"\n"},
      {"m20 (@nope:5); eof", "", "[Error] (1: 7): Syntax error: Location \"nope\" not found\n"},
      // A location without a master records one, once per location.
      {"m20 (wght=700u:5); m21 (wght=700u:-5 -1); eof", "add '' at 700.000000\n:20=5\n:21=-5\nRegular:21=-1\n", ""},
      {"locationDef wght=700u @bold; m20 (800 @bold:820); m21 (wght=700u:-190); m22 (wght=600u:0); eof",
       "add 'bold' at 700.000000\nRegular:20=800\nbold:20=820\nbold:21=-190\nadd '' at 600.000000\n:22=0\n", ""},
      {"m20 (800 wght=900u 820); eof", "", "[Error] (1: 20): Syntax error: \":\" expected but \"820\" found\n"},
      {"m20 800 eof", "", "[Error] (1: 9): Syntax error: \";\" expected but \"eof\" found\n"},
  };
  // Each text gets a font of its own with a weight axis, whose masters Regular and Black are the
  // ones named in the results. As in RunCases, the result of a failed compile counts as empty.
  for (const TCase& c : cases) {
    test::TOpenedFont font;
    test::MakeWeightVariable(*font);
    const test::TFEARun run = test::RunFEAReader(*font, c.Text, RunMetrics);
    EXPECT_EQ(run.Status == TCompileStatus::csFailed ? std::string() : run.Result, c.Dump) << c.Text;
    EXPECT_EQ(run.Reports, c.Reports) << c.Text;
  }
  // Applied, win descent is stored negated and the hhea values go to the
  // extended metrics.
  test::TOpenedFont font;
  test::MakeWeightVariable(*font);
  TCompilerFontChanges changes;
  // The second master, not the default one, is used here. The record keeps the address of the
  // font's own master, so the font has to be alive and the master in place when the record is
  // applied.
  TFontMaster& black = font->FontMasters().Items(1);
  // Values are passed as the feature text would give them, positive for the descent as well; the
  // change of sign happens on the way into the master, where 250 becomes -250.
  changes.SetMetric(&black, 4, 250);
  changes.SetMetric(&black, 20, 820);
  changes.SetMetric(&black, 26, 880);
  // Up to this call the values exist in the record alone; it is what writes them into the master
  // that the checks below read.
  changes.Apply(*font);
  EXPECT_EQ(black.Metrics().f_hcld, -250);
  EXPECT_EQ(black.MetricsEx().Ascender(), 820);
  EXPECT_EQ(black.Metrics().f_vasc, 880);
  // Without a font the values are read and checked and change nothing.
  test::TOpenedFont plain;
  // FontContainer is left unset on purpose here, which is the difference from the runs above. The
  // wght location then causes no "Axis wght not found" warning either, as the empty report shows.
  test::TFEAHarnessCompiler compiler(&plain->FeatureSet(), RunMetrics);
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  compiler.CompileFeatureSet("m4 250; m20 (800 wght=900u:820); eof");
  EXPECT_EQ(compiler.CompileStatus(), TCompileStatus::csSucceeded);
  EXPECT_EQ(compiler.Result, "");
  EXPECT_EQ(test::FEAReports(capture), "");
}

// Texts that end early or hold damaged statements fail with the line and
// column where reading stopped; every text cut after each character
// compiles or fails with a positioned error.
TEST(FEAFeatures, CutAndDamagedTexts) {
  // When the text simply stops, the position is the one after its last character: "feature aalt {"
  // has 14 characters and the error stands at column 15. An unterminated string is reported where
  // it opens instead, at the quote in column 36.
  RunCases({
      {"feature aalt {",
       "",
       "[Error] (1: 15): Syntax error: Declaration expected but end of file found\n"},
      {"conditionset heavy { wght 600 900; } heavy;\n"
       "variation rvrn heavy {",
       "",
       "[Error] (2: 23): Syntax error: Declaration expected but end of file found\n"},
      {"feature ss01 { featureNames { name \"x",
       "",
       "[Error] (1: 36): Syntax error: Unterminated string\n"},
  }, true);
  // One text that strings together language systems, aalt, a script and language switch, size,
  // ss01, cv01, a condition set and a variation, so the cuts fall into each of these constructs. A
  // new kind of block can be covered by adding it here.
  const char* const texts[] = {
      "languagesystem DFLT dflt; languagesystem latn TRK;\n"
      "feature aalt { feature salt; sub a by b; } aalt;\n"
      "feature salt { sub a from [a.alt b.sc]; script latn; language TRK; sub c by d; } salt;\n"
      "feature size { parameters 10.0 3 80 139; sizemenuname 3 1 0x409 \"Text\"; } size;\n"
      "feature ss01 { featureNames { name \"Alt\"; }; sub a by a.alt; } ss01;\n"
      "feature cv01 { cvParameters { ParamUILabelNameID { name \"P\"; }; Character 0x61; }; sub a by a.sc; } cv01;\n"
      "conditionset heavy { wght 600 900; } heavy;\nvariation rvrn heavy { sub a by a.alt; } rvrn;",
  };
  // One font serves for the whole loop, which keeps many hundreds of compiles affordable. That
  // works because the compiled sets are dropped and not assigned to it; the compiler and the
  // message capture are new for each cut.
  test::TOpenedFont font;
  test::MakeWeightVariable(*font);
  for (const std::string text : texts) {
    // The cuts run from one character up to one short of the full text, so neither the empty nor
    // the complete text is compiled here.
    for (size_t cut = 1; cut < text.size(); ++cut) {
      TFEACompiler compiler(&font->FeatureSet());
      compiler.FontContainer = font.get();
      test::TMessageCapture capture;
      compiler.Output().SetOnMessage(capture.Handler());
      compiler.CompileFeatureSet(text.substr(0, cut));
      const TCompileStatus status = compiler.CompileStatus();
      // A compile must have come to an end, well or badly; any other status stops the test and
      // prints the length of the cut.
      ASSERT_TRUE(status == TCompileStatus::csSucceeded || status == TCompileStatus::csFailed) << cut;
      // A cut can fall behind a finished statement, and what is left is then a valid text, so
      // success is accepted without a further check.
      if (status != TCompileStatus::csFailed) continue;
      // One error with a line above 0 is enough; other messages of the same run may lack a
      // position. The cut text is printed with a failure, which shows the spot where reading
      // stopped.
      bool positioned = false;
      for (const test::TCapturedMessage& m : capture.Messages)
        positioned = positioned || (m.Level == TCompilerMessageLevel::cmlError && m.Line > 0);
      EXPECT_TRUE(positioned) << text.substr(0, cut) << "\n" << test::FEAReports(capture);
    }
  }
}

// Builds aFixture with the reference compiler and with ours into the glyph
// set and compares what fea_features.py prints of both fonts (aShapes: its
// FEATURES:TEXT arguments); our font passes the sanitizer.
void MatchReferenceCompiler(const std::string& aFixture, const std::vector<std::string>& aShapes,
                            void (*aPrepare)(TFontContainer&)) {
  // This is a static switch and is not turned back on in this function, so it also holds for what
  // runs later in the same process.
  TGarbageCollector::SetActive(false);
  testing::TTempFolder home{"vc-fea-features-home"};
  testing::TTempFolder out{"vc-fea-features-out"};
  // The configuration folder is moved into the temporary home before the first oracle runs,
  // because child processes inherit the environment. A configuration of the user running the tests
  // then has no influence on the result.
  setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  const std::string fixture = std::string(VC_TEST_DATA_DIR) + "/featurelang/" + aFixture;
  const std::string reference = out.Path() + "/reference.ttf";
  const testing::TOracleResult built =
      testing::RunOracle("featurelang/oracle/fea_rules.py", {"build", test::GlyphSetPath(), fixture, reference});
  // The whole output is compared and not just searched, so an additional message from the
  // reference build also stops the test before the slower steps.
  ASSERT_EQ(built.Output, "built\n");

  std::ifstream in(fixture);
  // Stream iterators copy the file as it is, white space included, so positions in messages match
  // the fixture. The brackets around the first argument are needed: without them the line would
  // declare a function.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  test::TOpenedFont font;
  // The preparation is optional and null means none. It has to come before the compile, as the
  // compiler reads the glyphs of this font.
  if (aPrepare) aPrepare(*font);
  TFEACompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  // The text is handed over as a plain string, so this path is what tells the compiler where it
  // came from.
  compiler.FEAPath = fixture;
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  std::unique_ptr<TOpenTypeFeatureSet> result = compiler.CompileFeatureSet(text);
  ASSERT_EQ(compiler.CompileStatus(), TCompileStatus::csSucceeded) << test::FEAReports(capture);
  // Hints only (an include is one).
  const std::string reports = test::FEAReports(capture);
  // Errors are already ruled out by the status, so this looks for warnings, which would mean that
  // a part of the fixture was ignored and the comparison covered less than it seems to.
  EXPECT_EQ(reports.find("[Warning]"), std::string::npos) << reports;
  // The font takes over the compiled features first, then the set is released before the export.
  // The exported file therefore rests on what the font holds itself, and a reference kept into the
  // released set would show up here.
  font->FeatureSet().AssignVL14(*result);
  result.reset();
  // Starts at -1, so that an export which does not set the result cannot pass for the 0 that is
  // expected.
  int sanitized = -1;
  const std::string ours = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  // Both fonts are dumped with the same argument list; for the second run just the path at index 1
  // is exchanged. The shaping texts cannot differ between the two this way.
  std::vector<std::string> args{"dump", ours};
  args.insert(args.end(), aShapes.begin(), aShapes.end());
  const testing::TOracleResult mine = testing::RunOracle("featurelang/oracle/fea_features.py", args);
  args[1] = reference;
  const testing::TOracleResult theirs = testing::RunOracle("featurelang/oracle/fea_features.py", args);
  // Both runs must have succeeded before their outputs are compared, since two runs failing in the
  // same manner would print the same text.
  ASSERT_EQ(mine.Status, 0);
  ASSERT_EQ(theirs.Status, 0);
  EXPECT_EQ(mine.Output, theirs.Output);
}

// Language systems, feature lookups, aalt alternates (as sets), feature
// parameters with their names, and the shaped glyphs agree.
TEST(FEAFeatures, MatchReferenceCompiler) { MatchReferenceCompiler("features/features.fea", {}, nullptr); }

// The rule forms in feature blocks of a whole font shape alike, positions
// included, with an aalt feature over their substitutions.
TEST(FEAFeatures, RulesInFeaturesMatchReferenceCompiler) {
  // Each entry names the features before the colon and the text to shape behind it, with several
  // features separated by commas, as in "mark,mkmk".
  MatchReferenceCompiler("rules/features.fea",
                         {"-:abcdeAVTa", "kern:AVTaVa", "curs:ab", "mark,mkmk:\u00e0\u00e1", "smcp:abc",
                          "ccmp:\ufb01", "liga:fifl", "calt:xabdf", "rclt:xab", "dist:xabAV", "aalt=1:bc"},
                         [](TFontContainer& aFont) {
                           // The ligature's components come from the glyph,
                           // as the designer set it.
                           TGlyphContainer* ligature = nullptr;
                           // ASSERT_TRUE returns from the function it stands in, which is this
                           // lambda and not the test. It ensures that the pointer is not used when
                           // the glyph is not found.
                           ASSERT_TRUE(aFont.GlyphByName("f_i", ligature));
                           ligature->SetOTType(TGlyphOpenTypeType::gotLigature);
                           // Two components, one for f and one for i.
                           ligature->SetLigaCompCount(2);
                         });
}

// A variation block in a font with a weight axis: the condition is written
// as the reference compiler writes it (F2Dot14), the default shaping
// agrees, and from 600 on the block's lookups replace the feature's. (The
// reference compiler keeps the feature's own lookups in the alternate
// feature as well, so there "a" stays "a.sc".)
TEST(FEAFeatures, VariationMatchesReferenceCompiler) {
  TGarbageCollector::SetActive(false);
  testing::TTempFolder home{"vc-fea-variation-home"};
  testing::TTempFolder out{"vc-fea-variation-out"};
  setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  // The variable font, the feature text and the reference font share one temporary folder; both
  // compilers start from the same "variable.ttf".
  const std::string font = out.Path() + "/variable.ttf", fixture = out.Path() + "/variation.fea",
                    reference = out.Path() + "/reference.ttf";
  ASSERT_EQ(testing::RunOracle("featurelang/oracle/fea_features.py", {"varfont", test::GlyphSetPath(), font}).Status, 0);
  // By default "a" becomes a.sc and "b" stays. In the heavy range the block has its own rule for
  // "a" and adds one for "b", so the shaped pair "ab" shows both whether the block is active and
  // whether the feature's own rule still runs.
  const std::string text =
      "languagesystem DFLT dflt;\nconditionset heavy { wght 600 900; } heavy;\n"
      "feature rvrn { sub a by a.sc; } rvrn;\nvariation rvrn heavy { sub a by a.alt; sub b by b.sc; } rvrn;\n";
  // The stream is a temporary that is closed at the end of this statement. The file is thereby
  // complete on disk before the reference compiler opens it.
  std::ofstream(fixture) << text;
  ASSERT_EQ(testing::RunOracle("featurelang/oracle/fea_rules.py", {"build", font, fixture, reference}).Output, "built\n");

  test::TOpenedFont ours(font);
  // The condition can only be compiled if the weight axis was read from the file, so this is
  // checked before the compile.
  ASSERT_EQ(ours->VariationAxes().Count(), 1);
  TFEACompiler compiler(&ours->FeatureSet());
  compiler.FontContainer = ours.get();
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  std::unique_ptr<TOpenTypeFeatureSet> result = compiler.CompileFeatureSet(text);
  ASSERT_EQ(compiler.CompileStatus(), TCompileStatus::csSucceeded) << test::FEAReports(capture);
  ours->FeatureSet().AssignVL14(*result);
  result.reset();
  int sanitized = -1;
  const std::string compiled = test::ExportAndSanitize(*ours, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  // Weight 400 lies below the condition, 600 exactly on its lower bound and 700 inside. The middle
  // one shows that the bound belongs to the range.
  const testing::TOracleResult mine = testing::RunOracle("featurelang/oracle/fea_features.py", {"variations", compiled, "ab"});
  const testing::TOracleResult theirs =
      testing::RunOracle("featurelang/oracle/fea_features.py", {"variations", reference, "ab"});
  // The lower bound is 0.4 on the normalized axis. F2Dot14 counts in steps of 1/16384: 0.4 is
  // 6553.6 steps, rounded to 6554, and 6554 / 16384 prints as 0.400024. At 600 the feature's own
  // lookup has already turned "a" into a.sc, so the block's rule for "a" finds nothing to replace,
  // while "b" becomes b.sc.
  EXPECT_EQ(theirs.Output,
            "condition 0 0.400024 1\nsubstitute rvrn 1 1\nshape 400 ab: [a.sc|b]\nshape 600 ab: [a.sc|b.sc]\n"
            "shape 700 ab: [a.sc|b.sc]\n");
  // The condition is the same number as above. With the feature's own lookup gone from the
  // replacement, "a" is still "a" when the block's rule runs and becomes a.alt from 600 on. At 400
  // the two fonts shape alike.
  EXPECT_EQ(mine.Output,
            "condition 0 0.400024 1\nsubstitute rvrn 1\nshape 400 ab: [a.sc|b]\nshape 600 ab: [a.alt|b.sc]\n"
            "shape 700 ab: [a.alt|b.sc]\n");
}

// Values at locations the font has no master for: the compile records one
// detached master a location, and nothing reaches the font (its project
// section stays byte for byte, also after a syntax check and a failed
// compile) until the record is applied. Applied, the masters join the font
// with their metric values, the compiled values go with them, and the
// exported font shapes with them.
TEST(FEAFeatures, NewLocationsAddMastersWhenApplied) {
  TGarbageCollector::SetActive(false);
  testing::TTempFolder home{"vc-fea-masters-home"};
  testing::TTempFolder out{"vc-fea-masters-out"};
  setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  const std::string path = out.Path() + "/variable.ttf";
  ASSERT_EQ(testing::RunOracle("featurelang/oracle/fea_features.py", {"varfont", test::GlyphSetPath(), path}).Status, 0);
  test::TOpenedFont font(path);
  // A reference to the font's own list, taken once: the same variable shows one master now and
  // three after the record is applied.
  TFontMasters& masters = font->FontMasters();
  ASSERT_EQ(masters.Count(), 1);
  // The bytes are taken before the first compile and compared twice, once after the syntax check
  // and the failing compile together and once after the compile that succeeds.
  const std::vector<uint8_t> before = test::FontBytes(*font);
  // The location wght 700 is written as @bold and as a literal, in the tables and in the kern
  // feature, so the compile has to recognise it as one place. The rule for "b" even gives it two
  // values, -20 and then -30; the later one is what the shaping below shows.
  const std::string text =
      "languagesystem DFLT dflt;\nlocationDef wght=700u @bold;\n"
      "table hhea { Ascender (800 @bold:820); } hhea;\ntable OS/2 { XHeight (500 wght=700u:540); } OS/2;\n"
      "feature kern { pos a <0 0 (wght=900u:80 30) 0>; pos b (@bold:-20 wght=700u:-30 -10); } kern;\n";
  TOpenTypeCompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  compiler.SyntaxCheckFeatureSet(TOpenTypeCompilerType::dcFEA, text);
  EXPECT_EQ(compiler.Status(), TCompileStatus::csSucceeded);
  EXPECT_TRUE(compiler.FontChanges().Empty());
  // The faulty block is added at the end, so the tables and locations before it have been read by
  // the time the compile fails. An empty record afterwards means that the collected changes were
  // discarded.
  compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, text + "feature kern { pos a x; } kern;\n");
  EXPECT_EQ(compiler.Status(), TCompileStatus::csFailed);
  EXPECT_TRUE(compiler.FontChanges().Empty());
  EXPECT_EQ(test::FontBytes(*font), before);
  std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(TOpenTypeCompilerType::dcFEA, text);
  ASSERT_EQ(compiler.Status(), TCompileStatus::csSucceeded);
  EXPECT_EQ(test::FontBytes(*font), before);
  // One master for wght 700 (named and literal alike), one for 900.
  ASSERT_EQ(compiler.FontChanges().AddedMasters().size(), 2u);

  // The record is applied before the features are assigned. The compiled values belong to the new
  // masters, so these have to be part of the font when the values arrive.
  compiler.FontChanges().Apply(*font);
  font->FeatureSet().AssignVL14(*set);
  set.reset();
  ASSERT_EQ(masters.Count(), 3);
  TFontMaster* bold = nullptr;
  // The master added for wght 700 is found by the name from its locationDef. It carries the values
  // of both tables, although the x-height was given with the literal location.
  ASSERT_TRUE(masters.FindByName("bold", bold));
  EXPECT_FLOAT_EQ(bold->Coordinates().Get(0), 700);
  EXPECT_EQ(bold->MetricsEx().Ascender(), 820);
  EXPECT_EQ(bold->Metrics().f_xhgt, 540);
  EXPECT_EQ(masters.DefaultMaster()->MetricsEx().Ascender(), 800);
  // The master for 900 was recorded second and so stands last. No locationDef names its location,
  // yet it must have a name once it is in the font.
  TFontMaster& black = masters.Items(2);
  EXPECT_FLOAT_EQ(black.Coordinates().Get(0), 900);
  EXPECT_FALSE(black.Name().empty());
  EXPECT_EQ(black.MetricsEx().Ascender(), 800);
  // A second apply of the same record adds nothing.
  compiler.FontChanges().Apply(*font);
  EXPECT_EQ(masters.Count(), 3);

  int sanitized = -1;
  const std::string compiled = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  // Collects the x-height and shaping lines of the three weights and drops the other metrics. The
  // advance of "a" gains 30 at 400 and 80 at 900; 700 lies three fifths of the way between, so it
  // gains 30 + 0.6 * 50 = 60. With a width of 500 that gives 530, 560 and 580. For "b" it is 500 -
  // 10 = 490, then 500 - 30 = 470 at 700, and 490 again at 900.
  std::string metrics;
  for (const std::string& line :
       testing::RunOracle("featurelang/oracle/fea_tables.py", {"metrics", compiled, "ab", "wght=400", "wght=700", "wght=900"})
           .Lines())
    if (line.find(" OS/2 sxHeight ") != std::string::npos || line.find(" shape ") != std::string::npos)
      metrics += line + "\n";
  // (The hhea ascender has no variation in the font format: the model holds
  // it per master, the exported font its default.) The master at 900 took
  // the default's metrics; there "b" has no value of its own, and its 700
  // value reaches no further.
  EXPECT_EQ(metrics,
            "wght=400 OS/2 sxHeight 500\nwght=400 shape ab: [a=0+530|b=1+490]\n"
            "wght=700 OS/2 sxHeight 540\nwght=700 shape ab: [a=0+560|b=1+470]\n"
            "wght=900 OS/2 sxHeight 500\nwght=900 shape ab: [a=0+580|b=1+490]\n");
}

// The layout of real fonts written as feature text (fea_from_font.py, which
// writes every lookup of these two): the reference compiler and ours each
// build it into the font stripped of its layout, and both shape every text
// of the corpus (the fonts' characters by script, Latin, Greek, Cyrillic
// and mark samples) as the original does, glyphs, clusters and positions.
TEST(FEAFeatures, RealLayoutShapesAsTheOriginal) {
  TGarbageCollector::SetActive(false);
  // Both fonts are read from their system folders and have to be installed there; if one is
  // missing, the preparation below fails and the test with it.
  for (const char* original :
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"}) {
    // The checks in the loop are the same for both fonts, so the trace adds the font's path to a
    // failure.
    SCOPED_TRACE(original);
    testing::TTempFolder home{"vc-fea-real-home"};
    testing::TTempFolder out{"vc-fea-real-out"};
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    const testing::TOracleResult prepared =
        testing::RunOracle("featurelang/oracle/fea_from_font.py", {"prepare", original, "0", out.Path()});
    ASSERT_EQ(prepared.Status, 0) << prepared.Output;
    // A lookup the script could not write would be absent from the feature text, and a difference
    // in shaping would then say nothing about the compilers. So the count of skipped lookups has
    // to be 0.
    EXPECT_NE(prepared.Output.find(" written, 0 skipped\n"), std::string::npos) << prepared.Output;
    std::ifstream in(out.Path() + "/layout.fea");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The compile goes into the font without its layout, so what the exported font shapes with can
    // only come from the feature text.
    test::TOpenedFont font(out.Path() + "/stripped.ttf");
    TFEACompiler compiler(&font->FeatureSet());
    compiler.FontContainer = font.get();
    test::TMessageCapture capture;
    compiler.Output().SetOnMessage(capture.Handler());
    std::unique_ptr<TOpenTypeFeatureSet> result = compiler.CompileFeatureSet(text);
    ASSERT_EQ(compiler.CompileStatus(), TCompileStatus::csSucceeded) << test::FEAReports(capture);
    // Changes to the font itself are kept apart from the feature set, so they are applied in a
    // step of their own before the features are assigned.
    compiler.FontChanges().Apply(*font);
    font->FeatureSet().AssignVL14(*result);
    result.reset();
    int sanitized = -1;
    const std::string ours = test::ExportAndSanitize(*font, out.Path(), sanitized);
    EXPECT_EQ(sanitized, 0);
    // Two fonts are held against the original: the reference compiler's and ours. If both differ,
    // the written text is the likely cause; if just "compiled.ttf" does, it is our compiler.
    EXPECT_EQ(testing::RunOracle("featurelang/oracle/fea_from_font.py",
                                 {"shape", out.Path(), original, out.Path() + "/fealib.ttf", ours})
                  .Output,
              "fealib.ttf SAME\ncompiled.ttf SAME\n");
  }
}

// The aalt alternates per glyph as sorted sets, in glyph order, as
// fea_from_font.py prints them: "GLYPH: ALT ALT ...".
std::string AaltAlternates(TOpenTypeFeatureSet& aSet, TFontContainer& aFont) {
  // One set per glyph, addressed by glyph index, so the sizes have to agree: the feature set must
  // have been compiled against aFont. The sets sort the names and drop repeated ones.
  std::vector<std::set<std::string>> alternates(static_cast<size_t>(aFont.Count()));
  // The same aalt lookup is usually reached from several language systems; the set makes sure that
  // it is read once. Its order by address does not matter, because the results go into sorted
  // sets.
  std::set<const TAbstractFeatureSetLookup*> lookups;
  for (TOpenTypeFeatureScript* script : aSet.Scripts())
    script->ForEachLanguage([&](TOpenTypeFeatureLanguage* aLanguage) {
      for (int32_t f = 0; f < aLanguage->Features().Count(); ++f)
        if (OTTagToUnicodeText(aLanguage->Features()[f]->Tag().Signature) == "aalt")
          for (int32_t l = 0; l < aLanguage->Features()[f]->Lookups().Count(); ++l)
            lookups.insert(aLanguage->Features()[f]->Lookups()[l]);
    });
  for (const TAbstractFeatureSetLookup* lookup : lookups)
    for (int32_t s = 0; s < lookup->SubTables().Count(); ++s)
      if (auto* simple = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(lookup->SubTables()[s]))
        for (TGSUBSimpleItem* item : simple->Items()) {
          // A single rule pairs the glyphs of its two classes; an alternate
          // rule has one glyph and a class for each alternate.
          const TGlyphClass* in = item->Input()[0];
          // The kind of lookup decides how an item is read, and anything that is not an alternate
          // lookup is read as a single substitution.
          const bool single = lookup->GetLookupKind() != lkGSUBAlternate;
          // In a single rule input and output go together by position: "[a b] > [x y]" gives a: x
          // and b: y. This needs an output glyph at each position of the input class. In an
          // alternate rule the glyphs of each output class are added to the input glyph's set.
          for (int32_t g = 0; g < in->Glyphs().Count(); ++g) {
            std::set<std::string>& set = alternates[static_cast<size_t>(in->Glyphs()[g]->GlyphIndex())];
            if (single) set.insert(item->Output()[0]->Glyphs()[g]->Name());
            else
              for (int32_t c = 0; c < item->Output().Count(); ++c)
                for (int32_t a = 0; a < item->Output()[c]->Glyphs().Count(); ++a)
                  set.insert(item->Output()[c]->Glyphs()[a]->Name());
          }
        }
  std::string text;
  // Going by index and not by name gives the glyph order that the reference text has. Glyphs
  // without alternates get no line, which the comparison by position relies on.
  for (int32_t g = 0; g < aFont.Count(); ++g) {
    const std::set<std::string>& set = alternates[static_cast<size_t>(g)];
    if (set.empty()) continue;
    text += aFont.Items(g)->Name() + ":";
    for (const std::string& name : set) text += " " + name;
    text += "\n";
  }
  return text;
}

// A CJK font's substitutions written as feature text with an aalt block
// over its single and alternate features (fea_from_font.py --aalt): our
// aalt alternates per glyph are the reference compiler's, as sets.
TEST(FEAFeatures, CJKAaltMatchesReferenceCompiler) {
  TGarbageCollector::SetActive(false);
  testing::TTempFolder out{"vc-fea-cjk-out"};
  // The last argument lists the features that the written aalt block draws on. The script puts its
  // files into the temporary folder: the glyph names, the feature text and the reference
  // compiler's alternates are read from there below.
  const testing::TOracleResult prepared = testing::RunOracle(
      "featurelang/oracle/fea_from_font.py",
      {"prepare", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "0", out.Path(), "--aalt",
       "locl,vert,vrt2,jp78,jp83,jp90,fwid,hwid,pwid,ruby,nlck,hist"});
  ASSERT_EQ(prepared.Status, 0) << prepared.Output;
  EXPECT_NE(prepared.Output.find(" written, 0 skipped\n"), std::string::npos) << prepared.Output;
  // Reads a whole file from the output folder. A file that cannot be opened gives an empty string,
  // which is why the names and the reference text are checked for content before they are used.
  const auto read = [&](const std::string& aName) {
    std::ifstream in(out.Path() + "/" + aName);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // A font of the CJK font's glyph names (outlines play no part).
  std::vector<std::string> names;
  std::istringstream order(read("glyphs.txt"));
  for (std::string line; std::getline(order, line);) names.push_back(line);
  // Guards against a list that is missing or cut short, since the rest of the test would then run
  // on a font with the wrong glyphs.
  ASSERT_GT(names.size(), 60000u);
  test::TTestFont font(static_cast<int>(names.size()));
  font->BeginUpdate();
  // The name at position g goes to glyph g, so glyph indexes follow the prepared font. The feature
  // text refers to glyphs by these names, and the lines of the result are put in order by these
  // indexes.
  for (size_t g = 0; g < names.size(); ++g) font->Items(static_cast<int32_t>(g))->SetName(names[g]);
  font->EndUpdate(false);
  TFEACompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  std::unique_ptr<TOpenTypeFeatureSet> result = compiler.CompileFeatureSet(read("layout.fea"));
  // The messages for a font of this size can be very long, so a failure prints just their first
  // 2000 characters.
  ASSERT_EQ(compiler.CompileStatus(), TCompileStatus::csSucceeded) << test::FEAReports(capture).substr(0, 2000);
  const std::string theirs = read("fealib-aalt.txt");
  // Two empty texts would compare as equal, so the reference must hold something.
  ASSERT_FALSE(theirs.empty());
  // Reads the compiled set directly; this test neither assigns it to the font nor exports
  // anything.
  const std::string ours = AaltAlternates(*result, *font);
  // The lines that differ (the texts run to thousands of lines).
  const auto lines = [](const std::string& aText) {
    std::vector<std::string> out;
    std::istringstream in(aText);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  // The reference keeps a glyph that some feature maps to itself among its
  // alternates; such a rule is useless and ours drops it (with a hint).
  std::vector<std::string> reference;
  // Rewrites each reference line without the glyph itself. From "a: a a.alt" the first word "a:"
  // loses its colon and "a: a.alt" is kept; "a: a" has nothing left and is dropped, just as our
  // text has no line for such a glyph.
  for (const std::string& line : lines(theirs)) {
    std::istringstream words(line);
    std::string glyph, word, kept;
    words >> glyph;
    glyph.pop_back();
    while (words >> word)
      if (word != glyph) kept += " " + word;
    if (!kept.empty()) reference.push_back(glyph + ":" + kept);
  }
  const std::vector<std::string> mine = lines(ours);
  std::string differences;
  // Compares both lists line by line up to the longer one, with "-" for a line that one side
  // lacks, and stops after five differences. A line missing on one side shifts those after it, so
  // the first pair shown is the one to look at.
  for (size_t i = 0, shown = 0; i < std::max(mine.size(), reference.size()) && shown < 5; ++i) {
    const std::string a = i < mine.size() ? mine[i] : "-", b = i < reference.size() ? reference[i] : "-";
    // The comma makes counting the difference part of the same condition as recording it.
    if (a != b) differences += "ours " + a + "\nref  " + b + "\n", ++shown;
  }
  EXPECT_EQ(differences, "");
  // Tells at once whether lines are missing or merely differ, which the five pairs above may not
  // show.
  EXPECT_EQ(mine.size(), reference.size());
}

}  // namespace
}  // namespace vc
