/*
 * Measures optical kerning for a font and turns the distances into kerning classes and pairs, or
 * into new advances for pairs that already exist. Work hooks its progress and stop callbacks into
 * the metrics, then takes one of two paths chosen by PerformOnExistingLookup. Both paths only read
 * the font and the lookup and write to fResult. TakeResult later moves that result into the
 * feature set, so it must follow a finished run and belongs to the same mode and the same lookup.
 */
#include "designer/qt/auto_kern_unit.h"

#include <algorithm>
#include <cstdlib>

#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_textconv.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

bool IsAsciiLetter(int32_t aCodePoint) {
  return (aCodePoint >= 'A' && aCodePoint <= 'Z') || (aCodePoint >= 'a' && aCodePoint <= 'z');
}

// Without a loaded name table, or for the -1 of a missing glyph, the category is unassigned. Such
// a character counts as neither lowercase nor uppercase, so the case exclusions do not touch it.
TGeneralCategory CategoryOf(int32_t aCodePoint) {
  const TUnicodeMapping* u = UnicodeNames && aCodePoint >= 0 ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint)
                                                             : nullptr;
  return u ? u->GeneralCategory : TGeneralCategory::gcUnassigned;
}

bool IsLowercase(int32_t aCodePoint) { return CategoryOf(aCodePoint) == TGeneralCategory::gcLowercaseLetter; }
bool IsUppercase(int32_t aCodePoint) { return CategoryOf(aCodePoint) == TGeneralCategory::gcUppercaseLetter; }

// Null passes through: a null glyph or one without layers gives a null master, which KernOf turns
// into "no value".
TGlyphLayerMaster* DefaultLayer(TGlyphContainer* aGlyph) {
  return aGlyph && aGlyph->Layers() ? aGlyph->Layers()->DefaultMaster() : nullptr;
}

// value - right side bearing of aLeft - left side bearing of aRight, or
// none when either glyph has no default-master layer.
std::optional<int32_t> KernOf(int32_t aValue, TGlyphContainer* aLeft, TGlyphContainer* aRight) {
  TGlyphLayerMaster* left = DefaultLayer(aLeft);
  TGlyphLayerMaster* right = DefaultLayer(aRight);
  if (!left || !right) return std::nullopt;
  // The measured value is the wanted ink-to-ink gap, while the bearings are the gap the glyphs
  // have already. With a value of 60, a right bearing of 50 and a left bearing of 40 the kern is
  // 60 - 50 - 40 = -30.
  return aValue - left->Metrics().IntValueRSB() - right->Metrics().IntValueLSB();
}

// Advances are stored in 16 bits. Clamping first keeps the sign: 40000 becomes 32767, where a bare
// cast would give a negative number.
int16_t ToAdvance(int32_t aValue) { return static_cast<int16_t>(std::clamp<int32_t>(aValue, -32768, 32767)); }

std::string AnalyzingText(int32_t aCodePoint) {
  return TranslateSnippetFmt(GlobalTextAnalyzingProgress, {Utf8OfCodePoint(static_cast<char32_t>(aCodePoint))});
}

// One glyph stands for its whole class in the measurements; an empty class gives null and its
// pairs are skipped.
TGlyphContainer* FirstGlyph(const TGlyphClass& aClass) {
  return aClass.Glyphs().Count() > 0 ? aClass.Glyphs()[0] : nullptr;
}

}  // namespace

// ---- the real metrics

void TOpticalKerningMetrics::Prepare(TOpticalProgressEvent aProgress, TOpticalCheckTerminatedEvent aStop) {
  fMetrics.SetRasterHeight(100);
  fMetrics.ProgressEvent = std::move(aProgress);
  fMetrics.CheckTerminatedEvent = std::move(aStop);
  fMetrics.Clear();
}

// A pair that was not found gives none, which callers must keep apart from a measured value of 0.
std::optional<int32_t> TOpticalKerningMetrics::KernValueOfChars(int32_t aCodePoint1, int32_t aCodePoint2) {
  const TKernPair* pair = fMetrics.KernValueOfChars(aCodePoint1, aCodePoint2);
  if (!pair || !pair->Found) return std::nullopt;
  return pair->Value;
}

std::optional<int32_t> TOpticalKerningMetrics::KernValueOfGlyphIndexes(int32_t aGlyphIndex1, int32_t aGlyphIndex2,
                                                                       int32_t aCodePoint1, int32_t aCodePoint2) {
  const TKernPair* pair = fMetrics.KernValueOfGlyphIndexes(aGlyphIndex1, aGlyphIndex2, aCodePoint1, aCodePoint2);
  if (!pair || !pair->Found) return std::nullopt;
  return pair->Value;
}

