/*
 * Checks that NetHelperMailTransport::Send refuses settings that cannot form a valid request, and
 * that the text it returns names the cause. The cases are an empty server name, a server name
 * holding a slash or an at sign, a port of 0 or 70000, and a recipient with an embedded CR LF.
 */
#include "platform/net_helper_mail_transport.hpp"
#include "platform/stop_request.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace vellicord {
namespace {

// Settings that cannot make a valid request are refused before any traffic;
// a name like "evil/host" would otherwise change the request's address.
TEST(NetHelperMailTransportTest, BadServerOrPortIsRefusedBeforeConnecting) {
    int argc = 1;
    char name[16] = "mail_transport";
    char* argv[1] = {name};
    // The application is declared before the transport, so the transport is destroyed first and
    // never outlives it.
    QCoreApplication application{argc, argv};
    StopRequest stop;
    NetHelperMailTransport transport(VELLICORD_NET_PROGRAM, stop, std::chrono::seconds(2));
    struct Case {
        std::string server;
        long port;
        std::string to;
        std::string explanation;
    };
    // Each case changes one field from an otherwise usable message. The explanation must match the
    // returned text exactly, including the quoted bad value.
    for (const Case& c : {
             Case{"", 25, "a@b", "No mail server given"},
             Case{"evil/host", 25, "a@b", "Invalid mail server name: evil/host"},
             Case{"user@host", 25, "a@b", "Invalid mail server name: user@host"},
             Case{"127.0.0.1", 0, "a@b", "Invalid mail server port: 0"},
             Case{"127.0.0.1", 70000, "a@b", "Invalid mail server port: 70000"},
             Case{"127.0.0.1", 25, "a@b\r\nRCPT TO:<c@d>",
                  "Invalid address: it holds a line break"},
         }) {
        MailMessage message;
        message.server = c.server;
        message.port = c.port;
        message.to = c.to;
        EXPECT_EQ(transport.Send(message), c.explanation);
    }
}

}  // namespace
}  // namespace vellicord
