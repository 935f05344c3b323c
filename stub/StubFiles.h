#pragma once
// The stub's file routines: 64-bit sizes, whole-file reads and writes of byte strings, searches on
// drives, deleting trees, and deleting the stub itself after it has ended. Missing files give empty
// results; deletion errors are ignored, as every caller expects.
#include <windows.h>

#include <cstdint>
#include <string>

#include "FileHandle.h"

int64_t FileSeek64(HANDLE file, DWORD origin, int64_t distance);
int64_t FileSize64(HANDLE file);
int64_t FileSize64ByName(const std::string& path);
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

std::string ReadFileSlice(const std::string& path, int64_t maxLength, int64_t offset);
// Chunk size for writes above 1 MiB: a tenth of the size, at most 1 MiB, at least 1 KiB.
int64_t WriteChunkSize(int64_t size);
bool WriteFileChunked(const std::string& path, const std::string& data, DWORD dosDateTime, bool append);
bool WriteFileChunked(const std::string& path, const char* data, size_t size, DWORD dosDateTime, bool append);
bool AppendToFile(const std::string& path, const std::string& data, DWORD dosDateTime);
bool FileSetDate(HANDLE file, DWORD dosDateTime);
// Opens for writing: appending (created when missing, positioned at its end) or replacing.
FileHandle OpenForWriting(const std::string& path, bool append);
// Writes all bytes, in pieces above 1 MiB; false at the first failed or empty write.
bool WriteAll(HANDLE file, const char* data, size_t length);

std::string FileNameWithoutExt(const std::string& path, bool all);
std::string DiskRootOfPath(const std::string& path, bool driveRoot);
double DiskFreeBytes(const std::string& path);

std::string FindFileRecursive(const std::string& folder, const std::string& name);
std::string FindFileOnDrives(const std::string& name, int driveType);
std::string FindFolderRecursive(const std::string& folder, const std::string& name);
std::string FindFolderOnDrives(const std::string& name, int driveType);

bool DeleteFiles(const std::string& mask, bool clearAttributes);
// Links (junctions, symbolic links) inside the tree are removed as links: their targets stay intact.
bool DeleteFolderTree(const std::string& folder, bool clearAttributes);

// The batch that deletes the stub once it has ended; every path in it is quoted.
std::string SelfDeleteBatchText(const std::string& stubPath, const std::string& batchPath, bool removeFolder);
// Writes the batch under a fresh unique name in `batchFolder` and starts it hidden; the path of the
// batch, or empty when it could not be written or started.
std::string DeleteMySelf(bool removeFolder, const std::string& batchFolder);
std::string DeleteMySelf(const std::string& stubPath, bool removeFolder, const std::string& batchFolder);

bool EjectCD(const std::string& path);
