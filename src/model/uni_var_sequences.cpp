#include "model/uni_var_sequences.h"

#include <algorithm>
#include <cstring>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/reference_text.h"
#include "model/fontcontainer.h"
#include "platform/file_io.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_serialization.h"
#include "runtime/utils_textconv.h"

namespace vc {

TUniVarSequence& TUniVarSequences::Items(int32_t aIndex) const {
  if (!ValidIndex(aIndex)) RaiseError("List index out of bounds (%d)", {aIndex});
  return *fItems[static_cast<size_t>(aIndex)];
}

TUniVarSequence& TUniVarSequences::AddSequence(int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph) {
  fItems.push_back(std::make_unique<TUniVarSequence>(aBase, aSelector, aGlyph));
  return *fItems.back();
}

TUniVarSequence& TUniVarSequences::Insert(int32_t aIndex, int32_t aBase, int32_t aSelector,
                                          TGlyphContainer* aGlyph) {
  if (aIndex < 0 || aIndex > Count()) RaiseError("List index out of bounds (%d)", {aIndex});
  auto it = fItems.insert(fItems.begin() + aIndex, std::make_unique<TUniVarSequence>(aBase, aSelector, aGlyph));
  return **it;
}

void TUniVarSequences::Delete(int32_t aIndex) {
  if (!ValidIndex(aIndex)) RaiseError("List index out of bounds (%d)", {aIndex});
  fItems.erase(fItems.begin() + aIndex);
}

bool TUniVarSequences::Exists(int32_t aBase, int32_t aSelector) const {
  return std::any_of(fItems.begin(), fItems.end(), [&](const auto& s) { return s->IsSame(aBase, aSelector); });
}

bool TUniVarSequences::Contains(const TGlyphContainer* aGlyph) const {
  return std::any_of(fItems.begin(), fItems.end(), [&](const auto& s) { return s->Glyph == aGlyph; });
}

void TUniVarSequences::DeleteMarkedGlyphs() {
  std::erase_if(fItems, [](const auto& s) {
    return s->Glyph && s->Glyph->States().Contains(TGlyphContainerState::gsDeletePending);
  });
}

void TUniVarSequences::SortByBase() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    return a->Base != b->Base ? a->Base < b->Base : a->Selector < b->Selector;
  });
}

void TUniVarSequences::Assign(const TUniVarSequences& aSource) {
  std::vector<std::unique_ptr<TUniVarSequence>> items;
  items.reserve(aSource.fItems.size());
  for (const auto& s : aSource.fItems) {
    const int32_t index = s->Glyph ? s->Glyph->GlyphIndex() : -1;
    if (!fFontContainer || !fFontContainer->ValidGlyphId(index))
      RaiseError("No glyph at index %d for a variation sequence", {index});
    items.push_back(std::make_unique<TUniVarSequence>(s->Base, s->Selector, fFontContainer->Items(index)));
  }
  fItems = std::move(items);
}

namespace {

constexpr int32_t kMaxCodePoint = 0x10FFFF;
constexpr int64_t kStreamEntrySize = 12;

bool IsCodePoint(int64_t aValue) { return aValue >= 0 && aValue <= kMaxCodePoint; }

// A number of a ".uvs" line: decimal, or hexadecimal after "$" or "0x";
// -1 for anything else.
int32_t LineNumber(const std::string& aText) {
  int32_t value = 0;
  return TryStrToInt(aText, value) ? value : -1;
}

// The text before the first blank of aRest (all of it without a blank);
// aRest keeps what follows that blank.
std::string NextField(std::string& aRest) {
  const size_t blank = aRest.find(' ');
  std::string field;
  if (blank == std::string::npos) {
    field.swap(aRest);
  } else {
    field = aRest.substr(0, blank);
    aRest.erase(0, blank + 1);
  }
  return field;
}

// Every character of the UTF-8 text has a Windows-1252 byte.
bool FitsAnsi(const std::string& aText) { return AnsiToUtf8(Utf8ToAnsi(aText)) == aText; }

}  // namespace

void TUniVarSequences::SaveToStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteUInt32BE(scratch, Count());
  for (const auto& s : fItems) {
    if (s->Base < 0 || s->Selector < 0)
      throw EWriteException(
          SafeFormat("Invalid variation sequence (base %d, selector %d)", {s->Base, s->Selector}));
    const int32_t index = s->Glyph ? s->Glyph->GlyphIndex() : -1;
    if (index < 0)
      throw EWriteException(
          SafeFormat("The variation sequence (base %d, selector %d) has no glyph", {s->Base, s->Selector}));
    WriteUInt32BE(scratch, s->Base);
    WriteUInt32BE(scratch, s->Selector);
    WriteUInt32BE(scratch, index);
  }
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.GetSize());
}

