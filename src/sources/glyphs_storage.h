#pragma once
// The .glyphs writer's document tree and its text form.
//
// The writer first builds the whole document as a tree of keyed values, then
// renders it as text in one pass and saves it. A dictionary
// (TGlyphsDictionaryBase) owns its entries (TGlyphsStorageBase and the value
// classes below), a TGlyphsStorageList owns its dictionaries, a
// TGlyphsStorageDict its nested dictionary; freeing the root frees the tree.
//
// Text form: CR LF line breaks, nothing indented, a dictionary's keys sorted
// by their UTF-16 code units (stably: equal keys keep their insertion order),
// numbers with at most three decimals and "." as separator. A string is
// written bare only when it is not empty, does not begin with a digit and
// consists of A-Z a-z 0-9 . _ / alone; otherwise it goes in double quotes
// with "\" written "\\" and a double quote "\"". Line breaks inside quoted
// text stay raw (the saving step makes them CR LF); non-ASCII stays UTF-8.
//
// The subclasses of TGlyphsDictionaryBase add only the methods that fill
// them (glyphs_writer_shapes.cpp, glyphs_writer_glyphs.cpp,
// glyphs_writer_features.cpp, glyphs_decompiler.cpp).
//
//   TGlyphsDictionaryRoot root;
//   root.AddPair(".formatVersion", 3);
//   std::string text;
//   root.Export(text);            // "{\r\n.formatVersion = 3;\r\n}"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/var_tuple.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TContour;
class TCompositeMember;
class TFeatureParams;
class TFontContainer;
class TFontMaster;
class TGlyphClass;
class TGlyphContainer;
class TGlyphLayerDesignHelper;
class TGlyphLayerNew;
class TGlyphLayerSmart;
class TIntegerList;
class TOpenTypeFeatureSet;
class TOutlineElement;
class TOutlineElements;
class TSingleNameList;
class TTagObject;
class TVarAnchorSetList;
class TVariationAxes;
class TVarInstance;
class TTag;

class TGlyphsDictionaryBase;

// The number as "0.###": at least one integer digit, at most three decimals
// (the decimal form rounded half away from zero), trailing zeros and point
// dropped, never "-0". Raises FontException for a value that is not finite.
std::string GlyphsFloatToStr(double aValue);
// "m" and the item index with at least three digits: m000, m007, m1234.
std::string GlyphsMasterId(int32_t aItemIndex);
// The date-time (days since 1899-12-30) as "yyyy-mm-dd hh:nn:ss"; values
// before year 1 or beyond 9999 give the nearest representable day.
std::string GlyphsDateTimeText(double aDateTime);

// The hint type names by TPathDecorationType: "Corner", "Cap", "Segment", "Brush".
extern const char* const DecorationTypeNames[4];

// ---- entries -----------------------------------------------------------------

class TGlyphsStorageBase : public TObjectEx {
public:
  explicit TGlyphsStorageBase(std::string aKey) : Key(std::move(aKey)) {}
  std::string Key;

  // Appends the value's text.
  virtual void ExportValue(std::string& aBuilder) const = 0;
  // Key through QuoteString, " = ", the value, ";" and CR LF.
  void ExportKeyValue(std::string& aBuilder) const;
  // The text bare or in double quotes (see the file comment).
  static std::string QuoteString(const std::string& aText);
  // The text in double quotes with "\" and double quotes escaped.
  static std::string QuoteAlways(const std::string& aText);
};

class TGlyphsStorageString : public TGlyphsStorageBase {
public:
  TGlyphsStorageString(std::string aKey, std::string aValue)
      : TGlyphsStorageBase(std::move(aKey)), Value(std::move(aValue)) {}
  void ExportValue(std::string& aBuilder) const override;
  std::string Value;
};

// Always in double quotes (feature code).
class TGlyphsStorageStringBackslash : public TGlyphsStorageBase {
public:
  TGlyphsStorageStringBackslash(std::string aKey, std::string aValue)
      : TGlyphsStorageBase(std::move(aKey)), Value(std::move(aValue)) {}
  void ExportValue(std::string& aBuilder) const override;
  std::string Value;
};

class TGlyphsStorageInteger : public TGlyphsStorageBase {
public:
  TGlyphsStorageInteger(std::string aKey, int32_t aValue) : TGlyphsStorageBase(std::move(aKey)), Value(aValue) {}
  void ExportValue(std::string& aBuilder) const override;
  int32_t Value;
};

