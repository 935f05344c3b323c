/*
 * Implements the COM object that measures a picture and keeps the parameter record between calls.
 * A client sets the record, calls Analyze and reads the record back; picture problems show up in
 * Status while the call itself still succeeds. The last pattern found stays in m_last, from which
 * the graphs are drawn and which Recalibrate passes to the finder. Each of the five analyser
 * methods goes through Enter before it touches any state, so a scripted failure leaves the object
 * unchanged.
 */
#include "BahtinovServer.h"

#include <cmath>
#include <cstdlib>
#include <vector>

std::atomic<long> BahtinovServer::s_live{0};

namespace {

constexpr uint32_t kOuterColour = 0xFF4040;
constexpr uint32_t kCentralColour = 0x40FF40;
constexpr uint32_t kCrossColour = 0xFFFF00;

std::string Environment(const char* name)
{
    char value[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // For a value that does not fit, Windows returns the size needed, which is not below the
    // buffer size; such a value counts as unset.
    return length > 0 && length < sizeof value ? value : "";
}

std::string ToAnsi(BSTR text)
{
    if (!text || !*text)
        return "";
    // Passing -1 makes the length include the terminator, which the resize below removes: "abc"
    // gives 4, then 3. A failed conversion gives 0 and ends as an empty string.
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(length > 0 ? length : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi.data(), length, nullptr, nullptr);
    ansi.resize(ansi.size() - 1);
    return ansi;
}

BSTR FromAnsi(const std::string& ansi)
{
    // A null BSTR is COM's usual form of an empty string, and clients see it in ImagePath until a
    // path is set.
    if (ansi.empty())
        return nullptr;
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(length > 0 ? length : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), length);
    return SysAllocString(wide.data());
}

}  // namespace

BahtinovServer::BahtinovServer()
{
    ++s_live;
    m_params.Option1 = m_params.Option2 = m_params.Option3 = 1;
    // Anything but 0, so a record read before the first analysis does not pass for a valid result.
    m_params.Status = 2;
}

BahtinovServer::~BahtinovServer()
{
    --s_live;
}

