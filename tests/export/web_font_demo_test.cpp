// The web preview page: placeholders filled in order (golden text of a
// fixture template), every inserted literal decoding to its input in
// Python whatever the font or preview file holds, and the page's files
// (atomic replacement, missing template, launching, the shipped template).

#include "export/qt/web_font_demo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "export/woff_exporter.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otspec_features.h"
#include "platform/file_io.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_textconv.h"
#include "support/oracle.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

namespace fs = std::filesystem;

// Fills page templates through TWebFontDemo and checks them as exact text, as literals decoded by
// a Python script, and as files on disk. WebFontDemoFill pins the locale and clock, and its Fill()
// supplies fixed values for arguments a test does not vary. LiteralAt, Decode and PageFacts take a
// filled page apart so that escaped text can be compared with its input. WebFontDemoFiles moves
// the settings folder to a temporary one and records launches and messages; its hooks and
// environment variable belong to the whole process, so TearDown has to undo them.
TOpenTypeFeatureTagRecList Features(std::initializer_list<const char*> aTags) {
  TOpenTypeFeatureTagRecList list;
  for (const char* t : aTags) list.Add(TOpenTypeFeatureTagRec(MakeOTTag(t)));
  return list;
}

// The page builder takes the preview as a path, so the text has to be on disk first. The name is
// fixed, and a second call in the same folder replaces the first text.
std::string WritePreview(const testing::TTempFolder& aFolder, const std::string& aText) {
  const std::string path = aFolder.Path() + "/preview.txt";
  EXPECT_TRUE(platform::WriteFileAtomic(path, aText));
  return path;
}

class WebFontDemoFill : public ::testing::Test {
protected:
  void SetUp() override {
    // Reading direction and date format come from the locale and the time from the clock;
    // unpinned, the expected texts would depend on the machine and the day.
    fDemo.SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    fDemo.SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
  }
  // The markers {a} and {i} come back for %AXES% and %INSTANCES%, and the fixed true comes back as
  // %COLORFONT%.
  std::string Fill(const std::string& aTemplate, const std::string& aName = "Demo Sans", int aVersions = 0,
                   bool aSymbol = false, const TOpenTypeFeatureTagRecList& aFeatures = {},
                   const std::string& aPreview = "") {
    return fDemo.FillTemplate(aTemplate, "/fonts/Demo.woff", aName, aVersions, aSymbol, "{a}", "{i}", aFeatures,
                              true, aPreview);
  }
  TWebFontDemo fDemo;
  testing::TTempFolder fFolder;
};

TEST_F(WebFontDemoFill, EveryPlaceholderTwiceInOrder) {
  // Each placeholder stands twice on its line, so replacing just the first occurrence would fail.
  std::string tmpl;
  for (const char* p : {"%SYMBOLFONT%", "%COLORFONT%", "%INITIALDIR%", "%FONTNAME%", "%FONTSOURCE%", "%PREVIEWTEXT%",
                        "%OTFEATURES%", "%AXES%", "%INSTANCES%", "%VERMAJOR%", "%VERMINOR%"})
    tmpl += std::string(p) + "|" + p + "\n";
  // Four lines give two literals: the indented line is trimmed, and the line starting with a
  // semicolon and the empty one are dropped.
  const std::string preview = WritePreview(fFolder, "Hello\n  say \"hi\"  \n; comment\n\n");
  int major = 0, minor = 0, build = 0;
  // The version is asked of the running program, so the expected text follows it without edits
  // here.
  TSystemUtils::AppVersion(major, minor, build);
  // WOFF2 comes first because a browser takes the first listed source it supports.
  const std::string sources =
      "        src: url('Demo.woff2') format('woff2'),\r\n             url('Demo.woff') format('woff');";
  const std::string texts = "\r\n        \"Hello\",\r\n        \"say \\u0022hi\\u0022\",\r\n";
  const std::string features =
      "\r\n        Array(\"liga\", \"Standard Ligatures\", true),"
      "\r\n        Array(\"crcy\", \"Currency (Deprecated)\", false),"
      "\r\n        Array(\"zzzz\", \"Unknown_zzzz\", false)\r\n";
  auto twice = [](const std::string& s) { return s + "|" + s + "\n"; };
  EXPECT_EQ(Fill(tmpl, "Demo Sans", 0, false, Features({"liga", "crcy", "zzzz"}), preview),
            twice("false") + twice("true") + twice("\"LTR\"") + twice("Demo Sans") + twice(sources) + twice(texts) +
                twice(features) + twice("{a}") + twice("{i}") + twice(std::to_string(major)) +
                twice(std::to_string(minor)));
}

