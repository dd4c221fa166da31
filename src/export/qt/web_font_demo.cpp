/*
 * Fills a page template with a font's data and writes the page, its script and its style sheet
 * beside the exported fonts. CreateDemo locates the data files, has FillTemplate build the whole
 * page as a string, writes it and opens it last. FillTemplate replaces one placeholder after
 * another, mostly with script or style source from the helpers above it. The font name, feature
 * texts and preview lines pass through Escape first, so a quote or angle bracket in them stays
 * text inside its script string.
 */
#include "export/qt/web_font_demo.h"

#include <array>
#include <filesystem>

#include "layout/otspec_features.h"
#include "platform/file_io.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_serialization.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

constexpr const char* kDataFolder = "WOFFTest";
constexpr const char* kCrLf = "\r\n";

// Tags the page switches on at start.
constexpr std::array<const char*, 31> kDefaultOnFeatures = {
    "abvf", "abvm", "abvs", "blwm", "blws", "calt", "ccmp", "clig", "cpsp", "fin2", "fin3",
    "fina", "haln", "init", "isol", "kern", "liga", "ljmo", "locl", "mark", "med2", "medi",
    "mkmk", "opbd", "palt", "pres", "psts", "rlig", "size", "tjmo", "vjmo"};

void AppendUnicodeEscape(std::string& aOut, char32_t aChar) {
  static const char* kHex = "0123456789abcdef";
  aOut += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) aOut += kHex[(aChar >> shift) & 0xF];
}

// Characters that could end a string or a script element, or break a line
// of script, in every escaped text.
bool NeedsUnicodeEscape(char32_t aChar) {
  return aChar == '"' || aChar == '<' || aChar == '>' || aChar == '&' || aChar < 0x20 ||
         (aChar >= 0x7F && aChar <= 0x9F) || aChar == 0x2028 || aChar == 0x2029;
}

// bsEscape doubles a backslash so that the script shows it; bsKeep passes it through, so a
// sequence such as \n typed in the text still acts as one in the script.
enum class TBackslash { bsEscape, bsKeep };

// aQuote: the quote a backslash is put before (0: none; it is then escaped
// as \uXXXX like the others).
std::string Escape(const std::string& aText, TBackslash aBackslash, char aQuote) {
  std::string out;
  out.reserve(aText.size() + 8);
  size_t pos = 0;
  while (pos < aText.size()) {
    const char32_t c = Utf8NextCodePoint(aText, pos);
    if (c == '\\')
      out += aBackslash == TBackslash::bsEscape ? "\\\\" : "\\";
    else if (aQuote && c == static_cast<char32_t>(aQuote))
      (out += '\\') += aQuote;
    else if (c == '\'' || NeedsUnicodeEscape(c))
      AppendUnicodeEscape(out, c);
    else
      out += Utf8OfCodePoint(c);
  }
  return out;
}

// Replaces from left to right, in place. aWhat must not be empty, as an empty string is found at
// every position.
void ReplaceAll(std::string& aText, const std::string& aWhat, const std::string& aBy) {
  size_t pos = 0;
  while ((pos = aText.find(aWhat, pos)) != std::string::npos) {
    aText.replace(pos, aWhat.size(), aBy);
    // Continues behind the inserted text. A replacement that contains aWhat would otherwise be
    // found again and the loop would not end.
    pos += aBy.size();
  }
}

std::string FontSources(int aWOFFVersions, const std::string& aW1, const std::string& aW2) {
  switch (aWOFFVersions) {
    case 0:
      // Browsers take the first source whose format they support, so WOFF 2 stands first and WOFF
      // serves as the fallback.
      return "        src: url('" + aW2 + "') format('woff2')," + kCrLf + "             url('" + aW1 +
             "') format('woff');";
    case 1:
      return "        src: url('" + aW1 + "') format('woff');";
    case 2:
      return "        src: url('" + aW2 + "') format('woff2');";
    default:
      return {};
  }
}

