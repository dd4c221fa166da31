#include "tables/cff/cff2_importer.h"

#include <cmath>
#include <cstdlib>

#include "geometry/contour.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/streams_substream.h"
#include "tables/cff/cff_primitives.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/tuple_variations.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

// DICT operators.
constexpr int kCharStrings = 17;
constexpr int kPrivate = 18;
constexpr int kSubrs = 19;
constexpr int kDictVsindex = 22;
constexpr int kVstore = 24;
constexpr int kFontMatrix = 3072 + 7;
constexpr int kFDArray = 3072 + 36;
constexpr int kFDSelect = 3072 + 37;

// Charstring operators.
enum : int {
  opHstem = 1, opVstem = 3, opVmoveto = 4, opRlineto = 5, opHlineto = 6, opVlineto = 7, opRrcurveto = 8,
  opCallsubr = 10, opVsindex = 15, opBlend = 16, opHstemhm = 18, opHintmask = 19, opCntrmask = 20,
  opRmoveto = 21, opHmoveto = 22, opVstemhm = 23, opRcurveline = 24, opRlinecurve = 25, opVvcurveto = 26,
  opHhcurveto = 27, opCallgsubr = 29, opVhcurveto = 30, opHvcurveto = 31, opHflex = 3072 + 34,
  opFlex = 3072 + 35, opHflex1 = 3072 + 36, opFlex1 = 3072 + 37,
};

// The DICT real form after byte 30.
double ReadReal(TCFFCursor& c) {
  static const char* nibbles[16] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "E", "E-", "", "-", ""};
  std::string text;
  for (;;) {
    const uint8_t b = c.Byte();
    text += nibbles[b >> 4];
    if ((b >> 4) == 15) break;
    text += nibbles[b & 15];
    if ((b & 15) == 15) break;
  }
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v))
    RaiseFontException("Invalid CFFReal " + text);
  return v;
}

[[noreturn]] void RaiseDamaged(const std::string& aWhat) { throw EReadException("CFF2: " + aWhat); }

// Copies aCount bytes from the stream's position after checking them.
std::vector<uint8_t> ReadBytes(TStream& aStream, int64_t aCount) {
  aStream.CheckRemaining(aCount);
  std::vector<uint8_t> bytes(static_cast<size_t>(aCount));
  if (aCount > 0) aStream.ReadBuffer(bytes.data(), aCount);
  return bytes;
}

}  // namespace

// ---- TDictStack --------------------------------------------------------------

void TDictStack::OutOfBounds() const { RaiseError("Stack index out of bounds (%d)", {fNumberOfItems}); }

void TDictStack::Push(int32_t aValue) {
  if (fNumberOfItems >= kCapacity) OutOfBounds();
  fItems[static_cast<size_t>(fNumberOfItems++)] = TItem{false, aValue, 0};
}

void TDictStack::Push(double aValue) {
  if (fNumberOfItems >= kCapacity) OutOfBounds();
  fItems[static_cast<size_t>(fNumberOfItems++)] = TItem{true, 0, aValue};
}

int32_t TDictStack::PopInteger() {
  if (fNumberOfItems <= 0) OutOfBounds();
  const TItem& item = fItems[static_cast<size_t>(--fNumberOfItems)];
  if (item.IsReal) RaiseError("Stack contains float, expect Integer");
  return item.Integer;
}

double TDictStack::PopFloat() {
  if (fNumberOfItems <= 0) OutOfBounds();
  return fItems[static_cast<size_t>(--fNumberOfItems)].Value();
}

// ---- TDataBlock, TDICT -------------------------------------------------------

TDataBlock::TDataBlock() : fStack(std::make_unique<TDictStack>()) {}

TDataBlock::~TDataBlock() = default;

void TDataBlock::TakeNumbers() {
  fNumbers.clear();
  for (int i = 0; i < fStack->Count(); ++i) fNumbers.push_back(fStack->Item(i).Value());
  fStack->Clear();
}

