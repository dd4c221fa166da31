#pragma once
// Unicode blocks ("Blocks.txt"), planes (derived from the blocks) and scripts
// ("Scripts.txt"), with the script-value predicates of the shaping engine.
//
// Script values are OpenType tags as numbers (MakeOTTag, first character in
// the high byte) or one of the special values of opentype_script_tags.h:
// 0 no script, 1 Common, 2 Inherited, 4 a script without a tag of its own,
// 8 mixed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/opentype_script_tags.h"

namespace vc {

class TStream;
class TUnicodeNames;

class TUnicodeBlock {
public:
  TUnicodeBlock() = default;
  TUnicodeBlock(int32_t aStart, int32_t aEnd, int32_t aSize, std::string aName)
      : StartCode(aStart), EndCode(aEnd), BlockName(std::move(aName)), Size(aSize) {}

  std::string CharNameFirst;
  std::string CharNameLast;
  int32_t StartCode = 0;
  int32_t EndCode = 0;
  int32_t LastChar = 0;
  std::string BlockName;
  int32_t Size = 0;
  int32_t CharCount = 0;
  bool HasKnownUnicodeNames = false;

  // EndCode - StartCode + 1; 1 when EndCode is below StartCode.
  int32_t BlockSize() const { return EndCode < StartCode ? 1 : EndCode - StartCode + 1; }
  bool Contains(int32_t aCodePoint) const { return aCodePoint >= StartCode && aCodePoint <= EndCode; }
};

class TUnicodeBlocks {
public:
  TUnicodeBlocks();

  void Clear() { fItems.clear(); }
  // Loads the file's lines when it exists (else clears the list).
  void LoadFromFile(const std::string& aFilename);
  void LoadFromStream(TStream& aData);
  void LoadFromLines(const std::vector<std::string>& aLines);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TUnicodeBlock* Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)).get(); }
  TUnicodeBlock* Add(int32_t aStart, int32_t aEnd, int32_t aSize, const std::string& aName);

  // The first block holding the code point, or nullptr.
  TUnicodeBlock* GetUnicodeBlock(int32_t aCodePoint) const;
  // In symbol mode one of the three symbol pseudo-blocks; else aCurrentBlock
  // when it holds the code point, else GetUnicodeBlock.
  TUnicodeBlock* GetUnicodeBlockByValue(int32_t aCodePoint, TUnicodeBlock* aCurrentBlock, bool aIsSymbol) const;
  // Counts the named characters of every block.
  void CalculateBlockSizes(const TUnicodeNames& aUnicodeNames);
  // Makes this list a gap-free copy of aBlocksSource ("Reserved" blocks fill
  // the gaps).
  void Extend(const TUnicodeBlocks& aBlocksSource);

  TUnicodeBlock* SymbolUnicodeBlockBefore() const { return fSymbolUnicodeBlockBefore.get(); }
  TUnicodeBlock* SymbolUnicodeBlock() const { return fSymbolUnicodeBlock.get(); }
  TUnicodeBlock* SymbolUnicodeBlockAfter() const { return fSymbolUnicodeBlockAfter.get(); }
  TUnicodeBlock* NonUnicodeBlock() const { return fNonUnicodeBlock.get(); }
  TUnicodeBlock* PRCBlock() const { return fPRCBlock.get(); }
  TUnicodeBlock* Big5Block() const { return fBig5Block.get(); }
  TUnicodeBlock* WansungBlock() const { return fWansungBlock.get(); }
  TUnicodeBlock* AdobeWestern2UnicodeBlock() const { return fAdobeWestern2UnicodeBlock.get(); }

private:
  std::vector<std::unique_ptr<TUnicodeBlock>> fItems;
  std::unique_ptr<TUnicodeBlock> fSymbolUnicodeBlockBefore, fSymbolUnicodeBlock, fSymbolUnicodeBlockAfter,
      fNonUnicodeBlock, fPRCBlock, fBig5Block, fWansungBlock, fAdobeWestern2UnicodeBlock;
};

class TUnicodePlane {
public:
  int32_t Plane = 0;
  int32_t StartCode = 0;
  int32_t EndCode = 0;
  std::string PlaneName;
};

class TUnicodePlanes {
public:
  void Clear();
  void FromBlocks(const TUnicodeBlocks& aBlocks);
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TUnicodePlane& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  int32_t GetPlaneIndex(int32_t aPlane) const;
  bool PlaneExists(int32_t aPlane) const { return GetPlaneIndex(aPlane) >= 0; }
  static std::string GetPlaneName(int32_t aCharacter);
  int32_t MaxPlane() const { return fMaxPlane; }
  int32_t MinPlane() const { return fMinPlane; }

private:
  std::vector<TUnicodePlane> fItems;
  int32_t fMaxPlane = -1;
  int32_t fMinPlane = 0xFFFF;
};

class TUnicodeScript {
public:
  int32_t StartCode = 0;
  int32_t EndCode = 0;
  std::string Name;
  uint32_t Script = 0;
};

class TUnicodeScriptItem {
public:
  uint32_t Script = 0;
};

class TUnicodeScripts {
public:
  void Clear();
  void LoadFromFile(const std::string& aFilename);
  void LoadFromStream(TStream& aData);
  void LoadFromLines(const std::vector<std::string>& aLines);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TUnicodeScript& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  // The distinct script values in order of first occurrence.
  const std::vector<TUnicodeScriptItem>& Scripts() const { return fScripts; }

  // The range holding the code point (binary search), or nullptr.
  const TUnicodeScript* GetScriptBlock(int32_t aCodePoint) const;
  // Its script value, 0 when none.
  uint32_t GetScript(int32_t aCodePoint) const;

private:
  std::vector<TUnicodeScript> fItems;
  std::vector<TUnicodeScriptItem> fScripts;
};

// The program-wide lists; owned by the reference data module.
extern TUnicodeBlocks* UnicodeBlocks;
extern TUnicodePlanes* UnicodePlanes;
extern TUnicodeScripts* UnicodeScripts;

// The script value of a "Scripts.txt" script name.
uint32_t UnicodeScriptToTag(const std::string& aName);
// The version-2 tag of an Indic script (deva -> dev2); others unchanged.
uint32_t UpgradeIndicScriptTag(uint32_t aTag);
bool IsNeutralScript(uint32_t aValue);
bool IsLatinLikeScript(uint32_t aValue);
uint32_t CombineScripts(uint32_t a, uint32_t b);
bool IsListedComplexScript(uint32_t aTag);
bool IsListedComplexScript2(uint32_t aTag);
bool IsRightToLeftScript(uint32_t aTag);
// Filter 0: scripts that are not right-to-left; 1: right-to-left; else all.
bool MatchesScriptDirection(uint32_t aTag, int32_t aFilter);
bool ScriptMatchesGroup(uint32_t aTag, uint32_t aGroup);
bool ScriptMatchesGroupEx(uint32_t aTag, uint32_t aGroup);
bool ScriptMatches(uint32_t aTag, uint32_t aGroup, bool aLatin);

}  // namespace vc
