// Where the program finds its resources and keeps its settings and the
// operator's files: a program in a folder of its own (a build tree) and an
// installed one (bin/ and share/<program>/), a program folder the user may
// not write, and the XDG variables.
#include "platform/install_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "qx-test-program";

class InstallDirs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-install-dirs-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(bin());
    fs::create_directories(home());
    qx::files::setProjectDir(bin().string());
    qx::files::setProgramName(kName);
    ::setenv("HOME", home().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    qx::files::setProjectDir("");
    qx::files::setProgramName("");
    if (home_was_) ::setenv("HOME", home_was_->c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    fs::permissions(bin(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }

  fs::path bin() const { return root_ / "usr/bin"; }
  fs::path share() const { return root_ / "usr/share" / kName; }
  fs::path home() const { return root_ / "home"; }
  void Install() { fs::create_directories(share()); }
  void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }
  // What the platform answers for one question, as text.
  static std::string Ask(int (*question)(char*)) {
    std::array<char, 260> dir{};
    return question(dir.data()) == 0 ? std::string(dir.data()) : "error";
  }

  fs::path root_;
  std::optional<std::string> home_was_ = std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME"))
                                                              : std::nullopt;
};

TEST_F(InstallDirs, ResourcesAreFoundBesideTheProgramThenInItsShareDirectory) {
  Touch(bin() / "beside.uir");
  Touch(bin() / "both.bmp");
  Install();
  Touch(share() / "shared.bmp");
  Touch(share() / "both.bmp");
  struct Case {
    const char* name;
    int result;
    fs::path path;
  };
  const Case cases[] = {
      {"beside.uir", 1, bin() / "beside.uir"},
      {"shared.bmp", 1, share() / "shared.bmp"},
      {"both.bmp", 1, bin() / "both.bmp"},
      {"missing.bmp", 0, bin() / "missing.bmp"},  // where it was looked for first
  };
  for (const Case& c : cases) {
    std::array<char, 260> path{};
    EXPECT_EQ(GetResourcePathname(c.name, path.data()), c.result) << c.name;
    EXPECT_EQ(fs::path(path.data()), c.path) << c.name;
  }
}

// The settings file's directory, and the default directory of the
// operator's files, for each way the program can be laid out.
struct LayoutCase {
  const char* name;
  bool installed;      // share/<program>/ exists
  const char* config;  // XDG_CONFIG_HOME relative to the test root; nullptr: unset
  const char* settings;   // expected, relative to the root; "BIN" for the program's directory
  const char* documents;  // expected, relative to the root; "BIN" for the program's directory
};

class Layouts : public InstallDirs, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, SettingsAndDocumentsGoWhereTheUserExpectsThem) {
  const LayoutCase& c = GetParam();
  if (c.installed) Install();
  if (c.config) ::setenv("XDG_CONFIG_HOME", c.config[0] == '/' ? (root_.string() + c.config).c_str() : c.config, 1);
  auto expected = [&](const char* where) { return where == std::string("BIN") ? bin() : root_ / where; };
  EXPECT_EQ(fs::path(Ask(GetSettingsDir)), expected(c.settings));
  EXPECT_EQ(fs::path(Ask(GetDocumentsDir)), expected(c.documents));
  if (c.settings != std::string("BIN")) {
    // Made on the way, private to the user.
    EXPECT_TRUE(fs::is_directory(expected(c.settings)));
    EXPECT_EQ(fs::status(expected(c.settings)).permissions() & fs::perms::all, fs::perms::owner_all);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Layouts,
    ::testing::Values(
        LayoutCase{"OwnFolder", false, "/cfg", "BIN", "BIN"},
        // Installed: never beside the program, even where it could write (root in /usr/bin).
        LayoutCase{"Installed", true, "/cfg", "cfg/qx-test-program", "home"},
        LayoutCase{"InstalledWithoutXdgConfigHome", true, nullptr, "home/.config/qx-test-program", "home"},
        LayoutCase{"InstalledWithRelativeXdgConfigHome", true, "relative/cfg", "home/.config/qx-test-program",
                   "home"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallDirs, DocumentsAreTheXdgDocumentsDirectoryElseDocumentsElseHome) {
  Install();
  EXPECT_EQ(fs::path(Ask(GetDocumentsDir)), home());
  fs::create_directories(home() / "Documents");
  EXPECT_EQ(fs::path(Ask(GetDocumentsDir)), home() / "Documents");
  fs::create_directories(home() / "Papers");
  Touch(home() / ".config/user-dirs.dirs");
  std::ofstream(home() / ".config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                   << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  EXPECT_EQ(fs::path(Ask(GetDocumentsDir)), home() / "Papers");
}

// A program in a folder of its own that the user may not write (unpacked
// by root into /opt, say) keeps its settings in the user's configuration
// directory.  Root may write anywhere: then an ordinary user asks, in a
// child process.
TEST_F(InstallDirs, AProgramFolderTheUserMayNotWriteSendsTheSettingsToTheConfigDirectory) {
  Touch(bin() / "beside.uir");
  fs::permissions(bin(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::create_directories(home());
  ASSERT_EQ(::chown(home().c_str(), OrdinaryUid(), OrdinaryGid()), 0);
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(OrdinaryGid()) != 0 || ::setuid(OrdinaryUid()) != 0)) ::_exit(1);
    const std::string text = Ask(GetSettingsDir) + "\n" + Ask(GetDocumentsDir);
    ::_exit(::write(answer[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  ::close(answer[1]);
  std::string text(600, '\0');
  text.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(answer[0], text.data(), text.size()))));
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(text, (home() / ".config/qx-test-program").string() + "\n" + home().string());
  EXPECT_TRUE(fs::is_directory(home() / ".config/qx-test-program"));
}

}  // namespace
