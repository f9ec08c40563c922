/*
 * Tests the reachability probes against the loopback interface. It covers the yes/no answer
 * NetworkReachability gives for names and addresses, SystemResolver's dotted-address lookup,
 * TcpAnswers on listening and non-listening ports, and the ICMP echo probe. Names under the
 * reserved .invalid domain never resolve, which gives a dependable negative case. Tests needing
 * privileges skip on a developer machine, but run anyway when CI is "true", so there a missing
 * privilege fails instead of hiding.
 */
#include "platform/network_reachability.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/icmp_echo.hpp"
#include "platform/private_network.hpp"
#include "platform/stop_request.hpp"
#include "platform/system_resolver.hpp"
#include "platform/tcp_knock.hpp"
#include "platform/unique_fd.hpp"

namespace vellicord {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// Port 0 lets bind pick a free port. Only the IPv4 fields and length are filled in.
SocketAddress Loopback(std::uint16_t port = 0) {
    SocketAddress address;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.length = sizeof(sockaddr_in);
    return address;
}

// A TCP socket bound to a loopback port; listening or not, as asked.
std::pair<UniqueFd, std::uint16_t> BoundPort(bool listening) {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM, 0));
    SocketAddress address = Loopback();
    bind(fd.Get(), reinterpret_cast<sockaddr*>(&address.storage), address.length);
    // Without listen the socket still holds the port, so nothing else can take it, while a
    // connection to it is refused.
    if (listening)
        listen(fd.Get(), 4);
    socklen_t length = address.length;
    // Reads back the port the kernel chose for the port-0 bind.
    getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address.storage), &length);
    return {std::move(fd), ntohs(reinterpret_cast<sockaddr_in*>(&address.storage)->sin_port)};
}

TEST(NetworkReachability, AnswersForLoopbackButNotForANameThatCannotExist) {
    StopRequest stop;
    NetworkReachability reachability(stop);
    EXPECT_TRUE(reachability.IsReachable("127.0.0.1"));
    EXPECT_TRUE(reachability.IsReachable("localhost"));
    EXPECT_FALSE(reachability.IsReachable("no-such-host.invalid"));
    // Upper case and a trailing root dot must still count as the reserved name.
    EXPECT_FALSE(reachability.IsReachable("NO-SUCH-HOST.INVALID."));
    EXPECT_FALSE(reachability.IsReachable(""));
}

TEST(SystemResolver, GivesTheDottedAddressOrNothing) {
    SystemResolver resolver;
    EXPECT_EQ(resolver.LookupAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(resolver.LookupAddress("localhost"), "127.0.0.1");
    EXPECT_EQ(resolver.LookupAddress("home.invalid"), "");
    EXPECT_EQ(resolver.LookupAddress(""), "");
}

TEST(TcpAnswers, AnAcceptedOrARefusedConnectionBothProveTheHostAnswers) {
    const auto [listener, open] = BoundPort(true);
    const auto [unused, closed] = BoundPort(false);
    const auto deadline = steady_clock::now() + seconds(2);
    // A refused connection also proves the host answered, so the closed port passes too.
    EXPECT_TRUE(TcpAnswers(Loopback(), {open}, deadline));
    EXPECT_TRUE(TcpAnswers(Loopback(), {closed}, deadline));
    // The closed port is tried first and already answers, so the order does not matter.
    EXPECT_TRUE(TcpAnswers(Loopback(), {closed, open}, deadline));
    // With no ports there is nothing to try, so the answer is false.
    EXPECT_FALSE(TcpAnswers(Loopback(), {}, deadline));
}

TEST(IcmpEcho, LoopbackAnswersAnEcho) {
    if (AvailableEchoSocket(AF_INET) == EchoSocketKind::None && !UnderCi())
        GTEST_SKIP() << "this process may open neither a ping socket nor a raw socket";
    EXPECT_EQ(IcmpEchoAnswers(Loopback(), steady_clock::now() + seconds(2)), true);
}

// The three ways of asking, each where it is the only one the system allows.
TEST(IcmpEcho, EachProbeWorksWhereItIsTheOnlyOneAllowed) {
    if (geteuid() != 0 && !UnderCi())
        GTEST_SKIP() << "a private network namespace needs root";
    // The probe runs in a private network namespace and returns 0 on success. It returns 1 if the
    // socket kind available there is not the expected one, 2 if loopback is unreachable, and 3 if
    // the .invalid name wrongly answers. The distinct codes show which check failed.
    const auto probe = [](EchoSocketKind expected) {
        return [expected] {
            StopRequest stop;
            if (AvailableEchoSocket(AF_INET) != expected)
                return 1;
            if (!NetworkReachability(stop).IsReachable("127.0.0.1"))
                return 2;
            return NetworkReachability(stop).IsReachable("no-such-host.invalid") ? 3 : 0;
        };
    };
    const int ping =
        testing::RunInPrivateNetwork({"0 2147483647", false}, probe(EchoSocketKind::Ping));
    // The first run also tells whether a namespace can be made here at all; the other two runs
    // assume it can.
    if (ping == testing::kNoPrivateNetwork && !UnderCi())
        GTEST_SKIP() << "no private network namespace can be made here";
    EXPECT_EQ(ping, 0) << "ping socket";
    EXPECT_EQ(testing::RunInPrivateNetwork({"1 0", true}, probe(EchoSocketKind::Raw)), 0)
        << "raw socket";
    EXPECT_EQ(testing::RunInPrivateNetwork({"1 0", false}, probe(EchoSocketKind::None)), 0)
        << "TCP only";
}

}  // namespace
}  // namespace vellicord
