#pragma once
// Equal slots for objects made and freed by the million (outline points):
// 64 KiB slabs, each aligned to its size, cut into slots of one size behind a
// header that counts the slab's live slots. A slot finds its slab by masking
// its address; the slab goes back to the system when its last slot is freed.
//
// Each thread takes slots from a slab of its own (its current slab) without
// a lock or an atomic step: from the slots it freed itself while the slab
// was current, else from the untouched rest. A slot may be freed on any
// thread; a slot of a slab that is not the freeing thread's current one
// counts its slab down by one atomic step and is not reused before the whole
// slab is free. A thread gives up its current slab when it is full (or the
// thread ends): from then on the slab lives as long as its slots.
//
// Under AddressSanitizer freed slots are poisoned and not reused before
// their slab goes, so a use after free is reported as on the general heap.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "runtime/sanitizers.h"

#if VC_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace vc {

namespace slabs {

constexpr size_t kSlabBytes = size_t{64} * 1024;
constexpr uintptr_t kSlabMask = ~uintptr_t(kSlabBytes - 1);

// A slab's first bytes. Live is the number of live slots plus, while a
// thread takes slots from the slab, kOwnedBias (the owner adds its own count
// when it gives the slab up, so that frees of other threads never bring the
// count to zero before).
struct TSlabHeader {
  std::atomic<int64_t> Live;
};
constexpr int64_t kOwnedBias = int64_t{1} << 40;
constexpr size_t kHeaderBytes = 64;

// A slab (kSlabBytes, aligned to kSlabBytes, zero-filled) whose header says
// it is owned: Live == kOwnedBias. Raises std::bad_alloc.
TSlabHeader* TakeSlab();
// Hands a slab whose slots are all free back to the system.
void GiveSlabBack(TSlabHeader* aSlab) noexcept;
// Slabs taken and not given back, in the whole process.
int64_t SlabsInUse() noexcept;

inline TSlabHeader* SlabOf(const void* aSlot) noexcept {
  return reinterpret_cast<TSlabHeader*>(reinterpret_cast<uintptr_t>(aSlot) & kSlabMask);
}

inline void Poison([[maybe_unused]] const void* aAddress, [[maybe_unused]] size_t aBytes) noexcept {
#if VC_ASAN
  __asan_poison_memory_region(aAddress, aBytes);
#endif
}
inline void Unpoison([[maybe_unused]] const void* aAddress, [[maybe_unused]] size_t aBytes) noexcept {
#if VC_ASAN
  __asan_unpoison_memory_region(aAddress, aBytes);
#endif
}

}  // namespace slabs

// The slots of kSlotBytes bytes (a multiple of 8, at most a slab's payload).
// Every member is static: one set of slabs for each slot size.
template <size_t kSlotBytes>
class TSlotSlabs {
  static_assert(kSlotBytes % 8 == 0 && kSlotBytes >= sizeof(void*), "slots hold 8-byte aligned objects");

public:
  static constexpr size_t kSlotsPerSlab = (slabs::kSlabBytes - slabs::kHeaderBytes) / kSlotBytes;

  // One slot (8-byte aligned). Raises std::bad_alloc.
  static void* Allocate() {
    TCurrent& current = tCurrent;
    if (void* slot = current.FreeSlots) {
      current.FreeSlots = *static_cast<void**>(slot);
      ++current.Handed;
      return slot;
    }
    if (current.Next == current.End) current.Renew();
    void* slot = current.Next;
    current.Next += kSlotBytes;
    ++current.Handed;
    slabs::Unpoison(slot, kSlotBytes);
    return slot;
  }

  // aCount consecutive slots in one slab (aCount in 1 .. kSlotsPerSlab),
  // each freed on its own by Release. Raises std::bad_alloc.
  static void* AllocateRun(size_t aCount) {
    if (aCount == 0 || aCount > kSlotsPerSlab) throw std::bad_alloc();
    TCurrent& current = tCurrent;
    const size_t bytes = aCount * kSlotBytes;
    if (size_t(current.End - current.Next) < bytes) current.Renew();
    unsigned char* run = current.Next;
    current.Next += bytes;
    current.Handed += int64_t(aCount);
    slabs::Unpoison(run, bytes);
    return run;
  }

  // Frees a slot of Allocate or AllocateRun, on any thread.
  static void Release(void* aSlot) noexcept {
    slabs::TSlabHeader* slab = slabs::SlabOf(aSlot);
    TCurrent& current = tCurrent;
    slabs::Poison(aSlot, kSlotBytes);
    if (slab == current.Slab) {
      --current.Handed;
#if !VC_ASAN
      *static_cast<void**>(aSlot) = current.FreeSlots;
      current.FreeSlots = aSlot;
#endif
      return;
    }
    if (slab->Live.fetch_sub(1, std::memory_order_acq_rel) == 1) slabs::GiveSlabBack(slab);
  }

private:
  // The calling thread's current slab: the slots it freed (a list threaded
  // through them) and the untouched rest Next .. End; Handed is the number of
  // its slots live now that this thread took while the slab was current.
  struct TCurrent {
    slabs::TSlabHeader* Slab = nullptr;
    unsigned char* Next = nullptr;
    unsigned char* End = nullptr;
    void* FreeSlots = nullptr;
    int64_t Handed = 0;

    TCurrent() = default;
    TCurrent(const TCurrent&) = delete;
    TCurrent& operator=(const TCurrent&) = delete;
    ~TCurrent() { GiveUp(); }

    // Gives the current slab up (see kOwnedBias) and takes a fresh one.
    [[gnu::noinline]] void Renew() {
      slabs::TSlabHeader* fresh = slabs::TakeSlab();
      GiveUp();
      Slab = fresh;
      Next = reinterpret_cast<unsigned char*>(fresh) + slabs::kHeaderBytes;
      End = Next + kSlotsPerSlab * kSlotBytes;
      slabs::Poison(Next, kSlotsPerSlab * kSlotBytes);
    }
    void GiveUp() noexcept {
      if (!Slab) return;
      slabs::TSlabHeader* slab = Slab;
      Slab = nullptr;
      Next = End = nullptr;
      FreeSlots = nullptr;
      const int64_t change = Handed - slabs::kOwnedBias;
      Handed = 0;
      if (slab->Live.fetch_add(change, std::memory_order_acq_rel) + change == 0) slabs::GiveSlabBack(slab);
    }
  };

  static inline thread_local TCurrent tCurrent;
};

}  // namespace vc
