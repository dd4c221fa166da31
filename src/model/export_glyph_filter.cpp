/*
 * Decides glyph by glyph what an export writes. The constructor collects the stable ids that the
 * kept tables reference; the first Writes that depends on usage then walks the composites once and
 * remembers which used glyphs no starting glyph reaches. Later answers are set lookups, so usage
 * flags or components changed after that walk do not alter the remembered set.
 */
#include "model/export_glyph_filter.h"

#include <algorithm>

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/kept_table_order.h"
#include "model/table_stream.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"

namespace vc {

TExportGlyphFilter::TExportGlyphFilter(TFontContainer& aFont, TGlyphExportOption aDestination, bool aExcludeUnused)
    : fDestination(aDestination), fExcludeUnused(aExcludeUnused), fFont(aFont) {
  // Filled before the loop, which passes its size to ReadKeptTable and uses it to turn glyph ids
  // into stable ids.
  fSourceGlyphIds = KeptTableGlyphOrder(aFont);
  TUnknownTables& tables = aFont.UnknownTables();
  for (int i = 0; i < tables.Count(); ++i) {
    const TKeptTableGlyphs& kept = fKeptTables.emplace_back(ReadKeptTable(tables, i, int32_t(fSourceGlyphIds.size())));
    if (!kept.Readable()) fUnreadable = true;
    for (const uint16_t glyph : kept.Glyphs()) fReferenced.insert(fSourceGlyphIds[glyph]);
  }
}

namespace {

// TGlyphContainer::IsUsed, but for being a member of a composite.
bool UsedOtherThanAsMember(const TGlyphContainer& aGlyph) {
  using GF = TGlyphContainerFlag;
  // A glyph that is no composite member gets the plain IsUsed answer; the rest of the function
  // looks for another reason to keep a member.
  if (!aGlyph.Flags().Contains(GF::gfIsCompositeGlyphMember)) return aGlyph.IsUsed();
  if (!(aGlyph.Flags() * TGlyphContainerFlags{GF::gfOTLFGSUB, GF::gfIsColorGlyphMember, GF::gfUVS}).Empty())
    return true;
  const std::vector<int32_t>& codePoints = aGlyph.CodePoints().Items();
  // Where code points exist they alone decide, and only a positive one counts: a member whose list
  // holds just 0 is not used in its own right.
  if (!codePoints.empty()) return std::any_of(codePoints.begin(), codePoints.end(), [](int32_t c) { return c > 0; });
  return aGlyph.GlyphIndex() == 0 && (aGlyph.Name() == ".notdef" || aGlyph.Name().empty());
}

}  // namespace

void TExportGlyphFilter::FindUnplacedMembers() const {
  // From every glyph written for its own sake, along the components of the
  // main outlines, each glyph visited once.
  std::unordered_set<int64_t> reached;
  std::vector<TGlyphContainer*> pending;
  for (int32_t i = 0; i < fFont.Count(); ++i) {
    TGlyphContainer* glyph = fFont.Items(i);
    // The starting points: glyphs this destination includes that are used in their own right or
    // named by a kept table.
    if (Includes(*glyph) && (UsedOtherThanAsMember(*glyph) || fReferenced.count(glyph->StableId()))) {
      reached.insert(glyph->StableId());
      pending.push_back(glyph);
    }
  }
  while (!pending.empty()) {
    TGlyphContainer* glyph = pending.back();
    pending.pop_back();
    TOutlineBase* outline = glyph->MainOutline();
    if (!outline) continue;
    // A glyph is queued only when its id is new to the set, so shared or circular components do
    // not make the walk repeat.
    for (const TCompositeMember* member : outline->Elements().OutlineComponents())
      if (auto* placed = dynamic_cast<TGlyphContainer*>(member->GetGlyph()))
        if (reached.insert(placed->StableId()).second) pending.push_back(placed);
  }
  // What remains is used only through composites that the walk did not come to.
  for (int32_t i = 0; i < fFont.Count(); ++i)
    if (!reached.count(fFont.Items(i)->StableId()) && fFont.Items(i)->IsUsed())
      fUnplaced.insert(fFont.Items(i)->StableId());
}

bool TExportGlyphFilter::Includes(const TGlyphContainer& aGlyph, TGlyphExportOption aDestination) {
  const TGlyphExportOptions options = aGlyph.ExportOptions();
  return options.Contains(TGlyphExportOption::eoAll) || options.Contains(aDestination);
}

bool TExportGlyphFilter::Writes(const TGlyphContainer& aGlyph) const {
  if (!Includes(aGlyph)) return false;
  // Settled before the walk, which is thus not run when its result could not matter.
  if (!fExcludeUnused || fUnreadable) return true;
  if (!fPlacementsKnown) {
    FindUnplacedMembers();
    fPlacementsKnown = true;
  }
  if (aGlyph.IsUsed() && !fUnplaced.count(aGlyph.StableId())) return true;
  // A kept table's reference is enough for a glyph that is not used at all.
  return fReferenced.count(aGlyph.StableId()) > 0;
}

}  // namespace vc