void SetUpOpticalKerningMetrics(TOpticalMetrics& aMetrics, const TOpticalKerningOptions& aOptions) {
  // The same percentage feeds two settings in different units: a factor of 27 gives an upem share
  // of 0.27 and a fault factor of 27. The divisor is a floating-point number because an integer
  // division would give 0.
  aMetrics.SetUpemPerc(aOptions.OpticalFactor / 100.0);
  aMetrics.SetFaultFactor1(aOptions.OpticalFactor);
  // Figures 0 leaves the digits out; the wizard's digits box has no
  // setting of its own.
  aMetrics.SetFigures(0);
  aMetrics.SetExcludeLowerUpper(aOptions.ExcludeLowerUpper);
  aMetrics.SetExcludeLowerLower(aOptions.ExcludeLowerLower);
  aMetrics.SetUseBaseGlyphMetrics(aOptions.UseBaseGlyphMetrics);
  aMetrics.SetTrimValue(aOptions.TrimValue);
}

// ---- the worker

TOpticalKerningResult::TOpticalKerningResult() = default;
TOpticalKerningResult::~TOpticalKerningResult() = default;
TOpticalKerningResult::TOpticalKerningResult(TOpticalKerningResult&&) noexcept = default;
TOpticalKerningResult& TOpticalKerningResult::operator=(TOpticalKerningResult&&) noexcept = default;

// The thread is ended here and not left to the base class, because by then fResult and this
// class's DoWork would already be gone.
TOpticalKerningThread::~TOpticalKerningThread() { DestroyThread(); }

// Called between units of work, so a stop request leaves the run at a point where the working copy
// is untouched.
void TOpticalKerningThread::StopCheck() {
  if (Terminated()) RaiseAborted();
}

void TOpticalKerningThread::Work() {
  // Results of an earlier run are dropped first. Without metrics or a lookup the run ends with an
  // empty result.
  fResult = TOpticalKerningResult();
  if (!OpticalMetrics || !Lookup) return;
  IOpticalKerningMetrics& metrics = *OpticalMetrics;
  // The metrics may outlive this worker: the hooks go with the run.
  struct TUnhook {
    IOpticalKerningMetrics& Metrics;
    ~TUnhook() { Metrics.Prepare({}, {}); }
  } unhook{metrics};
  metrics.Prepare([this](void*, const std::string& aText,
                         double aPercent) { UpdateProgress(aText, static_cast<int32_t>(aPercent)); },
                  [this](void*, bool& aStop) { aStop = Terminated(); });
  if (PerformOnExistingLookup)
    WorkExistingLookup(metrics);
  else
    WorkNewLookup(metrics);
  // The metrics can cut a measurement short through the stop hook. This last check keeps such an
  // incomplete result from passing as a finished run.
  StopCheck();
}

