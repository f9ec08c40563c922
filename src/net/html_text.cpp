/*
 * Turns an HTML page into plain text laid out roughly as a browser shows it. Parse reads the bytes
 * with libxml2's forgiving HTML parser, and FindBody takes the body element. BodyWalker then
 * visits it without recursion, calling Enter on each node and Leave on each element it entered;
 * both feed TextLayout. TextLayout collapses blanks outside preformatted elements, breaks lines at
 * blocks and br, and separates table cells with tabs. The lines are joined with CRLF, and broken
 * UTF-8 then becomes U+FFFD.
 */
#include "net/html_text.hpp"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace vellicord {
namespace {

bool IsOneOf(const xmlNode* node, const std::set<std::string_view>& names) {
    return node->type == XML_ELEMENT_NODE &&
           names.count(reinterpret_cast<const char*>(node->name)) != 0;
}

// Enter refuses these, so the walk never descends into them and none of their text reaches the
// layout.
const std::set<std::string_view>& HiddenElements() {
    static const std::set<std::string_view> names = {"head",  "script",   "style",
                                                     "title", "template", "noscript"};
    return names;
}

const std::set<std::string_view>& BlockElements() {
    static const std::set<std::string_view> names = {
        "address", "article", "aside", "blockquote", "caption", "center",   "dd",      "details",
        "dialog",  "dir",     "div",   "dl",         "dt",      "fieldset", "figure",  "figcaption",
        "footer",  "form",    "h1",    "h2",         "h3",      "h4",       "h5",      "h6",
        "header",  "hgroup",  "hr",    "legend",     "li",      "listing",  "main",    "menu",
        "nav",     "ol",      "p",     "plaintext",  "pre",     "section",  "summary", "table",
        "tr",      "ul",      "xmp"};
    return names;
}

const std::set<std::string_view>& PreformattedElements() {
    static const std::set<std::string_view> names = {"pre", "textarea", "listing", "plaintext",
                                                     "xmp"};
    return names;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Gathers lines as a browser lays the text out.
class TextLayout {
  public:
    void Text(std::string_view text, bool preformatted) {
        for (const char c : text) {
            // In preformatted text CR is dropped and LF breaks the line, so CRLF gives one break;
            // spaces and tabs go to the else branch and are kept.
            if (preformatted && (c == '\n' || c == '\r')) {
                if (c == '\n')
                    HardBreak();
            } else if (!preformatted && IsBlank(c)) {
                // Leading blanks are dropped, and a run of blanks owes one space, written only if
                // a visible character follows. An owed tab from CellEnd is not replaced. For
                // example, "  a \n b " gives "a b".
                if (!line_.empty() && separator_ == 0)
                    separator_ = ' ';
            } else {
                if (separator_ != 0)
                    line_ += separator_;
                separator_ = 0;
                line_ += c;
            }
        }
    }
    // Where a block starts or ends: a new line unless one has just begun.
    void BlockEdge() {
        if (!line_.empty())
            HardBreak();
    }
    void HardBreak() {
        // Pushes even an empty line, unlike BlockEdge: "a<br><br>b" yields the lines "a", "", "b".
        lines_.push_back(std::move(line_));
        line_.clear();
        separator_ = 0;
    }
    void CellEnd() {
        // The tab is written only before the next visible character, so empty cells between add
        // none ('a', '', 'c' gives "a\tc"). The row's BlockEdge clears the tab owed after its last
        // cell.
        if (!line_.empty())
            separator_ = '\t';
    }

    std::string Joined() {
        // Flushes the unfinished line, trims empty lines at both ends but keeps inner ones; no
        // lines at all gives "".
        BlockEdge();
        std::size_t first = 0;
        std::size_t last = lines_.size();
        while (first < last && lines_[first].empty())
            ++first;
        while (last > first && lines_[last - 1].empty())
            --last;
        std::string text;
        for (std::size_t i = first; i < last; ++i) {
            if (i > first)
                text += "\r\n";
            text += lines_[i];
        }
        return text;
    }

  private:
    std::vector<std::string> lines_;
    std::string line_;
    char separator_ = 0;  // a space or tab owed before the next character
};

class BodyWalker {
  public:
    // Walks without recursion, so no depth of nesting can exhaust the stack.
    std::string TextOf(const xmlNode* body) {
        const xmlNode* node = body->children;
        while (node != nullptr) {
            const bool descend = Enter(node);
            if (descend && node->children != nullptr) {
                node = node->children;
                continue;
            }
            // An entered element without children, such as an empty <p>, is left at once.
            if (descend)
                Leave(node);
            // Climbs until an ancestor has a next sibling, leaving each ancestor passed on the way
            // but never body itself, whose Leave never runs.
            while (node != body && node->next == nullptr) {
                node = node->parent;
                if (node != body)
                    Leave(node);
            }
            node = node == body ? nullptr : node->next;
        }
        return layout_.Joined();
    }

  private:
    bool Enter(const xmlNode* node) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            // Text gets the preformatted state of its nearest enclosing elements, and false is
            // returned since text has no children to visit.
            if (node->content != nullptr)
                layout_.Text(reinterpret_cast<const char*>(node->content), preformatted_ > 0);
            return false;
        }
        // Comments, other node kinds and hidden elements return false, so their subtrees are
        // skipped and Leave is not called for them.
        if (node->type != XML_ELEMENT_NODE || IsOneOf(node, HiddenElements()))
            return false;
        if (xmlStrEqual(node->name, BAD_CAST "br"))
            layout_.HardBreak();
        if (IsOneOf(node, BlockElements()))
            layout_.BlockEdge();
        if (IsOneOf(node, PreformattedElements()))
            ++preformatted_;
        return true;
    }