void TDICT::LoadFromStream(TStream& aStream, int64_t aSize) {
  const std::vector<uint8_t> bytes = ReadBytes(aStream, aSize);
  LoadFromBytes(bytes.data(), bytes.size());
}

void TDICT::LoadFromBytes(const uint8_t* aData, size_t aSize) {
  TCFFCursor c(aData, aSize);
  fStack->Clear();
  while (!c.AtEnd()) {
    const uint8_t b = c.Byte();
    if (b == 28) {
      c.Need(2);
      fStack->Push(int32_t(int16_t((c.Pos[0] << 8) | c.Pos[1])));
      c.Pos += 2;
    } else if (b == 29) {
      c.Need(4);
      fStack->Push(int32_t(uint32_t(c.Pos[0]) << 24 | uint32_t(c.Pos[1]) << 16 | uint32_t(c.Pos[2]) << 8 | c.Pos[3]));
      c.Pos += 4;
    } else if (b == 30) {
      fStack->Push(ReadReal(c));
    } else if (b >= 32 && b <= 246) {
      fStack->Push(int32_t(b) - 139);
    } else if (b >= 247 && b <= 250) {
      fStack->Push((int32_t(b) - 247) * 256 + int32_t(c.Byte()) + 108);
    } else if (b >= 251 && b <= 254) {
      fStack->Push(-(int32_t(b) - 251) * 256 - int32_t(c.Byte()) - 108);
    } else {
      const int op = b == 12 ? 3072 + c.Byte() : b;
      if (!DoOperator(op)) fStack->Clear();
      fNumbers.clear();
    }
  }
}

bool TTopDICT::DoOperator(int aOperator) {
  switch (aOperator) {
    case kCharStrings: fCharStringINDEXOffset = fStack->PopInteger(); break;
    case kVstore: fVariationStoreOffset = fStack->PopInteger(); break;
    case kFDArray: fFontDICTINDEXOffset = fStack->PopInteger(); break;
    case kFDSelect: fFontDICTSelectOffset = fStack->PopInteger(); break;
    case kFontMatrix: {
      TakeNumbers();
      if (fNumbers.size() != 6 || fNumbers[0] != fNumbers[3] || !(fNumbers[0] > 0) || fNumbers[1] != 0 ||
          fNumbers[2] != 0 || fNumbers[4] != 0 || fNumbers[5] != 0)
        RaiseError("Invalid matrix");
      break;
    }
    default: return false;
  }
  fStack->Clear();
  return true;
}

bool TFontDICT::DoOperator(int aOperator) {
  if (aOperator != kPrivate) return false;
  fPrivateDICTOffset = fStack->PopInteger();
  fPrivateDICTSize = fStack->PopInteger();
  fStack->Clear();
  return true;
}

TPrivateDICT::TPrivateDICT() : fLocalSubrINDEX(std::make_unique<TIndex>()) {}

TPrivateDICT::~TPrivateDICT() = default;

bool TPrivateDICT::DoOperator(int aOperator) {
  if (aOperator == kSubrs) {
    fLocalSubrINDEXOffset = fStack->PopInteger();
  } else if (aOperator == kDictVsindex) {
    fVariationStoreIndex = fStack->PopInteger();
  } else {
    return false;
  }
  fStack->Clear();
  return true;
}

// ---- TIndex ----------------------------------------------------------------

