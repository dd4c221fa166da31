#pragma once
// The scanner of page descriptions written as postfix programs: PDF page
// content, the drawing part of EPS and Illustrator files. It collects the
// numeric operands of the next operator word on a small stack and names
// the operator's class; comments, strings, names, dictionaries and binary
// sections are skipped. It interprets nothing: the path conversion pulls
// operators one at a time and pops their operands.
//
// The scanner reads the bound stream's bytes by index and never past their
// end; it neither uses nor moves the stream's own position. One scan is
// linear in the data: nothing is read twice.

#include <cstdint>
#include <string>

#include "runtime/streams_stream.h"

namespace vc::pdf {

enum class TGraphicsState { gsUnknown, gsNotSupported, gsPath, gsText, gsPage };

enum class TOperatorType {
  otUnknown,
  otNotSupported,
  otBeginTextObject,
  otEndTextObject,
  otDo,
  otsh,
  otClip,
  otGraphicsStateSave,
  otGraphicsStateRestore,
  otGraphicsStateOther,
  otColorOther,
  otMarkedContentOther,
  otTranslate,
  otScale,
  otRotate,
  otConcat,
  otRectangle,
  otMove,
  otLine,
  otCurve,
  otRCurve,
  otCurveV,
  otCurveY,
  otClosePath,
  otFillPath,
  otPathPaintingOther,
};

class TContentStack {
public:
  static constexpr int32_t kMaxItems = 48;

  TContentStack() = default;
  TContentStack(const TContentStack&) = delete;
  TContentStack& operator=(const TContentStack&) = delete;

  // Set by the caller before scanning: the word "C" is then a relative
  // curve (Illustrator drawings with such a prolog), else a curve.
  bool ProcessRelativeCurve = false;
  // Kept for the callers; the scanner neither sets nor reads it.
  TGraphicsState GraphicsState = TGraphicsState::gsUnknown;

  // Empties the stack and binds the stream (not owned; it must outlive the
  // scan and keep its bytes); scanning starts at its first byte.
  void SetStream(const TMemoryStream& aStream);

  // Empties the stack and scans to the next operator word: true with
  // TheOperator/TheOperatorType set and the operands read since the
  // previous operator on the stack (the last on top), false at the end of
  // the data (TheOperator empty; TheOperatorType keeps its last value).
  bool GoToNextOperator();

  // Removes and returns the top operand; 0.0 on an empty stack.
  double Pop();
  // Pushes an operand; on a full stack (kMaxItems) the stack is emptied
  // instead and the value dropped.
  void Push(double aValue);
  void Clear() { fNumberOfItems = 0; }

  bool EndOfStream() const { return fOffset >= fSize; }
  // The byte at the read position, advancing by one; 0 at the end (the
  // position then stays at the end).
  uint8_t GetNextChar();
  uint8_t PeekNextChar() const { return fOffset < fSize ? fData[fOffset] : 0; }
  // The bytes up to the next LF or CR (which is consumed, not returned).
  std::string GoToEOL();
  // Skips LF, CR and space bytes.
  void LeftTrim();

  const std::string& TheOperator() const { return fOperator; }
  TOperatorType TheOperatorType() const { return fOperatorType; }
  int32_t NumberOfItems() const { return fNumberOfItems; }
  // Operand aIndex, 0 the bottom of the stack.
  double Item(int32_t aIndex) const { return fItems[aIndex]; }
  int64_t Offset() const { return fOffset; }

  // The class of an operator word (exact comparison).
  static TOperatorType OperatorTypeOf(const std::string& aWord, bool aProcessRelativeCurve);

private:
  void FinishToken(int64_t aStart, int64_t aEnd, bool& aFound);
  // Skips to the end of the line like GoToEOL; true when the line's bytes
  // begin with aPrefix.
  bool SkipLineStartingWith(const char* aPrefix);
  void SkipBinarySection();

  const uint8_t* fData = nullptr;
  int64_t fSize = 0;
  int64_t fOffset = 0;
  int32_t fNumberOfItems = 0;
  double fItems[kMaxItems] = {};
  std::string fOperator;
  TOperatorType fOperatorType = TOperatorType::otUnknown;
};

}  // namespace vc::pdf
