// Without --dir, p3pcheck uses the data files of the registered browser driver.

#include "tests/platform/registry/RegistryFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Process.h"

#include <filesystem>
#include <regex>

namespace {

// Builds a ruleset of one rule whose pattern is a bare POLICY element, which fires for the policy
// served here. The behavior word therefore tells which pref.xml the program read.
std::string Rules(const char* behavior) {
    return std::string("<RULESET xmlns:a='http://www.w3.org/TR/APPEL'><a:RULE behavior='") +
           behavior + "'><POLICY/></a:RULE></RULESET>";
}

class P3PCheckInstalled : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        m_server.Routes().Get(
            "/page", [this](const httplib::Request&, httplib::Response& response) {
                response.set_header("Opt", "\"http://www.w3.org/2000/P3Pv1\";ns=11");
                // The handler builds this URL when a request arrives, so it runs after Start.
                response.set_header("11-Policy", m_server.URL("/policy.xml"));
                response.set_content("<html></html>", "text/html");
            });
        m_server.Routes().Get("/policy.xml",
                              [](const httplib::Request&, httplib::Response& response) {
                                  response.set_content("<POLICY><STATEMENT/></POLICY>", "text/xml");
                              });
        m_server.Start();
        // The program's own directory holds rules of its own, to tell it from the driver's.
        std::filesystem::copy_file(P3PCHECK_PATH, m_program.File("p3pcheck"));
        // Each directory gets a different word, so the reported behavior names the directory used:
        // "reject" for the program's own, "accept" for the driver's, "warn" for the one given with
        // --dir.
        WriteTextFile(m_program.File("pref.xml"), Rules("reject"));
        WriteTextFile(m_installed.File("pref.xml"), Rules("accept"));
        WriteTextFile(m_given.File("pref.xml"), Rules("warn"));
    }

    void RegisterDriver(const std::string& server) {
        HKEY key = CreateKey(HKEY_CLASSES_ROOT,
                             "CLSID\\{F2F9786A-C9DC-11D3-85D0-00004CCDD200}\\InprocServer32");
        ASSERT_EQ(SetString(key, nullptr, server), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Returns the word in the JSON behavior field. When there is none, as with a null behavior, it
    // returns the whole output, so that the failed comparison shows what was printed.
    std::string Behavior(std::vector<std::string> arguments) {
        arguments.push_back("--json");
        arguments.push_back(m_server.URL("/page"));
        ProgramRun run = RunProgram(m_program.File("p3pcheck"), arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::smatch behavior;
        return std::regex_search(run.out, behavior, std::regex("\"behavior\":\"([a-z]*)\""))
                   ? behavior[1].str()
                   : run.out;
    }

    HttpServer m_server;
    TempDir m_program;
    TempDir m_installed;
    TempDir m_given;
};

// The steps climb the precedence: no registration, then a registered driver, then --dir over that
// same driver. Sentrane.dll is never created, so its registered path alone leads to the directory.
TEST_F(P3PCheckInstalled, DataDirectoryByPrecedence) {
    EXPECT_EQ(Behavior({}), "reject");
    RegisterDriver(m_installed.File("Sentrane.dll"));
    EXPECT_EQ(Behavior({}), "accept");
    // The driver's directory is also where the cache is saved, not only where the rules are read.
    EXPECT_TRUE(std::filesystem::exists(m_installed.File("cache/cache.xml")));
    EXPECT_EQ(Behavior({"--dir", m_given.Path()}), "warn");
}

} // namespace
