/*
 * Ties C++ objects to window handles and turns window messages into calls of virtual handlers. A
 * window property holds the object's pointer: StaticWindowProc reads it, Dispatch records the
 * message in m_current and stops exceptions, and DecodeMessage picks the handler. Default replays
 * the message in m_current to the previous procedure, so it has a meaning only during a dispatch.
 * Notifications from a child control are offered to the control's own object before the parent
 * deals with them. New windows are bound by a hook during creation, existing ones by
 * SubclassWindow; the hook, the pending object and the temporary wrappers are kept per thread.
 */
#include "CWnd.h"

#include "CDC.h"
#include "CException.h"
#include "CFile.h"
#include "CSeams.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// The object waiting for the next window this thread creates, and the hook that binds it.
thread_local CWnd* t_pendingWindow = nullptr;
thread_local HHOOK t_creationHook = nullptr;
// Wrappers made by FromHandle for windows without an object of their own.
thread_local std::map<HWND, std::unique_ptr<CWnd>>* t_temporaryWindows = nullptr;

// Finds the control a notification concerns, since each message keeps the handle in a different
// place. Null means there is no control, as for a command chosen from a menu.
HWND ControlOf(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For an owner-drawn menu item hwndItem holds a menu handle, which must not be used as a
        // window.
        return item->CtlType == ODT_MENU ? nullptr : item->hwndItem;
    }
    default:
        (void)wParam;
        return reinterpret_cast<HWND>(lParam);  // WM_CTLCOLOR*, WM_HSCROLL, WM_VSCROLL
    }
}
}  // namespace

// Binds the window being created to the pending object before the window's first message.
class CWndBinder {
public:
    static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND && t_pendingWindow) {
            CWnd* window = t_pendingWindow;
            // Cleared at once, so one arming binds one window: children that the new window
            // creates during its own creation do not end up bound to the same object.
            t_pendingWindow = nullptr;
            window->Bind(reinterpret_cast<HWND>(wParam));
            // The old procedure is kept because DefWindowProc forwards to it. For a system class
            // such as EDIT it is what makes the control work at all.
            window->m_superProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                window->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StaticWindowProc)));
            window->m_subclassed = true;
            // On this path the procedure is already replaced, while SubclassWindow makes the same
            // call before the replacement. An override should therefore not depend on m_superProc
            // or m_subclassed.
            window->PreSubclassWindow();
        }
        // The result goes back to the system, where a nonzero value would forbid the creation.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // Arms the hook for one creation on this thread; disarms on destruction.
    class Arm {
    public:
        explicit Arm(CWnd* window)
        {
            t_pendingWindow = window;
            // Limited to the current thread, which matches the thread-local pending object:
            // windows created by other threads never reach this hook.
            t_creationHook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
        }
        ~Arm()
        {
            // If the creation failed before the hook ran, the object is still pending, and a later
            // unrelated window would be bound to it.
            t_pendingWindow = nullptr;
            if (t_creationHook)
                UnhookWindowsHookEx(t_creationHook);
            t_creationHook = nullptr;
        }
        Arm(const Arm&) = delete;
        Arm& operator=(const Arm&) = delete;
    };
};

// Destroys the window only if this object subclassed it; a window that was merely attached lives
// on. The derived part of the object is already gone here, so messages sent by the destruction
// reach the base handlers and not the overrides.
CWnd::~CWnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd) && m_subclassed)
        ::DestroyWindow(m_hWnd);
    if (m_hWnd)
        Unbind();
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    return window ? static_cast<CWnd*>(GetPropA(window, kCWndProperty)) : nullptr;
}

// Prefers the bound object and otherwise gives a wrapper owned by this thread's map. Callers must
// neither delete such a wrapper nor keep it, since DeleteTempMap ends its life; until then the
// same handle gives the same wrapper.
CWnd* CWnd::FromHandle(HWND window)
{
    if (!window)
        return nullptr;
    if (CWnd* bound = FromHandlePermanent(window))
        return bound;
    if (!t_temporaryWindows)
        t_temporaryWindows = new std::map<HWND, std::unique_ptr<CWnd>>();
    // Indexing inserts an empty slot for an unknown handle, and the next lines fill it.
    std::unique_ptr<CWnd>& temporary = (*t_temporaryWindows)[window];
    if (!temporary) {
        temporary = std::make_unique<CWnd>();
        temporary->m_hWnd = window;  // not bound: the window does not know this object
    }
    return temporary.get();
}

