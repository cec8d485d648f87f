#pragma once

#include <string>

// Chat files among the app's documents, where the document viewer opens files from: one folder
// per message (named by the digest of its id, which is the sender's own text), holding a hard
// link to the chat's own copy of the file, or a copy across file systems.
namespace ChatDocuments {

// The file's place among the documents, made when missing; empty when it cannot be made.
std::string documentFor(const std::string& messageId, const std::string& path);

// Removes the documents' files whose messages are gone: a link the chat's own file no longer
// shares. A copy made across file systems goes too and is made again on the next open. Called
// after messages or conversations are deleted.
void forgetRemovedFiles();

}  // namespace ChatDocuments
