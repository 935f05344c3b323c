/*
 * Control passes from the dialog's thread to the worker in OnOK and comes back as a posted message
 * through OnMessage to OnUpdateDone. m_updating ties the handlers together: while it is set, OnOK
 * and OnCancel do nothing and OnSetCursor keeps the wait cursor. It is read and written on the
 * dialog's thread only, so it needs no lock. m_octets starts with the build's defaults, is
 * replaced by ReadOctets and becomes text in AddressText before the worker starts.
 */
#include "UpdateDialog.h"

#include "CDC.h"
#include "UpdaterMessages.h"
#include "UpdaterResources.h"

#include <cstdio>

namespace {
const char kRangeMessage[] = "Please enter a whole number from 0 to 255.";

// An octet as typed: one to three digits, at most 255.
bool ParseOctet(const std::string& text, unsigned& value)
{
    // The length and digit checks come first, so std::stoul sees at most 999 and cannot throw.
    // "007" is accepted as 7, "256" fails the range check, and "+5" or " 5" fails here.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = static_cast<unsigned>(std::stoul(text));
    return value <= 255;
}

HICON LoadIconOfSize(int widthMetric, int heightMetric)
{
    // Without LR_SHARED the caller owns the icon, so the destructor destroys both.
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0));
}
}  // namespace

UpdateDialog::UpdateDialog(const UpdaterBuild& build, ControllerLink& link)
    : CDialog(IDD_UPDATE), m_octets(build.defaultOctets), m_build(build), m_link(link)
{
}

UpdateDialog::~UpdateDialog()
{
    // Destroying a joinable std::thread would terminate the program. The join also keeps the
    // dialog's members in place until the worker has stopped using them.
    if (m_worker.joinable())
        m_worker.join();
    if (m_icon)
        DestroyIcon(m_icon);
    if (m_smallIcon)
        DestroyIcon(m_smallIcon);
}

BOOL UpdateDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_okButton.SubclassDlgItem(IDOK, this);
    m_cancelButton.SubclassDlgItem(IDCANCEL, this);
    m_icon = LoadIconOfSize(SM_CXICON, SM_CYICON);
    m_smallIcon = LoadIconOfSize(SM_CXSMICON, SM_CYSMICON);
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
    ShowOctets();
    return TRUE;
}

void UpdateDialog::OnOK()
{
    // m_updating is tested first, so the octets are not read again during an update. When
    // ReadOctets fails it has already told the user why.
    if (m_updating || !ReadOctets())
        return;
    EnableButtons(false);
    m_updating = true;
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // The address and the window handle are copied for the worker, so it never reads m_octets or
    // m_hWnd while the dialog's thread may use them.
    const std::string address = AddressText();
    const HWND window = m_hWnd;
    // Assigning to a joinable thread would terminate the program. m_worker is free here because
    // OnUpdateDone joins the previous worker before it clears m_updating.
    m_worker = std::thread([this, address, window] {
        FirmwareUpdate update(m_link, m_build.model, m_build.uploadRequest);
        const UpdateResult result = update.Run(address);
        ::PostMessageA(window, WM_UPDATER_DONE, static_cast<WPARAM>(result), 0);
    });
}

void UpdateDialog::OnCancel()
{
    // Cancel is disabled during an update; this also holds off the close box and Escape.
    if (!m_updating)
        CDialog::OnCancel();
}

LRESULT UpdateDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYDRAGICON)
        return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    return CDialog::WindowProc(message, wParam, lParam);
}

bool UpdateDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_UPDATER_DONE)
        return CDialog::OnMessage(message, wParam, lParam, result);
    OnUpdateDone(static_cast<UpdateResult>(wParam));
    result = 0;
    return true;
}

void UpdateDialog::OnPaint()
{
    // Only the minimized window is drawn here, with the icon centred. For a client width of 40 and
    // an icon width of 32, x is (40 - 32 + 1) / 2 = 4.
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect client;
    GetClientRect(&client);
    const int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_icon);
}

BOOL UpdateDialog::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    if (!m_updating)
        return CDialog::OnSetCursor(window, hitTest, message);
    // Returning TRUE ends the handling of the message, so the default does not put the arrow back
    // when the mouse moves.
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    return TRUE;
}

void UpdateDialog::OnUpdateDone(UpdateResult result)
{
    // Posting the message is the worker's last step, so this wait is short.
    if (m_worker.joinable())
        m_worker.join();
    m_updating = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // The message comes first: the buttons stay disabled while it is up, since the box has no owner
    // and would not keep the dialog from starting another update.
    ShowResult(result);
    EnableButtons(true);
    // After any other result the dialog stays open with the typed address, ready for another try.
    if (result == UpdateResult::Finished)
        EndDialog(IDOK);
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
        // This relies on the four edit ids being consecutive: i = 2 addresses 1002, the third
        // octet.
        CWnd* edit = GetDlgItem(IDC_ADDRESS_OCTET_1 + i);
        unsigned value = 0;
        if (!ParseOctet(edit->GetWindowText().Str(), value)) {
            UpdaterMessages::Show(m_hWnd, kRangeMessage, GetWindowText().Str(), MB_OK | MB_ICONEXCLAMATION);
            edit->SetFocus();
            // Selecting the whole text lets the next key replace the wrong value.
            edit->SendMessage(EM_SETSEL, 0, -1);
            return false;
        }
        m_octets[i] = value;
    }
    return true;
}

void UpdateDialog::ShowOctets()
{
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(IDC_ADDRESS_OCTET_1 + i, std::to_string(m_octets[i]).c_str());
}

void UpdateDialog::EnableButtons(bool enable)
{
    m_cancelButton.EnableWindow(enable);
    // OK must be enabled before it is given the focus below, as a disabled window cannot take it.
    m_okButton.EnableWindow(enable);
    // Disabling the pressed button took the focus away; the keyboard works again from OK.
    if (enable)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_okButton.GetSafeHwnd()), TRUE);
}

std::string UpdateDialog::AddressText() const
{
    char address[32];
    std::snprintf(address, sizeof(address), "%u.%u.%u.%u", m_octets[0], m_octets[1], m_octets[2], m_octets[3]);
    return address;
}
