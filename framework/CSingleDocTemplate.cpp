/*
 * Builds the objects through the factories given to the constructor, and on a later call keeps
 * them and only asks the document to start afresh. The view factory is not called here: it travels
 * in the create context to LoadFrame, together with the document.
 */
#include "CSingleDocTemplate.h"

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, std::function<std::unique_ptr<CDocument>()> newDocument,
                                       std::function<std::unique_ptr<CFrameWnd>()> newFrame,
                                       std::function<std::unique_ptr<CView>()> newView)
    : m_resourceId(resourceId), m_newDocument(std::move(newDocument)), m_newFrame(std::move(newFrame)),
      m_newView(std::move(newView))
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The frame (and its view) before the document the view points at.
    m_frame.reset();
    m_document.reset();
}

CFrameWnd* CSingleDocTemplate::OpenDocumentFile(const char*)
{
    // If OnNewDocument refuses on such a repeat call, the result is null but the existing frame
    // and document stay alive.
    if (m_frame)
        return m_document->OnNewDocument() ? m_frame.get() : nullptr;
    m_document = m_newDocument();
    m_frame = m_newFrame();
    if (!m_document || !m_frame)
        return nullptr;
    CCreateContext context{m_newView, m_document.get()};
    if (!m_frame->LoadFrame(m_resourceId, m_frameStyle, nullptr, &context) || !m_document->OnNewDocument()) {
        m_frame.reset();
        m_document.reset();
        return nullptr;
    }
    // Comes after OnNewDocument has succeeded, so the first update finds a document that is ready.
    m_frame->InitialUpdateFrame(m_document.get());
    return m_frame.get();
}
