// The text source of install.iff: each text id once and in order, every text safe to show.
#pragma once
#include <istream>
#include <string>
#include <vector>

// Reads the lines "<id> <text>" for the ids 0 to count - 1 ("#" lines and blank lines are
// skipped). False with a message naming the line when an id is missing, repeated or beyond
// the last, a line is not of that form, or a text holds a percent sign or a NUL byte.
bool readTextSource(std::istream& source, int count, std::vector<std::string>& texts,
                    std::string& error);
