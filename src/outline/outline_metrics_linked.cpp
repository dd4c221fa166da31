// The linked-metrics formulas of a layer's metrics: the vocabulary of the
// formula language (ExpressionCallback) and the pass that evaluates and
// applies a layer's six formulas.

#include <array>
#include <numbers>
#include <string_view>

#include "geometry/composite_member.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

using M = TOutlineMetrics;
using ED = TExpressionDestination;

// Formulas naming other glyphs update those glyphs first; beyond this depth
// the glyphs named are read as they stand, as in a reference cycle.
constexpr int32_t kMaxGlyphReferenceDepth = 64;
// Counts the nested HostUpdateLinkedMetrics calls of this thread, each made by ExpressionCallback
// for a glyph a formula refers to.
thread_local int32_t gGlyphReferenceDepth = 0;

// The functions of the formula language, named once per call.
enum class TFunction : uint8_t {
  // fnLSB to fnAH have to stay consecutive: KeywordMetric subtracts fnLSB, and a formula part with
  // no function name adds the destination to it.
  fnOther, fnSelf, fnSnap, fnBase, fnComp,
  fnLSB, fnRSB, fnAW, fnTSB, fnBSB, fnAH,  // in the order of TMetric
  fnBoxLeft, fnBoxRight, fnBoxWidth, fnBoxTop, fnBoxBottom, fnBoxHeight,
};

// Names match exactly, case included. An unknown name gives fnOther, which reads nothing and so
// ends as an unresolved call.
TFunction FunctionOf(const std::string& aName) {
  struct TName {
    std::string_view Text;
    TFunction Function;
  };
  static constexpr TName kNames[] = {
      {"self", TFunction::fnSelf}, {"snap", TFunction::fnSnap}, {"base", TFunction::fnBase},
      {"comp", TFunction::fnComp}, {"umm", TFunction::fnComp},  {"lsb", TFunction::fnLSB},
      {"rsb", TFunction::fnRSB},   {"aw", TFunction::fnAW},     {"tsb", TFunction::fnTSB},
      {"bsb", TFunction::fnBSB},   {"ah", TFunction::fnAH},     {"bl", TFunction::fnBoxLeft},
      {"br", TFunction::fnBoxRight}, {"bw", TFunction::fnBoxWidth}, {"bt", TFunction::fnBoxTop},
      {"bb", TFunction::fnBoxBottom}, {"bh", TFunction::fnBoxHeight},
  };
  for (const TName& n : kNames)
    if (n.Text == aName) return n.Function;
  return TFunction::fnOther;
}

// The metric a keyword function reads; -1 for the other functions.
int32_t KeywordMetric(TFunction aFunction) {
  if (aFunction < TFunction::fnLSB || aFunction > TFunction::fnAH) return -1;
  return static_cast<int32_t>(aFunction) - static_cast<int32_t>(TFunction::fnLSB);
}

const std::string kNoName;

// Only these targets carry a formula (ActiveExpression is empty for others).
bool TargetsFormula(TExpressionTarget aTarget) {
  return aTarget == TExpressionTarget::etGlyph || aTarget == TExpressionTarget::etLayer;
}

// While one layer's formulas are evaluated (UpdateLinkedMetrics), a member
// box a formula measures is kept as its outline's preset for the formulas
// after it (the outline drops it when it changes). It is dropped when a
// formula brings a glyph not yet processed up to date (that may move the
// glyphs the outline places) and when the evaluation ends.
struct TMemberBoxMemo {
  // The object whose formulas are being evaluated; ExpressionCallback compares it with this, so
  // another layer's callback leaves the memo alone.
  const TOutlineMetrics* Metrics = nullptr;
  TOutlineBase* Kept = nullptr;  // the outline holding a kept box
};
thread_local TMemberBoxMemo* gMemberBoxMemo = nullptr;

TGlyphLayers* StackOf(TBaseGlyphLayer* aLayer) {
  if (!aLayer) return nullptr;
  IComponentGlyph* glyph = aLayer->LayerGlyph();
  return glyph ? glyph->Layers() : nullptr;
}

IGlyphLayersHost* HostOf(TBaseGlyphLayer* aLayer) {
  TGlyphLayers* stack = StackOf(aLayer);
  return stack ? stack->Host() : nullptr;
}

