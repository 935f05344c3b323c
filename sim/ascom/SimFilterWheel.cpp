/*
 * Models the wheel by time alone: a move is a target slot plus the tick at which it ends, and no
 * timer or thread takes part. The constructor takes the start slot from the knobs and registers
 * the members, whose lambdas work on this object's state. Writing Position goes through MoveTo,
 * and later reads compare the clock with the stored end.
 */
#include "SimFilterWheel.h"

#include <algorithm>
#include <cstdlib>

static const char kDefaultNames[] = "Luminance,Red,Green,Deep Red,Ha/OIII";
static const char kDefaultOffsets[] = "0,15,25,40,100";

SimFilterWheel::SimFilterWheel(SimKnobs knobs, std::shared_ptr<SimJournal> journal)
    : SimDispatch("FilterWheel", std::move(knobs), std::move(journal))
{
    m_slot = static_cast<short>(Knobs().Integer("Position", 0));
    AddMembers();
}

void SimFilterWheel::AddMembers()
{
    AddProperty("Connected", VT_BOOL,
        [this](SimVariant& answer) { answer = SimVariant::Bool(m_connected); return S_OK; },
        [this](const SimVariant& value) { m_connected = value.AsBool(); return S_OK; });
    AddMethod("SetupDialog", {}, [](const std::vector<SimVariant>&, SimVariant&) { return S_OK; });
    AddText("Name", "ZAV Simulated Filter Wheel");
    AddProperty("Position", VT_I2,
        [this](SimVariant& answer) {
            // m_slot already holds the target during a move, so the -1 comes from the clock alone:
            // after a write at tick 5000 with WheelMs 2000, reads give -1 through tick 6999 and
            // the slot from 7000 on.
            answer = SimVariant::Short(Now() < m_moveEnd ? -1 : m_slot);
            return S_OK;
        },
        [this](const SimVariant& value) { return MoveTo(value.AsShort()); });
    AddProperty("Names", VT_ARRAY | VT_BSTR, [this](SimVariant& answer) {
        answer = SimVariant::TextArray(Names());
        return S_OK;
    });
    AddProperty("FocusOffsets", VT_ARRAY | VT_I4, [this](SimVariant& answer) {
        answer = SimVariant::LongArray(FocusOffsets());
        return S_OK;
    });
}

std::vector<std::string> SimFilterWheel::Names() const
{
    return SimKnobs::SplitList(Knobs().Text("Names", kDefaultNames));
}

std::vector<long> SimFilterWheel::FocusOffsets() const
{
    std::vector<long> offsets;
    // An entry that does not start with a number becomes 0 and keeps its place, so later offsets
    // do not shift to another filter.
    for (const std::string& entry : SimKnobs::SplitList(Knobs().Text("FocusOffsets", kDefaultOffsets)))
        offsets.push_back(std::strtol(entry.c_str(), nullptr, 10));
    return offsets;
}

HRESULT SimFilterWheel::MoveTo(short slot)
{
    // The Names knob sets the slot count: the five default names allow 0 to 4, and an empty list
    // refuses every slot.
    if (slot < 0 || slot >= static_cast<short>(Names().size()))
        return kInvalidValue;
    m_slot = slot;
    // A negative WheelMs counts as 0, so the new slot reads back at once. A write during a move
    // replaces the target and restarts the wait.
    m_moveEnd = Now() + static_cast<ULONGLONG>(std::max(0LL, Knobs().Integer("WheelMs", 2000)));
    return S_OK;
}
