#pragma once
// The command line a plan step runs after each of its frames. Its macros ("%LastFile%", "%CurrExp%",
// ... "%Pixel%") are replaced by the values of that moment, which the program around hands in through
// CAfterFrameValues; a value is asked for only when its macro occurs, and once per expansion.
//
// The line goes to the command processor, and values come from outside (object names from the
// catalogue, driver texts), so the expansion is one left-to-right pass: substituted text is never
// scanned again, and every value loses the characters the command processor treats specially
// (& | < > ^ " %). The last file's path is the exception: it is quoted, so only " and % are taken out
// of it. The user's own command text stays as typed.
#include <string>

class CAfterFrameValues {
public:
    // The path of the last stored image.
    virtual std::string LastFile() = 0;
    virtual int FramesDone() = 0;
    virtual int PlanFrameTotal() = 0;
    // The status lines as shown: remaining time ("012' ~ 21:05"), computer battery, camera battery,
    // card space.
    virtual std::string RemainingTimeLine() = 0;
    virtual std::string ComputerBatteryLine() = 0;
    virtual std::string CameraBatteryLine() = 0;
    virtual std::string CardSpaceLine() = 0;
    // The camera's sensor temperature as text (degree sign allowed); false when there is none.
    virtual bool SensorTemperature(std::string& text) = 0;
    // The climate values of the status area; false while the value is not shown.
    virtual bool StatusTemperature(std::string& text) = 0;
    virtual bool StatusHumidity(std::string& text) = 0;
    virtual bool StatusDewPoint(std::string& text) = 0;
    // The mount's position texts; false while no mount is connected.
    virtual bool MountRightAscension(std::string& text) = 0;
    virtual bool MountDeclination(std::string& text) = 0;
    virtual std::string ObjectName() = 0;
    virtual std::string FocalLength() = 0;
    // The wheel's position read from its driver now; false while no wheel is connected.
    virtual bool FilterPosition(int& position) = 0;
    // The focuser's position text; false while no focuser is connected.
    virtual bool FocuserPosition(std::string& text) = 0;
    virtual int ImageHeight() = 0;
    virtual int ImageWidth() = 0;
    virtual double PixelSize() = 0;

protected:
    ~CAfterFrameValues() = default;
};

class CAfterFrameCommand {
public:
    // The command with its macros replaced.
    static std::string Expand(const std::string& command, CAfterFrameValues& values);
    // Runs `commandLine` through the command processor on a short-lived thread of its own that nothing
    // waits for. Nothing is reported.
    static void Run(const std::string& commandLine);
};

// A command the plan waits for. The window thread must not block on it (the command may well ask this
// program's API, whose socket the window thread serves), so the process is started here and polled:
// Running() turns false once it has ended. The destructor lets a running command go on by itself.
class CAfterFrameProcess {
public:
    CAfterFrameProcess() = default;
    ~CAfterFrameProcess() { Release(); }
    CAfterFrameProcess(const CAfterFrameProcess&) = delete;
    CAfterFrameProcess& operator=(const CAfterFrameProcess&) = delete;

    // Runs `commandLine` through the command processor, as the C library's system() does; false when
    // it could not start. A command still running from before is let go.
    bool Start(const std::string& commandLine);
    bool Running();

private:
    void Release();

    void* m_Process = nullptr;  // the process handle
};
