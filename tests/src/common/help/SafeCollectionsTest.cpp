#include "src/common/help/SafeCollections.h"

#include <gtest/gtest.h>

namespace {

TEST(SetString1, NullKeepsTheFlagEmptyTextEmptiesIt) {
    core::Value flag("1");
    core::Value sameFlag = flag;  // the screen below holds the same flag
    help::setString1(flag, core::Value());
    EXPECT_EQ(sameFlag.str(), "1");
    help::setString1(flag, "0");
    EXPECT_EQ(sameFlag.str(), "0");
    help::setString1(flag, "");
    EXPECT_EQ(sameFlag.str(), "");
}

TEST(AddObject1, IgnoresNull) {
    core::Value list = core::Value::array();
    help::addObject1(list, core::Value());
    help::addObject1(list, "a");
    EXPECT_EQ(list, core::Value::array({"a"}));
}

TEST(SetObject1, AddsOnlyWhenValueAndKeyArePresent) {
    core::Value form = core::Value::dictionary({{"classid", "12"}});
    help::setObject1(form, core::Value(), "noticeid");
    help::setObject1(form, "5", core::Value());
    EXPECT_EQ(form, core::Value::dictionary({{"classid", "12"}}));
    help::setObject1(form, "5", "noticeid");
    help::setObject1(form, "13", "classid");
    EXPECT_EQ(form, core::Value::dictionary({{"classid", "13"}, {"noticeid", "5"}}));
}

TEST(SetDictionary1, NullEmptiesADictionaryReplaces) {
    core::Value record = core::Value::dictionary({{"a", "1"}});
    help::setDictionary1(record, core::Value::dictionary({{"b", "2"}}));
    EXPECT_EQ(record, core::Value::dictionary({{"b", "2"}}));
    help::setDictionary1(record, "not a dictionary");
    EXPECT_EQ(record, core::Value::dictionary({{"b", "2"}}));
    help::setDictionary1(record, record);
    EXPECT_EQ(record, core::Value::dictionary({{"b", "2"}}));
    help::setDictionary1(record, core::Value());
    EXPECT_TRUE(record.isDictionary());
    EXPECT_EQ(record.size(), 0u);
}

}  // namespace