// The position of element aElementIndex among the outline's components; -1
// when that element is no component.
int32_t MemberIndexOfElement(const TOutlineElements& aElements, int32_t aElementIndex) {
  // For the elements contour, component, contour, component, index 3 gives member 1, as one
  // component stands before it.
  if (!aElements.ValidIndex(aElementIndex) || !aElements.Items(aElementIndex)->AsComponent()) return -1;
  int32_t member = 0;
  for (int32_t i = 0; i < aElementIndex; ++i)
    if (aElements.Items(i)->AsComponent()) ++member;
  return member;
}

}  // namespace

std::string TOutlineMetrics::ActiveExpression(TMetric aMetric) const {
  switch (fTarget[aMetric]) {
    case TExpressionTarget::etGlyph: {
      IGlyphLayersHost* host = HostOf(fParent ? fParent->MetricsGlyphLayer() : nullptr);
      return host ? host->HostExpression(aMetric) : std::string();
    }
    case TExpressionTarget::etLayer:
      return fExpression[aMetric];
    default:
      return {};
  }
}

bool TOutlineMetrics::HasAnyFormula() const {
  for (int32_t index = 0; index < 6; ++index)
    if (TargetsFormula(fTarget[index]) && !ActiveExpression(static_cast<TMetric>(index)).empty()) return true;
  return false;
}

bool TOutlineMetrics::UseBaseLeft() const { return ActiveExpression(mLSB) == "base()"; }
bool TOutlineMetrics::UseBaseWidth() const { return ActiveExpression(mAW) == "base()"; }
bool TOutlineMetrics::UseBaseRight() const {
  // An LSB and an advance both taken from the base fix the right side as well.
  return ActiveExpression(mRSB) == "base()" || (UseBaseLeft() && UseBaseWidth());
}

