#pragma once
// The program-wide module of the taskbar integration: it gives the process
// its application id, writes the jump list with the "New project" task once,
// and mirrors the application-wide progress on the taskbar button.

#include <memory>
#include <string>

#include "app/taskbar_integration.h"
#include "runtime/gui_applicationprogress.h"

namespace vc {

inline constexpr const char* kVellumcraftAppUserModelId = "Quillmark.Vellumcraft.16";

class TdmGlobal : public TObjectEx, public IApplicationProcessListener {
public:
  TdmGlobal();
  ~TdmGlobal() override;
  TdmGlobal(const TdmGlobal&) = delete;
  TdmGlobal& operator=(const TdmGlobal&) = delete;

  TTaskBarJumpList& JumpList() { return *fJumpList; }
  TTaskbarProgress& TaskbarProgress1() { return fTaskbarProgress1; }

  void ProgressBegin(TObjectEx* aSender) override;
  void ProgressEnd(TObjectEx* aSender) override;
  void ProgressChanged(TObjectEx* aSender, const std::string& aAction, int32_t aProgress) override;
  void ProgressStateChanged(TObjectEx* aSender, TApplicationProgressState aState) override;

private:
  TTaskbarProgress fTaskbarProgress1;
  std::unique_ptr<TTaskBarJumpList> fJumpList;
};

}  // namespace vc
