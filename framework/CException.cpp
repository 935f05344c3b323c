/*
 * Throws the framework's exceptions from the heap and copies their messages into callers' buffers.
 */
#include "CException.h"

#include <cstring>

BOOL CException::GetErrorMessage(char* text, UINT capacity, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!text || capacity == 0)
        return FALSE;
    // strncpy adds no zero when it cuts the text: capacity 8 copies "Invalid" and the next line
    // ends it.
    strncpy(text, m_message, capacity - 1);
    text[capacity - 1] = '\0';
    return TRUE;
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException();
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException();
}
