/*
 * Computes the position from the clock instead of stepping it: a move is a start, a target, a
 * start tick and a duration, and IsMoving and CurrentPosition derive their answers from these.
 * Move and Halt fix the current position first, so a move that is cut short continues or stops
 * where it had got to. The Absolute knob decides whether Move's argument is a target or a
 * distance.
 */
#include "SimFocuser.h"

#include <algorithm>
#include <cstdlib>

SimFocuser::SimFocuser(SimKnobs knobs, std::shared_ptr<SimJournal> journal)
    : SimDispatch("Focuser", std::move(knobs), std::move(journal))
{
    m_from = m_to = static_cast<long>(Knobs().Integer("Position", 5000));
    AddMembers();
}

void SimFocuser::AddMembers()
{
    AddProperty("Link", VT_BOOL,
        [this](SimVariant& answer) { answer = SimVariant::Bool(m_linked); return S_OK; },
        [this](const SimVariant& value) { m_linked = value.AsBool(); return S_OK; });
    AddMethod("SetupDialog", {}, [](const std::vector<SimVariant>&, SimVariant&) { return S_OK; });
    AddProperty("Absolute", VT_BOOL, [this](SimVariant& answer) { answer = SimVariant::Bool(IsAbsolute()); return S_OK; });
    AddProperty("IsMoving", VT_BOOL, [this](SimVariant& answer) { answer = SimVariant::Bool(IsMoving()); return S_OK; });
    // These two fallbacks are repeated in Move's checks; change both places together, or the
    // limits reported and the limits enforced differ when the knobs are unset.
    AddLong("MaxIncrement", 100);
    AddLong("MaxStep", 10000);
    AddProperty("Position", VT_I4, [this](SimVariant& answer) {
        if (!IsAbsolute())
            return kNotImplemented;
        answer = SimVariant::Long(CurrentPosition());
        return S_OK;
    });
    AddReal("StepSize", 15.5);
    AddReal("Temperature", 10.0);
    AddText("Name", "ZAV Simulated Focuser");
    AddMethod("CommandBlind", {VT_BSTR, VT_BOOL}, [](const std::vector<SimVariant>&, SimVariant&) { return S_OK; });
    AddMethod("Move", {VT_I4}, [this](const std::vector<SimVariant>& args, SimVariant&) { return Move(args[0].AsLong()); });
    AddMethod("Halt", {}, [this](const std::vector<SimVariant>&, SimVariant&) {
        Halt();
        return S_OK;
    });
}

bool SimFocuser::IsMoving()
{
    return Now() < m_moveStart + m_moveMs;
}

long SimFocuser::CurrentPosition()
{
    if (!IsMoving())
        return m_to;
    // From 5000 to 6000 with MoveMs 1500, 750 ms after the start the fraction is 0.5 and the
    // answer 5500. A zero duration never gets here, because IsMoving is then false, which keeps
    // the division away from zero.
    const double fraction = static_cast<double>(Now() - m_moveStart) / static_cast<double>(m_moveMs);
    return m_from + static_cast<long>((m_to - m_from) * fraction);
}

HRESULT SimFocuser::Move(long value)
{
    const long maxStep = static_cast<long>(Knobs().Integer("MaxStep", 10000));
    long target = value;
    if (IsAbsolute()) {
        if (value < 0 || value > maxStep)
            return kInvalidValue;
    } else {
        if (std::labs(value) > Knobs().Integer("MaxIncrement", 100))
            return kInvalidValue;
        // A relative move counts from where the focuser is now, even in mid-move: -60 at 5000 aims
        // at 4940. MaxStep does not limit this target.
        target = CurrentPosition() + value;
    }
    // Must come before the other fields change, since CurrentPosition computes from them; read
    // later, it would give a point on the new path.
    m_from = CurrentPosition();
    m_to = target;
    m_moveStart = Now();
    m_moveMs = static_cast<ULONGLONG>(std::max(0LL, Knobs().Integer("MoveMs", 1500)));
    return S_OK;
}

void SimFocuser::Halt()
{
    // The position has to be taken while m_moveMs still holds the old duration. With the duration
    // cleared first, CurrentPosition would return the target and the focuser would jump there.
    m_to = m_from = CurrentPosition();
    m_moveMs = 0;
}
