// The picture box's camera side and its still pictures: model events, the live-view frames and their
// recording, downloaded JPEG and RAW pictures, browsed files and CCD frames. Drawing and placement are
// in CEVFPictureBox_Draw.cpp, the mouse in CEVFPictureBox_Mouse.cpp.
#include "CEVFPictureBox.h"

#include "CDC.h"
#include "CFile.h"
#include "CPictureDecoder.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "LiveViewRecord.h"
#include "ModelEvent.h"
#include "ZavMessages.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The SDK's image sources and the RGB target type for decoding a RAW picture.
constexpr uint32_t kRawFullView = 4;
constexpr uint32_t kTargetRgb = 9;

// The extension tests look for the text anywhere in the lower-cased path after its first character,
// as the browser's files have always been routed.
bool PathContains(const char* path, const char* extension)
{
    std::string lower(path);
    for (char& c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    const size_t at = lower.find(extension);
    return at != std::string::npos && at > 0;
}

// An SDK reference released when it goes out of scope.
class SdkRef {
public:
    SdkRef() = default;
    ~SdkRef()
    {
        if (m_ref)
            CameraSdk::Instance().Release(m_ref);
    }
    SdkRef(const SdkRef&) = delete;
    SdkRef& operator=(const SdkRef&) = delete;
    CamSdkRef* Out() { return &m_ref; }
    CamSdkRef Get() const { return m_ref; }

private:
    CamSdkRef m_ref = nullptr;
};

}  // namespace

CEVFPictureBox::CEVFPictureBox(CPictureBoxHost& host, COLORREF background, COLORREF overlay)
    : m_Host(host), m_Background(background), m_OverlayColour(overlay), m_BackgroundBrush(background)
{
    const LOGBRUSH brush{BS_SOLID, overlay, 0};
    m_FramingPen.CreatePen(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_SQUARE, 1, &brush);
    m_ArrowPen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 1, &brush);
}

CEVFPictureBox::~CEVFPictureBox()
{
    if (IsWindow())
        DestroyWindow();
}

BOOL CEVFPictureBox::Create(const char*, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                            void* param)
{
    const CString windowClass = RegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    if (!CWnd::Create(windowClass, windowName, style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id,
                      param))
        return FALSE;
    ResetPicture(nullptr, true);
    return TRUE;
}

LRESULT CEVFPictureBox::OnNcHitTest(CPoint)
{
    // A static control: clicks go to the view, which forwards them (a drag holds the capture instead).
    return HTTRANSPARENT;
}

void CEVFPictureBox::OnSize(UINT, int, int)
{
    ResetPicture(nullptr, true);
}

void CEVFPictureBox::SendToWindow(UINT message, WPARAM wParam)
{
    // The sender waits until the user-interface thread has drawn, so the payload on its stack stays
    // valid; a box without a window drops the picture.
    if (m_hWnd)
        ::SendMessageA(m_hWnd, message, wParam, 0);
}

void CEVFPictureBox::OnModelEvent(Observable* source, ModelEvent* event)
{
    const std::string& name = event->m_strEvent;
    if (name == "EvfDataChanged") {
        if (!m_FramesAccepted || !event->m_pArg)
            return;
        LiveViewRecord record = *static_cast<const LiveViewRecord*>(event->m_pArg);
        SendToWindow(WM_ZAV_LIVEVIEW_FRAME, reinterpret_cast<WPARAM>(&record));
        FireAction("downloadEVF", nullptr);
    } else if (name == "ImageToShow" || name == "ImageToShowRAW") {
        if (m_PreviewMode == CPictureGeometry::kPreviewOff || !event->m_pArg)
            return;
        CamSdkRef stream = *static_cast<CamSdkRef*>(event->m_pArg);
        SendToWindow(name == "ImageToShow" ? WM_ZAV_SHOW_JPEG : WM_ZAV_SHOW_RAW, reinterpret_cast<WPARAM>(&stream));
    } else if (name == "ClearImageBox") {
        if (m_hWnd)
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    } else if (name == "PropertyChanged") {
        if (!event->m_pArg || *static_cast<const uint32_t*>(event->m_pArg) != CamProp_EvfOutputDevice)
            return;
        const auto* model = dynamic_cast<CameraModel*>(source);
        if (!model)
            return;
        const bool toComputer = (model->m_EvfOutputDevice & CamEvfOutput_Pc) != 0;
        if (toComputer && !m_LiveViewRunning) {
            m_LiveViewRunning = true;
            FireAction("downloadEVF", nullptr);
        } else if (!toComputer) {
            m_LiveViewRunning = false;
        }
    }
}

