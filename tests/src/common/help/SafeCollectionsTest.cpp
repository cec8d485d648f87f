/*
 * Checks replacing a dictionary's contents in place: another dictionary takes over, null empties
 * it, and a string changes nothing.
 */
#include "src/common/help/SafeCollections.h"

#include <gtest/gtest.h>

namespace {

TEST(SetDictionary1, NullEmptiesADictionaryReplaces) {
    core::Value record = core::Value::dictionary({{"a", "1"}});
    help::setDictionary1(record, core::Value::dictionary({{"b", "2"}}));
    EXPECT_EQ(record, core::Value::dictionary({{"b", "2"}}));
    help::setDictionary1(record, "not a dictionary");
    EXPECT_EQ(record, core::Value::dictionary({{"b", "2"}}));
    // Source and target are the same object, so clearing before copying would lose the entry.
    help::setDictionary1(record, record);
    EXPECT_EQ(record, core::Value::dictionary({{"b", "2"}}));
    help::setDictionary1(record, core::Value());
    EXPECT_TRUE(record.isDictionary());
    EXPECT_EQ(record.size(), 0u);
}

}  // namespace
