/*
 * Takes glyph names apart into base or ligature parts, script and suffixes, and checks that they
 * can be rebuilt, edited, merged, made unique and raised to upper case. Two parsers are covered:
 * TGlyphNameBaseSuffix keeps the base and the suffixes as whole strings, while TComplexGlyphName
 * splits both into lists. The table-driven tests come first. Those that expand names or change
 * their case call EnsureReferenceData beforehand, because they look up characters and names. The
 * last test runs both parsers over a file of real names and compares upper-casing with an oracle
 * script's mapping.
 */
#include "model/glyph_name_algebra.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "fontdata/glyph_names.h"
#include "fontdata/opentype_script_tags.h"
#include "model_test_support.h"
#include "runtime/utils_textconv.h"
#include "support/oracle.h"

namespace vc {
namespace {

using Pieces = std::vector<std::string>;

// A separator at either end or next to another one leaves an empty piece, but empty text gives no
// pieces at all. With '+', a blank separates as well, so "i j" gives two pieces, while blanks
// around a separator or at the ends add no empty ones.
TEST(GlyphNameAlgebra, SplittingKeepsEmptyPiecesAndSplitsAtBlanks) {
  const struct {
    std::string text;
    char separator;
    Pieces pieces;
  } cases[] = {
      {"a..b", '.', {"a", "", "b"}},
      {"a.", '.', {"a", ""}},
      {"", '.', {}},
      {"f + i", '+', {"f", "i"}},
      {" f+ i j ", '+', {"f", "i", "j"}},
      {"f_f_i", '_', {"f", "f", "i"}},
      {"+a", '+', {"", "a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitNamePieces(c.text, c.separator), c.pieces) << c.text;
}

// The suffix begins at the first dot and keeps later dots. A hyphen counts as the start of the
// script only before that dot, so "a.sc-cy" has no script. An underscore has no meaning here:
// "f_i" is one base.
TEST(GlyphNameAlgebra, BaseSuffixRecordDecomposesAndRebuilds) {
  const struct {
    std::string name, base, script, suffix;
  } cases[] = {
      {"a-arab.init.fina", "a", "arab", "init.fina"},
      {"a.sc-cy", "a", "", "sc-cy"},
      {".notdef", "", "", "notdef"},
      {"f_i", "f_i", "", ""},
      {"zhe-cy", "zhe", "cy", ""},
  };
  for (const auto& c : cases) {
    TGlyphNameBaseSuffix n;
    n.FromGlyphName(c.name);
    EXPECT_EQ(n.Base, c.base) << c.name;
    EXPECT_EQ(n.Script, c.script) << c.name;
    EXPECT_EQ(n.SuffixHa, c.suffix) << c.name;
    // Whatever way a name is divided, joining the fields must give the same name back.
    EXPECT_EQ(n.GlyphName(), c.name);
  }
  TGlyphNameBaseSuffix n;
  n.FromGlyphName("a-cy.sc.ss01");
  EXPECT_EQ(n.GlyphNameWithoutSuffix(), "a-cy");
  // The text goes between the base and the script, not at the end. The result is a new string; n
  // stays as it was, as the next check shows.
  EXPECT_EQ(n.ExtendBase("acute"), "aacute-cy.sc.ss01");
  EXPECT_EQ(n.GlyphNameWithAdditionalSuffix("alt"), "a-cy.sc.ss01.alt");
  // A suffix is matched as a whole piece and without regard to case, so "ss0" does not match
  // "ss01".
  EXPECT_TRUE(n.HasSuffix("SS01"));
  EXPECT_FALSE(n.HasSuffix("ss0"));
  EXPECT_TRUE(n.HasCapSuffix());
  n.FromGlyphName("a.SC");
  EXPECT_TRUE(n.HasCapSuffix());
  // The two parsers differ here: TGlyphNameBaseSuffix finds the capital suffix in "a.SC",
  // TComplexGlyphName compares it by exact case.
  EXPECT_FALSE(TComplexGlyphName("a.SC").HasCapSuffix());
  EXPECT_TRUE(TComplexGlyphName("a.pcap").HasCapSuffix());
  n.FromGlyphName("a.scx");
  EXPECT_FALSE(n.HasCapSuffix());
  n.FromGlyphName("acutecomb");
  // The base must have something before "comb", and the case must match, so "comb" alone and
  // "acuteComb" both fail.
  EXPECT_TRUE(n.BaseEndsWithComb());
  n.FromGlyphName("comb");
  EXPECT_FALSE(n.BaseEndsWithComb());
  n.FromGlyphName("acuteComb");
  EXPECT_FALSE(n.BaseEndsWithComb());
}

TEST(GlyphNameAlgebra, ComplexNameDecomposes) {
  const struct {
    std::string name;
    Pieces parts;
    std::string script;
    Pieces suffixes;
    // Equal to the name except in two rows: outer blanks are dropped, and a name starting with an
    // underscore loses everything, its suffix included.
    std::string rebuilt;
  } cases[] = {
      {"f_f_i", {"f", "f", "i"}, "", {}, "f_f_i"},
      {"a-cy.sc.ss01", {"a"}, "cy", {"sc", "ss01"}, "a-cy.sc.ss01"},
      {"_part.alt", {}, "", {}, ""},
      {"a.sc-cy", {"a"}, "", {"sc-cy"}, "a.sc-cy"},
      {"  lam_alef-ar.fina ", {"lam", "alef"}, "ar", {"fina"}, "lam_alef-ar.fina"},
      {".notdef", {}, "", {"notdef"}, ".notdef"},
      {"a..b", {"a"}, "", {"", "b"}, "a..b"},
  };
  for (const auto& c : cases) {
    const TComplexGlyphName n(c.name);
    EXPECT_EQ(n.Ligatures(), c.parts) << c.name;
    EXPECT_EQ(n.Script(), c.script) << c.name;
    EXPECT_EQ(n.SuffixList(), c.suffixes) << c.name;
    EXPECT_EQ(n.GlyphName(), c.rebuilt) << c.name;
  }
  const TComplexGlyphName n("a-cy.sc.ss01");
  EXPECT_EQ(n.GlyphNameWithoutLastSuffix(), "a-cy.sc");
  EXPECT_EQ(n.GlyphNameWithoutSuffix(), "a-cy");
  EXPECT_EQ(n.LigatureWithSuffix(0), "a-cy.sc.ss01");
  EXPECT_EQ(n.LigatureWithoutSuffix(0), "a-cy");
  EXPECT_FALSE(n.GlyphIsBasicScript());
  // The single part has index 0, so index 1 throws instead of returning an empty string. Callers
  // must check Ligatures() first.
  EXPECT_THROW(n.LigatureWithoutSuffix(1), std::out_of_range);
  EXPECT_EQ(TComplexGlyphName("a.sc").GlyphNameWithoutLastSuffix(), "a");
  EXPECT_EQ(TComplexGlyphName("_part.alt").Base(), "");
}

TEST(GlyphNameAlgebra, ComplexNameSuffixEditing) {
  TComplexGlyphName n("a.ss01.alt.ss01");
  // LastSuffixEquals looks up the first occurrence and asks whether that is the last position, so
  // a repeated suffix gives false even though LastSuffix returns the same text.
  EXPECT_FALSE(n.LastSuffixEquals("ss01"));  // its first position is not the last
  EXPECT_EQ(n.LastSuffix(), "ss01");
  // A name without suffixes matches nothing, not even the empty string.
  EXPECT_FALSE(TComplexGlyphName("a").LastSuffixEquals(""));
  EXPECT_TRUE(TComplexGlyphName("a.sc").LastSuffixEquals("sc"));

  TComplexGlyphName t("a.ss01.alt.sc");
  // Trimming removes the given suffix and all that follow it, here "alt" and "sc". A suffix that
  // is not found leaves the name alone.
  EXPECT_TRUE(t.TrimSuffixes("alt"));
  EXPECT_EQ(t.GlyphName(), "a.ss01");
  EXPECT_FALSE(t.TrimSuffixes("sc"));
  EXPECT_EQ(t.GlyphName(), "a.ss01");

  TComplexGlyphName r("a.x.y.x");
  // Only the first match goes: "a.x.y.x" becomes "a.y.x".
  EXPECT_TRUE(r.RemoveSuffix("x"));
  EXPECT_EQ(r.GlyphName(), "a.y.x");
  EXPECT_FALSE(r.RemoveSuffix("z"));
  // Two suffixes are left for three calls, so the last call shows that removing from an empty list
  // does nothing.
  r.RemoveLastSuffix();
  r.RemoveLastSuffix();
  r.RemoveLastSuffix();
  EXPECT_EQ(r.GlyphName(), "a");

  TComplexGlyphName l("f_f_i-ar");
  l.ReverseLigatures();
  EXPECT_EQ(l.GlyphName(), "i_f_f-ar");
  EXPECT_FALSE(l.BaseRemoveTail("f"));  // three parts

  TComplexGlyphName b("acutecomb.case");
  // The tail is removed only from a single-part base that is longer than it, with matching case. A
  // refused call changes nothing, so the third attempt still finds "acutecomb".
  EXPECT_FALSE(b.BaseRemoveTail("acutecomb"));  // not longer than the tail
  EXPECT_FALSE(b.BaseRemoveTail("Comb"));
  EXPECT_TRUE(b.BaseRemoveTail("comb"));
  EXPECT_EQ(b.GlyphName(), "acute.case");

  TComplexGlyphName s("x");
  // The new base is split at underscores again, so one part becomes two.
  s.SetBase("f_i");
  EXPECT_EQ(s.Ligatures(), (Pieces{"f", "i"}));
  EXPECT_EQ(s.Base(), "f_i");
}

// The added name's parts go to the end, and its suffixes follow the existing ones unless already
// present: "init" twice stays one. One missing script is taken from the other name, but two
// different scripts make the call fail and leave the first name unchanged.
TEST(GlyphNameAlgebra, AddGlyphMergesScriptsAndSuffixes) {
  const struct {
    std::string first, second;
    bool ok;
    std::string result;
  } cases[] = {
      {"lam.init", "alef-ar.fina", true, "lam_alef-ar.init.fina"},
      {"lam-ar.init", "alef-ar.init", true, "lam_alef-ar.init"},
      {"lam-ar", "alef-sy", false, "lam-ar"},
      {"f", "f_i.sc", true, "f_f_i.sc"},
  };
  for (const auto& c : cases) {
    TComplexGlyphName n(c.first);
    EXPECT_EQ(n.AddGlyph(c.second), c.ok) << c.first << " + " << c.second;
    EXPECT_EQ(n.GlyphName(), c.result);
  }
}

TEST(GlyphNameAlgebra, LigatureDefinitionAndLoclSuffix) {
  // The part before the equals sign is the name, the rest its components. Without the sign there
  // are no components; they are not derived from the underscores.
  const TLigatureDefinition d(" f_i = f + i ");
  EXPECT_EQ(d.GlyphName(), "f_i");
  EXPECT_EQ(d.Components(), (Pieces{"f", "i"}));
  const TLigatureDefinition plain("  f_f_i ");
  EXPECT_EQ(plain.GlyphName(), "f_f_i");
  EXPECT_TRUE(plain.Components().empty());

  // The language tags follow "locl" directly and are separated by underscores. Any other suffix
  // gives an empty list.
  EXPECT_EQ(TLoclSuffix("loclTRK_AZE").Languages(), (Pieces{"TRK", "AZE"}));
  EXPECT_EQ(TLoclSuffix("loclNLD").Languages(), (Pieces{"NLD"}));
  EXPECT_TRUE(TLoclSuffix("locl").Languages().empty());
  EXPECT_TRUE(TLoclSuffix("ss01").Languages().empty());

  std::string front, rest;
  SplitGlyphNameSuffix("a.sc.ss01", front, rest);
  EXPECT_EQ(front, "a");
  EXPECT_EQ(rest, ".sc.ss01");
  // Both strings still hold the previous result, so this also shows that a name without a dot
  // clears the rest.
  SplitGlyphNameSuffix("a-cy", front, rest);
  EXPECT_EQ(front, "a-cy");
  EXPECT_EQ(rest, "");
}

TEST(GlyphNameAlgebra, UniqueNamesCountUpAndStayWithin63Units) {
  TUniqueNameList list;
  EXPECT_EQ(list.ForceUniqueName("a"), "a");
  EXPECT_EQ(list.ForceUniqueName("a"), "a.1");
  EXPECT_EQ(list.ForceUniqueName("a"), "a.2");
  list.Add("b.1");
  EXPECT_EQ(list.ForceUniqueName("b"), "b");
  EXPECT_EQ(list.ForceUniqueName("b"), "b.2");  // b.1 is taken

  // A unique long name is kept; its variants are cut to 63 units.
  const std::string long70(70, 'x');
  EXPECT_EQ(list.ForceUniqueName(long70), long70);
  // The ".1" takes two of the 63 units, leaving 61 for the name.
  EXPECT_EQ(list.ForceUniqueName(long70), std::string(61, 'x') + ".1");
  const std::string long61(61, 'y');
  list.ForceUniqueName(long61);
  EXPECT_EQ(list.ForceUniqueName(long61), long61 + ".1");  // 63 units: fits
  const std::string long62(62, 'z');
  list.ForceUniqueName(long62);
  EXPECT_EQ(list.ForceUniqueName(long62), std::string(61, 'z') + ".1");

  // Units are UTF-16 code units, and no character is cut in two.
  std::string wide;
  // The name has 31 * 2 = 62 units, so adding ".1" would make 64. Dropping one unit would halve a
  // character, so a whole one goes: 30 * 2 + 2 = 62. In UTF-8 each takes four bytes, hence the
  // substr length.
  for (int i = 0; i < 31; ++i) wide += "\xF0\x9F\x98\x80";  // U+1F600, two units each
  list.ForceUniqueName(wide);
  const std::string variant = list.ForceUniqueName(wide);
  EXPECT_EQ(variant, wide.substr(0, 30 * 4) + ".1");
  EXPECT_LE(Utf16Length(variant), 63u);

  // Numbers continue per name: ten more "a" give a.3 ... a.12, all new.
  std::set<std::string> seen{"a", "a.1", "a.2"};
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(seen.insert(list.ForceUniqueName("a")).second);
  EXPECT_TRUE(seen.count("a.12"));
}

// Language tags are four characters, padded with a blank, and are compared by exact case. Tags
// without a script in the table give cScriptValueNoTag.
TEST(GlyphNameAlgebra, ScriptOfLanguage) {
  const struct {
    const char* language;
    uint32_t script;
  } cases[] = {
      {"SRB ", MakeOTTag("cyrl")}, {"BGR ", MakeOTTag("cyrl")}, {"TRK ", MakeOTTag("latn")},
      {"ELL ", MakeOTTag("grek")}, {"ARA ", MakeOTTag("arab")}, {"IWR ", MakeOTTag("hebr")},
      {"KON0", MakeOTTag("latn")}, {"FRI ", MakeOTTag("latn")}, {"ZUL ", MakeOTTag("latn")},
      {"AFR ", MakeOTTag("latn")}, {"JAN ", cScriptValueNoTag},  {"trk ", cScriptValueNoTag},
      {"dflt", cScriptValueNoTag},
  };
  for (const auto& c : cases) EXPECT_EQ(GetScriptTagForLanguage(MakeOTTag(c.language)), c.script) << c.language;
}

// ---- with the program-wide Unicode database and glyph-name lists ----------

TEST(GlyphNameAlgebra, ExpandLigaturesAndUpperCase) {
  testing::EnsureReferenceData();
  // Each pair of four hex digits after "uni" is one character: 0066 and 0069 become f and i. If a
  // part cannot be resolved, as in "f_xyz", the call fails and the whole name stays.
  const struct {
    std::string name;
    bool ok;
    std::string result;
  } expand[] = {
      {"uni00660069", true, "f_i"},
      {"uni00660069.sc", true, "f_i.sc"},
      {"f_xyz", false, "f_xyz"},
      {"uni0066_l", true, "f_l"},
      {"uni0416", true, "Zhe-cyrl"},
  };
  for (const auto& c : expand) {
    TComplexGlyphName n(c.name);
    EXPECT_EQ(n.ExpandLigatures(), c.ok) << c.name;
    EXPECT_EQ(n.GlyphName(), c.result) << c.name;
  }
  // The result is false when nothing changes, be it an upper-case letter, a digit or a letter
  // without a single upper-case name. In "i.dotaccent" the suffix is used up, as it becomes part
  // of the new base.
  const struct {
    std::string name;
    bool ok;
    std::string result;
  } upper[] = {
      {"a.sc", true, "A.sc"},     {"i.dotaccent", true, "Idotaccent"}, {"A", false, "A"},
      {"f_i", true, "F_i"},       {"uni00E9.ss01", true, "Eacute.ss01"}, {"germandbls", false, "germandbls"},
      {"one", false, "one"},      {"_part", false, ""},
  };
  for (const auto& c : upper) {
    TComplexGlyphName n(c.name);
    EXPECT_EQ(n.ToUpperCase(), c.ok) << c.name;
    EXPECT_EQ(n.GlyphName(), c.result) << c.name;
  }
}

std::vector<std::string> RealGlyphNames() {
  // A file that cannot be opened yields an empty list, which the caller's size check turns into a
  // failure.
  std::ifstream in(std::string(VC_SOURCE_DIR) + "/tests/model/data/glyph_names_dejavu_noto.txt");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') names.push_back(line);
  return names;
}

TEST(GlyphNameAlgebra, RealGlyphNamesRebuildAndGoUpperCase) {
  testing::EnsureReferenceData();
  const std::vector<std::string> names = RealGlyphNames();
  ASSERT_GT(names.size(), 9000u);
  for (const std::string& name : names) {
    TGlyphNameBaseSuffix light;
    light.FromGlyphName(name);
    EXPECT_EQ(light.GlyphName(), name);
    EXPECT_EQ(TComplexGlyphName(name).GlyphName(), name);
  }

  const testing::TOracleResult oracle = testing::RunOracleCached("model/oracle/unicode_upper.py", {});
  ASSERT_EQ(oracle.Status, 0);
  std::map<int32_t, int32_t> upperOf;
  for (const std::string& line : oracle.Lines())
    upperOf[std::stoi(line.substr(0, line.find(';')), nullptr, 16)] =
        std::stoi(line.substr(line.find(';') + 1), nullptr, 16);

  int checked = 0, ambiguous = 0;
  for (const std::string& name : names) {
    TComplexGlyphName n(name);
    // Names such as ".notdef" have no part 0, and asking for it would throw, so they are skipped
    // first.
    if (n.Ligatures().empty()) continue;
    const auto it = upperOf.find(CodePointOfGlyphName(n.LigatureWithoutSuffix(0)));
    if (it == upperOf.end()) continue;
    // This changes n in place. The lookup above had to use the old name, and the checks below read
    // the new one.
    ASSERT_TRUE(n.ToUpperCase()) << name;
    // Where the default name of the upper case stands for another character
    // (the name list gives U+2C6D the name of Greek Alpha), no name can do
    // better than that default name.
    const std::string upperName = DefaultGlyphName(it->second);
    if (CodePointOfGlyphName(upperName) != it->second) {
      EXPECT_EQ(n.LigatureWithoutSuffix(0), upperName) << name;
      ++ambiguous;
      continue;
    }
    EXPECT_EQ(CodePointOfGlyphName(n.LigatureWithoutSuffix(0)), it->second) << name << " -> " << n.GlyphName();
    ++checked;
  }
  // The bounds keep the loop from passing by skipping nearly everything or by treating too many
  // names as ambiguous.
  EXPECT_GT(checked, 500);
  EXPECT_LT(ambiguous, 20);
}

}  // namespace
}  // namespace vc
