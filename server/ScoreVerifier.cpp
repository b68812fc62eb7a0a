/*
 * Runs each replay under a mutex, on one Replayer created with the verifier and kept for its
 * lifetime.
 */
#include "ScoreVerifier.hpp"

namespace qb::server {

ScoreVerifier::ScoreVerifier() : replayer_(std::make_unique<headless::Replayer>()) {}
ScoreVerifier::~ScoreVerifier() = default;

headless::ReplayResult ScoreVerifier::verify(const quibrant::GameRecord& record) {
    std::lock_guard<std::mutex> lock(mutex_);
    return replayer_->replay(record);
}

}  // namespace qb::server