// Works in three stages: collect the Latin characters, sort them into left and right classes by
// how they space against the ASCII letters, then measure one pair per class combination. Measuring
// classes instead of characters keeps the count down: 60 left and 50 right classes need at most
// 3000 pairs.
void TOpticalKerningThread::WorkNewLookup(IOpticalKerningMetrics& aMetrics) {
  TFontContainer& font = aMetrics.FontContainer();
  TOpenTypeFeatureSet* set = Lookup->FeatureSet();
  const uint32_t latin = MakeOTTag("latn");
  const bool figures = aMetrics.Figures() == 0;

  TCharList chars, compare;
  for (int32_t g = 0; g < font.Count(); ++g) {
    const int32_t c = font.Items(g)->FirstCodePoint();
    // Glyphs without a usable code point are left out. Without the script table no character
    // qualifies, and the run ends with no classes.
    if (c < 1 || !UnicodeScripts || UnicodeScripts->GetScript(c) != latin) continue;
    if (figures && c >= '0' && c <= '9') continue;
    chars.push_back(c);
    if (IsAsciiLetter(c)) compare.push_back(c);
  }
  if (chars.empty()) return;

  // Every class search compares a glyph with the ASCII letters on one
  // side: those pairs are measured together first.
  {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    // Two directions per character and letter: 200 characters against 52 letters make 200 * 52 * 2
    // = 20800 pairs.
    pairs.reserve(chars.size() * compare.size() * 2);
    for (int32_t c : chars)
      for (int32_t a : compare) {
        pairs.emplace_back(c, a);
        pairs.emplace_back(a, c);
      }
    aMetrics.PrepareCharPairs(pairs);
  }
  StopCheck();

  // Left classes (0 to 25), then right classes (25 to 50).
  const auto makeClasses = [&](bool aLeft, std::vector<TOpticalKerningResult::TClass>& aClasses) {
    // This list only refers to the classes, which aClasses owns through unique pointers. Growth of
    // that vector moves the pointers and not the classes, so the references stay valid.
    TGlyphClassReferenceList found(set);
    const double start = aLeft ? 0 : 25;
    for (size_t i = 0; i < chars.size(); ++i) {
      TGlyphContainer* glyph = nullptr;
      if (font.GlyphByCodepoint(chars[i], glyph) && glyph) {
        TGlyphClass* match = aLeft ? aMetrics.FindMatchingGlyphClassLeft(found, glyph, compare, true)
                                   : aMetrics.FindMatchingGlyphClassRight(found, glyph, compare, true);
        // No class made so far spaces like this glyph, so it founds a new one that later glyphs
        // can join.
        if (!match) {
          aClasses.push_back({std::make_unique<TGlyphClass>(set, TGlyphClassSource::gcsAuto), false});
          match = aClasses.back().Class.get();
          found.Add(match);
        }
        match->AddUniqueByGlyph(glyph);
      }
      // For the right side, character 50 of 200 reports 25 + 50 / 200 * 25 = 31.25, cut to 31.
      UpdateProgress(AnalyzingText(chars[i]),
                     static_cast<int32_t>(start + static_cast<double>(i) / static_cast<double>(chars.size()) * 25));
      StopCheck();
    }
    // Sorting waits until the class is complete. It settles which glyph FirstGlyph returns, and so
    // which one speaks for the class in the pair stage.
    for (TOpticalKerningResult::TClass& c : aClasses) c.Class->SortByCodePoint();
  };
  makeClasses(true, fResult.LeftClasses);
  makeClasses(false, fResult.RightClasses);

  // Pairs (50 to 100), a row of left class at a time measured together.
  const bool lowerUpper = aMetrics.ExcludeLowerUpper(), lowerLower = aMetrics.ExcludeLowerLower();
  const int32_t trim = aMetrics.TrimValue();
  TFontMaster* master = font.FontMasters().DefaultMaster();
  const size_t lefts = fResult.LeftClasses.size(), rights = fResult.RightClasses.size();
  std::vector<std::pair<int32_t, int32_t>> row;
  for (size_t i = 0; i < lefts; ++i) {
    TOpticalKerningResult::TClass& left = fResult.LeftClasses[i];
    TGlyphContainer* l = FirstGlyph(*left.Class);
    const int32_t cl = l ? l->FirstCodePoint() : -1;
    // The order matters: with lower-upper excluded, "a" before "T" is skipped while "T" before "a"
    // is still measured.
    const auto excluded = [&](int32_t aRight) {
      return (lowerUpper && IsLowercase(cl) && IsUppercase(aRight)) ||
             (lowerLower && IsLowercase(cl) && IsLowercase(aRight));
    };
    row.clear();
    for (const TOpticalKerningResult::TClass& right : fResult.RightClasses) {
      TGlyphContainer* r = FirstGlyph(*right.Class);
      // This filter must match the one in the loop below, so that the pairs asked for there are
      // the ones measured ahead here.
      if (l && r && !excluded(r->FirstCodePoint())) row.emplace_back(cl, r->FirstCodePoint());
    }
    aMetrics.PrepareCharPairs(row);
    const std::string text = AnalyzingText(cl);
    for (size_t j = 0; j < rights; ++j) {
      TOpticalKerningResult::TClass& right = fResult.RightClasses[j];
      TGlyphContainer* r = FirstGlyph(*right.Class);
      if (l && r && !excluded(r->FirstCodePoint())) {
        const std::optional<int32_t> value = aMetrics.KernValueOfChars(cl, r->FirstCodePoint());
        const std::optional<int32_t> kern = value ? KernOf(*value, l, r) : std::nullopt;
        // The trim value is a lower bound on the size of the kern, in both directions. With a trim
        // of 5, -4 is dropped and -5 kept; with 0 even a kern of 0 makes a pair.
        if (kern && std::abs(*kern) >= trim) {
          left.Referenced = right.Referenced = true;
          auto pair = std::make_unique<TGPOSPair>(set, left.Class.get(), right.Class.get());
          // The kern is carried by the first glyph's advance; the second side gets a master record
          // with no value set here.
          pair->LayersFirst().AddMaster(master)->Value().SetXAdvance(ToAdvance(*kern));
          pair->LayersSecond().AddMaster(master);
          fResult.Pairs.push_back(std::move(pair));
        }
      }
      // With 4 left and 10 right classes, i = 1 and j = 5 give 50 + 15 / 40 * 50 = 68.75, reported
      // as 68.
      UpdateProgress(text, static_cast<int32_t>(50 + static_cast<double>(i * rights + j) /
                                                         static_cast<double>(lefts * rights) * 50));
      StopCheck();
    }
  }
}

