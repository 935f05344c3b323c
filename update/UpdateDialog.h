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
#include "CButton.h"
#include "CDialog.h"
#include "ControllerConnection.h"
#include "FirmwareUpdate.h"
#include "UpdaterBuild.h"

#include <array>
#include <string>
#include <thread>

class UpdateDialog : public CDialog {
public:
    // Posted by the update worker to the dialog; wParam is the UpdateResult, lParam 0.
    static constexpr UINT WM_UPDATER_DONE = WM_APP + 1;

    UpdateDialog(const UpdaterBuild& build, ControllerLink& link);
    ~UpdateDialog() override;
    UpdateDialog(const UpdateDialog&) = delete;
    UpdateDialog& operator=(const UpdateDialog&) = delete;

    // The address octets shown in the edits, left to right.
    std::array<unsigned, 4> m_octets;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    HCURSOR OnQueryDragIcon() const { return m_icon; }
    void OnUpdateDone(UpdateResult result);

    // Moves the edits' texts into m_octets; shows the range message and focuses the edit at fault.
    bool ReadOctets();
    void ShowOctets();
    void EnableButtons(bool enable);
    static void ShowResult(UpdateResult result);
    std::string AddressText() const;

    const UpdaterBuild& m_build;
    ControllerLink& m_link;
    CButton m_okButton;
    CButton m_cancelButton;
    HICON m_icon = nullptr;
    HICON m_smallIcon = nullptr;
    std::thread m_worker;
    bool m_updating = false;
};
