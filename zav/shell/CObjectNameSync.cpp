/*
 * Commit stores the committed edit's text through the host before it mirrors it to the other
 * panel's edit.
 */
#include "CObjectNameSync.h"

#include "CEdit.h"

bool CObjectNameSync::Commit(IObjectNameHost& host, CWnd* edit)
{
    CEdit* dslr = host.ObjectNameEdit(false);
    CEdit* ccd = host.ObjectNameEdit(true);
    // Null is refused first, since it would otherwise match a panel that has no edit.
    if (!edit || (edit != dslr && edit != ccd))
        return false;
    CEdit* committed = edit == dslr ? dslr : ccd;
    CEdit* other = edit == dslr ? ccd : dslr;
    const CString name = committed->GetWindowText();
    host.SetMainPrefix(name);
    host.SaveProfileSettings();
    committed->SetModify(FALSE);
    if (other && other->IsWindow())
        other->SetWindowText(name);
    return true;
}
