// Where each key stands among the keys a report keeps in a vector, for sums
// by key over a million lines: open addressing over a power of two of slots,
// each the key's place + 1 (0: free), kept under half full. A slot is four
// bytes and the keys stay in their own vector in the order first met, so a
// look-up mostly costs one or two reads of memory (a node map costs several).
#pragma once

#include <QtGlobal>

#include <vector>

namespace stock {

// A step of a 64-bit hash over several values (hash(x) = mixHash(mixHash(0, a), b)...).
inline quint64 mixHash(quint64 h, quint64 v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 29);
}

// Hash: a function object giving the key's 64-bit hash (well mixed).
template <typename Key, typename Hash>
class PlaceIndex {
public:
    explicit PlaceIndex(size_t expected = 0) {
        size_t n = 1024;
        while (n < expected * 2)
            n <<= 1;
        slots_.assign(n, 0);
    }
    // Asks the memory for the key's first slot, then for the key that
    // stands there: a few keys' look-ups overlap instead of each waiting.
    void prefetchSlot(quint64 hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
    void prefetchKey(quint64 hash, const std::vector<Key> &keys) const {
        const quint32 s = slots_[hash & (slots_.size() - 1)];
        if (s != 0)
            __builtin_prefetch(&keys[s - 1]);
    }
    // The key's place (hash: Hash()(k)); a key not met yet is appended to keys.
    quint32 place(const Key &k, quint64 hash, std::vector<Key> &keys) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const quint32 s = slots_[i];
            if (s != 0) {
                if (keys[s - 1] == k)
                    return s - 1;
                continue;
            }
            keys.push_back(k);
            slots_[i] = quint32(keys.size());
            if (keys.size() * 2 > slots_.size())
                grow(keys);
            return quint32(keys.size() - 1);
        }
    }
    quint32 place(const Key &k, std::vector<Key> &keys) { return place(k, Hash()(k), keys); }
    // The key's place, or -1 when it was never met.
    qint64 find(const Key &k, const std::vector<Key> &keys) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash()(k) & mask;; i = (i + 1) & mask) {
            const quint32 s = slots_[i];
            if (s == 0)
                return -1;
            if (keys[s - 1] == k)
                return qint64(s) - 1;
        }
    }

private:
    void grow(const std::vector<Key> &keys) {
        slots_.assign(slots_.size() * 2, 0);
        const size_t mask = slots_.size() - 1;
        for (size_t p = 0; p < keys.size(); ++p) {
            size_t i = Hash()(keys[p]) & mask;
            while (slots_[i] != 0)
                i = (i + 1) & mask;
            slots_[i] = quint32(p + 1);
        }
    }
    std::vector<quint32> slots_;
};

}  // namespace stock
