/*
 * Turns a password into a self-describing text and checks a password against such a text.
 * hashPassword draws a salt, derives the hash and joins scheme, iteration count, salt and hash
 * with "$". parse takes that text apart again for both isPasswordHash and verifyPassword, and
 * verifyPassword derives anew with the stored salt and count. The program-wide iteration count
 * therefore matters only for hashes made after it is set.
 */
#include "core/password_hash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace core {
namespace {

constexpr int kDefaultIterations = 600000;
// The floor for new hashes only; parse accepts a stored count from 1 up.
constexpr int kMinIterations = 1000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const char kScheme[] = "pbkdf2-sha256";

int g_iterations = kDefaultIterations;

// The password goes in as UTF-8, so letters outside ASCII give the same bytes whatever the
// system's locale. A failure throws, so no all-zero buffer is ever returned as a hash.
QByteArray derive(const QString &plain, const QByteArray &salt, int iterations) {
    const QByteArray pw = plain.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

}  // namespace

int passwordHashIterations() { return g_iterations; }

void setPasswordHashIterations(int iterations) {
    g_iterations = iterations < kMinIterations ? kMinIterations : iterations;
}

QString hashPassword(const QString &plain) {
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random bytes for a password salt");
    const QByteArray hash = derive(plain, salt, g_iterations);
    // Base64 has no "$", so splitting gives exactly four parts again; the 16-byte salt takes 24
    // characters and the 32-byte hash 44.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(g_iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

// The outputs are written only after every check has passed; on false they keep what the caller
// put there.
static bool parse(const QString &stored, int *iterations, QByteArray *salt, QByteArray *hash) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme)) return false;
    bool ok = false;
    const int it = parts[1].toInt(&ok);
    if (!ok || it < 1 || it > 10000000) return false;
    const auto opt = QByteArray::AbortOnBase64DecodingErrors;
    auto s = QByteArray::fromBase64Encoding(parts[2].toLatin1(), opt);
    auto h = QByteArray::fromBase64Encoding(parts[3].toLatin1(), opt);
    // The salt may have any length but zero. The hash must be exactly kHashBytes long, because
    // verifyPassword compares that many bytes without looking at the size.
    if (!s || !h || s.decoded.isEmpty() || h.decoded.size() != kHashBytes) return false;
    *iterations = it;
    *salt = s.decoded;
    *hash = h.decoded;
    return true;
}

bool isPasswordHash(const QString &stored) {
    int it = 0;
    QByteArray salt, hash;
    return parse(stored, &it, &salt, &hash);
}

bool verifyPassword(const QString &plain, const QString &stored) {
    int it = 0;
    QByteArray salt, hash;
    if (!parse(stored, &it, &salt, &hash)) return false;
    const QByteArray got = derive(plain, salt, it);
    return CRYPTO_memcmp(got.constData(), hash.constData(), kHashBytes) == 0;
}

}  // namespace core
