// stubpack.exe: appends a package to a built stub.
//   stubpack --stub stub.exe --out setup.exe [--title "Title"] [--agent-copy] [--not-tested]
//            [--auto "InfoUrl|InfoFile|AgentFile|Token|RunHidden"] file[*arguments] ...
// Each file becomes an entry named after its file name; "*arguments" marks the setup engine to run.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PackageBuilder.h"
#include "StubText.h"

namespace {

// Packs the last write time, in local time, with the date in the upper 16 bits: noon on 1 January
// 2024 is 0x5821 and 0x6000, together 0x58216000. A file whose attributes cannot be read gives 0.
DWORD DosTimeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes))
        return 0;
    FILETIME local;
    WORD date = 0, time = 0;
    FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local);
    FileTimeToDosDateTime(&local, &date, &time);
    return (static_cast<DWORD>(date) << 16) | time;
}

// Keeps empty fields, so positions hold: "a||b" gives "a", "" and "b". Empty text gives one empty
// field, not an empty list.
std::vector<std::string> SplitBars(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

}  // namespace

// Building starts only after the loop, so options and files may come in any order; entries keep
// the order of the command line. The exit code is 2 for a missing path and 1 when the package
// cannot be built.
int main(int argc, char** argv)
{
    PackageRecipe recipe;
    std::string stubPath, outPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it. At the end of
        // the line it yields an empty string, which for --stub or --out ends in the usage text.
        auto value = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "--stub") {
            stubPath = value();
        } else if (arg == "--out") {
            outPath = value();
        } else if (arg == "--title") {
            recipe.languageTable = "~" + BuilderList({"English", "s0=" + value()}) + "~";
        } else if (arg == "--agent-copy") {
            recipe.writeAgentCopy = 1;
        } else if (arg == "--not-tested") {
            recipe.checksum = ChecksumMode::NotTested;
        } else if (arg == "--auto") {
            recipe.autoUpdate = SplitBars(value());
            // The fourth field is the token, given in plain form and encoded here; a shorter list
            // has none.
            if (recipe.autoUpdate.size() > 3)
                recipe.autoUpdate[3] = BuilderToken(recipe.autoUpdate[3]);
        } else {
            const std::string file = TextBefore(arg, "*", arg);
            // Without a folder, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
            // text is kept. "bin\Engine.exe*--exit=0" becomes the entry "Engine.exe*--exit=0".
            const std::string name = file.substr(file.find_last_of("\\/") + 1);
            BuilderEntry entry;
            entry.name = arg.find('*') == std::string::npos ? name : name + "*" + TextAfter(arg, "*");
            entry.data = ReadBytes(file);
            entry.dosDateTime = DosTimeOf(file);
            recipe.entries.push_back(entry);
        }
    }
    if (stubPath.empty() || outPath.empty()) {
        std::fprintf(stderr, "usage: stubpack --stub stub.exe --out setup.exe [options] file[*args]...\n");
        return 2;
    }
    recipe.stubImage = ReadBytes(stubPath);
    // BuildPackage would accept an empty stub and make a bare package, so an unreadable stub has
    // to be caught here.
    if (recipe.stubImage.empty() || !WriteBytes(outPath, BuildPackage(recipe))) {
        std::fprintf(stderr, "stubpack: cannot build %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
