#pragma once
// The configuration model: the ten plan lists (DSLR and CCD, one per plan type), the five observing
// sites, the framing masks, the focuser and focal-length profiles and the guiding and preview options.
// It owns every record in its lists and deletes them. "ZAV.xml" fills and writes it; the dialogs
// edit it on the user-interface thread.
#include "CArray.h"
#include "CFocalLengthProfile.h"
#include "CFocuserProfile.h"
#include "CFramingMask.h"
#include "CLocation.h"
#include "CPlan.h"
#include "CPlanCCD.h"

// Plan types, shared by plans and steps.
enum PlanType { PLAN_LIGHT = 1, PLAN_DARK = 2, PLAN_FLAT = 3, PLAN_BIAS = 4, PLAN_FOCUS = 5 };
// Camera kind codes of the list operations: any value other than these two means the CCD lists.
constexpr int KIND_DSLR = 1;
constexpr int KIND_CCD = 0;
constexpr int KIND_BOTH = -1;
constexpr int LOCATION_COUNT = 5;

using CPlanList = CTypedPtrArray<CPtrArray, CPlan*>;
using CPlanCCDList = CTypedPtrArray<CPtrArray, CPlanCCD*>;

class CConfiguration {
public:
    CConfiguration();
    ~CConfiguration();
    CConfiguration(const CConfiguration&) = delete;
    CConfiguration& operator=(const CConfiguration&) = delete;

    // Deletes the plans of kind 1 (DSLR), any other kind (CCD), or -1 both.
    void ClearPlans(int kind);
    // Sorts by name, letter case ignored: type 1..5 or -1 for all; kind as for ClearPlans.
    void SortPlans(int type, int kind);

    // The list of a plan type 1..5; null for any other type.
    CPlanList* PlanList(int type);
    const CPlanList* PlanList(int type) const;
    CPlanCCDList* CCDPlanList(int type);
    const CPlanCCDList* CCDPlanList(int type) const;

    CPlanList m_LightPlans, m_DarkPlans, m_FlatPlans, m_BiasPlans, m_FocusPlans;
    CPlanCCDList m_CCDLightPlans, m_CCDDarkPlans, m_CCDFlatPlans, m_CCDBiasPlans, m_CCDFocusPlans;
    CLocation m_Locations[LOCATION_COUNT];
    int m_SelectedLocation;
    int m_AntiVibration;
    int m_ImagePreview;         // 0 On, 1 Off, 2 On(1:1), 3 On(1:1) Scroll
    int m_ImageDst;             // 0 Cam, 1 PC, 2 CamPC
    int m_AutoDither;
    int m_AutoCancel;
    int m_GuideProgram;
    int m_DitherCommand;
    int m_DitherSettleDistance; // hundredths of a pixel
    int m_DitherTimeMax;        // seconds
    int m_DitherTimeSettle;     // seconds
    int m_AutoCancelDistance;   // hundredths of a pixel
    CString m_PhdIpAddress;
    CTypedPtrArray<CPtrArray, CFramingMask*> m_FramingMasks;
    CTypedPtrArray<CPtrArray, CFocuserProfile*> m_FocuserProfiles;
    CTypedPtrArray<CPtrArray, CFocalLengthProfile*> m_FocalLengthProfiles;
};

// The one name order of plan lists, for qsort over plan pointers (the plans editor sorts with them
// too): names compared lower-cased, so names that differ only in letter case compare equal.
int __cdecl ComparePlanNames(const void* first, const void* second);
int __cdecl ComparePlanNamesCCD(const void* first, const void* second);
