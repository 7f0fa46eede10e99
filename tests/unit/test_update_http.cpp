// HttpGetRequest against a loopback server that the test starts: what arrives, what fails and
// how a misbehaving server is cut off.
#include "support/LoopbackHttpServer.h"
#include "update/HttpGetRequest.h"

#include <gtest/gtest.h>

#include <string>

using updtest::LoopbackServer;

namespace {

// Short limits, so that the stalling servers below cost a second or two, and no proxy for the
// loopback address whatever the environment says.
HttpGetRequest::Options TestOptions()
{
    // Returned by value, so a test can change its own copy, as ReplySizeLimit does with the total
    // limit, without touching the other tests.
    HttpGetRequest::Options options;
    options.connectTimeoutMs = 2000;
    // This value must stay above the one-second step of the trickling server, so that something
    // arrives before the cut, and well below the ten-second wait of the silent ones, so that the
    // client gives up first.
    options.totalTimeoutMs = 1500;
    options.noProxy = "127.0.0.1";
    return options;
}

// Without a Content-Length in extra, the closing of the connection is what ends the body. Each
// line in extra must carry its own CRLF, because the blank line that ends the head is appended
// directly behind it.
std::string Head(const std::string& extra = std::string())
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n" + extra + "\r\n";
}

TEST(HttpGetRequest, ReceivesTheBodyAndIdentifiesTheProgram)
{
    const std::string body = "<html><body>Latest Version: 0.0.45<br></body></html>";
    LoopbackServer server(LoopbackServer::Serve("200 OK", body));

    const HttpGetRequest request(server.Url("/MorlaVer/Morlaversion.php"), "Morla-1.2.3",
                                 TestOptions());

    EXPECT_EQ(request.GetResult(), CURLE_OK);
    EXPECT_EQ(request.GetReply(), body);
    EXPECT_EQ(request.GetHttpStatus(), 200);
    const auto requests = server.Requests();
    // Must be an ASSERT: requests[0] below would be out of range if nothing had arrived.
    ASSERT_EQ(requests.size(), 1u);
    // rfind with position 0 can match at index 0 only, so this is a prefix test on the complete
    // request line.
    EXPECT_EQ(requests[0].rfind("GET /MorlaVer/Morlaversion.php HTTP/1.1\r\n", 0), 0u)
        << requests[0];
    // The CRLF on both sides pins the header to a line of its own and the value to its exact text;
    // "Morla-1.2.3-x" would not match.
    EXPECT_NE(requests[0].find("\r\nUser-Agent: Morla-1.2.3\r\n"), std::string::npos)
        << requests[0];
}

TEST(HttpGetRequest, ErrorStatusIsAnOrdinaryReply)
{
    // The page of an HTTP error is read like any other; the reply parser decides.
    const std::string body = "<html><h1>Not Found</h1></html>";
    LoopbackServer server(LoopbackServer::Serve("404 Not Found", body));

    const HttpGetRequest request(server.Url("/MorlaVer/Morlaversion.php"), "Morla-0.0.44",
                                 TestOptions());

    // The result code tells about the transfer alone. With libcurl's fail-on-error option set, a
    // 404 would end in CURLE_HTTP_RETURNED_ERROR here.
    EXPECT_EQ(request.GetResult(), CURLE_OK);
    EXPECT_EQ(request.GetReply(), body);
    // The status goes with it, for the caller to tell an error page from an answer.
    EXPECT_EQ(request.GetHttpStatus(), 404);
}

TEST(HttpGetRequest, ConnectionRefused)
{
    const std::string url =
        "http://127.0.0.1:" + std::to_string(updtest::UnusedLoopbackPort()) + "/x";

    const HttpGetRequest request(url, "Morla-0.0.44", TestOptions());

    EXPECT_EQ(request.GetResult(), CURLE_COULDNT_CONNECT);
    EXPECT_TRUE(request.GetReply().empty());
    // No response head was received, so there is no status to report and 0 stands for that.
    EXPECT_EQ(request.GetHttpStatus(), 0);
}

