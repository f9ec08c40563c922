#!/usr/bin/python3
"""A loopback HTTP server standing in for the dynamic-DNS services and the
version page, for the integration tests.

Every request is appended to the record file as one line:
    request line <TAB> User-Agent <TAB> basic-auth "user:password" (or "")

Paths (any prefix before the endpoint is allowed, so a test can point a
service's base URL at one of the controls below):
    .../vellicord/version.htm     HTML page whose body is the version text
                                  (from a /version/<text> prefix, else --version)
    .../api/autodns.cfm?id&pw&ip  DtDNS-style update: checks pw
    .../nic/update?hostname&myip  DynDNS-style update: checks basic auth
    .../big/<n>                   text/plain body of n bytes
    .../status/<code>             that status with an empty body
Controls, as the first path segments:
    /slow/<ms>/...                answer after a delay
    /silent/...                   never answer
    /missing/...                  the 404 page
    /answer/<code>/<text>/...     that status with <text> as a text/plain body
With --tls CERT KEY it speaks HTTPS only; a client that fails the handshake
is never read from, so it leaves no record.
"""

import argparse
import base64
import binascii
import ssl
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    record_lock = threading.Lock()

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.record()
        url = urllib.parse.urlsplit(self.path)
        segments = url.path.split("/")[1:]
        if segments[:1] == ["silent"]:
            time.sleep(3600)
            return
        if segments[:1] == ["missing"]:
            self.not_found()
            return
        if segments[:1] == ["answer"] and len(segments) > 2:
            self.reply(int(segments[1]), "text/plain", urllib.parse.unquote(segments[2]))
            return
        if segments[:1] == ["slow"] and len(segments) > 1:
            time.sleep(int(segments[1]) / 1000)
            segments = segments[2:]
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        path = "/" + "/".join(segments)
        if path.endswith("/vellicord/version.htm"):
            self.version_page(segments)
        elif path.endswith("/api/autodns.cfm"):
            self.dtdns(query)
        elif path.endswith("/nic/update"):
            self.dyndns(query)
        elif len(segments) >= 2 and segments[-2] == "big":
            self.reply(200, "text/plain", "a" * int(segments[-1]))
        elif len(segments) >= 2 and segments[-2] == "status":
            self.reply(int(segments[-1]), "text/plain", "")
        else:
            self.not_found()

    def not_found(self):
        self.reply(404, "text/html",
                   "<html><body><h1>Not Found</h1><p>No such page.</p></body></html>")

    def record(self):
        fields = [self.requestline, self.headers.get("User-Agent", ""), self.credentials()]
        with self.record_lock, open(self.server.record, "a", encoding="utf-8") as record:
            record.write("\t".join(fields) + "\n")

    def credentials(self):
        authorization = self.headers.get("Authorization", "")
        if not authorization.startswith("Basic "):
            return ""
        try:
            return base64.b64decode(authorization[6:], validate=True).decode("utf-8")
        except (binascii.Error, UnicodeDecodeError):
            return "<undecodable>"

    def version_page(self, segments):
        text = self.server.version
        if "version" in segments:
            text = urllib.parse.unquote(segments[segments.index("version") + 1])
        self.reply(200, "text/html; charset=utf-8",
                   "<html><head><title>Vellicord version</title></head>\n"
                   f"<body>\n{text}\n</body></html>\n")

    def dtdns(self, query):
        host = query.get("id", [""])[0]
        if query.get("pw", [""])[0] != self.server.password:
            self.reply(200, "text/plain", f"Invalid password for {host}.")
            return
        self.reply(200, "text/plain", f"Host {host} now points to {query.get('ip', [''])[0]}.")

    def dyndns(self, query):
        if self.credentials() != f"{self.server.user}:{self.server.password}":
            self.reply(401, "text/plain", "badauth",
                       {"WWW-Authenticate": 'Basic realm="DynDNS API Access"'})
            return
        self.reply(200, "text/plain", f"good {query.get('myip', [''])[0]}\n")

    def reply(self, status, content_type, body, headers=None):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client stopped reading, as it may past its size limit


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--user", default="alice")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--version", default="1.5")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*args.tls)
        # The handshake happens in accept(); one that fails drops that client.
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    server.record = args.record
    server.user = args.user
    server.password = args.password
    server.version = args.version
    server.serve_forever()


if __name__ == "__main__":
    main()
