#!/usr/bin/python3
"""A stand-in for CalDAV servers that behave otherwise than Radicale, in front of a real one.

Usage: dav_proxy.py PORT UPSTREAM_PORT MODE
  redirect-away   answers every request with a redirect to another host
  no-sync-report  forwards every request to the server at UPSTREAM_PORT, except sync reports,
                  which it refuses as servers without RFC 6578 do
"""
import http.client
import http.server
import sys

port, upstream, mode = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if mode == "redirect-away":
            self.answer(302, headers=[("Location", "http://elsewhere.invalid/caldav/")])
            return
        if self.command == "REPORT" and b"sync-collection" in body:
            self.answer(403, b"<error xmlns='DAV:'><supported-report/></error>")
            return
        connection = http.client.HTTPConnection("127.0.0.1", upstream)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "content-length")}
        connection.request(self.command, self.path, body=body, headers=headers)
        reply = connection.getresponse()
        data = reply.read()
        passed = [(k, v) for k, v in reply.getheaders() if k.lower() not in ("content-length", "connection", "transfer-encoding")]
        self.answer(reply.status, data, passed)

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_MKCALENDAR = do_OPTIONS = do_HEAD = handle_any


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
