#pragma once
// Makes the one document, frame and view of a single-document program, in the order the program
// relies on: the document object, the frame (whose creation makes the view), the document's
// OnNewDocument, then the view's initial update. The frame is not shown: InitInstance shows the
// main window once everything is set up. The template owns the document and the frame.
#include "CDocument.h"
#include "CFrameWnd.h"

#include <functional>
#include <memory>

class CSingleDocTemplate {
public:
    CSingleDocTemplate(UINT resourceId, std::function<std::unique_ptr<CDocument>()> newDocument,
                       std::function<std::unique_ptr<CFrameWnd>()> newFrame,
                       std::function<std::unique_ptr<CView>()> newView);
    ~CSingleDocTemplate();

    // Null when any step fails (what was made is destroyed again).
    CFrameWnd* OpenDocumentFile(const char* path);
    CDocument* GetDocument() const { return m_document.get(); }
    CFrameWnd* GetFrame() const { return m_frame.get(); }

    DWORD m_frameStyle = WS_OVERLAPPEDWINDOW;

private:
    UINT m_resourceId;
    std::function<std::unique_ptr<CDocument>()> m_newDocument;
    std::function<std::unique_ptr<CFrameWnd>()> m_newFrame;
    std::function<std::unique_ptr<CView>()> m_newView;
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
};
