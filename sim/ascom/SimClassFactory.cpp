/*
 * Creates a new simulated driver for each CreateInstance call through the function in its server
 * class entry. The class objects and the server locks share one static counter, while each
 * object's lifetime follows its own reference count.
 */
#include "SimClassFactory.h"

#include "SimDispatch.h"

std::atomic<long> SimClassFactory::s_references{0};

SimClassFactory::SimClassFactory(const SimServerClass& serverClass) : m_class(serverClass)
{
    ++s_references;
}

SimClassFactory::~SimClassFactory()
{
    --s_references;
}

HRESULT STDMETHODCALLTYPE SimClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE SimClassFactory::AddRef()
{
    return ++m_references;
}

ULONG STDMETHODCALLTYPE SimClassFactory::Release()
{
    // Kept in a local because the members are gone after the delete.
    const ULONG remaining = --m_references;
    if (remaining == 0)
        delete this;
    return remaining;
}

HRESULT STDMETHODCALLTYPE SimClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    SimDispatch* driver = m_class.create();
    if (!driver)
        return E_OUTOFMEMORY;
    const HRESULT result = driver->QueryInterface(iid, object);
    // Gives up the creation reference: the caller's one remains, or a refused interface destroys
    // the driver.
    driver->Release();
    return result;
}

HRESULT STDMETHODCALLTYPE SimClassFactory::LockServer(BOOL lock)
{
    // Every lock needs its own unlock.
    if (lock)
        ++s_references;
    else
        --s_references;
    return S_OK;
}
