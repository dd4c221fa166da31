/*
 * Holds recipes for composite glyphs, reads and writes them as XML, and builds a set of them from
 * Unicode decomposition data. A recipe names its target by code point or glyph name and owns its
 * members and alignment rules. Loading goes from the file to the recipe reader, which hands each
 * child element to a new member or rule; saving goes the same way back into one UTF-8 text that is
 * turned into ISO-8859-1 bytes on the way to disk. The built set takes its members from the chain
 * of decompositions, adds a few fixed recipes and sorts last. Lookups run from the end of a list,
 * so of two recipes for the same target the later one wins. The global name, block and script
 * tables may be null, which narrows the results instead of failing.
 */
#include "tools/common_composites_unit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <pugixml.hpp>

#include "fontdata/glyph_names.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "platform/file_io.h"
#include "runtime/debug_logging.h"
#include "runtime/kbl_system.h"
#include "runtime/kbl_xml.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// Works on its own copy of the text. The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which UTF-8 bytes above 0x7F are wherever char is signed.
std::string LowerAscii(std::string aText) {
  for (char& c : aText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return aText;
}

// Ends the whole load, since LoadFromFile does not catch it: an element that a recipe, member or
// rule does not know is an error, not something to skip. aAt names the enclosing element for the
// message.
[[noreturn]] void RaiseUnknown(const pugi::xml_node& aNode, const std::string& aAt) {
  throw Exception(SafeFormat("Unknown attribute <%s> at <%s>", {std::string(aNode.name()), aAt}));
}

// The value of an element: the value of its only child node, else empty.
std::string NodeText(const pugi::xml_node& aNode) {
  const pugi::xml_node first = aNode.first_child();
  // Two or more children, or none, give empty text. The integer readers then raise on it, while a
  // name or id field simply becomes empty.
  if (!first || first.next_sibling()) return {};
  return first.value();
}

// A whole decimal integer (blanks around it allowed) that fits 32 bits.
int32_t ReadInteger(const pugi::xml_node& aNode, const std::string& aAt) {
  const std::string text = Trim(NodeText(aNode));
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  const size_t digitsFrom = i;
  // Stops adding digits once the value has passed 2147483648, so a long run of digits cannot
  // overflow the 64-bit value. For "99999999999" it stays at 9999999999 after ten digits, still
  // too large, and is reported below as out of range. The index moves on regardless, so the text
  // still counts as all digits.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    if (value <= int64_t(std::numeric_limits<int32_t>::max()) + 1) value = value * 10 + (text[i] - '0');
  // Catches empty text, a lone sign and trailing characters: "12px" stops at index 2 of 4.
  if (i == digitsFrom || i != text.size())
    throw EReadException(SafeFormat("'%s' is not a valid integer value at <%s> in <%s>",
                                    {text, std::string(aNode.name()), aAt}));
  // The sign is applied in 64 bits, before the range check, so that "-2147483648" is accepted
  // although 2147483648 itself does not fit 32 bits.
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    throw EReadException(SafeFormat("The value %s at <%s> in <%s> is out of range",
                                    {text, std::string(aNode.name()), aAt}));
  return static_cast<int32_t>(value);
}

// Narrows only after checking: 40000 passes ReadInteger but raises here, where a bare cast would
// turn it into -25536.
int16_t ReadInt16(const pugi::xml_node& aNode, const std::string& aAt) {
  const int32_t v = ReadInteger(aNode, aAt);
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
    throw EReadException(SafeFormat("The value %d at <%s> in <%s> is out of range",
                                    {v, std::string(aNode.name()), aAt}));
  return static_cast<int16_t>(v);
}

// Returns its argument so that it can wrap a parse inside an expression. Without it an infinity or
// NaN would enter a scale or offset and be written back by NumberText as "inf" or "nan".
double CheckFinite(double aValue, const pugi::xml_node& aNode, const std::string& aAt) {
  if (!std::isfinite(aValue))
    throw EReadException(SafeFormat("The value at <%s> in <%s> is not a finite number",
                                    {std::string(aNode.name()), aAt}));
  return aValue;
}

double ReadNumber(const pugi::xml_node& aNode, const std::string& aAt) {
  return CheckFinite(StrToFloatInvariant(NodeText(aNode)), aNode, aAt);
}

// Unlike the number readers this one never raises: "1", "yes" or an empty element all count as
// false.
bool ReadBoolean(const pugi::xml_node& aNode) { return SameTextAscii(NodeText(aNode), "TRUE"); }

// Child elements only: comments, text and instructions between them are skipped.
template <class F>
void ForEachElement(const pugi::xml_node& aParent, F&& aAction) {
  // The action runs in document order, which is how members and rules get their order in a recipe.
  // An exception from it leaves the loop at once.
  for (pugi::xml_node n = aParent.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) aAction(n);
}

// Text placed in element content.
std::string EscapeXml(const std::string& aText) {
  // Goes through the source character by character, so the "&" of an entity just written is not
  // escaped again. The single quote passes unchanged, so an attribute value built with this must
  // stand in double quotes, as the member id does.
  std::string out;
  out.reserve(aText.size());
  for (char c : aText) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Text placed in a comment: "--" may not appear there.
std::string CommentText(std::string aText) {
  // Repeats until no pair is left, because one replacement can leave another behind: "---" becomes
  // "- --" and then "- - -".
  for (size_t p; (p = aText.find("--")) != std::string::npos;) aText.replace(p, 2, "- -");
  // A final hyphen would run into the closing marker of the comment if that followed directly,
  // hence the extra blank.
  if (!aText.empty() && aText.back() == '-') aText += ' ';
  return aText;
}

// aIndent must not be negative, since the cast would turn it into a huge count. Lines end in CR LF
// on every platform.
void AddLine(std::string& aText, int aIndent, const std::string& aLine) {
  aText.append(static_cast<size_t>(aIndent), ' ');
  aText += aLine;
  aText += "\r\n";
}

// Escapes the value but not the name, so names have to be valid XML names already; the callers
// pass literals.
void AddElement(std::string& aText, int aIndent, const std::string& aName, const std::string& aValue) {
  AddLine(aText, aIndent, "<" + aName + ">" + EscapeXml(aValue) + "</" + aName + ">");
}

// The number as the file writes it: "." as decimal separator, the shortest
// form that reads back equal.
std::string NumberText(double aValue) {
  // std::to_chars ignores the locale, so no decimal comma can appear. The shortest form of a
  // double takes at most 24 characters, so the buffer cannot run out and the error code needs no
  // test.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, aValue);
  return std::string(buf, r.ptr);
}

// UTF-8 text to ISO-8859-1 bytes; a character beyond U+00FF becomes a
// character reference.
std::string ToLatin1(const std::string& aText) {
  // Makes the bytes agree with the encoding that SaveToXMLString declares in its first line.
  // U+00B6 becomes the single byte B6, while U+0131 becomes "&#305;", which a parser turns back
  // into the character in element content but leaves as plain text inside a comment.
  std::string out;
  out.reserve(aText.size());
  for (size_t pos = 0; pos < aText.size();) {
    // Utf8NextCodePoint moves pos forward itself; the loop has no other step.
    const char32_t c = Utf8NextCodePoint(aText, pos);
    if (c < 0x100)
      out += static_cast<char>(c);
    else
      out += "&#" + std::to_string(static_cast<uint32_t>(c)) + ";";
  }
  return out;
}

// One entry of the table that ties a position to its word in the file.
struct TPositionWord {
  TAlignmentPosition Position;
  const char* Word;
};

// Serves both directions, so a word that is written can be read back. apNone has no entry;
// AddAlignBlock leaves the element out for it. A new position needs a line here, or it is written
// as an empty word.
constexpr TPositionWord kPositionWords[] = {
    {TAlignmentPosition::apLeft, "Left"},           {TAlignmentPosition::apRight, "Right"},
    {TAlignmentPosition::apCenter, "Center"},       {TAlignmentPosition::apTop, "Top"},
    {TAlignmentPosition::apBottom, "Bottom"},       {TAlignmentPosition::apMiddle, "Middle"},
    {TAlignmentPosition::apBaseLine, "BaseLine"},   {TAlignmentPosition::apxHeight, "xHeight"},
    {TAlignmentPosition::apCapHeight, "CapHeight"}, {TAlignmentPosition::apWinAscent, "WinAscent"},
    {TAlignmentPosition::apWinDescent, "WinDescent"}, {TAlignmentPosition::apTypoAscender, "TypoAscender"},
    {TAlignmentPosition::apTypoDescender, "TypoDescender"},
};

// Both ends of the range belong to it. Marks encoded elsewhere do not count, so characters built
// on them are treated as not decomposable.
bool IsCombiningDiacritical(int32_t aCodePoint) { return aCodePoint >= 0x300 && aCodePoint <= 0x36F; }

// The base and mark of a character that decomposes into a letter (not a
// space) and a combining diacritical mark.
bool DecomposesToBaseAndMark(const TUnicodeMapping& aEntry) {
  // The test against 0x20 keeps out spacing accents such as U+00A8, whose mapping is a space plus
  // U+0308. U+00C0 passes with 0x41 and 0x300.
  return aEntry.DecompositionType != TDecompositionType::dtNone && aEntry.DecompositionMapping1 != 0x20 &&
         IsCombiningDiacritical(aEntry.DecompositionMapping2);
}

// Packs four characters with the first in the highest byte: "latn" gives 0x6C61746E. The array of
// five (four characters and the terminator) makes a tag of another length a compile error, and the
// uint8_t casts prevent sign extension.
constexpr uint32_t ScriptTag(const char (&aTag)[5]) {
  return (uint32_t(uint8_t(aTag[0])) << 24) | (uint32_t(uint8_t(aTag[1])) << 16) |
         (uint32_t(uint8_t(aTag[2])) << 8) | uint32_t(uint8_t(aTag[3]));
}

// Title case of the words of a Unicode name: "LATIN LETTER AIN" -> "Latin Letter Ain".
std::string TitleCase(const std::string& aText) {
  // Any character that is not a letter starts a new word, so "HYPHEN-MINUS" gives "Hyphen-Minus".
  std::string out = aText;
  bool start = true;
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
      start = false;
    } else {
      start = true;
    }
  }
  return out;
}

