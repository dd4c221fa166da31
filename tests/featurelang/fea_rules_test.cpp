// The rule statements of feature files compiled from text into the glyph
// set font, inside lookup blocks: each case compares a dump of the
// compiled lookups (their subtables and rules, values at the default
// master) and the glyph anchors with the messages and their positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "featurelang/fea/fea_compiler.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_featureset_scripts.h"
#include "runtime/utils_garbagecollector.h"
#include "support/fea_harness.h"
#include "support/export_check.h"
#include "support/oracle.h"
#include "support/otlfd_fixture.h"
#include "support/temp_folder.h"
#include "variation/font_masters.h"
#include "variation/variation_axis.h"

namespace vc {
namespace {

// The brackets keep class borders visible, so one class of two glyphs, "[a b]", differs from two
// classes in a row, "[a] [b]".
std::string Glyphs(const TGlyphClass* aClass) { return "[" + test::ClassGlyphs(aClass) + "]"; }

// An empty list gives an empty string. That is why a context rule without backtrack starts with
// three spaces in the expected dumps: two of indent and one before the bar.
std::string Classes(const TGlyphClassReferenceList& aList) {
  std::string out;
  for (int32_t i = 0; i < aList.Count(); ++i) out += (i ? " " : "") + Glyphs(aList[i]);
  return out;
}

// Prints x placement, y placement, x advance and y advance, the order used in feature text. The
// default master comes first without a name, and the other masters follow with theirs, so "<0 0 30
// 0> Black<0 0 80 0>" is 30 at the default and 80 at Black.
std::string Value(const TGPOSValueLayers& aLayers) {
  const TGPOSValueLayerMasterPrimary* layer = aLayers.DefaultMaster();
  // No default layer is shown as an empty pair of brackets, which keeps it distinct from a record
  // of four zeros.
  if (!layer) return "<>";
  const TOTGPOSValue& v = layer->Value();
  std::string out = "<" + std::to_string(v.XPlacement()) + " " + std::to_string(v.YPlacement()) + " " +
                    std::to_string(v.XAdvance()) + " " + std::to_string(v.YAdvance()) + ">";
  for (int i = 0; i < aLayers.Count(); ++i) {
    // The default layer is recognised by address, not by its numbers, since another master may
    // hold the same values and must still be printed.
    if (&aLayers[i] == layer) continue;
    const TOTGPOSValue& other = aLayers[i].Value();
    // A master recorded for a location that has none yet is unnamed, so its record follows a bare
    // space: "<0 0 30 0> <0 0 80 0>".
    out += " " + aLayers[i].Master()->Name() + "<" + std::to_string(other.XPlacement()) + " " +
           std::to_string(other.YPlacement()) + " " + std::to_string(other.XAdvance()) + " " +
           std::to_string(other.YAdvance()) + ">";
  }
  return out;
}

// Gives each nested lookup call as name and sequence index, in stored order. For "a' 10 b' 20 c"
// that is SingleAdjustment1@0 SingleAdjustment1@1: one lookup called at two input positions.
std::string Actions(const TContextRule& aRule) {
  std::string out;
  for (int32_t i = 0; i < aRule.SubstTables().Count(); ++i) {
    const TContextSubstTable* call = aRule.SubstTables()[i];
    // Lookups generated for inline rules carry a marker prefix in their names. Removing it here
    // and in Dump() lets a call be matched with the lookup it refers to.
    out += " " + TFEAParser::StripTempPrefix(call->Table()->Name()) + "@" + std::to_string(call->Sequence());
  }
  return out;
}

// Backtrack, input and lookahead are printed as stored, and the backtrack is stored nearest glyph
// first: "x y a'" shows as [y] [x] | [a]. An ignore rule has no actions and ends with the bare
// colon.
std::string Rule(const TContextRule& aRule) {
  return Classes(aRule.BackTrack()) + " | " + Classes(aRule.Input()) + " | " + Classes(aRule.LookAhead()) + " :" +
         Actions(aRule);
}

// Finds the subtable's kind by trying casts in turn; the first that fits wins, so a new kind
// derived from one listed here needs its branch above its base. A kind without a branch gives an
// empty string, leaving just the lookup's header line in the dump.
std::string Sub(TAbstractFeatureSetLookupSub* aSub) {
  std::string out;
  if (auto* singles = dynamic_cast<TGPOSSingleLookupSub*>(aSub)) {
    for (TGPOSSingle* item : singles->Items()) out += "  " + Glyphs(item->GlyphClass()) + " " + Value(item->Layers()) + "\n";
  } else if (auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(aSub)) {
    // The " glyphs" suffix marks a subtable stored as glyph pairs rather than class pairs. It is
    // how the dump shows the effect of "enum pos", whose glyph columns would otherwise look like
    // those of a plain class pair.
    for (TGPOSPair* pair : pairs->Items())
      out += "  " + Glyphs(pair->ClassFirst()) + " " + Glyphs(pair->ClassSecond()) + " " + Value(pair->LayersFirst()) +
             " " + Value(pair->LayersSecond()) + (pairs->PairPosFormat1() ? " glyphs" : "") + "\n";
  } else if (auto* cursive = dynamic_cast<TGPOSCursiveLookupSub*>(aSub)) {
    // The marks side holds the glyphs with an entry anchor, the bases side those with an exit
    // anchor. The shared cursive class has the id -1 and is left unnamed; a lookup that needed a
    // class of its own shows it, as in "@Cursive_2".
    out += "  entry " + Classes(cursive->Marks()) + " exit " + Classes(cursive->Bases()) +
           (cursive->AnchorClass()->Id() == -1 ? "" : " @" + cursive->AnchorClass()->Name()) + "\n";
  } else if (auto* marks = dynamic_cast<TGPOSMarkToXXXLookupSub*>(aSub)) {
    out += " ";
    // A mark subtable can serve several anchor classes, so each class of marks is printed with the
    // anchor class it attaches by, ahead of the bases they share.
    for (TMarkBaseSetAnchorPair* pair : marks->Pairs())
      out += " " + Glyphs(pair->MarkClass()) + "@" + pair->AnchorClass()->Name();
    out += " bases " + Classes(marks->Bases()) + "\n";
  } else if (auto* simple = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aSub)) {
    // One format covers single, ligature, multiple and alternate substitutions. Since "[a] >
    // [a.alt] [a.sc]" could be a sequence or a choice, the suffix " alt" marks the choice. A
    // deletion has nothing after the arrow.
    for (TGSUBSimpleItem* item : simple->Items())
      out += "  " + Classes(item->Input()) + " > " + Classes(item->Output()) +
             (item->Flags().Contains(TGSUBSimpleItemFlag::sifMarkedAsAlternate) ? " alt" : "") + "\n";
  } else if (auto* context = dynamic_cast<TAbstractContextBaseLookupSub*>(aSub)) {
    for (TContextRule* rule : context->Rules()) out += "  " + Rule(*rule) + "\n";
  } else if (auto* reverse = dynamic_cast<TGSUBRevChainingContextLookupSub*>(aSub)) {
    // A reverse chaining subtable holds a single rule, so there is no list to walk as in the
    // branch above.
    out += "  " + Rule(reverse->Rule()) + "\n";
  }
  return out;
}

// The glyphs the cases give anchors.
const char* const kAnchorGlyphs[] = {"a", "b", "c", "f_i", "gravemark", "acutemark"};

// Lookups are printed in the set's order, then the anchors glyph by glyph. The anchor part covers
// just the names in kAnchorGlyphs, so a case that anchors another glyph has to add it there or the
// anchor goes unnoticed.
std::string Dump(TOpenTypeFeatureSet& aSet) {
  std::string out;
  for (TAbstractFeatureSetLookup* lookup : aSet.Lookups()) {
    out += TFEAParser::StripTempPrefix(lookup->Name()) + " " + lookup->LookupTypeDescription() + "\n";
    for (int32_t s = 0; s < lookup->SubTables().Count(); ++s) {
      // The separator shows where one subtable ends, so rules moving from one subtable to another
      // change the dump even when the rules themselves stay the same.
      if (s) out += "  --\n";
      out += Sub(lookup->SubTables()[s]);
    }
  }
  // Cursive anchor classes are not part of List() and have to be appended. The vector is a local
  // copy, so this leaves the set untouched. Its order also decides the order of a glyph's anchor
  // lines.
  std::vector<TAnchorClass*> classes = aSet.AnchorClasses().List();
  for (int i = 0; i < aSet.AnchorClasses().CursiveCount(); ++i) classes.push_back(aSet.AnchorClasses().CursiveClass(i));
  TFontContainer& font = *aSet.FontContainer();
  for (const char* name : kAnchorGlyphs) {
    TGlyphContainer* glyph = nullptr;
    if (!font.GlyphByName(name, glyph)) continue;
    for (TAnchorClass* anchorClass : classes)
      for (bool mark : {true, false}) {
        // The mark side is looked up first, so Mark comes before Base and, for cursive classes,
        // Entry before Exit.
        const TVarAnchorSet* set = aSet.Anchors().FindAnchorSet(glyph, anchorClass, mark);
        if (!set || !set->AnchorsLayers().DefaultMaster()) continue;
        const TVarAnchorLayers& layers = set->AnchorsLayers();
        out += std::string("anchor ") + name + " " + set->AnchorClassTypeName() + " " + anchorClass->Name() + ":";
        for (int l = 0; l < layers.Count(); ++l) {
          const TVarAnchorLayerPrimary& layer = layers.Items(l);
          // Layers keep their stored order, which need not start with the default one; the default
          // is the layer printed without a name. "Black: 10,30 20,40" means 10,30 at Black and
          // 20,40 at the default.
          if (&layer != layers.DefaultMaster()) out += " " + layer.Master()->Name() + ":";
          for (int i = 0; i < layer.Anchors().Count(); ++i) {
            const TOTGPOSAnchor& anchor = layer.Anchors()[i];
            // A ligature has one anchor per component, and a component without one must stay
            // visible or the later anchors would seem to move forward. With an anchor on the
            // second component alone, f_i prints "null 300,700".
            out += anchor.IsNULL() ? std::string(" null")
                                   : " " + std::to_string(anchor.XCoord()) + "," + std::to_string(anchor.YCoord());
          }
        }
        out += "\n";
      }
  }
  return out;
}

// The outcome is kept as plain text and a status, so it stays usable after the font and compiler
// that produced it are destroyed at the end of Compile().
struct TRun {
  TCompileStatus Status;
  std::string Dump;
  std::string Reports;
};


// Opens a new font for every call, so anchors, classes and lookups made by one case cannot reach
// the next.
TRun Compile(const std::string& aText, bool aMissingIsWarning = false, bool aVariable = false) {
  test::TOpenedFont font;
  // The axis and its masters must exist before compiling, because locations such as wght=900u are
  // matched against them while the text is read.
  if (aVariable) test::MakeWeightVariable(*font);
  TFEACompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  test::TMessageCapture capture;
  // The handler goes in before the compile starts; messages sent earlier would be missing from the
  // reports.
  compiler.Output().SetOnMessage(capture.Handler());
  TOTLFCompilerOptions options = kDefaultOTLFCompilerOptions;
  if (aMissingIsWarning) options.Include(TOTLFCompilerOption::loMissingGlyphIsWarning);
  compiler.SetOptions(options);
  std::unique_ptr<TOpenTypeFeatureSet> set = compiler.CompileFeatureSet(aText);
  // The dump is taken while the font is still alive, since it looks glyphs up in it. No returned
  // set gives an empty dump.
  TRun run{compiler.CompileStatus(), set ? Dump(*set) : std::string(), test::FEAReports(capture)};
  return run;
}

// An empty Dump also fits a compile that succeeds but makes nothing to print, for example a text
// of definitions alone. The "[Error]" line in Reports is what tells the two apart.
struct TCase {
  const char* Text;
  const char* Dump;  // empty when the compile failed
  const char* Reports;
};

// The lines of the reports that are not about unreferenced lookups and
// classes (every case's block stands alone).
std::string Relevant(const std::string& aReports) {
  std::string out;
  size_t start = 0;
  while (start < aReports.size()) {
    const size_t end = aReports.find('\n', start);
    // The newline stays with its line, so the lines that are kept join up again exactly as they
    // were reported.
    const std::string line = aReports.substr(start, end - start + 1);
    // The match is on the wording, whatever the level, so hints and warnings are filtered alike.
    // "Unreferenced named anchor" and "Unreferenced named value record" do not match and remain
    // part of what a case expects.
    if (line.find("Unreferenced lookup") == std::string::npos && line.find("Unreferenced glyph class") == std::string::npos &&
        line.find("Unreferenced class") == std::string::npos)
      out += line;
    start = end + 1;
  }
  return out;
}

void RunCases(const std::vector<TCase>& aCases, bool aMissingIsWarning = false, bool aVariable = false) {
  for (const TCase& c : aCases) {
    const TRun run = Compile(c.Text, aMissingIsWarning, aVariable);
    // A failed compile is compared as an empty dump, so leftovers of a partial result cannot
    // decide a case.
    EXPECT_EQ(run.Status == TCompileStatus::csFailed ? std::string() : run.Dump, c.Dump) << c.Text;
    EXPECT_EQ(Relevant(run.Reports), c.Reports) << c.Text;
  }
}

// A lone number is an x advance: 50 becomes <0 0 50 0>. With two glyphs it goes to the first one
// and the second gets zeros. "lookup L { " takes eleven columns, so "pos" stands at 12, and in
// "pos a 10 b" the warning at 21 points at the "b" that has no value.
TEST(FEARules, Positioning) {
  RunCases({
      {"lookup L { pos a 50; position b <-10 0 20 0>; } L;",
       "L SingleAdjustment\n"
       "  [a] <0 0 50 0>\n"
       "  [b] <-10 0 20 0>\n",
       ""},
      {"@x = [c d]; lookup L { pos a b -30; pos [a b] @x <0 0 5 0>; } L;",
       "L PairAdjustment\n"
       "  [a] [b] <0 0 -30 0> <0 0 0 0>\n"
       "  [a b] [c d] <0 0 5 0> <0 0 0 0>\n",
       "[Warning] (1: 37): Class overlap detected in first of pair \"@CG__a\", \"a\"\n"},
      {"lookup L { pos a b -30; pos [a b] @x <0 0 5 0>; } L;",
       "",
       "[Error] (1: 36): Syntax error: Class \"x\" not found\n"},
      {"lookup L { pos a <0 0 10 0> b <0 0 20 0>; } L;",
       "L PairAdjustment\n"
       "  [a] [b] <0 0 10 0> <0 0 20 0>\n",
       ""},
      {"lookup L { pos a 10 b; } L;",
       "L PairAdjustment\n"
       "  [a] [b] <0 0 10 0> <0 0 0 0>\n",
       "[Warning] (1: 21): Missing second valuerecord\n"},
      {"lookup L { pos a b c 10; } L;",
       "",
       "[Error] (1: 22): Syntax error: Unexpected \"10\"\n"},
      {"lookup L { pos [a b [c]; } L;",
       "",
       "[Error] (1: 21): Syntax error: Glyph \"[\" not found\n"},
      {"lookup L { enum pos [a b] c -10; } L;",
       "L PairAdjustment\n"
       "  [a b] [c] <0 0 -10 0> <0 0 0 0> glyphs\n",
       ""},
      {"lookup L { enum sub a by b; } L;",
       "",
       "[Error] (1: 17): Syntax error: Unexpected keyword \"sub\"\n"},
      {"lookup L { pos NULL 10; } L;",
       "",
       "[Error] (1: 16): Syntax error: Unexpected keyword \"NULL\"\n"},
      {"lookup L { pos [a a] 10; } L;",
       "",
       "[Error] (1: 16): Syntax error: Class does not contain unique glyphs, duplicates are not allowed: a\n"},
  });
}

// A NULL side leaves the glyph out of that side, so f_i with two NULLs appears nowhere. M gives
// "a" 11,21 against L's 10,20 and gets Cursive_2, N repeats L's numbers and shares its class, and
// O gives "b" 9,9 against 7,8 and gets Cursive_3. In a mark subtable a mark glyph has one class,
// so gravemark in both TOP and BOT forces a second subtable.
TEST(FEARules, CursiveAndMarkAttachment) {
  RunCases({
      {"lookup L { pos cursive a <anchor 10 20> <anchor NULL>; pos cursive [b c] <anchor NULL> <anchor 30 40>; "
       "pos cursive f_i <anchor NULL> <anchor NULL>; } L;",
       "L CursiveAttachment\n"
       "  entry [a] exit [b c]\n"
       "anchor a Entry Cursive: 10,20\n"
       "anchor b Exit Cursive: 30,40\n"
       "anchor c Exit Cursive: 30,40\n",
       ""},
      // Lookups giving a glyph different anchors keep theirs apart; one that
      // agrees with an earlier lookup shares its anchors.
      {"lookup L { pos cursive a <anchor 10 20> <anchor 50 60>; } L;\n"
       "lookup M { pos cursive a <anchor 11 21> <anchor NULL>; pos cursive b <anchor NULL> <anchor 7 8>; } M;\n"
       "lookup N { pos cursive a <anchor 10 20> <anchor 50 60>; pos cursive b <anchor NULL> <anchor 7 8>; } N;\n"
       "lookup O { pos cursive b <anchor 1 1> <anchor 9 9>; } O;",
       "L CursiveAttachment\n"
       "  entry [a] exit [a]\n"
       "M CursiveAttachment\n"
       "  entry [a] exit [b] @Cursive_2\n"
       "N CursiveAttachment\n"
       "  entry [a] exit [a] [b]\n"
       "O CursiveAttachment\n"
       "  entry [b] exit [b] @Cursive_3\n"
       "anchor a Entry Cursive: 10,20\n"
       "anchor a Exit Cursive: 50,60\n"
       "anchor a Entry Cursive_2: 11,21\n"
       "anchor b Exit Cursive: 7,8\n"
       "anchor b Exit Cursive_2: 7,8\n"
       "anchor b Entry Cursive_3: 1,1\n"
       "anchor b Exit Cursive_3: 9,9\n",
       ""},
      {"markClass [gravemark] <anchor 100 500> @TOP;\n"
       "lookup L { pos base [a b] <anchor 250 600> mark @TOP; pos base c <anchor 1 2> mark @TOP <anchor 1 2> mark @TOP; } L;",
       "L MarkToBase\n"
       "  [gravemark]@TOP bases [a] [b] [c]\n"
       "anchor a Base TOP: 250,600\n"
       "anchor b Base TOP: 250,600\n"
       "anchor c Base TOP: 1,2\n"
       "anchor gravemark Mark TOP: 100,500\n",
       ""},
      {"markClass gravemark <anchor 0 500> @TOP; markClass [gravemark acutemark] <anchor 0 500> @BOT;\n"
       "lookup L { pos base a <anchor 1 1> mark @TOP; pos base b <anchor 2 2> mark @BOT; } L;",
       "L MarkToBase\n"
       "  [gravemark]@TOP bases [a]\n"
       "  --\n"
       "  [gravemark acutemark]@BOT bases [b]\n"
       "anchor a Base TOP: 1,1\n"
       "anchor b Base BOT: 2,2\n"
       "anchor gravemark Mark TOP: 0,500\n"
       "anchor gravemark Mark BOT: 0,500\n"
       "anchor acutemark Mark BOT: 0,500\n",
       "[Hint] (2: 56): A new subtable has been started\n"},
      {"markClass gravemark <anchor 0 500> @TOP;\n"
       "lookup L { pos ligature f_i ligComponent <anchor 300 700> mark @TOP ligComponent ligComponent; } L;",
       "L MarkToLigature\n"
       "  [gravemark]@TOP bases [f_i]\n"
       "anchor f_i Base TOP: null 300,700\n"
       "anchor gravemark Mark TOP: 0,500\n",
       "[Warning] (2: 29): Missing anchor points on the first component glyph\n"},
      {"markClass gravemark <anchor 0 500> @TOP;\n"
       "lookup L { pos ligature f_i <anchor 100 700> mark @TOP ligComponent <anchor 300 710> mark @TOP; } L;",
       "L MarkToLigature\n"
       "  [gravemark]@TOP bases [f_i]\n"
       "anchor f_i Base TOP: 100,700 300,710\n"
       "anchor gravemark Mark TOP: 0,500\n",
       ""},
      {"markClass gravemark <anchor 0 500> @TOP;\n"
       "lookup L { pos mark acutemark <anchor 0 800> mark @TOP; } L;",
       "L MarkToMark\n"
       "  [gravemark]@TOP bases [acutemark]\n"
       "anchor gravemark Mark TOP: 0,500\n"
       "anchor acutemark Base TOP: 0,800\n",
       ""},
      {"markClass gravemark <anchor 0 500> @TOP; markClass gravemark <anchor 0 500> @TOP;\n"
       "markClass gravemark <anchor 0 510> @TOP;",
       "anchor gravemark Mark TOP: 0,510\n",
       "[Warning] (1: 78): duplicate anchor point \"TOP\" for glyph \"gravemark\"\n"
       "[Warning] (2: 37): overriding anchor point \"TOP\" for glyph \"gravemark\"\n"},
      {"lookup L { pos base a <anchor 1 1> mark @NONE; } L;",
       "",
       "[Error] (1: 42): Syntax error: Class \"NONE\" not found\n"},
      {"markClass gravemark <anchor 0 500> @TOP;\nlookup L { pos base a <anchor 1 1> @TOP; } L;",
       "",
       "[Error] (2: 36): Syntax error: \"mark\" expected but \"@\" found\n"},
      {"markClass gravemark <anchor 0 500> @TOP;\nlookup L { pos base [a a] <anchor 1 1> mark @TOP; } L;",
       "L MarkToBase\n"
       "  [gravemark]@TOP bases [a]\n"
       "anchor a Base TOP: 1,1\n"
       "anchor gravemark Mark TOP: 0,500\n",
       "[Warning] (2: 21): Class does not contain unique glyphs, duplicates are not allowed: a\n"},
      {"lookup L { pos sideways a 10; } L;",
       "",
       "[Error] (1: 16): Syntax error: Glyph \"sideways\" not found\n"},
  });
}

// Of two anchor definitions with one name the later wins: T is 10,20, then 30,40, and the mark
// gets 30,40 with a warning. Capital NULL is a keyword while lower-case "null" is looked up as an
// anchor name. A contour point is dropped with a warning, yet its number is still range-checked,
// so 40000 fails.
TEST(FEARules, Anchors) {
  RunCases({
      {"markClass gravemark <anchor 120 -20> @TOP;",
       "anchor gravemark Mark TOP: 120,-20\n",
       ""},
      {"markClass gravemark <anchor NULL> @TOP;",
       "",
       ""},
      {"markClass gravemark <anchor null> @TOP;",
       "",
       "[Error] (1: 29): Syntax error: Named anchor \"null\" not found\n"},
      {"markClass gravemark <anchor 120 -20 contourpoint 5> @TOP;",
       "anchor gravemark Mark TOP: 120,-20\n",
       "[Warning] (1: 37): Anchor format B not supported\n"},
      {"markClass gravemark <anchor 120 -20 contourpoint 40000> @TOP;",
       "",
       "[Warning] (1: 37): Anchor format B not supported\n"
       "[Error] (1: 50): Syntax error: Value out of bounds (-32768..32767)\n"},
      {"markClass gravemark <anchor 120 -20 <device 11 -1> <device 0 0>> @TOP;",
       "",
       "[Error] (1: 37): Syntax error: Anchor format C not supported\n"},
      {"markClass gravemark <anchor 120 -20 <0 0>> @TOP;",
       "",
       "[Error] (1: 37): Syntax error: Failed to parse anchor\n"},
      {"anchorDef TOP;",
       "",
       "[Error] (1: 11): Syntax error: Failed to parse anchor\n"},
      {"anchorDef 10 20 T; anchorDef 30 40 T; markClass gravemark <anchor T> @TOP;",
       "anchor gravemark Mark TOP: 30,40\n",
       "[Warning] (1: 20): Redefining named anchor \"T\"\n"},
      {"anchorDef 10 20 T; anchorDef 1 2 unused; markClass gravemark <anchor T> @TOP;",
       "anchor gravemark Mark TOP: 10,20\n",
       "[Warning] (1: 20): Unreferenced named anchor \"unused\"\n"},
      {"markClass gravemark <anchor 10> @TOP;",
       "",
       "[Error] (1: 31): Syntax error: Unexpected \">\"\n"},
      {"markClass gravemark <anchor (<10 20>) > @TOP;",
       "anchor gravemark Mark TOP: 10,20\n",
       ""},
      {"markClass gravemark <anchor (10) (20)> @TOP;",
       "anchor gravemark Mark TOP: 10,20\n",
       ""},
      {"markClass gravemark <anchor (<10 20>) 30> @TOP;",
       "",
       "[Error] (1: 39): Syntax error: \">\" expected but \"30\" found\n"},
  });
}

// Hexadecimal is accepted as 0x10 or x20, giving 16 and 32. A name is possible just at the start
// of a record: "$kern" there is looked up as a named record, while in a later position it is an
// ignored code that counts as 0. The font has no axis here, so values tied to a location end in an
// error.
TEST(FEARules, ValueRecords) {
  RunCases({
      {"lookup L { pos a < - 10 0 20 0>; } L;",
       "",
       "[Error] (1: 20): Syntax error: Unexpected \"-\"\n"},
      {"lookup L { pos a <0 0 40000 0>; } L;",
       "",
       "[Error] (1: 23): Syntax error: Value out of bounds (-32768..32767)\n"},
      {"lookup L { pos a -32769; } L;",
       "",
       "[Error] (1: 18): Syntax error: Value out of bounds (-32768..32767)\n"},
      {"lookup L { pos a <0 $kern 0 0>; } L;",
       "L SingleAdjustment\n"
       "  [a] <0 0 0 0>\n",
       "[Warning] (1: 21): Ignore unoffical fea code \"$kern\"\n"
       "[Warning] (1: 12): Empty single \"a\"\n"},
      {"lookup L { pos a <$kern 0 0 0>; } L;",
       "",
       "[Error] (1: 19): Syntax error: Named value record \"$kern\" not found\n"},
      {"lookup L { pos a <0x10 x20 0 0>; } L;",
       "L SingleAdjustment\n"
       "  [a] <16 32 0 0>\n",
       ""},
      {"lookup L { pos a (100 <0 0 120 0>); } L;",
       "",
       "[Error] (1: 23): Syntax error: \"Can not set value for default instance twice\" expected but \"<\" found\n"},
      {"lookup L { pos a (30); } L;",
       "L SingleAdjustment\n"
       "  [a] <0 0 30 0>\n",
       ""},
      {"lookup L { pos a <NULL>; } L;",
       "",
       "[Error] (1: 19): Syntax error: Null value record not implemented\n"},
      {"lookup L { pos a <k1>; } L;",
       "",
       "[Error] (1: 19): Syntax error: Named value record \"k1\" not found\n"},
      {"lookup L { pos a <0 0 0 0 <device 12 -1> <device 0 0> <device 0 0> <device 0 0>>; } L;",
       "",
       "[Error] (1: 27): Syntax error: Not supported\n"},
      {"lookup L { pos a <0 0 (wght=900d:80 30) 0>; } L;",
       "",
       "[Warning] (1: 24): Axis wght not found\n"
       "[Error] (1: 24): Syntax error: Variable values need a font with masters\n"},
      {"lookup L { pos a <0 0 (wght=900:80 30) 0>; } L;",
       "",
       "[Warning] (1: 24): Axis wght not found\n"
       "[Error] (1: 29): Syntax error: \"unit suffix\" expected\n"},
      {"locationDef wght=700u @bold; lookup L { pos a (100 @bold:140); } L;",
       "",
       "[Warning] (1: 13): Axis wght not found\n"
       "[Error] (1: 52): Syntax error: Variable values need a font with masters\n"},
      {"lookup L { pos a (100 @bold:140); } L;",
       "",
       "[Error] (1: 24): Syntax error: Location \"bold\" not found\n"},
      {"valueRecordDef <0 0 10 0> k1; valueRecordDef 20 k1; lookup L { pos a <k1>; } L;",
       "L SingleAdjustment\n"
       "  [a] <0 0 20 0>\n",
       "[Warning] (1: 31): Redefining named value record \"k1\"\n"},
      {"valueRecordDef <0 0 10 0> k1; anchorDef 1 2 A1;",
       "",
       "[Warning] (1: 31): Unreferenced named anchor \"A1\"\n"
       "[Warning] (1: 1): Unreferenced named value record \"k1\"\n"},
      {"valueRecordDef <0 0 10 0> k1 lookup L { pos a <k1>; } L;",
       "",
       "[Error] (1: 30): Syntax error: \";\" expected but keyword \"lookup\" found\n"},
  });
}

// The last argument of RunCases gives the font a weight axis for this table. In a group, the value
// with a location goes to that master and the bare one to the default: (wght=900u:80 30) is 80 at
// Black and 30 at the default. A second bare value is refused, as in "30 40".
TEST(FEARules, VariableValuesAndAnchors) {
  RunCases({
      {"lookup L { pos a <0 0 (wght=900u:80 30) 0>; pos b (wght=900u:<1 2 3 4> 5); } L;",
       "L SingleAdjustment\n"
       "  [a] <0 0 30 0> Black<0 0 80 0>\n"
       "  [b] <0 0 5 0> Black<1 2 3 4>\n",
       ""},
      {"locationDef wght=900u @black; lookup L { pos a (100 @black:140); pos b <(@black:7 1) 0 0 0>; } L;",
       "L SingleAdjustment\n"
       "  [a] <0 0 100 0> Black<0 0 140 0>\n"
       "  [b] <1 0 0 0> Black<7 0 0 0>\n",
       ""},
      // A location without a master: one master recorded for it (unnamed
      // until applied), whichever way the location is written.
      {"locationDef wght=700u @semi; lookup L { pos a (wght=700u:80 30); pos b (@semi:5 1); } L;",
       "L SingleAdjustment\n"
       "  [a] <0 0 30 0> <0 0 80 0>\n"
       "  [b] <0 0 1 0> <0 0 5 0>\n",
       ""},
      {"lookup L { pos a (wght=900u:80 wght=900u:90 30 40); } L;",
       "",
       "[Error] (1: 48): Syntax error: \"Can not set value for default instance twice\" expected but \"40\" found\n"},
      {"markClass gravemark <anchor (wght=900u:100 120) 500> @TOP;",
       "anchor gravemark Mark TOP: Black: 100,0 120,500\n",
       ""},
      {"locationDef wght=900u @black; markClass gravemark <anchor (<100 200> @black:<140 210>)> @TOP;\n"
       "lookup L { pos base a <anchor (@black:10 20) (@black:30 40)> mark @TOP; } L;",
       "L MarkToBase\n"
       "  [gravemark]@TOP bases [a]\n"
       "anchor a Base TOP: Black: 10,30 20,40\n"
       "anchor gravemark Mark TOP: 100,200 Black: 140,210\n",
       ""},
      {"lookup L { pos a (wght=900u:70000 30); } L;", "",
       "[Error] (1: 29): Syntax error: Value out of bounds (-32768..32767)\n"},
      {"markClass gravemark <anchor (<100 200>) (5)> @TOP;",
       "",
       "[Error] (1: 41): Syntax error: \">\" expected but \"(\" found\n"},
  }, false, true);
}

// The shape of a rule picks the lookup type: one for one is Single, several to one Ligature, one
// to several or to NULL Multiple, and "from" Alternate. The types may not mix in one block. When
// an input repeats, the first rule stays, so "a by b" followed by "a by c" leaves b.
TEST(FEARules, Substitutions) {
  RunCases({
      {"lookup L { sub a by b; substitute [c d] by [e f]; } L;",
       "L SingleSubstitution\n"
       "  [a] > [b]\n"
       "  [c d] > [e f]\n",
       ""},
      {"lookup L { sub f i by f_i; sub f l by f_l; } L;",
       "L Ligature\n"
       "  [f] [i] > [f_i]\n"
       "  [f] [l] > [f_l]\n",
       ""},
      {"lookup L { sub f_i by f i; sub a by NULL; } L;",
       "L MultipleSubstitution\n"
       "  [f_i] > [f] [i]\n"
       "  [a] > \n",
       "[Hint] (1: 28): Glyph deletion is not recommended\n"},
      {"lookup L { sub a from [a.alt a.sc]; } L;",
       "L Alternate\n"
       "  [a] > [a.alt] [a.sc] alt\n",
       ""},
      {"lookup L { sub b from @bs; } L;",
       "",
       "[Error] (1: 24): Syntax error: Class \"bs\" not found\n"},
      {"@bs = [b.sc c.sc]; lookup L { sub b from @bs; } L;",
       "L Alternate\n"
       "  [b] > [b.sc] [c.sc] alt\n",
       ""},
      {"lookup L { sub a b from [c d]; } L;",
       "",
       "[Error] (1: 20): Syntax error: A single glyph class expected\n"},
      {"lookup L { sub a by b; sub a from [c d]; } L;",
       "",
       "[Error] (1: 40): Syntax error: Lookup type different from previous rules in this lookup block\n"},
      {"lookup L { sub a by b; sub a by c; } L;",
       "L SingleSubstitution\n"
       "  [a] > [b]\n",
       "[Warning] (1: 24): Unreachable entry due to duplicate input: a\n"},
      {"lookup L { sub a bogus; } L;",
       "",
       "[Error] (1: 18): Syntax error: Glyph \"bogus\" not found\n"},
      {"lookup L { sub a 10; } L;",
       "",
       "[Error] (1: 18): Syntax error: Unexpected \"10\"\n"},
  });
  // The option applies to a whole table, so this case needs its own call. A rule that lost a glyph
  // on either side is dropped entirely, and of the three rules just c by d is left.
  RunCases({{"lookup L { sub a by missing; sub missing by b; sub c by d; } L;",
       "L SingleSubstitution\n"
       "  [c] > [d]\n",
       "[Warning] (1: 21): Glyph \"missing\" not found\n"
       "[Warning] (1: 34): Glyph \"missing\" not found\n"}}, true);
}

// The replacement is stored in a generated single substitution lookup, which the dump lists after
// the rule's own and which the rule calls at position 0. Classes map by position, [a b] to [c d]
// being a to c and b to d. Repeating an identical rule adds nothing.
TEST(FEARules, ReverseChaining) {
  RunCases({
      {"lookup L { rsub a' b by c; rsub a' b by c; } L;",
       "L ReverseChainingContext\n"
       "   | [a] | [b] : SingleSubstitution1@0\n"
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [c]\n",
       ""},
      {"lookup L { reversesub x y a' [b c] d by e; } L;",
       "L ReverseChainingContext\n"
       "  [y] [x] | [a] | [b c] [d] : SingleSubstitution1@0\n"
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [e]\n",
       ""},
      {"lookup L { rsub [a b]' by [c d]; } L;",
       "L ReverseChainingContext\n"
       "   | [a b] |  : SingleSubstitution1@0\n"
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a b] > [c d]\n",
       ""},
      {"lookup L { rsub a' by b c; } L;",
       "",
       "[Error] (1: 26): Syntax error: Reverse chaining single substitution can specify only single substitutions\n"},
      {"lookup L { rsub a' b' by c; } L;",
       "",
       "[Error] (1: 21): Syntax error: Reverse chaining single substitution can specify only single substitutions\n"},
      {"lookup S { sub a by b; } S; lookup L { rsub a' lookup S; } L;",
       "",
       "[Error] (1: 48): Syntax error: Reverse chaining single substitution does not support reference to a named lookup\n"},
      {"lookup L { rsub a' b; } L;",
       "",
       "[Error] (1: 21): Syntax error: Missing contextual statement\n"},
      {"lookup L { rsub a by b; } L;",
       "",
       "[Error] (1: 19): Syntax error: \"<contextual>\" expected but keyword \"by\" found\n"},
  });
}

