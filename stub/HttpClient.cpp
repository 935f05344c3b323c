/*
 * Fetches files over HTTP through WinINet functions held in one shared table, g_inet, which
 * OpenSession fills on first use. A download opens a session and a request, reads the length and
 * date from the headers, derives the partial file's name from them, then appends chunks until the
 * server has no more or the user aborts. Failures to load or open travel down the calls as null
 * handles and come out as an error text. FreeInetLibrary empties the table, so it has to run after
 * the last InetHandle is gone.
 */
#include "HttpClient.h"

#include <wininet.h>

#include <vector>

#include "DebugChannel.h"
#include "StubFiles.h"
#include "StubReport.h"
#include "StubState.h"
#include "StubSystem.h"

namespace {

// Upper limit of one read and the size of the buffer; small files are read in smaller chunks.
const DWORD kReadBuffer = 10240;

struct WinInet {
    HMODULE module = nullptr;
    decltype(&InternetGetConnectedState) getConnectedState = nullptr;
    decltype(&InternetOpenA) open = nullptr;
    decltype(&InternetOpenUrlA) openUrl = nullptr;
    decltype(&HttpQueryInfoA) queryInfo = nullptr;
    decltype(&InternetReadFile) readFile = nullptr;
    decltype(&InternetSetFilePointer) setFilePointer = nullptr;
    decltype(&InternetCloseHandle) closeHandle = nullptr;

