#pragma once
// Importing a `.glyphs` file or a `.glyphspackage` folder into a font
// container.
//
//   TGlyphsCompilerThread thread(&font);     // suspended
//   thread.Source = path; thread.AsPackage = false; thread.OnMessage = handler;
//   thread.Start();                           // or run it under a progress dialog
//
// The thread drives a TGlyphsCompiler, which reads and decodes the file,
// tokenizes it and runs a TGlyphsParser; the parser builds the item tree and
// reads it into the font: font-wide data, masters and axes, then glyphs and
// their layers. Every failure is an exception that ends the import (the
// font has been cleared and partly filled by then); a cancel is not one.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/true_type_font_manager_slots.h"
#include "featurelang/framework/compiler.h"
#include "featurelang/framework/parser_errors.h"
#include "featurelang/framework/tokenizer_parser.h"
#include "fontdata/font_data_types.h"
#include "outline/outline_element.h"
#include "runtime/threading_progressthread.h"
#include "sources/glyphs/glyphs_items.h"
#include "sources/glyphs/glyphs_tokens.h"

namespace vc {

class TBaseGlyphLayer;
class TContour;
class TFontContainer;
class TFontMaster;
class TGlyphClasses;
class TGlyphContainer;
class TGlyphLayerMaster;
class TGlyphLayerNew;
class TOutlineBase;
class TOutlineElements;

using TOnCheckAbort = std::function<void()>;
using TGlyphsProgressEvent = std::function<void(const std::string& aText, int32_t aPercent)>;

// Nesting deeper than this in a source is refused.
inline constexpr int kGlyphsMaxNesting = 256;
// Larger sources are refused.
inline constexpr int64_t kGlyphsMaxFileSize = int64_t{2} * 1024 * 1024 * 1024;

class TGlyphsParser : public TAbstractTokenParser<TGlyphsToken> {
public:
  TGlyphsParser(TTokenList<TGlyphsToken>& aTokens, TCompilerOutput<TGlyphsToken>& aOutput);
  ~TGlyphsParser() override;

  std::string Path;
  bool AsPackage = false;
  // The file the main token list was read from; syntax errors name it.
  std::string FileName;
  TOnCheckAbort OnCheckAbort;
  TGlyphsProgressEvent OnUpdateProgress;

  // Clears the font and reads the source into it; true on success, every
  // failure an exception. The update bracket is closed on every path.
  bool ParseFont(TFontContainer& aFontContainer);
  // Only the tree: steps, expects "{" and parses the root dictionary.
  void ParseTreeOnly();

  TGlyphsItem& Root() { return *fRoot; }
  int FormatVersion() const { return fFormatVersion; }

  // Reads one text (file contents) for the parser's lifetime: the tree's
  // views point into it.
  static std::string LoadText(const std::string& aFileName);

private:
  friend class TGlyphsParserTest;

  // Tree building.
  void ParseTree();
  void ParseDictionary(TGlyphsItem& aItem, int aDepth);
  void ParseKeyValue(TGlyphsItem& aParent, const TGlyphsToken& aKeyToken, std::string_view aKey, int aDepth);
  void ParseArray(TGlyphsItem& aItem, int aDepth);
  void ParseData();
  void CheckDepth(int aDepth) const;
  void ParseFileTree(TGlyphsItem& aItem, int aDepth, const std::string& aFileName);
  TGlyphsToken* Pivot() const { return fWalker->Pivot(); }
  void Step() { fWalker->NextCheckEOF(); }

  // Pipeline.
  void UpdateProgress(int aPercent);
  void CheckAbort();
  void ReadPackageGlyphs(TGlyphsItem& aGlyphsItem, int aFrom, int aTo);
  void ParseGlyphFile(TGlyphsItem& aItem, const std::string& aFileName);

  // Font level (glyphs_parser_font.cpp).
  void ReadFont();
  void InitDefaultMetrics(int32_t aUnitsPerEm, double aSlope);
  void ReadAxes(const TGlyphsItem& aItem);
  void AddImplicitAxes(const TGlyphsItem& aMasters);
  void ReadCustomParameters(const TGlyphsItem& aItem);
  void ReadMasters(const TGlyphsItem& aItem);
  void ReadMaster(const TGlyphsItem& aItem);
  void ReadMasterMetricValues(const TGlyphsItem& aItem, TFontMaster& aMaster);
  void ReadMasterCustomParameters(const TGlyphsItem& aItem, TFontMaster& aMaster);
  static bool FindCustomParameter(const TGlyphsItem& aItem, std::string_view aName, TGlyphsItem*& aValue);

