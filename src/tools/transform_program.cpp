/*
 * Builds, stores, loads and applies the operations of a transform script. The caption and factory
 * tables are looked up by number, so their rows have to follow the order of TFeature. Loading
 * passes the parsed XML to ReadDocument, which creates each operation by element name and lets it
 * read its own properties. Saving collects the lines of each operation and then converts the line
 * breaks of the whole text at once. Applying starts in Perform, which picks the layers, and
 * continues in PerformGlyphLayer, which sets the working pointers that DoPerform relies on.
 */
#include "tools/transform_program.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "platform/file_io.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/kbl_xml.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"
#include "tools/transform_features_effects.h"
#include "tools/transform_features_glyph.h"
#include "tools/transform_features_metrics.h"
#include "tools/transform_features_outline.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Row n - 1 belongs to group n, because TransformGroupCaption subtracts 1 from a number that
// starts at 1.
const TSnippetRec kGroupCaptions[5] = {
    {"Transform.Glyph", "Characters and Glyphs"},
    {"Transform.Outlines", "Outlines"},
    {"Transform.Metrics", "Metrics"},
    {"Transform.Effects", "Effects"},
    {"Transform.Other", "Other"},
};

// Row order must equal the order of TFeature without fNone: fOutlineMove has ordinal 8 and so
// takes row 7, "Move". A kind inserted in the enum needs its row at the same place here and in
// kFeatureClasses, or every later kind gets its neighbour's caption.
const TSnippetRec kFeatureCaptions[kTransformFeatureCount] = {
    {"Transform.Glyph.OverrideRangeByCodepoints", "Override Range by Codepoints"},
    {"Transform.Glyph.OverrideRangeByGlyphNames", "Override Range by Glyph Names"},
    {"Transform.Glyph.InsertGlyphs", "Insert Glyphs"},
    {"Transform.Glyph.InsertCharacters", "Insert Characters"},
    {"Transform.Glyph.CompleteComposites", "Complete Composites"},
    {"Transform.Glyph.DecomposeComposites", "Decompose Composites"},
    {"Transform.Outlines.Position", "Position"},
    {"Transform.Outlines.Move", "Move"},
    {"Transform.Outlines.Rotate", "Rotate"},
    {"Transform.Outlines.Scale", "Scale"},
    {"Transform.Outlines.Mirror", "Mirror"},
    {"Transform.Outlines.Skew", "Skew"},
    {"Transform.Outlines.OnOffCurve", "On/Off Curve"},
    {"Transform.Outlines.Optimize", "Optimize"},
    {"Transform.Outlines.FixContourDirection", "Fix Contour Direction"},
    {"Transform.Outlines.Round", "Round X/Y Coordinates"},
    {"Transform.Outlines.JoinContours", "Join Contours"},
    {"Transform.Metrics.LeftSideBearing", "Left Side Bearing"},
    {"Transform.Metrics.Width", "Width"},
    {"Transform.Metrics.Bearings", "Bearings"},
    {"Transform.Metrics.CenterGlyph", "Center Glyph"},
    {"Transform.Effects.Italic", "Italic"},
    {"Transform.Effects.Bold", "Bold"},
    {"Transform.Effects.Thin", "Thin"},
    {"Transform.Effects.Hollow", "Hollow"},
    {"Transform.Effects.Inverse", "Inverse"},
    {"Transform.Effects.RandomPointMovement", "Random Point Movement"},
    {"Transform.Effects.RandomOnOffCurve", "Random On/Off Curve"},
    {"Transform.Other.Comments", "Comments"},
};

// Gives each operation class a plain function of one common signature, so that kFeatureClasses can
// hold them all as function pointers.
template <class T>
std::unique_ptr<TBaseTransformFeature> Make() {
  return std::make_unique<T>();
}

// Name is the element name that ReadDocument looks up, so it is part of the file format: after a
// change here, scripts saved with the old name lose that operation on loading. It need not
// resemble the enumerator; fEffectsRandomPointMovement, for instance, is stored as
// "EffectsRandomMovePoints".
struct TFeatureClass {
  TFeature Feature;
  const char* Name;
  std::unique_ptr<TBaseTransformFeature> (*Create)();
};

