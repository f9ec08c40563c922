#!/usr/bin/python3
"""A loopback SMTP server that breaks off in the middle of a message, for the
fault tests.

Usage: broken_smtp_server.py PORT RECORD MODE

It greets, answers EHLO (offering AUTH PLAIN and LOGIN, accepting any
account), MAIL, RCPT and DATA as a good server would, then by MODE:
    close   reads the first part of the message and closes the connection
    stall   reads the first part of the message, then reads on but never
            answers, until the client hangs up
    mute    takes the whole message ("250"), then never answers QUIT, should
            one come
    garble  refuses MAIL with a reply holding ESC, BEL, NUL and DEL
Every stage a connection reaches is appended to RECORD as one line: EHLO,
AUTH, MAIL, RCPT, DATA, then "part <bytes read>" and closed or stalled, or
"message" (and QUIT); after a silence, "client left after <seconds>".
"""

import socketserver
import sys
import threading
import time


class Handler(socketserver.StreamRequestHandler):
    def note(self, stage):
        with self.server.record_lock, open(self.server.record, "a") as record:
            record.write(stage + "\n")

    def say(self, text):
        self.wfile.write(text.encode("ascii") + b"\r\n")
        self.wfile.flush()

    def handle(self):
        self.say("220 broken.test ESMTP")
        while True:
            line = self.rfile.readline(4096)
            if not line:
                return
            verb = line.split(b" ", 1)[0].strip().upper()
            if verb in (b"EHLO", b"HELO"):
                self.note("EHLO")
                self.say("250-broken.test")
                self.say("250 AUTH PLAIN LOGIN")
            elif verb == b"AUTH":
                self.note("AUTH")
                words = line.split()
                if words[1].upper() == b"LOGIN":
                    prompts = ["334 VXNlcm5hbWU6", "334 UGFzc3dvcmQ6"]
                else:
                    prompts = ["334 "] if len(words) == 2 else []
                for prompt in prompts:
                    self.say(prompt)
                    self.rfile.readline(4096)
                self.say("235 2.7.0 Accepted")
            elif verb == b"MAIL" and self.server.mode == "garble":
                self.note("MAIL")
                self.say("550 5.7.1 \x1b[31mRefused\x1b[0m\x07 by\x00 policy\x7f\tsee\x1b]0;owned\x07 help")
            elif verb in (b"MAIL", b"RCPT"):
                self.note(verb.decode())
                self.say("250 2.1.0 OK")
            elif verb == b"DATA":
                self.note("DATA")
                self.say("354 End data with <CR><LF>.<CR><LF>")
                if self.server.mode != "mute":
                    self.break_off()
                    return
                self.take_message()
            elif verb == b"QUIT":
                self.note("QUIT")
                if self.server.mode == "mute":
                    self.wait_for_client()
                    return
                self.say("221 Bye")
                return
            else:
                self.say("502 5.5.2 Not implemented")

    def take_message(self):
        while self.rfile.readline(65536) not in (b".\r\n", b""):
            pass
        self.note("message")
        self.say("250 2.0.0 Queued")

    def break_off(self):
        part = self.request.recv(64)
        self.note(f"part {len(part)}")
        if self.server.mode == "stall":
            self.note("stalled")
            self.wait_for_client()
            return
        self.note("closed")

    def wait_for_client(self):
        start = time.monotonic()
        while self.request.recv(4096):
            pass
        self.note(f"client left after {time.monotonic() - start:.1f}")


def main():
    port, record, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    socketserver.ThreadingTCPServer.allow_reuse_address = True
    server = socketserver.ThreadingTCPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    server.record = record
    server.record_lock = threading.Lock()
    server.mode = mode
    server.serve_forever()


if __name__ == "__main__":
    main()
