#pragma once
// Transform scripts: an ordered list of glyph operations that the user
// composes and runs over a range of glyphs, saved as a small XML file.
// Every operation knows its kind, its settings, how to change one master
// layer of one glyph, how to describe itself in one line, and how to write
// and read its settings. The operations live in transform_features_*.h; the
// run over a glyph range in transform_run.h.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "fontdata/font_data_types.h"

namespace vc {

class TBaseLayer;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerMaster;
class TMetricsInstance;

// The operation kinds; the ordinals are stored and select the caption.
enum class TFeature : uint8_t {
  fNone,
  fGlyphOverrideRangeByCodepoints,
  fGlyphOverrideRangeByGlyphNames,
  fGlyphInsertGlyphs,
  fGlyphInsertCharacters,
  fGlyphCompleteComposites,
  fGlyphDecomposeComposites,
  fOutlinePosition,
  fOutlineMove,
  fOutlineRotate,
  fOutlineScale,
  fOutlineMirror,
  fOutlineSkew,
  fOutlineOnOffCurve,
  fOutlineOptimize,
  fOutlineFixContourDirection,
  fOutlineRound,
  fOutlineJoinContours,
  fMetricsLeftSideBearing,
  fMetricsWidth,
  fMetricsBearings,
  fMetricsCenterGlyph,
  fEffectsItalic,
  fEffectsBold,
  fEffectsThin,
  fEffectsHollow,
  fEffectsInverse,
  fEffectsRandomPointMovement,
  fEffectsRandomOnOffCurve,
  fOtherComments,
};
constexpr int kTransformFeatureCount = 29;

// The translated caption of a group 1 ... 5 or a kind 1 ... 29; empty for
// any other number.
std::string TransformGroupCaption(int aGroup);
std::string TransformFeatureCaption(int aFeature);
inline std::string TransformFeatureCaption(TFeature aFeature) {
  return TransformFeatureCaption(static_cast<int>(aFeature));
}
// Registers the 34 caption snippets with the translation system (once).
void RegisterTransformCaptions();

// The list texts of the file: CR, "%", "&", "<" and ">" become "%#xD;",
// "%pc;", "%amp;", "%lt;" and "%gt;", and back; any other text passes.
std::string EncodeScriptText(const std::string& aText);
std::string DecodeScriptText(const std::string& aText);
// The five XML special characters as entities.
std::string EscapeXMLText(const std::string& aText);
// The text of a property element: its child texts joined, every line break
// (CR LF, lone CR or LF) made one LF.
std::string ReadNodeText(const pugi::xml_node& aNode);

class TBaseTransformFeature {
public:
  explicit TBaseTransformFeature(TFeature aFeature) : fFeature(aFeature) {}
  virtual ~TBaseTransformFeature() = default;
  TBaseTransformFeature(const TBaseTransformFeature&) = delete;
  TBaseTransformFeature& operator=(const TBaseTransformFeature&) = delete;

  TFeature Feature() const { return fFeature; }
  std::string Caption() const { return TransformFeatureCaption(fFeature); }
  // One line describing the operation and its settings.
  virtual std::string ToFullString() const = 0;
  // ToFullString cut to its first 200 characters.
  std::string ToShortString() const;
  // The element name in the script file.
  virtual std::string GetName() const = 0;
  // Appends the operation's property lines (each ending in LF).
  virtual void AppendXML(std::string& aText) const = 0;
  // Reads every element child of aRoot as a property. Raises
  // EReadException for an unknown property or a value that does not
  // convert.
  void ReadXMLProperties(const pugi::xml_node& aRoot);

  // Runs on every master layer of the glyph at aGlyphIndex.
  void Perform(TFontContainer& aFont, int32_t aGlyphIndex);
  // Runs on the layers aTarget selects: the master layer of aLayer, every
  // master layer or those of the visible masters; nothing for the other
  // targets. Raises the list's error for a bad index.
  void Perform(TFontContainer& aFont, int32_t aGlyphIndex, TBaseLayer* aLayer, TSelectionTarget aTarget);
  // Runs on one master layer: its instructions go, DoPerform changes it
  // with the master's metrics at hand, and its selection is cleared.
  void PerformGlyphLayer(TFontContainer& aFont, TGlyphContainer& aGlyph, TGlyphLayerMaster& aLayer);