TEST_F(WebFontDemoFill, Variants) {
  // An empty name: the WOFF file's name without extension.
  EXPECT_EQ(fDemo.FillTemplate("%FONTNAME%", "/f/My Font.woff", "", 0, false, "{}", "{}", {}, false, ""), "My Font");
  // The version argument picks the sources: 1 is WOFF alone, 2 is WOFF2 alone, and 5 matches
  // neither and leaves an empty text. The tests above and below use 0 for both.
  EXPECT_EQ(Fill("%FONTSOURCE%", "n", 1), "        src: url('Demo.woff') format('woff');");
  EXPECT_EQ(Fill("%FONTSOURCE%", "n", 2), "        src: url('Demo.woff2') format('woff2');");
  EXPECT_EQ(Fill("%FONTSOURCE%", "n", 5), "");
  // A replacement holding a later placeholder is replaced again.
  EXPECT_EQ(Fill("%FONTNAME%", "%AXES%"), "{a}");
  // With no features, and below with no preview, a lone line break takes the place of the list.
  EXPECT_EQ(Fill("%OTFEATURES%"), "\r\n");
  EXPECT_EQ(Fill("%PREVIEWTEXT%"), "\r\n");
  // The symbol line: U+F021 to U+F080, a script line break after every
  // sixteenth character; the only (so last) line has no comma.
  const std::string symbol = Fill("%PREVIEWTEXT%", "n", 0, true);
  EXPECT_EQ(symbol.rfind("\r\n        \"" + Utf8OfCodePoint(0xF021), 0), 0u) << symbol;
  // The search is for the four characters of the script escape, not for a real line break. The
  // first one follows the sixteenth character: 0xF021 + 15 = 0xF030.
  EXPECT_NE(symbol.find(Utf8OfCodePoint(0xF030) + "\\r\\n" + Utf8OfCodePoint(0xF031)), std::string::npos);
  EXPECT_TRUE(symbol.ends_with(Utf8OfCodePoint(0xF080) + "\\r\\n\"\r\n")) << symbol;
  size_t breaks = 0;
  for (size_t p = symbol.find("\\r\\n"); p != std::string::npos; p = symbol.find("\\r\\n", p + 1)) ++breaks;
  // 0xF080 - 0xF021 + 1 = 96 characters, and 96 / 16 = 6, the sixth break coming right after the
  // last character.
  EXPECT_EQ(breaks, 6u);
  // Reading direction and date from the locale.
  EXPECT_EQ(Fill("%INITIALDIR%"), "\"LTR\"");
  fDemo.SetLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
  EXPECT_EQ(Fill("%INITIALDIR%"), "\"RTL\"");
  fDemo.SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  const std::string date = Fill("%DATE%");
  // Compares the beginning alone; what the locale puts after the seconds is left open.
  EXPECT_EQ(date.rfind("3/4/26 5:06:07", 0), 0u) << date;
}

// The literal that starts at the first '"' at or after aFrom (no inserted
// text holds an unescaped '"').
std::string LiteralAt(const std::string& aPage, size_t& aFrom) {
  // The result keeps both quotes, and aFrom moves past the closing one, so repeated calls walk
  // through the literals in order. The caller must know that another literal follows.
  const size_t a = aPage.find('"', aFrom);
  const size_t b = aPage.find('"', a + 1);
  aFrom = b + 1;
  return aPage.substr(a, b - a + 1);
}

