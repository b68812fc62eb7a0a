#include "platform/HeapSort.hpp"

namespace qb {
namespace {

// Moves element root down the heap of the first end elements until both children are not greater.
void siftDown(size_t root, size_t end, const SortOps& ops) {
    for (size_t child; (child = 2 * root + 1) < end; root = child) {
        if (child + 1 < end && ops.less(ops.data, child, child + 1)) ++child;
        if (!ops.less(ops.data, root, child)) return;
        ops.swap(ops.data, root, child);
    }
}

}  // namespace

void heapSort(size_t count, const SortOps& ops) {
    for (size_t i = count / 2; i-- > 0;) siftDown(i, count, ops);
    for (size_t end = count; end-- > 1;) {
        ops.swap(ops.data, 0, end);
        siftDown(0, end, ops);
    }
}

}  // namespace qb
