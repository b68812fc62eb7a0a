#pragma once

#include <utility>
#include <vector>

namespace qb::web {

// What the page is still to answer, by the id the request was sent with. Only a few are pending at a
// time, so a vector searched in turn does what std::map did here, without a red-black tree's code in
// the wasm for every value type. Nothing iterates it in key order.
template <typename V>
class IdMap {
public:
    using Entry = std::pair<int, V>;
    using iterator = typename std::vector<Entry>::iterator;

    V& operator[](int id) {
        if (iterator it = find(id); it != end()) return it->second;
        return items_.emplace_back(id, V{}).second;
    }
    iterator find(int id) {
        iterator it = items_.begin();
        while (it != items_.end() && it->first != id) ++it;
        return it;
    }
    iterator end() { return items_.end(); }
    void erase(iterator it) { items_.erase(it); }
    void erase(int id) {
        if (iterator it = find(id); it != end()) erase(it);
    }

private:
    std::vector<Entry> items_;
};

}  // namespace qb::web
