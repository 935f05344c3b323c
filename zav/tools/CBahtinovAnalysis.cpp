/*
 * Turns the path of a saved picture into what the aid shows: three panes, an error text and a
 * verdict line. CheckOptics writes the typed optics into m_Params and marks them as changed;
 * RunAnalysis sends that record to the server with the picture path and reads back a new one, from
 * which ShowResult cuts the panes. In cross mode, or when the server is absent or fails, the raw
 * picture is shown instead. m_OpticsChanged lives on between runs and decides which server steps a
 * run takes.
 */
#include "CBahtinovAnalysis.h"

#include "ComBstr.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kLogLevel = 8;

const char* const kOpticsProblems[3] = {
    "Incorrect focal lenght! Can't make the calculations.",
    "Incorrect diameter! Can't make the calculations.",
    "Incorrect pixel size! Can't make the calculations.",
};

}  // namespace

CBahtinovAnalysis::CBahtinovAnalysis(CBahtinovAidHost& host) : m_Host(host)
{
    m_Params.Option1 = m_Params.Option2 = m_Params.Option3 = 1;
    BlackPanes();
}

CBahtinovAnalysis::~CBahtinovAnalysis()
{
    FreeImagePath();
}

// SysFreeString accepts null, and clearing the pointer afterwards means a second call, such as the
// one in the destructor, cannot free the same string twice.
void CBahtinovAnalysis::FreeImagePath()
{
    SysFreeString(m_Params.ImagePath);
    m_Params.ImagePath = nullptr;
}

bool CBahtinovAnalysis::Connect(const CLSID& server)
{
    const HRESULT created = CoCreateInstance(server, nullptr, CLSCTX_INPROC_SERVER, IID_IBahtinovAnalyzer,
                                             reinterpret_cast<void**>(m_Server.Receive()));
    // A success code without an interface pointer counts as a failure too. m_Server is null
    // afterwards, which is what RunAnalysis tests before it calls the server.
    if (FAILED(created) || !m_Server) {
        m_Server.Reset();
        CString text;
        text.Format("Bahtinov analysis server not available (0x%08lX): the aid works in cross mode only.",
                    static_cast<unsigned long>(created));
        m_Host.Log(text.GetString(), kLogLevel);
        return false;
    }
    FreeImagePath();
    m_Server->GetParams(&m_Params);
    return true;
}

int CBahtinovAnalysis::CheckOptics(const char* focalLength, const char* aperture, const char* pixelSize)
{
    const char* texts[3] = {focalLength, aperture, pixelSize};
    float* stored[3] = {&m_Params.FocalLength, &m_Params.Aperture, &m_Params.PixelSize};
    for (int i = 0; i < 3; ++i) {
        const float value = static_cast<float>(atof(texts[i] ? texts[i] : ""));
        // atof gives 0 for text that does not start with a number, so such input stops the check
        // here just as a typed 0 does.
        if (std::fabs(value) < 0.001f) {
            m_Verdict = "PROBLEM!";
            m_Host.Log(kOpticsProblems[i], kLogLevel);
            return i + 1;
        }
        *stored[i] = i < 2 ? static_cast<float>(value / 1000.0) : value;
    }
    m_OpticsChanged = true;
    m_Verdict = "";
    return 0;
}

std::string CBahtinovAnalysis::ServerImagePath() const
{
    return ComBstr::ToAnsi(m_Params.ImagePath);
}

CString CBahtinovAnalysis::FormatError(float error)
{
    const double value = error;
    CString text;
    // Large values lose their decimals to keep the text short: 12.345 keeps two places, 150.4
    // becomes "150".
    text.Format(std::fabs(value) > 99.99 ? "%.0f" : "%.2f", value);
    return text;
}

CString CBahtinovAnalysis::VerdictFor(float error, int direction)
{
    // The limit is tested first, so direction only matters outside it: 0.005 is on focus whatever
    // the direction, while -0.02 with direction 1 reads "Focus is CLOSE".
    if (std::fabs(static_cast<double>(error)) < kOnFocusLimit)
        return "ON FOCUS";
    return direction != 0 ? "Focus is CLOSE" : "Focus is FAR";
}

CString CBahtinovAnalysis::GraphName(const CString& path, const char* from, const char* to)
{
    // With "Data" and "Data3", "BG_1_Data.bmp" becomes "BG_1_Data3.bmp". A path without the
    // searched text comes back unchanged.
    const int at = path.Find(from);
    if (at < 0)
        return path;
    return path.Left(at) + to + path.Mid(at + static_cast<int>(strlen(from)));
}

