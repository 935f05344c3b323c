#pragma once
// UnpackFiles writes every entry of a package into a destination folder: it tests each volume's
// checksum, continues across span volumes (asking for a missing disk), appends entries of the same
// name to one file, remembers the entry to run, and writes an auto-update agent copy on request.
// Entry names are outside input: a name that would leave the destination folder (absolute, drive
// letter, UNC, "..", ":"), that Windows would open as a device (NUL.txt, COM1) or save under another
// name (a trailing dot or blank), or a record length beyond the volume marks the package as damaged.
// Entries are inflated piece by piece and written on a second thread, in bounded memory.
#include <cstdint>
#include <string>

std::string VolumeBase(const std::string& packagePath);
std::string VolumeName(const std::string& base, int number);
bool IsSafeEntryName(const std::string& name);

struct UnpackRequest {
    std::string package;
    std::string destination;
    std::string agentName;
    std::string diskPrompt = "Please insert <B>DISK #<DISK_NUM></B> and press OK to continue";
    std::string diskCaption = "Attention";
    std::string buttons;
    int charset = 0;
    bool forcePrompt = false;
};

struct UnpackResult {
    bool verdict = false;     // every volume's checksum passed and no record was damaged
    std::string entryToRun;   // header field 0 of the entry marked "*"; empty when none or cancelled
    bool cancelled = false;   // a disk prompt was cancelled
    bool writeFailed = false; // a file could not be saved: extraction stopped, nothing is to run
    std::string problem;      // what stopped a damaged package, for the debug trace
    uint32_t firstEntryOffset = 0;
    uint64_t unpackMs = 0;    // time spent on the volumes, before the closing pause
};

UnpackResult UnpackFiles(const UnpackRequest& request);
// The system's text for the last error, then the sizes that tell a full disk from other causes.
std::string SaveFailureDetails(const std::string& target, uint64_t dataSize);
// The agent copy: the executable and header blocks of volume 1 with no recorded package end, and the
// trailer marked as an agent.
bool WriteAgentCopy(const std::string& package, uint32_t firstEntryOffset, const std::string& target);
