#pragma once
// Reading UFO sources: the property-list layer every XML reader of the
// source formats shares (TBaseXML, the dictionary walkers), and the glyph
// files (.glif) of a UFO with the assembly of their outlines into a font.
//
// A glyph file is read into an intermediate outline (TUFOGlyphOutline: its
// contours and components in file order); once every file of a layer is
// read, the curve kinds are decided and the outlines are assembled into the
// glyphs' layers so that every component lands after the glyph it places.
// Anchors of the files wait in the importer until ApplyAnchors.
//
// Every message a reader raises for a file it read ends with " in <file>,
// line <n>": the file's path inside the UFO folder (its bare name in a
// single-glyph import) and the line of the element at fault.
//
// XML goes through the runtime's parser settings (kbl_xml.h), which resolve
// no document type definitions: an entity the file declares is not expanded.

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "export/ufo_data_types.h"
#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "runtime/utils_clock.h"
#include "runtime/threading_progressthread.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TFontContainer;
class TFontMaster;
class TGlyphClass;
class TGlyphContainer;
class TGPOSPairLookupSub;
class TGlobalMetrics;
class TMetricsExtended;
class TOutlineElements;
class TUFOImporter;
class TVariationMetrics;

// ---------------------------------------------------------------------------
// Property-list values

// The node checks and typed value readers. Each raises through the object it
// is called on (RaiseError), so the exception class is the caller's; the
// message ends with the node's location (Location).
class TBaseXML : public TObjectEx {
public:
  // Returns when aNode exists and is named aName; else raises "%s not found"
  // with aName.
  void CheckNodeName(pugi::xml_node aNode, const char* aName) const;
  // The first element child of aNode named aName; raises "%s not found".
  pugi::xml_node RequireChild(pugi::xml_node aNode, const char* aName) const;
  // The attribute of aElement named aName; raises "%s not found".
  pugi::xml_attribute RequireAttribute(pugi::xml_node aElement, const char* aName) const;

  // A <string>: trimmed of blanks and control characters, every line break
  // (CR LF, LF or CR) made CR LF. Raises "Expecting a string: %s - %s".
  std::string ReadString(pugi::xml_node aNode) const;
  // An <integer> of 32 bits. Raises "Expecting an integer: %s - %s" for
  // another element, "Expecting a value: %s - %s" for a text that is not a
  // 32-bit integer, "Negative integer value not allowed: %s - %s".
  int32_t ReadInteger(pugi::xml_node aNode, bool aAllowNegative) const;
  // An <integer>, or a <real> rounded halves to even into 32 bits. Raises
  // "Expecting an integer or real: %s - %s" and as ReadInteger.
  int32_t ReadRoundedInteger(pugi::xml_node aNode, bool aAllowNegative) const;
  // An <integer> or <real>, finite. Raises "Expecting a value: %s - %s".
  double ReadNumber(pugi::xml_node aNode) const;
  // A <string> "yyyy/mm/dd hh:nn:ss" (the time may be missing), read the
  // same in every locale. Raises "Expecting a string: %s - %s", and
  // "'%s' is not a valid date and time" for another text.
  TDateTime ReadDateTime(pugi::xml_node aNode) const;
  // An <array> of <integer> bit numbers 0 to 31. Raises "Expecting bit
  // numbers: %s - %s" and as ReadInteger and CheckRange.
  uint32_t ReadBitMask(pugi::xml_node aNode) const;
  // An <array> of <integer> bit numbers aLow to aHigh (aHigh at most 127):
  // number n sets bit n mod 32 of word n div 32. Raises "Expecting bit
  // numbers: %s - %s", "Bit number out of range: %d".
  std::array<uint32_t, 4> ReadBitSet(pugi::xml_node aNode, int32_t aLow, int32_t aHigh) const;
  // An <array> of exactly aCount non-negative <integer>s into aList
  // (cleared first). Raises "Expecting array of integers: %s - %s",
  // "Expecting %d integers".
  void ReadIntegerArray(pugi::xml_node aNode, std::vector<int32_t>& aList, int32_t aCount) const;
  // The node's text "r,g,b,a" (numbers; each in 0 .. 1 counts, any other
  // gives 0) as an ARGB colour. Raises "Expecting a value: %s - %s" for a
  // missing or bad component.
  TAlphaColor ReadColor(pugi::xml_node aNode) const;
  // The node's text as numbers separated by blanks, appended to aList.
  // Raises "Expecting a value: %s - %s".
  void ReadNumberList(pugi::xml_node aNode, std::vector<float>& aList) const;
  // The numbers of aText separated by blanks, appended to aList; raises
  // "Expecting a value: <aWhat> - <aText>" located at aOwner.
  void ReadNumberList(pugi::xml_node aOwner, const std::string& aWhat, const std::string& aText,
                      std::vector<float>& aList) const;

