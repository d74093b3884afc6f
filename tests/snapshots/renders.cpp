// Draws the title and the main moments of the day with the real code and the
// real sheets, four times their size, into docs/screens as PNG, with an index
// docs/screens/README.md. Run it through scripts/renders.sh.
//
//   build/tests/charles_renders [output folder]   (default: docs/screens)
#include "frames.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SCALE = 4;

void put_u32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void put_chunk(std::vector<unsigned char>& out, const char* type,
               const std::vector<unsigned char>& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put_u32(out, static_cast<uint32_t>(crc));
}

// `bmp` scaled by SCALE as an 8-bit RGB PNG; the same picture always gives the
// same bytes (no time stamps, fixed compression).
bool write_png(const std::string& path, BITMAP* bmp) {
    const int w = bmp->w * SCALE, h = bmp->h * SCALE;
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(h) * (1 + 3 * static_cast<size_t>(w)));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < w; ++x) {
            const Rgb c = pixel_rgb(bmp, x / SCALE, y / SCALE);
            raw.push_back(static_cast<unsigned char>(c.r));
            raw.push_back(static_cast<unsigned char>(c.g));
            raw.push_back(static_cast<unsigned char>(c.b));
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK)
        return false;
    packed.resize(packed_size);

    std::vector<unsigned char> header;
    put_u32(header, static_cast<uint32_t>(w));
    put_u32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    // Made absolute before the move into data/, where the sheets are read.
    const std::string out_dir =
        std::filesystem::absolute(argc > 1 ? argv[1] : CHARLES_DOCS_SCREENS).string();
    if (!start_in_data_with_real_sheets())
        return 1;

    std::ofstream index(out_dir + "/README.md");
    index << "# The game on screen\n\n"
             "Frames drawn by the game's own code (the title menu and the day's view) with the\n"
             "sheets in `data/bmp/`, headless, at "
          << SCALE
          << " times the 160x120 picture, without the\n"
             "screen's jitter. Made by `scripts/renders.sh`; do not edit by hand.\n";
    for (const Frame& frame : frames()) {
        draw_frame(frame);
        const std::string file = std::string(frame.name) + ".png";
        if (!write_png(out_dir + "/" + file, buffer)) {
            std::fprintf(stderr, "could not write %s/%s\n", out_dir.c_str(), file.c_str());
            return 1;
        }
        index << "\n## " << frame.name << "\n\n"
              << frame.shows << ".\n\n![" << frame.name << "](" << file << ")\n";
        std::printf("%s/%s\n", out_dir.c_str(), file.c_str());
    }
    if (!index) {
        std::fprintf(stderr, "could not write %s/README.md\n", out_dir.c_str());
        return 1;
    }
    return 0;
}
