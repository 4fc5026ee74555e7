// Passwords are kept as salted PBKDF2-HMAC-SHA256 hashes, never in clear.
// Stored form: "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
#pragma once

#include <QString>

namespace core {

// A new random 16-byte salt each call.
QString hashPassword(const QString &plain);
// Constant-time comparison; false for a stored text that is not a hash.
bool verifyPassword(const QString &plain, const QString &stored);
// True when the text has the stored hash form.
bool isPasswordHash(const QString &stored);

// Iterations of new hashes (stored in each hash, so old ones still verify).
// Tests lower it to keep database creation quick; never below 1000.
int passwordHashIterations();
void setPasswordHashIterations(int iterations);

}  // namespace core