// Resolves one name or call in stages. self() and snap() are answered from this layer and return
// early; the rest find a glyph, bring it up to date, open its layer at the wanted location and
// read a metric or a box. base() and comp() then go on to allow for where the component stands in
// this outline. A return before aValid is set leaves the call unresolved.
void TOutlineMetrics::ExpressionCallback(TBasicExpression& /*aSender*/, TExpressionDestination aDestination,
                                         const std::string& aFunction, const std::vector<std::string>& aParams,
                                         bool& aValid, double& aValue) {
  aValid = false;
  const int32_t destination = static_cast<int32_t>(aDestination);
  TBaseGlyphLayer* layer = fParent ? fParent->MetricsGlyphLayer() : nullptr;
  IComponentGlyph* glyph = layer ? layer->LayerGlyph() : nullptr;
  TFunction function = aFunction.empty() ? TFunction::fnOther : FunctionOf(aFunction);

  if (function == TFunction::fnSelf && aParams.empty()) {
    if (!glyph || !glyph->States().Contains(TGlyphContainerState::gsAutoAttachProcessed)) return;
    switch (aDestination) {
      case ED::edLSB: aValue = IntValueLSBSlanted(); break;
      case ED::edRSB: aValue = IntValueRSBSlanted(); break;
      case ED::edAW: aValue = ValueAW(); break;
      case ED::edTSB: aValue = IntValueTSB(); break;
      case ED::edBSB: aValue = IntValueBSB(); break;
      case ED::edAH: aValue = IntValueAH(); break;
    }
    aValid = true;
    return;
  }
  // With no function name the metric being computed picks the keyword: destination 1 turns fnLSB
  // into fnRSB.
  if (aFunction.empty()) function = static_cast<TFunction>(static_cast<int32_t>(TFunction::fnLSB) + destination);
  if (aParams.size() > 2 || !layer) return;
  const std::string& name = aParams.empty() ? kNoName : aParams[0];
  const std::string& masterName = aParams.size() > 1 ? aParams[1] : kNoName;

  IGlyphLayersHost* host = HostOf(layer);
  TFontMasters* masters = host ? host->HostFontMasters() : nullptr;
  TBaseLayer* location = nullptr;
  // A second parameter names the master to read from; an unknown one leaves the call unresolved
  // instead of falling back to the layer's own location.
  if (!masterName.empty()) {
    TFontMaster* master = nullptr;
    if (!masters || !masters->FindByName(masterName, master)) return;
    location = master;
  } else {
    location = layer->GetBaseLayer();
  }

  TOutlineBase& outline = Outline();
  if (function == TFunction::fnSnap) {
    if (!masters || !location) return;
    const std::unique_ptr<TMetricsInstance> metrics = masters->MetricsNeeded(location);
    const TVariationMetrics& values = metrics->Metrics();
    double height = 0;
    if (name == "typoascender") height = values.f_hasc;
    else if (name == "typodescender") height = values.f_hdsc;
    else if (name == "xheight") height = values.f_xhgt;
    else if (name == "capheight") height = values.f_cpht;
    else if (name != "baseline" && name != "origin") return;
    const TDoubleRect& ink = outline.BoundingBoxInk();
    // The result puts the metric line on the height: a cap height of 700 over ink reaching 690
    // gives a TSB of 10, and the baseline with ink down to -20 gives a BSB of -20. Other metrics
    // are refused.
    if (aDestination == ED::edTSB) aValue = height - ink.Bottom;
    else if (aDestination == ED::edBSB) aValue = ink.Top - height;
    else return;
    aValid = true;
    return;
  }

  TOutlineElements& elements = outline.Elements();
  IComponentGlyph* referenced = nullptr;
  int32_t component = -1;
  double scale = 1;
  if (function == TFunction::fnBase) {
    // base() means the first element, which has to be a component with a glyph; components further
    // on are not looked for.
    TOutlineComponent* first = elements.Count() > 0 ? elements.Items(0)->AsComponent() : nullptr;
    if (!first || !first->Component().GetGlyph()) return;
    referenced = first->Component().GetGlyph();
    component = 0;
    scale = first->Component().xScale;
  } else if (name.empty()) {
    referenced = glyph;
  } else {
    IComponentFont* font = glyph ? glyph->ComponentFont() : nullptr;
    referenced = font ? font->GlyphByName(name) : nullptr;
  }
  if (!referenced || !referenced->Layers()) return;

  if (gGlyphReferenceDepth < kMaxGlyphReferenceDepth) {
    if (IGlyphLayersHost* referencedHost = referenced->Layers()->Host()) {
      // Has to happen before the update below, which may move what the kept box measures. For a
      // glyph already processed the box is kept.
      if (gMemberBoxMemo && gMemberBoxMemo->Metrics == this && gMemberBoxMemo->Kept &&
          !referenced->States().Contains(TGlyphContainerState::gsProcessedLinkedMetrics)) {
        gMemberBoxMemo->Kept->DropMemberBoxPreset();
        gMemberBoxMemo->Kept = nullptr;
      }
      ++gGlyphReferenceDepth;
      try {
        referencedHost->HostUpdateLinkedMetrics();
      } catch (...) {
        // Without this a raising update would leave the thread's count too high, and later
        // formulas would reach the depth limit early.
        --gGlyphReferenceDepth;
        throw;
      }
      --gGlyphReferenceDepth;
    }
  }

  // Held to the end of the call, as other and r belong to it.
  const std::unique_ptr<TLayerInstance> instance = referenced->Layers()->InstanceNeededEx(location);
  TGlyphLayerNew* other = instance->Layer();
  if (!other) return;
  TOutlineMetrics& r = other->Metrics();

  // lsb() is refused in this layer's own LSB formula but allowed in its RSB formula, or when
  // another layer is read.
  if (const int32_t keyword = KeywordMetric(function); keyword >= 0) {
    // A metric cannot be defined by itself.
    if (&r == this && keyword == destination) return;
    switch (keyword) {
      case mLSB: aValue = r.ValueLSBSlanted(); break;
      case mRSB: aValue = r.ValueRSBSlanted(); break;
      case mAW: aValue = r.ValueAW(); break;
      case mTSB: aValue = r.ValueTSB(); break;
      case mBSB: aValue = r.ValueBSB(); break;
      default: aValue = r.ValueAH(); break;
    }
    aValid = true;
  }
  if (!aValid) {
    const TDoubleRect& box = other->Outline().BoundingBoxInk();
    aValid = true;
    switch (function) {
      case TFunction::fnBoxLeft: aValue = box.Left; break;
      case TFunction::fnBoxRight: aValue = box.Right; break;
      case TFunction::fnBoxWidth: aValue = box.Right - box.Left; break;
      case TFunction::fnBoxTop: aValue = box.Bottom; break;
      case TFunction::fnBoxBottom: aValue = box.Top; break;
      case TFunction::fnBoxHeight: aValue = box.Bottom - box.Top; break;
      // base() and comp() land here too and get their value further down.
      default: aValid = false; break;
    }
  }

  if (function == TFunction::fnComp && !name.empty()) {
    // In a composite of A, B, A, comp(A) takes the first A for the LSB and the last one for the
    // RSB.
    const bool last = aDestination == ED::edRSB || aDestination == ED::edBSB;
    component = last ? elements.FindLast(name) : elements.FindFirst(name);
  }
  // Metric and box functions return here with the value found above; a comp() that found no
  // component returns unresolved.
  if (component < 0) return;
  const int32_t member = MemberIndexOfElement(elements, component);
  if (member < 0) return;
  const double angle = layer->ItalicAngle() * (std::numbers::pi / 180);
  const TDoubleRect c = outline.VisualBoundingBoxSkewedMember(member, angle);
  if (gMemberBoxMemo && gMemberBoxMemo->Metrics == this) {
    outline.PresetMemberBox(member, angle, c);
    gMemberBoxMemo->Kept = &outline;
  }
  const TDoubleRect s = outline.BoundingBoxRevSlanted();
  const TDoubleRect ink = outline.BoundingBoxInk();
  switch (aDestination) {
    case ED::edLSB:
      // Keeps the component's own LSB even where other elements reach further left: an LSB of 40,
      // the outline starting at 50 and the component at 60 give 30, so the component ends up at
      // 40. A negative scale mirrors the glyph, so its RSB takes the place of the LSB.
      aValue = (scale >= 0 ? scale * r.ValueLSBSlanted() : -scale * r.ValueRSBSlanted()) + s.Left - c.Left;
      break;
    case ED::edRSB:
      // The same on the right: an RSB of 35, the outline ending at 560 and the component at 550
      // give 25, which leaves 35 beyond the component.
      aValue = (scale >= 0 ? scale * r.ValueRSBSlanted() : -scale * r.ValueLSBSlanted()) - s.Right + c.Right;
      break;
    case ED::edAW: aValue = r.ValueAW(); break;
    case ED::edAH: aValue = r.ValueAH(); break;
    // A TSB of 180, ink up to 750 and the component up to 700 give 130: the top line is at 880,
    // still 180 above the component.
    case ED::edTSB: aValue = r.ValueTSB() - ink.Bottom + c.Bottom; break;
    case ED::edBSB: aValue = r.ValueBSB() + ink.Top - c.Top; break;
  }
  aValid = true;
}