// Marked glyphs are the input, unmarked ones before them the backtrack and those after them the
// lookahead. Inline values or replacements go into a generated lookup that follows the rule's own
// in the dump. In an ignore statement each comma starts another rule, so "a' b, c' d, e f'" gives
// three rules without actions.
TEST(FEARules, ContextualAndIgnore) {
  RunCases({
      {"lookup L { pos a' 10 b' 20 c; } L;",
       "L ChainedContextPositioning\n"
       "   | [a] [b] | [c] : SingleAdjustment1@0 SingleAdjustment1@1\n"
       "SingleAdjustment1 SingleAdjustment\n"
       "  [a] <0 0 10 0>\n"
       "  [b] <0 0 20 0>\n",
       ""},
      {"lookup L { pos x a' <0 0 10 0> b; } L;",
       "L ChainedContextPositioning\n"
       "  [x] | [a] | [b] : SingleAdjustment1@0\n"
       "SingleAdjustment1 SingleAdjustment\n"
       "  [a] <0 0 10 0>\n",
       ""},
      {"lookup L { sub x f' i' by f_i; } L;",
       "L ChainingContext\n"
       "  [x] | [f] [i] |  : Ligature1@0\n"
       "Ligature1 Ligature\n"
       "  [f] [i] > [f_i]\n",
       ""},
      {"lookup L { sub a' b' by c d; } L;",
       "",
       "[Error] (1: 28): Syntax error: Invalid ligature rule replacement\n"},
      {"lookup X { sub a by b; } X; lookup L { sub a' lookup X b' by c; } L;",
       "",
       "[Error] (1: 59): Syntax error: Mixing reference named lookups with in-line is not allowed\n"},
      {"lookup X { sub a by b; } X; lookup L { sub a' by lookup X; } L;",
       "",
       "[Error] (1: 50): Syntax error: Unexpected keyword \"lookup\"\n"},
      {"lookup X { sub a by b; } X; lookup L { sub a' lookup X b' NULL' c' lookup X; } L;",
       "X SingleSubstitution\n"
       "  [a] > [b]\n"
       "L ChainingContext\n"
       "   | [a] [b] [c] |  : X@0 X@3\n",
       ""},
      {"lookup P { pos a 10; } P; lookup L { sub a' lookup P; } L;",
       "",
       "[Error] (1: 52): Syntax error: lookup \"P\" is not GSUB based\n"},
      {"lookup X { sub a by b; } X; lookup L { pos a' lookup X; } L;",
       "",
       "[Error] (1: 54): Syntax error: lookup \"X\" is not GPOS based\n"},
      {"lookup P { pos a 10; } P; lookup L { pos x a' lookup P b; } L;",
       "P SingleAdjustment\n"
       "  [a] <0 0 10 0>\n"
       "L ChainedContextPositioning\n"
       "  [x] | [a] | [b] : P@0\n",
       ""},
      {"lookup L { sub a' b; } L;",
       "",
       "[Error] (1: 20): Syntax error: Missing contextual statements\n"},
      {"lookup L { pos a' b; } L;",
       "",
       "[Error] (1: 20): Syntax error: Missing contextual statements\n"},
      {"lookup L { ignore sub a' b, c' d, e f'; } L;",
       "L ChainingContext\n"
       "   | [a] | [b] :\n"
       "   | [c] | [d] :\n"
       "  [e] | [f] |  :\n",
       ""},
      {"lookup L { ignore pos a' b; } L;",
       "L ChainedContextPositioning\n"
       "   | [a] | [b] :\n",
       ""},
      {"lookup L { ignore pos a' b; sub a' by c; } L;",
       "",
       "[Error] (1: 40): Syntax error: Lookup can not mix GSUB and GPOS\n"},
      {"lookup L { ignore sub a b; } L;",
       "",
       "[Error] (1: 26): Syntax error: \"<contextual>\" expected but \";\" found\n"},
      {"lookup L { ignore lookup a; } L;",
       "",
       "[Error] (1: 19): Syntax error: Unexpected keyword \"lookup\"\n"},
  });
  // A lost element drops the rule instead of widening its context.
  RunCases({{"lookup L { sub a missing' by b; sub a' missing by c; sub a' x by d; } L;",
       "L ChainingContext\n"
       "   | [a] | [x] : SingleSubstitution1@0\n"
       "SingleSubstitution1 SingleSubstitution\n"
       "  [a] > [d]\n",
       "[Warning] (1: 18): Glyph \"missing\" not found\n"
       "[Warning] (1: 40): Glyph \"missing\" not found\n"},
            {"lookup L { ignore sub missing a'; pos a' 10 missing; } L;",
       "",
       "[Warning] (1: 23): Glyph \"missing\" not found\n"
       "[Warning] (1: 45): Glyph \"missing\" not found\n"
       "[Warning] (1: 1): Lookup \"L\" is empty\n"}},
           true);
}

