// The glyph metrics actions.

#include "document/font_actions_metrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/streams_stream.h"
#include "variation/variation_metrics.h"

namespace vc {

// Replaces the side bearings, advance widths or vertical metrics of selected glyphs and writes the
// old values to a stream from which the change can be reversed. PerformSelectedGlyphs drives the
// font-wide actions: it orders the glyphs so that components precede the composites placing them,
// records the metrics of the layers it will touch, then hands those layers to the subclass's
// ApplyToLayer. UndoFont walks the same stream layout, writing the current metrics to the output
// while it reads the recorded ones, and applies them only after the whole record has been read.
// The metric group in fGlyphProperty decides the shape of a layer entry, so it has to be set
// before anything is saved or loaded. Optical spacing comes from a runner held in a global
// pointer, and its results are looked up by code point. TActionLayerAutoMetrics stands apart and
// keeps its record in the universal metrics form.
const TSnippetRec kSnippetOpticalSpacingNotAvailable{"Metrics.OpticalSpacingNotAvailable",
                                                     "Optical spacing is not available yet"};

namespace {

// Shared by the whole program and not owned, so whoever installs a runner must keep it alive until
// it is replaced or removed.
IOpticalSpacingRunner* gOpticalSpacingRunner = nullptr;

using TMetric = TOutlineMetrics::TMetric;

// The metrics a layer entry holds, read aside so that every layer of a
// replay is measured before any of them changes.
struct TLayerEntry {
  // Borrowed from the glyph; the entry is applied within the same replay that filled it.
  TGlyphLayerNew* Layer = nullptr;
  // Index 0 is LSB or TSB, 1 is RSB or BSB, 2 is AW or AH; Expressions uses the same order.
  std::array<TExpressionTarget, 3> Targets{};
  std::array<std::string, 3> Expressions;
  double First = 0;   // LSB or TSB
  double Second = 0;  // AW or AH
};

TExpressionTarget ReadTarget(TStream& aIn) {
  const int32_t value = ReadInt32(aIn);
  // The range is checked before the cast, so a damaged record cannot produce a target beyond
  // etReset, the highest value accepted.
  if (value < 0 || value > static_cast<int32_t>(TExpressionTarget::etReset)) RaiseUndoHistoryMisfit();
  return static_cast<TExpressionTarget>(value);
}

// The glyph's master layers in list order.
std::vector<TGlyphLayerNew*> MasterLayers(TGlyphContainer& aGlyph) {
  // Perform and undo both rely on this order: with edit across layers the record holds no layer
  // positions, so its entries are matched to the master layers purely by sequence.
  std::vector<TGlyphLayerNew*> result;
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (layers[i]->LayerKind() == TGlyphLayerKind::glkMaster) result.push_back(layers[i]);
  return result;
}

// Position in the glyph's full layer list, masters and others alike, or -1 when the layer is not
// one of this glyph's. Undo uses the number as a direct index into the same list.
int32_t PositionOf(TGlyphContainer& aGlyph, const TGlyphLayerNew* aLayer) {
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (layers[i] == aLayer) return i;
  return -1;
}

// A composite's cached boxes may predate a change of its components: they
// are measured afresh.
void FreshBoxes(TGlyphLayerNew& aLayer) {
  if (aLayer.Outline().HasComposites()) aLayer.Outline().Changed();
}

// The selected glyphs in processing order (see the header): each glyph's
// dependency level is found once over the strongly connected components of
// the font's component graph, taken in reverse topological order.
std::vector<int32_t> ProcessingOrder(TFontContainer& aFont, const TSelectedGlyphList& aGlyphs) {
  const int32_t n = aFont.Count();
  // edges[g] lists the glyphs that g places in any of its layers. A glyph placed twice appears
  // twice, which does no harm because the edges only feed minimum, maximum and yes-or-no results.
  std::vector<std::vector<int32_t>> edges(static_cast<size_t>(n));
  for (int32_t g = 0; g < n; ++g) {
    TGlyphLayers& layers = *aFont.Items(g)->Layers();
    for (int32_t i = 0; i < layers.Count(); ++i)
      for (const TCompositeMember* m : layers[i]->Outline().Elements().OutlineComponents())
        if (IComponentGlyph* placed = m->GetGlyph()) {
          const int32_t w = placed->GlyphIndex();
          if (w >= 0 && w < n) edges[static_cast<size_t>(g)].push_back(w);
        }
  }
  std::vector<char> selected(static_cast<size_t>(n), 0);
  for (int32_t k = 0; k < aGlyphs.Count(); ++k) {
    const int32_t g = aGlyphs.Items(k);
    if (g >= 0 && g < n) selected[static_cast<size_t>(g)] = 1;
  }

  // Iterative Tarjan; components come out children first.
  std::vector<int32_t> index(static_cast<size_t>(n), -1), low(static_cast<size_t>(n), 0),
      component(static_cast<size_t>(n), -1);
  std::vector<char> onStack(static_cast<size_t>(n), 0);
  std::vector<int32_t> stack;
  // One suspended visit: the glyph and the next of its edges to follow. Keeping these in a vector
  // instead of recursing means that deep component nesting does not use up the call stack.
  struct TFrame {
    int32_t Node;
    size_t Edge;
  };
  std::vector<TFrame> frames;
  // Per component: reaches a blocked selected glyph (or holds one), and the
  // highest level among the selected glyphs it holds or reaches.
  std::vector<char> blocked;
  // Both this list and blocked are indexed by component number and get one entry per finished
  // component. -1 means that no selected glyph is held or reached.
  std::vector<int32_t> reachLevel;
  // Stays -1 for glyphs that are not selected or are blocked, which is how the final pass leaves
  // them out.
  std::vector<int32_t> glyphLevel(static_cast<size_t>(n), -1);
  int32_t counter = 0;
  for (int32_t root = 0; root < n; ++root) {
    if (index[static_cast<size_t>(root)] >= 0) continue;
    frames.push_back({root, 0});
    while (!frames.empty()) {
      TFrame& f = frames.back();
      const size_t v = static_cast<size_t>(f.Node);
      // True only on the first visit, before an edge has been followed. A frame resumed after a
      // child already has its index.
      if (f.Edge == 0 && index[v] < 0) {
        index[v] = low[v] = counter++;
        stack.push_back(f.Node);
        onStack[v] = 1;
      }
      if (f.Edge < edges[v].size()) {
        // The edge is advanced before a child frame is pushed, so the parent resumes at its next
        // edge. The push may also move the frames in memory, so f must not be used after it in
        // this pass.
        const size_t w = static_cast<size_t>(edges[v][f.Edge++]);
        if (index[w] < 0)
          frames.push_back({static_cast<int32_t>(w), 0});
        else if (onStack[w])
          low[v] = std::min(low[v], index[w]);
        continue;
      }
      // Equality means that no glyph visited earlier and still on the stack can be reached from
      // here, so everything above and including this glyph on the stack forms one finished
      // component.
      if (low[v] == index[v]) {
        const int32_t c = static_cast<int32_t>(blocked.size());
        std::vector<int32_t> members;
        int32_t w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[static_cast<size_t>(w)] = 0;
          component[static_cast<size_t>(w)] = c;
          members.push_back(w);
        } while (w != f.Node);
        bool cyclic = members.size() > 1, hasSelected = false, reachesBlocked = false;
        int32_t deps = -1;
        // Components finish children first, so any target outside this component already has its
        // number, blocked flag and level.
        for (int32_t m : members) {
          hasSelected = hasSelected || selected[static_cast<size_t>(m)];
          for (int32_t t : edges[static_cast<size_t>(m)]) {
            const int32_t tc = component[static_cast<size_t>(t)];
            if (tc == c) {
              // Also catches a glyph that places itself, where the component has a single member.
              // The continue is needed because this component has no entry in blocked or
              // reachLevel yet.
              cyclic = true;
              continue;
            }
            reachesBlocked = reachesBlocked || blocked[static_cast<size_t>(tc)];
            deps = std::max(deps, reachLevel[static_cast<size_t>(tc)]);
          }
        }
        // A cycle among unselected glyphs does not block by itself; it only passes on the levels
        // it reaches. Blocking spreads upwards to whatever reaches a blocked component.
        const bool isBlocked = reachesBlocked || (cyclic && hasSelected);
        blocked.push_back(isBlocked);
        // An unselected component passes the level through unchanged. If A places B and B places
        // C, with only A and C selected, C gets level 0, B carries 0 on, and A gets 1, so C is
        // processed before A.
        int32_t reach = deps;
        if (!isBlocked && hasSelected) {
          reach = deps + 1;
          // Taking just the front member is enough: a component that holds a selected glyph and is
          // not blocked has no cycle, hence exactly one member.
          glyphLevel[static_cast<size_t>(members.front())] = reach;
        }
        reachLevel.push_back(reach);
      }
      // Copied out first, because pop_back ends the life of the frame that f refers to.
      const int32_t done = f.Node;
      frames.pop_back();
      if (!frames.empty()) {
        const size_t parent = static_cast<size_t>(frames.back().Node);
        // Has an effect only while the child's component is still open. A finished child's low is
        // its own index, which is higher than the parent's.
        low[parent] = std::min(low[parent], low[static_cast<size_t>(done)]);
      }
    }
  }

