#pragma once
// The focuser's ASCOM driver, driven only by late binding: the driver object created by ProgID, 13
// named members (accessors, in the order below, which is also the order they are bound in), the
// result of the last COM call and the error text accumulated since the last successful one. The
// focuser connects through Link, not Connected.
#include "COMAccessorF.h"
#include "ComPtr.h"

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

class ASCOMFocuser {
public:
    ASCOMFocuser();
    virtual ~ASCOMFocuser();
    ASCOMFocuser(const ASCOMFocuser&) = delete;
    ASCOMFocuser& operator=(const ASCOMFocuser&) = delete;

    // Write true (Connect) or false (Disconnect) to Link; the outcome is in the error text.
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
    // An absolute focuser's target position, or a relative focuser's signed step count.
    void Move(long position);

    HRESULT GetHResult() const { return m_hResult; }
    const std::string& GetErrorText() const { return m_ErrorText; }
    IDispatch* GetDispatch() const { return m_pDispatch.Get(); }
    const std::vector<COMAccessorF*>& GetAccessors() const { return m_Accessors; }
    // Test seam: drive this object (a reference is taken) instead of one created by ProgID.
    void AttachDispatchForTest(IDispatch* driver);

private:
    // Declared before the accessors, which append themselves to it as they are constructed.
    std::vector<COMAccessorF*> m_Accessors;

public:
    COMAccessorF m_Link{m_Accessors, "Link"};
    COMAccessorF m_SetupDialog{m_Accessors, "SetupDialog"};
    COMAccessorF m_Absolute{m_Accessors, "Absolute"};
    COMAccessorF m_IsMoving{m_Accessors, "IsMoving"};
    COMAccessorF m_MaxIncrement{m_Accessors, "MaxIncrement"};
    COMAccessorF m_MaxStep{m_Accessors, "MaxStep"};
    COMAccessorF m_Position{m_Accessors, "Position"};
    COMAccessorF m_StepSize{m_Accessors, "StepSize"};
    COMAccessorF m_Temperature{m_Accessors, "Temperature"};
    COMAccessorF m_Name{m_Accessors, "Name"};
    COMAccessorF m_Move{m_Accessors, "Move"};
    COMAccessorF m_Halt{m_Accessors, "Halt"};
    COMAccessorF m_CommandBlind{m_Accessors, "CommandBlind"};

private:
    HRESULT m_hResult = S_OK;
    ComPtr<IDispatch> m_pDispatch;
    std::string m_ErrorText;
    std::string m_ProgId;
};
