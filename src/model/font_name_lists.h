#pragma once
// Where each name-table ID of a font lives in the model: font-wide names in
// the global metrics, per-instance names in a variable-font instance. One
// table serves the project's naming section and the font container's name
// operations.

#include <cstdint>
#include <utility>
#include <vector>

namespace vc {

class TGlobalMetrics;
class TSingleNameList;
class TVarInstance;

// The list behind every name ID that has one (0 to 14 and 16 to 25), in ID
// order; ID 15 and IDs above 25 have none.
std::vector<std::pair<int32_t, TSingleNameList*>> SingleNameListsByNameID(TGlobalMetrics& aGlobal,
                                                                          TVarInstance& aInstance);

// The highest name ID the model keeps a list for.
constexpr int32_t kLastModelNameID = 25;

// The list of aNameID, or nullptr when the ID has none; without an instance
// (aInstance nullptr) the per-instance IDs have none either.
TSingleNameList* SingleNameListByNameID(TGlobalMetrics& aGlobal, TVarInstance* aInstance, int32_t aNameID);

}  // namespace vc
