/*
 * Runs the real app as a child process against servers private to the test and turns what it
 * leaves behind into an AppRun. A run passes through startApp(), which starts the sample server if
 * needed, writes the configuration and launches the app, and then finishApp(), which waits, reads
 * the output and collects dumps and screenshots. The temporary folder, the sample server and the
 * configuration values are shared by the runs of one test, while each run gets its own working
 * folder. Chat, server arguments and configuration values take effect only when set before the run
 * that needs them.
 */
#include "tests/e2e/AppTest.h"

#include "tests/e2e/TwoAppsTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Json.h"
#include "tests/e2e/ChatServerProcess.h"
#include "tests/e2e/E2ePaths.h"
#include "tests/support/EventLoop.h"

namespace e2e {

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(file << text);
}

// gtest has no current test outside a running one, hence the null check and the fixed name.
std::string testName() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
}

}  // namespace

AppTest::AppTest() = default;

AppTest::~AppTest() = default;

// Reads the sample server's whole log once the test is over. rfind() from position 0 matches only
// at the start of a line, and ADD_FAILURE() does not stop the loop, so each unanswered operation
// is reported.
void AppTest::TearDown() {
    std::istringstream log(server_.log());
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("unknown operation: ", 0) == 0)
            ADD_FAILURE() << "the sample server has no answer: " << line;
    }
}

core::Value AppTest::exampleConfig() {
    return core::json::parse(readFile(E2ePaths::sourceDir() + "/resources/config.example.json"));
}

std::string AppTest::signInLines(const std::string& account, const std::string& password) {
    return "idle\n"
           "tap class=meHeaderView\n"
           "idle\n"
           "type placeholder=请输入手机号或用户名 " +
           account +
           "\n"
           "type placeholder=请输入登录密码 " +
           password +
           "\n"
           "tap text=登 录\n";
}

// Sends "chat" and waits for one more closing brace than had been read before, which marks a new
// answer. With two answers already in the text, the wait ends at the third "}". This counting
// relies on an answer being a flat JSON object. When it is not connected yet, an "idle" goes out
// before the next question.
bool AppTest::waitForChat(QProcess& app) {
    QByteArray said;
    for (int attempt = 0; attempt < 120; ++attempt) {
        app.write("chat\n");
        const qsizetype answers = said.count('}');
        testsupport::waitUntil([&] {
            // Reading empties the process's buffer, so the output taken here is absent from the
            // standardOutput that finishApp() returns later.
            said += app.readAllStandardOutput();
            return said.count('}') > answers;
        });
        // Looks only at the newest object, as earlier ones hold older states. The quotes are part
        // of the search, so "disconnected" does not match.
        if (said.mid(said.lastIndexOf('{')).contains("\"connected\"")) return true;
        app.write("idle\n");
    }
    return false;
}

// Stays the same for all runs of a test, so a restarted app finds what the previous run saved.
// Unlike userHome(), startApp() does not create this folder.
std::string AppTest::home() const {
    return dir_.filePath("home").toStdString();
}

std::string AppTest::userHome() const {
    return dir_.filePath("user").toStdString();
}

std::string AppTest::configFile() const {
    return dir_.filePath("config.json").toStdString();
}

std::string AppTest::shotsDir() const {
    std::string name = testName();
    // Parameterised tests have "/" in their names.
    for (char& c : name) {
        // A name such as Sizes/Look.Fits/0 becomes Sizes_Look.Fits_0, one folder instead of three
        // nested ones.
        if (c == '/') c = '_';
    }
    return E2ePaths::shotsDir() + "/" + name;
}

// Must precede the first run because startServers() adds the chat hooks only while starting the
// sample server, which later runs reuse. The pointer is borrowed: the server belongs to the whole
// test binary and outlives this fixture.
bool AppTest::useChat() {
    EXPECT_EQ(runs_, 0) << "useChat() comes before the first run";
    const core::Value example = exampleConfig();
    std::string error;
    chat_ = ChatServerProcess::shared(example["chatPassword"].str(),
                                      example["chatDomain"].toString("localhost"), &error);
    if (!chat_) ADD_FAILURE() << "the chat server did not start: " << error;
    return chat_ != nullptr;
}

