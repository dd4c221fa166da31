/*
 * Saves, loads and describes the script entries that set a glyph range, insert glyphs, complete
 * composites or hold a comment, and decomposes the composites of a layer. AppendXML writes each
 * setting as a named property, and ReadXMLProperty takes one node and stores it in the member of
 * that name, so the names in the two must stay the same. Decomposition has no settings; it works
 * directly on fGlyphLayer, which must be set before DoPerform runs.
 */
#include "tools/transform_features_glyph.h"

#include "outline/glyph_layer_new.h"
#include "runtime/utils_format.h"

namespace vc {

void TTransformFeatureGlyphOverrideRangeByCodepoints::AppendXML(std::string& aText) const {
  AppendValue(aText, "Characters", EncodeScriptText(Characters));
}

void TTransformFeatureGlyphOverrideRangeByCodepoints::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "Characters")) Characters = ReadList(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureGlyphOverrideRangeByGlyphNames::AppendXML(std::string& aText) const {
  AppendValue(aText, "GlyphNames", EncodeScriptText(GlyphNames));
}

void TTransformFeatureGlyphOverrideRangeByGlyphNames::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "GlyphNames")) GlyphNames = ReadList(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureGlyphInsertGlyphs::AppendXML(std::string& aText) const {
  AppendValue(aText, "GlyphNames", EncodeScriptText(GlyphNames));
  AppendBoolean(aText, "Ranges", Ranges);
}

// Only the member named by the node is assigned, so a script without a Ranges property leaves it
// at true.
void TTransformFeatureGlyphInsertGlyphs::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "GlyphNames")) GlyphNames = ReadList(aNode);
  else if (NameIs(aNode, "Ranges")) Ranges = ReadBoolean(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureGlyphInsertCharacters::AppendXML(std::string& aText) const {
  AppendValue(aText, "Characters", EncodeScriptText(Characters));
  AppendBoolean(aText, "OverrideRange", OverrideRange);
}

void TTransformFeatureGlyphInsertCharacters::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "Characters")) Characters = ReadList(aNode);
  else if (NameIs(aNode, "OverrideRange")) OverrideRange = ReadBoolean(aNode);
  else RaiseUnknownProperty(aNode);
}

// The number is stored as read from the script, so one outside 0 to 3 can arrive here; it shows
// the caption alone.
std::string TTransformFeatureGlyphCompleteComposites::ToFullString() const {
  switch (Mechanism) {
    case 0: return Format("%s - Auto", {Caption()});
    case 1: return Format("%s - Anchor Based", {Caption()});
    case 2: return Format("%s - Anchor Based Reposition", {Caption()});
    case 3: return Format("%s - Composite Data", {Caption()});
    default: return Caption();
  }
}

void TTransformFeatureGlyphCompleteComposites::AppendXML(std::string& aText) const {
  AppendInteger(aText, "Mechanism", Mechanism);
}

void TTransformFeatureGlyphCompleteComposites::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "Mechanism")) Mechanism = ReadInteger(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureGlyphDecomposeComposites::DoPerform() { fGlyphLayer->Decompose(); }

// The bytes are compared as unsigned char because a UTF-8 byte above 127 can be negative as a
// plain char and would then be trimmed like a blank.
std::string TTransformFeatureOtherComments::ToFullString() const {
  // Trimmed of blanks and control characters, line breaks as spaces, the
  // first 40 characters.
  size_t begin = 0, end = Content.size();
  while (begin < end && static_cast<unsigned char>(Content[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(Content[end - 1]) <= 32) --end;
  std::string text;
  for (size_t i = begin; i < end; ++i) {
    // A CR LF pair becomes one space, so "a\r\nb" gives "a b" and the pair uses up one of the 40
    // characters, not two.
    if (Content[i] == '\r' && i + 1 < end && Content[i + 1] == '\n') {
      text += ' ';
      ++i;
    } else {
      text += Content[i];
    }
  }
  return Caption() + " - " + FirstCharacters(text, 40);
}

void TTransformFeatureOtherComments::AppendXML(std::string& aText) const {
  AppendValue(aText, "Content", EscapeXMLText(Content));
}

void TTransformFeatureOtherComments::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "Content")) Content = ReadPlainText(aNode);
  else RaiseUnknownProperty(aNode);
}

}  // namespace vc