// Rules read by the parser's readers with a feature block open: "feat TAG"
// opens one, "end" closes it, "aalt" reads the rule after it as the aalt
// block does; other statements run as in a feature block.
std::string RunFeatureScript(test::TFEAHarnessParser& p) {
  // Holds the tag of the block opened last and stays 0 until the first "feat".
  uint32_t feature = 0;
  // The script has to end with the word "eof", since the loop stops at that token and not at the
  // end of the text. The comma expression moves the walker on before fetching the pivot again, so
  // every branch must leave the pivot on the last token of what it handled.
  for (TFEAToken* token = p.Pivot(); token->Value() != "eof"; token = (p.Walker().NextCheckEOF(), p.Pivot())) {
    if (token->Value() == "feat") {
      p.Walker().NextCheckEOF();
      EXPECT_TRUE(TryStringToLayoutTag(p.Pivot()->Value(), feature));
      p.Provider().FeatureStart(p.Pivot(), feature);
    } else if (token->Value() == "end") {
      // The block's lookups are let go before the provider closes the feature. In the first case
      // the kern and vkrn rules end up in two lookups, InlineLookup1 and InlineLookup2.
      p.ClearActiveLookups();
      p.Provider().FeatureEnd();
    } else if (token->Value() == "aalt") {
      // Steps over the word "aalt", so that the reader starts at "sub".
      p.Walker().NextCheckEOF();
      p.ParseAaltSubstitution();
    } else {
      // The tag affects how values are read: "pos a 50" is an x advance under kern, <0 0 50 0>,
      // but a y advance under vkrn, <0 0 0 50>.
      p.DispatchFeatureStatement(feature);
    }
  }
  std::string out = Dump(p.Set());
  // These entries are held by the parser and are not lookups of the set, so Dump() cannot show
  // them and they are appended here.
  for (const auto& entry : p.AaltEntries())
    out += "aalt " + Classes(entry->Input()) + " > " + Classes(entry->Output()) +
           (entry->Flags().Contains(TGSUBSimpleItemFlag::sifMarkedAsAlternate) ? " alt" : "") + "\n";
  return out;
}

