#pragma once
// The Bahtinov aid's side of the analysis server: the server interface and the record it shares with
// it, the optics the user typed, and what the aid shows of a result (the three panes, the error value
// and the verdict line). No window: the aid draws what this class holds.
//
// The server is optional. When it cannot be created the aid still averages and shows the raw picture
// in cross mode; a measurement then shows "N/A" and "PROBLEM!". A server call that fails ends that
// analysis the same way; both are logged at level 8 (the missing server once).
//
// The record's ImagePath: the string the server hands back with GetParams is ours and is freed before
// the next GetParams replaces it and in the destructor; the path sent with SetParams is a string of
// our own that lives until GetParams has returned.
#include "BahtinovAnalyzerAbi.h"
#include "CBahtinovAidHost.h"
#include "CBitmapEx.h"
#include "ComPtr.h"

class CBahtinovAnalysis {
public:
    static constexpr int kPaneSize = 74;
    // Below this magnitude (millimetres) the focus counts as reached.
    static constexpr double kOnFocusLimit = 0.009;

    explicit CBahtinovAnalysis(CBahtinovAidHost& host);
    ~CBahtinovAnalysis();
    CBahtinovAnalysis(const CBahtinovAnalysis&) = delete;
    CBahtinovAnalysis& operator=(const CBahtinovAnalysis&) = delete;

    // Creates the server in process and reads its first record. False (logged once) when the class is
    // not registered or will not start.
    bool Connect(const CLSID& server = CLSID_BahtinovAnalyzer);
    bool HasServer() const { return static_cast<bool>(m_Server); }

    // The input check's arithmetic: each text read as a number; a magnitude below 0.001 stops the
    // check with 1 (focal length), 2 (aperture) or 3 (pixel size), sets "PROBLEM!" and logs why. The
    // values before the failing one stay stored (mm / 1000 for the first two, microns as typed).
    // 0 when all passed: the optics count as changed and the verdict line is cleared.
    int CheckOptics(const char* focalLength, const char* aperture, const char* pixelSize);

    // Analyses `path` (cross mode: shows it raw, without the server). See the class comment.
    void RunAnalysis(const char* path);
    // The image path the server holds (what it analysed last); empty when it gave none.
    std::string ServerImagePath() const;

    static CString FormatError(float error);
    static CString VerdictFor(float error, int direction);
    // "Data" in `path` replaced by `replacement` (the first one only).
    static CString GraphName(const CString& path, const char* from, const char* to);

    void MarkOpticsChanged() { m_OpticsChanged = true; }
    bool OpticsChanged() const { return m_OpticsChanged; }
    const BahtinovParams& Params() const { return m_Params; }

    bool m_CrossMode = true;
    CString m_ErrorText = "N/A";
    CString m_Verdict;
    CBitmapEx m_PaneA;
    CBitmapEx m_PaneB;
    CBitmapEx m_PaneC;

private:
    void ShowRaw(const char* path);
    bool CallServer(const char* path);
    void ShowResult(const CString& path);
    void ShowInvalid(const CString& graph);
    void BlackPanes();
    void FreeImagePath();

    CBahtinovAidHost& m_Host;
    ComPtr<IBahtinovAnalyzer> m_Server;
    BahtinovParams m_Params{};
    bool m_OpticsChanged = true;
};
