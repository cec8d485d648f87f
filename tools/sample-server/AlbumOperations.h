#pragma once

#include "tools/sample-server/OperationTable.h"

namespace sample {

// The albums: "getalbumlist", "addalbum", "updatealbum", "deletealbum", the photos of one album
// in pages ("getalbumcontlist", with the pictures uploaded to it as "upfilelist" type "8"),
// "deletealbumcont", "savemyalbum" (a copy into the user's time album) and "editimage" (a photo's
// description). Class albums are the class teacher's; time albums their owner's.
void addAlbumOperations(OperationTable& table);

}  // namespace sample
