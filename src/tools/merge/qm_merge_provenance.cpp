/*
 * Stores the provenance records of flattened contours and answers lookups on them. Records are
 * only appended, and their positions stay fixed until Clear, which lets fZValueMap hold vertex
 * positions instead of copies. Lookups by contour scan the whole list, while the one by ZValue
 * goes through the map. The lookups by key hand out copies, whereas the index getters return
 * references into the vectors, which a later add may invalidate.
 */
#include "tools/merge/qm_merge_provenance.h"

#include <stdexcept>

#include "runtime/utils_format.h"

namespace vc::merge {

// The map holds positions in fVertices, so the two must be emptied together.
void TPreparedMetaStore::Clear() {
  fVertices.clear();
  fEdges.clear();
  fZValueMap.clear();
  fNextId = 1;
}

// Identity and position are different things: after two vertices, an edge and another vertex, the
// last one has MetaId 4 but sits at index 2, because the edge took 3.
int64_t TPreparedMetaStore::AddVertex(const TPreparedVertexInfo& aInfo) {
  TPreparedVertexInfo info = aInfo;
  info.MetaId = fNextId++;
  if (info.ZValue == 0) info.ZValue = info.MetaId;
  fVertices.push_back(info);
  fZValueMap[info.ZValue] = static_cast<int32_t>(fVertices.size() - 1);
  return info.MetaId;
}

int64_t TPreparedMetaStore::AddEdge(const TPreparedEdgeInfo& aInfo) {
  TPreparedEdgeInfo info = aInfo;
  info.MetaId = fNextId++;
  fEdges.push_back(info);
  return info.MetaId;
}

const TPreparedVertexInfo& TPreparedMetaStore::GetVertexInfo(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= VertexCount()) throw std::out_of_range("vertex record index out of range");
  return fVertices[static_cast<size_t>(aIndex)];
}

const TPreparedEdgeInfo& TPreparedMetaStore::GetEdgeInfo(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= EdgeCount()) throw std::out_of_range("edge record index out of range");
  return fEdges[static_cast<size_t>(aIndex)];
}

// The cost grows with all stored vertices, not just those of the contour. When nothing matches,
// aInfo keeps its old content.
bool TPreparedMetaStore::FindVertex(int32_t aPreparedContourId, int32_t aPreparedVertexIndex,
                                    TPreparedVertexInfo& aInfo) const {
  for (const TPreparedVertexInfo& v : fVertices)
    if (v.PreparedContourId == aPreparedContourId && v.PreparedVertexIndex == aPreparedVertexIndex) {
      aInfo = v;
      return true;
    }
  return false;
}

bool TPreparedMetaStore::FindVertexByZValue(int64_t aZValue, TPreparedVertexInfo& aInfo) const {
  const auto it = fZValueMap.find(aZValue);
  if (it == fZValueMap.end()) return false;
  aInfo = fVertices[static_cast<size_t>(it->second)];
  return true;
}

// Scans like FindVertex, and likewise leaves aInfo alone when it returns false.
bool TPreparedMetaStore::FindEdge(int32_t aPreparedContourId, int32_t aPreparedEdgeIndex,
                                  TPreparedEdgeInfo& aInfo) const {
  for (const TPreparedEdgeInfo& e : fEdges)
    if (e.PreparedContourId == aPreparedContourId && e.PreparedEdgeIndex == aPreparedEdgeIndex) {
      aInfo = e;
      return true;
    }
  return false;
}

// The copies come in insertion order, and an unknown contour id gives an empty list.
std::vector<TPreparedVertexInfo> TPreparedMetaStore::GetVertexInfosForPreparedContour(
    int32_t aPreparedContourId) const {
  std::vector<TPreparedVertexInfo> result;
  for (const TPreparedVertexInfo& v : fVertices)
    if (v.PreparedContourId == aPreparedContourId) result.push_back(v);
  return result;
}

std::vector<TPreparedEdgeInfo> TPreparedMetaStore::GetEdgeInfosForPreparedContour(int32_t aPreparedContourId) const {
  std::vector<TPreparedEdgeInfo> result;
  for (const TPreparedEdgeInfo& e : fEdges)
    if (e.PreparedContourId == aPreparedContourId) result.push_back(e);
  return result;
}

// A contour without edge records yields just the header line with a count of 0. Numbers are cut to
// three decimals, so very short chords can show equal ends.
std::string TPreparedMetaStore::DescribePreparedContour(int32_t aPreparedContourId) const {
  const std::vector<TPreparedEdgeInfo> edges = GetEdgeInfosForPreparedContour(aPreparedContourId);
  std::string text = Format("Prepared contour %d: %d edge(s)\n", {aPreparedContourId, static_cast<int32_t>(edges.size())});
  for (const TPreparedEdgeInfo& e : edges)
    text += Format("  edge %d -> src contour %d seg %d  t=[%.3f..%.3f]  (%.3f, %.3f) -> (%.3f, %.3f)  flags=%s\n",
                   {e.PreparedEdgeIndex, e.SourceContourId, e.SourceSegmentIndex, e.SourceT0, e.SourceT1,
                    e.StartPoint.X, e.StartPoint.Y, e.EndPoint.X, e.EndPoint.Y, EdgeFlagsToText(e.Flags)});
  return text;
}

std::string EdgeFlagsToText(TPreparedEdgeFlags aFlags) {
  std::string text;
  if (aFlags.Contains(TPreparedEdgeFlag::pefOriginalApprox)) text += "original-approx,";
  if (aFlags.Contains(TPreparedEdgeFlag::pefClosingEdge)) text += "closing,";
  if (aFlags.Contains(TPreparedEdgeFlag::pefCurveDerived)) text += "curve-derived,";
  // Each name brings its own comma, so "original-approx,closing," loses the last one. The test is
  // needed because pop_back on an empty string is undefined.
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace vc::merge
