// The host's image as the plug-in sees it: patches, host values and subtitle routines.
#pragma once
#include "HostPatches.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>

// Whether the program that loaded the library is the host: its image at the host's base,
// holding every host address, with the host's own instruction where the layout hook returns.
// Nothing else may be read or written at a host address.
bool hostRecognised();

// Makes the pages writable for the store and flushes the instruction cache; nothing is written
// where the pages cannot be made writable.
void writeHost(std::uint32_t address, const void* bytes, std::size_t size);

template <std::size_t N>
void writeHostBytes(std::uint32_t address, const std::array<std::uint8_t, N>& bytes) {
    writeHost(address, bytes.data(), N);
}

// Applies the store to the 32-bit value at its address.
void applyHostStore(const HostStore& store);

template <std::size_t N> void applyHostStores(const std::array<HostStore, N>& stores) {
    for (const HostStore& store : stores) {
        applyHostStore(store);
    }
}

HINSTANCE hostInstance();
// The host's directory of movies; empty when the host gives none.
const char* hostMovieDirectory();
bool hostSubtitlesOn();

// The host's subtitle open routine for a movie code; 0 when the movie has no subtitles.
std::uint32_t hostSubtitleOpen(const char* code);
// The caption text of a frame, or null when the host has none.
const char* hostCaptionText(std::uint32_t subtitleHandle, int frame);
