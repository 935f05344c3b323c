/*
 * Creates dialog windows, runs the modal loop and handles the standard commands. Create and
 * DoModal both go through CreateFor, which picks the resource or the in-memory template. DoModal
 * and EndDialog cooperate through m_inModal and m_modalResult: EndDialog stores the result and
 * clears the flag, and the loop in DoModal then stops and destroys the window. Initialisation
 * arrives through WindowProc, keyboard input passes PreTranslateMessage, and button commands end
 * in OnOK or OnCancel.
 */
#include "CDialog.h"

#include "CWinApp.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Every message is handled by the dialog object through the window's subclass; the dialog manager's
// procedure only needs to say "not handled" so that it does the standard processing.
INT_PTR CALLBACK PassiveDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Appends the text as UTF-16 with a terminating zero. The first conversion only measures and the
// second fills the buffer; with an explicit length neither adds a terminator, so it is pushed
// separately. "OK" becomes 0x004F, 0x004B, 0, and an empty text just 0.
void AppendWide(std::vector<WORD>& out, const CString& text)
{
    std::wstring wide;
    if (!text.IsEmpty()) {
        int length = MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0);
        wide.resize(length);
        MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), wide.data(), length);
    }
    out.insert(out.end(), wide.begin(), wide.end());
    out.push_back(0);
}
}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::CDialog(const CDialogTemplate& shape, CWnd* parent) : m_pParentWnd(parent), m_shape(shape) {}

CDialog::~CDialog()
{
    // By now derived parts are gone, so virtual calls made during this destruction no longer reach
    // a derived class's overrides.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

std::vector<WORD> CDialog::BuildTemplate() const
{
    // DLGTEMPLATE, then menu, class and caption as WORD strings, then the font (DS_SETFONT); no items.
    DLGTEMPLATE header{};
    // The font fields are written below in any case, so the flag announcing them is forced on even
    // if the shape's style lacks it.
    header.style = m_shape.style | DS_SETFONT;
    header.dwExtendedStyle = m_shape.exStyle;
    header.cdit = 0;
    header.x = m_shape.x;
    header.y = m_shape.y;
    header.cx = m_shape.cx;
    header.cy = m_shape.cy;
    static_assert(sizeof(DLGTEMPLATE) == 18, "the dialog template header is fixed by the system");
    // The 18-byte header takes 9 WORDs, and the variable-length fields follow directly after it.
    std::vector<WORD> out(sizeof(header) / sizeof(WORD));
    memcpy(out.data(), &header, sizeof(header));
    out.push_back(0);  // no menu
    out.push_back(0);  // the standard dialog class
    AppendWide(out, m_shape.caption);
    out.push_back(m_shape.pointSize);
    AppendWide(out, m_shape.fontName);
    return out;
}

BOOL CDialog::CreateFor(HWND parent)
{
    // One object drives one window at a time, so a second creation is refused while a handle is
    // held.
    if (m_hWnd)
        return FALSE;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Template id 0 means no resource, so the search is skipped and the in-memory template is
    // used.
    const bool hasResource =
        m_templateId && FindResourceA(instance, MAKEINTRESOURCEA(m_templateId), reinterpret_cast<LPCSTR>(RT_DIALOG));
    // The creation hook binds the dialog window before its first message, as for any window.
    HWND created;
    if (hasResource) {
        created = CreateBound([&] {
            return CreateDialogParamA(instance, MAKEINTRESOURCEA(m_templateId), parent, PassiveDialogProc, 0);
        });
    } else {
        // The buffer is a local that outlives the creation call, which reads the template through
        // a raw pointer.
        const std::vector<WORD> bytes = BuildTemplate();
        created = CreateBound([&] {
            return CreateDialogIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), parent,
                                              PassiveDialogProc, 0);
        });
    }
    return created != nullptr;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    // A null parent keeps the one given to the constructor or to an earlier Create.
    if (parent)
        m_pParentWnd = parent;
    return CreateFor(SafeHwnd(m_pParentWnd));
}

