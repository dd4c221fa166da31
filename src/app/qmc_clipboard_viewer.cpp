/*
 * Relays QClipboard::dataChanged to OnClipboardChanged through one connection, which SetActive
 * makes and drops; the handler is looked up at each change, so it may be set after activating.
 */
#include "app/qmc_clipboard_viewer.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vc {

TqmcClipboardViewer::TqmcClipboardViewer(QWidget& aOwner) : QObject(&aOwner), fOwner(&aOwner) {
  if (aOwner.isWindow()) SetActive(true);
}

TqmcClipboardViewer::~TqmcClipboardViewer() { Detach(); }

void TqmcClipboardViewer::SetActive(bool aActive) {
  if (aActive == fActive) return;
  if (aActive) Attach();
  else Detach();
  // Set only after Attach has returned, so a raise from it leaves the viewer inactive.
  fActive = aActive;
}

void TqmcClipboardViewer::Attach() {
  if (!fOwner || !fOwner->isWindow())
    throw EClipboardViewerException("Can't attach TqmcClipboardViewer component to something else than a TForm.");
  QClipboard* clipboard = QGuiApplication::clipboard();
  fConnection = connect(clipboard, &QClipboard::dataChanged, this, [this] {
    if (OnClipboardChanged) OnClipboardChanged();
  });
}

void TqmcClipboardViewer::Detach() { QObject::disconnect(fConnection); }

}  // namespace vc