void CWnd::DeleteTempMap()
{
    if (!t_temporaryWindows)
        return;
    // With a null handle the wrapper's destructor neither destroys nor unbinds anything, so the
    // real windows are untouched when the map goes.
    for (auto& [window, temporary] : *t_temporaryWindows)
        temporary->m_hWnd = nullptr;
    delete t_temporaryWindows;
    t_temporaryWindows = nullptr;
}

// Sets both directions of the link: the handle in the object and the object in the window's
// property, which FromHandlePermanent reads.
void CWnd::Bind(HWND window)
{
    m_hWnd = window;
    SetPropA(window, kCWndProperty, this);
}

void CWnd::Unbind()
{
    // The property is removed only while it names this object, so that unbinding one object cannot
    // cut another one's link to the same window.
    if (m_hWnd && GetPropA(m_hWnd, kCWndProperty) == this)
        RemovePropA(m_hWnd, kCWndProperty);
    m_hWnd = nullptr;
}

BOOL CWnd::Attach(HWND window)
{
    // One object holds one window and one window has one bound object; a null handle is refused as
    // well. Attaching alone does not route messages to the object, which takes SubclassWindow.
    if (!window || m_hWnd || FromHandlePermanent(window))
        return FALSE;
    Bind(window);
    return TRUE;
}

HWND CWnd::Detach()
{
    // Saved first, because UnsubclassWindow already unbinds and clears m_hWnd. The Unbind after it
    // then matters only for a window that was attached without subclassing.
    HWND window = m_hWnd;
    if (m_subclassed)
        UnsubclassWindow();
    Unbind();
    return window;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    // Attach does the checking, so a window that already has an object is refused before its
    // procedure is touched.
    if (!Attach(window))
        return FALSE;
    PreSubclassWindow();
    m_superProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StaticWindowProc)));
    m_subclassed = true;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    // If the parent has no item with this id, GetDlgItem gives null and SubclassWindow returns
    // FALSE.
    return SubclassWindow(::GetDlgItem(SafeHwnd(parent), id));
}

// The place for setup that needs a valid m_hWnd. During creation it runs before WM_CREATE, whereas
// under SubclassWindow the window is already complete.
void CWnd::PreSubclassWindow() {}

HWND CWnd::UnsubclassWindow()
{
    if (!m_subclassed)
        return nullptr;
    // Restored only while our procedure is the outermost one. If somebody subclassed the window
    // after us, writing the old procedure back would cut theirs out of the chain.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &StaticWindowProc)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    m_subclassed = false;
    m_superProc = nullptr;
    HWND window = m_hWnd;
    Unbind();
    return window;
}

