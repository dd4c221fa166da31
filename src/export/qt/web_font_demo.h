#pragma once
// The preview page of freshly exported web fonts: the page template of the
// data folder "WOFFTest" filled with the font's name, font-face sources,
// preview texts, features, axes and instances, written beside the fonts with
// its script and style sheet, then opened in the browser.

#include <QDateTime>
#include <QLocale>
#include <functional>
#include <optional>
#include <string>

#include "runtime/utils_exceptions.h"

namespace vc {

class TOpenTypeFeatureTagRecList;

class TWebFontDemo : public TObjectEx {
public:
  // aFontLocation: the exported .woff file, whose folder receives the page;
  // aWOFFVersions: 0 both files, 1 WOFF only, 2 WOFF 2 only; aAxes and
  // aNamedInstances: script object literals built by the caller, inserted
  // as they are. A missing template is reported (error dialog) and nothing
  // is written; file-system errors raise EWriteException.
  void CreateDemo(const std::string& aFontLocation, const std::string& aFontName, int aWOFFVersions,
                  bool aIsSymbolFont, const std::string& aAxes, const std::string& aNamedInstances,
                  const TOpenTypeFeatureTagRecList& aFeatures, bool aColorFont);

  // The filled page, without writing or opening anything (the template's
  // text given); CreateDemo writes exactly this.
  std::string FillTemplate(std::string aTemplate, const std::string& aFontLocation, const std::string& aFontName,
                           int aWOFFVersions, bool aIsSymbolFont, const std::string& aAxes,
                           const std::string& aNamedInstances, const TOpenTypeFeatureTagRecList& aFeatures,
                           bool aColorFont, const std::string& aPreviewFile) const;

  // The locale (reading direction, date format) and the clock of the page;
  // the user's and the current time unless set.
  void SetLocale(const QLocale& aLocale) { fLocale = aLocale; }
  void SetClock(std::function<QDateTime()> aClock) { fClock = std::move(aClock); }

private:
  std::optional<QLocale> fLocale;
  std::function<QDateTime()> fClock;
};

// The text with backslashes and single quotes escaped for a single-quoted
// script string (and the characters that could end a script element or a
// string, as \uXXXX), for axis and instance names the caller quotes.
std::string EscapeSingleQuotes(const std::string& aText);

// The text as the content of a double-quoted script string: backslash,
// quotes, <, >, &, control characters and U+2028/U+2029 escaped.
std::string ScriptStringContent(const std::string& aText);

}  // namespace vc
