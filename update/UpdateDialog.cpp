#include "UpdateDialog.h"

#include "UpdaterMessages.h"
#include "UpdaterResources.h"

#include <cstdio>
#include <string>

namespace {
const char kRangeMessage[] = "Please enter a whole number from 0 to 255.";

// An octet as typed: one to three digits, at most 255.
bool ParseOctet(const std::string& text, unsigned& value)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = static_cast<unsigned>(std::stoul(text));
    return value <= 255;
}

HICON LoadIconOfSize(int widthMetric, int heightMetric)
{
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0));
}
}  // namespace

UpdateDialog::UpdateDialog(const UpdaterBuild& build, ControllerLink& link)
    : m_octets(build.defaultOctets), m_build(build), m_link(link)
{
}

UpdateDialog::~UpdateDialog()
{
    if (m_worker.joinable())
        m_worker.join();
    if (m_icon)
        DestroyIcon(m_icon);
    if (m_smallIcon)
        DestroyIcon(m_smallIcon);
}

INT_PTR UpdateDialog::DoModal()
{
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_UPDATE), nullptr, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK UpdateDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        reinterpret_cast<UpdateDialog*>(lParam)->m_hWnd = window;
    }
    auto* dialog = reinterpret_cast<UpdateDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    return dialog ? dialog->HandleMessage(message, wParam, lParam) : FALSE;
}

INT_PTR UpdateDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        if (LOWORD(wParam) == IDOK)
            OnOK();
        else if (LOWORD(wParam) == IDCANCEL)
            OnCancel();
        else
            return FALSE;
        return TRUE;
    case WM_PAINT:
        if (!IsIconic(m_hWnd))
            return FALSE;
        OnPaint();
        return TRUE;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(OnQueryDragIcon());
    case WM_SETCURSOR:
        return OnSetCursor();
    case WM_UPDATER_DONE:
        OnUpdateDone(static_cast<UpdateResult>(wParam));
        return TRUE;
    }
    return FALSE;
}

BOOL UpdateDialog::OnInitDialog()
{
    m_icon = LoadIconOfSize(SM_CXICON, SM_CYICON);
    m_smallIcon = LoadIconOfSize(SM_CXSMICON, SM_CYSMICON);
    SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
    ShowOctets();
    return TRUE;
}

void UpdateDialog::OnOK()
{
    if (m_updating || !ReadOctets())
        return;
    EnableButtons(false);
    m_updating = true;
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    const std::string address = AddressText();
    const HWND window = m_hWnd;
    m_worker = std::thread([this, address, window] {
        FirmwareUpdate update(m_link, m_build.model, m_build.uploadRequest);
        const UpdateResult result = update.Run(address);
        PostMessageA(window, WM_UPDATER_DONE, static_cast<WPARAM>(result), 0);
    });
}

void UpdateDialog::OnCancel()
{
    // Cancel is disabled during an update; this also stops the close box and Escape.
    if (!m_updating)
        EndDialog(m_hWnd, IDCANCEL);
}

void UpdateDialog::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessageA(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_icon);
    EndPaint(m_hWnd, &paint);
}

BOOL UpdateDialog::OnSetCursor()
{
    if (!m_updating)
        return FALSE;
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

void UpdateDialog::OnUpdateDone(UpdateResult result)
{
    if (m_worker.joinable())
        m_worker.join();
    m_updating = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // The message comes first: the buttons stay disabled while it is up, since the box has no owner
    // and would not keep the dialog from starting another update.
    ShowResult(result);
    EnableButtons(true);
    if (result == UpdateResult::Finished)
        EndDialog(m_hWnd, IDOK);
}

void UpdateDialog::ShowResult(UpdateResult result)
{
    const UINT id = static_cast<UINT>(result);
    if (result == UpdateResult::Finished)
        UpdaterMessages::ShowSuccess(id);
    else
        UpdaterMessages::ShowError(id);
}

bool UpdateDialog::ReadOctets()
{
    for (int i = 0; i < 4; ++i) {
        char text[32] = {};
        GetDlgItemTextA(m_hWnd, IDC_ADDRESS_OCTET_1 + i, text, sizeof(text));
        unsigned value = 0;
        if (!ParseOctet(text, value)) {
            char caption[128] = {};
            GetWindowTextA(m_hWnd, caption, sizeof(caption));
            UpdaterMessages::Show(m_hWnd, kRangeMessage, caption, MB_OK | MB_ICONEXCLAMATION);
            HWND edit = GetDlgItem(m_hWnd, IDC_ADDRESS_OCTET_1 + i);
            SetFocus(edit);
            SendMessageA(edit, EM_SETSEL, 0, -1);
            return false;
        }
        m_octets[i] = value;
    }
    return true;
}

void UpdateDialog::ShowOctets()
{
    for (int i = 0; i < 4; ++i)
        SetDlgItemInt(m_hWnd, IDC_ADDRESS_OCTET_1 + i, m_octets[i], FALSE);
}

void UpdateDialog::EnableButtons(bool enable)
{
    EnableWindow(GetDlgItem(m_hWnd, IDCANCEL), enable);
    EnableWindow(GetDlgItem(m_hWnd, IDOK), enable);
    // Disabling the pressed button took the focus away; the keyboard works again from OK.
    if (enable)
        SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_hWnd, IDOK)), TRUE);
}

std::string UpdateDialog::AddressText() const
{
    char address[32];
    std::snprintf(address, sizeof(address), "%u.%u.%u.%u", m_octets[0], m_octets[1], m_octets[2], m_octets[3]);
    return address;
}