  // aValue when aLow <= aValue <= aHigh; else raises "Integer out of range:
  // %d [%d-%d]" (no location: the value has no node).
  int32_t CheckRange(int32_t aValue, int32_t aLow, int32_t aHigh) const;
  // The same for a value read from aNode, whose location ends the message.
  int32_t CheckRangeAt(pugi::xml_node aNode, int32_t aValue, int32_t aLow, int32_t aHigh) const;
  // Exactly "true".
  static bool IsTrueText(const std::string& aText);
  // A node's text: its character data and CDATA sections in order.
  static std::string NodeText(pugi::xml_node aNode);

  // An attribute's text as a finite number; aOwner locates the message
  // "Expecting a value: <attribute> - <text>".
  double AttributeNumber(pugi::xml_attribute aAttribute, pugi::xml_node aOwner) const;
  // The same rounded halves to even, fitting aLow .. aHigh.
  int32_t AttributeRounded(pugi::xml_attribute aAttribute, pugi::xml_node aOwner, int32_t aLow,
                           int32_t aHigh) const;

  // Raises aMessage followed by the node's location.
  [[noreturn]] void RaiseAt(pugi::xml_node aNode, const std::string& aMessage) const;
  // The location that ends the messages about aNode (Location).
  std::string LocationOf(pugi::xml_node aNode) const { return Location(aNode); }
  [[noreturn]] void RaiseAt(pugi::xml_node aNode, const std::string& aFormat, const TVarRecs& aArgs) const {
    RaiseAt(aNode, SafeFormat(aFormat, aArgs));
  }

protected:
  // " in <file>, line <n>" for a node of the document being read; empty
  // when the reader knows no file.
  virtual std::string Location(pugi::xml_node aNode) const;

private:
  [[noreturn]] void RaiseValue(pugi::xml_node aNode, const char* aFormat) const;
  double TextNumber(pugi::xml_node aNode, const std::string& aText) const;
};

// A walker over one <dict>: Process hands every key node and its value node
// to ProcessPair, between BeginDict and EndDict.
class TBaseDict : public TBaseXML {
public:
  // Raises "dict not found", "Not an even number of nodes in dict" (before
  // any pair), "key not found" for a pair whose first node is not a <key>;
  // what ProcessPair raises passes on, the pairs before it staying applied.
  void Process(pugi::xml_node aDict);

protected:
  virtual void BeginDict() {}
  virtual void EndDict() {}
  virtual void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue);
};

// A walker bound to the UFO importer: its messages name the importer's
// file and line.
class TBaseDictUFO : public TBaseDict {
public:
  explicit TBaseDictUFO(TUFOImporter* aUFOImporter) : fUFOImporter(aUFOImporter) {}

protected:
  std::string Location(pugi::xml_node aNode) const override;
  TUFOImporter* fUFOImporter;  // not owned
};