  std::vector<int32_t> order;
  for (int32_t k = 0; k < aGlyphs.Count(); ++k) {
    const int32_t g = aGlyphs.Items(k);
    if (g >= 0 && g < n && glyphLevel[static_cast<size_t>(g)] >= 0) order.push_back(g);
  }
  // The sort must be stable so that glyphs of equal level keep their order from the selected list.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return glyphLevel[static_cast<size_t>(a)] < glyphLevel[static_cast<size_t>(b)];
  });
  return order;
}

void MarkChanging(TFontContainer& aFont, const TSelectedGlyphList& aGlyphs) {
  for (int32_t k = 0; k < aGlyphs.Count(); ++k)
    if (TGlyphContainer* glyph = aFont.Items(aGlyphs.Items(k))) glyph->MarkChanging();
}

// Tells whether something this glyph depends on has already been marked changed. This works during
// a replay because components are processed, and marked, before their composites.
bool DependencyChanged(TGlyphContainer& aGlyph) {
  return aGlyph.Layers()->HasChangingDependancy().Contains(TGlyphContainerState::gsChanged);
}

}  // namespace

IOpticalSpacingRunner* OpticalSpacingRunner() { return gOpticalSpacingRunner; }

// Returning the previous runner lets a caller put it back after a temporary replacement.
IOpticalSpacingRunner* InstallOpticalSpacingRunner(IOpticalSpacingRunner* aRunner) {
  IOpticalSpacingRunner* previous = gOpticalSpacingRunner;
  gOpticalSpacingRunner = aRunner;
  return previous;
}

