#pragma once
// A class factory: a process-wide list of (name, class) pairs, names compared
// without regard to case, from which instances are made by name.
//
// A "class" is a TClassFactoryClass: the class's own creation function (its
// virtual constructor) and a name for messages. Each TClassFactory<TBase,
// TTag> instantiation keeps its own list; the list exists from the first
// registration until the last pair is removed. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EClassFactoryException, Exception)

template <class TBase>
struct TClassFactoryClass {
  using TCreate = std::unique_ptr<TBase> (*)();
  const char* ClassName = "";
  // Null: the class cannot be created through the factory.
  TCreate Create = nullptr;
};

namespace detail {
inline bool SameTextAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace detail

template <class TBase, class TTag = TBase>
class TClassFactory {
public:
  using TClass = const TClassFactoryClass<TBase>*;
  using TPair = std::pair<std::string, TClass>;

  TClassFactory() = delete;

  static void RegisterClass(const std::string& aName, TClass aClass) {
    if (Registered(aName))
      throw EClassFactoryException("RegisterClass: Class already registered \"" + aName + "\"");
    if (!List()) List() = std::make_unique<std::vector<TPair>>();
    List()->emplace_back(aName, aClass);
  }
  static void RegisterClass(const std::vector<std::string>& aNames, TClass aClass) {
    for (const std::string& name : aNames) RegisterClass(name, aClass);
  }

  static void UnRegisterClass(const std::string& aName) {
    if (!List()) throw EClassFactoryException("UnRegisterClass: Empty factory, cannot unregister");
    auto& list = *List();
    for (auto it = list.begin(); it != list.end(); ++it)
      if (detail::SameTextAscii(it->first, aName)) {
        list.erase(it);
        FreeWhenEmpty();
        return;
      }
    throw EClassFactoryException("UnRegisterClass: Class not registered, cannot unregister");
  }
  static void UnRegisterClass(TClass aClass) {
    if (!List()) throw EClassFactoryException("UnRegisterClass: Empty factory, cannot unregister");
    auto& list = *List();
    std::erase_if(list, [aClass](const TPair& p) { return p.second == aClass; });
    FreeWhenEmpty();
  }
  static void UnRegisterAll() { List().reset(); }

  static bool Registered(const std::string& aName) {
    if (!List()) return false;
    for (const TPair& p : *List())
      if (detail::SameTextAscii(p.first, aName)) return true;
    return false;
  }
  static bool Registered(TClass aClass) {
    if (!List()) return false;
    for (const TPair& p : *List())
      if (p.second == aClass) return true;
    return false;
  }
  // Whether the list exists at all.
  static bool HasList() { return List() != nullptr; }

  // aList is cleared, then filled with the pairs in registration order.
  static void RegisteredClasses(std::vector<TPair>* aList) {
    if (!aList) throw EClassFactoryException("RegisteredClasses: Cannot store registered classes into a nil pointer");
    aList->clear();
    if (List()) *aList = *List();
  }

  static std::unique_ptr<TBase> CreateInstance(const std::string& aName) {
    return DoCreateInstance(FindClassType(aName));
  }

private:
  static std::unique_ptr<std::vector<TPair>>& List() {
    static std::unique_ptr<std::vector<TPair>> list;
    return list;
  }
  static void FreeWhenEmpty() {
    if (List() && List()->empty()) List().reset();
  }
  static TClass FindClassType(const std::string& aName) {
    if (!List()) throw EClassFactoryException("FindClassType: Empty factory, cannot create instance");
    for (const TPair& p : *List())
      if (detail::SameTextAscii(p.first, aName)) return p.second;
    throw EClassFactoryException("FindClassType: Class not registered \"" + aName + "\"");
  }
  static std::unique_ptr<TBase> DoCreateInstance(TClass aClass) {
    if (!aClass || !aClass->Create)
      throw EClassFactoryException("DoCreateInstance: Implement DoCreateInstance in the descendant class");
    return aClass->Create();
  }
};

}  // namespace vc
