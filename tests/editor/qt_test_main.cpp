// The main of the Qt test programs: one QApplication (offscreen unless told otherwise) for all
// the tests, which create widgets, fonts and pictures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

// Each test runs with a temporary folder of its own: the control's "~QBK*.tmp" files (and
// CloseQBK, which deletes every such file of the user) never meet another program's files.
class PrivateTempFolder : public ::testing::EmptyTestEventListener {
public:
    PrivateTempFolder() {
        if (const char* value = std::getenv("TMPDIR")) original_ = value;
    }

    void OnTestStart(const ::testing::TestInfo&) override {
        const std::string base = original_ && !original_->empty() ? *original_ : "/tmp";
        std::string pattern = base + "/qbk-editor-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        ::setenv("TMPDIR", folder_.c_str(), 1);
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        if (original_)
            ::setenv("TMPDIR", original_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        if (folder_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }

private:
    std::optional<std::string> original_;
    std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Programs that show movies share graphics contexts with the web engine.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateTempFolder);
    return RUN_ALL_TESTS();
}
