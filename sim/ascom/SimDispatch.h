#pragma once
// The late-bound face every simulated driver shows: IDispatch with a table of named members.
//
// How a call goes: GetIDsOfNames maps one member name (case-insensitive, locale ignored) to its
// DISPID, unless the knob "Missing" lists it. Invoke re-reads the knobs, checks the call's shape
// strictly (IID_NULL; a get is DISPATCH_PROPERTYGET without arguments and with a result; a put is
// DISPATCH_PROPERTYPUT with one argument named DISPID_PROPERTYPUT; a method is DISPATCH_METHOD with
// its arguments and no named ones), answers a "Fail.<Member>" knob with that HRESULT, refuses members
// that need a connection while the device is not connected (0x80040407), coerces the arguments to the
// member's types as .NET drivers do, and runs the member. "RequireConnected=0" lets every member
// answer before the device is connected. "PumpMs.<Member>" has the call let the caller's window
// messages through for that many milliseconds first (or until the knob is set to 0), as a driver in its
// own process does; its start leaves the journal line "<device> PUMPING <member>".
// "Type.<Member>" changes the type of an
// answer and "BoolOne.<Member>" answers true as VT_BOOL 1. Every Invoke leaves one journal line:
//   <device> <GET|PUT|CALL|INVOKE> <member> <VT>:<value>... flags=<n> lcid=0x<hex> [named=<id>]
//   [-> <VT>:<value>] [hr=0x<hex>]
// with the arguments in signature order (DISPPARAMS holds them last first) as they were sent.
// pExcepInfo and puArgErr may be null and are never written.
#include "SimJournal.h"
#include "SimKnobs.h"
#include "SimVariant.h"

#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The ASCOM drivers' own error codes (they have no system message text).
constexpr HRESULT kNotImplemented = static_cast<HRESULT>(0x80040400);
constexpr HRESULT kInvalidValue = static_cast<HRESULT>(0x80040401);
constexpr HRESULT kValueNotSet = static_cast<HRESULT>(0x80040402);
constexpr HRESULT kNotConnected = static_cast<HRESULT>(0x80040407);
constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x8004040B);

class SimDispatch : public IDispatch {
public:
    SimDispatch(const SimDispatch&) = delete;
    SimDispatch& operator=(const SimDispatch&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    const std::string& DeviceName() const { return m_deviceName; }
    SimKnobs& Knobs() { return m_knobs; }
    const SimKnobs& Knobs() const { return m_knobs; }
    SimJournal& Journal() { return *m_journal; }
    // Every name GetIDsOfNames was asked for, in order, with the locale it came with.
    const std::vector<std::pair<std::string, LCID>>& LookedUpNames() const { return m_lookedUp; }
    // Milliseconds; the system tick count unless a test drives the time itself.
    void SetClockForTest(std::function<ULONGLONG()> clock) { m_clock = std::move(clock); }

    // Driver objects alive in this module (for DllCanUnloadNow).
    static long LiveObjects() { return s_liveObjects; }

protected:
    using Getter = std::function<HRESULT(SimVariant& answer)>;
    using Putter = std::function<HRESULT(const SimVariant& value)>;
    using Method = std::function<HRESULT(const std::vector<SimVariant>& arguments, SimVariant& result)>;

    SimDispatch(std::string deviceName, SimKnobs knobs, std::shared_ptr<SimJournal> journal);
    virtual ~SimDispatch();

    void AddProperty(const char* name, VARTYPE type, Getter get, Putter put = nullptr);
    void AddMethod(const char* name, std::vector<VARTYPE> argumentTypes, Method call);
    // Read-only members that answer the knob of their own name, or `fallback` without one.
    void AddFlag(const char* name, bool fallback);
    void AddReal(const char* name, double fallback);
    void AddLong(const char* name, long fallback);
    void AddText(const char* name, const char* fallback);
    virtual bool IsConnected() const { return true; }
    ULONGLONG Now() const { return m_clock(); }

private:
    void PumpMessages(const std::string& member, long long ms);
    struct Member {
        std::string name;
        VARTYPE type = VT_EMPTY;
        Getter get;
        Putter put;
        Method call;
        std::vector<VARTYPE> argumentTypes;
    };

    const Member* FindMember(DISPID id) const;
    bool IsMissing(const Member& member) const;
    bool NeedsConnection(const Member& member) const;
    HRESULT Dispatch(const Member& member, WORD flags, const DISPPARAMS& params, VARIANT* result);
    HRESULT RunGet(const Member& member, VARIANT* result);
    HRESULT RunPut(const Member& member, const VARIANT& value);
    HRESULT RunCall(const Member& member, const DISPPARAMS& params, VARIANT* result);
    void Record(const Member* member, DISPID id, WORD flags, LCID lcid, const DISPPARAMS* params,
                const VARIANT* result, HRESULT outcome);

    std::atomic<ULONG> m_references{1};
    std::string m_deviceName;
    SimKnobs m_knobs;
    std::shared_ptr<SimJournal> m_journal;
    std::vector<Member> m_members;
    std::vector<std::pair<std::string, LCID>> m_lookedUp;
    std::function<ULONGLONG()> m_clock;

    static std::atomic<long> s_liveObjects;
};
