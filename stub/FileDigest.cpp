/*
 * Computes the SHA-256 digest of a file or a byte string through bcrypt, as 64 lowercase hex
 * digits. Both functions create one Sha256 object, feed it with Add and finish it with Hex; a
 * failed open, setup or hashing step yields an empty string instead. A file is fed in pieces of up
 * to 65536 bytes, so its size does not decide the memory used.
 */
#include "FileDigest.h"

#include <windows.h>

#include <bcrypt.h>

#include <vector>

#include "FileHandle.h"

namespace {

// One SHA-256 computation over the bcrypt provider; the handles live as long as the object.
class Sha256 {
public:
    Sha256()
    {
        // bcrypt returns 0 for success. After a failure m_hash is null, which makes Add and Hex
        // report failure without a separate check by the caller.
        if (BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0 ||
            BCryptCreateHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0) != 0)
            m_hash = nullptr;
    }
    ~Sha256()
    {
        // The hash goes before the provider it was created from.
        if (m_hash)
            BCryptDestroyHash(m_hash);
        if (m_algorithm)
            BCryptCloseAlgorithmProvider(m_algorithm, 0);
    }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    bool Add(const void* data, size_t size)
    {
        return m_hash && BCryptHashData(m_hash, static_cast<PUCHAR>(const_cast<void*>(data)),
                                        static_cast<ULONG>(size), 0) == 0;
    }

    std::string Hex()
    {
        unsigned char digest[32];
        if (!m_hash || BCryptFinishHash(m_hash, digest, sizeof digest, 0) != 0)
            return "";
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char byte : digest) {
            // High half first: byte 175 gives 10 and then 15, so "af".
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        return hex;
    }

private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_HASH_HANDLE m_hash = nullptr;
};

}  // namespace

std::string FileSha256(const std::string& path)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return "";
    Sha256 sha;
    std::vector<char> buffer(1 << 16);
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0) {
        if (!sha.Add(buffer.data(), read))
            return "";
    }
    // Once the setup has succeeded, an empty file gets the digest of zero bytes, not an empty
    // string.
    return sha.Hex();
}

std::string BytesSha256(const std::string& bytes)
{
    Sha256 sha;
    return sha.Add(bytes.data(), bytes.size()) ? sha.Hex() : std::string();
}
