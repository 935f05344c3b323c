/*
 * Deletes the points one by one, since the array holds only bare pointers to them.
 */
#include "CFramingMask.h"

CFramingMask::~CFramingMask()
{
    for (INT_PTR i = 0; i < m_Points.GetSize(); ++i)
        delete m_Points[i];
    m_Points.RemoveAll();
}
