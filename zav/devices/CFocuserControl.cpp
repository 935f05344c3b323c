/*
 * Runs a focuser through one ASCOMFocuser wrapper, which is replaced by a fresh one after a failed
 * connection or a disconnect. Connect sets the connected flag, ProbeConnection derives the
 * temperature flag and the text for a relative focuser, and RefreshPosition supplies the text for
 * an absolute one. The move methods ask the driver for its state and limits before they call Move.
 * Driver failures come back as text from TakeError, and ReportError puts them into the host's log.
 */
#include "CFocuserControl.h"

#include "CAscomChooser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// `format` must hold exactly one %s. The result is cut at 511 characters.
std::string WithText(const char* format, const std::string& text)
{
    char buffer[512];
    snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

}  // namespace

CFocuserControl::CFocuserControl(CAscomHost& host) : m_Host(host), m_pFocuser(std::make_unique<ASCOMFocuser>()) {}

bool CFocuserControl::Connect(std::string progId)
{
    if (progId.empty()) {
        std::string chosen;
        if (CAscomChooser::Choose("Focuser", m_pFocuser->GetProgId(), chosen) != CAscomChooser::Result::Chosen) {
            m_Host.Write("Cannot connect to the focuser.", 2);
            return false;
        }
        progId = chosen;
        // The choice is saved before the connection is tried, so it stays even when linking fails.
        m_Host.Settings().m_Focuser = progId;
        m_Host.SaveProfileSettings();
    }
    m_pFocuser->ConnectProgId(progId);
    m_pFocuser->Connect();
    // Taken before the read-back, so that its text comes ahead of whatever the read-back adds.
    std::string error = m_pFocuser->TakeError();
    // The link state alone decides; an error text with the link up does not fail the connection.
    if (!m_pFocuser->m_Link.GetBool()) {
        error += m_pFocuser->TakeError();
        m_Host.Write(CString(WithText("Cannot connect to the focuser.%s", error)), 1);
        m_pFocuser = std::make_unique<ASCOMFocuser>();
        return false;
    }
    m_Host.Write(CString(WithText("Connected to focuser %s", progId)), 2);
    m_bFocuserConnected = true;
    return true;
}

void CFocuserControl::Disconnect()
{
    // Logged first, because the ProgID is read from the wrapper that is replaced below.
    m_Host.Write(CString(WithText("Disconnected from focuser %s", m_pFocuser->GetProgId())), 2);
    if (m_pFocuser->m_Link.GetBool())
        m_pFocuser->Disconnect();
    m_pFocuser = std::make_unique<ASCOMFocuser>();
    m_bFocuserConnected = false;
}

void CFocuserControl::ProbeConnection()
{
    m_bFocuserHasTemperature = false;
    if (!m_bFocuserConnected) {
        m_PositionText.clear();
        return;
    }
    if (!m_pFocuser->m_Absolute.GetBool())
        m_PositionText = "N/A";
    m_pFocuser->SetHResult(S_OK);
    // The value is dropped: only whether reading it leaves an error text matters.
    m_pFocuser->m_Temperature.GetDouble();
    m_bFocuserHasTemperature = m_pFocuser->GetErrorText().empty();
    m_pFocuser->TakeError();
}

bool CFocuserControl::IsMovingNow()
{
    m_pFocuser->SetHResult(S_OK);
    if (!m_pFocuser->m_IsMoving.GetBool())
        return false;
    m_Host.Write("Focuser is moving!", 7);
    return true;
}

long CFocuserControl::StepOf(bool large, const std::string& stepField)
{
    // atol also gives 0 for text that does not start with a number, which then falls through to
    // the driver's step size.
    const long step = atol(stepField.c_str());
    if (step != 0)
        return large ? step * 5 : step;
    m_pFocuser->SetHResult(S_OK);
    const double size = m_pFocuser->m_StepSize.GetDouble();
    // Without a usable StepSize the small step is 1 and the large one 5.
    if (!m_pFocuser->TakeError().empty())
        return large ? 5 : 1;
    // Multiplied before the fraction is cut: a size of 2.5 gives a large step of 12, not 10.
    return static_cast<long>(large ? size * 5.0 : size);
}

