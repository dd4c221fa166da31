#pragma once
// The editor settings a project keeps for its font: guidelines, metric
// lines, grid and anchor display. They are stored in the project block PSET
// as tagged, length-prefixed sections (GUID, METR, GRID, ANCH); a change of
// any part reports to OnChange, which marks the project modified.

#include <functional>
#include <memory>

#include "model/anchor_settings.h"
#include "model/grid_settings.h"
#include "model/guide_line_settings.h"
#include "model/metrics_settings.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TVellumcraftProjectSettings;

using TVellumcraftProjectSettingsChanged = std::function<void(TVellumcraftProjectSettings& aSender)>;

class TVellumcraftProjectSettings : public TObjectEx {
public:
  TVellumcraftProjectSettings();
  ~TVellumcraftProjectSettings() override;
  TVellumcraftProjectSettings(const TVellumcraftProjectSettings&) = delete;
  TVellumcraftProjectSettings& operator=(const TVellumcraftProjectSettings&) = delete;

  TAnchorSettings& Anchors() { return *fAnchors; }
  TGuideLineSettings& GuideLines() { return *fGuideLines; }
  TGridSettings& Grid() { return *fGrid; }
  TMetricsSettings& Metrics() { return *fMetrics; }
  void SetOnChange(TVellumcraftProjectSettingsChanged aHandler) { fOnChange = std::move(aHandler); }

  void BeginUpdate() { ++fUpdateCount; }
  // Closes a bracket; reports when the last one closes.
  void EndUpdate();
  // Reports unless a bracket is open.
  void Changed();

  // Writes the block: version 1, the section count, then GUID, METR, GRID
  // and ANCH. Raises EWriteException when a part cannot be stored.
  void SaveToStream(TStream& aStream);
  // Reads a block. Another version is ignored. Each known section is read
  // from a window of its own; a damaged section is skipped, an unknown one
  // too (it is not kept). Raises EStreamGuardException ("Stream index out
  // of bounds") for a header beyond the block and Exception "Substream
  // offset is out of range" for a section longer than the block. Does not
  // report.
  void LoadFromStream(TStream& aStream);

protected:
  virtual void DoChange();

private:
  int32_t fNumberOfSections = 0;
  std::unique_ptr<TAnchorSettings> fAnchors;
  std::unique_ptr<TGuideLineSettings> fGuideLines;
  std::unique_ptr<TGridSettings> fGrid;
  std::unique_ptr<TMetricsSettings> fMetrics;
  TVellumcraftProjectSettingsChanged fOnChange;
  int32_t fUpdateCount = 0;
};

}  // namespace vc
