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
// The name suffix's parts as the image-name suffix setting chooses them: the ISO part "_ISO800" for the
// settings 1, 2 and 5, the exposure part for 1, 3 and 5 (the exposure text with "/" as "-" and a double
// quote as "s", then "s": "90" gives "_90s", "1/125" "_1-125s", 30" "_30ss"). Empty otherwise.
std::string IsoNamePart(int suffixSetting, const std::string& isoText);
std::string ExposureNamePart(int suffixSetting, std::string exposureText);
// Creates the folder with all its missing parents. True when it exists afterwards, or when a file of
// that name is in the way (the caller's later copy then fails and says so).
bool CreateFolderPath(const std::string& folder);