void TIndex::LoadFromStream(TStream& aStream) {
  aStream.CheckRemaining(4);
  const uint32_t count = ReadUInt32BE(aStream);
  std::vector<uint32_t> offsets;
  std::vector<uint8_t> data;
  if (count > 0) {
    aStream.CheckRemaining(1);
    const uint8_t offSize = ReadUInt8(aStream);
    if (offSize < 1 || offSize > 4) RaiseError("Invalid INDEX OffsetSize");
    aStream.CheckRemaining((int64_t(count) + 1) * offSize);
    offsets.resize(size_t(count) + 1);
    for (auto& o : offsets) o = ReadUIntN(aStream, offSize);
    if (offsets[0] != 1) RaiseDamaged("INDEX offsets do not start at 1");
    for (size_t i = 1; i < offsets.size(); ++i)
      if (offsets[i] < offsets[i - 1]) RaiseDamaged("INDEX offsets go down");
    data = ReadBytes(aStream, int64_t(offsets.back()) - 1);
  }
  fOffsets = std::move(offsets);
  fData = std::move(data);
  fBias = Count() < 1240 ? 107 : Count() < 33900 ? 1131 : 32768;
}

TIndexItemInfo TIndex::GetItemInfo(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseDamaged(SafeFormat("INDEX item %d outside its %d items", {aIndex, Count()}));
  const size_t i = static_cast<size_t>(aIndex);
  return {int64_t(fOffsets[i]) - 1, int64_t(fOffsets[i + 1]) - int64_t(fOffsets[i])};
}

// ---- TFontDICTSelect -------------------------------------------------------

void TFontDICTSelect::LoadFromStream(TStream& aStream, int aNumGlyphs) {
  aStream.CheckRemaining(1);
  fFormat = ReadUInt8(aStream);
  fNumGlyphs = aNumGlyphs;
  fMappings.clear();
  fRanges.clear();
  if (fFormat == 0) {
    const std::vector<uint8_t> bytes = ReadBytes(aStream, aNumGlyphs);
    fMappings.assign(bytes.begin(), bytes.end());
  } else if (fFormat == 3 || fFormat == 4) {
    const bool wide = fFormat == 4;
    aStream.CheckRemaining(wide ? 4 : 2);
    const uint32_t count = wide ? ReadUInt32BE(aStream) : ReadUInt16BE(aStream);
    aStream.CheckRemaining(int64_t(count) * (wide ? 6 : 3) + (wide ? 4 : 2));
    fRanges.resize(count);
    for (TRange& r : fRanges) {
      r.First = wide ? ReadUInt32BE(aStream) : ReadUInt16BE(aStream);
      r.FontDICTID = wide ? ReadUInt16BE(aStream) : ReadUInt8(aStream);
    }
    fSentinel = wide ? ReadUInt32BE(aStream) : ReadUInt16BE(aStream);
  } else {
    RaiseError("Invalid FontDICTSelect Format");
  }
}

int TFontDICTSelect::GetFontDICTIndex(int aGlyph) const {
  if (fFormat == 0) {
    if (aGlyph < 0 || aGlyph >= static_cast<int>(fMappings.size())) RaiseError("Glyph index %d out of bounds", {aGlyph});
    return fMappings[static_cast<size_t>(aGlyph)];
  }
  if (aGlyph < 0 || uint32_t(aGlyph) >= fSentinel) RaiseError("Glyph index %d out of bounds", {aGlyph});
  int found = -1;
  for (const TRange& r : fRanges) {
    if (r.First > uint32_t(aGlyph)) break;
    found = static_cast<int>(r.FontDICTID);
  }
  if (found < 0) RaiseError("TFontDICTSelect.GetFontDICTIndex failed");
  return found;
}

// ---- TCharString -------------------------------------------------------------

TCharString::TCharString(const TIndex& aGlobalSubrINDEX, const TItemVariationStore* aItemVariationStore)
    : fGlobalSubrINDEX(aGlobalSubrINDEX), fItemVariationStore(aItemVariationStore) {}

TCharString::~TCharString() = default;

void TCharString::SetMaster(TFontMaster* aMaster) {
  fFontMaster = aMaster;
  const int subtables = fItemVariationStore ? fItemVariationStore->ItemVariationDataSubtables().Count() : 0;
  fScalars.assign(static_cast<size_t>(subtables), {});
  fScalarsReady.assign(static_cast<size_t>(subtables), false);
}