// One row per kind, in ordinal order.
const TFeatureClass kFeatureClasses[kTransformFeatureCount] = {
    {TFeature::fGlyphOverrideRangeByCodepoints, "GlyphOverrideRange",
     &Make<TTransformFeatureGlyphOverrideRangeByCodepoints>},
    {TFeature::fGlyphOverrideRangeByGlyphNames, "GlyphOverrideRangeGN",
     &Make<TTransformFeatureGlyphOverrideRangeByGlyphNames>},
    {TFeature::fGlyphInsertGlyphs, "GlyphInsertGlyphs", &Make<TTransformFeatureGlyphInsertGlyphs>},
    {TFeature::fGlyphInsertCharacters, "GlyphInsertCharacters", &Make<TTransformFeatureGlyphInsertCharacters>},
    {TFeature::fGlyphCompleteComposites, "GlyphCompleteComposites", &Make<TTransformFeatureGlyphCompleteComposites>},
    {TFeature::fGlyphDecomposeComposites, "GlyphDecompose", &Make<TTransformFeatureGlyphDecomposeComposites>},
    {TFeature::fOutlinePosition, "OutlinePosition", &Make<TTransformFeatureOutlinePosition>},
    {TFeature::fOutlineMove, "OutlineMove", &Make<TTransformFeatureOutlineMove>},
    {TFeature::fOutlineRotate, "OutlineRotate", &Make<TTransformFeatureOutlineRotate>},
    {TFeature::fOutlineScale, "OutlineScale", &Make<TTransformFeatureOutlineScale>},
    {TFeature::fOutlineMirror, "OutlineMirror", &Make<TTransformFeatureOutlineMirror>},
    {TFeature::fOutlineSkew, "OutlineSkew", &Make<TTransformFeatureOutlineSkew>},
    {TFeature::fOutlineOnOffCurve, "OutlineOnOffCurve", &Make<TTransformFeatureOutlineOnOffCurve>},
    {TFeature::fOutlineOptimize, "OutlineOptimize", &Make<TTransformFeatureOutlineOptimize>},
    {TFeature::fOutlineFixContourDirection, "OutlineFixContourDirection",
     &Make<TTransformFeatureOutlineFixContourDirection>},
    {TFeature::fOutlineRound, "OutlineRound", &Make<TTransformFeatureOutlineRound>},
    {TFeature::fOutlineJoinContours, "OutlineJoinContours", &Make<TTransformFeatureOutlineJoinContours>},
    {TFeature::fMetricsLeftSideBearing, "MetricsLeftSideBearing", &Make<TTransformFeatureMetricsLeftSideBearing>},
    {TFeature::fMetricsWidth, "MetricsWidth", &Make<TTransformFeatureMetricsWidth>},
    {TFeature::fMetricsBearings, "MetricsBearings", &Make<TTransformFeatureMetricsBearings>},
    {TFeature::fMetricsCenterGlyph, "MetricsCenterGlyph", &Make<TTransformFeatureMetricsCenterGlyph>},
    {TFeature::fEffectsItalic, "EffectsItalic", &Make<TTransformFeatureEffectsItalic>},
    {TFeature::fEffectsBold, "EffectsBold", &Make<TTransformFeatureEffectsBold>},
    {TFeature::fEffectsThin, "EffectsThin", &Make<TTransformFeatureEffectsThin>},
    {TFeature::fEffectsHollow, "EffectsHollow", &Make<TTransformFeatureEffectsHollow>},
    {TFeature::fEffectsInverse, "EffectsInverse", &Make<TTransformFeatureEffectsInverse>},
    {TFeature::fEffectsRandomPointMovement, "EffectsRandomMovePoints", &Make<TTransformFeatureEffectsRandomMovePoints>},
    {TFeature::fEffectsRandomOnOffCurve, "EffectsRandomOnOffCurve", &Make<TTransformFeatureEffectsRandomOnOffCurve>},
    {TFeature::fOtherComments, "OtherComments", &Make<TTransformFeatureOtherComments>},
};

