#pragma once
// A package's trailer, header blocks and language texts: one object for the running stub, others for
// downloaded or span packages. After construction the trailer's header offset has been advanced past
// the header blocks, so FirstEntryOffset is where the entries begin.
#include <string>

#include "PackageFormat.h"

class TGFileInfo {
public:
    TGFileInfo() = default;
    explicit TGFileInfo(const std::string& path);

    const PackageTrailer& Trailer() const { return m_trailer; }
    // The magic matched and every header block lay inside the package.
    bool HasPackage() const { return m_hasPackage; }
    // The magic matched but a header block ran past the package: the file is damaged.
    bool IsDamaged() const { return m_damaged; }
    uint32_t FirstEntryOffset() const { return m_trailer.headerOffset; }
    const std::string& Block(int index) const { return m_blocks[index]; }

    double SpaceNeeded(const std::string& path) const;
    bool TempDriveNote() const { return m_trailer.flags & kFlagTempDriveNote; }
    bool SpanVolumes() const { return m_trailer.flags & kFlagSpanVolumes; }
    bool SpanCd() const { return m_trailer.flags & kFlagSpanCd; }
    bool ShowActivityBar() const { return m_trailer.flags & kFlagShowActivityBar; }
    bool AgentLogFlag() const { return m_trailer.flags & kFlagAgentLog; }
    bool IsWebStub() const { return m_trailer.isWebStub != 0; }
    bool ConfirmDownload() const { return m_trailer.confirmDownload != 0; }
    bool WriteAgentCopy() const { return m_trailer.writeAgentCopy != 0; }
    bool IsAgent() const { return m_trailer.isAgent != 0; }

    std::string SetupUrl() const;
    std::string SetupFileName() const;
    std::string SetupSize() const;
    // Field 5 of the web-stub block: the SHA-256 of the real setup, in hex.
    std::string SetupSha256() const;
    bool AlwaysDownload() const;
    std::string WebToken(bool decode) const;
    std::string InfoUrl() const;
    std::string InfoFileName() const;
    std::string OriginalFileName() const;
    std::string AgentFileName() const;
    std::string PackageToken(bool decode) const;
    bool RunHidden() const;
    bool WebTokensMatch(const TGFileInfo& other) const;

    // A text of the process-wide language entry; keys missing there give `fallback`.
    std::string GetText(const std::string& key, const std::string& fallback) const;
    // GetText with the key's English default.
    std::string Text(const std::string& key) const;
    int FontCharset() const;
    int FontSize() const;
    std::string FontName() const;

private:
    std::string Field(int block, int index) const;

    PackageTrailer m_trailer{};
    std::string m_blocks[3];
    bool m_hasPackage = false;
    bool m_damaged = false;
};
