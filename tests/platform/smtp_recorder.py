#!/usr/bin/python3
"""A real SMTP server on 127.0.0.1 for the e-mail tests: aiosmtpd, recording every message it receives.

Each message becomes <out>/<n>.json with the envelope, the decoded headers and body, how the session
authenticated and whether it ran over TLS. Every command line received goes to <out>/commands.log as it came
over the wire (of AUTH only the mechanism). Prints "READY <port>" once it accepts connections and runs until
stdin closes.

Options:
  --out DIR            folder for the records (required)
  --login USER:PASS    offer AUTH and accept only these credentials (else AUTH is offered only after STARTTLS)
  --exclude-login      with --login: offer AUTH without the LOGIN mechanism
  --refuse-ehlo        answer EHLO with 502, so clients fall back to HELO
  --starttls           offer STARTTLS with a self-signed certificate made for 127.0.0.1 (written to DIR/cert.pem)
  --broken-tls         with --starttls: accept STARTTLS, then fail every TLS handshake
  --refuse-rcpt ADDR   answer RCPT TO for this address with 550 5.1.1 (may be given more than once)
  --refusal TEXT       the reply to a refused RCPT TO in place of the 550 5.1.1 line; "%s" stands for the
                       address and "|" separates the lines of a multi-line reply
"""
import argparse
import email
import email.policy
import json
import logging
import os
import socket
import ssl
import subprocess
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Recorder:
    def __init__(self, out, refused, refusal):
        self.out = out
        self.count = 0
        self.refused = refused
        self.refusal = refusal

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return (self.refusal % address).replace("|", "\r\n")
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain",))
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "helo": session.host_name,
            "extended_smtp": bool(session.extended_smtp),
            "login": login,
            "tls": session.ssl is not None,
            "from": str(message["From"]),
            "to": str(message["To"]),
            "subject": str(message["Subject"]),
            "content_type": message.get_content_type(),
            "charset": message.get_content_charset(),
            "body": body.get_content() if body is not None else None,
            "raw": envelope.original_content.decode("utf-8", "replace"),
        }
        self.count += 1
        path = os.path.join(self.out, "%d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.rename(path + ".tmp", path)
        return "250 OK"


class RecordingSMTP(SMTP):
    refuse_ehlo = False
    commands_log = None

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        for name, method in list(self._smtp_methods.items()):
            self._smtp_methods[name] = self._logged(name, method)

    def _logged(self, name, method):
        async def run(arg):
            shown = arg if name != "AUTH" or arg is None else arg.split()[0]
            with open(self.commands_log, "a", encoding="utf-8") as f:
                f.write(name + ("" if shown is None else " " + shown) + "\n")
            return await method(arg)
        return run

    async def smtp_EHLO(self, hostname):
        if self.refuse_ehlo:
            await self.push("502 Command not implemented")
            return
        await super().smtp_EHLO(hostname)


class RecordingController(Controller):
    def factory(self):
        return RecordingSMTP(self.handler, **self.SMTP_kwargs)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_tls_context(folder, broken):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)  # handshakes that fail are expected
    if broken:
        context.set_ciphers("aNULL")  # no cipher any client offers
        context.maximum_version = ssl.TLSVersion.TLSv1_2
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--login")
    parser.add_argument("--exclude-login", action="store_true")
    parser.add_argument("--refuse-ehlo", action="store_true")
    parser.add_argument("--starttls", action="store_true")
    parser.add_argument("--broken-tls", action="store_true")
    parser.add_argument("--refuse-rcpt", action="append", default=[])
    parser.add_argument("--refusal", default="550 5.1.1 <%s>: Recipient address rejected")
    args = parser.parse_args()

    smtp_options = {}
    if args.login:
        smtp_options["auth_require_tls"] = False
        user, password = args.login.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = auth_data.login.decode() == user and auth_data.password.decode() == password
            return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

        smtp_options["authenticator"] = authenticator
        if args.exclude_login:
            smtp_options["auth_exclude_mechanism"] = ["LOGIN"]
    if args.starttls:
        smtp_options["tls_context"] = make_tls_context(args.out, args.broken_tls)
    RecordingSMTP.refuse_ehlo = args.refuse_ehlo
    RecordingSMTP.commands_log = os.path.join(args.out, "commands.log")

    port = free_port()
    controller = RecordingController(Recorder(args.out, args.refuse_rcpt, args.refusal), hostname="127.0.0.1", port=port,
                                     **smtp_options)
    controller.start()
    print("READY %d" % port, flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
