/*
 * Pins down IniDocument, an in-memory INI text that Parse reads, that Find, Set, Delete and
 * Entries query or edit, and that Serialize writes back. Any byte string stored with Set must
 * survive Serialize and then Parse. Unedited text must serialize byte for byte. An edit may touch
 * only its own line, leaving comments, malformed lines and line ends around it as they were. Names
 * compare without regard to case, and a section split over several headers acts as one. A name the
 * file cannot hold raises error 5 before anything changes.
 */
#include "settings/ini_document.hpp"

#include <gtest/gtest.h>

#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

using namespace std::string_literals;

// Stores `value`, writes the text out and reads it back in a fresh document.
std::optional<std::string> ThroughTheFile(std::string_view value) {
    // Keys are stored before and after the value, so a value whose escaping leaked past its line
    // end would corrupt a neighbour and fail the checks below.
    IniDocument document;
    document.Set("Settings", "Before", "1");
    document.Set("Settings", "Value", value);
    document.Set("Settings", "After", "2");
    const IniDocument reread = IniDocument::Parse(document.Serialize());
    EXPECT_EQ(reread.Find("Settings", "Before"), "1");
    EXPECT_EQ(reread.Find("Settings", "After"), "2");
    return reread.Find("Settings", "Value");
}

TEST(IniDocument, EveryByteStringComesBackExactly) {
    // These values look like syntax (comment marks, headers, equals signs, escapes) or carry
    // blanks at the ends, line breaks, invalid UTF-8 or an embedded NUL; each must come back
    // exactly.
    const std::string awkward[] = {
        "",
        " ",
        "  leading",
        "trailing  ",
        " both ",
        "\t",
        "a=b=c",
        ";not a comment",
        "#nor this",
        "[Section]",
        "line\r\nbreak\rcr\nlf",
        "back\\slash\\",
        "\\x41 looks like an escape",
        "\\\\",
        "Grüße, 世界 🙂",
        "\xFF\xFE",
        "\xC3",                  // a truncated sequence
        "\xC0\x80",              // an overlong form
        "\xED\xA0\x80",          // a surrogate
        "\xF4\x90\x80\x80",      // beyond U+10FFFF
        "\xE2\x82",              // a sequence cut off by the end
        "\x7F\x1B[0m",           // DEL and an escape sequence
        "nul\0inside"s,          //
        std::string(1000, 'x'),  //
    };
    for (const std::string& value : awkward) {
        // The trace names the failing value in its encoded form.
        SCOPED_TRACE("value: " + EncodeValue(value));
        EXPECT_EQ(ThroughTheFile(value), value);
    }

    std::string allBytes;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string single(1, static_cast<char>(byte));
        EXPECT_EQ(ThroughTheFile(single), single) << "byte " << byte;
        // Each byte is also tried between spaces, because blanks at the ends are trimmed on read
        // and must be escaped to survive.
        EXPECT_EQ(ThroughTheFile(" " + single + " "), " " + single + " ") << "byte " << byte;
        allBytes += single;
    }
    // All 256 bytes in one value, forwards and then reversed, check that the escapes work back to
    // back in both orders.
    EXPECT_EQ(ThroughTheFile(allBytes), allBytes);
    EXPECT_EQ(ThroughTheFile(std::string(allBytes.rbegin(), allBytes.rend())),
              std::string(allBytes.rbegin(), allBytes.rend()));
}

TEST(IniDocument, ValuesStayReadableInTheFile) {
    struct Case {
        std::string value;
        std::string inFile;
    };
    // Printable text, including non-ASCII letters and syntax characters inside a value, stays
    // literal. A backslash is doubled. Spaces at the ends, a line feed and bytes that are not
    // valid UTF-8 become \xHH, even right after a valid letter.
    const Case cases[] = {
        {"Grüße, 世界 = ok; [x]", "Grüße, 世界 = ok; [x]"},
        {"C:\\data", "C:\\\\data"},
        {" padded ", "\\x20padded\\x20"},
        {"two\nlines", "two\\x0Alines"},
        {"\xFF", "\\xFF"},
        {"é\xC3", "é\\xC3"},
        {"", ""},
    };
    for (const Case& c : cases) {
        IniDocument document;
        document.Set("S", "K", c.value);
        EXPECT_EQ(document.Serialize(), "[S]\nK=" + c.inFile + "\n") << c.inFile;
    }
}

