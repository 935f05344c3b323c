/*
 * Turns displayed coordinates into the mount's form by plain text replacement; nothing is parsed,
 * so a minus sign stays.
 */
#include "CTargetText.h"

CString CTargetText::RaForGoTo(const CString& ra)
{
    CString text = ra;
    text.Replace("h ", ":");
    text.Replace("m ", ":");
    text.Remove('s');
    return text;
}

CString CTargetText::DecForGoTo(const CString& dec)
{
    CString text = dec;
    text.Remove('+');
    text.Replace("\xB0 ", ":");
    text.Replace("' ", ":");
    text.Remove('"');
    return text;
}
