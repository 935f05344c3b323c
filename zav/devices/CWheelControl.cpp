/*
 * Connects to a filter wheel driver, keeps its filter names and focus offsets, and moves the wheel
 * with a matching focuser shift. Connect only establishes the connection; ReadLists must follow
 * before names, steps or filter changes work, because a null m_pFilterNames makes them refuse. A
 * move writes the slot to the driver and then passes the difference of the two slots' offsets to
 * the focuser. Slots count from 0, and a position of -1 from the driver is treated as a wheel
 * still turning.
 */
#include "CWheelControl.h"

#include "CAscomChooser.h"
#include "CFocuserControl.h"

CWheelControl::CWheelControl(CAscomHost& host, CFocuserControl& focuser, std::function<void()> labelsChanged)
    : m_Host(host), m_Focuser(focuser), m_LabelsChanged(std::move(labelsChanged)),
      m_pWheel(std::make_unique<ASCOMWheel>())
{
}

void CWheelControl::ToggleConnection(bool forceChooser)
{
    if (m_bWheelConnected)
        Disconnect();
    else
        Connect(forceChooser);
}

void CWheelControl::Disconnect()
{
    Log(2, "Disconnected from filter wheel " + m_pWheel->GetName());
    if (m_pWheel->m_Connected.GetBool())
        m_pWheel->Disconnect();
    // Replaced by a fresh object instead of being set to null, because the other methods use
    // m_pWheel without testing it.
    m_pWheel = std::make_unique<ASCOMWheel>();
    m_bWheelConnected = false;
}

void CWheelControl::Connect(bool forceChooser)
{
    const std::string progId = forceChooser ? std::string() : std::string(m_Host.Settings().m_Wheel.GetString());
    if (!ChooseAndConnectWheel(progId)) {
        Log(2, "Cannot connected to filter wheel.");
        return;
    }
    // ChooseAndConnectWheel returning true does not mean connected; only the m_Connected read
    // below decides that.
    m_pWheel->Connect();
    std::string error = m_pWheel->TakeError();
    if (!m_pWheel->m_Connected.GetBool()) {
        error += m_pWheel->TakeError();
        Log(1, "Cannot connected to filter wheel. " + error);
        m_pWheel = std::make_unique<ASCOMWheel>();
        return;
    }
    Log(2, "Connected to filter wheel " + m_pWheel->GetName());
    m_bWheelConnected = true;
}

// An empty progId brings up the chooser. False comes back only when the chooser is unavailable;
// after a failed chooser call the result is true with no driver bound here, and Connect finds out
// by reading m_Connected.
bool CWheelControl::ChooseAndConnectWheel(const std::string& progId)
{
    if (!progId.empty()) {
        m_pWheel->ConnectProgId(progId);
        return true;
    }
    std::string chosen;
    switch (CAscomChooser::Choose("FilterWheel", m_pWheel->GetProgId(), chosen)) {
    case CAscomChooser::Result::Unavailable:
        return false;
    case CAscomChooser::Result::CallFailed:
        return true;
    case CAscomChooser::Result::Chosen:
        break;
    }
    m_pWheel->ConnectProgId(chosen);
    // The choice is saved before the connection is tried, so the next Connect without forceChooser
    // goes straight to this driver even if it fails now.
    m_Host.Settings().m_Wheel = chosen;
    m_Host.SaveProfileSettings();
    return true;
}

void CWheelControl::ReadLists()
{
    m_pFilterNames = m_pWheel->m_Names.GetStringArray();
    m_pFocusOffsets = m_pWheel->m_FocusOffsets.GetLongArray();
    if (!m_pFilterNames || !m_pFocusOffsets)
        Log(2, "Cannot read filter wheel params.");
    ShowWheelPosition();
}

void CWheelControl::ClearLists()
{
    m_pFilterNames.reset();
    m_pFocusOffsets.reset();
    m_bWheelMoving = false;
    m_PositionText.clear();
    m_LabelsChanged();
}

void CWheelControl::ShowWheelPosition()
{
    if (!m_bWheelConnected)
        return;
    // Lowered first, so that each outcome except a wheel in motion ends with the flag false.
    m_bWheelMoving = false;
    if (!m_pFilterNames) {
        m_PositionText = "Unknown position!";
    } else {
        const int position = m_pWheel->m_Position.GetShort();
        if (position == -1) {
            m_bWheelMoving = true;
            // A position outside the list is only logged and the previous text stays: with five
            // names, 5 or -2 ends up here.
            m_PositionText = "Moving...";
        } else if (position < 0 || position >= static_cast<int>(m_pFilterNames->size())) {
            Log(2, "Cannot read filter wheel position.");
        } else {
            m_PositionText = (*m_pFilterNames)[position];
        }
    }
    m_LabelsChanged();
}

// The connection is not tested: without a driver object the read gives 0 and no error, so 0 comes
// back. Every caller asks only while the wheel is connected, which always has a driver.
int CWheelControl::GetWheelPosition()
{
    m_pWheel->SetHResult(S_OK);
    const int position = m_pWheel->m_Position.GetShort();
    if (!m_pWheel->TakeError().empty()) {
        Log(7, "Can't get the wheel position. Err -2");
        // Keeps a failed read apart from -1, a moving wheel. ChangeFilter takes -2 as its current
        // slot to mean that it must read the position itself.
        return -2;
    }
    return position;
}

