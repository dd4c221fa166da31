#pragma once
// Root of the exception hierarchy and of the model classes.

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>

#include "runtime/utils_format.h"

namespace vc {

// Base of every exception the program raises. The message is UTF-8.
class Exception : public std::exception {
public:
  explicit Exception(std::string aMessage) : fMessage(std::move(aMessage)) {}
  const char* what() const noexcept override { return fMessage.c_str(); }
  const std::string& Message() const noexcept { return fMessage; }
  // The exception's class name, as error reports show it.
  virtual const char* ClassName() const noexcept { return "Exception"; }

private:
  std::string fMessage;
};

// Declares an exception class `Name` derived from `Base` with the inherited
// constructors and its own class name.
#define VC_DECLARE_EXCEPTION(Name, Base)                                  \
  class Name : public Base {                                              \
  public:                                                                 \
    using Base::Base;                                                     \
    const char* ClassName() const noexcept override { return #Name; }     \
  };

VC_DECLARE_EXCEPTION(EConvertError, Exception)
VC_DECLARE_EXCEPTION(EReadException, Exception)
VC_DECLARE_EXCEPTION(EWriteException, Exception)
// A call whose arguments cannot be used (a required value missing).
VC_DECLARE_EXCEPTION(EArgumentException, Exception)

// Root class of the model, algorithm and service classes.
//
// The class-level operations of the design are virtual members here: called
// through an object they dispatch on the object's dynamic class, so an
// override in a descendant takes effect also from inside inherited methods.
// The exception class (what RaiseError throws) is chosen per class with
// VC_EXCEPTION_CLASS; the class-level form without an object is
// TObjectEx::RaiseErrorOf<T>(...).
class TObjectEx {
public:
  using ExceptionClass = Exception;

  TObjectEx() = default;
  TObjectEx(const TObjectEx&) = default;
  TObjectEx& operator=(const TObjectEx&) = default;
  virtual ~TObjectEx() = default;

  // The class name used in class errors ("TName.text").
  virtual std::string GetClassName() const;

  // Log hooks (slots 0 to 11). The text forms are virtual; each formatted
  // form forwards to its own virtual ...Fmt member. A class that overrides a
  // text form hides the formatted one of the same name: add
  // `using TObjectEx::LogInfo;` (etc.) to keep both callable.
  // The class's log tag. The base form registers "Default" once and keeps
  // the number for every class that does not override it; VC_LOG_TAG gives a
  // class a tag of its own.
  virtual int GetLogTag() const;
  // Registers a tag name with the log collector and returns its number (0
  // while no log collector is installed, see SetLogCollectorHooks).
  virtual int RegLogTag(const std::string& aTagName) const;
  virtual void LogText(const std::string&) const {}
  virtual void LogInfo(const std::string&) const {}
  void LogInfo(const std::string& aFormat, const TVarRecs& aArgs) const { LogInfoFmt(aFormat, aArgs); }
  virtual void LogError(const std::string&) const {}
  void LogError(const std::string& aFormat, const TVarRecs& aArgs) const { LogErrorFmt(aFormat, aArgs); }
  virtual void LogFatal(const std::string&) const {}
  void LogFatal(const std::string& aFormat, const TVarRecs& aArgs) const { LogFatalFmt(aFormat, aArgs); }
  virtual void LogWarning(const std::string&) const {}
  void LogWarning(const std::string& aFormat, const TVarRecs& aArgs) const { LogWarningFmt(aFormat, aArgs); }
  // Hands text and tag to the log collector's command entry.
  virtual void LogCommand(const std::string& aText, int aTag) const;
  void LogDebug(const std::string&, const TVarRecs&) const {}
  void LogNotice(const std::string&, const TVarRecs&) const {}

  // Assertion-style checks (slots 12, 13): return the condition unchanged.
  virtual bool CheckCondition(bool aCondition, const std::string&) const { return aCondition; }
  bool CheckCondition(bool aCondition, const std::string& aFormat, const TVarRecs& aArgs) const {
    return CheckConditionFmt(aCondition, aFormat, aArgs);
  }

  void CheckValidInstance() const {}

