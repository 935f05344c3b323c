#include "CFullScreenView.h"

#include "CCameraLog.h"
#include "CConfigurationFile.h"
#include "CDC.h"
#include "CFullScreenApp.h"
#include "CMainFrame.h"
#include "CSeams.h"
#include "CWinApp.h"

#include <cstdlib>

namespace {
const char kDefaultImagesPath[] = "C:\\ZAV_Images\\";
// How long "Clear skies !" stays on the splash screen before it closes.
constexpr DWORD kLastSplashTextMs = 700;
}  // namespace

CFullScreenView::CFullScreenView() : m_pConfiguration(std::make_unique<CConfiguration>()) {}

CFullScreenView::~CFullScreenView()
{
    CCameraLog::DeleteLog(m_pCameraLog);
}

int CFullScreenView::InstanceFromCommandLine(const char* commandLine)
{
    const std::vector<CString> arguments = CCommandLineInfo::Split(commandLine);
    const int number = arguments.empty() ? 0 : atoi(arguments.front());
    return number > 1 ? number : 1;
}

void CFullScreenView::OnInitialUpdate()
{
    theApp.m_Splash.SetProgressText(10, L"Initializing User Interface...");
    CView::OnInitialUpdate();

    m_Instance = InstanceFromCommandLine(theApp.m_lpCmdLine);
    m_InstanceText.Format("%d", m_Instance);
    m_pCameraLog = new CCameraLog(m_Instance);

    theApp.m_Splash.SetProgressText(10, L"Loading Configuration...");
    LoadConfiguration();

    if (auto* frame = dynamic_cast<CMainFrame*>(GetParent()))
        frame->PlaceWindow(false);
    CheckImagesPath();

    theApp.m_Splash.SetProgressText(11, L"Clear skies !");
    CSeams::Sleep(kLastSplashTextMs);
    theApp.m_Splash.Stop();

    if (theApp.m_Window)
        OnWindowMode();
}

void CFullScreenView::OnDestroy()
{
    // The view's objects outlive its window only until the process ends; the log's End banner is
    // written now, while the program is still orderly, not during static destruction.
    CCameraLog::DeleteLog(m_pCameraLog);
    CView::OnDestroy();
}

BOOL CFullScreenView::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, theApp.m_Palette.Colour(1));
    return TRUE;
}

void CFullScreenView::Relayout(bool, const CRect&)
{
    Invalidate(TRUE);
}

void CFullScreenView::OnWindowMode()
{
    auto* frame = dynamic_cast<CMainFrame*>(GetParent());
    if (!frame)
        return;
    frame->PlaceWindow(true);
    theApp.m_Window = frame->m_bFullScreen ? 0 : 1;
    SaveProfileSettings();
}

void CFullScreenView::LoadConfiguration()
{
    if (!m_pCameraLog)
        return;
    const CProfile profile(theApp.GetProfilePath());
    CConfigurationFile(*m_pConfiguration, theApp, profile, *m_pCameraLog).LoadConfiguration();
}

void CFullScreenView::SaveProfileSettings()
{
    if (!m_pCameraLog)
        return;
    const CProfile profile(theApp.GetProfilePath());
    CConfigurationFile(*m_pConfiguration, theApp, profile, *m_pCameraLog).SaveProfileSettings();
}

void CFullScreenView::CheckImagesPath()
{
    if (theApp.m_ImagesPath.IsEmpty())
        theApp.m_ImagesPath = kDefaultImagesPath;
    if (theApp.m_ImagesPath == kDefaultImagesPath)
        CCameraLog::WriteTo(m_pCameraLog, "The images path is C:\\ZAV_Images\\Camera_1", -1);
}