int CWheelControl::GetFilterCount() const
{
    return m_pFilterNames ? static_cast<int>(m_pFilterNames->size()) : 0;
}

std::string CWheelControl::GetFilterName(int slot)
{
    if (!m_pFilterNames)
        return "";
    if (slot < -1) {
        Log(7, "Wheel error. Call with " + std::to_string(slot));
        return "";
    }
    // Slot -1 asks for the filter now in place; a moving wheel or a failed read gives a negative
    // position and so "N/A".
    if (slot == -1) {
        slot = GetWheelPosition();
        if (slot < 0)
            return "N/A";
    }
    if (slot >= static_cast<int>(m_pFilterNames->size())) {
        Log(2, "Can't get filter name");
        return "";
    }
    return (*m_pFilterNames)[slot];
}

bool CWheelControl::HasOffset(int slot) const
{
    return m_pFocusOffsets && slot >= 0 && slot < static_cast<int>(m_pFocusOffsets->size());
}

// Both slots must have passed HasOffset, since the list is indexed unchecked. The move is
// relative: with offsets 100 and 150, going from slot 0 to 1 moves the focuser by 50, and going
// back by -50.
void CWheelControl::ApplyOffset(int from, int to)
{
    const long difference = (*m_pFocusOffsets)[to] - (*m_pFocusOffsets)[from];
    if (difference != 0 && m_Host.Settings().m_WheelAdjustFocuser && m_Focuser.m_bFocuserConnected &&
        m_Focuser.IsAbsolute())
        m_Focuser.MoveFocuserBy(difference);
}

// True means that the driver reported no error for the write; nothing here waits for the wheel to
// arrive.
bool CWheelControl::WritePosition(int slot)
{
    m_pWheel->SetHResult(S_OK);
    m_pWheel->m_Position.PutShort(static_cast<short>(slot));
    const std::string error = m_pWheel->TakeError();
    if (error.empty())
        return true;
    Log(1, "Cannot move filter wheel. " + error);
    return false;
}

// Returns whether the wheel was told to move, not whether the focuser followed. All refusals come
// before the write, so false means that no move was accepted.
bool CWheelControl::ChangeFilter(int target, int current)
{
    if (current == -2)
        current = m_pWheel->m_Position.GetShort();
    if (current == -1 || !m_pFilterNames || target == -1) {
        Log(1, "Cannot move filter wheel. Err 2");
        return false;
    }
    if (m_pFilterNames->size() < 2) {
        Log(1, "Cannot move filter wheel. Err 1");
        return false;
    }
    // Without the current slot's offset the change stops before the wheel turns; the runner, told
    // so, goes on with the filter in place instead of taking frames it thinks are filtered.
    if (m_pFocusOffsets && !HasOffset(current)) {
        Log(2, "Cannot move filter wheel (unknown error).");
        ShowWheelPosition();
        return false;
    }
    if (!WritePosition(target))
        return false;
    if (m_pFocusOffsets && !HasOffset(target)) {
        Log(2, "Cannot move filter wheel (unknown error).");
        ShowWheelPosition();
        // The wheel is already under way at this point, so the change counts as made although the
        // focuser was not shifted.
        return true;
    }
    if (m_pFocusOffsets)
        ApplyOffset(current, target);
    Log(7, "Filter change passed");
    ShowWheelPosition();
    return true;
}

void CWheelControl::StepFilter(bool forward)
{
    const int position = m_pWheel->m_Position.GetShort();
    if (position == -1 || !m_pFilterNames || m_pFilterNames->size() < 2) {
        ShowWheelPosition();
        return;
    }
    const int count = static_cast<int>(m_pFilterNames->size());
    // A position beyond the offsets list stops before anything moves.
    if (m_pFocusOffsets && !HasOffset(position))
        return;
    // The steps wrap around: with five filters, forward from slot 4 gives 0 and back from slot 0
    // gives 4.
    int slot = forward ? position + 1 : position - 1;
    if (slot < 0)
        slot = count - 1;
    if (slot > count - 1)
        slot = 0;
    if (!WritePosition(slot))
        return;
    // The names may outnumber the offsets; a slot without one is still selected, but the focuser
    // stays where it is.
    if (HasOffset(slot))
        ApplyOffset(position, slot);
    ShowWheelPosition();
}

void CWheelControl::Setup()
{
    // The lists are dropped before the dialog opens, because the driver's setup may change them.
    // Until they are read again, filter changes are refused and names come back empty.
    m_pFilterNames.reset();
    m_pFocusOffsets.reset();
    m_pWheel->m_SetupDialog.Call();
    m_pFilterNames = m_pWheel->m_Names.GetStringArray();
    m_pFocusOffsets = m_pWheel->m_FocusOffsets.GetLongArray();
    ShowWheelPosition();
}
