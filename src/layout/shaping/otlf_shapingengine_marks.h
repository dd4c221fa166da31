#pragma once
// Checkers for combining marks that cannot share one base: each counts the
// marks of a cluster by class and tells whether they may stand together.
// The segment's invalid-mark pass (TScriptSegment::CheckInvalidCombiningMarks)
// resets a checker at every base and puts a dotted circle before a mark
// that makes the cluster invalid.

#include <cstdint>
#include <memory>

#include "runtime/types_mapping.h"

namespace vc {

class TAbstractInvalidCombiningMarks : public TObjectEx {
public:
  // Every counter 0.
  virtual void Reset() = 0;
  // One more mark of the class listing aCodepoint (the first that does);
  // a code point in no class changes nothing.
  virtual void AddMark(int32_t aCodepoint) = 0;
  // The marks counted since Reset may stand on one base.
  virtual bool IsValid() const = 0;
};

// 'arab': an upper and a lower vowel never meet; otherwise one mark of a
// class per base.
class TInvalidCombiningMarksArabic : public TAbstractInvalidCombiningMarks {
public:
  void Reset() override;
  void AddMark(int32_t aCodepoint) override;
  bool IsValid() const override;
  int32_t CounterDIAC1 = 0, CounterDIAC2 = 0, CounterDIAC3 = 0, CounterDIAC4 = 0, CounterDIAC5 = 0,
          CounterDIAC6 = 0, CounterDIAC7 = 0, CounterDIAC8 = 0;
};

// 'hebr': one mark of a class per base.
class TInvalidCombiningMarksHebrew : public TAbstractInvalidCombiningMarks {
public:
  void Reset() override;
  void AddMark(int32_t aCodepoint) override;
  bool IsValid() const override;
  int32_t CounterDIAC = 0, CounterCANT1 = 0, CounterCANT2 = 0, CounterCANT3 = 0, CounterCANT4 = 0,
          CounterCANT5 = 0, CounterCANT6 = 0, CounterCANT7 = 0, CounterCANT8 = 0, CounterCANT9 = 0,
          CounterCANT10 = 0, CounterDAGESH = 0, CounterDOTABV = 0, CounterHOLAM = 0, CounterMETEG = 0,
          CounterPATAH = 0, CounterQAMATS = 0, CounterRAFE = 0, CounterSHINSIN = 0;
};

// 'thai': one mark of a class per base.
class TInvalidCombiningMarksThai : public TAbstractInvalidCombiningMarks {
public:
  void Reset() override;
  void AddMark(int32_t aCodepoint) override;
  bool IsValid() const override;
  int32_t CounterABOVE1 = 0, CounterABOVE2 = 0, CounterABOVE3 = 0, CounterABOVE4 = 0, CounterBELOW1 = 0,
          CounterBELOW2 = 0, CounterAM = 0;
};

// 'lao ': one mark of a class per base.
class TInvalidCombiningMarksLao : public TAbstractInvalidCombiningMarks {
public:
  void Reset() override;
  void AddMark(int32_t aCodepoint) override;
  bool IsValid() const override;
  int32_t CounterABOVE1 = 0, CounterABOVE2 = 0, CounterBELOW1 = 0, CounterBELOW2 = 0;
};

// The checker for a segment's script; none for scripts without one.
std::unique_ptr<TAbstractInvalidCombiningMarks> InvalidCombiningMarksFor(uint32_t aScript);

}  // namespace vc
