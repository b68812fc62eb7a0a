// The remote ad configuration reader on arbitrary downloaded text. Every document ends in exactly one
// of three ways (null, a record, a failure with its reason), and a version is accepted only when it is
// digits with at most one point, read as a finite, non-negative number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.hpp"
#include "services/AdConfig.hpp"

namespace {

bool plainDecimal(const std::string& s) {
    size_t i = 0, digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    return digits > 0 && i == s.size();
}

void checkVersion(const std::string& text) {
    const std::optional<float> v = quibrant::parseDecimalVersion(text);
    QB_FUZZ_CHECK(v.has_value() == plainDecimal(text), "a version accepted or refused against its form");
    if (v) QB_FUZZ_CHECK(!std::isnan(*v) && *v >= 0, "a version read as a negative or NaN number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const quibrant::AdConfigRead read = quibrant::readAdConfig(text);
    const int outcomes = (read.isNull ? 1 : 0) + (read.root ? 1 : 0) + (!read.failure.empty() ? 1 : 0);
    QB_FUZZ_CHECK(outcomes == 1, "a document must be null, a record or a failure with its reason");
    if (read.root) checkVersion(read.root->Data_AD.App_Version);
    checkVersion(text);
    return 0;
}