// Joins the words and leaves out AND: "DIAERESIS AND MACRON" gives "DIAERESISMACRON". The
// comparison is with upper case only, so lowercasing has to come after this call, as it does in
// FriendlyNameFromUnicodeName.
std::string DropSpacesAndAnd(const std::string& aWords) {
  std::string out;
  size_t i = 0;
  while (i < aWords.size()) {
    while (i < aWords.size() && aWords[i] == ' ') ++i;
    size_t j = i;
    while (j < aWords.size() && aWords[j] != ' ') ++j;
    const std::string word = aWords.substr(i, j - i);
    if (!word.empty() && word != "AND") out += word;
    i = j;
  }
  return out;
}

// An aTo of npos means up to the end of the text. aFrom must not lie beyond the end, because
// substr would throw.
std::string Between(const std::string& aText, size_t aFrom, size_t aTo) {
  return Trim(aText.substr(aFrom, aTo == std::string::npos ? std::string::npos : aTo - aFrom));
}

// A display name made from a Unicode character name (U+00C0 "LATIN CAPITAL
// LETTER A WITH GRAVE" gives "Agrave").
std::string FriendlyNameFromUnicodeName(const std::string& aName) {
  const size_t letter = aName.find("LETTER");
  if (letter != std::string::npos) {
    const std::string before = Trim(aName.substr(0, letter));
    // Steps over the six characters of "LETTER"; the search for " WITH " starts from there, so
    // with is never smaller than afterLetter.
    const size_t afterLetter = letter + 6;
    size_t with = aName.find(" WITH ", afterLetter);
    const std::string subject = Between(aName, afterLetter, with);
    if (before.find("LATIN CAPITAL") != std::string::npos || before.find("LATIN SMALL") != std::string::npos) {
      const bool small = before.find("LATIN SMALL") != std::string::npos;
      // Only the subject keeps the case of the letter; the marks are always lowercase. "LATIN
      // SMALL LETTER E WITH CIRCUMFLEX AND ACUTE" gives "e" plus "circumflexacute", and "LATIN
      // CAPITAL LETTER AE" stays "AE".
      std::string result = small ? LowerAscii(DropSpacesAndAnd(subject)) : DropSpacesAndAnd(subject);
      if (with != std::string::npos) result += LowerAscii(DropSpacesAndAnd(aName.substr(with + 6)));
      if (!result.empty()) return result;
    } else if (before == "LATIN") {
      // Names without a case word, such as "LATIN LETTER SMALL CAPITAL R", give the title-cased
      // subject, here "Small Capital R".
      std::string result = TitleCase(subject);
      if (!result.empty()) return result;
    }
  }
  // Names of other scripts and names without LETTER are kept whole: "CYRILLIC SMALL LETTER SHORT
  // I" becomes "Cyrillic Small Letter Short I".
  return TitleCase(aName);
}

}  // namespace

