// Word-wrapped text for the dialogue box.
#include "view/view.h"

void wrapprint(const char* text, int x, int y, int width) {
    if (width == 0)
        return;
    textout_ex(buffer, font, text, x, y, amber, -1);
}
