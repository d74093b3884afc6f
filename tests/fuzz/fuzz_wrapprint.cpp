// wrapprint on any text at any width from 0 to 40: the rows it makes keep the
// wrapping rules, and nothing is drawn outside the rows those rules allow.
// Built as a libFuzzer target with clang in the sanitizer build, and linked
// with a seeded random driver everywhere else.
//
// Input: the first byte picks the width (modulo 41), the rest is the text.
#include "headless.h"
#include "view/view.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int X = 8, Y = 8;         // where the text starts, inside a margin
constexpr size_t MAX_TEXT = 256;    // longer texts only cost time
constexpr int MAX_WIDTH = 40;

[[noreturn]] void fault(const std::string& text, int width, const std::string& what) {
    fprintf(stderr, "wrapprint fault at width %d: %s\ntext (%zu bytes):", width, what.c_str(),
            text.size());
    for (unsigned char c : text)
        fprintf(stderr, " %02x", c);
    fprintf(stderr, "\n");
    abort();
}

bool is_break(char c) { return c == ' ' || c == '\n'; }

// The rows must cut "text + space" into pieces of at most `width` characters,
// each piece followed either by one dropped space or newline, or (for a word
// too long for a row) by nothing; only a row of one newline goes unprinted.
void check_rows(const std::string& text, int width, const std::vector<WrapRow>& rows) {
    if (width == 0) {
        if (!rows.empty())
            fault(text, width, "rows at width 0");
        return;
    }
    const std::string s = text + " ";
    size_t pos = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        const WrapRow& row = rows[k];
        if (row.y != Y + 10 * static_cast<int>(k))
            fault(text, width, "row " + std::to_string(k) + " not 10 pixels below the last");
        if (row.text.empty() || row.text.size() > static_cast<size_t>(width))
            fault(text, width, "row " + std::to_string(k) + " of " + std::to_string(row.text.size()) +
                                   " characters");
        if (s.compare(pos, row.text.size(), row.text) != 0)
            fault(text, width, "row " + std::to_string(k) + " is not the text that follows");
        pos += row.text.size();
        const bool at_end = pos == s.size();
        const bool hard = !at_end && !is_break(s[pos]);
        if (hard && (row.text.size() != static_cast<size_t>(width) ||
                     std::any_of(row.text.begin() + 1, row.text.end(), is_break)))
            fault(text, width, "row " + std::to_string(k) + " broken inside a word that fits");
        // A row that ends at a break is left blank when it is one newline; a
        // word cut at the row's width is printed whatever it holds.
        if (row.printed != (hard || row.text != "\n"))
            fault(text, width, "row " + std::to_string(k) + " printed wrongly");
        if (at_end) {
            if (k + 1 != rows.size())
                fault(text, width, "rows after the end of the text");
            return;
        }
        if (!hard)
            ++pos; // the break character is dropped
    }
    if (pos < s.size())
        fault(text, width, "text left over after the last row");
}

void check_drawing(const std::string& text, int width, const std::vector<WrapRow>& rows) {
    // The whole area the rules could use, with a margin all round.
    const int w = X + 8 * std::max(width, 1) + 16;
    const int h = Y + 10 * (static_cast<int>(rows.size()) + 1) + 16;
    BITMAP* page = create_bitmap(w, h);
    if (!page)
        abort();
    clear_to_color(page, black);
    BITMAP* const saved = buffer;
    buffer = page;
    wrapprint(text, X, Y, width);
    buffer = saved;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const int c = getpixel(page, px, py);
            if (c == black)
                continue;
            if (c != amber)
                fault(text, width, "ink not amber at (" + std::to_string(px) + "," + std::to_string(py) + ")");
            const int k = (py - Y) / 10;
            const bool allowed = py >= Y && k < static_cast<int>(rows.size()) && (py - Y) % 10 < 8 &&
                                 rows[static_cast<size_t>(k)].printed && px >= X &&
                                 px < X + 8 * static_cast<int>(rows[static_cast<size_t>(k)].text.size());
            if (!allowed)
                fault(text, width, "ink outside the rows at (" + std::to_string(px) + "," +
                                       std::to_string(py) + ")");
        }
    destroy_bitmap(page);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (headless_allegro(), true);
    (void)ready;
    if (size == 0)
        return 0;
    const int width = data[0] % (MAX_WIDTH + 1);
    const std::string text(reinterpret_cast<const char*>(data + 1), std::min(size - 1, MAX_TEXT));
    const std::vector<WrapRow> rows = wrap_rows(text, Y, width);
    check_rows(text, width, rows);
    check_drawing(text, width, rows);
    return 0;
}
