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

int TObjectEx::GetLogTag() const {
  static const int tag = RegLogTag("Default");
  return tag;
}

int TObjectEx::RegLogTag(const std::string&) const { return 0; }

void TObjectEx::LogCommand(const std::string&, int) const {}

bool TObjectEx::Equals(const TObjectEx*) const {
  CheckCondition(false, "TObjectEx.Equals -> This is probably not what you are looking for!");
  return false;
}

std::string TObjectEx::ToString() const {
  CheckCondition(false, "TObjectEx.ToString -> This is probably not what you are looking for!");
  return std::string();
}

}  // namespace vc
