/*
 * Turns late-bound COM calls into calls of the functions a simulated device has put in its member
 * table. A client gets a number for a name from GetIDsOfNames and passes it to Invoke. Dispatch
 * checks the form of the call, applies the knobs that make it fail, wait or need a connection, and
 * hands it to RunGet, RunPut or RunCall. Invoke journals the outcome, refusals included. A number
 * is a position in the table, so the order of members must not change once numbers have been given
 * out.
 */
#include "SimDispatch.h"

#include <algorithm>
#include <cstdio>

std::atomic<long> SimDispatch::s_liveObjects{0};

// Members that answer before the device is connected, as ASCOM drivers do.
static const char* const kAnswerDisconnected[] = {
    "Connected", "Link", "SetupDialog", "Name", "InterfaceVersion", "Description",
    "DriverInfo", "DriverVersion", "Names",
};

static std::string HexText(unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", value);
    return text;
}

static std::string HResultText(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

SimDispatch::SimDispatch(std::string deviceName, SimKnobs knobs, std::shared_ptr<SimJournal> journal)
    : m_deviceName(std::move(deviceName)), m_knobs(std::move(knobs)), m_journal(std::move(journal)),
      m_clock([] { return GetTickCount64(); })
{
    // Record writes to the journal without a check, so there has to be one.
    if (!m_journal)
        m_journal = std::make_shared<SimJournal>();
    ++s_liveObjects;
}

SimDispatch::~SimDispatch()
{
    --s_liveObjects;
}

HRESULT STDMETHODCALLTYPE SimDispatch::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE SimDispatch::AddRef()
{
    return ++m_references;
}

ULONG STDMETHODCALLTYPE SimDispatch::Release()
{
    const ULONG remaining = --m_references;
    if (remaining == 0)
        delete this;
    return remaining;
}

HRESULT STDMETHODCALLTYPE SimDispatch::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE SimDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return DISP_E_BADINDEX;
}

// Leaving put empty makes the property read-only, since Dispatch refuses a put without a function.
// The type is what RunPut coerces incoming values to; it is not applied to the getter's answer.
void SimDispatch::AddProperty(const char* name, VARTYPE type, Getter get, Putter put)
{
    Member member;
    member.name = name;
    member.type = type;
    member.get = std::move(get);
    member.put = std::move(put);
    m_members.push_back(std::move(member));
}

// The types are listed in the order the caller writes the arguments, and their number is the exact
// count RunCall demands.
void SimDispatch::AddMethod(const char* name, std::vector<VARTYPE> argumentTypes, Method call)
{
    Member member;
    member.name = name;
    member.call = std::move(call);
    member.argumentTypes = std::move(argumentTypes);
    m_members.push_back(std::move(member));
}

// The lambda keeps the name pointer, not the text, so the name must live as long as the object, as
// a string literal does. The knob is looked up at each get, so a change shows without a new
// object.
void SimDispatch::AddFlag(const char* name, bool fallback)
{
    AddProperty(name, VT_BOOL, [this, name, fallback](SimVariant& answer) {
        answer = SimVariant::Bool(Knobs().Flag(name, fallback));
        return S_OK;
    });
}

void SimDispatch::AddReal(const char* name, double fallback)
{
    AddProperty(name, VT_R8, [this, name, fallback](SimVariant& answer) {
        answer = SimVariant::Double(Knobs().Real(name, fallback));
        return S_OK;
    });
}

void SimDispatch::AddLong(const char* name, long fallback)
{
    AddProperty(name, VT_I4, [this, name, fallback](SimVariant& answer) {
        answer = SimVariant::Long(static_cast<long>(Knobs().Integer(name, fallback)));
        return S_OK;
    });
}

void SimDispatch::AddText(const char* name, const char* fallback)
{
    AddProperty(name, VT_BSTR, [this, name, fallback](SimVariant& answer) {
        answer = SimVariant::Text(Knobs().Text(name, fallback));
        return S_OK;
    });
}

// DISPIDs are the table index plus one, so that no member takes DISPID_VALUE (0).
const SimDispatch::Member* SimDispatch::FindMember(DISPID id) const
{
    // The number comes from the client and may be anything.
    if (id < 1 || id > static_cast<DISPID>(m_members.size()))
        return nullptr;
    return &m_members[id - 1];
}

// Asked both at name lookup and at Invoke, so a member listed as missing is also gone for a client
// that already holds its number.
bool SimDispatch::IsMissing(const Member& member) const
{
    return m_knobs.ListContains("Missing", member.name);
}

