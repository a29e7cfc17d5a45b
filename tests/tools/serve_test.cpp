// emberpath-serve as a browser meets it: the real program on real loopback sockets, serving a
// small site, with the MIME types static hosts must give, a free port when its own is taken, and
// nothing outside its folder however the path is written.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/server_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/serve/site_server.hpp"

namespace {

namespace fs = std::filesystem;

// The server as a separate process, its first line of standard output read.
class ServeProcess : public emberpath::testing::ServerProcess {
public:
    // The arguments are one piece of command-line text, not a list: callers put paths in single
    // quotes, and one adds a redirection of the error output.
    explicit ServeProcess(const std::string& arguments)
        : ServerProcess(EMBERPATH_SERVE_BINARY, arguments) {}
};

using emberpath::testing::HeldPort;

// What the server answers to a request line sent as it is, with no client tidying the path.
std::string RawAnswer(int port, const std::string& path) {
    // An HTTP client may resolve ".." before sending, which would hide the very paths under test,
    // so the request is written to a plain socket. The answer comes back whole, status line and
    // headers included, and is empty when nobody listens on the port.
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // "Connection: close" makes the server hang up after its answer. The loop below reads
        // until then, and on a connection kept alive it would wait for the server's timeout.
        const std::string request =
            "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        EXPECT_EQ(send(client, request.data(), request.size(), 0),
                  static_cast<ssize_t>(request.size()));
        char buffer[4096];
        // A read may bring any part of the answer, so exactly the bytes received are appended; 0
        // for a closed connection and -1 for an error both end the loop.
        for (ssize_t got; (got = recv(client, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(got));
    }
    close(client);
    return answer;
}

class ServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = ember::testing::MakeTempFolder("serve");
        site_ = root_ / "site";
        fs::create_directories(site_ / "assets" / "sounds");
        // A folder without an index page, to see that it is not answered with a listing.
        fs::create_directories(site_ / "empty");
        for (const char* file :
             {"index.html", "emberpath.js", "emberpath.wasm", "sw.js", "manifest.webmanifest",
              "assets/sounds/click.ogg", "icon.png", "DejaVuSans.ttf", "data.json"})
            std::ofstream(site_ / file) << "content of " << file;
        // Lies next to the site, not in it. The two links below lead to it from inside, one
        // directly and one through its folder, so checking the written path alone would not be
        // enough to keep it back.
        std::ofstream(root_ / "secret.txt") << "outside";
        fs::create_symlink(root_ / "secret.txt", site_ / "linked.txt");
        fs::create_directory_symlink(root_, site_ / "linked");
    }
    // remove_all deletes the links themselves and doesn't follow them, so the link back to the
    // root causes no loop.
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_, site_;
};

TEST_F(ServeTest, EachFileGoesWithTheTypeAStaticHostMustGiveIt) {
    // Port 0 lets the system choose a free port; the test learns it from the address line the
    // server prints.
    ServeProcess server("'" + site_.string() + "' --port 0");
    ASSERT_GT(server.Port(), 0) << server.address;
    EXPECT_EQ(server.address, "http://127.0.0.1:" + std::to_string(server.Port()) + "/\n");
    httplib::Client client("127.0.0.1", server.Port());
    struct Case {
        const char* path;
        const char* type;
    };
    for (const Case& c : {Case{"/", "text/html"},
                          {"/index.html", "text/html"},
                          {"/emberpath.js", "text/javascript"},
                          {"/emberpath.wasm", "application/wasm"},
                          {"/manifest.webmanifest", "application/manifest+json"},
                          {"/assets/sounds/click.ogg", "audio/ogg"},
                          {"/icon.png", "image/png"},
                          {"/DejaVuSans.ttf", "font/ttf"},
                          {"/data.json", "application/json"}}) {
        SCOPED_TRACE(c.path);
        const auto answer = client.Get(c.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // Only the beginning is compared, because a type may be followed by a parameter such as a
        // charset.
        EXPECT_EQ(answer->get_header_value("Content-Type").substr(0, std::string(c.type).size()),
                  c.type);
        EXPECT_NE(answer->body.find("content of"), std::string::npos);
        // The service worker script below is the exception: "no-cache" makes the browser ask again
        // before using its stored copy, so a new worker is noticed.
        EXPECT_FALSE(answer->has_header("Cache-Control"));
    }
    const auto worker = client.Get("/sw.js");
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->get_header_value("Content-Type").substr(0, 15), "text/javascript");
    EXPECT_EQ(worker->get_header_value("Cache-Control"), "no-cache");
}

