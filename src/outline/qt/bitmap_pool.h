#pragma once
// A process-wide pool of reusable off-screen images, so that painting does
// not make a new image per paint. A caller locks an image of the size it
// needs, draws, and unlocks it (TPooledBitmap does both); the image keeps
// its pixels between uses, so a caller that needs a clean surface clears it.
//
// Reuse order: an available image of exactly that size first (the most
// recently used at the front); while the pool holds fewer than 16 objects a
// new one; otherwise the least recently used available image is resized.
// When every image is locked the pool grows beyond 16 and trims itself at
// the next request. Every call may come from any thread.

#include <QImage>

#include <memory>
#include <mutex>
#include <vector>

namespace vc {

class TBitmapPoolObject {
public:
  // A new premultiplied ARGB32 image of that size, not locked.
  TBitmapPoolObject(int aWidth, int aHeight);
  bool Locked() const { return fLocked; }
  bool Available() const { return !fLocked; }
  bool HasSize(int aWidth, int aHeight) const { return fBitmap.width() == aWidth && fBitmap.height() == aHeight; }
  // Locks the object and hands out its image.
  QImage* LockBitmap();
  // True (and the object unlocked) when aBitmap is this object's image.
  bool UnlockBitmap(const QImage* aBitmap);
  void SetSize(int aWidth, int aHeight);
  const QImage& Bitmap() const { return fBitmap; }

private:
  bool fLocked = false;
  QImage fBitmap;
};

class TBitmapPool {
public:
  TBitmapPool() = default;
  TBitmapPool(const TBitmapPool&) = delete;
  TBitmapPool& operator=(const TBitmapPool&) = delete;

  // An image of that size, locked for the caller until UnlockBitmap.
  QImage* LockBitmapBySize(int aWidth, int aHeight);
  // Returns the image to the pool; an image the pool does not hold changes
  // nothing.
  void UnlockBitmap(const QImage* aBitmap);

  // ---- for tests and diagnostics
  int Count() const;
  int LockedCount() const;
  // An available image of exactly that size is pooled.
  bool HoldsSize(int aWidth, int aHeight) const;
  static constexpr int kMaxPoolSize = 16;

private:
  // With fLock held: a locked image, or null when a new object must be made.
  QImage* FindAvailableBitmap(int aWidth, int aHeight);

  mutable std::mutex fLock;
  std::vector<std::unique_ptr<TBitmapPoolObject>> fList;  // most recently handed out first
  int fMaxPoolSize = kMaxPoolSize;
};

// The process's pool.
TBitmapPool& BitmapPool();

// Locks a pooled image on construction and returns it on destruction (also
// when drawing raises).
class TPooledBitmap {
public:
  TPooledBitmap(TBitmapPool& aPool, int aWidth, int aHeight)
      : fPool(aPool), fBitmap(aPool.LockBitmapBySize(aWidth, aHeight)) {}
  ~TPooledBitmap() { fPool.UnlockBitmap(fBitmap); }
  TPooledBitmap(const TPooledBitmap&) = delete;
  TPooledBitmap& operator=(const TPooledBitmap&) = delete;
  QImage& Image() { return *fBitmap; }

private:
  TBitmapPool& fPool;
  QImage* fBitmap;
};

}  // namespace vc