// The text of the XML file a reader reads and the file's name in its
// messages: the file is parsed from here, and nodes are located in it.
class TXMLSourceText {
public:
  // Reads aFileName (aShownName in messages) and parses it into aDocument;
  // empty on success, else the message: "Failed to import UFO <shown>" for
  // a file over 64 MiB or one that cannot be read, "Failed to import UFO
  // <shown>: <parser's reason>, line <n>" for text that is not well-formed
  // XML.
  std::string Load(const std::string& aFileName, const std::string& aShownName, pugi::xml_document& aDocument);
  // " in <shown>, line <n>" for a node of the document; empty before a
  // file was read.
  std::string Location(pugi::xml_node aNode) const;

private:
  // The 1-based line of a byte offset of the text.
  int32_t LineOfOffset(size_t aOffset) const;

  std::string fName;
  std::string fText;
};

// ---------------------------------------------------------------------------
// Glyph files

enum class UFOPointType : uint8_t { ufo_pt_move, ufo_pt_line, ufo_pt_offcurve, ufo_pt_curve, ufo_pt_qcurve };

// One point of a contour as the file gives it. Its name, which few points
// have, is kept by the point list.
struct TUFOPoint {
  double x = 0;
  double y = 0;
  UFOPointType tp = UFOPointType::ufo_pt_offcurve;
  bool smooth = false;
  int32_t fNameIndex = -1;

  // "move", "line", "offcurve", "curve", "qcurve"; false for another text.
  bool TypeFromString(const std::string& aText);
  // "yes" or "no"; false for another text.
  bool SmoothFromString(const std::string& aText);
};

class TUFOPointList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TUFOPoint& operator[](int32_t aIndex) { return fItems[static_cast<size_t>(aIndex)]; }
  const TUFOPoint& operator[](int32_t aIndex) const { return fItems[static_cast<size_t>(aIndex)]; }
  TUFOPoint& Add() { return fItems.emplace_back(); }
  void SetName(TUFOPoint& aPoint, const std::string& aName);
  // The point's name; empty when it has none.
  const std::string& Name(const TUFOPoint& aPoint) const;
  // The number of off-curve points directly before point aIndex, counted
  // backwards cyclically (the point before the first is the last).
  int32_t OffCurveSequenceBefore(int32_t aIndex) const;

private:
  std::vector<TUFOPoint> fItems;
  std::vector<std::string> fNames;
};

class TUFOGlyphOutline;
class TUFOGlyphOutlines;

// A contour or component of an intermediate outline.
class TUFOGlyphPart : public TObjectEx {
public:
  explicit TUFOGlyphPart(TUFOGlyphOutlines* aRoot) : Root(aRoot) {}
  // Into the glyph's target layer: the default master layer, or its
  // background when the root describes the background.
  virtual void AddToGlyph(int32_t aGlyphIndex) = 0;
  virtual void AddToElements(TOutlineElements& aElements) = 0;
  virtual void PreProcess() = 0;
  virtual bool IsReady() const = 0;
  // The outline a component places; null for a contour.
  virtual TUFOGlyphOutline* Referenced() const { return nullptr; }

  TUFOGlyphOutlines* Root;  // not owned
  TBezierCurves fBezierCurves;
};

class TUFOGlyphContour : public TUFOGlyphPart {
public:
  using TUFOGlyphPart::TUFOGlyphPart;
  void AddToGlyph(int32_t aGlyphIndex) override;
  // A path of the contour's kind (raises "Unsupported mixed curves in
  // contour" for quadratic and cubic segments together), closed unless the
  // first point is a move, every point in file order rounded halves to even.
  void AddToElements(TOutlineElements& aElements) override;
  void PreProcess() override { DetectCurves(); }
  bool IsReady() const override { return true; }

  TUFOPoint& AddPoint() { return fPoints.Add(); }
  void DetectCurves();
  // A one-point move contour (an anchor of the older format): made the
  // glyph's anchor unless the root is the background; true then. False
  // for any other contour.
  bool TryAddAsAnchor(TGlyphContainer& aGlyph);

  TUFOPointList fPoints;
};

