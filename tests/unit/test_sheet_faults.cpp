// What start-up says about a sheet file that cannot serve the game: every
// kind of damage a player's copy can suffer, and the harmless variations a
// sheet may come in (smaller or larger pictures among them: the blits clip),
// against the real rooms sheet.
#include "headless.h"
#include "view/view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A missing or unreadable file gives an empty vector, because the stream fails and the two
// iterators are equal from the start.
Bytes read_all(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file name of this run's own in the temporary folder.
std::string temp_name(const char* stem) {
    // The process id keeps two runs at once from writing over each other's files.
    return "/tmp/charles-" + std::string(stem) + "-" + std::to_string(getpid()) + ".bmp";
}

// Writes v as four little-endian bytes starting at offset at. A negative value goes in as two's
// complement, so -44 becomes d4 ff ff ff. In the BMP info header, offset 18 holds the width and 22
// the height, and a negative height marks a top-down picture.
void put32(Bytes& b, size_t at, long v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>((static_cast<unsigned long>(v) >> (8 * i)) & 0xff);
}

// A BMP of the real sheet written by Allegro at another colour depth.
Bytes saved_at_depth(int depth, int w, int h) {
    BITMAP* real = load_bmp(bmp_s_rooms, nullptr);
    EXPECT_NE(real, nullptr);
    BITMAP* copy = create_bitmap_ex(depth, w, h);
    // The copy is cleared first so that any area beyond the real sheet, as in the 200 by 60 case,
    // is colour 0; the blit only fills what the source covers.
    clear_to_color(copy, 0);
    blit(real, copy, 0, 0, 0, 0, w, h);
    const std::string tmp_name = temp_name("sheet-depth");
    const char* tmp = tmp_name.c_str();
    PALETTE pal;
    // Gives save_bmp a palette to write for the 8-bit copies.
    generate_332_palette(pal);
    save_bmp(tmp, copy, pal);
    destroy_bitmap(copy);
    destroy_bitmap(real);
    // Only the bytes are kept; the temporary file is removed at once.
    Bytes b = read_all(tmp);
    std::remove(tmp);
    return b;
}

// make edits a copy of the real sheet in place, and returning false leaves no file on disk. expect
// only has to appear somewhere in the problem text.
struct Case {
    const char* name;
    std::function<bool(Bytes&)> make; // false: no file at all
    const char* expect;               // part of the problem, or "" for none
};

TEST(SheetFaults, EachDamageIsNamedAndEveryGoodVariantServes) {
    headless_allegro();
    const Bytes good = read_all(bmp_s_rooms);
    // The cases below depend on this size: half of 20118 is 10059, the number quoted in the "cut
    // in half" message.
    ASSERT_EQ(good.size(), 20118u);
    const std::vector<Case> cases = {
        {"the real sheet", [](Bytes&) { return true; }, ""},
        {"missing", [](Bytes&) { return false; }, "is missing"},
        {"empty", [](Bytes& b) { b.clear(); return true; }, "is empty"},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); return true; },
         "is cut short (10059 of its 20118 bytes)"},
        {"one byte short", [](Bytes& b) { b.pop_back(); return true; }, "is cut short"},
        {"header only", [](Bytes& b) { b.resize(54); return true; }, "is cut short"},
        {"header cut", [](Bytes& b) { b.resize(20); return true; }, "its header alone needs 54"},
        {"header cut before its size", [](Bytes& b) { b.resize(16); return true; }, "not a BMP picture"},
        {"garbage",
         [](Bytes& b) {
             // A fixed seed makes the same noise on every run, at the real sheet's length.
             unsigned seed = 7;
             for (unsigned char& c : b)
                 c = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
             return true;
         },
         "not a BMP picture"},
        {"another format (a module)",
         [](Bytes& b) { b = read_all("xm/a.xm"); return true; }, "not a BMP picture"},
        {"stored top-down", [](Bytes& b) { put32(b, 22, -44); return true; }, "stored top-down"},
        {"a damaged size, too large to be true",
         [](Bytes& b) { put32(b, 18, 1000000); return true; }, "header is damaged"},
        {"a damaged size, huge but within the file's reach",
         [](Bytes& b) { put32(b, 18, 20000); put32(b, 22, 1); return true; }, "header is damaged"},
        {"no width", [](Bytes& b) { put32(b, 18, 0); return true; }, "header is damaged"},
        {"narrower than its cells", [](Bytes& b) { b = saved_at_depth(24, 150, 44); return true; }, ""},
        {"lower than its cells", [](Bytes& b) { b = saved_at_depth(24, 152, 40); return true; }, ""},
        {"one pixel", [](Bytes& b) { b = saved_at_depth(24, 1, 1); return true; }, ""},
        {"trailing bytes", [](Bytes& b) { b.resize(b.size() + 100, 0); return true; }, ""},
        {"larger than needed", [](Bytes& b) { b = saved_at_depth(24, 200, 60); return true; }, ""},
        {"8-bit paletted", [](Bytes& b) { b = saved_at_depth(8, 152, 44); return true; }, ""},
        {"8-bit paletted, cut short",
         [](Bytes& b) { b = saved_at_depth(8, 152, 44); b.resize(b.size() - 10); return true; },
         "is cut short"},
    };
    const std::string file = temp_name("sheet-fault");
    const char* name = file.c_str();
    // The sheet is given the address of name, so each check reads the temporary file and not the
    // real sheet's path.
    const Sheet sheet{&bmp_rooms, &name};
    for (const Case& c : cases) {
        // Each case starts again from an untouched copy of the real sheet.
        Bytes bytes = good;
        // Removing the file first makes a make that returns false leave no file behind, not the
        // previous case's file.
        std::remove(name);
        if (c.make(bytes)) {
            // The stream is scoped so the file is closed and flushed before sheet_problem reads
            // it.
            std::ofstream out(file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        const std::string problem = sheet_problem(sheet);
        // An empty expectation demands no problem at all; otherwise the text only has to contain
        // the expected part.
        if (c.expect[0] == '\0')
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.expect), std::string::npos) << c.name << ": " << problem;
    }
    std::remove(name);
}

TEST(SheetFaults, TheGamesOwnSheetsAllServe) {
    headless_allegro();
    // A null file means no sheet was found faulty.
    const SheetFault fault = check_sheets();
    EXPECT_EQ(fault.file, nullptr) << fault.file << " " << fault.problem;
}

TEST(SheetFaults, TheFirstFaultySheetIsTheOneNamed) {
    headless_allegro();
    const char* saved = bmp_s_spritesheet;
    // The global path is put back before any assertion, so a failure cannot leave later tests
    // pointing at a missing file.
    bmp_s_spritesheet = "bmp/no-such-sheet.bmp";
    const SheetFault fault = check_sheets();
    bmp_s_spritesheet = saved;
    ASSERT_NE(fault.file, nullptr);
    EXPECT_STREQ(fault.file, "bmp/no-such-sheet.bmp");
    EXPECT_EQ(fault.problem, "is missing");
}

} // namespace
