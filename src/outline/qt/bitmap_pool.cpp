/*
 * Hands out locked images and takes them back through one list ordered by last hand-out. A request
 * first searches that list under fLock; only when the search yields null is a new image allocated
 * and put at the front. Unlocking finds the object by the address of its image and leaves its
 * place in the list alone, so the objects nearest the back are resized or dropped first.
 */
#include "outline/qt/bitmap_pool.h"

#include <algorithm>

namespace vc {

TBitmapPoolObject::TBitmapPoolObject(int aWidth, int aHeight)
    : fBitmap(std::max(aWidth, 0), std::max(aHeight, 0), QImage::Format_ARGB32_Premultiplied) {}

QImage* TBitmapPoolObject::LockBitmap() {
  fLocked = true;
  return &fBitmap;
}

bool TBitmapPoolObject::UnlockBitmap(const QImage* aBitmap) {
  if (aBitmap != &fBitmap) return false;
  fLocked = false;
  return true;
}

void TBitmapPoolObject::SetSize(int aWidth, int aHeight) {
  if (HasSize(aWidth, aHeight)) return;
  fBitmap = QImage(std::max(aWidth, 0), std::max(aHeight, 0), QImage::Format_ARGB32_Premultiplied);
}

QImage* TBitmapPool::FindAvailableBitmap(int aWidth, int aHeight) {
  // Trimming starts only above the limit but then runs to one below it, from the back and past
  // locked objects. With a limit of 16 and 18 free images, three go and 15 stay, leaving room for
  // one new image.
  if (static_cast<int>(fList.size()) > fMaxPoolSize)
    for (int i = static_cast<int>(fList.size()) - 1; i >= 0 && static_cast<int>(fList.size()) >= fMaxPoolSize; --i)
      if (fList[static_cast<size_t>(i)]->Available()) fList.erase(fList.begin() + i);
  // The rotation moves only the owning pointers, so image addresses already handed out stay valid,
  // and the other objects keep their relative order.
  auto toFront = [&](size_t aIndex) {
    std::rotate(fList.begin(), fList.begin() + static_cast<std::ptrdiff_t>(aIndex),
                fList.begin() + static_cast<std::ptrdiff_t>(aIndex) + 1);
    return fList.front()->LockBitmap();
  };
  for (size_t i = 0; i < fList.size(); ++i)
    if (fList[i]->Available() && fList[i]->HasSize(aWidth, aHeight)) return toFront(i);
  if (static_cast<int>(fList.size()) < fMaxPoolSize) return nullptr;
  for (size_t i = fList.size(); i-- > 0;)
    if (fList[i]->Available()) {
      fList[i]->SetSize(aWidth, aHeight);
      return toFront(i);
    }
  return nullptr;
}

QImage* TBitmapPool::LockBitmapBySize(int aWidth, int aHeight) {
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (QImage* found = FindAvailableBitmap(aWidth, aHeight)) return found;
  }
  // Allocating here keeps other threads from waiting on it. They may add objects meanwhile, so the
  // insert below can also take the list past its limit.
  auto object = std::make_unique<TBitmapPoolObject>(aWidth, aHeight);  // made outside the lock
  std::lock_guard<std::mutex> guard(fLock);
  QImage* bitmap = object->LockBitmap();
  fList.insert(fList.begin(), std::move(object));
  return bitmap;
}

void TBitmapPool::UnlockBitmap(const QImage* aBitmap) {
  std::lock_guard<std::mutex> guard(fLock);
  for (const auto& object : fList)
    if (object->UnlockBitmap(aBitmap)) return;
}

int TBitmapPool::Count() const {
  std::lock_guard<std::mutex> guard(fLock);
  return static_cast<int>(fList.size());
}

int TBitmapPool::LockedCount() const {
  std::lock_guard<std::mutex> guard(fLock);
  return static_cast<int>(std::count_if(fList.begin(), fList.end(), [](const auto& o) { return o->Locked(); }));
}

bool TBitmapPool::HoldsSize(int aWidth, int aHeight) const {
  std::lock_guard<std::mutex> guard(fLock);
  return std::any_of(fList.begin(), fList.end(),
                     [&](const auto& o) { return o->Available() && o->HasSize(aWidth, aHeight); });
}

TBitmapPool& BitmapPool() {
  static TBitmapPool pool;
  return pool;
}

}  // namespace vc