class TUFOGlyphComponent : public TUFOGlyphPart {
public:
  using TUFOGlyphPart::TUFOGlyphPart;
  void AddToGlyph(int32_t aGlyphIndex) override;
  void AddToElements(TOutlineElements& aElements) override;
  void PreProcess() override {}
  bool IsReady() const override;
  TUFOGlyphOutline* Referenced() const override { return GlyphOutline; }

  TUFOGlyphOutline* GlyphOutline = nullptr;  // not owned
  double xScale = 1;
  double yScale = 1;
  double xyScale = 0;
  double yxScale = 0;
  double xOffset = 0;
  double yOffset = 0;
};

// The parts of one glyph file, in file order.
class TUFOGlyphOutline {
public:
  TUFOGlyphOutline(TUFOGlyphOutlines* aParent, int32_t aListIndex) : Parent(aParent), fListIndex(aListIndex) {}

  int32_t Count() const { return static_cast<int32_t>(fParts.size()); }
  TUFOGlyphPart* operator[](int32_t aIndex) const { return fParts[static_cast<size_t>(aIndex)].get(); }
  TUFOGlyphContour* AddContour();
  TUFOGlyphComponent* AddComponent();
  // Every part's PreProcess; the outline's curve set is their union.
  void PreProcess();
  // False, changing nothing, while a component's glyph is not assembled;
  // else every part into the glyph, the advance (foreground only) and true.
  bool TryProcessing();
  // Every part into aElements (the single-glyph import).
  void AddToContours(TOutlineElements& aElements);

  TUFOGlyphOutlines* Parent;  // not owned
  int32_t fGlyphIndex = -1;
  TBezierCurves fBezierCurves;
  bool Processed = false;
  int32_t AdvanceWidth = 0;
  int32_t AdvanceHeight = 0;
  const int32_t fListIndex;  // the outline's position in Parent

private:
  std::vector<std::unique_ptr<TUFOGlyphPart>> fParts;
};

// The intermediate outlines of one layer, one per glyph file.
class TUFOGlyphOutlines {
public:
  explicit TUFOGlyphOutlines(TFontContainer* aFontContainer) : fFontContainer(aFontContainer) {}

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TUFOGlyphOutline* operator[](int32_t aIndex) const { return fItems[static_cast<size_t>(aIndex)].get(); }
  // Fills the list with aCount new outlines (emptying it first).
  void Init(int32_t aCount);
  void Clear();
  // The first outline whose glyph (fGlyphIndex not negative) has exactly
  // that name; -1 when none. Answered from a table of the glyph names made
  // on the first call after Init, so every fGlyphIndex and glyph name must
  // be set by then.
  int32_t IndexByName(const std::string& aName);
  // Every outline's PreProcess; then, unless the kind was set from outside,
  // the preferred kind from the first outline with curves (quadratic when
  // it has quadratic ones).
  void PreProcess();
  // Nothing: assembly never takes the members of a component cycle.
  void CheckRecursion() {}
  // The anchor naming rules ("_x" a mark, "x_ligComponent_N" a ligature
  // component) into the feature set's anchor classes and glyph anchors.
  void AddGlyphAnchor(TGlyphContainer& aGlyph, const std::string& aName, double aX, double aY);

  // The glyph aGlyphIndex of the font (raises for an index outside it).
  TGlyphContainer& Glyph(int32_t aGlyphIndex) const;
  // The elements of the glyph's target layer: its default master layer, or
  // that layer's background (made on first use) for the background list.
  // Raises for a glyph without default master layer.
  TOutlineElements& TargetElements(int32_t aGlyphIndex) const;

  TFontContainer* fFontContainer;  // not owned
  bool fBezierCurveIsKnown = false;
  TBezierCurve fPreferredBezierCurve = TBezierCurve::bcCubicCFF;
  bool fIsBackground = false;

private:
  std::vector<std::unique_ptr<TUFOGlyphOutline>> fItems;
  std::unordered_map<std::string, int32_t> fIndexByName;
  bool fIndexByNameBuilt = false;
};

