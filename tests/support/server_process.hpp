#pragma once
// A server program (emberpath-serve, emberpath-collector) as a separate process on loopback
// sockets, and a port held by another listener, as their tests meet them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace emberpath::testing {

// The program started through the shell with `arguments` (redirections allowed), its first line
// of standard output read: the address it serves on, or nothing when it stopped first.
class ServerProcess {
public:
    ServerProcess(const std::string& binary, const std::string& arguments) {
        int fromServer[2];
        EXPECT_EQ(pipe(fromServer), 0);
        const std::string exec = "exec '" + binary + "' " + arguments;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fromServer[1], STDOUT_FILENO);
            close(fromServer[0]);
            close(fromServer[1]);
            execl("/bin/sh", "sh", "-c", exec.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fromServer[1]);
        out_ = fdopen(fromServer[0], "r");
        char line[256] = {};
        if (std::fgets(line, sizeof line, out_)) address = line;
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() {
        if (pid_ > 0) Stop(SIGKILL);
        std::fclose(out_);
    }

    // The port of the address it printed; -1 when it printed none.
    int Port() const {
        const auto colon = address.rfind(':');
        return colon == std::string::npos ? -1 : std::atoi(address.c_str() + colon + 1);
    }
    // The status as waitpid gives it.
    int Stop(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    std::string address;  // the line it printed, newline included

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

// A listening socket on a free loopback port, held for the test's length.
class HeldPort {
public:
    HeldPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(socket_, 1), 0);
        socklen_t size = sizeof address;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    ~HeldPort() { close(socket_); }

    int port = 0;

private:
    int socket_;
};

}  // namespace emberpath::testing
