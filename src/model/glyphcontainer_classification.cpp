// What a glyph's code points, name and components say about it: its
// OpenType class from composites, mark tests, its script and its production
// name.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fontdata/glyph_names.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/glyphcontainer.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace vc {

namespace {

// Returns null both when the name table is not loaded and when the table gives nothing. The
// callers here read null as an unassigned code point or as not being a mark.
const TUnicodeMapping* CodePointInfo(int32_t aCodePoint) {
  return UnicodeNames ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

bool IsLetterCategory(TGeneralCategory aCategory) {
  switch (aCategory) {
    case TGeneralCategory::gcUppercaseLetter:
    case TGeneralCategory::gcLowercaseLetter:
    case TGeneralCategory::gcTitlecaseLetter:
    case TGeneralCategory::gcModifierLetter:
    case TGeneralCategory::gcOtherLetter:
      return true;
    default:
      return false;
  }
}

// Returns 0 for a missing script table and for the -1 that stands for no code point. GetScriptEnum
// takes 0 as the sign to go on to the glyph's name.
uint32_t ScriptOf(int32_t aCodePoint) {
  return (UnicodeScripts && aCodePoint >= 0) ? UnicodeScripts->GetScript(aCodePoint) : 0;
}

// A Unicode scalar value outside the BMP's Private Use Area.
bool IsReleaseCodePoint(int32_t aCodePoint) {
  return IsUnicodeScalar(aCodePoint) && !(aCodePoint >= 0xE000 && aCodePoint <= 0xF8FF);
}

// Four digits are a minimum, not a limit: 0x41 gives 0041 and 0x1F600 gives 1F600. An unsigned
// 32-bit value needs at most eight digits, so the buffer has room to spare.
std::string Hex(int32_t aValue) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(aValue));
  return digits;
}

// The glyphs the main outline's components place, in element order (null
// for a component without a linked glyph of this model).
std::vector<TGlyphContainer*> ComponentGlyphs(const TGlyphContainer& aGlyph) {
  // Paths are skipped, so an index into the result counts components, not elements. Null entries
  // are kept because the callers depend on the position, above all on which component comes first.
  std::vector<TGlyphContainer*> result;
  const TOutlineBase* outline = aGlyph.MainOutline();
  if (!outline) return result;
  const TOutlineElements& elements = outline->Elements();
  for (int32_t k = 0; k < elements.Count(); ++k)
    if (const TOutlineComponent* component = elements[k]->AsComponent())
      result.push_back(dynamic_cast<TGlyphContainer*>(component->Component().GetGlyph()));
  return result;
}

TGlyphContainer* FindGlyph(TFontContainer* aFont, const std::string& aName) {
  TGlyphContainer* glyph = nullptr;
  // GlyphByName's return value decides; the out parameter is passed on only after a successful
  // lookup.
  if (aFont && !aName.empty() && aFont->GlyphByName(aName, glyph)) return glyph;
  return nullptr;
}

// A block that scripts share with the glyphs of aScript, for UsedWithScript.
struct TSharedBlock {
  // A four-character OpenType tag, padded with a space where the script's tag is shorter, as in
  // "nko ".
  const char* Script;
  // Both ends belong to the block.
  int32_t First, Last;
};
constexpr TSharedBlock kSharedBlocks[] = {
    {"latn", 0x0300, 0x036F}, {"latn", 0x1AB0, 0x1AFF}, {"grek", 0x0300, 0x036F}, {"grek", 0x1AB0, 0x1AFF},
    {"cyrl", 0x0300, 0x036F}, {"cyrl", 0x1AB0, 0x1AFF}, {"cyrl", 0x0400, 0x052F}, {"hebr", 0x0590, 0x05FF},
    {"arab", 0x0600, 0x06FF}, {"syrc", 0x0700, 0x074F}, {"thaa", 0x0780, 0x07BF}, {"nko ", 0x07C0, 0x07FF},
    {"samr", 0x0800, 0x083F},
};

}  // namespace