// Gives empty text for a position that is not in the table, apNone among them.
std::string AlignmentPositionToStr(TAlignmentPosition aPosition) {
  for (const TPositionWord& w : kPositionWords)
    if (w.Position == aPosition) return w.Word;
  return {};
}

// Accepts "0" as another word for the baseline; such a file is written back with "BaseLine". When
// the word is unknown aPosition keeps its value and only the result tells.
bool TryStrToAlignmentPosition(const std::string& aWord, TAlignmentPosition& aPosition) {
  if (aWord == "0") {
    aPosition = TAlignmentPosition::apBaseLine;
    return true;
  }
  for (const TPositionWord& w : kPositionWords)
    if (SameTextAscii(aWord, w.Word)) {
      aPosition = w.Position;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- members

TCommonCompositeMember::TCommonCompositeMember(const TCommonCompositeMember& aOther) : TObjectEx(aOther) {
  *this = aOther;
}

// Copies field by field because the atomic fMasterCodePoint rules out a generated copy assignment.
// The copy constructor relies on this too, so a new field must be added here or copies lose it.
TCommonCompositeMember& TCommonCompositeMember::operator=(const TCommonCompositeMember& aOther) {
  if (this == &aOther) return *this;
  fCodePoints = aOther.fCodePoints;
  fGlyphNames = aOther.fGlyphNames;
  FUseMetrics = aOther.FUseMetrics;
  FXScale = aOther.FXScale;
  FYScale = aOther.FYScale;
  FXPos = aOther.FXPos;
  FYPos = aOther.FYPos;
  fGlyphIndex = aOther.fGlyphIndex;
  fCodePoint = aOther.fCodePoint;
  FInheritRSB = aOther.FInheritRSB;
  FInheritLSB = aOther.FInheritLSB;
  FObjectId = aOther.FObjectId;
  FPos = aOther.FPos;
  FTreatAsLowercase = aOther.FTreatAsLowercase;
  FTreatAsUppercase = aOther.FTreatAsUppercase;
  FBase = aOther.FBase;
  // The cached code point may travel along because the mappings and names it came from are copied
  // with it. Relaxed order is enough, as the number stands alone and publishes no other data.
  fMasterCodePoint.store(aOther.fMasterCodePoint.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return *this;
}

// Valid indices run from 0 to GlyphMappingCount() - 1; anything else raises EListError.
int32_t TCommonCompositeMember::GetGlyphMappings(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GlyphMappingCount())
    throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return fCodePoints[static_cast<size_t>(aIndex)];
}

int32_t TCommonCompositeMember::MasterCodePoint() const { return MasterCodePoint(DefaultGlyphNames); }

// Finds one code point that stands for the member: its first mapping, else the first of its glyph
// names that the table can resolve. The outcome is cached, and the cache does not record the
// table, so the first call decides for later calls with another one.
int32_t TCommonCompositeMember::MasterCodePoint(const TGlyphNames* aGlyphNames) const {
  const int32_t cached = fMasterCodePoint.load(std::memory_order_acquire);
  // -2 means not worked out yet, while -1 is a valid cached answer for "no code point". Keeping
  // the two apart saves a repeated name search for members that have none.
  if (cached != -2) return cached;
  int32_t result = FirstCodePoint();
  if (result < 0) {
    for (const std::string& name : fGlyphNames) {
      // Drops the suffix from the first dot on, so that "a.sc" is looked up as "a".
      const size_t dot = name.find('.');
      const std::string base = Trim(dot == std::string::npos ? name : name.substr(0, dot));
      const int32_t cp = aGlyphNames ? aGlyphNames->GetUnicodeValue(base) : -1;
      if (cp >= 0) {
        result = cp;
        break;
      }
    }
  }
  if (result < 0) result = -1;
  fMasterCodePoint.store(result, std::memory_order_release);
  return result;
}

// The placement word is kept as plain text, so a value that is neither "Auto" nor "Next" still
// survives a load and save.
bool TCommonCompositeMember::AutoPos() const { return SameTextAscii(FPos, "Auto"); }
bool TCommonCompositeMember::NextPos() const { return SameTextAscii(FPos, "Next"); }

// Adds to the present state and resets nothing: GlyphMapping and GlyphName may repeat and
// accumulate, while for the other elements the last one wins. The id is an attribute and is set by
// the recipe before this call.
void TCommonCompositeMember::ReadXMLProperties(const pugi::xml_node& aRoot) {
  const std::string at = GetName();
  ForEachElement(aRoot, [&](const pugi::xml_node& n) {
    const std::string name = n.name();
    if (SameTextAscii(name, "GlyphMapping"))
      AddGlyphMapping(ReadInteger(n, at));
    else if (SameTextAscii(name, "GlyphName"))
      fGlyphNames.push_back(Trim(NodeText(n)));
    else if (SameTextAscii(name, "TreatAsUppercase"))
      FTreatAsUppercase = ReadBoolean(n);
    else if (SameTextAscii(name, "TreatAsLowercase"))
      FTreatAsLowercase = ReadBoolean(n);
    else if (SameTextAscii(name, "Base"))
      FBase = NodeText(n);
    else if (SameTextAscii(name, "Pos"))
      FPos = NodeText(n);
    else if (SameTextAscii(name, "XPos"))
      FXPos = ReadInt16(n, at);
    else if (SameTextAscii(name, "YPos"))
      FYPos = ReadInt16(n, at);
    else if (SameTextAscii(name, "XScale"))
      FXScale = ReadNumber(n, at);
    else if (SameTextAscii(name, "YScale"))
      FYScale = ReadNumber(n, at);
    else if (SameTextAscii(name, "UseMetrics"))
      FUseMetrics = ReadBoolean(n);
    else if (SameTextAscii(name, "InheritLSB"))
      FInheritLSB = ReadBoolean(n);
    else if (SameTextAscii(name, "InheritRSB"))
      FInheritRSB = ReadBoolean(n);
    else
      RaiseUnknown(n, at);
  });
}

// Writes just the content; the enclosing tag with the id comes from the recipe. A value is left
// out when it is 0, empty, false or, for a scale, 1, so reading back depends on a new member
// starting with exactly these values.
void TCommonCompositeMember::AddToXMLString(std::string& aText) const {
  constexpr int d = 8;
  for (int32_t cp : fCodePoints) AddElement(aText, d, "GlyphMapping", std::to_string(cp));
  for (const std::string& name : fGlyphNames) AddElement(aText, d, "GlyphName", name);
  if (FTreatAsUppercase) AddElement(aText, d, "TreatAsUppercase", "TRUE");
  if (FTreatAsLowercase) AddElement(aText, d, "TreatAsLowercase", "TRUE");
  if (!FBase.empty()) AddElement(aText, d, "Base", FBase);
  if (!FPos.empty()) AddElement(aText, d, "Pos", FPos);
  if (FXPos != 0) AddElement(aText, d, "XPos", std::to_string(FXPos));
  if (FYPos != 0) AddElement(aText, d, "YPos", std::to_string(FYPos));
  if (FXScale != 1) AddElement(aText, d, "XScale", NumberText(FXScale));
  if (FYScale != 1) AddElement(aText, d, "YScale", NumberText(FYScale));
  if (FUseMetrics) AddElement(aText, d, "UseMetrics", "TRUE");
  if (FInheritLSB) AddElement(aText, d, "InheritLSB", "TRUE");
  if (FInheritRSB) AddElement(aText, d, "InheritRSB", "TRUE");
}

// ---------------------------------------------------------------- alignment rules

namespace {

// Reads one side of a rule. The results go out through references so that Source and Dest can
// share the code, and a field whose element is missing keeps the value it had.
void ReadAlignBlock(const pugi::xml_node& aRoot, const std::string& aAt, double& aOffset,
                    TAlignmentMemberType& aMemberType, TAlignmentOffsetType& aOffsetType,
                    TAlignmentPosition& aPosition, std::string& aMember) {
  ForEachElement(aRoot, [&](const pugi::xml_node& n) {
    const std::string name = n.name();
    if (SameTextAscii(name, "Member")) {
      aMember = NodeText(n);
      // Naming a member also switches the type; AddAlignBlock later looks at the type, not at the
      // name, to decide whether to write the element.
      aMemberType = TAlignmentMemberType::amtCompositeGlyphMember;
    } else if (SameTextAscii(name, "Position")) {
      // The result is not used, so a word that is not known leaves the position as it was.
      TryStrToAlignmentPosition(NodeText(n), aPosition);
    } else if (SameTextAscii(name, "Offset")) {
      const std::string text = LowerAscii(NodeText(n));
      const size_t em = text.find("em");
      const size_t percent = text.find('%');
      // The unit must end the text. "0.5em" has "em" at 3 and 3 + 2 equals the length 5, so "0.5"
      // is parsed and stored as 0.5 with aotEm. Lowercasing beforehand lets "EM" pass as well.
      if (em != std::string::npos && em + 2 == text.size()) {
        aOffset = CheckFinite(StrToFloatInvariant(text.substr(0, em)), n, aAt);
        aOffsetType = TAlignmentOffsetType::aotEm;
      } else if (percent != std::string::npos && percent + 1 == text.size()) {
        // Percentages are stored as fractions: "50%" becomes 0.5. AddAlignBlock multiplies by 100
        // again, so both places must change together.
        aOffset = CheckFinite(StrToFloatInvariant(text.substr(0, percent)) / 100, n, aAt);
        aOffsetType = TAlignmentOffsetType::aotPercentage;
      } else {
        aOffset = CheckFinite(StrToFloatInvariant(text), n, aAt);
        aOffsetType = TAlignmentOffsetType::aotValue;
      }
    } else {
      RaiseUnknown(n, aAt);
    }
  });
}

// Counterpart of ReadAlignBlock. The block tags are written even when nothing is set inside them.
void AddAlignBlock(std::string& aText, const std::string& aName, double aOffset, TAlignmentMemberType aMemberType,
                   TAlignmentOffsetType aOffsetType, TAlignmentPosition aPosition, const std::string& aMember) {
  AddLine(aText, 8, "<" + aName + ">");
  if (aMemberType == TAlignmentMemberType::amtCompositeGlyphMember) AddElement(aText, 10, "Member", aMember);
  if (aPosition != TAlignmentPosition::apNone)
    AddElement(aText, 10, "Position", AlignmentPositionToStr(aPosition));
  // The type, not the number, decides whether an offset appears: a 0 given as a plain value is
  // written as "0", while aotNone writes nothing. A fraction of 0.5 comes out as "50%".
  switch (aOffsetType) {
    case TAlignmentOffsetType::aotNone: break;
    case TAlignmentOffsetType::aotValue: AddElement(aText, 10, "Offset", NumberText(aOffset)); break;
    case TAlignmentOffsetType::aotPercentage: AddElement(aText, 10, "Offset", NumberText(aOffset * 100) + "%"); break;
    case TAlignmentOffsetType::aotEm: AddElement(aText, 10, "Offset", NumberText(aOffset) + "em"); break;
  }
  AddLine(aText, 8, "</" + aName + ">");
}

}  // namespace

// Shared by both kinds of rule: the direction lies in the class that the recipe chose, and the
// sides are read alike.
void TCommonCompositeAlign::ReadXMLProperties(const pugi::xml_node& aRoot) {
  ForEachElement(aRoot, [&](const pugi::xml_node& n) {
    if (SameTextAscii(n.name(), "Source"))
      ReadSourceXMLProperties(n);
    else if (SameTextAscii(n.name(), "Dest"))
      ReadDestXMLProperties(n);
    else
      RaiseUnknown(n, GetName());
  });
}

void TCommonCompositeAlign::ReadSourceXMLProperties(const pugi::xml_node& aRoot) {
  ReadAlignBlock(aRoot, GetName(), SourceOffset, SourceMemberType, SourceOffsetType, SourcePosition, SourceMember);
}

void TCommonCompositeAlign::ReadDestXMLProperties(const pugi::xml_node& aRoot) {
  ReadAlignBlock(aRoot, GetName(), DestOffset, DestMemberType, DestOffsetType, DestPosition, DestMember);
}

// GetName supplies the tag, so each derived rule has to return a name that
// TCommonComposite::ReadXMLProperties recognises.
void TCommonCompositeAlign::AddToXMLString(std::string& aText) const {
  AddLine(aText, 6, "<" + GetName() + ">");
  AddAlignBlock(aText, "Source", SourceOffset, SourceMemberType, SourceOffsetType, SourcePosition, SourceMember);
  AddAlignBlock(aText, "Dest", DestOffset, DestMemberType, DestOffsetType, DestPosition, DestMember);
  AddLine(aText, 6, "</" + GetName() + ">");
}

// ---------------------------------------------------------------- recipes

TCommonComposite::TCommonComposite(const TCommonComposite& aOther) : TObjectEx(aOther), fParent(aOther.fParent) {
  *this = aOther;
}

// Makes a deep copy, so the two recipes share no member or rule. The copy points to the same
// parent but is not entered in the parent's list.
TCommonComposite& TCommonComposite::operator=(const TCommonComposite& aOther) {
  // Needed for more than speed: clearing the lists below would destroy the source when a recipe is
  // assigned to itself.
  if (this == &aOther) return *this;
  fParent = aOther.fParent;
  TheCommonCompositeMemberList.clear();
  for (const auto& m : aOther.TheCommonCompositeMemberList)
    TheCommonCompositeMemberList.push_back(std::make_unique<TCommonCompositeMember>(*m));
  TheCommonCompositeAlignmentList.clear();
  // Rules are held through their base class, so Clone is used to keep the horizontal or vertical
  // type; members have one class and can be copied directly.
  for (const auto& a : aOther.TheCommonCompositeAlignmentList) TheCommonCompositeAlignmentList.push_back(a->Clone());
  fCodePoint = aOther.fCodePoint;
  fGlyphName = aOther.fGlyphName;
  FInheritLSB = aOther.FInheritLSB;
  FInheritRSB = aOther.FInheritRSB;
  FInheritSB = aOther.FInheritSB;
  FInheritAW = aOther.FInheritAW;
  FLSB = aOther.FLSB;
  FRSB = aOther.FRSB;
  FSB = aOther.FSB;
  FAdvanceWidth = aOther.FAdvanceWidth;
  FSetLSB = aOther.FSetLSB;
  FSetRSB = aOther.FSetRSB;
  FSetAdvanceWidth = aOther.FSetAdvanceWidth;
  FSetSB = aOther.FSetSB;
  FSwapSB = aOther.FSwapSB;
  FInheritFromGlyphRSB = aOther.FInheritFromGlyphRSB;
  FInheritFromGlyphSB = aOther.FInheritFromGlyphSB;
  FInheritFromGlyphLSB = aOther.FInheritFromGlyphLSB;
  FInheritFromGlyphAW = aOther.FInheritFromGlyphAW;
  return *this;
}

// Takes ownership; the position in the list is the index that Get uses.
void TCommonComposite::Add(std::unique_ptr<TCommonCompositeMember> aValue) {
  TheCommonCompositeMemberList.push_back(std::move(aValue));
}

// Compares addresses, not contents, and destroys the member it finds, so aValue must not be used
// afterwards. A member that is not in this recipe changes nothing.
void TCommonComposite::Remove(const TCommonCompositeMember* aValue) {
  auto it = std::find_if(TheCommonCompositeMemberList.begin(), TheCommonCompositeMemberList.end(),
                         [&](const auto& m) { return m.get() == aValue; });
  if (it != TheCommonCompositeMemberList.end()) TheCommonCompositeMemberList.erase(it);
}

// The recipe keeps ownership. The pointer stays valid while the list grows, because members live
// on the heap, but not after Remove or an assignment to the recipe.
TCommonCompositeMember* TCommonComposite::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return TheCommonCompositeMemberList[static_cast<size_t>(aIndex)].get();
}

void TCommonComposite::AddAlignment(std::unique_ptr<TCommonCompositeAlign> aValue) {
  TheCommonCompositeAlignmentList.push_back(std::move(aValue));
}

TCommonCompositeAlign* TCommonComposite::GetAlignmentItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= AlignmentCount())
    throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return TheCommonCompositeAlignmentList[static_cast<size_t>(aIndex)].get();
}

