/*
 * Parses text tables of code-point ranges into blocks and scripts, derives planes from the blocks,
 * and answers look-ups and tests on script tags. File and stream loading both end in
 * LoadFromLines, which replaces the earlier contents. Blocks arrive with size 0, so
 * CalculateBlockSizes has to run after loading, and FromBlocks and Extend copy the block list as
 * it stands when they are called. Script ranges are sorted at the end of loading because
 * GetScriptBlock bisects them. The three global pointers start null and must be set before use.
 */
#include "fontdata/unicode_blocks.h"

#include <algorithm>
#include <iterator>

#include "fontdata/reference_text.h"
#include "runtime/utils_serialization.h"
#include "fontdata/unicode_names.h"

namespace vc {

TUnicodeBlocks* UnicodeBlocks = nullptr;
TUnicodePlanes* UnicodePlanes = nullptr;
TUnicodeScripts* UnicodeScripts = nullptr;

namespace {

// A missing file gives no lines instead of an error, so LoadFromFile then leaves an empty table,
// not the previous contents.
std::vector<std::string> FileLinesIfExists(const std::string& aFilename) {
  if (!ReferenceFileExists(aFilename)) return {};
  return SplitLines(DecodeTextBytes(ReadFileBytes(aFilename), TDefaultTextEncoding::teAnsi));
}

// Being constexpr lets the static tag arrays below be compile-time constants.
constexpr uint32_t T(const char* aTag) { return MakeOTTag(std::string_view(aTag)); }

}  // namespace

// ---------------------------------------------------------------- blocks

TUnicodeBlocks::TUnicodeBlocks()
    : fSymbolUnicodeBlockBefore(std::make_unique<TUnicodeBlock>(0x0000, 0xEFFF, 0, "Reserved")),
      fSymbolUnicodeBlock(std::make_unique<TUnicodeBlock>(0xF000, 0xF0FF, 224, "Symbol")),
      fSymbolUnicodeBlockAfter(std::make_unique<TUnicodeBlock>(0xF100, 0xFFFF, 0, "Reserved")),
      fNonUnicodeBlock(std::make_unique<TUnicodeBlock>(0, 255, 256, "ANSI character set")),
      fPRCBlock(std::make_unique<TUnicodeBlock>(0x0000, 0xFFFF, 24068, "Simplified Chinese")),
      fBig5Block(std::make_unique<TUnicodeBlock>(0x0000, 0xFFFF, 19849, "Traditional Chinese")),
      fWansungBlock(std::make_unique<TUnicodeBlock>(0x0000, 0xFFFF, 17364, "Korean")),
      fAdobeWestern2UnicodeBlock(std::make_unique<TUnicodeBlock>(0, 244, 245, "Adobe Western 2")) {}

TUnicodeBlock* TUnicodeBlocks::Add(int32_t aStart, int32_t aEnd, int32_t aSize, const std::string& aName) {
  fItems.push_back(std::make_unique<TUnicodeBlock>(aStart, aEnd, aSize, aName));
  return fItems.back().get();
}

void TUnicodeBlocks::LoadFromFile(const std::string& aFilename) { LoadFromLines(FileLinesIfExists(aFilename)); }

void TUnicodeBlocks::LoadFromStream(TStream& aData) {
  LoadFromLines(SplitLines(DecodeTextBytes(ReadStreamBytes(aData), TDefaultTextEncoding::teAnsi)));
}

// For "0370..03FF; Greek and Coptic" the first cut takes "0370", the second "03FF", and what
// remains, trimmed, is the name. The exception handler sits inside the loop so that one bad line
// loses only itself.
void TUnicodeBlocks::LoadFromLines(const std::vector<std::string>& aLines) {
  Clear();
  for (const std::string& line : aLines) {
    try {
      std::string rest = line;
      const std::string first = CutField(rest, "..");
      if (first.empty() || first[0] == '#') continue;
      const int32_t start = HexTextToInt(first);
      const std::string last = TrimLeftText(CutField(rest, ";"));
      const int32_t end = HexTextToInt(last);
      // Negative bounds are stored as 0, whereas the script loader drops such a line. The size
      // stays 0 until CalculateBlockSizes counts the names.
      Add(start < 0 ? 0 : start, end < 0 ? 0 : end, 0, std::string(TrimView(rest)));
    } catch (const std::exception&) {
      // An unreadable line is skipped.
    }
  }
}

// Linear scan in list order: where blocks overlap the first one wins, and a code point in a gap
// gives null.
TUnicodeBlock* TUnicodeBlocks::GetUnicodeBlock(int32_t aCodePoint) const {
  for (const auto& b : fItems)
    if (b->Contains(aCodePoint)) return b.get();
  return nullptr;
}

// For symbol fonts the answer comes from the three fixed blocks and the loaded list is ignored; 0
// and values above FFFF give null. Otherwise aCurrentBlock is a hint: runs of neighbouring code
// points mostly stay in one block, which saves the scan. It may be null.
TUnicodeBlock* TUnicodeBlocks::GetUnicodeBlockByValue(int32_t aCodePoint, TUnicodeBlock* aCurrentBlock,
                                                      bool aIsSymbol) const {
  if (aIsSymbol) {
    if (aCodePoint >= 1 && aCodePoint <= 0xEFFF) return fSymbolUnicodeBlockBefore.get();
    if (aCodePoint >= 0xF000 && aCodePoint <= 0xF0FF) return fSymbolUnicodeBlock.get();
    if (aCodePoint >= 0xF100 && aCodePoint <= 0xFFFF) return fSymbolUnicodeBlockAfter.get();
    return nullptr;
  }
  if (aCurrentBlock && aCurrentBlock->Contains(aCodePoint)) return aCurrentBlock;
  return GetUnicodeBlock(aCodePoint);
}

// Counts the named characters of each block and notes its first and last names. LastChar and
// CharNameLast take whatever entry comes last, so they mark the end of the block only if
// aUnicodeNames lists its items in ascending order.
void TUnicodeBlocks::CalculateBlockSizes(const TUnicodeNames& aUnicodeNames) {
  for (const auto& b : fItems) {
    b->HasKnownUnicodeNames = true;
    b->Size = 0;
  }
  TUnicodeBlock* current = nullptr;
  for (const TUnicodeMapping& e : aUnicodeNames.Items()) {
    // Control characters are left out, so 0000..007F counts 95 characters, not 128.
    if (e.GeneralCategory == TGeneralCategory::gcControl) continue;
    current = GetUnicodeBlockByValue(e.UnicodeValue, current, false);
    if (!current) continue;
    ++current->Size;
    current->LastChar = e.UnicodeValue;
    if (current->Size == 1)
      current->CharNameFirst = e.UnicodeName;
    else
      current->CharNameLast = e.UnicodeName;
  }
  for (const auto& b : fItems) {
    // Too few entries, or one of these start codes, means the names don't describe the block, so
    // its count comes from the range. With entries only at 4E00 and 9FFF, a block starting at 4E00
    // gets 9FFF - 4E00 + 1 = 20992 instead of 2. A LastChar of 0 falls back to EndCode.
    if (b->Size < 3 || b->StartCode == 0xE000 || b->StartCode == 0xF0000 || b->StartCode == 0x100000) {
      b->HasKnownUnicodeNames = false;
      b->CharCount = (b->LastChar != 0 ? b->LastChar : b->EndCode) - b->StartCode + 1;
    } else {
      b->CharCount = b->Size;
    }
  }
}

// Copies the source and fills each gap before a block with a "Reserved" one: 0000..007F followed
// by 0100..017F gains 0080..00FF with size 128. The source must be in ascending order and must be
// another object, since Clear runs before it is read. No filler follows the last block, and only
// range, size and name are carried over.
void TUnicodeBlocks::Extend(const TUnicodeBlocks& aBlocksSource) {
  Clear();
  int32_t cursor = 0;
  for (const auto& b : aBlocksSource.fItems) {
    if (b->StartCode > cursor) Add(cursor, b->StartCode - 1, b->StartCode - cursor, "Reserved");
    Add(b->StartCode, b->EndCode, b->Size, b->BlockName);
    cursor = b->EndCode + 1;
  }
}

// ---------------------------------------------------------------- planes

void TUnicodePlanes::Clear() {
  fItems.clear();
  // Starting values that the first min and max replace; while the list is empty the minimum
  // exceeds the maximum.
  fMaxPlane = -1;
  fMinPlane = 0xFFFF;
}

// A block belongs wholly to the plane of its start code. Later blocks widen the entry, so
// 10000..1007F and 1F600..1F64F give one plane 1 entry spanning 10000..1F64F, not the full plane.
void TUnicodePlanes::FromBlocks(const TUnicodeBlocks& aBlocks) {
  Clear();
  for (int32_t i = 0; i < aBlocks.Count(); ++i) {
    const TUnicodeBlock* b = aBlocks.Get(i);
    const int32_t plane = b->StartCode >> 16;
    const int32_t index = GetPlaneIndex(plane);
    if (index < 0) {
      TUnicodePlane p;
      p.Plane = plane;
      p.StartCode = b->StartCode;
      p.EndCode = b->EndCode;
      // GetPlaneName expects a code point, hence the shift back.
      p.PlaneName = GetPlaneName(plane << 16);
      fItems.push_back(std::move(p));
      fMinPlane = std::min(fMinPlane, plane);
      fMaxPlane = std::max(fMaxPlane, plane);
    } else {
      TUnicodePlane& p = fItems[static_cast<size_t>(index)];
      p.StartCode = std::min(p.StartCode, b->StartCode);
      p.EndCode = std::max(p.EndCode, b->EndCode);
    }
  }
}

// The result is a position in fItems, which follows first appearance, and not a plane number; -1
// means the plane has no entry yet.
int32_t TUnicodePlanes::GetPlaneIndex(int32_t aPlane) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].Plane == aPlane) return static_cast<int32_t>(i);
  return -1;
}