// With no entry for the character the layer keeps both its formulas and its bearings. Otherwise
// the formulas are dropped before the bearings are set as plain numbers.
void ApplyCharMetrics(TGlyphLayerNew& aLayer, const TCharMetrics* aEntry) {
  if (!aEntry) return;
  TOutlineMetrics& metrics = aLayer.Metrics();
  metrics.ClearExpressions();
  metrics.InitSB(aEntry->lsb, aEntry->rsb);
}

// ---- TActionFontBaseMetrics ------------------------------------------------

bool TActionFontBaseMetrics::Horizontal() const {
  return fGlyphProperty == TGlyphProperty::gpLSB || fGlyphProperty == TGlyphProperty::gpRSB ||
         fGlyphProperty == TGlyphProperty::gpAW;
}

bool TActionFontBaseMetrics::Vertical() const {
  return fGlyphProperty == TGlyphProperty::gpTSB || fGlyphProperty == TGlyphProperty::gpBSB ||
         fGlyphProperty == TGlyphProperty::gpAH;
}

// An auxiliary layer belonging to another glyph is passed over, so the other selected glyphs fall
// back to their layer for the shown instance. Without an instance the result is null, and the
// glyph is then recorded with position -1.
TGlyphLayerNew* TActionFontBaseMetrics::SingleLayer(TGlyphContainer& aGlyph) const {
  if (TGlyphLayerNew* aux = AuxiliaryLayer())
    if (PositionOf(aGlyph, aux) >= 0) return aux;
  TBaseLayerInstance* instance = SelectedLayerInstance();
  return instance ? aGlyph.Layers()->FindByLayer(instance->Layer()) : nullptr;
}

