/*
 * Turns the star catalogue's XML text into a list of star objects, adding a formatted text for RA
 * and DEC. Parse walks the document forward once and builds one object per entry, passing RA
 * through RaListOf and DEC through CDeepSkyObject. A text that does not parse or has no Objects
 * root gives an empty list.
 */
#include "CCatalogStar.h"

#include "CCatalogFile.h"
#include "CDeepSkyObject.h"
#include "CMarkup.h"

#include <cstdlib>

std::vector<std::unique_ptr<CCatalogStar>> CCatalogStar::Parse(const CString& document)
{
    std::vector<std::unique_ptr<CCatalogStar>> stars;
    CMarkup xml;
    if (!xml.SetDoc(document.GetString()) || !xml.FindElem("Objects") || !xml.IntoElem())
        return stars;
    while (xml.FindElem("Obj")) {
        auto star = std::make_unique<CCatalogStar>();
        xml.IntoElem();
        xml.FindElem("Name");
        star->Name = xml.GetData();
        xml.FindElem("RA");
        star->RA = xml.GetData();
        star->RaList = RaListOf(star->RA);
        xml.FindElem("DEC");
        star->DEC = xml.GetData();
        star->DecList = CDeepSkyObject::DecListOf(star->DEC);
        xml.FindElem("Mag");
        star->Mag = xml.GetData();
        xml.FindElem("Const");
        star->Const = xml.GetData();
        xml.FindElem("Hint");
        star->Hint = xml.GetData();
        xml.FindElem("Map");
        star->Map = std::atoi(xml.GetData().GetString());
        stars.push_back(std::move(star));
        // Back up to the Obj itself, so that the next FindElem goes on with its sibling.
        xml.OutOfElem();
    }
    return stars;
}

// Missing parts read as 0: "5:7" gives "05:07:00", and "5:34:31.9" gives "05:34:32".
CString CCatalogStar::RaListOf(const CString& ra)
{
    CString parts[3];
    CCatalogFile::SplitThree(ra, ":", parts);
    CString text;
    text.Format("%02d:%02d:%02.0f", std::atoi(parts[0].GetString()), std::atoi(parts[1].GetString()),
                std::atof(parts[2].GetString()));
    return text;
}
