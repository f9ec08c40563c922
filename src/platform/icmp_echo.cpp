/*
 * Checks whether a host answers ICMP echo requests, over an unprivileged ping socket when the
 * kernel allows one and over a raw socket otherwise. IcmpEchoAnswers opens the socket and hands
 * it, with the target, to an EchoExchange. It then alternates Send with poll-guarded ReplyArrived
 * calls until a matching reply comes or the deadline passes. The exchange keeps a random
 * identifier and a sequence counter that each Send bumps. A reply counts only if its sequence is
 * one already sent and, on a raw socket, its identifier and source address match. Sockets are
 * nonblocking, so reads stop once the queue is empty.
 */
#include "platform/icmp_echo.hpp"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

#include "platform/unique_fd.hpp"

namespace vellicord {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::uint8_t kEchoRequestV4 = 8;
constexpr std::uint8_t kEchoReplyV4 = 0;
constexpr std::uint8_t kEchoRequestV6 = 128;
constexpr std::uint8_t kEchoReplyV6 = 129;
constexpr auto kResendInterval = std::chrono::seconds(1);
// The echo header has one byte each of type and code, then two bytes each of checksum, identifier
// and sequence; ICMP and ICMPv6 share this layout.
constexpr std::size_t kHeaderLength = 8;
constexpr std::size_t kPayloadLength = 16;

struct EchoSocket {
    UniqueFd fd;
    EchoSocketKind kind = EchoSocketKind::None;
};

// Tries the datagram ping socket first, then a raw one; when both fail the result has kind None.
EchoSocket OpenEchoSocket(int family) {
    const int protocol = family == AF_INET6 ? int{IPPROTO_ICMPV6} : int{IPPROTO_ICMP};
    constexpr int flags = SOCK_NONBLOCK | SOCK_CLOEXEC;
    // The kernel refuses a ping socket unless our group is in ping_group_range.
    UniqueFd ping(socket(family, SOCK_DGRAM | flags, protocol));
    if (ping.Valid())
        return {std::move(ping), EchoSocketKind::Ping};
    UniqueFd raw(socket(family, SOCK_RAW | flags, protocol));
    if (raw.Valid())
        return {std::move(raw), EchoSocketKind::Raw};
    return EchoSocket{};
}

// Sums the data as big-endian 16-bit words, with an odd last byte taken as the high half of a
// final word, folds carries back in until the sum fits 16 bits, and inverts it. For example, words
// 0x0800 and 0x0001 sum to 0x0801, giving 0xF7FE. Send calls it while the checksum field is still
// zero.
std::uint16_t Checksum(const std::uint8_t* data, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2)
        sum += static_cast<std::uint32_t>(data[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

class EchoExchange {
  public:
    // The identifier is drawn once per exchange, so every request of one IcmpEchoAnswers call
    // carries the same identifier and only the sequence varies.
    EchoExchange(EchoSocket socket, const SocketAddress& target)
        : socket_(std::move(socket)),
          target_(target),
          v6_(target.Family() == AF_INET6),
          identifier_(static_cast<std::uint16_t>(std::random_device{}())) {}

    bool Send() {
        std::array<std::uint8_t, kHeaderLength + kPayloadLength> packet{};
        packet[0] = v6_ ? kEchoRequestV6 : kEchoRequestV4;
        // A ping socket sets the identifier and checksum itself, and so does
        // the kernel for every ICMPv6 checksum; a raw IPv4 socket needs ours.
        packet[4] = static_cast<std::uint8_t>(identifier_ >> 8);
        packet[5] = static_cast<std::uint8_t>(identifier_);
        // Incremented before use, so the first request carries sequence 1.
        ++sequence_;
        packet[6] = static_cast<std::uint8_t>(sequence_ >> 8);
        packet[7] = static_cast<std::uint8_t>(sequence_);
        std::memcpy(packet.data() + kHeaderLength, "Vellicord probe.", kPayloadLength);
        if (!v6_ && socket_.kind == EchoSocketKind::Raw) {
            const std::uint16_t sum = Checksum(packet.data(), packet.size());
            packet[2] = static_cast<std::uint8_t>(sum >> 8);
            packet[3] = static_cast<std::uint8_t>(sum);
        }
        // Counts as sent only when the whole packet left in one call; a short or failed send is a
        // failure.
        return sendto(socket_.fd.Get(), packet.data(), packet.size(), 0,
                      reinterpret_cast<const sockaddr*>(&target_.storage),
                      target_.length) == static_cast<ssize_t>(packet.size());
    }

    // Reads what has arrived; true once a reply to one of our requests is among it.
    bool ReplyArrived() {
        std::array<std::uint8_t, 1500> buffer{};
        for (;;) {
            sockaddr_storage from{};
            socklen_t fromLength = sizeof from;
            // The socket is nonblocking, so once the queue is empty recvfrom fails and the loop
            // ends with false; every packet read before then is consumed, ours or not.
            const ssize_t length = recvfrom(socket_.fd.Get(), buffer.data(), buffer.size(), 0,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (length < 0)
                return false;
            if (IsOurReply(buffer.data(), static_cast<std::size_t>(length), from))
                return true;
        }
    }

    int Fd() const { return socket_.fd.Get(); }

  private:
    bool IsOurReply(const std::uint8_t* data, std::size_t length, const sockaddr_storage& from) {
        // A raw IPv4 socket hands over the IP header as well, and sees every
        // ICMP packet of the system, our own requests included.
        const bool raw = socket_.kind == EchoSocketKind::Raw;
        if (raw && !v6_) {
            if (length < 20)
                return false;
            // The low four bits of the first IP byte count 32-bit words: a value of 5 means a
            // 20-byte header, which is skipped to reach the ICMP message.
            const std::size_t ipHeader = static_cast<std::size_t>(data[0] & 0x0F) * 4;
            if (length < ipHeader)
                return false;
            data += ipHeader;
            length -= ipHeader;
        }
        // Our own requests, seen by a raw socket, carry the request type, so requiring the reply
        // type drops them.
        if (length < kHeaderLength || data[0] != (v6_ ? kEchoReplyV6 : kEchoReplyV4))
            return false;
        const auto identifier = static_cast<std::uint16_t>(data[4] << 8 | data[5]);
        const auto sequence = static_cast<std::uint16_t>(data[6] << 8 | data[7]);
        // Only sequences already sent belong to this exchange: after three sends, a reply numbered
        // 1 to 3 passes, while one numbered 0 or 4 does not.
        if (sequence == 0 || sequence > sequence_)
            return false;
        // A ping socket only passes replies to its own identifier.
        return !raw || (identifier == identifier_ && SameHost(from));
    }

    // Compares only the address bytes for the target's family and ignores the port and the other
    // fields of the sender's address.
    bool SameHost(const sockaddr_storage& from) const {
        if (v6_) {
            return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(&from)->sin6_addr,
                               &reinterpret_cast<const sockaddr_in6*>(&target_.storage)->sin6_addr,
                               sizeof(in6_addr)) == 0;
        }
        return reinterpret_cast<const sockaddr_in*>(&from)->sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in*>(&target_.storage)->sin_addr.s_addr;
    }

    EchoSocket socket_;
    SocketAddress target_;
    bool v6_;
    std::uint16_t identifier_;
    std::uint16_t sequence_ = 0;
};

// Gives 0 once the moment has passed, because poll waits without end on a negative timeout.
int MillisecondsUntil(SteadyClock::time_point moment) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(moment - SteadyClock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

// Opens a socket only to learn which kind succeeds, then lets it go with the discarded value.
EchoSocketKind AvailableEchoSocket(int family) {
    return OpenEchoSocket(family).kind;
}

std::optional<bool> IcmpEchoAnswers(const SocketAddress& address,
                                    SteadyClock::time_point deadline) {
    EchoSocket socket = OpenEchoSocket(address.Family());
    if (socket.kind == EchoSocketKind::None)
        return std::nullopt;
    EchoExchange exchange(std::move(socket), address);
    // With a deadline already past, nothing is sent and the answer is false.
    while (SteadyClock::now() < deadline) {
        // A request that cannot go out (no route) leaves nothing to wait for.
        if (!exchange.Send())
            return false;
        // Each round waits until the next resend or the deadline, whichever is sooner: with 2.5
        // seconds left, requests go out at 0, 1 and 2 seconds, and the last wait lasts half a
        // second.
        const auto resend = std::min(deadline, SteadyClock::now() + kResendInterval);
        // Polling goes on after packets that are not our reply, until the resend moment comes.
        while (SteadyClock::now() < resend) {
            pollfd watch{exchange.Fd(), POLLIN, 0};
            if (poll(&watch, 1, MillisecondsUntil(resend)) > 0 && exchange.ReplyArrived())
                return true;
        }
    }
    return false;
}

}  // namespace vellicord
