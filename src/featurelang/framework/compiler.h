#pragma once
// Shared pieces of the feature-language compilers.
//
// TLineColItem is the place of one listed compiler message: the feature code
// editor keeps one per message to jump to its line and column.

namespace vc {

class TLineColItem {
public:
  TLineColItem(int aLine, int aCol) : fLine(aLine), fCol(aCol) {}
  int Line() const { return fLine; }
  int Col() const { return fCol; }

private:
  int fLine;
  int fCol;
};

}  // namespace vc