// Searches from the end, so of members with the same id the last one counts. An empty id is turned
// away first, as it would otherwise match a member that has none. -1 means not found.
int32_t TCommonComposite::GetMemberCompositeGlyphMemberIndex(const std::string& aMemberId) const {
  const std::string id = Trim(aMemberId);
  if (id.empty()) return -1;
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (SameTextAscii(TheCommonCompositeMemberList[static_cast<size_t>(i)]->ObjectId(), id)) return i;
  return -1;
}

void TCommonComposite::AddMembersFromUnicodeMapping(int32_t aCodePointBase, int32_t aCodePointMark) {
  AddMembersFromUnicodeMapping(aCodePointBase, aCodePointMark, UnicodeNames);
}

// Follows the decomposition of the base down to a plain letter and adds the letter and then its
// marks from the inside out. U+1EA4 arrives as U+00C2 and U+0301; U+00C2 splits into U+0041 and
// U+0302, so the members become U+0041, U+0302, U+0301. Without a name table the given pair is
// used undivided.
void TCommonComposite::AddMembersFromUnicodeMapping(int32_t aCodePointBase, int32_t aCodePointMark,
                                                    const TUnicodeNames* aNames) {
  auto addMember = [this](int32_t aCodePoint) {
    auto m = std::make_unique<TCommonCompositeMember>();
    m->AddGlyphMapping(aCodePoint);
    Add(std::move(m));
  };
  // The decomposition depth of real data is small (three marks at most);
  // the limit only guards a database whose decompositions loop.
  int32_t base = aCodePointBase;
  std::vector<int32_t> marks{aCodePointMark};
  for (int depth = 0; aNames && depth < 32; ++depth) {
    const TUnicodeMapping* entry = aNames->GetUnicodeCodePointInfo(base);
    if (!entry || !DecomposesToBaseAndMark(*entry)) break;
    // Each round reaches a mark closer to the letter, so the list runs from outside to inside.
    marks.push_back(entry->DecompositionMapping2);
    base = entry->DecompositionMapping1;
  }
  // marks holds the outermost mark first; the innermost pair is substituted.
  int32_t mark = marks.back();
  // The list started with aCodePointMark, so there is always one mark to take.
  marks.pop_back();
  // Class 230 is Unicode's combining class for marks placed above. Such a mark takes the place of
  // the dot, so i, Cyrillic U+0456 and j switch to their dotless forms. With an ogonek below, the
  // i keeps its dot.
  if (aNames && aNames->CombiningClassOf(mark) == 230) {
    if (base == 0x0069 || base == 0x0456)
      base = 0x0131;
    else if (base == 0x006A)
      base = 0x0237;
  }
  // With L, d, l and t a caron is drawn like an apostrophe at the upper right, so U+0315 stands in
  // for it: U+010F becomes U+0064 and U+0315. D and T are not listed and keep the normal caron.
  if (mark == 0x030C && (base == 0x004C || base == 0x0064 || base == 0x006C || base == 0x0074)) mark = 0x0315;
  // For these letters the encoded cedilla is drawn as a comma below, U+0326. The g has a descender
  // in the way and gets the turned comma above, U+0312. Letters outside the list, such as c and s,
  // keep the cedilla.
  if (mark == 0x0327) {
    switch (base) {
      case 0x0047: case 0x004B: case 0x004C: case 0x004E: case 0x006B: case 0x006C: case 0x006E:
      case 0x0052: case 0x0072:
        mark = 0x0326;
        break;
      case 0x0067:
        mark = 0x0312;
        break;
      default:
        break;
    }
  }
  addMember(base);
  addMember(mark);
  // Walks backwards to add the remaining marks from inside to outside. They are taken as they are;
  // the substitutions above look at the innermost pair only.
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) addMember(*it);
}