class TGlyphsStorageDouble : public TGlyphsStorageBase {
public:
  TGlyphsStorageDouble(std::string aKey, double aValue) : TGlyphsStorageBase(std::move(aKey)), Value(aValue) {}
  void ExportValue(std::string& aBuilder) const override;
  double Value;
};

// Numbers kept in single precision; a list over lines or a one-line tuple.
class TGlyphsStorageDoubles : public TGlyphsStorageBase {
public:
  explicit TGlyphsStorageDoubles(std::string aKey) : TGlyphsStorageBase(std::move(aKey)) {}
  void ExportValue(std::string& aBuilder) const override;
  std::vector<float> fValues;
  bool fAsTuple = false;
};

class TGlyphsStorageIntegers : public TGlyphsStorageBase {
public:
  explicit TGlyphsStorageIntegers(std::string aKey) : TGlyphsStorageBase(std::move(aKey)) {}
  void ExportValue(std::string& aBuilder) const override;
  std::vector<int32_t> fValues;
  bool fAsTuple = false;
};

class TGlyphsStorageStrings : public TGlyphsStorageBase {
public:
  explicit TGlyphsStorageStrings(std::string aKey) : TGlyphsStorageBase(std::move(aKey)) {}
  void ExportValue(std::string& aBuilder) const override;
  std::vector<std::string> fValues;
};

class TGlyphsStorageDict : public TGlyphsStorageBase {
public:
  // Owns aDict (a new empty dictionary when null).
  TGlyphsStorageDict(std::string aKey, std::unique_ptr<TGlyphsDictionaryBase> aDict = nullptr);
  ~TGlyphsStorageDict() override;
  void ExportValue(std::string& aBuilder) const override;
  TGlyphsDictionaryBase& Dict() const { return *fDict; }

private:
  std::unique_ptr<TGlyphsDictionaryBase> fDict;
};

// Rendered nodes of one contour: "(x,y,type)" each, written as they are.
class TNodeList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const std::string& operator[](int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  void Clear() { fItems.clear(); }
  void Add(std::string aNode) { fItems.push_back(std::move(aNode)); }
  const std::vector<std::string>& Items() const { return fItems; }
  // Replaces the nodes by those of aContour, from its first point on: "o"
  // off-curve, "l" after an on-curve point (wrapping, also for open
  // contours), else "c" (cubic) or "q" (quadratic), "s" appended when smooth.
  void Assign(const TContour& aContour);

private:
  std::vector<std::string> fItems;
};

class TGlyphsStorageNodes : public TGlyphsStorageBase {
public:
  explicit TGlyphsStorageNodes(std::string aKey) : TGlyphsStorageBase(std::move(aKey)) {}
  void ExportValue(std::string& aBuilder) const override;
  TNodeList& Nodes() { return fNodes; }

private:
  TNodeList fNodes;
};

using TGlyphsDictionaries = std::vector<std::unique_ptr<TGlyphsDictionaryBase>>;

// A list of dictionaries. Dictionaries added with AddRendered are rendered
// at once and freed (the glyphs of a big font are not kept as a tree); the
// list's text is the same either way. One list holds one kind or the other.
class TGlyphsStorageList : public TGlyphsStorageBase {
public:
  explicit TGlyphsStorageList(std::string aKey);
  ~TGlyphsStorageList() override;
  void ExportValue(std::string& aBuilder) const override;

  int32_t Count() const { return static_cast<int32_t>(fDicts.size()) + fRenderedCount; }
  TGlyphsDictionaries& Dicts() { return fDicts; }
  // A new empty dictionary at the end.
  TGlyphsDictionaryBase* AddDict();
  template <class T>
  T* AddDictOf() {
    auto dict = std::make_unique<T>();
    T* result = dict.get();
    fDicts.push_back(std::move(dict));
    return result;
  }
  // Renders aDict into the list's text and frees it.
  void AddRendered(std::unique_ptr<TGlyphsDictionaryBase> aDict);
  // "key" and "value" (strings) when aText is not empty.
  void AddDictValue(const std::string& aKey, const std::string& aText);
  // "key" and "values", one "language"/"value" dictionary per entry of
  // aValues ("dflt" for 1033, else the Glyphs language name; entries whose
  // language has none are left out); nothing for an empty list.
  void AddDictValues(const std::string& aKey, const TSingleNameList& aValues);
  // "Axis Location": per used axis its default name and the user value of
  // the coordinate at its location index; nothing without coordinates.
  // Raises FontException "Master <aMasterName> has no coordinate for axis
  // <name>" when a used axis's location index has no coordinate.
  void AddAxisLocation(const TVariationAxes& aVariationAxes, const TVarCoordinates& aCoordinates,
                       const std::string& aMasterName = {});

private:
  TGlyphsDictionaries fDicts;
  std::string fRendered;
  int32_t fRenderedCount = 0;
};

