// The remote ad configuration reader on arbitrary downloaded text. Every document ends in exactly one
// of three ways (null, a record, a failure with its reason), and a version is accepted only when it is
// numbers separated by single dots, equal to itself and ordered the other way round when swapped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.hpp"
#include "services/AdConfig.hpp"

namespace {

bool dottedNumbers(const std::string& s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '.' && s[i + 1] == '.') return false;
        if (s[i] != '.' && (s[i] < '0' || s[i] > '9')) return false;
    }
    return true;
}

void checkVersion(const std::string& text) {
    const std::optional<quibrant::Version> v = quibrant::parseVersion(text);
    QB_FUZZ_CHECK(v.has_value() == dottedNumbers(text), "a version accepted or refused against its form");
    if (!v) return;
    QB_FUZZ_CHECK(quibrant::compareVersions(*v, *v) == 0, "a version differs from itself");
    const quibrant::Version newer{{"1"}};
    const int c = quibrant::compareVersions(*v, newer);
    QB_FUZZ_CHECK((c > 0) == (quibrant::compareVersions(newer, *v) < 0), "a compare not reversed by a swap");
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
