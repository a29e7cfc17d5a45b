#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

namespace emberpath::testing {

// The real game under the driver, over pipes, so that it can be looked at or killed between two
// answers. `command` is a shell command that ends in the game's command line.
class DriverProcess {
public:
    explicit DriverProcess(const std::string& command) {
        int toGame[2], fromGame[2];
        EXPECT_EQ(pipe(toGame), 0);
        EXPECT_EQ(pipe(fromGame), 0);
        const std::string exec = "exec " + command;
        _pid = fork();
        if (_pid == 0) {
            dup2(toGame[0], STDIN_FILENO);
            dup2(fromGame[1], STDOUT_FILENO);
            for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]}) close(fd);
            execl("/bin/sh", "sh", "-c", exec.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toGame[0]);
        close(fromGame[1]);
        _in = fdopen(toGame[1], "w");
        _out = fdopen(fromGame[0], "r");
    }
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;
    ~DriverProcess() {
        if (_pid > 0) Kill();
        if (_in) fclose(_in);
        if (_out) fclose(_out);
    }

    pid_t pid() const { return _pid; }

    void Send(const std::string& request) {
        std::fputs((request + "\n").c_str(), _in);
        std::fflush(_in);
    }
    nlohmann::json Ask(const std::string& request) {
        Send(request);
        char* line = nullptr;
        std::size_t size = 0;
        const ssize_t read = getline(&line, &size, _out);
        std::string answer = read > 0 ? std::string(line, static_cast<std::size_t>(read)) : "";
        free(line);
        answers += answer;
        EXPECT_FALSE(answer.empty()) << "no answer to " << request;
        return answer.empty() ? nlohmann::json() : nlohmann::json::parse(answer);
    }
    // Closes the game's input, as a client that is done does, and waits for the game to end; the
    // exit status as waitpid gives it.
    int Finish() {
        std::fclose(_in);
        _in = nullptr;
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return status;
    }
    // The exit status as waitpid gives it.
    int Kill() {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return status;
    }

    std::string answers;  // everything the game answered

private:
    pid_t _pid = -1;
    FILE* _in = nullptr;
    FILE* _out = nullptr;
};

}  // namespace emberpath::testing
