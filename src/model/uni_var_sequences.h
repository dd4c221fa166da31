#pragma once
// The Unicode variation sequences of a font: a base character followed by a
// variation selector, mapped to a glyph of the font. The font container
// holds one list; the cmap variation subtable, the project file and the
// variation-sequence dialog read and write it. The list keeps the order in
// which sequences were added until it is sorted and does not refuse two
// sequences of the same base and selector.
//
// Stream form (project files, comparisons): uint32 BE count, then per
// sequence uint32 BE base, selector and the glyph's index in its font.
//
// Text form (".uvs" files, the user's import and export): two comment
// lines "# Unicode Variation Sequences" and "# Base Selector GlyphName",
// then one line per sequence "<base> <selector> <glyph name>", lines ending
// CR LF. The numbers are in the user's code-point notation, except that
// plain hexadecimal, which the reader would take for decimal, is written
// with "0x". The file is Windows-1252 when every glyph name fits that code
// page, else UTF-8 with a byte-order mark.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TFontContainer;
class TGlyphContainer;
class TStream;

VC_DECLARE_EXCEPTION(EUniVarSequenceException, Exception)

class TUniVarSequence {
public:
  TUniVarSequence(int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph)
      : Base(aBase), Selector(aSelector), Glyph(aGlyph) {}
  bool IsSame(int32_t aBase, int32_t aSelector) const { return Base == aBase && Selector == aSelector; }

  int32_t Base;
  int32_t Selector;
  TGlyphContainer* Glyph;  // not owned
};

class TUniVarSequences : public TObjectEx {
  VC_EXCEPTION_CLASS(EUniVarSequenceException)

public:
  explicit TUniVarSequences(TFontContainer* aFontContainer) : fFontContainer(aFontContainer) {}
  TUniVarSequences(const TUniVarSequences&) = delete;
  TUniVarSequences& operator=(const TUniVarSequences&) = delete;

  TFontContainer* FontContainer() const { return fFontContainer; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Raise EUniVarSequenceException ("List index out of bounds (%d)") for a
  // bad index.
  TUniVarSequence& Items(int32_t aIndex) const;
  void Clear() { fItems.clear(); }

  // Appends a sequence; nothing is checked.
  TUniVarSequence& AddSequence(int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph);
  // Inserts at 0 <= aIndex <= Count.
  TUniVarSequence& Insert(int32_t aIndex, int32_t aBase, int32_t aSelector, TGlyphContainer* aGlyph);
  void Delete(int32_t aIndex);
  bool Exists(int32_t aBase, int32_t aSelector) const;
  // A sequence maps to aGlyph.
  bool Contains(const TGlyphContainer* aGlyph) const;
  // Frees every sequence whose glyph is pending deletion.
  void DeleteMarkedGlyphs();
  // By base, then selector.
  void SortByBase();
  // The source's sequences, each mapped to this font's glyph at the index of
  // the source's glyph. Raises EUniVarSequenceException when this font has
  // no such glyph; the list is unchanged then.
  void Assign(const TUniVarSequences& aSource);

  // The stream form. Raises EWriteException, with nothing written, for a
  // sequence whose base or selector is negative or that has no glyph of
  // this font.
  void SaveToStream(TStream& aStream) const;
  // Replaces the list with the sequences of the stream form. An entry whose
  // glyph index is not a glyph of the font, or whose base or selector lies
  // above 0x7FFFFFFF, is skipped. Raises EReadException, with the list
  // unchanged, for a count the stream does not hold.
  void LoadFromStream(TStream& aStream);
  // Like LoadFromStream, but appends to the list (undo of deleted glyphs).
  void AddFromStream(TStream& aStream);
  // Both lists give the same stream form.
  bool EqualsBinary(const TUniVarSequences& aOther) const;

  // The text form, saved atomically. Sequences without a glyph or with a
  // base or selector outside 0 .. 0x10FFFF are left out. Raises EWriteException when the
  // file cannot be written.
  void SaveToFile(const std::string& aFileName) const;
  // Reads a text-form file (a byte-order mark decides the encoding, else
  // Windows-1252) through LoadFromStrings. Raises EReadException, with the
  // list unchanged, when the file cannot be read or is larger than
  // kMaxFileSize.
  void LoadFromFile(const std::string& aFileName);
  // Clears the list, then adds one sequence per line "<base> <selector>
  // <glyph name>" (anything after the name is ignored). Numbers are decimal
  // or hexadecimal after "$" or "0x". Lines that are empty, begin with "#",
  // have a number that is missing, negative or above 0x10FFFF, or name no
  // glyph of the font are skipped.
  void LoadFromStrings(const std::vector<std::string>& aLines);

  // The largest ".uvs" file read (a file for every selector of every
  // character would be far smaller).
  static constexpr int64_t kMaxFileSize = 64 * 1024 * 1024;

private:
  void ReadStream(TStream& aStream, bool aAppend);

  TFontContainer* fFontContainer;  // not owned
  std::vector<std::unique_ptr<TUniVarSequence>> fItems;
};

}  // namespace vc
