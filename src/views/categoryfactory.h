#pragma once
// The category tree of one font overview: every category the tree frame
// shows, under a new manager's root, in the tree's order (troubleshooting,
// the search, "Glyphs" with its branches, "Characters", "Scripts",
// "All Symbols", "Unicode"). Each branch makes its own children, so the
// factory adds only the top-level categories and the children of "Glyphs".

#include <memory>

namespace vc {

class TCategoryManager;

// A new manager holding the whole tree; nothing is calculated yet.
std::unique_ptr<TCategoryManager> CreateCategoryManager();

}  // namespace vc
