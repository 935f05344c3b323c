#pragma once
// The program-wide settings that the application object holds for the whole process: the values of
// the INI profile and of the general section of "ZAV.xml". The application object derives from this
// record, so every part of the program reads the fields by their own names (theApp.m_ImagesPath).
// The constructor gives the values in force before any store is read; the stores' readers supply
// their own defaults for missing keys and elements.
#include "CString.h"

class CAppSettings {
public:
    CAppSettings();

    // Folder of "ZAV.xml" and the catalogues, ending in a path separator; empty means the working
    // folder. Set at start-up where the tooltip texts were found.
    CString m_ProgramFolder;

    // Profile values (section "Zavora").
    CString m_ImagesPath;
    int m_PlanDelay;
    int m_ImageNameSuffix;
    int m_ImageNamePrefix;
    int m_TemperaturesCorF;
    CString m_FocalL;
    int m_Histogram;
    int m_Window;
    CString m_MainPrefix;
    int m_UseExifTemp;
    float m_TempCal;
    float m_HUMCal;
    int m_ToolTips;
    CString m_COMPort;
    CString m_Scope;
    CString m_Focuser;
    CString m_Wheel;
    float m_DARVDriftSec;
    int m_LVAutomation;
    int m_MLockAutomation;
    int m_LVStackCount;
    int m_FontScaleMode;
    int m_Hemisphere;
    int m_FilesGrouping;
    CString m_FocuserStep;
    CString m_Diameter;
    CString m_Pixel;
    int m_CamBatLimit;
    int m_PCBatLimit;
    int m_CamSpaceLimit;
    int m_FocusAidStackSize;
    int m_BahtinovAidStackSize;
    CString m_BulbSec;
    int m_AdvancedFlatBias;
    int m_WheelAdjustFocuser;
    int m_HideAutoStar;
    int m_HideFocuser;
    int m_HideWheel;
    int m_HideEffects;
    int m_HideImgBrowser;
    int m_HideObjCalc;
    CString m_PlanetaryLV;
    CString m_PlanetaryVideo;

    // General-configuration values ("ZAV.xml").
    int m_SiteSet;
    CString m_SiteName;
    double m_Latitude;
    double m_Longitude;
    double m_TimeZone;
    int m_DTS;
    int m_CameraType;
    int m_Debayer;
    CString m_LastCamera;
    CString m_LastCCDExp;
    CString m_CCDPixel;
    CString m_CCDSize;
    int m_AutoConnScope;
    int m_AutoConnFocuser;
    int m_AutoConnWheeel;
    int m_MeadeFocuser;
    int m_LX200Mount;
    int m_HideLocationInFITS;
    int m_UseBZeroInFITS;
    int m_RememberEffects;
    // LV++, live-view stack, sharpen, horizontal flip, vertical flip, negative, gamma x 100,
    // brightness, rotation.
    int m_Effects[9];
    // Outer circle diameter, circle count, diameter step of the collimation aid.
    int m_Collimation[3];
    int m_CCDHistBlack;
    int m_CCDHistWhite;
    int m_CCDSetTemp;
    double m_AudioTriggerDelay;
    int m_ATortillaISO;
    int m_StoreTiff;
    int m_DontKeepObjectName;

    // The effect switches every reader falls back to when effects are not remembered.
    static const int kDefaultEffects[9];
};
