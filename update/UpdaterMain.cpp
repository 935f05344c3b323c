// The firmware updater's entry point: one dialog window whose caption names the controller model
// this build is for.
#include <windows.h>

#include "UpdaterResources.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_UPDATE), nullptr,
                    [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
                        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                            EndDialog(dialog, LOWORD(wParam));
                            return TRUE;
                        }
                        return message == WM_INITDIALOG;
                    },
                    0);
    return 0;
}
