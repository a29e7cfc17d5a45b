#pragma once
// A store file as another process sees it, and the kill that crash tests end a process with.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

namespace ember::testing {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

inline Connection Connect(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    return {db, &sqlite3_close};
}

inline void Exec(sqlite3* db, const std::string& sql) {
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db);
}

// The first column of the first row `sql` gives, as text; "<no row>" when it gives none.
inline std::string FirstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text = "<no row>";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return text;
}

// Waits for `child`; succeeds only when SIGKILL ended it.
inline ::testing::AssertionResult EndedBySigkill(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ::testing::AssertionSuccess();
    if (WIFEXITED(status))
        return ::testing::AssertionFailure() << "the child exited with status " << WEXITSTATUS(status);
    return ::testing::AssertionFailure() << "the child ended with wait status " << status;
}

}  // namespace ember::testing