    void Leave(const xmlNode* node) {
        if (IsOneOf(node, BlockElements()))
            layout_.BlockEdge();
        if (IsOneOf(node, PreformattedElements()))
            --preformatted_;
        // The cell's tab is owed after its content, so it falls between this cell's text and the
        // next one's.
        if (xmlStrEqual(node->name, BAD_CAST "td") || xmlStrEqual(node->name, BAD_CAST "th"))
            layout_.CellEnd();
    }

    TextLayout layout_;
    int preformatted_ = 0;
};

const xmlNode* FindBody(const xmlDoc* document) {
    const xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr)
        return nullptr;
    // Only the root's direct children are searched; without a body element there, HtmlToText
    // returns "".
    for (const xmlNode* child = root->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST "body"))
            return child;
    }
    return nullptr;
}

// The bytes at `at` that make one well-formed UTF-8 character (a positive
// count), or else the longest start of one before it breaks off (a negative
// count, at least one byte), which a browser shows as a single U+FFFD.
int Utf8Step(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads C0 and C1 (overlong forms), F5 and above, and stray continuation bytes 80 to BF all
    // reach the final branch and become one U+FFFD each.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        const std::size_t next = at + static_cast<std::size_t>(i);
        // The narrowed bounds hold for the second byte only. E0 80 80 fails there with -1, and
        // each 80 is then a lead of its own, so the result is three U+FFFD. E2 82 41 gives -2, and
        // the 41 is read next.
        if (next >= text.size() || static_cast<unsigned char>(text[next]) < low ||
            static_cast<unsigned char>(text[next]) > high)
            return -i;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

// The parser passes on bytes that are not the UTF-8 the server or the page
// claimed; a browser shows U+FFFD for them.
std::string WithValidUtf8(std::string_view text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const int step = Utf8Step(text, i);
        if (step > 0)
            valid.append(text.substr(i, static_cast<std::size_t>(step)));
        else
            valid.append(kReplacement);
        // Every path returns a nonzero step, so the loop always advances.
        i += static_cast<std::size_t>(std::abs(step));
    }
    return valid;
}

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

Document Parse(std::string_view html, const std::string& encoding) {
    constexpr int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                            HTML_PARSE_NONET | HTML_PARSE_COMPACT;
    // htmlReadMemory takes an int length, so input beyond INT_MAX bytes is cut to its first
    // INT_MAX.
    const int size = static_cast<int>(std::min<std::size_t>(html.size(), INT_MAX));
    Document document(htmlReadMemory(html.data(), size, nullptr,
                                     encoding.empty() ? nullptr : encoding.c_str(), options));
    // A charset the parser does not know: let the page's own declaration decide.
    if (document == nullptr && !encoding.empty())
        document.reset(htmlReadMemory(html.data(), size, nullptr, nullptr, options));
    return document;
}

}  // namespace

std::string HtmlToText(std::string_view html, const std::string& encoding) {
    // An empty page gives "" without calling the parser.
    if (html.empty())
        return {};
    const Document document = Parse(html, encoding);
    if (document == nullptr)
        return {};
    const xmlNode* body = FindBody(document.get());
    // UTF-8 is repaired on the finished text, after layout.
    return body == nullptr ? std::string() : WithValidUtf8(BodyWalker().TextOf(body));
}

}  // namespace vellicord
