// playMovie: finds the movie the host asked for and plays it in the overlay window with captions.
#pragma once

// Plays playback.movieName to its end or until Escape; sets playback.movieNotFound when
// no file was found or the media framework could not show it.
void playMovie();