// Classifies by general category first and by bidi class after that. The order matters: a
// nonspacing mark must be caught before the later tests can make it a base. A digit 5 is no letter
// but has the class European number, so it is a base. A space has neither and stays unassigned,
// which lets InitOTTypeCalc go on to the name.
TGlyphOpenTypeType TGlyphContainer::OTTypeOfCodePoint(int32_t aCodePoint) {
  const TUnicodeMapping* info = CodePointInfo(aCodePoint);
  if (!info) return TGlyphOpenTypeType::gotUnassigned;
  if (info->GeneralCategory == TGeneralCategory::gcNonspacingMark) return TGlyphOpenTypeType::gotMark;
  if (IsLetterCategory(info->GeneralCategory)) return TGlyphOpenTypeType::gotBase;
  switch (info->BidiClass) {
    case TBidiClass::bcLeftToRight:
    case TBidiClass::bcRightToLeft:
    case TBidiClass::bcArabicLetter:
    case TBidiClass::bcEuropeanNumber:
    case TBidiClass::bcArabicNumber:
      return TGlyphOpenTypeType::gotBase;
    default:
      return TGlyphOpenTypeType::gotUnassigned;
  }
}

namespace {

constexpr int32_t kMaxDecompositionDepth = 16;
// Counts of crafted data stop here (real ligatures count a few components).
constexpr int32_t kMaxComponentCount = 0xFFFF;

// The walk over one code point's decompositions. Results are kept per code
// point, so data listing the same code point many times is visited once; a
// code point met again on its own path (a loop in damaged data) counts as
// unassigned.
struct TDecompositionWalk {
  using TResult = TGlyphContainer::TDecompositionType;
  // The code points whose decomposition is being added up right now, outermost first.
  std::vector<int32_t> Path;
  // Finished results of code points that have a decomposition. Marks, plain letters and unassigned
  // code points are answered directly and not stored.
  std::vector<std::pair<int32_t, TResult>> Known;

  // Adds up the base letters a code point decomposes into. With the mappings f and i, U+FB01 gets
  // 1 + 1 = 2 and becomes a ligature of two. With the mappings e and U+0301, U+00E9 gets 1 + 0 = 1
  // and stays a base, because a mark adds nothing.
  TResult Type(int32_t aCodePoint) {
    for (const auto& [cp, result] : Known)
      if (cp == aCodePoint) return result;
    // The size is tested before the new code point is pushed, so the path can hold up to 17
    // entries. Returning here leaves Known untouched, as the answer holds for this path and not
    // for the code point in general.
    if (static_cast<int32_t>(Path.size()) > kMaxDecompositionDepth ||
        std::find(Path.begin(), Path.end(), aCodePoint) != Path.end())
      return {};
    const TUnicodeMapping* info = CodePointInfo(aCodePoint);
    if (!info) return {};
    if (info->GeneralCategory == TGeneralCategory::gcNonspacingMark) return TResult{TGlyphOpenTypeType::gotMark, 0};
    if (!IsLetterCategory(info->GeneralCategory)) return {};
    // A first mapping up to 32, the space included, counts as no decomposition: the letter stands
    // for itself.
    if (info->DecompositionMapping1 <= 32) return TResult{TGlyphOpenTypeType::gotBase, 1};
    Path.push_back(aCodePoint);
    int32_t sum = 0;
    for (const int32_t part : {info->DecompositionMapping1, info->DecompositionMapping2,
                               info->DecompositionMapping3, info->DecompositionMapping4}) {
      if (part <= 0) continue;
      const TResult calc = Type(part);
      // Nested ligatures bring in their whole count. Both operands are at most kMaxComponentCount,
      // so the addition cannot overflow before std::min caps it.
      if (calc.Type == TGlyphOpenTypeType::gotBase || calc.Type == TGlyphOpenTypeType::gotLigature)
        sum = std::min(sum + calc.Count, kMaxComponentCount);
    }
    // Must come off before the next sibling is examined, or a code point used twice side by side
    // would be mistaken for a loop.
    Path.pop_back();
    const TResult result =
        sum >= 2 ? TResult{TGlyphOpenTypeType::gotLigature, sum} : TResult{TGlyphOpenTypeType::gotBase, 1};
    Known.emplace_back(aCodePoint, result);
    return result;
  }
};

}  // namespace

TGlyphContainer::TDecompositionType TGlyphContainer::OTTypeOfDecomposition(int32_t aCodePoint) {
  TDecompositionWalk walk;
  return walk.Type(aCodePoint);
}

