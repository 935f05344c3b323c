#pragma once
// The fixture on the registered simulated drivers, as the program meets them on a user's machine:
// zavsim.dll registered with regsvr32 once for the suite, COM for each test, the drivers' knobs
// ($ZAVSIM_CONFIG) and journal ($ZAVSIM_JOURNAL) in fresh files of the temporary folder, and a scratch
// folder for the frames. Every test starts from a 40x30 camera that has its frames ready at once.
//
// A derived fixture that holds a controller releases it before calling TearDown here, while COM runs.
#include "ChildProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class RegisteredSimFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ChildProcess::RegisterServer(ChildProcess::BesideMe("zavsim.dll")));
    }

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        DeleteFileA(m_config.c_str());
        DeleteFileA(m_journal.c_str());
        SetEnvironmentVariableA("ZAVSIM_CONFIG", m_config.c_str());
        SetEnvironmentVariableA("ZAVSIM_JOURNAL", m_journal.c_str());
        Knob("Camera", "CameraXSize", "40");
        Knob("Camera", "CameraYSize", "30");
        Knob("Camera", "ExposureScale", "0");
    }

    void TearDown() override
    {
        CoUninitialize();
        SetEnvironmentVariableA("ZAVSIM_CONFIG", nullptr);
        SetEnvironmentVariableA("ZAVSIM_JOURNAL", nullptr);
        DeleteFileA(m_config.c_str());
        DeleteFileA(m_journal.c_str());
    }

    void Knob(const char* section, const char* key, const char* value)
    {
        WritePrivateProfileStringA(section, key, value, m_config.c_str());
    }

    // The drivers' journal so far: whole, or line by line.
    std::string JournalText() const
    {
        std::ifstream file(m_journal, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::vector<std::string> JournalLines() const
    {
        std::ifstream file(m_journal, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    // The scratch folder without its closing backslash, as the image folder setting holds it.
    CString ImageFolder() const { return m_images.Path().Left(m_images.Path().GetLength() - 1); }

    const std::string m_config = TempPath("knobs.ini");
    const std::string m_journal = TempPath("journal.txt");
    TempFolder m_images;

private:
    static std::string TempPath(const char* name)
    {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        return std::string(folder) + "zavsim-" + std::to_string(GetCurrentProcessId()) + "-" + name;
    }
};