// With RequireConnected off, no member asks for a connection; otherwise the names in
// kAnswerDisconnected are exempt, whatever their case.
bool SimDispatch::NeedsConnection(const Member& member) const
{
    if (!m_knobs.Flag("RequireConnected", true))
        return false;
    for (const char* name : kAnswerDisconnected) {
        if (lstrcmpiA(name, member.name.c_str()) == 0)
            return false;
    }
    return true;
}

HRESULT STDMETHODCALLTYPE SimDispatch::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                                     DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return E_INVALIDARG;
    // Set first, so that every later return leaves the unresolved names marked as unknown.
    for (UINT index = 0; index < count; ++index)
        ids[index] = DISPID_UNKNOWN;
    if (!IsEqualIID(iid, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    m_knobs.Refresh();
    const std::string name = SimVariant::TextToAnsi(names[0]);
    // Noted before the search, so names that are not found are kept too.
    m_lookedUp.emplace_back(name, lcid);
    for (size_t index = 0; index < m_members.size(); ++index) {
        // Case does not matter, and the first match wins if a name was added twice.
        if (lstrcmpiA(m_members[index].name.c_str(), name.c_str()) == 0 && !IsMissing(m_members[index])) {
            ids[0] = static_cast<DISPID>(index + 1);
            // Our members take no named arguments, so further names cannot be resolved.
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE SimDispatch::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                              VARIANT* result, EXCEPINFO*, UINT*)
{
    m_knobs.Refresh();
    const Member* member = FindMember(id);
    // This stays the answer for an unknown number, a missing member, null params or a wrong
    // interface id.
    HRESULT outcome = DISP_E_MEMBERNOTFOUND;
    if (member && params && IsEqualIID(iid, IID_NULL) && !IsMissing(*member))
        outcome = Dispatch(*member, flags, *params, result);
    // The result is passed on only after S_OK, because a failed call has not written to the
    // caller's variant.
    Record(member, id, flags, lcid, params, outcome == S_OK ? result : nullptr, outcome);
    return outcome;
}

// A driver in its own process lets the caller's window messages through while a call of it runs: the
// knob "PumpMs.<Member>" has the call do so for that many milliseconds before it answers. The knob is
// read again as the call waits: set to 0, it ends the wait, so a test can hold a call open as long as it
// needs and no longer.
void SimDispatch::PumpMessages(const std::string& member, long long ms)
{
    if (ms <= 0)
        return;
    constexpr DWORD kKnobLookMs = 50;
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
    for (;;) {
        MSG message;
        // The queue is emptied before each wait. A dispatched message can run code that calls this
        // object again before the present call has answered.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return;
        m_knobs.Refresh();
        if (m_knobs.Integer("PumpMs." + member, 0) <= 0)
            return;
        // Waits at most 50 ms at a time so that the knob is looked at again soon: with 120 ms left
        // it waits up to 50, with 20 ms left up to 20. A new message ends the wait early.
        const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(end - now, kKnobLookMs));
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    }
}

HRESULT SimDispatch::Dispatch(const Member& member, WORD flags, const DISPPARAMS& params, VARIANT* result)
{
    // The flags are compared as a whole, so a call that combines method and property get is
    // refused. A get also needs a place for its result.
    const bool isGet = flags == DISPATCH_PROPERTYGET && params.cArgs == 0 && params.cNamedArgs == 0 && result;
    // Automation marks the new value of a put as a named argument with the number
    // DISPID_PROPERTYPUT; a put without it is refused.
    const bool isPut = flags == DISPATCH_PROPERTYPUT && params.cArgs == 1 && params.cNamedArgs == 1 &&
                       params.rgdispidNamedArgs && params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    const bool isCall = flags == DISPATCH_METHOD && params.cNamedArgs == 0;
    if (!(isGet && member.get) && !(isPut && member.put) && !(isCall && member.call))
        return DISP_E_MEMBERNOTFOUND;
    if (params.cArgs > 0 && !params.rgvarg)
        return E_POINTER;

    // Comes before the wait and the connection check, so a member set to fail does so at once,
    // even when disconnected. A knob value that is not a failure code has no effect.
    const HRESULT failure = static_cast<HRESULT>(m_knobs.Integer("Fail." + member.name, S_OK));
    if (FAILED(failure))
        return failure;
    const long long pumpMs = m_knobs.Integer("PumpMs." + member.name, 0);
    // Such a call's start is journaled too: a test can act while it lets messages through.
    if (pumpMs > 0 && m_journal)
        m_journal->Write(m_deviceName + " PUMPING " + member.name);
    PumpMessages(member.name, pumpMs);
    // Checked after the wait, so a connection made or dropped by the messages let through counts
    // for this call.
    if (NeedsConnection(member) && !IsConnected())
        return kNotConnected;

    if (isGet)
        return RunGet(member, result);
    if (isPut)
        return RunPut(member, params.rgvarg[0]);
    return RunCall(member, params, result);
}

HRESULT SimDispatch::RunGet(const Member& member, VARIANT* result)
{
    SimVariant answer;
    const HRESULT outcome = member.get(answer);
    if (FAILED(outcome))
        return outcome;
    const VARTYPE forced = SimVariant::ParseType(m_knobs.Text("Type." + member.name));
    if (forced != VT_ILLEGAL) {
        SimVariant changed;
        // If the answer cannot be converted to the forced type, the original one is returned.
        if (SUCCEEDED(changed.CoerceFrom(answer.Get(), forced)))
            answer = std::move(changed);
    }
    // Looks at the type after the forced conversion. True is normally -1 in a VT_BOOL; this sends
    // a raw 1 instead, to try clients that compare with -1.
    if (answer.Get().vt == VT_BOOL && answer.AsBool() && m_knobs.Flag("BoolOne." + member.name, false))
        answer = SimVariant::RawBool(1);
    // Frees what the caller's variant held before it is overwritten, so the caller must have
    // initialised it.
    VariantClear(result);
    answer.MoveTo(result);
    return S_OK;
}

HRESULT SimDispatch::RunPut(const Member& member, const VARIANT& value)
{
    SimVariant coerced;
    // The putter runs only with a value of the declared type, so a failed conversion leaves the
    // device unchanged.
    if (FAILED(coerced.CoerceFrom(value, member.type)))
        return DISP_E_TYPEMISMATCH;
    return member.put(coerced);
}

HRESULT SimDispatch::RunCall(const Member& member, const DISPPARAMS& params, VARIANT* result)
{
    if (params.cArgs != member.argumentTypes.size())
        return DISP_E_BADPARAMCOUNT;
    std::vector<SimVariant> arguments(params.cArgs);
    for (UINT index = 0; index < params.cArgs; ++index) {
        // rgvarg holds the arguments last first.
        const VARIANT& sent = params.rgvarg[params.cArgs - 1 - index];
        // For StartExposure(5.0, true), rgvarg[0] is the flag and rgvarg[1] the duration; index 0
        // therefore reads element 1. All arguments must convert before the method runs.
        if (FAILED(arguments[index].CoerceFrom(sent, member.argumentTypes[index])))
            return DISP_E_TYPEMISMATCH;
    }
    SimVariant answer;
    const HRESULT outcome = member.call(arguments, answer);
    // A caller may pass no result for a method; the answer is then dropped.
    if (SUCCEEDED(outcome) && result) {
        VariantClear(result);
        answer.MoveTo(result);
    }
    return outcome;
}

// Builds one journal line per call: device, kind, member, arguments, flags and locale, then named
// arguments, result and code where there are any. An unknown number is written as "#7".
void SimDispatch::Record(const Member* member, DISPID id, WORD flags, LCID lcid, const DISPPARAMS* params,
                         const VARIANT* result, HRESULT outcome)
{
    const char* kind = flags == DISPATCH_PROPERTYGET   ? "GET"
                       : flags == DISPATCH_PROPERTYPUT ? "PUT"
                       : flags == DISPATCH_METHOD      ? "CALL"
                                                       : "INVOKE";
    std::string line = m_deviceName + " " + kind + " " + (member ? member->name : "#" + std::to_string(id));
    if (params && params->rgvarg) {
        // Walks backwards to print the arguments in the caller's order. Counting down to 1 keeps
        // the unsigned index from wrapping below zero.
        for (UINT index = params->cArgs; index > 0; --index)
            line += " " + SimVariant::Describe(params->rgvarg[index - 1]);
    }
    line += " flags=" + std::to_string(flags) + " lcid=" + HexText(lcid);
    if (params && params->rgdispidNamedArgs) {
        for (UINT index = 0; index < params->cNamedArgs; ++index)
            line += " named=" + std::to_string(params->rgdispidNamedArgs[index]);
    }
    if (result && result->vt != VT_EMPTY)
        line += " -> " + SimVariant::Describe(*result);
    // Success codes other than S_OK are written as well.
    if (outcome != S_OK)
        line += " hr=" + HResultText(outcome);
    m_journal->Write(line);
}