const std::vector<double>& TCharString::Scalars() {
  if (!fItemVariationStore || fVariationStoreIndex < 0 ||
      fVariationStoreIndex >= static_cast<int>(fScalars.size()))
    RaiseDamaged(SafeFormat("vsindex %d beyond the variation store", {fVariationStoreIndex}));
  const size_t v = static_cast<size_t>(fVariationStoreIndex);
  if (!fScalarsReady[v]) {
    const auto& regions = fItemVariationStore->ItemVariationDataSubtables().Items(fVariationStoreIndex).RegionIndexes();
    const TVariationRegionList& list = fItemVariationStore->VariationRegionList();
    const TVarTuple* tuple = fFontMaster ? fFontMaster->GetTuple() : nullptr;
    std::vector<double>& scalars = fScalars[v];
    scalars.clear();
    for (int32_t r : regions.Items())
      scalars.push_back(tuple && list.ValidIndex(r) ? list.Items(r).CalcAxisScalar(*tuple, false) : 0.0);
    fScalarsReady[v] = true;
  }
  return fScalars[v];
}

void TCharString::LoadFromBytes(const uint8_t* aData, size_t aSize, const TPrivateDICT& aPrivateDICT,
                                TGlyphLayerMaster& aLayer) {
  fPrivateDICT = &aPrivateDICT;
  fSubrINDEX = aPrivateDICT.fHasLocalSubrs ? aPrivateDICT.fLocalSubrINDEX.get() : nullptr;
  fVariationStoreIndex = aPrivateDICT.fVariationStoreIndex;
  fGlyphLayer = &aLayer;
  fCurrentContour = nullptr;
  fX = fY = 0;
  fSubrDepth = 0;
  fNumStems = 0;
  fMaskSeen = false;
  fOperators = 0;
  fStack->Clear();
  Run(aData, aSize);
  CloseContour();
}

double TCharString::Operand(size_t aIndex) const {
  if (aIndex >= fNumbers.size()) RaiseError("Stack index out of bounds (%d)", {int(fNumbers.size())});
  return fNumbers[aIndex];
}

void TCharString::Run(const uint8_t* aData, size_t aSize) {
  TCFFCursor c(aData, aSize);
  TCFFCursor* outer = fCursor;
  fCursor = &c;
  while (!c.AtEnd()) {
    const uint8_t b = c.Byte();
    if (b == 28) {
      c.Need(2);
      fStack->Push(int32_t(int16_t((c.Pos[0] << 8) | c.Pos[1])));
      c.Pos += 2;
    } else if (b == 255) {
      fStack->Push(ReadFixed(c));
    } else if (b >= 32 && b <= 246) {
      fStack->Push(int32_t(b) - 139);
    } else if (b >= 247 && b <= 250) {
      fStack->Push((int32_t(b) - 247) * 256 + int32_t(c.Byte()) + 108);
    } else if (b >= 251 && b <= 254) {
      fStack->Push(-(int32_t(b) - 251) * 256 - int32_t(c.Byte()) - 108);
    } else {
      const int op = b == 12 ? 3072 + c.Byte() : b;
      if (++fOperators > kMaxOperators) RaiseDamaged("a glyph runs more than 100000 operators");
      if (op == opCallsubr || op == opCallgsubr) {
        if (op == opCallsubr && !fSubrINDEX) RaiseError("No subroutine for callsubr");
        CallSubr(op == opCallsubr ? *fSubrINDEX : fGlobalSubrINDEX);
      } else if (op == opBlend) {
        Blend();
      } else {
        if (!DoOperator(op)) fStack->Clear();
        fNumbers.clear();
      }
    }
  }
  fCursor = outer;
}