TEST(HttpGetRequest, OnlyWebAddressesAreFetched)
{
    // libcurl can be built with support for all of these schemes, so the refusal has to come from
    // the request's own settings. A file URL that was let through could deliver local content as
    // the reply.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "dict://127.0.0.1/"}) {
        const HttpGetRequest request(url, "Morla-0.0.44", TestOptions());
        EXPECT_EQ(request.GetResult(), CURLE_UNSUPPORTED_PROTOCOL) << url;
        EXPECT_TRUE(request.GetReply().empty()) << url;
    }
}

TEST(HttpGetRequest, SilentServerIsCutOffByTheTimeLimit)
{
    // The handler accepts and reads the request but sends nothing. Connecting therefore succeeds,
    // and only the limit on the whole transfer can end the wait.
    LoopbackServer server([](int fd, LoopbackServer& s) {
        s.ReadRequest(fd);
        s.Wait(std::chrono::seconds(10)); // then gives up, so a missing limit cannot hang
    });

    const HttpGetRequest request(server.Url("/"), "Morla-0.0.44", TestOptions());

    EXPECT_EQ(request.GetResult(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(request.GetReply().empty());
    // One recorded request shows that the time ran out while waiting for the answer, not while
    // connecting.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(HttpGetRequest, TricklingServerIsCutOffByTheTimeLimit)
{
    const std::string body = "Latest Version: 9.9.9<br>";
    // The handler holds body by reference, so body is declared before server and destroyed after
    // it.
    LoopbackServer server([&body](int fd, LoopbackServer& s) {
        s.ReadRequest(fd);
        LoopbackServer::SendAll(fd, Head());
        // One character a second would take about 25 seconds for the 25 characters. A limit that
        // started anew with each received byte would not fire here; 1500 ms for the whole transfer
        // cuts it after about two. A failed send, once the client has hung up, ends the loop.
        for (char c : body) {
            if (!LoopbackServer::SendAll(fd, std::string(1, c)) || !s.Wait(std::chrono::seconds(1)))
                return;
        }
    });

    const HttpGetRequest request(server.Url("/"), "Morla-0.0.44", TestOptions());

    EXPECT_EQ(request.GetResult(), CURLE_OPERATION_TIMEDOUT);
    // What came before the cut is kept as received.
    EXPECT_FALSE(request.GetReply().empty());
    EXPECT_LT(request.GetReply().size(), body.size());
    // What is left must be an unchanged beginning of the body, such as "La".
    EXPECT_EQ(body.rfind(request.GetReply(), 0), 0u) << request.GetReply();
}

TEST(HttpGetRequest, RedirectIsNotFollowed)
{
    LoopbackServer server([](int fd, LoopbackServer& s) {
        const std::string head = s.ReadRequest(fd);
        // The space after the path makes the match exact. A client that followed the redirect
        // would land in the other branch and come back with a version instead of "moved".
        if (head.rfind("GET /moved ", 0) == 0)
            LoopbackServer::SendAll(
                fd, LoopbackServer::Response("302 Found", "moved", "Location: /target\r\n"));
        else
            LoopbackServer::SendAll(
                fd, LoopbackServer::Response("200 OK", "Latest Version: 9.9.9<br>"));
    });

    const HttpGetRequest request(server.Url("/moved"), "Morla-0.0.44", TestOptions());

    EXPECT_EQ(request.GetResult(), CURLE_OK);
    EXPECT_EQ(request.GetReply(), "moved");
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(HttpGetRequest, ReplySizeLimit)
{
    // A declared length over the limit can be refused from the header, giving
    // CURLE_FILESIZE_EXCEEDED. Without one, only the write callback can notice the excess, and its
    // refusal surfaces as CURLE_WRITE_ERROR. Exactly the limit must pass on both ways.
    const size_t limit = HttpGetRequest::kMaxReplyBytes;
    const struct {
        const char* name;
        size_t size;
        bool declareLength;
        CURLcode expected;
    } cases[] = {
        {"exactly the limit, declared", limit, true, CURLE_OK},
        {"exactly the limit, undeclared", limit, false, CURLE_OK},
        {"one byte over, declared", limit + 1, true, CURLE_FILESIZE_EXCEEDED},
        {"one byte over, undeclared", limit + 1, false, CURLE_WRITE_ERROR},
        {"many megabytes, undeclared", 8 * limit, false, CURLE_WRITE_ERROR},
    };
    for (const auto& c : cases) {
        const std::string body(c.size, 'x');
        LoopbackServer server([&](int fd, LoopbackServer& s) {
            s.ReadRequest(fd);
            const std::string length =
                c.declareLength ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : "";
            // The outcome of sending is ignored, since the client may hang up in the middle of an
            // oversized body.
            LoopbackServer::SendAll(fd, Head(length) + body);
        });

        HttpGetRequest::Options options = TestOptions();
        options.totalTimeoutMs = 10000; // only a stall would come near it
        const HttpGetRequest request(server.Url("/"), "Morla-0.0.44", options);

        EXPECT_EQ(request.GetResult(), c.expected) << c.name;
        // Holds for the refused replies too: what was collected before the refusal may not exceed
        // the limit.
        EXPECT_LE(request.GetReply().size(), limit) << c.name;
        if (c.expected == CURLE_OK) {
            EXPECT_EQ(request.GetReply().size(), c.size) << c.name;
        }
    }
}

TEST(HttpGetRequest, TwoArgumentConstructorUsesTheDefaultOptions)
{
    LoopbackServer server([](int fd, LoopbackServer& s) {
        s.ReadRequest(fd);
        s.Wait(std::chrono::seconds(10)); // then gives up, so a missing limit cannot hang
    });
    // DefaultOptions() hands out a reference to shared settings. They are copied first and put
    // back before the check, so that later tests see the original values. The request runs inside
    // the constructor, so the short limits are needed only until it returns.
    const HttpGetRequest::Options saved = HttpGetRequest::DefaultOptions();
    HttpGetRequest::DefaultOptions() = TestOptions();

    const HttpGetRequest request(server.Url("/"), "Morla-0.0.44");

    HttpGetRequest::DefaultOptions() = saved;
    EXPECT_EQ(request.GetResult(), CURLE_OPERATION_TIMEDOUT);
}

TEST(HttpGetRequestWriteCallback, AppendsUpToTheLimit)
{
    char data[] = "abcdef";
    // Without a string to append to nothing is consumed; libcurl takes a count that differs from
    // the one offered as a write error.
    EXPECT_EQ(HttpGetRequest::WriteCallback(data, 1, 6, nullptr), 0u);

    std::string reply;
    // The byte count is the product, 2 * 3 = 6, and that product is also what must be returned.
    EXPECT_EQ(HttpGetRequest::WriteCallback(data, 2, 3, &reply), 6u);
    EXPECT_EQ(reply, "abcdef");

    // A chunk that would carry the reply past the limit is refused whole.
    reply.assign(HttpGetRequest::kMaxReplyBytes - 3, 'x');
    EXPECT_EQ(HttpGetRequest::WriteCallback(data, 1, 4, &reply), 0u);
    EXPECT_EQ(reply.size(), HttpGetRequest::kMaxReplyBytes - 3);
    EXPECT_EQ(HttpGetRequest::WriteCallback(data, 1, 3, &reply), 3u);
    EXPECT_EQ(reply.size(), HttpGetRequest::kMaxReplyBytes);

    // size * count that would wrap around is refused, not multiplied.
    std::string empty;
    // SIZE_MAX / 2 + 1 is the smallest size that overflows when doubled.
    EXPECT_EQ(HttpGetRequest::WriteCallback(data, SIZE_MAX / 2 + 1, 2, &empty), 0u);
    EXPECT_TRUE(empty.empty());
}

} // namespace