void TActionFontBaseMetrics::PrepareGlyph(TGlyphContainer& aGlyph) {
  // An auxiliary layer overrides edit across layers, matching the same decision in
  // PerformSelectedGlyphs. The two must agree, or hinting would be marked for removal on layers
  // other than those changed.
  if (EditAcrossLayers() && !AuxiliaryLayer()) {
    for (TGlyphLayerNew* layer : MasterLayers(aGlyph)) MarkRemoveHinting(*layer);
  } else if (TGlyphLayerNew* layer = SingleLayer(aGlyph)) {
    MarkRemoveHinting(*layer);
  }
}

void TActionFontBaseMetrics::MarkSelectedGlyphsChanging() {
  if (SelectedGlyphList()) MarkChanging(*fFontContainer, *SelectedGlyphList());
}

// The field order must match ReadLayerEntry. No number is written for RSB or BSB, since
// ApplyLayerEntry sets the layer from the first bearing and the advance alone.
void TActionFontBaseMetrics::SaveLayerMetrics(TStream& aStream, TGlyphLayerNew& aLayer) {
  TOutlineMetrics& m = aLayer.Metrics();
  auto metric = [&](TMetric aMetric) {
    WriteInt32(aStream, static_cast<int32_t>(m.Target(aMetric)));
    WriteUnicodeString(aStream, m.Expression(aMetric));
  };
  if (Horizontal()) {
    metric(TOutlineMetrics::mLSB);
    WriteDouble(aStream, m.ValueLSB());
    metric(TOutlineMetrics::mRSB);
    metric(TOutlineMetrics::mAW);
    WriteDouble(aStream, m.ValueAW());
  } else if (Vertical()) {
    metric(TOutlineMetrics::mTSB);
    WriteDouble(aStream, m.ValueTSB());
    metric(TOutlineMetrics::mBSB);
    metric(TOutlineMetrics::mAH);
    WriteDouble(aStream, m.ValueAH());
  }
}

namespace {

// Reads one layer entry of the group (nothing for neither group).
void ReadLayerEntry(TStream& aIn, bool aHorizontal, bool aVertical, TLayerEntry& aEntry) {
  if (!aHorizontal && !aVertical) return;
  for (int i = 0; i < 3; ++i) {
    aEntry.Targets[static_cast<size_t>(i)] = ReadTarget(aIn);
    aEntry.Expressions[static_cast<size_t>(i)] = ReadUnicodeString(aIn);
    // The numbers follow only the first and third metrics, as SaveLayerMetrics writes them.
    if (i == 0) aEntry.First = ReadDouble(aIn);
    if (i == 2) aEntry.Second = ReadDouble(aIn);
  }
  // An infinite or not-a-number value counts as a misfit here, before it can reach the layer's
  // metrics.
  if (!std::isfinite(aEntry.First) || !std::isfinite(aEntry.Second)) RaiseUndoHistoryMisfit();
}

void ApplyLayerEntry(const TLayerEntry& aEntry, bool aHorizontal, bool aVertical) {
  if (!aHorizontal && !aVertical) return;
  TOutlineMetrics& m = aEntry.Layer->Metrics();
  const TMetric first = aHorizontal ? TOutlineMetrics::mLSB : TOutlineMetrics::mTSB;
  for (int i = 0; i < 3; ++i) {
    // Depends on TMetric listing LSB, RSB, AW consecutively in that order, and TSB, BSB, AH
    // likewise. Reordering the enumeration would attach targets and formulas to the wrong metrics.
    const TMetric metric = static_cast<TMetric>(first + i);
    m.SetTarget(metric, aEntry.Targets[static_cast<size_t>(i)]);
    m.SetExpression(metric, aEntry.Expressions[static_cast<size_t>(i)]);
  }
  if (aHorizontal)
    m.InitMetrics(aEntry.First, aEntry.Second, false);
  else
    m.InitVerticalMetrics(aEntry.First, aEntry.Second);
}

}  // namespace

