#pragma once

#include "platform/chat/XmppArchive.h"
#include "platform/chat/XmppChatService.h"
#include "platform/chat/XmppClient.h"
#include "platform/chat/XmppRooms.h"
#include "platform/chat/XmppUploads.h"

namespace chat {

// One connection to the server and what works over it; all of it goes when the connection does.
struct XmppChatService::Link {
    Link(ChatServerConfig config, XmppClient::Handlers handlers, std::string conference, std::string nick,
         XmppRooms::Handlers roomHandlers)
        : client(std::move(config), std::move(handlers)),
          archive(client),
          uploads(client),
          rooms(client, std::move(conference), std::move(nick), std::move(roomHandlers)) {}

    XmppClient client;
    XmppArchive archive;
    XmppUploads uploads;
    XmppRooms rooms;
};

}  // namespace chat
