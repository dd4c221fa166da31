#pragma once
// Composite recipes: how a composite glyph (A with acute) is assembled from
// other glyphs of the font. A recipe lists its members (the component glyphs,
// found by code point or glyph name), where each is placed, how members are
// aligned to each other and how the composite's side bearings and advance
// width are set. The recipe model only holds data; the complete-composites
// command and the anchor-based composer apply it.
//
// Two program-wide recipe sets are built on the model:
// - TCommonComposites: the recipes of the recipe file "CompositeData.xml"
//   (folder "Composites" of the settings folder, else of the program);
// - TAnchorComposites: base letters with their combining marks, generated
//   from the Unicode character database at first use.
// Both are filled once, when first asked for, and only read afterwards, so
// several threads may read them without a lock. Callers that need to write
// the scratch results of a member (GlyphIndex, CodePointWhere) work on a copy
// of the recipe (recipes, members and rules copy by value).
//
// The recipe file is XML: a root "Data" with "Composites" groups of
// "Composite" recipes (element names compared ignoring case); see
// LoadFromFile and SaveToFile.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/oop_patterns_singleton.h"
#include "runtime/utils_exceptions.h"

namespace pugi {
class xml_node;
}

namespace vc {

class TUnicodeNames;
class TUnicodeScripts;
class TUnicodeBlocks;
class TGlyphNames;

enum class TAlignmentMemberType : uint8_t { amtNone, amtCompositeGlyphMember };
enum class TAlignmentOffsetType : uint8_t { aotNone, aotValue, aotPercentage, aotEm };
enum class TAlignmentPosition : uint8_t {
  apNone, apLeft, apRight, apCenter, apTop, apBottom, apMiddle, apBaseLine, apxHeight, apCapHeight,
  apWinAscent, apWinDescent, apTypoAscender, apTypoDescender
};

// The file word of a position ("BaseLine" for apBaseLine); empty for apNone.
std::string AlignmentPositionToStr(TAlignmentPosition aPosition);
// The position of a file word (ignoring case; "0" is apBaseLine); false for
// any other word.
bool TryStrToAlignmentPosition(const std::string& aWord, TAlignmentPosition& aPosition);

class TCommonCompositesInstance;

// One member (component) of a recipe.
class TCommonCompositeMember : public TObjectEx {
public:
  TCommonCompositeMember() = default;
  TCommonCompositeMember(const TCommonCompositeMember& aOther);
  TCommonCompositeMember& operator=(const TCommonCompositeMember& aOther);

  std::string GetName() const { return "Member"; }

  // The code points by which the member glyph is looked up, in order of
  // preference.
  void AddGlyphMapping(int32_t aCodePoint) { fCodePoints.push_back(aCodePoint); }
  int32_t GlyphMappingCount() const { return static_cast<int32_t>(fCodePoints.size()); }
  // Raises EListError for an index outside the list.
  int32_t GetGlyphMappings(int32_t aIndex) const;
  // The first glyph mapping; -1 without any.
  int32_t FirstCodePoint() const { return fCodePoints.empty() ? -1 : fCodePoints.front(); }

  // Glyph names tried when no code point finds a glyph, in order of preference.
  std::vector<std::string>& GlyphNames() { return fGlyphNames; }
  const std::vector<std::string>& GlyphNames() const { return fGlyphNames; }

  // The code point that stands for the member: the first glyph mapping, else
  // the code point of the first glyph name (cut before its first ".") that the
  // program's glyph-name list knows; -1 when none. Computed on the first call
  // and kept: later changes of mappings or names do not change it.
  int32_t MasterCodePoint() const;
  // MasterCodePoint with an explicit glyph-name list (nullptr: names find nothing).
  int32_t MasterCodePoint(const TGlyphNames* aGlyphNames) const;

