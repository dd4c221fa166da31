// Automatic positioning of a composite glyph's components (see the header),
// and the layer stack's members that run it: PrepareAutoAttach,
// DoPositionGlyphMembers and UpdateConnectAlignment.

#include "outline/composite_auto_positioning.h"

#include <algorithm>
#include <optional>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/glyph_names.h"
#include "fontdata/unicode_names.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "variation/font_master.h"
#include "variation/font_master_reference_list.h"

namespace vc {

// ---------------------------------------------------------------- the kern step

namespace {

// Innermost active override of this thread, or null when pairs are really shaped. The overrides
// form a chain through fOuter, so scopes can nest, and other threads don't see them.
thread_local TPairKernOverride* tPairKernOverride = nullptr;

constexpr int32_t kKernShapingTimeout = 2000;  // ms

}  // namespace

// fOuter takes the old pointer in the initializer list, before the body replaces it with this
// object.
TPairKernOverride::TPairKernOverride(TFunction aFunction) : fFunction(std::move(aFunction)), fOuter(tPairKernOverride) {
  tPairKernOverride = this;
}

// Restoring the outer pointer relies on scopes ending in reverse order of creation, on the thread
// that created them. Local variables in nested blocks keep that order.
TPairKernOverride::~TPairKernOverride() { tPairKernOverride = fOuter; }

TPairKern ShapedPairKern(TFontContainer& aFont, TGlyphContainer& aPrevious, TGlyphContainer& aComponent,
                         TFontMaster* aMaster) {
  TPairKern result;
  TGlyphRun run(&aFont);
  run.AddGlyph(&aPrevious, aMaster);
  run.AddGlyph(&aComponent, aMaster);
  // This check has to come before Items(0) is read. The zeros in result then mean "no kerning" to
  // the caller.
  if (run.Count() != 1) return result;
  run.Prepare(kKernShapingTimeout);
  TScriptSegment& segment = *run.Items(0);
  TOpenTypeFeatureTagRecList tags;
  tags.Add(TOpenTypeFeatureTagRec(MakeOTTag("kern")));
  aFont.FeatureSet().ApplyToRun(segment, tags, 0, false);
  // With another number of glyphs, the first item need not stand for aPrevious any more, so its
  // values are not used.
  if (segment.Count() != 2) return result;
  // Both values are read from the first glyph of the pair. The layout adds Advance on top of the
  // component's full width, so it counts as a change (such as -40), not as a width.
  result.Advance = segment.Items(0)->fXAdvance;
  result.Placement = segment.Items(0)->fXPlacementVal;
  return result;
}

TPairKern PairKern(TFontContainer& aFont, TGlyphContainer& aPrevious, TGlyphContainer& aComponent,
                   TFontMaster* aMaster) {
  // The override is not given the font. What it raises passes through here, just as with shaping,
  // so a replacement can also exercise the failure report of the run.
  if (tPairKernOverride) return tPairKernOverride->Function()(aPrevious, aComponent, aMaster);
  return ShapedPairKern(aFont, aPrevious, aComponent, aMaster);
}

// ---------------------------------------------------------------- helpers

namespace {

// Null when the component has no glyph or its glyph is not a TGlyphContainer; callers skip such
// elements.
TGlyphContainer* GlyphOf(const TOutlineComponent& aComponent) {
  return dynamic_cast<TGlyphContainer*>(aComponent.Component().GetGlyph());
}

TGlyphContainer* FindGlyph(TFontContainer* aFont, const std::string& aName) {
  TGlyphContainer* glyph = nullptr;
  return aFont && aFont->GlyphByName(aName, glyph) ? glyph : nullptr;
}

// The glyph named like the first ligature part of aGlyph's name, without
// suffix; none when the name has no parts or no such glyph exists.
TGlyphContainer* FirstPartGlyph(TGlyphContainer& aGlyph, std::string* aPartName) {
  // aPartName is written as soon as the name has parts, even if the font has no glyph of that
  // name. CharacterOfGlyph needs this difference: an empty part ends its search, while a part
  // without a glyph can still be resolved by name.
  const TComplexGlyphName name(aGlyph.Name());
  if (name.Ligatures().empty()) return nullptr;
  const std::string part = name.LigatureWithoutSuffix(0);
  if (aPartName) *aPartName = part;
  return FindGlyph(aGlyph.FontContainer(), part);
}

// The character that decides the writing direction of a component glyph.
int32_t CharacterOfGlyph(TGlyphContainer& aGlyph) {
  // Tries three sources in turn: the glyph's own code point, that of the glyph named by its first
  // ligature part, then the part name itself. The result can still be zero or negative when none
  // of them gives a character.
  int32_t codePoint = aGlyph.PreferredCodePoint();
  if (codePoint > 0) return codePoint;
  std::string part;
  TGlyphContainer* partGlyph = FirstPartGlyph(aGlyph, &part);
  if (part.empty()) return codePoint;
  if (partGlyph) codePoint = partGlyph->PreferredCodePoint();
  if (codePoint <= 0) codePoint = CodePointOfGlyphName(part);
  return codePoint;
}

bool IsStrongClass(TBidiClass aClass) {
  return aClass == TBidiClass::bcLeftToRight || aClass == TBidiClass::bcRightToLeft ||
         aClass == TBidiClass::bcArabicLetter;
}

// The first strong character decides for the whole composite. Weak or neutral classes are
// overwritten by the next component's class, so a leading digit does not settle the direction.
// Without any strong character, or without the Unicode database, the answer is left to right.
bool IsRightToLeft(const TOutlineElements& aElements) {
  TBidiClass bidi = TBidiClass::bcUnknown;
  for (const auto& element : aElements) {
    if (IsStrongClass(bidi)) break;
    const TOutlineComponent* component = element->AsComponent();
    TGlyphContainer* glyph = component ? GlyphOf(*component) : nullptr;
    if (!glyph) continue;
    const int32_t codePoint = CharacterOfGlyph(*glyph);
    if (const TUnicodeMapping* info = UnicodeNames && codePoint >= 0 ? UnicodeNames->GetUnicodeCodePointInfo(codePoint)
                                                                     : nullptr)
      bidi = info->BidiClass;
  }
  return bidi == TBidiClass::bcRightToLeft || bidi == TBidiClass::bcArabicLetter;
}

// Slot 0 of the glyph's cursive entry (exit) anchors at aMaster, when set.
bool CursiveAnchor(const TGlyphAnchors& aAnchors, const TGlyphContainer* aGlyph, TFontMaster* aMaster, bool aEntry,
                   TPoint& aAt) {
  // The coordinates are copied out while the instance is still held. aAt is left untouched on
  // failure, so callers may read it only after a true result.
  const std::unique_ptr<TVarAnchorLayerInstance> instance =
      aEntry ? aAnchors.InstanceNeededEntry(aGlyph, aMaster) : aAnchors.InstanceNeededExit(aGlyph, aMaster);
  TOTGPOSAnchor* anchor = nullptr;
  if (!instance || !instance->Anchors().ValidAnchor(0, anchor)) return false;
  aAt = {anchor->XCoord(), anchor->YCoord()};
  return true;
}

// A glyph without layers, or without a layer at aMaster, counts as zero wide, so it does not move
// the pen.
int32_t AdvanceWidthAt(TGlyphContainer& aGlyph, TFontMaster* aMaster) {
  TGlyphLayers* layers = aGlyph.Layers();
  if (!layers) return 0;
  const std::unique_ptr<TLayerInstance> instance = layers->InstanceNeededEx(aMaster);
  return instance->Layer() ? instance->Layer()->Metrics().IntValueAW() : 0;
}

// Callers pass an index from the main outline for every master layer. This relies on
// PrepareAutoAttach having filled the other layers with the main outline's components in the same
// order. Null means the layer has no component there and is skipped for that element.
TCompositeMember* MemberAt(TGlyphLayerMaster& aLayer, int32_t aIndex) {
  TOutlineComponent* component = nullptr;
  return aLayer.Outline().Elements().ElementAsComponent(aIndex, component) ? &component->Component() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the stack's members

void TGlyphLayers::PrepareAutoAttach() {
  TOutlineBase* main = MainOutline();
  if (!main) return;
  main->Elements().ResetComposites();
  TFontMasterReferenceList masters;
  main->CollectMasters(masters);
  // Masters used just by the glyph's anchors count as needed too, so their layers survive the
  // deletion below.
  const TGlyphContainer* glyph = fHost ? fHost->HostGlyphContainer() : nullptr;
  if (const TGlyphAnchors* anchors = fHost ? fHost->HostGlyphAnchors() : nullptr; anchors && glyph) {
    std::vector<TFontMaster*> anchorMasters;
    anchors->CollectMasters(glyph, anchorMasters);
    for (TFontMaster* master : anchorMasters) masters.AddUnique(master);
  }
  // Only master layers the composite does not need go; helper and smart
  // layers (backgrounds, smart variants) are the user's and stay.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TGlyphLayerNew* layer = Items(i);
    if (&layer->Outline() == main || !layer->AsLayerMaster()) continue;
    TBaseLayer* base = layer->GetBaseLayer();
    if (!base) throw Exception("Error TBaseLayer.GetAsMaster but no master!");
    if (masters.IndexOf(base->AsMaster()) < 0) Delete(i);
  }
  TGlyphLayerMaster* mainLayer = DefaultMaster();
  TFontMaster* mainMaster = mainLayer ? mainLayer->Master() : nullptr;
  for (TFontMaster* master : masters) {
    // The main outline is the source of the copies, so the default master's layer is not cleared
    // and refilled.
    if (master == mainMaster) continue;
    TGlyphLayerMaster* layer = ForceMaster(master, false);
    TOutlineElements& elements = layer->Outline().Elements();
    // Offsets these layers held before are dropped; each run starts from the main outline's
    // components.
    elements.Clear();
    elements.AddComponents(main->Elements());
  }
}

// Walks the components once and keeps one pen per master layer. Bases move the pen, marks are
// placed on anchors collected from the bases before them, and the cursive exit, the right-to-left
// shift and the advance width follow at the end. An empty report means either that no kern step
// failed or that the glyph was not laid out at all.
TAutoPositionReport TGlyphLayers::DoPositionGlyphMembers() {
  TAutoPositionReport report;
  TOutlineBase* main = MainOutline();
  if (!main || main->GlyphType() != TGlyphType::gtComposite) return report;
  TGlyphContainer* glyph = fHost ? dynamic_cast<TGlyphContainer*>(fHost->HostGlyph()) : nullptr;
  TFontContainer* font = glyph ? glyph->FontContainer() : nullptr;
  if (!font) return report;
  PrepareAutoAttach();
  // Fetched again because PrepareAutoAttach may have deleted and created layers.
  main = MainOutline();
  TGlyphAnchors& anchors = font->FeatureSet().Anchors();
  TOutlineElements& elements = main->Elements();
  elements.ComponentsAutoAttach();
  main->Changed();
  const bool rtl = IsRightToLeft(elements);

  TPositionList items;
  for (const auto& layer : fItems)
    if (TGlyphLayerMaster* master = layer->AsLayerMaster()) items.Add(master);
  TGlyphLayerMaster* defaultLayer = DefaultMaster();
  TFontMaster* defaultMaster = defaultLayer ? defaultLayer->Master() : nullptr;

  TGlyphContainer* lastBase = nullptr;
  TGlyphContainer* previousBase = nullptr;
  // Counts the anchor slots used by the bases so far: one for a simple base, one per component for
  // a ligature. markIndex is the slot that the current mark attaches to.
  int32_t ligatureCount = 0;
  int32_t markIndex = -1;
  bool firstBase = true;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlineComponent* component = elements.Items(i)->AsComponent();
    TGlyphContainer* c = component ? GlyphOf(*component) : nullptr;
    if (!c) continue;
    const bool isMark = c->OTTypeUsed() == TGlyphOpenTypeType::gotMark;
    // A mark as the very first element is treated as a base, so a composite built from marks alone
    // still has something to attach to.
    if (!isMark || i == 0) {
      previousBase = lastBase;
      lastBase = c;
      // Set one slot before this base's first, because each mark advances it before use. Example:
      // after one simple base, a three-part ligature sets markIndex to 0 and ligatureCount to 4;
      // its marks then take slots 1, 2, 3, and further marks stay at 3.
      markIndex = ligatureCount - 1;
      for (int32_t k = 0; k < items.Count(); ++k) {
        TPositionItem& p = items.Items(k);
        TCompositeMember* member = MemberAt(*p.OutlineLayer(), i);
        if (!member) continue;
        TFontMaster* m = p.OutlineLayer()->Master();
        TPoint exit, entry;
        if (previousBase && CursiveAnchor(anchors, previousBase, m, false, exit) &&
            CursiveAnchor(anchors, c, m, true, entry)) {
          // Moves the component so that its entry lands on the previous exit. Example: previous
          // offset 100, exit X 500, entry X 20 give dx 480 and offset 580; the entry is then at
          // 600, as is the exit. The vertical shift accumulates and also carries over to later
          // bases that are joined by kerning.
          const int32_t dx = exit.X - entry.X, dy = exit.Y - entry.Y;
          p.BaseOffsetX += dx;
          p.BaseOffsetY += dy;
          if (rtl) {
            // Here dx is normally negative, so both values grow. Example: offset -500 and width
            // 500, exit X 0 and entry X 400 give offset -900, width 900 and correction 900.
            p.BaseWidth -= dx;
            p.RTLCorrection -= dx;
          } else {
            // The pen goes on from the joined component's own advance.
            p.BaseWidth = p.BaseOffsetX + AdvanceWidthAt(*c, m);
          }
        } else {
          TPairKern kern;
          // The first base has no partner, so its kern stays zero.
          if (previousBase) {
            try {
              kern = PairKern(*font, *previousBase, *c, m);
            } catch (const Exception& e) {
              kern = {};
              // Recorded per master, so one pair can appear several times in the report. The
              // master's name is empty when the layer has none.
              report.push_back({previousBase->Name(), c->Name(), m ? m->Name() : std::string(), e.what()});
            }
          }
          const int32_t w = AdvanceWidthAt(*c, m);
          if (rtl) {
            // Right-to-left bases are laid out leftwards from zero into negative offsets, and
            // RTLCorrection collects the distance to shift back. Example: offset -500, width 600
            // and placement -50 give offset -1050 and add 550 to the correction.
            p.BaseOffsetX -= kern.Placement + w;
            p.RTLCorrection += w + kern.Placement;
          } else {
            // Reads BaseWidth before it is advanced below. Example: pen 500, kern -40, width 600
            // put the component at 460 and the pen at 1060.
            p.BaseOffsetX = p.BaseWidth + kern.Advance;
          }
          p.BaseWidth += kern.Advance + w;
        }
        member->offsetX = p.BaseOffsetX;
        member->offsetY = p.BaseOffsetY;
        // ligatureCount is still the count before this base, which makes it the base's first slot
        // in the composite. It must not be increased until all layers are done.
        anchors.AssignKnownBaseMarks(c, glyph, ligatureCount, p.BaseOffsetX, p.BaseOffsetY, m);
        // Every master receives the entry anchor, like the exit and base
        // anchors.
        if (firstBase) anchors.AssignKnownCursiveEntry(c, glyph, p.BaseOffsetX, p.BaseOffsetY, m);
      }
      firstBase = false;
      ligatureCount += c->OTTypeUsed() == TGlyphOpenTypeType::gotLigature ? c->LigaCompCountUsed() : 1;
      continue;
    }
    if (!lastBase) continue;
    // Advances even if the mark turns out to have no matching anchor class, so such a mark still
    // uses up a slot of a ligature.
    if (markIndex < ligatureCount - 1) ++markIndex;
    if (markIndex < 0) markIndex = 0;
    TAnchorClass* anchorClass = anchors.GetBestMarkAnchorClass(lastBase, c);
    if (!anchorClass) {
      for (int32_t k = 0; k < items.Count(); ++k)
        if (TCompositeMember* member = MemberAt(*items.Items(k).OutlineLayer(), i)) member->Reset();
      continue;
    }
    // Decided once per mark, at the default master, so that all layers take the same branch below.
    const bool ownAnchor = TOTGPOSAnchor::IsSet(anchors.FindAnchor(glyph, anchorClass, false, 0, defaultMaster));
    std::vector<TFontMaster*> masters;
    for (int32_t k = 0; k < items.Count(); ++k) {
      TPositionItem& p = items.Items(k);
      TCompositeMember* member = MemberAt(*p.OutlineLayer(), i);
      if (!member) continue;
      TFontMaster* m = p.OutlineLayer()->Master();
      masters.push_back(m);
      // Fallback X for a mark whose anchors are not valid: the end of the pen. Subtracting
      // RTLCorrection allows for the later shift of the whole outline; it is zero in left-to-right
      // layouts.
      member->offsetX = p.BaseWidth - p.RTLCorrection;
      const std::unique_ptr<TVarAnchorLayerInstance> markInstance = anchors.InstanceNeededEx(c, anchorClass, true, m);
      TOTGPOSAnchor* markAnchor = nullptr;
      const bool markValid = markInstance->Anchors().ValidAnchor(0, markAnchor);
      if (ownAnchor) {
        const TOTGPOSAnchor* baseAnchor = anchors.FindAnchor(glyph, anchorClass, false, markIndex, m);
        if (TOTGPOSAnchor::IsSet(baseAnchor) && markValid) {
          // The composite's own anchor already includes the base's offset, so none is added here.
          // Example: base anchor (300, 700) and mark anchor (120, 520) give offset (180, 180).
          // Subtracting in double avoids integer overflow.
          member->offsetX = static_cast<double>(RoundToInt(double(baseAnchor->XCoord()) - markAnchor->XCoord()));
          member->offsetY = static_cast<double>(RoundToInt(double(baseAnchor->YCoord()) - markAnchor->YCoord()));
        }
      } else if (markValid) {
        // Without a base anchor of this class, the composite itself takes over the mark's anchor.
        // The mark becomes lastBase, so the next mark looks for a class shared with it.
        anchors.ForceAnchor(glyph, anchorClass, true, 0, m)->Assign(*markAnchor);
        lastBase = c;
        const TOTGPOSAnchor* ownBase = anchors.FindAnchor(c, anchorClass, false, 0, defaultMaster);
        // Once the composite has this base anchor, a following mark of the same class finds it
        // through ownAnchor.
        if (TOTGPOSAnchor::IsSet(ownBase)) anchors.ForceAnchor(glyph, anchorClass, false, 0, m)->Assign(*ownBase);
      }
    }
    if (ownAnchor) anchors.AssignKnownMarkMarksCool(c, glyph, anchorClass, markIndex, masters);
  }
  for (int32_t k = 0; k < items.Count(); ++k) {
    TPositionItem& p = items.Items(k);
    if (lastBase)
      anchors.AssignKnownCursiveExit(lastBase, glyph, p.BaseOffsetX, p.BaseOffsetY, p.OutlineLayer()->Master());
  }
  for (int32_t k = 0; k < items.Count(); ++k) {
    TPositionItem& p = items.Items(k);
    TGlyphLayerMaster& layer = *p.OutlineLayer();
    // Comes after all placing, because offsets and anchors above are computed in unshifted
    // coordinates. With a correction of 1050, a component at -1050 ends at 0.
    if (p.RTLCorrection != 0) layer.Outline().MoveOutline(p.RTLCorrection, 0);
    layer.Metrics().InitAW(p.BaseWidth);
  }
  return report;
}

// Chains the components of one layer through their "connect" anchors: each entry is put on the
// last exit before it. A layer with contours or fewer than two components is left alone.
void TGlyphLayers::UpdateConnectAlignment(TGlyphLayerNew& aLayer) {
  TOutlineBase& outline = aLayer.Outline();
  if (outline.HasContours() || outline.NumberOfComponentsElements() < 2) return;
  const TGlyphContainer* host = fHost ? fHost->HostGlyphContainer() : nullptr;
  TFontContainer* font = host ? host->FontContainer() : nullptr;
  if (!font) return;
  TAnchorClass* connect = font->FeatureSet().AnchorClasses().FindClass("connect");
  if (!connect) return;
  const TGlyphAnchors& anchors = font->FeatureSet().Anchors();
  TBaseLayer* base = aLayer.GetBaseLayer();
  // The last exit point in the composite's coordinates, that is, with its component's offset
  // added.
  double x = 0, y = 0;
  bool first = true;
  TOutlineElements& elements = outline.Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlineComponent* component = elements.Items(i)->AsComponent();
    TGlyphContainer* glyph = component ? GlyphOf(*component) : nullptr;
    if (!glyph) continue;
    TCompositeMember& member = component->Component();
    // The last valid anchor of each side wins.
    std::optional<TPoint> exit, entry;
    // Keeps an anchor of the "connect" class if its slot 0 is valid: a mark anchor is the entry, a
    // base anchor the exit.
    const auto take = [&](const TVarAnchorSet& aSet, const TOTGPOSAnchorList& aList) {
      if (aSet.AnchorClass() != connect) return;
      TOTGPOSAnchor* anchor = nullptr;
      if (!aList.ValidAnchor(0, anchor)) return;
      (aSet.Mark() ? entry : exit) = TPoint{anchor->XCoord(), anchor->YCoord()};
    };
    if (member.HasSmartCoordinates() && glyph->IsSmartComponent()) {
      // The smart instance at the member's coordinates carries the anchors
      // of its own anchor list only.
      TGlyphLayers* layers = glyph->Layers();
      // Two steps: first the glyph's layer at this layer's place in the design space, then the
      // smart variant built from it. If either is missing, the component has no anchors and keeps
      // its offset.
      const std::unique_ptr<TLayerInstance> own = layers && base ? layers->InstanceNeededEx(base) : nullptr;
      const std::unique_ptr<TGlyphLayerSmart> smart =
          own && own->Layer() ? layers->SmartInstanceFromBase(*own->Layer(), member.SmartCoordinates()) : nullptr;
      if (smart)
        for (int32_t s = 0; s < smart->Anchors().Count(); ++s) {
          const TVarAnchorSet& set = smart->Anchors().Items(s);
          if (const TVarAnchorLayerPrimary* layer = set.AnchorsLayers().DefaultMaster()) take(set, layer->Anchors());
        }
    } else if (const TAnchorContainer* container = anchors.ByGlyph(glyph); container && base) {
      const TVarAnchorSetList& sets = container->VarAnchorSetList();
      for (int32_t s = 0; s < sets.Count(); ++s) {
        const TVarAnchorSet& set = sets.Items(s);
        if (set.AnchorClass() == connect) take(set, set.AnchorsLayers().InstanceNeededEx(*base)->Anchors());
      }
    }
    // The first glyph component keeps its offset even if it has an entry. Example: its offset 10
    // and exit X 400 set x to 410; a next entry at 30 gives offset 380, and its exit at 450 moves
    // x to 830. Without an exit, the point stays for the next component.
    if (entry && !first) {
      member.offsetX = x - entry->X;
      member.offsetY = y - entry->Y;
      if (exit) {
        x = exit->X + member.offsetX;
        y = exit->Y + member.offsetY;
      }
    } else if (exit) {
      // A component without an entry is not moved, but its exit starts the chain anew from where
      // it stands.
      x = exit->X + member.offsetX;
      y = exit->Y + member.offsetY;
    }
    first = false;
  }
}

}  // namespace vc
