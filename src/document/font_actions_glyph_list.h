#pragma once
// The glyph-list actions in one include for the factory and the document's
// commands.

#include "document/font_actions_add_glyphs.h"
#include "document/font_actions_colour.h"
#include "document/font_actions_components.h"
#include "document/font_actions_delete.h"
#include "document/font_actions_glyph_props.h"
#include "document/font_actions_paste.h"