// On failure aValue keeps what it held. The outcome is only returned; this method records no
// validity flag.
bool TOutlineMetrics::EvaluateFormula(TMetric aMetric, const std::string& aFormula, int32_t& aValue) {
  struct TMemoScope {
    TMemberBoxMemo Memo;
    TMemberBoxMemo* Outer;
    // Runs on a return and on an exception alike: the outer evaluation's memo comes back and the
    // kept box is dropped.
    ~TMemoScope() {
      gMemberBoxMemo = Outer;
      if (Memo.Kept) Memo.Kept->DropMemberBoxPreset();
    }
  } memo{{this, nullptr}, gMemberBoxMemo};
  gMemberBoxMemo = &memo.Memo;
  TBasicExpression expression(
      [this](TBasicExpression& aSender, TExpressionDestination aDestination, const std::string& aFunction,
             const std::vector<std::string>& aParams, bool& aValid, double& aValue) {
        ExpressionCallback(aSender, aDestination, aFunction, aParams, aValid, aValue);
      },
      static_cast<TExpressionDestination>(aMetric));
  const TScannedExpression* scanned = TScannedExpressionCache::Find(aFormula);
  if (!(scanned ? expression.Process(*scanned) : expression.Process(aFormula))) return false;
  aValue = expression.Value();
  return true;
}

