// The desktop around the game: which monitor full screen takes, where the
// pointer is put, and the icon the window wears.
#include "frame/desktop.h"
#include "headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// One choose_monitor case: the pointer position, the primary monitor's index, and the index in the
// list of the monitor expected back.
struct MonitorCase {
    const char* what;
    int x, y, primary;
    int chosen; // index into the list, -1 for a monitor of no size
};

TEST(TheDesktop, FullScreenTakesTheMonitorHoldingThePointerElseThePrimaryElseTheFirst) {
    // Two monitors side by side: the left is 1920x1080 at the origin, the right is 1280x1024
    // starting at x 1920, so the right one is 56 rows shorter.
    const std::vector<Monitor> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // For example, the pointer at (2000, 1030) is below the right monitor's last row (1023), so no
    // monitor holds it; primary 0 then gives the left and primary 1 the right. Primary 7 is out of
    // range and falls through to the first.
    const MonitorCase cases[] = {
        {"pointer on the left", 100, 100, 1, 0},
        {"pointer on the right", 1920, 0, 0, 1},
        {"pointer on the last pixel", 3199, 1023, -1, 1},
        {"pointer below the right one", 2000, 1030, 0, 0},
        {"pointer below the right, primary right", 2000, 1030, 1, 1},
        {"pointer unknown, no primary", -1, -1, -1, 0},
        {"primary out of range", -1, -1, 7, 0},
    };
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Monitor m = choose_monitor(two, c.x, c.y, c.primary);
        const Monitor& want = two[static_cast<size_t>(c.chosen)];
        EXPECT_EQ(m.x, want.x);
        EXPECT_EQ(m.y, want.y);
        EXPECT_EQ(m.w, want.w);
        EXPECT_EQ(m.h, want.h);
    }
    EXPECT_EQ(choose_monitor({}, 0, 0, 0).w, 0) << "no monitors, no size";
    // The edges are inclusive of the last pixel only: (1919, 1079) is the left one's corner, while
    // (1919, 1080) is one row under it and in neither monitor.
    EXPECT_EQ(monitor_holding(two, 1919, 1079), 0);
    EXPECT_EQ(monitor_holding(two, 1920, 1023), 1);
    EXPECT_EQ(monitor_holding(two, 1919, 1080), -1);
}

// The spot is given on the designed x5 screen, so (400, 200) is picture point (80, 40). At scale 9
// with the picture at x 240 it lands at 240 + 80 * 9 = 960 and 40 * 9 = 360.
TEST(TheDesktop, ThePointerIsPlacedInThePictureOnlyInFullScreen) {
    struct Case {
        bool in_window;
        int scale, x, y; // the picture on the screen
        bool placed;
        int px, py;
    };
    const Case cases[] = {
        {false, 5, 0, 0, true, 400, 200},   // the designed screen: as the design says
        {false, 9, 240, 0, true, 960, 360}, // 1920x1080: the same spot of the picture
        {false, 6, 1280 + 160, 0, true, 1280 + 160 + 480, 240}, // a second monitor's picture
        {true, 5, 0, 0, false, 0, 0}, // a window: the pointer is the player's
        {true, 2, 0, 0, false, 0, 0},
    };
    // These globals are shared with other tests. Only EXPECTs run inside the loop, so the restore
    // below is always reached.
    const int old_scale = screen_scale, old_x = screen_x, old_y = screen_y;
    const bool old_windowed = windowed;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x" << c.scale << (c.in_window ? " in a window" : ""));
        windowed = c.in_window;
        screen_scale = c.scale;
        screen_x = c.x;
        screen_y = c.y;
        // Preset to -1. When the pointer is not placed, their values are not checked.
        int px = -1, py = -1;
        EXPECT_EQ(pointer_spot(400, 200, px, py), c.placed);
        if (c.placed) {
            EXPECT_EQ(px, c.px);
            EXPECT_EQ(py, c.py);
            // Within the picture.
            EXPECT_LT(px, c.x + 160 * c.scale);
            EXPECT_LT(py, c.y + 120 * c.scale);
        }
    }
    screen_scale = old_scale;
    screen_x = old_x;
    screen_y = old_y;
    windowed = old_windowed;
}