// One preview line as the content of a double-quoted script string. The
// user's backslashes stay escape sequences; a trailing odd run is doubled so
// the closing quote always stands.
std::string PreviewLineContent(const std::string& aLine) {
  std::string out = Escape(aLine, TBackslash::bsKeep, 0);
  size_t run = 0;
  while (run < out.size() && out[out.size() - 1 - run] == '\\') ++run;
  // After an odd run the last backslash would escape the closing quote. Doubling turns 1 into 2
  // and 3 into 6, so the run is even; an even run already consists of complete pairs.
  if (run % 2 == 1) out.append(run, '\\');
  return out;
}

// Builds 96 characters in six rows of 16: the first row ends at U+F030, the last at U+F080. The
// row breaks are written as backslash sequences, not as real line breaks, and become breaks only
// in the script, because PreviewLineContent keeps backslashes.
std::string SymbolPreviewLine() {
  std::string line;
  for (char32_t c = 0xF021; c <= 0xF080; ++c) {
    line += Utf8OfCodePoint(c);
    if (c % 16 == 0) line += "\\r\\n";
  }
  return line;
}

std::string PreviewTexts(bool aIsSymbolFont, const std::string& aPreviewFile) {
  TStringList lines;
  if (aIsSymbolFont) lines.push_back(SymbolPreviewLine());
  std::string bytes;
  // The preview file is optional: with an empty path or a failed read the page gets no lines from
  // it, and no error is raised.
  if (!aPreviewFile.empty() && platform::ReadFileBytes(aPreviewFile, bytes)) {
    // A UTF-8 byte order mark would otherwise stick to the first line and hide a leading ';' from
    // the test below.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    for (std::string& line : SplitLines(bytes)) lines.push_back(std::move(line));
  }
  std::string out = kCrLf;
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string line = Trim(lines[k]);
    // Blank lines and lines starting with ';' are left out; the test runs on the trimmed line, so
    // an indented ';' counts too.
    if (line.empty() || line[0] == ';') continue;
    out += "        \"" + PreviewLineContent(line) + "\"";
    if (k + 1 < lines.size()) out += ",";
    out += kCrLf;
  }
  return out;
}

bool IsDefaultOnInPage(TOpenTypeFeatureTagRec aTag) {
  const auto chars = aTag.Tag();
  const std::string tag(chars.begin(), chars.end());
  for (const char* t : kDefaultOnFeatures)
    if (tag == t) return true;
  return false;
}

std::string FeatureEntries(const TOpenTypeFeatureTagRecList& aFeatures) {
  std::string out;
  for (int k = 0; k < aFeatures.Count(); ++k) {
    const TOpenTypeFeatureTagRec tag = aFeatures[k];
    std::string text = AnsiToUtf8(FeatureTagToAnsiString(tag));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // No feature is skipped in this loop, so a comma before each entry but the first separates
    // them correctly.
    if (k > 0) out += ",";
    out += std::string(kCrLf) + "        Array(\"" + ScriptStringContent(text) + "\", \"" +
           ScriptStringContent(FeatureTagToDisplayName(tag)) + "\", " + (IsDefaultOnInPage(tag) ? "true" : "false") +
           ")";
  }
  return out + kCrLf;
}

// Unlike the preview text, a file read through here has to be readable: a failure raises
// EReadException with the path.
std::string ReadDataFile(const std::string& aPath) {
  std::string bytes;
  if (!platform::ReadFileBytes(aPath, bytes)) throw EReadException("Cannot read " + aPath + ".");
  return bytes;
}

void WriteFile(const std::string& aPath, const std::string& aBytes) {
  std::string error;
  // Atomic replacement: a link planted at the name is replaced, never
  // written through.
  if (!platform::WriteFileAtomic(aPath, aBytes, 0644, &error))
    throw EWriteException("Cannot write " + aPath + ": " + error);
}

}  // namespace

std::string ScriptStringContent(const std::string& aText) { return Escape(aText, TBackslash::bsEscape, 0); }

std::string EscapeSingleQuotes(const std::string& aText) { return Escape(aText, TBackslash::bsEscape, '\''); }