TEST(IniDocument, ReadsHandEditedValues) {
    struct Case {
        const char* line;
        std::string value;
    };
    // Key and value are trimmed of blanks. A lone trailing CR is dropped. Only a complete \x
    // escape with two hex digits, in either case, is decoded; a short or bad escape or a lone
    // backslash is kept as written.
    const Case cases[] = {
        {"K = spaced out \t", "spaced out"},
        {"K=C:\\data\\new", "C:\\data\\new"},  // unknown escapes stand for themselves
        {"K=\\x41\\x0d\\x0A", "A\r\n"},
        {"K=\\x4", "\\x4"},
        {"K=\\x4g", "\\x4g"},
        {"K=trailing\\", "trailing\\"},
        {"K=a=b", "a=b"},
        {"K=", ""},
        {"K=value\r", "value"},  // a file saved with CR LF line ends
        {"  K  =  x ; not a comment", "x ; not a comment"},
    };
    for (const Case& c : cases) {
        const IniDocument document = IniDocument::Parse("[S]\n"s + c.line + "\n");
        EXPECT_EQ(document.Find("S", "K"), c.value) << c.line;
    }
}

TEST(IniDocument, OnlyWellFormedHeadersOpenASection) {
    struct Case {
        const char* header;
        bool opens;
    };
    // A header opens a section only if, once trimmed, it is a single bracketed non-empty name with
    // no bracket or equals sign inside. Nothing may follow it except a ; or # comment or a
    // trailing CR.
    const Case cases[] = {
        {"[Settings]", true},       {"  [ Settings ]\t", true}, {"[Settings] ; note", true},
        {"[Settings]#note", true},  {"[Settings]\r", true},     {"[Settings", false},
        {"[Settings] junk", false}, {"[Set]tings]", false},     {"[]", false},
        {"[Set=tings]", false},     {"[[Settings]]", false},
    };
    for (const Case& c : cases) {
        const IniDocument document = IniDocument::Parse("[Other]\n"s + c.header + "\nK=v\n");
        EXPECT_EQ(document.Find("Settings", "K").has_value(), c.opens) << c.header;
        // A rejected header still ends [Other], so K lands in no reachable section rather than in
        // the one before.
        EXPECT_EQ(document.Find("Other", "K"), std::nullopt) << c.header;
    }
}

TEST(IniDocument, NamesMatchWithoutRegardToCaseAndKeepTheirFirstCase) {
    IniDocument document = IniDocument::Parse("[Settings]\nDNSRebootOn=3\n");
    EXPECT_EQ(document.Find("settings", "DnsRebootOn"), "3");
    EXPECT_EQ(document.Find("SETTINGS", "dnsrebooton"), "3");

    // Set on an existing section or key keeps the case first written. A later Set that differs
    // only in case updates that same entry.
    document.Set("sEtTiNgS", "DnsRebootOn", "4");
    document.Set("smtp", "SMTPTo1", "a@b");
    document.Set("SMTP", "smtpto1", "c@d");
    // The new section goes at the end, after one blank line in this case.
    EXPECT_EQ(document.Serialize(), "[Settings]\nDNSRebootOn=4\n\n[smtp]\nSMTPTo1=c@d\n");
}