void TCharString::CallSubr(const TIndex& aIndex) {
  const double number = fStack->PopFloat();
  const TIndexItemInfo info = aIndex.GetSubrInfo(static_cast<int>(std::lround(number)));
  if (info.Length == 0) return;
  if (fSubrDepth >= kMaxSubrDepth) RaiseError("Subroutine stack limit exceeded %d", {fSubrDepth});
  ++fSubrDepth;
  Run(aIndex.Data() + info.Position, static_cast<size_t>(info.Length));
  --fSubrDepth;
}

void TCharString::Blend() {
  const int n = fStack->PopInteger();
  const std::vector<double>& scalars = Scalars();
  const int regions = static_cast<int>(scalars.size());
  const int64_t needed = int64_t(n) * (regions + 1);
  if (n < 0 || needed > fStack->Count()) RaiseError("Stack index out of bounds (%d)", {fStack->Count()});
  const int first = fStack->Count() - static_cast<int>(needed);
  std::vector<double> results(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double value = fStack->Item(first + i).Value();
    const int deltas = first + n + i * regions;
    for (int r = 0; r < regions; ++r) value += scalars[static_cast<size_t>(r)] * fStack->Item(deltas + r).Value();
    results[static_cast<size_t>(i)] = value;
  }
  fStack->Drop(static_cast<int>(needed));
  for (double v : results) fStack->Push(v);
}

void TCharString::MoveTo(double dx, double dy) {
  CloseContour();
  fX += dx;
  fY += dy;
}

void TCharString::LineTo(double x, double y) {
  if (!fCurrentContour)
    fCurrentContour = &fGlyphLayer->Outline().Elements().AddPath(TBezierCurve::bcCubicCFF)->Contour();
  fCurrentContour->AddNewCoordinatePoint({fX, fY}, true);
  fX = x;
  fY = y;
}

void TCharString::CurveTo(double ax, double ay, double bx, double by, double cx, double cy) {
  LineTo(fX, fY);
  fCurrentContour->AddNewCoordinatePoint({ax, ay}, false);
  fCurrentContour->AddNewCoordinatePoint({bx, by}, false);
  fX = cx;
  fY = cy;
}

// The pending end point always goes in; a repeat of the start is dropped
// once every master has been read (TCFF2Importer::BuildOutlines).
void TCharString::CloseContour() {
  if (!fCurrentContour) return;
  fCurrentContour->AddNewCoordinatePoint({fX, fY}, true);
  fCurrentContour = nullptr;
}

