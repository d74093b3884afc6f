// Whether an asset file is there to be read, said the way a player needs to hear it.
#include "frame/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

std::string file_problem(const char* file) {
    struct stat st;
    if (stat(file, &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return "is missing";
        return std::string("cannot be read (") + strerror(errno) + ")";
    }
    if (S_ISDIR(st.st_mode))
        return "is a folder, not a file";
    FILE* f = fopen(file, "rb");
    if (!f)
        return std::string("cannot be read (") + strerror(errno) + ")";
    const int first = fgetc(f);
    fclose(f);
    if (first == EOF)
        return "is empty";
    return "";
}

long bytes_in_file(const char* file) {
    struct stat st;
    return stat(file, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}
