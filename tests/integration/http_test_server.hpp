#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "integration/server_process.hpp"
#include "integration/server_script.hpp"

namespace vellicord::testing {

// One request as the loopback HTTP server saw it.
struct RecordedRequest {
    std::string requestLine;
    std::string userAgent;
    std::string credentials;  // "user:password" of basic authentication, "" without
};

// Runs servers/http_server.py on a free loopback port for one test, with an
// application object so the event loop can run while pages load.
class HttpServerTest : public ::testing::Test {
  protected:
    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "p&ss#w:rd";

    HttpServerTest() : port_(ServerProcess::FreePort()) {
        char pattern[] = "/tmp/vellicord-http-XXXXXX";
        folder_ = mkdtemp(pattern);
        record_ = folder_ + "/requests.tsv";
        // A proxy from the environment must not carry loopback requests away.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    }
    ~HttpServerTest() override {
        server_.reset();
        std::filesystem::remove_all(folder_);
    }

    void SetUp() override {
        const std::string python = "/usr/bin/python3";
        if (access(python.c_str(), X_OK) != 0 && !UnderCi())
            GTEST_SKIP() << python << " is missing (Debian package python3)";
        std::vector<std::string> command = {python,       ServerScript("http_server.py"),
                                            "--port",     std::to_string(port_),
                                            "--record",   record_,
                                            "--user",     kUser,
                                            "--password", kPassword,
                                            "--version",  "1.5"};
        for (const std::string& option : ServerOptions())
            command.push_back(option);
        server_ = std::make_unique<ServerProcess>(command);
        ASSERT_TRUE(ServerProcess::WaitForPort(port_)) << "the HTTP server did not start";
    }

    // What a test adds to the server's command line.
    virtual std::vector<std::string> ServerOptions() const { return {}; }
    // A folder of the test's own, removed after it.
    const std::string& Folder() const { return folder_; }

    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Base(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Port() const { return port_; }

    std::vector<RecordedRequest> Requests() const {
        std::vector<RecordedRequest> requests;
        std::ifstream record(record_);
        std::string line;
        while (std::getline(record, line)) {
            std::istringstream fields(line);
            RecordedRequest request;
            std::getline(fields, request.requestLine, '\t');
            std::getline(fields, request.userAgent, '\t');
            std::getline(fields, request.credentials, '\t');
            requests.push_back(request);
        }
        return requests;
    }

    static bool UnderCi() {
        const char* ci = std::getenv("CI");
        return ci != nullptr && std::string(ci) == "true";
    }

  private:
    int argc_ = 1;
    char name_[16] = "http_test";
    char* argv_[1] = {name_};
    QCoreApplication application_{argc_, argv_};
    int port_;
    std::string folder_;
    std::string record_;
    std::unique_ptr<ServerProcess> server_;
};

}  // namespace vellicord::testing
