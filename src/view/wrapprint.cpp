// Word-wrapped text for the dialogue box.
#include "view/view.h"

std::vector<WrapRow> wrap_rows(const std::string& text, int y, int width) {
    std::vector<WrapRow> rows;
    if (width <= 0) // nothing fits a row; a negative width would never end
        return rows;
    const std::string s = text + " "; // gives the last word a break after it
    const size_t len = s.size();
    size_t start = 0;
    int row_y = y;
    while (start < len) {
        size_t brk = 0; // a row's first character never ends it, so 0 means none found
        for (size_t i = start + 1; i <= start + static_cast<size_t>(width); ++i) {
            if (i == len || s[i] == '\n') {
                brk = i;
                break;
            }
            if (s[i] == ' ')
                brk = i;
        }
        if (brk != 0) {
            std::string row = s.substr(start, brk - start);
            rows.push_back({row, row_y, row != "\n"});
            start = brk + 1; // the space or newline at the break is dropped
        } else {
            rows.push_back({s.substr(start, width), row_y, true}); // a word too long for a row
            start += width;
        }
        row_y += 10;
    }
    return rows;
}

void wrapprint(const std::string& text, int x, int y, int width) {
    for (const WrapRow& row : wrap_rows(text, y, width))
        if (row.printed)
            textout_ex(buffer, font, row.text.c_str(), x, row.y, amber, -1);
}
