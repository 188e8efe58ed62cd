#!/usr/bin/python3
"""Signs the folder of an update server for the update wizard (maintenance/autoakt.h).

    scripts/podpisz-aktualizacje.py KLUCZ.pem FOLDER NUMER

KLUCZ.pem  the maker's Ed25519 private key, made once with
               openssl genpkey -algorithm ed25519 -out KLUCZ.pem
           Its public half, as KluczPublicznyAktualizacjiHex (maintenance/PunktyKoncowe.h) wants it:
               openssl pkey -in KLUCZ.pem -pubout -outform DER | tail -c 32 | od -An -tx1 | tr -d ' \\n'
FOLDER     the server's folder: "a.qmv" and the files it offers, under their server paths
NUMER      the index's serial: never lower than that of an index signed before (a date with a
           run number serves: 2026121701), and never lower than the serial the programs of
           this release were built with (cmake -DQMV_NUMER_WYDANIA=NUMER, maintenance/
           CMakeLists.txt): they take no index older than that

Writes FOLDER/a.qmv.sig (the serial, then the signature of the index) and, beside every file an
index line offers, its ".sig" with one signature for each local name the file is offered under.
A file is signed for the line that offers it in this index: the serial, its local name, its
server path and its bytes. So every file is signed anew with each index, and a file of an
older index is refused where a newer one names it.
"""
import base64
import hashlib
import os
import subprocess
import sys
import tempfile


def sign(key, message):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "m")
        with open(path, "wb") as f:
            f.write(message)
        out = subprocess.run(["openssl", "pkeyutl", "-sign", "-inkey", key, "-rawin", "-in", path],
                             check=True, stdout=subprocess.PIPE).stdout
    if len(out) != 64:
        sys.exit("not an Ed25519 key: " + key)
    return base64.b64encode(out) + b"\n"


def sections(text):
    """The first section of each name, as the program's INI reader reads it: [(name, entries)]."""
    result, seen, current = [], set(), None
    for raw in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        line = raw.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("["):
            close = line.find("]")
            name = (line[1:] if close < 0 else line[1:close]).strip()
            current = None if name.casefold() in seen else []
            seen.add(name.casefold())
            if current is not None:
                result.append((name, current))
            continue
        if current is None:
            continue
        key, eq, value = line.partition("=")
        key, value = key.strip(), value.strip()
        if len(value) >= 2 and value[0] in "\"'" and value[-1] == value[0]:
            value = value[1:-1]
        current.append(key + "=" + value)
    return result


def field(n, text):
    """Field n (from 1) of an index line, split at "=" or ";" as the program splits it."""
    for _ in range(n - 1):
        i = text.find("=")
        if i < 0:
            i = text.find(";")
        text = "" if i < 0 else text[i + 1:]
    for i, c in enumerate(text):
        if c in ";=":
            return text[:i]
    return text


def main():
    if len(sys.argv) != 4 or not sys.argv[3].isdigit() or len(sys.argv[3]) > 18:
        sys.exit(__doc__)
    key, folder, serial = sys.argv[1], sys.argv[2], int(sys.argv[3])
    index = open(os.path.join(folder, "a.qmv"), "rb").read()
    digest = hashlib.sha256(index).hexdigest()
    message = b"qmv-aktualizacja-indeks\n" + str(serial).encode() + b"\n" + digest.encode() + b"\n"
    with open(os.path.join(folder, "a.qmv.sig"), "wb") as f:
        f.write(str(serial).encode() + b"\n" + sign(key, message))

    signatures = {}
    for name, entries in sections(index.decode("cp1250")):
        if name.casefold() == "informacja":
            continue
        for line in entries:
            if line.lower().startswith("<info>="):
                continue
            local, version, description, path = (field(n, line) for n in range(1, 5))
            if not (local and version and description and path):
                continue
            data = open(os.path.join(folder, path), "rb").read()
            message = (b"qmv-aktualizacja-plik\n" + str(serial).encode() + b"\n" + local.encode() + b"\n" +
                       path.encode() + b"\n" + hashlib.sha256(data).hexdigest().encode() + b"\n")
            lines = signatures.setdefault(path, {})
            lines[local] = sign(key, message)
    for path, lines in signatures.items():
        with open(os.path.join(folder, path) + ".sig", "wb") as f:
            f.write(b"".join(lines[local] for local in sorted(lines)))
        print(path + ".sig:", ", ".join(sorted(lines)))


if __name__ == "__main__":
    main()
