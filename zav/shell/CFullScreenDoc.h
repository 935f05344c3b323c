#pragma once
// ZAV's document: the single-document model needs one, but ZAV keeps no document data; everything
// lives in the application object and the view.
#include "CDocument.h"

class CFullScreenDoc : public CDocument {
};