struct TUFOGlyphAnchor {
  int32_t GlyphIndex = 0;
  double x = 0;
  double y = 0;
  std::string name;
};
using TUFOGlyphAnchors = std::vector<TUFOGlyphAnchor>;

// The <lib> dictionary of one glyph file.
class TDictGlyphLib : public TBaseDictUFO {
public:
  TDictGlyphLib(TUFOImporter* aUFOImporter, TGlyphContainer* aGlyph) : TBaseDictUFO(aUFOImporter), fGlyph(aGlyph) {}

protected:
  // "public.markColor" tags the glyph with the colour's tag entry (added
  // when missing); "public.verticalOrigin" (full import) sets the default
  // master layer's vertical offset; other keys are ignored.
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;

private:
  TGlyphContainer* fGlyph;  // not owned
};

// One entry of "openTypeGaspRangeRecords": added to the font's gasp ranges.
class TDictGaspRangeRecords : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;

protected:
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;
  void EndDict() override;

private:
  int32_t fRangeGaspBehavior = 0;
  int32_t fRangeMaxPPEM = 0;
};

// One entry of "openTypeNameRecords": a record of language 1033 (any
// platform) or of platform 3 (any language) becomes the text of its name
// ID in that language; other records are dropped.
class TDictNameRecords : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;

protected:
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;
  void EndDict() override;

private:
  int32_t fNameID = 0;
  int32_t fPlatformID = 0;
  int32_t fEncodingID = 0;
  int32_t fLanguageID = 0;
  bool fHasLanguage = false;
  std::string fString;
};

// ---------------------------------------------------------------------------
// groups.plist, kerning.plist, lib.plist (ufo_importer_layout.cpp)

// The inner dictionary of one kerning.plist entry: each pair against the
// importer's current left class.
class TDictKerning : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;

protected:
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;
};

// "public.openTypeMeta": "dlng" and "slng" into the global metrics.
class TDictOpenTypeMeta : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;

protected:
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;
};

// "public.openTypeCategories": glyph name to OpenType glyph type.
class TDictOpenTypeCategories : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;

protected:
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;
};

// "public.skipExportGlyphs": the listed glyphs are left out of generated
// fonts. aReader is the reader of the document, whose locations end the
// messages.
class TSkipExportGlyphs : public TBaseXML {
public:
  TSkipExportGlyphs(const TBaseXML* aReader, TFontContainer* aFontContainer)
      : fReader(aReader), fFontContainer(aFontContainer) {}
  // Raises "Expecting an array: %s" for another element.
  void Process(pugi::xml_node aArray);

protected:
  std::string Location(pugi::xml_node aNode) const override;

private:
  const TBaseXML* fReader;         // not owned
  TFontContainer* fFontContainer;  // not owned
};

// "public.unicodeVariationSequences": selector (hexadecimal key) to a
// dictionary of base code points and glyph names.
class TDictUnicodeVariationSequences : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;

protected:
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;
};

// One selector's sequences: base code point (hexadecimal key) to glyph.
class TDictSequence : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;
  int32_t Selector = 0;

protected:
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;

private:
  int32_t fBase = 0;
  TGlyphContainer* fGlyph = nullptr;  // not owned
};

// ---------------------------------------------------------------------------
// The feature services an import uses, installed by the program (the
// feature compiler and the builder live in a library this one does not
// link). Without them an import reads no features.fea and builds no
// anchor features.

class IFeatureCompiler {
public:
  virtual ~IFeatureCompiler() = default;
  // Compiles aScript (feature file syntax, includes resolved from aFEAPath)
  // for aFont, names the font lacks ignored. On success the font's feature
  // set takes over the compiled set and the answer is true; otherwise the
  // feature set is unchanged, aError holds the first error as the compiler
  // formats it and the answer is false. aProgress gets 0..100; aCheckAbort
  // is asked while compiling. Runs on the calling thread.
  virtual bool CompileFeatures(TFontContainer& aFont, const std::string& aFEAPath, const std::string& aScript,
                               const std::function<void(int32_t)>& aProgress,
                               const std::function<bool()>& aCheckAbort, std::string& aError) = 0;
};