// Fills the recipe from one Composite element. Simple values overwrite earlier ones, while each
// Member or alignment element appends to its list.
void TCommonComposite::ReadXMLProperties(const pugi::xml_node& aRoot) {
  const std::string at = GetName();
  ForEachElement(aRoot, [&](const pugi::xml_node& n) {
    const std::string name = n.name();
    if (SameTextAscii(name, "GlyphMapping")) {
      fCodePoint = ReadInteger(n, at);
    } else if (SameTextAscii(name, "GlyphName")) {
      fGlyphName = Trim(NodeText(n));
    } else if (SameTextAscii(name, "InheritLSB")) {
      FInheritLSB = ReadInteger(n, at);
    } else if (SameTextAscii(name, "InheritRSB")) {
      FInheritRSB = ReadInteger(n, at);
    } else if (SameTextAscii(name, "InheritSB")) {
      FInheritSB = ReadInteger(n, at);
    } else if (SameTextAscii(name, "InheritAdvanceWidth") || SameTextAscii(name, "InheritAW")) {
      // Two spellings are read, but AddToXMLString writes the short one, so a saved file ends up
      // with InheritAW.
      FInheritAW = ReadInteger(n, at);
    } else if (SameTextAscii(name, "InheritFromGlyphLSB")) {
      FInheritFromGlyphLSB = Trim(NodeText(n));
    } else if (SameTextAscii(name, "InheritFromGlyphRSB")) {
      FInheritFromGlyphRSB = Trim(NodeText(n));
    } else if (SameTextAscii(name, "InheritFromGlyphSB")) {
      FInheritFromGlyphSB = Trim(NodeText(n));
    } else if (SameTextAscii(name, "InheritFromGlyphAW")) {
      FInheritFromGlyphAW = Trim(NodeText(n));
    } else if (SameTextAscii(name, "LSB")) {
      // The fixed values go through setters, not straight into the fields, because saving depends
      // on FSetLSB and its companions and not on the number.
      SetLSB(ReadInteger(n, at));
    } else if (SameTextAscii(name, "RSB")) {
      SetRSB(ReadInteger(n, at));
    } else if (SameTextAscii(name, "SB")) {
      SetSB(ReadInteger(n, at));
    } else if (SameTextAscii(name, "AdvanceWidth")) {
      SetAdvanceWidth(ReadInteger(n, at));
    } else if (SameTextAscii(name, "SwapSB")) {
      FSwapSB = ReadBoolean(n);
    } else if (SameTextAscii(name, "Member")) {
      auto member = std::make_unique<TCommonCompositeMember>();
      // The id counts only when it is the sole attribute of the element; otherwise the member
      // stays without one.
      const pugi::xml_attribute first = n.first_attribute();
      if (first && !first.next_attribute() && SameTextAscii(first.name(), "id"))
        member->SetObjectId(Trim(first.value()));
      // The member joins the recipe after it has been read in full; if reading raises, it is freed
      // and the list is unchanged.
      member->ReadXMLProperties(n);
      Add(std::move(member));
    } else if (SameTextAscii(name, "AlignHorizontal") || SameTextAscii(name, "AlignVertical")) {
      // The element name picks the derived class, and from there on the rule is handled through
      // its base.
      std::unique_ptr<TCommonCompositeAlign> rule;
      if (SameTextAscii(name, "AlignHorizontal"))
        rule = std::make_unique<TCommonCompositeAlignHorizontal>();
      else
        rule = std::make_unique<TCommonCompositeAlignVertical>();
      rule->ReadXMLProperties(n);
      AddAlignment(std::move(rule));
    } else {
      RaiseUnknown(n, at);
    }
  });
}