// Works through ever weaker evidence until one gives a type: the glyph's own code point, the glyph
// its name derives from, the first part of a ligature name, and mark anchors. From other glyphs it
// takes fOTTypeCalc as it stands at that moment and does not calculate it, so the result depends
// on those glyphs having been calculated before.
void TGlyphContainer::InitOTTypeCalc(bool aRecalcOTType) {
  // The count is reset even when the caller wants the calculated type left alone.
  fLigaCompCountCalc = 0;
  if (!aRecalcOTType) return;
  using GOT = TGlyphOpenTypeType;
  GOT type = OTTypeOfCodePoint(FirstCodePoint());
  if (type == GOT::gotUnassigned) {
    // A glyph named a.sc, for instance, takes over the type of the glyph a, if the font has one.
    const TComplexGlyphName name(Name());
    if (!name.SuffixList().empty())
      if (TGlyphContainer* base = FindGlyph(fFontContainer, name.GlyphNameWithoutSuffix()); base && base != this)
        type = base->fOTTypeCalc;
    // For f_i the glyph f decides. The part is looked up without its suffix first and then as it
    // is written.
    if (type == GOT::gotUnassigned && !name.Ligatures().empty()) {
      TGlyphContainer* part = FindGlyph(fFontContainer, name.LigatureWithoutSuffix(0));
      if (!part) part = FindGlyph(fFontContainer, name.Ligatures()[0]);
      if (part && part != this) type = part->fOTTypeCalc;
    }
  }
  // Anchors count for unmapped glyphs alone; a mapped glyph that got no type above stays
  // unassigned.
  if (type == GOT::gotUnassigned && !IsMapped() && fFontContainer &&
      fFontContainer->FeatureSet().Anchors().GlyphHasMarkAnchors(this))
    type = GOT::gotMark;
  fOTTypeCalc = type;
}

// A type set to base, ligature or mark outranks everything else. Next comes the code point, and
// after that the first part of a name that has at least two parts. Unlike InitOTTypeCalc this asks
// the part glyph afresh through a recursive call and stores nothing.
TGlyphOpenTypeType TGlyphContainer::OTTypeComplex() const {
  if (fOTType == TGlyphOpenTypeType::gotBase || fOTType == TGlyphOpenTypeType::gotLigature ||
      fOTType == TGlyphOpenTypeType::gotMark)
    return fOTType;
  TGlyphOpenTypeType result = OTTypeOfCodePoint(FirstCodePoint());
  if (result != TGlyphOpenTypeType::gotUnassigned) return result;
  const TComplexGlyphName name(Name());
  if (name.Ligatures().size() <= 1) return result;
  // Each part glyph is asked only when it is not this glyph, so names that
  // name themselves end here.
  if (TGlyphContainer* part = FindGlyph(fFontContainer, name.LigatureWithSuffix(0)); part && part != this)
    result = part->OTTypeComplex();
  // When both lookups find a glyph, this second one, made without the suffix, decides.
  if (TGlyphContainer* part = FindGlyph(fFontContainer, name.LigatureWithoutSuffix(0)); part && part != this)
    result = part->OTTypeComplex();
  return result;
}

// Derives type and count from the components, with fOTType itself as the state of the loop. Three
// base members lead from base to ligature with 2 and then to 3. Members of another type are
// skipped, so a letter with a mark component stays a base. If the first member is not a base, the
// type remains automatic, since the later branches need a base or a ligature to build on.
void TGlyphContainer::SetOTType2BasedOnCompositeMembers() {
  const std::vector<TGlyphContainer*> components = ComponentGlyphs(*this);
  if (components.empty()) return;
  // A glyph without components keeps its settings; any other starts from a clean state, so that
  // earlier values do not enter the count.
  SetOTType(TGlyphOpenTypeType::gotAuto);
  SetLigaCompCount(0);
  for (size_t k = 0; k < components.size(); ++k) {
    const TGlyphContainer* member = components[k];
    if (!member || member->OTTypeComplex() != TGlyphOpenTypeType::gotBase) continue;
    if (k == 0) {
      SetOTType(TGlyphOpenTypeType::gotBase);
    } else if (fOTType == TGlyphOpenTypeType::gotBase) {
      SetOTType(TGlyphOpenTypeType::gotLigature);
      SetLigaCompCount(2);
    } else if (fOTType == TGlyphOpenTypeType::gotLigature) {
      // A member that is a ligature itself adds its own count; anything below 2 adds one
      // component.
      const int32_t count = member->LigaCompCountUsed();
      SetLigaCompCount(fLigaCompCount + (count < 2 ? 1 : count));
    }
  }
}

