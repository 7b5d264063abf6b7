// Screenshots of the test display, taken by ImageMagick's import, for people to look at.
#pragma once
#include <windows.h>

namespace driver {

// Paints window and its controls now and waits until its thread has handled that.
void paintNow(HWND window);

// Makes window paint, then saves the whole screen as STARLANCE_SCREENSHOT_DIR/fileName (a Unix
// folder). True when saved, or when no folder is set; false when the folder is missing, import
// failed or the picture is a single colour (nothing painted yet).
bool saveScreenshot(HWND window, const char* fileName);

} // namespace driver
