#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <optional>
#include <string>

namespace chat {

// The client side of SASL SCRAM (SHA-1 or SHA-256) without channel binding: the password
// never travels, and the server proves it knows the account too.
class ScramClient {
  public:
    // `nonce` is for tests; empty draws a random one.
    ScramClient(QCryptographicHash::Algorithm algorithm, std::string username, std::string password,
                std::string nonce = {});

    // "SCRAM-SHA-1" or "SCRAM-SHA-256".
    std::string mechanismName() const;
    // The first message, to send with <auth>.
    QByteArray initialResponse() const;
    // The answer to the server's first message; nothing (and why) when it is malformed or
    // does not continue our nonce.
    std::optional<QByteArray> respond(const QByteArray& serverFirst, std::string* problem);
    // Checks the server's final message (its signature); false when it does not prove it.
    bool verifyServerFinal(const QByteArray& serverFinal, std::string* problem) const;

  private:
    QByteArray hmac(const QByteArray& key, const QByteArray& message) const;

    QCryptographicHash::Algorithm algorithm_;
    std::string username_;
    std::string password_;
    QByteArray clientNonce_;
    QByteArray clientFirstBare_;
    QByteArray expectedServerSignature_;
};

}  // namespace chat