CString CWnd::RegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    CString name;
    // The name is built from the arguments, so equal arguments share one class and different ones
    // cannot collide. With CS_DBLCLKS, which is 8, it starts with ZavWnd:8: and the three handles
    // follow.
    name.Format("ZavWnd:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor), static_cast<void*>(background),
                static_cast<void*>(icon));
    WNDCLASSA existing{};
    // Registering a name twice fails, so a class that exists is simply reused.
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &existing))
        return name;
    WNDCLASSA wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProcA;  // every window of these classes is subclassed at creation
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    // A failure is only logged and the name is still returned; the caller notices it when creating
    // a window of that class fails.
    if (!RegisterClassA(&wc))
        OutputDebugStringA("RegisterClass failed: " + name);
    return name;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* param)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param)
{
    // Converts edges to sizes: a rectangle of 10, 20, 110, 70 gives a width of 100 and a height of
    // 50. The id travels in the menu argument, which the system reads as the child id when the
    // style has WS_CHILD.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, SafeHwnd(parent),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, void* param)
{
    // An object that already holds a window cannot create a second one, as the first handle would
    // be lost.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs{};
    cs.dwExStyle = exStyle;
    // Never null, so the test for an empty name below can read its first character.
    cs.lpszClass = className ? className : "";
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = GetModuleHandleA(nullptr);
    cs.lpCreateParams = param;
    // An override may change any field or cancel by returning false. The creation reads everything
    // back from cs, and the default class is chosen only afterwards, so an override can also
    // supply the class.
    if (!PreCreateWindow(cs))
        return FALSE;
    if (!*cs.lpszClass) {
        // Registered on first use and then shared by every window created without a class name;
        // being static, the string stays valid for the pointer stored in cs.
        static const CString defaultClass = RegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
        cs.lpszClass = defaultClass;
    }
    return CreateBound([&] {
        return CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }) != nullptr;
}

// Runs any function that creates a window while the hook is armed; the first window created on
// this thread during the call is bound to this object. By the time the function returns, creation
// messages such as WM_CREATE have already gone through the handlers.
HWND CWnd::CreateBound(const std::function<HWND()>& create)
{
    HWND created;
    {
        // The inner scope disarms right after the call, before the result is examined.
        CWndBinder::Arm arm(this);
        created = create();
    }
    // A window that failed in WM_CREATE is already destroyed and unbound.
    if (!created && m_hWnd)
        Unbind();
    return created;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA&)
{
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // For a subclassed window WM_NCDESTROY and PostNcDestroy run inside this call, so nothing here
    // touches the object afterwards.
    return ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CWnd::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* self = FromHandlePermanent(window);
    // Without a bound and subclassed object there is no saved procedure to forward to, so the
    // system default answers.
    if (!self || !self->m_subclassed)
        return ::DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = self->Dispatch(message, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets. The link is cut only after the handler has
    // run, since the handler still needs the handle, and self is not used here after
    // PostNcDestroy, which may be overridden to delete the object.
    if (message == WM_NCDESTROY) {
        self->UnsubclassWindow();
        self->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers can cause further messages to the same window before they return. If OnKeyDown
    // moves the window and then calls Default, m_current must describe the key again and not the
    // last position message, so each level saves and restores it.
    const CurrentMessage saved = m_current;
    m_current = CurrentMessage{message, wParam, lParam, false, 0};
    // Stays 0 when the handler throws, and that is what the sender then receives.
    LRESULT result = 0;
    // No exception may cross the window procedure: it would unwind through the system's code.
    try {
        result = WindowProc(message, wParam, lParam);
    } catch (CException* error) {
        char text[256];
        error->GetErrorMessage(text, sizeof(text));
        OutputDebugStringA(text);
        error->Delete();
    } catch (...) {
        OutputDebugStringA("exception in a window procedure");
    }
    m_current = saved;
    return result;
}

// Passes on the message with its original parameters, so a handler that changed its by-value
// arguments does not affect it. The result is kept in m_current for the void handlers, which
// cannot return it.
LRESULT CWnd::Default()
{
    m_current.defaulted = true;
    m_current.defaultResult = DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
    return m_current.defaultResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // CallWindowProc is required here: the saved value may be a special handle and not a callable
    // address when the ANSI and Unicode sides differ.
    if (m_superProc)
        return CallWindowProcA(m_superProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // True means the handler settled the result, including handlers that called Default
    // themselves; forwarding again would process the message twice.
    if (DecodeMessage(message, wParam, lParam, result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Calls the handler of a message; void handlers give the default result when they called Default().
bool CWnd::DecodeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Gives void handlers a result: 0 if they dealt with the message alone, or the previous
    // procedure's answer if they called Default. The flag is cleared first, and messages nested
    // inside the call cannot disturb it, because Dispatch restores m_current after them.
    auto voidHandler = [&](auto&& call) {
        m_current.defaulted = false;
        call();
        result = m_current.defaulted ? m_current.defaultResult : 0;
        return true;
    };
    // Decoded for every message but meaningful only in the mouse, move and key cases that use
    // these values.
    const CPoint point(lParam);
    const UINT keyRepeat = LOWORD(lParam);
    const UINT keyFlags = HIWORD(lParam);
    switch (message) {
    case WM_CREATE:
        result = OnCreate(reinterpret_cast<LPCREATESTRUCTA>(lParam));
        return true;
    case WM_DESTROY: return voidHandler([&] { OnDestroy(); });
    case WM_NCDESTROY: return voidHandler([&] { OnNcDestroy(); });
    case WM_CLOSE: return voidHandler([&] { OnClose(); });
    case WM_PAINT: return voidHandler([&] { OnPaint(); });
    case WM_ERASEBKGND: {
        CDC dc(reinterpret_cast<HDC>(wParam));
        result = OnEraseBkgnd(&dc);
        return true;
    }
    case WM_NCPAINT: return voidHandler([&] { OnNcPaint(); });
    case WM_NCCALCSIZE:
        return voidHandler([&] { OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)); });
    case WM_NCHITTEST: result = OnNcHitTest(point); return true;
    case WM_SIZE: return voidHandler([&] { OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); });
    case WM_MOVE: return voidHandler([&] { OnMove(point.x, point.y); });
    case WM_WINDOWPOSCHANGING: return voidHandler([&] { OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); });
    case WM_WINDOWPOSCHANGED: return voidHandler([&] { OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); });
    case WM_GETMINMAXINFO: return voidHandler([&] { OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); });
    case WM_SHOWWINDOW: return voidHandler([&] { OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); });
    case WM_ACTIVATE:
        // The other window may be absent, and then the handler gets null. It may also be a
        // temporary wrapper, good for use during the handler but not for keeping.
        return voidHandler([&] {
            OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0);
        });
    case WM_ACTIVATEAPP:
        return voidHandler([&] { OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); });
    case WM_SETCURSOR:
        result = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        return true;
    // These messages have consecutive numbers, so the distance from the first is the control type:
    // WM_CTLCOLORSTATIC, 0x0138, minus 0x0132 gives 6, which is CTLCOLOR_STATIC.
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        CDC dc(reinterpret_cast<HDC>(wParam));
        result = reinterpret_cast<LRESULT>(
            OnCtlColor(&dc, FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        return true;
    }
    case WM_COMMAND:
        // A command nobody took returns false and so still reaches the previous procedure.
        if (OnCommand(wParam, lParam)) {
            result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY:
        // The handler writes the result itself, since the meaning of the return value depends on
        // the notification code.
        return OnNotify(wParam, lParam, &result) != FALSE;
    case WM_DRAWITEM:
        voidHandler([&] { OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); });
        // Replaces whatever the handler's default produced, so the sender is told the message was
        // processed.
        result = TRUE;
        return true;
    case WM_MEASUREITEM:
        voidHandler([&] { OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); });
        result = TRUE;
        return true;
    case WM_HSCROLL:
        return voidHandler([&] { OnHScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam))); });
    case WM_VSCROLL:
        return voidHandler([&] { OnVScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam))); });
    case WM_LBUTTONDOWN: return voidHandler([&] { OnLButtonDown(static_cast<UINT>(wParam), point); });
    case WM_LBUTTONUP: return voidHandler([&] { OnLButtonUp(static_cast<UINT>(wParam), point); });
    case WM_LBUTTONDBLCLK: return voidHandler([&] { OnLButtonDblClk(static_cast<UINT>(wParam), point); });
    case WM_RBUTTONDOWN: return voidHandler([&] { OnRButtonDown(static_cast<UINT>(wParam), point); });
    case WM_RBUTTONUP: return voidHandler([&] { OnRButtonUp(static_cast<UINT>(wParam), point); });
    case WM_MOUSEMOVE: return voidHandler([&] { OnMouseMove(static_cast<UINT>(wParam), point); });
    case WM_MOUSEWHEEL:
        // The delta is signed and needs the cast: turning the wheel one notch back sends 0xFF88,
        // which is -120 as a short but 65416 without it.
        result = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point);
        return true;
    case WM_MOUSELEAVE: return voidHandler([&] { OnMouseLeave(); });
    case WM_CAPTURECHANGED:
        return voidHandler([&] { OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); });
    case WM_KEYDOWN: return voidHandler([&] { OnKeyDown(static_cast<UINT>(wParam), keyRepeat, keyFlags); });
    case WM_KEYUP: return voidHandler([&] { OnKeyUp(static_cast<UINT>(wParam), keyRepeat, keyFlags); });
    case WM_SYSKEYDOWN: return voidHandler([&] { OnSysKeyDown(static_cast<UINT>(wParam), keyRepeat, keyFlags); });
    case WM_CHAR: return voidHandler([&] { OnChar(static_cast<UINT>(wParam), keyRepeat, keyFlags); });
    case WM_SYSCHAR: return voidHandler([&] { OnSysChar(static_cast<UINT>(wParam), keyRepeat, keyFlags); });
    case WM_GETDLGCODE: result = OnGetDlgCode(); return true;
    case WM_SETFOCUS: return voidHandler([&] { OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); });
    case WM_KILLFOCUS: return voidHandler([&] { OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); });
    case WM_TIMER: return voidHandler([&] { OnTimer(static_cast<UINT_PTR>(wParam)); });
    case WM_SYSCOMMAND: return voidHandler([&] { OnSysCommand(static_cast<UINT>(wParam), lParam); });
    default:
        // Private, application and registered messages all lie at or above WM_USER and go to
        // OnMessage. System messages without a case above skip it and get the default treatment.
        if (message >= WM_USER)
            return OnMessage(message, wParam, lParam, result);
        return false;
    }
}