// Only what Find reaches is listed: a repeated key counts once, keys outside
// a well-formed section not at all.
TEST(IniDocument, ListsTheReachableKeysInFileOrder) {
    // The B value comes back decoded. [smtp] continues [SMTP], yet its entry is listed under the
    // case of the header it sits below.
    const IniDocument document = IniDocument::Parse(
        "Loose=0\n[SMTP]\nSMTPTo1=a@b\n[Settings]\nB=\\x0A\nA=2\nb=3\n[bad\nC=4\n[smtp]\nSMTPFrom1="
        "c\n");
    std::vector<std::string> listed;
    for (const IniDocument::Entry& entry : document.Entries())
        listed.push_back(entry.section + "/" + entry.key + "=" + entry.value);
    EXPECT_EQ(listed, (std::vector<std::string>{"SMTP/SMTPTo1=a@b", "Settings/B=\n", "Settings/A=2",
                                                "smtp/SMTPFrom1=c"}));
}

// Find tells a key set to empty from an absent one, and Delete reports whether it removed
// anything.
TEST(IniDocument, EmptyValueIsDistinctFromMissingKey) {
    IniDocument document;
    EXPECT_EQ(document.Find("S", "K"), std::nullopt);
    document.Set("S", "K", "");
    EXPECT_EQ(document.Find("S", "K"), "");
    EXPECT_TRUE(document.Delete("S", "K"));
    EXPECT_EQ(document.Find("S", "K"), std::nullopt);
    EXPECT_FALSE(document.Delete("S", "K"));
    EXPECT_FALSE(document.Delete("Elsewhere", "K"));
}

// Set returns false when the text would not change, here because the names match without regard to
// case and the value is the same.
TEST(IniDocument, ReportsWhetherAnEditChangedTheText) {
    IniDocument document;
    EXPECT_TRUE(document.Set("S", "K", "1"));
    EXPECT_FALSE(document.Set("s", "k", "1"));
    EXPECT_TRUE(document.Set("S", "K", "2"));
}

// A file as a person may leave it, with all that a save must keep.
constexpr std::string_view kHandEdited =
    "\xEF\xBB\xBF; Vellicord settings\n"
    "Orphan=above every section\n"
    "\n"
    "# kept as is\n"
    "[Settings]\n"
    "  KeepConnected = 1   ; not a comment, part of the value\n"
    "this line has no equals sign\n"
    "LogToDisk=0\r\n"
    "LogToDisk=1\n"
    "\n"
    "[Unknown Section]\n"
    "Whatever=stays\n"
    "[broken\n"
    "Hidden=under a broken header\n"
    "[SMTP]\n"
    "SMTPTo1=a@example.org\n"
    "; trailing comment\n"
    "\n";

// Empty text, blank lines only and a last line without a newline are covered too, so the final
// line end, or its absence, must survive.
TEST(IniDocument, TextComesBackUnchangedWithoutEdits) {
    for (const std::string_view text :
         {kHandEdited, std::string_view("[S]\nK=v"), std::string_view("\n"),
          std::string_view("\n\n"), std::string_view(""), std::string_view("no newline")}) {
        EXPECT_EQ(IniDocument::Parse(text).Serialize(), text);
    }
}

