#pragma once
// Small companions of the glyph layers: the outline data every layer owns
// (its outline and metrics, wired so that their changes reach the layer),
// the summary of a layer's selection and the three option records the menus
// and toolbars read to enable their commands.

#include <cstdint>
#include <memory>

#include "layout/otlf_block_pool.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"

namespace vc {

class TBaseGlyphLayer;
class TStream;

// The outline and metrics of one layer. The outline reports its changes to
// the layer's OutlineChanged, the metrics theirs to MetricsChanged.
class TOutlineData : public TObjectEx {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TOutlineData)
  explicit TOutlineData(TBaseGlyphLayer* aOwner);
  ~TOutlineData() override;
  TOutlineData(const TOutlineData&) = delete;
  TOutlineData& operator=(const TOutlineData&) = delete;

  TBaseGlyphLayer* Owner() const { return fOwner; }
  // Null after FreeOutline.
  TOutlineBase* Outline() const { return fOutline.get(); }
  TOutlineMetrics& Metrics() const { return *fMetrics; }
  // Exchanges the outline objects of two layers; each reports to its new
  // layer from then on.
  void SwapOutline(TOutlineData& aOther);
  // Frees the outline without reporting a change.
  void FreeOutline();
  // Reads the outline's universal record (scaled); from another font the
  // instructions are dropped.
  void LoadFromUniversalStream(TStream& aStream, bool aSameFont, double aScale);
  void SaveToUniversalStream(TStream& aStream) const;

private:
  void BindOutline();

  TBaseGlyphLayer* fOwner;
  std::unique_ptr<TOutlineBase> fOutline;
  std::unique_ptr<TOutlineMetrics> fMetrics;
};

struct TOutlineSelectionInfo {
  int32_t NumberOfColorGlyphs = 0;
  int32_t NumberOfComponents = 0;
  int32_t NumberOfConctours = 0;
  int32_t NumberOfPoints = 0;
  void Init() { *this = TOutlineSelectionInfo(); }
  friend bool operator==(const TOutlineSelectionInfo&, const TOutlineSelectionInfo&) = default;
};

struct TColorGlyphOrderOptions {
  bool BringToFront = false;
  bool SendToBack = false;
  bool BringForward = false;
  bool SendBackward = false;
  friend bool operator==(const TColorGlyphOrderOptions&, const TColorGlyphOrderOptions&) = default;
};

struct TElementSelectionOptions {
  bool HasSelection = false;
  bool SingleComponent = false;
  bool BringToFront = false;
  bool SendToBack = false;
  bool BringForward = false;
  bool SendBackward = false;
  bool CanAlign = false;
  bool CanDistribute = false;
  friend bool operator==(const TElementSelectionOptions&, const TElementSelectionOptions&) = default;
};

struct TPointSelectionOptions {
  bool HasPoints = false;
  bool CanAlign = false;
  bool CanDistribute = false;
  bool CanJoin = false;
  bool CanSplit = false;
  bool CanAddOverlap = false;
  friend bool operator==(const TPointSelectionOptions&, const TPointSelectionOptions&) = default;
};

}  // namespace vc