// Offers a message to the object of the control it came from; true means the control took it and
// result is valid.
bool CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The handle can be this window's own, as in WM_CTLCOLORDLG, where a dialog names itself. That
    // is not a child's notification.
    if (!child || child == m_hWnd)
        return false;
    // Only bound objects are asked. A temporary wrapper has nothing but the base handlers, which
    // decline.
    CWnd* control = FromHandlePermanent(child);
    return control && control->OnChildNotify(message, wParam, lParam, &result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const HWND control = reinterpret_cast<HWND>(lParam);
    LRESULT ignored = 0;
    // The control's own object comes first; if it takes the notification, the parent's handlers
    // are not called.
    if (control && ReflectToChild(control, WM_COMMAND, wParam, lParam, ignored))
        return TRUE;
    // Only clicks and menu commands are commands; every other code is a control's notification,
    // however its id may coincide with a button's.
    const bool isCommand = code == 0 || (code == 1 && !control);
    // Code 0 is a menu choice or BN_CLICKED, and code 1 without a control is an accelerator. Code
    // 1 with a control is something else, for example LBN_SELCHANGE from a list box, and goes to
    // OnControlNotify.
    if (isCommand)
        return OnCommandId(id);
    return OnControlNotify(id, code, control);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The header in lParam supplies both the sender and its id, so the message's own wParam is not
    // needed.
    if (ReflectToChild(header->hwndFrom, WM_NOTIFY, header->idFrom, lParam, *result))
        return TRUE;
    return OnNotifyCode(static_cast<UINT>(header->idFrom), header->code, header, result);
}

