#pragma once
// One entry of the deep-sky catalogue "Objects.xml" and the texts derived from it.
#include "CString.h"

#include <memory>
#include <vector>

class CDeepSkyObject {
public:
    CString M;
    CString NGC;
    CString CommonName;
    CString Type;
    CString Dist;
    CString Const;
    CString AppMag;
    CString Size;
    CString RA;
    CString DEC;
    CString RaList;
    CString DecList;
    CString Desc;

    // The catalogue from an ANSI text: root `Objects`, one `Obj` per object, its children searched
    // forward in file order (a missing child leaves the text of the element found last). A text that
    // is no such document gives an empty catalogue.
    static std::vector<std::unique_ptr<CDeepSkyObject>> Parse(const CString& document);

    // "hh:mm:ss" of the whole hours, minutes and seconds of "h:m:s".
    static CString RaListOf(const CString& ra);
    // "dd:mm:ss" of the whole degrees and minutes and the rounded seconds of "d:m:s"; a negative
    // declination keeps its minus sign also above -1 degree.
    static CString DecListOf(const CString& dec);
    // "5h 35m 17.3s" from "5:35:17.3", the parts as written.
    static CString RaTextOf(const CString& ra);
    // "+22° 00' 52\"" from "+22:00:52.4" (the seconds' fraction dropped); the degree sign is the
    // Windows-1252 byte 0xB0.
    static CString DecTextOf(const CString& dec);
    // The catalogue designation of an NGC field: "NGC" and the number, or the text unchanged when it
    // names an IC or ARP object; empty for an empty field.
    static CString DesignationOf(const CString& ngc);

    // The object's name: M when it has one, else its designation.
    CString Title() const;
    // The name of its audio note: M, or the designation cut before a comma that is not the first
    // character ("NGC2237" for "2237, 2238").
    CString AudioKey() const;
    // The log line of a chosen object: title, designation and common name, comma separated.
    CString LogText() const;
};
