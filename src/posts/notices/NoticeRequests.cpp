/*
 * Gives both notice screens the class id for their list requests and decides by exact text which
 * user type may publish into which category type.
 */
#include "src/posts/notices/NoticeRequests.h"

#include "src/common/controllers/baseAppDelegate.h"

std::string NoticeRequests::classID() {
    const std::string& classID = baseAppDelegate::shared().classID();
    return classID.empty() ? "0" : classID;
}

bool NoticeRequests::mayPublish(const std::string& usertype, const std::string& categoryType) {
    return (usertype == "2" && categoryType == "3") || (usertype == "3" && categoryType == "2") ||
           ((usertype == "4" || usertype == "5") && categoryType == "1");
}
