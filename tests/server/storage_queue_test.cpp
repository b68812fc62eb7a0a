/*
 * Holds the worker with a first job that waits on a shared future, so each test decides when the
 * jobs behind it may move. Promises carry thread ids and statuses back out of the jobs, which
 * keeps the checks free of sleeps. The first test posts jobs directly; the second goes through
 * onQueue and sees the queue as HTTP answers.
 */
#include <gtest/gtest.h>

#include <future>

#include "StorageQueue.hpp"

namespace qb::server {
namespace {

using namespace std::chrono_literals;

TEST(StorageQueue, RunsJobsInOrderOffTheCallersThreadAndRefusesPastItsCapacity) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::thread::id> ranOn;
    std::vector<int> order;
    std::mutex orderMutex;
    std::promise<void> done;
    {
        StorageQueue queue(2, 60s);
        // The first job blocks the thread, like a write waiting on a lock another process holds.
        ASSERT_TRUE(queue.post([&](bool) {
            ranOn.set_value(std::this_thread::get_id());
            released.wait();
        }));
        // Getting the id also means the first job has left the waiting line, so the two posts
        // below fill both places.
        EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
        for (int i = 1; i <= 2; ++i)
            EXPECT_TRUE(queue.post([&, i](bool inTime) {
                std::lock_guard<std::mutex> lock(orderMutex);
                // The sign records lateness: a late job 2 would appear as -2, so the one
                // comparison at the end checks both order and timing.
                order.push_back(inTime ? i : -i);
                if (i == 2) done.set_value();
            }));
        EXPECT_FALSE(queue.post([](bool) { ADD_FAILURE() << "a refused job never runs"; }));
        release.set_value();
        done.get_future().wait();
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(StorageQueue, AJobThatWaitedTooLongIsToldSoAndAFullQueueAnswers503) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    auto queue = std::make_shared<StorageQueue>(1, 0ms);
    ASSERT_TRUE(queue->post([&](bool) {
        started.set_value();
        released.wait();
    }));
    started.get_future().wait();
    Request request;
    request.method = "POST";
    DeferredHandler handler = onQueue(queue, [](const Request&) { return Response::text(201, "stored"); });
    std::promise<int> late, refused;
    handler(request, [&](Response response) { late.set_value(response.status); });     // queued
    handler(request, [&](Response response) { refused.set_value(response.status); });  // no room
    // This answer has to come while the worker is still blocked, since release is set afterwards.
    EXPECT_EQ(refused.get_future().get(), 503);
    release.set_value();
    EXPECT_EQ(late.get_future().get(), 503) << "it waited longer than the 0 ms allowed";
}

}  // namespace
}  // namespace qb::server
