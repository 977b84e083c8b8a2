#!/usr/bin/env python3
"""A time-stamp authority for tests: answers RFC 3161 requests over HTTP on 127.0.0.1.

    python3 scripts/lib/timestamp-server.py DIR

Makes a throwaway self-signed time-stamping certificate in DIR (tsa.pem, with tsa.key), prints
the port it listens on, and answers every POSTed time-stamp request with a reply that
`openssl ts -reply` signs with that certificate, until it is ended.
"""
import http.server
import os
import subprocess
import sys
import tempfile

CONFIG = """\
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {folder}/serial
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
ess_cert_id_alg = sha256
accuracy = secs:1
ordering = yes
tsa_name = no
[ req ]
distinguished_name = name
[ name ]
[ signer ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
"""


def make_authority(folder):
    config = os.path.join(folder, "tsa.cnf")
    with open(config, "w") as f:
        f.write(CONFIG.format(folder=folder))
    with open(os.path.join(folder, "serial"), "w") as f:
        f.write("01\n")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Quenlith test time-stamp authority", "-config", config,
                    "-extensions", "signer", "-keyout", os.path.join(folder, "tsa.key"),
                    "-out", os.path.join(folder, "tsa.pem")], check=True, capture_output=True)
    return config


def handler(folder, config):
    class Authority(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            request = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            with tempfile.TemporaryDirectory() as work:
                query, reply = os.path.join(work, "query"), os.path.join(work, "reply")
                with open(query, "wb") as f:
                    f.write(request)
                made = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", query,
                                       "-signer", os.path.join(folder, "tsa.pem"),
                                       "-inkey", os.path.join(folder, "tsa.key"), "-out", reply],
                                      capture_output=True)
                if made.returncode:
                    self.send_error(400, made.stderr.decode(errors="replace").strip()[:200])
                    return
                with open(reply, "rb") as f:
                    body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *_):
            pass

    return Authority


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = os.path.abspath(sys.argv[1])
    config = make_authority(folder)
    server = http.server.HTTPServer(("127.0.0.1", 0), handler(folder, config))
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
