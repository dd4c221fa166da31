#pragma once
// The binary forms of context and chained context subtables.
//
// The reading and writing members of the subtable classes of
// otlf_context.h live in otlf_context_formats.cpp: SequenceContext and
// ChainedSequenceContext formats 1 to 3 are read into rules, and chained
// subtables are written in the smallest format their rules allow (format 1
// for one-glyph classes, format 2 for classes and class 0, format 3 for one
// rule). This header holds what the reading of one subtable keeps on the
// side.

#include <cstdint>
#include <unordered_map>

namespace vc {

class TGlyphClass;
class TStream;

// Places the stream at aBase + aOffset, the target of an offset field of
// a subtable starting at aBase; raises EReadException when that is not
// inside the stream.
void SeekToSubtableOffset(TStream& aStream, int64_t aBase, int64_t aOffset);

// The classes made from the Coverage tables of one chained format-3
// subtable, by the Coverage's absolute stream position, so a Coverage that
// several positions share becomes one class.
class TGlyphClassReaderOptimizer {
public:
  // The class made from the Coverage at aPosition; nullptr when none was.
  TGlyphClass* Find(int64_t aPosition) const {
    const auto it = fClasses.find(aPosition);
    return it == fClasses.end() ? nullptr : it->second;
  }
  void Remember(int64_t aPosition, TGlyphClass* aClass) { fClasses[aPosition] = aClass; }

private:
  std::unordered_map<int64_t, TGlyphClass*> fClasses;
};

}  // namespace vc
