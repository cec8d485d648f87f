/*
 * Checks how the upload store names files and keeps to its size limit, and then the account rules
 * for mobile numbers, email addresses and passwords.
 */
#include "tools/sample-server/UploadStore.h"

#include <gtest/gtest.h>

#include "tools/sample-server/AccountRules.h"

namespace sample {
namespace {

TEST(UploadStore, NamesAreUrlSafeAndDistinct) {
    UploadStore store;
    const auto a = store.store("../etc/passwd", "x");
    const auto b = store.store("../etc/passwd", "y");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    // Making a stored name safe again changes nothing, so the store has already cleaned it.
    EXPECT_EQ(UploadStore::safeName(*a), *a);
    // Replacement goes byte by byte: two characters of three UTF-8 bytes each and a space give
    // seven underscores.
    EXPECT_EQ(UploadStore::safeName("图 片.png"), "_______.png");
    EXPECT_EQ(UploadStore::safeName(".."), "file..");
    EXPECT_EQ(*store.find(*b)->bytes, "y");
}

TEST(UploadStore, FullStoreRefusesAndKeepsWhatItHas) {
    // Of 10 bytes, the first file takes 6. Five more are refused, while four fill the store
    // exactly.
    UploadStore store(10);
    const auto first = store.store("a", "123456");
    ASSERT_TRUE(first);
    EXPECT_FALSE(store.fits(5));
    EXPECT_FALSE(store.store("b", "12345"));
    EXPECT_TRUE(store.store("c", "1234"));
    EXPECT_EQ(*store.find(*first)->bytes, "123456");
}

TEST(AccountRules, MatchTheAppsForms) {
    EXPECT_TRUE(isMobileNumber("13712345678"));
    EXPECT_FALSE(isMobileNumber("12712345678"));
    EXPECT_FALSE(isMobileNumber("1371234567"));
    EXPECT_FALSE(isMobileNumber("1371234567a"));
    EXPECT_TRUE(isValidEmail("a.b@example.com"));
    EXPECT_TRUE(isValidEmail("a+b@mail.example.info"));
    // The top-level part has five letters here, one too many; in the next line it holds a digit.
    EXPECT_FALSE(isValidEmail("a@example.abcde"));
    EXPECT_FALSE(isValidEmail("a@example.c0m"));
    EXPECT_FALSE(isValidEmail("a@.com"));
    EXPECT_FALSE(isValidEmail("a@b@example.com"));
    EXPECT_FALSE(isValidEmail("@example.com"));
    EXPECT_FALSE(isValidEmail("a b@example.com"));
    // Six characters pass although they take 18 bytes in UTF-8, because the length is counted in
    // UTF-16 units.
    EXPECT_TRUE(isAcceptablePassword("密码密码密码"));
    EXPECT_FALSE(isAcceptablePassword("12345"));
    EXPECT_FALSE(isAcceptablePassword("1234567890123"));
}

}  // namespace
}  // namespace sample
