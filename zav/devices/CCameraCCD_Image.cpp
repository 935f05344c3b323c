// The CCD camera controller's frame download, display and storage.
#include "CCameraCCD.h"

#include "CFileFind.h"
#include "CImageCCD.h"

#include <shlobj.h>

namespace {

constexpr int kDisplayWidth = 384;

CString LocalTime(time_t when, const char* format)
{
    struct tm local = {};
    localtime_s(&local, &when);
    char text[64] = {};
    strftime(text, sizeof text, format, &local);
    return text;
}

const char* FrameKindFolder(int frameKind)
{
    switch (frameKind) {
    case 1: return "\\Lights";
    case 2: return "\\Darks";
    case 3: return "\\Flats";
    case 4: return "\\Biases";
    default: return "";
    }
}

bool FileExists(const CString& path)
{
    CFileFind finder;
    return finder.FindFile(path) != FALSE;
}

}  // namespace

CString CCameraCCD::CleanNamePart(const CString& part)
{
    CString clean = part;
    for (int index = 0; index < clean.GetLength(); ++index) {
        const unsigned char ch = static_cast<unsigned char>(clean[index]);
        if (ch < 32 || strchr("\\/:*?\"<>|", ch))
            clean.SetAt(index, '_');
    }
    return clean;
}

const char* CCameraCCD::ImageTypeOf(int planType)
{
    switch (planType) {
    case 1: return "Light Frame";
    case 2: return "Dark Frame";
    case 3: return "Flat Frame";
    case 4: return "Bias Frame";
    default: return "";
    }
}

bool CCameraCCD::DownloadImage()
{
    m_pImage.reset();
    ClearDriverError();
    SafeArrayPtr frame = m_pCamera->m_ImageArray.GetArray();
    if (CheckError("Read image") || !frame) {
        Log("Can't read the image.", 1);
        return false;
    }
    m_pImage = std::make_unique<CImageCCD>(m_pView);
    m_pImage->LoadImageArray(frame.get());
    // The image holds its own copy of the pixels: the driver's array goes at once.
    frame.reset();
    return true;
}

void CCameraCCD::ShowImage()
{
    const CAppSettings& settings = m_pView->Settings();
    m_pImage->SetStretch(settings.m_CCDHistBlack, settings.m_CCDHistWhite, kDisplayWidth);
    m_pImage->Render();
    m_pView->ShowCcdImage(m_pImage.get());
}

bool CCameraCCD::ReadImage()
{
    if (!DownloadImage())
        return false;
    ShowImage();
    return true;
}

CString CCameraCCD::FrameFolder(int planType) const
{
    // The connect date names the folder: every frame of a night stays in the evening's folder.
    CString folder = m_pView->GetImageFolder() + "\\" + LocalTime(m_ConnectTime, "%Y-%m-%d");
    if (planType == 5)
        return folder;
    const int grouping = m_Grouping;
    const CString object = CleanNamePart(m_ObjectPrefix);
    if ((grouping == 2 || grouping == 3) && !object.IsEmpty())
        folder += "\\" + object.Left(object.GetLength() - 1);
    if (grouping == 1 || grouping == 3)
        folder += FrameKindFolder(m_FrameKind);
    return folder;
}

CString CCameraCCD::FrameFileName(time_t now)
{
    const CAppSettings& settings = m_pView->Settings();
    m_FilterName.Remove(' ');
    const CString filter = CleanNamePart(m_FilterName);
    const CString settingsPart = CleanNamePart(m_SettingsPart);
    // The time stamp of the naming setting follows the kind tag, as on a DSLR's file names.
    CString name = CleanNamePart(m_FramePrefix);
    if (!m_TimeFormat.IsEmpty())
        name += CleanNamePart(LocalTime(now, m_TimeFormat));
    if (!filter.IsEmpty())
        name += filter + "_";
    name += CleanNamePart(m_ObjectPrefix);
    if (!settingsPart.IsEmpty())
        name += settingsPart + "_";
    if (settings.m_UseExifTemp == 2) {
        CString temperature = FormatTemperature(settings.m_TemperaturesCorF != 1, true);
        temperature.Replace("N/A", "na");
        name += temperature + "_";
    }
    name += LocalTime(now, "%Y-%m-%d_%H-%M-%S") + ".fit";
    if (m_Stopped)
        name = "Incomplete_" + name;
    return name;
}

bool CCameraCCD::SaveImage(int planType)
{
    if (m_Saving) {
        Log("Image saving in progress!", 7);
        return false;
    }
    m_Saving = true;
    // The last file is this frame's or none: a frame that is not stored leaves no path of an earlier
    // one to be reported or removed in its place.
    m_LastFile.Empty();
    if (!DownloadImage()) {
        m_Saving = false;
        return false;
    }
    const CString folder = FrameFolder(planType);
    SHCreateDirectoryExA(nullptr, folder, nullptr);

    CString path;
    CString writtenAs;
    if (planType == 5) {
        path = folder + "\\Focusing_CCD.fit";
        writtenAs = "!" + path;  // the focusing frame replaces the last one
    } else {
        path = MakeUniqueFileName(folder + "\\", FrameFileName(m_pView->Now()));
        writtenAs = path;
    }
    m_pImage->m_ImageType = ImageTypeOf(planType);
    const bool written = m_pImage->WriteFitsKeywords(writtenAs) == 0;
    // The frame is shown whether or not it could be stored.
    ShowImage();
    m_Saving = false;
    if (!written) {
        CString text;
        text.Format("Can't save the image %s", path.GetString());
        Log(text, 1);
        return false;
    }
    m_LastFile = path;
    Log("Image Saved", 7);
    return true;
}

CString CCameraCCD::MakeUniqueFileName(const CString& folder, const CString& fileName)
{
    if (!FileExists(folder + fileName))
        return folder + fileName;
    const int dot = fileName.ReverseFind('.');
    const CString base = dot < 0 ? fileName : fileName.Left(dot);
    const CString extension = dot < 0 ? CString() : fileName.Mid(dot + 1);
    for (int n = 1;; ++n) {
        CString candidate;
        candidate.Format("%s(%d).%s", base.GetString(), n, extension.GetString());
        if (!FileExists(folder + candidate))
            return folder + candidate;
    }
}
