// The firmware updater's entry point: one dialog window whose caption names the controller model
// this build is for.
#include <windows.h>

#if UPDATER_MODEL == 1
#define UPDATER_CAPTION "Update Orbilumen"
#elif UPDATER_MODEL == 2
#define UPDATER_CAPTION "Update Orbilumen-s"
#else
#error "UPDATER_MODEL must be 1 or 2"
#endif

namespace {
INT_PTR CALLBACK UpdaterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextA(dialog, UPDATER_CAPTION);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// An empty in-memory dialog template: 293 x 120 dialog units, system font.
struct EmptyTemplate {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
};
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    EmptyTemplate dialog{};
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_CENTER | DS_MODALFRAME;
    dialog.header.cx = 293;
    dialog.header.cy = 120;
    DialogBoxIndirectParamA(instance, &dialog.header, nullptr, UpdaterDialogProc, 0);
    return 0;
}
