/*
 * Reads the deep-sky catalogue from XML into objects and derives the texts shown, logged and
 * looked up for them. Parse fills the fields as written and then builds the two list texts from RA
 * and DEC, so those must be read first. The other texts are made on request from the unchanged
 * fields, with DesignationOf as the common source of the NGC name.
 */
#include "CDeepSkyObject.h"

#include "CCatalogFile.h"
#include "CMarkup.h"

#include <cstdlib>

namespace {

// The optional minus sign of a whole-number part, which "%02d" loses when the number is zero.
bool IsNegative(const CString& part)
{
    const char* text = part.GetString();
    while (*text == ' ' || *text == '\t')
        ++text;
    return *text == '-';
}

// The precision in "%.2d" counts digits without the sign, so -5 becomes "-05", where "%02d" would
// give "-5". A zero has lost its sign in atoi, hence the separate "-00".
CString DegreesText(const CString& part)
{
    const int degrees = std::atoi(part.GetString());
    CString text;
    if (degrees == 0 && IsNegative(part))
        text = "-00";
    else
        text.Format("%.2d", degrees);
    return text;
}

}  // namespace

std::vector<std::unique_ptr<CDeepSkyObject>> CDeepSkyObject::Parse(const CString& document)
{
    std::vector<std::unique_ptr<CDeepSkyObject>> objects;
    CMarkup xml;
    if (!xml.SetDoc(document.GetString()) || !xml.FindElem("Objects") || !xml.IntoElem())
        return objects;
    while (xml.FindElem("Obj")) {
        auto object = std::make_unique<CDeepSkyObject>();
        xml.IntoElem();
        // The two arrays run in parallel and must keep the same order. That order is also the
        // children's order in the file, because the search only goes forward.
        CString* fields[] = {&object->M,      &object->NGC,  &object->CommonName, &object->Type,
                             &object->Dist,   &object->Const, &object->AppMag,    &object->Size,
                             &object->RA,     &object->DEC,  &object->Desc};
        const char* names[] = {"M", "NGC", "CommonName", "Type", "Dist", "Const", "AppMag", "Size", "RA", "DEC", "Desc"};
        for (int field = 0; field < 11; ++field) {
            xml.FindElem(names[field]);
            *fields[field] = xml.GetData();
        }
        object->RaList = RaListOf(object->RA);
        object->DecList = DecListOf(object->DEC);
        objects.push_back(std::move(object));
        // Returns to the level of the `Obj` elements; without it the next search would look among
        // this object's children.
        xml.OutOfElem();
    }
    return objects;
}

// atoi cuts the seconds' fraction: "5:35:17.3" gives "05:35:17".
CString CDeepSkyObject::RaListOf(const CString& ra)
{
    CString parts[3];
    CCatalogFile::SplitThree(ra, ":", parts);
    CString text;
    text.Format("%02d:%02d:%02d", std::atoi(parts[0].GetString()), std::atoi(parts[1].GetString()),
                std::atoi(parts[2].GetString()));
    return text;
}

// Here the seconds are rounded, not cut: "-0:12:7.6" gives "-00:12:08".
CString CDeepSkyObject::DecListOf(const CString& dec)
{
    CString parts[3];
    CCatalogFile::SplitThree(dec, ":", parts);
    CString text;
    text.Format("%s:%02d:%02.0f", DegreesText(parts[0]).GetString(), std::atoi(parts[1].GetString()),
                std::atof(parts[2].GetString()));
    return text;
}

CString CDeepSkyObject::RaTextOf(const CString& ra)
{
    CString parts[3];
    CCatalogFile::SplitThree(ra, ":", parts);
    CString text;
    text.Format("%sh %sm %ss", parts[0].GetString(), parts[1].GetString(), parts[2].GetString());
    return text;
}

CString CDeepSkyObject::DecTextOf(const CString& dec)
{
    CString parts[3];
    // The dot separates too, so "52.4" leaves "52" as the third part; RaTextOf splits at colons
    // alone and keeps the fraction.
    CCatalogFile::SplitThree(dec, ":.", parts);
    CString text;
    text.Format("%s\xB0 %s' %s\"", parts[0].GetString(), parts[1].GetString(), parts[2].GetString());
    return text;
}

CString CDeepSkyObject::DesignationOf(const CString& ngc)
{
    if (ngc.IsEmpty() || ngc.Find("IC") >= 0 || ngc.Find("ARP") >= 0)
        return ngc;
    return CString("NGC") + ngc;
}

CString CDeepSkyObject::Title() const
{
    return M.IsEmpty() ? DesignationOf(NGC) : M;
}

CString CDeepSkyObject::AudioKey() const
{
    if (!M.IsEmpty())
        return M;
    CString key = DesignationOf(NGC);
    const int comma = key.Find(',');
    // The prefix is already on when the cut is made, so a list of numbers yields its first one
    // with "NGC" before it. Without a comma Find gives -1 and the key stays whole.
    return comma > 0 ? key.Left(comma) : key;
}

// Empty parts are skipped together with their separator: M "M42", NGC "1976" and the name "Orion
// Nebula" give "M42, NGC1976, Orion Nebula".
CString CDeepSkyObject::LogText() const
{
    CString text = Title();
    for (const CString& part : {DesignationOf(NGC), CommonName}) {
        if (part.IsEmpty())
            continue;
        if (!text.IsEmpty())
            text += ", ";
        text += part;
    }
    return text;
}