std::string TUnicodePlanes::GetPlaneName(int32_t aCharacter) {
  const int32_t plane = aCharacter >> 16;
  switch (plane) {
    case 0: return "Basic Multilingual Plane";
    case 1: return "Supplementary Multilingual Plane";
    case 2: return "Supplementary Ideographic Plane";
    case 14: return "Supplementary Special-purpose Plane";
    case 15: return "Supplementary Private Use Area-A Plane";
    case 16: return "Supplementary Private Use Area-B Plane";
    default: return "Plane " + std::to_string(plane);
  }
}

// ---------------------------------------------------------------- scripts

void TUnicodeScripts::Clear() {
  fItems.clear();
  fScripts.clear();
}

void TUnicodeScripts::LoadFromFile(const std::string& aFilename) { LoadFromLines(FileLinesIfExists(aFilename)); }

void TUnicodeScripts::LoadFromStream(TStream& aData) {
  LoadFromLines(SplitLines(DecodeTextBytes(ReadStreamBytes(aData), TDefaultTextEncoding::teAnsi)));
}

// Accepts ranges such as "0041..005A ; Latin # comment" and single codes such as "00AA ; Latin #
// comment".
void TUnicodeScripts::LoadFromLines(const std::vector<std::string>& aLines) {
  Clear();
  for (const std::string& line : aLines) {
    try {
      std::string rest = line;
      std::string range = CutField(rest, ";");
      if (range.empty() || range[0] == '#') continue;
      const size_t dots = range.find("..");
      // Without ".." dots is npos, so substr takes the whole field and end keeps the value of
      // start.
      const std::string_view first = TrimView(std::string_view(range).substr(0, dots));
      const int32_t start = HexTextToInt(first);
      int32_t end = start;
      if (dots != std::string::npos) end = HexTextToInt(TrimView(std::string_view(range).substr(dots + 2)));
      const std::string rawName(TrimView(CutField(rest, "#")));
      // An inverted range would mislead the bisection in GetScriptBlock.
      if (start < 0 || end < start) continue;
      TUnicodeScript s;
      s.StartCode = start;
      s.EndCode = end;
      if (rawName == "Phags_Pa") {
        s.Name = "Phags-Pa";
      } else {
        s.Name = rawName;
        std::replace(s.Name.begin(), s.Name.end(), '_', ' ');
      }
      // Needs the raw name: some comparisons there, such as "Old_Persian", include the underscore
      // that s.Name has lost.
      s.Script = UnicodeScriptToTag(rawName);
      // fScripts holds each tag once, in order of first appearance in the input, as the sort below
      // touches only fItems.
      if (std::none_of(fScripts.begin(), fScripts.end(),
                       [&](const TUnicodeScriptItem& i) { return i.Script == s.Script; }))
        fScripts.push_back(TUnicodeScriptItem{s.Script});
      fItems.push_back(std::move(s));
    } catch (const std::exception&) {
      // An unreadable line is skipped.
    }
  }
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TUnicodeScript& a, const TUnicodeScript& b) { return a.StartCode < b.StartCode; });
}