TGeneralCategory TGlyphContainer::GeneralCategory() {
  const TUnicodeMapping* info = CodePointInfo(PreferredCodePoint());
  return info ? info->GeneralCategory : TGeneralCategory::gcUnassigned;
}

// Uses the first code point, not the preferred one, because finding the preferred one may sort the
// list and this method is const.
bool TGlyphContainer::IsMark() const {
  const int32_t codePoint = FirstCodePoint();
  if (codePoint <= 0) return false;
  const TUnicodeMapping* info = CodePointInfo(codePoint);
  return info && info->GeneralCategory == TGeneralCategory::gcNonspacingMark;
}

// Either sign is enough: a glyph typed as something else still counts when its first code point is
// a nonspacing mark.
bool TGlyphContainer::IsMarkEx() const { return OTTypeUsed() == TGlyphOpenTypeType::gotMark || IsMark(); }

bool TGlyphContainer::IsMarkOrModifer() {
  if (OTTypeUsed() == TGlyphOpenTypeType::gotMark) return true;
  const TGeneralCategory category = GeneralCategory();
  // Modifier symbols are spacing accents such as U+00B4. Modifier letters such as U+02B0 are a
  // category of their own and do not count.
  return category == TGeneralCategory::gcNonspacingMark || category == TGeneralCategory::gcModifierSymbol;
}

uint32_t TGlyphContainer::GetScriptEnum() {
  // The stored script holds as long as neither the code points nor the name have changed. A stored
  // 0 means that it has yet to be found.
  if (fScriptEnum != 0 && !fCodepoints.Changed() && !fNameChanged) return fScriptEnum;
  uint32_t script = ScriptOf(PreferredCodePoint());
  // The name is consulted only when the glyph's own code point yields no script. The scripts of
  // the parts are merged one after another with CombineScripts.
  if (script == 0) {
    const TComplexGlyphName name(Name());
    for (size_t k = 0; k < name.Ligatures().size(); ++k) {
      const auto index = static_cast<int32_t>(k);
      // A part for which the font has no glyph enters the merge with this value.
      uint32_t partScript = cScriptValueNoTag;
      if (TGlyphContainer* part = FindGlyph(fFontContainer, name.LigatureWithoutSuffix(index)))
        partScript = ScriptOf(part->PreferredCodePoint());
      else if (TGlyphContainer* written = FindGlyph(fFontContainer, name.Ligatures()[k]))
        partScript = ScriptOf(written->PreferredCodePoint());
      script = CombineScripts(script, partScript);
    }
  }
  fScriptEnum = script == 0 ? cScriptValueNoTag : script;
  // Reset last: finding the preferred code point sorts the list.
  fCodepoints.ResetChanges();
  fNameChanged = false;
  return fScriptEnum;
}

// The combining acute U+0301 has no Latin script value of its own, yet it is accepted for latn
// through the row 0300 to 036F. A glyph without a code point matches no row, as -1 lies below them
// all.
bool TGlyphContainer::UsedWithScript(uint32_t aScript) {
  const int32_t codePoint = PreferredCodePoint();
  if (ScriptOf(codePoint) == aScript) return true;
  for (const TSharedBlock& block : kSharedBlocks)
    if (MakeOTTag(block.Script) == aScript && codePoint >= block.First && codePoint <= block.Last) return true;
  return false;
}

// Returns an empty string for a code point that may not appear in a release name. Otherwise the
// glyph list's name wins, and without one the value is spelled out: uni with four digits in the
// BMP, and above it u with five or six, as in u1F600.
std::string TGlyphContainer::ReleaseNameOfCodePoint(int32_t aCodePoint) {
  if (!IsReleaseCodePoint(aCodePoint)) return {};
  std::string name = GlyphNameOfCodePoint(aCodePoint);
  if (!name.empty()) return name;
  return (aCodePoint <= 0xFFFF ? "uni" : "u") + Hex(aCodePoint);
}

