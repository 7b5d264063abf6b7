// The overlay window laid over the game window: its class, its creation and its painting.
#pragma once

void registerOverlayClass();

// Creates the overlay over the foreground (game) window and the caption font, once.
void createOverlay();