// The whole entry is read and checked before the layer is touched, so a bad entry leaves its
// metrics as they were.
void TActionFontBaseMetrics::LoadLayerMetrics(TStream& aIn, TGlyphLayerNew& aLayer) {
  TLayerEntry entry;
  entry.Layer = &aLayer;
  ReadLayerEntry(aIn, Horizontal(), Vertical(), entry);
  ApplyLayerEntry(entry, Horizontal(), Vertical());
}

void TActionFontBaseMetrics::PerformSelectedGlyphs(const TSelectedGlyphList& aGlyphs, TStream& aStream) {
  // Has to happen before the flag is read and written below, because the flag tells undo whether
  // layer positions follow the glyph indexes.
  if (AuxiliaryLayer()) SetEditAcrossLayers(false);
  const bool across = EditAcrossLayers();
  WriteInt32(aStream, static_cast<int32_t>(fGlyphProperty));
  WriteBoolean(aStream, across);
  // The place of the glyph count is remembered, a zero is written there for now, and the real
  // number is filled in at the end. It can be smaller than the selection, because blocked glyphs
  // are left out.
  const int64_t countAt = aStream.Position();
  WriteInt32(aStream, 0);
  MarkChanging(*fFontContainer, aGlyphs);

  // Every processed layer is measured before any of them changes, so that a
  // composite records the metrics it had over its components' old shapes.
  const std::vector<int32_t> order = ProcessingOrder(*fFontContainer, aGlyphs);
  std::vector<std::vector<TGlyphLayerNew*>> layers(order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    TGlyphContainer& glyph = *fFontContainer->Items(order[k]);
    WriteInt32(aStream, order[k]);
    if (across) {
      layers[k] = MasterLayers(glyph);
    } else {
      TGlyphLayerNew* layer = SingleLayer(glyph);
      // -1 keeps a record for a glyph without a suitable layer. No layer entry follows it, and
      // undo skips the metrics in the same way.
      WriteInt32(aStream, layer ? PositionOf(glyph, layer) : -1);
      if (layer) layers[k].push_back(layer);
    }
    for (TGlyphLayerNew* layer : layers[k]) {
      FreshBoxes(*layer);
      SaveLayerMetrics(aStream, *layer);
    }
  }
  for (size_t k = 0; k < order.size(); ++k) {
    TGlyphContainer& glyph = *fFontContainer->Items(order[k]);
    const bool dependencyChanged = DependencyChanged(glyph);
    for (TGlyphLayerNew* layer : layers[k]) {
      // Boxes built from changed components are recomputed.
      if (dependencyChanged) layer->Outline().Changed();
      ApplyToLayer(*layer);
    }
    // Must follow the glyph's own layers and precede the next glyph, so that a composite later in
    // the order sees its component as changed and recomputes its boxes.
    glyph.MarkChanged();
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(countAt);
  WriteInt32(aStream, static_cast<int32_t>(order.size()));
  // Returns to the end after filling in the count, so that whatever is written next is appended
  // and does not overwrite the entries.
  aStream.SetPosition(end);
}

void TActionFontBaseMetrics::UndoFont(TStream& aIn, TStream& aOut) {
  const int32_t property = ReadInt32(aIn);
  if (property < 0 || property > static_cast<int32_t>(TGlyphProperty::gpAH)) RaiseUndoHistoryMisfit();
  // Restored from the record before Horizontal and Vertical are asked below, so the replay reads
  // the group that was recorded, whatever the action held until now.
  fGlyphProperty = static_cast<TGlyphProperty>(property);
  const bool across = ReadBoolean(aIn);
  SetEditAcrossLayers(across);
  const int32_t count = ReadInt32(aIn);
  // Each glyph takes at least the four bytes of its index, so a count of 3 needs 12 bytes left.
  // The check also keeps a damaged count from reserving a huge list, and the 64-bit product cannot
  // overflow.
  if (count < 0 || static_cast<int64_t>(count) * 4 > aIn.Remaining()) RaiseUndoHistoryMisfit();
  WriteInt32(aOut, property);
  WriteBoolean(aOut, across);
  WriteInt32(aOut, count);
  const bool horizontal = Horizontal(), vertical = Vertical();
  MarkSelectedGlyphsChanging();

  // First every record is read and every layer measured for the opposite
  // replay, then the recorded metrics are applied in the recorded order.
  struct TGlyphEntry {
    TGlyphContainer* Glyph;
    std::vector<TLayerEntry> Layers;
  };
  std::vector<TGlyphEntry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    const int32_t index = ReadInt32(aIn);
    if (!fFontContainer->ValidGlyphId(index)) RaiseUndoHistoryMisfit();
    WriteInt32(aOut, index);
    TGlyphEntry entry{fFontContainer->Items(index), {}};
    std::vector<TGlyphLayerNew*> layers;
    if (across) {
      // The record does not say how many layers follow, so the glyph must have the same master
      // layers in the same order as when it was recorded.
      layers = MasterLayers(*entry.Glyph);
    } else {
      const int32_t position = ReadInt32(aIn);
      if (position < -1 || position >= entry.Glyph->Layers()->Count()) RaiseUndoHistoryMisfit();
      WriteInt32(aOut, position);
      if (position >= 0) layers.push_back((*entry.Glyph->Layers())[position]);
    }
    for (TGlyphLayerNew* layer : layers) {
      FreshBoxes(*layer);
      // The current metrics go out in the same position from which the recorded ones are read, so
      // the output has the layout this method itself can replay.
      SaveLayerMetrics(aOut, *layer);
      TLayerEntry& e = entry.Layers.emplace_back();
      e.Layer = layer;
      ReadLayerEntry(aIn, horizontal, vertical, e);
    }
    entries.push_back(std::move(entry));
  }
  // Reached only when the entire record was readable; a misfit further up leaves the metrics of
  // all layers unreplaced. The recorded order again puts components before composites.
  for (TGlyphEntry& entry : entries) {
    const bool dependencyChanged = DependencyChanged(*entry.Glyph);
    for (TLayerEntry& e : entry.Layers) {
      if (dependencyChanged) e.Layer->Outline().Changed();
      ApplyLayerEntry(e, horizontal, vertical);
    }
    entry.Glyph->MarkChanged();
  }
}