// Builds a name from the components in two spellings at once. For U+0041 and U+0301 these are
// u0041_u0301 and uni00410301; both have 11 characters, and a tie goes to the uni form. That form
// is possible only if every component has a releasable code point of four digits.
std::string TGlyphContainer::CompositeReleaseName() {
  const std::vector<TGlyphContainer*> components = ComponentGlyphs(*this);
  if (components.empty()) return {};
  std::string joined, uniForm = "uni";
  bool allShortCodePoints = true;
  for (size_t k = 0; k < components.size(); ++k) {
    TGlyphContainer* member = components[k];
    const int32_t codePoint = member ? member->PreferredCodePoint() : -1;
    std::string element;
    if (IsReleaseCodePoint(codePoint)) {
      element = "u" + Hex(codePoint);
      if (codePoint <= 0xFFFF)
        uniForm += Hex(codePoint);
      else
        allShortCodePoints = false;
    } else {
      allShortCodePoints = false;
      // A component without a usable code point contributes its own release name, minus the
      // suffix.
      if (member) element = TComplexGlyphName(member->ReleaseName()).GlyphNameWithoutSuffix();
    }
    if (k > 0) joined += "_";
    joined += element;
  }
  if (components.size() > 1 && allShortCodePoints && joined.size() >= uniForm.size()) return uniForm;
  // The suffix keeps a glyph made of one component apart from that component's own name.
  if (components.size() == 1) joined += ".alt";
  return joined;
}

// Tries the code point for a mapped glyph or the parts of the name for an unmapped one, then the
// components, and at last the cleaned-up current name. Each later stage runs only while the result
// is still empty.
std::string TGlyphContainer::ReleaseName() {
  std::string result;
  if (IsMapped()) {
    const int32_t codePoint = PreferredCodePoint();
    // U+0000 and U+000D have conventional glyph names, which are set here instead of being derived
    // from the code point.
    if (codePoint == 0)
      result = ".null";
    else if (codePoint == 13)
      result = "nonmarkingreturn";
    else
      result = ReleaseNameOfCodePoint(codePoint);
  } else {
    TComplexGlyphName name(Name());
    std::vector<std::string> elements;
    bool valid = !name.Ligatures().empty();
    bool lastIsUni = false;
    for (size_t k = 0; valid && k < name.Ligatures().size(); ++k) {
      const std::string& part = name.Ligatures()[k];
      const std::string bare = name.LigatureWithoutSuffix(static_cast<int32_t>(k));
      int32_t codePoint = -1;
      TGlyphContainer* glyph = nullptr;
      // The font's own mapping of the part has priority. Its name is interpreted only when no
      // glyph is found or the glyph has no code point, first without the suffix and then as
      // written.
      if (fFontContainer && fFontContainer->GlyphByNameEx(bare, this, glyph) && glyph)
        codePoint = glyph->PreferredCodePoint();
      if (codePoint < 0) codePoint = UnicodeValueOfGlyphName(bare);
      if (codePoint < 0) codePoint = UnicodeValueOfGlyphName(part);
      // One part that cannot be named gives up the whole attempt, so that no name with a gap is
      // produced.
      if (!IsReleaseCodePoint(codePoint)) {
        valid = false;
        break;
      }
      const std::string listName = GlyphNameOfCodePoint(codePoint);
      // A list name is used up to five characters, the length of u with four digits; longer ones
      // give way to the hexadecimal form.
      if (!listName.empty() && listName.size() <= 5) {
        elements.push_back(listName);
        lastIsUni = false;
      } else if (codePoint > 0xFFFF) {
        elements.push_back("u" + Hex(codePoint));
        lastIsUni = false;
      } else if (lastIsUni) {
        // Neighbouring uni parts share one prefix: U+0E01 and U+0E33 without short list names
        // become uni0E010E33. lastIsUni is true only after an element was pushed, so back() is
        // valid.
        elements.back() += Hex(codePoint);
      } else {
        elements.push_back("uni" + Hex(codePoint));
        lastIsUni = true;
      }
    }
    if (valid) {
      std::string base;
      for (size_t k = 0; k < elements.size(); ++k) base += (k ? "_" : "") + elements[k];
      if (!base.empty()) {
        // Base and script are replaced in the parsed name, and the full name is then put together
        // again from that object.
        name.SetBase(base);
        name.SetScript("");
        result = name.GlyphName();
      }
    }
  }
  if (result.empty()) {
    result = CompositeReleaseName();
    // The component name must be shorter than the present name to be taken. A glyph without a name
    // takes it at any length.
    if (!Name().empty() && result.size() >= Name().size()) result.clear();
  }
  if (result.empty()) result = MakeValidGlyphName(Name());
  return result;
}