INT_PTR CDialog::DoModal()
{
    HWND owner = m_pParentWnd ? SafeHwnd(m_pParentWnd->GetTopLevelParent()) : SafeHwnd(AfxGetMainWnd());
    // Only an owner that was enabled is disabled and later re-enabled. With nested dialogs, an
    // owner already disabled by someone else therefore stays disabled when this one closes.
    const bool disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner)
        ::EnableWindow(owner, FALSE);
    // Both members are set before creation because OnInitDialog runs inside it and may call
    // EndDialog. The result stays -1 if the window is destroyed or the loop quits without
    // EndDialog.
    m_modalResult = -1;
    m_inModal = true;
    if (!CreateFor(owner)) {
        m_inModal = false;
        if (disableOwner)
            ::EnableWindow(owner, TRUE);
        return -1;
    }
    // OnInitDialog may already have ended the dialog.
    if (m_inModal)
        ShowWindow(SW_SHOWNORMAL);
    // The window test ends the loop when the dialog is destroyed directly, without EndDialog.
    while (m_inModal && IsWindow()) {
        if (!CWinApp::PumpMessage())
            break;  // WM_QUIT: it was posted again for the outer loop
    }
    m_inModal = false;
    // Re-enable the owner before the dialog goes, so activation returns to it.
    if (disableOwner)
        ::EnableWindow(owner, TRUE);
    // Activation is handed over only if the dialog still has it, so another window that became
    // active meanwhile keeps it.
    if (owner && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    if (IsWindow()) {
        // Hidden without activating or reordering anything, then destroyed.
        SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        DestroyWindow();
    }
    return m_modalResult;
}

void CDialog::EndDialog(int result)
{
    if (m_inModal) {
        // The window still exists after this, so handlers calling EndDialog can go on reading
        // their controls until control returns to DoModal.
        m_modalResult = result;
        m_inModal = false;
        // Wake the modal loop, which may be waiting in GetMessage.
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd) {
        ::EndDialog(m_hWnd, result);
    }
}

bool CDialog::GetDlgItemUInt(int id, UINT& value, UINT minimum, UINT maximum)
{
    HWND field = ::GetDlgItem(m_hWnd, id);
    CString text = FromHandle(field) ? FromHandle(field)->GetWindowText() : CString();
    text.Trim();
    char* end = nullptr;
    // Parsing in 64 bits keeps large input from wrapping: 4294967297 stays above any UINT maximum
    // instead of turning into 1.
    const unsigned long long number = text.IsEmpty() ? 0 : strtoull(text, &end, 10);
    // The end pointer must reach the terminator, so "12a" fails, and "300" fails for a maximum of
    // 255. The minus sign is refused explicitly because strtoull accepts it and negates the value
    // as unsigned. On failure the output value is left untouched.
    const bool valid = !text.IsEmpty() && text[0] != '-' && end && *end == '\0' && number >= minimum &&
                       number <= maximum;
    if (valid) {
        value = static_cast<UINT>(number);
        return true;
    }
    CString message;
    message.Format("Please enter an integer between %u and %u.", minimum, maximum);
    AfxMessageBox(message, MB_ICONEXCLAMATION | MB_OK);
    if (field) {
        ::SetFocus(field);
        ::SendMessageA(field, EM_SETSEL, 0, -1);
    }
    return false;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled entirely here: the base class does not see this message, and the return value of
    // OnInitDialog becomes its result.
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Only keyboard messages go to IsDialogMessage, and only those aimed at this dialog or a
    // window inside it, so other windows keep their keys.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || !m_hWnd)
        return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return FALSE;
    // TRUE means the message has already been processed, so the caller must not translate or
    // dispatch it again.
    return ::IsDialogMessageA(m_hWnd, msg);
}

bool CDialog::OnCommandId(UINT id)
{
    switch (id) {
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:
        OnCancel();
        return true;
    default:
        // Other ids go on to the base class, so an override should likewise pass on what it does
        // not handle.
        return CWnd::OnCommandId(id);
    }
}
