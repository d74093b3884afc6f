// The bitmap sheets, their loading, and what can be wrong with their files.
#include "view/view.h"

#include <cstdint>
#include <cstdio>

BITMAP* bmp_outline = nullptr;
BITMAP* bmp_portraits = nullptr;
BITMAP* bmp_rooms = nullptr;
BITMAP* bmp_spritesheet = nullptr;
BITMAP* bmp_title = nullptr;
BITMAP* bmp_visitors = nullptr;

const char* bmp_s_outline = "bmp/outline.bmp";
const char* bmp_s_portraits = "bmp/portraits.bmp";
const char* bmp_s_rooms = "bmp/rooms.bmp";
const char* bmp_s_spritesheet = "bmp/spritesheet.bmp";
const char* bmp_s_title = "bmp/title.bmp";
const char* bmp_s_visitors = "bmp/visitors.bmp";

// The title picture is drawn as 180x160 from its corner, but only its top-left
// 160x120 lands in the picture; a title of that size shows in full.
const Sheet sheets[6] = {
    {&bmp_outline, &bmp_s_outline, BUFFER_W, BUFFER_H},
    {&bmp_portraits, &bmp_s_portraits, 5 * bmp_w_portraits, bmp_h_portraits},
    {&bmp_rooms, &bmp_s_rooms, 4 * bmp_w_rooms, bmp_h_rooms},
    {&bmp_spritesheet, &bmp_s_spritesheet, 6 * bmp_w_spritesheet, bmp_h_spritesheet},
    {&bmp_title, &bmp_s_title, BUFFER_W, BUFFER_H},
    {&bmp_visitors, &bmp_s_visitors, 3 * bmp_w_visitors, bmp_h_visitors},
};

namespace {

uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Allegro's BMP loader reads a file whose pixel data stops early without a
// word and fills the rest of the picture with whatever it finds. For the
// common header (40 bytes) the bytes the picture needs are known: this tells
// how many, or 0 when the header does not say (Allegro then judges the file).
long bytes_needed(const char* file) {
    FILE* f = fopen(file, "rb");
    if (!f)
        return 0;
    unsigned char h[54];
    const size_t got = fread(h, 1, sizeof h, f);
    fclose(f);
    if (got < sizeof h || h[0] != 'B' || h[1] != 'M' || le32(h + 14) != 40)
        return 0;
    const long offset = le32(h + 10);
    const long width = static_cast<int32_t>(le32(h + 18));
    const long height = static_cast<int32_t>(le32(h + 22));
    const long bits = le16(h + 28);
    const uint32_t compression = le32(h + 30);
    const long image_size = le32(h + 34);
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return 0;
    if (compression == 0 || compression == 3) { // plain rows, or rows with bit-field masks
        const long row = (width * bits + 31) / 32 * 4;
        return offset + row * height;
    }
    return image_size > 0 ? offset + image_size : 0; // run-length packed: as the header says
}

} // namespace

std::string sheet_problem(const Sheet& sheet) {
    const char* file = *sheet.file;
    std::string problem = file_problem(file);
    if (!problem.empty())
        return problem;
    const long size = bytes_in_file(file);
    const long needed = bytes_needed(file);
    if (needed > 0 && size < needed)
        return "is cut short: it holds " + std::to_string(size) + " of the " +
               std::to_string(needed) + " bytes its picture needs";
    const int depth = get_color_depth();
    set_color_depth(32);
    BITMAP* bmp = load_bmp(file, nullptr);
    set_color_depth(depth);
    if (!bmp)
        return "is not a BMP picture the game can read";
    const int w = bmp->w, h = bmp->h;
    destroy_bitmap(bmp);
    if (w < sheet.need_w || h < sheet.need_h)
        return "is " + std::to_string(w) + "x" + std::to_string(h) +
               " pixels; the game needs at least " + std::to_string(sheet.need_w) + "x" +
               std::to_string(sheet.need_h);
    return "";
}

SheetFault check_sheets() {
    for (const Sheet& sheet : sheets) {
        std::string problem = sheet_problem(sheet);
        if (!problem.empty())
            return {*sheet.file, problem};
    }
    return {};
}

const char* load_sheets() {
    for (const Sheet& sheet : sheets) {
        *sheet.bitmap = load_bmp(*sheet.file, nullptr);
        if (!*sheet.bitmap)
            return *sheet.file;
    }
    return nullptr;
}
