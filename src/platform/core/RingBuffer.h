#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace Engine {

// The newest items up to a capacity, oldest first. Once full, a new item overwrites the oldest in
// place, so a full buffer takes writes without allocating. The capacity is given with each write
// and may change between writes (a smaller one drops the oldest items).
template <class T>
class RingBuffer {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const RingBuffer* buffer, std::size_t index) : m_Buffer(buffer), m_Index(index) {}
        reference operator*() const { return (*m_Buffer)[m_Index]; }
        pointer operator->() const { return &(*m_Buffer)[m_Index]; }
        const_iterator& operator++() {
            ++m_Index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_Index;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_Index == b.m_Index; }

    private:
        const RingBuffer* m_Buffer = nullptr;
        std::size_t m_Index = 0;
    };

    std::size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    const T& operator[](std::size_t i) const { return m_Items[(m_Head + i) % m_Items.size()]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[m_Items.size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_Items.size()); }

    void clear() {
        m_Items.clear();
        m_Head = 0;
    }

    // Storage for `capacity` items made now, so the writes that follow do not allocate.
    void Reserve(std::size_t capacity) { m_Items.reserve(capacity); }

    void Push(const T& item, std::size_t capacity) {
        if (capacity == 0) return;
        if (m_Items.size() != capacity && m_Head != 0) {
            std::rotate(m_Items.begin(), m_Items.begin() + static_cast<std::ptrdiff_t>(m_Head), m_Items.end());
            m_Head = 0;
        }
        if (m_Items.size() > capacity) {
            m_Items.erase(m_Items.begin(), m_Items.begin() + static_cast<std::ptrdiff_t>(m_Items.size() - capacity));
        }
        if (m_Items.size() < capacity) {
            m_Items.push_back(item);
            return;
        }
        m_Items[m_Head] = item;
        if (++m_Head == capacity) m_Head = 0;
    }

private:
    std::vector<T> m_Items;
    std::size_t m_Head = 0;  // index of the oldest item once the buffer has wrapped
};

}  // namespace Engine