// False here and in the next three base versions means not taken: DecodeMessage passes it up and
// the message goes to the previous procedure.
bool CWnd::OnNotifyCode(UINT, UINT, NMHDR*, LRESULT*)
{
    return false;
}

bool CWnd::OnCommandId(UINT)
{
    return false;
}

bool CWnd::OnControlNotify(UINT, UINT, HWND)
{
    return false;
}

bool CWnd::OnMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

// Runs in the control's object, called by its parent through ReflectToChild, and splits the
// message into the typed OnReflect calls. False hands the message back to the parent.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_COMMAND:
        return OnReflectCommand(HIWORD(wParam));
    case WM_NOTIFY:
        return OnReflectNotify(reinterpret_cast<NMHDR*>(lParam), result);
    case WM_DRAWITEM:
        *result = TRUE;
        return OnReflectDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    case WM_MEASUREITEM:
        *result = TRUE;
        return OnReflectMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    case WM_HSCROLL:
    case WM_VSCROLL:
        return OnReflectScroll(message, LOWORD(wParam), HIWORD(wParam));
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            CDC dc(reinterpret_cast<HDC>(wParam));
            HBRUSH brush = CtlColor(&dc, message - WM_CTLCOLORMSGBOX);
            *result = reinterpret_cast<LRESULT>(brush);
            // A null brush means the control has no wish, and the parent then asks for the default
            // colours.
            return brush != nullptr;
        }
        return FALSE;
    }
}

