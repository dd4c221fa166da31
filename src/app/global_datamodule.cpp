/*
 * Sets up the taskbar presence of the process in its constructor and then turns each progress
 * notification into a call on the taskbar button.
 */
#include "app/global_datamodule.h"

namespace vc {

TdmGlobal::TdmGlobal() {
  SetCurrentProcessAppUserModelID(kVellumcraftAppUserModelId);
  fJumpList = std::make_unique<TTaskBarJumpList>();
  // The list carries the same id as the process, because the taskbar matches a jump list to its
  // program by that id.
  fJumpList->SetApplicationId(kVellumcraftAppUserModelId);
  fJumpList->BeginUpdate();
  fJumpList->SetShowRecent(true);
  fJumpList->AddSimpleTask("New project", "Start a new Vellumcraft project", "/newproject");
  fJumpList->EndUpdate();
}

TdmGlobal::~TdmGlobal() = default;

void TdmGlobal::ProgressBegin(TObjectEx*) {
  // ProgressEnd changes only the state, so the position of the last run is cleared here before the
  // bar shows again.
  fTaskbarProgress1.SetPosition(0);
  fTaskbarProgress1.SetState(TProgressState::pbsNormal);
}

void TdmGlobal::ProgressEnd(TObjectEx*) { fTaskbarProgress1.SetState(TProgressState::pbsNoProgress); }

void TdmGlobal::ProgressChanged(TObjectEx*, const std::string&, int32_t aProgress) {
  fTaskbarProgress1.SetPosition(aProgress);
}

void TdmGlobal::ProgressStateChanged(TObjectEx*, TApplicationProgressState aState) {
  switch (aState) {
    case TApplicationProgressState::apsNormal:
      fTaskbarProgress1.SetState(TProgressState::pbsNormal);
      break;
    case TApplicationProgressState::apsPause:
      fTaskbarProgress1.SetState(TProgressState::pbsPaused);
      break;
    case TApplicationProgressState::apsError:
      fTaskbarProgress1.SetState(TProgressState::pbsError);
      break;
  }
}

}  // namespace vc
