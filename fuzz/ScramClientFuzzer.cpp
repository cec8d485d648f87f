// The SCRAM client against any server. The first byte picks the hash and the kind of server:
// a hostile one whose two messages are the input (the client never crashes, explains every
// refusal, answers only a challenge that continues its nonce, and believes no proof it did not
// compute), or an honest one whose account name, password, salt, iteration count and nonce come
// from the input (the login must succeed both ways, and a server signature off by one bit fail).
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <string>
#include <vector>

#include "fuzz/support/FuzzTarget.h"
#include "platform/chat/ScramClient.h"

namespace {

using chat::ScramClient;

constexpr const char* kClientNonce = "fyko+d2lbbFgONRv9qkxdawL";

std::vector<std::string> split(std::string_view text, char separator, std::size_t parts) {
    std::vector<std::string> out;
    while (out.size() + 1 < parts) {
        auto at = text.find(separator);
        if (at == std::string_view::npos) break;
        out.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    out.emplace_back(text);
    out.resize(parts);
    return out;
}

void hostileServer(QCryptographicHash::Algorithm algorithm, std::string_view input) {
    auto messages = split(input, '\n', 2);
    ScramClient scram(algorithm, "zel1", "TST12345678", kClientNonce);
    std::string problem;
    auto answer = scram.respond(QByteArray::fromStdString(messages[0]), &problem);
    if (answer) {
        if (!answer->startsWith(QByteArray("c=biws,r=") + kClientNonce))
            fuzz::fail("answered a challenge that does not continue our nonce");
        if (!answer->contains(",p=")) fuzz::fail("an answer without a proof");
    } else if (problem.empty()) {
        fuzz::fail("refused a challenge without saying why");
    }
    problem.clear();
    if (scram.verifyServerFinal(QByteArray::fromStdString(messages[1]), &problem))
        fuzz::fail("believed a server proof it did not compute");
    if (problem.empty()) fuzz::fail("refused a server proof without saying why");
}

QByteArray hmac(QCryptographicHash::Algorithm algorithm, const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, algorithm);
}

// The server's side of RFC 5802 for the account, as a server that knows the password.
void honestServer(QCryptographicHash::Algorithm algorithm, std::string_view input, unsigned iterations) {
    auto fields = split(input, '\0', 4);
    const std::string& username = fields[0];
    const std::string& password = fields[1];
    QByteArray salt = QByteArray::fromStdString(fields[2]);
    if (salt.isEmpty()) salt = "salt";
    // A nonce is printable ASCII without commas.
    QByteArray serverNonce;
    for (unsigned char c : fields[3]) {
        if (c > 0x20 && c < 0x7f && c != ',') serverNonce += static_cast<char>(c);
    }
    if (serverNonce.isEmpty()) serverNonce = "x";

    ScramClient scram(algorithm, username, password, kClientNonce);
    const QByteArray clientFirstBare = scram.initialResponse().mid(3);
    // The account name travels with '=' and ',' escaped; the server must get it back whole.
    QByteArray name = clientFirstBare.mid(2, clientFirstBare.indexOf(",r=") - 2);
    name.replace("=2C", ",").replace("=3D", "=");
    if (name.toStdString() != username) fuzz::fail("the account name did not survive its escaping");

    const QByteArray nonce = kClientNonce + serverNonce;
    const QByteArray serverFirst =
        "r=" + nonce + ",s=" + salt.toBase64() + ",i=" + QByteArray::number(iterations);
    std::string problem;
    auto answer = scram.respond(serverFirst, &problem);
    if (!answer) fuzz::fail("refused an honest challenge");
    const auto proofAt = answer->indexOf(",p=");
    if (proofAt < 0) fuzz::fail("an answer without a proof");
    const QByteArray withoutProof = answer->left(proofAt);
    const QByteArray proof = QByteArray::fromBase64(answer->mid(proofAt + 3));

    const int length = QCryptographicHash::hashLength(algorithm);
    const QByteArray salted =
        QPasswordDigestor::deriveKeyPbkdf2(algorithm, QByteArray::fromStdString(password), salt,
                                           static_cast<int>(iterations), static_cast<quint64>(length));
    const QByteArray storedKey = QCryptographicHash::hash(hmac(algorithm, salted, "Client Key"), algorithm);
    const QByteArray authMessage = clientFirstBare + "," + serverFirst + "," + withoutProof;
    const QByteArray signature = hmac(algorithm, storedKey, authMessage);
    if (proof.size() != signature.size()) fuzz::fail("a proof of the wrong length");
    QByteArray clientKey = proof;
    for (int i = 0; i < clientKey.size(); ++i) clientKey[i] = static_cast<char>(clientKey[i] ^ signature[i]);
    if (QCryptographicHash::hash(clientKey, algorithm) != storedKey)
        fuzz::fail("the client's proof is wrong");

    QByteArray serverSignature = hmac(algorithm, hmac(algorithm, salted, "Server Key"), authMessage);
    if (!scram.verifyServerFinal("v=" + serverSignature.toBase64(), &problem))
        fuzz::fail("refused the honest server's proof");
    serverSignature[0] = static_cast<char>(serverSignature[0] ^ 1);
    if (scram.verifyServerFinal("v=" + serverSignature.toBase64(), &problem))
        fuzz::fail("believed a server proof off by one bit");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto algorithm = data[0] & 1 ? QCryptographicHash::Sha256 : QCryptographicHash::Sha1;
    const auto input = fuzz::bytes(data + 1, size - 1);
    if (data[0] & 2) {
        // Few iterations keep the run fast; the count's range is the hostile server's business.
        honestServer(algorithm, input, 1 + (data[0] >> 2));
    } else {
        hostileServer(algorithm, input);
    }
    return 0;
}
