// A list of object pointers walked with positions, as the document's object
// and tracker lists are: a position is either null or names one node, and
// GetNext / GetPrev return the object at the position and move it on
// (becoming null past the tail or the head).
#pragma once

#include <cstddef>
#include <iterator>
#include <list>

template <class T>
class PtrList {
public:
    using List = std::list<T*>;

    class Position {
    public:
        Position() = default;
        explicit operator bool() const { return m_valid; }
        friend bool operator==(const Position& a, const Position& b)
        {
            return a.m_valid == b.m_valid && (!a.m_valid || a.m_it == b.m_it);
        }

    private:
        friend class PtrList;
        Position(typename List::iterator it) : m_it(it), m_valid(true) {}
        typename List::iterator m_it{};
        bool m_valid = false;
    };

    bool IsEmpty() const { return m_list.empty(); }
    size_t GetCount() const { return m_list.size(); }

    Position GetHeadPosition() { return m_list.empty() ? Position() : Position(m_list.begin()); }
    Position GetTailPosition() { return m_list.empty() ? Position() : Position(std::prev(m_list.end())); }
    T* GetHead() const { return m_list.empty() ? nullptr : m_list.front(); }
    T* GetTail() const { return m_list.empty() ? nullptr : m_list.back(); }

    // The object at pos; pos moves towards the tail.
    T* GetNext(Position& pos)
    {
        T* item = *pos.m_it;
        auto next = std::next(pos.m_it);
        pos = next == m_list.end() ? Position() : Position(next);
        return item;
    }
    // The object at pos; pos moves towards the head.
    T* GetPrev(Position& pos)
    {
        T* item = *pos.m_it;
        pos = pos.m_it == m_list.begin() ? Position() : Position(std::prev(pos.m_it));
        return item;
    }
    T* GetAt(Position pos) const { return *pos.m_it; }

    Position Find(const T* item)
    {
        for (auto it = m_list.begin(); it != m_list.end(); ++it)
            if (*it == item)
                return Position(it);
        return Position();
    }

    Position AddHead(T* item)
    {
        m_list.push_front(item);
        return Position(m_list.begin());
    }
    Position AddTail(T* item)
    {
        m_list.push_back(item);
        return Position(std::prev(m_list.end()));
    }
    // Removes the node (not the object).
    void RemoveAt(Position pos) { m_list.erase(pos.m_it); }
    T* RemoveHead()
    {
        T* item = m_list.front();
        m_list.pop_front();
        return item;
    }
    T* RemoveTail()
    {
        T* item = m_list.back();
        m_list.pop_back();
        return item;
    }
    void RemoveAll() { m_list.clear(); }
    // Moves the node at pos to the tail, keeping every other node's order.
    void MoveToTail(Position pos) { m_list.splice(m_list.end(), m_list, pos.m_it); }
    void MoveToHead(Position pos) { m_list.splice(m_list.begin(), m_list, pos.m_it); }

    // Range access, head to tail.
    typename List::iterator begin() { return m_list.begin(); }
    typename List::iterator end() { return m_list.end(); }
    typename List::const_iterator begin() const { return m_list.begin(); }
    typename List::const_iterator end() const { return m_list.end(); }
    List& Items() { return m_list; }
    const List& Items() const { return m_list; }

private:
    List m_list;
};
