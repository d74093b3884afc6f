// The game's icon for its window: the drawings of the installed icons
// (packaging/icons/), made from assets/art/icon.txt by assets/art/generate.py.
// Do not edit; run the generator.
#pragma once

#include <cstdint>

// 0xAARRGGBB of each letter of the drawings, from 'a' on.
constexpr uint32_t ICON_COLOURS[] = {
    0xFF000000, // black
    0xFF342008, // shadow
    0xFF684211, // dim
    0xFF9E671B, // mid
    0xFFD58C25, // amber
    0xFFFFCE78, // bright
    0xFFFF00FF, // mask
};

constexpr const char* ICON_16[16] = {
    "aaaaaaaaaaaaaaaa",
    "aaaaaeeeeeeaaaaa",
    "aaaaeeffeeeeaaaa",
    "aaaeeeeeeeeeeaaa",
    "aafeeeeeeeeeefaa",
    "aafffffeefffffaa",
    "adfeaefeefeaefda",
    "adefffeeeefffeda",
    "aaaeeeeddeeeeaaa",
    "aaaeffffffffeaaa",
    "aaaeecccccceeaaa",
    "aaaaeceeeeceaaaa",
    "aaaaaeeeeeeaaaaa",
    "aaaccccffccccaaa",
    "aacccccffcccccaa",
    "accccccffcccccca",
};

constexpr const char* ICON_32[32] = {
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "aaaaaaaaaaaabbbbbbbbaaaaaaaaaaaa",
    "aaaaaaaaaaeeeeeeeeeeeeaaaaaaaaaa",
    "aaaaaaaaaeeeeeeeeeeeeeeaaaaaaaaa",
    "aaaaaaaaeeffeeeeeeeeffeeaaaaaaaa",
    "aaaaaaaeeffeeeeeeeeeeffeeaaaaaaa",
    "aaaaaaaeeeeeeeeeeeeeeeeeeaaaaaaa",
    "aaaaaaaeeeeeeeeeeeeeeeeeeaaaaaaa",
    "aaaaaafedddddeeeeeedddddefaaaaaa",
    "aaaaaffeeeeeeeeeeeeeeeeeeffaaaaa",
    "aaaaaffeedddddeeeedddddeeffaaaaa",
    "aaaaafffffffeeeeeeeefffffffaaaaa",
    "aaaaddffccffffffffffffccffddaaaa",
    "aaaadefefaefeefeefeefeafefedaaaa",
    "aaaadefeceefeeeeeeeefeecefedaaaa",
    "aaaaadefffffeeddddeefffffedaaaaa",
    "aaaaaaeeeeeeedeeeedeeeeeeeaaaaaa",
    "aaaaaaeeeeeeddeeeeddeeeeeeaaaaaa",
    "aaaaaaeeeeeeeffeeffeeeeeeeaaaaaa",
    "aaaaaaeeeffffffffffffffeeeaaaaaa",
    "aaaaaaaeffffffffffffffffeaaaaaaa",
    "aaaaaaaeffecccccccccceffeaaaaaaa",
    "aaaaaaadefdceeeeeeeecdfedaaaaaaa",
    "aaaaaaaadeeeeeeeeeeeeeedaaaaaaaa",
    "aaaaaaaaaddeeeeeeeeeeddaaaaaaaaa",
    "aaaaaaaaaaadeeeeeeeedaaaaaaaaaaa",
    "aaaaaaaaaaaddddddddddaaaaaaaaaaa",
    "aaaaaaaaaccfffdeedfffccaaaaaaaaa",
    "aaaaaccccdcffffeeffffcdccccaaaaa",
    "aaaccccdddcdfffaafffdcdddccccaaa",
    "aacccdddddcdcffaaffcdcdddddcccaa",
    "aaccddddddcdccfaafccdcddddddccaa",
};