  bool UseMetrics() const { return FUseMetrics; }
  void SetUseMetrics(bool aValue) { FUseMetrics = aValue; }
  double XScale() const { return FXScale; }
  void SetXScale(double aValue) { FXScale = aValue; }
  double YScale() const { return FYScale; }
  void SetYScale(double aValue) { FYScale = aValue; }
  // Offsets in units of a 2048-unit em.
  int16_t XPos() const { return FXPos; }
  void SetXPos(int16_t aValue) { FXPos = aValue; }
  int16_t YPos() const { return FYPos; }
  void SetYPos(int16_t aValue) { FYPos = aValue; }
  // Scratch results of the applying command: the glyph the member resolved to
  // and the code point through which it was found (-1: by name or not found).
  int32_t GlyphIndex() const { return fGlyphIndex; }
  void SetGlyphIndex(int32_t aValue) { fGlyphIndex = aValue; }
  int32_t CodePointWhere() const { return fCodePoint; }
  void SetCodePointWhere(int32_t aValue) { fCodePoint = aValue; }
  bool InheritRSB() const { return FInheritRSB; }
  void SetInheritRSB(bool aValue) { FInheritRSB = aValue; }
  bool InheritLSB() const { return FInheritLSB; }
  void SetInheritLSB(bool aValue) { FInheritLSB = aValue; }
  const std::string& ObjectId() const { return FObjectId; }
  void SetObjectId(const std::string& aValue) { FObjectId = aValue; }
  // Placement mode: "Auto", "Next" (ignoring case) or anything else for the
  // plain offset.
  const std::string& Pos() const { return FPos; }
  void SetPos(const std::string& aValue) { FPos = aValue; }
  bool AutoPos() const;
  bool NextPos() const;
  bool TreatAsLowercase() const { return FTreatAsLowercase; }
  void SetTreatAsLowercase(bool aValue) { FTreatAsLowercase = aValue; }
  bool TreatAsUppercase() const { return FTreatAsUppercase; }
  void SetTreatAsUppercase(bool aValue) { FTreatAsUppercase = aValue; }
  // Id of the member this one is placed relative to; empty for none.
  const std::string& Base() const { return FBase; }
  void SetBase(const std::string& aValue) { FBase = aValue; }

  // Reads the children of a "Member" element; raises on an unknown child or
  // a value that does not fit its field.
  void ReadXMLProperties(const pugi::xml_node& aRoot);
  // Appends the member's elements (eight spaces deep) to a recipe file's text.
  void AddToXMLString(std::string& aText) const;

private:
  std::vector<int32_t> fCodePoints;
  std::vector<std::string> fGlyphNames;
  bool FUseMetrics = false;
  double FXScale = 1;
  double FYScale = 1;
  int16_t FXPos = 0;
  int16_t FYPos = 0;
  int32_t fGlyphIndex = -1;
  int32_t fCodePoint = -1;
  bool FInheritRSB = false;
  bool FInheritLSB = false;
  std::string FObjectId;
  std::string FPos;
  bool FTreatAsLowercase = false;
  bool FTreatAsUppercase = false;
  std::string FBase;
  // -2 until computed; every thread computes the same value.
  mutable std::atomic<int32_t> fMasterCodePoint{-2};
};

// An alignment rule: moves the Dest member along the rule's axis so that its
// reference meets the Source reference.
class TCommonCompositeAlign : public TObjectEx {
public:
  virtual ~TCommonCompositeAlign() = default;
  virtual std::string GetName() const = 0;
  virtual std::unique_ptr<TCommonCompositeAlign> Clone() const = 0;

  double SourceOffset = 0;
  TAlignmentMemberType SourceMemberType = TAlignmentMemberType::amtNone;
  TAlignmentOffsetType SourceOffsetType = TAlignmentOffsetType::aotNone;
  TAlignmentPosition SourcePosition = TAlignmentPosition::apNone;
  std::string SourceMember;
  double DestOffset = 0;
  TAlignmentMemberType DestMemberType = TAlignmentMemberType::amtNone;
  TAlignmentOffsetType DestOffsetType = TAlignmentOffsetType::aotNone;
  TAlignmentPosition DestPosition = TAlignmentPosition::apNone;
  std::string DestMember;

  // Reads the "Source" and "Dest" children of the rule's element.
  void ReadXMLProperties(const pugi::xml_node& aRoot);
  void ReadSourceXMLProperties(const pugi::xml_node& aRoot);
  void ReadDestXMLProperties(const pugi::xml_node& aRoot);
  // Appends the rule's element (six spaces deep) to a recipe file's text.
  void AddToXMLString(std::string& aText) const;
};

class TCommonCompositeAlignHorizontal final : public TCommonCompositeAlign {
public:
  std::string GetName() const override { return "AlignHorizontal"; }
  std::unique_ptr<TCommonCompositeAlign> Clone() const override {
    return std::make_unique<TCommonCompositeAlignHorizontal>(*this);
  }
};

class TCommonCompositeAlignVertical final : public TCommonCompositeAlign {
public:
  std::string GetName() const override { return "AlignVertical"; }
  std::unique_ptr<TCommonCompositeAlign> Clone() const override {
    return std::make_unique<TCommonCompositeAlignVertical>(*this);
  }
};

// One recipe.
class TCommonComposite : public TObjectEx {
public:
  explicit TCommonComposite(TCommonCompositesInstance* aParent) : fParent(aParent) {}
  // A copy has the same parent and copies of the members and rules.
  TCommonComposite(const TCommonComposite& aOther);
  TCommonComposite& operator=(const TCommonComposite& aOther);

  std::string GetName() const { return "Composite"; }
  TCommonCompositesInstance* Parent() const { return fParent; }

