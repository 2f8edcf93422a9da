// The doubly linked list behind CPtrList, CStringList and CObList. Every
// element is its own node, so a POSITION stays valid while other elements are
// inserted or removed; only removing that element ends it. A null POSITION
// where an element is required throws std::invalid_argument, as does taking
// the head or tail of an empty list.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <stdexcept>

template <class T>
class CListBase : public CObject {
public:
    using ArgType = const T&;

    // The block size of the class library's lists is accepted and not needed.
    explicit CListBase(int blockSize = 10) { (void)blockSize; }
    CListBase(const CListBase&) = delete;
    CListBase& operator=(const CListBase&) = delete;
    ~CListBase() { RemoveAll(); }

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    T& GetHead() { return NonEmpty(m_head)->value; }
    const T& GetHead() const { return NonEmpty(m_head)->value; }
    T& GetTail() { return NonEmpty(m_tail)->value; }
    const T& GetTail() const { return NonEmpty(m_tail)->value; }

    POSITION AddHead(ArgType v) { return Link(new Node{v}, nullptr, m_head); }
    POSITION AddTail(ArgType v) { return Link(new Node{v}, m_tail, nullptr); }
    // Adds copies of another list's elements (the other list may be this one).
    void AddHead(const CListBase* other)
    {
        if (!other)
            return;
        const int n = other->m_count;
        Node* p = other->m_tail;
        for (int i = 0; i < n; ++i, p = p->prev)
            AddHead(p->value);
    }
    void AddTail(const CListBase* other)
    {
        if (!other)
            return;
        const int n = other->m_count;
        Node* p = other->m_head;
        for (int i = 0; i < n; ++i, p = p->next)
            AddTail(p->value);
    }

    T RemoveHead()
    {
        Node* n = NonEmpty(m_head);
        T v = std::move(n->value);
        Unlink(n);
        return v;
    }
    T RemoveTail()
    {
        Node* n = NonEmpty(m_tail);
        T v = std::move(n->value);
        Unlink(n);
        return v;
    }
    void RemoveAll()
    {
        while (m_head)
            Unlink(m_head);
    }

    POSITION GetHeadPosition() const { return m_head; }
    POSITION GetTailPosition() const { return m_tail; }
    // The element at pos; pos moves to the next (previous) one, null past the end.
    T& GetNext(POSITION& pos)
    {
        Node* n = At(pos);
        pos = n->next;
        return n->value;
    }
    const T& GetNext(POSITION& pos) const
    {
        Node* n = At(pos);
        pos = n->next;
        return n->value;
    }
    T& GetPrev(POSITION& pos)
    {
        Node* n = At(pos);
        pos = n->prev;
        return n->value;
    }
    const T& GetPrev(POSITION& pos) const
    {
        Node* n = At(pos);
        pos = n->prev;
        return n->value;
    }
    T& GetAt(POSITION pos) { return At(pos)->value; }
    const T& GetAt(POSITION pos) const { return At(pos)->value; }
    void SetAt(POSITION pos, ArgType v) { At(pos)->value = v; }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION pos, ArgType v)
    {
        if (!pos)
            return AddHead(v);
        Node* at = At(pos);
        return Link(new Node{v}, at->prev, at);
    }
    POSITION InsertAfter(POSITION pos, ArgType v)
    {
        if (!pos)
            return AddTail(v);
        Node* at = At(pos);
        return Link(new Node{v}, at, at->next);
    }
    void RemoveAt(POSITION pos) { Unlink(At(pos)); }
    // The head element moves to the tail of `to` with its node: nothing is
    // freed or made, and its position stays valid (now in `to`).
    POSITION MoveHeadTo(CListBase& to)
    {
        Node* n = NonEmpty(m_head);
        Detach(n);
        return to.Link(n, to.m_tail, nullptr);
    }

    // The first element equal to v after `after` (from the head when null).
    POSITION Find(ArgType v, POSITION after = nullptr) const
    {
        for (Node* n = after ? At(after)->next : m_head; n; n = n->next)
            if (n->value == v)
                return n;
        return nullptr;
    }
    // The position of the element with index i counted from the head, or null.
    POSITION FindIndex(int i) const
    {
        if (i < 0 || i >= m_count)
            return nullptr;
        Node* n = m_head;
        while (i-- > 0)
            n = n->next;
        return n;
    }

private:
    struct Node : __POSITION {
        explicit Node(ArgType v) : value(v) {}
        T value;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    static Node* At(POSITION pos)
    {
        if (!pos)
            throw std::invalid_argument("null list position");
        return static_cast<Node*>(pos);
    }
    static Node* NonEmpty(Node* n)
    {
        if (!n)
            throw std::invalid_argument("empty list");
        return n;
    }
    Node* Link(Node* n, Node* prev, Node* next)
    {
        n->prev = prev;
        n->next = next;
        (prev ? prev->next : m_head) = n;
        (next ? next->prev : m_tail) = n;
        ++m_count;
        return n;
    }
    void Detach(Node* n)
    {
        (n->prev ? n->prev->next : m_head) = n->next;
        (n->next ? n->next->prev : m_tail) = n->prev;
        --m_count;
    }
    void Unlink(Node* n)
    {
        Detach(n);
        delete n;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};