bool TCharString::DoOperator(int aOperator) {
  TakeNumbers();
  const std::vector<double>& a = fNumbers;
  const size_t n = a.size();
  switch (aOperator) {
    case opHstem:
    case opVstem:
    case opHstemhm:
    case opVstemhm:
      fNumStems += static_cast<int>(n / 2);
      return true;
    case opHintmask:
    case opCntrmask: {
      // Pairs still on the stack at the first mask are an implicit vstem.
      if (!fMaskSeen) fNumStems += static_cast<int>(n / 2);
      fMaskSeen = true;
      fCursor->Skip(static_cast<size_t>((fNumStems + 7) / 8));
      return true;
    }
    case opRmoveto: MoveTo(Operand(0), Operand(1)); return true;
    case opHmoveto: MoveTo(Operand(0), 0); return true;
    case opVmoveto: MoveTo(0, Operand(0)); return true;
    case opRlineto:
      for (size_t i = 0; i + 1 < n; i += 2) LineTo(fX + a[i], fY + a[i + 1]);
      return true;
    case opHlineto:
    case opVlineto: {
      bool horizontal = aOperator == opHlineto;
      for (size_t i = 0; i < n; ++i, horizontal = !horizontal)
        horizontal ? LineTo(fX + a[i], fY) : LineTo(fX, fY + a[i]);
      return true;
    }
    case opRrcurveto:
    case opRcurveline: {
      size_t i = 0;
      for (; i + 6 <= n && (aOperator == opRrcurveto || n - i > 2); i += 6) {
        const double ax = fX + a[i], ay = fY + a[i + 1], bx = ax + a[i + 2], by = ay + a[i + 3];
        CurveTo(ax, ay, bx, by, bx + a[i + 4], by + a[i + 5]);
      }
      if (aOperator == opRcurveline) LineTo(fX + Operand(i), fY + Operand(i + 1));
      return true;
    }
    case opRlinecurve: {
      size_t i = 0;
      for (; i + 6 < n; i += 2) LineTo(fX + a[i], fY + Operand(i + 1));
      const double ax = fX + Operand(i), ay = fY + Operand(i + 1), bx = ax + Operand(i + 2), by = ay + Operand(i + 3);
      CurveTo(ax, ay, bx, by, bx + Operand(i + 4), by + Operand(i + 5));
      return true;
    }
    case opHhcurveto:
    case opVvcurveto: {
      const bool horizontal = aOperator == opHhcurveto;
      size_t i = 0;
      double first = 0;
      if (n % 4 == 1) first = a[i++];
      for (; i + 4 <= n; i += 4, first = 0) {
        if (horizontal) {
          const double ax = fX + a[i], ay = fY + first, bx = ax + a[i + 1], by = ay + a[i + 2];
          CurveTo(ax, ay, bx, by, bx + a[i + 3], by);
        } else {
          const double ax = fX + first, ay = fY + a[i], bx = ax + a[i + 1], by = ay + a[i + 2];
          CurveTo(ax, ay, bx, by, bx, by + a[i + 3]);
        }
      }
      return true;
    }
    case opHvcurveto:
    case opVhcurveto: {
      bool horizontal = aOperator == opHvcurveto;
      for (size_t i = 0; i + 4 <= n; i += 4, horizontal = !horizontal) {
        const double last = n - i == 5 ? a[i + 4] : 0;
        if (horizontal) {
          const double ax = fX + a[i], ay = fY, bx = ax + a[i + 1], by = ay + a[i + 2];
          CurveTo(ax, ay, bx, by, bx + last, by + a[i + 3]);
        } else {
          const double ax = fX, ay = fY + a[i], bx = ax + a[i + 1], by = ay + a[i + 2];
          CurveTo(ax, ay, bx, by, bx + a[i + 3], by + last);
        }
      }
      return true;
    }
    case opFlex: {
      for (size_t i = 0; i < 12; i += 6) {
        const double ax = fX + Operand(i), ay = fY + Operand(i + 1);
        const double bx = ax + Operand(i + 2), by = ay + Operand(i + 3);
        CurveTo(ax, ay, bx, by, bx + Operand(i + 4), by + Operand(i + 5));
      }
      return true;
    }
    case opHflex: {
      const double y0 = fY;
      const double ax = fX + Operand(0), bx = ax + Operand(1), by = fY + Operand(2), cx = bx + Operand(3);
      CurveTo(ax, fY, bx, by, cx, by);
      const double dx = fX + Operand(4), ex = dx + Operand(5), fx = ex + Operand(6);
      CurveTo(dx, by, ex, y0, fx, y0);
      return true;
    }
    case opHflex1: {
      const double y0 = fY;
      const double ax = fX + Operand(0), ay = fY + Operand(1), bx = ax + Operand(2), by = ay + Operand(3);
      const double cx = bx + Operand(4);
      CurveTo(ax, ay, bx, by, cx, by);
      const double dx = fX + Operand(5), ex = dx + Operand(6), ey = by + Operand(7), fx = ex + Operand(8);
      CurveTo(dx, by, ex, ey, fx, y0);
      return true;
    }
    case opFlex1: {
      const double x0 = fX, y0 = fY;
      double x[5], y[5];
      double px = fX, py = fY;
      for (int k = 0; k < 5; ++k) {
        px += Operand(2 * k);
        py += Operand(2 * k + 1);
        x[k] = px;
        y[k] = py;
      }
      const double d6 = Operand(10);
      double ex, ey;
      if (std::fabs(x[4] - x0) > std::fabs(y[4] - y0)) {
        ex = x[4] + d6;
        ey = y0;
      } else {
        ex = x0;
        ey = y[4] + d6;
      }
      CurveTo(x[0], y[0], x[1], y[1], x[2], y[2]);
      CurveTo(x[3], y[3], x[4], y[4], ex, ey);
      return true;
    }
    case opVsindex:
      fVariationStoreIndex = static_cast<int>(std::lround(Operand(n - 1)));
      return true;
    default:
      return false;
  }
}

