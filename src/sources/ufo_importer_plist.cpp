// Property-list values and the dictionary walkers; the importer's documents
// and the locations its messages name.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "fontdata/font_data_types_geometry.h"
#include "platform/file_io.h"
#include "runtime/kbl_xml.h"
#include "runtime/utils_numbers.h"
#include "sources/ufo_importer.h"

namespace vc {

namespace {

bool IsElement(pugi::xml_node aNode) { return aNode.type() == pugi::node_element; }

// Blanks and comments are nodes of their own in pugixml, so the walkers step through FirstElement
// and NextElement to keep them out of counts and key/value pairing. Both return a null node at the
// end.
pugi::xml_node FirstElement(pugi::xml_node aNode) {
  pugi::xml_node c = aNode.first_child();
  while (c && !IsElement(c)) c = c.next_sibling();
  return c;
}

pugi::xml_node NextElement(pugi::xml_node aNode) {
  pugi::xml_node c = aNode.next_sibling();
  while (c && !IsElement(c)) c = c.next_sibling();
  return c;
}

bool Named(pugi::xml_node aNode, const char* aName) { return std::strcmp(aNode.name(), aName) == 0; }

// Takes an unsigned char on purpose: as signed values, UTF-8 bytes from 0x80 up would be negative
// and count as blanks.
bool IsBlankOrControl(unsigned char c) { return c <= 0x20; }

// A decimal or "$" hexadecimal integer of 32 bits, blanks around it allowed.
bool TextToInt32(const std::string& aText, int32_t& aValue) {
  int64_t v = 0;
  const std::string text = Trim(aText);
  // Parsing in 64 bits lets a number just outside the 32-bit range be recognised and refused
  // instead of wrapping. aValue is untouched on failure.
  if (!TryStrToInt64(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
  aValue = static_cast<int32_t>(v);
  return true;
}

bool IsLeapYear(int aYear) { return (aYear % 4 == 0 && aYear % 100 != 0) || aYear % 400 == 0; }

// Reads up to aMaxDigits digits at aPos.
bool ReadDigits(const std::string& aText, size_t& aPos, size_t aMaxDigits, int& aValue) {
  // Leaves aPos at the first character not taken and fails if there was no digit. With at most 2
  // digits, "123" yields 12 and stops at the "3", which the caller's next test then rejects.
  const size_t start = aPos;
  aValue = 0;
  while (aPos < aText.size() && aPos - start < aMaxDigits && aText[aPos] >= '0' && aText[aPos] <= '9')
    aValue = aValue * 10 + (aText[aPos++] - '0');
  return aPos > start;
}

}  // namespace

// ---------------------------------------------------------------------------
// TBaseXML

std::string TBaseXML::Location(pugi::xml_node) const { return {}; }

// Joins the direct text and CDATA children, since a comment or a CDATA section splits the text
// into several nodes. Text inside nested elements is not included.
std::string TBaseXML::NodeText(pugi::xml_node aNode) {
  std::string text;
  for (pugi::xml_node c = aNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
  return text;
}

void TBaseXML::RaiseAt(pugi::xml_node aNode, const std::string& aMessage) const {
  RaiseError(aMessage + Location(aNode));
}

// aFormat needs two %s: the first receives the element name, the second its text.
void TBaseXML::RaiseValue(pugi::xml_node aNode, const char* aFormat) const {
  RaiseAt(aNode, aFormat, {std::string(aNode.name()), NodeText(aNode)});
}

void TBaseXML::CheckNodeName(pugi::xml_node aNode, const char* aName) const {
  if (!aNode || !Named(aNode, aName)) RaiseAt(aNode, "%s not found", {std::string(aName)});
}

pugi::xml_node TBaseXML::RequireChild(pugi::xml_node aNode, const char* aName) const {
  for (pugi::xml_node c = FirstElement(aNode); c; c = NextElement(c))
    if (Named(c, aName)) return c;
  // Nothing is returned after this call, so RaiseAt must not come back; RequireAttribute and the
  // readers below rely on that too.
  RaiseAt(aNode, "%s not found", {std::string(aName)});
}

pugi::xml_attribute TBaseXML::RequireAttribute(pugi::xml_node aElement, const char* aName) const {
  const pugi::xml_attribute a = aElement.attribute(aName);
  if (!a) RaiseAt(aElement, "%s not found", {std::string(aName)});
  return a;
}

// Cuts blanks and control characters from both ends and writes each line break inside as CR LF,
// whether it was CR, LF or both. "a\rb\n" loses its last break and becomes "a\r\nb".
std::string TBaseXML::ReadString(pugi::xml_node aNode) const {
  if (!Named(aNode, "string")) RaiseValue(aNode, "Expecting a string: %s - %s");
  const std::string text = NodeText(aNode);
  size_t b = 0, e = text.size();
  while (b < e && IsBlankOrControl(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && IsBlankOrControl(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string result;
  result.reserve(e - b);
  for (size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      result += "\r\n";
      // Steps over the LF of a CR LF pair, which would otherwise be written as two line breaks.
      if (c == '\r' && i + 1 < e && text[i + 1] == '\n') ++i;
    } else {
      result += c;
    }
  }
  return result;
}

int32_t TBaseXML::ReadInteger(pugi::xml_node aNode, bool aAllowNegative) const {
  if (!Named(aNode, "integer")) RaiseValue(aNode, "Expecting an integer: %s - %s");
  int32_t v = 0;
  // The text must be a whole 32-bit number before its sign is looked at, so an empty element
  // reports a missing value and not a negative one.
  if (!TextToInt32(NodeText(aNode), v)) RaiseValue(aNode, "Expecting a value: %s - %s");
  if (v < 0 && !aAllowNegative) RaiseValue(aNode, "Negative integer value not allowed: %s - %s");
  return v;
}

int32_t TBaseXML::ReadRoundedInteger(pugi::xml_node aNode, bool aAllowNegative) const {
  if (Named(aNode, "integer")) return ReadInteger(aNode, aAllowNegative);
  if (!Named(aNode, "real")) RaiseValue(aNode, "Expecting an integer or real: %s - %s");
  const double d = TextNumber(aNode, NodeText(aNode));
  // The range is tested on the 64-bit result, before the cast. The sign is tested after rounding,
  // so -0.2 rounds to 0 and passes even where negative values are not allowed.
  const int64_t v = RoundToInt(d);
  if (v < INT32_MIN || v > INT32_MAX) RaiseValue(aNode, "Expecting a value: %s - %s");
  if (v < 0 && !aAllowNegative) RaiseValue(aNode, "Negative integer value not allowed: %s - %s");
  return static_cast<int32_t>(v);
}

double TBaseXML::TextNumber(pugi::xml_node aNode, const std::string& aText) const {
  double v = 0;
  // Infinity and NaN are refused here, so the callers can round or scale the result without
  // testing for them.
  if (!TryStrToFloatInvariant(aText, v) || !std::isfinite(v)) RaiseValue(aNode, "Expecting a value: %s - %s");
  return v;
}

double TBaseXML::ReadNumber(pugi::xml_node aNode) const {
  if (!Named(aNode, "integer") && !Named(aNode, "real")) RaiseValue(aNode, "Expecting a value: %s - %s");
  return TextNumber(aNode, NodeText(aNode));
}

// Accepts year/month/day, optionally followed by blanks and hour:minute or hour:minute:second.
// Parts that are left out stay 0, so "2024/02/29" means midnight of that day.
TDateTime TBaseXML::ReadDateTime(pugi::xml_node aNode) const {
  if (!Named(aNode, "string")) RaiseValue(aNode, "Expecting a string: %s - %s");
  const std::string text = Trim(NodeText(aNode));
  size_t p = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The && chain stops at the first mismatch, and p is tested against the size before each
  // character is read, so a text that ends early fails without reading past its end.
  bool ok = ReadDigits(text, p, 4, year) && p < text.size() && text[p++] == '/' && ReadDigits(text, p, 2, month) &&
            p < text.size() && text[p++] == '/' && ReadDigits(text, p, 2, day);
  if (ok && p < text.size()) {
    ok = text[p++] == ' ';
    while (ok && p < text.size() && text[p] == ' ') ++p;
    ok = ok && ReadDigits(text, p, 2, hour) && p < text.size() && text[p++] == ':' && ReadDigits(text, p, 2, minute);
    if (ok && p < text.size()) ok = text[p++] == ':' && ReadDigits(text, p, 2, second);
    // The whole text must be used up; anything after the minutes or seconds makes it invalid.
    ok = ok && p == text.size();
  }
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it serves as an index into kDays. "2023/02/29" fails because
  // February has 28 days plus 0, while 2024 adds the leap day.
  ok = ok && year >= 1 && month >= 1 && month <= 12 && day >= 1 &&
       day <= kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0) && hour < 24 && minute < 60 && second < 60;
  if (!ok) RaiseAt(aNode, "'%s' is not a valid date and time", {text});
  return TClock::EncodeDateTime(year, month, day, hour, minute, second, 0);
}

uint32_t TBaseXML::ReadBitMask(pugi::xml_node aNode) const {
  if (!Named(aNode, "array")) RaiseValue(aNode, "Expecting bit numbers: %s - %s");
  uint32_t mask = 0;
  for (pugi::xml_node c = FirstElement(aNode); c; c = NextElement(c)) {
    const int32_t bit = ReadInteger(c, false);
    // Negative numbers were already refused by ReadInteger, so this test keeps the shift within 0
    // to 31. Bits 0 and 3 give the mask 9; a repeated bit changes nothing.
    if (bit > 31) RaiseAt(c, "Bit number out of range: %d", {bit});
    mask |= 1u << bit;
  }
  return mask;
}

std::array<uint32_t, 4> TBaseXML::ReadBitSet(pugi::xml_node aNode, int32_t aLow, int32_t aHigh) const {
  if (!Named(aNode, "array")) RaiseValue(aNode, "Expecting bit numbers: %s - %s");
  // Four words hold 128 bits.
  aHigh = std::min(aHigh, 127);
  std::array<uint32_t, 4> words{};
  for (pugi::xml_node c = FirstElement(aNode); c; c = NextElement(c)) {
    const int32_t bit = ReadInteger(c, false);
    if (bit < aLow || bit > aHigh) RaiseAt(c, "Bit number out of range: %d", {bit});
    // Bit 33 goes to word 1 as bit 1, which adds the value 2 there.
    words[static_cast<size_t>(bit / 32)] |= 1u << (bit % 32);
  }
  return words;
}

void TBaseXML::ReadIntegerArray(pugi::xml_node aNode, std::vector<int32_t>& aList, int32_t aCount) const {
  if (!Named(aNode, "array")) RaiseValue(aNode, "Expecting array of integers: %s - %s");
  aList.clear();
  for (pugi::xml_node c = FirstElement(aNode); c; c = NextElement(c)) {
    // Testing before the append stops at the first surplus entry, so the list does not grow beyond
    // aCount. The test after the loop catches arrays that are too short.
    if (static_cast<int32_t>(aList.size()) == aCount) RaiseAt(aNode, "Expecting %d integers", {aCount});
    aList.push_back(ReadInteger(c, false));
  }
  if (static_cast<int32_t>(aList.size()) != aCount) RaiseAt(aNode, "Expecting %d integers", {aCount});
}

// Reads four numbers from 0 to 1, red, green, blue and alpha, and packs them with alpha in the top
// byte. "1,0,0,1" gives 0xFFFF0000. A number outside 0 to 1 counts as 0, while text that is no
// number raises an error.
TAlphaColor TBaseXML::ReadColor(pugi::xml_node aNode) const {
  const std::string text = NodeText(aNode);
  // Red, green and blue end at the first comma of what is left; alpha is the
  // rest.
  uint32_t parts[4] = {};
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    size_t end = i < 3 ? text.find(',', at) : text.size();
    if (end == std::string::npos) end = text.size();
    // After the last comma is used up, at lies one past the end of the text, where substr would
    // throw. The part is then empty and goes to TextNumber as such: "1,0,0" leaves at at 6 with 5
    // characters.
    const std::string part = at <= text.size() ? text.substr(at, end - at) : std::string();
    at = end + 1;
    const double v = TextNumber(aNode, Trim(part));
    parts[i] = v >= 0 && v <= 1 ? static_cast<uint32_t>(RoundToInt(v * 255)) : 0;
  }
  return (parts[3] << 24) | (parts[0] << 16) | (parts[1] << 8) | parts[2];
}

void TBaseXML::ReadNumberList(pugi::xml_node aNode, std::vector<float>& aList) const {
  ReadNumberList(aNode, aNode.name(), NodeText(aNode), aList);
}

void TBaseXML::ReadNumberList(pugi::xml_node aOwner, const std::string& aWhat, const std::string& aText,
                              std::vector<float>& aList) const {
  // Numbers are appended to aList, which is not cleared first. The space alone separates them, and
  // runs of spaces count as one. Numbers read before a bad one stay in the list when the error is
  // raised.
  size_t at = 0;
  while (at < aText.size()) {
    while (at < aText.size() && aText[at] == ' ') ++at;
    if (at >= aText.size()) break;
    size_t end = aText.find(' ', at);
    if (end == std::string::npos) end = aText.size();
    double v = 0;
    if (!TryStrToFloatInvariant(aText.substr(at, end - at), v) || !std::isfinite(v))
      RaiseAt(aOwner, "Expecting a value: %s - %s", {aWhat, aText});
    aList.push_back(static_cast<float>(v));
    at = end;
  }
}

// Returns the value unchanged so that it can wrap a read in an expression. Both limits are allowed
// values. CheckRangeAt does the same but adds the place of the node to the message.
int32_t TBaseXML::CheckRange(int32_t aValue, int32_t aLow, int32_t aHigh) const {
  if (aValue < aLow || aValue > aHigh) RaiseError("Integer out of range: %d [%d-%d]", {aValue, aLow, aHigh});
  return aValue;
}

int32_t TBaseXML::CheckRangeAt(pugi::xml_node aNode, int32_t aValue, int32_t aLow, int32_t aHigh) const {
  if (aValue < aLow || aValue > aHigh) RaiseAt(aNode, "Integer out of range: %d [%d-%d]", {aValue, aLow, aHigh});
  return aValue;
}

bool TBaseXML::IsTrueText(const std::string& aText) { return aText == "true"; }

double TBaseXML::AttributeNumber(pugi::xml_attribute aAttribute, pugi::xml_node aOwner) const {
  double v = 0;
  if (!TryStrToFloatInvariant(aAttribute.value(), v) || !std::isfinite(v))
    RaiseAt(aOwner, "Expecting a value: %s - %s", {std::string(aAttribute.name()), std::string(aAttribute.value())});
  return v;
}

int32_t TBaseXML::AttributeRounded(pugi::xml_attribute aAttribute, pugi::xml_node aOwner, int32_t aLow,
                                   int32_t aHigh) const {
  const int64_t v = RoundToInt(AttributeNumber(aAttribute, aOwner));
  // Rounding happens first, so a fraction just beyond a limit can still pass. The comparison uses
  // 64 bits, which makes the cast below lossless.
  if (v < aLow || v > aHigh)
    RaiseAt(aOwner, "Expecting a value: %s - %s", {std::string(aAttribute.name()), std::string(aAttribute.value())});
  return static_cast<int32_t>(v);
}

// ---------------------------------------------------------------------------
// Dictionary walkers

void TBaseDict::Process(pugi::xml_node aDict) {
  // Runs a plist dictionary through the hooks of a derived class: BeginDict, then ProcessPair per
  // key and value in document order, then EndDict. An error in a pair leaves through the
  // exception, and EndDict is not called.
  CheckNodeName(aDict, "dict");
  std::vector<pugi::xml_node> nodes;
  for (pugi::xml_node c = FirstElement(aDict); c; c = NextElement(c)) nodes.push_back(c);
  // Collecting the nodes first means that a key without a value is found before BeginDict or a
  // handler has run. It also keeps nodes[i + 1] within the list.
  if (nodes.size() % 2 != 0) RaiseAt(aDict, "Not an even number of nodes in dict");
  BeginDict();
  for (size_t i = 0; i < nodes.size(); i += 2) {
    CheckNodeName(nodes[i], "key");
    ProcessPair(nodes[i], nodes[i + 1]);
  }
  EndDict();
}

// Does nothing, so a walker without its own handler accepts its pairs and ignores them.
void TBaseDict::ProcessPair(pugi::xml_node, pugi::xml_node) {}

std::string TBaseDictUFO::Location(pugi::xml_node aNode) const { return fUFOImporter->Location(aNode); }

// ---------------------------------------------------------------------------
// The importer's documents

std::string TUFOImporter::RelativeName(const std::string& aFileName) const {
  if (!fFolder.empty()) {
    std::string folder = fFolder;
    // The slash makes the comparison end at a folder boundary. With the folder "a/B.ufo", the file
    // "a/B.ufo/glyphs/x.glif" is shown as "glyphs/x.glif", but "a/B.ufo2/x.glif" is not cut.
    if (folder.back() != '/') folder += '/';
    if (aFileName.size() > folder.size() && aFileName.compare(0, folder.size(), folder) == 0)
      return aFileName.substr(folder.size());
  }
  // Files outside the folder, or an import with no folder set, are shown by their bare name.
  return platform::ExtractName(aFileName);
}

void TUFOImporter::LoadDocument(const std::string& aFileName, pugi::xml_document& aDocument) {
  // Load reports failure through its text, and an empty one means success; the exception is raised
  // here.
  const std::string error = fSource.Load(aFileName, RelativeName(aFileName), aDocument);
  if (!error.empty()) RaiseError(error);
}

std::string TUFOImporter::Location(pugi::xml_node aNode) const { return fSource.Location(aNode); }

// ---------------------------------------------------------------------------
// TXMLSourceText

std::string TXMLSourceText::Load(const std::string& aFileName, const std::string& aShownName,
                                 pugi::xml_document& aDocument) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(aFileName, ec);
  // The size is checked before reading so that a huge file is not pulled into memory. A file whose
  // size cannot be read gives the same message.
  if (ec || size > kUFOMaxFileSize) return "Failed to import UFO " + aShownName;
  std::string text;
  if (!platform::ReadFileBytes(aFileName, text)) return "Failed to import UFO " + aShownName;
  fName = aShownName;
  // The text is kept after parsing because LineOfOffset counts line breaks in it for later
  // messages. Name and text are replaced together, once the file has been read, so they belong to
  // the same document.
  fText = std::move(text);
  const pugi::xml_parse_result r = ParseXMLBuffer(aDocument, fText.data(), fText.size());
  if (r) return {};
  const size_t offset = static_cast<size_t>(std::max<ptrdiff_t>(0, r.offset));
  return SafeFormat("Failed to import UFO %s: %s, line %d",
                    {aShownName, std::string(r.description()), static_cast<int64_t>(LineOfOffset(offset))});
}

int32_t TXMLSourceText::LineOfOffset(size_t aOffset) const {
  // Offsets past the end are cut to the text length, which gives the last line.
  const size_t end = std::min(aOffset, fText.size());
  int32_t line = 1;
  for (size_t i = 0; i < end; ++i) {
    const char c = fText[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= fText.size() || fText[i + 1] != '\n'))) ++line;
  }
  return line;
}

std::string TXMLSourceText::Location(pugi::xml_node aNode) const {
  // Before a document has been read there is no name to show, and the message gets no tail.
  if (fName.empty()) return {};
  const ptrdiff_t offset = aNode ? aNode.offset_debug() : -1;
  return SafeFormat(" in %s, line %d",
                    {fName, static_cast<int64_t>(LineOfOffset(offset < 0 ? 0 : static_cast<size_t>(offset)))});
}

}  // namespace vc
