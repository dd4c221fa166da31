#include "featurelang/framework/tokenizer.h"

namespace vc {

const std::string& TAbstractToken::SourceFileName() const {
  static const std::string kNone;
  return fSource ? fSource->FileName : kNone;
}

namespace featurelang_detail {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence starting at aPos (2 to 4), or
// 0 when none starts there: a lone continuation byte, a lead byte that
// cannot start a sequence (0xC0, 0xC1, 0xF5 and up), an overlong form, a
// surrogate, a value above U+10FFFF, or a sequence cut by the end of the
// text or by a byte that does not continue it.
size_t SequenceLength(std::string_view aText, size_t aPos) {
  const auto b0 = static_cast<unsigned char>(aText[aPos]);
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (aText.size() - aPos < len) return 0;
  const auto b1 = static_cast<unsigned char>(aText[aPos + 1]);
  if (b1 < lo || b1 > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if (!IsContinuation(static_cast<unsigned char>(aText[aPos + k]))) return 0;
  return len;
}

}  // namespace

int ColumnsOfByte(std::string_view aText, size_t aPos) {
  const auto b = static_cast<unsigned char>(aText[aPos]);
  if (b < 0x80) return 1;
  if (!IsContinuation(b)) {
    const size_t len = SequenceLength(aText, aPos);
    return len == 4 ? 2 : 1;  // an invalid lead byte counts one column too
  }
  // A continuation byte adds nothing when a valid sequence covers it: look
  // back at most three bytes for its lead byte.
  for (size_t k = 1; k <= 3 && k <= aPos; ++k) {
    const auto p = static_cast<unsigned char>(aText[aPos - k]);
    if (IsContinuation(p)) continue;
    return SequenceLength(aText, aPos - k) > k ? 0 : 1;
  }
  return 1;
}

int ColumnsOfSpan(std::string_view aText, size_t aBegin, size_t aEnd) {
  int cols = 0;
  size_t i = aBegin;
  while (i < aEnd) {
    const auto b = static_cast<unsigned char>(aText[i]);
    if (b < 0x80) {
      ++cols;
      ++i;
      continue;
    }
    // A valid sequence starting inside the span lies wholly inside it when
    // the span ends at an ASCII byte or the end; otherwise the per-byte rule
    // decides.
    const size_t len = IsContinuation(b) ? 0 : SequenceLength(aText, i);
    if (len != 0 && i + len <= aEnd) {
      cols += len == 4 ? 2 : 1;
      i += len;
    } else {
      cols += ColumnsOfByte(aText, i);
      ++i;
    }
  }
  return cols;
}

}  // namespace featurelang_detail

}  // namespace vc
