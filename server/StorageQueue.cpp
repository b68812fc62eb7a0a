/*
 * Runs blocking jobs one at a time, in order of arrival, on a single worker thread, and adapts a
 * plain handler to run there. post() and the worker share jobs_ and stopping_ under mutex_, with
 * wake_ announcing changes. A job is called once whether it runs, comes too late or is left over
 * at shutdown, so its client gets one answer.
 */
#include "StorageQueue.hpp"

#include <exception>

#include "JsonApi.hpp"

namespace qb::server {

StorageQueue::StorageQueue(std::size_t capacity, std::chrono::milliseconds maxWait)
    : capacity_(capacity), maxWait_(maxWait), thread_([this] { work(); }) {}

StorageQueue::~StorageQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // The worker has ended, so no lock is needed; leftovers are called on the destroying thread.
    for (Entry& entry : jobs_) entry.job(false);
}

bool StorageQueue::post(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || jobs_.size() >= capacity_) return false;
        jobs_.push_back({std::move(job), std::chrono::steady_clock::now()});
    }
    wake_.notify_one();
    return true;
}

void StorageQueue::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Entry entry = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked while the job runs, so post() does not wait for a database call.
        lock.unlock();
        entry.job(std::chrono::steady_clock::now() - entry.queued <= maxWait_);
        entry.job = nullptr;  // whatever the job holds goes before the lock is taken again
        lock.lock();
    }
}

namespace {

Response busy() {
    Response response = jsonError(503, "the database is busy; try again shortly");
    response.set("Retry-After", "1");
    return response;
}

}  // namespace

DeferredHandler onQueue(std::shared_ptr<StorageQueue> queue, Handler handler) {
    return [queue, handler = std::move(handler)](const Request& request, Reply reply) {
        auto shared = std::make_shared<const Request>(request);
        // Shared because a std::function must be copyable, and because the refusal below still
        // needs the reply after post() has dropped the job.
        auto answer = std::make_shared<Reply>(std::move(reply));
        bool queued = queue->post([handler, shared, answer](bool inTime) {
            if (!inTime) return (*answer)(busy());
            Response response;
            try {
                response = handler(*shared);
            } catch (const std::exception&) {
                response = jsonError(500, "Internal Server Error");
            }
            (*answer)(std::move(response));
        });
        if (!queued) (*answer)(busy());
    };
}

}  // namespace qb::server
