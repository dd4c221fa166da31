#pragma once
// The list the new-pair, new-single, new-substitution and new-mark dialogs
// pick from: the feature set's glyph classes and the font's glyphs, by
// kind, glyph type and a name filter, sorted with classes first (by their
// first glyph, larger classes before smaller ones) and then glyphs by glyph
// index. A glyph that a listed one-glyph class stands for is listed once,
// as the class, among the glyphs. Item i of the dialog's list box is item i
// of the view.

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TOpenTypeFeatureSet;

// Which kinds are listed ("Classes and Glyphs", "Classes", "Glyphs").
enum class TFilterClassGlyph : uint8_t { fcgBoth, fcgClasses, fcgGlyphs };
// The glyph type in use the listed glyphs (and classes' first glyphs) have.
enum class TFilterGlyphType : uint8_t { fgtAll, fgtUnassigned, fgtBase, fgtLigature, fgtMark, fgtComponent };

// One class or one glyph (not owned).
class TKernListBoxItem {
public:
  explicit TKernListBoxItem(TGlyphClass* aClass) : fClass(aClass) {}
  explicit TKernListBoxItem(TGlyphContainer* aGlyph) : fGlyph(aGlyph) {}

  TGlyphClass* GlyphClass() const { return fClass; }
  TGlyphContainer* Glyph() const { return fGlyph; }
  // A one-glyph class: its glyph's name; another class: "@" and its name;
  // a glyph: its name.
  std::string Name() const;

private:
  TGlyphClass* fClass = nullptr;
  TGlyphContainer* fGlyph = nullptr;
};

class TKernListBoxView {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Valid until the next build or Clear.
  const TKernListBoxItem* Items(int32_t aIndex) const { return &fItems.at(static_cast<size_t>(aIndex)); }
  const TKernListBoxItem* operator[](int32_t aIndex) const { return Items(aIndex); }
  void Clear() { fItems.clear(); }

  // Rebuilds the list: classes (class 0 first when aAllowClass0) unless
  // aKind is fcgGlyphs, glyphs unless it is fcgClasses, each passing the
  // glyph-type filter and containing aNameFilter (case-sensitive; empty:
  // any); one-glyph classes only with fcgBoth. Linear in classes and glyphs
  // plus the sort.
  void BuildFromKerningSet(const TFontContainer& aFont, const TOpenTypeFeatureSet& aSet, bool aAllowClass0,
                           TFilterClassGlyph aKind, TFilterGlyphType aGlyphType, const std::string& aNameFilter);
  // The first index holding aClass itself or, for a one-glyph class, its
  // glyph; -1 when none.
  int32_t IndexOfClass(const TGlyphClass* aClass) const;
  // The first class item of aClass, or nullptr.
  const TKernListBoxItem* ItemByClass(const TGlyphClass* aClass) const;

private:
  // The view owns its items; they refer to classes and glyphs only.
  std::vector<TKernListBoxItem> fItems;
};

}  // namespace vc