void TUniVarSequences::ReadStream(TStream& aStream, bool aAppend) {
  const uint32_t count = ReadUInt32BE(aStream);
  if (int64_t{count} * kStreamEntrySize > aStream.Remaining())
    throw EReadException(SafeFormat("Invalid variation sequence count: %d", {int64_t{count}}));
  std::vector<std::unique_ptr<TUniVarSequence>> read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t base = ReadUInt32BE(aStream);
    const uint32_t selector = ReadUInt32BE(aStream);
    const uint32_t index = ReadUInt32BE(aStream);
    if (base > INT32_MAX || selector > INT32_MAX || index > INT32_MAX) continue;
    if (!fFontContainer || !fFontContainer->ValidGlyphId(static_cast<int32_t>(index))) continue;
    read.push_back(std::make_unique<TUniVarSequence>(static_cast<int32_t>(base), static_cast<int32_t>(selector),
                                                     fFontContainer->Items(static_cast<int32_t>(index))));
  }
  if (!aAppend) fItems.clear();
  for (auto& s : read) fItems.push_back(std::move(s));
}

void TUniVarSequences::LoadFromStream(TStream& aStream) { ReadStream(aStream, false); }

void TUniVarSequences::AddFromStream(TStream& aStream) { ReadStream(aStream, true); }

bool TUniVarSequences::EqualsBinary(const TUniVarSequences& aOther) const {
  TMemoryStream mine, other;
  SaveToStream(mine);
  aOther.SaveToStream(other);
  return mine.Bytes() == other.Bytes();
}

void TUniVarSequences::SaveToFile(const std::string& aFileName) const {
  uint8_t notation = GetCodePointNotation();
  if (notation > 2) notation = 2;  // plain hexadecimal would read back as decimal
  std::string text = "# Unicode Variation Sequences\r\n# Base Selector GlyphName\r\n";
  bool ansi = true;
  for (const auto& s : fItems) {
    if (!IsCodePoint(s->Base) || !IsCodePoint(s->Selector) || !s->Glyph) continue;
    const std::string& name = s->Glyph->Name();
    ansi = ansi && FitsAnsi(name);
    text += CodePointToStrEx(notation, s->Base) + " " + CodePointToStrEx(notation, s->Selector) + " " + name + "\r\n";
  }
  TBytesStream bytes(ansi ? Utf8ToAnsi(text) : "\xEF\xBB\xBF" + text);
  try {
    bytes.SaveToFile(aFileName);
  } catch (const EStreamError& e) {
    throw EWriteException(e.what());
  }
}

void TUniVarSequences::LoadFromFile(const std::string& aFileName) {
  std::string bytes;
  try {
    if (!platform::FileExists(aFileName)) throw EStreamError("it is not a file");
    TFileStream file(aFileName, TFileMode::fmOpenRead);
    const int64_t size = file.GetSize();
    if (size > kMaxFileSize)
      throw EReadException(SafeFormat("The variation sequence file \"%s\" is too large (%d bytes)", {aFileName, size}));
    bytes = ReadStreamBytes(file);
  } catch (const EStreamError& e) {
    throw EReadException(SafeFormat("Cannot read the variation sequence file \"%s\": %s", {aFileName, e.what()}));
  }
  if (static_cast<int64_t>(bytes.size()) > kMaxFileSize)  // grew while being read
    throw EReadException(SafeFormat("The variation sequence file \"%s\" is too large", {aFileName}));
  LoadFromStrings(SplitLines(DecodeTextBytes(bytes, TDefaultTextEncoding::teAnsi)));
}

void TUniVarSequences::LoadFromStrings(const std::vector<std::string>& aLines) {
  Clear();
  for (const std::string& line : aLines) {
    std::string rest = line;
    const std::string baseText = Trim(NextField(rest));
    if (baseText.empty() || baseText[0] == '#') continue;
    const int32_t base = LineNumber(baseText);
    if (!IsCodePoint(base)) continue;
    const int32_t selector = LineNumber(Trim(NextField(rest)));
    if (!IsCodePoint(selector)) continue;
    TGlyphContainer* glyph = nullptr;
    if (!fFontContainer || !fFontContainer->GlyphByName(NextField(rest), glyph) || !glyph) continue;
    AddSequence(base, selector, glyph);
  }
}

}  // namespace vc
