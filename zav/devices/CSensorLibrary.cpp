/*
 * Holds at most one library at a time: loading another first releases the one held.
 */
#include "CSensorLibrary.h"

bool CSensorLibrary::Load(const char* name)
{
    Free();
    m_hModule = LoadLibraryA(name);
    return m_hModule != nullptr;
}

void CSensorLibrary::Free()
{
    if (m_hModule) {
        FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }
}
