#pragma once
// The stub's HTTP client: a thin layer over WinINet, bound at run time so that a system without it
// still starts. Downloads to a file go first to a partial file named after the server's size and date
// (target + "." + (length + DOS date)), so an interrupted transfer resumes in the next run; when the
// server cannot continue a partial file (resuming fails), the download starts again from zero.
#include <windows.h>

#include <cstdint>
#include <string>

bool InetConnected(std::string* errorText);
int64_t HTTP_GetFileSize(const std::string& url);
// Downloads `url` to `target` (or into `memory` when `target` is empty); `window`, when given, is
// shown meanwhile and `progress` drives the main window's bars. The error text is empty on success.
bool HTTP_DownloadFile_Incremental(HWND window, const std::string& url, const std::string& target,
                                   std::string& error, bool progress, std::string* memory);
void FreeInetLibrary();
// Reads of `chunk` bytes that `bytes` make, rounded to the nearest whole read: the download's progress
// bar counts in reads.
int ProgressSteps(int64_t bytes, int64_t chunk);
std::string PartialFileName(const std::string& target, int64_t size, DWORD lastModified);
