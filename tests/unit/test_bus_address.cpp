// Reading a D-Bus address down to the local sockets it names: escapes, lists, the unix keys,
// and every other transport passed over with its name in the message.
#include "platform/BusAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A comparable copy of one parsed socket. EXPECT_EQ needs operator== to compare whole vectors, and
// this type brings its own, so a case can state its expected sockets as one list.
struct Socket {
    bool abstract;
    std::string name;
    // Kind and name must both match: an abstract socket and a filesystem socket of the same name
    // are two different addresses.
    bool operator==(const Socket& other) const
    {
        return abstract == other.abstract && name == other.name;
    }
};

// Copies the parsed sockets in the order the parser gave them, so comparing the result also checks
// that order. The parser's error is not carried over; the tests check it separately.
std::vector<Socket> SocketsOf(const BusAddress& parsed)
{
    std::vector<Socket> sockets;
    for (const BusSocket& socket : parsed.sockets)
        sockets.push_back({socket.abstract, socket.name});
    return sockets;
}

TEST(BusAddress, SocketEntriesAreReadWithTheirEscapes)
{
    // The escape case decodes "%2c%3b%3D%25" to ",;=%". Those four characters also separate
    // entries, keys and values, so decoding has to come after splitting, or "/a b,;=%" would fall
    // apart. The "nul%00inside" case builds its expected name with an explicit length of 10 (3 + 1
    // + 6), because a plain literal would end at the NUL.
    struct Case {
        std::string address;
        std::vector<Socket> sockets;
    } const cases[] = {
        {"unix:path=/run/user/1000/bus", {{false, "/run/user/1000/bus"}}},
        {"unix:path=/tmp/dbus-x24kOy9ucr,guid=9d8f6f15c3117328a492a703",
         {{false, "/tmp/dbus-x24kOy9ucr"}}},
        {"unix:abstract=/tmp/dbus-Q1w2,guid=ab", {{true, "/tmp/dbus-Q1w2"}}},
        {"unix:path=/a%20b%2c%3b%3D%25", {{false, "/a b,;=%"}}},
        {"unix:abstract=nul%00inside", {{true, std::string("nul\0inside", 10)}}},
        {"unix:runtime=yes", {{false, "/run/user/7/bus"}}},
        // In order; what is no socket is passed over, empty entries are nothing.
        {"tcp:host=x,port=1;unix:path=/one;;unix:abstract=two;", {{false, "/one"}, {true, "two"}}},
        {"unixexec:path=/bin/true;unix:runtime=yes", {{false, "/run/user/7/bus"}}},
        // Keys the unix transport does not use are no reason to refuse it.
        {"unix:path=/p,somefuturekey=1", {{false, "/p"}}},
        // 107 bytes and the NUL fill sun_path.
        {"unix:path=/" + std::string(106, 'p'), {{false, "/" + std::string(106, 'p')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The runtime directory is the same for all cases and matters to those with runtime=yes,
        // which must give that directory with "/bus" added.
        const BusAddress parsed = ParseBusAddress(c.address, "/run/user/7");
        EXPECT_EQ(SocketsOf(parsed), c.sockets);
        // A list that yields a socket reports no error, even where an unusable transport such as
        // tcp or unixexec came before it.
        EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    }
    // A runtime directory that already ends in a slash must not give "/run/user/7//bus".
    EXPECT_EQ(SocketsOf(ParseBusAddress("unix:runtime=yes", "/run/user/7/")),
              (std::vector<Socket>{{false, "/run/user/7/bus"}}));
}

// Messages are compared whole, so a change of wording in the parser has to be made here too.
TEST(BusAddress, WhatIsNoSocketOrNoAddressIsRefusedWithItsReason)
{
    // The common tail of the refusals by transport. It starts with "; " because it follows
    // directly on the closing quote or parenthesis that each case adds.
    const std::string only = "; only socket addresses are used (unix:path=, unix:abstract=, "
                             "unix:runtime=yes)";
    // Ends inside an open parenthesis and an open quote, so a case completes it with the
    // transport's name and "\")". The network text below works the same way.
    const std::string program = "the session bus address would start a program (transport \"";
    const std::string network =
        "the session bus address reaches out over the network (transport \"";
    // Opens a quote but no parenthesis, so its cases close with "\"" alone. It covers transports
    // that are put down neither as starting a program nor as using the network, including "UNIX",
    // since transport names are case-sensitive.
    const std::string transport = "the session bus address uses the transport \"";
    // The runtime directory varies here: empty and "relative" must give the same message, as
    // neither is an absolute path. The long path is "/" plus 107 letters, 108 bytes, one more than
    // the longest name the test above accepts.
    struct Case {
        std::string address;
        std::string runtime;
        std::string error;
    } const cases[] = {
        {"unixexec:path=/usr/bin/touch,argv1=/tmp/x", "", program + "unixexec\")" + only},
        {"autolaunch:", "", program + "autolaunch\")" + only},
        {"autolaunch:scope=*user", "", program + "autolaunch\")" + only},
        {"x-machine-exec:machine=.host", "", program + "x-machine-exec\")" + only},
        {"tcp:host=localhost,port=1234", "", network + "tcp\")" + only},
        {"nonce-tcp:host=localhost,port=1,noncefile=/n", "", network + "nonce-tcp\")" + only},
        {"launchd:env=X", "", transport + "launchd\"" + only},
        {"x-machine-unix:machine=.host", "", transport + "x-machine-unix\"" + only},
        {"kernel:path=/sys/fs/kdbus/0-system/bus", "", transport + "kernel\"" + only},
        {"UNIX:path=/run/bus", "", transport + "UNIX\"" + only},
        // The first reason of a list with nothing to use.
        {"tcp:host=a,port=1;unixexec:path=/bin/true", "", network + "tcp\")" + only},
        {"unix:runtime=yes", "",
         "unix:runtime=yes needs XDG_RUNTIME_DIR, which is not set to a "
         "path"},
        {"unix:runtime=yes", "relative",
         "unix:runtime=yes needs XDG_RUNTIME_DIR, which is not "
         "set to a path"},
        {"unix:runtime=no", "/run/user/7", "unix:runtime= takes only \"yes\""},
        {"unix:guid=ab", "", "a unix: address needs path=, abstract= or runtime=yes"},
        {"unix:path=/a,abstract=b", "", "a unix: address names more than one socket"},
        {"unix:dir=/tmp", "", "unix:dir= is where a bus listens, not an address to connect to"},
        {"unix:tmpdir=/tmp", "",
         "unix:tmpdir= is where a bus listens, not an address to connect "
         "to"},
        {"unix:path=relative/bus", "", "the socket path \"relative/bus\" is not absolute"},
        {"unix:path=", "", "the socket path \"\" is not absolute"},
        {"unix:path=/a%00b", "", "the socket path holds a NUL byte"},
        {"unix:path=/" + std::string(107, 'p'), "",
         "the socket name \"/" + std::string(107, 'p') +
             "\" is longer than a socket address holds"},
        // Not written as addresses are: refused as a whole, even with a socket in it.
        {"/run/user/1000/bus", "",
         "the session bus address \"/run/user/1000/bus\" is not a D-Bus address: "
         "\"/run/user/1000/bus\" has no transport before \":\""},
        {"unix:path=/a;:path=/b", "",
         "the session bus address \"unix:path=/a;:path=/b\" is not a D-Bus address: \":path=/b\" "
         "has no transport before \":\""},
        {"unix:path", "",
         "the session bus address \"unix:path\" is not a D-Bus address: "
         "\"path\" is not key=value"},
        {"unix:path=/a,,guid=b", "",
         "the session bus address \"unix:path=/a,,guid=b\" is not a D-Bus address: \"\" is not "
         "key=value"},
        {"unix:path=/a,path=/b", "",
         "the session bus address \"unix:path=/a,path=/b\" is not a D-Bus address: the key "
         "\"path\" is given twice"},
        {"unix:path=/a%2", "",
         "the session bus address \"unix:path=/a%2\" is not a D-Bus "
         "address: a \"%\" is not followed by two hexadecimal digits"},
        {"unix:path=/a%g0", "",
         "the session bus address \"unix:path=/a%g0\" is not a D-Bus "
         "address: a \"%\" is not followed by two hexadecimal digits"},
        {";", "", "the session bus address \";\" names no bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const BusAddress parsed = ParseBusAddress(c.address, c.runtime);
        // Holds even for "unix:path=/a;:path=/b", whose first entry is good by itself: a malformed
        // entry discards the sockets read before it.
        EXPECT_TRUE(parsed.sockets.empty());
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(BusAddress, AnAddressOfAnyLengthIsShownCut)
{
    // Without a ":" the text is refused for having no transport, and that message quotes both the
    // address and the offending entry, so uncut it would run to over 200,000 characters.
    const std::string huge = std::string(100000, 'x');
    const BusAddress parsed = ParseBusAddress(huge, "");
    EXPECT_TRUE(parsed.sockets.empty());
    EXPECT_LT(parsed.error.length(), 600u) << parsed.error;
    // The ellipsis must directly follow an "x", which shows that the quoted address itself was
    // shortened and the cut marked. FromUTF8 decodes the literal the same way in any locale.
    EXPECT_NE(parsed.error.find(wxString::FromUTF8("x\u2026")), wxString::npos);
}

TEST(BusAddress, ASocketIsNamedAsMessagesShowIt)
{
    EXPECT_EQ(BusSocketName(BusSocket{false, "/run/user/1000/bus"}), "/run/user/1000/bus");
    // The "@" marks an abstract name, which could otherwise be mistaken for the file of the same
    // path.
    EXPECT_EQ(BusSocketName(BusSocket{true, "/tmp/dbus-Q1w2"}), "@/tmp/dbus-Q1w2");
    // A lone E9 byte is not valid UTF-8. It must show as the replacement character and not empty
    // the whole name, which is what a failed conversion would do.
    EXPECT_EQ(BusSocketName(BusSocket{false, "/caf\xE9"}), wxString::FromUTF8("/caf\uFFFD"));
}

} // namespace