// Each file is tagged by its content, as static hosts tag theirs: asked again with its tag (as the
// service worker asks for what the page has just fetched), an unchanged file is a bodiless 304; a
// changed one comes whole, with a new tag.
TEST_F(ServeTest, AFileAskedAgainWithItsTagIsNotSentTwice) {
    ServeProcess server("'" + site_.string() + "' --port 0");
    httplib::Client client("127.0.0.1", server.Port());
    const auto first = client.Get("/emberpath.wasm");
    ASSERT_TRUE(first);
    const std::string tag = first->get_header_value("ETag");
    // Computing the tag from the received body shows that it rests on the content alone, not on
    // the file's time or path.
    EXPECT_EQ(tag, emberpath::serve::ContentTag(first->body));
    EXPECT_EQ(tag.front(), '"');
    const auto again = client.Get("/emberpath.wasm", {{"If-None-Match", tag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    // Written while the server runs. The unnamed stream closes at the end of the statement, so the
    // new content is on disk before the next request, which still sends the old tag.
    std::ofstream(site_ / "emberpath.wasm", std::ios::binary) << "a new build";
    const auto changed = client.Get("/emberpath.wasm", {{"If-None-Match", tag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "a new build");
    EXPECT_NE(changed->get_header_value("ETag"), tag);
}

TEST_F(ServeTest, NothingOutsideTheFolderNoListingAndAMissingFileIsNotFound) {
    ServeProcess server("'" + site_.string() + "' --port 0");
    ASSERT_GT(server.Port(), 0);
    // The paths try "..", the same with its dots or slash percent-encoded (%2e and %2f), both
    // links, folders without an index and a file that doesn't exist.
    for (const char* path : {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt",
                             "/..%2fsecret.txt", "/linked.txt", "/linked/secret.txt", "/empty/",
                             "/empty", "/missing.js", "/assets/sounds/"}) {
        SCOPED_TRACE(path);
        const std::string answer = RawAnswer(server.Port(), path);
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 404") << answer;
        EXPECT_EQ(answer.find("outside"), std::string::npos);
        // The name of the sound file would appear in a listing of /assets/sounds/.
        EXPECT_EQ(answer.find("click.ogg"), std::string::npos);
    }
    // The same helper gets an existing file, so the 404s above don't come from a server that
    // refuses everything.
    EXPECT_EQ(RawAnswer(server.Port(), "/assets/sounds/click.ogg").substr(0, 12), "HTTP/1.1 200");
}

TEST_F(ServeTest, ATakenPortFallsBackToAFreeOneEvenWhenAnotherServerHoldsIt) {
    // Holds its port for as long as it lives, so it must stay in scope while the first server
    // starts.
    const HeldPort held;
    ServeProcess first("'" + site_.string() + "' --port " + std::to_string(held.port));
    ASSERT_GT(first.Port(), 0) << first.address;
    EXPECT_NE(first.Port(), held.port);
    // A second server asking for the first one's port: sharing it would split the browser's
    // requests between two sites.
    ServeProcess second("'" + site_.string() + "' --port " + std::to_string(first.Port()));
    ASSERT_GT(second.Port(), 0) << second.address;
    EXPECT_NE(second.Port(), first.Port());
    // The printed address isn't enough: the second server must also answer on the port it fell
    // back to.
    EXPECT_EQ(RawAnswer(second.Port(), "/index.html").substr(0, 12), "HTTP/1.1 200");
}

TEST_F(ServeTest, InterruptOrTerminateStopsItCleanly) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ServeProcess server("'" + site_.string() + "' --port 0");
        ASSERT_GT(server.Port(), 0);
        const int status = server.Stop(signal);
        // A process killed by the signal itself would fail WIFEXITED, so the program has to catch
        // the signal and return 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // RawAnswer gives an empty text when it can't connect, which shows that the port was let
        // go.
        EXPECT_EQ(RawAnswer(server.Port(), "/index.html"), "");
    }
}

TEST_F(ServeTest, NoFolderOrABadPortIsRefused) {
    // A folder that doesn't exist, a port above 65535, a port that isn't a number, and no
    // arguments at all.
    for (const std::string& arguments :
         {"'" + (root_ / "nowhere").string() + "'", "'" + site_.string() + "' --port 70000",
          "'" + site_.string() + "' --port http", std::string("")}) {
        SCOPED_TRACE(arguments);
        ServeProcess server(arguments + " 2>/dev/null");
        EXPECT_EQ(server.address, "");
        // Signal 0 delivers nothing, so the status is that of the program ending by itself.
        const int status = server.Stop(0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    }
}

TEST(SiteFile, APathNamesAFileOfTheFolderOnlyFolderIndexesIncluded) {
    const fs::path root = ember::testing::MakeTempFolder("site-file");
    fs::create_directories(root / "game");
    std::ofstream(root / "game" / "index.html") << "page";
    // The temporary folder may itself be reached through a link, so the root is resolved first;
    // the expected paths are built on the same resolved root.
    const fs::path canonical = fs::canonical(root);
    EXPECT_EQ(emberpath::serve::SiteFile(canonical, "/game/"), canonical / "game" / "index.html");
    EXPECT_EQ(emberpath::serve::SiteFile(canonical, "/game"), canonical / "game" / "index.html");
    EXPECT_EQ(emberpath::serve::SiteFile(canonical, "/game/./index.html"),
              canonical / "game" / "index.html");
    // Two paths lack the leading slash, "/" finds no index page in this root, and one has a
    // backslash. The ".." is refused even though it would end inside the folder, while the "."
    // above is accepted.
    for (const char* refused : {"", "game/index.html", "/", "/game/../game/index.html", "/a\\b"})
        EXPECT_FALSE(emberpath::serve::SiteFile(canonical, refused)) << refused;
    fs::remove_all(root);
}

}  // namespace
