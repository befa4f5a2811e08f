#!/usr/bin/env python3
"""Local HTTP, HTTPS and FTP servers for the download tests.

Usage: download_servers.py ROOT
Serves ROOT over HTTP (/files/<name>), HTTPS (self-signed, so a verifying client refuses it
unless it trusts the certificate, whose file is "https_ca" in the JSON) and anonymous FTP,
prints one JSON line with the ports, and runs until stdin closes.
Extra HTTP paths:
  /truncated/<n>  announces n bytes, sends a tenth of them and drops the connection
  /slow/<n>       sends n bytes in 4 KiB pieces, 50 ms apart
  /redirect/<name> 302 to /files/<name>
  /chunked/<name> the file without a length (chunked encoding)
  /to-http/<name>, /to-https/<name>, /to-ftp/<name>  302 to the file on that server
  /no-location    302 without a Location header
  /status/<code>  that status with a short body
  /ftp-types     the FTP files retrieved so far with their TYPE ("a" or "i"), as JSON
  /ftp-logins    the FTP user names and passwords received so far, as JSON
An FTP file whose name starts with "cut_" is sent in part and then the transfer fails.
"""
import http.server
import json
import os
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

ROOT = os.path.abspath(sys.argv[1])
PORTS = {}
RETRIEVED = []
LOGINS = []


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = urllib.parse.unquote(self.path)
        parts = path.split("/", 2)
        kind = parts[1] if len(parts) > 1 else ""
        arg = parts[2] if len(parts) > 2 else ""
        if kind == "files":
            self.send_file(arg, chunked=False)
        elif kind == "chunked":
            self.send_file(arg, chunked=True)
        elif kind == "redirect":
            self.send_response(302)
            self.send_header("Location", "/files/" + urllib.parse.quote(arg))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif kind in ("to-http", "to-https", "to-ftp"):
            scheme = kind[3:]
            path = "/" if scheme == "ftp" else "/files/"
            self.send_response(302)
            self.send_header("Location", "%s://127.0.0.1:%d%s%s" % (scheme, PORTS[scheme], path,
                                                                    urllib.parse.quote(arg)))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif kind in ("no-location", "status"):
            body = b"not the file"
            self.send_response(302 if kind == "no-location" else int(arg))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif kind in ("ftp-types", "ftp-logins"):
            body = json.dumps(RETRIEVED if kind == "ftp-types" else LOGINS).encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif kind == "truncated":
            n = int(arg)
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            self.wfile.write(b"x" * (n // 10))
            self.wfile.flush()
            self.close_connection = True
        elif kind == "slow":
            n = int(arg)
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            sent = 0
            try:
                while sent < n:
                    piece = min(4096, n - sent)
                    self.wfile.write(b"s" * piece)
                    self.wfile.flush()
                    sent += piece
                    time.sleep(0.05)
            except (BrokenPipeError, ConnectionResetError):
                pass
        else:
            self.send_error(404)

    def send_file(self, name, chunked):
        full = os.path.join(ROOT, name)
        if "/" in name or not os.path.isfile(full):
            self.send_error(404)
            return
        size = os.path.getsize(full)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(size))
        self.end_headers()
        with open(full, "rb") as f:
            if chunked:
                while True:
                    block = f.read(65536)
                    if not block:
                        break
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(block), block))
                self.wfile.write(b"0\r\n\r\n")
            else:
                try:
                    self.connection.sendfile(f)
                except (BrokenPipeError, ConnectionResetError):
                    pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def start_http():
    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def start_https():
    folder = tempfile.mkdtemp(prefix="korvane-tls-")
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1], cert


def start_ftp():
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.filesystems import AbstractedFS
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer
    from pyftpdlib.log import config_logging
    import logging
    config_logging(level=logging.CRITICAL)

    class CutFile:
        """A file that fails after its first block, as a server that dies mid-transfer."""
        def __init__(self, f):
            self.f = f
            self.name = f.name
            self.closed = False
            self.reads = 0

        def read(self, n=-1):
            self.reads += 1
            if self.reads > 1:
                raise OSError("transfer cut")
            return self.f.read(min(n, 1024) if n and n > 0 else 1024)

        def close(self):
            self.closed = True
            self.f.close()

    class FS(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            return CutFile(f) if os.path.basename(filename).startswith("cut_") else f

    class Handler(FTPHandler):
        def ftp_PASS(self, line):
            LOGINS.append([self.username, line])
            return super().ftp_PASS(line)

        def ftp_RETR(self, file):
            RETRIEVED.append([os.path.basename(file), self._current_type])
            return super().ftp_RETR(file)

    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(ROOT)
    handler = Handler
    handler.authorizer = authorizer
    handler.abstracted_fs = FS
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()
    return server.address[1]


def main():
    https, cert = start_https()
    PORTS.update({"http": start_http(), "https": https, "ftp": start_ftp()})
    print(json.dumps(dict(PORTS, https_ca=cert)), flush=True)
    try:
        sys.stdin.read()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
