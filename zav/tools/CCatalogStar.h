#pragma once
// One entry of the star catalogue "Stars.xml".
#include "CString.h"

#include <memory>
#include <vector>

class CCatalogStar {
public:
    CString Name;
    CString RA;
    CString DEC;
    CString RaList;
    CString DecList;
    CString Mag;
    CString Const;
    CString Hint;
    // 1: the star stands on the northern chart; any other value: the southern one.
    int Map = 0;

    // The catalogue from an ANSI text: root `Objects`, one `Obj` per star with `Name`, `RA`, `DEC`,
    // `Mag`, `Const`, `Hint` and `Map`, searched forward in this order.
    static std::vector<std::unique_ptr<CCatalogStar>> Parse(const CString& document);
    // "hh:mm:ss" of the whole hours and minutes and the rounded seconds of "h:m:s".
    static CString RaListOf(const CString& ra);
};
