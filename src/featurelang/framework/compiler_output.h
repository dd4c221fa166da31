#pragma once
// The message sink of one compile. Every error, warning, hint, information
// and status line of a compile goes through one TCompilerOutput, which
// filters it by the compiler's base options and hands it, with the line and
// column of the token it concerns, to one receiver:
//
//   TBaseCompilerOptions options = kDefaultBaseCompilerOptions;
//   TCompilerOutput<TMyToken> output(options);
//   output.SetOnMessage([](TCompilerMessageLevel aLevel, const std::string& aText,
//                          int aLine, int aCol, const std::string& aFile) {
//     show(FormatCompilerMessage(aLevel, aText, aLine, aCol));
//   });
//   output.AddError(token, "Unknown glyph");   // at the token's line and column
//
// The options are read at every message, so a change of the owner's set takes
// effect at once. A message without a token has line 0 and column 0. The
// ordinals of TCompilerMessageLevel are the kinds the font manager's
// `.glyphs` message slot takes (cmlError = 3).

#include <cstdint>
#include <functional>
#include <string>

#include "featurelang/framework/tokenizer.h"
#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"

namespace vc {

enum class TCompilerMessageLevel : uint8_t {
  cmlInfo,
  cmlHint,
  cmlWarning,
  cmlError,
  cmlStatus,
  cmlCustom1,
  cmlCustom2,
  cmlCustom3,
  cmlCustom4,
};

// Bits of TBaseCompilerOptions: bcoOutputHints 1, bcoOutputInfo 2,
// bcoOutputStatus 4, bcoHintIsWarning 8 (carried, consulted by no class of
// the framework), bcoWarningIsError 16.
enum class TBaseCompilerOption : uint8_t {
  bcoOutputHints,
  bcoOutputInfo,
  bcoOutputStatus,
  bcoHintIsWarning,
  bcoWarningIsError,
};
using TBaseCompilerOptions = TSet<TBaseCompilerOption>;
using PBaseCompilerOptions = const TBaseCompilerOptions*;
// A compiler's default: hints, information and status lines (7).
inline constexpr TBaseCompilerOptions kDefaultBaseCompilerOptions{TBaseCompilerOption::bcoOutputHints,
                                                                  TBaseCompilerOption::bcoOutputInfo,
                                                                  TBaseCompilerOption::bcoOutputStatus};

// The receiver of a compile's messages: level, text, line and column (0 and
// 0 without a token), and the name of the included file the token came from
// (empty for the compiled text and for messages without a token).
using TOnCompilerMessage = std::function<void(TCompilerMessageLevel aLevel, const std::string& aMessage,
                                              int aLine, int aCol, const std::string& aFileName)>;

// The sink over any token class. TCompilerOutput<T> below is the form the
// compilers name; every instance behaves alike and converts to this one.
class TCompilerOutputBase : public TObjectEx {
public:
  // aOptions belongs to the compiler and must outlive the sink.
  explicit TCompilerOutputBase(const TBaseCompilerOptions& aOptions) : fOptions(&aOptions) {}

  const TOnCompilerMessage& OnMessage() const { return fOnMessage; }
  void SetOnMessage(TOnCompilerMessage aOnMessage) { fOnMessage = std::move(aOnMessage); }
  const TBaseCompilerOptions& Options() const { return *fOptions; }

  // Always delivered, at level cmlError.
  void AddError(const TAbstractToken* aToken, const std::string& aMessage);
  void AddError(const TAbstractToken* aToken, const std::string& aFormat, const TVarRecs& aArgs);
  // With bcoWarningIsError nothing is delivered and the result is false (the
  // caller then raises the text as an error); otherwise delivered at level
  // cmlWarning, true.
  bool AddWarning(const TAbstractToken* aToken, const std::string& aMessage);
  bool AddWarning(const TAbstractToken* aToken, const std::string& aFormat, const TVarRecs& aArgs);
  // Delivered at level cmlHint only with bcoOutputHints.
  void AddHint(const TAbstractToken* aToken, const std::string& aMessage);
  void AddHint(const TAbstractToken* aToken, const std::string& aFormat, const TVarRecs& aArgs);
  // Delivered at level cmlInfo, line 0, column 0, only with bcoOutputInfo.
  void AddInfo(const std::string& aMessage);
  void AddInfo(const std::string& aFormat, const TVarRecs& aArgs);
  // Delivered at level cmlStatus, line 0, column 0, only with bcoOutputStatus.
  void AddStatus(const std::string& aMessage);
  void AddStatus(const std::string& aFormat, const TVarRecs& aArgs);

private:
  void Deliver(TCompilerMessageLevel aLevel, const TAbstractToken* aToken, const std::string& aMessage) const;
  bool Has(TBaseCompilerOption aOption) const { return fOptions->Contains(aOption); }

  TOnCompilerMessage fOnMessage;
  PBaseCompilerOptions fOptions;
};

// The sink of a compiler over the token class T.
template <class T>
class TCompilerOutput : public TCompilerOutputBase {
public:
  using TCompilerOutputBase::TCompilerOutputBase;
};

// The front door's sink, over the abstract token class.
class TCompilerOutputDing : public TCompilerOutput<TAbstractToken> {
public:
  using TCompilerOutput<TAbstractToken>::TCompilerOutput;
};

// One line for a message: cmlInfo and cmlStatus give the text unchanged;
// the other levels "%s : %s" (level name, text) when aLine or aCol is 0 or
// less, else "%s (%u: %u): %s" (level name, line, column, text). The level
// names are "[Hint]", "[Warning]", "[Error]" and empty for the rest.
std::string FormatCompilerMessage(TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine, int aCol);

// Fills the placeholders of aTemplate from a duration: in this order, every
// occurrence, case-sensitively, "%MS" total milliseconds, "%ms" milliseconds
// of the second, "%SS"/"%ss" total seconds / of the minute, "%S"/"%s" the
// same plain, "%MM"/"%mm"/"%M"/"%m" minutes, "%HH"/"%hh"/"%H"/"%h" hours,
// "%DD"/"%dd"/"%D"/"%d" days (within a year of 365 days), "%YY"/"%yy"/"%Y"/
// "%y" total years / total years modulo 365. The doubled forms have at least
// two digits. "%hh:%mm:%ss.%ms" of 1234 gives "00:00:01.234".
std::string FormatElapsedTime(const std::string& aTemplate, int64_t aMilliseconds);

}  // namespace vc
