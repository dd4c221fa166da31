/*
 * Keeps lists of kerning classes and fills them from semicolon-separated definition text. Every
 * load path ends in LoadFromBytes, which decodes the bytes, numbers the lines and passes each
 * meaningful one to ParseLine. That method splits the fields, resolves members to glyphs through
 * the font or to classes already in the list, and appends the class if enough remains. Problems go
 * through Report, which raises only in strict mode, so the parsing code must be able to carry on
 * after it.
 */
#include "layout/font_kerning_classes.h"

#include "fontdata/reference_text.h"
#include "model/fontcontainer.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_serialization.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// The last field is never read but must be present: "A;l;a,b" has three fields and is refused,
// while "A;l;a,b;" has four.
constexpr int32_t kFieldCount = 4;

// Splits at aDelimiter only; a field that starts with a double quote runs
// to the closing quote (a doubled quote inside stands for one, an
// unterminated quote runs to the end) and what follows it up to the next
// delimiter is appended. A trailing delimiter gives an empty last field.
std::vector<std::string> SplitStrict(const std::string& aText, char aDelimiter) {
  std::vector<std::string> fields;
  // Empty text gives no fields at all, not one empty field.
  if (aText.empty()) return fields;
  size_t i = 0;
  const size_t n = aText.size();
  while (true) {
    std::string field;
    if (i < n && aText[i] == '"') {
      ++i;
      while (i < n) {
        if (aText[i] == '"') {
          // A doubled quote is tested before a closing one, otherwise the first of the two would
          // end the quoted part.
          if (i + 1 < n && aText[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += aText[i++];
      }
    }
    while (i < n && aText[i] != aDelimiter) field += aText[i++];
    fields.push_back(std::move(field));
    // Tested after the push and before the delimiter is skipped. For "x;" the first round stops at
    // the delimiter, and the second starts at the end of the text and adds the empty field.
    if (i >= n) break;
    ++i;  // the delimiter; another field follows, empty at the end
  }
  return fields;
}

// One code point exactly (of any length in UTF-8).
bool SingleCodePoint(const std::string& aText, char32_t& aCodePoint) {
  if (aText.empty()) return false;
  size_t pos = 0;
  aCodePoint = Utf8NextCodePoint(aText, pos);
  // The decoder must have used up the whole text: a two-byte character passes, while "ab" stops at
  // position 1 and fails. aCodePoint has been written by then even when the result is false.
  return pos == aText.size();
}

}  // namespace

TFontKerningClasses::TFontKerningClasses(TFontContainer* aFontContainer) : fFontContainer(aFontContainer) {}

TFontKerningClasses::~TFontKerningClasses() = default;

TFontKerningClass* TFontKerningClasses::operator[](int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)];
}

// fItems gives the order and fOwned the lifetime. The returned pointer stays valid as the list
// grows, until Clear or the list's end.
TFontKerningClass* TFontKerningClasses::Add(std::unique_ptr<TFontKerningClass> aClass) {
  TFontKerningClass* raw = aClass.get();
  fItems.push_back(raw);
  fOwned.push_back(std::move(aClass));
  return raw;
}

// Nothing is added to fOwned, so the class must outlive its use through this list.
void TFontKerningClasses::AddReference(TFontKerningClass* aClass) { fItems.push_back(aClass); }

void TFontKerningClasses::Clear() {
  fItems.clear();
  fOwned.clear();
}

TFontKerningClass* TFontKerningClasses::FindByName(const std::string& aName) const {
  for (TFontKerningClass* c : fItems)
    if (c->Name == aName) return c;
  return nullptr;
}

void TFontKerningClasses::LoadFromFile(const std::string& aFileName) { LoadFromBytes(ReadFileBytes(aFileName)); }

void TFontKerningClasses::LoadFromStream(TStream& aStream) { LoadFromBytes(ReadStreamBytes(aStream)); }

void TFontKerningClasses::LoadFromBytes(const std::string& aBytes) {
  const TStringList lines = SplitLines(DecodeTextBytes(aBytes, TDefaultTextEncoding::teAnsi));
  fLineNumber = 0;
  for (const std::string& raw : lines) {
    // Counted before blank and comment lines are skipped, so reported numbers agree with the text.
    ++fLineNumber;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    ParseLine(line);
  }
}

void TFontKerningClasses::Report(const std::string& aMessage) const {
  if (fStrict) RaiseError(aMessage);
}

bool TFontKerningClasses::AddCodepointGlyph(TFontKerningClass& aClass, int64_t aCodePoint) const {
  // Values outside Unicode (negative ones too) name no character: no table
  // is indexed by them.
  if (!fFontContainer || aCodePoint < 0 || aCodePoint > 0x10FFFF) return false;
  TGlyphContainer* glyph = nullptr;
  if (!fFontContainer->GlyphByCodepoint(aCodePoint, glyph)) return false;
  // A glyph already in the class is not added twice, yet the result is still true: it says that
  // the code point has a glyph, not that the class grew.
  aClass.Glyphs.AddUnique(glyph);
  return true;
}

// A first member that is well formed but names no known glyph or class ends the member loop, which
// leaves the class empty and so dropped. The same problem in a later member skips just that
// member. Text of several characters without a prefix is passed over without a report.
void TFontKerningClasses::ParseLine(const std::string& aLine) {
  const std::vector<std::string> fields = SplitStrict(aLine, ';');
  if (static_cast<int32_t>(fields.size()) != kFieldCount) {
    Report(SafeFormat("Line %u does not contain the right amount of columns (%d found %d expected)",
                      {fLineNumber, static_cast<int32_t>(fields.size()), kFieldCount}));
    return;
  }
  auto cls = std::make_unique<TFontKerningClass>();
  cls->Name = fields[0];
  const std::string& side = fields[1];
  if (side == "l" || side == "L")
    cls->Direction = TFontKernDirection::fkdLeft;
  else if (side == "r" || side == "R")
    cls->Direction = TFontKernDirection::fkdRight;

  const std::vector<std::string> members = SplitDelimitedText(fields[2], ',');
  for (size_t i = 0; i < members.size(); ++i) {
    const std::string& member = members[i];
    const bool first = i == 0;
    char32_t cp = 0;
    if (member.empty()) {
      Report(SafeFormat("Invalid fileformat! Empty item in members on line %d", {fLineNumber}));
    } else if (member[0] == '$') {
      int32_t value = 0;
      if (!TryStrToInt(member, value)) {
        Report(SafeFormat("Invalid unicode value \"%s\" on line %d", {member, fLineNumber}));
      } else if (!AddCodepointGlyph(*cls, value) && first) {
        break;
      }
    } else if (member[0] == '@') {
      // Only classes already appended can be found, and this one is not appended yet. A class
      // therefore cannot contain itself or a later one, which keeps sub-classes free of cycles.
      TFontKerningClass* sub = FindByName(member.substr(1));
      if (sub)
        cls->SubClasses.AddReference(sub);
      else if (first)
        break;
    } else if (SingleCodePoint(member, cp)) {
      if (!AddCodepointGlyph(*cls, cp) && first) break;
    }
  }
  // A class is kept with two different glyphs, with one sub-class, or when the line lists no
  // members. Members "a,a" count as one glyph, so that class is dropped, and a later "@name" will
  // not find it.
  if (cls->Glyphs.Count() >= 2 || cls->SubClasses.Count() >= 1 || members.empty()) Add(std::move(cls));
}

}  // namespace vc
