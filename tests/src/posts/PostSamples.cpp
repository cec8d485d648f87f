/*
 * Builds the users, reply rows and server answers that post tests feed to the code they exercise.
 * Successful answers wrap a payload in an envelope of code and message, and refusals use the same
 * envelope without a payload. Rows are derived from their floor number alone, so a test can
 * predict each field.
 */
#include "tests/src/posts/PostSamples.h"

#include "platform/core/Json.h"
#include "platform/ui/base/Image.h"

namespace postsamples {

// Numbers and flags are strings too, as in the rows below. A new value is built on each call.
core::Value parent() {
    return core::Value::dictionary({{"userid", kParentId},
                                    {"username", "13800000001"},
                                    {"name", "王芳"},
                                    {"nickname", "芳芳"},
                                    {"usertype", "1"},
                                    {"classid", "12"},
                                    {"joinclass", "1"},
                                    {"headphoto", ""},
                                    {"noticeid", "1"}});
}

// Starts from a new parent and changes only the id and type, so name, class and the rest are the
// same for both users.
core::Value educationUser() {
    core::Value user = parent();
    user.set("userid", "40");
    user.set("usertype", "4");
    return user;
}

// The payload goes under the name the caller gives, beside code "200" and an empty message.
testsupport::Reply okWith(const std::string& member, const core::Value& value) {
    core::Value reply = core::Value::dictionary({{"code", "200"}, {"message", ""}});
    reply.set(member, value);
    return testsupport::Reply::json(core::json::write(reply));
}

testsupport::Reply created(const std::string& id) {
    return okWith("result", core::Value::dictionary({{"id", id}}));
}

// The refusal is told by the code in the body: the answer itself is built by the same Reply::json
// call as a success.
testsupport::Reply refused(const std::string& code, const std::string& message) {
    return testsupport::Reply::json(
        core::json::write(core::Value::dictionary({{"code", code}, {"message", message}})));
}

// Floor 3 gives id "r3" and the time 09:13. The minutes run from 10 to 59, so they have two
// digits, and they repeat after 50 floors.
core::Value replyRow(int floor, const std::string& userid, int pictures) {
    core::Value images = core::Value::array();
    // Only the number of pictures matters here, as their paths are empty. Zero pictures give an
    // empty array, not an absent member.
    for (int i = 0; i < pictures; ++i) images.append(core::Value::dictionary({{"imagepath", ""}}));
    return core::Value::dictionary({{"id", "r" + std::to_string(floor)},
                                    {"userid", userid},
                                    {"username", "家长" + std::to_string(floor)},
                                    {"headphoto", ""},
                                    {"content", "第" + std::to_string(floor) + "条回复"},
                                    {"datetime", "04-10 09:" + std::to_string(10 + floor % 50)},
                                    {"floor", std::to_string(floor)},
                                    {"images", images}});
}

// Floors run upwards from the first. With first 1 and count 5, floors 1 to 4 belong to users "901"
// to "904" and floor 5 to the parent, so a page of five or more rows holds at least one of the
// parent's own replies.
core::Value replyPage(int first, int count) {
    core::Value page = core::Value::array();
    for (int floor = first; floor < first + count; ++floor)
        page.append(replyRow(floor, floor % 5 == 0 ? kParentId : "90" + std::to_string(floor)));
    return page;
}

// Registers the picture before handing out its address, so the address can be fetched at once.
// Path and base address are joined as they are, with no separator added.
std::string servePicture(testsupport::LoopbackServer& server, const std::string& path, int width,
                         int height) {
    const auto image =
        ui::Image::solidColor(ui::Color::rgb255(60, 200, 150), ui::Size{double(width), double(height)});
    server.answerPath(path, testsupport::Reply::raw(image->pngData(), "image/png"));
    return server.baseUrl() + path;
}

}  // namespace postsamples
