/*
 * Turns a decoded request into a page download or a mail delivery and wraps the outcome as a
 * reply. RequestFields reads fields by name and records only the first problem, so a handler reads
 * every field first and checks Fault once. Only then does any network work start. Text in a reply
 * is cut to kReplyTextLimit by Capped.
 */
#include "net/net_request.hpp"

#include <charconv>
#include <chrono>
#include <optional>

#include "net/mail_delivery.hpp"
#include "net/page_download.hpp"

namespace vellicord {
namespace {

// The fields of a request, read one by one; the first fault is kept.
class RequestFields {
  public:
    // Keeps a reference, so the request must outlive this object.
    explicit RequestFields(const NetMessage& request) : request_(request) {}

    // A missing field gives "" and records a fault, so the caller can keep reading without
    // checking each field.
    std::string Text(std::string_view name) {
        const std::string* value = request_.Field(name);
        if (value == nullptr)
            Fail("field '" + std::string(name) + "' missing");
        return value != nullptr ? *value : std::string();
    }

    template <typename Number>
    Number Decimal(std::string_view name) {
        const std::string text = Text(name);
        Number number{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // When Text has already failed, no second reason replaces the first, and the number stays
        // 0. from_chars refuses a leading '+' or blank, a value out of range, and trailing text
        // such as "12ms".
        if (!fault_ && (text.empty() || error != std::errc() || end != text.data() + text.size()))
            Fail("field '" + std::string(name) + "' is not a number");
        return number;
    }

    std::chrono::milliseconds Limit() {
        // Being unsigned 32-bit, a negative limit or one above 4294967295 is refused as not a
        // number.
        return std::chrono::milliseconds(Decimal<std::uint32_t>("time-limit-ms"));
    }

    const std::optional<std::string>& Fault() const { return fault_; }

  private:
    void Fail(std::string reason) {
        if (!fault_)
            fault_ = std::move(reason);
    }

    const NetMessage& request_;
    std::optional<std::string> fault_;
};

// At most the reply's limit, without splitting a UTF-8 character.
std::string Capped(std::string text) {
    if (text.size() <= kReplyTextLimit)
        return text;
    std::size_t size = kReplyTextLimit;
    // If the cut falls inside a character, this backs up to its lead byte and drops the partial
    // character too. For a 3-byte character that starts one byte before the limit, size ends one
    // below the limit.
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    text.resize(size);
    return text;
}

// The reason returned names the first field, in reading order, that is missing or bad.
std::variant<NetMessage, std::string> AnswerPage(RequestFields& fields) {
    PageRequest request;
    request.url = fields.Text("url");
    request.userAgent = fields.Text("user-agent");
    request.caFile = fields.Text("trusted-ca");
    request.limit = fields.Limit();
    request.bodyLimit = fields.Decimal<std::size_t>("body-limit");
    if (fields.Fault())
        return *fields.Fault();
    // DownloadPage reports failures as page text, so a page request that reads well always gets a
    // "page" reply.
    const FetchedPage page = DownloadPage(request);
    return NetMessage{"page",
                      {{"status", std::to_string(page.status)}, {"text", Capped(page.text)}}};
}

std::variant<NetMessage, std::string> AnswerMail(RequestFields& fields) {
    MailMessage message;
    message.server = fields.Text("server");
    message.port = fields.Decimal<long>("port");
    message.from = fields.Text("from");
    message.fromDisplayName = fields.Text("from-name");
    message.to = fields.Text("to");
    message.subject = fields.Text("subject");
    message.body = fields.Text("body");
    message.user = fields.Text("user");
    message.password = fields.Text("password");
    const std::string caFile = fields.Text("trusted-ca");
    const auto limit = fields.Limit();
    if (fields.Fault())
        return *fields.Fault();
    const auto failure = DeliverMail(message, caFile, limit);
    // An empty "failure" value means the server accepted the mail.
    return NetMessage{"mail", {{"failure", Capped(failure.value_or(""))}}};
}

}  // namespace

std::variant<NetMessage, std::string> AnswerNetRequest(const NetMessage& request) {
    RequestFields fields(request);
    if (request.kind == "page")
        return AnswerPage(fields);
    if (request.kind == "mail")
        return AnswerMail(fields);
    // An unknown kind is refused before any field is read.
    return "no such request: " + request.kind;
}

}  // namespace vellicord