// ---- TActionFontAutoMetrics ------------------------------------------------

std::string TActionFontAutoMetrics::GetName() const { return "Auto Metrics"; }

void TActionFontAutoMetrics::Prepare() {
  // Without fWholeFont the user's selection is left as it is.
  if (!fWholeFont || !SelectedGlyphList()) return;
  TSelectedGlyphList& list = *SelectedGlyphList();
  list.Clear();
  for (int32_t g = 0; g < fFontContainer->Count(); ++g) list.SetSelected(g, true);
}

bool TActionFontAutoMetrics::Perform() {
  // Only optical spacing needs work before the step; the fixed options are computed layer by layer
  // in ApplyFixedMetrics.
  if (fAutoMetricsOption != TAutoMetricsOption::amoOpticalMetrics) return true;
  IOpticalSpacingRunner* runner = OpticalSpacingRunner();
  if (!runner) {
    ShowErrorMessage(TranslateSnippet(kSnippetOpticalSpacingNotAvailable));
    return false;
  }
  // Emptied first, so that no bearings from an earlier run of this action are mixed with the new
  // ones.
  fCharMetricsList.Clear();
  // The factor is passed twice, as a fraction and unchanged: 150 arrives as 1.5 and as 150.
  return runner->Run(*fFontContainer, SelectedLayerInstance(), fOpticalFactor / 100.0, fOpticalFactor,
                     fOpticalFigures, fCharMetricsList);
}

