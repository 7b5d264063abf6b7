// Screenshots of the test display, taken by ImageMagick's import, for people to look at.
#pragma once

namespace driver {

// Saves the whole screen as STARLANCE_SCREENSHOT_DIR/fileName (a Unix folder); false when no
// folder is set or import failed.
bool saveScreenshot(const char* fileName);

} // namespace driver
