#pragma once
// A small XML kit: parse a document into a tree, walk it with a current position, read element text
// and attributes, build elements, and write the whole document back as text.
//
// Position: a level (the children of one element, or the document's top level) and, on it, a current
// element or none. FindElem searches forward among the siblings after the current element (from the
// first when none is current), matching the name exactly; when nothing matches the position stays
// where it was, so the element found last keeps its data. IntoElem makes the current element's
// children the level with none current yet; OutOfElem returns to the parent level with the parent
// current again.
//
// Text is ANSI (code page 1252). TextFromBytes turns a file's bytes into that text: UTF-16LE when
// they start with FF FE, otherwise ANSI up to the first zero byte.
#include "CString.h"

#include <utility>
#include <vector>

class CMarkup {
public:
    CMarkup();
    explicit CMarkup(const char* document) : CMarkup() { SetDoc(document); }

    // Parses the text; false when it is not well-formed (the tree then holds what was read up to the
    // fault). The position goes to the top level with nothing current.
    bool SetDoc(const char* document);
    // The tree as text: one element a line (CR LF), entities written for & < > (and " ' in values).
    CString GetDoc() const;
    bool IsWellFormed() const { return m_wellFormed; }
    const CString& GetError() const { return m_error; }

    void ResetPos();
    // A null or empty name matches any element.
    bool FindElem(const char* name = nullptr);
    bool IntoElem();
    bool OutOfElem();

    CString GetTagName() const;
    // The current element's character data with entities and CDATA decoded; empty when it has child
    // elements or when nothing is current.
    CString GetData() const;
    CString GetAttrib(const char* name) const;

    // Adds an element after the current one on the level (at the end when none is current) and makes
    // it current. The top level takes only one element.
    bool AddElem(const char* name, const char* data = nullptr);
    bool SetAttrib(const char* name, const char* value);
    bool SetAttrib(const char* name, int value);
    bool SetData(const char* data);

    static CString TextFromBytes(const char* bytes, size_t size, bool* wasUtf16 = nullptr);
    // The text with & < > written as entities; `forAttribute` also escapes " and '.
    static CString EscapeText(const char* text, bool forAttribute = false);

private:
    struct Element {
        CString name;
        std::vector<std::pair<CString, CString>> attributes;
        CString data;
        std::vector<int> children;
        int parent = -1;
    };
    class Parser;

    int Current() const;
    void Write(int element, CString& out) const;
    void WriteStart(int element, CString& out) const;

    std::vector<Element> m_elements;  // element 0 is the document; its children are the top level
    int m_level = 0;                  // the element whose children are searched
    int m_slot = -1;                  // index of the current element among them, -1 for none
    std::vector<int> m_outerSlots;    // m_slot of each level IntoElem left, innermost last
    bool m_wellFormed = false;
    CString m_error;
};
