#pragma once
// Helpers of the stored frames' names: collision-free names and temperature texts.
#include <string>

// folder (ending in "\") + name when no such file exists; otherwise "base(n).ext" with the first free
// n from 1 on.
std::string MakeUniqueFileName(const std::string& folder, const std::string& name);
// The name with every character a Windows file name cannot hold (control characters, \ / : * ? " < > |)
// replaced by "_", so that typed name parts can neither fail the file's creation nor reach another folder.
std::string MakeValidFileName(std::string name);
// Whole degrees: Celsius as given, or ceil(c * 9 / 5 + 32) Fahrenheit. Plain gives "14C"/"58F", else
// "14°C"/"58°F" with the degree sign of the ANSI code page.
std::string FormatTemperature(int celsius, bool inCelsius, bool plain);
// Creates the folder with all its missing parents. True when it exists afterwards, or when a file of
// that name is in the way (the caller's later copy then fails and says so).
bool CreateFolderPath(const std::string& folder);