    template <typename Function>
    void Bind(Function& function, const char* name)
    {
        // An export that is not found leaves its pointer null, which is why callers test the
        // pointer before using it.
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    bool Load()
    {
        // The module handle doubles as the "already bound" mark. After a failed load it stays
        // null, so the next call tries again.
        if (module)
            return true;
        module = LoadLibraryA("WinINet.dll");
        if (!module)
            return false;
        Bind(getConnectedState, "InternetGetConnectedState");
        Bind(open, "InternetOpenA");
        Bind(openUrl, "InternetOpenUrlA");
        Bind(queryInfo, "HttpQueryInfoA");
        Bind(readFile, "InternetReadFile");
        Bind(setFilePointer, "InternetSetFilePointer");
        Bind(closeHandle, "InternetCloseHandle");
        return true;
    }
};

WinInet g_inet;

// Owns one WinINet handle.
class InetHandle {
public:
    explicit InetHandle(HINTERNET handle) : m_handle(handle) {}
    ~InetHandle()
    {
        // Once FreeInetLibrary has cleared the table, closeHandle is null and the handle can no
        // longer be closed.
        if (m_handle && g_inet.closeHandle)
            g_inet.closeHandle(m_handle);
    }
    InetHandle(const InetHandle&) = delete;
    InetHandle& operator=(const InetHandle&) = delete;
    HINTERNET Get() const { return m_handle; }

private:
    HINTERNET m_handle;
};

HINTERNET OpenSession(const char* agent)
{
    return g_inet.Load() && g_inet.open ? g_inet.open(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)
                                        : nullptr;
}

HINTERNET OpenUrl(HINTERNET session, const std::string& url, DWORD flags)
{
    // A null session gives a null request, so callers can chain both calls and test only the
    // request.
    return session && g_inet.openUrl ? g_inet.openUrl(session, url.c_str(), nullptr, 0, flags, 0) : nullptr;
}

// Returns -1 when the server states no length, which keeps that case apart from an empty file's 0.
int64_t InetContentLength(HINTERNET request)
{
    DWORD length = 0;
    DWORD size = sizeof length;
    if (!g_inet.queryInfo ||
        !g_inet.queryInfo(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
        return -1;
    return length;
}

// Packs the date into the high word and the time into the low word, the DOS layout; 0 stands for a
// missing or unconvertible header.
DWORD InetLastModified(HINTERNET request)
{
    SYSTEMTIME time{};
    DWORD size = sizeof time;
    if (!g_inet.queryInfo ||
        !g_inet.queryInfo(request, HTTP_QUERY_LAST_MODIFIED | HTTP_QUERY_FLAG_SYSTEMTIME, &time, &size, nullptr))
        return 0;
    FILETIME file;
    WORD date = 0, dosTime = 0;
    if (!SystemTimeToFileTime(&time, &file) || !FileTimeToDosDateTime(&file, &date, &dosTime))
        return 0;
    return (static_cast<DWORD>(date) << 16) | dosTime;
}

// Opens the URL and closes it again without reading the body or reporting the outcome. The request
// is declared last and so is closed before its session.
void InetPing(const std::string& url)
{
    InetHandle session(OpenSession("HTTP_Connect_2"));
    InetHandle request(OpenUrl(session.Get(), url, 0));
}

// A partial file continues only when the server moves its read position there; Wine's WinINet cannot,
// and a server may not either: then the partial file goes and the transfer starts from zero.
int64_t ResumePosition(HINTERNET request, const std::string& partial)
{
    const int64_t done = FileSize64ByName(partial);
    if (done <= 0 || !FileExists(partial))
        return 0;
    // The position is passed as a LONG, hence the 2 GB limit. The answer must equal the requested
    // offset, or the bytes appended next would not belong at the end of the partial file; the
    // failure value 0xFFFFFFFF can't match under that limit.
    if (g_inet.setFilePointer && done < 0x7FFFFFFF &&
        g_inet.setFilePointer(request, static_cast<LONG>(done), nullptr, FILE_BEGIN, 0) == static_cast<DWORD>(done))
        return done;
    DeleteFileA(partial.c_str());
    return 0;
}

}  // namespace

std::string PartialFileName(const std::string& target, int64_t size, DWORD lastModified)
{
    // For target "a.exe", size 1000 and lastModified 5 the name is "a.exe.1005". A changed size or
    // date normally gives another name, so old bytes aren't continued with new ones. The sum is
    // made in 64 bits and doesn't wrap at 4 GB.
    return target + "." + std::to_string(size + static_cast<int64_t>(lastModified));
}

bool InetConnected(std::string* errorText)
{
    DWORD flags = 0;
    const bool connected = g_inet.Load() && g_inet.getConnectedState && g_inet.getConnectedState(&flags, 0);
    // The text can be empty even though there is no connection, when Windows has set no error
    // code; callers should go by the return value. On success errorText is left untouched.
    if (!connected && errorText)
        *errorText = GetLastError() ? LastErrorText() : std::string();
    return connected;
}

int64_t HTTP_GetFileSize(const std::string& url)
{
    InetPing(url);
    InetHandle session(OpenSession("HTTP_Connect_2"));
    InetHandle request(OpenUrl(session.Get(), url, 0));
    // As with a download, the status is not looked at: an error page has a size like any file, and
    // the caller compares it with the size it expects.
    const int64_t size = request.Get() ? InetContentLength(request.Get()) : -1;
    DebugLine("HTTP_GetFileSize=" + std::to_string(size) + "  " + url);
    return size;
}

// Adds half a chunk before dividing, in whole numbers: with a chunk of 10240, 25000 bytes give
// 60240 / 20480 = 2 and 26000 bytes give 62240 / 20480 = 3. The chunk must not be 0.
int ProgressSteps(int64_t bytes, int64_t chunk)
{
    return static_cast<int>((2 * bytes + chunk) / (2 * chunk));
}

bool HTTP_DownloadFile_Incremental(HWND window, const std::string& url, const std::string& target,
                                   std::string& error, bool progress, std::string* memory)
{
    DelayPumping(100);
    error.clear();
    if (memory)
        memory->clear();
    InetPing(url);
    InetHandle session(OpenSession("HTTP_Connect_3"));
    if (!session.Get()) {
        error = "Unable to initialize \"WinINet.dll\"";
    } else {
        // A download into memory bypasses the cache; one to a file lets WinINet use its cached
        // copy if the server's is not newer.
        const DWORD flags = target.empty() ? INTERNET_FLAG_RELOAD : INTERNET_FLAG_RESYNCHRONIZE;
        InetHandle request(OpenUrl(session.Get(), url, flags));
        if (!request.Get()) {
            error = "Unable to open Internet Connection <P>URL: " + url;
        } else {
            // The status is not looked at: a server's error page is downloaded like any file, and the
            // caller's check of what arrived names it (CheckErrorPage) or refuses it.
            const int64_t size = InetContentLength(request.Get());
            const DWORD lastModified = InetLastModified(request.Get());
            DebugLine("HTTP_DownloadFile_Incremental FileSize=" + std::to_string(size) + "  " + url);
            // Covers both the -1 of a missing length and a length of 0.
            if (size <= 0) {
                error = url + "<P><P>File Not Found !";
            } else {
                if (window)
                    ShowWindow(window, SW_SHOW);
                const std::string partial = PartialFileName(target, size, lastModified);
                int64_t done = 0;
                if (!target.empty()) {
                    done = FileExists(partial) ? ResumePosition(request.Get(), partial) : 0;
                    // Starting from zero, the pattern also takes in partial files named after
                    // another size or date.
                    if (done == 0)
                        DeleteFiles(target + ".*", true);
                }
                // A tenth of the file, at most 10240 bytes: 50000 bytes are read in chunks of
                // 5000, 1000000 bytes in chunks of 10240.
                const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(size / 10, kReadBuffer));
                // A resumed transfer starts the bar at the reads already on disk: of 1000000 bytes
                // with 512000 done, it begins at 50 of 99. Testing chunk first keeps ProgressSteps
                // from dividing by zero.
                if (progress && chunk > 0)
                    ReportProgress(0, 0, ProgressSteps(size, chunk) + 1, ProgressSteps(done, chunk), 1, "");
                std::vector<char> buffer(kReadBuffer);
                DWORD read = 0;
                BOOL ok = FALSE;
                do {
                    DelayPumping(2, 2);
                    read = 0;
                    // InternetReadFile signals the end of the data by succeeding with 0 bytes, so
                    // the loop has to look at both ok and read.
                    ok = chunk > 0 && g_inet.readFile && g_inet.readFile(request.Get(), buffer.data(), chunk, &read);
                    if (ok && read > 0) {
                        if (target.empty() && memory)
                            memory->append(buffer.data(), read);
                        else if (!target.empty())
                            AppendToFile(partial, std::string(buffer.data(), read), 0);
                        done += read;
                        if (progress)
                            ReportProgress(1, 0, 0, 0, 0, "");
                    }
                } while (ok && read > 0 && !AbortRequested());
                // The abort is noticed after the current chunk has been stored, so the partial
                // file stays usable for a later resume.
                if (AbortRequested())
                    error = "Download Aborted";
                // Only a partial file of exactly the announced size becomes the target; a shorter
                // one keeps its name for the next run. The old target goes first because MoveFileA
                // does not overwrite an existing file.
                if (!target.empty() && FileSize64ByName(partial) == size && FileExists(partial)) {
                    DeleteFileA(target.c_str());
                    MoveFileA(partial.c_str(), target.c_str());
                }
            }
        }
    }
    if (!error.empty())
        DebugLine(std::to_string(GetCurrentProcessId()) + " HTTP_DownloadFile_Incremental: " + error);
    return error.empty();
}

void FreeInetLibrary()
{
    if (g_inet.module)
        FreeLibrary(g_inet.module);
    // Clears the pointers along with the module, since they point into the unloaded library; the
    // next Load binds them afresh.
    g_inet = WinInet{};
}
