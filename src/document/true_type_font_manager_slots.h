#pragma once
// The workers and windows that the font document's open, save and test
// commands hand their work to, where they live in units that register
// themselves when the program starts: the UFO, designspace and .glyphs
// readers and writers, the font test window with its temporary font
// installation, and the web preview page (a Qt unit).
//
// Each slot is one creator or host; registering replaces the previous one,
// and an empty function (or null host) removes it. A command whose slot is
// empty reports "Not available yet." and does nothing else. Slots are set
// and read on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"

namespace vc {

class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TMemIniFileEx;
class TProgressThreadEx;

// ---- readers

// A UFO or designspace import worker (not started) and what it found; the
// document reads FontWasCFF after a successful run only.
struct TSourceImportWorker {
  std::unique_ptr<TProgressThreadEx> Thread;
  // True when the source's outlines were cubic; empty counts as false.
  std::function<bool()> FontWasCFF;
  // What the import warned of, shown after a successful run in one
  // message; empty counts as none.
  std::function<std::vector<std::string>()> Warnings;
};
using TUFOImporterCreator = std::function<TSourceImportWorker(TFontContainer& aFont, const std::string& aFolder)>;
using TDesignSpaceImporterCreator =
    std::function<TSourceImportWorker(TFontContainer& aFont, const std::string& aFileName)>;

// A message of the .glyphs compiler: its kind (3 is an error) and its text
// as the compiler's formatter wrote it. The compiler may call the handler on
// its worker thread.
struct TGlyphsCompilerMessage {
  int32_t Kind = 0;
  std::string Text;
};
using TGlyphsCompilerMessageHandler = std::function<void(const TGlyphsCompilerMessage& aMessage)>;
using TGlyphsCompilerCreator = std::function<std::unique_ptr<TProgressThreadEx>(
    TFontContainer& aFont, const std::string& aSource, bool aAsPackage, TGlyphsCompilerMessageHandler aOnMessage)>;

void RegisterUFOImporter(TUFOImporterCreator aCreator);
void RegisterDesignSpaceImporter(TDesignSpaceImporterCreator aCreator);
void RegisterGlyphsCompiler(TGlyphsCompilerCreator aCreator);
const TUFOImporterCreator& UFOImporter();
const TDesignSpaceImporterCreator& DesignSpaceImporter();
const TGlyphsCompilerCreator& GlyphsCompiler();

// ---- the template font's scale

// Scales one glyph (outlines, components, anchors, metrics) about (0, 0)
// by the factors, in percent; the feature-outline scale transform
// registers it.
using TGlyphScaleFunction =
    std::function<void(TFontContainer& aFont, TGlyphContainer& aGlyph, double aPercentX, double aPercentY)>;
void RegisterGlyphScale(TGlyphScaleFunction aFunction);
const TGlyphScaleFunction& GlyphScale();

// ---- writers

using TUFOExportCreator = std::function<std::unique_ptr<TProgressThreadEx>(
    TFontContainer& aFont, TFontMaster* aDefaultMaster, TMemIniFileEx& aSettings, const std::string& aFolder)>;
using TDesignspaceExportCreator = std::function<std::unique_ptr<TProgressThreadEx>(
    TFontContainer& aFont, TMemIniFileEx& aSettings, const std::string& aFolder)>;
using TGlyphsExportCreator = std::function<std::unique_ptr<TProgressThreadEx>(
    TFontContainer& aFont, TMemIniFileEx& aSettings, const std::string& aFileName)>;

void RegisterUFOExporter(TUFOExportCreator aCreator);
void RegisterDesignspaceExporter(TDesignspaceExportCreator aCreator);
void RegisterGlyphsExporter(TGlyphsExportCreator aCreator);
const TUFOExportCreator& UFOExporter();
const TDesignspaceExportCreator& DesignspaceExporter();
const TGlyphsExportCreator& GlyphsExporter();

// ---- the desktop font test

// The font test window and the temporary installation of the font it
// shows. The document installs the file, shows the window (modal), and
// removes the file again, also when showing fails.
class IFontTestHost {
public:
  virtual ~IFontTestHost() = default;
  // Makes the font file usable by name for this program (and tells the
  // system that fonts changed); raises when it cannot.
  virtual void AddFontResource(const std::string& aFileName) = 0;
  virtual void RemoveFontResource(const std::string& aFileName) = 0;
  // The modal font test window showing aFontName; afterwards the main
  // window comes to the front.
  virtual void ShowFontTest(const std::string& aCaption, const std::string& aFontName, bool aShowColorWarning) = 0;
};
// Not owned; null removes it. Returns the previous host.
IFontTestHost* RegisterFontTestHost(IFontTestHost* aHost);
IFontTestHost* FontTestHost();

// ---- the web font test page

// Everything the preview page of freshly written web fonts shows.
struct TWebFontDemoRequest {
  std::string FontLocation;  // the .woff path; the page goes beside it
  std::string FontName;
  int32_t WOFFVersions = 0;
  bool IsSymbolFont = false;
  std::string Axes;            // script object literal
  std::string NamedInstances;  // script object literal
  std::vector<TTag> Features;
  bool ColorFont = false;
};
// Writes the page and opens it (raises what writing raises).
using TWebFontDemoCreator = std::function<void(const TWebFontDemoRequest& aRequest)>;
// The inside of a single-quoted script string literal that denotes exactly
// aText (the page writer's own escaping, for the names and tags of the
// fragments the document builds).
using TScriptQuoteFunction = std::function<std::string(const std::string& aText)>;
void RegisterWebFontDemo(TWebFontDemoCreator aCreator, TScriptQuoteFunction aQuote);
const TWebFontDemoCreator& WebFontDemo();
const TScriptQuoteFunction& WebFontDemoQuote();

}  // namespace vc
