#!/usr/bin/env python3
"""Computes the XXTEA known answers of xxtea_test.cpp, independently of the C++ code.

The cipher is transcribed from Wheeler and Needham's published reference routine
(corrected block TEA, 1998); the byte packing is the usual one: key cut or zero-padded to
16 bytes, data as little-endian 32-bit words, and encryption appends a word holding the
plain length. Run it to print the vectors.
"""

DELTA = 0x9E3779B9
M = 0xFFFFFFFF


def mx(s, y, z, p, e, k):
    return ((((z >> 5) ^ (y << 2) & M) + (((y >> 3) ^ (z << 4)) & M)) ^ ((s ^ y) + (k[(p & 3) ^ e] ^ z))) & M


def btea_encode(v, k):
    n = len(v)
    z, s = v[n - 1], 0
    for _ in range(6 + 52 // n):
        s = (s + DELTA) & M
        e = (s >> 2) & 3
        for p in range(n - 1):
            y = v[p + 1]
            v[p] = (v[p] + mx(s, y, z, p, e, k)) & M
            z = v[p]
        y = v[0]
        v[n - 1] = (v[n - 1] + mx(s, y, z, n - 1, e, k)) & M
        z = v[n - 1]
    return v


def words(data):
    data = data + b"\0" * (-len(data) % 4)
    return [int.from_bytes(data[i:i + 4], "little") for i in range(0, len(data), 4)]


def key_words(key):
    return words((key + b"\0" * 16)[:16])


def encrypt(plain, key):
    v = words(plain) + [len(plain)]
    return b"".join(w.to_bytes(4, "little") for w in btea_encode(v, key_words(key)))


if __name__ == "__main__":
    # The raw block answer that is quoted for an all-zero key and two zero words.
    print("raw zero block:", b"".join(w.to_bytes(4, "little") for w in btea_encode([0, 0], [0, 0, 0, 0])).hex())
    for key, plain in [
        (b"ironvale-key1", b"a"),
        (b"ironvale-key1", b"print('hello')"),
        (b"0123456789abc", b"return { speed = 12.5, name = \"tank\" }\n"),
        (b"", b"abcd"),
        (b"a much longer key than sixteen bytes", b"12345678"),
    ]:
        print(key.decode(), "|", plain.decode().encode("unicode_escape").decode(), "|", encrypt(plain, key).hex())