  // Raises the class's exception class with the message (slot 14).
  // (A virtual call is not known to end the function: the std::terminate
  // after it is never reached.)
  [[noreturn]] void RaiseError(const std::string& aError) const {
    ThrowException(aError);
    std::terminate();
  }
  [[noreturn]] void RaiseError(const std::string& aFormat, const TVarRecs& aArgs) const {
    ThrowException(SafeFormat(aFormat, aArgs));
    std::terminate();
  }
  // Class-level raising without an object: T's exception class.
  template <class T>
  [[noreturn]] static void RaiseErrorOf(const std::string& aError) {
    throw typename T::ExceptionClass(aError);
  }
  template <class T>
  [[noreturn]] static void RaiseErrorOf(const std::string& aFormat, const TVarRecs& aArgs) {
    throw typename T::ExceptionClass(SafeFormat(aFormat, aArgs));
  }

  // Root-class operations turned into signalled misuses.
  virtual bool Equals(const TObjectEx* aOther) const;
  virtual std::string ToString() const;

protected:
  // Cache of one class's log tag: filled by the first read that reaches a
  // log collector, never cleared. Two threads filling it at once register
  // the same name and get the same number, so no lock is needed.
  struct TLogTagCache {
    std::atomic<bool> fFilled{false};
    std::atomic<int> fTag{0};
  };
  int CachedLogTag(TLogTagCache& aCache, const std::string& aTagName) const;

  // Passes "ClassName.text" to LogError, then raises E with that text.
  template <class E>
  [[noreturn]] void RaiseClassError(const std::string& aText) const {
    const std::string msg = GetClassName() + "." + aText;
    LogError(msg);
    throw E(msg);
  }

  // Slot 14: throws this class's exception class. VC_EXCEPTION_CLASS overrides it.
  [[noreturn]] virtual void ThrowException(const std::string& aMessage) const { throw Exception(aMessage); }

  virtual void LogInfoFmt(const std::string&, const TVarRecs&) const {}
  virtual void LogErrorFmt(const std::string&, const TVarRecs&) const {}
  virtual void LogFatalFmt(const std::string&, const TVarRecs&) const {}
  virtual void LogWarningFmt(const std::string&, const TVarRecs&) const {}
  virtual bool CheckConditionFmt(bool aCondition, const std::string&, const TVarRecs&) const { return aCondition; }
};

// Inside a class derived from TObjectEx: names the exception class its
// RaiseError throws.
#define VC_EXCEPTION_CLASS(E)                                                    \
public:                                                                          \
  using ExceptionClass = E;                                                      \
                                                                                 \
protected:                                                                       \
  [[noreturn]] void ThrowException(const std::string& aMessage) const override { \
    throw E(aMessage);                                                           \
  }                                                                              \
                                                                                 \
public:

// Inside a class derived from TObjectEx: gives the class a log tag of its own,
// registered under aTagName on the first read.
#define VC_LOG_TAG(aTagName)                  \
public:                                       \
  int GetLogTag() const override {            \
    static TLogTagCache cache;                \
    return CachedLogTag(cache, aTagName);     \
  }                                           \
                                              \
public:

// Where the log collector plugs into the root class: RegLogTag and
// LogCommand of every TObjectEx go to these functions once they are set.
// Until then tags are 0 (and not cached) and commands go nowhere.
using TRegLogTagHook = int (*)(const std::string& aTagName);
using TLogCommandHook = void (*)(const std::string& aText, int aTag);
void SetLogCollectorHooks(TRegLogTagHook aRegLogTag, TLogCommandHook aLogCommand);

// Results of TIObjectExNonRef::QueryInterface.
constexpr int32_t S_OK = 0;
constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);

// An object handed out through interfaces while its owner keeps it alive:
// reference counting is switched off, so the interfaces never free it.
class TIObjectExNonRef : public TObjectEx {
public:
  // The object as interface I (any base class of the object's class): S_OK,
  // or E_NOINTERFACE with aObj null when the class does not implement it.
  template <class I>
  int32_t QueryInterface(I*& aObj) {
    aObj = dynamic_cast<I*>(this);
    return aObj ? S_OK : E_NOINTERFACE;
  }
  int AddRef() const { return -1; }
  int Release() const { return -1; }
};

}  // namespace vc
