#pragma once
// A growable array with bounds-checked access: an index outside 0..GetUpperBound() raises the
// framework's invalid-argument error (a programming error, as in the framework the callers were
// written for). CPtrArray does not own what its pointers point at; owners delete their records.
#include "CException.h"
#include "CString.h"

#include <vector>

template <class TYPE>
class CArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    // Grows with default values or cuts; a negative size raises the invalid-argument error.
    void SetSize(INT_PTR size)
    {
        if (size < 0)
            AfxThrowInvalidArgException();
        m_items.resize(static_cast<size_t>(size));
    }

    const TYPE& GetAt(INT_PTR index) const { return m_items[Checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return m_items[Checked(index)]; }
    void SetAt(INT_PTR index, const TYPE& value) { m_items[Checked(index)] = value; }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    // Sets the element, growing the array when the index lies beyond its end.
    void SetAtGrow(INT_PTR index, const TYPE& value)
    {
        if (index < 0)
            AfxThrowInvalidArgException();
        if (index >= GetSize())
            m_items.resize(static_cast<size_t>(index) + 1);
        m_items[static_cast<size_t>(index)] = value;
    }

    INT_PTR Add(const TYPE& value)
    {
        m_items.push_back(value);
        return GetUpperBound();
    }
    // Appends all of `other`; returns the index of its first element here.
    INT_PTR Append(const CArray& other)
    {
        INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }
    // Inserts `count` copies before `index`; an index at or past the end appends (growing as needed).
    void InsertAt(INT_PTR index, const TYPE& value, INT_PTR count = 1)
    {
        if (index < 0 || count < 0)
            AfxThrowInvalidArgException();
        if (index > GetSize())
            m_items.resize(static_cast<size_t>(index));
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), value);
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        if (index < 0 || count < 0 || index + count > GetSize())
            AfxThrowInvalidArgException();
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }
    void RemoveAll() { m_items.clear(); }

    TYPE* GetData() { return m_items.data(); }
    const TYPE* GetData() const { return m_items.data(); }

private:
    size_t Checked(INT_PTR index) const
    {
        if (index < 0 || index >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<size_t>(index);
    }

    std::vector<TYPE> m_items;
};

class CPtrArray : public CArray<void*> {};
class CStringArray : public CArray<CString> {};
class CDWordArray : public CArray<DWORD> {};
class CUIntArray : public CArray<UINT> {};

// A pointer array whose elements read as TYPE (a pointer type): CTypedPtrArray<CPtrArray, CPlan*>.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
    TYPE& ElementAt(INT_PTR index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
    TYPE operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    void SetAt(INT_PTR index, TYPE value) { BASE_CLASS::SetAt(index, value); }
    INT_PTR Add(TYPE value) { return BASE_CLASS::Add(value); }
    void InsertAt(INT_PTR index, TYPE value, INT_PTR count = 1) { BASE_CLASS::InsertAt(index, value, count); }
};
