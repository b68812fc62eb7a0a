// Binary to decimal: integers digit by digit, doubles by Grisu2 (Loitsch, "Printing floating-point
// numbers quickly and accurately with integers", 2010). Grisu2 finds digits that read back to the
// same double, nearly always the shortest such, using 64-bit arithmetic and a table of powers of ten.
// The layout rules are those of the game's stored texts: plain digits with ".0" up to 15 integer
// digits, plain fractions down to 0.0001, and d.ddde+XX outside that.
#include <cmath>
#include <cstring>

#include "platform/JsonNumber.hpp"

namespace qb::json_number {
namespace {

// A number f * 2^e with a 64-bit f.
struct Fp {
    uint64_t f;
    int e;
};

Fp minus(Fp x, Fp y) { return {x.f - y.f, x.e}; }

// The upper 64 bits of the 128-bit product, rounded.
Fp times(Fp x, Fp y) {
    const uint64_t a = x.f >> 32, b = x.f & 0xFFFFFFFFu, c = y.f >> 32, d = y.f & 0xFFFFFFFFu;
    const uint64_t ac = a * c, bc = b * c, ad = a * d, bd = b * d;
    uint64_t mid = (bd >> 32) + (ad & 0xFFFFFFFFu) + (bc & 0xFFFFFFFFu);
    mid += uint64_t{1} << 31;
    return {ac + (ad >> 32) + (bc >> 32) + (mid >> 32), x.e + y.e + 64};
}

Fp normalized(Fp x) {
    while (!(x.f >> 63)) x.f <<= 1, --x.e;
    return x;
}

// 10^k for k = -300, -292, ..., 324: significand f (rounded, top bit set) and binary exponent e.
constexpr int kFirstPower = -300, kPowerStep = 8;
constexpr uint64_t kPowerSignificand[] = {
        0xAB70FE17C79AC6CA, 0xFF77B1FCBEBCDC4F, 0xBE5691EF416BD60C, 0x8DD01FAD907FFC3C, 0xD3515C2831559A83,
        0x9D71AC8FADA6C9B5, 0xEA9C227723EE8BCB, 0xAECC49914078536D, 0x823C12795DB6CE57, 0xC21094364DFB5637,
        0x9096EA6F3848984F, 0xD77485CB25823AC7, 0xA086CFCD97BF97F4, 0xEF340A98172AACE5, 0xB23867FB2A35B28E,
        0x84C8D4DFD2C63F3B, 0xC5DD44271AD3CDBA, 0x936B9FCEBB25C996, 0xDBAC6C247D62A584, 0xA3AB66580D5FDAF6,
        0xF3E2F893DEC3F126, 0xB5B5ADA8AAFF80B8, 0x87625F056C7C4A8B, 0xC9BCFF6034C13053, 0x964E858C91BA2655,
        0xDFF9772470297EBD, 0xA6DFBD9FB8E5B88F, 0xF8A95FCF88747D94, 0xB94470938FA89BCF, 0x8A08F0F8BF0F156B,
        0xCDB02555653131B6, 0x993FE2C6D07B7FAC, 0xE45C10C42A2B3B06, 0xAA242499697392D3, 0xFD87B5F28300CA0E,
        0xBCE5086492111AEB, 0x8CBCCC096F5088CC, 0xD1B71758E219652C, 0x9C40000000000000, 0xE8D4A51000000000,
        0xAD78EBC5AC620000, 0x813F3978F8940984, 0xC097CE7BC90715B3, 0x8F7E32CE7BEA5C70, 0xD5D238A4ABE98068,
        0x9F4F2726179A2245, 0xED63A231D4C4FB27, 0xB0DE65388CC8ADA8, 0x83C7088E1AAB65DB, 0xC45D1DF942711D9A,
        0x924D692CA61BE758, 0xDA01EE641A708DEA, 0xA26DA3999AEF774A, 0xF209787BB47D6B85, 0xB454E4A179DD1877,
        0x865B86925B9BC5C2, 0xC83553C5C8965D3D, 0x952AB45CFA97A0B3, 0xDE469FBD99A05FE3, 0xA59BC234DB398C25,
        0xF6C69A72A3989F5C, 0xB7DCBF5354E9BECE, 0x88FCF317F22241E2, 0xCC20CE9BD35C78A5, 0x98165AF37B2153DF,
        0xE2A0B5DC971F303A, 0xA8D9D1535CE3B396, 0xFB9B7CD9A4A7443C, 0xBB764C4CA7A44410, 0x8BAB8EEFB6409C1A,
        0xD01FEF10A657842C, 0x9B10A4E5E9913129, 0xE7109BFBA19C0C9D, 0xAC2820D9623BF429, 0x80444B5E7AA7CF85,
        0xBF21E44003ACDD2D, 0x8E679C2F5E44FF8F, 0xD433179D9C8CB841, 0x9E19DB92B4E31BA9,
};
constexpr int16_t kPowerExponent[] = {
        -1060, -1034, -1007, -980, -954, -927, -901, -874, -847, -821, -794, -768, -741, -715, -688, -661,
        -635,  -608,  -582,  -555, -529, -502, -475, -449, -422, -396, -369, -343, -316, -289, -263, -236,
        -210,  -183,  -157,  -130, -103, -77,  -50,  -24,  3,    30,   56,   83,   109,  136,  162,  189,
        216,   242,   269,   295,  322,  348,  375,  402,  428,  455,  481,  508,  534,  561,  588,  614,
        641,   667,   694,   720,  747,  774,  800,  827,  853,  880,  907,  933,  960,  986,  1013,
};
// The scaled value's binary exponent is kept in [kAlpha, kGamma] so its integer part fits 32 bits.
constexpr int kAlpha = -60;

int largestPow10(uint32_t n, uint32_t& pow10) {
    int k = 10;
    pow10 = 1000000000;
    while (k > 1 && n < pow10) --k, pow10 /= 10;
    return k;
}

// Steps the last digit down while that brings the digits nearer to w and keeps them inside the range.
void roundWeed(char* buf, int len, uint64_t dist, uint64_t delta, uint64_t rest, uint64_t tenK) {
    while (rest < dist && delta - rest >= tenK && (rest + tenK < dist || dist - rest > rest + tenK - dist)) {
        --buf[len - 1];
        rest += tenK;
    }
}

// Digits of a number in (low, high), as close to w as the range allows; value = digits * 10^exp.
void digitsBetween(char* buf, int& len, int& exp, Fp low, Fp w, Fp high) {
    uint64_t delta = minus(high, low).f, dist = minus(high, w).f;
    const int shift = -high.e;
    const uint64_t one = uint64_t{1} << shift;
    auto p1 = static_cast<uint32_t>(high.f >> shift);
    uint64_t p2 = high.f & (one - 1);
    uint32_t pow10 = 0;
    int n = largestPow10(p1, pow10);
    while (n > 0) {
        buf[len++] = static_cast<char>('0' + p1 / pow10);
        p1 %= pow10;
        --n;
        const uint64_t rest = (uint64_t{p1} << shift) + p2;
        if (rest <= delta) {
            exp += n;
            roundWeed(buf, len, dist, delta, rest, uint64_t{pow10} << shift);
            return;
        }
        pow10 /= 10;
    }
    int m = 0;
    for (;;) {
        p2 *= 10;
        buf[len++] = static_cast<char>('0' + (p2 >> shift));
        p2 &= one - 1;
        ++m;
        delta *= 10;
        dist *= 10;
        if (p2 <= delta) break;
    }
    exp -= m;
    roundWeed(buf, len, dist, delta, p2, one);
}

// Shortest digits of a positive finite x: x ~ buf[0..len) * 10^exp.
void grisu2(double x, char* buf, int& len, int& exp) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>(bits >> 52);
    const Fp v = biased == 0 ? Fp{fraction, -1074} : Fp{fraction | (uint64_t{1} << 52), biased - 1075};
    // The boundaries halfway to the neighbouring doubles; the lower one is nearer at a power of two.
    const Fp high = normalized({2 * v.f + 1, v.e - 1});
    Fp low = fraction == 0 && biased > 1 ? Fp{4 * v.f - 1, v.e - 2} : Fp{2 * v.f - 1, v.e - 1};
    low = {low.f << (low.e - high.e), high.e};