// Bisects the half-open span lo to hi. This relies on fItems being sorted by start and free of
// overlaps; a code point between ranges gives null.
const TUnicodeScript* TUnicodeScripts::GetScriptBlock(int32_t aCodePoint) const {
  size_t lo = 0, hi = fItems.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const TUnicodeScript& s = fItems[mid];
    if (aCodePoint < s.StartCode)
      hi = mid;
    else if (aCodePoint > s.EndCode)
      lo = mid + 1;
    else
      return &s;
  }
  return nullptr;
}

uint32_t TUnicodeScripts::GetScript(int32_t aCodePoint) const {
  const TUnicodeScript* s = GetScriptBlock(aCodePoint);
  return s ? s->Script : cScriptValueNone;
}

// ---------------------------------------------------------------- script routines

uint32_t UnicodeScriptToTag(const std::string& aName) {
  // Underscores and case are ignored for the table search only; the fixed names further down must
  // match exactly.
  std::string key;
  for (char c : aName)
    if (c != '_') key += c;
  key = AsciiUpper(key);
  for (const TOpenTypeScriptDesc& row : OpenTypeScriptTable())
    if (AsciiUpper(row.ShortName) == key) return UpgradeIndicScriptTag(row.Script.Signature);

  // The registry now names this script Bangla; the Unicode name Bengali
  // would otherwise find no row.
  if (aName == "Bengali") return T("bng2");
  if (aName == "Common") return cScriptValueCommon;
  if (aName == "Oriya") return T("orya");
  if (aName == "Inherited") return cScriptValueInherited;
  if (aName == "Han") return T("hani");
  if (aName == "Ugaritic") return T("ugar");
  if (aName == "Cypriot") return T("cprt");
  if (aName == "Old_Persian") return T("xpeo");
  if (aName == "Kharoshthi") return T("khar");
  if (aName == "Meetei_Mayek") return T("mtei");
  if (aName == "Old_Turkic") return T("orkh");
  if (aName == "Mandaic") return T("mand");
  static const char* const kNoTag[] = {
      "Canadian_Aboriginal", "Cuneiform", "Miao", "Caucasian_Albanian", "Bassa_Vah", "Duployan", "Elbasan",
      "Grantha", "Pahawh_Hmong", "Khojki", "Linear_A", "Mahajani", "Manichaean", "Mende_Kikakui", "Modi", "Mro",
      "Old_North_Arabian", "Nabataean", "Palmyrene", "Pau_Cin_Hau", "Old_Permic", "Psalter_Pahlavi", "Siddham",
      "Khudawadi", "Tirhuta", "Warang_Citi"};
  // Separates a known script without a tag from an unknown name, which gives cScriptValueNone.
  for (const char* n : kNoTag)
    if (aName == n) return cScriptValueNoTag;
  return cScriptValueNone;
}