// Tries the glyph name table first, then the Unicode character name, then the recipe's own glyph
// name. A recipe without a code point goes straight to the last. AddToXMLString puts the result in
// a comment, so it has no effect on loading.
std::string TCommonComposite::FriendlyName() const {
  if (fCodePoint < 0) return fGlyphName;
  std::string name = DefaultGlyphNames ? DefaultGlyphNames->GetGlyphName(fCodePoint) : std::string();
  if (!name.empty()) return name;
  const std::string unicodeName = UnicodeNames ? UnicodeNames->GetUnicode(fCodePoint) : std::string();
  if (unicodeName.empty()) return fGlyphName;
  return FriendlyNameFromUnicodeName(unicodeName);
}

void TCommonComposite::AddToXMLString(std::string& aText) const {
  // Text inside a comment needs CommentText and not EscapeXml, since entities are not resolved
  // there.
  AddLine(aText, 4, "<" + GetName() + "> <!-- " + CommentText(FriendlyName()) + " -->");
  if (fCodePoint > 0) AddElement(aText, 6, "GlyphMapping", std::to_string(fCodePoint));
  if (!fGlyphName.empty()) AddElement(aText, 6, "GlyphName", fGlyphName);
  // The inherit numbers are written only when above 0, so leaving the element out stands for no
  // inheritance.
  if (FInheritLSB > 0) AddElement(aText, 8, "InheritLSB", std::to_string(FInheritLSB));
  if (FInheritRSB > 0) AddElement(aText, 8, "InheritRSB", std::to_string(FInheritRSB));
  if (FInheritSB > 0) AddElement(aText, 8, "InheritSB", std::to_string(FInheritSB));
  if (FInheritAW > 0) AddElement(aText, 8, "InheritAW", std::to_string(FInheritAW));
  if (!FInheritFromGlyphLSB.empty()) AddElement(aText, 8, "InheritFromGlyphLSB", FInheritFromGlyphLSB);
  if (!FInheritFromGlyphRSB.empty()) AddElement(aText, 8, "InheritFromGlyphRSB", FInheritFromGlyphRSB);
  if (!FInheritFromGlyphSB.empty()) AddElement(aText, 8, "InheritFromGlyphSB", FInheritFromGlyphSB);
  if (!FInheritFromGlyphAW.empty()) AddElement(aText, 8, "InheritFromGlyphAW", FInheritFromGlyphAW);
  // A fixed value is written when it was given, so that a given 0 survives.
  if (FSetLSB) AddElement(aText, 8, "LSB", std::to_string(FLSB));
  if (FSetRSB) AddElement(aText, 8, "RSB", std::to_string(FRSB));
  if (FSetSB) AddElement(aText, 8, "SB", std::to_string(FSB));
  if (FSetAdvanceWidth) AddElement(aText, 8, "AdvanceWidth", std::to_string(FAdvanceWidth));
  if (FSwapSB) AddElement(aText, 8, "SwapSB", "TRUE");
  // Members come before rules, each in list order, so the positions returned by Get and
  // GetAlignmentItem are the same after a reload.
  for (const auto& m : TheCommonCompositeMemberList) {
    // The id is the member's own id, which Base and the rules' members name.
    if (m->ObjectId().empty())
      AddLine(aText, 6, "<" + m->GetName() + ">");
    else
      AddLine(aText, 6, "<" + m->GetName() + " id=\"" + EscapeXml(m->ObjectId()) + "\">");
    m->AddToXMLString(aText);
    AddLine(aText, 6, "</" + m->GetName() + ">");
  }
  for (const auto& a : TheCommonCompositeAlignmentList) a->AddToXMLString(aText);
  AddLine(aText, 4, "</" + GetName() + ">");
}