    const int f = kAlpha - high.e - 1;
    const int k = (f * 78913) / (1 << 18) + (f > 0);  // ceil(f * log10(2))
    const int index = (-kFirstPower + k + kPowerStep - 1) / kPowerStep;
    const Fp c{kPowerSignificand[index], kPowerExponent[index]};
    const Fp w = times(normalized(v), c), wLow = times(low, c), wHigh = times(high, c);
    len = 0;
    exp = -(kFirstPower + index * kPowerStep);
    // One unit in from each end: the products may be off by one.
    digitsBetween(buf, len, exp, {wLow.f + 1, wLow.e}, w, {wHigh.f - 1, wHigh.e});
}

void appendExponent(int e, std::string& out) {
    out += e < 0 ? '-' : '+';
    if (e < 0) e = -e;
    if (e >= 100) out += static_cast<char>('0' + e / 100), e %= 100;
    out += static_cast<char>('0' + e / 10);
    out += static_cast<char>('0' + e % 10);
}

}  // namespace

void writeUnsigned(uint64_t n, std::string& out) {
    char buf[20];
    int len = 0;
    do buf[len++] = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0);
    while (len > 0) out += buf[--len];
}

void writeInteger(int64_t n, std::string& out) {
    if (n < 0) out += '-';
    writeUnsigned(n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n), out);
}

void writeDouble(double x, std::string& out) {
    if (std::signbit(x)) out += '-', x = -x;
    if (x == 0) {
        out += "0.0";
        return;
    }
    char digits[20];
    int k = 0, exp = 0;
    grisu2(x, digits, k, exp);
    const int n = k + exp;  // the decimal point's place after the first digit
    const std::string_view d(digits, static_cast<size_t>(k));
    if (k <= n && n <= 15) {
        out.append(d).append(static_cast<size_t>(n - k), '0').append(".0");
    } else if (0 < n && n <= 15) {
        out.append(d.substr(0, static_cast<size_t>(n))).append(".").append(d.substr(static_cast<size_t>(n)));
    } else if (-4 < n && n <= 0) {
        out.append("0.").append(static_cast<size_t>(-n), '0').append(d);
    } else {
        out += d[0];
        if (k > 1) out.append(".").append(d.substr(1));
        out += 'e';
        appendExponent(n - 1, out);
    }
}

}  // namespace qb::json_number
