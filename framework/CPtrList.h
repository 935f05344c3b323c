#pragma once
// A doubly linked list of pointers walked with POSITION values, as the callers' framework has it:
//     for (POSITION pos = list.GetHeadPosition(); pos; ) { void* item = list.GetNext(pos); ... }
// Head and tail access on an empty list and a null POSITION raise the invalid-argument error. The list
// does not own what its pointers point at.
#include "CException.h"

#include <cstddef>

struct __POSITION;
typedef __POSITION* POSITION;

class CPtrList {
public:
    CPtrList() = default;
    ~CPtrList() { RemoveAll(); }
    CPtrList(const CPtrList&) = delete;
    CPtrList& operator=(const CPtrList&) = delete;

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    void* GetHead() const;
    void* GetTail() const;
    POSITION AddHead(void* item);
    POSITION AddTail(void* item);
    void* RemoveHead();
    void* RemoveTail();
    void RemoveAll();

    POSITION GetHeadPosition() const { return ToPosition(m_head); }
    POSITION GetTailPosition() const { return ToPosition(m_tail); }
    // Return the item at `pos` and move `pos` on (null after the last).
    void* GetNext(POSITION& pos) const;
    void* GetPrev(POSITION& pos) const;
    void* GetAt(POSITION pos) const;
    void SetAt(POSITION pos, void* item);
    void RemoveAt(POSITION pos);
    POSITION InsertBefore(POSITION pos, void* item);
    POSITION InsertAfter(POSITION pos, void* item);
    // The first position holding `item` after `startAfter` (or from the head), null when none.
    POSITION Find(void* item, POSITION startAfter = nullptr) const;
    // The position of the 0-based index, null when out of range.
    POSITION FindIndex(INT_PTR index) const;

private:
    struct Node {
        Node* prev;
        Node* next;
        void* item;
    };
    static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* ToNode(POSITION pos);

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};