// ---- TCFF2Importer -----------------------------------------------------------

TCFF2Importer::TCFF2Importer(TFontContainer& aFontContainer) : fFontContainer(aFontContainer) {}

TCFF2Importer::~TCFF2Importer() = default;

void TCFF2Importer::LoadFromCFF2Table(TStream& aStream) {
  const int64_t start = aStream.Position();
  const std::vector<uint8_t> table = ReadBytes(aStream, std::max<int64_t>(0, aStream.Size() - start));
  TMemoryStream s;
  if (!table.empty()) s.WriteBuffer(table.data(), static_cast<int64_t>(table.size()));
  auto seek = [&](int64_t aOffset) {
    if (aOffset < 0 || aOffset > s.Size()) RaiseDamaged("offset past the end of the table");
    s.SetPosition(aOffset);
  };

  seek(0);
  s.CheckRemaining(5);
  const uint8_t major = ReadUInt8(s);
  ReadUInt8(s);  // minor
  const uint8_t headerSize = ReadUInt8(s);
  const uint16_t topDICTLength = ReadUInt16BE(s);
  if (major != 2 || headerSize != 5) RaiseError("Invalid CFF2 header");

  fTopDICT = std::make_unique<TTopDICT>();
  seek(headerSize);
  fTopDICT->LoadFromStream(s, topDICTLength);
  fGlobalSubrINDEX = std::make_unique<TIndex>();
  fGlobalSubrINDEX->LoadFromStream(s);

  const int32_t headerEnd = headerSize + topDICTLength;
  if (fTopDICT->fCharStringINDEXOffset < headerEnd) RaiseError("Invalid CharStringINDEXOffset");
  seek(fTopDICT->fCharStringINDEXOffset);
  fCharStringINDEX = std::make_unique<TIndex>();
  fCharStringINDEX->LoadFromStream(s);
  if (fCharStringINDEX->Count() != fFontContainer.GlyphCount()) RaiseError("Glyph count mismatch");

  if (fTopDICT->fFontDICTSelectOffset > 0) {
    seek(fTopDICT->fFontDICTSelectOffset);
    fFontDICTSelect = std::make_unique<TFontDICTSelect>();
    fFontDICTSelect->LoadFromStream(s, fCharStringINDEX->Count());
  }

  if (fTopDICT->fFontDICTINDEXOffset < headerEnd) RaiseError("Invalid CharStringINDEXOffset");
  seek(fTopDICT->fFontDICTINDEXOffset);
  fFontDICTINDEX = std::make_unique<TIndex>();
  fFontDICTINDEX->LoadFromStream(s);
  for (int i = 0; i < fFontDICTINDEX->Count(); ++i) {
    auto privateDICT = std::make_unique<TPrivateDICT>();
    const TIndexItemInfo info = fFontDICTINDEX->GetItemInfo(i);
    if (info.Length > 0) {
      TFontDICT fontDICT;
      fontDICT.LoadFromBytes(fFontDICTINDEX->Data() + info.Position, static_cast<size_t>(info.Length));
      if (fontDICT.fPrivateDICTSize > 0 && fontDICT.fPrivateDICTOffset > 0) {
        seek(fontDICT.fPrivateDICTOffset);
        privateDICT->LoadFromStream(s, fontDICT.fPrivateDICTSize);
        if (privateDICT->fLocalSubrINDEXOffset > 0) {
          seek(int64_t(fontDICT.fPrivateDICTOffset) + privateDICT->fLocalSubrINDEXOffset);
          privateDICT->fLocalSubrINDEX->LoadFromStream(s);
          privateDICT->fHasLocalSubrs = true;
        }
      }
    }
    fPrivateDICTs.push_back(std::move(privateDICT));
  }

  fItemVariationStore = std::make_unique<TItemVariationStore>();
  if (fTopDICT->fVariationStoreOffset > 0) {
    const int64_t at = int64_t(fTopDICT->fVariationStoreOffset) + 2;
    seek(at);
    TSubStream window(s, at, s.Size() - at);
    fItemVariationStore->LoadFromStream(window, fFontContainer.VariationAxes().Used());
  }
  BuildOutlines();
}

