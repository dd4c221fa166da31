#pragma once
// Kerning classes: named groups of glyphs that stand for one side of class
// kerning, with optional sub-classes and a side. The flat-to-class kerning
// converter fills lists of them with glyphs of equal side bearing; a list
// can also be read from a kerning-class definition file, one class a line:
//
//   name;side;members;comment
//
// Fields are split at semicolons only (double quotes may enclose a field);
// side "l"/"L" is left, "r"/"R" right, anything else both. Members are
// separated by commas or blanks: a single character (its glyph), "$hex"
// (the glyph of that code point) or "@name" (an earlier class of the list,
// taken as a sub-class). Empty lines and lines starting with "#" are
// skipped.
//
// The file is untrusted text: a byte-order mark selects UTF-8 or UTF-16
// (either order), otherwise the bytes are Windows-1252. Problems of a line
// skip what they concern; with Strict set the first one raises Exception
// instead and the load stops (the classes read so far stay).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph_container_list.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontContainer;
class TStream;
class TFontKerningClass;

enum class TFontKernDirection : uint8_t { fkdBoth, fkdLeft, fkdRight };

// A list of kerning classes, bound to the font their glyphs come from. It
// owns the classes appended with Add (the classes it reads, the groups the
// converter makes) and only refers to those appended with AddReference (the
// sub-classes of a class, which belong to the list that read them).
class TFontKerningClasses : public TObjectEx {
public:
  explicit TFontKerningClasses(TFontContainer* aFontContainer);
  ~TFontKerningClasses() override;
  TFontKerningClasses(const TFontKerningClasses&) = delete;
  TFontKerningClasses& operator=(const TFontKerningClasses&) = delete;

  TFontContainer* FontContainer() const { return fFontContainer; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside the list.
  TFontKerningClass* operator[](int32_t aIndex) const;
  const std::vector<TFontKerningClass*>& Items() const { return fItems; }
  // Appends aClass and takes it over.
  TFontKerningClass* Add(std::unique_ptr<TFontKerningClass> aClass);
  // Appends a class the list refers to (for lists that do not own).
  void AddReference(TFontKerningClass* aClass);
  // Empties the list, freeing the classes it owns.
  void Clear();
  // The first class whose name equals aName exactly, or nullptr.
  TFontKerningClass* FindByName(const std::string& aName) const;

  bool Strict() const { return fStrict; }
  void SetStrict(bool aValue) { fStrict = aValue; }
  // The 1-based number of the line being read (the last one after a load).
  int32_t LineNumber() const { return fLineNumber; }

  // Reads the whole file and parses it as LoadFromStream does. Raises the
  // file stream's exception when the file cannot be read.
  void LoadFromFile(const std::string& aFileName);
  // Parses the stream from its position to its end and appends the classes
  // it defines; existing classes stay.
  void LoadFromStream(TStream& aStream);
  // The same for bytes already in memory.
  void LoadFromBytes(const std::string& aBytes);

private:
  // Skips the problem, or raises it in strict mode.
  void Report(const std::string& aMessage) const;
  void ParseLine(const std::string& aLine);
  bool AddCodepointGlyph(TFontKerningClass& aClass, int64_t aCodePoint) const;

  TFontContainer* fFontContainer;
  std::vector<TFontKerningClass*> fItems;
  std::vector<std::unique_ptr<TFontKerningClass>> fOwned;
  bool fStrict = false;
  int32_t fLineNumber = 0;
};

class TFontKerningClass : public TObjectEx {
public:
  TFontKerningClass() : SubClasses(nullptr) {}

  // The member glyphs (the font owns them).
  TGlyphContainerList Glyphs;
  std::string Name;
  TFontKernDirection Direction = TFontKernDirection::fkdBoth;
  // Other classes of the same list, referred to.
  TFontKerningClasses SubClasses;
};

}  // namespace vc
