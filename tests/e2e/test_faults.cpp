// Every file the game reads, damaged every way a player's copy can be damaged,
// against the real game: a picture fault stops the game before anything is
// drawn with one message naming the file; a sound fault silences that sound
// alone, says so on one line, and the game plays on.
#include "drive.h"
#include "headless.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Damage { Missing, Empty, Truncated, Garbage, WrongType };

struct Row {
    const char* file; // relative to the data folder
    Damage damage;
};

void PrintTo(const Row& row, std::ostream* out);

bool is_sheet(const std::string& file) {
    return file.rfind("bmp/", 0) == 0;
}

std::string damage_name(Damage d) {
    switch (d) {
    case Damage::Missing:
        return "missing";
    case Damage::Empty:
        return "empty";
    case Damage::Truncated:
        return "truncated";
    case Damage::Garbage:
        return "garbage";
    case Damage::WrongType:
        return "wrongtype";
    }
    return "?";
}

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.file << " " << damage_name(row.damage);
}

std::string row_name(const testing::TestParamInfo<Row>& info) {
    std::string file = info.param.file;
    std::string stem = file.substr(file.find('/') + 1);
    stem = stem.substr(0, stem.find('.'));
    return stem + "_" + damage_name(info.param.damage);
}

std::vector<Row> all_rows() {
    const char* files[] = {
        "bmp/outline.bmp", "bmp/portraits.bmp", "bmp/rooms.bmp", "bmp/spritesheet.bmp",
        "bmp/title.bmp",   "bmp/visitors.bmp",  "xm/a.xm",       "xm/b.xm",
        "wav/blip.wav"};
    std::vector<Row> rows;
    for (const char* f : files)
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Garbage,
                         Damage::WrongType})
            rows.push_back({f, d});
    return rows;
}

int sh(const std::string& command) {
    return system(command.c_str());
}

