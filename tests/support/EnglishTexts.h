// The English text table of the build, loaded for tests as start-up loads install.iff.
#pragma once

// Replaces the text table by the build's English install.iff.
void loadEnglishTexts();
