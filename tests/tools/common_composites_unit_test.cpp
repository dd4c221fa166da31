// Composite recipes: reading and writing recipe files, the look-ups, the
// anchor-based set against Python's Unicode database, and the program-wide
// singletons.

#include "tools/common_composites_unit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "fontdata/glyph_names.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_exceptions.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

using testing::TTempFolder;

// The body goes in unescaped, so a case can write any markup it likes, even close the Composites
// group and open it again. The root name is used for both the opening and the closing tag, which
// keeps the text well formed when a case changes it. The header promises UTF-8, so text in another
// encoding has to bring its own header.
std::string RecipeFile(const std::string& aBody, const std::string& aRoot = "Data") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + aRoot + ">\n<Composites>\n" + aBody + "</Composites>\n</" +
         aRoot + ">\n";
}

// The table is parsed on the first call and shared by all later ones. It is held through a pointer
// that is not deleted, so references given to a recipe set stay valid until the process ends. The
// system's Unicode data file has to be installed at this path.
const TUnicodeNames& SystemUnicodeNames() {
  static const TUnicodeNames* names = [] {
    auto* n = new TUnicodeNames();
    n->LoadFromFile("/usr/share/unicode/UnicodeData.txt");
    return n;
  }();
  return *names;
}

// Loaded once and kept like the names above. The two tables are separate so that a test can hand
// over the names and leave the scripts out.
const TUnicodeScripts& SystemUnicodeScripts() {
  static const TUnicodeScripts* scripts = [] {
    auto* s = new TUnicodeScripts();
    s->LoadFromFile("/usr/share/unicode/Scripts.txt");
    return s;
  }();
  return *scripts;
}

// Gives the first code point of each member in hexadecimal, at least four digits, with single
// spaces between: a recipe with members 65 and 769 gives "0041 0301". A recipe without members
// gives an empty string.
std::string Members(const TCommonComposite& aRecipe) {
  std::string s;
  for (int32_t i = 0; i < aRecipe.Count(); ++i) {
    // Sixteen bytes hold the longest piece: a space, eight hexadecimal digits and the closing zero
    // take ten.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%04X", i ? " " : "", aRecipe.Get(i)->FirstCodePoint());
    s += buf;
  }
  return s;
}

// Every field of a recipe list as text, for comparing two lists.
std::string Dump(const TCommonCompositesInstance& aList) {
  std::ostringstream o;
  for (int32_t i = 0; i < aList.Count(); ++i) {
    const TCommonComposite& c = *aList.Get(i);
    // Each metric is preceded by its Has flag, so a side bearing set to 0 prints "10" while an
    // unset one starts with "0". Without the flag the two could look the same and a lost zero
    // would go unnoticed.
    o << "C " << c.CodePoint() << "|" << c.GlyphName() << "|" << c.InheritLSB() << "," << c.InheritRSB() << ","
      << c.InheritSB() << "," << c.InheritAW() << "|" << c.InheritFromGlyphLSB() << "," << c.InheritFromGlyphRSB()
      << "," << c.InheritFromGlyphSB() << "," << c.InheritFromGlyphAW() << "|" << c.HasLSB() << c.LSB() << ","
      << c.HasRSB() << c.RSB() << "," << c.HasSB() << c.SB() << "," << c.HasAdvanceWidth() << c.AdvanceWidth()
      << "|" << c.SwapSB() << "\n";
    for (int32_t m = 0; m < c.Count(); ++m) {
      const TCommonCompositeMember& x = *c.Get(m);
      // Ids stand in brackets and names in quotes, so an empty id or a space at either end shows
      // up as a difference.
      o << " M [" << x.ObjectId() << "]";
      for (int32_t k = 0; k < x.GlyphMappingCount(); ++k) o << " " << x.GetGlyphMappings(k);
      for (const std::string& n : x.GlyphNames()) o << " '" << n << "'";
      o << " " << x.UseMetrics() << x.XScale() << "," << x.YScale() << "," << x.XPos() << "," << x.YPos() << ","
        << x.InheritLSB() << x.InheritRSB() << "," << x.Pos() << "," << x.TreatAsLowercase()
        << x.TreatAsUppercase() << ",base=" << x.Base() << "\n";
    }
    for (int32_t a = 0; a < c.AlignmentCount(); ++a) {
      const TCommonCompositeAlign& r = *c.GetAlignmentItem(a);
      // The enumerations are cast to int because scoped enumerations have no stream output of
      // their own. Floating-point values print with the stream's default of six significant
      // digits, so differences beyond that do not show.
      o << " A " << r.GetName() << " " << r.SourceOffset << "," << int(r.SourceMemberType) << ","
        << int(r.SourceOffsetType) << "," << int(r.SourcePosition) << "," << r.SourceMember << " / "
        << r.DestOffset << "," << int(r.DestMemberType) << "," << int(r.DestOffsetType) << ","
        << int(r.DestPosition) << "," << r.DestMember << "\n";
    }
  }
  return o.str();
}

// ---------------------------------------------------------------- reading

struct TReadCase {
  // Printed through SCOPED_TRACE, so a failure inside a shared check names the case it belongs to.
  const char* Name;
  std::string Body;
  // Checks on the list read; the message of the exception raised, or "".
  std::function<void(const TCommonCompositesInstance&)> Check;
  // Left out by the cases that must load without an exception. The empty default is then compared
  // with the caught message, so an unexpected exception fails such a case.
  std::string Error = "";
  std::string Root = "Data";
};

