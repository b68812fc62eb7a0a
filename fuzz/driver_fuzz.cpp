// The driver's command handler on arbitrary lines: every line gets exactly one answer, a JSON object
// on one line, whatever came before it. The harness keeps each input to a few seconds of game time
// (long runs are the soak's job, not a fault).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

namespace {

constexpr int kMaxLines = 64;
constexpr int64_t kMaxFrames = 240;

bool tooLong(const std::string& line) {
    const nlohmann::json cmd = nlohmann::json::parse(line, nullptr, false);
    if (!cmd.is_object()) return false;
    auto n = cmd.find("n");
    if (n != cmd.end() && n->is_number() && !(n->get<double>() <= kMaxFrames)) return true;
    auto t = cmd.find("t");
    if (t != cmd.end() && t->is_number() && !(t->get<double>() <= 4)) return true;
    auto dt = cmd.find("dt");
    return dt != cmd.end() && dt->is_number() && !(dt->get<double>() >= 0.01);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    qb::headless::Driver driver;
    for (int lines = 0; !rest.empty() && lines < kMaxLines && !driver.quitRequested(); ++lines) {
        const size_t end = rest.find('\n');
        const std::string line(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (tooLong(line)) continue;

        const std::string answer = driver.handle(line);
        QB_FUZZ_CHECK(answer.find('\n') == std::string::npos, "an answer spans lines");
        const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
        QB_FUZZ_CHECK(parsed.is_object(), "an answer is not a JSON object");
        auto ok = parsed.find("ok");
        if (ok != parsed.end() && *ok == false)
            QB_FUZZ_CHECK(parsed.contains("error") && parsed["error"].is_string(),
                          "a refusal without a reason");
        else
            QB_FUZZ_CHECK(ok != parsed.end() || parsed.contains("scene"), "neither an answer nor a snapshot");
    }
    return 0;
}
