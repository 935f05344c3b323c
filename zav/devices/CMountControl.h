#pragma once
// The mount side of the telescope panel, without a window: connecting the mount, moving it while a
// direction button is held, the rate switch, stop, tracking, GoTo and Sync from typed coordinates, the
// AutoStar keypad and the Meade focuser keys as LX200 strings, the drift-alignment drives, one dither
// move, and the position read-out texts. The panel maps its buttons to the targets below and applies
// the button states; the view calls the drift-alignment drives, the dither and StopSlew directly.
//
// Every driver call follows one pattern: the wrapper's error text is cleared, the call is made, the
// text is taken and, when not empty, logged at level 1 inside the operation's message. LX200 strings
// are sent through the driver's CommandBlind and are fire-and-forget.
//
// Two modes: with m_bLX200 (set on connecting when the LX200 mount setting is on) the panel drives a
// hand controller by LX200 strings; the setting alone sends only the move and stop strings.
#include "ASCOMTelescope.h"
#include "CAscomHost.h"

#include <memory>
#include <string>

class CMountControl {
public:
    // The windows a press or release can land on.
    enum class Target { North, South, West, East, MeadeFocuser, Other };
    // The read-out texts, in the order of the position frames.
    enum PositionText { kRightAscension, kDeclination, kAltitude, kAzimuth, kPositionTextCount };
    static constexpr int kMeadeFocuserKeys = 8;
    static constexpr int kRateFast = 2;
    static constexpr int kRateSlow = 1;

    explicit CMountControl(CAscomHost& host);

    ASCOMTelescope& Telescope() { return *m_pTelescope; }

    // Creates the driver of `progId` (the chooser first when it is empty), connects it and saves the
    // chosen ProgID. True when the mount answers Connected true.
    bool Connect(std::string progId);
    // Writes Connected false and starts again with a fresh wrapper.
    void Disconnect();

    // A left-button press or release; `meadeKey` 0-7 for the Meade focuser keys.
    void Press(Target target, int meadeKey = -1);
    void Release(Target target);
    // Switches between the fast and the slow rate; returns the rate button's new caption, or null
    // when the mode was neither.
    const char* ToggleRate();
    void StopSlew();
    void SetTracking();
    // Reads "h:m:s" and "d:m:s", rewrites both texts as "hh:mm:ss" and slews (or syncs) there.
    void GoTo(std::string& rightAscension, std::string& declination);
    void Sync(std::string& rightAscension, std::string& declination);
    // One keypad key: its LX200 string; Enter with Shift or Ctrl sends ":P#" or ":EK10#".
    void KeypadKey(const char* command);
    void KeypadEnter(bool shiftHeld, bool ctrlHeld);
    // The three presses of the Meade focuser's stop key.
    void MeadeFocuserStop();
    void DarvMoveWest();
    void DarvMoveEast();
    void DarvStop();
    // One random move of up to half the dither distance either way, times `scale` arcseconds per pixel.
    void Dither(float scale);
    // Reads the four coordinates into the texts; returns the mount's Slewing.
    bool ReadPosition();
    // True when the slewing state changed and the mount buttons must follow it.
    bool TakeSlewingState(bool slewing);

    // " hh:mm:ss" of hours, every field truncated.
    static std::string FormatHours(double hours);
    // " dd:mm:ss" or "-dd:mm:ss" of degrees (three digits from 100), every field truncated.
    static std::string FormatDegrees(double degrees);
    // "h:m:s" as atoi reads each field; `rewritten` becomes "hh:mm:ss".
    static double ParseHours(const std::string& text, std::string& rewritten);
    // "d:m:s" with the sign of the degrees field; `rewritten` becomes "dd:mm:ss" or "-dd:mm:ss".
    static double ParseDegrees(const std::string& text, std::string& rewritten);

    bool m_bScopeConnected = false;
    bool m_bLX200 = false;
    int m_RateMode = kRateFast;
    float m_GuideRate = 5.0f;
    bool m_bSlewing = false;
    bool m_bMoveActive = false;
    bool m_bMeadeFocuserMoving = false;
    std::string m_PositionTexts[kPositionTextCount];

private:
    bool LX200Moves() const;
    double ManualRate() const;
    double SignedRate(Target target, double rate) const;
    void PressDirection(Target target);
    void PressMeadeFocuser(int key);
    void ReleaseMeadeFocuser();
    void ReleaseLX200Direction(Target target);
    void ReleaseOther(Target target);
    void DarvMove(bool west);
    // Sends a keypad string when the hand controller is reachable; false when an error was logged.
    bool SendKey(const char* command);
    void SlewOrSync(bool slew, std::string& rightAscension, std::string& declination);
    // Takes the error text and logs `format` with it at level 1 when it is not empty.
    bool ReportError(const char* format);
    void Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Send(const char* command);

    CAscomHost& m_Host;
    std::unique_ptr<ASCOMTelescope> m_pTelescope;
};