// The literals travel in a JSON file, so no command line can alter their quotes or control
// characters. The decoded texts come back in the same order.
nlohmann::json Decode(const testing::TTempFolder& aFolder, const std::vector<std::string>& aLiterals) {
  const std::string path = aFolder.Path() + "/literals.json";
  EXPECT_TRUE(platform::WriteFileAtomic(path, nlohmann::json(aLiterals).dump()));
  const auto result = testing::RunOracle("export/oracle/web_page_check.py", {"--literals", path});
  EXPECT_EQ(result.Status, 0);
  return nlohmann::json::parse(result.Output);
}

nlohmann::json PageFacts(const std::string& aPath) {
  const auto result = testing::RunOracle("export/oracle/web_page_check.py", {"--page", aPath});
  EXPECT_EQ(result.Status, 0);
  return nlohmann::json::parse(result.Output);
}

TEST_F(WebFontDemoFill, InsertedTextsDecodeToTheirInputAndEndNoScript) {
  const std::string tmpl =
      "<html><head><script>var n = \"%FONTNAME%\"; var f = [%OTFEATURES%]; var p = [%PREVIEWTEXT%];"
      "</script></head><body><p id=\"x\"></p></body></html>";
  const std::vector<std::string> names = {"a\"b", "it's", "back\\slash", "</script><script>x()</script>",
                                          "line\xE2\x80\xA8sep", "ctl\x01" "end", "&lt;amp"};
  std::vector<std::string> literals;
  const std::string plainPath = fFolder.Path() + "/plain.html";
  // A page with an ordinary name gives the reference list of tags. Each difficult name must lead
  // to the same list, which shows that it added no element.
  ASSERT_TRUE(platform::WriteFileAtomic(plainPath, Fill(tmpl, "Plain")));
  const auto plain = PageFacts(plainPath);
  for (const std::string& name : names) {
    const std::string page = Fill(tmpl, name);
    size_t from = page.find("var n = ");
    literals.push_back(LiteralAt(page, from));
    const std::string path = fFolder.Path() + "/page.html";
    ASSERT_TRUE(platform::WriteFileAtomic(path, page));
    const auto facts = PageFacts(path);
    // The template closes one script. A raw </script> in the name would raise the count and end
    // the script early.
    EXPECT_EQ(facts.at("scriptCloses"), 1) << name;
    EXPECT_EQ(facts.at("tags"), plain.at("tags")) << name;
  }
  EXPECT_EQ(Decode(fFolder, literals).get<std::vector<std::string>>(), names);

  // Feature tags are any four bytes: quote, backslash, "<", a control byte
  // and a byte above 0x7F (its Windows-1252 text).
  const std::vector<std::string> tagBytes = {"a\"b ", "\\xyz", "<scr", std::string("c\x01" "d "), "\xE9t\xE9 "};
  TOpenTypeFeatureTagRecList tags;
  std::vector<std::string> wantTags;
  for (const std::string& b : tagBytes) {
    // The first byte goes into the highest eight bits. The cast to uint8_t comes first because
    // char may be signed, and 0xE9 would otherwise widen to 0xFFFFFFE9 and overwrite the other
    // bytes.
    const uint32_t v = (uint32_t(uint8_t(b[0])) << 24) | (uint32_t(uint8_t(b[1])) << 16) |
                       (uint32_t(uint8_t(b[2])) << 8) | uint8_t(b[3]);
    tags.Add(TOpenTypeFeatureTagRec(v));
    // The expected tag is its Windows-1252 text without trailing spaces, so the four bytes of a"b
    // and a space give three characters.
    std::string text = AnsiToUtf8(b);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    wantTags.push_back(text);
    wantTags.push_back(FeatureTagToDisplayName(TOpenTypeFeatureTagRec(v)));
  }
  const std::string featurePage = Fill(tmpl, "n", 0, false, tags);
  literals.clear();
  // Each feature holds two quoted texts, the tag and its display name, so the loop reads until it
  // has as many as wantTags.
  for (size_t from = featurePage.find("var f = ["); literals.size() < wantTags.size();)
    literals.push_back(LiteralAt(featurePage, from));
  EXPECT_EQ(Decode(fFolder, literals).get<std::vector<std::string>>(), wantTags);

  // Preview lines keep their own escape sequences; a trailing odd run of
  // backslashes is doubled, so it reads as written.
  const std::vector<std::string> lines = {"a\"b", "it's", "</script><script>x()</script>", "u\xE2\x80\xA8v",
                                          "c\x01" "d", "caf\\u00e9", "end\\", "end\\\\\\", "amp & <b>"};
  std::string file;
  for (const std::string& l : lines) file += l + "\n";
  const std::string previewPage = Fill(tmpl, "n", 0, false, {}, WritePreview(fFolder, file));
  literals.clear();
  for (size_t from = previewPage.find("var p = ["); literals.size() < lines.size();)
    literals.push_back(LiteralAt(previewPage, from));
  std::vector<std::string> want = lines;
  want[5] = "caf\xC3\xA9";
  EXPECT_EQ(Decode(fFolder, literals).get<std::vector<std::string>>(), want);
  const std::string path = fFolder.Path() + "/preview.html";
  ASSERT_TRUE(platform::WriteFileAtomic(path, previewPage));
  EXPECT_EQ(PageFacts(path).at("scriptCloses"), 1);
}

