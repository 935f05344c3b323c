#pragma once
// The picture box's side of the main view's mouse routing: the view receives the clicks on the picture
// frame around the picture box and hands them on, in the picture box's client coordinates.
#include "CRect.h"

#include <windows.h>

class IPictureInput {
public:
    virtual void OnPicturePress(UINT flags, CPoint point) = 0;
    virtual void OnPictureDoubleClick(UINT flags, CPoint point) = 0;

protected:
    ~IPictureInput() = default;
};
