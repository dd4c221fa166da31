/*
 * Records the outcome of a command as a state and a text, which the methods set together.
 */
#pragma once
// The result record of commands and workers.

#include <string>

namespace vc {

enum class TActionResult { arInit, arSucceeded, arFailed, arError, arCancelled };

struct TActionStatus {
  TActionResult fResult = TActionResult::arInit;
  std::string fInfo;

  void Success() { Set(TActionResult::arSucceeded); }
  void Failed() { Set(TActionResult::arFailed); }
  void Error(const std::string& aMessage) {
    fResult = TActionResult::arError;
    fInfo = aMessage;
  }
  void Abort() { Set(TActionResult::arCancelled); }
  void ResetStatus() { Set(TActionResult::arInit); }
  bool StatusSucceeded() const { return fResult == TActionResult::arSucceeded; }

private:
  void Set(TActionResult aResult) {
    fResult = aResult;
    // Drops the message of an earlier error, so a record that is reused does not show it beside a
    // new state.
    fInfo.clear();
  }
};

}  // namespace vc