bool CEVFPictureBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ZAV_LIVEVIEW_FRAME:
        OnLiveViewFrame(*reinterpret_cast<const LiveViewRecord*>(wParam));
        break;
    case WM_ZAV_SHOW_JPEG:
        OnShowJpeg(*reinterpret_cast<void**>(wParam));
        break;
    case WM_ZAV_SHOW_RAW:
        OnShowRaw(*reinterpret_cast<void**>(wParam));
        break;
    default:
        return CStatic::OnMessage(message, wParam, lParam, result);
    }
    result = 0;
    return true;
}

void CEVFPictureBox::OnLiveViewFrame(const LiveViewRecord& record)
{
    // The stream belongs to the download command, which releases it after this message returns.
    const CameraSdk& sdk = CameraSdk::Instance();
    void* jpeg = nullptr;
    if (sdk.GetPointer(record.stream, &jpeg) != CamSdkOk || !jpeg)
        return;
    ++m_FrameCounter;
    uint64_t length = 0;
    sdk.GetLength(record.stream, &length);
    switch (m_Recorder.OnFrame(jpeg, static_cast<size_t>(length))) {
    case CLiveFrameRecorder::kClear:
        ResetPicture(nullptr, false);
        return;
    case CLiveFrameRecorder::kSkip:
        return;
    case CLiveFrameRecorder::kDraw:
        break;
    }
    ++m_FramesDrawn;
    CRect client;
    GetClientRect(&client);
    CClientDC windowDc(this);
    CDC memory;
    memory.CreateCompatibleDC(&windowDc);
    CBitmap offScreen;
    offScreen.CreateCompatibleBitmap(windowDc, client.Width(), client.Height());
    {
        CDC::Selection selected(memory, offScreen);
        m_Effects.MarkNewFrame();
        const int zoom = static_cast<int>(record.zoom);
        RenderLiveFrame(memory, jpeg, static_cast<size_t>(length), zoom, client);
        const bool zoomBoxShown = m_Host.DarvState() == -1 && zoom < 10 && record.coordinateSystem.width != 0 &&
                                  record.coordinateSystem.height != 0 && m_OverlayMode == kOverlayNone &&
                                  !m_CollimationOn;
        // The Bahtinov aid hides the zoom frame; at zoom 5 the frame still moves to the middle, so that
        // it stands there, not at an older place, when the aid closes.
        const bool hidden = m_Host.BahtinovOpen();
        if (zoomBoxShown && m_DrawZoomBox && (!hidden || zoom == 5))
            m_DrawZoomBox(hidden ? nullptr : &memory, client, zoom == 5);
        windowDc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    }
    CString darvPath;
    if (m_Host.DarvState() == 19 && m_Host.TakeDarvResultPath(darvPath)) {
        CBitmapEx result;
        if (result.LoadFromHBITMAP(offScreen))
            result.Save(darvPath);
    }
}

void CEVFPictureBox::OnShowJpeg(void* stream)
{
    const CameraSdk& sdk = CameraSdk::Instance();
    void* bytes = nullptr;
    uint64_t length = 0;
    if (!stream || sdk.GetPointer(static_cast<CamSdkRef>(stream), &bytes) != CamSdkOk || !bytes ||
        sdk.GetLength(static_cast<CamSdkRef>(stream), &length) != CamSdkOk) {
        m_LastJpeg.clear();
        ClearPicture();
        return;
    }
    ShowJpeg(bytes, static_cast<size_t>(length));
}

