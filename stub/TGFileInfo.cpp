/*
 * Opens a package file, reads its trailer, then walks the length-prefixed header blocks in front
 * of that trailer into strings. The constructor does all the file access; the accessors afterwards
 * only pick fields out of those strings by block and position, and the text getters pass block 0
 * to the language cache. A file that fails to load leaves the object usable, so callers must test
 * HasPackage and IsDamaged before relying on what the accessors return.
 */
#include "TGFileInfo.h"

#include "FileHandle.h"
#include "LanguageTexts.h"
#include "StubFiles.h"
#include "StubText.h"

namespace {

std::string FileNamePart(const std::string& path)
{
    // Both slash kinds count as separators: "tools\info.exe" and "tools/info.exe" each give
    // "info.exe", and a name without one comes back whole.
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int TextToInt(const std::string& text, int fallback)
{
    int64_t value = 0;
    return TryParseInt64(text, value) ? static_cast<int>(value) : fallback;
}

}  // namespace

TGFileInfo::TGFileInfo(const std::string& path)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return;
    const int64_t size = FileSize64(file.Get());
    // Leaving here keeps both flags false, which marks a file that isn't a package, as distinct
    // from a damaged one.
    if (!ReadPackageTrailer(path, m_trailer) || m_trailer.magic != kPackageMagic)
        return;
    const uint64_t recordedEnd = PackageEndOfFile(file.Get());
    // A recorded end of 0 means none was found, so the physical file size serves as the end.
    const int64_t end = recordedEnd > 0 ? static_cast<int64_t>(recordedEnd) : size;
    const int64_t trailerStart = end - m_trailer.length;
    // Counts below 3 still read two blocks. Block 2, the web-stub block, then stays empty and its
    // fields are looked up in an empty string.
    const int blocks = m_trailer.blockCount >= 3 ? 3 : 2;
    int64_t offset = m_trailer.headerOffset;
    for (int i = 0; i < blocks; ++i) {
        uint32_t length = 0;
        DWORD done = 0;
        // Each block must lie before the trailer: a damaged length never allocates or reads beyond it.
        if (offset + 4 > trailerStart || FileSeek64(file.Get(), FILE_BEGIN, offset) != offset ||
            !ReadFile(file.Get(), &length, 4, &done, nullptr) || done != 4 || offset + 4 + length > trailerStart) {
            // Blocks read before the failure stay filled, but the header offset isn't advanced and
            // m_hasPackage stays false.
            m_damaged = true;
            return;
        }
        m_blocks[i].assign(length, '\0');
        if (length > 0 && (!ReadFile(file.Get(), m_blocks[i].data(), length, &done, nullptr) || done != length)) {
            m_damaged = true;
            return;
        }
        // Steps over the 4-byte length and the data. With a header offset of 500 and blocks of 20
        // and 30 bytes, the offset goes to 524 and then 558, where the entries begin.
        offset += 4 + length;
    }
    m_trailer.headerOffset = static_cast<uint32_t>(offset);
    m_hasPackage = true;
}

double TGFileInfo::SpaceNeeded(const std::string& path) const
{
    return m_trailer.space[SpaceIndexForCluster(ClusterSize(path))];
}

std::string TGFileInfo::Field(int block, int index) const
{
    return GetListItem(m_blocks[block], index, "");
}

std::string TGFileInfo::SetupUrl() const
{
    return Field(2, 0);
}

std::string TGFileInfo::SetupFileName() const
{
    return Field(2, 1);
}

std::string TGFileInfo::SetupSize() const
{
    return Field(2, 4);
}

std::string TGFileInfo::SetupSha256() const
{
    return Field(2, 5);
}

bool TGFileInfo::AlwaysDownload() const
{
    // Only the exact text "1" turns this on; other values, "true" among them, count as off.
    return Field(2, 2) == "1";
}

std::string TGFileInfo::WebToken(bool decode) const
{
    return decode ? DecodeToken(Field(2, 3)) : Field(2, 3);
}

std::string TGFileInfo::InfoUrl() const
{
    return Field(1, 0);
}

std::string TGFileInfo::InfoFileName() const
{
    return FileNamePart(Field(1, 1));
}

std::string TGFileInfo::OriginalFileName() const
{
    return FileNameWithoutExt(Field(1, 1), true) + ".original";
}

std::string TGFileInfo::AgentFileName() const
{
    return Field(1, 2);
}

std::string TGFileInfo::PackageToken(bool decode) const
{
    return decode ? DecodeToken(Field(1, 3)) : Field(1, 3);
}

bool TGFileInfo::RunHidden() const
{
    return Field(1, 4) == "1";
}

bool TGFileInfo::WebTokensMatch(const TGFileInfo& other) const
{
    // Both sides are compared in decoded form, not as stored in the packages.
    return WebToken(true) == other.WebToken(true);
}

std::string TGFileInfo::GetText(const std::string& key, const std::string& fallback) const
{
    return LanguageEntryText(LanguageEntryCache(m_blocks[0]), key, fallback);
}

std::string TGFileInfo::Text(const std::string& key) const
{
    return GetText(key, DefaultLanguageText(key));
}

int TGFileInfo::FontCharset() const
{
    return TextToInt(GetText("Charset", "0"), 0);
}

int TGFileInfo::FontSize() const
{
    // The two defaults cover different cases: "8" when the key is missing, 8 when its text isn't a
    // number.
    return TextToInt(GetText("FontSize", "8"), 8);
}

std::string TGFileInfo::FontName() const
{
    return GetText("FontName", "Tahoma");
}