// Joins the component names with plus signs, as in A+acutecomb. A component without a glyph leaves
// an empty term, but its plus sign stays.
std::string TGlyphContainer::ToFormula() const {
  if (!MainOutline()) return {};
  std::string result;
  const std::vector<TGlyphContainer*> components = ComponentGlyphs(*this);
  for (size_t k = 0; k < components.size(); ++k) {
    if (k > 0) result += "+";
    if (components[k]) result += components[k]->Name();
  }
  return result;
}

// ---------------------------------------------------------------- metrics from a component

namespace {

// The component members of the default master's outline, in element order.
std::vector<TCompositeMember*> MainComponents(const TGlyphContainer& aGlyph) {
  // The pointers lead into the outline's elements, so they must not be kept beyond a change to
  // those elements.
  std::vector<TCompositeMember*> result;
  TOutlineBase* outline = aGlyph.MainOutline();
  if (!outline) return result;
  TOutlineElements& elements = outline->Elements();
  for (int32_t k = 0; k < elements.Count(); ++k)
    if (TOutlineComponent* component = elements[k]->AsComponent()) result.push_back(&component->Component());
  return result;
}

// The member places a glyph with a default master unmoved and unscaled, and
// that glyph's rounded advance width is aWidth.
bool LendsMetrics(const TCompositeMember& aMember, int32_t aWidth) {
  auto* glyph = dynamic_cast<TGlyphContainer*>(aMember.GetGlyph());
  if (!glyph || !glyph->DefaultMetrics() || !aMember.IdentityMatrix()) return false;
  return glyph->DefaultMetrics()->IntValueAW() == aWidth;
}

}  // namespace

// Puts the flag on at most one component, the first that qualifies. All flags are cleared
// beforehand, so a component whose width no longer fits loses its old one.
void TGlyphContainer::UpdateUseMyMetrics() {
  const std::vector<TCompositeMember*> members = MainComponents(*this);
  if (members.empty()) return;
  for (TCompositeMember* member : members) member->UseMetrics = false;
  const int32_t width = DefaultMetrics()->IntValueAW();
  for (TCompositeMember* member : members)
    if (LendsMetrics(*member, width)) {
      member->UseMetrics = true;
      break;
    }
}

// Depends on UseMetrics being set already, and looks at the first component alone: a flag on a
// later one leads to no formulas.
void TGlyphContainer::SetUseMetricsExpressions() {
  const std::vector<TCompositeMember*> members = MainComponents(*this);
  if (members.empty()) return;
  TOutlineMetrics& metrics = *DefaultMetrics();
  if (!members[0]->UseMetrics || !LendsMetrics(*members[0], metrics.IntValueAW())) return;
  // The formulas apply at the end of the update: only where they keep the
  // glyph as it was read, so that an unedited font writes the same
  // records. The LSB formula gives a whole number measured by other boxes
  // than the glyph's own side bearing: any move it asks for, even half a
  // unit where the glyph's ink box ends between units, shifts every
  // component and rounds some written offsets the other way.
  int32_t lsb = 0;
  // A formula result of 40 against a side bearing of 40 passes; against 40.5 it does not, and both
  // formulas are left out. The advance width needs no such test, since LendsMetrics has just
  // compared the two widths.
  if (!metrics.EvaluateFormula(TOutlineMetrics::mLSB, "base()", lsb) ||
      !SameValueE4(lsb, metrics.ValueLSBSlanted()))
    return;
  SetExpressionLSB("base()");
  SetExpressionAW("base()");
  metrics.SetTargetLSB(TExpressionTarget::etGlyph);
  metrics.SetTargetAW(TExpressionTarget::etGlyph);
}

}  // namespace vc