// Runs the seeding tool to its end, blocking for up to two minutes. Rooms "a" and "b" give the
// arguments: folder, --room, a, --room, b.
bool AppTest::seedMeetingHistory(const std::vector<std::string>& rooms) {
    if (!chat_) {
        ADD_FAILURE() << "seedMeetingHistory() needs useChat() first";
        return false;
    }
    QStringList args{QString::fromStdString(chat_->folder())};
    for (const auto& room : rooms) args << "--room" << QString::fromStdString(room);
    QProcess seed;
    seed.start(QString::fromStdString(E2ePaths::sourceDir() + "/tools/sample-server/seed-meeting-history"),
               args);
    // The exit status and code mean something only after the process has ended, so
    // waitForFinished() has to come first.
    const bool done =
        seed.waitForFinished(120000) && seed.exitStatus() == QProcess::NormalExit && seed.exitCode() == 0;
    if (!done) ADD_FAILURE() << "seeding failed: " << seed.readAllStandardError().toStdString();
    return done;
}

// A port above 0 means the server is already up. Arguments set after that point no longer reach
// it.
bool AppTest::startServers(std::string* error) {
    if (server_.port() > 0) return true;
    QStringList args = serverArgs_;
    auto environment = QProcessEnvironment::systemEnvironment();
    if (chat_) {
        // Accounts registered in the app get their chat account, and the groups their rooms, as
        // under scripts/run.
        args << "--on-new-user"
             << QString::fromStdString(E2ePaths::sourceDir() + "/tools/sample-server/chat-account-hook")
             << "--chat-rooms" << dir_.filePath("chat-rooms.json") << "--on-chat-rooms"
             << QString::fromStdString(E2ePaths::sourceDir() + "/tools/sample-server/chat-rooms-hook");
        environment.insert("PARENTS_PROSODY_DIR", QString::fromStdString(chat_->folder()));
        environment.insert("CHAT_PASSWORD", QString::fromStdString(chat_->password()));
        environment.insert("CHAT_DOMAIN", QString::fromStdString(chat_->domain()));
    }
    return server_.start(args, environment, dir_.filePath("sample-server.log").toStdString(), error);
}

// Builds the configuration in layers: the example, then the addresses of this test's servers, then
// the test's own values. An empty path signals failure, with the reason in *error.
std::string AppTest::writeConfig(int serverPort, std::string* error) {
    core::Value config = exampleConfig();
    if (!config.isDictionary()) {
        *error = "resources/config.example.json is not a JSON object";
        return {};
    }
    config.set("serverHost", "127.0.0.1");
    // A launch port above 0 replaces the sample server's; with the default 0 the app talks to the
    // sample server.
    config.set("serverPort", serverPort > 0 ? serverPort : server_.port());
    if (chat_) {
        config.set("chatHost", "127.0.0.1");
        config.set("chatPort", chat_->port());
        // The private server's own certificate, so that the app's STARTTLS trusts it.
        config.set("chatCertificates", chat_->folder() + "/tls/server.crt");
        config.set("chatTimeoutSeconds", testsupport::kWaitLimitMs / 1000);
    }
    // Applied last, so a value set by the test wins even over the ports and chat settings above.
    for (const auto& [key, value] : configValues_) config.set(key, value);
    const std::string path = configFile();
    if (!writeFile(path, core::json::writePretty(config) + "\n")) {
        *error = "cannot write " + path;
        return {};
    }
    return path;
}

// When the app could not start, the default AppRun comes back: not finished, exit code -1, so
// succeeded() is false.
AppRun AppTest::runApp(const std::string& script, const Launch& launch) {
    Started started = startApp(script, launch);
    if (!started.process) return {};
    return finishApp(started);
}

