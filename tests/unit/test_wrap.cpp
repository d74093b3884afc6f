// Wrapped text: texts and widths to the rows that reach the buffer. Each case
// is checked twice: the rows the wrapping produces, and the pixels wrapprint
// leaves in the buffer against the expected rows drawn with textout_ex.
#include "headless.h"
#include "view/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    std::string text;
    // A row with printed false still takes up its 10 pixels of height but draws nothing.
    bool printed = true;
};
const Row blank_newline = {"\n", false}; // takes its 10 pixels, prints nothing

struct WrapCase {
    const char* name;
    std::string text;
    // Width counts characters: 14 letters fill a row of width 14 exactly. x and y are where the
    // first row starts.
    int width, x, y;
    std::vector<Row> rows;
};

// The row that ends the text gains an added space. Width 0 or less yields no rows at all.
const WrapCase wrap_cases[] = {
    {"empty text: one invisible row", "", 14, 40, 78, {{" "}}},
    {"short text ends with the added space", "Hi", 14, 40, 78, {{"Hi "}}},
    {"a word of exactly the width fills one row",
     "abcdefghijklmn",
     14,
     40,
     78,
     {{"abcdefghijklmn"}}},
    {"one character too many goes on alone",
     "abcdefghijklmno",
     14,
     40,
     78,
     {{"abcdefghijklmn"}, {"o "}}},
    {"a long word ending the text breaks inside",
     "Yes. Thank-you-kindly.",
     14,
     40,
     78,
     {{"Yes."}, {"Thank-you-kind"}, {"ly. "}}},
    {"only the first of two spaces is dropped",
     "abcdefghijklmn  xyz",
     14,
     40,
     78,
     {{"abcdefghijklmn"}, {" xyz "}}},
    {"a space that begins the text is printed", " hello", 14, 40, 78, {{" hello "}}},
    {"a later space within reach wins",
     "aaaa bbbb cccc dddd",
     9,
     0,
     0,
     {{"aaaa bbbb"}, {"cccc dddd"}}},
    {"a newline always breaks", "one\ntwo", 14, 5, 3, {{"one"}, {"two "}}},
    {"three newlines leave one blank row",
     "one\n\n\ntwo",
     14,
     40,
     78,
     {{"one"}, blank_newline, {"two "}}},
    {"a newline right after a break goes to the font",
     "one\n\ntwo",
     14,
     40,
     78,
     {{"one"}, {"\ntwo "}}},
    {"width 1: a character per row", "ab c", 1, 40, 78, {{"a"}, {"b"}, {"c"}}},
    {"width 0 prints nothing", "any text at all", 0, 40, 78, {}},
    {"a negative width prints nothing", "a b c", -1, 40, 78, {}},
    {"a line of the dialogue box",
     "Hi, Charles. I am Moira and I will look after you.",
     14,
     40,
     78,
     {{"Hi, Charles. I"}, {"am Moira and I"}, {"will look"}, {"after you. "}}},
    {"a fifth row is clipped at the buffer's foot",
     "Hi, Charles. I am Moira and I will be looking after you.",
     14,
     40,
     78,
     {{"Hi, Charles. I"}, {"am Moira and I"}, {"will be"}, {"looking after"}, {"you. "}}},
};

class Wrap : public ::testing::Test {
protected:
    // makecol is called only after headless_allegro has set up Allegro.
    void SetUp() override {
        headless_allegro();
        // Grey differs from both black and amber. Any background change made by wrapprint
        // therefore shows up as a differing pixel.
        grey = makecol(90, 90, 90);
        want = create_bitmap(BUFFER_W, BUFFER_H);
    }
    void TearDown() override { destroy_bitmap(want); }
    int grey = 0;
    BITMAP* want = nullptr;
};

TEST_F(Wrap, RowsFollowTheBreakRules) {
    for (const WrapCase& c : wrap_cases) {
        // Each row's y must be the start plus 10 × its index. For example, the third row of a case
        // starting at 78 is at 98.
        const std::vector<WrapRow> rows = wrap_rows(c.text, c.y, c.width);
        ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].text, c.rows[r].text) << c.name << ", row " << r;
            EXPECT_EQ(rows[r].printed, c.rows[r].printed) << c.name << ", row " << r;
            EXPECT_EQ(rows[r].y, c.y + 10 * static_cast<int>(r)) << c.name << ", row " << r;
        }
    }
}

TEST_F(Wrap, BufferShowsTheRowsInAmberOverWhateverWasThere) {
    for (const WrapCase& c : wrap_cases) {
        // Both bitmaps start grey, and expected rows are drawn with a transparent background. So
        // wrapprint must add only the text's amber ink and leave every other pixel as it was.
        clear_to_color(buffer, grey);
        wrapprint(c.text, c.x, c.y, c.width);
        clear_to_color(want, grey);
        for (size_t r = 0; r < c.rows.size(); ++r)
            if (c.rows[r].printed)
                textout_ex(want, font, c.rows[r].text.c_str(), c.x, c.y + 10 * static_cast<int>(r),
                           amber, -1);
        int differing = 0;
        for (int y = 0; y < BUFFER_H; ++y)
            for (int x = 0; x < BUFFER_W; ++x)
                differing += getpixel(want, x, y) != getpixel(buffer, x, y);
        EXPECT_EQ(differing, 0) << c.name;
    }
}

} // namespace
