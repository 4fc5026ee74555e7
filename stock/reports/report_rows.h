// A report's rows kept in blocks (see ReportRows); sums kept per key
// (KeyedSums).
#pragma once

#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace stock {

// A report's rows in blocks of a fixed size: hundreds of thousands of rows
// are never copied while the list grows.
template <class Row>
class ReportRows {
public:
    static constexpr size_t kBlock = 4096;

    class const_iterator {
    public:
        const_iterator(const ReportRows *rows, size_t i) : rows_(rows), i_(i) {}
        const Row &operator*() const { return (*rows_)[i_]; }
        const Row *operator->() const { return &(*rows_)[i_]; }
        const_iterator &operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator &o) const { return i_ != o.i_; }

    private:
        const ReportRows *rows_;
        size_t i_;
    };

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Row &operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    Row &operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const Row &at(size_t i) const {
        if (i >= size_)
            throw std::out_of_range("ReportRows::at");
        return (*this)[i];
    }
    Row &back() { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    void push_back(Row row) {
        if (size_ % kBlock == 0)
            blocks_.push_back(std::make_unique<Row[]>(kBlock));
        (*this)[size_++] = std::move(row);
    }
    void clear() {
        blocks_.clear();
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<Row[]>> blocks_;
    size_t size_ = 0;
};

// The finishing mix of MurmurHash3: every bit of the value reaches the
// high bits (by which KeyedSums finds its slot).
inline quint64 MixBits(quint64 h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Sums kept per key for hundreds of thousands of lines: each key's entry
// found in an open table (no allocation a key), the entries in blocks in
// the order first met. Key: equality and `quint64 hash() const`.
template <class Key, class Value>
class KeyedSums {
public:
    struct Entry {
        Key key;
        Value value;
    };

    // The key's entry; *added tells a new one (its value default made).
    Entry &at(const Key &key, bool *added) {
        if ((entries_.size() + 1) * 2 > slots_.size())
            grow();
        for (size_t i = slot(key);; i = (i + 1) & (slots_.size() - 1)) {
            const quint32 s = slots_[i];
            if (s == 0) {
                entries_.push_back(Entry{key, Value{}});
                slots_[i] = quint32(entries_.size());
                *added = true;
                return entries_.back();
            }
            if (entries_[s - 1].key == key) {
                *added = false;
                return entries_[s - 1];
            }
        }
    }
    const ReportRows<Entry> &entries() const { return entries_; }

private:
    size_t slot(const Key &key) const { return size_t(key.hash() >> (64 - bits_)); }
    void grow() {
        bits_ = slots_.empty() ? 12 : bits_ + 1;
        slots_.assign(size_t(1) << bits_, 0);
        const size_t mask = slots_.size() - 1;
        for (size_t n = 0; n < entries_.size(); ++n) {
            size_t i = slot(entries_[n].key);
            while (slots_[i] != 0)
                i = (i + 1) & mask;
            slots_[i] = quint32(n + 1);
        }
    }

    ReportRows<Entry> entries_;
    std::vector<quint32> slots_;
    int bits_ = 0;
};

}  // namespace stock
