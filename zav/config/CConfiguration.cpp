/*
 * Sets the model's start values, and clears, sorts and hands out its plan lists. Clearing and
 * sorting both walk the plan types from PLAN_LIGHT to PLAN_FOCUS and reach the lists through
 * PlanList and CCDPlanList, so those two switches alone tie a type number to a member. The
 * destructor reuses ClearPlans for the plans and then deletes the remaining records.
 */
#include "CConfiguration.h"

#include <cstdlib>

namespace {
// Empties the list after deleting its records, so no dangling pointer stays behind and a second
// call finds nothing to delete.
template <class TList>
void DeleteAll(TList& list)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        delete list[i];
    list.RemoveAll();
}

// qsort passes the addresses of two array slots, each holding a plan pointer, hence the double
// indirection. Copies are lower-cased so that the stored names keep their letter case.
template <class TPlan>
int CompareNames(const void* first, const void* second)
{
    CString a = (*static_cast<TPlan* const*>(first))->m_Name;
    CString b = (*static_cast<TPlan* const*>(second))->m_Name;
    return a.MakeLower().Compare(b.MakeLower());
}

// Only the pointers move, so plans keep their addresses and the steps' back pointers stay valid.
// The order of plans with equal names is unspecified.
template <class TList>
void SortByName(TList& list, int (*compare)(const void*, const void*))
{
    if (list.GetSize() > 1)
        qsort(list.GetData(), static_cast<size_t>(list.GetSize()), sizeof(void*), compare);
}

bool IncludesDslr(int kind)
{
    return kind == KIND_DSLR || kind == KIND_BOTH;
}

// KIND_BOTH passes this test and IncludesDslr alike.
bool IncludesCcd(int kind)
{
    return kind != KIND_DSLR;
}
}  // namespace

int __cdecl ComparePlanNames(const void* first, const void* second)
{
    return CompareNames<CPlan>(first, second);
}

int __cdecl ComparePlanNamesCCD(const void* first, const void* second)
{
    return CompareNames<CPlanCCD>(first, second);
}

CConfiguration::CConfiguration()
    : m_SelectedLocation(0),
      m_AntiVibration(0),
      m_ImagePreview(0),
      m_ImageDst(0),
      m_AutoDither(0),
      m_AutoCancel(0),
      m_GuideProgram(0),
      m_DitherCommand(0),
      m_DitherSettleDistance(0),
      m_DitherTimeMax(0),
      m_DitherTimeSettle(0),
      m_AutoCancelDistance(0),
      m_PhdIpAddress("127.0.0.1")
{
    // Names count from 1: slot 0 becomes "Location 1", slot 4 "Location 5".
    for (int i = 0; i < LOCATION_COUNT; ++i)
        m_Locations[i].m_SiteName.Format("Location %d", i + 1);
}

CConfiguration::~CConfiguration()
{
    ClearPlans(KIND_BOTH);
    DeleteAll(m_FramingMasks);
    DeleteAll(m_FocuserProfiles);
    DeleteAll(m_FocalLengthProfiles);
}

void CConfiguration::ClearPlans(int kind)
{
    for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type) {
        if (IncludesDslr(kind))
            DeleteAll(*PlanList(type));
        if (IncludesCcd(kind))
            DeleteAll(*CCDPlanList(type));
    }
}

void CConfiguration::SortPlans(int type, int kind)
{
    for (int t = PLAN_LIGHT; t <= PLAN_FOCUS; ++t) {
        // A type other than -1 that lies outside 1 to 5 matches no pass, so nothing is sorted.
        if (type != -1 && type != t)
            continue;
        if (IncludesDslr(kind))
            SortByName(*PlanList(t), ComparePlanNames);
        if (IncludesCcd(kind))
            SortByName(*CCDPlanList(t), ComparePlanNamesCCD);
    }
}

CPlanList* CConfiguration::PlanList(int type)
{
    return const_cast<CPlanList*>(static_cast<const CConfiguration*>(this)->PlanList(type));
}

const CPlanList* CConfiguration::PlanList(int type) const
{
    switch (type) {
    case PLAN_LIGHT: return &m_LightPlans;
    case PLAN_DARK: return &m_DarkPlans;
    case PLAN_FLAT: return &m_FlatPlans;
    case PLAN_BIAS: return &m_BiasPlans;
    case PLAN_FOCUS: return &m_FocusPlans;
    default: return nullptr;
    }
}

CPlanCCDList* CConfiguration::CCDPlanList(int type)
{
    return const_cast<CPlanCCDList*>(static_cast<const CConfiguration*>(this)->CCDPlanList(type));
}

const CPlanCCDList* CConfiguration::CCDPlanList(int type) const
{
    switch (type) {
    case PLAN_LIGHT: return &m_CCDLightPlans;
    case PLAN_DARK: return &m_CCDDarkPlans;
    case PLAN_FLAT: return &m_CCDFlatPlans;
    case PLAN_BIAS: return &m_CCDBiasPlans;
    case PLAN_FOCUS: return &m_CCDFocusPlans;
    default: return nullptr;
    }
}
