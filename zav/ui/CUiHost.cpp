/*
 * Holds one pointer to the installed host; while it is null, Current() answers with a
 * function-local default.
 */
#include "CUiHost.h"

#include <mmsystem.h>

namespace {

CUiHost* g_installed = nullptr;

}  // namespace

CUiHost::~CUiHost()
{
    // Only the installed host clears the pointer, so destroying another host leaves it in place
    // and Current() never returns a destroyed one.
    if (g_installed == this)
        g_installed = nullptr;
}

CUiHost& CUiHost::Current()
{
    static CUiHost builtIn;
    return g_installed ? *g_installed : builtIn;
}

void CUiHost::Install(CUiHost* host)
{
    g_installed = host;
}

const CSkinPalette& CUiHost::Palette() const
{
    return m_BuiltInPalette;
}

int CUiHost::FontScaleMode() const
{
    return 0;
}

int CUiHost::PlayAppSound(const char* sound, HMODULE module, DWORD flags)
{
    return PlaySoundA(sound, module, flags);
}

HINSTANCE CUiHost::ResourceModule() const
{
    return GetModuleHandleA(nullptr);
}

bool CUiHost::ToolTipsActive() const
{
    return true;
}

void CUiHost::Beep()
{
    MessageBeep(MB_ICONHAND);
}
