// The text source of install.iff: each text id once and in order, every text safe to show and
// held by Windows-1252.
#pragma once
#include <istream>
#include <string>
#include <vector>

// Reads the UTF-8 lines "<id> <text>" for the ids 0 to count - 1 ("#" lines and blank lines are
// skipped) and gives the texts in Windows-1252. False with a message naming the line when an id
// is missing, repeated or beyond the last, a line is not of that form, or a text holds a percent
// sign, a NUL byte, bytes that are not UTF-8 or a character that Windows-1252 cannot hold.
bool readTextSource(std::istream& source, int count, std::vector<std::string>& texts,
                    std::string& error);