// Damages `file` inside the data folder `data`.
void damage(const std::string& data, const std::string& file, Damage d) {
    const std::string path = data + "/" + file;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    switch (d) {
    case Damage::Missing:
        ASSERT_EQ(std::remove(path.c_str()), 0);
        return;
    case Damage::Empty:
        bytes.clear();
        break;
    case Damage::Truncated:
        bytes.resize(bytes.size() / 2);
        break;
    case Damage::Garbage: {
        unsigned seed = 20240611u;
        for (char& c : bytes)
            c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
        break;
    }
    case Damage::WrongType:
        // Another format under the right name: the picture as a PNG, a sample
        // where a module belongs, the blip as an AIFF.
        if (is_sheet(file))
            ASSERT_EQ(sh("/usr/bin/convert '" + path + "' 'png:" + path + ".new' && mv '" + path +
                         ".new' '" + path + "'"),
                      0);
        else if (file == "wav/blip.wav")
            ASSERT_EQ(sh("sox '" + path + "' -t aiff '" + path + ".new' && mv '" + path +
                         ".new' '" + path + "'"),
                      0);
        else
            ASSERT_EQ(sh("cp '" + data + "/wav/blip.wav' '" + path + "'"), 0);
        return;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Lines the game itself wrote on stderr (ALSA's own chatter aside).
std::vector<std::string> game_lines(const std::string& errors) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < errors.size()) {
        size_t end = errors.find('\n', at);
        if (end == std::string::npos)
            end = errors.size();
        std::string line = errors.substr(at, end - at);
        if (line.rfind("charles:", 0) == 0)
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

class Faults : public testing::TestWithParam<Row> {};

TEST_P(Faults, Row) {
    const Row row = GetParam();
    const std::string file = row.file;
    const std::string data = copy_of_data();
    damage(data, file, row.damage);
    GameSession game(data, "fault-" + row_name({row, 0}));

    if (is_sheet(file)) {
        game.start();
        const std::string box = game.wait_message_box(10);
        ASSERT_FALSE(box.empty()) << "a message box; stderr: " << game.errors();
        EXPECT_NE(box.find("Charles cannot start"), std::string::npos) << box;
        EXPECT_NE(box.find(file), std::string::npos) << "the box names the file: " << box;
        EXPECT_NE(box.find(data), std::string::npos) << "and where it was looked for: " << box;
        const Shot screen = game.shot("box");
        ASSERT_GT(screen.w, 0);
        EXPECT_EQ(screen.count_pixels(AMBER), 0) << "nothing of the game was drawn";
        EXPECT_TRUE(game.running()) << "the game waits for the player to read the box";
        ASSERT_TRUE(game.dismiss_message_box());
        EXPECT_EQ(game.wait_exit(10), 1);
        const auto lines = game_lines(game.errors());
        ASSERT_EQ(lines.size(), 1u) << game.errors();
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
    } else {
        ASSERT_TRUE(game.launch()) << game.errors();
        EXPECT_EQ(game.message_box(), "") << "a sound fault raises no box";
        const Shot title = press_until(
            game, "click", [](const Shot& s) { return shows_title(s) && title_highlight(s) == 0; },
            SOON);
        ASSERT_GT(title.w, 0) << "the title, Start highlighted";
        sleep_for(1.5); // the title's music (or its silence), heard for a while
        const double before = wall_clock();
        const Shot moved = press_until(
            game, "Down", [](const Shot& s) { return highlight_cells(s, 1) > 400; }, SOON);
        EXPECT_GT(moved.w, 0) << "Down still moves the highlight";
        sleep_for(1.0); // the blip, on its way through the sound system to the sink
        const double after = wall_clock();
        leave_with_escape(game);
        EXPECT_EQ(game.wait_exit(10), 0) << "the game plays on and leaves cleanly";

        const auto lines = game_lines(game.errors());
        ASSERT_EQ(lines.size(), 1u) << game.errors();
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("silent"), std::string::npos) << lines[0];

        const double title_sound = game.rms_between(title.time, before);
        const double down_sound = game.rms_between(before, after);
        printf("sound: title rms %.5f, after Down rms %.5f\n", title_sound, down_sound);
        if (file == "xm/b.xm") {
            // The title's own music is gone: quiet until Down sounds the blip.
            EXPECT_GE(title_sound, 0.0) << "the sink recorded the title";
            EXPECT_LT(title_sound, 0.0005);
            EXPECT_GT(down_sound, 0.001) << "the blip still reaches the sink";
        } else {
            EXPECT_GT(title_sound, 0.003) << "the title music still reaches the sink";
        }
    }
    sh("rm -rf '" + data + "'");
}

INSTANTIATE_TEST_SUITE_P(EveryFileEveryDamage, Faults, testing::ValuesIn(all_rows()), row_name);

// A picture smaller than its cells is no fault: a portraits sheet 130 pixels
// wide holds the first 10 columns of the Nurse's face (x 120-149 of the full
// sheet). The game starts, and her first line shows those columns, with the
// dialogue box where the rest of her face would be.
TEST(SmallSheet, ANarrowPortraitsSheetShowsPartOfTheNurseAndTheGamePlaysOn) {
    const std::string data = copy_of_data();
    const std::string portraits = data + "/bmp/portraits.bmp";
    ASSERT_EQ(sh("/usr/bin/convert '" + portraits + "' -crop 130x39+0+0 +repage 'BMP3:" +
                 portraits + ".new' && mv '" + portraits + ".new' '" + portraits + "'"),
              0);
    headless_allegro();
    BITMAP* face =
        load_bmp((std::string(CHARLES_DATA_DIR) + "/bmp/portraits.bmp").c_str(), nullptr);
    BITMAP* box = load_bmp((std::string(CHARLES_DATA_DIR) + "/bmp/outline.bmp").c_str(), nullptr);
    BITMAP* narrow = load_bmp(portraits.c_str(), nullptr);
    ASSERT_TRUE(face && box && narrow);
    EXPECT_EQ(narrow->w, 130);
    auto px = [](BITMAP* b, int x, int y) {
        const int c = getpixel(b, x, y);
        return Shot::Px{getr32(c), getg32(c), getb32(c)};
    };
    const Shot::Px magenta{255, 0, 255};
    // Buffer cells of the portrait's place (3..32, 78..116) that show what
    // they should: the face's own pixel in its first 10 columns, the box's
    // beyond. Cells under see-through face pixels are not judged.
    auto judged = [&](const Shot& s, int& right) {
        int n = 0;
        right = 0;
        for (int y = 0; y < 39; ++y)
            for (int x = 0; x < 30; ++x) {
                Shot::Px want = x < 10 ? px(face, 120 + x, y) : px(box, 3 + x, 78 + y);
                if (want == magenta)
                    continue;
                ++n;
                right += s.cell(3 + x, 78 + y) == want;
            }
        return n;
    };
    GameSession game(data, "small-portraits");
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(watch_for(game, shows_caption, 20).w, 0) << game.errors();
    ASSERT_GT(press_until(game, "space", shows_title, SOON).w, 0) << game.errors();
    // Space let go for a tick or two, so that the title sees a fresh press.
    sleep_for(TWO_TICKS);
    const Shot chosen = press_until(
        game, "space", [](const Shot& s) { return !shows_title(s) || title_highlight(s) < 0; },
        SOON);
    ASSERT_GT(chosen.w, 0) << "Start was not taken; " << game.errors();
    const Shot talk = watch_for(
        game,
        [&](const Shot& s) {
            int right = 0;
            const int n = judged(s, right);
            return right >= n - 3; // a jittered pixel or two
        },
        40);
    ASSERT_GT(talk.w, 0) << "the Nurse's first line with part of her face; " << game.errors();
    ASSERT_GT(press_until(game, "Escape", shows_title, SOON).w, 0) << "back to the title";
    sleep_for(TWO_TICKS);
    leave_with_escape(game);
    EXPECT_EQ(game.wait_exit(20), 0) << game.errors();
    EXPECT_TRUE(game_lines(game.errors()).empty()) << game.errors();
    destroy_bitmap(face);
    destroy_bitmap(box);
    destroy_bitmap(narrow);
    sh("rm -rf '" + data + "'");
}

} // namespace