// A ligature, a contextual rule and a one-to-many rule are refused in aalt, each at the token that
// gives it away: for "sub a b by c" that is column 14, the "c" being at 17 and "by" at 14. A rule
// from a glyph to itself draws a warning and adds no entry.
TEST(FEARules, InFeatureBlocksAndAalt) {
  const TCase cases[] = {
      {"feat kern pos a 50; end feat vkrn pos b 50; end eof",
       "InlineLookup1 SingleAdjustment\n"
       "  [a] <0 0 50 0>\n"
       "InlineLookup2 SingleAdjustment\n"
       "  [b] <0 0 0 50>\n",
       ""},
      {"feat kern valueRecordDef 10 k1; pos a <k1>; end eof",
       "InlineLookup1 SingleAdjustment\n"
       "  [a] <0 0 10 0>\n",
       "[Warning] (1: 11): Suspicious place to define a named value record\n"},
      {"aalt sub a by b; aalt sub c from [d e]; aalt sub a by a; eof",
       "aalt [a] > [b]\n"
       "aalt [c] > [d] [e] alt\n",
       "[Warning] (1: 46): Possible useless entry as input and output are the same: a\n"},
      {"aalt sub a b by c; eof", "", "[Error] (1: 14): Syntax error: Ligature substitution not allowed in aalt\n"},
      {"aalt sub a' by c; eof", "", "[Error] (1: 11): Syntax error: Contextual substitution not allowed in aalt\n"},
      {"aalt sub a by c d; eof", "", "[Error] (1: 18): Syntax error: Multiple substitution not allowed in aalt\n"},
      {"aalt sub a lookup; eof", "", "[Error] (1: 12): Syntax error: Unexpected keyword \"lookup\"\n"},
  };
  for (const TCase& c : cases) {
    test::TOpenedFont font;
    const test::TFEARun run = test::RunFEAReader(*font, c.Text, RunFeatureScript);
    // Same convention as in RunCases: a failed run counts as an empty dump, so the error cases
    // leave their Dump empty.
    EXPECT_EQ(run.Status == TCompileStatus::csFailed ? std::string() : run.Result, c.Dump) << c.Text;
    EXPECT_EQ(Relevant(run.Reports), c.Reports) << c.Text;
  }
}

