#!/usr/bin/python3
"""Loopback SMTP server for the mail tests (aiosmtpd 1.4, Debian python3-aiosmtpd).

Usage: smtpd_auth.py PORT OUTDIR [--open] [--tls CERT KEY] [--implicit-tls CERT KEY]
                     [--host ADDRESS]

Requires AUTH as user "user" with password "pass" unless --open is given.
With --tls it offers STARTTLS and accepts AUTH only after it; with
--implicit-tls it speaks TLS from the first byte. It listens on 127.0.0.1
unless --host names another loopback address.
Every accepted message is written raw to OUTDIR/N.eml and its envelope to
OUTDIR/N.envelope (mail from, recipients, authenticated); every AUTH attempt
is a line of OUTDIR/auth.log. Stops on SIGTERM.
"""
import logging
import os
import signal
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

USERS = {b"user": b"pass"}


def server_context(options, flag):
    """The TLS context for the certificate and key after `flag`, if given."""
    if flag not in options:
        return None
    at = options.index(flag)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(options[at + 1], options[at + 2])
    return context


def main():
    # The tests deliberately allow AUTH without TLS; keep their output quiet.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    port, outdir = int(sys.argv[1]), sys.argv[2]
    options = sys.argv[3:]
    open_relay = "--open" in options
    host = options[options.index("--host") + 1] if "--host" in options else "127.0.0.1"
    tls_context = server_context(options, "--tls")
    implicit_context = server_context(options, "--implicit-tls")
    auth_log = open(os.path.join(outdir, "auth.log"), "a", buffering=1)
    count = 0
    lock = threading.Lock()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and USERS.get(auth_data.login) == auth_data.password
        auth_log.write(f"AUTH {mechanism} login={getattr(auth_data, 'login', b'').decode()} ok={ok}\n")
        return AuthResult(success=ok, handled=False)

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            nonlocal count
            with lock:
                count += 1
                number = count
            base = os.path.join(outdir, str(number))
            with open(base + ".envelope.tmp", "w") as meta:
                meta.write(f"{envelope.mail_from}\n{','.join(envelope.rcpt_tos)}\n"
                           f"{bool(session.authenticated)}\n")
            with open(base + ".eml.tmp", "wb") as raw:
                raw.write(envelope.content)
            os.rename(base + ".envelope.tmp", base + ".envelope")
            os.rename(base + ".eml.tmp", base + ".eml")
            return "250 OK"

    controller = Controller(Handler(), hostname=host, port=port,
                            authenticator=authenticator, auth_required=not open_relay,
                            auth_require_tls=tls_context is not None, tls_context=tls_context,
                            ssl_context=implicit_context)
    controller.start()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