  // Members (owned).
  void Add(std::unique_ptr<TCommonCompositeMember> aValue);
  // Removes and frees a member of this recipe; nothing for another one.
  void Remove(const TCommonCompositeMember* aValue);
  // Frees the members only.
  void Clear() { TheCommonCompositeMemberList.clear(); }
  int32_t Count() const { return static_cast<int32_t>(TheCommonCompositeMemberList.size()); }
  // Raises EListError for an index outside the list.
  TCommonCompositeMember* Get(int32_t aIndex) const;

  // Alignment rules (owned).
  void AddAlignment(std::unique_ptr<TCommonCompositeAlign> aValue);
  int32_t AlignmentCount() const { return static_cast<int32_t>(TheCommonCompositeAlignmentList.size()); }
  TCommonCompositeAlign* GetAlignmentItem(int32_t aIndex) const;

  // The index of the last member whose id equals the trimmed id, ignoring
  // case; -1 for an empty id or when none matches.
  int32_t GetMemberCompositeGlyphMemberIndex(const std::string& aMemberId) const;

  // Appends the members of a base letter and its mark: the base decomposed
  // recursively (innermost base first, its marks from the inside out), with
  // the substitutions of dotless i and j under marks above and of comma
  // accents for caron and cedilla. aNames gives decompositions and combining
  // classes (nullptr: nothing decomposes and i and j stay dotted).
  void AddMembersFromUnicodeMapping(int32_t aCodePointBase, int32_t aCodePointMark, const TUnicodeNames* aNames);
  void AddMembersFromUnicodeMapping(int32_t aCodePointBase, int32_t aCodePointMark);

  // Reads the children of a "Composite" element; raises on an unknown child
  // or a value that does not fit its field (the recipe is then incomplete).
  void ReadXMLProperties(const pugi::xml_node& aRoot);
  // Appends the recipe (four spaces deep) to a recipe file's text.
  void AddToXMLString(std::string& aText) const;
  // The display name written beside the recipe: the standard glyph name of
  // the code point, else one made from its Unicode name; GlyphName without
  // a code point.
  std::string FriendlyName() const;

  int32_t CodePoint() const { return fCodePoint; }
  void SetCodePoint(int32_t aValue) { fCodePoint = aValue; }
  const std::string& GlyphName() const { return fGlyphName; }
  void SetGlyphName(const std::string& aValue) { fGlyphName = aValue; }
  // Code points of the glyphs whose bearings or width the composite takes;
  // -1 for none.
  int32_t InheritLSB() const { return FInheritLSB; }
  void SetInheritLSB(int32_t aValue) { FInheritLSB = aValue; }
  int32_t InheritRSB() const { return FInheritRSB; }
  void SetInheritRSB(int32_t aValue) { FInheritRSB = aValue; }
  int32_t InheritSB() const { return FInheritSB; }
  void SetInheritSB(int32_t aValue) { FInheritSB = aValue; }
  int32_t InheritAW() const { return FInheritAW; }
  void SetInheritAW(int32_t aValue) { FInheritAW = aValue; }
  // Fixed values (2048-unit em), used where their Set flag is true.
  int32_t LSB() const { return FLSB; }
  void SetLSB(int32_t aValue) { FLSB = aValue; FSetLSB = true; }
  int32_t RSB() const { return FRSB; }
  void SetRSB(int32_t aValue) { FRSB = aValue; FSetRSB = true; }
  int32_t SB() const { return FSB; }
  void SetSB(int32_t aValue) { FSB = aValue; FSetSB = true; }
  int32_t AdvanceWidth() const { return FAdvanceWidth; }
  void SetAdvanceWidth(int32_t aValue) { FAdvanceWidth = aValue; FSetAdvanceWidth = true; }
  bool HasLSB() const { return FSetLSB; }
  bool HasRSB() const { return FSetRSB; }
  bool HasSB() const { return FSetSB; }
  bool HasAdvanceWidth() const { return FSetAdvanceWidth; }
  bool SwapSB() const { return FSwapSB; }
  void SetSwapSB(bool aValue) { FSwapSB = aValue; }
  // Glyph names used instead of the inherit code points when those are negative.
  const std::string& InheritFromGlyphLSB() const { return FInheritFromGlyphLSB; }
  void SetInheritFromGlyphLSB(const std::string& aValue) { FInheritFromGlyphLSB = aValue; }
  const std::string& InheritFromGlyphRSB() const { return FInheritFromGlyphRSB; }
  void SetInheritFromGlyphRSB(const std::string& aValue) { FInheritFromGlyphRSB = aValue; }
  const std::string& InheritFromGlyphSB() const { return FInheritFromGlyphSB; }
  void SetInheritFromGlyphSB(const std::string& aValue) { FInheritFromGlyphSB = aValue; }
  const std::string& InheritFromGlyphAW() const { return FInheritFromGlyphAW; }
  void SetInheritFromGlyphAW(const std::string& aValue) { FInheritFromGlyphAW = aValue; }

private:
  TCommonCompositesInstance* fParent;
  std::vector<std::unique_ptr<TCommonCompositeMember>> TheCommonCompositeMemberList;
  std::vector<std::unique_ptr<TCommonCompositeAlign>> TheCommonCompositeAlignmentList;
  int32_t fCodePoint = -1;
  std::string fGlyphName;
  int32_t FInheritLSB = -1;
  int32_t FInheritRSB = -1;
  int32_t FInheritSB = -1;
  int32_t FInheritAW = -1;
  int32_t FLSB = 0;
  int32_t FRSB = 0;
  int32_t FSB = 0;
  int32_t FAdvanceWidth = 0;
  bool FSetLSB = false;
  bool FSetRSB = false;
  bool FSetAdvanceWidth = false;
  bool FSetSB = false;
  bool FSwapSB = false;
  std::string FInheritFromGlyphRSB;
  std::string FInheritFromGlyphSB;
  std::string FInheritFromGlyphLSB;
  std::string FInheritFromGlyphAW;
};

// A list of recipes (owned).
class TCommonCompositesInstance : public TObjectEx {
public:
  TCommonCompositesInstance() = default;
  TCommonCompositesInstance(const TCommonCompositesInstance&) = delete;
  TCommonCompositesInstance& operator=(const TCommonCompositesInstance&) = delete;
  virtual ~TCommonCompositesInstance() = default;