// Each early return leaves the process null after failing the test. The servers start before the
// configuration is written, because it needs the sample server's port.
AppTest::Started AppTest::startApp(const std::string& script, const Launch& launch) {
    Started started;
    std::string error;
    if (!dir_.isValid()) {
        ADD_FAILURE() << "cannot create a temporary folder";
        return started;
    }
    if (!startServers(&error)) {
        ADD_FAILURE() << error;
        return started;
    }
    const std::string config = writeConfig(launch.serverPort, &error);
    if (config.empty()) {
        ADD_FAILURE() << error;
        return started;
    }
    // The script's relative file names land in the run's own folder.
    const QString runDir = dir_.filePath("run-" + QString::number(++runs_));
    const QString runtimeDir = dir_.filePath("runtime");
    const QString userHome = QString::fromStdString(this->userHome());
    for (const QString& folder : {runDir, runtimeDir, userHome}) QDir().mkpath(folder);
    // The XDG rules require a runtime folder that only its owner can access.
    QFile::setPermissions(runtimeDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString scriptFile = runDir + "/script.txt";
    if (!writeFile(scriptFile.toStdString(), script)) {
        ADD_FAILURE() << "cannot write " << scriptFile.toStdString();
        return started;
    }

    auto app = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // A value inherited from the calling shell does not reach the app; its configuration comes
    // from --config below.
    environment.remove("PARENTS_CONFIG");
    // Nothing the app saves outside its home (pictures, Qt's runtime files) reaches the user's.
    environment.insert("HOME", userHome);
    environment.insert("XDG_RUNTIME_DIR", runtimeDir);
    // The app's chat banners go to no desktop (no bus listens there).
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtimeDir + "/no-bus");
    // The developer's traces (the chat login's steps) show in a failed test's output.
    environment.insert("PARENTS_TRACE", "1");
    // Inserted after the defaults, so a launch can replace any of them, for example
    // QT_QPA_PLATFORM.
    for (const auto& [name, value] : launch.environment)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    QStringList arguments{"--config",     QString::fromStdString(config),
                          "--size",       QString::fromStdString(launch.size),
                          "--automation", launch.whileRunning ? QString("-") : scriptFile};
    for (const std::string& argument : launch.arguments) arguments << QString::fromStdString(argument);
    // Comes after the launch's own variables, so HOME and XDG_DATA_HOME are gone even if the
    // launch set them. In this case launch.home is not used either.
    if (launch.withoutHome) {
        environment.remove("HOME");
        environment.remove("XDG_DATA_HOME");
    } else {
        arguments << "--home" << QString::fromStdString(launch.home.empty() ? home() : launch.home);
    }
    app->setProcessEnvironment(environment);
    app->setWorkingDirectory(runDir);
    const std::string program = launch.program.empty() ? E2ePaths::binDir() + "/parents" : launch.program;
    app->start(QString::fromStdString(program), arguments);
    if (!app->waitForStarted(launch.timeoutMs)) {
        ADD_FAILURE() << "cannot run the app: " << app->errorString().toStdString();
        return started;
    }
    if (launch.whileRunning) {
        // write() only queues the text. Waiting for the bytes hands the script to the app before
        // the callback runs, and closing the channel afterwards gives the app its end of input.
        app->write(QByteArray::fromStdString(script));
        app->waitForBytesWritten(launch.timeoutMs);
        launch.whileRunning(*app);
        app->closeWriteChannel();
    }
    started.process = std::move(app);
    started.runDir = runDir;
    started.timeoutMs = launch.timeoutMs;
    return started;
}

// Takes the process out of started, so a second call with the same object returns an empty AppRun.
AppRun AppTest::finishApp(Started& started) {
    AppRun run;
    if (!started.process) return run;
    QProcess& app = *started.process;
    // It may have ended already, while the test waited for something else.
    run.finished = app.state() == QProcess::NotRunning || app.waitForFinished(started.timeoutMs);
    if (!run.finished) {
        // The second wait lets the killed process be reaped before its status and output are read.
        // run.finished stays false.
        app.kill();
        app.waitForFinished(5000);
    }
    run.crashed = app.exitStatus() == QProcess::CrashExit;
    // A killed or crashed app has no meaningful exit code, so -1 remains.
    if (run.finished && !run.crashed) run.exitCode = app.exitCode();
    run.standardOutput = app.readAllStandardOutput().toStdString();
    run.standardError = app.readAllStandardError().toStdString();
    // Only a timeout fails the test here; a crash or a non-zero exit is left for the test to check
    // through succeeded(). The output is read first because describe() includes it.
    if (!run.finished) ADD_FAILURE() << run.describe();
    started.process.reset();

    const std::filesystem::path shots = shotsDir();
    // Looks at the top level of the run folder only and in no fixed order, so the order of
    // run.screenshots is not that of the script. script.txt lies here too and is passed over by
    // its extension.
    for (const auto& entry : std::filesystem::directory_iterator(started.runDir.toStdString())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".json") {
            AppDump dump = AppDump::parse(readFile(entry.path().string()));
            if (dump.isNull()) ADD_FAILURE() << "the dump " << name << " is not a view tree";
            // A null dump is kept as well, so AppRun::dump() finds the name and does not report it
            // as never written.
            run.dumps.emplace(name, std::move(dump));
        } else if (entry.path().extension() == ".png") {
            // With an error code these calls report instead of throwing. A folder that could not
            // be created shows up as a failed copy.
            std::error_code ec;
            std::filesystem::create_directories(shots, ec);
            const auto kept = shots / name;
            std::filesystem::copy_file(entry.path(), kept, std::filesystem::copy_options::overwrite_existing,
                                       ec);
            if (ec) ADD_FAILURE() << "cannot keep the screenshot " << kept << ": " << ec.message();
            run.screenshots.push_back(kept.string());
        }
    }
    return run;
}

}  // namespace e2e
