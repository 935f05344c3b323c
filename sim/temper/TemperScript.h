#pragma once
// The script of a climate-sensor stand-in: a text file named by an environment variable, read again at
// every call, so a test can change the sensor between two readings. One "key value..." per line; "#"
// starts a comment. Without the variable (or the file) the stand-in answers with its defaults.
//
// RDingUSB.dll (variable ZAV_SIM_RDINGUSB):
//   device 1|0                 a sensor is attached (default 1)
//   data 19 9C 05 DC           bytes 3 to 6 of the data reply (default 19 64 05 DC: 6500 and 1500)
//   calibration FF 9C 00 64    bytes 3 to 6 of the calibration reply (default 00 00 00 00)
//   calibration-id 82          byte 1 of the calibration reply (default 82)
//   output-length 9            what GetOutputLength answers (default 9)
//   input-length 9             what GetInputLength answers (default 9)
//   write-fails 1              WriteUSB fails (default 0)
//   read-delay-ms 1500         ReadUSB takes this long (default 0)
// HidFTDll.dll (variable ZAV_SIM_HIDFT):
//   device 1|0                 EMyDetectDevice finds a sensor (default 1)
//   read-temp 20.0             what EMyReadTemp answers (default 20.0; -200 marks a humidity model)
//   hum-temp 25.0              temperature of EMyReadHUM (default 25.0)
//   hum-humidity 50.45         humidity of EMyReadHUM (default 50.45)
// Both:
//   journal C:\path\file.txt   every call appends one line there ("WriteUSB 9 00 01 80 ...")
//   call-event NAME            a named event set at the start of every call of the next key's export
//   call-event-export ReadUSB  (the export whose calls set the event)
#include <string>
#include <vector>

class TemperScript {
public:
    // Reads the file the variable names; defaults stay for keys it does not hold.
    explicit TemperScript(const char* variable);

    std::string Text(const std::string& key, const std::string& fallback) const;
    double Number(const std::string& key, double fallback) const;
    // The whitespace-separated hex bytes of a key, or the fallback.
    std::vector<unsigned char> Bytes(const std::string& key, const std::vector<unsigned char>& fallback) const;

    // Appends a line to the journal (when the script names one) and sets the call event of `exportName`.
    void Record(const char* exportName, const std::string& details) const;

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};
