#pragma once
// Tells a form that the clipboard changed. It belongs to a top-level window
// and, while Active, calls OnClipboardChanged once per change of the
// system clipboard.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EClipboardViewerException, Exception)

class TqmcClipboardViewer : public QObject {
  Q_OBJECT

public:
  // aOwner should be a window; with another owner activating raises.
  explicit TqmcClipboardViewer(QWidget& aOwner);
  ~TqmcClipboardViewer() override;

  bool Active() const { return fActive; }
  // Raises EClipboardViewerException "Can't attach TqmcClipboardViewer
  // component to something else than a TForm." when activated on a control
  // that is no window.
  void SetActive(bool aActive);

  std::function<void()> OnClipboardChanged;

private:
  void Attach();
  void Detach();

  QPointer<QWidget> fOwner;
  bool fActive = false;
  QMetaObject::Connection fConnection;
};

}  // namespace vc
