#pragma once
// Optical kerning of the designer's working copy: a worker that measures
// the Latin characters of a font with the optical-metrics service and
// either builds kerning classes and class pairs for a new pair-adjustment
// lookup, or recomputes the advances of the pairs of an existing one.
//
// The worker never changes the working copy: it reads the font and the
// lookup it is given and builds its classes, its pairs and its new values
// into a result of its own. After a successful run the designer hands the
// result to the copy on the GUI thread (TakeResult), so a cancelled or
// failed run leaves the copy as it was and the designer's lists never see
// a class or pair appear while they paint.
//
// The measurements come through IOpticalKerningMetrics: the real one wraps
// TOpticalMetrics, the tests script their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/threading_progressthread.h"
#include "tools/qt/auto_metrics_unit.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TGlyphClassReferenceList;
class TGPOSPair;
class TOpenTypeFeatureSet;

// What the worker asks of the optical measurements (the options are the
// designer's, set before the run).
class IOpticalKerningMetrics {
public:
  virtual ~IOpticalKerningMetrics() = default;
  virtual TFontContainer& FontContainer() const = 0;
  // Raster height 100, the worker's progress and stop hooks (empty ones
  // unhook), and the rasters and pairs dropped.
  virtual void Prepare(TOpticalProgressEvent aProgress, TOpticalCheckTerminatedEvent aStop) = 0;
  virtual int32_t Figures() const = 0;
  virtual bool ExcludeLowerUpper() const = 0;
  virtual bool ExcludeLowerLower() const = 0;
  virtual int32_t TrimValue() const = 0;
  // Measures the listed character pairs ahead (on several threads); the
  // answers of the calls below then come from the cache.
  virtual void PrepareCharPairs(const std::vector<std::pair<int32_t, int32_t>>& aPairs) = 0;
  // The ink-to-ink distance the optics ask for, or none.
  virtual std::optional<int32_t> KernValueOfChars(int32_t aCodePoint1, int32_t aCodePoint2) = 0;
  virtual std::optional<int32_t> KernValueOfGlyphIndexes(int32_t aGlyphIndex1, int32_t aGlyphIndex2,
                                                         int32_t aCodePoint1, int32_t aCodePoint2) = 0;
  virtual TGlyphClass* FindMatchingGlyphClassLeft(const TGlyphClassReferenceList& aClasses, TGlyphContainer* aGlyph,
                                                  const TCharList& aChars, bool aRequireSameBearings) = 0;
  virtual TGlyphClass* FindMatchingGlyphClassRight(const TGlyphClassReferenceList& aClasses, TGlyphContainer* aGlyph,
                                                   const TCharList& aChars, bool aRequireSameBearings) = 0;
};

// IOpticalKerningMetrics over a TOpticalMetrics (not owned).
class TOpticalKerningMetrics : public IOpticalKerningMetrics {
public:
  explicit TOpticalKerningMetrics(TOpticalMetrics& aMetrics) : fMetrics(aMetrics) {}
  TFontContainer& FontContainer() const override { return fMetrics.FontContainer(); }
  void Prepare(TOpticalProgressEvent aProgress, TOpticalCheckTerminatedEvent aStop) override;
  int32_t Figures() const override { return fMetrics.Figures(); }
  bool ExcludeLowerUpper() const override { return fMetrics.ExcludeLowerUpper(); }
  bool ExcludeLowerLower() const override { return fMetrics.ExcludeLowerLower(); }
  int32_t TrimValue() const override { return fMetrics.TrimValue(); }
  void PrepareCharPairs(const std::vector<std::pair<int32_t, int32_t>>& aPairs) override {
    fMetrics.PrepareCharPairs(aPairs);
  }
  std::optional<int32_t> KernValueOfChars(int32_t aCodePoint1, int32_t aCodePoint2) override;
  std::optional<int32_t> KernValueOfGlyphIndexes(int32_t aGlyphIndex1, int32_t aGlyphIndex2, int32_t aCodePoint1,
                                                 int32_t aCodePoint2) override;
  TGlyphClass* FindMatchingGlyphClassLeft(const TGlyphClassReferenceList& aClasses, TGlyphContainer* aGlyph,
                                          const TCharList& aChars, bool aRequireSameBearings) override {
    return fMetrics.FindMatchingGlyphClassLeft(aClasses, aGlyph, aChars, aRequireSameBearings);
  }
  TGlyphClass* FindMatchingGlyphClassRight(const TGlyphClassReferenceList& aClasses, TGlyphContainer* aGlyph,
                                           const TCharList& aChars, bool aRequireSameBearings) override {
    return fMetrics.FindMatchingGlyphClassRight(aClasses, aGlyph, aChars, aRequireSameBearings);
  }

private:
  TOpticalMetrics& fMetrics;
};

