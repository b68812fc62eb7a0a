#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace qb {

// An in-place sort by a strict total order in n log n steps, reached through callbacks on element
// indices: the web build carries one sorting body for every caller instead of std::sort's five per
// element type. Not stable, so it is only for orders where no two elements are equal.
struct SortOps {
    bool (*less)(void* data, size_t a, size_t b);
    void (*swap)(void* data, size_t a, size_t b);
    void* data;
};
void heapSort(size_t count, const SortOps& ops);

template <typename T, typename Less>
void heapSort(std::vector<T>& items, Less less) {
    struct Ctx {
        std::vector<T>& items;
        Less& less;
    } ctx{items, less};
    heapSort(items.size(), SortOps{[](void* d, size_t a, size_t b) {
                                       auto& c = *static_cast<Ctx*>(d);
                                       return c.less(c.items[a], c.items[b]);
                                   },
                                   [](void* d, size_t a, size_t b) {
                                       auto& c = *static_cast<Ctx*>(d);
                                       std::swap(c.items[a], c.items[b]);
                                   },
                                   &ctx});
}

}  // namespace qb