std::string TWebFontDemo::FillTemplate(std::string aTemplate, const std::string& aFontLocation,
                                       const std::string& aFontName, int aWOFFVersions, bool aIsSymbolFont,
                                       const std::string& aAxes, const std::string& aNamedInstances,
                                       const TOpenTypeFeatureTagRecList& aFeatures, bool aColorFont,
                                       const std::string& aPreviewFile) const {
  // Only the file name is kept, so the font URLs are relative to the page, which CreateDemo puts
  // in the same folder.
  const std::filesystem::path file = std::filesystem::path(aFontLocation).filename();
  const std::string w1 = std::filesystem::path(file).replace_extension(".woff").string();
  const std::string w2 = std::filesystem::path(file).replace_extension(".woff2").string();
  const QLocale locale = fLocale.value_or(QLocale());
  const QDateTime now = fClock ? fClock() : QDateTime::currentDateTime();
  int major = 0, minor = 0, build = 0;
  TSystemUtils::AppVersion(major, minor, build);
  // Without a font name the page shows the file name without its extension.
  const std::string name = aFontName.empty() ? std::filesystem::path(w1).stem().string() : aFontName;
  const std::string date = (locale.toString(now.date(), QLocale::ShortFormat) + " " +
                            locale.toString(now.time(), QLocale::LongFormat))
                               .toStdString();

  // In this order; a replacement holding a later placeholder is replaced
  // again by the later step.
  ReplaceAll(aTemplate, "%SYMBOLFONT%", aIsSymbolFont ? "true" : "false");
  ReplaceAll(aTemplate, "%COLORFONT%", aColorFont ? "true" : "false");
  // This value brings its own double quotes, whereas %FONTNAME% is replaced by bare string
  // content.
  ReplaceAll(aTemplate, "%INITIALDIR%", locale.textDirection() == Qt::RightToLeft ? "\"RTL\"" : "\"LTR\"");
  ReplaceAll(aTemplate, "%FONTNAME%", ScriptStringContent(name));
  ReplaceAll(aTemplate, "%FONTSOURCE%", FontSources(aWOFFVersions, w1, w2));
  ReplaceAll(aTemplate, "%PREVIEWTEXT%", PreviewTexts(aIsSymbolFont, aPreviewFile));
  ReplaceAll(aTemplate, "%OTFEATURES%", FeatureEntries(aFeatures));
  ReplaceAll(aTemplate, "%AXES%", aAxes);
  ReplaceAll(aTemplate, "%INSTANCES%", aNamedInstances);
  ReplaceAll(aTemplate, "%VERMAJOR%", std::to_string(major));
  ReplaceAll(aTemplate, "%VERMINOR%", std::to_string(minor));
  ReplaceAll(aTemplate, "%DATE%", date);
  return aTemplate;
}

void TWebFontDemo::CreateDemo(const std::string& aFontLocation, const std::string& aFontName, int aWOFFVersions,
                              bool aIsSymbolFont, const std::string& aAxes, const std::string& aNamedInstances,
                              const TOpenTypeFeatureTagRecList& aFeatures, bool aColorFont) {
  std::string templatePath;
  if (!TSystemUtils::GetBestDataPath(kDataFolder, "wofftest.html", templatePath)) {
    ShowErrorMessage("Failed to find web template file wofftest.html.");
    return;
  }
  std::string previewPath;
  // An empty path tells PreviewTexts that there is no preview file.
  if (!TSystemUtils::GetBestDataPath(kDataFolder, "preview.txt", previewPath)) previewPath.clear();
  // The page is complete before the first write, so a template that cannot be read leaves the
  // export folder unchanged.
  const std::string page = FillTemplate(ReadDataFile(templatePath), aFontLocation, aFontName, aWOFFVersions,
                                        aIsSymbolFont, aAxes, aNamedInstances, aFeatures, aColorFont, previewPath);

  const std::filesystem::path location(aFontLocation);
  const std::string pagePath = std::filesystem::path(location).replace_extension(".html").string();
  WriteFile(pagePath, page);
  // These two keep their fixed names, so pages exported to one folder share them and each export
  // replaces them. One that is not found is skipped; one that is found but cannot be read raises
  // an exception after the page has been written.
  for (const char* companion : {"wofftest.js", "wofftest.css"}) {
    std::string source;
    if (!TSystemUtils::GetBestDataPath(kDataFolder, companion, source)) continue;
    WriteFile((location.parent_path() / companion).string(), ReadDataFile(source));
  }
  // Comes last, so that the script and style sheet are in place when the browser loads the page.
  TSystemUtils::LaunchFile("file://" + pagePath);
}

}  // namespace vc
