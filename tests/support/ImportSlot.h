// Standing in for a system function: this program's import of it pointed elsewhere for a while.
#pragma once

// Points this program's import of function from dll at replacement; gives the previous target,
// null when the program does not import it by that name.
void* replaceImport(const char* dll, const char* function, void* replacement);
