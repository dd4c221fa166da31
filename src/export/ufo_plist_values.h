#pragma once
// The values of a UFO's property lists ("fontinfo.plist", "lib.plist",
// "metainfo.plist"): one object per key, each writing its own value lines,
// collected in a TUFOFontInfoList that writes them sorted by key.
//
// Lines are plain texts without line breaks; indent is two blanks per
// level, the top-level dict's keys at two blanks. Every text placed between
// tags is escaped; a text that XML 1.0 cannot carry (a control character,
// broken UTF-8) raises FontException naming the key.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/ufo_data_types.h"
#include "fontdata/name_data_types.h"
#include "model/gasp_ranges.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontContainer;
class TGlyphContainer;
class TGlobalMetrics;
class TVariationMetrics;
struct TPanose;

// Valid UTF-8 without the characters XML 1.0 refuses (C0 controls other
// than tab, LF and CR, surrogates, U+FFFE and U+FFFF).
bool IsXmlText(const std::string& aText);

// One key and its value.
class TUFOFontInfoBase : public TObjectEx {
public:
  TUFOFontInfoBase() = default;
  explicit TUFOFontInfoBase(const std::string& aKey) : fKey(aKey) {}

  TKeyFontInfo KeyFontInfo() const { return fKeyFontInfo; }
  // Stores the value and takes its key text.
  void SetKeyFontInfo(TKeyFontInfo aValue);
  const std::string& Key() const { return fKey; }
  void SetKey(const std::string& aKey) { fKey = aKey; }

  // Appends the key line at the current indent, then the value lines.
  void ExportKeyValue(std::vector<std::string>& aLines);

protected:
  virtual void ExportValue() = 0;

  // Line helpers: each appends one line prefixed with fIndent blanks.
  void Line(const std::string& aText);
  void Indent() { fIndent += 2; }
  void Outdent() { fIndent -= 2; }
  void KeyLine(const std::string& aKey);
  void StringLine(const std::string& aText);
  void IntegerLine(int64_t aValue);
  void KeyInteger(const std::string& aKey, int64_t aValue);
  // Nothing when aSkipEmpty and the trimmed text is empty.
  void KeyString(const std::string& aKey, const std::string& aText, bool aSkipEmpty);
  // The key and an array holding the one string; nothing when the trimmed
  // text is empty.
  void KeyArrayString(const std::string& aKey, const std::string& aText);
  // An integer line per set bit of aValue, numbered from aOffset.
  void BitNumbers(uint32_t aValue, int32_t aOffset);
  void KeyBitNumbers(const std::string& aKey, uint32_t aValue);
  void BeginArray();
  void EndArray();
  void BeginDict();
  void EndDict();
  // The escaped text; FontException naming the key when XML cannot carry it.
  std::string Escaped(const std::string& aText) const;

  std::vector<std::string>* fStrings = nullptr;
  int32_t fIndent = 2;
  TKeyFontInfo fKeyFontInfo = TKeyFontInfo::kfi_unknown;
  std::string fKey;
};

class TUFOFontInfoString : public TUFOFontInfoBase {
public:
  explicit TUFOFontInfoString(std::string aValue) : fValue(std::move(aValue)) {}
protected:
  void ExportValue() override;
private:
  std::string fValue;
};

class TUFOFontInfoInteger : public TUFOFontInfoBase {
public:
  explicit TUFOFontInfoInteger(int64_t aValue) : fValue(aValue) {}
protected:
  void ExportValue() override;
private:
  int64_t fValue;
};

class TUFOFontInfoDouble : public TUFOFontInfoBase {
public:
  explicit TUFOFontInfoDouble(double aValue) : fValue(aValue) {}
protected:
  void ExportValue() override;
private:
  double fValue;
};

// Words 1 to 4 are bits 0-31, 32-63, 64-95 and 96-127.
class TUFOFontInfoBitNumbers : public TUFOFontInfoBase {
public:
  explicit TUFOFontInfoBitNumbers(std::array<uint32_t, 4> aWords) : fWords(aWords) {}
protected:
  void ExportValue() override;
private:
  std::array<uint32_t, 4> fWords;
};

class TUFOFontInfoPanose : public TUFOFontInfoBase {
public:
  explicit TUFOFontInfoPanose(const TPanose& aPanose);
protected:
  void ExportValue() override;
private:
  std::array<uint8_t, 10> fBytes{};
};

// Class and subclass: value div 256 and mod 256, both truncating.
class TUFOFontInfoFamilyClass : public TUFOFontInfoBase {
public:
  explicit TUFOFontInfoFamilyClass(int16_t aValue) : fValue(aValue) {}
protected:
  void ExportValue() override;
private:
  int16_t fValue;
};

class TUFOFontInfoGaspRangeRecords : public TUFOFontInfoBase {
public:
  TGaspRanges& Ranges() { return fRanges; }
protected:
  void ExportValue() override;
private:
  TGaspRanges fRanges;
};

