#pragma once
// The most-recently-used lists of the File menu: projects and fonts. A font
// entry remembers which font of a collection file was opened (-1 for
// projects).
//
// Stream form (little-endian), the project list and then the font list, each:
//   count          signed 64-bit
//   per entry      file name: its UTF-8 length as a 7-bit encoded integer
//                  (7 bits per byte, low group first, high bit on all but
//                  the last byte), then the UTF-8 bytes; FontIndex: signed
//                  32-bit

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TRecentFile : public TObjectEx {
public:
  TRecentFile(std::string aFileName, int32_t aFontIndex) : FileName(std::move(aFileName)), FontIndex(aFontIndex) {}
  std::string FileName;
  int32_t FontIndex;
};

class TRecentFileList : public TObjectEx {
  VC_EXCEPTION_CLASS(EReadException)

public:
  explicit TRecentFileList(int32_t aMax = 0) : fMax(aMax) {}

  // Makes the file (with that font index) the most recent entry and returns
  // the entry now at the top.
  TRecentFile* Force(const std::string& aFileName, int32_t aFontIndex);
  // Removes the matching entry, if any.
  void Remove(const std::string& aFileName, int32_t aFontIndex);
  // Appends the stored entries after those already held, then trims. Raises
  // EReadException when the stream ends early or holds impossible lengths.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

  int32_t Max() const { return fMax; }
  // Setting the maximum trims at once; 0 or less means no limit.
  void SetMax(int32_t aMax);
  int Count() const { return static_cast<int>(fItems.size()); }
  TRecentFile* Items(int aIndex) const { return fItems.at(static_cast<size_t>(aIndex)).get(); }
  void Clear() { fItems.clear(); }

private:
  int Find(const std::string& aFileName, int32_t aFontIndex) const;
  void Trim();

  std::vector<std::unique_ptr<TRecentFile>> fItems;  // most recent first
  int32_t fMax;
};

class TRecentFiles : public TObjectEx {
public:
  TRecentFiles() = default;

  void Clear();
  // Projects first, then fonts.
  void LoadFromStream(TStream& aStream);
  void SaveToStream(TStream& aStream) const;

  TRecentFileList& Fonts() { return fFonts; }
  TRecentFileList& Projects() { return fProjects; }
  const TRecentFileList& Fonts() const { return fFonts; }
  const TRecentFileList& Projects() const { return fProjects; }

private:
  TRecentFileList fFonts{26};
  TRecentFileList fProjects{10};
};

// Base64 (standard alphabet, "=" padding). Encode: lines of aLineLength
// characters separated by CR LF (0: one line). Decode: line breaks and
// blanks are skipped; false for any other character outside the alphabet or
// a wrong length or padding.
std::string EncodeBase64(const std::vector<uint8_t>& aBytes, size_t aLineLength = 76);
bool DecodeBase64(const std::string& aText, std::vector<uint8_t>& aBytes);

}  // namespace vc