void TOpticalKerningThread::WorkExistingLookup(IOpticalKerningMetrics& aMetrics) {
  const int32_t all = Lookup->ItemCount();
  // Also guards the progress division below, which uses this count as its divisor.
  if (all == 0) return;
  int32_t counted = 0;
  for (TAbstractFeatureSetLookupSub* sub : Lookup->SubTables()) {
    auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub);
    if (!pairs) continue;
    for (TGPOSPair* pair : pairs->Items()) {
      // Counted before the checks that skip a pair, so skipped pairs still move the progress
      // forward.
      ++counted;
      TGlyphContainer* l = pair->ClassFirst() ? FirstGlyph(*pair->ClassFirst()) : nullptr;
      TGlyphContainer* r = pair->ClassSecond() ? FirstGlyph(*pair->ClassSecond()) : nullptr;
      if (!l || !r) continue;
      // Glyph indexes are passed as well as code points because a pair may name glyphs that have
      // no character.
      const std::optional<int32_t> value =
          aMetrics.KernValueOfGlyphIndexes(l->GlyphIndex(), r->GlyphIndex(), l->FirstCodePoint(), r->FirstCodePoint());
      if (!value) continue;
      // Neither the trim value nor the case exclusions are tested on this path: an existing pair
      // stays in the lookup and takes its new value even when that is close to 0.
      if (const std::optional<int32_t> kern = KernOf(*value, l, r))
        fResult.NewAdvances.emplace_back(pair, ToAdvance(*kern));
      UpdateProgress(AnalyzingText(l->FirstCodePoint()),
                     static_cast<int32_t>(static_cast<double>(counted) / static_cast<double>(all) * 100));
      StopCheck();
    }
  }
}

void TOpticalKerningThread::TakeResult(TOpenTypeFeatureSet& aFeatureSet) {
  TGlyphClassList& classes = aFeatureSet.GlyphClasses();
  std::vector<TGlyphClass*> unused;
  const auto add = [&](std::vector<TOpticalKerningResult::TClass>& aClasses, const char* aPrefix) {
    for (TOpticalKerningResult::TClass& c : aClasses) {
      // Ownership passes from the result to the feature set's class list. The pairs hold plain
      // pointers to these classes, which stay valid because the objects themselves do not move.
      TGlyphClass* cls = c.Class.release();
      classes.CreateUniqueAutoClassName(cls, aPrefix);
      classes.Add(cls);
      if (!c.Referenced) unused.push_back(cls);
    }
  };
  if (!PerformOnExistingLookup) {
    add(fResult.LeftClasses, "Kern_First");
    add(fResult.RightClasses, "Kern_Second");
    // Unused classes go only after both sides were named and added, so no class of this run gets a
    // name that an unused one held.
    for (TGlyphClass* cls : unused) classes.RemoveClass(cls);
    if (Lookup->SubTables().Count() == 0) Lookup->AddSubTable();
    auto* sub = dynamic_cast<TGPOSPairLookupSub*>(Lookup->SubTables()[0]);
    for (std::unique_ptr<TGPOSPair>& pair : fResult.Pairs) sub->Items().Add(pair.release());
  } else {
    TFontMaster* master = aFeatureSet.FontContainer()->FontMasters().DefaultMaster();
    for (auto& [pair, advance] : fResult.NewAdvances) {
      // A pair without a default-master record gets one first, so that there is a value to write
      // to.
      TGPOSValueLayerMasterPrimary* value = pair->LayersFirst().DefaultMaster();
      if (!value) value = pair->LayersFirst().AddMaster(master);
      value->Value().SetXAdvance(advance);
    }
  }
  // The emptied result also drops the plain pair pointers in NewAdvances, so none is kept beyond
  // this call.
  fResult = TOpticalKerningResult();
}

}  // namespace vc