TEST(FEARules, UnreferencedNamesAreHintsUnlessAskedForWarnings) {
  test::TOpenedFont font;
  TFEACompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  TOTLFCompilerOptions options = kDefaultOTLFCompilerOptions;
  // With the default options these messages are warnings, as the Anchors and ValueRecords tables
  // expect. Taking the option out turns them into hints without changing their wording or
  // position.
  options.Exclude(TOTLFCompilerOption::loUnreferencedItemIsWarning);
  compiler.SetOptions(options);
  // "used" is referenced by the mark class and must stay out of the reports. The other two are
  // reported where their statements begin, columns 21 and 1, with the anchor ahead of the value
  // record.
  compiler.CompileFeatureSet("valueRecordDef 1 v; anchorDef 1 2 a; anchorDef 3 4 used;\n"
                             "markClass gravemark <anchor used> @TOP;");
  EXPECT_EQ(Relevant(test::FEAReports(capture)),
            "[Hint] (1: 21): Unreferenced named anchor \"a\"\n"
            "[Hint] (1: 1): Unreferenced named value record \"v\"\n");
}

// A lookup compile that fails gives the glyph anchors it wrote back; one
// that succeeds keeps them.
TEST(FEARules, FailedLookupCompileLeavesGlyphAnchors) {
  test::TOpenedFont font;
  TOpenTypeFeatureSet& set = font->FeatureSet();
  TGlyphContainer* a = nullptr;
  TGlyphContainer* b = nullptr;
  TGlyphContainer* grave = nullptr;
  ASSERT_TRUE(font->GlyphByName("a", a) && font->GlyphByName("b", b) && font->GlyphByName("gravemark", grave));
  // The glyph class and the anchor class TOP are set up by hand because the compiled text refers
  // to @TOP without a markClass statement of its own.
  set.GlyphClasses().ForceByName("TOP")->Glyphs().Add(grave);
  TAnchorClass* top = set.AnchorClasses().ForceClass("TOP");
  // The x of 7 differs from the 1 in the compiled text, so the check can tell a restored anchor
  // from an overwritten one.
  set.Anchors().ForceAnchor(a, top, false, 0, nullptr)->SetXCoord(7);
  // Returns the x of the first anchor at the default master, or "-" when the glyph has no anchor
  // of the class. Glyph "b" starts without one, so a restore has to remove its anchor, not just
  // reset its numbers.
  auto anchorX = [&](TGlyphContainer* aGlyph) {
    const TVarAnchorSet* anchors = set.Anchors().FindAnchorSet(aGlyph, top, false);
    return anchors ? std::to_string(anchors->AnchorsLayers().DefaultMaster()->Anchors()[0].XCoord()) : std::string("-");
  };
  // The failing text has to run first, while "a" still has its 7 and "b" has nothing. After the
  // succeeding one both stand at 1 and there would be no earlier state left to recognise. The
  // error sits in a second rule, after [a b] has been read with its new anchor.
  for (const std::string tail : {"pos base b <anchor 2 2> mark @NONE;", ""}) {
    TFEACompiler compiler(&set);
    compiler.FontContainer = font.get();
    test::TMessageCapture capture;
    compiler.Output().SetOnMessage(capture.Handler());
    TAbstractFeatureSetLookup* result =
        compiler.CompileLookup("lookup L { pos base [a b] <anchor 1 1> mark @TOP; " + tail + " } L;", nullptr);
    // The result is null exactly when the undefined class @NONE is in the text; the reports are
    // printed to show why a round went the other way.
    EXPECT_EQ(result != nullptr, tail.empty()) << test::FEAReports(capture);
    // After the failure "a" is back at 7 and "b" has no anchor again; after the success both have
    // the x of 1 from the rule.
    EXPECT_EQ(anchorX(a), tail.empty() ? "1" : "7");
    EXPECT_EQ(anchorX(b), tail.empty() ? "1" : "-");
  }
}