// Each result is applied before the next formula runs, so a later formula measures the outline and
// lines the earlier ones left. Nothing is undone when a later formula fails.
void TOutlineMetrics::UpdateLinkedMetrics() {
  fExpressionValid.fill(true);
  struct TMemoScope {
    TMemberBoxMemo Memo;
    TMemberBoxMemo* Outer;
    ~TMemoScope() {
      gMemberBoxMemo = Outer;
      if (Memo.Kept) Memo.Kept->DropMemberBoxPreset();
    }
  } memo{{this, nullptr}, gMemberBoxMemo};
  gMemberBoxMemo = &memo.Memo;
  std::array<bool, 6> hasFormula{};
  std::array<int32_t, 6> values{};
  // Metrics without a formula also have a true validity flag, so both arrays are needed.
  auto valid = [&](TMetric aMetric) { return hasFormula[aMetric] && fExpressionValid[aMetric]; };
  for (int32_t index = 0; index < 6; ++index) {
    const auto metric = static_cast<TMetric>(index);
    if (!TargetsFormula(fTarget[metric])) continue;
    const std::string formula = ActiveExpression(metric);
    if (formula.empty()) continue;
    // Set before the evaluation, so an LSB or RSB formula that fails still rules out the AW one.
    hasFormula[metric] = true;
    // LSB, ink width and RSB already fix the advance: 50 + 500 + 30 = 580 leaves no room for a
    // formula of its own.
    if ((metric == mAW && hasFormula[mLSB] && hasFormula[mRSB]) ||
        (metric == mAH && hasFormula[mTSB] && hasFormula[mBSB])) {
      fExpressionValid[metric] = false;
      continue;
    }
    TBasicExpression expression(
        [this](TBasicExpression& aSender, TExpressionDestination aDestination, const std::string& aFunction,
               const std::vector<std::string>& aParams, bool& aValid, double& aValue) {
          ExpressionCallback(aSender, aDestination, aFunction, aParams, aValid, aValue);
        },
        static_cast<TExpressionDestination>(index));
    const TScannedExpression* scanned = TScannedExpressionCache::Find(formula);
    if (!(scanned ? expression.Process(*scanned) : expression.Process(formula))) {
      fExpressionValid[metric] = false;
      continue;
    }
    const int32_t value = expression.Value();
    values[metric] = value;
    switch (metric) {
      case mLSB: SetLSBValueVL14(value); break;
      case mRSB: SetRSBValueVL14(value); break;
      case mAW:
        // With ink from 50 to 550 and an RSB formula giving 30, the advance is 580. An AW formula
        // giving 600 makes the RSB 50, and the outline moves right by 20 to bring it back to 30.
        InitAW(value);
        // The width wins; the outline moves so the right side keeps its formula.
        if (valid(mRSB) && !hasFormula[mLSB]) MoveToHorizontalOffset(fHorizontalOffset + ValueRSBSlanted() - values[mRSB]);
        break;
      case mTSB: SetTSBValueVL14(value); break;
      case mBSB: SetBSBValueVL14(value); break;
      case mAH:
        InitAH(value);
        // With ink down to -20, the top line at 880 and a new height of 1040, the BSB measures
        // 140; where its formula gave 100, raising the line to 920 restores that.
        if (valid(mBSB) && !hasFormula[mTSB]) SetVerticalOffset(fVerticalOffset + ValueBSB() - values[mBSB]);
        break;
    }
  }
}

void TOutlineMetrics::ClearInvalidExpressions() {
  // Evaluates first so that the flags are current; a metric without a formula stays valid and
  // keeps its target.
  UpdateLinkedMetrics();
  for (int32_t index = 0; index < 6; ++index)
    if (!fExpressionValid[static_cast<size_t>(index)]) SetTarget(static_cast<TMetric>(index), TExpressionTarget::etValue);
}

void TGlyphLayers::ClearInvalidExpressions() {
  // Targets and validity flags belong to each layer, so every layer of the stack is gone through.
  for (int32_t i = 0; i < Count(); ++i) Items(i)->Metrics().ClearInvalidExpressions();
}

}  // namespace vc