// The optical kerning options of the wizard.
struct TOpticalKerningOptions {
  int32_t OpticalFactor = 0;  // percent
  bool ExcludeDigits = false;
  bool ExcludeLowerUpper = false;
  bool ExcludeLowerLower = false;
  bool UseBaseGlyphMetrics = false;
  int32_t TrimValue = 0;
};

// Sets up the optical metrics for a kerning run: upem share factor / 100,
// fault factor the factor, figures 0 and the options' exclusions, base
// glyphs and trim value.
void SetUpOpticalKerningMetrics(TOpticalMetrics& aMetrics, const TOpticalKerningOptions& aOptions);

// What a run made, for the GUI thread to take into the copy.
struct TOpticalKerningResult {
  TOpticalKerningResult();
  ~TOpticalKerningResult();
  TOpticalKerningResult(TOpticalKerningResult&&) noexcept;
  TOpticalKerningResult& operator=(TOpticalKerningResult&&) noexcept;
  // New lookup: the left and then the right classes in the order made
  // (sorted by code point, not named, not in any list), with whether a
  // pair uses them, and the pairs in order (their classes are those).
  struct TClass {
    std::unique_ptr<TGlyphClass> Class;
    bool Referenced = false;
  };
  std::vector<TClass> LeftClasses;
  std::vector<TClass> RightClasses;
  std::vector<std::unique_ptr<TGPOSPair>> Pairs;
  // Existing lookup: the default-master XAdvance each pair is to take.
  std::vector<std::pair<TGPOSPair*, int16_t>> NewAdvances;
};

class TOpticalKerningThread : public TProgressThreadEx {
public:
  TOpticalKerningThread() : TProgressThreadEx("TOpticalKerningThread", true) {}
  ~TOpticalKerningThread() override;

  // Set by the caller before the run, not owned.
  IOpticalKerningMetrics* OpticalMetrics = nullptr;
  // The pair-adjustment lookup: the new one (at least one subtable) or the
  // existing one whose pairs are recomputed.
  TAbstractFeatureSetLookup* Lookup = nullptr;
  bool PerformOnExistingLookup = false;

  // The work on the calling thread (exceptions pass on).
  void RunHere() { Work(); }
  const TOpticalKerningResult& Result() const { return fResult; }
  // After a successful run, on the GUI thread: the new lookup's classes are
  // named ("Kern_First", "Kern_Second") and appended to aFeatureSet's
  // class list, the unused ones removed again, and the pairs appended to
  // the lookup's first subtable; or the existing lookup's pairs take their
  // new advances. The result is empty afterwards.
  void TakeResult(TOpenTypeFeatureSet& aFeatureSet);

protected:
  void DoWork() override { Work(); }

private:
  void Work();
  void WorkNewLookup(IOpticalKerningMetrics& aMetrics);
  void WorkExistingLookup(IOpticalKerningMetrics& aMetrics);
  void StopCheck();

  TOpticalKerningResult fResult;
};

}  // namespace vc
