#pragma once
// The updater's one window (template IDD_UPDATE): the controller's address in four edits, OK to update,
// Cancel to leave.
//
// How an update runs: OnOK reads the four octets (a value outside 0..255 is refused on the spot),
// disables both buttons and starts a worker that runs FirmwareUpdate over blocking sockets. The dialog
// keeps handling its messages meanwhile (the controller takes minutes to write its flash) and shows the
// wait cursor. The worker posts WM_UPDATER_DONE with the UpdateResult and touches nothing else; the
// dialog joins it, shows the result's message, and ends after a finished update or enables its buttons
// for another try. While an update runs the window cannot be closed: the controller must not be left
// half-written.
#include "ControllerConnection.h"
#include "FirmwareUpdate.h"
#include "UpdaterBuild.h"

#include <windows.h>

#include <array>
#include <thread>

class UpdateDialog {
public:
    // Posted by the update worker to the dialog; wParam is the UpdateResult, lParam 0.
    static constexpr UINT WM_UPDATER_DONE = WM_APP + 1;

    UpdateDialog(const UpdaterBuild& build, ControllerLink& link);
    ~UpdateDialog();
    UpdateDialog(const UpdateDialog&) = delete;
    UpdateDialog& operator=(const UpdateDialog&) = delete;

    // Runs the dialog; IDOK after a finished update, IDCANCEL otherwise.
    INT_PTR DoModal();

    // The address octets shown in the edits, left to right.
    std::array<unsigned, 4> m_octets;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    BOOL OnInitDialog();
    void OnOK();
    void OnCancel();
    void OnPaint();
    HCURSOR OnQueryDragIcon() const { return m_icon; }
    BOOL OnSetCursor();
    void OnUpdateDone(UpdateResult result);

    // Moves the edits' texts into m_octets; shows the range message and focuses the edit at fault.
    bool ReadOctets();
    void ShowOctets();
    void EnableButtons(bool enable);
    void ShowResult(UpdateResult result);
    std::string AddressText() const;

    const UpdaterBuild& m_build;
    ControllerLink& m_link;
    HWND m_hWnd = nullptr;
    HICON m_icon = nullptr;
    HICON m_smallIcon = nullptr;
    std::thread m_worker;
    bool m_updating = false;
};
