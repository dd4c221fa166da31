/*
 * Tests language files from the single line up to the manager that loads a folder of them. First
 * come the hash, the line splitter, the escapes and the file reader, then the plural rules, which
 * are compared with Python's gettext. The manager tests write a small set of languages and follow
 * a lookup through the country file, the language file, English and the text built into the
 * program. Environment variables are pinned for them, because "auto" takes the locale from there.
 * Apart from the global texts at the end, which use the shared manager, each manager test has an
 * instance of its own.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <atomic>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/global_texts.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_hash.h"

namespace vc {
namespace {
namespace fs = std::filesystem;

// A private temporary folder, removed at the end of the test.
class TempDir {
public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vc-lang-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer. The pointer it returns
    // points into tmpl, and the assignment copies the name before tmpl goes away.
    fPath = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code does not throw, which matters in a destructor: an exception
    // there would end the program.
    fs::remove_all(fPath, ec);
  }
  const std::string& Path() const { return fPath; }
  std::string File(const std::string& aName) const { return (fs::path(fPath) / aName).string(); }
  void Write(const std::string& aName, const std::string& aContent) const {
    std::ofstream(File(aName), std::ios::binary) << aContent;
  }
  std::string Read(const std::string& aName) const {
    std::ifstream in(File(aName), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

private:
  std::string fPath;
};

// Sets an environment variable for the scope of a test.
class EnvGuard {
public:
  // A null value removes the variable for the scope, which is not the same as setting it to an
  // empty text.
  EnvGuard(const char* aName, const char* aValue) : fName(aName) {
    // The old value is copied because the pointer from getenv may become invalid with the next
    // setenv. fHad tells an empty variable from a missing one.
    if (const char* old = getenv(aName)) fOld = old, fHad = true;
    if (aValue) setenv(aName, aValue, 1);
    else unsetenv(aName);
  }
  ~EnvGuard() {
    if (fHad) setenv(fName.c_str(), fOld.c_str(), 1);
    else unsetenv(fName.c_str());
  }

private:
  std::string fName, fOld;
  bool fHad = false;
};

TEST(NameEqComp, HashIsFnv1aOverUtf16LittleEndian) {
  const TNameEqComp c;
  // Expected values: FNV-1a over the name encoded as UTF-16LE.
  EXPECT_EQ(c.GetHashCode(""), 2166136261u);
  // The letter is hashed as the two bytes 61 00. The zero byte still causes another
  // multiplication, so the usual FNV-1a value of the one-byte string "a" would not match.
  EXPECT_EQ(c.GetHashCode("a"), 723832900u);
  EXPECT_EQ(c.GetHashCode("btnOK"), 3528601257u);
  // The literal is split before the e, because a hex escape takes in each hex digit that follows
  // and would read \x9Fe as one character.
  EXPECT_EQ(c.GetHashCode("Gr\xC3\xBC\xC3\x9F" "e"), 649381806u);
  EXPECT_EQ(c.GetHashCode("x\xF0\x9F\x98\x80"), 287305322u);  // surrogate pair
  EXPECT_TRUE(c.Equals("btnOK", "btnOK"));
  // Names compare with regard to case here, unlike the lookup in the collector, which a later test
  // finds in lower case.
  EXPECT_FALSE(c.Equals("btnOK", "btnok"));
}

TEST(LanguageFile, SplitsEntryLines) {
  // The last part of a name becomes a property only where it is known as one: Hint, TextPrompt,
  // Items[n] and Columns[n] under Forms, but Forms[n] under NumberSnippets. Elsewhere it stays in
  // the name, as with Caption or a snippet that happens to end in Hint. A name that would be left
  // empty, as in ".Hint", is kept whole.
  struct Case {
    const char* line;
    bool valid;
    const char* name;
    const char* prop;
    const char* text;
  } cases[] = {
      {"Forms.OptionsForm.btnOK = \"OK\";", true, "Forms.OptionsForm.btnOK", "", "OK"},
      {"  Forms.OptionsForm.btnOK.Hint   =   \"Close\";  ", true, "Forms.OptionsForm.btnOK", "Hint", "Close"},
      {"Forms.F.edt.TextPrompt = \"Type\";", true, "Forms.F.edt", "TextPrompt", "Type"},
      {"Forms.F.cmb.Items[3] = \"x\";", true, "Forms.F.cmb", "Items[3]", "x"},
      {"Forms.F.lv.Columns[0] = \"c\";", true, "Forms.F.lv", "Columns[0]", "c"},
      {"Forms.F.lbl.Caption = \"c\";", true, "Forms.F.lbl.Caption", "", "c"},
      {"Snippets.Dialogs.Hint = \"s\";", true, "Snippets.Dialogs.Hint", "", "s"},
      {"NumberSnippets.G.Count.Hint = \"s\";", true, "NumberSnippets.G.Count.Hint", "", "s"},
      {"NumberSnippets.G.Count.Forms[1] = \"%d glyphs\";", true, "NumberSnippets.G.Count", "Forms[1]", "%d glyphs"},
      {"Forms.F.x.Forms[1] = \"s\";", true, "Forms.F.x.Forms[1]", "", "s"},
      {".Hint = \"s\";", true, ".Hint", "", "s"},
      {"Key = \"\";", true, "Key", "", ""},
      {"Key = \"a = b\";", true, "Key", "", "a = b"},
      {"Key = \"text\"", false, "", "", ""},
      {"Key = text;", false, "", "", ""},
      {"Key = \";", false, "", "", ""},
      {"= \"x\";", false, "", "", ""},
      {"   = \"x\";", false, "", "", ""},
      {"no equals sign", false, "", "", ""},
  };
  for (const auto& c : cases) {
    const TSplit s = SplitLanguageLine(c.line);
    EXPECT_EQ(s.Valid, c.valid) << c.line;
    // For a line that does not parse, only the flag counts; the empty strings in those rows are
    // not compared.
    if (!c.valid) continue;
    EXPECT_EQ(s.Name, c.name) << c.line;
    EXPECT_EQ(s.PropName, c.prop) << c.line;
    EXPECT_EQ(s.Text, c.text) << c.line;
  }
  for (const char* comment : {"; x = \"y\";", "  # x = \"y\";", "/* x = \"y\";", "// x = \"y\";"})
    EXPECT_TRUE(IsLanguageCommentLine(comment)) << comment;
  // Comment signs count only at the start of the line after blanks; within the text they are
  // ordinary characters.
  EXPECT_FALSE(IsLanguageCommentLine("x = \"// y\";"));
}

TEST(LanguageFile, EscapesAndUnescapes) {
  struct Case {
    const char* raw;
    const char* text;
  } unescape[] = {
      {R"(a\"b)", "a\"b"},     {R"(a\nb)", "a\r\nb"},  {R"(a\tb)", "a\tb"},
      {R"(a\\b)", "a\\b"},     {R"(a\xb)", "ab"},      {"a\tb", "ab"},
      {R"(say \"hi\"\n)", "say \"hi\"\r\n"},
  };
  // \n turns into CR LF, an unknown escape loses just its backslash, and a real tab in the file is
  // dropped while the escape \t gives one.
  for (const auto& c : unescape) EXPECT_EQ(UnescapeLanguageText(c.raw), c.text) << c.raw;

  struct Case2 {
    const char* text;
    const char* escaped;
  } escape[] = {
      {"a\"b", R"(a\"b)"},  {"a\\b", R"(a\\b)"},      {"a\r\nb\nc\rd", R"(a\nb\nc\nd)"},
      {"tab\there", "tabhere"}, {"ends\r\n", "ends"}, {"", ""},
  };
  // CR LF, a single LF and a single CR each become one \n, while tabs and a line break at the end
  // are lost. Writing and reading is therefore not an exact round trip for such texts.
  for (const auto& c : escape) EXPECT_EQ(EscapeLanguageText(c.text), c.escaped) << c.text;
  // Blanks and equals signs in a name turn into dots, since the first equals sign of a line
  // separates the name from the text.
  EXPECT_EQ(LanguageEntryLine("Snippets.A b=c", "x"), "Snippets.A.b.c = \"x\";");
  // A text without tabs survives writing and reading.
  const std::string text = "Line \"one\"\r\nC:\\path";
  // The break in the sample is CR LF, the form that unescaping produces; a single LF would come
  // back as CR LF and differ.
  EXPECT_EQ(SplitLanguageLine(LanguageEntryLine("K", text)).Text, text);
}

TEST(LanguageFile, LoadsEntriesInFileOrder) {
  TempDir dir;
  // The content mixes CR LF, LF and a lone CR as line ends and starts with a byte-order mark, so
  // the reader has to accept these together.
  dir.Write("lang.de",
            "\xEF\xBB\xBF; comment\r\n"
            "_meta.locale = \"de\";\r\n"
            "_meta.language = \"Deutsch\";\r\n"
            "_meta.pluralforms = \"form3e\";\r\n"
            "_meta.unknown = \"x\";\r\n"
            "Forms.F.cmb.Items[2] = \"two\";\n"
            "Forms.F.cmb.Items[0] = \"zero\";\n"
            "Forms.F.cmb.Items[1] = \"one\";\n"
            "Forms.F.btn.Hint = \"Say \\\"hi\\\"\\nnow\";\r"
            "Forms.F.btn = \"Knopf\";\n"
            "NumberSnippets.Glyphs.Forms[0] = \"%d Glyphe\";\n"
            "NumberSnippets.Glyphs.Forms[1] = \"%d Glyphen\";\n"
            "Forms.F.broken = \"no semicolon\"\n");
  TTranslation t;
  t.LoadFromFile(dir.File("lang.de"));
  EXPECT_EQ(t.fLocale, "de");
  EXPECT_EQ(t.fDescription, "Deutsch");
  EXPECT_EQ(t.fPluralForms, TPluralForms::Form3e);
  EXPECT_EQ(t.GetDescription(), "Deutsch (de)");
  ASSERT_NE(t.FindTranslation("Forms.F.cmb"), nullptr);
  // The index in brackets does not place the item: the lines come as 2, 0, 1 and the list keeps
  // that order. A translator's file must therefore list the items in sequence.
  EXPECT_EQ(t.FindTranslation("Forms.F.cmb")->fItems, (TStringList{"two", "zero", "one"}));
  const TDetailedTranslationItem* btn = t.FindTranslation("Forms.F.btn");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->fHint, "Say \"hi\"\r\nnow");
  EXPECT_EQ(btn->fText, "Knopf");
  // Has tells which properties the file really gave, so an empty text can be told from a missing
  // one.
  EXPECT_TRUE(btn->Has(TItemPropertyType::Hint) && btn->Has(TItemPropertyType::Text));
  EXPECT_FALSE(btn->Has(TItemPropertyType::Items));
  EXPECT_EQ(t.FindTranslation("NumberSnippets.Glyphs")->fItems.size(), 2u);
  EXPECT_EQ(t.FindTranslation("Forms.F.broken"), nullptr);
  // The three are the combo box, the button and Glyphs. Lines for the same name share one entry,
  // and neither the _meta lines nor the broken line make one.
  EXPECT_EQ(t.Count(), 3u);
  // A missing file is an exception at this level, while the manager below accepts a missing
  // folder.
  EXPECT_THROW(t.LoadFromFile(dir.File("missing")), EReadException);

  // UTF-16 with a byte-order mark.
  const std::string utf8 = "_meta.locale = \"fr\";\nSnippets.A = \"\xC3\xA9t\xC3\xA9\";";
  std::string utf16 = "\xFF\xFE";
  // For ASCII characters the low byte is the character and the high byte is zero.
  for (unsigned char c : std::string("_meta.locale = \"fr\";\nSnippets.A = \"")) utf16 += static_cast<char>(c), utf16 += '\0';
  // The explicit length is needed because the literal contains zeros and would otherwise end at
  // the first one.
  utf16 += std::string("\xE9\0t\0\xE9\0\"\0;\0", 10);
  dir.Write("lang.fr", utf16);
  TTranslation fr;
  fr.LoadFromFile(dir.File("lang.fr"));
  EXPECT_EQ(fr.fLocale, "fr");
  EXPECT_EQ(fr.FindTranslation("Snippets.A")->fText, "\xC3\xA9t\xC3\xA9");
}

TEST(PluralForms, MatchGettextExpressions) {
  // The GNU gettext plural expressions of each family, evaluated by Python's
  // gettext module for n = 0..1000.
  const std::array<const char*, 12> expressions = {
      "0",
      "n != 1",
      "n > 1",
      "n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2",
      "n==1 ? 0 : n==2 ? 1 : 2",
      "n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2",
      "n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2",
      "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2",
      "(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2",
      "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2",
      "n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3",
      "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5",
  };
  TempDir dir;
  std::string script = "import gettext\nexprs = [\n";
  for (const char* e : expressions) script += "  '" + std::string(e) + "',\n";
  // c2py turns a C plural expression into a Python function. The script prints one line for each
  // expression, with 1001 numbers for n from 0 to 1000.
  script += "]\nfor e in exprs:\n  f = gettext.c2py(e)\n  print(' '.join(str(int(f(n))) for n in range(1001)))\n";
  dir.Write("plural.py", script);
  FILE* p = popen(("/usr/bin/python3 " + dir.File("plural.py")).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The exit status is checked before the output is used, so a missing or failing Python shows
  // here and not as a wrong plural form.
  ASSERT_EQ(pclose(p), 0);
  std::istringstream lines(out);
  for (int form = 0; form < 12; ++form) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream values(line);
    const auto rule = static_cast<TPluralForms>(form);
    for (int n = 0; n <= 1000; ++n) {
      int expected = -2;
      values >> expected;
      ASSERT_EQ(PluralFormIndex(rule, n), expected) << PluralFormsToWord(rule) << " n=" << n;
      // A form number at or above the count would point past the texts that a translation has for
      // this rule.
      ASSERT_LT(expected, PluralFormCount(rule));
    }
  }
  // A negative number has no form, and the result is -1, so callers need to check it before using
  // it as an index.
  EXPECT_EQ(PluralFormIndex(TPluralForms::Form6, -1), -1);
  EXPECT_EQ(PluralFormsFromWord("form4"), TPluralForms::Form4);
  // An unknown word in a language file falls back to the rule "n != 1".
  EXPECT_EQ(PluralFormsFromWord("bogus"), TPluralForms::Form2a);
}

// A language folder with English, German and Austrian German.
class LanguageManagerTest : public ::testing::Test {
protected:
  // Writes files that differ on purpose, so that the source of each text can be told from its
  // wording. Two of them must not show up in the list: lang.nolocale names no locale, and
  // other.txt does not have the lang. prefix.
  void SetUp() override {
    dir.Write("lang.en",
              "_meta.locale = \"en\";\n_meta.language = \"English\";\n"
              "Snippets.Dialogs.Greeting = \"Hello\";\n"
              "Snippets.Only.English = \"English only\";\n"
              "Snippets.Fmt.Count = \"%d files\";\n"
              "Forms.OptionsForm.btnOK = \"OK\";\n"
              "Forms.OptionsForm.btnOK.Hint = \"Accept\";\n"
              "Forms.OptionsForm.cmbUnits.Items[0] = \"Points\";\n"
              "NumberSnippets.Glyphs = \"\";\n"
              "NumberSnippets.Glyphs.Forms[0] = \"%d glyph (en)\";\n"
              "NumberSnippets.Glyphs.Forms[1] = \"%d glyphs (en)\";\n");
    // The %s in Fmt.Count does not fit the number that callers pass and drives the format
    // fallback. "Missing.in.AT" stands in this file alone, to show that snippets do not search the
    // language file.
    dir.Write("lang.de",
              "_meta.locale = \"de\";\n_meta.language = \"Deutsch\";\n_meta.pluralforms = \"form2a\";\n"
              "Snippets.Dialogs.Greeting = \"Hallo\";\n"
              "Snippets.Dialogs.Missing.in.AT = \"Nur deutsch\";\n"
              "Snippets.Fmt.Count = \"%s Dateien\";\n"
              "Forms.OptionsForm.btnOK = \"Gut\";\n"
              "Forms.OptionsForm.Caption = \"x\";\n"
              "Forms.OptionsForm.btnCancel = \"Abbrechen\";\n"
              "NumberSnippets.Glyphs.Forms[0] = \"%d Glyphe\";\n"
              "NumberSnippets.Glyphs.Forms[1] = \"%d Glyphen\";\n");
    // Has few entries, so that many lookups must go on to another file. Its "Globals." key applies
    // to a button of that name without naming a form.
    const std::string austrian =
        "_meta.locale = \"de-AT\";\n_meta.language = \"\xC3\x96sterreichisch\";\n"
        "Snippets.Dialogs.Greeting = \"Servus\";\n"
        "Globals.btnCancel = \"Abbruch\";\n";
    dir.Write("lang.de-AT", austrian);
    dir.Write("lang.de-AT-copy", austrian);  // the second one met is dropped
    dir.Write("lang.nolocale", "Snippets.Dialogs.Greeting = \"?\";\n");
    dir.Write("lang.pseudo", "_meta.locale = \"[--]\";\n_meta.language = \"Pseudo\";\n");
    dir.Write("other.txt", "_meta.locale = \"xx\";\n");
  }

  TempDir dir;
  // Both variables take precedence over LANG, so they are removed; otherwise the locale of the
  // machine would decide the tests.
  EnvGuard lcAll{"LC_ALL", nullptr};
  EnvGuard lcMessages{"LC_MESSAGES", nullptr};
  // The encoding and the modifier are cut off and the underscore becomes a hyphen, which gives the
  // locale code de-AT.
  EnvGuard lang{"LANG", "de_AT.UTF-8@euro"};
};

TEST_F(LanguageManagerTest, LoadsListWithAutoFirstAndDuplicatesDropped) {
  TLanguageManager m;
  m.Load(dir.Path());
  std::vector<std::string> locales;
  // The automatic entry stays in front and takes no part in the sorting. The Austrian entry comes
  // last because its first letter lies outside ASCII and sorts after "Pseudo".
  for (size_t i = 0; i < m.Translations().Count(); ++i) locales.push_back(m.Translations().Items(i).fLocale);
  // Sorted by description: "Deutsch (de)", "English (en)", "Pseudo ([--])", "Österreichisch (de-AT)".
  EXPECT_EQ(locales, (std::vector<std::string>{"auto", "de", "en", "[--]", "de-AT"}));
  EXPECT_EQ(m.Translations().Items(0).GetDescription(), "System language (de-AT)");
  // Loading alone does not switch to the system language; English stays active until TrySetLang is
  // called.
  EXPECT_EQ(m.Lang(), "en");

  TLanguageManager none;
  none.Load(dir.File("missing"));
  // Even without a folder there is the automatic entry and a built-in English one. The check also
  // guards the access to Items(1).
  ASSERT_EQ(none.Translations().Count(), 2u);
  EXPECT_EQ(none.Translations().Items(1).GetDescription(), "English (en)");
}

TEST_F(LanguageManagerTest, AutoFallsBackFromCountryToLanguageToEnglish) {
  TLanguageManager m;
  m.Load(dir.Path());
  std::vector<std::string> heard;
  // The first argument is the key under which the listener is removed again further down.
  m.Subscribe(this, [&](const std::string& aLang) { heard.push_back(aLang); });
  ASSERT_TRUE(m.TrySetLang("auto"));
  EXPECT_EQ(m.Lang(), "auto");
  EXPECT_EQ(heard, (std::vector<std::string>{"auto"}));
  ASSERT_NE(m.Country(), nullptr);
  EXPECT_EQ(m.Country()->fLocale, "de-AT");
  EXPECT_EQ(m.Language()->fLocale, "de");

  // Snippets search the country file only, then English.
  EXPECT_EQ(m.GetSnippet({"Dialogs.Greeting", "Hi"}), "Servus");
  // The blanks of the name become dots, so the German file has a fitting key. It is not asked,
  // English has none, and the built-in text comes back.
  EXPECT_EQ(m.GetSnippet({"Dialogs.Missing in AT", "Only German"}), "Only German");
  EXPECT_EQ(m.GetSnippet({"Only.English", "default"}), "English only");
  EXPECT_EQ(m.GetSnippet({"Not.Anywhere", "built in"}), "built in");

  // Components: country, then language, then English; "Globals." of the
  // country file wins over the language file's own key.
  auto caption = [&](const std::string& aName) {
    auto e = m.FindComponentTranslation("Forms.OptionsForm", aName);
    return e ? e->fText : std::string("<none>");
  };
  EXPECT_EQ(caption("btnOK"), "Gut");
  // The country file has "Globals.btnCancel" and the German file the full form name. The country
  // is searched completely, its globals included, before the language gets a turn.
  EXPECT_EQ(caption("btnCancel"), "Abbruch");
  auto units = m.FindComponentTranslation("Forms.OptionsForm", "cmbUnits");
  ASSERT_TRUE(units);
  EXPECT_EQ(units->fItems, TStringList{"Points"});
  EXPECT_EQ(caption("btnHelp"), "<none>");

  std::string text;
  // With a language code the call reads just that file, whatever language is active.
  EXPECT_TRUE(m.TryGetText("de", "Forms.OptionsForm.btnOK", text));
  EXPECT_EQ(text, "Gut");
  EXPECT_FALSE(m.TryGetText("Forms.OptionsForm.btnOK", text));  // de-AT has none; no fallback
  // A failed lookup clears the output, which still held "Gut" from the call before.
  EXPECT_EQ(text, "");

  // An unknown code keeps the language code but drops both translations.
  EXPECT_FALSE(m.TrySetLang("fr"));
  EXPECT_EQ(m.Lang(), "auto");
  // Without a translation, snippets go straight to the built-in "Hi" and skip the "Hello" of the
  // English file, whereas components still find their English entry.
  EXPECT_EQ(m.GetSnippet({"Dialogs.Greeting", "Hi"}), "Hi");
  EXPECT_EQ(caption("btnOK"), "OK");
  // Listeners are told about the failed switch too, since the texts they show have changed.
  EXPECT_EQ(heard.size(), 2u);
  m.Unsubscribe(this);
  m.TrySetLang("de");
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(LanguageManagerTest, PseudoLanguageBracketsEverything) {
  TLanguageManager m;
  m.Load(dir.Path());
  ASSERT_TRUE(m.TrySetLang("[--]"));
  // Square brackets mark a text found in the English file, exclamation marks one that exists only
  // in the program. Text without marks on the screen therefore did not go through the manager.
  EXPECT_EQ(m.GetSnippet({"Dialogs.Greeting", "Hi"}), "[Hello]");
  EXPECT_EQ(m.GetSnippet({"Not.Anywhere", "built in"}), "!built in!");
  auto e = m.FindComponentTranslation("Forms.OptionsForm", "btnOK");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->fText, "[OK]");
  EXPECT_EQ(e->fHint, "[Accept]");
  EXPECT_EQ(m.FindComponentTranslation("Forms.OptionsForm", "cmbUnits")->fItems, TStringList{"[Points]"});
  // Number snippets do not follow that split: the first built-in text comes back in exclamation
  // marks, although the count is 5 and the English file has an entry for Glyphs.
  EXPECT_EQ(m.GetNumberSnippet({"Glyphs", "%d glyph", "%d glyphs"}, 5), "!%d glyph!");
}

TEST_F(LanguageManagerTest, NumberSnippetsAndFormatting) {
  TLanguageManager m;
  m.Load(dir.Path());
  const TNumberSnippetRec glyphs{"Glyphs", "%d glyph", "%d glyphs"};
  const TNumberSnippetRec unknown{"Unknown", "%d one", "%d other"};
  // Built-in defaults: Text0 for exactly one.
  struct Case {
    int64_t n;
    const char* text;
  } defaults[] = {{1, "%d one"}, {0, "%d other"}, {2, "%d other"}, {-1, "%d other"}};
  // Zero and negative counts take the second text, just like 2.
  for (const auto& c : defaults) EXPECT_EQ(m.GetNumberSnippet(unknown, c.n), c.text) << c.n;

  ASSERT_TRUE(m.TrySetLang("de"));
  EXPECT_EQ(m.GetNumberSnippet(glyphs, 1), "%d Glyphe");
  EXPECT_EQ(m.GetNumberSnippet(glyphs, 7), "%d Glyphen");
  // The count is passed twice: once to choose the form, where 7 gives "%d Glyphen", and once as
  // the argument to fill in.
  EXPECT_EQ(m.TranslateNumberSnippetFmt(glyphs, 7, {7}), "7 Glyphen");

  // The German text wants a string where the caller passes a number: the
  // English text is formatted instead; when that misfits too, "FormatError".
  EXPECT_EQ(m.TranslateSnippetFmt({"Fmt.Count", "%d files"}, {3}), "3 files");
  // The second attempt takes the text handed in by the caller, not the entry of lang.en; that
  // entry, "%d files", would have fitted the 3.
  EXPECT_EQ(m.TranslateSnippetFmt({"Fmt.Count", "%d %s files"}, {3}), "FormatError");
  EXPECT_EQ(m.TranslateSnippetFmt({"Dialogs.Greeting", "Hi"}, {}), "Hallo");
  EXPECT_EQ(m.TranslateNumberSnippetFmt(unknown, 2, {"x"}), "FormatError");

  // Every lookup is collected.
  ASSERT_NE(m.Collector().Find("snippets.dialogs.greeting"), nullptr);
  // It keeps the built-in text "Hi", not the German one that the lookup returned.
  EXPECT_EQ(m.Collector().Find("Snippets.Dialogs.Greeting")->fProperties.Find("Text")->fText, "Hi");
  EXPECT_FALSE(m.Collector().fNumberSnippetRecs.empty());
}

TEST_F(LanguageManagerTest, ButtonCaptionsInKindOrder) {
  TLanguageManager m;
  m.Load(dir.Path());
  // The captions come in a fixed order of button kinds, whatever the order in the set: Cancel,
  // Yes, No is returned as Yes, No, Cancel.
  EXPECT_EQ(m.GetCustomButtonCaptions({TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
            (TButtonCaptions{"&Yes", "&No", "Cancel"}));
  EXPECT_EQ(m.GetCustomButtonCaptions({TMsgDlgBtn::mbClose, TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbAll}),
            (TButtonCaptions{"&All", "N&o to All", "&Close"}));
  EXPECT_EQ(m.Collector().fSnippetRecs.size(), 12u);  // the button snippets are declared at creation
  EXPECT_EQ(DefaultButtonOf({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}), TMsgDlgBtn::mbYes);
  // With neither OK nor Yes in the set the answer is mbRetry, even though that button is not in
  // the set either.
  EXPECT_EQ(DefaultButtonOf({TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}), TMsgDlgBtn::mbRetry);
  // OK wins over Yes, regardless of the order given.
  EXPECT_EQ(DefaultButtonOf({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbOK}), TMsgDlgBtn::mbOK);
}

TEST_F(LanguageManagerTest, LookupsFromWorkerThreadsWhileSwitching) {
  TLanguageManager m;
  m.Load(dir.Path());
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&, t] {
      while (!stop) {
        const std::string s = m.GetSnippet({"Dialogs.Greeting", "Hi"});
        // The moment of the switch decides which of the four texts appears, so each of them is
        // right. Anything else would mean that a lookup saw a language half changed.
        if (s != "Hello" && s != "Hallo" && s != "Servus" && s != "Hi") ++bad;
        const std::string n = m.TranslateNumberSnippetFmt({"Glyphs", "%d glyph", "%d glyphs"}, 2, {2});
        if (n.empty()) ++bad;
        // A name of its own for each worker makes the collector grow while other threads read and
        // write it.
        m.GetSnippet({"Worker.New" + std::to_string(t), "collected"});
      }
    });
  // Takes the languages in turn, de, de-AT, en, so that the country and the language file keep
  // changing under the workers.
  for (int i = 0; i < 200; ++i) m.TrySetLang(i % 3 == 0 ? "de" : (i % 3 == 1 ? "de-AT" : "en"));
  stop = true;
  // The workers use m and the counters by reference, so they must have ended before the result is
  // read and the manager is destroyed.
  for (auto& w : workers) w.join();
  EXPECT_EQ(bad, 0);
}

TEST(LanguageManager, AsynchronousSwitchIsQueued) {
  TLanguageManager m;
  m.Load();
  std::vector<std::function<void()>> queued;
  // The queue only stores the functions, and the test plays the main thread by calling them when
  // it wants to.
  m.SetMainThreadQueue([&](std::function<void()> f) { queued.push_back(std::move(f)); });
  int passes = 0, heard = 0;
  m.SetGlobalLocalizer([&] { ++passes; });
  // The address of a local variable is enough as a key, since it merely has to be unique.
  m.Subscribe(&passes, [&](const std::string&) { ++heard; });
  // With true, the switch reports success at once, but the localizer and the listeners wait for
  // the queued function.
  EXPECT_TRUE(m.TrySetLang("en", true));
  EXPECT_EQ(passes, 0);
  ASSERT_EQ(queued.size(), 1u);
  queued[0]();
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(heard, 1);
  m.TrySetLang("en", false);
  // Without the queue the localizer runs within the call, and it runs although "en" was already
  // active.
  EXPECT_EQ(passes, 2);
}

TEST(LanguageManager, UserLocaleFromEnvironment) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, "de_AT.UTF-8", "de_AT"},
      {nullptr, "pt_BR.UTF-8@x", "de_AT.UTF-8", "pt_BR"},
      {"fr_FR", "pt_BR", "de_AT", "fr_FR"},
      {"C.UTF-8", nullptr, "de_AT", ""},
      {nullptr, nullptr, "POSIX", ""},
      {nullptr, nullptr, nullptr, ""},
      {"", "", "sr@latin", "sr"},
  };
  // LC_ALL comes before LC_MESSAGES and that before LANG, with an empty variable treated as
  // missing. The first one set decides, even when it names no language: "C.UTF-8" gives an empty
  // result and does not go on to de_AT. The underscore stays here, unlike in the locale codes of
  // the manager.
  for (const auto& c : cases) {
    // The guards end with each round, so no case sees the variables of the one before.
    EnvGuard a("LC_ALL", c.all), m("LC_MESSAGES", c.messages), l("LANG", c.lang);
    EXPECT_EQ(UserDefaultLocaleName(), c.expected) << (c.lang ? c.lang : "-");
  }
}

TEST(GlobalTexts, RegisteredAndTranslatable) {
  // The records must be in the collector of the shared manager before anything is looked up, so
  // that texts nobody has used yet can be listed for translation.
  const auto& recs = LanguageManager().Collector().fSnippetRecs;
  EXPECT_TRUE(std::any_of(recs.begin(), recs.end(), [](const TSnippetRec& r) { return r.Name == "GlobalText.Cancelling"; }));
  // The English texts are expected because the tests above switch only managers of their own and
  // leave the shared one alone.
  EXPECT_EQ(TranslateSnippet(GlobalTextCancelling), "Cancelling...");
  EXPECT_EQ(TranslateSnippet(GlobalTextError), "An error occured");
  EXPECT_EQ(TranslateSnippet(GlobalTextNotAvailableYet), "Not available yet.");
  EXPECT_EQ(TranslateSnippetFmt(GlobalTextValidationProgress, {3, 10}), "Validating glyph with index 3 out of 10 glyphs");
  EXPECT_EQ(TranslateNumberSnippet(GlobalTextGlyphsNumber, 1), "1 glyph");
  EXPECT_EQ(TranslateNumberSnippet(GlobalTextItemsSelected, 3), "3 items selected");
}

}  // namespace
}  // namespace vc
