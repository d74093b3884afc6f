// The bitmap sheets, their loading, and what can be wrong with their files.
#include "view/view.h"

#include "frame/files.h"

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

const Sheet sheets[6] = {
    {&bmp_outline, &bmp_s_outline}, {&bmp_portraits, &bmp_s_portraits},
    {&bmp_rooms, &bmp_s_rooms},     {&bmp_spritesheet, &bmp_s_spritesheet},
    {&bmp_title, &bmp_s_title},     {&bmp_visitors, &bmp_s_visitors},
};

namespace {

uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

constexpr long LARGEST_SIDE = 16384; // far beyond any sheet; more is a damaged header

// What a BMP file's headers say, for the two header kinds Allegro's loader
// reads (Windows, 40 bytes; OS/2, 12 bytes). Allegro itself trusts them: a
// file whose pixel data stops early loads with whatever the loader finds in
// place of the missing rows, and a damaged size is handed straight to the
// allocator. So the game reads them first.
struct BmpHeader {
    bool known = false;             // one of the two kinds; else Allegro judges the file
    long header_bytes = 0, got = 0; // what the headers need, and what the file holds of them
    long width = 0, height = 0, bits = 0, offset = 0, image_size = 0;
    uint32_t compression = 0;
};

BmpHeader read_header(const char* file) {
    BmpHeader h;
    FILE* f = fopen(file, "rb");
    if (!f)
        return h;
    unsigned char b[54] = {0};
    const size_t got = fread(b, 1, sizeof b, f);
    fclose(f);
    if (got < 18 || b[0] != 'B' || b[1] != 'M')
        return h;
    const uint32_t info = le32(b + 14);
    h.offset = le32(b + 10);
    h.got = static_cast<long>(got);
    if (info == 40 || info == 12)
        h.header_bytes = 14 + static_cast<long>(info);
    if (info == 40 && got == sizeof b) {
        h.known = true;
        h.width = static_cast<int32_t>(le32(b + 18));
        h.height = static_cast<int32_t>(le32(b + 22));
        h.bits = le16(b + 28);
        h.compression = le32(b + 30);
        h.image_size = le32(b + 34);
    } else if (info == 12 && got >= 26) {
        h.known = true;
        h.width = le16(b + 18);
        h.height = le16(b + 20);
        h.bits = le16(b + 24);
    }
    return h;
}

// Bytes the picture needs, header and pixel data, or 0 when the header does
// not tell (run-length packed without a data size).
long bytes_needed(const BmpHeader& h) {
    if (h.compression == 0 || h.compression == 3) { // plain rows, or rows with bit-field masks
        const long row = (h.width * h.bits + 31) / 32 * 4;
        return h.offset + row * h.height;
    }
    return h.image_size > 0 ? h.offset + h.image_size : 0;
}

} // namespace

std::string sheet_problem(const Sheet& sheet) {
    const char* file = *sheet.file;
    std::string problem = file_problem(file);
    if (!problem.empty())
        return problem;
    const BmpHeader header = read_header(file);
    if (header.got < header.header_bytes) // Allegro would read the missing fields as -1
        return "is cut short (" + std::to_string(header.got) + " bytes; its header alone needs " +
               std::to_string(header.header_bytes) + ")";
    if (header.known) {
        if (header.height < 0)
            return "is stored top-down; the game reads bottom-up BMP files only";
        if (header.width <= 0 || header.height == 0 || header.width > LARGEST_SIDE ||
            header.height > LARGEST_SIDE || header.bits <= 0 || header.bits > 32)
            return "is not a BMP picture the game can read (its header is damaged)";
    }
    const long size = bytes_in_file(file);
    const long needed = header.known ? bytes_needed(header) : 0;
    if (needed > 0 && size < needed)
        return "is cut short (" + std::to_string(size) + " of its " + std::to_string(needed) +
               " bytes)";
    const int depth = get_color_depth();
    set_color_depth(32);
    BITMAP* bmp = load_bmp(file, nullptr);
    set_color_depth(depth);
    if (!bmp)
        return "is not a BMP picture the game can read";
    destroy_bitmap(bmp);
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
