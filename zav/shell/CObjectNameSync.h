#pragma once
// The object name: one text shown by the DSLR panel's and the CCD panel's "Object Name : " edits and
// kept in the profile (MainPrefix). Committing either edit copies its text to the other and to the
// profile; an empty name empties all three.
#include "CString.h"

class CEdit;
class CWnd;

class IObjectNameHost {
public:
    // The object-name edit of the DSLR (false) or the CCD (true) panel; null while that panel has none.
    virtual CEdit* ObjectNameEdit(bool ccd) = 0;
    virtual void SetMainPrefix(const CString& name) = 0;
    virtual void SaveProfileSettings() = 0;

protected:
    ~IObjectNameHost() = default;
};

class CObjectNameSync {
public:
    // `edit` was committed; false (nothing done) when it is neither panel's object-name edit.
    static bool Commit(IObjectNameHost& host, CWnd* edit);
};