bool CEVFPictureBox::ShowJpeg(const void* bytes, size_t length)
{
    const auto* begin = static_cast<const uint8_t*>(bytes);
    m_LastJpeg.assign(begin, begin + length);
    m_CcdDisplay = false;
    m_Monochrome = false;
    if (!CPictureDecoder::Decode(m_LastJpeg.data(), m_LastJpeg.size(), m_Shown)) {
        // An undecodable picture leaves nothing shown.
        m_StillShown = false;
        ClearPicture();
        return false;
    }
    return ShowDecoded();
}

void CEVFPictureBox::OnShowRaw(void* stream)
{
    const CameraSdk& sdk = CameraSdk::Instance();
    SdkRef image, decoded;
    CamSdkImageInfo info{};
    void* rgb = nullptr;
    bool ok = stream && sdk.CreateImageRef(static_cast<CamSdkRef>(stream), image.Out()) == CamSdkOk &&
              sdk.GetImageInfo(image.Get(), kRawFullView, &info) == CamSdkOk && info.width > 0 && info.height > 0;
    if (ok) {
        const CamSdkRect rect{{0, 0}, {static_cast<int32_t>(info.width), static_cast<int32_t>(info.height)}};
        const CamSdkSize size{static_cast<int32_t>(info.width), static_cast<int32_t>(info.height)};
        uint64_t length = 0;
        ok = sdk.CreateMemoryStream(0, decoded.Out()) == CamSdkOk &&
             sdk.GetImage(image.Get(), kRawFullView, kTargetRgb, rect, size, decoded.Get()) == CamSdkOk &&
             sdk.GetPointer(decoded.Get(), &rgb) == CamSdkOk && rgb &&
             sdk.GetLength(decoded.Get(), &length) == CamSdkOk &&
             length >= static_cast<uint64_t>(info.width) * info.height * 3;
    }
    m_CcdDisplay = false;
    m_Monochrome = false;
    if (!ok || !CPictureDecoder::FromRgbTriples(static_cast<const uint8_t*>(rgb), static_cast<int>(info.width),
                                                static_cast<int>(info.height), m_Shown)) {
        m_LastJpeg.clear();
        m_StillShown = false;
        ClearPicture();
        return;
    }
    ShowDecoded();
}

bool CEVFPictureBox::ShowImageFile(const char* path)
{
    m_CcdDisplay = false;
    m_Monochrome = false;
    if (PathContains(path, ".fit"))
        return m_Host.ShowFitsFile(path);
    std::vector<char> bytes;
    if (!CFile::ReadAll(path, bytes) || bytes.empty())
        return false;
    if (PathContains(path, ".jpg"))
        return ShowJpeg(bytes.data(), bytes.size());
    // Anything else is taken as camera RAW; what the camera SDK cannot read (PNG, BMP, TIFF pictures)
    // the picture decoders show.
    if (m_Host.EnsureCameraSdk()) {
        const CameraSdk& sdk = CameraSdk::Instance();
        SdkRef stream;
        if (sdk.CreateMemoryStreamFromPointer(bytes.data(), bytes.size(), stream.Out()) == CamSdkOk) {
            OnShowRaw(stream.Get());
            if (m_StillShown)
                return true;
        }
    }
    return ShowJpeg(bytes.data(), bytes.size());
}

void CEVFPictureBox::ShowCcdImage(const CBitmapEx* display, bool colour)
{
    m_CcdDisplay = false;
    m_Monochrome = false;
    if (!display || !display->HasPixels()) {
        m_StillShown = false;
        ClearPicture();
        return;
    }
    m_CcdDisplay = colour;
    m_Monochrome = !colour;
    m_Shown.Copy(*display);
    m_LastJpeg.clear();
    ShowDecoded();
}

bool CEVFPictureBox::ShowDecoded()
{
    // A new image starts with its scroll centre in its middle.
    if (!m_StillShown)
        m_ScrollCentre = CPoint(-1, -1);
    m_StillShown = true;
    m_Effects.MarkNewFrame();
    RedrawStill();
    return true;
}

void CEVFPictureBox::ClearPicture()
{
    if (m_hWnd)
        ResetPicture(nullptr, false);
}
