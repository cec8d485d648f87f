// Raw bytes as a client would send them to the sample server's endpoint: the HTTP library parses
// the request and the server's own reader takes its form, URL-encoded or multipart.
#include <httplib.h>

#include <algorithm>
#include <cstring>

#include "fuzz/support/FuzzTarget.h"
#include "tools/sample-server/HttpRequestReader.h"
#include "tools/sample-server/SampleServer.h"

namespace {

// One request's bytes in, the answer thrown away.
class InputStream : public httplib::Stream {
  public:
    // The view doesn't own its bytes, so they must outlive the stream; feed() keeps both within
    // one call.
    explicit InputStream(std::string_view bytes) : bytes_(bytes) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    // Hands over at most what is left and drops it from the front: with 10 bytes left, a read of 4
    // returns 4 and leaves 6. Once empty it returns 0, which the library takes as the end of the
    // connection, so a truncated request ends instead of waiting.
    ssize_t read(char* ptr, std::size_t size) override {
        const std::size_t n = std::min(size, bytes_.size());
        std::memcpy(ptr, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return static_cast<ssize_t>(n);
    }
    // Claims the full size as written, so the library finishes its answer instead of retrying or
    // giving up.
    ssize_t write(const char*, std::size_t size) override { return static_cast<ssize_t>(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 50000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8080;
    }
    socket_t socket() const override { return 0; }

  private:
    std::string_view bytes_;
};

class ReaderServer : public httplib::Server {
  public:
    ReaderServer() {
        // 1 << 20 is 1,048,576 bytes, the longest body the library accepts.
        set_payload_max_length(std::size_t{1} << 20);
        // Taking a ContentReader leaves the body unread until the handler runs, so readRequest
        // pulls it from the stream itself.
        Post(std::string(sample::SampleServer::kApiPath),
             [](const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& reader) {
                 sample::IncomingRequest incoming;
                 if (!sample::readRequest(request, reader, &incoming)) return;
                 if (incoming.form.isValidUtf8())
                     response.set_content(incoming.form.get("acttype"), "text/plain");
                 // Checked even when the form is not valid UTF-8.
                 for (const auto& key : incoming.form.keys()) {
                     if (!incoming.form.contains(key)) fuzz::fail("a listed key is missing");
                 }
             });
    }

    // Calls the library's protected process_request directly, hence the subclass; no port is
    // opened. One call handles one request, and bytes after it are ignored.
    void feed(std::string_view bytes) {
        InputStream stream(bytes);
        bool closed = false;
        process_request(stream, true, closed, [](httplib::Request&) {});
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the route is registered once, not for every input.
    static ReaderServer server;
    server.feed(fuzz::bytes(data, size));
    return 0;
}
