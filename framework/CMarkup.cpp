/*
 * Parses XML text into a tree, moves a position through it, edits it and writes it back. The
 * elements live in one vector, m_elements, and refer to each other by index; element 0 stands for
 * the document and has the root as its child. SetDoc runs the nested Parser, which appends
 * elements as it meets start tags. The position is a parent (m_level) and a slot among its
 * children (m_slot, -1 before the first), with outer slots stacked in m_outerSlots. FindElem,
 * IntoElem and OutOfElem move it, and the data and attribute calls act on the element it marks.
 */
#include "CMarkup.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameChar(char c)
{
    // A zero byte is no name character, so ReadName stops at the end of the text.
    return c && !IsSpace(c) && !strchr("/>=<\"'", c);
}

// One character reference (&#NNN; or &#xHH;) as ANSI text; characters the code page lacks become '?'.
CString FromCodePoint(unsigned long code)
{
    // One 16-bit wchar_t cannot hold a code above 0xFFFF, and a zero would act as a terminator
    // inside the text.
    if (code == 0 || code > 0xFFFF)
        return CString("?");
    if (code < 0x80)
        return CString(static_cast<char>(code));
    wchar_t wide = static_cast<wchar_t>(code);
    return CString(&wide, 1);
}

// The longest reference worth reading: "&#x" and six hexadecimal digits, or a decimal number with
// a few leading zeros. A longer run is no reference this kit knows, so it stays as written.
constexpr size_t kLongestReference = 16;

// The text of a reference after "&" up to its ";", when one ends it within the longest reference
// and before any character that cannot stand in one; otherwise empty. Looking no further keeps
// decoding linear in the text, however many stray "&" it holds.
std::string ReferenceName(const char* text, size_t length)
{
    for (size_t i = 0; i < length && i <= kLongestReference; ++i) {
        const char c = text[i];
        if (c == ';')
            return std::string(text, i);
        if (!isalnum(static_cast<unsigned char>(c)) && c != '#')
            break;
    }
    return std::string();
}