// ---------------------------------------------------------------- recipe lists

void TCommonCompositesInstance::Add(std::unique_ptr<TCommonComposite> aValue) {
  TheCommonCompositesList.push_back(std::move(aValue));
}

// Matches by address and destroys the recipe, so pointers obtained from Get or the lookups for it
// end here.
void TCommonCompositesInstance::Remove(const TCommonComposite* aValue) {
  auto it = std::find_if(TheCommonCompositesList.begin(), TheCommonCompositesList.end(),
                         [&](const auto& c) { return c.get() == aValue; });
  if (it != TheCommonCompositesList.end()) TheCommonCompositesList.erase(it);
}

TCommonComposite* TCommonCompositesInstance::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
  return TheCommonCompositesList[static_cast<size_t>(aIndex)].get();
}

// Recipes without a code point carry a negative one, so a negative request is refused first; it
// would otherwise return an arbitrary unmapped recipe.
const TCommonComposite* TCommonCompositesInstance::GetByGlyphCodePoint(int32_t aCodePoint) const {
  if (aCodePoint < 0) return nullptr;
  for (auto it = TheCommonCompositesList.rbegin(); it != TheCommonCompositesList.rend(); ++it)
    if ((*it)->CodePoint() == aCodePoint) return it->get();
  return nullptr;
}

// Compares with case, because "A" and "a" are different glyphs. The empty name is refused, as
// recipes known only by code point may have none.
const TCommonComposite* TCommonCompositesInstance::GetByGlyphName(const std::string& aGlyphName) const {
  if (aGlyphName.empty()) return nullptr;
  for (auto it = TheCommonCompositesList.rbegin(); it != TheCommonCompositesList.rend(); ++it)
    if ((*it)->GlyphName() == aGlyphName) return it->get();
  return nullptr;
}

// Appends to the recipes already present; a caller who wants to replace them has to clear the list
// first.
void TCommonCompositesInstance::LoadFromFile(const std::string& aFileName) {
  pugi::xml_document doc;
  LoadXMLDocument(doc, aFileName);
  const pugi::xml_node root = doc.document_element();
  // A file with another root element loads nothing and raises nothing. The comparison ignores
  // case, which matters because SaveToXMLString writes "DATA".
  if (!root || !SameTextAscii(root.name(), "Data")) return;
  ForEachElement(root, [&](const pugi::xml_node& group) {
    if (!SameTextAscii(group.name(), "Composites")) return;
    ForEachElement(group, [&](const pugi::xml_node& node) {
      // Unknown elements at this level are passed over, in contrast to those inside a Composite,
      // which raise.
      if (!SameTextAscii(node.name(), "Composite")) return;
      auto recipe = std::make_unique<TCommonComposite>(this);
      recipe->ReadXMLProperties(node);
      // Comes after the read, so a recipe that raises is dropped whole while the ones before it
      // remain in the list.
      Add(std::move(recipe));
    });
  });
}

