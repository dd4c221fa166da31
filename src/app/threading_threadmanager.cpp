#include "app/threading_threadmanager.h"

#include <atomic>

namespace vc {

namespace {
std::atomic<int32_t> gLastObjectId{0};
}  // namespace

int32_t TThreadManager::RegisterObject(const void* /*aObject*/, const std::string& /*aName*/) {
  // Nothing reads thread-state records in this program: the id is the
  // manager's whole visible job.
  return gLastObjectId.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace vc