// Tags without a newer form come back unchanged, and so do the newer ones, so applying it twice
// does no harm.
uint32_t UpgradeIndicScriptTag(uint32_t aTag) {
  static const std::pair<uint32_t, uint32_t> kUpgrades[] = {
      {T("telu"), T("tel2")}, {T("beng"), T("bng2")}, {T("deva"), T("dev2")}, {T("gujr"), T("gjr2")},
      {T("guru"), T("gur2")}, {T("knda"), T("knd2")}, {T("mlym"), T("mlm2")}, {T("mymr"), T("mym2")},
      {T("orya"), T("ory2")}, {T("taml"), T("tml2")}};
  for (const auto& [from, to] : kUpgrades)
    if (aTag == from) return to;
  return aTag;
}

bool IsNeutralScript(uint32_t aValue) { return aValue <= 2; }

// Unlike IsNeutralScript, this excludes 0.
bool IsLatinLikeScript(uint32_t aValue) {
  return aValue == 1 || aValue == 2 || aValue == T("grek") || aValue == T("cyrl") || aValue == T("ogam") ||
         aValue == T("armn") || aValue == T("latn") || aValue == T("runr") || aValue == T("geor");
}

// The weaker value yields, in the order none, inherited, common, actual script. Common with latn
// gives latn; latn with cyrl gives mixed, and a mixed result stays mixed when further scripts are
// combined into it.
uint32_t CombineScripts(uint32_t a, uint32_t b) {
  if (a == cScriptValueNone) return b;
  if (b == cScriptValueNone) return a;
  if (a == cScriptValueInherited) return b;
  if (b == cScriptValueInherited) return a;
  if (a == cScriptValueCommon) return b;
  if (b == cScriptValueCommon) return a;
  return a == b ? a : cScriptValueMixed;
}