// The recompile of one lookup: ignore rules alone keep their table, reverse
// chaining is refused.
TEST(FEARules, SingleLookupCompile) {
  // The second string is a lookup type when the compile is expected to succeed and the full report
  // when it is expected to fail.
  const std::pair<const char*, const char*> cases[] = {
      {"lookup L { ignore pos a' b; } L;", "ChainedContextPositioning"},
      {"lookup L { ignore sub a' b; } L;", "ChainingContext"},
      {"lookup L { rsub a' by b; } L;",
       "[Error] (1: 12): Syntax error: Can not compile reverse chaining single substitution while editing a single "
       "lookup\n"},
  };
  for (const auto& [text, expected] : cases) {
    test::TOpenedFont font;
    TFEACompiler compiler(&font->FeatureSet());
    compiler.FontContainer = font.get();
    test::TMessageCapture capture;
    compiler.Output().SetOnMessage(capture.Handler());
    TAbstractFeatureSetLookup* result = compiler.CompileLookup(text, nullptr);
    // A null result switches the comparison to the messages, so an unexpected failure shows its
    // error text in place of the type.
    EXPECT_EQ(result ? result->LookupTypeDescription() : Relevant(test::FEAReports(capture)), expected) << text;
  }
}

// Every rule text cut after each character compiles or fails with a
// positioned error; the damaged files fail at their number.
TEST(FEARules, CutAndDamagedTexts) {
  const char* const texts[] = {
      "markClass [gravemark acutemark] <anchor 0 500> @TOP; anchorDef 1 2 A; valueRecordDef <1 2 3 4> V;\n"
      "lookup L { pos base [a b] <anchor A> mark @TOP; pos ligature f_i <anchor 1 1> mark @TOP ligComponent "
      "<anchor NULL> mark @TOP; } L;",
      "lookup M { pos cursive a <anchor 10 20> <anchor NULL>; } M;\n"
      "lookup P { enum pos [a b] c <-10 0 (20) 0>; pos x 10 y <V>; } P;",
      "lookup S { sub f i by f_i; sub a from [a.alt a.sc]; } S; lookup R { rsub x a' b by c; } R;\n"
      "lookup C { sub x f' i' by f_i; sub a' lookup S b' NULL' c; pos a' 10 b' <0 0 5 0> c; "
      "ignore sub a' b, c d'; } C;",
  };
  // One font serves all the cuts, and the set each compile returns is discarded.
  test::TOpenedFont font;
  for (const std::string text : texts) {
    // Cuts run from one character up to one short of the whole text, so neither the empty nor the
    // complete text is tried here.
    for (size_t cut = 1; cut < text.size(); ++cut) {
      TFEACompiler compiler(&font->FeatureSet());
      compiler.FontContainer = font.get();
      test::TMessageCapture capture;
      compiler.Output().SetOnMessage(capture.Handler());
      compiler.CompileFeatureSet(text.substr(0, cut));
      const TCompileStatus status = compiler.CompileStatus();
      // A status other than succeeded or failed would mean that the compile did not come to an end
      // properly, and the assertion stops the test there.
      ASSERT_TRUE(status == TCompileStatus::csSucceeded || status == TCompileStatus::csFailed) << cut;
      // A cut that falls after a finished statement can still be a valid text, so success is
      // accepted and just the failures are examined.
      if (status != TCompileStatus::csFailed) continue;
      // One error with a line above 0 is enough. Warnings do not count, even when they have a
      // position.
      bool positioned = false;
      for (const test::TCapturedMessage& m : capture.Messages)
        positioned = positioned || (m.Level == TCompilerMessageLevel::cmlError && m.Line > 0);
      EXPECT_TRUE(positioned) << text.substr(0, cut) << "\n" << test::FEAReports(capture);
    }
  }
  const std::pair<const char*, const char*> damaged[] = {
      {"anchor-cut.fea", "[Error] (3: 25): Syntax error: Declaration expected but end of file found\n"},
      {"value-overflow.fea", "[Error] (2: 14): Syntax error: Value out of bounds (-32768..32767)\n"},
  };
  for (const auto& [file, reports] : damaged) {
    std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/featurelang/damaged/" + file);
    // The extra parentheses around the first iterator keep this a variable; without them the line
    // would declare a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty text, so this catches a wrong path before it
    // shows up as a puzzling compile result.
    ASSERT_FALSE(text.empty()) << file;
    const TRun run = Compile(text);
    EXPECT_EQ(run.Status, TCompileStatus::csFailed) << file;
    EXPECT_EQ(Relevant(run.Reports), reports) << file;
  }
}

