#pragma once
// SHA-256 of a file, as 64 lower-case hex digits; empty when the file cannot be read.
#include <string>

std::string FileSha256(const std::string& path);
std::string BytesSha256(const std::string& bytes);
