#include "net/mail_delivery.hpp"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "net/control_characters.hpp"
#include "net/curl_trust.hpp"
#include "net/mail_text.hpp"

namespace vellicord {
namespace {

constexpr long kImplicitTlsPort = 465;

struct Upload {
    std::string text;
    std::size_t offset = 0;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* userData) {
    auto* upload = static_cast<Upload*>(userData);
    const std::size_t chunk = std::min(size * count, upload->text.size() - upload->offset);
    std::copy_n(upload->text.data() + upload->offset, chunk, buffer);
    upload->offset += chunk;
    return chunk;
}

// libcurl hands the server's replies to the header callback; the last
// refusal (4xx or 5xx) explains a failure. Replies that follow it, such as
// the answer to QUIT, do not.
std::size_t KeepRefusal(char* data, std::size_t size, std::size_t count, void* userData) {
    auto* lastRefusal = static_cast<std::string*>(userData);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (!line.empty() && (line.front() == '4' || line.front() == '5'))
        *lastRefusal = line;
    return size * count;
}

bool HasLineBreakOrNul(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// What is wrong with the message before any network traffic, if anything.
std::optional<std::string> Refusal(const MailMessage& message) {
    if (message.server.empty())
        return "No mail server given";
    if (message.server.find_first_of(std::string(" \t\r\n\0/?#@\\", 10)) != std::string::npos)
        return "Invalid mail server name: " + message.server;
    if (message.port < 1 || message.port > 65535)
        return "Invalid mail server port: " + std::to_string(message.port);
    if (message.to.empty())
        return "No recipient given";
    if (HasLineBreakOrNul(message.to) || HasLineBreakOrNul(message.from))
        return "Invalid address: it holds a line break";
    return std::nullopt;
}

std::string ServerUrl(const MailMessage& message) {
    const std::string host =
        message.server.find(':') != std::string::npos && message.server.front() != '['
            ? "[" + message.server + "]"
            : message.server;
    const char* scheme = message.port == kImplicitTlsPort ? "smtps://" : "smtp://";
    return scheme + host + ":" + std::to_string(message.port);
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// One line of readable text: the server's words may hold anything.
std::string Explain(CURLcode code, const char* errorBuffer, const std::string& lastRefusal) {
    std::string explanation = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    if (!lastRefusal.empty())
        explanation += " (server replied: " + lastRefusal + ")";
    return OneLine(WithoutControlCharacters(explanation));
}

// The message is settled by now, delivered or not. The clean-up would say
// QUIT and wait up to two minutes for the reply, whatever the limit: a server
// silent by then would hold the outcome back past the limit and turn a
// delivered message into one that found no answer. The connection just ends.
void EndSession(CURL* handle) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(handle, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
        socket != CURL_SOCKET_BAD)
        ::shutdown(socket, SHUT_RDWR);
}

}  // namespace

std::optional<std::string> DeliverMail(const MailMessage& message, const std::string& caFile,
                                       std::chrono::milliseconds limit) {
    if (auto refusal = Refusal(message))
        return refusal;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   &curl_easy_cleanup);
    if (!curl)
        return "The mail library could not start";
    const std::time_t now = std::time(nullptr);
    Upload upload{ComposeMailText(message, now, MakeMessageId(message.from, now))};
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, message.to.c_str()), &curl_slist_free_all);
    char errorBuffer[CURL_ERROR_SIZE] = "";
    std::string lastRefusal;

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, ServerUrl(message).c_str());
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    TrustAuthorities(handle, caFile);
    if (!message.user.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, message.user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, message.password.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, message.from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &KeepRefusal);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &lastRefusal);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);

    const CURLcode code = curl_easy_perform(handle);
    EndSession(handle);
    if (code == CURLE_OK)
        return std::nullopt;
    return Explain(code, errorBuffer, lastRefusal);
}

}  // namespace vellicord
