#include "runtime/slot_slabs.h"

#include <sys/mman.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace vc::slabs {

namespace {

// Slabs are cut from regions of the address space, each aligned to its
// size, mapped from the system a region at a time (one mapping, not one per
// slab). A slab given back has its pages returned at once (its addresses
// stay mapped and read zero again); a region whose slabs are all given back
// is unmapped. Taking and giving back slabs is rare beside taking and
// freeing slots (once per slab's worth), so one lock guards the regions.
constexpr size_t kRegionBytes = size_t{2} * 1024 * 1024;
constexpr size_t kSlabsPerRegion = kRegionBytes / kSlabBytes;
static_assert(kSlabsPerRegion == 32, "a region's slabs fit its 32-bit mask");

struct TRegion {
  uint32_t Used = 0;  // bit k: slab k is taken
};

struct TRegions {
  std::mutex Lock;
  std::unordered_map<uintptr_t, TRegion> ByBase;
  std::vector<uintptr_t> WithRoom;  // regions with a free slab
  int64_t SlabsInUse = 0;
};

// Made on first use and never destroyed: slots are freed during the
// destruction of static objects.
TRegions& Regions() {
  static TRegions* regions = new TRegions();
  return *regions;
}

uintptr_t MapRegion() {
  // Twice the size, then the unaligned ends go back.
  void* mapped = mmap(nullptr, 2 * kRegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t base = (start + kRegionBytes - 1) & ~uintptr_t(kRegionBytes - 1);
  if (base > start) munmap(mapped, base - start);
  const uintptr_t tail = base + kRegionBytes;
  const uintptr_t end = start + 2 * kRegionBytes;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  return base;
}

}  // namespace

TSlabHeader* TakeSlab() {
  TRegions& regions = Regions();
  const std::lock_guard<std::mutex> lock(regions.Lock);
  if (regions.WithRoom.empty()) {
    const uintptr_t base = MapRegion();
    try {
      regions.ByBase.emplace(base, TRegion{});
      // Room for every region, so that a region that gets room again joins
      // the list without allocating (GiveSlabBack cannot raise).
      regions.WithRoom.reserve(regions.ByBase.size());
      regions.WithRoom.push_back(base);
    } catch (...) {
      regions.ByBase.erase(base);
      munmap(reinterpret_cast<void*>(base), kRegionBytes);
      throw;
    }
  }
  const uintptr_t base = regions.WithRoom.back();
  TRegion& region = regions.ByBase.at(base);
  const int k = __builtin_ctz(~region.Used);
  region.Used |= uint32_t{1} << k;
  if (region.Used == ~uint32_t{0}) regions.WithRoom.pop_back();
  ++regions.SlabsInUse;
  auto* slab = reinterpret_cast<TSlabHeader*>(base + size_t(k) * kSlabBytes);
  Unpoison(slab, kSlabBytes);
  new (slab) TSlabHeader{kOwnedBias};
  return slab;
}

void GiveSlabBack(TSlabHeader* aSlab) noexcept {
  Unpoison(aSlab, kSlabBytes);
  // Its pages go back now; the addresses read zero when taken again.
  madvise(aSlab, kSlabBytes, MADV_DONTNEED);
  const auto address = reinterpret_cast<uintptr_t>(aSlab);
  const uintptr_t base = address & ~uintptr_t(kRegionBytes - 1);
  const auto bit = uint32_t{1} << ((address - base) / kSlabBytes);
  TRegions& regions = Regions();
  const std::lock_guard<std::mutex> lock(regions.Lock);
  --regions.SlabsInUse;
  const auto it = regions.ByBase.find(base);
  if (it == regions.ByBase.end()) return;
  TRegion& region = it->second;
  const bool wasFull = region.Used == ~uint32_t{0};
  region.Used &= ~bit;
  if (wasFull) {
    regions.WithRoom.push_back(base);  // never reallocates: see TakeSlab
  } else if (region.Used == 0 && regions.WithRoom.size() > 1) {
    // Every slab free: the region goes, unless it is the last one with room
    // (kept against a thread that takes and empties a slab in turn).
    std::erase(regions.WithRoom, base);
    regions.ByBase.erase(it);
    munmap(reinterpret_cast<void*>(base), kRegionBytes);
  }
}

int64_t SlabsInUse() noexcept {
  TRegions& regions = Regions();
  const std::lock_guard<std::mutex> lock(regions.Lock);
  return regions.SlabsInUse;
}

}  // namespace vc::slabs
