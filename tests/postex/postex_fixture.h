/*
 * Shared scaffolding for tests that run the built postex program and, when needed, a Python SMTP
 * test server as child processes. SetUpTestSuite makes one temporary folder per suite with a
 * self-signed certificate and key, which TearDownTestSuite removes. SetUp makes a fresh folder for
 * each test, with a data subfolder used as postex's working directory and a received subfolder
 * that the server writes into. A test calls startServer before writeConfig, because "{port}" in
 * the settings is replaced with the port the server reported. runPostex captures postex's output
 * in files and returns its exit status and text.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/postex/child_process.h"

namespace planora::testing {

// SetUp skips every test when this interpreter is absent, including tests that never start a
// server.
inline constexpr const char* kPython = "/usr/bin/python3";

// A data folder for postex (station code 3), a throwaway certificate made with openssl for the
// suite, and the SMTP test server of smtp_server.py.
class PostexTest : public ::testing::Test {
  protected:
    // Outcome of one postex run; status stays -1 when wait gives no exit status.
    struct Run {
        int status = -1;
        std::string out;
        std::string err;
    };

    static void SetUpTestSuite() {
        // mkdtemp replaces the trailing XXXXXX in place, so after the call pattern holds the name
        // of the folder it created.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "planora-postex-cert-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        certFolder_ = pattern;
        cert_ = certFolder_ / "cert.pem";
        key_ = certFolder_ / "key.pem";
        Child openssl({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                       "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key_.string(), "-out",
                       cert_.string(), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1"},
                      certFolder_, environmentWith({}), certFolder_ / "openssl.out",
                      certFolder_ / "openssl.err");
        ASSERT_TRUE(openssl.started()) << "openssl is missing";
        ASSERT_EQ(openssl.wait(), 0) << fileText(certFolder_ / "openssl.err");
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(certFolder_, ignored);
    }

    void SetUp() override {
        if (!std::filesystem::exists(kPython)) {
            GTEST_SKIP() << kPython << " is missing: the SMTP test server needs it";
        }
        // Each test gets its own folder, so the data, received mail, port file and captured output
        // of one test never mix with another's.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "planora-postex-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        data_ = folder_ / "dati";
        received_ = folder_ / "ricevuto";
        std::filesystem::create_directories(data_);
        std::filesystem::create_directories(received_);
    }
    void TearDown() override {
        // The server's Child is destroyed before the folder is removed, because the server writes
        // its port, logs and received mail there.
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Extra options go after the fixed ones. port_ is read only once the server has written the
    // port file, and it keeps that file's text unchanged.
    void startServer(std::vector<std::string> options) {
        std::vector<std::string> argv = {
            kPython,       PLANORA_SOURCE_DIR "/tests/postex/smtp_server.py",
            "--port-file", (folder_ / "port").string(),
            "--out",       received_.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        server_ = std::make_unique<Child>(argv, folder_, environmentWith({}),
                                          folder_ / "server.out", folder_ / "server.err");
        ASSERT_TRUE(server_->started());
        ASSERT_TRUE(waitForFile(folder_ / "port")) << fileText(folder_ / "server.err");
        port_ = fileText(folder_ / "port");
    }
    // Waits for the server to end after its client left; false when it failed or hung.
    bool serverEnded() {
        const auto status = server_->wait(std::chrono::seconds(30));
        EXPECT_EQ(status, 0) << fileText(folder_ / "server.err");
        return status == 0;
    }
    // After the Child is destroyed, port_ still names the port the server had; the no-server tests
    // rely on this to connect to a port where nothing answers.
    bool stopServer() {
        server_.reset();
        return true;
    }

    // postex.conf with "{port}" standing for the server's port.
    void writeConfig(std::string text) {
        const std::string mark = "{port}";
        // Each pass searches again from the start. For example, "port = {port}" with port_ "40123"
        // becomes "port = 40123". Before startServer, port_ is empty and the mark is simply
        // removed.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), port_);
        }
        writeText(data_ / "postex.conf", text);
        // It may hold a password, which postex refuses in a file that others can read.
        std::filesystem::permissions(
            data_ / "postex.conf",
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }

    // Matches the server label postex puts in its messages, so tests can build the expected text
    // from it.
    std::string server() const { return "127.0.0.1:" + port_; }
    std::string received(const std::string& name) const { return fileText(received_ / name); }

    // postex run in the data folder, without a display, with PATH as given.
    Run runPostex(std::vector<std::string> args = {}, std::optional<std::string> path = {}) {
        std::vector<std::string> argv = {PLANORA_BUILD_DIR "/app/postex"};
        argv.insert(argv.end(), args.begin(), args.end());
        // PCLocal = 3 sets the station, which is why tests name their hand-off files e-mail3.txt.
        // PATH is replaced only when one is given, so a test can put a fake desktop mail program
        // first or leave none at all.
        std::map<std::string, std::optional<std::string>> env = {
            {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"PCLocal", "3"}};
        if (path) {
            env["PATH"] = *path;
        }
        // The working directory is the data folder, while stdout and stderr are captured in the
        // test folder so they stay out of postex's data.
        Child postex(argv, data_, environmentWith(env), folder_ / "postex.out",
                     folder_ / "postex.err");
        EXPECT_TRUE(postex.started());
        Run run;
        run.status = postex.wait().value_or(-1);
        run.out = fileText(folder_ / "postex.out");
        run.err = fileText(folder_ / "postex.err");
        return run;
    }

    std::filesystem::path folder_;
    std::filesystem::path data_;
    std::filesystem::path received_;
    std::string port_;
    std::unique_ptr<Child> server_;

    // Shared by every test of a suite; they are set once in SetUpTestSuite and passed to the
    // server and to postex's ca_file.
    static inline std::filesystem::path certFolder_;
    static inline std::filesystem::path cert_;
    static inline std::filesystem::path key_;
};

}  // namespace planora::testing
