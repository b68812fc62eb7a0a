#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Router.hpp"

namespace qb::server {

// A thread of its own for database work, fed by a bounded queue, so that a database that waits (a
// lock held by another process, a slow disk) holds up only the requests that need it, never the
// server's thread and with it the files, the configuration and every other client. Past its
// capacity a job is refused at once; a job that waited longer than maxWait is told so instead of
// run, since its client has waited long enough and the queue behind it must move.
class StorageQueue {
public:
    using Job = std::function<void(bool inTime)>;

    StorageQueue(std::size_t capacity, std::chrono::milliseconds maxWait);
    // Jobs still queued are called with inTime false; the one running is finished first.
    ~StorageQueue();
    StorageQueue(const StorageQueue&) = delete;
    StorageQueue& operator=(const StorageQueue&) = delete;

    // False, without calling it, when the queue is full.
    bool post(Job job);

private:
    struct Entry {
        Job job;
        std::chrono::steady_clock::time_point queued;
    };
    void work();

    std::size_t capacity_;
    std::chrono::milliseconds maxWait_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Entry> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

// The way a route does its database work on a queue: the handler runs on the queue's thread with a
// copy of the request. A full queue, or a job that waited too long, answers 503 with Retry-After.
DeferredHandler onQueue(std::shared_ptr<StorageQueue> queue, Handler handler);

}  // namespace qb::server
