/*
 * Checks that DataProtection seals bytes into a blob and opens them again with a 32-byte key kept
 * in a file. protect makes the key file if there is none, while unprotect leaves a missing key
 * missing. Failures on either side come back as nullopt, which is distinct from a present but
 * empty result. A test that needs a blob therefore calls protect first and asserts that it got
 * one.
 */
#include "platform/DataProtection.h"

#include "common/TestUtil.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class DataProtectionTest : public ::testing::Test {
protected:
    // Must stay above protection: members are initialised in this order, and protection's key path
    // comes from home.
    lupextest::TempHome home;
    DataProtection protection{home.file("keys/key.bin")};
};

TEST_F(DataProtectionTest, RoundTripHidesTheTextAndCreatesAPrivateKeyOnce)
{
    const QByteArray secret = "s3cret-pass\xC3\xA9";
    const auto blob = protection.protect(secret);
    ASSERT_TRUE(blob);
    EXPECT_FALSE(blob->contains("s3cret"));
    EXPECT_EQ(protection.unprotect(*blob), secret);

    const QFileInfo key(protection.keyFilePath());
    EXPECT_EQ(key.size(), 32);
    // Qt reports the current user's rights in separate User flags beside the Owner ones, so those
    // are masked out before the exact comparison.
    EXPECT_EQ(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner); // the owner flags, nothing for group or others
    const QByteArray keyBytes = lupextest::readFile(protection.keyFilePath());

    const auto second = protection.protect(secret);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *blob) << "each seal takes a fresh nonce";
    EXPECT_EQ(lupextest::readFile(protection.keyFilePath()), keyBytes) << "the key is made once";
    EXPECT_EQ(protection.unprotect(QByteArray()), std::nullopt);
}

TEST_F(DataProtectionTest, EmptyTextRoundTrips)
{
    const auto blob = protection.protect({});
    ASSERT_TRUE(blob);
    const auto plain = protection.unprotect(*blob);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->isEmpty());
}

TEST_F(DataProtectionTest, ForeignOrDamagedBlobsGiveNothing)
{
    const auto blob = protection.protect("password");
    ASSERT_TRUE(blob);

    DataProtection other(home.file("other.bin"));
    // Without this call the next check would pass merely because there is no key, and would say
    // nothing about a wrong one.
    ASSERT_TRUE(other.protect("x")); // gives the other one its own key
    EXPECT_EQ(other.unprotect(*blob), std::nullopt);

    QByteArray flipped = *blob;
    // Flipping one bit keeps the length, so the damage has to be found from the content; the next
    // check covers a blob one byte short.
    flipped[flipped.size() - 1] = static_cast<char>(flipped.back() ^ 1);
    EXPECT_EQ(protection.unprotect(flipped), std::nullopt);
    EXPECT_EQ(protection.unprotect(blob->left(blob->size() - 1)), std::nullopt);
    EXPECT_EQ(protection.unprotect("password"), std::nullopt);
}

TEST_F(DataProtectionTest, NoKeyMeansNothingToUnprotectAndNoKeyIsMade)
{
    const auto blob = protection.protect("password");
    ASSERT_TRUE(blob);
    DataProtection fresh(home.file("none/key.bin"));
    EXPECT_EQ(fresh.unprotect(*blob), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(fresh.keyFilePath()));
}

TEST_F(DataProtectionTest, BrokenKeyFileIsNeitherUsedNorReplaced)
{
    // Nine bytes instead of 32. A new key written over a damaged one would end any chance of
    // opening blobs sealed with the old key.
    lupextest::writeFile(home.file("short.bin"), "too short");
    DataProtection broken(home.file("short.bin"));
    EXPECT_EQ(broken.protect("password"), std::nullopt);
    EXPECT_EQ(lupextest::readFile(home.file("short.bin")), "too short");
}

} // namespace
