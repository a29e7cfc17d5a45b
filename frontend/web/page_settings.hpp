#pragma once
#include "engine/settings.hpp"

namespace emberpath::frontend {

// The page's settings: the site's settings.json, beside index.html, which the page fetched before
// the program started (a page has no environment and no config folder). Read as the native game
// reads its settings file, with the same warnings; none of its texts reaches the log.
ember::Settings PageSettings();

}  // namespace emberpath::frontend
