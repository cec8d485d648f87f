/*
 * Runs the profile editor against a scripted server: loading the form, saving it, changing the
 * avatar and moving the table for the keyboard. Each test signs in a stored record, sets the
 * server's answers, opens the editor and then taps and types as a user would. The stored record
 * and the replies hold different values on purpose, such as 芳芳 with 120 points against 小芳 with 88,
 * so a check can tell where a value came from. Results are read from the form, the overlay, the
 * recorded requests and the shared userInfoManager.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "ProfileFixture.h"
#include "platform/core/Json.h"
#include "platform/media/pickers/ImagePickerController.h"
#include "platform/media/pickers/PhotoLibrary.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "src/account/ProfileFieldCell.h"
#include "src/account/editMyInfoViewController.h"
#include "src/common/controllers/userInfoManager.h"
#include "src/common/help/UIColorCommon.h"
#include "src/common/keyboardbar/RFExampleToolbarButton.h"
#include "src/common/keyboardbar/RFKeyboardToolbar.h"
#include "tests/src/common/views/ViewTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

using testsupport::Reply;

// Splices the arguments into JSON text without escaping, so they must not contain quotes or
// backslashes. An empty argument gives an empty text and not a missing field. The name is fixed at
// 王芳.
std::string profileReply(const std::string& nickname, const std::string& mobile, const std::string& email,
                         const std::string& point) {
    return R"({"code":"200","message":"查询成功","result":{"userid":"7","name":"王芳","nickname":")" +
           nickname + R"(","mobile":")" + mobile + R"(","email":")" + email + R"(","point":")" + point +
           R"("}})";
}

class EditorTest : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // Signed in before the editor opens, because the requests carry this record's userid 7 and
        // later checks compare against its nickname and points.
        logIn();
    }
    void TearDown() override {
        // The photo library and the camera switch are shared by the whole process, so a test that
        // set them must not leave them to the next one.
        media::PhotoLibrary::shared().reset();
        media::ImagePickerController::setCameraAvailableForTesting(false);
        ProfileFixture::TearDown();
    }

    // Pushes the editor over a root screen, as the me tab does.
    void open() {
        // The plain screen underneath gives the editor something to return to after a successful
        // save.
        nav = showInNavigation(ui::ViewController::create<BasicViewController>());
        editor = ui::ViewController::create<editMyInfoViewController>();
        nav->pushViewController(editor, true);
        finishAnimations();
    }
    // Opens the editor on a profile and waits for it to fill the form.
    void openLoaded(const std::string& nickname = "小芳", const std::string& mobile = "13900000002",
                    const std::string& email = "", const std::string& point = "88") {
        // The answer has to be in place before open, since opening the editor sends the request.
        server.answer("getuserinfo", Reply::json(profileReply(nickname, mobile, email, point)));
        open();
        ASSERT_TRUE(testsupport::waitUntil([&] { return editor->isProfileLoaded(); }));
    }
    void waitForHud(ui::ProgressHUD::Kind kind) {
        // A failed ASSERT leaves just this helper and the calling test goes on, so the message
        // names the overlay actually seen to explain the failures that may follow.
        ASSERT_TRUE(testsupport::waitUntil([&] { return ui::ProgressHUD::kind() == kind; }))
            << "the overlay shows " << static_cast<int>(ui::ProgressHUD::kind()) << " "
            << ui::ProgressHUD::status();
    }

    ProfileFieldCell& cell(long section, long row) {
        // The cell is looked up again on each call, so it stays right after a reload. The cast is
        // to a reference and throws if the row holds another kind of cell.
        return dynamic_cast<ProfileFieldCell&>(tableCell(editor->table(), section, row));
    }
    ui::TextField& field(long section, long row) { return cell(section, row).field(); }
    void save() { tap(editor->saveButton()); }

    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<editMyInfoViewController> editor;
};

// Loading

TEST_F(EditorTest, LoadsTheProfileIntoTheFormAndKeepsItsPoints) {
    openLoaded("小芳", "13900000002", "", "88");

    const auto loads = requestsOf("getuserinfo");
    ASSERT_EQ(loads.size(), 1u);
    // The order is compared too: three common fields come first and the userid last.
    EXPECT_EQ(loads[0].fieldNames(), (std::vector<std::string>{"acttype", "regsource", "keystr", "userid"}));
    EXPECT_EQ(loads[0].field("userid"), "7");
    EXPECT_EQ(editor->getTitle(), "编辑资料");
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Hidden);

    struct Row {
        long section, row;
        const char* title;
        const char* text;
        bool editable;
    };
    // The points row adds a unit to the reply's "88" and cannot be edited. The empty email stays
    // an empty text; the placeholder checked below is what the user sees there.
    const Row rows[] = {{0, 0, "身份名称:", "王芳", false},
                        {0, 1, "昵称:", "小芳", true},
                        {0, 2, "我的积分:", "88分", false},
                        {1, 0, "手机:", "13900000002", true},
                        {1, 1, "邮箱:", "", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        EXPECT_EQ(cell(r.section, r.row).textLabel()->text(), r.title);
        EXPECT_EQ(field(r.section, r.row).text(), r.text);
        EXPECT_EQ(field(r.section, r.row).isEnabled(), r.editable);
        // Hidden must be false for the points row (0, 2) and true for the other four.
        EXPECT_EQ(cell(r.section, r.row).useButton().isHidden(), !(r.section == 0 && r.row == 2));
    }
    EXPECT_EQ(field(1, 1).placeholder(), "未填写");
    EXPECT_EQ(field(0, 2).textColor(), UIColorCommon::colorWithHexString("#be6760"));
    EXPECT_EQ(field(0, 1).textColor(), UIColorCommon::colorWithHexString("#646464"));

    // The points go into the stored record (only they) and the header shows them.
    EXPECT_EQ(userInfoManager::shared().point(), 88);
    // The reply said 小芳, which reached the form but not the stored record; that keeps the nickname
    // from sign-in.
    EXPECT_EQ(userInfoManager::shared().nickname(), "芳芳");
    EXPECT_EQ(editor->header().pointsLabel().text(), "积分: 88");
    EXPECT_TRUE(editor->header().editLabel().isHidden());
}

// One bad answer to the profile request and the text expected for it. The name becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct LoadFailure {
    const char* name;
    Reply reply;
    const char* text;
};

class LoadFailureTest : public EditorTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LoadFailureTest, SaysSoAndThenRefusesToSaveOverTheProfile) {
    server.answer("getuserinfo", GetParam().reply);
    open();
    waitForHud(ui::ProgressHUD::Kind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), GetParam().text);
    EXPECT_FALSE(editor->isProfileLoaded());
    // Still the points from sign-in: a failed load does not reset them.
    EXPECT_EQ(userInfoManager::shared().point(), 120);
    // Time passes between the two errors, and the second has a text of its own, so the check after
    // the save cannot be met by the message of the load.
    advanceSeconds(3);

    // The empty form must not go out over the user's profile.
    save();
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), editMyInfoViewController::kNotLoadedText);
    expectNothingSent("userupdate");
    EXPECT_EQ(nav->topViewController(), editor.get());
}

// A message from the server is shown as it came; without one the fixed text is used. The noProfile
// case has code 200 but no result, which counts as a failure, and its "查询成功" must not appear as
// the error.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoadFailureTest,
    ::testing::Values(
        LoadFailure{"message", Reply::json(R"({"code":"500","message":"服务器忙"})"), "服务器忙"},
        LoadFailure{"noMessage", Reply::json(R"({"code":"401"})"), "查询用户信息失败"},
        LoadFailure{"noProfile", Reply::json(R"({"code":"200","message":"查询成功"})"), "查询用户信息失败"},
        LoadFailure{"brokenBody", Reply::raw("<html>", "text/html"), "查询用户信息失败"},
        LoadFailure{"noReply", Reply::closed(), "查询用户信息失败"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, SavingWaitsForTheProfileToArrive) {
    // The delay keeps the profile on its way while the first save is tapped.
    server.answer("getuserinfo", Reply::delayed(300, Reply::json(profileReply("小芳", "", "", "88"))));
    server.answer("userupdate",
                  Reply::json(R"({"code":"200","message":"修改资料成功","result":{"userid":"7"}})"));
    open();
    // While the profile loads, the busy overlay takes the tap.
    save();
    EXPECT_EQ(ui::ProgressHUD::kind(), ui::ProgressHUD::Kind::Busy);
    ASSERT_TRUE(testsupport::waitUntil([&] { return editor->isProfileLoaded(); }));
    // The early tap is dropped and not kept for later: once the profile is there, still nothing
    // has been sent.
    EXPECT_TRUE(requestsOf("userupdate").empty());
    EXPECT_EQ(field(0, 1).text(), "小芳");

    save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !requestsOf("userupdate").empty(); }));
    EXPECT_EQ(requestsOf("userupdate")[0].field("nickname"), "小芳");
}

// Saving

struct CheckCase {
    // Becomes the end of the test's name, so it has to be unique and without spaces or signs.
    const char* name;
    const char* mobile;
    const char* email;
    const char* text;
};

class CheckTest : public EditorTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckTest, RefusesTheFirstBadValueAndSendsNothing) {
    const CheckCase& c = GetParam();
    openLoaded();
    // The loaded mobile number is a valid one, so what is typed here is what gets refused.
    type(field(1, 0), c.mobile);
    type(field(1, 1), c.email);
    save();
    expectRefusedByCheck(c.text, "userupdate");
    // Nothing the user typed is lost.
    EXPECT_EQ(field(1, 0).text(), c.mobile);
    EXPECT_EQ(field(1, 1).text(), c.email);
}

// The first case has both values wrong and expects the mobile's text, which fixes the order of the
// checks. The second has eleven digits but starts with 2. The last leaves the mobile empty and
// gets the email's text, so an empty mobile passes its check.
INSTANTIATE_TEST_SUITE_P(
    Fields, CheckTest,
    ::testing::Values(CheckCase{"tenDigitsBeforeTheEmail", "1380013800", "not-an-address",
                                "请输入正确格式的电话号码"},
                      CheckCase{"notAMobilePrefix", "23800138000", "", "请输入正确格式的电话号码"},
                      CheckCase{"badEmail", "13800138000", "wang@", "请输入正确格式的邮箱账号"},
                      CheckCase{"badEmailWithoutMobile", "", "a@b", "请输入正确格式的邮箱账号"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, SendsTheFourValuesAndTheRepliedRecordReplacesTheStoredOne) {
    openLoaded("小芳", "13900000002", "", "88");
    type(field(0, 1), "新昵称");
    type(field(1, 1), "new@example.com");
    // Leaves out classid and joinclass, which the signed-in record has, to show whether the reply
    // is merged into that record or replaces it.
    const std::string replied =
        R"({"userid":"7","name":"王芳","nickname":"新昵称","mobile":"13900000002","email":"new@example.com","usertype":"1","point":"88"})";
    server.answer("userupdate",
                  Reply::json(R"({"code":"200","message":"修改资料成功","result":)" + replied + "}"));
    save();
    waitForHud(ui::ProgressHUD::Kind::Success);
    EXPECT_EQ(ui::ProgressHUD::status(), "修改资料成功");

    const auto saves = requestsOf("userupdate");
    ASSERT_EQ(saves.size(), 1u);
    // The form's four values come first, followed by the common fields.
    EXPECT_EQ(saves[0].fieldNames(), (std::vector<std::string>{"name", "nickname", "mobile", "email",
                                                               "acttype", "regsource", "keystr", "userid"}));
    // The name cannot be edited but is sent all the same, with the value the profile brought. The
    // mobile was not touched either and goes out as loaded.
    EXPECT_EQ(saves[0].field("name"), "王芳");
    EXPECT_EQ(saves[0].field("nickname"), "新昵称");
    EXPECT_EQ(saves[0].field("mobile"), "13900000002");
    EXPECT_EQ(saves[0].field("email"), "new@example.com");
    EXPECT_EQ(saves[0].field("userid"), "7");

    // Replaced whole: what the reply left out (the class) is gone.
    EXPECT_EQ(userInfoManager::shared().record(), core::json::parse(replied));
    // The class was "12" at sign-in, so a merge would have kept it.
    EXPECT_EQ(userInfoManager::shared().classID(), "");
    EXPECT_EQ(userInfoManager::shared().nickname(), "新昵称");

    // A second later the editor goes.
    advanceSeconds(0.9);
    EXPECT_EQ(nav->topViewController(), editor.get());
    // The two steps bracket the one second: at 0.9 the editor is still on top, at 1.1 it has begun
    // to leave. Its animation must finish before the stack is counted.
    advanceSeconds(0.2);
    finishAnimations();
    EXPECT_NE(nav->topViewController(), editor.get());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(EditorTest, EmptyValuesGoOutAsEmptyTexts) {
    // The stored record still has a nickname and a mobile number, so empty texts in the request
    // show that the form is sent and not the record.
    openLoaded("", "", "", "0");
    server.answer("userupdate",
                  Reply::json(R"({"code":"200","message":"修改资料成功","result":{"userid":"7"}})"));
    save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !requestsOf("userupdate").empty(); }));
    const auto request = requestsOf("userupdate")[0];
    // The second place still belongs to nickname, so an empty value keeps its field instead of
    // being dropped from the request.
    EXPECT_EQ(request.fieldNames()[1], "nickname");
    EXPECT_EQ(request.field("nickname"), "");
    EXPECT_EQ(request.field("mobile"), "");
    EXPECT_EQ(request.field("email"), "");
    EXPECT_EQ(request.field("name"), "王芳");
}

// One bad answer to a save and the text expected for it.
struct SaveFailure {
    const char* name;
    Reply reply;
    const char* text;
};

class SaveFailureTest : public EditorTest, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(SaveFailureTest, SaysSoAndKeepsTheEditorAndWhatWasTyped) {
    openLoaded();
    type(field(0, 1), "新昵称");
    server.answer("userupdate", GetParam().reply);
    save();
    waitForHud(ui::ProgressHUD::Kind::Error);
    EXPECT_EQ(ui::ProgressHUD::status(), GetParam().text);
    // Longer than the second after which a successful save closes the editor, so finding it on top
    // shows that no such closing was set off.
    advanceSeconds(3);
    EXPECT_EQ(nav->topViewController(), editor.get());
    EXPECT_EQ(field(0, 1).text(), "新昵称");
    // The typed nickname stays in the form alone; the stored record changes on a successful reply.
    EXPECT_EQ(userInfoManager::shared().nickname(), "芳芳");
}

// A refusal with its own message, one without, and a connection closed unanswered; the last two
// share the fixed text.
INSTANTIATE_TEST_SUITE_P(
    Replies, SaveFailureTest,
    ::testing::Values(SaveFailure{"message", Reply::json(R"({"code":"400","message":"名称不能超过32个字"})"),
                                  "名称不能超过32个字"},
                      SaveFailure{"noMessage", Reply::json(R"({"code":"500"})"), "修改资料失败"},
                      SaveFailure{"noReply", Reply::closed(), "修改资料失败"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, TypedTextSurvivesTheCellBeingReused) {
    openLoaded();
    type(field(0, 1), "新昵称");
    // The reload makes the table ask for its cells again, and the field is then looked up anew.
    // The text was not saved, so the editor itself has to remember it.
    editor->table().reloadData();
    EXPECT_EQ(field(0, 1).text(), "新昵称");
}

// Avatar

class AvatarTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        photoPath = folder.filePath("photo.jpg").toStdString();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the library is told of it.
        std::ofstream(photoPath, std::ios::binary)
            << ui::Image::solidColor(ui::Color::rgb255(30, 120, 200), {40, 40})->jpegData(0.9);
        media::PhotoLibrary::shared().setAssets({photoPath});
    }
    // Opens the sheet by tapping the header, as a user does, and expects no other to be open. The
    // reference does not own the sheet, so use it before the sheet is dismissed.
    ui::ActionSheet& openSheet() {
        tap(editor->header());
        auto sheets = ui::ActionSheet::visibleSheets();
        EXPECT_EQ(sheets.size(), 1u);
        return *sheets.back();
    }
    // Null when nothing is presented or when it is something other than a picker, so tests also
    // use it to ask whether the picker is open.
    media::ImagePickerController* picker() {
        return dynamic_cast<media::ImagePickerController*>(nav->presentedViewController());
    }
    // Picks the library's photo through the sheet and the picker.
    void pickPhoto() {
        // Button 0 is the photo library. The picker can be looked for once the sheet's closing and
        // the picker's opening have run.
        openSheet().pressButton(0);
        finishAnimations();
        ASSERT_TRUE(picker());
        ASSERT_TRUE(picker()->pickAsset(0));
        finishAnimations();
    }

    // Removes the folder with the picture when the test ends, so the file is there for as long as
    // the test may read it.
    QTemporaryDir folder;
    std::string photoPath;
};

TEST_F(AvatarTest, TheSheetOffersTheLibraryAndTheCamera) {
    openLoaded();
    ui::ActionSheet& sheet = openSheet();
    EXPECT_EQ(sheet.title(), "选择阀内");
    EXPECT_EQ(sheet.style(), ui::ActionSheetStyle::BlackTranslucent);
    EXPECT_EQ(sheet.buttonTitleAtIndex(0), "从相册导入");
    EXPECT_EQ(sheet.buttonTitleAtIndex(1), "拍照");
    EXPECT_EQ(sheet.buttonTitleAtIndex(sheet.cancelButtonIndex()), "取消");

    sheet.pressButton(0);
    finishAnimations();
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->sourceType(), media::ImagePickerSourceType::PhotoLibrary);
    EXPECT_TRUE(picker()->allowsEditing());
    // The picker has to be gone before the header can be tapped for the next sheet.
    picker()->cancel();
    finishAnimations();

    // No camera here: the parent is told so and nothing opens; with one, the camera picker.
    openSheet().pressButton(1);
    finishAnimations();
    EXPECT_FALSE(picker());
    EXPECT_EQ(hints(), (std::vector<std::string>{"该设备无摄像头"}));
    // The same button now leads to the camera, without opening the editor again, so the camera is
    // looked for at the tap. TearDown switches it off again.
    media::ImagePickerController::setCameraAvailableForTesting(true);
    openSheet().pressButton(1);
    finishAnimations();
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->sourceType(), media::ImagePickerSourceType::Camera);
}

TEST_F(AvatarTest, UploadsThePickedPhotoAsAJpegAndStoresItsAddress) {
    // Built from the running server's own address, so the editor can really fetch the new picture
    // from it.
    const std::string address = server.baseUrl() + "/talvo/upload/new.png";
    server.answerPath("/talvo/upload/new.png",
                      Reply::raw(ui::Image::solidColor(ui::Color::red(), {10, 10})->pngData(), "image/png"));
    // Two images come back and the first one's path is the one to store; "second" must be ignored.
    server.answer("upfilelist",
                  Reply::json(R"({"code":"200","message":"上传成功","imagelist":[{"imagepath":")" + address +
                              R"("},{"imagepath":"second"}]})"));
    openLoaded();
    pickPhoto();
    // The picker closes by itself after the choice, before the upload is known to have succeeded.
    EXPECT_FALSE(picker());
    waitForHud(ui::ProgressHUD::Kind::Success);
    EXPECT_EQ(ui::ProgressHUD::status(), "更新头像成功");

    const auto uploads = requestsOf("upfilelist");
    ASSERT_EQ(uploads.size(), 1u);
    const auto& upload = uploads[0];
    EXPECT_NE(upload.header("Content-Type").find("multipart/form-data"), std::string::npos);
    EXPECT_EQ(upload.fieldNames(),
              (std::vector<std::string>{"type", "acttype", "regsource", "keystr", "userid"}));
    EXPECT_EQ(upload.field("type"), "1");
    // The parts hold plain form values as well as files; a file name tells the file apart.
    std::vector<testsupport::RecordedPart> files;
    for (const auto& part : upload.parts)
        if (!part.fileName.empty()) files.push_back(part);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "imageFile");
    EXPECT_EQ(files[0].fileName, "image_0.png");
    // The picked picture itself, as JPEG at quality 0.1.
    EXPECT_EQ(files[0].bytes, ui::Image::fromFile(photoPath)->jpegData(0.1));

    EXPECT_EQ(userInfoManager::shared().headphoto().toString(), address);
    // The avatar is fetched after the success text is already up, so it is waited for, and it may
    // be null until then. The served picture is 10 pixels wide and the picked one 40, so a width
    // of 10 proves the new address was loaded.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        auto image = editor->header().avatar().imageView().image();
        return image && image->pixelSize().width == 10;
    }));
    // The success text stays three seconds.
    advanceSeconds(2.9);
    EXPECT_TRUE(ui::ProgressHUD::isVisible());
    // Together 3.4 seconds after the success, past the three; the check before it ran at 2.9.
    advanceSeconds(0.5);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
}

// One answer to an upload that gives no new address. The overlay's kind is part of the case,
// because some of these answers still count as a success.
struct UploadFailure {
    const char* name;
    Reply reply;
    ui::ProgressHUD::Kind kind;
    const char* text;
};

class UploadFailureTest : public AvatarTest, public ::testing::WithParamInterface<UploadFailure> {};

TEST_P(UploadFailureTest, LeavesTheStoredAvatarAlone) {
    server.answer("upfilelist", GetParam().reply);
    openLoaded();
    pickPhoto();
    waitForHud(GetParam().kind);
    EXPECT_EQ(ui::ProgressHUD::status(), GetParam().text);
    // The record from sign-in has an empty headphoto, so it must still be empty.
    EXPECT_EQ(userInfoManager::shared().headphoto().toString(), "");
}

// A message from the server wins over the fixed text, as with loading and saving. Code 200 is a
// success even with the image list missing or empty, and then the stored address is left as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Replies, UploadFailureTest,
    ::testing::Values(UploadFailure{"message", Reply::json(R"({"code":"413","message":"上传空间已满"})"),
                                    ui::ProgressHUD::Kind::Error, "上传空间已满"},
                      UploadFailure{"noMessage", Reply::json(R"({"code":"500"})"),
                                    ui::ProgressHUD::Kind::Error, "上传头像失败"},
                      UploadFailure{"noReply", Reply::closed(), ui::ProgressHUD::Kind::Error, "上传头像失败"},
                      // Stored on the server but no address came back: nothing to store here.
                      UploadFailure{"noImageList", Reply::json(R"({"code":"200","message":"上传成功"})"),
                                    ui::ProgressHUD::Kind::Success, "更新头像成功"},
                      UploadFailure{"emptyImageList",
                                    Reply::json(R"({"code":"200","message":"上传成功","imagelist":[]})"),
                                    ui::ProgressHUD::Kind::Success, "更新头像成功"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AvatarTest, CancellingTheSheetOrThePickerSendsNothing) {
    openLoaded();
    ui::ActionSheet& sheet = openSheet();
    sheet.pressButton(sheet.cancelButtonIndex());
    finishAnimations();
    EXPECT_FALSE(picker());

    openSheet().pressButton(0);
    finishAnimations();
    ASSERT_TRUE(picker());
    picker()->cancel();
    finishAnimations();
    EXPECT_FALSE(picker());
    // Checked once after both ways of cancelling, so a request from either would be caught.
    expectNothingSent("upfilelist");
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
}

// Keyboard

TEST_F(EditorTest, TheTableRisesForTheLowerFieldsAndComesBack) {
    openLoaded();
    tap(field(1, 0));
    finishAnimations();
    // The contact fields of section 1 lift the table by 100; it moves up as a whole, so its y
    // becomes -100.
    EXPECT_EQ(editor->table().frame().y(), -100);
    // Return gives up the focus, and that brings the table back.
    field(1, 0).returnKeyPressed();
    finishAnimations();
    EXPECT_EQ(editor->table().frame().y(), 0);
    EXPECT_FALSE(field(1, 0).isFirstResponder());

    tap(field(1, 1));
    finishAnimations();
    EXPECT_EQ(editor->table().frame().y(), -100);
    // The keyboard bar's close button.
    auto* bar = dynamic_cast<RFKeyboardToolbar*>(field(1, 1).inputAccessoryView());
    ASSERT_TRUE(bar);
    // Calls the button's action directly, as a tap on it would, to show that closing from the bar
    // restores the table just as return does.
    bar->buttonsToAdd().front()->buttonTarget();
    finishAnimations();
    EXPECT_EQ(editor->table().frame().y(), 0);

    tap(field(0, 1));
    finishAnimations();
    // The nickname is in section 0, near the top, so taking the focus there leaves the table where
    // it is.
    EXPECT_EQ(editor->table().frame().y(), 0);
}

TEST_F(EditorTest, Renders) {
    openLoaded("小芳", "13900000002", "", "88");
    // Lets a second pass so that the first picture shows the editor at rest, before the sheet is
    // opened over it for the second.
    advanceSeconds(1);
    renderSound("profile_editor");
    tap(editor->header());
    renderSound("profile_editor_avatar_sheet");
}

}  // namespace