// The tag lists below are built at compile time: these tests run once per
// glyph added to a run.
bool IsListedComplexScript(uint32_t aTag) {
  static constexpr uint32_t kTags[] = {T("bng2"), T("tel2"), T("dev2"), T("thaa"), T("deva"), T("arab"),
                                       T("syrc"), T("beng"), T("thai"), T("hebr"), T("telu")};
  return std::find(std::begin(kTags), std::end(kTags), aTag) != std::end(kTags);
}

// Narrower than IsListedComplexScript: thaa, thai, telu and tel2 are absent.
bool IsListedComplexScript2(uint32_t aTag) {
  static constexpr uint32_t kTags[] = {T("bng2"), T("dev2"), T("deva"), T("arab"), T("syrc"), T("beng"), T("hebr")};
  return std::find(std::begin(kTags), std::end(kTags), aTag) != std::end(kTags);
}

bool IsRightToLeftScript(uint32_t aTag) {
  // Tags have four characters, so the shorter "nko " needs its trailing space to match.
  static constexpr uint32_t kTags[] = {T("nko "), T("thaa"), T("arab"), T("syrc"),
                                       T("mand"), T("adlm"), T("hebr"), T("samr")};
  return std::find(std::begin(kTags), std::end(kTags), aTag) != std::end(kTags);
}

// Filter 0 admits everything not listed as right-to-left, including neutral values; filters other
// than 0 and 1 admit every tag.
bool MatchesScriptDirection(uint32_t aTag, int32_t aFilter) {
  if (aFilter == 0) return !IsRightToLeftScript(aTag);
  if (aFilter == 1) return IsRightToLeftScript(aTag);
  return true;
}

// Groups 1 and 2 stand for the whole complex-script list; other groups need an equal tag.
bool ScriptMatchesGroup(uint32_t aTag, uint32_t aGroup) {
  if (aGroup == 1 || aGroup == 2) return IsListedComplexScript(aTag);
  return aTag == aGroup;
}

// As ScriptMatchesGroup but with the narrower list, so thai fits group 1 there and not here.
bool ScriptMatchesGroupEx(uint32_t aTag, uint32_t aGroup) {
  if (aGroup == 1 || aGroup == 2) return IsListedComplexScript2(aTag);
  return aTag == aGroup;
}

// Here groups 1 and 2 admit every tag. With aLatin a cyrl or grek group is compared as latn; aTag
// itself is not mapped.
bool ScriptMatches(uint32_t aTag, uint32_t aGroup, bool aLatin) {
  if (aGroup == 1 || aGroup == 2) return true;
  if (aLatin && (aGroup == T("cyrl") || aGroup == T("grek"))) aGroup = T("latn");
  return aTag == aGroup;
}

}  // namespace vc
