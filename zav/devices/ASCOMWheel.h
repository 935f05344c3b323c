#pragma once
// The filter wheel's ASCOM driver, driven only by late binding: the driver object created by ProgID,
// 6 named members (accessors, in the order below, which is also the order they are bound in), the
// result of the last COM call and the error text accumulated since the last successful one.
#include "COMAccessorW.h"
#include "ComPtr.h"

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

class ASCOMWheel {
public:
    ASCOMWheel();
    virtual ~ASCOMWheel();
    ASCOMWheel(const ASCOMWheel&) = delete;
    ASCOMWheel& operator=(const ASCOMWheel&) = delete;

    // Write true (Connect) or false (Disconnect) to Connected; the outcome is in the error text.
    virtual void Connect();
    virtual void Disconnect();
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
    // The error text, which is emptied; the stored result stays.
    std::string TakeError();
    std::string GetProgId() const { return m_ProgId; }
    std::string GetName() { return m_Name.GetString(); }

    HRESULT GetHResult() const { return m_hResult; }
    const std::string& GetErrorText() const { return m_ErrorText; }
    IDispatch* GetDispatch() const { return m_pDispatch.Get(); }
    const std::vector<COMAccessorW*>& GetAccessors() const { return m_Accessors; }
    // Test seam: drive this object (a reference is taken) instead of one created by ProgID.
    void AttachDispatchForTest(IDispatch* driver);

private:
    // Declared before the accessors, which append themselves to it as they are constructed.
    std::vector<COMAccessorW*> m_Accessors;

public:
    COMAccessorW m_Connected{m_Accessors, "Connected"};
    COMAccessorW m_SetupDialog{m_Accessors, "SetupDialog"};
    COMAccessorW m_Name{m_Accessors, "Name"};
    COMAccessorW m_Position{m_Accessors, "Position"};
    COMAccessorW m_Names{m_Accessors, "Names"};
    COMAccessorW m_FocusOffsets{m_Accessors, "FocusOffsets"};

private:
    HRESULT m_hResult = S_OK;
    ComPtr<IDispatch> m_pDispatch;
    std::string m_ErrorText;
    std::string m_ProgId;
};