class IFeatureBuilder {
public:
  virtual ~IFeatureBuilder() = default;
  // The cursive, then the mark positioning of the font's glyph anchors into
  // its feature set.
  virtual void BuildAnchorFeatures(TFontContainer& aFont) = 0;
};

// The installed services, null when none. Install returns the previous
// one; null uninstalls. Set on the main thread while no import runs.
IFeatureCompiler* FeatureCompiler();
IFeatureCompiler* InstallFeatureCompiler(IFeatureCompiler* aCompiler);
IFeatureBuilder* FeatureBuilder();
IFeatureBuilder* InstallFeatureBuilder(IFeatureBuilder* aBuilder);

// ---------------------------------------------------------------------------
// The importer

// A contents.plist entry: the glyph's name and its file's bare name.
struct TUFOGlyphMapping {
  std::string GlyphName;
  std::string FileName;
};

class TUFOGlyphMappingList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TUFOGlyphMapping& operator[](int32_t aIndex) const { return fItems[static_cast<size_t>(aIndex)]; }
  void AddMapping(const std::string& aGlyphName, const std::string& aGlyphFile) {
    fItems.push_back({aGlyphName, aGlyphFile});
  }
  void Clear() { fItems.clear(); }

private:
  std::vector<TUFOGlyphMapping> fItems;
};

// The kind of property list a dictionary comes from.
enum class TUFOPlistKind : uint8_t {
  upkMetaInfo,
  upkFontInfo,
  upkLib,
  upkLayerContents,
  upkContents,
  upkBackgroundContents,
  upkGroups,
  upkKerning
};

// Reads a UFO into an empty font with one default master. Its failures raise
// EUFOException; lost parts (components without glyph, glyphs caught in a
// component cycle) are reported in Warnings.
class TUFOImporter : public TBaseXML {
  VC_EXCEPTION_CLASS(EUFOException)
  VC_LOG_TAG("UFOImporter")

public:
  // aFolder: the UFO folder; empty for a single-glyph import.
  TUFOImporter(TFontContainer* aFontContainer, const std::string& aFolder);
  ~TUFOImporter() override;

  // ---- documents
  // Loads a file of the UFO as an XML document and makes it the one the
  // messages locate. Raises "Failed to import UFO <file>" for a file over
  // 64 MiB or one that cannot be read, "Failed to import UFO <file>:
  // <parser's reason>, line <n>" for text that is not well-formed XML.
  void LoadDocument(const std::string& aFileName, pugi::xml_document& aDocument);
  // The file's path inside the UFO folder (its bare name outside it).
  std::string RelativeName(const std::string& aFileName) const;

  // ---- glyph files
  // Raises "Required file is missing: <file>" when absent, then loads it,
  // requires the root element "glyph" and reads it into outline aIndex.
  void ImportGlifFile(int32_t aIndex, const std::string& aFileName);
  void ReadGlyph(int32_t aIndex, pugi::xml_node aGlyph);
  void ReadOutline(int32_t aIndex, pugi::xml_node aOutline);
  void ReadAnchor(int32_t aGlyphIndex, pugi::xml_node aElement);
  void ReadComponent(int32_t aIndex, pugi::xml_node aElement);
  void ReadContour(int32_t aIndex, pugi::xml_node aElement);
  TUFOGlyphAnchor& AddAnchor(int32_t aGlyphIndex);
  // Every anchor record into the feature set, in order.
  void ApplyAnchors();
  // Assembles the outlines so that every component follows its glyph (in
  // the order repeated passes over the list give), warns of each glyph a
  // component cycle keeps out, and sets FontWasCFF from the preferred kind.
  // Nothing for an empty list.
  void ProcessOutlines();

