#pragma once
// Shared helpers of the dialog tests: the application with its icon module
// and language manager (set up once per process, settings and data folders
// in a private temporary folder), fonts imported from the Debian packages,
// and driving a modal dialog from inside its event loop.

#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QCheckBox;
class QFileDialog;
class QWidget;

namespace vc {
class TFontContainer;
}

namespace vc::testing {

// The Debian fonts the tests use.
constexpr const char* kInterVar = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font imported from the file (glyph names kept as they are).
std::unique_ptr<TFontContainer> ImportFont(const std::string& aPath);

// Calls aDrive with the modal dialog once it runs (polling the event loop),
// then lets aOpen (which shows the dialog and returns after it closed)
// finish. Fails the test when no modal dialog appears within 5 seconds.
void DriveModal(const std::function<void(QWidget&)>& aDrive, const std::function<void()>& aOpen);

// Clicks aButton, which opens a file dialog (Qt's own), and picks aPath in
// it, or cancels it when aPath is empty; aSeen is called with the dialog
// first (its folder, filters and options as the user meets them).
void ChooseInFileDialog(QAbstractButton* aButton, const std::string& aPath,
                        const std::function<void(QFileDialog&)>& aSeen = nullptr);

// Serves the event loop and the workers' main-thread calls until aDone;
// false when aMilliseconds pass first.
bool PumpUntil(const std::function<bool()>& aDone, int aMilliseconds = 60000);

// Clicks the box of a check box (a wide check box takes no click past its
// text).
void ClickCheckBox(QCheckBox* aBox);

// Saves the widget's picture under the temporary folder as aName (a PNG).
void SavePicture(QWidget& aWidget, const std::string& aName);

}  // namespace vc::testing
