#pragma once
// Where every vertex and edge of a flattened (prepared) contour came from:
// its input contour, input segment and curve parameter. The pipeline fills
// the store while it flattens (BuildPreparedContours); the curve rebuild
// reads it to turn merged polygons back into curves. Vertices and edges draw
// their identities from one counter starting at 1.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fontdata/font_data_types.h"
#include "tools/merge/qm_merge_types.h"

namespace vc::merge {

enum class TPreparedVertexFlag : uint8_t {
  pvfOriginal,              // a segment end point, not an inner curve sample
  pvfStartVertex,           // the first vertex of its prepared contour
  pvfPreferredStartAnchor,  // where a rebuilt contour should preferably start
  pvfInsertedSplitVertex,   // reserved for vertices inserted at split points
};
using TPreparedVertexFlags = TSet<TPreparedVertexFlag>;

enum class TPreparedEdgeFlag : uint8_t {
  pefOriginalApprox,  // a chord of an input segment's flattening (every edge)
  pefClosingEdge,     // ends where a closed contour closes
  pefCurveDerived,    // a chord of a quadratic or cubic segment
};
using TPreparedEdgeFlags = TSet<TPreparedEdgeFlag>;

struct TPreparedVertexInfo {
  int64_t MetaId = 0;
  int64_t ZValue = 0;  // 0 on arrival means "use MetaId"
  int32_t PreparedContourId = 0;
  int32_t PreparedVertexIndex = 0;
  int32_t SourceContourId = 0;
  int32_t SourceVertexIndex = -1;  // the joint index for segment ends, else -1
  int32_t SourceSegmentIndex = 0;
  double SourceT = 0;
  TMergePoint Point;
  TPreparedVertexFlags Flags;
};

struct TPreparedEdgeInfo {
  int64_t MetaId = 0;
  int32_t PreparedContourId = 0;
  int32_t PreparedEdgeIndex = 0;
  int32_t SourceContourId = 0;
  int32_t SourceSegmentIndex = 0;
  double SourceT0 = 0, SourceT1 = 0;
  TMergePoint StartPoint, EndPoint;
  TPreparedEdgeFlags Flags;
};

class TPreparedMetaStore {
public:
  TPreparedMetaStore() = default;
  TPreparedMetaStore(const TPreparedMetaStore&) = delete;
  TPreparedMetaStore& operator=(const TPreparedMetaStore&) = delete;

  // Empties everything; the next record gets identity 1 again.
  void Clear();
  // Stores a copy with the next identity (also its ZValue when that is 0);
  // returns the identity. A repeated ZValue then finds the newest vertex.
  int64_t AddVertex(const TPreparedVertexInfo& aInfo);
  int64_t AddEdge(const TPreparedEdgeInfo& aInfo);
  int32_t VertexCount() const { return static_cast<int32_t>(fVertices.size()); }
  int32_t EdgeCount() const { return static_cast<int32_t>(fEdges.size()); }
  // Raise std::out_of_range outside the list.
  const TPreparedVertexInfo& GetVertexInfo(int32_t aIndex) const;
  const TPreparedEdgeInfo& GetEdgeInfo(int32_t aIndex) const;
  const std::vector<TPreparedVertexInfo>& Vertices() const { return fVertices; }
  const std::vector<TPreparedEdgeInfo>& Edges() const { return fEdges; }
  // First record in insertion order with both values equal.
  bool FindVertex(int32_t aPreparedContourId, int32_t aPreparedVertexIndex, TPreparedVertexInfo& aInfo) const;
  bool FindVertexByZValue(int64_t aZValue, TPreparedVertexInfo& aInfo) const;
  bool FindEdge(int32_t aPreparedContourId, int32_t aPreparedEdgeIndex, TPreparedEdgeInfo& aInfo) const;
  std::vector<TPreparedVertexInfo> GetVertexInfosForPreparedContour(int32_t aPreparedContourId) const;
  std::vector<TPreparedEdgeInfo> GetEdgeInfosForPreparedContour(int32_t aPreparedContourId) const;
  // Diagnostics: a header line and one line per edge record of the contour.
  std::string DescribePreparedContour(int32_t aPreparedContourId) const;

private:
  int64_t fNextId = 1;
  std::vector<TPreparedVertexInfo> fVertices;
  std::vector<TPreparedEdgeInfo> fEdges;
  std::unordered_map<int64_t, int32_t> fZValueMap;
};

// "original-approx", "closing", "curve-derived" in that order, comma-separated.
std::string EdgeFlagsToText(TPreparedEdgeFlags aFlags);

}  // namespace vc::merge
