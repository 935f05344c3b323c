#pragma once
// Owns one reference to a COM interface: Release on destruction or replacement. Move-only.
#include <windows.h>
#include <unknwn.h>

template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(ComPtr&& other) noexcept : m_pointer(other.m_pointer) { other.m_pointer = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_pointer = other.m_pointer;
            other.m_pointer = nullptr;
        }
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    // Takes a reference of its own to a borrowed pointer.
    static ComPtr Share(Interface* borrowed)
    {
        ComPtr owner;
        owner.m_pointer = borrowed;
        if (borrowed)
            borrowed->AddRef();
        return owner;
    }

    Interface* Get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // For an out-parameter that hands over a reference (CoCreateInstance and the like).
    Interface** Receive()
    {
        Reset();
        return &m_pointer;
    }
    void Reset()
    {
        if (m_pointer) {
            m_pointer->Release();
            m_pointer = nullptr;
        }
    }

private:
    Interface* m_pointer = nullptr;
};
