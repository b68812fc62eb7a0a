// Decimal to binary floating point, rounded to nearest with ties to even. Short numbers with a small
// exponent take the exact double arithmetic path; every other one is computed exactly: the decimal's
// significant digits D and exponent E give value = N / M * 2^B with big integers N and M, and long
// division yields exactly the bits the format keeps plus a rounding bit and a sticky bit.
#include <cstring>

#include "platform/Assert.hpp"
#include "platform/JsonNumber.hpp"

namespace qb::json_number {
namespace {

// A binary interchange format: significand bits (with the hidden one) and the exponent range.
struct Format {
    int bits;
    int minExp;
    int maxExp;
};
constexpr Format kDouble{53, -1022, 1023};
constexpr Format kFloat{24, -126, 127};

// Every significant digit past this many only decides rounding: a value halfway between two doubles
// has at most 767 significant digits, so the rest can be folded into one nonzero "sticky" digit.
constexpr size_t kMaxDigits = 800;

// An unsigned integer, 32-bit words with the least significant first; large enough for the cases
// below (an 801-digit D against 5^1125 at most, about 2700 bits).
class Big {
public:
    void mulAdd(uint32_t m, uint32_t add) {
        uint64_t carry = add;
        for (int i = 0; i < n_; ++i) {
            const uint64_t t = uint64_t{w_[i]} * m + carry;
            w_[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) push(static_cast<uint32_t>(carry));
    }
    void mulPow5(int64_t k) {
        for (; k >= 13; k -= 13) mulAdd(1220703125, 0);  // 5^13, the largest power of five in a word
        uint32_t rest = 1;
        for (; k > 0; --k) rest *= 5;
        mulAdd(rest, 0);
    }
    void shiftLeft(int bits) {
        if (n_ == 0) return;
        const int words = bits / 32, b = bits % 32;
        QB_ASSERT(n_ + words + 1 <= kWords && "a decimal the reader's bounds should have refused");
        if (b) {
            push(0);
            for (int i = n_ - 1; i > 0; --i) w_[i] = (w_[i] << b) | (w_[i - 1] >> (32 - b));
            w_[0] <<= b;
            trim();
        }
        if (words) {
            std::memmove(w_ + words, w_, sizeof(uint32_t) * static_cast<size_t>(n_));
            std::memset(w_, 0, sizeof(uint32_t) * static_cast<size_t>(words));
            n_ += words;
        }
    }
    /// *this -= b, for b <= *this.
    void subtract(const Big& b) {
        int64_t borrow = 0;
        for (int i = 0; i < n_; ++i) {
            const int64_t t = int64_t{w_[i]} - (i < b.n_ ? b.w_[i] : 0) - borrow;
            borrow = t < 0;
            w_[i] = static_cast<uint32_t>(t + (borrow << 32));
        }
        trim();
    }
    int bitLength() const { return n_ == 0 ? 0 : (n_ - 1) * 32 + 32 - __builtin_clz(w_[n_ - 1]); }
    bool isZero() const { return n_ == 0; }
    friend int compare(const Big& a, const Big& b) {
        if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
        for (int i = a.n_ - 1; i >= 0; --i)
            if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
        return 0;
    }

private:
    static constexpr int kWords = 100;
    void push(uint32_t word) {
        QB_ASSERT(n_ < kWords && "a decimal the reader's bounds should have refused");
        w_[n_++] = word;
    }
    void trim() {
        while (n_ > 0 && w_[n_ - 1] == 0) --n_;
    }
    uint32_t w_[kWords];
    int n_ = 0;
};

struct Decimal {
    bool negative = false;
    std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
    int64_t point = 0;   // value = 0.digits * 10^point
};

std::optional<Decimal> scan(std::string_view text) {
    Decimal d;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') d.negative = true, ++i;
    bool anyDigit = false, afterPoint = false, sticky = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        anyDigit = true;
        if (d.digits.empty() && c == '0') {
            if (afterPoint) --d.point;
            continue;
        }
        if (!afterPoint) ++d.point;
        if (d.digits.size() < kMaxDigits)
            d.digits.push_back(c);
        else
            sticky = sticky || c != '0';
    }
    if (!anyDigit) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool minus = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (i == text.size()) return std::nullopt;
        int64_t e = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (e < 100000000) e = e * 10 + (text[i] - '0');  // far past any range: stays huge
        d.point += minus ? -e : e;
    }
    if (i != text.size()) return std::nullopt;
    // The sticky digit stands for what lies past the kept digits, so it goes after all of them:
    // dropping the kept trailing zeros first would move it up (0.1, 800 zeros and 1 would read 0.11).
    if (sticky)
        d.digits.push_back('1');
    else
        while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// The format's raw bits for the nonzero decimal; nothing on overflow.
std::optional<uint64_t> roundToFormat(const Decimal& d, Format f) {
    // 0.digits * 10^point lies in [10^(point-1), 10^point).
    const int maxDecimal = f.bits == 53 ? 309 : 39, minDecimal = f.bits == 53 ? -324 : -46;
    if (d.point > maxDecimal) return std::nullopt;
    if (d.point <= minDecimal) return 0;
    const int64_t e = d.point - static_cast<int64_t>(d.digits.size());  // value = D * 10^e
    Big num, den;
    den.mulAdd(1, 1);
    for (size_t i = 0; i < d.digits.size(); i += 9) {
        uint32_t chunk = 0, scale = 1;
        for (size_t j = i; j < d.digits.size() && j < i + 9; ++j) {
            chunk = chunk * 10 + static_cast<uint32_t>(d.digits[j] - '0');
            scale *= 10;
        }
        num.mulAdd(scale, chunk);
    }
    if (e >= 0)
        num.mulPow5(e);
    else
        den.mulPow5(-e);
    // Scale one side so that num / den lies in [1, 2); value = num / den * 2^exp.
    int64_t exp = e + num.bitLength() - den.bitLength();
    if (num.bitLength() > den.bitLength())
        den.shiftLeft(num.bitLength() - den.bitLength());
    else
        num.shiftLeft(den.bitLength() - num.bitLength());
    if (compare(num, den) < 0) num.shiftLeft(1), --exp;
    if (exp > f.maxExp) return std::nullopt;
    // Below the normal range the format keeps fewer bits; none left means the value is under half
    // the smallest one.
    const int64_t keep = exp >= f.minExp ? f.bits : f.bits - (f.minExp - exp);
    if (keep < 0) return 0;
    uint64_t q = 0;
    for (int64_t i = 0; i <= keep; ++i) {
        const bool bit = compare(num, den) >= 0;
        if (bit) num.subtract(den);
        q = q << 1 | bit;
        num.shiftLeft(1);
    }
    uint64_t mantissa = q >> 1;
    if ((q & 1) && (!num.isZero() || (mantissa & 1))) ++mantissa;
    // A carry out of the top bit moves into the exponent field by itself.
    const uint64_t raw = keep == f.bits ? (uint64_t(exp - f.minExp) << (f.bits - 1)) + mantissa : mantissa;
    if (raw >= uint64_t(2 * f.maxExp + 1) << (f.bits - 1)) return std::nullopt;
    return raw;
}

}  // namespace

std::optional<double> readDouble(std::string_view text) {
    std::optional<Decimal> d = scan(text);
    if (!d) return std::nullopt;
    double x = 0;
    const int64_t e = d->point - static_cast<int64_t>(d->digits.size());
    if (d->digits.empty()) {
        x = 0;
    } else if (d->digits.size() <= 15 && e >= -22 && e <= 22) {
        // D < 10^15 and 10^|e| are exact doubles, so one correctly rounded operation is the answer.
        double digits = 0, scale = 1;
        for (char c : d->digits) digits = digits * 10 + (c - '0');
        for (int64_t i = 0; i < (e < 0 ? -e : e); ++i) scale *= 10;
        x = e < 0 ? digits / scale : digits * scale;
    } else {
        std::optional<uint64_t> raw = roundToFormat(*d, kDouble);
        if (!raw) return std::nullopt;
        std::memcpy(&x, &*raw, sizeof x);
    }
    return d->negative ? -x : x;
}

std::optional<float> readFloat(std::string_view text) {
    std::optional<Decimal> d = scan(text);
    if (!d) return std::nullopt;
    float x = 0;
    if (!d->digits.empty()) {
        std::optional<uint64_t> raw = roundToFormat(*d, kFloat);
        if (!raw) return std::nullopt;
        const auto bits = static_cast<uint32_t>(*raw);
        std::memcpy(&x, &bits, sizeof x);
    }
    return d->negative ? -x : x;
}

}  // namespace qb::json_number
