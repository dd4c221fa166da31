#include "designer/feature_language_scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace vc {
namespace {

const char* KindName(TtkTokenKind aKind) {
  switch (aKind) {
    case TtkTokenKind::tkClassRef: return "class";
    case TtkTokenKind::tkComment: return "comment";
    case TtkTokenKind::tkDeclarationKeyword: return "decl";
    case TtkTokenKind::tkIdentifier: return "ident";
    case TtkTokenKind::tkLookupFlags: return "flag";
    case TtkTokenKind::tkNull: return "null";
    case TtkTokenKind::tkSection: return "section";
    case TtkTokenKind::tkSymbol: return "symbol";
    case TtkTokenKind::tkUnknown: return "unknown";
  }
  return "?";
}

// "kind:text" per token, blanks between.
std::string Dump(TFeatureLanguage aLanguage, const std::string& aText) {
  std::string out;
  size_t next = 0;
  for (const TFeatureToken& t : ScanFeatureText(aLanguage, aText)) {
    EXPECT_EQ(t.Pos, next) << "gap before token at " << t.Pos;
    next = t.Pos + t.Length;
    if (!out.empty()) out += ' ';
    out += std::string(KindName(t.Kind)) + ":" + aText.substr(t.Pos, t.Length);
  }
  EXPECT_EQ(next, aText.size()) << "tokens do not cover the text";
  return out;
}

constexpr TFeatureLanguage O = TFeatureLanguage::flOTLFD;
constexpr TFeatureLanguage V = TFeatureLanguage::flVOLT;
constexpr TFeatureLanguage F = TFeatureLanguage::flFEA;

TEST(FeatureLanguageScanner, TokensPerLanguage) {
  struct TCase {
    TFeatureLanguage Language;
    std::string Text, Tokens;
  };
  const TCase cases[] = {
      // Keywords ignore letter case, in every language.
      {V, "DEF_GLYPH def_glyph", "section:DEF_GLYPH unknown:  section:def_glyph"},
      {O, "IGNOREmarks", "flag:IGNOREmarks"},
      {F, "ignoremarks", "flag:ignoremarks"},
      // A class name with a dot: one token in feature files only.
      {F, "@lc.sc", "class:@lc.sc"},
      {O, "@lc.sc", "class:@lc unknown:. ident:sc"},
      {F, "a-b.alt", "ident:a-b.alt"},
      {O, "a-b", "ident:a symbol:- ident:b"},
      // "lookupflags" belongs to the own language, "lookupflag" to FEA.
      {O, "lookupflags", "decl:lookupflags"},
      {F, "lookupflags", "ident:lookupflags"},
      {F, "lookupflag", "decl:lookupflag"},
      {O, "lookupflag", "ident:lookupflag"},
      // "subtable" is a section in one language and a declaration in another.
      {O, "subtable", "section:subtable"},
      {F, "subtable", "decl:subtable"},
      // A "#" in a VOLT string starts a comment; the line break is apart.
      {V, "NAME \"a#b\"\nEND", "decl:NAME unknown:  unknown:\" ident:a comment:#b\" unknown:\n decl:END"},
      // Braces are symbols except in VOLT.
      {O, "{}", "symbol:{ symbol:}"},
      {F, "{}", "symbol:{ symbol:}"},
      {V, "{}", "unknown:{ unknown:}"},
      {V, "AT BY", "symbol:AT unknown:  symbol:BY"},
      // Digits alone are scanned one by one; after a letter they join it.
      {O, "12 a12", "unknown:1 unknown:2 unknown:  ident:a12"},
      {F, "features", "ident:features"},
      {O, "_x", "ident:_x"},
      // CR LF is one token, CR and LF alone one each.
      {O, "a\r\nb\rc\nd", "ident:a unknown:\r\n ident:b unknown:\r ident:c unknown:\n ident:d"},
      // A UTF-8 character is one token; a broken sequence breaks at the
      // first byte that does not continue it.
      {O, "\xC3\xA9x", "unknown:\xC3\xA9 ident:x"},
      {O, "\xE2\x82x\xFF", "unknown:\xE2\x82 ident:x unknown:\xFF"},
      {O, "<=,.()", "unknown:< unknown:= unknown:, unknown:. unknown:( unknown:)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Dump(c.Language, c.Text), c.Tokens) << c.Text;
}

// The end of the buffer is a tkNull token that ends the line: the loop of
// a caller never sees it.
TEST(FeatureLanguageScanner, LineEndsWithTheNullToken) {
  TFeatureLanguageScanner scanner(FeatureLanguageTable(O));
  std::string kinds;
  for (scanner.SetLine("a;"); !scanner.GetEol(); scanner.Next()) kinds += KindName(scanner.GetTokenKind()) + std::string(" ");
  EXPECT_EQ(kinds, "ident symbol ");
  EXPECT_EQ(scanner.GetTokenKind(), TtkTokenKind::tkNull);
  scanner.SetLine("");
  EXPECT_EQ(scanner.GetTokenKind(), TtkTokenKind::tkNull);
  EXPECT_TRUE(scanner.GetEol());
}

TEST(FeatureLanguageScanner, KeyWordListsAreSortedByLowerCase) {
  auto split = [](const std::string& aList) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= aList.size()) {
      size_t comma = aList.find(',', start);
      if (comma == std::string::npos) comma = aList.size();
      words.push_back(aList.substr(start, comma - start));
      start = comma + 1;
    }
    return words;
  };
  struct TCase {
    TFeatureLanguage Language;
    size_t Count;
    const char* Starts;
  };
  for (const TCase& c : {TCase{O, 42, "anchor,backtrack,characters,class,context,cursive"},
                         TCase{V, 86, "ADJUST_BY,ADJUST_PAIR,ADJUST_SINGLE,ADV,ALL,ANCHOR,AS_POSITION"},
                         TCase{F, 50, "anchor,anchorDef,anon,anonymous,base,by"}}) {
    const std::string& list = TFeatureLanguageScanner(FeatureLanguageTable(c.Language)).GetKeyWords();
    EXPECT_EQ(list.rfind(c.Starts, 0), 0u) << list;
    const std::vector<std::string> words = split(list);
    EXPECT_EQ(words.size(), c.Count);
    EXPECT_EQ(FeatureLanguageTable(c.Language).KeyWords.size(), c.Count);
  }
  // An underscore sorts before letters: "END" < "END_ADJUST" < "ENTER",
  // "exclude_dflt" < "excludeDFLT".
  const std::string& volt = FeatureLanguageTable(V).KeyWordList;
  EXPECT_NE(volt.find("END,END_ADJUST,END_ANCHOR"), std::string::npos);
  EXPECT_LT(volt.find("END_SUBSTITUTION"), volt.find("ENTER"));
  const std::string& fea = FeatureLanguageTable(F).KeyWordList;
  EXPECT_NE(fea.find("exclude_dflt,excludeDFLT"), std::string::npos);
  EXPECT_NE(fea.find("include,include_dflt,includeDFLT"), std::string::npos);
  EXPECT_NE(FeatureLanguageTable(V).KeyWordList.find("POS,PPOSITIONING_PPEM,PRESENTATION_PPEM"), std::string::npos);
}

}  // namespace
}  // namespace vc