// The frame of a font's GSUB and GPOS as the reference scripts print it,
// without the glyph order and the subtable numbers (the two compilers
// split subtables by different rules), sorted.
std::vector<std::string> LayoutFrame(const std::string& aFont) {
  // The lines of both scripts go into one list, and the final sort removes any trace of which
  // script printed them.
  std::vector<std::string> lines;
  for (const char* script : {"layout/oracle/layout_dump.py", "featurelang/oracle/fea_rules.py"}) {
    // The rules script serves several commands and needs "attachments" in front of the font path;
    // the dump script takes the path alone.
    const testing::TOracleResult result =
        std::string(script).ends_with("fea_rules.py") ? testing::RunOracle(script, {"attachments", aFont})
                                                     : testing::RunOracle(script, {aFont});
    EXPECT_EQ(result.Status, 0) << script;
    for (const std::string& line : result.Lines()) {
      if (line.starts_with("glyph ") || line.starts_with("lang ")) continue;
      if (line.starts_with("single ")) {
        // One line per glyph: the compilers group value formats apart.
        std::istringstream in(line);
        // The third word, the subtable number, is read but replaced by a star, and each entry gets
        // a line of its own. A line "single G1 0 a>b c>d" becomes "single G1 * a>b" and "single G1
        // * c>d", which match however the entries were grouped.
        std::string kind, id, sub, entry;
        in >> kind >> id >> sub;
        while (in >> entry) lines.push_back(kind + " " + id + " * " + entry);
        continue;
      }
      std::vector<std::string> words;
      std::istringstream in(line);
      for (std::string word; in >> word;) words.push_back(word);
      // The third word is a subtable number except on lookup lines, where it must be compared:
      // "lookup G7 1 0" stays whole while a substitution line becomes "subst G7 * a>a.sc".
      const bool numbered = words.size() > 2 && words[0] != "lookup" && words[0] != "lang";
      std::string out;
      for (size_t i = 0; i < words.size(); ++i) out += (i ? " " : "") + (numbered && i == 2 ? "*" : words[i]);
      lines.push_back(out);
    }
  }
  // Besides hiding the print order, sorting is required by std::set_difference, which the
  // comparison runs on these lists.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The reference compiler builds the same rules into the same glyph set:
// lookup types, coverage, value records, anchors and nested lookups agree.
TEST(FEARules, MatchReferenceCompiler) {
  TGarbageCollector::SetActive(false);
  testing::TTempFolder home{"vc-fea-rules-home"};
  testing::TTempFolder out{"vc-fea-rules-out"};
  // Points the configuration folder at a temporary one, so that settings of whoever runs the test
  // stay out of it. Programs started later inherit the variable.
  setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
  const std::string fixture = std::string(VC_TEST_DATA_DIR) + "/featurelang/rules/standalone.fea";
  const std::string reference = out.Path() + "/reference.ttf";
  const testing::TOracleResult built =
      testing::RunOracle("featurelang/oracle/fea_rules.py", {"build", test::GlyphSetPath(), fixture, reference});
  // Without the reference font there is nothing to compare, so the test stops here.
  ASSERT_EQ(built.Output, "built\n");

  std::ifstream in(fixture);
  // The same fixture text that the reference built from is compiled here, so a difference cannot
  // come from the input.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  test::TOpenedFont font;
  TFEACompiler compiler(&font->FeatureSet());
  compiler.FontContainer = font.get();
  test::TMessageCapture capture;
  compiler.Output().SetOnMessage(capture.Handler());
  std::unique_ptr<TOpenTypeFeatureSet> result = compiler.CompileFeatureSet(text);
  ASSERT_EQ(compiler.CompileStatus(), TCompileStatus::csSucceeded) << test::FEAReports(capture);
  // The compile returns a set of its own, while the export below works on the font, so the result
  // has to be brought into the font's set first.
  font->FeatureSet().AssignVL14(*result);
  result.reset();
  // Lookups reach the font through a feature; the reference keeps
  // unregistered ones, so one feature lists them all (its records are not
  // compared).
  TOpenTypeFeatureSet& set = font->FeatureSet();
  TOpenTypeFeature* feature = set.AddFeature(MakeOTTag("rule"), false);
  feature->SetName("rule");
  // A name that changes when the prefix is stripped belongs to a lookup generated for an inline
  // rule. Such lookups are reached through the rule that calls them and must not be listed in the
  // feature, where they would apply everywhere.
  for (TAbstractFeatureSetLookup* lookup : set.Lookups())
    if (TFEAParser::StripTempPrefix(lookup->Name()) == lookup->Name()) feature->Lookups().Add(lookup);
  // The ligature's components come from the glyph, as the designer set it.
  TGlyphContainer* ligature = nullptr;
  ASSERT_TRUE(font->GlyphByName("f_i", ligature));
  ligature->SetOTType(TGlyphOpenTypeType::gotLigature);
  ligature->SetLigaCompCount(2);
  // The feature has to be registered under a script and a language to count in the font. Tags have
  // four characters, hence the trailing space in "TRK ".
  set.AddLanguage(set.AddScript(MakeOTTag("latn")), MakeOTTag("TRK "))->Features().Add(feature);
  // Starts at -1 so that an export that never sets it cannot pass for the expected 0.
  int sanitized = -1;
  const std::string ours = test::ExportAndSanitize(*font, out.Path(), sanitized);
  EXPECT_EQ(sanitized, 0);
  const std::vector<std::string> mine = LayoutFrame(ours), theirs = LayoutFrame(reference);
  std::vector<std::string> onlyMine, onlyTheirs;
  // The difference is taken both ways, so a failure shows which side has the surplus line. Repeats
  // count: a line found twice on one side and once on the other is reported once.
  std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyMine));
  std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(onlyTheirs));
  // The substitutions of a reverse chaining rule also stand as a lookup
  // of their own (after the rule's), which the reference leaves out.
  EXPECT_EQ(onlyMine, (std::vector<std::string>{"lookup G7 1 0", "subst G7 * a>a.sc"}));
  // The reference may have no line that is lacking here; the one accepted difference is on the
  // other side.
  EXPECT_EQ(onlyTheirs, std::vector<std::string>());
}

}  // namespace
}  // namespace vc
