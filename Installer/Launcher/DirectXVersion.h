// Dotted version numbers compared field by field, for the DirectX gate.
#pragma once

constexpr const char* kRequiredDirectXVersion = "4.05.00.0001";

// True when both texts are dotted decimal versions and installed is at least
// required; missing trailing fields count as 0. Anything unreadable fails.
bool isVersionAtLeast(const char* installed, const char* required);
