#pragma once
// ZAV's private window messages, all in one place. Values and payloads are fixed: owners in every
// subsystem tell them apart by number. Each line: who sends it, who handles it, who owns its payload.
#include <windows.h>

// CMyEdit -> its owner (SendMessage), when the field loses the focus with a modified text.
// wParam: the CMyEdit (borrowed); lParam: 0.
constexpr UINT WM_ZAV_EDIT_COMMITTED = 0x416;
// CMyEdit -> its owner (SendMessage), on the Up or Down key. wParam: the CMyEdit; lParam: 38 or 40.
constexpr UINT WM_ZAV_EDIT_UPDOWN = 0x417;
// CMyEdit -> its owner (SendMessage), on Enter or Alt+Enter. wParam: the CMyEdit; lParam: 13.
constexpr UINT WM_ZAV_EDIT_ENTER = 0x418;
// CMyEdit -> itself (PostMessage): take the focus back, because a field that must not be empty was
// left empty. No payload.
constexpr UINT WM_ZAV_EDIT_REFOCUS = 0x419;
// Two legs. CListWnd -> its CDropButton (SendMessage): wParam the chosen row index, lParam 0.
// CDropButton -> its parent (PostMessage): wParam the button's control id, lParam the row index.
constexpr UINT WM_ZAV_DROPLIST_SELECT = 0x466;
