#include "app/settings/password.h"

#include <sodium.h>

#include <algorithm>

namespace app {

namespace {

// libsodium's interactive cost: roughly a tenth of a second and 64 MiB per hash or check on an
// office computer. The password is typed by hand now and then, so the full cost is affordable,
// and it is what makes guessing from a copied database file slow.
constexpr unsigned long long kHashOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kHashMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

const QString kHashPrefix = QStringLiteral("$argon2");

bool sodiumReady() {
    // sodium_init is safe to call again, but once is enough; a failure stays a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(kHashPrefix);
}

std::optional<QString> hashPassword(const QString& password) {
    if (!sodiumReady())
        return std::nullopt;
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          kHashOpsLimit, kHashMemLimit) != 0)
        return std::nullopt;
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString& entry, const QString& stored) {
    if (!isPasswordHash(stored))
        return entry == stored;
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.toUtf8();
    // A text too long to be a hash is no hash that libsodium made: it verifies nothing.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    std::copy(hash.cbegin(), hash.cend(), buffer);
    const QByteArray bytes = entry.toUtf8();
    return crypto_pwhash_str_verify(buffer, bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

} // namespace app
