#pragma once

#include <string>

#include "src/chat/model/MessageModel.h"

namespace chatrows {

// A model of a kind as the model manager would build it, own or others'; pictures and videos
// name a sample thumbnail file (withPicture: one that is there).
MessageModelPtr text(const std::string& content, bool own, bool group = false);
MessageModelPtr picture(double width, double height, bool own, bool withPicture = true);
MessageModelPtr video(bool own);
MessageModelPtr voice(int seconds, bool own, bool group = false, bool played = false);
MessageModelPtr location(const std::string& address, bool own);
MessageModelPtr file(const std::string& name, long long bytes, bool own, bool group = false);
MessageModelPtr other(long long type, bool own, bool group = false);

// A picture of a class outing drawn for the tests (a gradient with a sun), at that size, saved
// as a thumbnail file in the app home's tmp folder (its path), as a picture message names it.
std::string samplePhotoFile(int width, int height);

}  // namespace chatrows
