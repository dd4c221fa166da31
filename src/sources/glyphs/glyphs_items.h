#pragma once
// The tree a `.glyphs` source is parsed into: one TGlyphsItem per
// dictionary entry, array element or scalar, holding text only. Keys and
// values are views into the source text (or into the token that resolved a
// quoted string's escapes); the parser keeps both alive with the tree.
//
// Items are made in the root's arena and freed with it: clearing the root
// frees the whole tree at once, whatever its size.
//
//   TGlyphsItem* master = root.Children().Needed("fontMaster");  // raises when absent
//   int upm = root.Children().ValueAsInteger("unitsPerEm");
//   TGlyphsItem* unicode;
//   if (glyph->Children().Find("unicode", unicode)) ... unicode->ValueAsHex() ...

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "fontdata/var_tuple.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractToken;
class TGlyphsItem;
class TVariationAxes;

// What the text of an item was: a dictionary, an array, data in angle
// brackets (not kept) or a scalar (word or quoted string).
enum class TGlyphsItemKind : uint8_t { ikScalar, ikDictionary, ikArray, ikData };


// The items of a dictionary or array in text order; the list does not own
// them (the root's arena does).
class TGlyphsItems {
public:
  explicit TGlyphsItems(TGlyphsItem* aParent) : fParent(aParent) {}

  TGlyphsItem* Parent() const { return fParent; }
  int Count() const { return static_cast<int>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  // Raises EParserException with the owner's position for a bad index.
  TGlyphsItem* Items(int aIndex) const;
  TGlyphsItem* operator[](int aIndex) const { return Items(aIndex); }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }
  void Add(TGlyphsItem* aItem) { fItems.push_back(aItem); }
  void Clear() { fItems.clear(); }

  // The first item whose key equals aKey exactly; marks it found.
  bool Find(std::string_view aKey, TGlyphsItem*& aItem) const;
  TGlyphsItem* Find(std::string_view aKey) const {
    TGlyphsItem* item = nullptr;
    Find(aKey, item);
    return item;
  }
  // Find, raising EInternalParserError "Key %s not found in %s. (%s)" (or
  // "Key %s not found." under the root) when absent.
  TGlyphsItem* Needed(std::string_view aKey) const;

  std::string ValueAsText(std::string_view aKey) const;
  std::string ValueAsTextDef(std::string_view aKey, const std::string& aDefault) const;
  std::string ValueAsTag(std::string_view aKey) const;
  int32_t ValueAsInteger(std::string_view aKey) const;
  int32_t ValueAsIntegerDef(std::string_view aKey, int32_t aDefault) const;
  // The coordinates of the key's item; absent: 100 for the first two axes
  // and 0 for every further one.
  void ValueAsCoordinates(std::string_view aKey, const TVariationAxes& aVariationAxes,
                          TVarCoordinates& aCoordinates) const;

private:
  TGlyphsItem* fParent;
  std::vector<TGlyphsItem*> fItems;
};

class TGlyphsItem {
public:
  // A root item: it owns the arena its tree lives in.
  TGlyphsItem();
  TGlyphsItem(const TGlyphsItem&) = delete;
  TGlyphsItem& operator=(const TGlyphsItem&) = delete;

  // Frees the children (at the root: the whole tree).
  void Clear();
  // Appends a child with the key; its position is aToken's when given.
  TGlyphsItem* AddChild(std::string_view aKey, const TAbstractToken* aToken);

  TGlyphsItems& Children() { return fChildren; }
  const TGlyphsItems& Children() const { return fChildren; }
  // The list this item is in; null for the root.
  TGlyphsItems* ParentList() const { return fParent; }
  std::string_view Key() const { return fKey; }
  // Reading the value marks the item found.
  std::string_view Value() const {
    fFound = true;
    return fValue;
  }
  std::string ValueString() const { return std::string(Value()); }
  void SetValue(std::string_view aValue) { fValue = aValue; }
  TGlyphsItemKind Kind() const { return fKind; }
  void SetKind(TGlyphsItemKind aKind) { fKind = aKind; }
  bool Found() const { return fFound; }
  void MarkFound() const { fFound = true; }
  int Line() const { return fLine; }
  int Col() const { return fCol; }
  // "(line, col) " of the token that started the item; empty without one.
  std::string Debug() const;
  // Debug, " ", the key, "-> ", the value; "[#] " first when found.
  std::string Info() const;
  // The owner's path, " -> " and the key; top-level keys are their own
  // path, the root's path is empty.
  std::string Path() const;

  // Conversions (each reads Value). Failures raise EConvertError.
  int32_t ValueAsInteger() const;
  int32_t ValueAsIntegerDef() const;
  bool TryValueAsInteger(int32_t& aValue) const;
  int64_t ValueAsHex() const;
  double ValueAsFloat() const;
  bool TryValueAsFloat(double& aValue) const;
  double KeyAsFloat() const;
  bool ValueAsBoolean() const { return Value() == "1"; }
  // Seconds since 1904-01-01 00:00; a zone after the time is ignored.
  int64_t ValueAsDate() const;
  std::string ValueAsTag() const;
  std::string KeyAsTag() const;
  // The text between "{" and "}", or empty.
  std::string ValueUncurled() const;
  std::string ValueAsMetric(const std::string& aGlyphName, TMetricsPropertyFlag aFlag) const;
  uint32_t ValueAsBits() const;
  TAlphaColor ValueAsColor() const;
  std::array<uint8_t, 10> AsPanose() const;
  bool TryValueAsCoordinates(const TVariationAxes& aVariationAxes, TVarCoordinates& aCoordinates) const;

  // The number of element aIndex of this array item (pos, scale, node
  // tuples); raises EParserException with this item's Info when short.
  TGlyphsItem* Element(int aIndex) const;

  // Raises EParserException "<message> (<Info>)".
  [[noreturn]] void RaiseAt(const std::string& aMessage) const;

  // A child in aArena (AddChild makes them).
  struct TArenaTag {};
  TGlyphsItem(TArenaTag, TGlyphsItems* aParent, std::deque<TGlyphsItem>* aArena);

private:
  TGlyphsItems* fParent = nullptr;
  TGlyphsItems fChildren;
  std::string_view fKey;
  std::string_view fValue;
  int fLine = 0;
  int fCol = 0;
  mutable bool fFound = false;
  TGlyphsItemKind fKind = TGlyphsItemKind::ikScalar;
  std::deque<TGlyphsItem>* fArena = nullptr;
  std::unique_ptr<std::deque<TGlyphsItem>> fOwnArena;
};

// The tree as one line per item, children after their owner: the path
// (keys and "#index" of array elements joined by "/"), then "{}" for a
// dictionary, "()" for an array, "<>" for data, or "= " and the value.
// Backslash, CR and LF in keys and values are written \\, \r and \n.
std::string DumpGlyphsTree(const TGlyphsItem& aRoot);

}  // namespace vc
