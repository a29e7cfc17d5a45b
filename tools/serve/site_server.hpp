#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace emberpath::serve {

// The Content-Type a static host must give a file of the site, by its extension.
std::string_view MimeType(const std::filesystem::path& file);

// The entity tag a file's content is served with (quoted, the same for the same bytes in every run).
std::string ContentTag(std::string_view bytes);

// The file of `root` a request path names: a folder's index.html, nothing for a path with a ".."
// segment, a folder without index.html, a missing file, or a file whose real place (through
// symlinks) is outside `root`. `root` must be canonical.
std::optional<std::filesystem::path> SiteFile(const std::filesystem::path& root,
                                              std::string_view requestPath);

// Serves a folder as a static site on 127.0.0.1: GET and HEAD only, no listing of folders.
class SiteServer {
public:
    explicit SiteServer(const std::filesystem::path& folder);  // throws when it is no folder
    ~SiteServer();

    // Binds `port`, or any free port when that one is taken or is 0; the port bound. Throws when
    // none can be.
    int Bind(int port);
    // Answers until Stop (from any thread).
    void Run();
    void Stop();

private:
    std::filesystem::path root_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace emberpath::serve
