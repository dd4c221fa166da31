#pragma once
// Fonts and lengths of forms and controls at different pixel densities.

#include <QColor>
#include <QFont>

#include <functional>

class QWidget;

namespace vc {

// The logical pixel density of the primary screen (96 without a screen).
int ScreenPixelsPerInch();

// aFont becomes the system's message font at the screen's density.
void AssignSystemFont(QFont& aFont);
// The message font with its height scaled from the screen's density to
// aPixelsPerInch; aColor becomes the window-text colour of the active style.
void AssignSystemMessageFont(QFont& aFont, QColor& aColor, int aPixelsPerInch);
// The message font on the form at aPixelsPerInch (the form's own density when
// 0); the form's background becomes the button-face colour.
void ApplySystemFont(QWidget& aForm, int aPixelsPerInch);
// aLength * aPixelsPerInch / screen density, rounded.
int ScaleFromScreenPPI(int aLength, int aPixelsPerInch);
// Places the control horizontally in the middle of aWidth.
void CenterHorizontally(QWidget& aControl, int aWidth);
// From now on calls aChanged (queued, so the window has taken its new
// density first) whenever aForm's window moves to another screen or its
// screen's logical density changes. Call it once the window has its native
// handle (on show); later calls for the same window do nothing. The
// connections go with aForm.
void FollowScreenDensity(QWidget& aForm, const std::function<void()>& aChanged);

}  // namespace vc
