/*
 * Checks the client's side of a SCRAM login without a server: fixed challenges go in, and the
 * answers are compared with known ones. The nonce is passed to the constructor, which makes the
 * exchanges repeatable. Each run follows the protocol's order, from the initial response through
 * the server's challenge to its final message, because the last check needs what the challenge
 * brought.
 */
#include <gtest/gtest.h>

#include "platform/chat/ScramClient.h"

namespace {

using chat::ScramClient;

struct Exchange {
    const char* name;
    QCryptographicHash::Algorithm algorithm;
    const char* clientNonce;
    const char* serverFirst;
    // The "c=biws" in these is the base64 form of "n,,", the header that opens the initial
    // response.
    const char* clientFinal;
    const char* serverFinal;
};

// The published example exchanges for user "user", password "pencil".
const Exchange kExchanges[] = {
    {"SCRAM-SHA-1", QCryptographicHash::Sha1, "fyko+d2lbbFgONRv9qkxdawL",
     "r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,s=QSXCR+Q6sek8bf92,i=4096",
     "c=biws,r=fyko+d2lbbFgONRv9qkxdawL3rfcNHYJY1ZVvWVs7j,p=v0X8v3Bz2T0CJGbJQyF0X+HI4Ts=",
     "v=rmF9pqV8S7suAoZWja4dJRkFsKQ="},
    {"SCRAM-SHA-256", QCryptographicHash::Sha256, "rOprNGfwEbeRWgbNEkqO",
     "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096",
     "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,p=dHzbZapWIk4jUhN+"
     "Ute9ytag9zjfMHgsqmmiz7AndVQ=",
     "v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="},
};

TEST(ScramClient, ComputesTheKnownExchanges) {
    for (const auto& e : kExchanges) {
        SCOPED_TRACE(e.name);
        ScramClient scram(e.algorithm, "user", "pencil", e.clientNonce);
        EXPECT_EQ(scram.mechanismName(), e.name);
        EXPECT_EQ(scram.initialResponse(), QByteArray("n,,n=user,r=") + e.clientNonce);
        std::string problem;
        auto final = scram.respond(e.serverFirst, &problem);
        // Fatal, because the next line dereferences the answer.
        ASSERT_TRUE(final) << problem;
        EXPECT_EQ(*final, QByteArray(e.clientFinal));
        EXPECT_TRUE(scram.verifyServerFinal(e.serverFinal, &problem)) << problem;
    }
}

TEST(ScramClient, RefusesAServerThatCannotProveItKnowsThePassword) {
    const auto& e = kExchanges[0];
    ScramClient scram(e.algorithm, "user", "pencil", e.clientNonce);
    std::string problem;
    ASSERT_TRUE(scram.respond(e.serverFirst, &problem));
    // Well formed, but not the signature this exchange leads to.
    EXPECT_FALSE(scram.verifyServerFinal("v=AAAAAAAAAAAAAAAAAAAAAAAAAAA=", &problem));
    // Here the server reports an error instead of a signature, and its reason has to reach the
    // caller's text.
    EXPECT_FALSE(scram.verifyServerFinal("e=invalid-proof", &problem));
    EXPECT_NE(problem.find("invalid-proof"), std::string::npos);
}

TEST(ScramClient, RefusesMalformedOrHostileChallenges) {
    const char* challenges[] = {
        "r=someoneelse123,s=QSXCR+Q6sek8bf92,i=4096",  // does not continue our nonce
        "r=abc,s=QSXCR+Q6sek8bf92,i=4096",             // only our nonce, nothing of the server's
        "r=abcdef,s=QSXCR+Q6sek8bf92",                 // no iteration count
        "r=abcdef,s=QSXCR+Q6sek8bf92,i=0",
        "r=abcdef,s=QSXCR+Q6sek8bf92,i=999999999",  // work without bound
        "r=abcdef,s=!!!,i=4096",
        "m=ext,r=abcdef,s=QSXCR+Q6sek8bf92,i=4096",
        "",
    };
    for (const char* challenge : challenges) {
        // With the nonce "abc", a challenge of "r=abcdef" is a valid continuation, so those
        // entries fail for their other defect. A new client each time keeps one refusal from
        // causing the next.
        ScramClient scram(QCryptographicHash::Sha1, "user", "pencil", "abc");
        std::string problem;
        EXPECT_FALSE(scram.respond(challenge, &problem)) << challenge;
        EXPECT_FALSE(problem.empty()) << challenge;
    }
}

TEST(ScramClient, EscapesNamesThatHoldSeparators) {
    ScramClient scram(QCryptographicHash::Sha1, "a=b,c", "pw", "n0");
    // The equals sign has to be escaped too, since it begins the escapes: "a=b,c" becomes
    // "a=3Db=2Cc".
    EXPECT_EQ(scram.initialResponse(), QByteArray("n,,n=a=3Db=2Cc,r=n0"));
}

}  // namespace