void TActionFontAutoMetrics::PerformFont(TStream& aStream) {
  // Chosen before PerformSelectedGlyphs, which writes it to the record and saves the matching
  // group. Only the fixed height touches vertical metrics.
  fGlyphProperty = fAutoMetricsOption == TAutoMetricsOption::amoFixedHeight ? TGlyphProperty::gpTSB
                                                                            : TGlyphProperty::gpLSB;
  if (SelectedGlyphList()) PerformSelectedGlyphs(*SelectedGlyphList(), aStream);
}

void TActionFontAutoMetrics::ApplyToLayer(TGlyphLayerNew& aLayer) {
  if (fAutoMetricsOption == TAutoMetricsOption::amoOpticalMetrics)
    ApplyOpticalMetrics(aLayer);
  else
    ApplyFixedMetrics(aLayer);
}

void TActionFontAutoMetrics::ApplyFixedMetrics(TGlyphLayerNew& aLayer) {
  TOutlineMetrics& m = aLayer.Metrics();
  const TAutoMetricsData& d = fAutoMetricsData;
  switch (fAutoMetricsOption) {
    case TAutoMetricsOption::amoFixedBearings:
      m.SetTargetLSB(TExpressionTarget::etValue);
      m.SetTargetRSB(TExpressionTarget::etValue);
      m.SetTargetAW(TExpressionTarget::etValue);
      m.InitSB(d.LeftSideBearing, d.RightSideBearing);
      break;
    case TAutoMetricsOption::amoFixedWidth: {
      // Both values are read before the targets and metrics change. The difference in width is
      // split between the sides: LSB 50 and width 500 going to 600 gives 50 + 100 / 2 = 100. A
      // difference of -1 divides to 0 and leaves the bearing at 50.
      const int32_t w = m.IntValueAW();
      const int32_t l = m.IntValueLSB();
      // Integer division truncates toward zero, as the centring asks.
      const int32_t lsb = l + (d.AdvanceWidth - w) / 2;
      m.SetTargetLSB(TExpressionTarget::etValue);
      m.SetTargetRSB(TExpressionTarget::etValue);
      m.SetTargetAW(TExpressionTarget::etValue);
      m.InitMetrics(lsb, d.AdvanceWidth, false);
      break;
    }
    case TAutoMetricsOption::amoFixedHeight:
      m.SetTargetTSB(TExpressionTarget::etValue);
      m.SetTargetBSB(TExpressionTarget::etValue);
      m.SetTargetAH(TExpressionTarget::etValue);
      m.InitVerticalMetricsOffset(d.VerticalOffset, d.AdvanceHeight);
      break;
    case TAutoMetricsOption::amoOpticalMetrics: break;
  }
}

void TActionFontAutoMetrics::ApplyOpticalMetrics(TGlyphLayerNew& aLayer) {
  TGlyphContainer* glyph = fFontContainer->Items(aLayer.GlyphIndex());
  // A glyph without a code point keeps its metrics, though its layer has already been recorded and
  // the glyph is still marked changed.
  const int32_t codePoint = glyph ? glyph->PreferredCodePoint() : -1;
  if (codePoint >= 0) ApplyCharMetrics(aLayer, fCharMetricsList.CharMetricsByCodePoint(codePoint));
}

