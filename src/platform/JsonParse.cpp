// Reading JSON text (RFC 8259, strictly: no comments, no trailing commas, no bare words, no lone
// surrogate escapes, UTF-8 only; a leading byte order mark is skipped). Numbers without a fraction or
// exponent stay integers while they fit 64 bits (negative ones signed, others unsigned); a number too
// large for a double is refused. In an object with a repeated key the last value wins, at the first
// key's place.
#include <algorithm>

#include "platform/HeapSort.hpp"
#include "platform/Json.hpp"
#include "platform/JsonNumber.hpp"
#include "platform/JsonUtf8.hpp"

namespace qb {

// A recursive-descent reader: value() looks at one character and hands over to the method for that
// kind, and array() and object() call value() again for their contents. All share the cursor i_,
// which only moves forward and never passes the end of s_. A failure sets error through fail() and
// returns false straight up the chain. Neither field is reset, so one parser reads one document.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : s_(text) {}

    // On failure out may hold a half-read value; parse() drops it.
    bool document(Json& out) {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        if (!value(out, 0)) return false;
        skipSpace();
        return i_ == s_.size() || fail("unexpected text after the value");
    }

    std::string error;

private:
    // Deeper than any document of the game; the reader recurses once per level.
    static constexpr int kMaxDepth = 256;

