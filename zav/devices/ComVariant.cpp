/*
 * Converts the held variant or gives up its array, so that its contents have one owner after each
 * step.
 */
#include "ComVariant.h"

bool ComVariant::ChangeTo(VARTYPE type)
{
    if (m_value.vt == type)
        return true;
    VARIANT changed;
    VariantInit(&changed);
    if (FAILED(VariantChangeType(&changed, &m_value, 0, type)))
        return false;
    VariantClear(&m_value);
    m_value = changed;
    return true;
}

SAFEARRAY* ComVariant::DetachArray()
{
    if (!(m_value.vt & VT_ARRAY) || (m_value.vt & VT_BYREF))
        return nullptr;
    SAFEARRAY* array = m_value.parray;
    // VariantClear here would destroy the array just handed over.
    VariantInit(&m_value);
    return array;
}
