/*
 * Runs a real sample server on a thread of its own for the length of a test and talks to it over
 * HTTP on the loopback address. The constructor binds, loads the data and starts the thread; the
 * destructor stops and joins it. In between, the request helpers open a new client each and turn
 * replies into values or pages.
 */
#include "tests/tools/sample-server/RunningSampleServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Json.h"

namespace sampletest {
namespace {

httplib::Client client(const sample::SampleServer& server) {
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(20, 0);
    return c;
}

// A request that got no response gives an empty value, so the caller's checks fail rather than the
// program.
core::Value parseReply(const httplib::Result& result) {
    if (!result) return {};
    return core::json::parse(result->body);
}

}  // namespace

RunningSampleServer::RunningSampleServer() {
    std::string error;
    // Port 0 lets the system pick a free one, so servers can run side by side. On failure the test
    // is marked failed and no thread is started.
    if (!server_.bind("127.0.0.1", 0, &error) || !server_.loadData(sampleData(), &error)) {
        ADD_FAILURE() << error;
        return;
    }
    thread_ = std::thread([this] { server_.run(); });
}

RunningSampleServer::~RunningSampleServer() {
    server_.stop();
    // After a failed start there is no thread to join; a running one must be joined, since
    // destroying a joinable thread ends the program.
    if (thread_.joinable()) thread_.join();
}

std::filesystem::path RunningSampleServer::sampleData() {
    const char* resources = std::getenv("PARENTS_RESOURCES");
    return std::filesystem::path(resources ? resources : "resources") / "sample-data";
}

// A file that cannot be opened reads as an empty string.
std::string RunningSampleServer::readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

core::Value RunningSampleServer::call(const std::string& acttype, const Fields& fields) {
    httplib::Params params;
    // Params is a multimap, so a field given twice is sent twice.
    for (const auto& [key, value] : fields) params.emplace(key, value);
    params.emplace("acttype", acttype);
    return parseReply(client(server_).Post(std::string(sample::SampleServer::kApiPath), params));
}

core::Value RunningSampleServer::upload(const Fields& fields, const std::vector<FilePart>& files) {
    httplib::MultipartFormDataItems items;
    for (const auto& [key, value] : fields) items.push_back({key, value, "", ""});
    items.push_back({"acttype", "upfilelist", "", ""});
    for (const auto& file : files)
        items.push_back({file.field, file.bytes, file.fileName, "application/octet-stream"});
    return parseReply(client(server_).Post(std::string(sample::SampleServer::kApiPath), items));
}

// Sends the body untouched and adds no acttype, unlike the two calls above.
core::Value RunningSampleServer::postRaw(const std::string& body, const std::string& contentType) {
    return parseReply(
        client(server_).Post(std::string(sample::SampleServer::kApiPath), body, contentType.c_str()));
}

RunningSampleServer::Page RunningSampleServer::get(const std::string& path) {
    const auto result = client(server_).Get(path.c_str());
    if (!result) return {};
    return {result->status, result->get_header_value("Content-Type"), result->body};
}

// Keeps the order of the rows, so one comparison checks both the values and their sequence.
std::vector<std::string> texts(const core::Value& rows, const char* key) {
    std::vector<std::string> found;
    for (const auto& row : rows.items()) found.push_back(row[key].toString());
    return found;
}

}  // namespace sampletest
