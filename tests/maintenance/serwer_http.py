#!/usr/bin/python3
# An update server on 127.0.0.1 for the tests: prints its port, serves the files of ROOT and
# writes every request as one JSON line into LOG. It also answers as a proxy (requests in
# absolute form). Paths that start with
#   /krotki/  announce more bytes than they send, then close;
#   /wolny/   trickle one byte at a time until the client goes away;
#   /kapie/   announce 100,000 bytes, drip 2 a second for 10 s, then close;
#   /ogromny/ the same, announcing 2^40 bytes;
#   /strumien/ the same in chunks, announcing no length;
#   /powoli/  send the file 10 bytes every 10 ms, its length announced;
#   /bezhead/ answer HEAD with 500.
# With CERT and KEY it speaks https.
#   serwer_http.py ROOT LOG [CERT KEY]
import email.utils, json, os, ssl, sys, threading, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote, urlsplit

root, log = sys.argv[1], sys.argv[2]
lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        with lock, open(log, "a") as f:
            f.write(json.dumps({"method": self.command, "target": self.path,
                                "headers": {k: v for k, v in self.headers.items()}}) + "\n")

    def resolve(self):
        path = urlsplit(self.path).path if self.path.startswith("http://") else self.path
        path = unquote(path)
        mode = ""
        for m in ("/krotki/", "/wolny/", "/kapie/", "/ogromny/", "/strumien/", "/powoli/", "/bezhead/"):
            if path.startswith(m):
                mode, path = m.strip("/"), "/" + path[len(m):]
        return mode, os.path.join(root, path.lstrip("/"))

    def answer(self, body):
        self.record()
        mode, fs = self.resolve()
        if not body and mode == "bezhead":
            self.send_response(500, "Serwer padl")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if not os.path.isfile(fs):
            self.send_response(404, "Not Found")
            msg = b"<html>404</html>"
            self.send_header("Content-Length", str(len(msg)))
            self.end_headers()
            if body:
                self.wfile.write(msg)
            return
        data = open(fs, "rb").read()
        self.send_response(200)
        self.send_header("Last-Modified", email.utils.formatdate(os.path.getmtime(fs), usegmt=True))
        length = len(data) + (100 if mode == "krotki" else 0)
        if mode == "wolny":
            length = 10 ** 6
        if mode == "kapie":
            length = 100000
        if mode == "ogromny":
            length = 2 ** 40
        if mode == "strumien":
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        if not body:
            return
        if mode == "wolny":
            try:
                for _ in range(10 ** 6):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.02)
            except OSError:
                pass
            return
        if mode in ("kapie", "ogromny", "strumien"):
            try:
                for _ in range(20):
                    self.wfile.write(b"1\r\nx\r\n" if mode == "strumien" else b"x")
                    self.wfile.flush()
                    time.sleep(0.5)
            except OSError:
                pass
            self.close_connection = True
            return
        if mode == "powoli":
            try:
                for i in range(0, len(data), 10):
                    self.wfile.write(data[i:i + 10])
                    self.wfile.flush()
                    time.sleep(0.01)
            except OSError:
                pass
            return
        self.wfile.write(data)
        if mode == "krotki":
            self.wfile.flush()
            self.close_connection = True

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
if len(sys.argv) > 4:
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(sys.argv[3], sys.argv[4])
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
