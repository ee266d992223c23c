#!/usr/bin/env bash
# Writes the bundle's "public_key.der": a self-signed demo certificate over a
# fresh 1024-bit RSA key (one 128-byte block). The private key is thrown
# away; a deployment replaces the file with the certificate of its own key.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
openssl req -x509 -newkey rsa:1024 -nodes -sha256 -days 7300 \
  -subj "/CN=juyue demo encryption key" \
  -keyout "$work/key.pem" -outform DER -out "$root/resources/public_key.der"
echo "wrote $root/resources/public_key.der"
