#pragma once
// Text samples: named texts for trying out a font, the one shown last (or
// a free text, ItemIndex -1), and their file "TextSamples.dat" in the
// user's settings folder.
//
// The file, all integers big-endian: version (u16), item index (i16), the
// current title and text, the sample count (u16), then each sample's title
// and text. A string is a byte length followed by UTF-16BE code units; the
// length is 16 bits in version 1 and 32 bits in version 2, which is written
// only when a string has more than 32,767 code units, so files that fit the
// first form stay in it. A text is stored as its lines, each followed by
// CR LF.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vc {

class TTextSample {
public:
  std::string Title;
  // The lines, without line breaks.
  std::vector<std::string> Text;

  void Assign(const TTextSample& aSource) { *this = aSource; }
  // The lines joined with CR LF (no break after the last).
  std::string TextString() const;
  // Splits at CR LF, LF or CR; a break at the end ends the last line.
  void SetTextString(const std::string& aText);
};

// The lines of aText as a text sample stores them.
std::vector<std::string> SplitSampleLines(const std::string& aText);
std::string JoinSampleLines(const std::vector<std::string>& aLines);

class TTextSamples {
public:
  TTextSamples() = default;
  TTextSamples(const TTextSamples& aSource) { Assign(aSource); }
  TTextSamples& operator=(const TTextSamples& aSource) {
    Assign(aSource);
    return *this;
  }

  void Assign(const TTextSamples& aSource);
  void Clear();

  int Count() const { return static_cast<int>(fSamples.size()); }
  TTextSample& TextSample(int aIndex) { return *fSamples.at(static_cast<size_t>(aIndex)); }
  const TTextSample& TextSample(int aIndex) const { return *fSamples.at(static_cast<size_t>(aIndex)); }
  TTextSample& Add(const std::string& aTitle, const std::vector<std::string>& aText);
  void Delete(int aIndex);
  // Moves the sample at aCurrent to aNew (the others keep their order).
  void Move(int aCurrent, int aNew);

  int ItemIndex() const { return fItemIndex; }
  // Below -1 or not below Count: -1. -1 keeps the current texts; a valid
  // index copies that sample's title and text into them.
  void SetItemIndex(int aValue);

  std::string CurrentTitle;
  std::vector<std::string> CurrentText;

  // The six built-in samples; ItemIndex 0.
  void RebuildTextSamples();

  // Reads the file's bytes (the list is cleared first). Stops at the end
  // of the bytes, keeping what was read before; false when a string's
  // length runs past the end (the file is damaged).
  bool LoadFromBytes(const std::string& aBytes);
  std::string SaveToBytes() const;

  // Nothing when the file does not exist. A damaged file shows "The text
  // samples file %s is damaged." once and keeps the samples before the
  // damage.
  void LoadFromFile(const std::string& aFileName);
  // Writes atomically; raises Exception with the system's message.
  void SaveToFile(const std::string& aFileName) const;

  // "TextSamples.dat" in the user's settings folder.
  static std::string DefaultFileName();

private:
  std::vector<std::unique_ptr<TTextSample>> fSamples;
  int fItemIndex = -1;
};

}  // namespace vc
