#pragma once
// What the four ASCOM wrappers share, driven only by late binding: the driver object created by
// ProgID, the accessors of its named members (in the order they are bound in), the result of the
// last COM call and the error text accumulated since the last successful one. Callers clear the
// text, make a call, then take the text (TakeError) and log it when not empty.
//
// Destruction releases the driver object without disconnecting it: owners do that first.
#include "ComPtr.h"

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

class COMAccessorBase;

class ASCOMDriver {
public:
    virtual ~ASCOMDriver();
    ASCOMDriver(const ASCOMDriver&) = delete;
    ASCOMDriver& operator=(const ASCOMDriver&) = delete;

    // Write true (Connect) or false (Disconnect) to the driver's connection member; the outcome is
    // in the error text.
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    // Releases the old driver object (disconnecting it first when it is connected), creates the
    // driver for the ProgID and binds every member. It does not connect the new driver. Afterwards
    // the error text holds the creation failure, or the binding failures after the last success.
    void ConnectProgId(const std::string& progId);
    // Stores the result and turns it into error text: a success empties the text, a failure appends
    // its system message.
    void SetHResult(HRESULT result);
    void UpdateErrorFromHResult();
    // Appends a blank and the text.
    void AppendError(const std::string& text);
    // Appends the text, preceded by a blank only when the error text is not empty.
    void AppendErrorText(const std::string& text);
    // The error text, which is emptied; the stored result stays.
    std::string TakeError();
    std::string GetProgId() const { return m_ProgId; }

    HRESULT GetHResult() const { return m_hResult; }
    const std::string& GetErrorText() const { return m_ErrorText; }
    IDispatch* GetDispatch() const { return m_pDispatch.Get(); }
    const std::vector<COMAccessorBase*>& GetAccessors() const { return m_Accessors; }
    // Test seam: drive this object (a reference is taken) instead of one created by ProgID.
    void AttachDispatchForTest(IDispatch* driver);

protected:
    // `firstServerContext`: where creation by ProgID looks first; in-process is tried again on its
    // own when that fails.
    explicit ASCOMDriver(DWORD firstServerContext);

    // A wrapper's accessors append themselves to it as they are constructed; being in the base, it
    // exists before any of them.
    std::vector<COMAccessorBase*> m_Accessors;

private:
    // Reads the driver's connection member.
    virtual bool IsDriverConnected() = 0;

    const DWORD m_FirstServerContext;
    HRESULT m_hResult = S_OK;
    ComPtr<IDispatch> m_pDispatch;
    std::string m_ErrorText;
    std::string m_ProgId;
};
