#pragma once
// The start window: shown modally while the shared data modules are made one
// per timer tick, so it repaints between the steps. Its progress bar goes
// 5, 20, 40, 60, 80, 100 and its label reads "Loading data" until the last
// step, which shows "Done".

#include <QTimer>

#include <memory>

#include "runtime/qt/vcl_forms_qmbase.h"

class QLabel;
class QProgressBar;

namespace vc {

class TResourceModule;
class TdmGlobalNon;
class Tdm;
class TDMFMX;

class TdmGlobal;

enum class TInitStep { isStart, isInitResourceModule, isInitGlobalNon, isInitGlobal, isDMUnit, isDMFMX, isDone };

// The data modules the start window makes; they live until the program ends
// (their globals point at them meanwhile).
struct TStartupModules {
  TStartupModules();
  ~TStartupModules();
  std::unique_ptr<TResourceModule> ResourceModule;
  std::unique_ptr<TdmGlobalNon> GlobalNon;
  std::unique_ptr<Tdm> Dm;
  std::unique_ptr<TDMFMX> Dmfmx;

  // The taskbar integration (application id, jump list, button progress).
  std::unique_ptr<TdmGlobal> Global;
};

class TSplashFormVellumcraft : public TQMBaseDialog {
  Q_OBJECT

public:
  explicit TSplashFormVellumcraft(TStartupModules& aModules, QWidget* aParent = nullptr);
  ~TSplashFormVellumcraft() override;

  // Shows the window modally until every step ran; true when it ended with
  // OK. Closing the window earlier, or a step that raises (reported through
  // the exception handler), gives false.
  // aFailed (when given) tells a failed step from a closed window.
  static bool Execute(TStartupModules& aModules, bool* aFailed = nullptr);
  bool Failed() const { return fFailed; }

  TInitStep InitStep() const { return fInitStep; }

  // Performs the step fInitStep and advances it (the timer's handler).
  void tmrInitStepsTimer();

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  void RunStep();

  TStartupModules& fModules;
  QTimer tmrInitSteps;
  TInitStep fInitStep = TInitStep::isStart;
  bool fFailed = false;
  QLabel* lblProgress = nullptr;
  QProgressBar* pbProgress = nullptr;
};

}  // namespace vc
