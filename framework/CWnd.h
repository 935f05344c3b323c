#pragma once
// A window as a C++ object: the object owns its HWND (the destructor destroys a still-living window)
// and receives the window's messages as virtual handler calls with decoded arguments.
//
// How it works
// - Binding: Create/CreateEx arm a thread-local creation hook; the first window the thread then
//   creates is bound to the object and subclassed before its first message (WM_NCCREATE), whatever its
//   class: our registered classes, native controls (BUTTON, EDIT ...) and dialogs alike. Existing
//   windows are bound with SubclassWindow. The HWND finds its object through a window property.
// - Dispatch: every message goes to the virtual WindowProc, whose base decodes the common messages
//   into the On... handlers below. A handler's base implementation calls Default(), which passes the
//   current message to the window's previous procedure (the class's, or the native control's).
//   Messages from WM_USER up (private and registered messages) go to OnMessage.
// - Commands: WM_COMMAND reaches OnCommand (override it to see every command first); its base
//   reflects control notifications to the control's own object, then hands clicks and menu commands
//   (notification code 0, or an accelerator) to OnCommandId and every other notification to
//   OnControlNotify. So an EN_CHANGE from an edit never reaches the handler of a button that shares
//   its id.
// - Reflection: the parent's OnNotify, OnDrawItem, OnMeasureItem, OnCtlColor and OnHScroll/OnVScroll
//   are seen by the parent first (override them there); their base implementations offer the message
//   to the child's object (OnChildNotify -> OnReflect..., DrawItem, CtlColor) and only then do the
//   default handling.
// - Pre-translation: the application's message loop offers each message to PreTranslateMessage of
//   the target window and its parents up to the top-level window (see CWinApp); dialogs use it for
//   IsDialogMessage, tooltips for relaying mouse messages.
// - End: after WM_NCDESTROY the window is unbound and PostNcDestroy runs. Objects are deleted by their
//   owners, never by themselves.
#include "CRect.h"
#include "CString.h"

#include <commctrl.h>

#include <functional>

class CDC;

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The handle of a window that may be missing (a null pointer gives a null handle).
    static HWND SafeHwnd(const CWnd* window) { return window ? window->m_hWnd : nullptr; }

    // The bound object of a window, or a temporary wrapper owned by the thread that is freed when its
    // message loop is idle (DeleteTempMap). Null for a null handle.
    static CWnd* FromHandle(HWND window);
    // Only a bound object; null for windows without one.
    static CWnd* FromHandlePermanent(HWND window);
    static void DeleteTempMap();

    // Binds without subclassing (messages are not seen); Detach unbinds and returns the handle.
    BOOL Attach(HWND window);
    HWND Detach();
    // Binds and routes the window's messages through this object. PreSubclassWindow runs first.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    // Called after the window is bound and before its messages arrive here (style changes go here).
    virtual void PreSubclassWindow();

    // Registers (once) a window class with these traits and returns its name, for CreateEx.
    static CString RegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                    HICON icon = nullptr);
    virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menuOrId, void* param = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual BOOL DestroyWindow();

    // Message handling entry points.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* msg);
    // The current message passed to the previous window procedure.
    LRESULT Default();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A click (BN_CLICKED), a menu command or an accelerator; true when handled.
    virtual bool OnCommandId(UINT id);
    // Any other WM_COMMAND notification that the control's object did not take.
    virtual bool OnControlNotify(UINT id, UINT code, HWND control);
    // A WM_NOTIFY that the control's object did not take; true when handled, with the result set.
    virtual bool OnNotifyCode(UINT id, UINT code, NMHDR* header, LRESULT* result);
    // Private and registered messages (WM_USER and up); true when handled, with the result set.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Reflection: the child's side. OnChildNotify decodes the message for the On/Reflect handlers.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool OnReflectCommand(UINT code);
    virtual bool OnReflectNotify(NMHDR* header, LRESULT* result);
    virtual bool OnReflectDrawItem(LPDRAWITEMSTRUCT item);
    virtual bool OnReflectMeasureItem(LPMEASUREITEMSTRUCT item);
    virtual bool OnReflectScroll(UINT message, UINT code, UINT position);
    // The reflected control colour: a brush when this control paints itself, null otherwise.
    virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);

    // Handlers of decoded messages; each base passes the message on (Default or reflection).
    virtual int OnCreate(LPCREATESTRUCTA cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void PostNcDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnNcPaint();
    virtual void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    virtual LRESULT OnNcHitTest(CPoint screenPoint);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnWindowPosChanging(WINDOWPOS* pos);
    virtual void OnWindowPosChanged(WINDOWPOS* pos);
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual void OnActivateApp(BOOL active, DWORD threadId);
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    virtual void OnHScroll(UINT code, UINT position, CWnd* scrollBar);
    virtual void OnVScroll(UINT code, UINT position, CWnd* scrollBar);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
    virtual void OnMouseLeave();
    virtual void OnCaptureChanged(CWnd* newCapture);
    virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysChar(UINT ch, UINT repeat, UINT flags);
    virtual UINT OnGetDlgCode();
    virtual void OnSetFocus(CWnd* oldFocus);
    virtual void OnKillFocus(CWnd* newFocus);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnSysCommand(UINT id, LPARAM lParam);

    // Geometry and state.
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
    void ScreenToClient(LPRECT rect) const;
    void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
    void MapWindowPoints(CWnd* to, LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const { return reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)); }
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture() { return ::ReleaseCapture(); }
    // Timers go through the seam (CSeams::SetTimer), so tests can run them by hand.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(UINT_PTR id);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    HDC GetDC() { return ::GetDC(m_hWnd); }
    HDC GetWindowDC() { return ::GetWindowDC(m_hWnd); }
    int ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }
    void CreateCaret(HBITMAP bitmap) { ::CreateCaret(m_hWnd, bitmap, 0, 0); }
    void CreateSolidCaret(int width, int height) { ::CreateCaret(m_hWnd, nullptr, width, height); }
    void ShowCaret() { ::ShowCaret(m_hWnd); }
    void HideCaret() { ::HideCaret(m_hWnd); }
    static void DestroyCaret() { ::DestroyCaret(); }
    static void SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void SetDlgItemText(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    CWnd* GetTopLevelParent() const;
    CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, SafeHwnd(parent))); }
    BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    int SetScrollPos(int bar, int position, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, position, redraw); }
    int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
    // The window as the screen shows it, written as a 32-bit BMP file (for screenshots in tests); the
    // window must be visible and uncovered.
    BOOL PrintToBitmapFile(const char* path);

protected:
    // Runs `create` with the creation hook armed, so the first window it makes is bound to this object.
    HWND CreateBound(const std::function<HWND()>& create);

    WNDPROC m_superProc = nullptr;

private:
    friend class CWndBinder;
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        bool defaulted = false;
        LRESULT defaultResult = 0;
    };
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    bool DecodeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Bind(HWND window);
    void Unbind();

    CurrentMessage m_current;
    bool m_subclassed = false;
};

// The name of a window class with these traits, registered on first use (see CWnd::RegisterWndClass).
inline CString AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                   HICON icon = nullptr)
{
    return CWnd::RegisterWndClass(classStyle, cursor, background, icon);
}

// The window properties' name under which a bound window keeps its object.
inline constexpr char kCWndProperty[] = "ZavCWnd";