  // ---- font info (ufo_importer_fontinfo.cpp)
  // One key of fontinfo.plist: the key enters ProcessedKeys, its value goes
  // to its target in the font (a key the table does not list is ignored).
  // Raises the readers' messages for a value of the wrong kind.
  void ProcessFontInfoKey(pugi::xml_node aKey, pugi::xml_node aValue);
  // Every element of the <array> aValue through a new walker made by aMake.
  // Raises "Expecting an array: %s - %s".
  void ReadDictArray(pugi::xml_node aValue, const std::function<std::unique_ptr<TBaseDictUFO>()>& aMake);
  // After the font info was read (also without fontinfo.plist): the font
  // revision from the version keys (the minor version in thousandths, or
  // its own number of digits when longer), and the vertical metrics the
  // file left out from "ascender" and "descender". Raises "Integer out of
  // range" for a major version above 32767.
  void CompleteFontInfo();
  const TKeyFontInfos& ProcessedKeys() const { return fProcessedKeys; }

  // ---- the stages (ufo_importer_stages.cpp)
  // Reads the whole UFO into the font (empty, one default master), inside
  // one update bracket of the font: format version, layers, glyph list,
  // glyph files, features.fea, anchors, kerning, background layer, font
  // info, lib. aDesignSpace: part of a designspace import (the lib's
  // skip-export list is then not applied). An abort answer between stages
  // ends it quietly, the font keeping what was read.
  void Import(bool aAutoNameGlyphs, bool aDesignSpace);
  // The outline of one .glif file (a bare path) into aElements: contours in
  // file order; components are dropped with a warning.
  void ProcessSingleGlyph(TOutlineElements& aElements, int32_t aGlyphIndex, const std::string& aFileName);
  // The names of "public.glyphOrder" of the .plist file given as the folder,
  // first first (the caller sorts the glyphs, so that the sort can be
  // undone); empty without that key. Raises "Failed to open file <path>"
  // for a file that cannot be loaded, and the readers' messages.
  std::vector<std::string> ReorderGlyphsFromFile();

  // One property list of the UFO by kind; a missing optional one is
  // skipped, a missing required one raises "Required file is missing: "
  // with its name.
  void ImportFile(TUFOPlistKind aKind);
  void ProcessDict(TUFOPlistKind aKind, pugi::xml_node aDict);
  void ProcessKey(TUFOPlistKind aKind, pugi::xml_node aKey, pugi::xml_node aValue);
  void ProcessMetaInfoKey(pugi::xml_node aKey, pugi::xml_node aValue);
  // Raises "Invalid glyph file name: %s" for a stored name whose file part
  // is not an entry of the layer's folder (".." or a link leading out).
  void ProcessContentsKey(pugi::xml_node aKey, pugi::xml_node aValue);
  // Raises "Invalid layer folder: %s" for a folder that is not one name
  // inside the UFO folder.
  void ReadLayerContents(pugi::xml_node aArray);
  void ImportGlyphs();
  void ImportBackground();
  void ImportFeatures();
  bool CompileFeatures();

  // ---- groups, kerning, lib (ufo_importer_layout.cpp)
  void BuildPositioning();
  void ImportKerning();
  void BuildAnchorFeatures();
  bool HasFeature(const char* aTag) const;
  void StripPublicPrefixes();
  void ProcessGroupsKey(pugi::xml_node aKey, pugi::xml_node aValue);
  void ProcessKerningKey(pugi::xml_node aKey, pugi::xml_node aValue);
  void ForceKerningLookup();
  void ProcessLibKey(pugi::xml_node aKey, pugi::xml_node aValue);
  // The group of that name, else the one-glyph class of the glyph of that
  // name (made when missing); null when neither exists. Answered through
  // tables made on the first call.
  TGlyphClass* KerningClass(const std::string& aName);
  // A kerning pair (aFirst from KerningClassLeft) with X advance aValue.
  void AddKerningPair(TGlyphClass* aFirst, TGlyphClass* aSecond, int32_t aValue);
  TGlyphClass* KerningClassLeft() const { return fKerningClassLeft; }
  TAbstractFeatureSetLookup* KerningLookup() const { return fKerning; }