// Table-driven: each entry is written to a file and loaded into a new list, then the message and
// the list are checked. The check also runs after a load that raised, which is how the cases pin
// down what a failed load leaves behind.
TEST(CompositeRecipeFile, ReadsRecipesAsWritten) {
  const std::vector<TReadCase> cases = {
      {"one recipe with a spaced member id",
       "<Composite><GlyphMapping>193</GlyphMapping><Member id=\" 1 \"><GlyphMapping>65</GlyphMapping></Member>"
       "</Composite>",
       [](const TCommonCompositesInstance& l) {
         // A failed ASSERT returns from this lambda alone, so the later table entries still run.
         // It stands before the Get calls so that they are not made on a list of the wrong length.
         ASSERT_EQ(l.Count(), 1);
         EXPECT_EQ(l.Get(0)->CodePoint(), 193);
         ASSERT_EQ(l.Get(0)->Count(), 1);
         // The id was written as " 1 " and is stored trimmed, unlike the Base text further down,
         // which keeps its spaces.
         EXPECT_EQ(l.Get(0)->Get(0)->ObjectId(), "1");
         EXPECT_EQ(l.Get(0)->Get(0)->FirstCodePoint(), 65);
       }},
      {"upper-case root", "<Composite><GlyphMapping>193</GlyphMapping></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 1); }, "", "DATA"},
      {"lower-case root", "<Composite><GlyphMapping>193</GlyphMapping></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 1); }, "", "data"},
      {"other root reads nothing", "<Composite><GlyphMapping>193</GlyphMapping></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 0); }, "", "other"},
      {"unknown element stops the load, earlier recipes stay",
       "<Composite><GlyphMapping>192</GlyphMapping></Composite>"
       "<Composite><GlyphMapping>193</GlyphMapping><Foo/></Composite>"
       "<Composite><GlyphMapping>194</GlyphMapping></Composite>",
       [](const TCommonCompositesInstance& l) {
         // Recipe 193 is missing although its mapping comes before the unknown element: a recipe
         // joins the list whole or not at all. Recipe 194 is missing because reading ended at the
         // exception.
         ASSERT_EQ(l.Count(), 1);
         EXPECT_EQ(l.Get(0)->CodePoint(), 192);
       },
       "Unknown attribute <Foo> at <Composite>"},
      {"unknown element in a member", "<Composite><Member><Bar>1</Bar></Member></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 0); }, "Unknown attribute <Bar> at <Member>"},
      {"unknown element in a rule block",
       "<Composite><AlignVertical><Source><Where>1</Where></Source></AlignVertical></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 0); },
       "Unknown attribute <Where> at <AlignVertical>"},
      {"offset forms",
       "<Composite><AlignHorizontal><Source><Offset>10</Offset><Member>a</Member><Position>Center</Position>"
       "</Source><Dest><Offset>25%</Offset></Dest></AlignHorizontal>"
       "<AlignVertical><Source><Offset>0.1em</Offset><Position>BaseLine</Position></Source>"
       "<Dest><Offset>0.1EM</Offset><Position>0</Position></Dest></AlignVertical></Composite>",
       [](const TCommonCompositesInstance& l) {
         // Both blocks together cover the offset notations: "10" is a plain value, "25%" becomes
         // the fraction 0.25, and "0.1em" keeps 0.1 with the em type, in either case of the
         // suffix. Naming a member also switches the member type, and the position "0" is read as
         // the base line.
         ASSERT_EQ(l.Count(), 1);
         const TCommonComposite& c = *l.Get(0);
         ASSERT_EQ(c.AlignmentCount(), 2);
         const TCommonCompositeAlign& h = *c.GetAlignmentItem(0);
         EXPECT_EQ(h.GetName(), "AlignHorizontal");
         EXPECT_EQ(h.SourceOffsetType, TAlignmentOffsetType::aotValue);
         EXPECT_DOUBLE_EQ(h.SourceOffset, 10);
         EXPECT_EQ(h.SourceMemberType, TAlignmentMemberType::amtCompositeGlyphMember);
         EXPECT_EQ(h.SourceMember, "a");
         EXPECT_EQ(h.SourcePosition, TAlignmentPosition::apCenter);
         EXPECT_EQ(h.DestOffsetType, TAlignmentOffsetType::aotPercentage);
         EXPECT_DOUBLE_EQ(h.DestOffset, 0.25);
         const TCommonCompositeAlign& v = *c.GetAlignmentItem(1);
         EXPECT_EQ(v.GetName(), "AlignVertical");
         EXPECT_EQ(v.SourceOffsetType, TAlignmentOffsetType::aotEm);
         EXPECT_DOUBLE_EQ(v.SourceOffset, 0.1);
         EXPECT_EQ(v.DestOffsetType, TAlignmentOffsetType::aotEm);
         EXPECT_DOUBLE_EQ(v.DestOffset, 0.1);
         EXPECT_EQ(v.SourcePosition, TAlignmentPosition::apBaseLine);
         EXPECT_EQ(v.DestPosition, TAlignmentPosition::apBaseLine);
       }},
      {"an unknown position word keeps the position",
       "<Composite><AlignVertical><Source><Position>Top</Position><Position>Sideways</Position></Source>"
       "</AlignVertical></Composite>",
       [](const TCommonCompositesInstance& l) {
         // The second Position element neither raises nor resets the field, so the value from the
         // first, Top, is still there. This differs from an unknown element name, which ends the
         // load.
         EXPECT_EQ(l.Get(0)->GetAlignmentItem(0)->SourcePosition, TAlignmentPosition::apTop);
       }},
      {"%5 is a plain number and no number",
       "<Composite><AlignVertical><Source><Offset>%5</Offset></Source></AlignVertical></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 0); }, "'%5' is not a valid floating point value"},
      {"member fields, case-insensitive names, repeatable mappings and names",
       "<composite><GLYPHNAME> Aacute.sc </GLYPHNAME><Member id=\"b\"><glyphmapping>97</glyphmapping>"
       "<GlyphMapping>65</GlyphMapping><GlyphName> a.sc </GlyphName><GlyphName>a</GlyphName>"
       "<TreatAsUppercase>true</TreatAsUppercase><TreatAsLowercase>yes</TreatAsLowercase><Base> a </Base>"
       "<Pos>next</Pos><XPos>-20</XPos><YPos>30</YPos><XScale>0.5</XScale><YScale>1.25</YScale>"
       "<UseMetrics>TRUE</UseMetrics><InheritLSB>True</InheritLSB><InheritRSB>false</InheritRSB></Member>"
       "<!-- a comment --><SwapSB>TRUE</SwapSB><LSB>10</LSB><InheritAdvanceWidth>65</InheritAdvanceWidth>"
       "<InheritFromGlyphRSB> a </InheritFromGlyphRSB></composite>",
       [](const TCommonCompositesInstance& l) {
         // Element names match in any case, GlyphName is trimmed, and a recipe without a mapping
         // reports the code point -1. InheritAdvanceWidth fills the same field as InheritAW does
         // in the saving test.
         ASSERT_EQ(l.Count(), 1);
         const TCommonComposite& c = *l.Get(0);
         EXPECT_EQ(c.CodePoint(), -1);
         EXPECT_EQ(c.GlyphName(), "Aacute.sc");
         EXPECT_TRUE(c.SwapSB());
         EXPECT_TRUE(c.HasLSB());
         EXPECT_EQ(c.LSB(), 10);
         EXPECT_FALSE(c.HasRSB());
         EXPECT_EQ(c.InheritAW(), 65);
         EXPECT_EQ(c.InheritFromGlyphRSB(), "a");
         const TCommonCompositeMember& m = *c.Get(0);
         EXPECT_EQ(m.GlyphMappingCount(), 2);
         EXPECT_EQ(m.GetGlyphMappings(1), 65);
         // Two mappings were read, so the valid indexes are 0 and 1; index 2 has to raise instead
         // of returning some default.
         EXPECT_THROW(m.GetGlyphMappings(2), Exception);
         EXPECT_EQ(m.GlyphNames(), (std::vector<std::string>{"a.sc", "a"}));
         EXPECT_TRUE(m.TreatAsUppercase());
         // The element holds "yes". Flags accept the word true in any case, and this other word
         // counts as false without an error.
         EXPECT_FALSE(m.TreatAsLowercase());
         // Kept with its spaces. References still resolve, because the member look-up trims the id
         // it is given, as the look-up test shows with " b ".
         EXPECT_EQ(m.Base(), " a ");
         EXPECT_TRUE(m.NextPos());
         EXPECT_FALSE(m.AutoPos());
         EXPECT_EQ(m.XPos(), -20);
         EXPECT_EQ(m.YPos(), 30);
         EXPECT_DOUBLE_EQ(m.XScale(), 0.5);
         EXPECT_DOUBLE_EQ(m.YScale(), 1.25);
         EXPECT_TRUE(m.UseMetrics());
         EXPECT_TRUE(m.InheritLSB());
         EXPECT_FALSE(m.InheritRSB());
       }},
      {"two attributes leave the id empty",
       "<Composite><Member id=\"a\" other=\"x\"><GlyphMapping>65</GlyphMapping></Member></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Get(0)->Get(0)->ObjectId(), ""); }},
      {"XPos beyond 16 bits is refused",
       "<Composite><Member><XPos>40000</XPos></Member></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 0); },
       "The value 40000 at <XPos> in <Member> is out of range"},
      {"a non-decimal integer is refused", "<Composite><GlyphMapping>$C1</GlyphMapping></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 0); },
       "'$C1' is not a valid integer value at <GlyphMapping> in <Composite>"},
      {"an integer beyond 32 bits is refused", "<Composite><GlyphMapping>99999999999</GlyphMapping></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 0); },
       "The value 99999999999 at <GlyphMapping> in <Composite> is out of range"},
      {"a scale that is not a finite number is refused", "<Composite><Member><XScale>1e999</XScale></Member></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 0); },
       "'1e999' is not a valid floating point value"},
      {"a code point beyond Unicode loads", "<Composite><GlyphMapping>1114112</GlyphMapping></Composite>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Get(0)->CodePoint(), 0x110000); }},
      {"other elements at the group levels are skipped",
       "<Note>x</Note><Composite><GlyphMapping>193</GlyphMapping></Composite></Composites><Other><Composite/>"
       "</Other><Composites>",
       [](const TCommonCompositesInstance& l) { EXPECT_EQ(l.Count(), 1); }},
  };
  TTempFolder folder("vc-recipes");
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = folder.Write("recipes.xml", RecipeFile(c.Body, c.Root));
    // A new list for each pass keeps recipes left by one case out of the count of the next.
    TCommonCompositesInstance list;
    std::string error;
    try {
      list.LoadFromFile(path);
    } catch (const Exception& e) {
      // Kept outside the try block so that the comparison below also covers a load that did not
      // raise, where the text is still empty.
      error = e.Message();
    }
    EXPECT_EQ(error, c.Error);
    c.Check(list);
  }
}

// A file that is absent and one whose elements are left open both raise the read exception, and
// neither leaves a recipe in the list. The message cases above cover files that are well formed
// but hold content the reader refuses.
TEST(CompositeRecipeFile, MalformedOrMissingFileRaises) {
  TTempFolder folder("vc-recipes");
  TCommonCompositesInstance list;
  EXPECT_THROW(list.LoadFromFile(folder.Path() + "/none.xml"), EReadException);
  EXPECT_THROW(list.LoadFromFile(folder.Write("bad.xml", "<Data><Composites><Composite>")), EReadException);
  EXPECT_EQ(list.Count(), 0);
}

TEST(CompositeRecipeFile, LookupsTakeTheLastMatch) {
  TCommonCompositesInstance list;
  // The member's code point serves as a marker: the recipes share their keys in pairs, and the
  // marker tells which of the two a look-up returned.
  auto add = [&](int32_t aCodePoint, const std::string& aName, int32_t aMember) {
    auto c = std::make_unique<TCommonComposite>(&list);
    c->SetCodePoint(aCodePoint);
    c->SetGlyphName(aName);
    auto m = std::make_unique<TCommonCompositeMember>();
    m->AddGlyphMapping(aMember);
    c->Add(std::move(m));
    list.Add(std::move(c));
  };
  add(193, "", 1);
  add(-1, "Aacute.sc", 2);
  add(193, "", 3);
  add(-1, "Aacute.sc", 4);
  ASSERT_NE(list.GetByGlyphCodePoint(193), nullptr);
  EXPECT_EQ(list.GetByGlyphCodePoint(193)->Get(0)->FirstCodePoint(), 3);
  // -1 is what the name-only recipes carry as their code point, so a plain comparison would find
  // one. It means "no mapping" and must not match; the empty name, carried by the two recipes for
  // 193, is refused in the same way below.
  EXPECT_EQ(list.GetByGlyphCodePoint(-1), nullptr);
  EXPECT_EQ(list.GetByGlyphCodePoint(194), nullptr);
  EXPECT_EQ(list.GetByGlyphName("Aacute.sc")->Get(0)->FirstCodePoint(), 4);
  // Glyph names compare with case, since fonts may hold both spellings as different glyphs. Member
  // ids, tested next, ignore case.
  EXPECT_EQ(list.GetByGlyphName("aacute.sc"), nullptr);
  EXPECT_EQ(list.GetByGlyphName(""), nullptr);

  TCommonComposite recipe(&list);
  for (const char* id : {"A", "B", "b", ""}) {
    auto m = std::make_unique<TCommonCompositeMember>();
    m->SetObjectId(id);
    recipe.Add(std::move(m));
  }
  // With the ids "A", "B", "b" and "" at 0 to 3, " b " is trimmed and gives 2, the later of the
  // two that differ in case. Blank text gives -1 even though the member at 3 has an empty id, so
  // an omitted reference does not bind to an unnamed member.
  EXPECT_EQ(recipe.GetMemberCompositeGlyphMemberIndex(" b "), 2);
  EXPECT_EQ(recipe.GetMemberCompositeGlyphMemberIndex("a"), 0);
  EXPECT_EQ(recipe.GetMemberCompositeGlyphMemberIndex("  "), -1);
  EXPECT_EQ(recipe.GetMemberCompositeGlyphMemberIndex("c"), -1);

  // A copy holds copies: changing its scratch fields leaves the original.
  TCommonComposite copy(*list.GetByGlyphCodePoint(193));
  copy.Get(0)->SetGlyphIndex(7);
  EXPECT_EQ(list.GetByGlyphCodePoint(193)->Get(0)->GlyphIndex(), -1);
  EXPECT_EQ(copy.Get(0)->FirstCodePoint(), 3);
}

TEST(CompositeRecipeFile, MasterCodePointIsComputedOnce) {
  TGlyphNames names;
  names.LoadFromStrings({"0301;acutecomb"}, false);
  TCommonCompositeMember byNames;
  byNames.GlyphNames() = {"foo", "uni0301.case"};
  // The first name resolves to nothing and the search goes on to the second. There the suffix
  // after the dot is ignored and the hexadecimal digits after "uni" give 0x301.
  EXPECT_EQ(byNames.MasterCodePoint(&names), 0x301);

  TCommonCompositeMember byKnownName;
  // The part before the dot still has spaces around it; it has to be trimmed before the table can
  // find acutecomb.
  byKnownName.GlyphNames() = {" acutecomb .alt"};
  EXPECT_EQ(byKnownName.MasterCodePoint(&names), 0x301);

  TCommonCompositeMember none;
  none.GlyphNames() = {"foo"};
  EXPECT_EQ(none.MasterCodePoint(&names), -1);
  // The mapping arrives after the first call, and the answer stays -1. Callers therefore have to
  // complete a member's mappings and names before they ask for its master code point.
  none.AddGlyphMapping(65);
  EXPECT_EQ(none.MasterCodePoint(&names), -1);

  TCommonCompositeMember mapped;
  mapped.AddGlyphMapping(0x41);
  mapped.GlyphNames() = {"uni0301"};
  // A mapping takes precedence over the names: 0x41 is returned although the name alone would give
  // 0x301.
  EXPECT_EQ(mapped.MasterCodePoint(&names), 0x41);
}

// Recipes with a code point come first in ascending order, here 200 and 300. The name-only ones
// follow, names without a suffix before those with one, so "z" stands before "a.sc". The input is
// mixed so that leaving it in place cannot pass.
TEST(CompositeRecipeFile, SortPutsMappedRecipesFirst) {
  TCommonCompositesInstance list;
  for (auto [cp, name] : std::vector<std::pair<int32_t, std::string>>{
           {-1, "b.sc"}, {300, ""}, {-1, "a.sc"}, {-1, "z"}, {200, ""}, {-1, " c .alt"}, {-1, "a"}}) {
    auto c = std::make_unique<TCommonComposite>(&list);
    c->SetCodePoint(cp);
    c->SetGlyphName(name);
    list.Add(std::move(c));
  }
  list.SortComposites();
  std::vector<std::string> order;
  for (int32_t i = 0; i < list.Count(); ++i)
    order.push_back(list.Get(i)->CodePoint() >= 0 ? std::to_string(list.Get(i)->CodePoint()) : list.Get(i)->GlyphName());
  EXPECT_EQ(order, (std::vector<std::string>{"200", "300", "a", "z", " c .alt", "a.sc", "b.sc"}));
}

// ---------------------------------------------------------------- writing

TEST(CompositeRecipeFile, SaveThenLoadKeepsEveryFieldAndReference) {
  TTempFolder folder("vc-recipes");
  // The first recipe is keyed by code point and uses the numeric metrics, member references and
  // offsets in all three notations. The second is keyed by name and carries the inheritance by
  // glyph name, an ampersand, and characters inside and outside Latin-1, which the writer has to
  // treat differently.
  const std::string body =
      "<Composite><GlyphMapping>193</GlyphMapping><InheritLSB>65</InheritLSB><InheritRSB>66</InheritRSB>"
      "<InheritSB>67</InheritSB><InheritAW>68</InheritAW><LSB>0</LSB><RSB>-5</RSB><SB>7</SB>"
      "<AdvanceWidth>1200</AdvanceWidth><SwapSB>TRUE</SwapSB>"
      "<Member id=\"base\"><GlyphMapping>65</GlyphMapping><GlyphName>A</GlyphName><UseMetrics>TRUE</UseMetrics>"
      "<TreatAsLowercase>TRUE</TreatAsLowercase></Member>"
      "<Member id=\"acc\"><GlyphMapping>769</GlyphMapping><GlyphName>acutecomb.case</GlyphName><Base>base</Base>"
      "<Pos>Auto</Pos><XPos>-12</XPos><YPos>300</YPos><XScale>0.75</XScale><YScale>1.1</YScale>"
      "<InheritRSB>TRUE</InheritRSB></Member>"
      "<AlignHorizontal><Source><Member>base</Member><Position>Center</Position><Offset>12.5%</Offset></Source>"
      "<Dest><Member>acc</Member><Position>Center</Position><Offset>-3</Offset></Dest></AlignHorizontal>"
      "<AlignVertical><Source><Position>CapHeight</Position><Offset>0.05em</Offset></Source>"
      "<Dest><Member>acc</Member><Position>Bottom</Position></Dest></AlignVertical></Composite>"
      "<Composite><GlyphName>A\xC3\xA9\xC4\x9F.alt</GlyphName><InheritFromGlyphLSB>A</InheritFromGlyphLSB>"
      "<InheritFromGlyphRSB>B</InheritFromGlyphRSB><InheritFromGlyphSB>C</InheritFromGlyphSB>"
      "<InheritFromGlyphAW>D&amp;E</InheritFromGlyphAW><Member><GlyphName>A</GlyphName></Member></Composite>";
  TCommonCompositesInstance original;
  original.LoadFromFile(folder.Write("in.xml", RecipeFile(body)));
  ASSERT_EQ(original.Count(), 2);

  const std::string saved = folder.Path() + "/out.xml";
  original.SaveToFile(saved);
  TCommonCompositesInstance reread;
  reread.LoadFromFile(saved);
  // Comparing the dumps checks all printed fields at once; a field added to the recipe classes is
  // covered here once Dump prints it.
  EXPECT_EQ(Dump(reread), Dump(original));

  // References between members survive: the written ids are the members' own.
  const TCommonComposite& c = *reread.Get(0);
  // The second member's Base is "base", the id of the member at 0, and the first rule's DestMember
  // is "acc", the id of the member at 1. Had the writer renumbered the ids without changing the
  // references, these would come out as other indexes.
  EXPECT_EQ(c.GetMemberCompositeGlyphMemberIndex(c.Get(1)->Base()), 0);
  EXPECT_EQ(c.GetMemberCompositeGlyphMemberIndex(c.GetAlignmentItem(0)->DestMember), 1);

  // Opened in binary so that the carriage returns reach the comparison as written.
  std::ifstream in(saved, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // file begins with the header.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n", 0), 0u);
  EXPECT_NE(bytes.find("  <!-- 2 Defined -->\r\n"), std::string::npos);
  // Latin-1 bytes, a character beyond it as a reference.
  EXPECT_NE(bytes.find("<GlyphName>A\xE9&#287;.alt</GlyphName>"), std::string::npos);
  EXPECT_NE(bytes.find("      <Member id=\"acc\">\r\n        <GlyphMapping>769</GlyphMapping>"), std::string::npos);
  EXPECT_NE(bytes.find("<Offset>12.5%</Offset>"), std::string::npos);
  // A zero that was set explicitly has to be written; leaving it out as a default would turn it
  // into "not set" on the next load.
  EXPECT_NE(bytes.find("<LSB>0</LSB>"), std::string::npos);

  // Another XML reader agrees.
  const std::string script = folder.Write("parse.py",
                                          "import sys, xml.etree.ElementTree as E\n"
                                          "r = E.parse(sys.argv[1]).getroot()\n"
                                          "cs = r.findall('Composites/Composite')\n"
                                          "print(len(cs), cs[1].find('GlyphName').text == 'A\\u00e9\\u011f.alt',"
                                          " cs[1].find('InheritFromGlyphAW').text)\n");
  const testing::TOracleResult py = testing::RunOracle(script, {saved});
  ASSERT_EQ(py.Status, 0);
  // The output shows two recipes, the accented name decoded to the same characters, and the
  // ampersand unescaped. This guards against a writer and reader that share one mistake and so
  // agree with each other.
  EXPECT_EQ(py.Output, "2 True D&E\n");
}

TEST(CompositeRecipeFile, ReadsLatin1FilesWithComments) {
  TTempFolder folder("vc-recipes");
  // Built by hand because RecipeFile declares UTF-8. Comments stand both between recipes and
  // inside one, and the accented letter is a single byte, as the header says.
  const std::string latin1 =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<DATA>\r\n  <Composites>\r\n"
      "    <!-- \xB6\xB6 Latin-1 Supplement -->\r\n"
      "    <Composite> <!-- Agrave -->\r\n      <GlyphName>\xC0.alt</GlyphName>\r\n"
      "      <Member id=\"1\">\r\n        <GlyphMapping>65</GlyphMapping>\r\n      </Member>\r\n"
      "    </Composite>\r\n  </Composites>\r\n</DATA>\r\n";
  TCommonCompositesInstance list;
  list.LoadFromFile(folder.Write("latin1.xml", latin1));
  ASSERT_EQ(list.Count(), 1);
  // The one byte C0 from the file arrives as two bytes: names are held as UTF-8 in memory whatever
  // encoding the file declares.
  EXPECT_EQ(list.Get(0)->GlyphName(), "\xC3\x80.alt");
}

TEST(CompositeRecipeFile, FriendlyNamesAndBlockComments) {
  // The program-wide lists are used here, so set up small ones.
  TUnicodeNames names;
  // Each entry leads to another form of friendly name: one mark, two marks, no mark, a small
  // capital, and a letter outside the Latin script.
  names.LoadFromLines({"00C0;LATIN CAPITAL LETTER A WITH GRAVE;Lu;0;L;0041 0300;;;;N;;;;00E0;",
                       "01D8;LATIN SMALL LETTER U WITH DIAERESIS AND ACUTE;Ll;0;L;00FC 0301;;;;N;;;01D7;;01D7",
                       "0245;LATIN CAPITAL LETTER TURNED V;Lu;0;L;;;;;N;;;;028C;",
                       "1D00;LATIN LETTER SMALL CAPITAL A;Ll;0;L;;;;;N;;;;;",
                       "0439;CYRILLIC SMALL LETTER SHORT I;Ll;0;L;0438 0306;;;;N;;;0419;;0419"});
  TUnicodeBlocks blocks;
  blocks.LoadFromLines({"0000..007F; Basic Latin", "0080..00FF; Latin-1 Supplement", "0180..024F; Latin Extended-B",
                        "0400..04FF; Cyrillic"});
  // The globals are about to point at local objects, so the old values must be back before this
  // test returns. No fatal assertion stands between here and the restoring lines, as one would
  // leave the test early with the pointers dangling; the results are collected first and checked
  // afterwards.
  TUnicodeNames* savedNames = UnicodeNames;
  TUnicodeBlocks* savedBlocks = UnicodeBlocks;
  TGlyphNames* savedGlyphNames = DefaultGlyphNames;
  UnicodeNames = &names;
  UnicodeBlocks = &blocks;
  DefaultGlyphNames = nullptr;
  TCommonCompositesInstance list;
  // Given out of order on purpose. Sorting yields 00C0, 01D8, 0245, 0439, 1D00 and then the
  // unmapped recipe, which is the order of the expected names and brings the two Latin Extended-B
  // recipes together.
  for (int32_t cp : {0x1D00, 0x00C0, 0x01D8, 0x0245, 0x0439, -1}) {
    auto c = std::make_unique<TCommonComposite>(&list);
    c->SetCodePoint(cp);
    if (cp < 0) c->SetGlyphName("named.alt");
    list.Add(std::move(c));
  }
  list.SortComposites();
  std::vector<std::string> friendly;
  for (int32_t i = 0; i < list.Count(); ++i) friendly.push_back(list.Get(i)->FriendlyName());
  const std::string text = list.SaveToXMLString();
  UnicodeNames = savedNames;
  UnicodeBlocks = savedBlocks;
  DefaultGlyphNames = savedGlyphNames;

  // The letter's case carries into the short names, hence "Agrave" but "udiaeresisacute", with
  // both marks run together. The Cyrillic letter keeps its whole name in title case, and the
  // recipe without a code point shows its own glyph name.
  EXPECT_EQ(friendly, (std::vector<std::string>{"Agrave", "udiaeresisacute", "TURNEDV", "Cyrillic Small Letter Short I",
                                                "Small Capital A", "named.alt"}));
  // The returned string is UTF-8, so each sign in front of the block name takes two bytes here,
  // whereas the saved file in the earlier test holds Latin-1 bytes.
  const size_t latin1 = text.find("<!-- \xC2\xB6\xC2\xB6 Latin-1 Supplement -->");
  const size_t extB = text.find("<!-- \xC2\xB6\xC2\xB6 Latin Extended-B -->");
  const size_t unmapped = text.find("<!-- \xC2\xB6\xC2\xB6 Unmapped Glyphs -->");
  EXPECT_NE(latin1, std::string::npos);
  EXPECT_NE(extB, std::string::npos);
  EXPECT_NE(unmapped, std::string::npos);
  // One comment per run of recipes in a block.
  EXPECT_EQ(text.find("Latin Extended-B", extB + 30), std::string::npos);
  EXPECT_NE(text.find("<Composite> <!-- Agrave -->"), std::string::npos);
}

// ---------------------------------------------------------------- the anchor-based set

TEST(AnchorComposites, MatchesPythonUnicodeDatabase) {
  const testing::TOracleResult py = testing::RunOracle("tools/oracle/anchor_recipes.py", {});
  ASSERT_EQ(py.Status, 0) << "the oracle's Unicode data disagree";
  const TCommonCompositesInstance2 set(&SystemUnicodeNames(), &SystemUnicodeScripts());
  std::vector<std::string> ours;
  for (int32_t i = 0; i < set.Count(); ++i) {
    const TCommonComposite& c = *set.Get(i);
    // One line for each recipe in the set's own order: the decimal code point, the name and the
    // hexadecimal members, separated by semicolons. The script has to print the same format, and
    // since whole vectors are compared, a change of order fails as well.
    ours.push_back(std::to_string(c.CodePoint()) + ";" + c.GlyphName() + ";" + Members(c));
  }
  EXPECT_EQ(ours, py.Lines());

  // The cases named when the set was designed.
  const std::vector<std::pair<int32_t, std::string>> named = {
      {0x00C1, "0041 0301"}, {0x01D7, "0055 0308 0301"}, {0x00ED, "0131 0301"}, {0x012F, "0069 0328"},
      {0x0457, "0131 0308"}, {0x010F, "0064 0315"},       {0x0122, "0047 0326"}, {0x0123, "0067 0312"},
      {0x00C7, "0043 0327"}, {0x1E00, "0041 0325"},       {0x0439, "0438 0306"}, {0x00D8, "004F 0338"},
  };
  // The samples show the choices of base and mark. 00ED takes the dotless 0131 because the acute
  // replaces the dot, while 012F keeps 0069 because its mark sits below. 01D7 is resolved down to
  // three members instead of stopping at the letter with diaeresis, and 0123 takes a mark above
  // where 0122 takes one below.
  for (const auto& [cp, members] : named) {
    const TCommonComposite* c = set.GetByGlyphCodePoint(cp);
    ASSERT_NE(c, nullptr) << std::hex << cp;
    EXPECT_EQ(Members(*c), members) << std::hex << cp;
  }
  // Unicode gives a decomposition for both of these code points, so having one is not enough to
  // get a recipe.
  EXPECT_EQ(set.GetByGlyphCodePoint(0x1F00), nullptr);
  EXPECT_EQ(set.GetByGlyphCodePoint(0x2000), nullptr);
  EXPECT_EQ(Members(*set.GetByGlyphName("jdotaccent")), "0237 0307");
}

// The ten extras need neither table: the count is the same with names alone and with nothing at
// all. The other recipes depend on the script data, so without it they are left out rather than
// guessed.
TEST(AnchorComposites, WithoutScriptDataOnlyTheExtrasRemain) {
  const TCommonCompositesInstance2 set(&SystemUnicodeNames(), nullptr);
  EXPECT_EQ(set.Count(), 10);
  const TCommonCompositesInstance2 bare(nullptr, nullptr);
  ASSERT_EQ(bare.Count(), 10);
  EXPECT_EQ(Members(*bare.GetByGlyphCodePoint(0x1E9A)), "0061 0357");
}

// Splits a text at a separator.
std::vector<std::string> Split(const std::string& aText, char aSeparator) {
  std::vector<std::string> parts;
  std::string cur;
  for (char ch : aText) {
    if (ch == aSeparator) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  // The last part is added even when empty, so the result has one part more than there are
  // separators and an empty text gives one empty part. The font test has to treat an empty
  // component on its own for this reason.
  parts.push_back(cur);
  return parts;
}

// Recipes against a real font: where DejaVu Sans maps a recipe's code point
// it should map the members' code points too, and where it builds that glyph
// from components, their code points should be the recipe's members. Where
// the font does otherwise, the reason is listed in a file of known
// differences; the test fails when a recipe's outcome changes either way.
TEST(AnchorComposites, AgreesWithDejaVuSansComposites) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_TRUE(std::filesystem::exists(font));
  const testing::TOracleResult py = testing::RunOracleCached("tools/oracle/font_composites.py", {font});
  ASSERT_EQ(py.Status, 0);
  std::set<int32_t> mapped;
  std::map<int32_t, std::vector<std::string>> components;
  for (const std::string& line : py.Lines()) {
    const size_t semi = line.find(';');
    // The code point is decimal, while the components behind the semicolon are hexadecimal, with
    // '|' between components and '/' between the code points of one component. A line such as
    // "193;0041|0301" would describe a glyph built from two parts.
    const int32_t cp = std::stoi(line.substr(0, semi));
    mapped.insert(cp);
    // Nothing behind the semicolon means that the glyph is mapped but not built from components.
    // It is then held only to the first check, that the font maps the members too.
    if (semi + 1 < line.size()) components[cp] = Split(line.substr(semi + 1), '|');
  }
  const TCommonCompositesInstance2 set(&SystemUnicodeNames(), &SystemUnicodeScripts());
  int compared = 0, agreed = 0;
  std::vector<std::string> differences;
  for (int32_t i = 0; i < set.Count(); ++i) {
    const TCommonComposite& c = *set.Get(i);
    // Recipes known only by name, and those whose character the font lacks, say nothing about
    // agreement and are left out of both counts.
    if (c.CodePoint() < 0 || !mapped.count(c.CodePoint())) continue;
    ++compared;
    // Empty means agreement so far. The first reason found ends the checks, so each recipe adds at
    // most one line to the differences.
    std::string reason;
    for (int32_t m = 0; m < c.Count() && reason.empty(); ++m)
      if (!mapped.count(c.Get(m)->FirstCodePoint())) reason = "a member the font does not map";
    const auto it = components.find(c.CodePoint());
    if (reason.empty() && it != components.end()) {
      // Settled before the members are compared, because the loop below uses the member's index
      // for the components as well. Components are matched by position, so the order of base and
      // marks counts too.
      if (static_cast<int32_t>(it->second.size()) != c.Count()) {
        reason = "other number of components";
      } else {
        for (int32_t m = 0; m < c.Count() && reason.empty(); ++m) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "%04X", c.Get(m)->FirstCodePoint());
          // Splitting an empty text would give one empty part, which would be reported as another
          // glyph; the empty list keeps "no code point" as a reason of its own.
          const std::vector<std::string> cps = it->second[static_cast<size_t>(m)].empty()
                                                   ? std::vector<std::string>{}
                                                   : Split(it->second[static_cast<size_t>(m)], '/');
          if (cps.empty())
            reason = "a component glyph without code point (a variant of the mark)";
          else if (std::find(cps.begin(), cps.end(), hex) == cps.end())
            reason = "another component glyph (a spacing accent or another base)";
        }
      }
    }
    if (reason.empty()) {
      ++agreed;
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%04X", c.CodePoint());
      differences.push_back(std::string(hex) + " " + reason);
    }
  }
  const std::string knownFile = std::string(VC_SOURCE_DIR) + "/tests/tools/oracle/dejavu_known_differences.txt";
  // VC_WRITE_KNOWN_DIFFERENCES=1 writes today's differences as the new expectation.
  if (getenv("VC_WRITE_KNOWN_DIFFERENCES")) {
    std::ofstream out(knownFile, std::ios::binary);
    out << "# Recipes of the anchor-based set whose code point DejaVu Sans maps but builds otherwise, with the\n"
           "# reason; written by AnchorComposites.AgreesWithDejaVuSansComposites with VC_WRITE_KNOWN_DIFFERENCES=1.\n";
    for (const std::string& d : differences) out << d << "\n";
  }
  std::vector<std::string> known;
  {
    std::ifstream in(knownFile);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') known.push_back(line);
  }
  // The lines are compared in the set's order. A difference that has disappeared fails just like a
  // new one, which keeps the list from going stale.
  EXPECT_EQ(differences, known);
  std::printf("DejaVu Sans: %d of %d mapped recipes agree\n", agreed, compared);
}

// ---------------------------------------------------------------- the singletons

TEST(CompositeSingletons, OneSetFromTheSettingsFolderThenGone) {
  TTempFolder home("vc-recipes-home");
  // Has to come before the settings folder is asked for and before the first Instance call, so
  // that the recipes are read from the temporary folder and not from the user's own settings.
  setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
  const std::string folder = TSystemUtils::GetSettingsFolder() + "/Composites";
  std::filesystem::create_directories(folder);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before a thread can read it. The second recipe is broken on purpose.
  std::ofstream(folder + "/CompositeData.xml")
      << RecipeFile("<Composite><GlyphMapping>193</GlyphMapping><Member><GlyphMapping>65</GlyphMapping></Member>"
                    "</Composite><Composite><Foo/></Composite>");

  std::vector<const TCommonCompositesInstance1*> seen(8);
  std::vector<std::thread> threads;
  // The vector already has its full size, so no thread moves the elements and each writes its own
  // slot without a lock. The index is captured by value because the loop goes on changing it while
  // the threads run.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = TCommonComposites::Instance(); });
  for (std::thread& t : threads) t.join();
  for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
  ASSERT_EQ(seen[0]->Count(), 1);
  EXPECT_EQ(seen[0]->GetByGlyphCodePoint(193)->Get(0)->FirstCodePoint(), 65);
  // The shared instance does not pass the load failure on as an exception. It keeps the message
  // for later and still offers the recipe read before the broken one.
  EXPECT_NE(seen[0]->LoadError().find("Unknown attribute <Foo> at <Composite>"), std::string::npos);

  TCommonComposites::FreeInstance();
  try {
    TCommonComposites::Instance();
    // Reached only if Instance returns normally; without this line the test would pass when
    // nothing is raised.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You are too late, as I'm already gone...");
  }
  // Releasing a second time raises as well, so the owner has to release the instance exactly once.
  EXPECT_THROW(TCommonComposites::FreeInstance(), Exception);
}

}  // namespace
}  // namespace vc
