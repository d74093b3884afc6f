// Rewrites the snapshot references in tests/snapshots from the real sheets,
// after a deliberate change to the art or to the view:
//
//   cmake --build build --target regenerate-snapshots
//   (or build/tests/charles_snapshots --regenerate)
//
// Says which references changed; references of frames that no longer exist
// are removed. Look at the changed ones (or at docs/screens after
// scripts/renders.sh) before committing them.
#include "frames.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--regenerate") != 0) {
        std::fprintf(stderr,
                     "usage: %s --regenerate\n"
                     "Rewrites the snapshot references under %s from the sheets in %s/bmp.\n",
                     argv[0], CHARLES_SNAPSHOT_DIR, CHARLES_DATA_DIR);
        return 2;
    }
    if (!start_in_data_with_real_sheets())
        return 1;

    std::set<std::string> written;
    int changed = 0;
    for (const Frame& frame : frames()) {
        draw_frame(frame);
        const std::string path = reference_path(frame);
        const char* verdict = "new";
        if (BITMAP* old = load_bmp(path.c_str(), nullptr)) {
            const Comparison c = compare(buffer, old);
            verdict = c.same() ? "unchanged" : "changed";
            destroy_bitmap(old);
        }
        if (std::strcmp(verdict, "unchanged") != 0) {
            if (save_bmp(path.c_str(), buffer, nullptr) != 0) {
                std::fprintf(stderr, "could not write %s\n", path.c_str());
                return 1;
            }
            ++changed;
        }
        written.insert(std::filesystem::path(path).filename().string());
        std::printf("%-10s %s\n", verdict, path.c_str());
    }
    for (const auto& entry : std::filesystem::directory_iterator(CHARLES_SNAPSHOT_DIR)) {
        const std::filesystem::path& p = entry.path();
        if (p.extension() == ".bmp" && !written.count(p.filename().string())) {
            std::filesystem::remove(p);
            std::printf("%-10s %s\n", "removed", p.c_str());
            ++changed;
        }
    }
    std::printf("%d of %zu references rewritten or removed\n", changed, frames().size());
    return 0;
}
