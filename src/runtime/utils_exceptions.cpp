#include "runtime/utils_exceptions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vc {

std::string TObjectEx::GetClassName() const {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
  std::string s = status == 0 && name ? name.get() : typeid(*this).name();
  // Drop namespaces and template arguments' namespaces: "vc::TContour" -> "TContour".
  const size_t lt = s.find('<');
  const size_t colon = s.rfind("::", lt == std::string::npos ? std::string::npos : lt);
  if (colon != std::string::npos) s.erase(0, colon + 2);
  return s;
}

namespace {

std::atomic<TRegLogTagHook> gRegLogTagHook{nullptr};
std::atomic<TLogCommandHook> gLogCommandHook{nullptr};

}  // namespace

void SetLogCollectorHooks(TRegLogTagHook aRegLogTag, TLogCommandHook aLogCommand) {
  gRegLogTagHook.store(aRegLogTag);
  gLogCommandHook.store(aLogCommand);
}

int TObjectEx::CachedLogTag(TLogTagCache& aCache, const std::string& aTagName) const {
  if (aCache.fFilled.load(std::memory_order_acquire)) return aCache.fTag.load(std::memory_order_relaxed);
  // Before a log collector exists there is nothing to number the tag, and a
  // cached 0 would outlive the collector's arrival.
  if (!gRegLogTagHook.load()) return RegLogTag(aTagName);
  const int tag = RegLogTag(aTagName);
  aCache.fTag.store(tag, std::memory_order_relaxed);
  aCache.fFilled.store(true, std::memory_order_release);
  return tag;
}

int TObjectEx::GetLogTag() const {
  static TLogTagCache defaultTag;
  return CachedLogTag(defaultTag, "Default");
}

int TObjectEx::RegLogTag(const std::string& aTagName) const {
  TRegLogTagHook hook = gRegLogTagHook.load();
  return hook ? hook(aTagName) : 0;
}

void TObjectEx::LogCommand(const std::string& aText, int aTag) const {
  if (TLogCommandHook hook = gLogCommandHook.load()) hook(aText, aTag);
}

bool TObjectEx::Equals(const TObjectEx*) const {
  CheckCondition(false, "TObjectEx.Equals -> This is probably not what you are looking for!");
  return false;
}

std::string TObjectEx::ToString() const {
  CheckCondition(false, "TObjectEx.ToString -> This is probably not what you are looking for!");
  return std::string();
}

}  // namespace vc
