// The localised text table: every caption and message, fetched by text id from install.iff.
#pragma once
#include <cstdint>

// The text table's file, in the installation folder and on the CD.
constexpr const char* kTextTableFile = "install.iff";

// Locates install.iff (working directory, recorded installation, drive root, CD) and
// loads its table; false when the file was not found and the user gave up.
bool loadTranslations();

// The text with that id, or "INSTALLER BUG STRING" outside the table; never null.
const char* translate(std::int32_t id);

void freeTranslations();