// ---- TActionFontOpticalMetrics ---------------------------------------------

void TActionFontOpticalMetrics::Prepare() {
  if (!SelectedGlyphList()) return;
  TSelectedGlyphList& list = *SelectedGlyphList();
  list.Clear();
  for (int32_t g = 0; g < fFontContainer->Count(); ++g) list.SetSelected(g, true);
}

void TActionFontOpticalMetrics::PerformFont(TStream& aStream) {
  fGlyphProperty = TGlyphProperty::gpLSB;
  if (SelectedGlyphList()) PerformSelectedGlyphs(*SelectedGlyphList(), aStream);
}

void TActionFontOpticalMetrics::ApplyToLayer(TGlyphLayerNew& aLayer) {
  // The list belongs to the caller and has to stay alive until the perform has finished. Undo does
  // not need it, since it works from the recorded metrics.
  if (!fCharMetricsList) return;
  TGlyphContainer* glyph = fFontContainer->Items(aLayer.GlyphIndex());
  const int32_t codePoint = glyph ? glyph->PreferredCodePoint() : -1;
  if (codePoint >= 0) ApplyCharMetrics(aLayer, fCharMetricsList->CharMetricsByCodePoint(codePoint));
}

// ---- TActionLayerAutoMetrics -----------------------------------------------

namespace {

// Built by counting through the enumeration, last value included, so that undo asks for every
// glyph property it covers.
const TGlyphPropertyFlags kAllGlyphProperties = [] {
  TGlyphPropertyFlags flags;
  for (int i = 0; i <= static_cast<int>(TGlyphPropertyFlag::gpReservedLast); ++i)
    flags.Include(static_cast<TGlyphPropertyFlag>(i));
  return flags;
}();
const TMetricsPropertyFlags kAllMetrics = [] {
  TMetricsPropertyFlags flags;
  for (int i = 0; i <= static_cast<int>(TMetricsPropertyFlag::mpORG); ++i)
    flags.Include(static_cast<TMetricsPropertyFlag>(i));
  return flags;
}();

}  // namespace

void TActionLayerAutoMetrics::PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) {
  TOutlineMetrics& m = aLayer.Metrics();
  // Saved before the formulas are cleared, otherwise undo could not bring them back.
  m.SaveToUniversalStream(aStream);
  m.ClearExpressions();
  // With 1000 units per em v is 5 and the bearings are 20. With 2048 it is 10.24, rounded to 10,
  // giving 40. With 500 it stays 2.5, giving 10.
  double v = fFontContainer->GlobalMetrics().fUnitsPerEm / 200.0;
  if (v > 5) v = static_cast<double>(RoundToInt(v));
  TGlyphContainer* glyph = fFontContainer->Items(aLayer.GlyphIndex());
  if (glyph && glyph->IsMarkEx()) {
    // For ink 300 wide at 1000 units per em the left bearing is -(300 + 50) = -350, so the ink
    // runs from -350 to -50 and the mark sits over the preceding glyph.
    m.InitMetrics(-(aLayer.Outline().BoundingBoxInk().GetWidth() + 10 * v), 0, false);
  } else {
    const int32_t bearing = static_cast<int32_t>(RoundToInt(4 * v));
    m.InitSB(bearing, bearing);
  }
}

void TActionLayerAutoMetrics::UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) {
  TOutlineMetrics& m = aLayer.Metrics();
  // The current metrics must be written out before the load replaces them, or the opposite replay
  // would have nothing to restore.
  m.SaveToUniversalStream(aOut);
  m.LoadFromUniversalStream(aIn, 1.0, kAllGlyphProperties, kAllMetrics);
}

}  // namespace vc
