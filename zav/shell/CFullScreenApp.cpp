/*
 * Brings the program up and down around one global application object. The constructor picks the
 * profile file and makes the object the UI kit's host; InitInstance then starts the libraries,
 * loads settings and looks, and has the shell command create the document, frame and view. That
 * order matters, because the view's constructor and first update read the looks and the program
 * folder from theApp. Sounds also pass through here, behind a volume check.
 */
#include "CFullScreenApp.h"

#include "CFullScreenDoc.h"
#include "CFullScreenView.h"
#include "CMainFrame.h"
#include "CProfileSettings.h"
#include "CSeams.h"
#include "CSingleDocTemplate.h"
#include "CameraModel.h"

#include <gdiplus.h>
#include <mmsystem.h>
#include <objbase.h>

#include <memory>

CFullScreenApp theApp;

namespace {
// Palette words of the looks' colours.
constexpr int kLookBackgroundWord = 19;
constexpr int kDialogBackgroundWord = 2;
constexpr int kBackgroundWord = 1;
}  // namespace

Gdiplus::Image* LoadGdiplusImage(const wchar_t* fileName, bool useEmbeddedColourManagement)
{
    // GDI+ objects allocate through GdipAlloc, which gives null instead of throwing.
    return new Gdiplus::Image(fileName, useEmbeddedColourManagement ? TRUE : FALSE);
}

CFullScreenApp::CFullScreenApp() : CWinApp("ZAV"), m_Palette(0)
{
    SetProfilePath(DefaultProfileName());
    CUiHost::Install(this);
}

CFullScreenApp::~CFullScreenApp()
{
    delete m_pCameraModel;
    m_pCameraModel = nullptr;
    CUiHost::Install(nullptr);
}

// "C:\ZAV\ZAV.exe" has its last backslash at 6, so Mid(7) gives "ZAV.exe" and the result is
// "ZAV.INI". Without a backslash ReverseFind gives -1 and the whole path is taken as the name.
CString CFullScreenApp::DefaultProfileName()
{
    CString path = CSeams::ExecutablePath();
    CString name = path.Mid(path.ReverseFind('\\') + 1);
    const int dot = name.ReverseFind('.');
    if (dot >= 0)
        name = name.Left(dot);
    return name + ".INI";
}

BOOL CFullScreenApp::InitInstance()
{
    // Both results are ignored: the program runs on without COM or GDI+ and fails where it needs them.
    CoInitialize(nullptr);
    // GDI+ has to be up before StartSplashScreen, which loads its picture through it.
    Gdiplus::GdiplusStartupInput startupInput;
    Gdiplus::GdiplusStartup(&m_GdiplusToken, &startupInput, nullptr);

    StartSplashScreen();
    m_Splash.SetProgressText(10, L"Loading settings...");
    LoadProfileSettings();
    m_SkinIndex = 0;
    m_SoundsOn = 0;
    m_RefocusEvery = 0;
    m_DewPointWithin = 0;
    PrepareButtonLooks();

    m_Splash.SetProgressText(10, L"Loading ToolTips...");
    m_ToolTipTexts.Load(m_ProgramFolder);

    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        kDocumentResource, [] { return std::make_unique<CFullScreenDoc>(); },
        [] { return std::make_unique<CMainFrame>(); }, [] { return std::make_unique<CFullScreenView>(); }));

    m_Splash.SetProgressText(10, L"Detecting TemPer or TemPerHUM sensor...");
    // A default command line: a new empty document. The first argument is the instance number, which
    // the view reads for itself; it never names a document.
    CCommandLineInfo commandLine;
    // The view's first update runs inside this call, so the looks, tooltip texts and template must
    // be ready by now. A failure leaves before m_pMainWnd is used.
    if (!ProcessShellCommand(commandLine))
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    ColourButtonLooks();
    return TRUE;
}

int CFullScreenApp::ExitInstance()
{
    CoUninitialize();
    return CWinApp::ExitInstance();
}

void CFullScreenApp::StartSplashScreen()
{
    std::unique_ptr<Gdiplus::Image> picture(LoadGdiplusImage(L"ZAV.png", false));
    m_Splash.SetImage(picture.get());
    m_Splash.Start();
}

void CFullScreenApp::LoadProfileSettings()
{
    CProfileSettings::Load(*this, CProfile(GetProfilePath()));
}

void CFullScreenApp::PrepareButtonLooks()
{
    CRoundButtonLook::Style style;
    m_ButtonLooks[0].GetLook(&style);
    style.m_Radius = 1.5;
    style.m_RimFraction = 0.75;
    m_ButtonLooks[0].SetLook(&style);
    // Look 3 receives the whole style read from look 1, not just the two changed numbers; look 2
    // is read afresh below and keeps its other values.
    m_ButtonLooks[2].SetLook(&style);

    m_ButtonLooks[1].GetLook(&style);
    style.m_Radius = 10.0;
    style.m_RimFraction = 0.25;
    m_ButtonLooks[1].SetLook(&style);
}

void CFullScreenApp::ColourButtonLooks()
{
    const int firstGroupWord[kLookCount] = {kDialogBackgroundWord, kDialogBackgroundWord, kBackgroundWord};
    for (int look = 0; look < kLookCount; ++look) {
        CRoundButtonLook::Style style;
        m_ButtonLooks[look].GetLook(&style);
        const int faces = CRoundButtonLook::kFaceCount;
        for (int face = 0; face < faces; ++face) {
            // The palette holds three words per face, one for each colour group: face 2 takes
            // words 25, 26 and 27 into entries 2, faces + 2 and 2 * faces + 2.
            style.m_Colours[face] = m_Palette[kLookBackgroundWord + 3 * face];
            style.m_Colours[faces + face] = m_Palette[kLookBackgroundWord + 1 + 3 * face];
            style.m_Colours[2 * faces + face] = m_Palette[kLookBackgroundWord + 2 + 3 * face];
        }
        // This has to follow the loop above, whose first-group colours it replaces; only the last
        // face keeps its own palette word.
        for (int face = 0; face < faces - 1; ++face)
            style.m_Colours[face] = m_Palette[firstGroupWord[look]];
        m_ButtonLooks[look].SetLook(&style);
    }
}

int CFullScreenApp::PlayAppSound(const char* sound, HMODULE module, DWORD flags)
{
    // The check comes before the listener too, so a test's player hears only what would have
    // reached the device. The 1 looks like PlaySound's success to the caller.
    if (m_SoundVolume != 0.0)
        return 1;
    if (m_SoundPlayer)
        return m_SoundPlayer(sound, module, flags);
    return PlaySoundA(sound, module, flags);
}