  // Glyphs and layers (glyphs_parser_glyphs.cpp).
  void ReadGlyphs(const TGlyphsItem& aGlyphsItem);
  void ReadGlyph(const TGlyphsItem& aGlyphItem);
  void ReadGlyphLayers(const TGlyphsItem& aGlyphsItem);
  void ReadLayers(const TGlyphsItem& aLayersItem, TGlyphContainer& aGlyph);
  void ReadLayer(const TGlyphsItem& aLayerItem, TGlyphContainer& aGlyph);
  void ReadMasterLayer(const TGlyphsItem& aLayerItem, TGlyphContainer& aGlyph, TFontMaster& aMaster);
  void ReadHelperLayer(const TGlyphsItem& aLayerItem, TGlyphContainer& aGlyph, TFontMaster& aMaster);
  void ReadSmartLayer(const TGlyphsItem& aLayerItem, const TGlyphsItem& aPartSelection, TGlyphContainer& aGlyph,
                      TFontMaster& aMaster);
  void ApplyPartSelection(const TGlyphsItem& aPartSelection, TGlyphContainer& aGlyph);
  void ReadColorLabel(const TGlyphsItem& aItem, class TTagObject& aTagObject);
  int64_t ReadUnicodeValue(const TGlyphsItem& aItem) const;
  void AddToKerningGroup(const std::string& aPrefix, const std::string& aGroup, TGlyphContainer& aGlyph);
  std::string NextColorLayerSuffix();
  class TGSUBSingleLookupSub* BracketSubstitutions(const TGlyphsItem& aAxisRules);
  TGlyphContainer* GlyphNamed(const std::string& aName);
  TGlyphContainer* AddNamedGlyph(const std::string& aName);
  void ReadLayerOutline(const TGlyphsItem& aLayerItem, TOutlineBase& aOutline, bool aWithComponents);
  void ReadLayerWidth(const TGlyphsItem& aLayerItem, TBaseGlyphLayer& aLayer);
  void ReadBackgroundShapes(const TGlyphsItem& aLayerItem, TGlyphLayerNew& aLayer, TFontMaster& aMaster,
                            bool aWithComponents);

  // Shapes, anchors and hints (glyphs_parser_shapes.cpp).
  void DetectFallbackCurveType(const TGlyphsItem& aGlyphsItem);
  TBezierCurve ContourCurveType(const TGlyphsItem& aNodes) const;
  void ReadShapes(const TGlyphsItem& aShapesItem, TOutlineBase& aOutline);
  void ReadShapePath(const TGlyphsItem& aShape, TOutlineBase& aOutline);
  void ReadShapeComponent(const TGlyphsItem& aShape, TOutlineBase& aOutline);
  void ReadPaths(const TGlyphsItem& aPathsItem, TOutlineBase& aOutline);
  void ReadPathNodes(const TGlyphsItem& aNodes, TContour& aContour);
  void ReadNodes(const TGlyphsItem& aNodes, TContour& aContour);
  void ReadComponents(const TGlyphsItem& aComponentsItem, TOutlineBase& aOutline);
  void ReadSmartSettings(const TGlyphsItem& aComponent, class TCompositeMember& aMember);
  void ReadAnchors(const TGlyphsItem& aAnchorsItem, TGlyphLayerMaster& aLayer);
  void ReadLayerAnchors(const TGlyphsItem& aAnchorsItem, class TVarAnchorSetList& aAnchors, TFontMaster& aMaster);
  void ReadHints(const TGlyphsItem& aHintsItem, TGlyphLayerNew& aLayer);
  void SplitAnchorName(const std::string& aName, std::string& aClass, bool& aMark, int32_t& aComponent) const;

  // Feature code, kerning and anchor features (glyphs_parser_features.cpp).
  void ReadClasses(const TGlyphsItem& aItem);
  void ReadFeaturePrefixes(const TGlyphsItem& aItem);
  void ReadFeatures(const TGlyphsItem& aItem);
  void AppendFeatureText(const std::string& aText);
  void CompileFeatures();
  void MergeKerningClasses();
  void ReadKerning(const TGlyphsItem& aItem, int aDirection);
  void BuildAnchorFeatures();

  // Instances and localized names (glyphs_parser_instances.cpp).
  void ReadInstances(const TGlyphsItem& aItem);
  void ReadInstance(const TGlyphsItem& aItem);
  void AddDefaultInstance();
  void ReadProperties(const TGlyphsItem& aItem);
  static void ReadLocalizedValues(const TGlyphsItem& aItem, class TSingleNameList& aList);
  static void ReadLocalizedValue(const TGlyphsItem& aItem, class TSingleNameList& aList);