TEST(WebFontDemoEscape, SingleQuotes) {
  const struct {
    const char* In;
    const char* Out;
  } rows[] = {{"plain", "plain"},
              {"it's", "it\\'s"},
              {"a\\b", "a\\\\b"},
              {"\\'", "\\\\\\'"},
              {"</script>", "\\u003c/script\\u003e"},
              {"\"&\x01", "\\u0022\\u0026\\u0001"},
              {"x\xE2\x80\xA9y", "x\\u2029y"}};
  for (const auto& row : rows) EXPECT_EQ(EscapeSingleQuotes(row.In), row.Out) << row.In;
}

// CreateDemo with the data folder in a private settings folder.
class WebFontDemoFiles : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* old = getenv("XDG_CONFIG_HOME")) fOldConfig = old;
    // Has to be set before GetSettingsFolder is called on the next line, so that the data folder
    // lands in the temporary one.
    setenv("XDG_CONFIG_HOME", (fConfig.Path()).c_str(), 1);
    fData = TSystemUtils::GetSettingsFolder() + "/WOFFTest";
    fs::create_directories(fData);
    fOut = fFonts.Path();
    // Records the last argument, the address to open, and reports success without starting a
    // browser.
    TSystemUtils::SetLaunchHook([this](const std::vector<std::string>& aArgv) {
      fLaunched.push_back(aArgv.back());
      return true;
    });
    // Answers at once, so a message neither opens a window nor waits for a user.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      fMessages.push_back(aMessage);
      return 1;
    });
  }
  void TearDown() override {
    // Both hooks hold a pointer to this fixture, so they must be gone before it is destroyed.
    TSystemUtils::SetLaunchHook(nullptr);
    SetMessageDlgFunction(nullptr);
    // An empty saved value stands for a variable that was not set, so it is removed instead of
    // being set to nothing.
    if (fOldConfig.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", fOldConfig.c_str(), 1);
  }
  void Data(const std::string& aName, const std::string& aText) {
    ASSERT_TRUE(platform::WriteFileAtomic(fData + "/" + aName, aText));
  }
  // Passes the font by path alone; the first two tests never put a Demo.woff there, and the page
  // is built from its name.
  void Create(const std::string& aFont = "Demo.woff", int aVersions = 0) {
    TWebFontDemo demo;
    demo.CreateDemo(fOut + "/" + aFont, "Demo", aVersions, false, "{}", "{}", Features({"liga"}), false);
  }
  testing::TTempFolder fConfig, fFonts, fOutside;
  std::string fOldConfig, fData, fOut;
  std::vector<std::string> fLaunched, fMessages;
};

