// Standard and discretionary ligatures per script, historical ligatures
// and historical forms for Latin, from names such as "f_f_i.liga" (the
// parts, then the feature's tag as last suffix), and for Latin also from
// the Unicode ligatures.

#include "featurelang/builder/featurebuilder.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

// Collects ligature and historical substitutions by reading the parts of a glyph from its name and
// adding a few fixed sequences. Each builder empties fLigatures, creates one lookup with one
// subtable, fills it, and hands it to RegisterOrDelete, which decides whether it stays. The liga
// and dlig builders repeat the same pass for each of the font's own scripts, while hlig and hist
// serve Latin alone.
const uint32_t kLatn = MakeOTTag("latn");

}  // namespace

// Ends the life of a freshly filled lookup: it is either sorted and registered, or deleted when it
// is empty or not wanted. The pointer must not be used after the second outcome, and the caller
// can't tell the two apart.
void TOpenTypeFeatureBuilder::RegisterOrDelete(TAbstractFeatureSetLookup* aLookup, uint32_t aScript,
                                               const char* aFeature, bool aInclude) {
  if (aInclude && aLookup->ItemCount() > 0) {
    aLookup->SortItems();
    Register(aScript, aFeature, aLookup);
    return;
  }
  fItemIndexes.clear();
  FeatureSet->DeleteLookup(aLookup);
}

// With aInclude false the pass still runs in full, and the lookup is deleted at the end.
void TOpenTypeFeatureBuilder::AddLigaturePass(uint32_t aScript, const char* aTag, bool aInclude) {
  fLigatures.Clear();
  TAbstractFeatureSetLookup* lookup =
      CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBLigature), OTTagBytes(aScript) + "_" + aTag);
  SetScriptLookupFlags(*lookup, aScript);
  TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
  const std::string tag = aTag;
  if (aScript == kLatn && tag == "liga") {
    const struct {
      int32_t Ligature;
      const char* Name;
      std::vector<int32_t> Input;
    } unicode[] = {
        {0xFB03, "f_f_i", {0x66, 0x66, 0x69}}, {0xFB04, "f_f_l", {0x66, 0x66, 0x6C}}, {0xFB00, "f_f", {0x66, 0x66}},
        {0xFB01, "f_i", {0x66, 0x69}},         {0xFB02, "f_l", {0x66, 0x6C}},
    };
    for (const auto& entry : unicode) {
      const int32_t before = sub.GetItemCount();
      AddSequenceRule(sub, fLigatures, false, GlyphByCodePoint(entry.Ligature), entry.Input);
      // An unchanged item count shows that the code point led to no rule, so the glyph is sought
      // by name instead. A font with an unencoded "f_f_i" gets its ligature this way.
      if (sub.GetItemCount() == before) AddSequenceRule(sub, fLigatures, false, GlyphByName(entry.Name), entry.Input);
    }
    const struct {
      const char* Name;
      std::vector<int32_t> Input;
    } named[] = {{"T_h", {0x54, 0x68}}, {"c_t", {0x63, 0x74}}, {"s_p", {0x73, 0x70}}, {"s_t", {0x73, 0x74}}};
    for (const auto& entry : named) AddSequenceRule(sub, fLigatures, false, GlyphByName(entry.Name), entry.Input);
  }
  for (const TSuffixEntry& entry : GlyphsWithSuffix(tag)) {
    const TGlyphInfo& info = fGlyphs[static_cast<size_t>(entry.Glyph)];
    // The tag must be the last suffix, because just that one is removed before the parts are read:
    // "f_f_i.liga" leaves f, f and i.
    if (!entry.Last || !ScriptMatches(aScript, info.Script, false)) continue;
    TComplexGlyphName name = info.Name;
    name.RemoveLastSuffix();
    AddPartsRule(sub, fLigatures, info.Glyph, name, 2, false);
  }
  RegisterOrDelete(lookup, aScript, aTag, aInclude);
}

void TOpenTypeFeatureBuilder::AddLigaturesLiga(bool aInclude) {
  for (const uint32_t script : OwnScripts()) AddLigaturePass(script, "liga", aInclude);
}

void TOpenTypeFeatureBuilder::AddLigaturesDlig() {
  for (const uint32_t script : OwnScripts()) AddLigaturePass(script, "dlig", true);
}

void TOpenTypeFeatureBuilder::AddLigaturesHlig(bool aInclude) {
  fLigatures.Clear();
  TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBLigature), "latn_hlig");
  TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
  AddSequenceRule(sub, fLigatures, false, GlyphByCodePoint(0xFB05), {0x17F, 0x74});
  for (const TGlyphInfo& info : fGlyphs) {
    if (!info.Name.GlyphIsBasicScript()) continue;
    if (info.Name.LastSuffixEquals("hlig")) {
      TComplexGlyphName name = info.Name;
      name.RemoveLastSuffix();
      AddPartsRule(sub, fLigatures, info.Glyph, name, 2, false);
    } else if (info.Name.Ligatures().size() > 1 && info.Name.Ligatures()[0] == "longs") {
      AddPartsRule(sub, fLigatures, info.Glyph, info.Name, 2, false);
    }
  }
  RegisterOrDelete(lookup, kLatn, "hlig", aInclude);
}

// Uses a single substitution, one glyph for one: s becomes the long s, and a glyph such as
// "a.hist" replaces a.
void TOpenTypeFeatureBuilder::AddHist(bool aInclude) {
  fLigatures.Clear();
  TAbstractFeatureSetLookup* lookup = CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBSingle), "latn_hist");
  TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
  AddSequenceRule(sub, fLigatures, false, GlyphByCodePoint(0x17F), {0x73});
  for (const TSuffixEntry& entry : GlyphsWithSuffix("hist")) {
    const TGlyphInfo& info = fGlyphs[static_cast<size_t>(entry.Glyph)];
    if (!entry.Last || !info.Name.GlyphIsBasicScript()) continue;
    TComplexGlyphName name = info.Name;
    name.RemoveLastSuffix();
    AddPartsRule(sub, fLigatures, info.Glyph, name, 1, true);
  }
  RegisterOrDelete(lookup, kLatn, "hist", aInclude);
}

}  // namespace vc
