// The start-up sequence the library's entry point runs once inside the host.
#pragma once

// Reads highres.txt, patches the host, measures the screen, starts COM, installs the movie
// hook and registers the overlay class; sets plugin.initialised.
void runStartup();
