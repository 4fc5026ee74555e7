// A report's rows kept in blocks (see ReportRows).
#pragma once

#include <cstddef>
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

}  // namespace stock
