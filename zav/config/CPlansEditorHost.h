#pragma once
// What the plans editor needs of the program: the live configuration it copies from and commits to,
// the flat/bias entry setting, the tooltip texts and the shared look of check boxes. The main view
// implements it; tests use a fake.
#include "CString.h"

class CConfiguration;
class CRoundButtonLook;

class CPlansEditorHost {
public:
    virtual CConfiguration& Configuration() = 0;
    // DSLR flat and bias frames take an exposure (advanced flat/bias entry).
    virtual bool AdvancedFlatBias() = 0;
    virtual CString ToolTipText(int slot) = 0;
    // The program's first shared button look, worn by the check boxes; null for the editor's own.
    virtual CRoundButtonLook* CheckLook() = 0;

protected:
    ~CPlansEditorHost() = default;
};