  // The generator of the random effects; null: a generator of the
  // operation's own, seeded from the system.
  void SetRandomEngine(std::mt19937_64* aEngine) { fRandomEngine = aEngine; }

protected:
  virtual void ReadXMLProperty(const pugi::xml_node& aNode) = 0;
  virtual void DoPerform() {}
  [[noreturn]] void RaiseUnknownProperty(const pugi::xml_node& aNode) const;
  // The property element's value as a whole 32-bit integer, a finite real,
  // a boolean (true only for "TRUE" in any case), an encoded list or plain
  // text with CR LF line breaks.
  int32_t ReadInteger(const pugi::xml_node& aNode) const;
  double ReadReal(const pugi::xml_node& aNode) const;
  static bool ReadBoolean(const pugi::xml_node& aNode);
  static std::string ReadList(const pugi::xml_node& aNode);
  static std::string ReadPlainText(const pugi::xml_node& aNode);
  // A property line "      <aTag>value</aTag>".
  static void AppendInteger(std::string& aText, const char* aTag, int64_t aValue);
  static void AppendReal(std::string& aText, const char* aTag, double aValue, int aDecimals = 4);
  static void AppendBoolean(std::string& aText, const char* aTag, bool aValue);
  static void AppendValue(std::string& aText, const char* aTag, const std::string& aValue);
  static bool NameIs(const pugi::xml_node& aNode, const char* aName);
  // The first aCount characters (code points) of a UTF-8 text.
  static std::string FirstCharacters(const std::string& aText, int aCount);
  // aValue as a 32-bit metric; FontException naming the glyph when it
  // does not fit.
  int32_t CheckedMetric(int64_t aValue) const;
  // A uniform integer 0 ... aBound - 1 (0 for a bound below 1).
  int32_t Random(int32_t aBound);

  // The font, glyph and layer being changed, and the metrics of the
  // layer's master (valid only during DoPerform).
  TFontContainer* fFontContainer = nullptr;
  TGlyphContainer* fGlyph = nullptr;
  TGlyphLayerMaster* fGlyphLayer = nullptr;
  TMetricsInstance* fMetricsInstance = nullptr;

private:
  TFeature fFeature;
  std::mt19937_64* fRandomEngine = nullptr;
  std::unique_ptr<std::mt19937_64> fOwnEngine;
};

// An operation without settings: every property element is unknown.
class TTransformFeatureNoSettings : public TBaseTransformFeature {
public:
  using TBaseTransformFeature::TBaseTransformFeature;
  std::string ToFullString() const override { return Caption(); }
  void AppendXML(std::string&) const override {}

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override { RaiseUnknownProperty(aNode); }
};

// A new operation of the kind whose element name equals aName ignoring
// case; null for an unknown name.
std::unique_ptr<TBaseTransformFeature> CreateTransformFeature(const std::string& aName);
// A new operation of a kind 1 ... 29 with its defaults; null otherwise.
std::unique_ptr<TBaseTransformFeature> CreateTransformFeature(TFeature aFeature);

class TTransformProgram {
public:
  TTransformProgram() = default;
  TTransformProgram(const TTransformProgram&) = delete;
  TTransformProgram& operator=(const TTransformProgram&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TBaseTransformFeature* Get(int32_t aIndex) const;
  TBaseTransformFeature* operator[](int32_t aIndex) const { return Get(aIndex); }
  // The program owns aValue from then on.
  TBaseTransformFeature* Add(std::unique_ptr<TBaseTransformFeature> aValue);
  // Frees the first occurrence of aValue; nothing when it is not listed.
  void Remove(const TBaseTransformFeature* aValue);
  // Moves the operation at aCurIndex to aNewIndex; EListError for a bad index.
  void Move(int32_t aCurIndex, int32_t aNewIndex);
  void Clear() { fItems.clear(); }

  // The script file's text: UTF-8 with a byte-order mark, CR LF lines.
  std::string GetXMLText() const;
  // Writes the file atomically; raises EWriteException on failure.
  void SaveToFile(const std::string& aFileName) const;
  // Clears the program and reads a script file. A "Data" root (any case)
  // is read, its "TransformScript" children in order and their operation
  // elements in order; unknown operation elements and another root are
  // skipped. Raises EReadException for a file that cannot be read, a
  // malformed one, an unknown property or a bad value; the operations read
  // before the failing one stay.
  void LoadFromFile(const std::string& aFileName);
  // The same for a text in memory.
  void LoadFromText(const std::string& aText);

private:
  void ReadDocument(const pugi::xml_document& aDocument);
  std::vector<std::unique_ptr<TBaseTransformFeature>> fItems;
};

}  // namespace vc
