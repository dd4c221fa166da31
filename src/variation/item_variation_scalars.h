#pragma once
// A scope over the deltas of one item variation store: while it lives,
// GetDelta on the thread that opened it keeps the scalar of each region at
// each location it is asked at (the same numbers, each computed once
// instead of once per row that names the region). Nothing may change the
// store's regions in place meanwhile (Clear forgets what was kept). A
// scope opened while another lives on the thread adds nothing.

namespace vc {

class TItemVariationStore;

class TDeltaScalarCacheScope {
public:
  explicit TDeltaScalarCacheScope(const TItemVariationStore& aStore);
  ~TDeltaScalarCacheScope();
  TDeltaScalarCacheScope(const TDeltaScalarCacheScope&) = delete;
  TDeltaScalarCacheScope& operator=(const TDeltaScalarCacheScope&) = delete;

private:
  bool fOwner = false;
};

}  // namespace vc