TEST(IniDocument, EditsChangeOnlyTheirOwnLines) {
    IniDocument document = IniDocument::Parse(kHandEdited);
    // Text after ; stays part of the value, and only the blanks at the ends are trimmed.
    EXPECT_EQ(document.Find("Settings", "KeepConnected"), "1   ; not a comment, part of the value");
    EXPECT_EQ(document.Find("Settings", "LogToDisk"), "0");  // the first of two counts
    EXPECT_EQ(document.Find("Unknown Section", "Whatever"), "stays");
    // Keys above the first header or under a broken one belong to no section, so not even the
    // nearest section sees them.
    EXPECT_EQ(document.Find("Settings", "Orphan"), std::nullopt);
    EXPECT_EQ(document.Find("broken", "Hidden"), std::nullopt);
    EXPECT_EQ(document.Find("Unknown Section", "Hidden"), std::nullopt);

    // Only the value text is replaced; the indent and the spaces around the equals sign stay, as
    // the expected output shows.
    document.Set("Settings", "KeepConnected", "0");
    // A new key in an existing section goes after that section's last key line, before any blank
    // lines or trailing comments.
    document.Set("Settings", "SoundAlert", "1");
    document.Set("SMTP", "SMTPFrom1", "me@example.org");
    document.Set("TimeExclusion", "Day1", "Monday");
    // Both LogToDisk lines are removed, including the one ending in CR LF.
    document.Delete("Settings", "LogToDisk");

    EXPECT_EQ(document.Serialize(),
              "\xEF\xBB\xBF; Vellicord settings\n"
              "Orphan=above every section\n"
              "\n"
              "# kept as is\n"
              "[Settings]\n"
              "  KeepConnected = 0\n"
              "this line has no equals sign\n"
              "SoundAlert=1\n"
              "\n"
              "[Unknown Section]\n"
              "Whatever=stays\n"
              "[broken\n"
              "Hidden=under a broken header\n"
              "[SMTP]\n"
              "SMTPTo1=a@example.org\n"
              "SMTPFrom1=me@example.org\n"
              "; trailing comment\n"
              "\n"
              "[TimeExclusion]\n"
              "Day1=Monday\n");
}

TEST(IniDocument, KeepsTheLineEndOfAnEditedLine) {
    // A replaced value keeps its line's CR LF, including a line whose value was empty.
    IniDocument document = IniDocument::Parse("[S]\r\nK=old\r\nL=\r\n");
    document.Set("S", "K", "new");
    document.Set("S", "L", "filled");
    EXPECT_EQ(document.Serialize(), "[S]\r\nK=new\r\nL=filled\r\n");
}

TEST(IniDocument, ASectionWrittenTwiceIsOneSection) {
    // [s] reopens [S]. Find takes the first A, Delete removes the A in both blocks, and the new C
    // goes into the first block.
    IniDocument document = IniDocument::Parse("[S]\nA=1\n[T]\nX=0\n[s]\nB=2\nA=3\n");
    EXPECT_EQ(document.Find("S", "A"), "1");
    EXPECT_EQ(document.Find("S", "B"), "2");
    document.Delete("S", "A");
    EXPECT_EQ(document.Find("S", "A"), std::nullopt);
    document.Set("S", "C", "4");
    EXPECT_EQ(document.Serialize(), "[S]\nC=4\n[T]\nX=0\n[s]\nB=2\n");
}

TEST(IniDocument, NamesTheFileCannotHoldRaiseInvalidProcedureCall) {
    // Empty names, names holding a bracket, equals sign, CR or LF, names with blanks at either end
    // and names starting with a comment mark could not be written as a header or key that reads
    // back.
    const std::string badNames[] = {"",   "a=b", "[a",  "a]", "a\rb", "a\nb",
                                    " a", "a ",  "\ta", ";a", "#a"};
    for (const std::string& name : badNames) {
        SCOPED_TRACE("name: '" + name + "'");
        IniDocument document;
        const auto errorOf = [](auto&& operation) {
            try {
                operation();
            } catch (const RunTimeError& error) {
                return error.Number();
            }
            return 0;
        };
        EXPECT_EQ(errorOf([&] { document.Set(name, "K", "v"); }), 5);
        EXPECT_EQ(errorOf([&] { document.Set("S", name, "v"); }), 5);
        EXPECT_EQ(errorOf([&] { document.Find(name, "K"); }), 5);
        EXPECT_EQ(errorOf([&] { document.Delete("S", name); }), 5);
        // Every rejected call leaves the document empty, so the name check comes before any edit.
        EXPECT_EQ(document.Serialize(), "");
    }
    IniDocument document;
    // Inner spaces and comment marks after the first character are allowed and read back without
    // regard to case.
    EXPECT_NO_THROW(document.Set("With Space", "Dotted.Key;1#", "v"));
    EXPECT_EQ(IniDocument::Parse(document.Serialize()).Find("with space", "dotted.key;1#"), "v");
}

}  // namespace
}  // namespace vellicord
