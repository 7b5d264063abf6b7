// The start-up sequence the library's entry point runs once inside the host.
#pragma once

// Inside the host: reads highres.txt, patches the host, measures the screen, starts COM,
// installs the movie hook and registers the overlay class. Sets plugin.initialised anywhere.
void runStartup();
