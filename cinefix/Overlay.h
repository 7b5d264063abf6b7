// The overlay window laid over the game window: its class, its creation and its painting.
#pragma once

// Whether a renderer's picture reaches the screen in a child window on this platform.
bool videoShowsInChildWindows();

void registerOverlayClass();

// Creates the overlay over the foreground (game) window and the caption font, once.
void createOverlay();
void showOverlay();
