// The text table behind translate: the TEXT chunk of install.iff, indexed once by text id.
#pragma once
#include <cstdint>

class Iff;

// Copies the strings of DATA / LANG / TEXT out of the opened file, indexes them and closes
// the file's tree; a missing form or chunk and a malformed TEXT chunk are fatal. Replaces
// any table loaded before.
void loadTextTable(Iff& file);

// The number of strings in the table (0 when none is loaded).
std::int32_t textTableCount();