// The installed icons are 4-bit paletted PNGs with uncompressed (stored)
// deflate blocks: read back here without a PNG library.
std::vector<uint32_t> read_installed_icon(int size) {
    const std::string path = std::string(CHARLES_SOURCE_DIR) + "/packaging/icons/charles-" +
                             std::to_string(size) + ".png";
    std::vector<unsigned char> f;
    // If the file cannot be opened, f stays empty and an empty vector comes back, which the size
    // ASSERT in the test catches.
    if (FILE* in = fopen(path.c_str(), "rb")) {
        int c;
        while ((c = fgetc(in)) != EOF)
            f.push_back(static_cast<unsigned char>(c));
        fclose(in);
    }
    // PNG stores chunk lengths big-endian.
    auto be32 = [&](size_t at) {
        return static_cast<uint32_t>(f[at] << 24 | f[at + 1] << 16 | f[at + 2] << 8 | f[at + 3]);
    };
    std::vector<uint32_t> palette;
    std::vector<unsigned char> zdata;
    // Skips the 8-byte PNG signature. Each chunk is a 4-byte length, a 4-byte type, the body and a
    // 4-byte CRC, which is never checked.
    for (size_t at = 8; at + 8 <= f.size();) {
        const uint32_t len = be32(at);
        const std::string kind(f.begin() + static_cast<long>(at + 4),
                               f.begin() + static_cast<long>(at + 8));
        const size_t body = at + 8;
        if (kind == "PLTE")
            for (size_t i = 0; i + 3 <= len; i += 3)
                palette.push_back(0xFF000000u | f[body + i] << 16 | f[body + i + 1] << 8 |
                                  f[body + i + 2]);
        // Image data may span several IDAT chunks, so their bodies are joined.
        if (kind == "IDAT")
            zdata.insert(zdata.end(), f.begin() + static_cast<long>(body),
                         f.begin() + static_cast<long>(body + len));
        at = body + len + 4;
    }
    std::vector<unsigned char> raw; // stored blocks after the 2-byte zlib header
    // Each stored block has a header byte whose low bit marks the last block, then a 2-byte
    // little-endian length and its 2-byte complement (skipped). The loop stops after the last
    // block, so the zlib trailer is never read.
    for (size_t at = 2; at + 5 <= zdata.size();) {
        const bool last = zdata[at] & 1;
        const size_t len = zdata[at + 1] | zdata[at + 2] << 8;
        raw.insert(raw.end(), zdata.begin() + static_cast<long>(at + 5),
                   zdata.begin() + static_cast<long>(at + 5 + len));
        at += 5 + len;
        if (last)
            break;
    }
    std::vector<uint32_t> px;
    // One filter byte, then two 4-bit pixels per byte rounded up: 32 pixels give 1 + 16 = 17
    // bytes. The filter byte is skipped and bytes are read as they stand.
    const size_t row = 1 + (static_cast<size_t>(size) + 1) / 2;
    for (int y = 0; y < size && (y + 1) * row <= raw.size(); ++y)
        for (int x = 0; x < size; ++x) {
            const unsigned char b = raw[y * row + 1 + static_cast<size_t>(x) / 2];
            // Even x takes the high nibble and odd x the low. palette.at throws on an index past
            // the palette.
            px.push_back(palette.at(x % 2 ? b & 15 : b >> 4));
        }
    return px;
}

TEST(TheDesktop, TheWindowsIconIsTheInstalledIconAtEverySize) {
    // Per size, the property holds width, height and then the pixels, back to back. The final
    // check on at shows nothing trails.
    const std::vector<unsigned long> property = window_icon_property();
    size_t at = 0;
    for (int size : WINDOW_ICON_SIZES) {
        SCOPED_TRACE(size);
        const std::vector<uint32_t> installed = read_installed_icon(size);
        ASSERT_EQ(installed.size(), static_cast<size_t>(size * size));
        EXPECT_EQ(window_icon(size), installed);
        // Checked before indexing so a short property fails here instead of reading past its end.
        ASSERT_LE(at + 2 + installed.size(), property.size());
        EXPECT_EQ(property[at], static_cast<unsigned long>(size));
        EXPECT_EQ(property[at + 1], static_cast<unsigned long>(size));
        for (size_t i = 0; i < installed.size(); ++i)
            ASSERT_EQ(property[at + 2 + i], installed[i]) << "pixel " << i;
        at += 2 + installed.size();
    }
    EXPECT_EQ(at, property.size());
    // The older hint: the 32-pixel drawing as an XPM, its colours from the icon.
    const std::vector<const char*> xpm = window_icon_xpm();
    ASSERT_FALSE(xpm.empty());
    // rfind from position 0 is a prefix test: the XPM header must start with width and height 32.
    EXPECT_EQ(std::string(xpm[0]).rfind("32 32 ", 0), 0u) << xpm[0];
    EXPECT_EQ(std::string(xpm[1]), "a c #000000");
}

} // namespace
