// The glyph composer: choosing the component glyphs of one composite glyph.

#include "document/glyphcomposer.h"

#include <algorithm>
#include <cmath>

#include "fontdata/glyph_names.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "tools/common_composites_unit.h"

namespace vc {

namespace {

// Gives null for a negative code point, such as the -1 used for "none", and while no UnicodeNames
// table is set. The lookups built on it turn that null into a neutral answer, so callers may pass
// -1 freely.
const TUnicodeMapping* Info(int32_t aCodePoint) {
  return aCodePoint >= 0 && UnicodeNames ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

// A code point without an entry counts as unassigned, which makes the mark and letter tests below
// false for it.
TGeneralCategory CategoryOf(int32_t aCodePoint) {
  const TUnicodeMapping* info = Info(aCodePoint);
  return info ? info->GeneralCategory : TGeneralCategory::gcUnassigned;
}

// A mapping of 0 or less means the character has no upper-case form and is reported as -1.
int32_t UpperCaseOf(int32_t aCodePoint) {
  const TUnicodeMapping* info = Info(aCodePoint);
  return info && info->UppercaseMapping > 0 ? info->UppercaseMapping : -1;
}

int32_t LowerCaseOf(int32_t aCodePoint) {
  const TUnicodeMapping* info = Info(aCodePoint);
  return info && info->LowercaseMapping > 0 ? info->LowercaseMapping : -1;
}

// Marks that combine two accents in one and never stand for a tail.
bool IsRefusedTailCodePoint(int32_t aCodePoint) {
  return (aCodePoint >= 0x1DC4 && aCodePoint <= 0x1DC9) || aCodePoint == 0x1DCB || aCodePoint == 0x1DCC;
}

TGlyphContainer* GlyphNamed(TFontContainer* aFont, const std::string& aName) {
  TGlyphContainer* glyph = nullptr;
  if (aName.empty() || !aFont->GlyphByName(aName, glyph)) return nullptr;
  return glyph;
}

TGlyphContainer* GlyphOfCodePoint(TFontContainer* aFont, int32_t aCodePoint) {
  TGlyphContainer* glyph = nullptr;
  if (aCodePoint < 0 || !aFont->GlyphByCodepoint(aCodePoint, glyph)) return nullptr;
  return glyph;
}

// A recipe's glyph: by its code point, else by its name.
TGlyphContainer* GlyphOfComposite(TFontContainer* aFont, const TCommonComposite& aRecipe) {
  if (TGlyphContainer* glyph = GlyphOfCodePoint(aFont, aRecipe.CodePoint())) return glyph;
  return GlyphNamed(aFont, aRecipe.GlyphName());
}

std::string NameWithSuffix(const std::string& aName, const std::string& aSuffix) {
  TGlyphNameBaseSuffix parts;
  parts.FromGlyphName(aName);
  return parts.GlyphNameWithAdditionalSuffix(aSuffix);
}

// At least five characters are asked for, so a bare "comb" is refused: cutting the ending off must
// leave something to join.
bool EndsWithComb(const std::string& aName) {
  return aName.size() >= 5 && aName.compare(aName.size() - 4, 4, "comb") == 0;
}

// A recipe set kept for as long as the program runs.
const TCommonCompositesInstance* ProgramRecipes() { return TAnchorComposites::Instance(); }

}  // namespace

// Only nonspacing marks count; spacing and enclosing marks are treated as bases throughout the
// composer.
bool IsMarkCodePoint(int32_t aCodePoint) { return CategoryOf(aCodePoint) == TGeneralCategory::gcNonspacingMark; }

bool IsUpperCaseLetterCodePoint(int32_t aCodePoint) {
  return CategoryOf(aCodePoint) == TGeneralCategory::gcUppercaseLetter;
}

// Title-case, modifier and caseless letters fall outside this test, so ComposeByComposite lets
// them stay plain when a suffixed variant is absent.
bool IsLetterCodePoint(int32_t aCodePoint) {
  const TGeneralCategory c = CategoryOf(aCodePoint);
  return c == TGeneralCategory::gcUppercaseLetter || c == TGeneralCategory::gcLowercaseLetter;
}

int32_t CombiningClassOfCodePoint(int32_t aCodePoint) {
  const TUnicodeMapping* info = Info(aCodePoint);
  return info ? info->CanonicalCombiningClass : 0;
}

bool IsMarkGlyph(const TGlyphContainer* aGlyph) { return aGlyph && IsMarkCodePoint(aGlyph->FirstCodePoint()); }

// ---- TGlyphComponent --------------------------------------------------

void TGlyphComponent::BasedOn(const TCommonCompositeMember& aMember, bool aToLowerCase) {
  // The master code point stays that of the recipe even when the candidate is lowered: for U+0041
  // the component stands for U+0041 but is looked up as U+0061.
  MasterCodePoint = aMember.FirstCodePoint();
  GlyphNames.clear();
  CodePoints.clear();
  if (aToLowerCase) {
    const int32_t lower = LowerCaseOf(aMember.FirstCodePoint());
    CodePoints.push_back(lower >= 0 ? lower : aMember.FirstCodePoint());
    return;
  }
  for (int32_t i = 0; i < aMember.GlyphMappingCount(); ++i) CodePoints.push_back(aMember.GetGlyphMappings(i));
  GlyphNames = aMember.GlyphNames();
}

void TGlyphComponent::BasedOn(const TCommonComposite& aComposite) {
  MasterCodePoint = aComposite.CodePoint();
  GlyphNames.clear();
  CodePoints.clear();
  // A missing code point is left out instead of stored as -1, so FirstCodePoint and the searches
  // meet no false candidate.
  if (aComposite.CodePoint() >= 0) CodePoints.push_back(aComposite.CodePoint());
  if (!aComposite.GlyphName().empty()) GlyphNames.push_back(aComposite.GlyphName());
}

// One shared candidate is enough, code points being compared before names. A component with both
// lists empty matches nothing.
bool TGlyphComponent::Matches(const TCommonCompositeMember& aMember) const {
  for (int32_t i = 0; i < aMember.GlyphMappingCount(); ++i)
    if (std::find(CodePoints.begin(), CodePoints.end(), aMember.GetGlyphMappings(i)) != CodePoints.end()) return true;
  for (const std::string& name : aMember.GlyphNames())
    if (std::find(GlyphNames.begin(), GlyphNames.end(), name) != GlyphNames.end()) return true;
  return false;
}

// ---- TComposition -----------------------------------------------------

void TComposition::Insert(int32_t aIndex, std::unique_ptr<TGlyphComponent> aComponent) {
  // aIndex must lie between 0 and Count; it is not checked here. Inserting at 0 lets
  // ComposeByComposite work from the last component backwards and still end in reading order.
  fItems.insert(fItems.begin() + aIndex, std::move(aComponent));
}

void TComposition::CutFrom(int32_t aIndex) { fItems.erase(fItems.begin() + aIndex, fItems.end()); }

TGlyphComponent* TComposition::GetFirstNonMarkBefore(int32_t aIndex) const {
  // An index past the end is clamped, so the search then starts at the last component.
  for (int32_t i = std::min(aIndex, Count()) - 1; i >= 0; --i) {
    TGlyphComponent* c = Get(i);
    // A component without candidates could be a base or a mark, so the search gives up instead of
    // stepping over it to a base further left.
    if (c->CodePoints.empty()) return nullptr;
    if (!IsMarkCodePoint(c->FirstCodePoint())) return c;
  }
  return nullptr;
}

TCompositeInfo TComposition::FindComposite(int32_t aStartIndex, bool aSmallCap) const {
  TCompositeInfo result;
  const int32_t length = Count() - aStartIndex;
  // A single component is no composite; FindGlyph handles that case.
  if (aStartIndex < 0 || length < 2) return result;

  // A recipe whose members are these components, place by place.
  if (fRecipes) {
    // Recipes are tried in the order of the set. One that matches but has no glyph in this font
    // does not end the search; a later recipe may still supply one.
    for (int32_t r = 0; r < fRecipes->Count(); ++r) {
      const TCommonComposite& recipe = *fRecipes->Get(r);
      if (recipe.Count() != length) continue;
      bool all = true;
      for (int32_t m = 0; m < length && all; ++m) all = Get(aStartIndex + m)->Matches(*recipe.Get(m));
      if (!all) continue;
      if (TGlyphContainer* glyph = GlyphOfComposite(fFontContainer, recipe)) {
        // The recipe's first member decides: a letter followed by marks gives a base glyph, a run
        // starting with a mark gives a mark.
        result.Done(glyph, IsMarkCodePoint(recipe.Get(0)->FirstCodePoint()));
        return result;
      }
    }
  }

  // The components' default names, joined and run together.
  const TGlyphComponent* base = GetFirstNonMarkBefore(aStartIndex);
  // The case forms depend on the base in front of the tail, not on the tail itself. With
  // aStartIndex 0 there is no such base, so only aSmallCap can ask for them.
  const bool caseFlag = (base && IsUpperCaseLetterCodePoint(base->FirstCodePoint())) || aSmallCap;
  std::string joined, combined;
  bool combinedValid = true, allMarks = true;
  for (int32_t i = aStartIndex; i < Count(); ++i) {
    const int32_t cp = Get(i)->FirstCodePoint();
    const std::string name = cp >= 0 ? DefaultGlyphNameEx(cp, "") : std::string();
    // Every component needs a default name, since a name built from only some of them would point
    // to a glyph for a different sequence.
    if (name.empty()) return result;
    allMarks = allMarks && IsMarkCodePoint(cp);
    if (!joined.empty()) joined += "_";
    joined += name;
    // For dieresiscomb and macroncomb, joined becomes "dieresiscomb_macroncomb" and combined
    // "dieresismacron", to which "comb" is added once below. One name without that ending rules
    // out the run-together form for the whole tail.
    if (EndsWithComb(name))
      combined += name.substr(0, name.size() - 4);
    else
      combinedValid = false;
  }
  // The order is the preference. After a capital the example gives dieresismacroncomb.case,
  // dieresiscomb_macroncomb.case, dieresismacroncomb, then dieresiscomb_macroncomb.
  std::vector<std::string> candidates;
  if (caseFlag && combinedValid) candidates.push_back(combined + "comb.case");
  if (caseFlag) candidates.push_back(joined + ".case");
  if (combinedValid) candidates.push_back(combined + "comb");
  candidates.push_back(joined);
  for (const std::string& name : candidates) {
    TGlyphContainer* glyph = GlyphNamed(fFontContainer, name);
    // A refused glyph only loses its turn; the remaining names are still tried.
    if (glyph && !IsRefusedTailCodePoint(glyph->PreferredCodePoint())) {
      result.Done(glyph, allMarks);
      return result;
    }
  }
  return result;
}

// ---- TGlyphComposer ---------------------------------------------------

TGlyphComposer::TGlyphComposer(TFontContainer* aFontContainer, int32_t aNarrowWidth,
                               const TCommonCompositesInstance* aRecipes)
    : fFontContainer(aFontContainer),
      fRecipes(aRecipes ? aRecipes : ProgramRecipes()),
      fComposition(aFontContainer, fRecipes),
      fNarrowWidth(aNarrowWidth) {}

// Only finds the recipe and the naming facts. IsValid stays false and the composition empty until
// ComposeByComposite is called, which relies on the recipe, suffix and small-cap flag set here.
bool TGlyphComposer::ComposeByGlyph(int32_t aGlyphIndex) {
  fIsValid = false;
  fComposition.Clear();
  fCommonComposite = nullptr;
  TGlyphContainer* glyph = fFontContainer->Items(aGlyphIndex);
  TComplexGlyphName name(glyph->Name());
  fGlyphNameBase = name.GlyphNameWithoutSuffix();
  fGlyphNameSuffix = name.Suffixes();
  fBaseAsSmallCap = name.HasCapSuffix();

  int32_t a = DefaultGlyphNames ? DefaultGlyphNames->GetUnicodeValue(fGlyphNameBase) : -1;
  // A small-cap glyph is looked up through the capital's recipe: base name "aacute" gives U+00E1,
  // raised to U+00C1. ComposeByComposite lowers the base letter again.
  if (fBaseAsSmallCap) {
    if (fGlyphNameBase == "idotaccent") a = 105;
    if (fGlyphNameBase == "jdotaccent") a = 106;
    const int32_t upper = UpperCaseOf(a);
    if (upper >= 0) a = upper;
  }

  // The font's own glyph with the unsuffixed name outranks the default name table, and the glyph's
  // own code point is the last resort.
  if (TGlyphContainer* plain = GlyphNamed(fFontContainer, fGlyphNameBase))
    fMasterCodepoint = plain->FirstCodePoint();
  else if (a <= 0)
    fMasterCodepoint = glyph->FirstCodePoint();
  else
    fMasterCodepoint = a;

  // Without recipes the answer is false, but the suffix, small-cap flag and master code point are
  // already filled in.
  if (!fRecipes) return false;
  fCommonComposite = fRecipes->GetByGlyphCodePoint(glyph->FirstCodePoint());
  if (!fCommonComposite) {
    fCommonComposite = fRecipes->GetByGlyphName(glyph->Name());
    // Only a recipe found by the full glyph name may fill a master code point that is still
    // unknown; it takes the one of the first member.
    if (fCommonComposite && fMasterCodepoint <= 0 && fCommonComposite->Count() > 0)
      fMasterCodepoint = fCommonComposite->Get(0)->FirstCodePoint();
  }
  // The lookups by base name are looser than those by the glyph itself, so they accept a recipe
  // only when it has at least two members to put together.
  auto multiMember = [](const TCommonComposite* aRecipe) {
    return aRecipe && aRecipe->Count() >= 2 ? aRecipe : nullptr;
  };
  if (!fCommonComposite) fCommonComposite = multiMember(fRecipes->GetByGlyphCodePoint(a));
  if (!fCommonComposite) fCommonComposite = multiMember(fRecipes->GetByGlyphName(fGlyphNameBase));
  return fCommonComposite != nullptr;
}

TGlyphContainer* TGlyphComposer::GlyphWithSuffix(const TGlyphContainer* aGlyph, const std::string& aSuffix) const {
  return aGlyph ? GlyphNamed(fFontContainer, NameWithSuffix(aGlyph->Name(), aSuffix)) : nullptr;
}

// Measures the glyph of the base's first code point only. The limit is exclusive, so an advance of
// 300 is not narrow at a limit of 300, and a negative limit turns narrow variants off.
bool TGlyphComposer::IsNarrowBase(const TGlyphComponent* aBase) const {
  if (!aBase) return false;
  TGlyphContainer* glyph = GlyphOfCodePoint(fFontContainer, aBase->FirstCodePoint());
  TOutlineMetrics* metrics = glyph ? glyph->DefaultMetrics() : nullptr;
  return metrics && metrics->AdvanceWidth() > 0 && metrics->AdvanceWidth() < fNarrowWidth;
}

bool TGlyphComposer::IsTallBase(TGlyphContainer* aBase) const {
  if (!aBase || !aBase->MainOutline() || !aBase->Layers() || !aBase->Layers()->DefaultMaster()) return false;
  // The box's Bottom is used as the upper edge of the ink.
  const double top = aBase->MainOutline()->BoundingBoxInk().Bottom;
  const TGlyphMetrics metrics = fFontContainer->GetMetricsByGlyphNameEx(*aBase->Layers()->DefaultMaster());
  // Tall means nearer to the capital height than to the x-height. With 500 and 700, a top of 620
  // is tall (120 against 80), while 600 is a tie and is not.
  return std::fabs(metrics.xHeight() - top) > std::fabs(metrics.CapHeight() - top);
}

// Loads the recipe into a scratch list and resolves it from the end: each round takes one glyph
// for the longest possible tail, or for the last component, and puts it at the front of the
// result. Needs a prior ComposeByGlyph.
void TGlyphComposer::ComposeByComposite() {
  fComposition.Clear();
  fIsValid = fCommonComposite != nullptr;
  if (!fIsValid) return;

  TComposition work(fFontContainer, fRecipes);
  for (int32_t m = 0; m < fCommonComposite->Count(); ++m) {
    auto component = std::make_unique<TGlyphComponent>();
    // Only the first member, the base letter, is lowered for small caps; the marks keep all their
    // candidates.
    component->BasedOn(*fCommonComposite->Get(m), m == 0 && fBaseAsSmallCap);
    work.Add(std::move(component));
  }

  // Starting at 1 keeps the full recipe from being matched, which could return the very composite
  // being built.
  int32_t i = 1;
  while (work.Count() > 0) {
    TCompositeInfo info;
    int32_t tailStart = -1;
    // The longest tail that is one glyph of the font.
    while (i < work.Count()) {
      info = work.FindComposite(i, fBaseAsSmallCap);
      if (info.Valid) {
        tailStart = i;
        // The glyph's suffix is carried over to a precomposed tail where the font has such a
        // variant; otherwise the plain tail glyph is kept.
        if (!fGlyphNameSuffix.empty())
          if (TGlyphContainer* variant = GlyphWithSuffix(info.Glyph, fGlyphNameSuffix)) info.Glyph = variant;
        break;
      }
      ++i;
    }
    TGlyphContainer* glyph = info.Valid ? info.Glyph : nullptr;
    if (tailStart < 0) {
      // The last component alone.
      tailStart = work.Count() - 1;
      // With the last component split off, what remains is no longer the whole recipe, so the next
      // search may start at 0. For A, dieresis and macron without a joint mark glyph, macron is
      // taken alone and then A with dieresis may be found as one glyph.
      i = 0;
      info = FindGlyph(*work.Get(tailStart));
      glyph = info.Valid ? info.Glyph : nullptr;
      // The "dotless" suffix is not passed on to the components; such a glyph goes on to the
      // narrow check like an unsuffixed one.
      if (glyph && !fGlyphNameSuffix.empty() && fGlyphNameSuffix != "dotless") {
        const TGlyphContainer* named = glyph;
        std::string plainName = glyph->Name();
        // Small caps are built on the dotted letter's name: "idotless" with suffix "smcp" is
        // looked up as "i.smcp".
        if (fBaseAsSmallCap && (plainName == "idotless" || plainName == "jdotless")) {
          plainName = plainName.substr(0, 1);
          named = nullptr;
        }
        TGlyphContainer* variant = named ? GlyphWithSuffix(named, fGlyphNameSuffix)
                                         : GlyphNamed(fFontContainer, NameWithSuffix(plainName, fGlyphNameSuffix));
        if (variant) {
          glyph = variant;
        } else {
          TGlyphContainer* cap = nullptr;
          // For these four suffixes a ".cap" variant is an accepted substitute. Failing that, a
          // letter is dropped, which fails the composition, while a mark stays plain: an ordinary
          // lower-case letter would be wrong in a small-cap glyph.
          if (fGlyphNameSuffix == "c2sc" || fGlyphNameSuffix == "smcp" || fGlyphNameSuffix == "c2pc" ||
              fGlyphNameSuffix == "pcap")
            cap = GlyphWithSuffix(glyph, "cap");
          if (cap)
            glyph = cap;
          else if (IsLetterCodePoint(glyph->FirstCodePoint()))
            glyph = nullptr;
        }
      } else if (glyph) {
        if (IsNarrowBase(work.GetFirstNonMarkBefore(tailStart)))
          if (TGlyphContainer* narrow = GlyphWithSuffix(glyph, "narrow")) glyph = narrow;
      }
    }
    // One unresolved component voids everything, and the part already built is cleared so that no
    // caller sees half a composition.
    if (!glyph) {
      fIsValid = false;
      fComposition.Clear();
      return;
    }

    // Settled from the glyph first found, before the case swap and regardless of a suffix variant,
    // because a variant may carry no code point of its own to test.
    const bool isMark = info.Valid ? info.IsMark : IsMarkGlyph(glyph);

    // The case variant over a capital, in a small-cap glyph, or over a tall
    // lower-case base for marks above.
    bool useCase = fBaseAsSmallCap;
    if (!useCase) {
      // The base itself has nothing before it, so outside small caps it gets no case variant.
      if (const TGlyphComponent* base = work.GetFirstNonMarkBefore(tailStart)) {
        if (IsUpperCaseLetterCodePoint(base->FirstCodePoint())) {
          useCase = true;
        } else {
          const int32_t ccc = CombiningClassOfCodePoint(work.Get(tailStart)->FirstCodePoint());
          // These are the combining classes attached above right, above, and above right. A mark
          // below, class 220, keeps its normal form over a tall letter such as b or d.
          if (ccc == 216 || ccc == 230 || ccc == 232) {
            // The base is looked up afresh because work runs from the end and the base has no
            // chosen glyph yet.
            const TCompositeInfo baseInfo = FindGlyph(*base);
            useCase = baseInfo.Valid && IsTallBase(baseInfo.Glyph);
          }
        }
      }
    }
    // The suffix is added to the variant chosen so far, so a narrow mark is looked up with both
    // suffixes. Without such a glyph the earlier choice stands.
    if (useCase)
      if (TGlyphContainer* variant = GlyphWithSuffix(glyph, "case")) glyph = variant;

    // The finished component carries no candidate lists, so its FirstCodePoint is -1; readers of
    // the composition must use MasterCodePoint. For a precomposed tail that is the code point of
    // the tail's first member.
    auto component = std::make_unique<TGlyphComponent>();
    component->MasterCodePoint = work.Get(tailStart)->MasterCodePoint;
    component->Glyph = glyph;
    component->IsMark = isMark;
    // Must follow the reads from work above, since it destroys those components. At least one goes
    // each round, which ends the loop.
    work.CutFrom(tailStart);
    fComposition.Insert(0, std::move(component));
  }
}

// Works from the name alone and leaves the recipe of an earlier ComposeByGlyph untouched, so
// CommonComposite does not describe this result.
void TGlyphComposer::ComposeByLigatureName(int32_t aGlyphIndex) {
  fIsValid = false;
  fComposition.Clear();
  TComplexGlyphName name(fFontContainer->Items(aGlyphIndex)->Name());
  name.ExpandLigatures();
  const int32_t parts = static_cast<int32_t>(name.Ligatures().size());
  if (parts <= 1) return;
  for (int32_t p = 0; p < parts; ++p) {
    TGlyphContainer* glyph = nullptr;
    // Any part that is absent or not a mark rejects the whole name: "f_i" already fails at its
    // first part.
    if (!fFontContainer->GlyphFromDefinition(name.LigatureWithoutSuffix(p), glyph) || !glyph || !IsMarkGlyph(glyph)) {
      fComposition.Clear();
      return;
    }
    auto component = std::make_unique<TGlyphComponent>();
    component->MasterCodePoint = glyph->PreferredCodePoint();
    component->Glyph = glyph;
    component->IsMark = true;
    fComposition.Add(std::move(component));
  }
  fIsValid = true;
}

TCompositeInfo TGlyphComposer::FindGlyph(const TGlyphComponent& aComponent) const {
  TCompositeInfo result;
  TGlyphContainer* glyph = nullptr;
  // All code points are tried in order before any name, so an encoded glyph wins over one that
  // merely has the right name.
  for (int32_t cp : aComponent.CodePoints)
    if ((glyph = GlyphOfCodePoint(fFontContainer, cp))) break;
  if (!glyph)
    for (const std::string& name : aComponent.GlyphNames)
      if ((glyph = GlyphNamed(fFontContainer, name))) break;
  if (glyph) result.Done(glyph, IsMarkGlyph(glyph));
  return result;
}

bool TGlyphComposer::IsMark() const {
  for (int32_t i = 0; i < fComposition.Count(); ++i)
    if (!fComposition.Get(i)->IsMark) return false;
  return true;
}

bool TGlyphComposer::SameMembers(const TGlyphContainer& aGlyph) const {
  TOutlineBase* outline = aGlyph.MainOutline();
  if (!outline) return false;
  std::vector<int32_t> placed;
  const TOutlineElements& elements = outline->Elements();
  for (int32_t e = 0; e < elements.Count(); ++e) {
    const TOutlineComponent* component = elements[e]->AsComponent();
    // Plain contours are skipped, so an outline with extra contours beside the right components
    // still counts as the same.
    if (!component) continue;
    const IComponentGlyph* target = component->Component().GetGlyph();
    // A component without a target is recorded as -1 so that it keeps its place in the count and
    // the order.
    placed.push_back(target ? target->GlyphIndex() : -1);
  }
  // Compared before the loop so that every index into placed is valid. An outline without
  // components equals an empty composition.
  if (static_cast<int32_t>(placed.size()) != fComposition.Count()) return false;
  for (int32_t i = 0; i < fComposition.Count(); ++i) {
    const TGlyphContainer* glyph = fComposition.Get(i)->Glyph;
    if (!glyph || glyph->GlyphIndex() != placed[static_cast<size_t>(i)]) return false;
  }
  return true;
}

// Asks the recipe, not the composition, so it can be used right after ComposeByGlyph. Only each
// member's first code point is tested.
bool TGlyphComposer::IsStackingCombiningMarks() const {
  if (!fCommonComposite || fCommonComposite->Count() < 2) return false;
  for (int32_t m = 0; m < fCommonComposite->Count(); ++m)
    if (!IsMarkCodePoint(fCommonComposite->Get(m)->FirstCodePoint())) return false;
  return true;
}

}  // namespace vc