// ---- dictionaries --------------------------------------------------------------

class TGlyphsDictionaryBase : public TObjectEx {
public:
  TGlyphsDictionaryBase() = default;
  TGlyphsDictionaryBase(const TGlyphsDictionaryBase&) = delete;
  TGlyphsDictionaryBase& operator=(const TGlyphsDictionaryBase&) = delete;
  ~TGlyphsDictionaryBase() override;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TGlyphsStorageBase& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  // The first entry of that key, or null.
  TGlyphsStorageBase* Find(const std::string& aKey) const;
  // Appends aEntry and returns it.
  template <class T>
  T* Add(std::unique_ptr<T> aEntry) {
    T* result = aEntry.get();
    fItems.push_back(std::move(aEntry));
    return result;
  }

  void AddPair(const std::string& aKey, const std::string& aValue);
  void AddPair(const std::string& aKey, const char* aValue) { AddPair(aKey, std::string(aValue)); }
  void AddPair(const std::string& aKey, int32_t aValue);
  void AddPair(const std::string& aKey, double aValue);
  // 1 or 0.
  void AddPair(const std::string& aKey, bool aValue);
  // The tag's four characters.
  void AddPair(const std::string& aKey, const TTag& aValue);
  void AddPair(const std::string& aKey, const TIntegerList& aValue, bool aAsTuple);
  // The colour tag: the index of a default tag colour, else an (r,g,b,a)
  // tuple; nothing for a tag without type.
  void AddPair(const std::string& aKey, const TTagObject& aValue);
  void AddPairBackslash(const std::string& aKey, const std::string& aValue);
  void AddDateTime(const std::string& aKey, double aDateTime);
  void AddPairOptional(const std::string& aKey, bool aValue, bool aDefault);
  void AddPairOptional(const std::string& aKey, int32_t aValue, int32_t aDefault);
  void AddPairOptional(const std::string& aKey, double aValue, double aDefault);
  void AddPairOptional(const std::string& aKey, const std::string& aValue, const std::string& aDefault = {});
  // A number list (not a tuple) when aValues is not empty.
  void AddPairOptional(const std::string& aKey, const TSingleList& aValues);
  void AddTuple2(const std::string& aKey, double aValue1, double aValue2);
  void AddTuple2(const std::string& aKey, int32_t aValue1, int32_t aValue2);
  void AddMasterID(const std::string& aKey, int32_t aItemIndex);
  TGlyphsDictionaryBase* AddPairDict(const std::string& aKey);
  TGlyphsStorageList* AddList(const std::string& aKey);
  void AddNameValue(const std::string& aName, int32_t aValue);
  void AddNameValue(const std::string& aName, const std::string& aValue);
  // "value" = the numbers of the set bits of aValue, ascending.
  void AddNameValueBits(const std::string& aName, uint32_t aValue);
  void AddNameValueStrings(const std::string& aName, const std::vector<std::string>& aValues);
  // "Axis Mappings": per axis with value maps its tag = user value (key) to
  // design value.
  void AddNameValueAxisMappings(const TVariationAxes& aVariationAxes);
  // "labels" of a stylistic set feature that has names (glyphs_writer_features.cpp).
  void AddLabels(const TFeatureParams& aFeatureParams, uint32_t aFeature);

  // Sorts the entries by key (UTF-16 order, stable).
  void SortForExport();
  // "{", CR LF, every entry's ExportKeyValue in key order, "}".
  void Export(std::string& aBuilder);

private:
  std::vector<std::unique_ptr<TGlyphsStorageBase>> fItems;
};

