#pragma once
// Decimal numbers in and out without the C library's strtod and printf family: those pull their long
// double arithmetic into the web build. Reading rounds to the nearest value (ties to even) as strtod
// and strtof do; writing gives the short form that reads back to the same double.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qb::json_number {

/// The double nearest to `text`: an optional '-', digits with at most one '.', and an optional
/// exponent ('e' or 'E', a sign, digits); at least one digit before the exponent. Nothing when the
/// text is not such a number or its value is beyond the largest finite double.
std::optional<double> readDouble(std::string_view text);
/// The same rounded once, straight to the nearest float.
std::optional<float> readFloat(std::string_view text);

void writeInteger(int64_t n, std::string& out);
void writeUnsigned(uint64_t n, std::string& out);
/// Appends a finite `x` as the digits that read back to exactly `x`: 12.0, 0.1, 1e+21, -0.0, 1e-05.
void writeDouble(double x, std::string& out);

}  // namespace qb::json_number
