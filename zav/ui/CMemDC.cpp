/*
 * The constructor selects a bitmap of the rectangle's size, and the destructor copies it out only
 * if that selection worked; otherwise the target stays untouched.
 */
#include "CMemDC.h"

CMemDC::CMemDC(CDC& target, const RECT& rect) : m_target(target), m_rect(rect)
{
    if (!CreateCompatibleDC(&target))
        return;
    if (m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height()))
        m_oldBitmap = SelectObject(m_bitmap.m_hObject);
}

CMemDC::~CMemDC()
{
    if (!m_oldBitmap)
        return;
    m_target.BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
}
