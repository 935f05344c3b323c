#pragma once
// The simulated telescope mount ("ZAVSim.Telescope"). It slews to coordinates in `SlewMs`, moves its
// axes at the rates MoveAxis gives (at most `MaxRate` degrees per second) and takes LX200 strings
// through CommandBlind into the journal only. Knobs: RightAscension, Declination (start position),
// Altitude, Azimuth (fixed answers), SlewMs, MaxRate, Longitude (for SiderealTime), CommandReply.
#include "SimDispatch.h"

class SimTelescope : public SimDispatch {
public:
    SimTelescope(SimKnobs knobs, std::shared_ptr<SimJournal> journal);

protected:
    bool IsConnected() const override { return m_connected; }

private:
    struct Slew {
        bool active = false;
        double fromRa = 0.0, fromDec = 0.0, toRa = 0.0, toDec = 0.0;
        ULONGLONG start = 0, durationMs = 0;
    };

    void AddMembers();
    void Advance();
    double CurrentRa();
    double CurrentDec();
    double SlewFraction() const;
    bool IsSlewing();
    HRESULT StartSlew(double ra, double dec);
    HRESULT SyncTo(double ra, double dec);
    HRESULT MoveAxis(long axis, double rate);
    void StopEverything();
    double SiderealTime() const;
    static bool ValidCoordinates(double ra, double dec);

    bool m_connected = false;
    bool m_tracking = false;
    double m_ra;
    double m_dec;
    double m_axisRate[2] = {0.0, 0.0};
    ULONGLONG m_lastAdvance;
    Slew m_slew;
};
