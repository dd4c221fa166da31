#pragma once
// The one program-wide progress of a long operation (an action text, a
// percentage and a state) with listeners that mirror it: the progress
// dialog, the main window, the taskbar button. Driven and observed from the
// main thread only; workers reach it through synchronised calls.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"
#include "runtime/utils_initializer.h"

namespace vc {

enum class TApplicationProgressState { apsNormal, apsPause, apsError };

// A listener of the application progress. Listeners are not owned: a
// listener (often a widget) removes itself before it goes away.
class IApplicationProcessListener {
public:
  virtual ~IApplicationProcessListener() = default;
  virtual void ProgressBegin(TObjectEx* aSender) = 0;
  virtual void ProgressEnd(TObjectEx* aSender) = 0;
  virtual void ProgressChanged(TObjectEx* aSender, const std::string& aAction, int32_t aProgress) = 0;
  virtual void ProgressStateChanged(TObjectEx* aSender, TApplicationProgressState aState) = 0;
};

class TApplicationProgress : public TObjectEx {
public:
  TApplicationProgress() = default;
  ~TApplicationProgress() override;

  void AddListener(IApplicationProcessListener* aListener);
  void RemoveListener(IApplicationProcessListener* aListener);
  void BeginProgress();
  void EndProgress();
  void SetProgress(const std::string& aAction, int32_t aProgress);
  void SetProgress(int32_t aProgress);
  void SetProgressState(TApplicationProgressState aState);

  int32_t Progress() const { return fProgress; }
  bool InProgress() const { return fInProgress; }
  const std::string& LastAction() const { return fLastAction; }
  size_t ListenerCount() const { return fListeners.size(); }

private:
  void CheckMainThread() const;
  void CheckInProgress() const;

  std::vector<IApplicationProcessListener*> fListeners;
  int32_t fProgress = 0;
  bool fInProgress = false;
  std::string fLastAction;
};

// Class-level access to the program's single application progress, which
// exists between the unit's initialisation and finalisation.
class TApplicationProgressManager {
public:
  TApplicationProgressManager() = delete;

  // The single instance, or none outside the unit's life.
  static TApplicationProgress* Instance();
  static void AddListener(IApplicationProcessListener* aListener);
  static void RemoveListener(IApplicationProcessListener* aListener);
  static void BeginProgress();
  static void EndProgress();
};

// Unit initializer procedure (priority 7): creates the single instance at
// initialisation and frees it at finalisation.
void ApplicationProgressInitializer(TInitializerEvent aEvent);

}  // namespace vc
