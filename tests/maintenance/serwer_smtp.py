#!/usr/bin/python3
# A mail server on 127.0.0.1 for the tests: prints its port, then writes every message it
# receives as one JSON line into the given file.
#   serwer_smtp.py OUT [ok|rcpt550|data554|cisza|haslo] [CERT KEY]
# "cisza" accepts connections and never answers; CERT and KEY offer STARTTLS. "haslo" offers
# AUTH even without TLS and writes every login tried (user, password, whether over TLS) as a
# JSON line into OUT.auth.
import asyncio, base64, json, socket, ssl, sys

out = sys.argv[1]
mode = sys.argv[2] if len(sys.argv) > 2 else "ok"
cert = sys.argv[3] if len(sys.argv) > 4 else None
key = sys.argv[4] if len(sys.argv) > 4 else None

if mode == "cisza":
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(5)
    print(s.getsockname()[1], flush=True)
    held = []
    while True:
        c, _ = s.accept()
        held.append(c)

from aiosmtpd.smtp import SMTP, AuthResult


def authenticator(server, session, envelope, mechanism, auth_data):
    with open(out + ".auth", "a") as f:
        f.write(json.dumps({"user": auth_data.login.decode(), "password": auth_data.password.decode(),
                            "tls": session.ssl is not None}) + "\n")
    return AuthResult(success=True)


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if mode == "rcpt550":
            return "550 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if mode == "data554":
            return "554 rejected"
        record = {
            "ehlo": session.host_name,
            "from": envelope.mail_from,
            "rcpt": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "data": base64.b64encode(envelope.original_content).decode(),
        }
        with open(out, "a") as f:
            f.write(json.dumps(record) + "\n")
        return "250 OK"


async def main():
    ctx = None
    if cert:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(cert, key)
    loop = asyncio.get_running_loop()
    extra = {}
    if mode == "haslo":
        extra = dict(authenticator=authenticator, auth_require_tls=False)
    server = await loop.create_server(
        lambda: SMTP(Handler(), tls_context=ctx, require_starttls=False, hostname="test.local", **extra),
        "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()

asyncio.run(main())
