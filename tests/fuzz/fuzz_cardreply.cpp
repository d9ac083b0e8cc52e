// The network card's replies from untrusted bytes: the greeting and the answer to a login are
// classified by their phrases wherever they stand, after NULs, telnet bytes or a large reply.
#include "NetworkCardSession.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    const ConnectResult greeting = ClassifyGreeting(reply);
    const LoginResult login = ClassifyLoginReply(reply);
    if (ClassifyGreeting(reply + netcard::LoginPhrase) != ConnectResult::LoginRequired ||
        ClassifyGreeting(netcard::LoginPhrase + reply) != ConnectResult::LoginRequired)
        std::abort();
    if (greeting != ConnectResult::LoginRequired &&
        ClassifyGreeting(reply + netcard::BusyPhrase) != ConnectResult::Busy)
        std::abort();
    if (greeting == ConnectResult::Connected &&
        (reply.contains(netcard::LoginPhrase) || reply.contains(netcard::BusyPhrase)))
        std::abort();
    if (ClassifyLoginReply(reply + netcard::IncorrectPhrase) != LoginResult::Rejected ||
        ClassifyLoginReply(netcard::AskAgainPhrase + reply) != LoginResult::Rejected)
        std::abort();
    if (login == LoginResult::Ok &&
        (reply.contains(netcard::IncorrectPhrase) || reply.contains(netcard::AskAgainPhrase)))
        std::abort();
    return 0;
}
