#pragma once
// Freeing objects later, on a background thread. Code that no longer needs a
// model object hands it to TGarbageCollector::Collect instead of deleting it;
// the collector's thread deletes collected objects shortly after, in the
// order they were collected.
//
// Only model objects go here: anything of Qt must be deleted on the GUI
// thread (QObject::deleteLater), which Collect refuses at compile time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "runtime/oop_patterns_singleton.h"
#include "runtime/threading_threadex.h"
#include "runtime/utils_initializer.h"

namespace vc {

// An object waiting to be deleted, with its type's deleter.
class TGarbageItem {
public:
  TGarbageItem() = default;
  template <class T>
  explicit TGarbageItem(T* aObject) : fObject(aObject), fDelete([](void* p) { delete static_cast<T*>(p); }) {}
  TGarbageItem(TGarbageItem&& aOther) noexcept : fObject(aOther.fObject), fDelete(aOther.fDelete) {
    aOther.fObject = nullptr;
  }
  TGarbageItem& operator=(TGarbageItem&& aOther) noexcept {
    std::swap(fObject, aOther.fObject);
    std::swap(fDelete, aOther.fDelete);
    return *this;
  }
  TGarbageItem(const TGarbageItem&) = delete;
  TGarbageItem& operator=(const TGarbageItem&) = delete;
  // An item that was never freed frees its object (no leak on any path).
  ~TGarbageItem() { Free(); }

  // Deletes the object (nothing for an empty item). An exception a
  // destructor raises becomes an error report and is swallowed.
  void Free();

private:
  void* fObject = nullptr;
  void (*fDelete)(void*) = nullptr;
};

template <class T>
concept QtObjectType = requires { T::staticMetaObject; };

class TGarbageCollectorInstance final : public TThreadEx {
public:
  TGarbageCollectorInstance();
  ~TGarbageCollectorInstance() override;

  int GetLogTag() const override { return 0; }

  void Collect(TGarbageItem aItem);
  void CollectList(std::vector<TGarbageItem>& aItems);
  // Switching off waits until everything collected so far has been freed.
  void SetActive(bool aValue);
  bool Active() const { return fActive.load(); }
  bool IsBusy();
  void LogResults();

  int64_t Total() const { return fTotal.load(); }
  int64_t Max() const { return fMax.load(); }

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  std::mutex fCriticalSection;
  std::vector<TGarbageItem> fGarbage;
  std::unique_ptr<TEvent> fEventObject;
  std::atomic<bool> fActive{true};
  std::atomic<int64_t> fTotal{0};
  std::atomic<int64_t> fMax{0};
  size_t fWorkLoad = 0;  // guarded by fCriticalSection
};

class TGarbageCollector : public TSingleton<TGarbageCollectorInstance> {
public:
  // Takes ownership of aObject and deletes it later (a null pointer is only
  // counted).
  // While the collector itself is being freed (program exit) objects are
  // deleted at once instead: a destructor run by its last sweep may hand
  // further objects over.
  template <class T>
  static void Collect(T* aObject) {
    static_assert(!QtObjectType<T>, "Qt objects are deleted on the GUI thread with deleteLater");
    TGarbageItem item(aObject);
    if (ShuttingDown()) return;
    Instance()->Collect(std::move(item));
  }
  template <class T>
  static void Collect(std::unique_ptr<T> aObject) {
    Collect(aObject.release());
  }
  // Takes ownership of every object of the list, in order; the list is left
  // empty.
  template <class T>
  static void CollectList(std::vector<std::unique_ptr<T>>& aList) {
    static_assert(!QtObjectType<T>, "Qt objects are deleted on the GUI thread with deleteLater");
    std::vector<TGarbageItem> items;
    items.reserve(aList.size());
    for (auto& object : aList) items.emplace_back(object.release());
    aList.clear();
    if (ShuttingDown()) return;
    Instance()->CollectList(items);
  }
  static void LogResults() { Instance()->LogResults(); }
  static bool ShuttingDown() {
    const TSingletonState state = GetState();
    return state == TSingletonState::ssFreeing || state == TSingletonState::ssFreed;
  }
  static void SetActive(bool aValue) { Instance()->SetActive(aValue); }
};

// Unit initializer procedure (priority 4): frees the collector at shutdown.
void GarbageCollectorInitializer(TInitializerEvent aEvent);

}  // namespace vc