class TGlyphsDictionaryShape : public TGlyphsDictionaryBase {
public:
  // One outline element: "attr" for masks and strokes, then the path's or
  // component's keys.
  void Decompose(const TOutlineElement& aOutlineElement);
  void AddPath(const TContour& aContour);
  void AddComponent(const TCompositeMember& aMember);
};

class TGlyphsDictionaryLayer : public TGlyphsDictionaryBase {
public:
  // Counts the smart and helper layers of one export for their ids.
  struct TLayerIds {
    int64_t Next = 0;
  };
  // A master layer.
  void Decompose(TFontContainer& aFontContainer, TGlyphContainer& aGlyph, TGlyphLayerNew& aLayer);
  void DecomposeSmartLayer(TFontContainer& aFontContainer, TGlyphContainer& aGlyph, TGlyphLayerSmart& aLayer,
                           TLayerIds& aIds);
  void DecomposeHelperLayer(TFontContainer& aFontContainer, TGlyphLayerDesignHelper& aLayer, TLayerIds& aIds);
  void AddAnchors(TFontContainer& aFontContainer, TGlyphContainer& aGlyph, TGlyphLayerNew& aLayer);
  void AddSmartAnchors(const TVarAnchorSetList& aAnchors);
  void AddHints(TGlyphLayerNew& aLayer);
  void AddShapes(const TOutlineElements& aElements);
};

class TGlyphsDictionaryGlyph : public TGlyphsDictionaryBase {
public:
  void Decompose(TFontContainer& aFontContainer, TGlyphContainer& aGlyph, TGlyphsDictionaryLayer::TLayerIds& aIds);
  void AddLayers(TFontContainer& aFontContainer, TGlyphContainer& aGlyph, TGlyphsDictionaryLayer::TLayerIds& aIds);
};

class TGlyphsDictionaryMaster : public TGlyphsDictionaryBase {
public:
  void Decompose(TFontContainer& aFontContainer, TFontMaster& aFontMaster);
  void AddCustomParameters(TFontContainer& aFontContainer, TFontMaster& aFontMaster);
  void AddMetricValues(TFontContainer& aFontContainer, TFontMaster& aFontMaster);
};

class TGlyphsDictionaryInstance : public TGlyphsDictionaryBase {
public:
  void Decompose(TFontContainer& aFontContainer, TVarInstance& aFontInstance);
  void AddProperties(TVarInstance& aFontInstance);
};

// The feature-file pieces the writer stores: what the .fea decompiler gives
// for one feature set, after Prepare. Texts are without the last line break.
class IGlyphsFeatureSource {
public:
  virtual ~IGlyphsFeatureSource() = default;
  virtual void Prepare() = 0;
  // The lookups the text must define outside feature blocks exist.
  virtual bool HasGlobalLookups() const = 0;
  // The feature usages to write, in order, by their tags.
  virtual int32_t FeatureCount() const = 0;
  virtual uint32_t FeatureTag(int32_t aIndex) const = 0;
  virtual std::string Languagesystems() = 0;
  virtual std::string GlobalClasses() = 0;
  virtual std::string GlobalMarks() = 0;
  virtual std::string GlobalLookups() = 0;
  virtual void DecompileClass(TGlyphClass* aClass, std::string& aName, std::string& aCode) = 0;
  virtual std::string DecompileFeature(int32_t aIndex) = 0;
};

// Makes the feature source of one export over the copy's feature set.
using TGlyphsFeatureSourceFactory = std::function<std::unique_ptr<IGlyphsFeatureSource>(TOpenTypeFeatureSet&)>;
// The .fea decompiler as a feature source.
std::unique_ptr<IGlyphsFeatureSource> MakeFEAGlyphsFeatureSource(TOpenTypeFeatureSet& aFeatureSet);

class TGlyphsDictionaryRoot : public TGlyphsDictionaryBase {
public:
  void CustomParameters(TFontContainer& aFontContainer);
  void AddAxes(TFontContainer& aFontContainer);
  void AddMetrics(TFontContainer& aFontContainer);
  void AddProperties(TFontContainer& aFontContainer);
  void AddMasters(TFontContainer& aFontContainer);
  void AddInstances(TFontContainer& aFontContainer);
  void AddGlyphs(TFontContainer& aFontContainer);
  void AddFeatureData(TFontContainer& aFontContainer, IGlyphsFeatureSource& aSource);
};

}  // namespace vc
