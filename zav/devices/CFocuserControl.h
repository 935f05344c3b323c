#pragma once
// The focuser side of the telescope panel, without a window: connecting the focuser (through Link),
// the step buttons (a step from the panel's field or the driver's StepSize, five times as much for
// the large buttons), moves by a number of steps for the filter offsets, the absolute focuser kept
// within 0..MaxStep, a relative one within MaxIncrement, and the position read-out.
//
// Every driver call clears the wrapper's error text first and takes it after; a failure is logged
// at level 1 inside the operation's message.
#include "ASCOMFocuser.h"
#include "CAscomHost.h"

#include <memory>
#include <string>

class CFocuserControl {
public:
    explicit CFocuserControl(CAscomHost& host);

    ASCOMFocuser& Focuser() { return *m_pFocuser; }

    // Creates the driver of `progId` (the chooser first when it is empty; a chosen ProgID is saved),
    // writes Link true and reads it back. True when linked.
    bool Connect(std::string progId);
    // Writes Link false and starts again with a fresh wrapper.
    void Disconnect();
    // After a connection change: the position text ("N/A" for a relative focuser) and whether the
    // focuser answers Temperature.
    void ProbeConnection();

    // One step button: inward ("<<", "<") or outward, the large or the small step. `stepField` is the
    // panel's step text; 0 or empty takes the driver's StepSize.
    void MoveFocuser(bool inward, bool large, const std::string& stepField);
    // An absolute focuser moved by a signed number of steps within 0..MaxStep; a relative one stays.
    void MoveFocuserBy(long steps);
    // True while a connected absolute focuser moves.
    bool IsAbsoluteMoving();
    bool IsAbsolute() { return m_pFocuser->m_Absolute.GetBool(); }
    // Reads an absolute focuser's position into the text; true when it changed the text.
    bool RefreshPosition();
    void Setup() { m_pFocuser->m_SetupDialog.Call(); }
    void Halt() { m_pFocuser->m_Halt.Call(); }

    bool m_bFocuserConnected = false;
    bool m_bFocuserHasTemperature = false;
    std::string m_PositionText;

private:
    bool IsMovingNow();
    long StepOf(bool large, const std::string& stepField);
    // Takes the error text and logs `format` with it at level 1 when it is not empty.
    bool ReportError(const char* format, const std::string& error);

    CAscomHost& m_Host;
    std::unique_ptr<ASCOMFocuser> m_pFocuser;
};
