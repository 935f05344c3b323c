#pragma once
// An optional vendor library loaded at run time: owns the module handle (freed by Free or the
// destructor) and resolves exports by name.
#include <windows.h>

class CSensorLibrary {
public:
    CSensorLibrary() = default;
    ~CSensorLibrary() { Free(); }
    CSensorLibrary(const CSensorLibrary&) = delete;
    CSensorLibrary& operator=(const CSensorLibrary&) = delete;

    // False when the library is not found (it is optional, so this is not an error).
    bool Load(const char* name);
    void Free();
    bool IsLoaded() const { return m_hModule != nullptr; }
    HMODULE Handle() const { return m_hModule; }

    // The export `name` as a function of type Fn; false (and null) when it is missing.
    template <typename Fn>
    bool Resolve(Fn& function, const char* name) const
    {
        // GetProcAddress returns a generic pointer; the type comes from the shared header.
        function = m_hModule ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_hModule, name)))
                             : nullptr;
        return function != nullptr;
    }

private:
    HMODULE m_hModule = nullptr;
};