// Every line break (CR LF, CR, LF) as CR LF.
std::string WithCrLfLines(const std::string& aText) {
  std::string out;
  out.reserve(aText.size() + aText.size() / 16);
  for (size_t i = 0; i < aText.size(); ++i) {
    const char c = aText[i];
    if (c == '\r') {
      // The LF of a pair is consumed together with its CR, so text that already has CR LF comes
      // out unchanged: "a", CR, LF, LF, "b" becomes "a", CR LF, CR LF, "b" with two breaks, not
      // three.
      if (i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string TransformGroupCaption(int aGroup) {
  // Groups count from 1, so 0 and 6 both give an empty caption instead of reading outside the
  // table.
  if (aGroup < 1 || aGroup > 5) return {};
  return TranslateSnippet(kGroupCaptions[aGroup - 1]);
}

std::string TransformFeatureCaption(int aFeature) {
  if (aFeature < 1 || aFeature > kTransformFeatureCount) return {};
  return TranslateSnippet(kFeatureCaptions[aFeature - 1]);
}

void RegisterTransformCaptions() {
  // Concurrent first callers wait until the registration is complete. If it throws, the flag stays
  // unset and the next call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    for (const TSnippetRec& s : kGroupCaptions) RegisterSnippet(s);
    for (const TSnippetRec& s : kFeatureCaptions) RegisterSnippet(s);
  });
}

// The output holds no markup characters, so it can stand inside an element without further
// escaping. "%" has to be encoded too: a literal "%lt;" becomes "%pc;lt;" and decodes back to
// "%lt;" instead of "<". Working byte by byte is correct for UTF-8, since the replaced characters
// are ASCII and never occur inside a multi-byte sequence.
std::string EncodeScriptText(const std::string& aText) {
  std::string out;
  out.reserve(aText.size());
  for (const char c : aText) {
    switch (c) {
      // CR is encoded because ReadNodeText turns every raw line break into LF; in this form a CR
      // in the list survives saving and loading.
      case '\r': out += "%#xD;"; break;
      case '%': out += "%pc;"; break;
      case '&': out += "%amp;"; break;
      case '<': out += "%lt;"; break;
      case '>': out += "%gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// Decodes in a single pass. token holds the text since the last "%" or ";", and only a token that
// is exactly one of the five codes is replaced. For "a%lt;b", the "%" flushes "a", the ";"
// completes "%lt;" and adds "<", and "b" is added at the end.
std::string DecodeScriptText(const std::string& aText) {
  std::string result, token;
  for (const char c : aText) {
    if (c == '%') {
      // A new "%" ends the pending token, so a stray "%" is kept as it is and cannot spoil a code
      // that follows: "5%%lt;" gives "5%<".
      result += token;
      token = "%";
    } else if (c == ';') {
      token += ';';
      if (token == "%pc;") token = "%";
      else if (token == "%amp;") token = "&";
      else if (token == "%lt;") token = "<";
      else if (token == "%gt;") token = ">";
      else if (token == "%#xD;") token = "\r";
      // The replacement goes straight to the result and is not scanned again, so "%amp;lt;" yields
      // "&lt;" and not "<".
      result += token;
      token.clear();
    } else {
      token += c;
    }
  }
  // Text after the last ";" is still in token, including an unfinished code such as "%am", and is
  // passed through unchanged.
  return result + token;
}

// Each input character is replaced once, so the ampersands of the entities written here are not
// escaped again. Text that already contains entities is escaped a second time: "&lt;" becomes
// "&amp;lt;".
std::string EscapeXMLText(const std::string& aText) {
  std::string out;
  out.reserve(aText.size());
  for (const char c : aText) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ReadNodeText(const pugi::xml_node& aNode) {
  // The parser has already replaced the predefined entities; an undeclared
  // one stays as written.
  std::string joined;
  // A value can be split over several nodes, for example around a CDATA section. Joining comes
  // before the line break step so that a CR LF divided between two nodes still counts as one
  // break. Element children add nothing, because their value is empty in pugixml.
  for (const pugi::xml_node& child : aNode.children()) joined += child.value();
  std::string out;
  out.reserve(joined.size());
  for (size_t i = 0; i < joined.size(); ++i) {
    if (joined[i] == '\r') {
      if (i + 1 < joined.size() && joined[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += joined[i];
    }
  }
  return out;
}

// ---------------------------------------------------------------- operations

std::string TBaseTransformFeature::FirstCharacters(const std::string& aText, int aCount) {
  size_t pos = 0;
  for (int n = 0; n < aCount && pos < aText.size(); ++n) Utf8NextCodePoint(aText, pos);
  return aText.substr(0, pos);
}

std::string TBaseTransformFeature::ToShortString() const { return FirstCharacters(ToFullString(), 200); }

void TBaseTransformFeature::ReadXMLProperties(const pugi::xml_node& aRoot) {
  // Properties are handed on in document order, and one that occurs twice is handed on twice. Text
  // between the elements, such as indentation, is ignored.
  for (const pugi::xml_node& child : aRoot.children())
    if (child.type() == pugi::node_element) ReadXMLProperty(child);
}

void TBaseTransformFeature::RaiseUnknownProperty(const pugi::xml_node& aNode) const {
  throw EReadException(Format("Unknown attribute <%s> at <%s>", {std::string(aNode.name()), GetName()}));
}

int32_t TBaseTransformFeature::ReadInteger(const pugi::xml_node& aNode) const {
  const std::string text = ReadNodeText(aNode);
  int32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts neither leading blanks nor a plus sign and stops at the first character
  // that does not fit. The test of ptr therefore rejects "12px", and ec rejects values beyond 32
  // bits such as 2147483648.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end)
    throw EReadException(Format("Invalid value <%s> at <%s>", {text, std::string(aNode.name())}));
  return value;
}

double TBaseTransformFeature::ReadReal(const pugi::xml_node& aNode) const {
  const std::string text = ReadNodeText(aNode);
  double value = 0;
  // The test for a finite value keeps infinity and NaN out of the outline and metric calculations
  // even if the conversion accepts them.
  if (!TryStrToFloatInvariant(text, value) || !std::isfinite(value))
    throw EReadException(Format("Invalid value <%s> at <%s>", {text, std::string(aNode.name())}));
  return value;
}

bool TBaseTransformFeature::ReadBoolean(const pugi::xml_node& aNode) {
  // Unlike the numeric readers this one does not raise: "1", "yes" and an empty element all read
  // as false.
  return SameTextAscii(ReadNodeText(aNode), "TRUE");
}

std::string TBaseTransformFeature::ReadList(const pugi::xml_node& aNode) {
  // Line breaks are normalised before decoding. In the other order, the CR characters restored
  // from "%#xD;" would be turned into LF.
  return DecodeScriptText(ReadNodeText(aNode));
}

std::string TBaseTransformFeature::ReadPlainText(const pugi::xml_node& aNode) {
  return WithCrLfLines(ReadNodeText(aNode));
}

void TBaseTransformFeature::AppendValue(std::string& aText, const char* aTag, const std::string& aValue) {
  aText += "      <";
  aText += aTag;
  aText += '>';
  // The value is written as it stands, so callers must pass text that is already encoded or
  // escaped.
  aText += aValue;
  aText += "</";
  aText += aTag;
  aText += ">\n";
}

void TBaseTransformFeature::AppendInteger(std::string& aText, const char* aTag, int64_t aValue) {
  AppendValue(aText, aTag, std::to_string(aValue));
}

void TBaseTransformFeature::AppendReal(std::string& aText, const char* aTag, double aValue, int aDecimals) {
  // Only 2 selects two decimals; every other count writes four. 1.5 is stored as "1.50" or
  // "1.5000".
  AppendValue(aText, aTag, Format(aDecimals == 2 ? "%.2f" : "%.4f", {aValue}));
}

void TBaseTransformFeature::AppendBoolean(std::string& aText, const char* aTag, bool aValue) {
  AppendValue(aText, aTag, aValue ? "TRUE" : "FALSE");
}

bool TBaseTransformFeature::NameIs(const pugi::xml_node& aNode, const char* aName) {
  return SameTextAscii(aNode.name(), aName);
}

// Takes 64 bits so that callers can add or scale metrics without overflow and have the result
// tested here: 2147483647 passes, 2147483648 raises. The glyph name in the message comes from
// fGlyph and is empty when no glyph has been set.
int32_t TBaseTransformFeature::CheckedMetric(int64_t aValue) const {
  if (aValue < INT32_MIN || aValue > INT32_MAX)
    RaiseFontExceptionFmt("The metrics of glyph \"%s\" are out of range.", {fGlyph ? fGlyph->GlyphName() : std::string()});
  return static_cast<int32_t>(aValue);
}

int32_t TBaseTransformFeature::Random(int32_t aBound) {
  if (aBound < 1) return 0;
  // A generator set through SetRandomEngine takes precedence. The operation's own one is created
  // at the first need and then kept, so later calls continue its sequence instead of starting
  // anew.
  std::mt19937_64* engine = fRandomEngine;
  if (!engine) {
    if (!fOwnEngine) fOwnEngine = std::make_unique<std::mt19937_64>(std::random_device{}());
    engine = fOwnEngine.get();
  }
  // Both ends of the distribution are inclusive, hence aBound - 1: a bound of 10 gives 0 to 9.
  return std::uniform_int_distribution<int32_t>(0, aBound - 1)(*engine);
}

void TBaseTransformFeature::Perform(TFontContainer& aFont, int32_t aGlyphIndex) {
  Perform(aFont, aGlyphIndex, nullptr, TSelectionTarget::stAllLayers);
}

void TBaseTransformFeature::Perform(TFontContainer& aFont, int32_t aGlyphIndex, TBaseLayer* aLayer,
                                    TSelectionTarget aTarget) {
  TGlyphContainer* glyph = aFont.Items(aGlyphIndex);
  TGlyphLayers& layers = *glyph->Layers();
  switch (aTarget) {
    case TSelectionTarget::stActiveLayer:
      // A layer that has no master layer in this glyph leaves the glyph untouched without an
      // error.
      if (TGlyphLayerMaster* layer = layers.FindByLayer(aLayer)) PerformGlyphLayer(aFont, *glyph, *layer);
      break;
    case TSelectionTarget::stAllLayers:
    case TSelectionTarget::stVisibleLayers:
      for (int32_t i = 0; i < layers.Count(); ++i) {
        TGlyphLayerMaster* layer = AsLayerMaster(layers[i]);
        // Layers that are not master layers are passed over, whatever the target.
        if (!layer) continue;
        if (aTarget == TSelectionTarget::stVisibleLayers && !(layer->Master() && layer->Master()->Visible()))
          continue;
        PerformGlyphLayer(aFont, *glyph, *layer);
      }
      break;
    default:
      break;
  }
}

void TBaseTransformFeature::PerformGlyphLayer(TFontContainer& aFont, TGlyphContainer& aGlyph,
                                              TGlyphLayerMaster& aLayer) {
  // These pointers are set anew for each layer, since DoPerform takes no arguments and finds its
  // work through them. They keep their values after the call, so nothing outside DoPerform should
  // count on them.
  fFontContainer = &aFont;
  fGlyph = &aGlyph;
  fGlyphLayer = &aLayer;
  // TrueType instructions address points by number, so they would no longer match an outline whose
  // points DoPerform changes.
  aLayer.Outline().RemoveHintingData();
  std::unique_ptr<TMetricsInstance> metrics = aFont.FontMasters().MetricsNeeded(aLayer.GetBaseLayer());
  // The local unique_ptr owns the metrics and fMetricsInstance only borrows them. It has to be
  // reset on both ways out, with and without an exception, or it would point to a destroyed
  // object.
  fMetricsInstance = metrics.get();
  try {
    DoPerform();
  } catch (...) {
    fMetricsInstance = nullptr;
    throw;
  }
  fMetricsInstance = nullptr;
  // Reached only when DoPerform succeeds; after an exception the selection of the layer remains.
  aLayer.GetSelection().Clear();
}

std::unique_ptr<TBaseTransformFeature> CreateTransformFeature(const std::string& aName) {
  for (const TFeatureClass& c : kFeatureClasses)
    if (SameTextAscii(aName, c.Name)) return c.Create();
  return nullptr;
}

std::unique_ptr<TBaseTransformFeature> CreateTransformFeature(TFeature aFeature) {
  const int ordinal = static_cast<int>(aFeature);
  // fNone has ordinal 0 and gives null. The row is chosen by position alone, which is why
  // kFeatureClasses must stay in ordinal order.
  if (ordinal < 1 || ordinal > kTransformFeatureCount) return nullptr;
  return kFeatureClasses[ordinal - 1].Create();
}

// ---------------------------------------------------------------- program

TBaseTransformFeature* TTransformProgram::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)].get();
}

// aValue must not be null, because GetXMLText calls every entry without a test. The returned
// pointer is borrowed; it survives growth and reordering of the list, and ends with Remove, Clear
// or the program itself.
TBaseTransformFeature* TTransformProgram::Add(std::unique_ptr<TBaseTransformFeature> aValue) {
  fItems.push_back(std::move(aValue));
  return fItems.back().get();
}

void TTransformProgram::Remove(const TBaseTransformFeature* aValue) {
  for (auto it = fItems.begin(); it != fItems.end(); ++it)
    if (it->get() == aValue) {
      fItems.erase(it);
      // Leaving at once matters, as the erase has invalidated the iterator.
      return;
    }
}

void TTransformProgram::Move(int32_t aCurIndex, int32_t aNewIndex) {
  // Both indexes are checked before anything changes, so a bad one leaves the list as it was.
  Get(aCurIndex);
  Get(aNewIndex);
  auto item = std::move(fItems[static_cast<size_t>(aCurIndex)]);
  fItems.erase(fItems.begin() + aCurIndex);
  // aNewIndex is the final position, counted after the removal: with A, B, C, D, Move(0, 2) first
  // leaves B, C, D and then gives B, C, A, D. For the last position this inserts at the end.
  fItems.insert(fItems.begin() + aNewIndex, std::move(item));
}

std::string TTransformProgram::GetXMLText() const {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA>\n  <TransformScript>\n";
  for (const auto& feature : fItems) {
    // Loading finds the class by this name, so GetName has to agree with the operation's row in
    // kFeatureClasses, ignoring case; otherwise the element is skipped when the file is read back.
    const std::string name = feature->GetName();
    text += "    <" + name + ">\n";
    feature->AppendXML(text);
    text += "    </" + name + ">\n";
  }
  text += "  </TransformScript>\n</DATA>\n";
  // The conversion also covers line breaks inside values. The byte-order mark is put in front
  // afterwards.
  return "\xEF\xBB\xBF" + WithCrLfLines(text);
}

void TTransformProgram::SaveToFile(const std::string& aFileName) const {
  std::string error;
  if (!platform::WriteFileAtomic(aFileName, GetXMLText(), 0644, &error))
    throw EWriteException(Format("Cannot create file \"%s\". %s", {aFileName, error}));
}

void TTransformProgram::LoadFromFile(const std::string& aFileName) {
  // The old operations are dropped before the file is opened, so a failed load does not bring them
  // back.
  Clear();
  auto document = NewXMLDocument();
  LoadXMLDocument(*document, aFileName);
  ReadDocument(*document);
}

void TTransformProgram::LoadFromText(const std::string& aText) {
  Clear();
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(aText.data(), aText.size(), (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single | pugi::parse_declaration,
                         pugi::encoding_utf8);
  if (!result) throw EReadException(result.description());
  ReadDocument(document);
}

void TTransformProgram::ReadDocument(const pugi::xml_document& aDocument) {
  const pugi::xml_node root = aDocument.document_element();
  if (!SameTextAscii(root.name(), "Data")) return;
  for (const pugi::xml_node& script : root.children()) {
    if (script.type() != pugi::node_element || !SameTextAscii(script.name(), "TransformScript")) continue;
    for (const pugi::xml_node& element : script.children()) {
      if (element.type() != pugi::node_element) continue;
      std::unique_ptr<TBaseTransformFeature> feature = CreateTransformFeature(element.name());
      // An unknown operation is skipped together with its properties, whereas an unknown property
      // of a known operation raises.
      if (!feature) continue;
      feature->ReadXMLProperties(element);
      // Added only after its properties have been read. If one of them raises, the unfinished
      // operation is freed and the earlier ones remain. Several script elements all append to the
      // same list.
      Add(std::move(feature));
    }
  }
}

}  // namespace vc
