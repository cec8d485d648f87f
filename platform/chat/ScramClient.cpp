/*
 * Computes the client's side of a SCRAM login. The calls go in order on one object per login:
 * initialResponse(), respond() with the server's first message, then verifyServerFinal() with its
 * last. The constructor fixes the nonce and the first message, which respond() needs again for the
 * proof, and respond() leaves behind the signature that verifyServerFinal() compares.
 */
#include "platform/chat/ScramClient.h"

#include <QList>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace chat {

namespace {

// Says that no channel binding is used and no other identity is asked for. It is sent in front of
// the first message and repeated in base64 in respond(), so both must use this same value.
constexpr QByteArrayView kGs2Header = "n,,";
// Far above what servers use; bounds the work a hostile server can ask for.
constexpr int kMaxIterations = 1'000'000;

// "=" and "," cannot stand in a SCRAM name as they are.
QByteArray saslName(const std::string& name) {
    QByteArray out;
    for (char c : name) {
        if (c == '=') {
            out += "=3D";
        } else if (c == ',') {
            out += "=2C";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray randomNonce() {
    // 18 bytes make exactly 24 base64 characters without padding, and base64 has no comma, which
    // would end the attribute.
    QByteArray bytes(18, '\0');
    for (auto& b : bytes) b = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return bytes.toBase64();
}

// The value of attribute `key` ("r", "s", "i", "v", "e") in a SCRAM message.
std::optional<QByteArray> field(const QByteArray& message, char key) {
    for (const auto& part : message.split(',')) {
        // Only the first "=" separates key and value, so the "=" padding of a base64 value is
        // kept: "s=QQ==" gives "QQ==".
        if (part.size() >= 2 && part[0] == key && part[1] == '=') return part.mid(2);
    }
    return std::nullopt;
}

}  // namespace

ScramClient::ScramClient(QCryptographicHash::Algorithm algorithm, std::string username, std::string password,
                         std::string nonce)
    : algorithm_(algorithm), username_(std::move(username)), password_(std::move(password)) {
    clientNonce_ = nonce.empty() ? randomNonce() : QByteArray::fromStdString(nonce);
    // Kept without the header because the proof is computed over this bare form.
    clientFirstBare_ = "n=" + saslName(username_) + ",r=" + clientNonce_;
}

std::string ScramClient::mechanismName() const {
    return algorithm_ == QCryptographicHash::Sha256 ? "SCRAM-SHA-256" : "SCRAM-SHA-1";
}

QByteArray ScramClient::initialResponse() const {
    return kGs2Header.toByteArray() + clientFirstBare_;
}

QByteArray ScramClient::hmac(const QByteArray& key, const QByteArray& message) const {
    // Qt takes the message first and the key second, the reverse of this method's order.
    return QMessageAuthenticationCode::hash(message, key, algorithm_);
}

// On failure the reason is written to *problem unchecked, so it must not be null.
std::optional<QByteArray> ScramClient::respond(const QByteArray& serverFirst, std::string* problem) {
    auto nonce = field(serverFirst, 'r');
    auto salt = field(serverFirst, 's');
    auto iterationsText = field(serverFirst, 'i');
    // SCRAM reserves "m=" for extensions the client must understand, so the exchange has to end
    // here.
    if (serverFirst.startsWith("m=")) {
        *problem = "the server asks for a SCRAM extension we do not know";
        return std::nullopt;
    }
    if (!nonce || !salt || !iterationsText) {
        *problem = "the server's SCRAM challenge lacks its nonce, salt or iteration count";
        return std::nullopt;
    }
    // The server must append its own part: for our "abc", "abcXYZ" passes, while "abc" and "xyz"
    // do not.
    if (!nonce->startsWith(clientNonce_) || nonce->size() <= clientNonce_.size()) {
        *problem = "the server's SCRAM nonce does not continue ours";
        return std::nullopt;
    }
    bool ok = false;
    int iterations = iterationsText->toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations) {
        *problem = "the server's SCRAM iteration count is out of range";
        return std::nullopt;
    }
    auto saltBytes = QByteArray::fromBase64(*salt, QByteArray::AbortOnBase64DecodingErrors);
    // Decoding gives an empty result on malformed base64, so this covers both a broken and an
    // empty salt.
    if (saltBytes.isEmpty()) {
        *problem = "the server's SCRAM salt is not base64";
        return std::nullopt;
    }
    int length = QCryptographicHash::hashLength(algorithm_);
    auto saltedPassword =
        QPasswordDigestor::deriveKeyPbkdf2(algorithm_, QByteArray::fromStdString(password_), saltBytes,
                                           iterations, static_cast<quint64>(length));
    auto clientKey = hmac(saltedPassword, "Client Key");
    auto storedKey = QCryptographicHash::hash(clientKey, algorithm_);
    // The header "n,," becomes "c=biws". The nonce is the whole one, ours and the server's.
    auto withoutProof = "c=" + kGs2Header.toByteArray().toBase64() + ",r=" + *nonce;
    // Both sides compute over these exact bytes, so serverFirst goes in as received, not rebuilt
    // from its fields.
    auto authMessage = clientFirstBare_ + "," + serverFirst + "," + withoutProof;
    auto clientSignature = hmac(storedKey, authMessage);
    QByteArray proof = clientKey;
    // XOR hides the client key; a server holding the stored key can compute the same signature,
    // undo the XOR and check the hash of the result.
    for (int i = 0; i < proof.size(); ++i) proof[i] = static_cast<char>(proof[i] ^ clientSignature[i]);
    expectedServerSignature_ = hmac(hmac(saltedPassword, "Server Key"), authMessage);
    return withoutProof + ",p=" + proof.toBase64();
}

bool ScramClient::verifyServerFinal(const QByteArray& serverFinal, std::string* problem) const {
    if (auto error = field(serverFinal, 'e')) {
        *problem = "the server ended SCRAM: " + error->toStdString();
        return false;
    }
    auto signature = field(serverFinal, 'v');
    // The expected signature is empty until respond() succeeds, and an empty "v=" would otherwise
    // equal it.
    if (!signature || expectedServerSignature_.isEmpty() ||
        QByteArray::fromBase64(*signature) != expectedServerSignature_) {
        *problem = "the server could not prove it knows the account";
        return false;
    }
    return true;
}

}  // namespace chat