void CBahtinovAnalysis::BlackPanes()
{
    for (CBitmapEx* pane : {&m_PaneA, &m_PaneB}) {
        pane->Create(kPaneSize, kPaneSize);
        pane->Clear(0);
    }
}

void CBahtinovAnalysis::ShowRaw(const char* path)
{
    m_ErrorText = "N/A";
    m_Verdict = "";
    BlackPanes();
    m_PaneC.Load(path);
}

void CBahtinovAnalysis::RunAnalysis(const char* path)
{
    if (m_CrossMode) {
        ShowRaw(path);
        return;
    }
    // Without a server, or when a call failed, the raw average stays in view.
    if (!m_Server || !CallServer(path)) {
        ShowRaw(path);
        // Must follow ShowRaw, which clears the verdict.
        m_Verdict = "PROBLEM!";
        return;
    }
    ShowResult(GraphName(path, "Data", "Data3"));
}

// SetParams, then Reset, Analyze, Recalibrate, Analyze after a change of the optics (else Analyze
// alone), then GetParams. A failed Reset, Analyze or Recalibrate ends the analysis.
bool CBahtinovAnalysis::CallServer(const char* path)
{
    ComBstr imagePath(path);
    // A shallow copy: only the copy points at imagePath's string, so m_Params keeps the string it
    // owns and FreeImagePath never touches the one sent.
    BahtinovParams sent = m_Params;
    sent.ImagePath = imagePath.Get();
    m_Server->SetParams(sent);
    HRESULT result = S_OK;
    const char* failed = "Analyze";
    if (m_OpticsChanged) {
        using Step = HRESULT (STDMETHODCALLTYPE IBahtinovAnalyzer::*)();
        const struct {
            Step step;
            const char* name;
        } steps[] = {{&IBahtinovAnalyzer::Reset, "Reset"},
                     {&IBahtinovAnalyzer::Analyze, "Analyze"},
                     {&IBahtinovAnalyzer::Recalibrate, "Recalibrate"},
                     {&IBahtinovAnalyzer::Analyze, "Analyze"}};
        for (const auto& step : steps) {
            result = (m_Server.Get()->*step.step)();
            if (FAILED(result)) {
                failed = step.name;
                break;
            }
        }
        // Cleared only when all four steps succeeded. After a failure the flag stays set, so the
        // next run goes through the whole sequence again.
        if (SUCCEEDED(result))
            m_OpticsChanged = false;
    } else {
        result = m_Server->Analyze();
    }
    if (FAILED(result)) {
        CString text;
        text.Format("Bahtinov analysis failed: %s returned 0x%08lX.", failed, static_cast<unsigned long>(result));
        m_Host.Log(text.GetString(), kLogLevel);
        return false;
    }
    FreeImagePath();
    m_Server->GetParams(&m_Params);
    return true;
}

void CBahtinovAnalysis::ShowResult(const CString& graph)
{
    const int w = kPaneSize, h = kPaneSize;
    m_PaneA.Load(graph);
    const int x = m_Params.CrossX, y = m_Params.CrossY;
    // The panes are cut around the cross point, so a result with a non-zero status, or a point
    // beyond the loaded graph, is shown as invalid before anything is cropped.
    if (m_Params.Status != 0 || x > m_PaneA.GetWidth() || y > m_PaneA.GetHeight()) {
        ShowInvalid(graph);
        return;
    }
    m_ErrorText = FormatError(m_Params.FocusError1);
    m_Verdict = VerdictFor(m_Params.FocusError1, m_Params.Direction);
    m_PaneA.Crop(x - w / 2, y - h / 2, w, h);
    const CString zoomed = GraphName(graph, "Data3", "Data2");
    m_PaneB.Load(zoomed);
    // Half the pane size around the same point, scaled up to a full pane: 37 x 37 pixels become 74
    // x 74, so this pane shows its picture at twice the size.
    m_PaneB.Crop(x - w / 4, y - h / 4, w / 2, h / 2);
    m_PaneB.m_ResampleMode = CBitmapEx::RESAMPLE_BILINEAR;
    m_PaneB.Scale(w, h);
    m_PaneC.Load(GraphName(zoomed, "Data2", "Data1"));
}

void CBahtinovAnalysis::ShowInvalid(const CString& graph)
{
    m_ErrorText = "N/A";
    m_Verdict = "";
    BlackPanes();
    m_PaneC.Load(GraphName(graph, "Data3", "Data1"));
}
