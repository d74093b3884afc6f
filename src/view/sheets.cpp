// The bitmap sheets and their loading.
#include "view/view.h"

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
    {&bmp_outline, &bmp_s_outline},         {&bmp_portraits, &bmp_s_portraits},
    {&bmp_rooms, &bmp_s_rooms},             {&bmp_spritesheet, &bmp_s_spritesheet},
    {&bmp_title, &bmp_s_title},             {&bmp_visitors, &bmp_s_visitors},
};

const char* load_sheets() {
    for (const Sheet& sheet : sheets) {
        *sheet.bitmap = load_bmp(*sheet.file, nullptr);
        if (!*sheet.bitmap)
            return *sheet.file;
    }
    return nullptr;
}
