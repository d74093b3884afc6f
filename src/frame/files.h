// Whether an asset file is there to be read, in words for the player.
#pragma once

#include <string>

// What keeps an asset file from being read, in words for the player ("is
// missing", "is empty", "cannot be read (Permission denied)"), or empty when
// it opens and holds at least one byte.
std::string file_problem(const char* file);
// Size in bytes, or -1 when it cannot be told.
long bytes_in_file(const char* file);