bool BahtinovServer::Enter(const char* method)
{
    // The environment is read on every call, so a test can change it while the object lives. The
    // journal is closed again each time and can be read between calls, and failing calls are
    // written to it too.
    const std::string journal = Environment("ZAVBAHTINOV_JOURNAL");
    if (!journal.empty()) {
        HANDLE file = CreateFileA(journal.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const std::string line = std::string(method) + "\n";
            DWORD written = 0;
            WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    // Commas around both the list and the name make only whole names match. The list must have no
    // spaces; an unset variable gives ",,", which matches no method.
    const std::string failing = "," + Environment("ZAVBAHTINOV_FAIL") + ",";
    return failing.find("," + std::string(method) + ",") == std::string::npos;
}

HRESULT BahtinovServer::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IBahtinovAnalyzer) {
        *object = static_cast<IBahtinovAnalyzer*>(this);
        // The caller gets a reference of its own and must release it.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG BahtinovServer::AddRef()
{
    return ++m_references;
}

ULONG BahtinovServer::Release()
{
    // Kept in a local because the members are gone after the delete.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

// The client calls the interface's own methods; late binding is not offered.
HRESULT BahtinovServer::GetTypeInfoCount(UINT* count)
{
    if (count)
        *count = 0;
    return S_OK;
}

HRESULT BahtinovServer::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT BahtinovServer::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

HRESULT BahtinovServer::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT BahtinovServer::GetParams(BahtinovParams* params)
{
    if (!Enter("GetParams"))
        return E_FAIL;
    if (!params)
        return E_POINTER;
    *params = m_params;
    // The path lives in m_imagePath, and the record's own pointer stays null. Each call makes a
    // new string, which the caller must free.
    params->ImagePath = FromAnsi(m_imagePath);
    return S_OK;
}

HRESULT BahtinovServer::SetParams(BahtinovParams params)
{
    if (!Enter("SetParams"))
        return E_FAIL;
    // The text is copied, so the caller keeps ownership of its string. Only the input fields are
    // taken over; result fields in the passed record are ignored.
    m_imagePath = ToAnsi(params.ImagePath);
    m_params.FocalLength = params.FocalLength;
    m_params.Aperture = params.Aperture;
    m_params.PixelSize = params.PixelSize;
    m_params.Option1 = params.Option1;
    m_params.Option2 = params.Option2;
    m_params.Option3 = params.Option3;
    return S_OK;
}

HRESULT BahtinovServer::Analyze()
{
    if (!Enter("Analyze"))
        return E_FAIL;
    // Old results are cleared before loading, so an unreadable picture cannot show the previous
    // one's numbers or leave its pattern for Recalibrate.
    m_last = SpikePattern();
    m_params.FocusError1 = m_params.FocusError2 = 0;
    m_params.Direction = m_params.CrossX = m_params.CrossY = 0;
    GreyPicture picture;
    if (!GreyPicture::Load(m_imagePath, picture)) {
        m_params.Status = 1;
        return S_OK;
    }
    m_last = m_finder.Find(picture);
    // Comes before the check for a pattern, so a picture without spikes still gets its graphs,
    // just without lines and markers.
    WriteGraphs(picture);
    if (!m_last.found) {
        m_params.Status = 2;
        return S_OK;
    }
    m_params.CrossX = static_cast<int>(std::lround(m_last.crossX));
    m_params.CrossY = static_cast<int>(std::lround(m_last.crossY));
    m_params.FocusError2 = static_cast<float>(m_last.offset);
    m_params.Direction = m_last.offset > 0 ? 1 : 0;
    // Only the focus error needs the aperture; the crossing, offset and direction set above stay
    // valid without it.
    if (m_params.Aperture == 0) {
        m_params.Status = 3;
        return S_OK;
    }
    const double focalRatio = static_cast<double>(m_params.FocalLength) / m_params.Aperture;
    const double offsetMicrons = m_last.offset * m_params.PixelSize;
    // Focal length and aperture only need the same unit. At f/1, 5 pixels of 2 microns are 10
    // microns, and 32/9 * 10 / 1000 gives about 0.036 mm.
    m_params.FocusError1 = static_cast<float>(32.0 / 9.0 * focalRatio * offsetMicrons / 1000.0);
    m_params.Status = 0;
    return S_OK;
}

HRESULT BahtinovServer::Recalibrate()
{
    if (!Enter("Recalibrate"))
        return E_FAIL;
    m_finder.Calibrate(m_last);
    return S_OK;
}

HRESULT BahtinovServer::Reset()
{
    if (!Enter("Reset"))
        return E_FAIL;
    m_finder.ForgetCalibration();
    m_last = SpikePattern();
    return S_OK;
}

std::string BahtinovServer::GraphPath(const std::string& path, const char* suffix)
{
    std::string graph = path;
    // "BG_1_Data.bmp" with suffix "2" becomes "BG_1_Data2.bmp".
    const size_t at = graph.find("Data");
    if (at != std::string::npos)
        graph.replace(at, 4, std::string("Data") + suffix);
    return graph;
}

void BahtinovServer::WriteGraphs(const GreyPicture& picture)
{
    if (m_imagePath.find("Data") == std::string::npos)
        return;  // the graphs would overwrite the picture itself
    const int cx = static_cast<int>(std::lround(m_last.crossX));
    const int cy = static_cast<int>(std::lround(m_last.crossY));

    ColourPicture overview = ColourPicture::FromGrey(picture);
    ColourPicture gap = overview;
    ColourPicture spikes = overview;
    // FromGrey put the same grey in each channel, so testing the low byte is enough: 160 turns
    // black, 161 white.
    for (uint32_t& c : spikes.rgb)
        c = (c & 0xFF) > 160 ? 0xFFFFFF : 0;
    if (m_last.found) {
        for (int i = 0; i < 3; ++i) {
            const SpikeLine& line = m_last.spikes[i];
            overview.DrawLine(line.x, line.y, line.dx, line.dy, i == 1 ? kCentralColour : kOuterColour);
        }
        const SpikeLine& middle = m_last.spikes[1];
        gap.DrawLine(middle.x, middle.y, middle.dx, middle.dy, kCentralColour);
        // Same direction as the central spike but through the crossing, so the distance between
        // the two lines is the measured offset.
        gap.DrawLine(m_last.crossX, m_last.crossY, middle.dx, middle.dy, kCrossColour);
        for (ColourPicture* graph : {&overview, &gap, &spikes})
            graph->DrawMarker(cx, cy, 4, kCrossColour);
    }
    // A graph that cannot be written does not affect the analysis or its Status.
    overview.Save(GraphPath(m_imagePath, "1"));
    gap.Save(GraphPath(m_imagePath, "2"));
    spikes.Save(GraphPath(m_imagePath, "3"));
}
