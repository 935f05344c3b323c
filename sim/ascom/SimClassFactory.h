#pragma once
// The class object COM asks the server for: creates one simulated driver per CreateInstance.
#include "SimServerClasses.h"

#include <windows.h>
#include <unknwn.h>

#include <atomic>

class SimClassFactory : public IClassFactory {
public:
    explicit SimClassFactory(const SimServerClass& serverClass);
    SimClassFactory(const SimClassFactory&) = delete;
    SimClassFactory& operator=(const SimClassFactory&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

    // Live class objects plus server locks (for DllCanUnloadNow).
    static long ServerReferences() { return s_references; }

private:
    virtual ~SimClassFactory();

    std::atomic<ULONG> m_references{1};
    const SimServerClass& m_class;
    static std::atomic<long> s_references;
};
