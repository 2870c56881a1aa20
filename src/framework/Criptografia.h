#pragma once
// SHA-1 digest, the 6-bit text encoder of the e-document manager and the keyed string cipher.
// These work on bytes: each character is taken by its Latin-1 code, and a character beyond
// code 255 raises ErroConversao rather than being mangled.
#include <QString>
#include <array>

using DigestSHA1 = std::array<unsigned char, 20>;

DigestSHA1 CalculaSHA1(const QString& texto);
// 40 lower-case hexadecimal digits, first byte first.
QString SHA1Hex(const DigestSHA1& digest);
// Alphabet "0-9A-Za-z+/", no padding: not standard Base64.
QString Codifica64(const QString& texto);

// Built-in key of the cipher: TARVO_CHAVE_CRIPTOGRAFIA of the environment, read once, or the
// fixed default that stored snapshots were written with. Never log it.
const QString& ChaveCriptografia();

// modo "E" enciphers `texto` into upper-case hexadecimal pairs (a random starting byte, then
// one pair per character); "D" deciphers; any other mode gives an empty `resultado`.
// The key is `chave` followed by ChaveCriptografia(). An obfuscation, not a protection.
void CriptografaTexto(const QString& modo, const QString& texto, const QString& chave, QString& resultado);