// The character of a known reference; false for an unknown one.
bool DecodeReference(const std::string& name, CString& out)
{
    static const struct {
        const char* name;
        char ch;
    } kEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    if (name.size() > 1 && name[0] == '#') {
        char* end = nullptr;
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const unsigned long code = strtoul(name.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
        // The whole name must be digits: "#x41" is read from "41" in base 16 and gives 'A', while
        // "#12a" stops at the 'a', matches no entity below and is left as written.
        if (end && *end == '\0') {
            out += FromCodePoint(code);
            return true;
        }
    }
    for (const auto& entity : kEntities) {
        if (name == entity.name) {
            out += entity.ch;
            return true;
        }
    }
    return false;
}

// Decodes the five predefined entities and character references in one pass; an unknown entity
// stays as written.
CString DecodeEntities(const char* text, size_t length)
{
    CString out;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '&') {
            const std::string name = ReferenceName(text + i + 1, length - i - 1);
            if (!name.empty() && DecodeReference(name, out)) {
                // Moves to the ";", and the loop's own step goes past it: for "&lt;" at 0, i
                // becomes 3 and then 4. The decoded character is not looked at again, so
                // "&amp;lt;" yields "&lt;".
                i += name.size() + 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
}  // namespace

// Reads the text once from left to right, building the tree; stops at the first fault.
class CMarkup::Parser {
public:
    Parser(CMarkup& markup, const char* text) : m_markup(markup), m_text(text), m_at(text) {}

    // Each pass consumes one piece of the text, chosen by how it starts. Comments and CDATA must
    // be tested before the general "<!" case, which would end them at the first ">".
    bool Run()
    {
        int open = 0;  // the element whose content is being read (0: the document)
        while (*m_at) {
            if (*m_at != '<') {
                const char* start = m_at;
                while (*m_at && *m_at != '<')
                    ++m_at;
                if (!AddText(open, start, m_at - start))
                    return false;
            } else if (Starts("<!--")) {
                if (!SkipPast("-->"))
                    return Fail("unterminated comment");
            } else if (Starts("<![CDATA[")) {
                // Skips the 9 characters of "<![CDATA[". SkipPast then leaves m_at behind the
                // 3-character terminator, which the length below takes off again. The content is
                // appended as it stands, without decoding entities.
                const char* start = m_at + 9;
                if (!SkipPast("]]>"))
                    return Fail("unterminated CDATA section");
                if (open == 0)
                    return Fail("text outside the root element");
                m_markup.m_elements[open].data.Append(start, static_cast<int>(m_at - 3 - start));
            } else if (Starts("<?") || Starts("<!")) {
                if (!SkipPast(Starts("<?") ? "?>" : ">"))
                    return Fail("unterminated declaration");
            } else if (Starts("</")) {
                if (!CloseElement(open))
                    return false;
                // CloseElement has already refused open == 0, so this always leaves a real element
                // for its parent.
                open = m_markup.m_elements[open].parent;
            } else if (!OpenElement(open)) {
                return false;
            }
        }
        if (open != 0)
            return Fail("element <" + m_markup.m_elements[open].name + "> is not closed");
        if (m_markup.m_elements[0].children.empty())
            return Fail("no root element");
        return true;
    }

private:
    bool Starts(const char* prefix) const { return strncmp(m_at, prefix, strlen(prefix)) == 0; }

    // Searches from m_at and leaves it in place on failure, so the error offset points at the
    // start of the unterminated piece.
    bool SkipPast(const char* terminator)
    {
        const char* end = strstr(m_at, terminator);
        if (!end)
            return false;
        m_at = end + strlen(terminator);
        return true;
    }

    // Records the message with the byte offset reached so far. It returns false so that callers
    // can stop and report in one statement.
    bool Fail(const CString& message)
    {
        m_markup.m_error.Format("%s at offset %d", message.GetString(), static_cast<int>(m_at - m_text));
        return false;
    }

    bool AddText(int open, const char* start, size_t length)
    {
        // Outside the root only white space is allowed. It is dropped, so element 0 collects no
        // text.
        if (open == 0) {
            for (size_t i = 0; i < length; ++i) {
                if (!IsSpace(start[i]))
                    return Fail("text outside the root element");
            }
            return true;
        }
        m_markup.m_elements[open].data += DecodeEntities(start, length);
        return true;
    }

    CString ReadName()
    {
        const char* start = m_at;
        while (IsNameChar(*m_at))
            ++m_at;
        return CString(start, static_cast<int>(m_at - start));
    }

    void SkipSpaces()
    {
        while (IsSpace(*m_at))
            ++m_at;
    }

    // At "<name ...>" or "<name .../>": adds the element under `open`; a non-empty element becomes
    // the open one.
    bool OpenElement(int& open)
    {
        ++m_at;
        // Built locally and added only once its start tag is complete, so a fault inside the tag
        // leaves no partial element in the tree.
        Element element;
        element.name = ReadName();
        if (element.name.IsEmpty())
            return Fail("element without a name");
        // Element 0 may have one child only; AddElem keeps the same rule.
        if (open == 0 && !m_markup.m_elements[0].children.empty())
            return Fail("a second root element");
        element.parent = open;
        for (;;) {
            SkipSpaces();
            if (*m_at == '>' || Starts("/>"))
                break;
            CString attribute = ReadName();
            SkipSpaces();
            if (attribute.IsEmpty() || *m_at != '=')
                return Fail("bad attribute in <" + element.name + ">");
            ++m_at;
            SkipSpaces();
            const char quote = *m_at;
            if (quote != '"' && quote != '\'')
                return Fail("unquoted attribute value in <" + element.name + ">");
            const char* start = ++m_at;
            while (*m_at && *m_at != quote)
                ++m_at;
            if (!*m_at)
                return Fail("unterminated attribute value");
            // Decoding comes after the closing quote is found, so a "&quot;" inside the value
            // cannot end it.
            element.attributes.emplace_back(attribute, DecodeEntities(start, m_at - start));
            ++m_at;
        }
        const bool empty = *m_at == '/';
        m_at += empty ? 2 : 1;
        // The size before push_back is the new element's index. Links are indexes, not pointers,
        // because the vector moves its elements when it grows.
        const int index = static_cast<int>(m_markup.m_elements.size());
        m_markup.m_elements.push_back(std::move(element));
        m_markup.m_elements[open].children.push_back(index);
        if (!empty)
            open = index;
        return true;
    }

    // Reads the end tag and checks its name against the open element; Run then makes the parent
    // the open one.
    bool CloseElement(int open)
    {
        m_at += 2;
        CString name = ReadName();
        SkipSpaces();
        if (*m_at != '>')
            return Fail("bad end tag");
        ++m_at;
        if (open == 0 || name != m_markup.m_elements[open].name)
            return Fail("end tag </" + name + "> does not match");
        return true;
    }

    CMarkup& m_markup;
    const char* m_text;
    const char* m_at;
};

CMarkup::CMarkup()
{
    // Element 0 must exist before any other call, since level 0 refers to it.
    m_elements.resize(1);
}

bool CMarkup::SetDoc(const char* document)
{
    // Drops the old tree and error and resets the position, which indexes into that tree, before
    // parsing starts.
    m_elements.assign(1, Element{});
    m_error.Empty();
    ResetPos();
    // A null document is parsed as empty text and fails for want of a root. After a fault, the
    // elements read up to that point stay in the tree.
    m_wellFormed = Parser(*this, document ? document : "").Run();
    // Element data is only meaningful for leaves; the text between child elements is layout.
    for (Element& element : m_elements) {
        if (!element.children.empty())
            element.data.Empty();
    }
    return m_wellFormed;
}

void CMarkup::ResetPos()
{
    m_level = 0;
    m_slot = -1;
    m_outerSlots.clear();
}

int CMarkup::Current() const
{
    return m_slot < 0 ? -1 : m_elements[m_level].children[m_slot];
}

// Searches forward from the sibling after the current one, so repeated calls visit each match in
// turn. A null or empty name matches any element. When nothing is found the position stays where
// it was; ResetPos starts again from the top.
bool CMarkup::FindElem(const char* name)
{
    const std::vector<int>& siblings = m_elements[m_level].children;
    // With no current element, m_slot is -1 and the search starts at slot 0.
    for (size_t slot = m_slot + 1; slot < siblings.size(); ++slot) {
        if (!name || !*name || m_elements[siblings[slot]].name == name) {
            m_slot = static_cast<int>(slot);
            return true;
        }
    }
    return false;
}

// Makes the current element the parent, positioned before its first child. A leaf can be entered
// too, which is how AddElem gives it its first child.
bool CMarkup::IntoElem()
{
    const int current = Current();
    if (current < 0)
        return false;
    m_outerSlots.push_back(m_slot);
    m_level = current;
    m_slot = -1;
    return true;
}

// Returns to the element that IntoElem entered, which becomes current again, so a following
// FindElem goes on with its next sibling.
bool CMarkup::OutOfElem()
{
    if (m_level == 0 || m_outerSlots.empty())
        return false;
    m_level = m_elements[m_level].parent;
    m_slot = m_outerSlots.back();
    m_outerSlots.pop_back();
    return true;
}

CString CMarkup::GetTagName() const
{
    const int current = Current();
    return current < 0 ? CString() : m_elements[current].name;
}

CString CMarkup::GetData() const
{
    const int current = Current();
    if (current < 0 || !m_elements[current].children.empty())
        return CString();
    return m_elements[current].data;
}

// An empty string can mean no current element, no such attribute or an empty value.
CString CMarkup::GetAttrib(const char* name) const
{
    const int current = Current();
    if (current < 0 || !name)
        return CString();
    for (const auto& [key, value] : m_elements[current].attributes) {
        if (key == name)
            return value;
    }
    return CString();
}

// Inserts after the current element, or as the last child when there is none, and makes the new
// element current, so successive calls keep their order. At document level a second root is
// refused.
bool CMarkup::AddElem(const char* name, const char* data)
{
    if (!name || !*name)
        return false;
    if (m_level == 0 && !m_elements[0].children.empty())
        return false;
    Element element;
    element.name = name;
    element.data = data ? data : "";
    element.parent = m_level;
    const int index = static_cast<int>(m_elements.size());
    m_elements.push_back(std::move(element));
    // Taken only after push_back, which may move the elements and would leave an earlier reference
    // dangling.
    std::vector<int>& siblings = m_elements[m_level].children;
    // With slot 0 current among three siblings the new one goes to slot 1; with m_slot at -1 it
    // goes to slot 3, the end.
    const size_t slot = m_slot < 0 ? siblings.size() : static_cast<size_t>(m_slot) + 1;
    siblings.insert(siblings.begin() + slot, index);
    m_slot = static_cast<int>(slot);
    // An element has either data or children, so the parent loses its text.
    m_elements[m_level].data.Empty();
    return true;
}

bool CMarkup::SetAttrib(const char* name, const char* value)
{
    const int current = Current();
    if (current < 0 || !name || !*name)
        return false;
    // An existing attribute keeps its place and gets the new value; a new one goes at the end. A
    // null value is stored as an empty string.
    for (auto& [key, existing] : m_elements[current].attributes) {
        if (key == name) {
            existing = value ? value : "";
            return true;
        }
    }
    m_elements[current].attributes.emplace_back(name, value ? value : "");
    return true;
}

bool CMarkup::SetAttrib(const char* name, int value)
{
    CString text;
    text.Format("%d", value);
    return SetAttrib(name, text);
}

bool CMarkup::SetData(const char* data)
{
    const int current = Current();
    // Refused for an element with children, which keeps no text of its own.
    if (current < 0 || !m_elements[current].children.empty())
        return false;
    m_elements[current].data = data ? data : "";
    return true;
}

// Writes the children of element 0, not element 0 itself; an empty tree gives an empty string.
CString CMarkup::GetDoc() const
{
    CString out;
    for (int child : m_elements[0].children)
        Write(child, out);
    return out;
}

// Depth first with a stack of its own, not by recursion: a document nested thousands deep (a file
// of unclosed elements, say) must not run out of the thread's stack.
void CMarkup::Write(int top, CString& out) const
{
    struct Open {
        int element;
        size_t next;  // the child to write next
    };
    std::vector<Open> open;
    WriteStart(top, out);
    if (!m_elements[top].children.empty())
        open.push_back({top, 0});
    while (!open.empty()) {
        Open& parent = open.back();
        const Element& element = m_elements[parent.element];
        // Only elements with children are on the stack. For a root "a" with an empty child "b"
        // this writes "<a>", "<b/>" and, once next reaches 1, "</a>", each on its own line.
        if (parent.next == element.children.size()) {
            out += "</" + element.name + ">\r\n";
            open.pop_back();
            continue;
        }
        // The step to the next child must come before the push_back below, which may move the
        // stack and invalidate parent.
        const int child = element.children[parent.next++];
        WriteStart(child, out);
        if (!m_elements[child].children.empty())
            open.push_back({child, 0});
    }
}

// The start tag with its attributes; a leaf is written whole.
void CMarkup::WriteStart(int index, CString& out) const
{
    const Element& element = m_elements[index];
    out += '<';
    out += element.name;
    for (const auto& [key, value] : element.attributes)
        out += " " + key + "=\"" + EscapeText(value, true) + "\"";
    // The line breaks inside a parent are layout, which SetDoc discards when it reads the text
    // back. A leaf gets none inside, as they would become part of its data.
    if (!element.children.empty())
        out += ">\r\n";
    else if (element.data.IsEmpty())
        out += "/>\r\n";
    else
        out += ">" + EscapeText(element.data) + "</" + element.name + ">\r\n";
}

// Works character by character, so the "&" of an entity just written is not escaped again. Quotes
// need escaping only inside attribute values.
CString CMarkup::EscapeText(const char* text, bool forAttribute)
{
    CString out;
    for (const char* c = text ? text : ""; *c; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += forAttribute ? "&quot;" : "\""; break;
        case '\'': out += forAttribute ? "&apos;" : "'"; break;
        default: out += *c;
        }
    }
    return out;
}

CString CMarkup::TextFromBytes(const char* bytes, size_t size, bool* wasUtf16)
{
    // The bytes FF FE at the start mark little-endian UTF-16; anything else is taken as
    // single-byte text up to its first zero byte or its end.
    const bool utf16 = size >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                       static_cast<unsigned char>(bytes[1]) == 0xFE;
    if (wasUtf16)
        *wasUtf16 = utf16;
    if (!utf16) {
        const void* zero = memchr(bytes, 0, size);
        return CString(bytes, static_cast<int>(zero ? static_cast<const char*>(zero) - bytes : size));
    }
    // Leaves out the 2-byte mark and any odd last byte: 7 bytes give (7 - 2) / 2 = 2 characters.
    std::wstring wide((size - 2) / 2, L'\0');
    memcpy(wide.data(), bytes + 2, wide.size() * sizeof(wchar_t));
    // Cuts at the first zero character; c_str() ends in one, so the count stays within the string.
    wide.resize(wcslen(wide.c_str()));
    return CString(wide.c_str(), static_cast<int>(wide.size()));
}
