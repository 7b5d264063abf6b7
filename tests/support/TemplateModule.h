// Where the code under test finds its dialog templates and pictures: the launcher's entry module
// provides instanceHandle(), and in a test program this does.
#pragma once

// From now on the templates of the resource library of that name (null: this program's own);
// false when the library cannot be loaded.
bool useTemplates(const char* library);