  void Add(std::unique_ptr<TCommonComposite> aValue);
  // Removes and frees a recipe of this list; nothing for another one.
  void Remove(const TCommonComposite* aValue);
  void Clear() { TheCommonCompositesList.clear(); }
  int32_t Count() const { return static_cast<int32_t>(TheCommonCompositesList.size()); }
  // Raises EListError for an index outside the list.
  TCommonComposite* Get(int32_t aIndex) const;

  // The last recipe with the code point; nullptr for a negative code point
  // or when none has it.
  const TCommonComposite* GetByGlyphCodePoint(int32_t aCodePoint) const;
  // The last recipe with exactly this glyph name (case-sensitive); nullptr
  // for an empty name or when none has it.
  const TCommonComposite* GetByGlyphName(const std::string& aGlyphName) const;

  // Appends the recipes of a recipe file (the list is not cleared first).
  // Raises EReadException when the file cannot be read or is not well-formed
  // XML; raises on an unknown element inside a recipe or a value that does
  // not fit its field, keeping the recipes read before it. A root element
  // other than "Data" (ignoring case) reads nothing and raises nothing.
  void LoadFromFile(const std::string& aFileName);
  // Writes the list as a recipe file in ISO-8859-1 bytes (characters beyond
  // it as character references), atomically; raises EWriteException when the
  // file cannot be written.
  void SaveToFile(const std::string& aFileName) const;
  // The text SaveToFile writes, as UTF-8.
  std::string SaveToXMLString() const;
  // Mapped recipes first by code point, then the named ones by the part of
  // the name after its first "." and then by the trimmed part before it.
  // Equal recipes keep their order.
  void SortComposites();

private:
  std::vector<std::unique_ptr<TCommonComposite>> TheCommonCompositesList;
};

// The recipes of the recipe file.
class TCommonCompositesInstance1 : public TCommonCompositesInstance {
public:
  // Reads "CompositeData.xml" of the folder "Composites" (settings folder,
  // program folder, installed data folder) when one exists. A damaged file
  // leaves the recipes read before the damage; the message is kept in
  // LoadError.
  TCommonCompositesInstance1();
  // Reads the given file (empty: none) the same way.
  explicit TCommonCompositesInstance1(const std::string& aFileName);
  const std::string& LoadError() const { return fLoadError; }

private:
  void LoadQuietly(const std::string& aFileName);
  std::string fLoadError;
};

// The anchor-based recipes made from the Unicode character database.
class TCommonCompositesInstance2 : public TCommonCompositesInstance {
public:
  // From the program-wide Unicode database and script list.
  TCommonCompositesInstance2();
  // From the given database and script list (either may be nullptr).
  TCommonCompositesInstance2(const TUnicodeNames* aNames, const TUnicodeScripts* aScripts);

  // Replaces the list with a recipe per character below U+2000 whose
  // decomposition is a base (not a space) and a combining diacritical mark,
  // kept when the base is Latin or Cyrillic.
  void AddDecomposedCharacters();
  // The recipes no decomposition gives (Ø, ø, ẚ and five dotless names).
  void AddExtraComposites();

private:
  void Build();
  const TUnicodeNames* fNames;
  const TUnicodeScripts* fScripts;
};

using TCommonComposites = TSingleton<TCommonCompositesInstance1>;
using TAnchorComposites = TSingleton<TCommonCompositesInstance2>;

}  // namespace vc