void CFocuserControl::MoveFocuser(bool inward, bool large, const std::string& stepField)
{
    if (IsMovingNow())
        return;
    const long step = StepOf(large, stepField);
    if (m_pFocuser->m_Absolute.GetBool()) {
        m_pFocuser->SetHResult(S_OK);
        const long position = m_pFocuser->m_Position.GetLong();
        const std::string error = m_pFocuser->TakeError();
        if (!error.empty() && position == 0)
            ReportError("Cannot get postion. %s", error);
        long target = 0;
        if (inward) {
            // Inward only the lower end matters, so MaxStep is not asked for: from 30, a step of
            // 50 ends at 0.
            target = std::max(0L, position - step);
        } else {
            m_pFocuser->SetHResult(S_OK);
            const long maxStep = m_pFocuser->m_MaxStep.GetLong();
            if (ReportError("Cannot get max step. %s", m_pFocuser->TakeError()))
                return;
            // With a MaxStep of 10000, a step of 50 from 9980 ends at 10000.
            target = std::min(position + step, maxStep);
        }
        m_pFocuser->Move(target);
    } else {
        m_pFocuser->SetHResult(S_OK);
        const long maxIncrement = m_pFocuser->m_MaxIncrement.GetLong();
        ReportError("Cannot get max increment. %s", m_pFocuser->TakeError());
        m_pFocuser->SetHResult(S_OK);
        // The size is limited first and the direction applied after: a step of 50 with a limit of
        // 40 goes inward as -40.
        const long amount = std::min(step, maxIncrement);
        m_pFocuser->Move(inward ? -amount : amount);
    }
    ReportError("Cannot move focuser. %s", m_pFocuser->TakeError());
}

void CFocuserControl::MoveFocuserBy(long steps)
{
    if (IsMovingNow() || !m_pFocuser->m_Absolute.GetBool())
        return;
    m_pFocuser->SetHResult(S_OK);
    const long position = m_pFocuser->m_Position.GetLong();
    const std::string error = m_pFocuser->TakeError();
    if (!error.empty() && position == 0) {
        ReportError("Cannot get postion. %s", error);
        return;
    }
    m_pFocuser->SetHResult(S_OK);
    const long maxStep = m_pFocuser->m_MaxStep.GetLong();
    if (ReportError("Cannot get max step. %s", m_pFocuser->TakeError()))
        return;
    long target = position + steps;
    // Only the end in the direction of travel is applied: 100 with -150 steps gives 0.
    if (steps < 0)
        target = std::max(0L, target);
    else
        target = std::min(target, maxStep);
    m_pFocuser->Move(target);
    ReportError("Cannot move focuser. %s", m_pFocuser->TakeError());
}

bool CFocuserControl::IsAbsoluteMoving()
{
    // The connected flag comes first, so an unconnected focuser is not asked anything.
    return m_bFocuserConnected && m_pFocuser->m_Absolute.GetBool() && m_pFocuser->m_IsMoving.GetBool();
}

bool CFocuserControl::RefreshPosition()
{
    if (!m_bFocuserConnected || !m_pFocuser->m_Absolute.GetBool())
        return false;
    m_pFocuser->SetHResult(S_OK);
    const long position = m_pFocuser->m_Position.GetLong();
    // A failed read keeps the previous text.
    if (!m_pFocuser->TakeError().empty())
        return false;
    m_PositionText = std::to_string(position);
    return true;
}

// The result lets a caller log and give up in one condition.
bool CFocuserControl::ReportError(const char* format, const std::string& error)
{
    if (error.empty())
        return false;
    m_Host.Write(CString(WithText(format, error)), 1);
    return true;
}
