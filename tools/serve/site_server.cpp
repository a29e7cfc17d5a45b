#include "tools/serve/site_server.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace emberpath::serve {

namespace fs = std::filesystem;

std::string_view MimeType(const fs::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    const std::string extension = file.extension().string();
    for (const auto& [known, type] : kTypes)
        if (extension == known) return type;
    // The fonts' licence and anything else without a known extension.
    return file.filename() == "LICENSE" ? "text/plain; charset=utf-8" : "application/octet-stream";
}

std::optional<fs::path> SiteFile(const fs::path& root, std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/' ||
        requestPath.find('\0') != std::string_view::npos)
        return std::nullopt;
    const fs::path asked(requestPath.substr(1));
    for (const fs::path& part : asked)
        if (part == "..") return std::nullopt;
    std::error_code error;
    fs::path file = root / asked.lexically_normal();
    if (fs::is_directory(file, error)) file /= "index.html";
    const fs::path real = fs::canonical(file, error);
    if (error || !fs::is_regular_file(real, error)) return std::nullopt;
    // Inside the root through every symlink: the root is a prefix of the real path, part by part.
    auto part = real.begin();
    for (const fs::path& rootPart : root)
        if (part == real.end() || *part++ != rootPart) return std::nullopt;
    return real;
}

// FNV-1a over the bytes, quoted as an entity tag: the same file gives the same tag in every run.
std::string ContentTag(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return text;
}

SiteServer::SiteServer(const fs::path& folder) : server_(std::make_unique<httplib::Server>()) {
    std::error_code error;
    root_ = fs::canonical(folder, error);
    if (error || !fs::is_directory(root_))
        throw std::runtime_error("no folder to serve at " + folder.string());
    // SO_REUSEADDR alone: httplib's default SO_REUSEPORT would let a second server share a port
    // that is taken instead of falling back to a free one.
    server_->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const std::optional<fs::path> file = SiteFile(root_, request.path);
        if (!file) {
            response.status = 404;
            response.set_content("not found\n", "text/plain; charset=utf-8");
            return;
        }
        std::ifstream in(*file, std::ios::binary);
        if (!in) {
            response.status = 403;  // there, but not readable by the server
            return;
        }
        std::string body{std::istreambuf_iterator<char>(in), {}};
        // The browser must ask for the service worker at every check, or it would miss new builds.
        if (file->filename() == "sw.js") response.set_header("Cache-Control", "no-cache");
        // A tag of the content, as static hosts give one: a browser (or the service worker, which
        // fills its cache after the page has fetched the same files) asking again with it gets a
        // bodiless 304 when the file is unchanged.
        const std::string tag = ContentTag(body);
        response.set_header("ETag", tag);
        if (request.get_header_value("If-None-Match") == tag) {
            response.status = 304;
            return;
        }
        response.set_content(std::move(body), std::string(MimeType(*file)));
    });
}

SiteServer::~SiteServer() = default;

int SiteServer::Bind(int port) {
    if (port != 0 && server_->bind_to_port("127.0.0.1", port)) return port;
    const int any = server_->bind_to_any_port("127.0.0.1");
    if (any < 0) throw std::runtime_error("cannot listen on 127.0.0.1");
    return any;
}

void SiteServer::Run() { server_->listen_after_bind(); }

void SiteServer::Stop() { server_->stop(); }

}  // namespace emberpath::serve
