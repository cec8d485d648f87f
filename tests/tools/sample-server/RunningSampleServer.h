#pragma once

#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Value.h"
#include "tools/sample-server/SampleServer.h"

namespace sampletest {

// A sample server on a free loopback port, serving the shipped sample data, for one test.
class RunningSampleServer {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct FilePart {
        std::string field, fileName, bytes;
    };
    struct Page {
        int status = 0;
        std::string contentType, body;
    };

    RunningSampleServer();
    ~RunningSampleServer();

    // Posts the form with "acttype" last, as the app does; the parsed reply (null if none).
    core::Value call(const std::string& acttype, const Fields& fields = {});
    core::Value upload(const Fields& fields, const std::vector<FilePart>& files);
    // A raw POST to the endpoint, for bodies the app would never send.
    core::Value postRaw(const std::string& body, const std::string& contentType);
    Page get(const std::string& path);

    sample::SampleServer& server() { return server_; }
    static std::filesystem::path sampleData();
    static std::string readFile(const std::filesystem::path& file);

  private:
    sample::SampleServer server_;
    std::thread thread_;
};

// The member `key` of each row, as text.
std::vector<std::string> texts(const core::Value& rows, const char* key);

// A user of the sample data, as documented in the server's README.
inline constexpr const char* kJoinedParent = "13800000001";
inline constexpr const char* kJoinedParentPassword = "parent01";
inline constexpr const char* kJoinedParentId = "1001";
inline constexpr const char* kUnjoinedParentId = "1002";

}  // namespace sampletest