// The returned text is still UTF-8, although its first line declares ISO-8859-1; SaveToFile does
// the conversion that makes the two agree.
std::string TCommonCompositesInstance::SaveToXMLString() const {
  std::string text;
  AddLine(text, 0, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  AddLine(text, 0, "<!-- Composite glyph recipes: each Composite names the glyph it builds (GlyphMapping or");
  AddLine(text, 0, "     GlyphName), its Members with their placement, alignment rules and side bearings. -->");
  AddLine(text, 0, SafeFormat("  <!-- %d Defined -->", {Count()}));
  AddLine(text, 0, "<DATA>");
  AddLine(text, 2, "<Composites>");
  // Without block data the headings are left out altogether; the recipes are written the same way.
  const bool haveBlocks = UnicodeBlocks && UnicodeBlocks->Count() > 0;
  std::string previousBlock;
  bool first = true;
  for (const auto& recipe : TheCommonCompositesList) {
    if (haveBlocks) {
      std::string block = "Unmapped Glyphs";
      if (recipe->CodePoint() >= 0) {
        const TUnicodeBlock* b = UnicodeBlocks->GetUnicodeBlock(recipe->CodePoint());
        block = b ? b->BlockName : std::string();
      }
      // Writes a heading whenever the block changes, so a sorted list gets one run per block and
      // an unsorted one may repeat headings. The flag is needed because the first block name may
      // be empty and thus equal to the initial previousBlock. The escaped bytes are two pilcrow
      // signs in UTF-8.
      if (first || block != previousBlock) AddLine(text, 4, "<!-- \xC2\xB6\xC2\xB6 " + CommentText(block) + " -->");
      previousBlock = block;
    }
    first = false;
    recipe->AddToXMLString(text);
  }
  AddLine(text, 2, "</Composites>");
  AddLine(text, 0, "</DATA>");
  return text;
}

// A failed write surfaces as EWriteException with the file name and the reason. Mode 0644 lets the
// owner write and everybody else read.
void TCommonCompositesInstance::SaveToFile(const std::string& aFileName) const {
  std::string error;
  if (!platform::WriteFileAtomic(aFileName, ToLatin1(SaveToXMLString()), 0644, &error))
    throw EWriteException(SafeFormat("Cannot write the file \"%s\": %s", {aFileName, error}));
}

// Puts mapped recipes first, by code point, and then the unmapped ones by suffix and stem, which
// groups variants of one kind. The sort is stable, so recipes for the same target keep their order
// and the lookups from the end still find the one added last.
void TCommonCompositesInstance::SortComposites() {
  struct Key {
    std::string Suffix;
    std::string Stem;
  };
  auto keyOf = [](const TCommonComposite& c) {
    const std::string& name = c.GlyphName();
    const size_t dot = name.find('.');
    // A name without a dot has an empty suffix and sorts before the rest: "idotaccent" precedes
    // "ibar.dotless".
    if (dot == std::string::npos) return Key{std::string(), Trim(name)};
    return Key{name.substr(dot + 1), Trim(name.substr(0, dot))};
  };
  std::stable_sort(TheCommonCompositesList.begin(), TheCommonCompositesList.end(),
                   [&](const std::unique_ptr<TCommonComposite>& a, const std::unique_ptr<TCommonComposite>& b) {
                     const bool am = a->CodePoint() >= 0, bm = b->CodePoint() >= 0;
                     // Settles mapped against unmapped first, so the tests below always compare
                     // two recipes of the same sort.
                     if (am != bm) return am;
                     if (am) return a->CodePoint() < b->CodePoint();
                     const Key ka = keyOf(*a), kb = keyOf(*b);
                     if (ka.Suffix != kb.Suffix) return ka.Suffix < kb.Suffix;
                     return ka.Stem < kb.Stem;
                   });
}

// ---------------------------------------------------------------- the recipe-file set

TCommonCompositesInstance1::TCommonCompositesInstance1() {
  // When no data file is found the set stays empty and no load error is recorded.
  std::string path;
  if (TSystemUtils::GetBestDataPath("Composites", "CompositeData.xml", path)) LoadQuietly(path);
}

TCommonCompositesInstance1::TCommonCompositesInstance1(const std::string& aFileName) {
  if (!aFileName.empty()) LoadQuietly(aFileName);
}

// Keeps a damaged or unreadable file from throwing out of the constructors: the message goes to
// fLoadError and the log.
void TCommonCompositesInstance1::LoadQuietly(const std::string& aFileName) {
  try {
    LoadFromFile(aFileName);
  } catch (const std::exception& e) {
    // The recipes read before the damage stay; the commands find no recipe
    // for the rest.
    fLoadError = aFileName + ": " + e.what();
    TLogCollector::LogError(fLoadError);
  }
}

// ---------------------------------------------------------------- the anchor-based set

TCommonCompositesInstance2::TCommonCompositesInstance2() : TCommonCompositesInstance2(UnicodeNames, UnicodeScripts) {}

// Keeps the two tables as plain pointers without owning them. The default constructor passes the
// globals as they are at that moment, so they must be set up before the set is created.
TCommonCompositesInstance2::TCommonCompositesInstance2(const TUnicodeNames* aNames, const TUnicodeScripts* aScripts)
    : fNames(aNames), fScripts(aScripts) {
  Build();
}

// The order matters: AddDecomposedCharacters empties the list, so it has to run before anything is
// added, and the sort comes last to place all recipes.
void TCommonCompositesInstance2::Build() {
  AddDecomposedCharacters();
  AddExtraComposites();
  auto named = [this](const char* aName, int32_t aBase, int32_t aMark) {
    auto c = std::make_unique<TCommonComposite>(this);
    c->SetGlyphName(aName);
    c->AddMembersFromUnicodeMapping(aBase, aMark, fNames);
    Add(std::move(c));
  };
  // These two get a glyph name and no code point, so they are found through GetByGlyphName. The
  // bases are dotless already, and the dot is added as a separate mark.
  named("idotaccent", 0x0131, 0x0307);
  named("jdotaccent", 0x0237, 0x0307);
  SortComposites();
}

// Without a name table the list is left empty, and Build goes on with the fixed recipes.
void TCommonCompositesInstance2::AddDecomposedCharacters() {
  Clear();
  if (!fNames) return;
  const std::vector<TUnicodeMapping>& items = fNames->Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const TUnicodeMapping& e = *it;
    // Leaves out everything from U+2000 on, for instance U+226E, a "<" with U+0338. Latin Extended
    // Additional, up to U+1EFF, lies below the limit.
    if (e.UnicodeValue >= 0x2000 || !DecomposesToBaseAndMark(e)) continue;
    auto c = std::make_unique<TCommonComposite>(this);
    c->SetCodePoint(e.UnicodeValue);
    c->AddMembersFromUnicodeMapping(e.DecompositionMapping1, e.DecompositionMapping2, fNames);
    // The script is judged by the first member, the letter left after full decomposition. U+0451
    // leads to the Cyrillic U+0435 and stays; U+03AC leads to a Greek letter and is freed unused.
    // With no script table the value is 0, so no decomposed character is added.
    const uint32_t script = fScripts && c->Count() > 0 ? fScripts->GetScript(c->Get(0)->FirstCodePoint()) : 0;
    if (script == ScriptTag("latn") || script == ScriptTag("cyrl")) Add(std::move(c));
  }
}

// Adds recipes that the decomposition data cannot supply: U+00D8 and U+00F8 have no decomposition,
// and the second part of U+1E9A, U+02BE, lies outside the combining range tested above.
void TCommonCompositesInstance2::AddExtraComposites() {
  // One fixed recipe. A CodePoint of -1 marks an unmapped glyph that is known by its name; a null
  // GlyphName means the code point alone identifies it.
  struct TExtra {
    int32_t CodePoint;
    const char* GlyphName;
    int32_t Base, Mark;
  };
  static constexpr TExtra kExtras[] = {
      {0x1E9A, nullptr, 0x0061, 0x0357},
      {0x00D8, nullptr, 0x004F, 0x0338},
      {0x00F8, nullptr, 0x006F, 0x0338},
      {-1, "iogonek.dotless", 0x0131, 0x0328},
      {-1, "ibar.dotless", 0x0131, 0x0335},
      {-1, "itildebelow.dotless", 0x0131, 0x0330},
      {-1, "idotbelow.dotless", 0x0131, 0x0323},
      {-1, "jbar.dotless", 0x0237, 0x0335},
  };
  for (const TExtra& x : kExtras) {
    auto c = std::make_unique<TCommonComposite>(this);
    c->SetCodePoint(x.CodePoint);
    // The test is needed because a std::string must not be built from a null pointer.
    if (x.GlyphName) c->SetGlyphName(x.GlyphName);
    // Runs through the same substitutions as the decomposed characters. The bases here are final,
    // so "iogonek.dotless" gets exactly U+0131 and U+0328.
    c->AddMembersFromUnicodeMapping(x.Base, x.Mark, fNames);
    Add(std::move(c));
  }
}

}  // namespace vc