// By default a control declines every reflected message, so its parent carries on with its own
// handling.
bool CWnd::OnReflectCommand(UINT) { return false; }
bool CWnd::OnReflectNotify(NMHDR*, LRESULT*) { return false; }
bool CWnd::OnReflectDrawItem(LPDRAWITEMSTRUCT) { return false; }
bool CWnd::OnReflectMeasureItem(LPMEASUREITEMSTRUCT) { return false; }
bool CWnd::OnReflectScroll(UINT, UINT, UINT) { return false; }
HBRUSH CWnd::CtlColor(CDC*, UINT) { return nullptr; }

// The base handlers pass the message on through Default. An override that returns -1 here makes
// the system destroy the window, and CreateBound then returns null.
int CWnd::OnCreate(LPCREATESTRUCTA) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
// Called when the window is gone and m_hWnd is already null, so an override can release things but
// not use the window.
void CWnd::PostNcDestroy() {}
// The system's default destroys the window on WM_CLOSE; an override that does not call it keeps
// the window open.
void CWnd::OnClose() { Default(); }
// An override has to validate the update region, usually through BeginPaint and EndPaint, or
// WM_PAINT keeps coming.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
// The system's default sends WM_SIZE and WM_MOVE from this message, so an override that skips it
// also silences OnSize and OnMove.
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* control, UINT)
{
    LRESULT result = 0;
    // The message number is taken from m_current because the argument holds only the control type,
    // while OnChildNotify works it out again from the full number.
    if (control && ReflectToChild(control->m_hWnd, m_current.message, m_current.wParam, m_current.lParam, result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item)
{
    LRESULT result = 0;
    // A menu item yields a null control, which ReflectToChild declines, so it ends in Default.
    if (ReflectToChild(ControlOf(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(item)), WM_DRAWITEM, m_current.wParam,
                       reinterpret_cast<LPARAM>(item), result))
        return;
    Default();
}

void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item)
{
    // The item names no window: find the control by its id (it exists already while it is created).
    LRESULT result = 0;
    if (item->CtlType != ODT_MENU &&
        ReflectToChild(::GetDlgItem(m_hWnd, id), WM_MEASUREITEM, m_current.wParam, reinterpret_cast<LPARAM>(item), result))
        return;
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CWnd* scrollBar)
{
    LRESULT result = 0;
    // The scroll bar is null when the message comes from the window's own standard bar; only
    // separate controls, such as a scroll bar or trackbar, can have it reflected.
    if (scrollBar && ReflectToChild(scrollBar->m_hWnd, WM_HSCROLL, m_current.wParam, m_current.lParam, result))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CWnd* scrollBar)
{
    LRESULT result = 0;
    if (scrollBar && ReflectToChild(scrollBar->m_hWnd, WM_VSCROLL, m_current.wParam, m_current.lParam, result))
        return;
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
// The system's default passes an unused wheel message up to the parent, so an override should call
// it when it does not scroll.
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
// Default handling includes Alt+F4 and F10, which stop working in an override that never calls it.
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
// The system uses the low four bits of the id itself, so an override compares after masking:
// 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

// The rectangle is converted in place as two points, its top-left and bottom-right corners. With
// the client area at 100, 50 on the screen, 0, 0, 20, 10 becomes 100, 50, 120, 60.
void CWnd::ClientToScreen(LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const
{
    ::MapWindowPoints(m_hWnd, SafeHwnd(to), points, count);
}

void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, SafeHwnd(to), reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return ::SetWindowPos(m_hWnd, SafeHwnd(insertAfter), x, y, cx, cy, flags);
}

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags)
{
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}

void CWnd::GetWindowText(CString& text) const
{
    // The reported length can exceed the real one but leaves out the terminator, hence the extra
    // character; an empty title still needs a buffer of one.
    int length = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
}

CString CWnd::GetWindowText() const
{
    CString text;
    GetWindowText(text);
    return text;
}

// The window uses the font without owning it, so the caller keeps the font alive for as long as
// the window may draw with it.
void CWnd::SetFont(HFONT font, BOOL redraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

// Returns the window that had the focus before, null if there was none. The object may be a
// temporary wrapper, as with the capture functions below.
CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

// Timers are set and killed through CSeams, so both calls have to keep to that route.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs)
{
    return CSeams::SetTimer(m_hWnd, id, elapseMs);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return CSeams::KillTimer(m_hWnd, id);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

// Returns before the message is handled, so anything the parameters point to must still exist when
// it is dispatched.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    // Each child gets the message before its own descendants. The next sibling is looked up only
    // after that, so a handler must not destroy its window during the walk.
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        // Checking for children first avoids making a temporary wrapper for each childless
        // control.
        if (deep && ::GetTopWindow(child))
            FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetStyle();
    // Removal comes before addition, so a bit named in both ends up set: style 6 with remove 2 and
    // add 1 gives 5. FALSE below means that nothing had to change.
    DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, changed);
    // The call neither moves, sizes nor reorders the window; it only carries the caller's flags.
    // Frame styles need SWP_FRAMECHANGED here, because the system keeps the old frame metrics
    // until then.
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetExStyle();
    DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, changed);
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND window = m_hWnd;
    // The style is tested at every step because GetParent of a popup returns its owner. A button
    // in an owned dialog thus gives the dialog and not the window behind it.
    while (window && (::GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD))
        window = ::GetParent(window);
    return FromHandle(window);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const
{
    // The system rejects the structure unless its length is filled in beforehand.
    placement->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, placement);
}