  const TUFOGlyphMappingList& GlyphMapping() const { return fGlyphMapping; }
  int32_t UFOVersion() const { return fUFOVersion; }
  const std::string& DirNameGlyphs() const { return fDirNameGlyphs; }
  const std::string& DirNameMasks() const { return fDirNameMasks; }
  bool DesignSpace() const { return fDesignSpace; }

  TBezierCurve PreferredBezierCurve() const;
  void SetPreferredBezierCurve(TBezierCurve aValue);
  TOnCheckAbortEx OnCheckAbort;
  // False without a handler; else its answer, which Aborted keeps.
  bool CheckAbort();
  bool Aborted() const { return fAborted; }

  TFontContainer* FontContainer() const { return fFontContainer; }
  TUFOGlyphOutlines& GlyphOutlines() { return *fGlyphOutlines; }
  TUFOGlyphAnchors& GlyphAnchors() { return fGlyphAnchors; }
  bool FullImport() const { return fFullImport; }
  void SetFullImport(bool aValue) { fFullImport = aValue; }
  bool FontWasCFF() const { return fFontWasCFF; }
  // The warnings of the import so far, in the order they arose.
  const std::vector<std::string>& Warnings() const { return fWarnings; }

  // Logs the warning and keeps it in Warnings.
  void Warn(const std::string& aText);
  // " in <file>, line <n>" for a node of the document last loaded.
  std::string Location(pugi::xml_node aNode) const override;

protected:
  TFontContainer* fFontContainer;  // not owned
  std::string fFolder;
  std::unique_ptr<TUFOGlyphOutlines> fGlyphOutlines;
  TUFOGlyphAnchors fGlyphAnchors;
  bool fFullImport = false;
  bool fFontWasCFF = false;
  std::vector<std::string> fWarnings;
  TKeyFontInfos fProcessedKeys;
  int32_t fVersionMajor = 0;
  int32_t fVersionMinor = 0;
  int32_t fAscender = 0;
  int32_t fDescender = 0;
  int32_t fVheaCaretSlopeRise = 0;
  int32_t fVheaCaretSlopeRun = 0;

  TFontMaster* fMaster = nullptr;  // not owned
  TUFOGlyphMappingList fGlyphMapping;
  bool fAutoNameGlyphs = false;
  bool fDesignSpace = false;
  int32_t fUFOVersion = 0;
  std::string fDirNameGlyphs = "glyphs";
  std::string fDirNameMasks;
  TAbstractFeatureSetLookup* fKerning = nullptr;  // not owned
  TGPOSPairLookupSub* fKerningSub1 = nullptr;
  TGPOSPairLookupSub* fKerningSub2 = nullptr;
  TGlyphClass* fKerningClassLeft = nullptr;
  // Made by this import: then the "public." prefixes are stripped.
  bool fKerningMade = false;
  // Group names of the compiled feature set: groups.plist leaves them alone.
  std::unordered_map<std::string, bool> fCompiledClassNames;
  std::unordered_map<std::string, TGlyphClass*> fClassByName;
  std::unordered_map<const TGlyphContainer*, TGlyphClass*> fSingleClassByGlyph;
  bool fClassTablesBuilt = false;
  bool fAborted = false;

private:
  // Returns when aName is one path component naming an entry inside
  // aFolder (links followed); else raises aMessage with aShown.
  void CheckInsideFolder(const std::string& aFolder, const std::string& aName, const std::string& aShown,
                         const char* aMessage, pugi::xml_node aNode) const;
  // The folder of the property list being read.
  std::string fContentsFolder;
  void DoImport();

  // The document being read: its name in messages and its text, in which
  // node offsets are counted into lines.
  TXMLSourceText fSource;
};

// The largest glyph file or property list the importer reads.
constexpr uint64_t kUFOMaxFileSize = 64ull << 20;

}  // namespace vc
