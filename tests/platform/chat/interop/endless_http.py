#!/usr/bin/env python3
"""An HTTP server on a free loopback port that never stops sending, for the download limits.

Prints its port on the first line, then serves:
  /endless    200 with no length announced, and bytes without end
  /announced  200 announcing 10 GiB, and bytes without end
Each request's path and how many bytes went out before the client hung up go to stderr.
"""
import http.server
import socketserver
import sys

CHUNK = b"\0" * (1 << 20)


class Endless(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if self.path.startswith("/announced"):
            self.send_header("Content-Length", str(10 << 30))
        self.end_headers()
        sent = 0
        try:
            while sent < (64 << 30):
                self.wfile.write(CHUNK)
                sent += len(CHUNK)
        except OSError:
            pass
        print(f"{self.path} {sent}", file=sys.stderr, flush=True)

    def log_message(self, *_):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Endless)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