// The caller provides a structure whose length is set, as one filled by GetWindowPlacement has.
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement)
{
    return ::SetWindowPlacement(m_hWnd, placement);
}

BOOL CWnd::PrintToBitmapFile(const char* path)
{
    CRect rect;
    GetWindowRect(&rect);
    const int width = rect.Width(), height = rect.Height();
    // An empty window has no pixels to store, and no file is written.
    if (width <= 0 || height <= 0)
        return FALSE;
    // A null window stands for the whole screen, so the copy below uses the window's screen
    // coordinates as its source.
    CClientDC screen(static_cast<HWND>(nullptr));
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    void* bits = nullptr;
    if (!bitmap.CreateDIBSection32(width, height, &bits))
        return FALSE;
    {
        // What the screen shows: the window and its children drawn as they are (PrintWindow leaves
        // the children out under Wine). The window must be visible and uncovered.
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        auto selected = memory.Select(bitmap);
        // GDI may batch the copy; the flush after it makes sure the pixels have arrived before the
        // memory behind bits is read directly.
        memory.BitBlt(0, 0, width, height, &screen, rect.left, rect.top, SRCCOPY);
        ::GdiFlush();
    }
    // A 32-bit top-down bitmap file: header, info header and the DIB section's rows as they are.
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    // The negative height marks the rows as stored from the top down; a positive one would show
    // the picture upside down.
    info.biHeight = -height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    // Rows of four-byte pixels need no padding, so 100 by 50 pixels take 20000 bytes.
    const DWORD pixelBytes = static_cast<DWORD>(width) * height * 4;
    BITMAPFILEHEADER file{};
    // The signature is the letters BM, stored low byte first.
    file.bfType = 0x4D42;
    // The pixels follow the two headers of 14 and 40 bytes, at offset 54; the 100 by 50 example
    // makes a file of 20054 bytes.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + pixelBytes;
    std::vector<char> data(file.bfSize);
    memcpy(data.data(), &file, sizeof(file));
    memcpy(data.data() + sizeof(file), &info, sizeof(info));
    // The memory belongs to bitmap, which lives until the function returns, so it is still
    // readable here.
    memcpy(data.data() + file.bfOffBits, bits, pixelBytes);
    return CFile::WriteAll(path, data.data(), data.size());
}
