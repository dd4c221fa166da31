/*
 * Lets code without a user interface ask for dialogs through two replaceable functions. The
 * setters store them under one lock; the callers copy the function under that lock and run the
 * copy after releasing it. Where none is installed, the callers fall back to a fixed answer.
 */
#include "runtime/kbl_dialogs.h"

#include <cstdio>
#include <mutex>

namespace vc {
namespace {

std::mutex gDialogLock;
TMessageDlgFunction gDialogFunction;
TInputQueryFunction gInputQueryFunction;

}  // namespace

// Spelled out because the two enumerations are numbered differently: mbYes is 0, whereas mrYes is
// 6.
int ModalResultOfButton(TMsgDlgBtn aButton) {
  switch (aButton) {
    case TMsgDlgBtn::mbYes: return mrYes;
    case TMsgDlgBtn::mbNo: return mrNo;
    case TMsgDlgBtn::mbOK: return mrOk;
    case TMsgDlgBtn::mbCancel: return mrCancel;
    case TMsgDlgBtn::mbAbort: return mrAbort;
    case TMsgDlgBtn::mbRetry: return mrRetry;
    case TMsgDlgBtn::mbIgnore: return mrIgnore;
    case TMsgDlgBtn::mbAll: return mrAll;
    case TMsgDlgBtn::mbNoToAll: return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll: return mrYesToAll;
    case TMsgDlgBtn::mbHelp: return mrHelp;
    case TMsgDlgBtn::mbClose: return mrClose;
  }
  return mrNone;
}

TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons aButtons) {
  if (aButtons.Contains(TMsgDlgBtn::mbOK)) return TMsgDlgBtn::mbOK;
  if (aButtons.Contains(TMsgDlgBtn::mbYes)) return TMsgDlgBtn::mbYes;
  return TMsgDlgBtn::mbRetry;
}

void SetMessageDlgFunction(TMessageDlgFunction aFunction) {
  std::lock_guard<std::mutex> guard(gDialogLock);
  gDialogFunction = std::move(aFunction);
}

bool HasMessageDlgFunction() {
  std::lock_guard<std::mutex> guard(gDialogLock);
  return static_cast<bool>(gDialogFunction);
}

int MessageDlgTranslated(const std::string& aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons,
                         int aHelpContext) {
  TMessageDlgFunction f;
  {
    std::lock_guard<std::mutex> guard(gDialogLock);
    // A modal dialog may stay open for long. Calling the copy outside the lock lets other threads,
    // and the dialog's own code, use these functions meanwhile.
    f = gDialogFunction;
  }
  if (f) return f(aMessage, aType, aButtons, aHelpContext);
  std::fprintf(stderr, "%s\n", aMessage.c_str());
  return mrNone;
}

int ShowErrorMessage(const std::string& aMessage) {
  return MessageDlgTranslated(aMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

void SetInputQueryFunction(TInputQueryFunction aFunction) {
  std::lock_guard<std::mutex> guard(gDialogLock);
  gInputQueryFunction = std::move(aFunction);
}

bool InputQueryTranslated(const std::string& aCaption, const std::string& aPrompt, std::string& aValue) {
  TInputQueryFunction f;
  {
    std::lock_guard<std::mutex> guard(gDialogLock);
    f = gInputQueryFunction;
  }
  // With no function installed the call is skipped, so aValue keeps the caller's proposal.
  return f && f(aCaption, aPrompt, aValue);
}

}  // namespace vc
