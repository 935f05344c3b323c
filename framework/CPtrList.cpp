/*
 * Keeps each item in its own heap node, linked both ways, and updates head, tail and count
 * together on insertion and removal. A POSITION is the node's address under another type: it
 * survives changes to other nodes but dangles once its own node is removed.
 */
#include "CPtrList.h"

CPtrList::Node* CPtrList::ToNode(POSITION pos)
{
    if (!pos)
        AfxThrowInvalidArgException();
    return reinterpret_cast<Node*>(pos);
}

void* CPtrList::GetHead() const
{
    if (!m_head)
        AfxThrowInvalidArgException();
    return m_head->item;
}

void* CPtrList::GetTail() const
{
    if (!m_tail)
        AfxThrowInvalidArgException();
    return m_tail->item;
}

POSITION CPtrList::AddHead(void* item)
{
    // An empty list has no node to insert before; AddTail sets both ends.
    if (!m_head)
        return AddTail(item);
    return InsertBefore(ToPosition(m_head), item);
}

POSITION CPtrList::AddTail(void* item)
{
    Node* node = new Node{m_tail, nullptr, item};
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
    return ToPosition(node);
}

void* CPtrList::RemoveHead()
{
    // Raises the error on an empty list, and reads the item before its node is freed.
    void* item = GetHead();
    RemoveAt(ToPosition(m_head));
    return item;
}

void* CPtrList::RemoveTail()
{
    void* item = GetTail();
    RemoveAt(ToPosition(m_tail));
    return item;
}

void CPtrList::RemoveAll()
{
    while (m_head) {
        // Must be read before the node is deleted.
        Node* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_tail = nullptr;
    m_count = 0;
}

void* CPtrList::GetNext(POSITION& pos) const
{
    Node* node = ToNode(pos);
    // The caller's position has already moved on, so the returned item's node may be removed
    // during a walk through a saved copy of the old position.
    pos = ToPosition(node->next);
    return node->item;
}

void* CPtrList::GetPrev(POSITION& pos) const
{
    Node* node = ToNode(pos);
    pos = ToPosition(node->prev);
    return node->item;
}

void* CPtrList::GetAt(POSITION pos) const
{
    return ToNode(pos)->item;
}

void CPtrList::SetAt(POSITION pos, void* item)
{
    ToNode(pos)->item = item;
}

void CPtrList::RemoveAt(POSITION pos)
{
    // Where a neighbour is missing the node is at that end, so m_head or m_tail takes the new
    // link.
    Node* node = ToNode(pos);
    (node->prev ? node->prev->next : m_head) = node->next;
    (node->next ? node->next->prev : m_tail) = node->prev;
    delete node;
    --m_count;
}

POSITION CPtrList::InsertBefore(POSITION pos, void* item)
{
    // A null position means the head here and the tail in InsertAfter, so neither raises the
    // error.
    if (!pos)
        return AddHead(item);
    Node* at = ToNode(pos);
    Node* node = new Node{at->prev, at, item};
    (at->prev ? at->prev->next : m_head) = node;
    at->prev = node;
    ++m_count;
    return ToPosition(node);
}

POSITION CPtrList::InsertAfter(POSITION pos, void* item)
{
    if (!pos)
        return AddTail(item);
    Node* at = ToNode(pos);
    Node* node = new Node{at, at->next, item};
    (at->next ? at->next->prev : m_tail) = node;
    at->next = node;
    ++m_count;
    return ToPosition(node);
}

POSITION CPtrList::Find(void* item, POSITION startAfter) const
{
    // Passing the last result as `startAfter` steps through duplicates of one item.
    for (Node* node = startAfter ? ToNode(startAfter)->next : m_head; node; node = node->next) {
        if (node->item == item)
            return ToPosition(node);
    }
    return nullptr;
}

POSITION CPtrList::FindIndex(INT_PTR index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    Node* node = m_head;
    while (index-- > 0)
        node = node->next;
    return ToPosition(node);
}
