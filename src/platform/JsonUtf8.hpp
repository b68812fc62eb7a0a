#pragma once
// UTF-8 well-formedness, shared by the JSON reader (which refuses bad text) and writer (which
// replaces it): no overlong forms, no surrogates, nothing above U+10FFFF.
#include <cstddef>

namespace qb::json_utf8 {

/// The length of the well-formed character that starts `s` (n > 0 bytes long), or minus the length of
/// its longest start that could have begun one (at least 1): the bytes one U+FFFD stands for.
inline int sequence(const char* s, size_t n) {
    const auto c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return 1;
    int len = 0;
    unsigned lo = 0x80, hi = 0xBF;  // the second byte's range; later ones are always 80..BF
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;  // overlong
        if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;  // overlong
        if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        if (static_cast<size_t>(k) >= n) return -k;
        const auto b = static_cast<unsigned char>(s[k]);
        if (b < lo || b > hi) return -k;
        lo = 0x80;
        hi = 0xBF;
    }
    return len;
}

}  // namespace qb::json_utf8
