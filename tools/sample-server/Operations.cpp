/*
 * Builds an operation table by letting each group of operations add its names to an empty one,
 * then answers it by value. A further group takes part only once its function is called here.
 */
#include "tools/sample-server/Operations.h"

#include "tools/sample-server/AccountOperations.h"
#include "tools/sample-server/AlbumOperations.h"
#include "tools/sample-server/ApprovalOperations.h"
#include "tools/sample-server/ChatDirectoryOperations.h"
#include "tools/sample-server/ClassOperations.h"
#include "tools/sample-server/CommunityOperations.h"
#include "tools/sample-server/FileOperations.h"
#include "tools/sample-server/FrameOperations.h"
#include "tools/sample-server/MeetingOperations.h"
#include "tools/sample-server/PostOperations.h"

namespace sample {

OperationTable allOperations() {
    OperationTable table;
    // The order matters only if two groups add the same name: the later one wins.
    addFrameOperations(table);
    addAccountOperations(table);
    addPostOperations(table);
    addCommunityOperations(table);
    addApprovalOperations(table);
    addFileOperations(table);
    addClassOperations(table);
    addAlbumOperations(table);
    addChatDirectoryOperations(table);
    addMeetingOperations(table);
    return table;
}

}  // namespace sample
