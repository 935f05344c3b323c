/*
 * Starts GDI+ and keeps its token; zero marks a failed start, which the destructor skips.
 */
#include "CGdiPlusSession.h"

#include <gdiplus.h>

CGdiPlusSession::CGdiPlusSession()
{
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok)
        m_token = 0;
}

CGdiPlusSession::~CGdiPlusSession()
{
    if (m_token)
        Gdiplus::GdiplusShutdown(m_token);
}