class TUFOFontInfoNameRecords : public TUFOFontInfoBase {
public:
  TNameInfoList& Records() { return fRecords; }
protected:
  void ExportValue() override;
private:
  TNameInfoList fRecords;
};

class TUFOLibGlyphOrder : public TUFOFontInfoBase {
public:
  explicit TUFOLibGlyphOrder(TFontContainer& aFont) : TUFOFontInfoBase("public.glyphOrder"), fFont(aFont) {}
protected:
  void ExportValue() override;
private:
  TFontContainer& fFont;
};

class TUFOLibMeta : public TUFOFontInfoBase {
public:
  explicit TUFOLibMeta(TFontContainer& aFont) : TUFOFontInfoBase("public.openTypeMeta"), fFont(aFont) {}
protected:
  void ExportValue() override;
private:
  TFontContainer& fFont;
};

class TUFOLibUnicodeVariationSequences : public TUFOFontInfoBase {
public:
  explicit TUFOLibUnicodeVariationSequences(TFontContainer& aFont)
      : TUFOFontInfoBase("public.unicodeVariationSequences"), fFont(aFont) {}
protected:
  void ExportValue() override;
private:
  TFontContainer& fFont;
};

class TUFOLibSkipExportGlyphs : public TUFOFontInfoBase {
public:
  explicit TUFOLibSkipExportGlyphs(std::vector<TGlyphContainer*> aGlyphs)
      : TUFOFontInfoBase("public.skipExportGlyphs"), fGlyphs(std::move(aGlyphs)) {}
protected:
  void ExportValue() override;
private:
  std::vector<TGlyphContainer*> fGlyphs;
};

// The glyphs, in font order, that desktop fonts leave out (their export
// options hold neither eoAll nor eoDesktop).
std::vector<TGlyphContainer*> GlyphsNotExported(TFontContainer& aFont);

class TUFOFontInfoList {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TUFOFontInfoBase& Items(int aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }

  // A string; nothing for an empty text.
  void AddPair(TKeyFontInfo aKey, const std::string& aText);
  void AddPair(TKeyFontInfo aKey, const char* aText) { AddPair(aKey, std::string(aText)); }
  void AddPair(TKeyFontInfo aKey, int64_t aValue);
  void AddPair(TKeyFontInfo aKey, int32_t aValue) { AddPair(aKey, static_cast<int64_t>(aValue)); }
  void AddPair(TKeyFontInfo aKey, double aValue);
  // Keys given as text are always added.
  void AddPair(const std::string& aKey, const std::string& aText);
  void AddPair(const std::string& aKey, int64_t aValue);
  void AddBitNumbers(TKeyFontInfo aKey, uint32_t aValue);
  void AddUnicodeRanges(TKeyFontInfo aKey, const TGlobalMetrics& aMetrics);
  void AddCodePageRanges(TKeyFontInfo aKey, const TGlobalMetrics& aMetrics);
  void AddPanose(TKeyFontInfo aKey, const TPanose& aPanose);
  void AddFamilyClass(TKeyFontInfo aKey, int16_t aValue);
  // "yyyy/mm/dd hh:nn:ss" of a date in seconds since 1904-01-01 UTC.
  void AddDateTime(TKeyFontInfo aKey, int64_t aLongDateTime);
  // Only when there are ranges; the first ten limits come from the
  // metrics. Ranges are sorted stably by limit and keep behaviour bits 0-3.
  void AddGaspRangeRecords(TKeyFontInfo aKey, const TGaspRanges& aRanges, const TVariationMetrics& aMetrics);
  // The texts of name IDs 0 to 25 in languages other than 1033; only when
  // there is one.
  void AddNameRecords(TKeyFontInfo aKey, TFontContainer& aFont);
  void AddGlyphOrder(TFontContainer& aFont);
  void AddMeta(TFontContainer& aFont);
  void AddUnicodeVariationSequences(TFontContainer& aFont);
  void AddSkipExportGlyphs(TFontContainer& aFont);
  void Add(std::unique_ptr<TUFOFontInfoBase> aItem) { fItems.push_back(std::move(aItem)); }

  // Sorts by key (ordinal, by UTF-16 code units).
  void SortForExport();
  // SortForExport, then every item's key and value.
  void Export(std::vector<std::string>& aLines);

private:
  void AddKeyed(TKeyFontInfo aKey, std::unique_ptr<TUFOFontInfoBase> aItem);
  std::vector<std::unique_ptr<TUFOFontInfoBase>> fItems;
};

// The plist frame around body lines: XML declaration, document type,
// "<plist version=\"1.0\">", the body, "</plist>".
std::vector<std::string> PlistFrame(const std::vector<std::string>& aBody);
// Lines joined by CR LF, no line break after the last.
std::string JoinLinesCrLf(const std::vector<std::string>& aLines);

}  // namespace vc