  TTokenList<TGlyphsToken>* fTokens;
  TCompilerOutput<TGlyphsToken>* fOutput;
  std::unique_ptr<TParserErrorHandler<TGlyphsToken>> fErrors;
  std::unique_ptr<TGlyphsTokenWalker> fWalker;
  std::unique_ptr<TGlyphsItem> fRoot;
  // The texts and token lists of a package's glyph files, kept for the
  // tree's views.
  std::vector<std::unique_ptr<std::string>> fGlyphFileTexts;
  std::vector<std::unique_ptr<TTokenList<TGlyphsToken>>> fGlyphFileTokens;
  int fLastProgress = -1;
  TFontContainer* fFontContainer = nullptr;
  TBezierCurve fFallbackBezierCurve = TBezierCurve::bcCubicCFF;
  // Glyph look-up by name during the read (first glyph of a name).
  std::unordered_map<std::string, TGlyphContainer*> fGlyphsByName;
  // Kerning groups: class name to its glyphs, in first-seen order.
  std::vector<std::pair<std::string, std::vector<TGlyphContainer*>>> fKernClasses;
  std::unordered_map<std::string, size_t> fKernClassIndex;

  int fFormatVersion = 2;
  bool fIgnoreAxisLocations = false;
  std::string fVariableFontOrigin;
  std::string fNote;
  int32_t fHheaAscender = 0, fHheaDescender = 0, fHheaLineGap = 0;
  int32_t fTypoAscender = 0, fTypoDescender = 0, fTypoLineGap = 0;
  int32_t fWinAscent = 0, fWinDescent = 0;
  int32_t fCapHeight = 0, fxHeight = 0;
  int32_t fSubscriptXSize = 0, fSubscriptYSize = 0, fSubscriptXOffset = 0, fSubscriptYOffset = 0;
  int32_t fSuperscriptXSize = 0, fSuperscriptYSize = 0, fSuperscriptXOffset = 0, fSuperscriptYOffset = 0;
  int32_t fUnderlineThickness = 0, fUnderlinePosition = 0, fStrikeoutSize = 0, fStrikeoutPosition = 0;
  std::array<uint8_t, 10> fPanose{};
  std::string fFeatureEnum = "rvrn";
  // The feature file gathered from classes, prefixes and features.
  std::string fFeatureScript;
  int fColorIndex = 0;
  // Bracket layers: the shared base feature, the substitutions per
  // condition set, and which glyphs each already substitutes.
  class TOpenTypeFeature* fBracketFeature = nullptr;
  std::map<std::string, TGSUBSingleLookupSub*> fBracketSubstitutions;
  std::set<std::pair<const TGSUBSingleLookupSub*, const TGlyphContainer*>> fBracketInputs;
};

class TGlyphsCompiler : public TAbstractCompiler<TGlyphsToken> {
public:
  explicit TGlyphsCompiler(TFontContainer* aFontContainer);
  ~TGlyphsCompiler() override;

  TGlyphsProgressEvent OnUpdateProgress;

  void CompileFont(const std::string& aFileName);
  // aFileName is the package folder.
  void CompileFontPackage(const std::string& aFileName);
  void LoadFile(const std::string& aFileName);
  void Compile();
  void Abort();
  bool Aborted() const { return fAborted.load(); }
  TTokenList<TGlyphsToken>& Tokens() { return *fTokens; }

private:
  void Parse();
  void DoUpdateProgress(const std::string& aText, int32_t aPercent);
  void CheckAbort();

  std::string fPath;
  std::string fFileName;
  bool fAsPackage = false;
  TFontContainer* fFontContainer;
  std::unique_ptr<std::string> fText;
  std::unique_ptr<TTokenList<TGlyphsToken>> fTokens;
  std::atomic<bool> fAborted{false};
};

class TGlyphsCompilerThread : public TProgressThreadEx {
public:
  explicit TGlyphsCompilerThread(TFontContainer* aFontContainer);
  ~TGlyphsCompilerThread() override;

  std::string Source;
  bool AsPackage = false;
  // Receives every compiler message (syntax errors with file, line and
  // column, the elapsed time, the status), formatted for display.
  TGlyphsCompilerMessageHandler OnMessage;

  TCompileStatus CompilerStatus() const { return fCompiler->CompileStatus(); }
  TGlyphsCompiler& Compiler() { return *fCompiler; }
  void Abort() override;

protected:
  void DoWork() override;

private:
  TGlyphsCompiler* fCompiler;
  TFontContainer* fFontContainer;
};

}  // namespace vc