TEST_F(WebFontDemoFiles, PlantedLinksAreReplacedAndThePageOpens) {
  Data("wofftest.html", "<p>%FONTNAME%</p>");
  Data("wofftest.js", "// script");
  Data("wofftest.css", "p {}");
  const std::string target = fOutside.Path() + "/victim.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(target, "keep me"));
  // Writing through this link would change victim.txt. An atomic write puts a new file in place of
  // the link and leaves the target untouched, which the checks below confirm from both ends.
  fs::create_symlink(target, fOut + "/wofftest.js");
  Create();
  std::string bytes;
  EXPECT_FALSE(fs::is_symlink(fOut + "/wofftest.js"));
  ASSERT_TRUE(platform::ReadFileBytes(fOut + "/wofftest.js", bytes));
  EXPECT_EQ(bytes, "// script");
  ASSERT_TRUE(platform::ReadFileBytes(target, bytes));
  EXPECT_EQ(bytes, "keep me");
  // The page takes its file name from the font file, Demo.woff, while the text inside comes from
  // the name argument.
  ASSERT_TRUE(platform::ReadFileBytes(fOut + "/Demo.html", bytes));
  EXPECT_EQ(bytes, "<p>Demo</p>");
  ASSERT_TRUE(platform::ReadFileBytes(fOut + "/wofftest.css", bytes));
  EXPECT_EQ(bytes, "p {}");
  EXPECT_EQ(fLaunched, std::vector<std::string>{"file://" + fOut + "/Demo.html"});
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(WebFontDemoFiles, MissingTemplateIsReportedAndNothingWritten) {
  // The script is present and could be copied, so an empty output folder shows that the template
  // is looked for before anything is written.
  Data("wofftest.js", "// script");
  Create();
  EXPECT_EQ(fMessages, std::vector<std::string>{"Failed to find web template file wofftest.html."});
  EXPECT_TRUE(fLaunched.empty());
  EXPECT_TRUE(fs::is_empty(fOut));
}

TEST_F(WebFontDemoFiles, ShippedTemplateReferencesOnlyFilesBesideIt) {
  // Copies the shipped files into the private data folder, which is where CreateDemo looks for
  // them.
  for (const auto& entry : fs::directory_iterator(std::string(VC_SOURCE_DIR) + "/src/export/data/WOFFTest"))
    fs::copy_file(entry.path(), fData + "/" + entry.path().filename().string());
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  TWOFFExporter woff1;
  woff1.LoadTTFFromFile(font);
  woff1.SaveWOFFToFileWoff(fOut + "/DejaVuSans.woff");
  TWOFFExporter woff2;
  woff2.LoadTTFFromFile(font);
  woff2.SaveWOFFToFileWoff2(fOut + "/DejaVuSans.woff2");
  // Version 0 makes the page refer to both formats, so both files were saved beside it first.
  Create("DejaVuSans.woff", 0);
  const auto facts = PageFacts(fOut + "/DejaVuSans.html");
  const auto refs = facts.at("refs").get<std::vector<std::string>>();
  EXPECT_EQ(refs.size(), 4u);  // style sheet, script, both fonts
  for (const std::string& ref : refs) {
    // A colon would point to another scheme and a slash to another folder; the page has to work
    // with the files next to it.
    EXPECT_EQ(ref.find(':'), std::string::npos) << ref;
    EXPECT_EQ(ref.find('/'), std::string::npos) << ref;
    EXPECT_TRUE(fs::exists(fOut + "/" + ref)) << ref;
  }
  EXPECT_EQ(facts.at("scriptCloses"), 2);  // the template's own two script elements
  EXPECT_EQ(fLaunched.size(), 1u);
}

}  // namespace
}  // namespace vc