void TCFF2Importer::BuildOutlines() {
  TFontMasters& masters = fFontContainer.FontMasters();
  TVarTupleRefs tuples;
  fItemVariationStore->AllTuples(tuples);
  for (int i = 0; i < tuples.Count(); ++i) {
    TVarTuple tuple;
    tuple.Assign(*tuples.Items(i));
    masters.ForceMaster(tuple, true);
  }

  TCharString charString(*fGlobalSubrINDEX, fItemVariationStore.get());
  const int glyphCount = fFontContainer.GlyphCount();
  for (int m = 0; m < masters.Count(); ++m) {
    TFontMaster* master = &masters[m];
    charString.SetMaster(master);
    for (int g = 0; g < glyphCount; ++g) {
      TGlyphLayerMaster* layer = fFontContainer.Items(g)->Layers()->ForceMaster(master, false);
      const TIndexItemInfo info = fCharStringINDEX->GetItemInfo(g);
      if (info.Length == 0) continue;
      const int fd = fFontDICTSelect ? fFontDICTSelect->GetFontDICTIndex(g) : 0;
      if (fd < 0 || fd >= static_cast<int>(fPrivateDICTs.size()))
        throw EReadException(SafeFormat("CFF2: glyph %d names Font DICT %d of %d", {g, fd, int(fPrivateDICTs.size())}));
      charString.LoadFromBytes(fCharStringINDEX->Data() + info.Position, static_cast<size_t>(info.Length),
                               *fPrivateDICTs[static_cast<size_t>(fd)], *layer);
    }
  }

  // A contour's closing point goes where it repeats the start in every
  // master layer of the glyph.
  for (int g = 0; g < glyphCount; ++g) {
    std::vector<TOutlineElements*> outlines;
    TGlyphLayers& layers = *fFontContainer.Items(g)->Layers();
    for (int m = 0; m < masters.Count(); ++m)
      if (TGlyphLayerMaster* layer = layers.FindByMaster(&masters[m])) outlines.push_back(&layer->Outline().Elements());
    if (outlines.empty()) continue;
    const int count = outlines.front()->Count();
    for (int e = 0; e < count; ++e) {
      bool repeats = true;
      for (TOutlineElements* elements : outlines) {
        TOutlinePath* path = nullptr;
        if (elements->Count() != count || !elements->ElementAsPath(e, path)) {
          repeats = false;
          break;
        }
        const TContour& c = path->Contour();
        repeats = c.Count() > 1 && c.Last()->OnCurve && c.First()->OnCurve &&
                  c.First()->Coordinate.X == c.Last()->Coordinate.X && c.First()->Coordinate.Y == c.Last()->Coordinate.Y;
        if (!repeats) break;
      }
      if (!repeats) continue;
      for (TOutlineElements* elements : outlines) {
        TOutlinePath* path = nullptr;
        elements->ElementAsPath(e, path);
        path->Contour().Delete(path->Contour().Count() - 1);
      }
    }
  }
}

}  // namespace vc
