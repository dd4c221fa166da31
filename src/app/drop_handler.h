#pragma once
// A file drop target on one widget: it accepts drags that carry at least one
// local file and hands their paths on. Load keeps a file name given to it
// directly (the shell's "open with this target" path).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QMimeData;

namespace vc {

class TDropHandler : public QObject {
  Q_OBJECT

public:
  // Makes aTarget accept drops; the handler belongs to the target.
  explicit TDropHandler(QWidget& aTarget);

  // The local files a drag carries (other URLs are left out).
  static std::vector<std::string> LocalFiles(const QMimeData& aData);

  // Called with the dropped local files.
  std::function<void(const std::vector<std::string>& aFiles)> OnDrop;

  // Stores aFileName; true.
  bool Load(const std::string& aFileName);
  // Nothing is ever changed.
  bool IsDirty() const { return false; }
  const std::string& TargetFile() const { return FTargetFile; }

protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  QPointer<QWidget> fTarget;
  std::string FTargetFile;
};

}  // namespace vc
