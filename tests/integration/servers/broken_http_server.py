#!/usr/bin/python3
"""A loopback web server that misbehaves, for the fault tests.

Usage: broken_http_server.py PORT RECORD

The first path segment says how it answers any GET (what follows it, such as
/nic/update?... or /vellicord/version.htm, is ignored):
    /flood/<n>     text/plain, Content-Length n, n bytes of "a"
    /endless       text/plain, no length, "a" for as long as the client reads
    /gzip/<n>      text/plain, gzip-encoded: n bytes of "a" unpacked
    /trickle       text/plain, headers, then one byte every 200 ms, forever
    /slow/<ms>     "good 10.0.0.2" after a delay
    /silent        reads the request, never answers
    /close         reads the request, closes without a word
    /binary        application/octet-stream, 64 KiB of every byte value
    /badutf8       text/html declared UTF-8, with invalid sequences
    /badhtml       text/html, unclosed, tens of thousands of nested tags,
                   bad entities and stray bytes
    /nothttp       a reply that is not HTTP at all
After each answer one line "<path> sent <bytes of body written>" goes to
RECORD, so a test sees where a client stopped reading.
"""

import gzip
import socket
import socketserver
import sys
import threading
import time

CHUNK = 64 * 1024


def badutf8_page():
    return (b"<html><head><meta charset=\"utf-8\"></head><body>"
            b"before \xff\xfe\xc3\x28 \xed\xa0\x80 \xf8\x88\x80\x80\x80 \xc0\xaf after"
            b"</body></html>")


def badhtml_page():
    return (b"<html><body><p>broken <b><i>page &bogus; &#xFFFFFFFF; &#0; <<<>>> \x00\x01\x1b[31m"
            + b"<div>" * 50000 + b"deep" + b"</span>" * 10 + b"<script>never closed")


def binary_page():
    return bytes(range(256)) * 256


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        self.sent = 0
        request = b""
        while b"\r\n\r\n" not in request:
            data = self.request.recv(4096)
            if not data:
                return
            request += data
        path = request.split(b" ", 2)[1].decode("latin-1")
        segments = path.split("?")[0].split("/")[1:]
        mode = segments[0] if segments else ""
        argument = segments[1] if len(segments) > 1 else ""
        try:
            self.answer(mode, argument)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client stopped reading
        with self.server.record_lock, open(self.server.record, "a") as record:
            record.write(f"{path} sent {self.sent}\n")

    def head(self, content_type, length=None, more=b""):
        head = b"HTTP/1.1 200 OK\r\nContent-Type: " + content_type.encode() + b"\r\n"
        if length is not None:
            head += b"Content-Length: " + str(length).encode() + b"\r\n"
        self.request.sendall(head + more + b"Connection: close\r\n\r\n")

    def body(self, data):
        self.request.sendall(data)
        self.sent += len(data)

    def page(self, content_type, data):
        self.head(content_type, len(data))
        self.body(data)

    def answer(self, mode, argument):
        if mode == "flood":
            total = int(argument)
            self.head("text/plain", total)
            while self.sent < total:
                self.body(b"a" * min(CHUNK, total - self.sent))
        elif mode == "endless":
            self.head("text/plain")
            while True:
                self.body(b"a" * CHUNK)
        elif mode == "gzip":
            packed = self.server.packed(int(argument))
            self.head("text/plain", len(packed), b"Content-Encoding: gzip\r\n")
            self.body(packed)
        elif mode == "trickle":
            self.head("text/plain")
            while True:
                self.body(b"a")
                time.sleep(0.2)
        elif mode == "slow":
            time.sleep(int(argument) / 1000)
            self.page("text/plain", b"good 10.0.0.2")
        elif mode == "silent":
            time.sleep(3600)
        elif mode == "close":
            pass
        elif mode == "binary":
            self.page("application/octet-stream", binary_page())
        elif mode == "badutf8":
            self.page("text/html; charset=utf-8", badutf8_page())
        elif mode == "badhtml":
            self.page("text/html", badhtml_page())
        elif mode == "nothttp":
            self.request.sendall(b"SSH-2.0-OpenSSH_9.2\r\n\x00\x01\x02 garbage\r\n")
        else:
            self.page("text/plain", b"unknown mode")


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

    def __init__(self, port, record):
        super().__init__(("127.0.0.1", port), Handler)
        self.record = record
        self.record_lock = threading.Lock()
        self.cache = {}

    def packed(self, size):
        with self.record_lock:
            if size not in self.cache:
                self.cache[size] = gzip.compress(b"a" * size, compresslevel=9)
            return self.cache[size]

    def server_bind(self):
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        super().server_bind()


def main():
    Server(int(sys.argv[1]), sys.argv[2]).serve_forever()


if __name__ == "__main__":
    main()