    bool fail(const char* what) {
        size_t line = 1, column = 1;
        for (size_t k = 0; k < i_ && k < s_.size(); ++k) {
            column = s_[k] == '\n' ? 1 : column + 1;
            line += s_[k] == '\n';
        }
        error = "JSON parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                ": " + (i_ >= s_.size() ? std::string("unexpected end of input; ") : std::string()) + what;
        return false;
    }
    void skipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Skips white space even when c does not follow, and sets no error: the caller decides whether
    // a missing c is one.
    bool next(char c) {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    // Compares only the word's own length, so "truex" passes here and the leftover x is refused by
    // whoever reads on after the value.
    bool word(std::string_view w, Json v, Json& out) {
        if (s_.substr(i_, w.size()) != w) return fail("expected a value");
        i_ += w.size();
        out = std::move(v);
        return true;
    }

    // depth counts the containers already open around this value: 256 nested arrays are read and
    // the 257th is refused, while a plain value at that depth is still accepted.
    bool value(Json& out, int depth) {
        skipSpace();
        if (i_ >= s_.size()) return fail("expected a value");
        const char c = s_[i_];
        if (c == '{' || c == '[') {
            if (depth >= kMaxDepth) return fail("nested too deep");
            ++i_;
            return c == '{' ? object(out, depth + 1) : array(out, depth + 1);
        }
        if (c == '"') {
            std::string text;
            if (!string(text)) return false;
            out = Json(std::move(text));
            return true;
        }
        if (c == 't') return word("true", true, out);
        if (c == 'f') return word("false", false, out);
        if (c == 'n') return word("null", nullptr, out);
        if (c == '-' || (c >= '0' && c <= '9')) return number(out);
        return fail("expected a value");
    }

    bool array(Json& out, int depth) {
        out = Json::array();
        if (next(']')) return true;
        do {
            // The element is added first and read in place. A comma leads back here, so "[1,]"
            // fails inside value(), which finds ']' where a value must start.
            out.v_.a->emplace_back();
            if (!value(out.v_.a->back(), depth)) return false;
        } while (next(','));
        return next(']') || fail("expected ',' or ']'");
    }

    bool object(Json& out, int depth) {
        out = Json::object();
        // Stays valid through the loop, as the nested calls write into a member's value and not
        // into out.
        std::vector<Json::Member>& members = *out.v_.o;
        if (next('}')) return true;
        do {
            skipSpace();
            if (i_ >= s_.size() || s_[i_] != '"') return fail("expected a member name");
            members.emplace_back();
            if (!string(members.back().first)) return false;
            if (!next(':')) return fail("expected ':'");
            if (!value(members.back().second, depth)) return false;
        } while (next(','));
        if (!next('}')) return fail("expected ',' or '}'");
        // Repeats are kept until the object is closed, then merged in one pass.
        mergeRepeatedKeys(members);
        return true;
    }

    // Sorted by name (then place) so that a long object costs n log n, not n^2.
    static void mergeRepeatedKeys(std::vector<Json::Member>& members) {
        if (members.size() < 2) return;
        std::vector<uint32_t> order(members.size());
        for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
        // Heap sort is not stable; comparing places on equal names is what keeps repeats in text
        // order, so the last of a run is the last one written.
        heapSort(order, [&](uint32_t a, uint32_t b) {
            return members[a].first != members[b].first ? members[a].first < members[b].first : a < b;
        });
        std::vector<bool> dropped(members.size());
        bool any = false;
        for (size_t k = 0; k + 1 < order.size(); ++k) {
            // order[k] to order[last] share one name. For {"a":1,"b":2,"a":3} order is 0, 2, 1:
            // member 0 takes the value 3, member 2 is dropped, and the result is a:3, b:2.
            size_t last = k;
            while (last + 1 < order.size() && members[order[last + 1]].first == members[order[k]].first)
                ++last;
            if (last == k) continue;
            members[order[k]].second = std::move(members[order[last]].second);
            for (size_t d = k + 1; d <= last; ++d) dropped[order[d]] = true;
            any = true;
            // The loop's own increment then steps to the next name.
            k = last;
        }
        if (!any) return;
        size_t kept = 0;
        for (size_t k = 0; k < members.size(); ++k) {
            if (dropped[k]) continue;
            // Closes the gaps without changing the order; the test avoids moving a member onto
            // itself, which could lose its contents.
            if (kept != k) members[kept] = std::move(members[k]);
            ++kept;
        }
        members.resize(kept);
    }

    // Four hex digits as 0 to 0xFFFF, or -1 with the cursor unmoved and no error set. "00e9" gives
    // 14 * 16 + 9 = 233.
    int hex4() {
        if (s_.size() - i_ < 4) return -1;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_ + k];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return -1;
            v = v * 16 + d;
        }
        i_ += 4;
        return v;
    }

    // The first byte carries the top bits and each later one six more: 0xE9 becomes 0xC0 | 3 and
    // 0x80 | 0x29, the bytes C3 A9. Surrogates are not checked here; escape() has to rule them
    // out.
    static void appendUtf8(uint32_t cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool escape(std::string& out) {
        if (i_ >= s_.size()) return fail("expected an escape");
        const char c = s_[i_++];
        // Parallel lists: the character at k in from stands for the one at k in to.
        const char* from = "\"\\/bfnrt";
        const char* to = "\"\\/\b\f\n\r\t";
        for (int k = 0; from[k]; ++k)
            if (c == from[k]) return out += to[k], true;
        if (c != 'u') return fail("invalid escape");
        int cp = hex4();
        if (cp < 0) return fail("\\u needs four hex digits");
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("a low surrogate without a high one");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (s_.substr(i_, 2) != "\\u") return fail("a high surrogate without a low one");
            i_ += 2;
            const int low = hex4();
            // Also catches bad hex digits, since hex4()'s -1 is below 0xDC00.
            if (low < 0xDC00 || low > 0xDFFF) return fail("a high surrogate without a low one");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(static_cast<uint32_t>(cp), out);
        return true;
    }

    // Needs the cursor on the opening quote and an empty out, since it only appends.
    bool string(std::string& out) {
        ++i_;  // the opening quote
        for (;;) {
            if (i_ >= s_.size()) return fail("unterminated string");
            // Unsigned, or bytes from 0x80 up could be negative and be taken for control
            // characters.
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') return ++i_, true;
            if (c < 0x20) return fail("control character in a string");
            if (c == '\\') {
                ++i_;
                if (!escape(out)) return false;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++i_;
            } else {
                const int n = json_utf8::sequence(s_.data() + i_, s_.size() - i_);
                if (n < 0) return fail("invalid UTF-8 in a string");
                out.append(s_.substr(i_, static_cast<size_t>(n)));
                i_ += static_cast<size_t>(n);
            }
        }
    }

    // False when there was no digit; the message is left to the caller.
    bool digits() {
        const size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        return i_ > start;
    }

    bool number(Json& out) {
        const size_t start = i_;
        const bool negative = s_[i_] == '-';
        if (negative) ++i_;
        // Nothing more is read after a leading zero, so "012" ends at the 1, which the caller then
        // refuses.
        if (i_ < s_.size() && s_[i_] == '0')
            ++i_;
        else if (!digits())
            return fail("invalid number");
        bool integral = true;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            if (!digits()) return fail("invalid number: digits must follow '.'");
            integral = false;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return fail("invalid number: digits must follow the exponent");
            integral = false;
        }
        const std::string_view token = s_.substr(start, i_ - start);
        if (integral) {
            // Exactly, while the magnitude fits 64 bits (and 2^63 for a negative number).
            uint64_t n = 0;
            bool fits = true;
            for (char c : token.substr(negative ? 1 : 0)) {
                const auto d = static_cast<uint64_t>(c - '0');
                // True exactly when n * 10 + d still fits: after 1844674407370955161 a 5 is
                // accepted and a 6 is not. Once false it stays false, and the wrapped n goes
                // unused.
                fits = fits && n <= (UINT64_MAX - d) / 10;
                n = n * 10 + d;
            }
            if (fits && !negative) return out = Json(n), true;
            // Negated while unsigned, so that 2^63 becomes the lowest int64_t without signed
            // overflow. "-0" gives the integer 0.
            if (fits && n <= uint64_t{1} << 63) return out = Json(static_cast<int64_t>(0 - n)), true;
        }
        // Reached by fractions, exponents and integers that did not fit.
        const std::optional<double> d = json_number::readDouble(token);
        if (!d) return fail("number too large");
        out = Json(*d);
        return true;
    }

    // Only a view: the caller's text must outlive the parser.
    std::string_view s_;
    size_t i_ = 0;
};

// On success error is left as it was, so callers should test the result for Discarded and not the
// string.
Json Json::parse(std::string_view text, std::string* error) {
    Json out;
    JsonParser parser(text);
    if (parser.document(out)) return out;
    if (error) *error = std::move(parser.error);
    return Json(Type::Discarded);
}

}  // namespace qb
