#pragma once
// Self-writing entries of a designspace document: the labels of an axis
// (STAT values of formats 1 to 3), the top-level labels (format 4, over
// several axes) and the entries of the document's lib. A TExportBuilder
// collects the entries of one list and writes them in the order added
// through the document's line builder.

#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontContainer;
class TGlyphContainer;
class TSingleNameList;
class TStatAxisValue;
class TStatAxisValues;
class TVariationAxis;

// The document's text: one element per line, indented by two blanks per
// level.
class TStringBuilderEx : public TObjectEx {
public:
  void Append(const std::string& aText);
  // Append (unless empty), then one level deeper.
  void BeginIndent(const std::string& aText);
  // One level less, then Append (unless empty).
  void EndIndent(const std::string& aText);
  // Per entry of aNames not in language 1033, in list order:
  // <aKey xml:lang="de-DE">text</aKey>.
  void ExportLocalisedNames(const std::string& aKey, const TSingleNameList& aNames);
  void ExportLabelnames(const TSingleNameList& aNames) { ExportLocalisedNames("labelname", aNames); }
  // The lines joined by CR LF, no line break after the last.
  std::string Text() const;
  const std::vector<std::string>& Lines() const { return fLines; }

private:
  std::vector<std::string> fLines;
  int fIndent = 0;
};

class TExportBuilder;

class TFontInfoBase : public TObjectEx {
public:
  virtual ~TFontInfoBase() = default;
  virtual void ExportValue(TStringBuilderEx& aBuilder) = 0;
};

class TDSLabel : public TFontInfoBase {
public:
  explicit TDSLabel(const TStatAxisValue& aValue) : StatAxisValue(aValue) {}
  void ExportValue(TStringBuilderEx& aBuilder) override;
  const TStatAxisValue& StatAxisValue;
};

class TDSLabels4 : public TFontInfoBase {
public:
  explicit TDSLabels4(const TStatAxisValue& aValue) : StatAxisValue(aValue) {}
  void ExportValue(TStringBuilderEx& aBuilder) override;
  const TStatAxisValue& StatAxisValue;
};

// The feature tag the font compiler puts the rules into.
class TDSRulesFeature : public TFontInfoBase {
public:
  explicit TDSRulesFeature(const TTag& aTag) : RulesFeature(aTag) {}
  void ExportValue(TStringBuilderEx& aBuilder) override;
  TTag RulesFeature;
};

class TDSLocationItalic : public TFontInfoBase {
public:
  explicit TDSLocationItalic(bool aItalic) : Italic(aItalic) {}
  void ExportValue(TStringBuilderEx& aBuilder) override;
  bool Italic;
};

class TDSLibSkipExportGlyphs : public TFontInfoBase {
public:
  explicit TDSLibSkipExportGlyphs(std::vector<TGlyphContainer*> aGlyphs) : Glyphs(std::move(aGlyphs)) {}
  void ExportValue(TStringBuilderEx& aBuilder) override;
  std::vector<TGlyphContainer*> Glyphs;
};

class TExportBuilder : public TObjectEx {
public:
  explicit TExportBuilder(TStringBuilderEx& aBuilder) : fBuilder(aBuilder) {}

  int Count() const { return static_cast<int>(fItems.size()); }
  // The values of formats 1 to 3 with exactly one axis pair, on aAxis.
  void AddLabels(const TStatAxisValues& aValues, const TVariationAxis& aAxis);
  // The values of format 4.
  void AddLabels4(TFontContainer& aFont);
  // Nothing for "rvrn" and "rclt", which the compiler knows without it.
  void AddRulesFeature(const TTag& aTag);
  // For an "ital" axis not in use: whether its best STAT value is italic.
  void AddLocationItalic(TFontContainer& aFont);
  void AddSkipExportGlyphs(TFontContainer& aFont);
  void Store();

private:
  TStringBuilderEx& fBuilder;
  std::vector<std::unique_ptr<TFontInfoBase>> fItems;
};

}  // namespace vc
