#pragma once
// The filter-wheel side of the telescope panel, without a window: connecting the wheel by its saved
// ProgID or the chooser, its filter names and focus offsets, the position read-out ("Moving..."
// while it turns), the previous and next slot with wrap-around, and the filter change of the plan
// runner, which moves an absolute focuser by the difference of the two slots' focus offsets.
//
// Slot numbers are zero-based; Position -1 means the wheel turns, and GetWheelPosition adds -2 for a
// position it could not read (a wheel without a driver reads as slot 0).
//
// A wheel may list fewer focus offsets than filters. A slot without an offset gives no focus move:
// the difference to it is unknown, and moving by a guess would throw the focus off.
#include "ASCOMWheel.h"
#include "CAscomHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFocuserControl;

class CWheelControl {
public:
    // `labelsChanged` repaints the panel's value frames after the position text changed.
    CWheelControl(CAscomHost& host, CFocuserControl& focuser, std::function<void()> labelsChanged);

    ASCOMWheel& Wheel() { return *m_pWheel; }

    // Disconnects a connected wheel, or connects one: the saved ProgID, or the chooser when
    // `forceChooser` or nothing is saved.
    void ToggleConnection(bool forceChooser);
    // Creates the driver object of `progId`, or of the one the chooser gives (which is saved, even
    // empty after a cancel). False when the chooser is not available.
    bool ChooseAndConnectWheel(const std::string& progId);
    // After a connection change: the lists and the position text of a connected wheel, none for a
    // disconnected one.
    void ReadLists();
    void ClearLists();
    void ShowWheelPosition();
    int GetWheelPosition();
    int GetFilterCount() const;
    // The name of a slot; -1 the current one ("N/A" while the wheel turns).
    std::string GetFilterName(int slot);
    // Moves to `target` from `current` (-2: read it here). True only when Position was written. With
    // offsets listed, a target without one turns the wheel and leaves the focuser where it is; a
    // current slot without one stops the change before the wheel turns.
    bool ChangeFilter(int target, int current);
    // One slot back or forward with wrap-around, from the panel's buttons.
    void StepFilter(bool forward);
    // The driver's setup dialog, then the lists again.
    void Setup();

    bool m_bWheelConnected = false;
    bool m_bWheelMoving = false;
    std::unique_ptr<std::vector<std::string>> m_pFilterNames;
    std::unique_ptr<std::vector<long>> m_pFocusOffsets;
    std::string m_PositionText;

private:
    void Connect(bool forceChooser);
    void Disconnect();
    // False for a slot beyond the offsets list, or with no list at all.
    bool HasOffset(int slot) const;
    // The focus offset move from the offset of `from` to that of `to`, when adjusting is on. Both
    // slots have an offset.
    void ApplyOffset(int from, int to);
    bool WritePosition(int slot);
    void Log(int level, const std::string& text) { m_Host.Write(CString(text), level); }

    CAscomHost& m_Host;
    CFocuserControl& m_Focuser;
    std::function<void()> m_LabelsChanged;
    std::unique_ptr<ASCOMWheel> m_pWheel;
};
